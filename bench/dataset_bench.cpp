// The data-set builder against the floors of the work it does, on 20,000 GL accounts:
// - btrcall: the same 20,000 records inserted through BTRCALL into a new file in one transaction, with
//   nothing above the record manager;
// - sqlite: 20,000 blobs with their two key columns inserted into a new SQLite file with the same table and
//   unique indexes, in one transaction at the same durability (full sync, rollback journal).
// Build times `BuildDataSet` from a parsed description (checking, encoding, writing). Each iteration times
// the build and both floors one after the other, so that a busy machine slows all three alike, and reports
// the ratios `x_btrcall` and `x_sqlite` (build time over floor time). Run with --benchmark_repetitions to
// get medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "dataset/record_json.h"
#include "pastel/file_table.h"
#include "support/temp_dir.h"

namespace tallyx {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kAccounts = 20000;
constexpr int16_t kVersion = 20;

struct Accounts {
  json description;
  std::vector<std::string> records;            // the bytes the build writes
  std::vector<std::vector<std::string>> keys;  // each record's key bytes, key by key
};

const Accounts& Data() {
  static const Accounts data = [] {
    Accounts a;
    json accounts = json::array();
    for (int k = 0; k < kAccounts; ++k) {
      json year = json::array(), last = json::array(), budget = json::array();
      for (int r = 1; r <= 13; ++r) {
        year.push_back(k * 1.5 + r * 0.25);
        last.push_back(k - r * 0.5);
        budget.push_back(k + r);
      }
      accounts.push_back({{"AccountCode", std::to_string(1000000 + 400 * k)},
                          {"Description", "Account number " + std::to_string(k)},
                          {"FinCategory", k % 40},
                          {"RepCategory", k % 7},
                          {"ThisYear", year},
                          {"LastYear", last},
                          {"BudgetThisYear", budget}});
    }
    a.description = {{"version", kVersion}, {"files", {{"accmas.dat", accounts}}}};
    const pastel::FileLayout& layout = pastel::LayoutOf(pastel::FileId::kAccmas);
    const dataset::RecordForm form(layout, kVersion);
    const btrieve::FileDefinition definition = layout.Definition(kVersion);
    for (const json& account : accounts) {
      std::string record(static_cast<size_t>(form.length()), '\0');
      if (form.Build(account, std::span(reinterpret_cast<uint8_t*>(record.data()), record.size()))) std::abort();
      std::vector<std::string> keys;
      for (const auto& key : definition.keys) {
        std::string bytes;
        for (const auto& s : key.segments) bytes += record.substr(s.offset, s.length);
        keys.push_back(bytes);
      }
      a.records.push_back(std::move(record));
      a.keys.push_back(std::move(keys));
    }
    return a;
  }();
  return data;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double TimeBuild(const std::string& dir) {
  const auto start = Clock::now();
  dataset::BuildDataSet(&btrieve::EngineBtrCall, dir, Data().description);
  return Seconds(start);
}

double TimeBtrcallFloor(const std::string& dir) {
  const std::string path = dir + "floor.dat";
  const auto start = Clock::now();
  const pastel::FileLayout& layout = pastel::LayoutOf(pastel::FileId::kAccmas);
  if (btrieve::EngineCreateFile(path, layout.Definition(kVersion)) != 0) std::abort();
  uint8_t position[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  std::snprintf(reinterpret_cast<char*>(key), sizeof key, "%s", path.c_str());
  std::string buffer(Data().records.front().size(), '\0');
  uint32_t length = 0;
  auto call = [&](uint16_t op) {
    return btrieve::EngineBtrCall(op, position, buffer.data(), &length, key, sizeof key, 0);
  };
  if (call(btrieve::kOpOpen) != 0 || call(btrieve::kOpBeginConcurrentTransaction) != 0) std::abort();
  for (const std::string& record : Data().records) {
    buffer = record;
    length = static_cast<uint32_t>(buffer.size());
    if (call(btrieve::kOpInsert) != 0) std::abort();
  }
  if (call(btrieve::kOpEndTransaction) != 0 || call(btrieve::kOpClose) != 0) std::abort();
  return Seconds(start);
}

double TimeRawSqlite(const std::string& dir) {
  const std::string path = dir + "raw.db";
  std::filesystem::remove(path);
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  auto exec = [db](const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  };
  exec("PRAGMA synchronous=FULL;PRAGMA journal_mode=DELETE");
  exec(
      "CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL, k2 BLOB NOT NULL);"
      "CREATE UNIQUE INDEX records_k0 ON records(k0);CREATE UNIQUE INDEX records_k2 ON records(k2)");
  exec("BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO records(data, k0, k2) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  for (size_t r = 0; r < Data().records.size(); ++r) {
    const std::string& record = Data().records[r];
    sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    for (int k = 0; k < 2; ++k) {
      const std::string& key = Data().keys[r][static_cast<size_t>(k)];
      sqlite3_bind_blob(insert, k + 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  exec("COMMIT");
  sqlite3_close(db);
  return Seconds(start);
}

void BM_Build20000Accounts(benchmark::State& state) {
  testing::TempDir dir;
  Data();
  double build = 0, btrcall = 0, sqlite = 0;
  for (auto _ : state) {
    const double b = TimeBuild(dir.dir());
    build += b;
    btrcall += TimeBtrcallFloor(dir.dir());
    sqlite += TimeRawSqlite(dir.dir());
    state.SetIterationTime(b);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["btrcall_ms"] = btrcall / n * 1000;
  state.counters["sqlite_ms"] = sqlite / n * 1000;
  state.counters["x_btrcall"] = build / btrcall;
  state.counters["x_sqlite"] = build / sqlite;
}
BENCHMARK(BM_Build20000Accounts)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace tallyx
