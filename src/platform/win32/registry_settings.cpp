// Registry-backed settings. Texts cross the boundary as UTF-16; a stored text without its terminating zero
// (which the registry allows) is read up to its length, and REG_EXPAND_SZ is read as it stands.
#include "platform/win32/registry_settings.h"

#include <vector>

namespace tallyx::platform {
namespace {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// An open key that closes itself.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool Open(HKEY root, const std::wstring& path, REGSAM access) {
    return RegOpenKeyExW(root, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  bool Create(HKEY root, const std::wstring& path) {
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistrySettings::RegistrySettings(HKEY root, std::string_view key_path) : root_(root), key_path_(Wide(key_path)) {}

std::string RegistrySettings::ReadText(std::string_view name, std::string_view fallback) const {
  Key key;
  if (!key.Open(root_, key_path_, KEY_QUERY_VALUE)) return std::string(fallback);
  const std::wstring value_name = Wide(name);
  // The value may grow between the size query and the read: try again with the new size.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
      return std::string(fallback);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::string(fallback);
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LONG status =
        RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string(fallback);
    std::wstring_view text(buffer.data(), got / sizeof(wchar_t));
    const size_t end = text.find(L'\0');
    if (end != std::wstring_view::npos) text = text.substr(0, end);
    return Utf8(text);
  }
  return std::string(fallback);
}

uint32_t RegistrySettings::ReadDword(std::string_view name, uint32_t fallback) const {
  Key key;
  if (!key.Open(root_, key_path_, KEY_QUERY_VALUE)) return fallback;
  DWORD type = 0, value = 0, bytes = sizeof value;
  if (RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof value)
    return fallback;
  return value;
}

bool RegistrySettings::WriteText(std::string_view name, std::string_view value) {
  if (name.empty()) return false;  // the key's default value is not a setting
  Key key;
  if (!key.Create(root_, key_path_)) return false;
  const std::wstring text = Wide(value);
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.get(), Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
         ERROR_SUCCESS;
}

bool RegistrySettings::WriteDword(std::string_view name, uint32_t value) {
  if (name.empty()) return false;
  Key key;
  if (!key.Create(root_, key_path_)) return false;
  const DWORD dword = value;
  return RegSetValueExW(key.get(), Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword),
                        sizeof dword) == ERROR_SUCCESS;
}

bool RegistrySettings::Remove(std::string_view name) {
  Key key;
  if (!key.Open(root_, key_path_, KEY_SET_VALUE)) {
    Key exists;
    return !exists.Open(root_, key_path_, KEY_QUERY_VALUE);
  }
  const LONG status = RegDeleteValueW(key.get(), Wide(name).c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegistrySettings::RemoveKey() {
  const LONG status = RegDeleteTreeW(root_, key_path_.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
  const LONG key_status = RegDeleteKeyW(root_, key_path_.c_str());
  return key_status == ERROR_SUCCESS || key_status == ERROR_FILE_NOT_FOUND;
}

}  // namespace tallyx::platform
