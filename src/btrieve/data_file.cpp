// Creating, opening and querying one data file; see data_file.h.
#include "btrieve/data_file.h"

#include <cassert>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "btrieve/transaction.h"

#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace tallyx::btrieve {
namespace fs = std::filesystem;
namespace {

// PRAGMA application_id of our files ("TxBt"); with the SQLite header it tells our files from any other.
constexpr uint32_t kApplicationId = 0x54784274;
// Both values are written into tallyx_meta by SchemaSql; ReadDefinition rejects a file unless both
// match.
constexpr const char* kFormatName = "tallyx-records";
constexpr int kFormatVersion = 1;
constexpr size_t kSqliteHeaderSize = 100;

// Columns and indexes are named by key number, not position. Keys 0 and 3 give columns k0 and k3
// and indexes records_k0 and records_k3, so gaps in the numbering survive.
std::string KeyColumn(const KeyDefinition& key) { return "k" + std::to_string(key.number); }
std::string IndexName(const KeyDefinition& key) { return "records_k" + std::to_string(key.number); }

const char* TypeName(SegmentType type) {
  switch (type) {
    case SegmentType::kString: return "string";
    case SegmentType::kSigned: return "signed";
    case SegmentType::kUnsigned: return "unsigned";
  }
  return "";
}

// This is the reverse of TypeName for the text stored in tallyx_keys.type. An unknown name returns
// false, and ReadDefinition turns that into kNotAFile.
bool TypeFromName(const std::string& name, SegmentType* type) {
  for (SegmentType t : {SegmentType::kString, SegmentType::kSigned, SegmentType::kUnsigned}) {
    if (name == TypeName(t)) {
      *type = t;
      return true;
    }
  }
  return false;
}

// The whole file is created as one script, with the application id set before BEGIN. Duplicates
// and modifiable are repeated on every segment row, but ReadDefinition takes them from segment 0.
// For example, key 0, unique, with one 8-byte string segment at offset 0, gives the row
// (0,0,0,8,'string',0,1), a column k0 and CREATE UNIQUE INDEX records_k0. The indexes come after
// the records table they refer to.
std::string SchemaSql(const FileDefinition& definition) {
  std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId) + ";BEGIN;" +
                    "CREATE TABLE tallyx_meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;" +
                    "CREATE TABLE tallyx_keys(key_number INTEGER NOT NULL, segment INTEGER NOT NULL, "
                    "offset INTEGER NOT NULL, length INTEGER NOT NULL, type TEXT NOT NULL, "
                    "duplicates INTEGER NOT NULL, modifiable INTEGER NOT NULL, PRIMARY KEY(key_number, segment));";
  sql += "INSERT INTO tallyx_meta VALUES('format','" + std::string(kFormatName) + "'),('version'," +
         std::to_string(kFormatVersion) + "),('record_length'," + std::to_string(definition.record_length) + ");";
  std::string columns = "id INTEGER PRIMARY KEY, data BLOB NOT NULL";
  std::string indexes;
  for (const KeyDefinition& key : definition.keys) {
    columns += ", " + KeyColumn(key) + " BLOB NOT NULL";
    indexes += std::string("CREATE ") + (key.duplicates ? "" : "UNIQUE ") + "INDEX " + IndexName(key) + " ON records(" +
               KeyColumn(key) + ");";
    for (size_t s = 0; s < key.segments.size(); ++s) {
      const KeySegment& segment = key.segments[s];
      sql += "INSERT INTO tallyx_keys VALUES(" + std::to_string(key.number) + "," + std::to_string(s) + "," +
             std::to_string(segment.offset) + "," + std::to_string(segment.length) + ",'" + TypeName(segment.type) +
             "'," + (key.duplicates ? "1" : "0") + "," + (key.modifiable ? "1" : "0") + ");";
    }
  }
  return sql + "CREATE TABLE records(" + columns + ");" + indexes + "COMMIT;";
}

// The first bytes of the file must be a SQLite header in rollback-journal mode carrying our application id.
// Checked before SQLite sees the file, so a foreign database (in WAL mode, say) is never touched.
int16_t CheckHeader(const std::string& path) {
  // A path that is absent or not a regular file gives kFileNotFound. A file shorter than the
  // 100-byte header gives kNotAFile. The 16-byte compare includes the terminating NUL of the magic
  // string. Bytes 18 and 19 are SQLite's write and read versions, and both must be 1, the
  // rollback-journal value. The application id is read big-endian from bytes 68 to 71.
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(path), ec)) return status::kFileNotFound;
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return status::kFileNotFound;
  unsigned char header[kSqliteHeaderSize];
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() != static_cast<std::streamsize>(sizeof header)) return status::kNotAFile;
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return status::kNotAFile;
  if (header[18] != 1 || header[19] != 1) return status::kNotAFile;
  const uint32_t application_id =
      (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) | uint32_t{header[71]};
  return application_id == kApplicationId ? status::kOk : status::kNotAFile;
}

// A failure while reading the definition: a lock is reported as such, anything else means the file is not
// a sound data file of ours.
int16_t OpenFailure(int rc) {
  const int16_t s = StatusFromSqlite(rc);
  return s == status::kFileLocked ? s : status::kNotAFile;
}

// Unknown meta names are skipped. The format must be text equal to kFormatName, the version an
// integer equal to kFormatVersion, and the record length an integer from 1 to 65535.
int16_t ReadDefinition(sqlite3* db, FileDefinition* definition) {
  Statement meta = Prepare(db, "SELECT name, value FROM tallyx_meta");
  if (!meta) return OpenFailure(sqlite3_errcode(db));
  bool format_ok = false, version_ok = false;
  int64_t record_length = -1;
  {
    StatementUse use(meta.get());
    int rc;
    while ((rc = sqlite3_step(meta.get())) == SQLITE_ROW) {
      const std::string name(reinterpret_cast<const char*>(sqlite3_column_text(meta.get(), 0)));
      if (name == "format") {
        const unsigned char* text = sqlite3_column_text(meta.get(), 1);
        format_ok = text != nullptr && std::string(reinterpret_cast<const char*>(text)) == kFormatName;
      } else if (name == "version") {
        version_ok = sqlite3_column_type(meta.get(), 1) == SQLITE_INTEGER &&
                     sqlite3_column_int64(meta.get(), 1) == kFormatVersion;
      } else if (name == "record_length" && sqlite3_column_type(meta.get(), 1) == SQLITE_INTEGER) {
        record_length = sqlite3_column_int64(meta.get(), 1);
      }
    }
    if (rc != SQLITE_DONE) return OpenFailure(rc);
  }
  if (!format_ok || !version_ok || record_length <= 0 || record_length > UINT16_MAX) return status::kNotAFile;
  definition->record_length = static_cast<uint16_t>(record_length);

  // Rows arrive sorted, and a segment-0 row starts a new key. Any other row must continue the last
  // key with its segment equal to the count of segments so far. For example, (1,0),(1,1),(2,0)
  // passes, while (1,0),(1,2) fails because 1 segment is held and 2 arrives.
  Statement keys = Prepare(db,
                           "SELECT key_number, segment, offset, length, type, duplicates, modifiable FROM tallyx_keys "
                           "ORDER BY key_number, segment");
  if (!keys) return OpenFailure(sqlite3_errcode(db));
  StatementUse use(keys.get());
  int rc;
  while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = keys.get();
    const int64_t number = sqlite3_column_int64(s, 0), segment = sqlite3_column_int64(s, 1);
    const int64_t offset = sqlite3_column_int64(s, 2), length = sqlite3_column_int64(s, 3);
    const unsigned char* type_text = sqlite3_column_text(s, 4);
    SegmentType type;
    if (type_text == nullptr || !TypeFromName(reinterpret_cast<const char*>(type_text), &type)) {
      return status::kNotAFile;
    }
    if (offset < 0 || offset > UINT16_MAX || length <= 0 || length > kMaxKeyLength) return status::kNotAFile;
    if (segment == 0) {
      if (number < 0 || number > kMaxKeyNumber) return status::kNotAFile;
      KeyDefinition key;
      key.number = static_cast<int>(number);
      key.duplicates = sqlite3_column_int(s, 5) != 0;
      key.modifiable = sqlite3_column_int(s, 6) != 0;
      definition->keys.push_back(std::move(key));
    } else if (definition->keys.empty() || definition->keys.back().number != number ||
               static_cast<int64_t>(definition->keys.back().segments.size()) != segment) {
      return status::kNotAFile;
    }
    definition->keys.back().segments.push_back(
        KeySegment{static_cast<uint16_t>(offset), static_cast<uint16_t>(length), type});
  }
  // A stepping error is mapped through OpenFailure. A definition that ValidateDefinition rejects
  // is reported as kNotAFile, whatever status it gave.
  if (rc != SQLITE_DONE) return OpenFailure(rc);
  return ValidateDefinition(*definition) == status::kOk ? status::kOk : status::kNotAFile;
}

