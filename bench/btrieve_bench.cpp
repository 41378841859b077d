// The embedded record manager against plain SQLite doing the same work on a table of the same data (same
// columns, same indexes, same journal and sync settings). The plain-SQLite figures are the floor the engine
// is measured against:
// - open + get equal + close: the floor is a prepared SELECT by key on a connection that is already open.
//   The engine must also find the file, check it is still the one on disk and hand out a position block.
//   (Opening a connection per lookup, as an engine without a cache would, is shown for comparison.)
// - a get-next scan: each get next is its own call, must see data committed meanwhile and may not keep a
//   read transaction open in between. The engine reads ahead in batches and checks the file's change
//   counter at each call. Set against it: a prepared "next row after this key" SELECT per row in autocommit
//   mode (one read transaction per row, the shape the engine had before it read ahead), and a single SELECT
//   stepping through all rows inside one read transaction, which the contract does not allow but which is
//   the speed to aim at.
// - 10,000 inserts in one transaction: the floor is BEGIN, 10,000 prepared INSERTs, COMMIT.
//
// Each engine benchmark also runs its plain-SQLite counterparts for as many iterations right after its own
// loop and reports the ratios of the CPU times (`x_...`), so that a busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

constexpr uint16_t kRecordLength = 128;

// Records like an account master: an 8-byte code (unique key 0), a signed 32-bit group (key 1, duplicates).
FileDefinition Definition() {
  FileDefinition d;
  d.record_length = kRecordLength;
  d.keys.push_back({0, {{0, 8, SegmentType::kString}}, false, false});
  d.keys.push_back({1, {{8, 4, SegmentType::kSigned}}, true, true});
  return d;
}

std::string CodeOf(int n) {
  std::string digits = std::to_string(n);
  return "A" + std::string(7 - digits.size(), '0') + digits;
}

std::string Record(int n) {
  std::string r(kRecordLength, ' ');
  std::memcpy(r.data(), CodeOf(n).data(), 8);
  const int32_t group = (n % 50) - 25;
  std::memcpy(r.data() + 8, &group, 4);
  std::memcpy(r.data() + 12, "Description of the account", 26);
  return r;
}

// The plain table's key columns hold the same bytes the engine stores.
std::string GroupKey(const std::string& record) {
  std::string k(4, '\0');
  for (int i = 0; i < 4; ++i) k[i] = record[8 + 3 - i];
  k[0] = static_cast<char>(static_cast<uint8_t>(k[0]) ^ 0x80u);
  return k;
}

struct Block {
  uint8_t position[kPositionBlockSize] = {};
  uint8_t key[kMaxKeyLength] = {};
  uint8_t data[512] = {};
  uint32_t length = 0;

  int16_t Call(uint16_t operation, int8_t key_number, uint32_t length_in = 512) {
    length = length_in;
    return EngineBtrCall(operation, position, data, &length, key, kMaxKeyLength, key_number);
  }
  int16_t Open(const std::string& path) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, path.c_str(), path.size());
    return Call(kOpOpen, 0, 0);
  }
  int16_t Insert(const std::string& record) {
    std::memcpy(data, record.data(), record.size());
    return Call(kOpInsert, 0, static_cast<uint32_t>(record.size()));
  }
};

// An engine file and a plain database with the same `count` records.
struct Fixture {
  tallyx::testing::TempDir dir;
  std::string engine_path = dir.File("accounts.dat");
  std::string plain_path = dir.File("plain.db");
  sqlite3* plain = nullptr;

