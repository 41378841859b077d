// Registry-backed settings. Texts cross the boundary as UTF-16; a stored text without its terminating zero
// (which the registry allows) is read up to its length, and REG_EXPAND_SZ is read as it stands.
#include "platform/win32/registry_settings.h"

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"

namespace tallyx::platform {

RegistrySettings::RegistrySettings(HKEY root, std::string_view key_path) : root_(root), key_path_(Utf16(key_path)) {}

std::string RegistrySettings::ReadText(std::string_view name, std::string_view fallback) const {
  const RegistryKey key = RegistryKey::Open(root_, key_path_, KEY_QUERY_VALUE);
  std::wstring value;
  if (!key || !key.GetString(Utf16(name).c_str(), value)) return std::string(fallback);
  // A text may hold a zero before its stored end; what follows it is not part of the setting.
  const size_t end = value.find(L'\0');
  if (end != std::wstring::npos) value.resize(end);
  return Utf8(value);
}

uint32_t RegistrySettings::ReadDword(std::string_view name, uint32_t fallback) const {
  const RegistryKey key = RegistryKey::Open(root_, key_path_, KEY_QUERY_VALUE);
  DWORD value = 0;
  if (!key || !key.GetDword(Utf16(name).c_str(), value)) return fallback;
  return value;
}

bool RegistrySettings::WriteText(std::string_view name, std::string_view value) {
  if (name.empty()) return false;  // the key's default value is not a setting
  RegistryKey key = RegistryKey::Create(root_, key_path_, KEY_SET_VALUE);
  return key && key.SetString(Utf16(name).c_str(), Utf16(value)) == ERROR_SUCCESS;
}

bool RegistrySettings::WriteDword(std::string_view name, uint32_t value) {
  if (name.empty()) return false;
  RegistryKey key = RegistryKey::Create(root_, key_path_, KEY_SET_VALUE);
  return key && key.SetDword(Utf16(name).c_str(), value) == ERROR_SUCCESS;
}

bool RegistrySettings::Remove(std::string_view name) {
  const RegistryKey key = RegistryKey::Open(root_, key_path_, KEY_SET_VALUE);
  if (!key) return !RegistryKey::Open(root_, key_path_, KEY_QUERY_VALUE);
  const LONG status = RegDeleteValueW(key.get(), Utf16(name).c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegistrySettings::RemoveKey() { return DeleteTree(root_, key_path_) == ERROR_SUCCESS; }

}  // namespace tallyx::platform
