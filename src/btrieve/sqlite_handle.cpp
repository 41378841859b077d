// SQLite helpers shared by the engine's files.
#include "btrieve/sqlite_handle.h"

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return Statement(stmt);
}

int Execute(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

int16_t StatusFromSqlite(int rc) {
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
