// The embedded record manager's BTRCALL: decodes the call, finds the open file behind the position block and
// runs the operation on its SQLite database. Process-wide state (open files, the file cache, the
// transaction) sits behind one mutex, so the entry point may be called from any thread.
//
// The position block is the caller's memory. Open writes a handle into it (a tag, a slot number and the
// slot's generation); every other call checks all three, so a zeroed, stale or scribbled block reads as "not
// open" (3) instead of reaching another file's state.
//
// Choices where Btrieve's contract leaves room:
// - Insert and update take exactly one record: a data length below the record length is 22, above it 28.
// - A get that finds a record longer than the data buffer delivers the leading part, sets the data length to
//   the part delivered, returns 22, and still makes the record current.
// - Get first on an empty file, get greater-or-equal past the last key and get next after the last record
//   are 9; get equal without a match is 4.
// - A lock held by another process (a write to a file in its transaction, or a read while it commits) is 85,
//   returned at once.
// - Lock biases (+100 to +400) are accepted on the get operations and begin transaction and otherwise
//   ignored: concurrency is per file and per transaction. Begin (19) is taken as begin concurrent (1019).
// - A transaction writes at most as many files as SQLite attaches to one connection (10 in a default
//   build); a write to one more is refused with 36 and the transaction goes on without it.
//
// Get next reads ahead (read_ahead.h): a walk costs one read transaction per batch of records, and each
// get next served from a batch one read of the file's change counter.
#include "btrieve/engine.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "btrieve/data_file.h"
#include "btrieve/file_cache.h"
#include "btrieve/key_encoding.h"
#include "btrieve/read_ahead.h"
#include "btrieve/transaction.h"
#include "platform/path.h"

namespace tallyx::btrieve {
namespace {

constexpr uint32_t kHandleTag = 0x54784842;  // "TxHB"
constexpr size_t kIdleFiles = 32;

struct Handle {
  uint32_t tag;
  uint32_t slot;
  uint32_t generation;
};
static_assert(sizeof(Handle) <= kPositionBlockSize);

struct Cursor {
  bool valid = false;
  size_t key_index = 0;
  std::string key;  // stored form
  int64_t id = 0;
};

struct OpenFile {
  std::shared_ptr<DataFile> file;
  Cursor cursor;
  ReadAhead ahead;  // rows after the cursor, while the handle walks with get next
  uint32_t generation = 0;
  bool in_use = false;
};

// Where a call's arguments are.
struct Call {
  void* data;
  uint32_t* data_length;
  uint8_t* key;
  uint8_t key_length;
  int8_t key_number;
};

// The file name in a key buffer: up to the first zero byte, or all of it.
std::string NameFromKeyBuffer(const uint8_t* key, uint8_t key_length) {
  const void* end = std::memchr(key, 0, key_length);
  const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - key) : key_length;
  return std::string(reinterpret_cast<const char*>(key), length);
}

class Engine {
 public:
  int16_t Dispatch(uint16_t operation, void* position_block, const Call& call);
  int16_t CreateFile(const std::string& path, const FileDefinition& definition);
  bool SetStateDirectory(const std::string& dir) { return transaction_.SetAnchorFolder(dir); }

  std::mutex mutex;

 private:
  OpenFile* Lookup(const void* position_block);
  int16_t Open(void* position_block, const Call& call);
  int16_t Close(void* position_block);
  int16_t Create(const Call& call);
  int16_t Insert(OpenFile& open, const Call& call);
  int16_t Update(OpenFile& open, const Call& call);
  int16_t Get(OpenFile& open, GetKind kind, const Call& call);
  int16_t Stat(OpenFile& open, const Call& call);
  int16_t EndTransaction(bool commit);
  // The status of a failed write, remembered when it dooms the active transaction.
  int16_t WriteFailed(int rc);

