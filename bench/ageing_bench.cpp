// SLAge of one open-item customer with 1,000 open items and of one balance-forward customer with 1,000
// transactions, in a file of 5,000 customers, against the floor of the record-manager work a call must do,
// issued directly through BTRCALL:
// - detection and the current period: open accprmgl.dat, get first, close, twice;
// - the files of the ageing frame: open and close the customer master, open item, history header, history
//   line and transaction files, and open, get first and close the document parameter file;
// - the customer: get equal on accmasd.dat;
// - its records: get greater-or-equal on key 0 of accoi.dat (or acctrn.dat) and get next over its 1,000
//   records and the end of the file.
// Each function benchmark times the floor for the same number of calls right after its own loop and reports
// the ratio as `x_floor` (function time / floor time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "functions/tallyx10.h"
#include "pastel/file_table.h"
#include "support/temp_dir.h"

namespace tallyx {
namespace {

using nlohmann::json;
using platform::Variant;

constexpr int kCustomers = 5000;
constexpr int kRecords = 1000;
constexpr const char* kOpenItemCustomer = "550000";  // k = 2500
constexpr const char* kForwardCustomer = "550180";   // k = 2501
constexpr const char* kAgeDate = "2026-12-31";

std::string CodeOf(int k) { return std::to_string(100000 + 180 * k); }

// Every record is 1.00 dated in the last ten days before the age date, so bucket 1 holds 1,000.
std::string DateOf(int i) {
  char d[16];
  std::snprintf(d, sizeof d, "2026-12-%02d", 31 - i % 10);
  return d;
}

class DataSet {
 public:
  DataSet() {
    json starts = json::array(), ends = json::array();
    for (int m = 0; m < 12; ++m) {
      char s[16], e[16];
      std::snprintf(s, sizeof s, "%04d-%02d-01", 2026 + (m + 2) / 12, (m + 2) % 12 + 1);
      std::snprintf(e, sizeof e, "%04d-%02d-28", 2026 + (m + 2) / 12, (m + 2) % 12 + 1);
      starts.push_back(s);
      ends.push_back(e);
    }
    json customers = json::array();
    for (int k = 0; k < kCustomers; ++k) {
      const std::string code = CodeOf(k);
      customers.push_back(
          {{"CustomerCode", code},
           {"Name", "Customer " + std::to_string(k)},
           {"OpenItem", code == kOpenItemCustomer ? 1 : 0},
           {"BalanceThisYear", json::array({code == kOpenItemCustomer || code == kForwardCustomer ? kRecords : 1})}});
    }
    json items = json::array(), transactions = json::array();
    for (int i = 0; i < kRecords; ++i) {
      items.push_back({{"LedgerType", "D"},
                       {"AccountCode", kOpenItemCustomer},
                       {"DocKind", "1"},
                       {"GroupRef", "R" + std::to_string(i)},
                       {"DocDate", DateOf(i)},
                       {"Amount", 1.0}});
      transactions.push_back(
          {{"LedgerType", "D"}, {"AccountCode", kForwardCustomer}, {"TranDate", DateOf(i)}, {"Amount", 1.0}});
    }
    json description = {
        {"version", 20},
        {"files",
         {{"accprmgl.dat",
           {{{"CompanyName", "Bench"}, {"CurrentPeriod", 10}, {"ThisYearStart", starts}, {"ThisYearEnd", ends}}}},
          {"accmas.dat", json::array()},
          {"accmasd.dat", customers},
          {"accoi.dat", items},
          {"acctrn.dat", transactions},
          {"accHisth.dat", json::array()},
          {"accHistl.dat", json::array()},
          {"accprmdc.dat", json::array({json::object()})}}}};
    dataset::BuildDataSet(dir_.dir(), description);
  }
  std::string dir() const { return dir_.dir(); }

 private:
  testing::TempDir dir_;
};

const DataSet& Data() {
  static const DataSet data;
  return data;
}

class RawFile {
 public:
  int16_t Call(uint16_t op, int8_t key_number = 0) {
    uint32_t length = sizeof record_;
    return btrieve::EngineBtrCall(op, position_, record_, &length, key_, sizeof key_, key_number);
  }
  int16_t Open(const std::string& path) {
    std::memset(key_, 0, sizeof key_);
    std::memcpy(key_, path.data(), path.size());
    return Call(btrieve::kOpOpen);
  }
  void SetKey(const void* bytes, size_t size) {
    std::memset(key_, 0, sizeof key_);
    std::memcpy(key_, bytes, size);
  }
  const uint8_t* record() const { return record_; }

