// GLBalance against the floor of the record-manager work it must do, on a data set of 5,000 accounts.
// Every call re-detects the data set and reopens its files (nothing is cached between worksheet calls),
// so the floor of one call is the sequence of record-manager operations that cannot be avoided, issued
// directly through BTRCALL with no layer above it:
// - detection: open accprmgl.dat, get first, close;
// - the current period: open accprmgl.dat, get first, close;
// - one account: open accmas.dat, get equal, close;
// - a range: open accmas.dat, get greater-or-equal, get next over the range (and the one record after
//   it), close.
// Each function benchmark also times the floor for the same number of calls right after its own loop and
// reports the ratio as `x_floor` (function time / floor time).
#include <benchmark/benchmark.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "functions/tallyx10.h"

namespace tallyx {
namespace {

using bench::RawFile;
using nlohmann::json;
using platform::Variant;

constexpr int kAccounts = 5000;
constexpr const char* kOneAccount = "2500000";
constexpr const char* kRange = "1000000..4999000";

std::string CodeOf(int k) { return std::to_string(1000000 + 800 * k); }

// Accounts 1000000, 1000800, ... 4999200: the range 1000000..4999000 holds all but the last.
json Description() {
  json accounts = json::array();
  for (int k = 0; k < kAccounts; ++k) {
    json year = json::array(), last = json::array();
    for (int r = 1; r <= 13; ++r) {
      year.push_back(k + r * 0.25);
      last.push_back(k - r * 0.5);
    }
    accounts.push_back({{"AccountCode", CodeOf(k)},
                        {"Description", "Account " + std::to_string(k)},
                        {"FinCategory", k % 2 == 0 ? 5 : 85},
                        {"ThisYear", year},
                        {"LastYear", last}});
  }
  json description = {{"version", 20},
                      {"files", {{"accprmgl.dat", {bench::BenchParameters(6)}}, {"accmas.dat", accounts}}}};
  return description;
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// The floor of one GLBalance call: returns the number of accounts read.
int FloorCall(const std::string& dir, bool range) {
  if (!bench::ReadParameterFile(dir, 2)) return -1;  // detection, then the current period
  RawFile accmas;
  if (accmas.Open(dir + "accmas.dat") != 0) return -1;
  int read = 0;
  if (!range) {
    accmas.SetKey(kOneAccount);
    read = accmas.Call(btrieve::kOpGetEqual) == 0 ? 1 : -1;
  } else {
    accmas.SetKey("1000000");
    for (int16_t s = accmas.Call(btrieve::kOpGetGreaterOrEqual); s == 0; s = accmas.Call(btrieve::kOpGetNext)) {
      if (std::memcmp(accmas.record() + 2, "4999000", 7) > 0) break;
      ++read;
    }
  }
  accmas.Call(btrieve::kOpClose);
  return read;
}

void Floor(benchmark::State& state, bool range) {
  const std::string dir = Data().dir();
  for (auto _ : state) {
    if (FloorCall(dir, range) < 0) state.SkipWithError("floor sequence failed");
  }
  bench::CountCalls(state);
}

void Function(benchmark::State& state, bool range, double expected) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const Variant account = Variant::Text(range ? kRange : kOneAccount);
  const Variant period = Variant::Text("YEAR TO DATE");
  bench::TimeAgainstFloor(
      state,
      [&] {
        const Variant v = tallyx.Call("GLBalance", Variant::Text(dir), account, period);
        if (v.type() != platform::VariantType::kDouble || v.dbl() != expected) state.SkipWithError("wrong result");
      },
      [&] { FloorCall(dir, range); });
}

// Year to date in period 6: income accounts (odd k) k * 6 + 0.25 * 21; balance-sheet accounts (even k) the
// same plus last year's total, 13 k - 0.5 * 91.
double Expected(int first, int last) {
  double sum = 0;
  for (int k = first; k <= last; ++k) sum += 6.0 * k + 0.25 * 21 + (k % 2 == 0 ? 13.0 * k - 0.5 * 91 : 0);
  return sum;
}

void BM_GLBalance_OneAccount(benchmark::State& state) { Function(state, false, Expected(1875, 1875)); }
void BM_Floor_OneAccount(benchmark::State& state) { Floor(state, false); }
void BM_GLBalance_Range(benchmark::State& state) { Function(state, true, Expected(0, kAccounts - 2)); }
void BM_Floor_Range(benchmark::State& state) { Floor(state, true); }

BENCHMARK(BM_GLBalance_OneAccount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_OneAccount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GLBalance_Range)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Range)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
