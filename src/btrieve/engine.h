// The embedded record manager: BTRCALL's contract implemented over SQLite, one SQLite database per data
// file under the data file's own name.
//
// What a caller can rely on when a write fails (an I/O error, 2, or a full disk, 18, among others):
// - Outside a transaction, an insert or update that returns anything but 0 has changed nothing.
// - End transaction (20) returns 0 only when every write of the transaction is in its file. Any other
//   status means that none of them is, in any file: the transaction is over, rolled back, and abort would
//   answer 39. To have the writes, begin a new transaction and make them again.
// - Inside a transaction, an insert or update that fails with 2 or 18 dooms the transaction: every later
//   write in it is refused with 36, and end rolls it all back and returns that first 2 or 18; abort returns
//   0 as usual. Any other failed write (5 for a duplicate key, 85 for a lock) refuses that write alone and
//   the transaction goes on.
// - The handles stay open and valid through all of this. A file left half-written by a failure is put back
//   as it was (SQLite plays its journal back) before any handle reads it again.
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
