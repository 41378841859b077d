// The settings store in the Windows registry: one key (by default HKCU\Software\Orvane\Tallyx2009) whose
// values are REG_SZ texts and REG_DWORD numbers. The key is opened for each call and closed again, so a
// store object holds no handle and the key may be removed or created by others in between; writing creates
// the key when it is missing. Tests pass a scratch key of their own.
#pragma once

#include <windows.h>

#include <string>

#include "platform/settings.h"

namespace tallyx::platform {

class RegistrySettings : public SettingsStore {
 public:
  // `key_path` is UTF-8, relative to `root`.
  explicit RegistrySettings(HKEY root = HKEY_CURRENT_USER, std::string_view key_path = kSettingsKey);

  std::string ReadText(std::string_view name, std::string_view fallback) const override;
  uint32_t ReadDword(std::string_view name, uint32_t fallback) const override;
  bool WriteText(std::string_view name, std::string_view value) override;
  bool WriteDword(std::string_view name, uint32_t value) override;
  bool Remove(std::string_view name) override;

  // Removes the whole key with its values and subkeys; true when it is gone (also when it never existed).
  bool RemoveKey();

  const std::wstring& key_path() const { return key_path_; }

 private:
  HKEY root_;
  std::wstring key_path_;
};

}  // namespace tallyx::platform