// The records table must have every key column and an index of the right kind on it.
int16_t CheckRecordsTable(sqlite3* db, const FileDefinition& definition) {
  // This statement is only prepared, never run: preparing fails if any key column is absent from
  // records. An index counts only when its name matches a key and its uniqueness is the opposite
  // of that key's duplicates flag. Other indexes are ignored.
  std::string columns = "id, data";
  for (const KeyDefinition& key : definition.keys) columns += ", " + KeyColumn(key);
  if (!Prepare(db, "SELECT " + columns + " FROM records")) return OpenFailure(sqlite3_errcode(db));
  Statement indexes = Prepare(db, "SELECT name, \"unique\" FROM pragma_index_list('records')");
  if (!indexes) return OpenFailure(sqlite3_errcode(db));
  size_t found = 0;
  StatementUse use(indexes.get());
  int rc;
  while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
    const std::string name(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0)));
    const bool unique = sqlite3_column_int(indexes.get(), 1) != 0;
    for (const KeyDefinition& key : definition.keys) {
      if (name == IndexName(key) && unique == !key.duplicates) ++found;
    }
  }
  if (rc != SQLITE_DONE) return OpenFailure(rc);
  return found == definition.keys.size() ? status::kOk : status::kNotAFile;
}

// Whether a read made without a lock sees every write completed before it began, as the change counter
// needs. Local file systems share one page cache between processes, and a Windows client caches a share's
// file only under a lease the server breaks before another client's write completes. An NFS client may
// answer from a cache that is seconds old (SQLite is safe there only because it locks before it reads), and
// the same goes for the other network and user-space file systems Linux mounts, so only known local ones
// count.
bool ReadsAreCoherent([[maybe_unused]] const std::string& path) {
#ifdef __linux__
  // A failing statfs counts as not coherent, so the change counter is then not used.
  struct statfs info {};
  if (statfs(path.c_str(), &info) != 0) return false;
  switch (static_cast<uint32_t>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x2FC12FC1:  // zfs
    case 0xF2F52010:  // f2fs
    case 0x3153464A:  // jfs
    case 0x52654973:  // reiserfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
      return true;
    default: return false;
  }
#else
  return true;
#endif
}

}  // namespace

// The schema is quoted so this also serves schemas other than "main". DELETE journal mode keeps
// the header bytes 18 and 19 at 1, which CheckHeader requires on the next open.
int ConfigureConnection(sqlite3* db, const std::string& schema) {
  return Execute(db, "PRAGMA \"" + schema + "\".synchronous=FULL;PRAGMA \"" + schema + "\".journal_mode=DELETE");
}

// --- FileStatements ---

FileStatements::FileStatements(sqlite3* db, std::string schema, const FileDefinition& definition)
    : db_(db), schema_(std::move(schema)), definition_(definition), gets_(definition.keys.size()) {}

// The table is qualified by the schema given, so the same statement builders serve the file's own
// connection, with "main", and any other schema they are constructed with.
std::string FileStatements::Table() const { return "\"" + schema_ + "\".records"; }

// Each statement is prepared on first use and then reused. If Prepare fails, the slot stays empty,
// null is returned, and the next call tries again.
sqlite3_stmt* FileStatements::Lazy(Statement& slot, const std::string& sql) {
  if (!slot) slot = Prepare(db_, sql);
  return slot.get();
}

// Parameter ?1 is the record; keys follow from ?2 in definition order. For keys 0 and 3 this gives
// INSERT INTO "main".records(data, k0, k3) VALUES(?1, ?2, ?3).
sqlite3_stmt* FileStatements::Insert() {
  if (insert_) return insert_.get();
  std::string columns = "data", values = "?1";
  for (size_t i = 0; i < definition_.keys.size(); ++i) {
    columns += ", " + KeyColumn(definition_.keys[i]);
    values += ", ?" + std::to_string(i + 2);
  }
  return Lazy(insert_, "INSERT INTO " + Table() + "(" + columns + ") VALUES(" + values + ")");
}

