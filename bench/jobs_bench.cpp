// GLJobCost of a job with 10,000 transactions on a wide account range, and UnpostStr over 2,000 unposted sales
// orders of 5 lines, against the floor of the record-manager work each must do. Every call re-detects the
// data set and reopens its files, so the floor of one call is the sequence of operations that cannot be
// avoided, issued directly through BTRCALL:
// - detection: open accprmgl.dat, get first, close;
// - GLJobCost: the current period (open accprmgl.dat, get first, close); open acctrn.dat, get
//   greater-or-equal on the job key, get next over the job's transactions and the one record after them,
//   close;
// - UnpostStr: open accHisth.dat and accHistl.dat; get greater-or-equal on the header type key, get next over
//   the orders; for each order get greater-or-equal on the lines' type-and-number key and get next over its
//   lines and the one line after them; close both.
// Each function benchmark times the floor for the same number of calls right after its own loop and reports
// the ratio as `x_floor` (function time / floor time). The account list's range holds three million codes:
// the account test must cost no more than for one account.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "functions/tallyx10.h"

namespace tallyx {
namespace {

using bench::RawFile;
using nlohmann::json;
using platform::Variant;

constexpr int kJobTransactions = 10000;
constexpr int kOtherTransactions = 2000;  // of job J0002, after J0001 in key order
constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
const char* const kRange = "1000000..3999999";

std::string Number(int k) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", k);
  return text;
}

// J0001's transaction k: account 1000000 + 97 k, period 101 + k % 13, amount 1 (G), or 2 less tax 1 (D);
// order k's line j: store 001 or 002 alternately, line total j.
json Description() {
  json trn = json::array(), headers = json::array(), lines = json::array();
  for (int k = 0; k < kJobTransactions + kOtherTransactions; ++k) {
    const bool job = k < kJobTransactions;
    trn.push_back({{"LedgerType", k % 10 == 0 ? "D" : "G"},
                   {"AccountCode", k % 10 == 0 ? "C0001" : Number(1000000 + 97 * k)},
                   {"Period", 101 + k % 13},
                   {"CostCode", job ? "J0001" : "J0002"},
                   {"Amount", k % 10 == 0 ? 2 : 1},
                   {"Tax", k % 10 == 0 ? 1 : 0}});
  }
  for (int k = 1; k <= kOrders; ++k) {
    headers.push_back({{"DocType", 102}, {"DocNumber", Number(k)}, {"SalesCode", "S1"}});
    for (int j = 1; j <= kLinesPerOrder; ++j) {
      lines.push_back({{"DocType", 102},
                       {"DocNumber", Number(k)},
                       {"ItemCode", "ITEM" + Number(j)},
                       {"StoreCode", j % 2 == 0 ? "002" : "001"},
                       {"LineTotal", j}});
    }
  }
  json description = {{"version", 20},
                      {"files",
                       {{"accprmgl.dat", {{{"CompanyName", "Bench"}, {"CurrentPeriod", 6}}}},
                        {"accmas.dat", json::array()},
                        {"acctrn.dat", trn},
                        {"accHisth.dat", headers},
                        {"accHistl.dat", lines}}}};
  return description;
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// The floor of one GLJobCost call: the number of the job's transactions read, or -1.
int JobFloor(const std::string& dir) {
  if (!bench::ReadParameterFile(dir, 2)) return -1;  // detection, then the current period
  RawFile trn;
  if (trn.Open(dir + "acctrn.dat") != 0) return -1;
  std::memset(trn.key(), 0, 16);
  std::memcpy(trn.key(), "J0001", 5);
  int read = 0;
  for (int16_t s = trn.Call(btrieve::kOpGetGreaterOrEqual, 4); s == 0; s = trn.Call(btrieve::kOpGetNext, 4)) {
    if (std::memcmp(trn.record() + 29, "J0001", 5) != 0) break;
    ++read;
  }
  trn.Call(btrieve::kOpClose);
  return read;
}

// The floor of one UnpostStr call: the number of lines read, or -1.
int UnpostedFloor(const std::string& dir) {
  if (!bench::ReadParameterFile(dir, 1)) return -1;  // detection
  RawFile h, l;
  if (h.Open(dir + "accHisth.dat") != 0 || l.Open(dir + "accHistl.dat") != 0) return -1;
  const int16_t type = 102;
  std::memset(h.key(), 0, 16);
  std::memcpy(h.key(), &type, 2);
  int read = 0;
  for (int16_t s = h.Call(btrieve::kOpGetGreaterOrEqual, 5); s == 0; s = h.Call(btrieve::kOpGetNext, 5)) {
    if (std::memcmp(h.record(), &type, 2) != 0) break;
    std::memcpy(l.key(), &type, 2);
    std::memcpy(l.key() + 2, h.record() + 2, 8);
    for (int16_t t = l.Call(btrieve::kOpGetGreaterOrEqual, 9); t == 0; t = l.Call(btrieve::kOpGetNext, 9)) {
      if (std::memcmp(l.record() + 1, &type, 2) != 0 || std::memcmp(l.record() + 3, h.record() + 2, 8) != 0) break;
      ++read;
    }
  }
  h.Call(btrieve::kOpClose);
  l.Call(btrieve::kOpClose);
  return read;
}

// Every G transaction of J0001 adds 1 over the periods of YEAR TO DATE 13; the customer entries (every tenth)
// are on customer C0001, outside the list.
constexpr double kExpectedJobCost = kJobTransactions - kJobTransactions / 10;
// Store 001 holds lines 1, 3 and 5 of each order.
constexpr double kExpectedStore = kOrders * 9.0;

template <typename Call, typename FloorCall>
void Compare(benchmark::State& state, Call call, FloorCall floor, double expected, int floor_reads) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  bench::TimeAgainstFloor(
      state,
      [&] {
        const Variant v = call(tallyx, Variant::Text(dir));
        if (v.type() != platform::VariantType::kDouble || v.dbl() != expected) state.SkipWithError("wrong result");
      },
      [&] {
        if (floor(dir) != floor_reads) state.SkipWithError("floor failed");
      });
}

void BM_GLJobCost(benchmark::State& state) {
  Compare(
      state,
      [](functions::Ttallyx10& t, const Variant& company) {
        return t.Call("GLJobCost", company, Variant::Text(kRange), Variant::Text("J0001"),
                      Variant::Text("YEAR TO DATE 13"));
      },
      JobFloor, kExpectedJobCost, kJobTransactions);
}

void BM_UnpostStr(benchmark::State& state) {
  Compare(
      state,
      [](functions::Ttallyx10& t, const Variant& company) {
        return t.Call("UnpostStr", company, Variant::Text("SO"), Variant::Text("001"));
      },
      UnpostedFloor, kExpectedStore, kOrders * kLinesPerOrder);
}

BENCHMARK(BM_GLJobCost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpostStr)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