  explicit Fixture(int count) {
    EngineCreateFile(engine_path, Definition());
    Block b;
    b.Open(engine_path);
    b.Call(kOpBeginConcurrentTransaction, 0);
    for (int n = 0; n < count; ++n) b.Insert(Record(n));
    b.Call(kOpEndTransaction, 0);
    b.Call(kOpClose, 0);

    plain = OpenPlain(plain_path);
    sqlite3_exec(plain,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
                 "CREATE UNIQUE INDEX t_k0 ON t(k0); CREATE INDEX t_k1 ON t(k1); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = PlainInsert(plain);
    for (int n = 0; n < count; ++n) BindAndInsert(insert, Record(n));
    sqlite3_finalize(insert);
    sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~Fixture() { sqlite3_close(plain); }

  static sqlite3* OpenPlain(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    return db;
  }
  static sqlite3_stmt* PlainInsert(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(data, k0, k1) VALUES(?1, ?2, ?3)", -1, &stmt, nullptr);
    return stmt;
  }
  static void BindAndInsert(sqlite3_stmt* stmt, const std::string& record) {
    const std::string group = GroupKey(record);
    sqlite3_bind_blob(stmt, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    sqlite3_bind_blob(stmt, 2, record.data(), 8, SQLITE_STATIC);
    sqlite3_bind_blob(stmt, 3, group.data(), 4, SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
};

// Runs `body` `iterations` times and returns the CPU time it took.
template <typename Body>
double CpuTimeOf(benchmark::IterationCount iterations, Body&& body) {
  const double start = bench::CpuSeconds();
  for (benchmark::IterationCount i = 0; i < iterations; ++i) body();
  return bench::CpuSeconds() - start;
}

// Runs the benchmark's own loop on `body` and reports its CPU time over that of each counterpart, run as
// many times right after it, as the counter of the counterpart's name.
template <typename Body>
void TimeAgainst(benchmark::State& state, Body&& body,
                 std::initializer_list<std::pair<const char*, std::function<void()>>> counterparts) {
  const double start = bench::CpuSeconds();
  for (auto _ : state) body();
  const double own = bench::CpuSeconds() - start;
  for (const auto& [name, counterpart] : counterparts) {
    state.counters[name] = own / CpuTimeOf(state.iterations(), counterpart);
  }
}

constexpr int kLookupRecords = 5000;
constexpr int kScanRecords = 100000;
constexpr int kInserts = 10000;

std::vector<std::string> LookupCodes() {
  std::mt19937 random(7);
  std::vector<std::string> codes(4096);
  for (std::string& c : codes) c = CodeOf(static_cast<int>(random() % kLookupRecords));
  return codes;
}

// The plain lookup: the prepared SELECT by key on the fixture's open connection.
class PlainLookup {
 public:
  explicit PlainLookup(sqlite3* db) {
    sqlite3_prepare_v2(db, "SELECT id, data FROM t WHERE k0=?1", -1, &stmt_, nullptr);
  }
  ~PlainLookup() { sqlite3_finalize(stmt_); }
  bool Run(const std::string& code) {
    sqlite3_bind_blob(stmt_, 1, code.data(), 8, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt_) == SQLITE_ROW;
    if (found) std::memcpy(buffer_, sqlite3_column_blob(stmt_, 1), static_cast<size_t>(sqlite3_column_bytes(stmt_, 1)));
    benchmark::DoNotOptimize(buffer_[20]);
    sqlite3_reset(stmt_);
    return found;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  uint8_t buffer_[512];
};

bool EngineLookup(Block& b, const std::string& path, const std::string& code) {
  if (b.Open(path) != 0) return false;
  std::memcpy(b.key, code.data(), 8);
  const bool found = b.Call(kOpGetEqual, 0) == 0;
  benchmark::DoNotOptimize(b.data[20]);
  b.Call(kOpClose, 0);
  return found;
}

void BM_Engine_OpenGetEqualClose(benchmark::State& state) {
  Fixture f(kLookupRecords);
  const std::vector<std::string> codes = LookupCodes();
  Block b;
  PlainLookup plain(f.plain);
  size_t i = 0, j = 0;
  TimeAgainst(state,
              [&] {
                if (!EngineLookup(b, f.engine_path, codes[i++ % codes.size()])) state.SkipWithError("get equal");
              },
              {{"x_lookup_on_open_connection", [&] { plain.Run(codes[j++ % codes.size()]); }}});
}
BENCHMARK(BM_Engine_OpenGetEqualClose);

void BM_Sqlite_LookupOnOpenConnection(benchmark::State& state) {
  Fixture f(kLookupRecords);
  const std::vector<std::string> codes = LookupCodes();
  PlainLookup plain(f.plain);
  size_t i = 0;
  for (auto _ : state) {
    if (!plain.Run(codes[i++ % codes.size()])) state.SkipWithError("lookup");
  }
}
BENCHMARK(BM_Sqlite_LookupOnOpenConnection);

void BM_Sqlite_OpenLookupClose(benchmark::State& state) {
  Fixture f(kLookupRecords);
  const std::vector<std::string> codes = LookupCodes();
  size_t i = 0;
  for (auto _ : state) {
    sqlite3* db = Fixture::OpenPlain(f.plain_path);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, data FROM t WHERE k0=?1", -1, &stmt, nullptr);
    sqlite3_bind_blob(stmt, 1, codes[i++ % codes.size()].data(), 8, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("lookup");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_Sqlite_OpenLookupClose);

// The plain scans of the fixture's table in key order; each Run returns the number of rows read.
class PlainScans {
 public:
  explicit PlainScans(sqlite3* db) {
    sqlite3_prepare_v2(db, "SELECT id, data, k0 FROM t ORDER BY k0 LIMIT 1", -1, &first_, nullptr);
    sqlite3_prepare_v2(db, "SELECT id, data, k0 FROM t WHERE k0>?1 ORDER BY k0 LIMIT 1", -1, &next_, nullptr);
    sqlite3_prepare_v2(db, "SELECT id, data FROM t ORDER BY k0", -1, &all_, nullptr);
  }
  ~PlainScans() {
    for (sqlite3_stmt* stmt : {first_, next_, all_}) sqlite3_finalize(stmt);
  }
  // A statement per row, each in its own read transaction.
  int RowByRow() {
    int rows = 0;
    sqlite3_stmt* stmt = first_;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::memcpy(buffer_, sqlite3_column_blob(stmt, 1), static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
      std::memcpy(key_, sqlite3_column_blob(stmt, 2), 8);
      sqlite3_reset(stmt);
      stmt = next_;
      sqlite3_bind_blob(stmt, 1, key_, 8, SQLITE_STATIC);
      ++rows;
    }
    sqlite3_reset(stmt);
    return rows;
  }
  // One statement stepping through every row.
  int OneStatement() {
    int rows = 0;
    while (sqlite3_step(all_) == SQLITE_ROW) {
      std::memcpy(buffer_, sqlite3_column_blob(all_, 1), static_cast<size_t>(sqlite3_column_bytes(all_, 1)));
      ++rows;
    }
    sqlite3_reset(all_);
    return rows;
  }

 private:
  sqlite3_stmt* first_ = nullptr;
  sqlite3_stmt* next_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  uint8_t buffer_[512];
  uint8_t key_[8];
};

int EngineScan(Block& b) {
  int rows = 0;
  for (int16_t s = b.Call(kOpGetFirst, 0); s == 0; s = b.Call(kOpGetNext, 0)) ++rows;
  return rows;
}

// Reports `x_one_statement` (the goal: at most 3) and `x_row_by_row`.
void BM_Engine_GetNextScan(benchmark::State& state) {
  Fixture f(kScanRecords);
  Block b;
  b.Open(f.engine_path);
  PlainScans plain(f.plain);
  TimeAgainst(state,
              [&] {
                if (EngineScan(b) != kScanRecords) state.SkipWithError("scan");
              },
              {{"x_one_statement", [&] { plain.OneStatement(); }}, {"x_row_by_row", [&] { plain.RowByRow(); }}});
  b.Call(kOpClose, 0);
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_Engine_GetNextScan)->Unit(benchmark::kMillisecond);

void BM_Sqlite_ScanRowByRow(benchmark::State& state) {
  Fixture f(kScanRecords);
  PlainScans plain(f.plain);
  for (auto _ : state) {
    if (plain.RowByRow() != kScanRecords) state.SkipWithError("scan");
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_Sqlite_ScanRowByRow)->Unit(benchmark::kMillisecond);

void BM_Sqlite_ScanOneStatement(benchmark::State& state) {
  Fixture f(kScanRecords);
  PlainScans plain(f.plain);
  for (auto _ : state) {
    if (plain.OneStatement() != kScanRecords) state.SkipWithError("scan");
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}
BENCHMARK(BM_Sqlite_ScanOneStatement)->Unit(benchmark::kMillisecond);

void BM_Engine_InsertsInOneTransaction(benchmark::State& state) {
  tallyx::testing::TempDir dir;
  std::vector<std::string> records;
  for (int n = 0; n < kInserts; ++n) records.push_back(Record(n));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = dir.File("insert" + std::to_string(round++) + ".dat");
    EngineCreateFile(path, Definition());
    Block b;
    b.Open(path);
    state.ResumeTiming();
    b.Call(kOpBeginConcurrentTransaction, 0);
    for (const std::string& r : records) {
      if (b.Insert(r) != 0) state.SkipWithError("insert");
    }
    if (b.Call(kOpEndTransaction, 0) != 0) state.SkipWithError("commit");
    state.PauseTiming();
    b.Call(kOpClose, 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_Engine_InsertsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_Sqlite_InsertsInOneTransaction(benchmark::State& state) {
  tallyx::testing::TempDir dir;
  std::vector<std::string> records;
  for (int n = 0; n < kInserts; ++n) records.push_back(Record(n));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = Fixture::OpenPlain(dir.File("plain" + std::to_string(round++) + ".db"));
    sqlite3_exec(db,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
                 "CREATE UNIQUE INDEX t_k0 ON t(k0); CREATE INDEX t_k1 ON t(k1);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = Fixture::PlainInsert(db);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& r : records) Fixture::BindAndInsert(insert, r);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit");
    state.PauseTiming();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_Sqlite_InsertsInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx::btrieve
