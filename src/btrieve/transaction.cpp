// The process's transaction over one connection with the written files attached; see transaction.h.
#include "btrieve/transaction.h"

#include <algorithm>
#include <filesystem>

#include "platform/state_dir.h"

namespace tallyx::btrieve {
namespace {

// Readers elsewhere hold their shared lock only for the length of one call, so a commit waits this long for
// them to finish instead of failing. Everything else fails at once when locked.
constexpr int kCommitBusyTimeoutMs = 5000;
// Large transactions keep their changes in memory rather than spilling pages (and an exclusive lock) early.
constexpr int kAttachedCacheKiB = 16384;
constexpr int kSynchronousFull = 2;

int SynchronousLevel(sqlite3* db, const std::string& schema) {
  Statement stmt = Prepare(db, "PRAGMA \"" + schema + "\".synchronous");
  return stmt && sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int(stmt.get(), 0) : -1;
}

}  // namespace

Transaction::~Transaction() {
  // A transaction still open is rolled back; its files are then only attached, and all of them detach.
  if (active_) Finish(false);
  while (!attached_.empty()) Detach(*attached_.back());
}

int16_t Transaction::OpenConnection() {
  if (db_) return status::kOk;
  const std::string folder = anchor_folder_.empty() ? platform::StateDirectory() : anchor_folder_;
  const std::string anchor = (std::filesystem::path(folder) / "transaction-anchor.db").string();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(SqliteFileName(anchor).c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK || ConfigureConnection(db.get(), "main") != SQLITE_OK) return status::kIoError;
  sqlite3_busy_timeout(db.get(), 0);
  db_ = std::move(db);
  return status::kOk;
}

bool Transaction::SetAnchorFolder(std::string folder) {
  if (db_) return false;
  anchor_folder_ = std::move(folder);
  return true;
}

int16_t Transaction::Begin() {
  if (active_) return status::kTransactionActive;
  if (int16_t s = OpenConnection(); s != status::kOk) return s;
  const int rc = Execute(db_.get(), "BEGIN");
  if (rc != SQLITE_OK) return StatusFromSqlite(rc);
  active_ = true;
  return status::kOk;
}

int16_t Transaction::Join(const std::shared_ptr<DataFile>& file) {
  // SQLite rolls a transaction back by itself after some errors (a full disk, say); a write after that would
  // commit on its own, outside the transaction the caller believes in.
  if (sqlite3_get_autocommit(db_.get())) return status::kTransactionError;
  if (file->state() == DataFile::State::kJoined) return status::kOk;
  if (file->state() == DataFile::State::kOwn) {
    const size_t limit = static_cast<size_t>(sqlite3_limit(db_.get(), SQLITE_LIMIT_ATTACHED, -1));
    if (attached_.size() >= limit) {
      auto idle = std::find_if(attached_.begin(), attached_.end(),
                               [](DataFile* f) { return f->state() != DataFile::State::kJoined; });
      if (idle == attached_.end()) return status::kTransactionError;
      Detach(**idle);
    }
    const std::string schema = "f" + std::to_string(next_schema_++);
    Statement attach = Prepare(db_.get(), "ATTACH DATABASE ?1 AS \"" + schema + "\"");
    if (!attach) return status::kIoError;
    sqlite3_bind_text(attach.get(), 1, SqliteFileName(file->path()).c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(attach.get());
    if (rc != SQLITE_DONE) return StatusFromSqlite(rc);
    // The safety level cannot be set inside a transaction; attached files start at FULL, and the check
    // keeps it that way should a build of SQLite default to less.
    rc = Execute(db_.get(), "PRAGMA \"" + schema + "\".cache_size=-" + std::to_string(kAttachedCacheKiB));
    if (rc == SQLITE_OK && SynchronousLevel(db_.get(), schema) < kSynchronousFull) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
      Execute(db_.get(), "DETACH DATABASE \"" + schema + "\"");
      return StatusFromSqlite(rc);
    }
    file->Attach(this, std::make_unique<FileStatements>(db_.get(), schema, file->definition()));
    attached_.push_back(file.get());
  }
  file->Join();
  joined_.push_back(file);
  return status::kOk;
}

void Transaction::Detach(DataFile& file) {
  if (file.state() != DataFile::State::kAttached) return;
  const std::string schema = file.Detach();
  Execute(db_.get(), "DETACH DATABASE \"" + schema + "\"");
  attached_.erase(std::remove(attached_.begin(), attached_.end(), &file), attached_.end());
}

int16_t Transaction::Finish(bool commit) {
  if (!active_) return status::kNoTransaction;
  int16_t result = status::kOk;
  if (commit) {
    sqlite3_busy_timeout(db_.get(), kCommitBusyTimeoutMs);
    const int rc = Execute(db_.get(), "COMMIT");
    sqlite3_busy_timeout(db_.get(), 0);
    if (rc != SQLITE_OK) result = StatusFromSqlite(rc);
  }
  // After a failed commit too: the transaction is over either way.
  if (!sqlite3_get_autocommit(db_.get())) {
    const int rc = Execute(db_.get(), "ROLLBACK");
    if (rc != SQLITE_OK && result == status::kOk) result = StatusFromSqlite(rc);
  }
  active_ = false;
  for (const std::shared_ptr<DataFile>& file : joined_) file->Leave();
  joined_.clear();
  return result;
}

int16_t Transaction::End() { return Finish(true); }
int16_t Transaction::Abort() { return Finish(false); }

}  // namespace tallyx::btrieve