// The id follows the key parameters; with two keys it is ?4. For each non-modifiable key the WHERE
// clause also requires the stored value to equal the new one, so an update that changes such a key
// matches no row.
sqlite3_stmt* FileStatements::Update() {
  if (update_) return update_.get();
  const size_t id_param = definition_.keys.size() + 2;
  std::string sets = "data=?1", where = "id=?" + std::to_string(id_param);
  for (size_t i = 0; i < definition_.keys.size(); ++i) {
    const std::string column = KeyColumn(definition_.keys[i]), param = "?" + std::to_string(i + 2);
    sets += ", " + column + "=" + param;
    if (!definition_.keys[i].modifiable) where += " AND " + column + "=" + param;
  }
  return Lazy(update_, "UPDATE " + Table() + " SET " + sets + " WHERE " + where);
}

sqlite3_stmt* FileStatements::RecordById() { return Lazy(by_id_, "SELECT data FROM " + Table() + " WHERE id=?1"); }

sqlite3_stmt* FileStatements::Count() { return Lazy(count_, "SELECT count(*) FROM " + Table()); }

// Statements are cached per key position and kind; kCount builds none. Ties between equal key
// values are ordered by id. For a unique key, kNext uses only ?1 and the batch limit ?3. For a
// duplicate key at value A and id 7 with ?3 = 10, the later A rows with id above 7 come first,
// then rows above A, 10 at most in all.
sqlite3_stmt* FileStatements::Get(size_t key_index, GetKind kind) {
  Statement& slot = gets_[key_index][static_cast<size_t>(kind)];
  if (slot) return slot.get();
  const KeyDefinition& key = definition_.keys[key_index];
  const std::string k = KeyColumn(key), from = "SELECT id, data FROM " + Table();
  std::string sql;
  switch (kind) {
    case GetKind::kFirst: sql = from + " ORDER BY " + k + ", id LIMIT 1"; break;
    case GetKind::kEqual: sql = from + " WHERE " + k + "=?1 ORDER BY id LIMIT 1"; break;
    case GetKind::kGreaterOrEqual: sql = from + " WHERE " + k + ">=?1 ORDER BY " + k + ", id LIMIT 1"; break;
    case GetKind::kNext:
      if (key.duplicates) {
        // The later duplicates of the current value, then the records of the next values: two index seeks
        // in one statement, so one read transaction. (A row-value comparison would scan all duplicates.)
        sql = "SELECT * FROM (" + from + " WHERE " + k + "=?1 AND id>?2 ORDER BY id LIMIT ?3) UNION ALL " +
              "SELECT * FROM (" + from + " WHERE " + k + ">?1 ORDER BY " + k + ", id LIMIT ?3) LIMIT ?3";
      } else {
        sql = from + " WHERE " + k + ">?1 ORDER BY " + k + " LIMIT ?3";
      }
      break;
    case GetKind::kCount: return nullptr;
  }
  return Lazy(slot, sql);
}

// --- DataFile ---

DataFile::DataFile(std::string path, Connection db, FileDefinition definition)
    : path_(std::move(path)), db_(std::move(db)), definition_(std::move(definition)) {
  // key_index_ maps a key number to its position in the definition, or -1. Keys numbered 0 and 3
  // give [0]=0 and [3]=1. The raw file handle lets ReadChangeCounter read the header without SQL;
  // it is null when it cannot be had. Coherence is checked once, at construction.
  key_index_.fill(-1);
  for (size_t i = 0; i < definition_.keys.size(); ++i) key_index_[definition_.keys[i].number] = static_cast<int8_t>(i);
  own_statements_ = std::make_unique<FileStatements>(db_.get(), "main", definition_);
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &handle_) != SQLITE_OK) handle_ = nullptr;
  coherent_reads_ = ReadsAreCoherent(path_);
}

DataFile::~DataFile() {
  // A joined file is held by its transaction, so it cannot be here; an attached one takes itself off.
  if (transaction_ != nullptr) transaction_->Detach(*this);
  // Statements go before the connection they belong to.
  own_statements_.reset();
}

// Attachment moves from kOwn to kAttached. Join and Leave switch between kAttached and kJoined,
// and Detach returns to kOwn. Each step asserts the state it expects.
void DataFile::Attach(Transaction* transaction, std::unique_ptr<FileStatements> statements) {
  assert(state_ == State::kOwn);
  transaction_ = transaction;
  tx_statements_ = std::move(statements);
  state_ = State::kAttached;
}

