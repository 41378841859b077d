// SLBalance and SLCatBalance against the floor of the record-manager work they must do, on a data set of
// 5,000 customers with numeric codes (100000, 100180, ... 999820), every fifth in category 2. Every call
// re-detects the data set and reopens its files, so the floor of one call is the sequence of record-manager
// operations that cannot be avoided, issued directly through BTRCALL:
// - detection: open accprmgl.dat, get first, close;
// - the current period: open accprmgl.dat, get first, close;
// - one customer: open accmasd.dat, get equal, close;
// - the range 100000..999999: open accmasd.dat, get greater-or-equal, get next over every customer (and
//   the end of the file), close;
// - a category: open accmasd.dat, get greater-or-equal on the category key, get next over its 1,000
//   customers and the first one after them, close.
// Each function benchmark times the floor for the same number of calls right after its own loop and reports
// the ratio as `x_floor` (function time / floor time).
#include <benchmark/benchmark.h>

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
constexpr int kCategory = 2;
constexpr const char* kOneCustomer = "550000";  // k = 2500
constexpr const char* kRange = "100000..999999";

std::string CodeOf(int k) { return std::to_string(100000 + 180 * k); }

json Description() {
  json customers = json::array();
  const json this_year = json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  const json last_year = json::array({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  for (int k = 0; k < kCustomers; ++k) {
    customers.push_back({{"CustomerCode", CodeOf(k)},
                         {"Name", "Customer " + std::to_string(k)},
                         {"CategoryNo", k % 5 == 0 ? kCategory : 1 + k % 5 * 2},
                         {"BalanceThisYear", this_year},
                         {"BalanceLastYear", last_year}});
  }
  json description = {
      {"version", 20},
      {"files",
       {{"accprmgl.dat", {bench::BenchParameters(6)}}, {"accmas.dat", json::array()}, {"accmasd.dat", customers}}}};
  return description;
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

enum class Kind { kSingle, kCodeRange, kWholeCategory };

// The floor of one call: returns the number of customers read.
int FloorCall(const std::string& dir, Kind kind) {
  static const int code_at = bench::FieldOffset(pastel::FileId::kAccmasd, "CustomerCode");
  static const int category_at = bench::FieldOffset(pastel::FileId::kAccmasd, "CategoryNo");
  if (!bench::ReadParameterFile(dir, 2)) return -1;  // detection, then the current period
  RawFile accmasd;
  if (accmasd.Open(dir + "accmasd.dat") != 0) return -1;
  int read = 0;
  if (kind == Kind::kSingle) {
    accmasd.SetKey(kOneCustomer, 6);
    read = accmasd.Call(btrieve::kOpGetEqual) == 0 ? 1 : -1;
  } else if (kind == Kind::kCodeRange) {
    accmasd.SetKey("100000", 6);
    for (int16_t s = accmasd.Call(btrieve::kOpGetGreaterOrEqual); s == 0; s = accmasd.Call(btrieve::kOpGetNext)) {
      if (std::memcmp(accmasd.record() + code_at, "999999", 6) > 0) break;
      ++read;
    }
  } else {
    const uint8_t key[8] = {kCategory, 0, ' ', ' ', ' ', ' ', ' ', ' '};
    accmasd.SetKey(key, sizeof key);
    for (int16_t s = accmasd.Call(btrieve::kOpGetGreaterOrEqual, 2); s == 0; s = accmasd.Call(btrieve::kOpGetNext, 2)) {
      int16_t category;
      std::memcpy(&category, accmasd.record() + category_at, 2);
      if (category != kCategory) break;
      ++read;
    }
  }
  accmasd.Call(btrieve::kOpClose);
  return read;
}

void Floor(benchmark::State& state, Kind kind, int expected_read) {
  const std::string dir = Data().dir();
  for (auto _ : state) {
    if (FloorCall(dir, kind) != expected_read) state.SkipWithError("floor sequence failed");
  }
  bench::CountCalls(state);
}

// Year to date in period 6: six movements of 1 and last year's 13 of 0.5, 12.5 per customer.
void Function(benchmark::State& state, Kind kind, int customers) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const Variant period = Variant::Text("YEAR TO DATE 6");
  const double expected = 12.5 * customers;
  bench::TimeAgainstFloor(
      state,
      [&] {
        const Variant v = kind == Kind::kWholeCategory
                              ? tallyx.Call("SLCatBalance", Variant::Text(dir), Variant::Integer(kCategory), period,
                                            Variant::Integer(0))
                              : tallyx.Call("SLBalance", Variant::Text(dir),
                                            Variant::Text(kind == Kind::kSingle ? kOneCustomer : kRange), period,
                                            Variant::Integer(0));
        if (v.type() != platform::VariantType::kDouble || v.dbl() != expected) state.SkipWithError("wrong result");
      },
      [&] { FloorCall(dir, kind); });
}

void BM_SLBalance_OneCustomer(benchmark::State& state) { Function(state, Kind::kSingle, 1); }
void BM_Floor_OneCustomer(benchmark::State& state) { Floor(state, Kind::kSingle, 1); }
void BM_SLBalance_Range(benchmark::State& state) { Function(state, Kind::kCodeRange, kCustomers); }
void BM_Floor_Range(benchmark::State& state) { Floor(state, Kind::kCodeRange, kCustomers); }
void BM_SLCatBalance_Category(benchmark::State& state) { Function(state, Kind::kWholeCategory, kCustomers / 5); }
void BM_Floor_Category(benchmark::State& state) { Floor(state, Kind::kWholeCategory, kCustomers / 5); }

BENCHMARK(BM_SLBalance_OneCustomer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_OneCustomer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLBalance_Range)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Range)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SLCatBalance_Category)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Category)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
