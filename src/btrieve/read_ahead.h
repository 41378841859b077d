// Read-ahead for get next. A get next that finds no rows ready reads a batch of the rows that follow the
// position in one statement (one read transaction), and the get nexts after it take their rows from the
// batch; a walk then costs one read transaction per batch instead of one per record.
//
// A batch serves a get next only while nothing it was read from can have changed (its Stamp):
// - no commit by any process: the file's change counter (DataFile::ReadChangeCounter) is read at every get
//   next and must equal the one read just before the batch's statement ran. In rollback-journal mode every
//   commit writes a new counter into the file before its journal goes, so a commit that completed before a
//   call began shows in that call's read. Read before the statement, the batch's counter can only be older
//   than its rows: a commit in between costs a fresh batch, never a stale row;
// - no write by this process through any handle on the file (DataFile::writes()), committed or not;
// - nothing else done through the handle since: every other operation drops the batch (Clear).
// A get next on a file written by the active transaction (whose reads must see its uncommitted writes), or
// on a file whose changes the counter cannot tell, reads a single row and keeps nothing.
//
// Batches start small, as most walks are short, and double while the walk goes on.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx::btrieve {

class ReadAhead {
 public:
  // What the rows were read against.
  struct Stamp {
    size_t key_index = 0;
    uint64_t writes = 0;   // DataFile::writes()
    uint32_t counter = 0;  // the file's change counter
    bool operator==(const Stamp&) const = default;
  };

  struct Row {
    int64_t id = 0;
    std::string_view record;  // valid until the next Fill or Clear
  };

  // Drops the rows; the next batch is small again.
  void Clear();

  // True when the batch may answer the get next made now, as `stamp` describes the file at this moment.
  bool Serves(const Stamp& stamp) const;

  // How many rows the next batch reads, for records of `record_length` bytes.
  int Limit(uint16_t record_length) const;

  // Replaces the rows with those of `stmt` (bound, not yet stepped; it returns id and record and stops after
  // `limit` rows). A record shorter than `min_length` is damage: the batch ends before it, and when it is
  // the first row the fill fails with 2. With `keep` false the rows serve only the call that read them.
  // A failure (the status of the step) leaves the batch empty.
  int16_t Fill(sqlite3_stmt* stmt, int limit, size_t min_length, const Stamp& stamp, bool keep);

  // The next row of the batch; false when there is none (the walk is at the end of the file when the batch
  // was read to it).
  bool Take(Row* row);

 private:
  static constexpr int kFirstLimit = 16;
  static constexpr int kMaxLimit = 1024;
  static constexpr size_t kMaxBytes = 1 << 20;

  struct Entry {
    int64_t id;
    size_t offset;
    size_t length;
  };

  std::string bytes_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
  bool complete_ = false;  // the statement ran out of rows: there are none after the last entry
  bool valid_ = false;     // may serve later calls
  Stamp stamp_;
  int limit_ = kFirstLimit;
};

}  // namespace tallyx::btrieve