void DataFile::Join() {
  assert(state_ == State::kAttached);
  state_ = State::kJoined;
}

void DataFile::Leave() {
  assert(state_ == State::kJoined);
  state_ = State::kAttached;
}

// The schema name is read before the statements holding it are released.
std::string DataFile::Detach() {
  assert(state_ == State::kAttached);
  std::string schema = tx_statements_->schema();
  tx_statements_.reset();
  transaction_ = nullptr;
  state_ = State::kOwn;
  return schema;
}

// Numbers outside 0 to kMaxKeyNumber, or without a defined key, give -1.
int DataFile::KeyIndex(int number) const { return number >= 0 && number <= kMaxKeyNumber ? key_index_[number] : -1; }

// When the VFS cannot answer SQLITE_FCNTL_HAS_MOVED, the file counts as moved once its path no
// longer exists.
bool DataFile::HasMoved() const {
  int moved = 0;
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK) return moved != 0;
  std::error_code ec;
  return !fs::exists(fs::path(path_), ec);
}

// An empty counter with kOk means the counter cannot be used. That happens when reads are not
// coherent, there is no handle or no open file, or the header is no longer in rollback-journal
// form. Ten bytes from offset 18 are read straight through the VFS. header[6] to header[9] are
// bytes 24 to 27, SQLite's file change counter, read big-endian. Only a failed read returns
// another status.
int16_t DataFile::ReadChangeCounter(std::optional<uint32_t>* counter) const {
  counter->reset();
  if (!coherent_reads_ || handle_ == nullptr || handle_->pMethods == nullptr) return status::kOk;
  // Bytes 18 and 19 (the read and write versions, 1 in rollback-journal mode) through 27.
  unsigned char header[10];
  const int rc = handle_->pMethods->xRead(handle_, header, sizeof header, 18);
  if (rc != SQLITE_OK) return StatusFromSqlite(rc);
  if (header[0] != 1 || header[1] != 1) return status::kOk;
  *counter = (uint32_t{header[6]} << 24) | (uint32_t{header[7]} << 16) | (uint32_t{header[8]} << 8) | header[9];
  return status::kOk;
}

// The file is built beside the target, as path plus ".tallyx-new", after any stale copy is
// removed. It is then renamed onto the path, so a failed build leaves an existing file untouched.
// On failure the connection is closed before the partial file is removed.
int16_t DataFile::Create(const std::string& path, const FileDefinition& definition) {
  std::error_code ec;
  const fs::path target(path);
  const fs::path fresh = fs::path(path + ".tallyx-new");
  fs::remove(fresh, ec);
  {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(SqliteFileName(fresh.string()).c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK || ConfigureConnection(db.get(), "main") != SQLITE_OK ||
        Execute(db.get(), SchemaSql(definition)) != SQLITE_OK) {
      db.reset();
      fs::remove(fresh, ec);
      return status::kCannotCreate;
    }
  }
  // A journal left by the file being replaced would be played back into the new one.
  fs::remove(fs::path(path + "-journal"), ec);
  fs::rename(fresh, target, ec);
  if (ec) {
    fs::remove(fresh, ec);
    return status::kCannotCreate;
  }
  return status::kOk;
}

// The header is checked before SQLite opens the file. A zero busy timeout makes a locked file fail
// at once rather than wait, and OpenFailure passes the lock on as kFileLocked. Any failure after
// the open returns early, and the Connection closes the handle.
int16_t DataFile::Open(const std::string& path, std::unique_ptr<DataFile>* out) {
  if (int16_t s = CheckHeader(path); s != status::kOk) return s;
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(SqliteFileName(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return status::kFileNotFound;
  sqlite3_busy_timeout(db.get(), 0);
  if (ConfigureConnection(db.get(), "main") != SQLITE_OK) return OpenFailure(sqlite3_errcode(db.get()));
  FileDefinition definition;
  if (int16_t s = ReadDefinition(db.get(), &definition); s != status::kOk) return s;
  if (int16_t s = CheckRecordsTable(db.get(), definition); s != status::kOk) return s;
  out->reset(new DataFile(path, std::move(db), std::move(definition)));
  return status::kOk;
}

}  // namespace tallyx::btrieve
