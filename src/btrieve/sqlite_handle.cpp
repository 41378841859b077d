// SQLite helpers shared by the engine's files.
#include "btrieve/sqlite_handle.h"

#include <filesystem>

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

std::string SqliteFileName(const std::string& native_path) {
  // The path is converted from the narrow native encoding to UTF-8 bytes, which are copied into a
  // plain string.
  const std::u8string utf8 = std::filesystem::path(native_path).u8string();
  return std::string(utf8.begin(), utf8.end());
}

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  // A persistent prepare tells SQLite the statement is long-lived. On failure stmt may still be
  // null, and finalizing null does nothing.
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return Statement(stmt);
}

int Execute(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

int16_t StatusFromSqlite(int rc) {
  // Masking drops the extended code, so for example SQLITE_BUSY_SNAPSHOT maps as SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return status::kFileLocked;
    case SQLITE_CONSTRAINT: return status::kDuplicateKey;
    case SQLITE_FULL: return status::kDiskFull;
    case SQLITE_NOTADB: return status::kNotAFile;
    default: return status::kIoError;
  }
}

}  // namespace tallyx::btrieve