  // Checks the record in the data buffer and encodes all its keys into keys_.
  int16_t TakeRecord(const DataFile& file, const Call& call);
  // The statements for a read of `file`, and for a write (which joins an active transaction).
  FileStatements& Reader(DataFile& file);
  int16_t Writer(const std::shared_ptr<DataFile>& file, FileStatements** out);

  // Declared first so that it goes last: files detach themselves from it.
  Transaction transaction_;
  FileCache cache_{kIdleFiles};
  std::vector<OpenFile> handles_;
  std::vector<uint32_t> free_slots_;
  std::vector<std::string> keys_;
  std::string key_scratch_;
  // The status of the I/O error or full disk that doomed the active transaction, or 0.
  int16_t doomed_by_ = status::kOk;
};

// Never destroyed: BTRCALL may be called until the process ends (from another static's destructor, or a
// thread still running), and a file left open at exit is as safe as after a crash, which SQLite recovers.
Engine& TheEngine() {
  static Engine* const engine = new Engine;
  return *engine;
}

OpenFile* Engine::Lookup(const void* position_block) {
  if (position_block == nullptr) return nullptr;
  Handle handle;
  std::memcpy(&handle, position_block, sizeof handle);
  if (handle.tag != kHandleTag || handle.slot >= handles_.size()) return nullptr;
  OpenFile& open = handles_[handle.slot];
  return open.in_use && open.generation == handle.generation ? &open : nullptr;
}

int16_t Engine::Dispatch(uint16_t operation, void* position_block, const Call& call) {
  uint16_t base = operation;
  if (operation >= 100) {
    base = operation % 100;
    if (base != kOpGetEqual && base != kOpGetNext && base != kOpGetGreaterOrEqual && base != kOpGetFirst &&
        base != 19) {
      return status::kInvalidOperation;
    }
  }
  switch (base) {
    case kOpOpen: return Open(position_block, call);
    case kOpCreate: return Create(call);
    case 19: return transaction_.Begin();
    case kOpEndTransaction: return EndTransaction(true);
    case kOpAbortTransaction: return EndTransaction(false);
    case kOpClose:
    case kOpInsert:
    case kOpUpdate:
    case kOpGetEqual:
    case kOpGetNext:
    case kOpGetGreaterOrEqual:
    case kOpGetFirst:
    case kOpStat: break;
    default: return status::kInvalidOperation;
  }
  if (base == kOpClose) return Close(position_block);
  OpenFile* open = Lookup(position_block);
  if (open == nullptr) return status::kFileNotOpen;
  if (call.data_length == nullptr || (call.data == nullptr && *call.data_length != 0) || call.key == nullptr) {
    return status::kInvalidOperation;
  }
  // Rows read ahead serve only an unbroken walk of get nexts.
  if (base != kOpGetNext) open->ahead.Clear();
  switch (base) {
    case kOpInsert: return Insert(*open, call);
    case kOpUpdate: return Update(*open, call);
    case kOpGetEqual: return Get(*open, GetKind::kEqual, call);
    case kOpGetNext: return Get(*open, GetKind::kNext, call);
    case kOpGetGreaterOrEqual: return Get(*open, GetKind::kGreaterOrEqual, call);
    case kOpGetFirst: return Get(*open, GetKind::kFirst, call);
    default: return Stat(*open, call);
  }
}

int16_t Engine::Open(void* position_block, const Call& call) {
  if (position_block == nullptr) return status::kFileNotOpen;
  if (call.key == nullptr) return status::kInvalidFileName;
  const std::string name = NameFromKeyBuffer(call.key, call.key_length);
  if (name.empty()) return status::kInvalidFileName;
  std::shared_ptr<DataFile> file;
  if (int16_t s = cache_.Acquire(platform::NativePath(name), &file); s != status::kOk) {
    cache_.Trim();
    return s;
  }
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(handles_.size());
    handles_.emplace_back();
  }
  OpenFile& open = handles_[slot];
  open.file = std::move(file);
  open.cursor = Cursor{};
  open.ahead = ReadAhead{};
  open.in_use = true;
  const Handle handle{kHandleTag, slot, open.generation};
  std::memset(position_block, 0, kPositionBlockSize);
  std::memcpy(position_block, &handle, sizeof handle);
  return status::kOk;
}

