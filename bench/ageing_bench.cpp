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

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "functions/tallyx10.h"
#include "pastel/file_table.h"

namespace tallyx {
namespace {

using bench::RawFile;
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

json Description() {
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
  json description = {{"version", 20},
                      {"files",
                       {{"accprmgl.dat", {bench::BenchParameters(10, 2026)}},
                        {"accmas.dat", json::array()},
                        {"accmasd.dat", customers},
                        {"accoi.dat", items},
                        {"acctrn.dat", transactions},
                        {"accHisth.dat", json::array()},
                        {"accHistl.dat", json::array()},
                        {"accprmdc.dat", json::array({json::object()})}}}};
  return description;
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// The floor of one call; returns the number of the customer's records walked.
int FloorCall(const std::string& dir, bool open_item) {
  static const int oi_code_at = bench::FieldOffset(pastel::FileId::kAccoi, "AccountCode");
  static const int trn_code_at = bench::FieldOffset(pastel::FileId::kAcctrn, "AccountCode");
  if (!bench::ReadParameterFile(dir, 2)) return -1;  // detection, then the current period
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
  bench::CountCalls(state);
}

void Function(benchmark::State& state, bool open_item) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const Variant account = Variant::Text(open_item ? kOpenItemCustomer : kForwardCustomer);
  bench::TimeAgainstFloor(
      state,
      [&] {
        const Variant v =
            tallyx.Call("SLAge", Variant::Text(dir), account, Variant::Integer(1), Variant::Text(kAgeDate));
        if (v.type() != platform::VariantType::kDouble || v.dbl() != kRecords) state.SkipWithError("wrong result");
      },
      [&] { FloorCall(dir, open_item); });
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
