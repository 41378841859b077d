// Small helpers over the Windows registry for registration: a key that closes itself, and creation that
// notes which keys did not exist before, so that unregistration can remove exactly what registration added.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tallyx::addin {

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

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  void Reset();

  LONG SetString(const wchar_t* name, const std::wstring& value);
  LONG SetDword(const wchar_t* name, DWORD value);
  LONG SetMultiString(const wchar_t* name, const std::vector<std::wstring>& values);
  // The value as text (REG_SZ or REG_EXPAND_SZ, unexpanded); false when absent or of another type.
  bool GetString(const wchar_t* name, std::wstring& value) const;
  std::vector<std::wstring> GetMultiString(const wchar_t* name) const;
  std::vector<std::wstring> SubkeyNames() const;
  std::vector<std::wstring> ValueNames() const;

 private:
  HKEY key_ = nullptr;
};

// A registry root with the name used for it in the record of created keys ("HKLM" or "HKCU").
struct RegistryRoot {
  HKEY key;
  const wchar_t* name;
};
inline const RegistryRoot kMachineRoot{HKEY_LOCAL_MACHINE, L"HKLM"};
inline const RegistryRoot kUserRoot{HKEY_CURRENT_USER, L"HKCU"};

// Creates `path` under `root` one level at a time and appends each key that did not exist before to
// `created`, as "HKLM\path" or "HKCU\path". Returns the open key, or an empty key with `error` set.
RegistryKey CreateKeyRecorded(const RegistryRoot& root, const std::wstring& path, std::vector<std::wstring>& created,
                              LONG& error);

// Deletes a key with everything under it; a key that does not exist is not an error.
LONG DeleteTree(HKEY root, const std::wstring& path);
// Deletes the key named by a record entry ("HKLM\..." or "HKCU\...") when it holds no values and no subkeys.
void DeleteKeyIfEmpty(const std::wstring& recorded);

}  // namespace tallyx::addin
