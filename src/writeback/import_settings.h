// The choices the write-back windows remember per user between runs (the data folder, Pastel's program
// folder, the entry type and the user of the journal batches), read from and saved to the settings store.
// The folders are kept with their trailing separator, as the windows show them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/settings.h"

namespace tallyx::writeback {

struct ImportSettings {
  std::string data_folder;  // "ImportData"
  std::string pastel_app;   // "PastelApp"
  int32_t entry_type = 0;   // "EntryType"
  int32_t user_id = 0;      // "UserID"
};

ImportSettings LoadImportSettings(const platform::SettingsStore& store);
// False when any value could not be written.
bool SaveImportSettings(platform::SettingsStore& store, const ImportSettings& settings);

}  // namespace tallyx::writeback
