// One data file: a SQLite database holding the file's definition (tables tallyx_meta and tallyx_keys) and
// its records (table records: id, the record bytes, and one indexed BLOB column k<number> per key holding
// the key in stored form, see key_encoding.h). Record ids grow with every insert and records are never
// deleted, so ordering duplicates by id gives insertion order.
//
// A DataFile owns its own connection, used for everything outside a transaction, and the statements for
// it. While the process's transaction (transaction.h) writes the file, the file is also attached to the
// transaction's connection under a schema name of its own, with a second set of statements.
//
// States. A file is in exactly one of these, and only the transaction moves it between them:
//
//   kOwn       Only its own connection. Every call uses own statements.
//   kAttached  Also attached to the transaction connection, with statements there, but not written by the
//              transaction in progress (or none is in progress). Calls still use own statements: reads take
//              no lock on the transaction's behalf.
//   kJoined    Written by the transaction in progress. Every call, read or write, uses the transaction's
//              statements, so that it sees the uncommitted writes, and the transaction holds the file.
//
//   kOwn      -> kJoined    Transaction::Join, at the file's first write in a transaction (attach, then join)
//   kAttached -> kJoined    Transaction::Join, the same without the attach
//   kJoined   -> kAttached  Transaction::End or Abort: it stays attached, so the next transaction starts at once
//   kAttached -> kOwn       Transaction::Detach: when the file goes (its destructor), when the transaction
//                           goes (after rolling back), or when its connection needs the slot for another file
//
// A joined file is never detached and never destroyed: the transaction keeps a reference to it.
//
// Holders. The engine shares a DataFile (std::shared_ptr) between its cache, each open handle on it, and the
// transaction while joined; the pointer's count is the one count of them. The cache may drop a file only
// when it is the sole holder (see FileCache::Trim).
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/definition_buffer.h"
#include "btrieve/sqlite_handle.h"

namespace tallyx::btrieve {

class Transaction;

enum class GetKind { kFirst, kEqual, kGreaterOrEqual, kNext, kCount };

// Prepared statements of one file on one connection, made on first use. Each returns null when it cannot
// be prepared.
class FileStatements {
 public:
  FileStatements(sqlite3* db, std::string schema, const FileDefinition& definition);

  sqlite3* db() const { return db_; }
  const std::string& schema() const { return schema_; }

  // Binds: ?1 record, ?2.. the stored keys in definition order.
  sqlite3_stmt* Insert();
  // Binds as Insert, then the record id; the WHERE clause also requires every non-modifiable key to keep
  // its value, so no row changes when one would.
  sqlite3_stmt* Update();
  // Binds the record id; returns the record.
  sqlite3_stmt* RecordById();
  sqlite3_stmt* Count();
  // Returns id and record. kEqual and kGreaterOrEqual bind ?1, the stored key, and return one row; kNext
  // binds ?1 the stored key and ?2 the id of the current record, and returns the rows after it in key order,
  // at most ?3 of them.
  sqlite3_stmt* Get(size_t key_index, GetKind kind);

 private:
  sqlite3_stmt* Lazy(Statement& slot, const std::string& sql);
  std::string Table() const;

  sqlite3* db_;
  std::string schema_;
  const FileDefinition& definition_;
  Statement insert_, update_, by_id_, count_;
  std::vector<std::array<Statement, 4>> gets_;
};

class DataFile {
 public:
  enum class State { kOwn, kAttached, kJoined };

  // Makes the file at `path` (replacing one that is there) from a validated definition; 0 or 25.
  static int16_t Create(const std::string& path, const FileDefinition& definition);

  // Opens the file at `path`: 0, 12 when missing, 30 when it is not a data file of ours, 85 when locked.
  static int16_t Open(const std::string& path, std::unique_ptr<DataFile>* out);

  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const std::string& path() const { return path_; }
  const FileDefinition& definition() const { return definition_; }
  // Index in definition().keys of key `number`, or -1.
  int KeyIndex(int number) const;

  // True when the file on disk is no longer the one this connection opened (deleted or replaced).
  bool HasMoved() const;

  // The file's change counter (bytes 24 to 27 of the SQLite header), read from the file as it is now,
  // without a lock: 0, or the status of a failed read. `counter` is left empty when the counter does not
  // tell every commit: the file is not in rollback-journal mode (a write-ahead log leaves the header alone),
  // or lies on a file system whose reads without a lock may be served from a stale cache (NFS, say).
  int16_t ReadChangeCounter(std::optional<uint32_t>* counter) const;

  // Writes this process made to the file, through any handle, committed or not (the engine counts them).
  uint64_t writes() const { return writes_; }
  void CountWrite() { ++writes_; }

  State state() const { return state_; }
  // The statements every call on the file uses in its present state.
  FileStatements& statements() { return state_ == State::kJoined ? *tx_statements_ : *own_statements_; }

  // The cache's use stamp, for dropping the least recently used file first.
  uint64_t last_used = 0;

 private:
  friend class Transaction;  // the only one to change the state

  DataFile(std::string path, Connection db, FileDefinition definition);

  // kOwn -> kAttached.
  void Attach(Transaction* transaction, std::unique_ptr<FileStatements> statements);
  // kAttached -> kJoined and back.
  void Join();
  void Leave();
  // kAttached -> kOwn: the schema the file had on the transaction connection.
  std::string Detach();

  std::string path_;
  Connection db_;
  FileDefinition definition_;
  std::array<int8_t, kMaxKeyNumber + 1> key_index_;
  std::unique_ptr<FileStatements> own_statements_;
  sqlite3_file* handle_ = nullptr;  // the connection's file, for reading the change counter
  bool coherent_reads_ = false;     // reads without a lock see every completed write (local file systems)
  uint64_t writes_ = 0;

  State state_ = State::kOwn;
  std::unique_ptr<FileStatements> tx_statements_;  // set in kAttached and kJoined
  Transaction* transaction_ = nullptr;             // likewise
};

// Connection settings every connection to a data file gets: full sync on commit, a rollback journal (so
// the transaction connection can commit several files atomically), and no waiting for locks. No memory
// mapping, although it makes reads faster: data sets live on network drives, and a read error on a mapped
// page stops the process (and Excel with it) where a plain read returns an error.
int ConfigureConnection(sqlite3* db, const std::string& schema);

}  // namespace tallyx::btrieve