int16_t Engine::Close(void* position_block) {
  OpenFile* open = Lookup(position_block);
  if (open == nullptr) return status::kFileNotOpen;
  open->file.reset();
  open->cursor = Cursor{};
  open->ahead = ReadAhead{};
  open->in_use = false;
  ++open->generation;
  free_slots_.push_back(static_cast<uint32_t>(open - handles_.data()));
  std::memset(position_block, 0, kPositionBlockSize);
  cache_.Trim();
  return status::kOk;
}

int16_t Engine::Create(const Call& call) {
  if (call.key == nullptr) return status::kInvalidFileName;
  if (call.data == nullptr || call.data_length == nullptr) return status::kInvalidOperation;
  const std::string name = platform::NativePath(NameFromKeyBuffer(call.key, call.key_length));
  if (name.empty()) return status::kInvalidFileName;
  FileDefinition definition;
  if (int16_t s = ParseDefinitionBuffer(static_cast<const uint8_t*>(call.data), *call.data_length, &definition);
      s != status::kOk) {
    return s;
  }
  // Key number -1 asks not to replace an existing file.
  if (call.key_number == -1 && platform::FileExists(name)) return status::kFileExists;
  return CreateFile(name, definition);
}

int16_t Engine::CreateFile(const std::string& path, const FileDefinition& definition) {
  if (int16_t s = ValidateDefinition(definition); s != status::kOk) return s;
  cache_.Forget(path);
  return DataFile::Create(path, definition);
}

int16_t Engine::EndTransaction(bool commit) {
  const int16_t doomed_by = transaction_.active() ? doomed_by_ : status::kOk;
  doomed_by_ = status::kOk;
  int16_t s;
  if (commit && doomed_by != status::kOk) {
    transaction_.Abort();
    s = doomed_by;
  } else {
    s = commit ? transaction_.End() : transaction_.Abort();
  }
  cache_.Trim();
  return s;
}

int16_t Engine::WriteFailed(int rc) {
  const int16_t s = StatusFromSqlite(rc);
  // SQLite may roll back the whole transaction after an I/O error or a full disk, or only the statement; a
  // transaction that lost a write must not commit the rest as if it were whole.
  if (transaction_.active() && (s == status::kIoError || s == status::kDiskFull) && doomed_by_ == status::kOk) {
    doomed_by_ = s;
  }
  return s;
}

FileStatements& Engine::Reader(DataFile& file) { return file.statements(); }

int16_t Engine::Writer(const std::shared_ptr<DataFile>& file, FileStatements** out) {
  // Rows read ahead from the file before this write no longer serve, whatever becomes of the write.
  file->CountWrite();
  if (!transaction_.active()) {
    *out = &file->statements();
    return status::kOk;
  }
  if (doomed_by_ != status::kOk) return status::kTransactionError;
  if (int16_t s = transaction_.Join(file); s != status::kOk) return s;
  *out = &file->statements();
  return status::kOk;
}

int16_t Engine::TakeRecord(const DataFile& file, const Call& call) {
  const FileDefinition& definition = file.definition();
  if (*call.data_length < definition.record_length) return status::kDataBufferTooShort;
  if (*call.data_length > definition.record_length) return status::kInvalidRecordLength;
  keys_.resize(definition.keys.size());
  for (size_t i = 0; i < definition.keys.size(); ++i) {
    EncodeRecordKey(definition.keys[i], static_cast<const uint8_t*>(call.data), &keys_[i]);
  }
  return status::kOk;
}

