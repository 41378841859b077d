// Reading and saving the write-back windows' settings; see import_settings.h.
#include "writeback/import_settings.h"

#include "platform/path.h"

namespace tallyx::writeback {

// Both folders pass through NormaliseCompanyPath on the way in, so the window gets the same form
// whatever the store holds. A missing key gives an empty folder or 0.
ImportSettings LoadImportSettings(const platform::SettingsStore& store) {
  ImportSettings settings;
  settings.data_folder = platform::NormaliseCompanyPath(store.ReadText(platform::kSettingImportData, ""));
  settings.pastel_app = platform::NormaliseCompanyPath(store.ReadText(platform::kSettingPastelApp, ""));
  settings.entry_type = store.ReadInteger(platform::kSettingEntryType, 0);
  settings.user_id = store.ReadInteger(platform::kSettingUserId, 0);
  return settings;
}

// Every write is attempted even after one fails, because the call comes before `&& ok` and
// short-circuiting never skips it. The result is true only when all four writes succeeded.
bool SaveImportSettings(platform::SettingsStore& store, const ImportSettings& settings) {
  bool ok = store.WriteText(platform::kSettingImportData, platform::NormaliseCompanyPath(settings.data_folder));
  ok = store.WriteText(platform::kSettingPastelApp, platform::NormaliseCompanyPath(settings.pastel_app)) && ok;
  ok = store.WriteInteger(platform::kSettingEntryType, settings.entry_type) && ok;
  ok = store.WriteInteger(platform::kSettingUserId, settings.user_id) && ok;
  return ok;
}

}  // namespace tallyx::writeback
