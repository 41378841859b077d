// The embedded record manager: BTRCALL's contract implemented over SQLite, one SQLite database per data
// file under the data file's own name.
#pragma once

#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

// The engine's BTRCALL. Process-wide, like the record manager it stands in for.
int16_t TALLYX_BTRCALL_CONV EngineBtrCall(uint16_t operation, void* position_block, void* data_buffer,
                                          uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                          int8_t key_number);

// Creates (or replaces) an empty data file; returns a status (0, or 25 when it cannot be created, 26 to 29
// for a bad definition).
int16_t EngineCreateFile(const std::string& path, const FileDefinition& definition);

// Keeps the engine's transaction anchor (see transaction.h) in `dir` instead of the per-user state folder.
// Only before the first transaction: false, and nothing changes, once the engine has opened its anchor.
bool EngineSetStateDirectory(const std::string& dir);

}  // namespace tallyx::btrieve