// Binds the record and its stored keys as ?1, ?2...; the buffers must outlive the statement's step.
void BindRecord(sqlite3_stmt* stmt, const void* record, size_t length, const std::vector<std::string>& keys) {
  sqlite3_bind_blob(stmt, 1, record, static_cast<int>(length), SQLITE_STATIC);
  for (size_t i = 0; i < keys.size(); ++i) {
    sqlite3_bind_blob(stmt, static_cast<int>(i + 2), keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
  }
}

int16_t Engine::Insert(OpenFile& open, const Call& call) {
  DataFile& file = *open.file;
  const int key_index = file.KeyIndex(call.key_number);
  if (key_index < 0) return status::kInvalidKeyNumber;
  const KeyDefinition& key = file.definition().keys[key_index];
  if (call.key_length < key.Length()) return status::kKeyBufferTooShort;
  if (int16_t s = TakeRecord(file, call); s != status::kOk) return s;
  FileStatements* statements;
  if (int16_t s = Writer(open.file, &statements); s != status::kOk) return s;
  sqlite3_stmt* stmt = statements->Insert();
  if (stmt == nullptr) return status::kIoError;
  StatementUse use(stmt);
  BindRecord(stmt, call.data, *call.data_length, keys_);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) return WriteFailed(rc);
  open.cursor =
      Cursor{true, static_cast<size_t>(key_index), keys_[key_index], sqlite3_last_insert_rowid(statements->db())};
  ExtractKeyValue(key, static_cast<const uint8_t*>(call.data), call.key);
  return status::kOk;
}

int16_t Engine::Update(OpenFile& open, const Call& call) {
  DataFile& file = *open.file;
  if (file.KeyIndex(call.key_number) < 0) return status::kInvalidKeyNumber;
  if (!open.cursor.valid) return status::kInvalidPositioning;
  if (int16_t s = TakeRecord(file, call); s != status::kOk) return s;
  FileStatements* statements;
  if (int16_t s = Writer(open.file, &statements); s != status::kOk) return s;
  sqlite3_stmt* stmt = statements->Update();
  if (stmt == nullptr) return status::kIoError;
  {
    StatementUse use(stmt);
    BindRecord(stmt, call.data, *call.data_length, keys_);
    sqlite3_bind_int64(stmt, static_cast<int>(keys_.size() + 2), open.cursor.id);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) return WriteFailed(rc);
  }
  if (sqlite3_changes(statements->db()) == 0) {
    // Either a non-modifiable key would change, or the record is gone.
    sqlite3_stmt* probe = statements->RecordById();
    if (probe == nullptr) return status::kIoError;
    StatementUse use(probe);
    sqlite3_bind_int64(probe, 1, open.cursor.id);
    const int rc = sqlite3_step(probe);
    if (rc == SQLITE_ROW) return status::kKeyNotModifiable;
    return rc == SQLITE_DONE ? status::kInvalidPositioning : StatusFromSqlite(rc);
  }
  open.cursor.key = keys_[open.cursor.key_index];
  return status::kOk;
}

