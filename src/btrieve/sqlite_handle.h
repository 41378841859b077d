// Owning wrappers for SQLite connections and statements, and the scope guard that resets a statement after
// use. A statement left stepping keeps its read transaction, and with it a shared lock and a stale view of
// the file, across calls; every use goes through StatementUse so that cannot happen.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace tallyx::btrieve {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite takes file names in UTF-8; paths here are in the system's narrow encoding (the ANSI code page on
// Windows, where the two differ).
std::string SqliteFileName(const std::string& native_path);

// Prepares `sql` for repeated use; null on failure (the connection holds the error).
Statement Prepare(sqlite3* db, const std::string& sql);

// Runs statements that return no rows; the SQLite result code.
int Execute(sqlite3* db, const std::string& sql);

// Resets the statement when the scope ends, ending the read or write it started.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() { sqlite3_reset(stmt_); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// The record-manager status for a failed SQLite call: a lock held elsewhere is 85, a unique-index
// violation 5, a full disk 18, a file that is not a database 30, anything else an I/O error (2).
int16_t StatusFromSqlite(int rc);

}  // namespace tallyx::btrieve
