// The Windows registry, as the settings store and the add-in's registration use it: a key that closes itself,
// with typed reads and writes, and deletion of a whole key.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tallyx::platform {

class RegistryKey {
 public:
  RegistryKey() = default;
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() { Reset(); }
  RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens an existing key; an empty key (false) when it does not exist or cannot be opened.
  static RegistryKey Open(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
  // Opens the key, creating it and the keys on its path when missing; an empty key when that fails.
  static RegistryKey Create(HKEY root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  void Reset();

  LONG SetString(const wchar_t* name, const std::wstring& value);
  LONG SetDword(const wchar_t* name, DWORD value);
  LONG SetMultiString(const wchar_t* name, const std::vector<std::wstring>& values);
  // The value as text (REG_SZ or REG_EXPAND_SZ, unexpanded); false when absent or of another type.
  bool GetString(const wchar_t* name, std::wstring& value) const;
  // A REG_DWORD value; false when absent or of another type.
  bool GetDword(const wchar_t* name, DWORD& value) const;
  std::vector<std::wstring> GetMultiString(const wchar_t* name) const;
  std::vector<std::wstring> SubkeyNames() const;
  std::vector<std::wstring> ValueNames() const;

 private:
  HKEY key_ = nullptr;
};

// Deletes a key with everything under it; a key that does not exist is not an error.
LONG DeleteTree(HKEY root, const std::wstring& path);

}  // namespace tallyx::platform