int16_t Engine::Get(OpenFile& open, GetKind kind, const Call& call) {
  DataFile& file = *open.file;
  const int key_index = file.KeyIndex(call.key_number);
  if (key_index < 0) return status::kInvalidKeyNumber;
  const KeyDefinition& key = file.definition().keys[key_index];
  if (call.key_length < key.Length()) return status::kKeyBufferTooShort;
  if (kind == GetKind::kNext) {
    if (!open.cursor.valid) return status::kInvalidPositioning;
    if (open.cursor.key_index != static_cast<size_t>(key_index)) return status::kKeyNumberChanged;
  }

  // A get next takes its row from the rows read ahead while they serve; any other get reads one row. So do
  // get nexts on a file the transaction writes: they must see its uncommitted writes.
  ReadAhead& ahead = open.ahead;
  ReadAhead::Stamp stamp{static_cast<size_t>(key_index), file.writes(), 0};
  bool keep = false;
  if (kind == GetKind::kNext && file.state() != DataFile::State::kJoined) {
    std::optional<uint32_t> counter;
    if (int16_t s = file.ReadChangeCounter(&counter); s != status::kOk) {
      ahead.Clear();
      return s;
    }
    keep = counter.has_value();
    stamp.counter = counter.value_or(0);
  }
  const uint16_t record_length = file.definition().record_length;
  if (!keep || !ahead.Serves(stamp)) {
    sqlite3_stmt* stmt = Reader(file).Get(static_cast<size_t>(key_index), kind);
    if (stmt == nullptr) return status::kIoError;
    const int limit = keep ? ahead.Limit(record_length) : 1;
    if (kind == GetKind::kEqual || kind == GetKind::kGreaterOrEqual) {
      EncodeKeyValue(key, call.key, &key_scratch_);
      sqlite3_bind_blob(stmt, 1, key_scratch_.data(), static_cast<int>(key_scratch_.size()), SQLITE_STATIC);
    } else if (kind == GetKind::kNext) {
      sqlite3_bind_blob(stmt, 1, open.cursor.key.data(), static_cast<int>(open.cursor.key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(stmt, 2, open.cursor.id);
      sqlite3_bind_int(stmt, 3, limit);
    }
    if (int16_t s = ahead.Fill(stmt, limit, record_length, stamp, keep); s != status::kOk) return s;
  }
  ReadAhead::Row row;
  if (!ahead.Take(&row)) return kind == GetKind::kEqual ? status::kKeyNotFound : status::kEndOfFile;

  const auto* record = reinterpret_cast<const uint8_t*>(row.record.data());
  const size_t delivered = std::min<size_t>(row.record.size(), *call.data_length);
  if (delivered > 0) std::memcpy(call.data, record, delivered);
  *call.data_length = static_cast<uint32_t>(delivered);
  ExtractKeyValue(key, record, call.key);
  open.cursor.valid = true;
  open.cursor.key_index = static_cast<size_t>(key_index);
  open.cursor.id = row.id;
  EncodeRecordKey(key, record, &open.cursor.key);
  return delivered < row.record.size() ? status::kDataBufferTooShort : status::kOk;
}

int16_t Engine::Stat(OpenFile& open, const Call& call) {
  const FileDefinition& definition = open.file->definition();
  const size_t size = DefinitionBufferSize(definition);
  if (*call.data_length < size) return status::kDataBufferTooShort;
  sqlite3_stmt* stmt = Reader(*open.file).Count();
  if (stmt == nullptr) return status::kIoError;
  StatementUse use(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) return StatusFromSqlite(rc);
  WriteDefinitionBuffer(definition, static_cast<uint32_t>(sqlite3_column_int64(stmt, 0)),
                        static_cast<uint8_t*>(call.data));
  *call.data_length = static_cast<uint32_t>(size);
  if (call.key_length > 0) call.key[0] = 0;  // no extension file
  return status::kOk;
}

}  // namespace

int16_t TALLYX_BTRCALL_CONV EngineBtrCall(uint16_t operation, void* position_block, void* data_buffer,
                                          uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                          int8_t key_number) {
  try {
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    return engine.Dispatch(operation, position_block,
                           Call{data_buffer, data_length, static_cast<uint8_t*>(key_buffer), key_length, key_number});
  } catch (...) {
    return status::kIoError;
  }
}

int16_t EngineCreateFile(const std::string& path, const FileDefinition& definition) {
  try {
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    return engine.CreateFile(platform::NativePath(path), definition);
  } catch (...) {
    return status::kCannotCreate;
  }
}

bool EngineSetStateDirectory(const std::string& dir) {
  Engine& engine = TheEngine();
  std::lock_guard lock(engine.mutex);
  return engine.SetStateDirectory(dir);
}

}  // namespace tallyx::btrieve
