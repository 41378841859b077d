// The rows a walk reads ahead; see read_ahead.h.
#include "btrieve/read_ahead.h"

#include <algorithm>

#include "btrieve/btrieve.h"
#include "btrieve/sqlite_handle.h"

namespace tallyx::btrieve {

void ReadAhead::Clear() {
  bytes_.clear();
  entries_.clear();
  next_ = 0;
  complete_ = false;
  valid_ = false;
  limit_ = kFirstLimit;
}

bool ReadAhead::Serves(const Stamp& stamp) const {
  return valid_ && stamp == stamp_ && (next_ < entries_.size() || complete_);
}

int ReadAhead::Limit(uint16_t record_length) const {
  const size_t by_bytes = kMaxBytes / std::max<size_t>(record_length, 1);
  return static_cast<int>(std::clamp<size_t>(by_bytes, 1, static_cast<size_t>(limit_)));
}

int16_t ReadAhead::Fill(sqlite3_stmt* stmt, int limit, size_t min_length, const Stamp& stamp, bool keep) {
  bytes_.clear();
  entries_.clear();
  next_ = 0;
  valid_ = false;
  complete_ = false;
  StatementUse use(stmt);
  int rows = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++rows;
    const auto* record = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
    const size_t length = static_cast<size_t>(sqlite3_column_bytes(stmt, 1));
    // Keys are read out of the record: a stored record shorter than the file's records is damage.
    if (record == nullptr || length < min_length) {
      if (entries_.empty()) return status::kIoError;
      rc = SQLITE_DONE;
      rows = limit;  // not the end of the file: the next batch starts at the damaged record
      break;
    }
    entries_.push_back(Entry{sqlite3_column_int64(stmt, 0), bytes_.size(), length});
    bytes_.append(record, length);
  }
  if (rc != SQLITE_DONE) {
    bytes_.clear();
    entries_.clear();
    return StatusFromSqlite(rc);
  }
  complete_ = rows < limit;
  valid_ = keep;
  stamp_ = stamp;
  if (keep) limit_ = std::min(limit_ * 2, kMaxLimit);
  return status::kOk;
}

bool ReadAhead::Take(Row* row) {
  if (next_ >= entries_.size()) return false;
  const Entry& entry = entries_[next_++];
  row->id = entry.id;
  row->record = std::string_view(bytes_).substr(entry.offset, entry.length);
  return true;
}

}  // namespace tallyx::btrieve