 private:
  uint8_t position_[btrieve::kPositionBlockSize] = {};
  uint8_t record_[4096] = {};
  uint8_t key_[btrieve::kMaxKeyLength] = {};
};

int OffsetIn(pastel::FileId file, const char* name) { return pastel::LayoutOf(file)[name].Locate(20)->offset; }

// The floor of one call; returns the number of the customer's records walked.
int FloorCall(const std::string& dir, bool open_item) {
  static const int oi_code_at = OffsetIn(pastel::FileId::kAccoi, "AccountCode");
  static const int trn_code_at = OffsetIn(pastel::FileId::kAcctrn, "AccountCode");
  RawFile prmgl;
  for (int pass = 0; pass < 2; ++pass) {
    if (prmgl.Open(dir + "accprmgl.dat") != 0 || prmgl.Call(btrieve::kOpGetFirst) != 0) return -1;
    prmgl.Call(btrieve::kOpClose);
  }
  RawFile accmasd, accoi, histh, histl, acctrn, prmdc;
  if (accmasd.Open(dir + "accmasd.dat") != 0 || accoi.Open(dir + "accoi.dat") != 0 ||
      histh.Open(dir + "accHisth.dat") != 0 || histl.Open(dir + "accHistl.dat") != 0 ||
      acctrn.Open(dir + "acctrn.dat") != 0 || prmdc.Open(dir + "accprmdc.dat") != 0) {
    return -1;
  }
  prmdc.Call(btrieve::kOpGetFirst);
  const char* code = open_item ? kOpenItemCustomer : kForwardCustomer;
  accmasd.SetKey(code, 6);
  if (accmasd.Call(btrieve::kOpGetEqual) != 0) return -1;
  RawFile& records = open_item ? accoi : acctrn;
  const int code_at = open_item ? oi_code_at : trn_code_at;
  char key[16];
  std::memset(key, ' ', sizeof key);
  key[0] = 'D';
  std::memcpy(key + 1, code, 6);
  records.SetKey(key, open_item ? 7 : 8);
  int read = 0;
  for (int16_t s = records.Call(btrieve::kOpGetGreaterOrEqual); s == 0; s = records.Call(btrieve::kOpGetNext)) {
    if (records.record()[0] != 'D' || std::memcmp(records.record() + code_at, code, 6) != 0) break;
    ++read;
  }
  for (RawFile* f : {&accmasd, &accoi, &histh, &histl, &acctrn, &prmdc}) f->Call(btrieve::kOpClose);
  return read;
}

void Floor(benchmark::State& state, bool open_item) {
  const std::string dir = Data().dir();
  for (auto _ : state) {
    if (FloorCall(dir, open_item) != kRecords) state.SkipWithError("floor sequence failed");
  }
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Function(benchmark::State& state, bool open_item) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const Variant account = Variant::Text(open_item ? kOpenItemCustomer : kForwardCustomer);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const Variant v = tallyx.Call("SLAge", Variant::Text(dir), account, Variant::Integer(1), Variant::Text(kAgeDate));
    if (v.type() != platform::VariantType::kDouble || v.dbl() != kRecords) state.SkipWithError("wrong result");
  }
  const auto middle = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) FloorCall(dir, open_item);
  const auto end = std::chrono::steady_clock::now();
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_floor"] =
      std::chrono::duration<double>(middle - start).count() / std::chrono::duration<double>(end - middle).count();
}

void BM_SLAge_OpenItem(benchmark::State& state) { Function(state, true); }
void BM_Floor_OpenItem(benchmark::State& state) { Floor(state, true); }
void BM_SLAge_BalanceForward(benchmark::State& state) { Function(state, false); }
void BM_Floor_BalanceForward(benchmark::State& state) { Floor(state, false); }

BENCHMARK(BM_SLAge_OpenItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_OpenItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLAge_BalanceForward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_BalanceForward)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallyx
