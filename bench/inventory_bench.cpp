// ICStock of one item in one store, and ICCatValue of a 500-item category, against the floor of the
// record-manager work each must do, on a data set of 5,000 items in 3 stores. Every call re-detects the data
// set and reopens its files (nothing is cached between worksheet calls), so the floor of one call is the
// sequence of operations that cannot be avoided, issued directly through BTRCALL:
// - detection: open accprmgl.dat, get first, close;
// - the inventory files: open accPrd.dat, accstkst.dat and accstklk.dat, close all three at the end;
// - ICStock: get equal on the item (key 0), get equal on the item in the store (key 1);
// - ICCatValue: get greater-or-equal on the category key, get next over its items (and the one record after
//   them), and a get equal on each item in the store.
// Each function benchmark also times the floor for the same number of calls right after its own loop and
// reports the ratio as `x_floor` (function time / floor time).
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

constexpr int kItems = 5000;
constexpr int kCategories = 10;  // 500 items each, every tenth item in code order
const char* const kStores[] = {"001", "002", "003"};
constexpr int kOneItem = 2345;

std::string ItemCode(int k) {
  char code[16];
  std::snprintf(code, sizeof code, "ITEM%05d", k);
  return code;
}
std::string CategoryOf(int k) { return "C" + std::to_string(k % kCategories); }

// Store s of item k: purchases k + r, sales r, adjustments 0, values (k + s) * r, opening 10.
json Description() {
  json items = json::array(), in_store = json::array();
  for (int k = 0; k < kItems; ++k) {
    items.push_back({{"ItemCode", ItemCode(k)}, {"CategoryCode", CategoryOf(k)}, {"Description", "Item"}});
    for (int s = 0; s < 3; ++s) {
      json purchases = json::array(), sales = json::array(), values = json::array();
      for (int r = 1; r <= 13; ++r) {
        purchases.push_back(k + r);
        sales.push_back(r);
        values.push_back((k + s) * r);
      }
      in_store.push_back({{"ItemCode", ItemCode(k)},
                          {"StoreCode", kStores[s]},
                          {"OpeningQty", 10},
                          {"Purchases", purchases},
                          {"Sales", sales},
                          {"Value", values}});
    }
  }
  json description = {{"version", 20},
                      {"files",
                       {{"accprmgl.dat", {{{"CompanyName", "Bench"}, {"CurrentPeriod", 6}}}},
                        {"accmas.dat", json::array()},
                        {"accPrd.dat", items},
                        {"accstkst.dat", in_store},
                        {"accstklk.dat", json::array()}}}};
  return description;
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// The floor of one call: the number of item-in-store records read, or -1.
int FloorCall(const std::string& dir, bool category) {
  if (!bench::ReadParameterFile(dir, 1)) return -1;  // detection
  RawFile prd, stkst, stklk;
  if (prd.Open(dir + "accPrd.dat") != 0 || stkst.Open(dir + "accstkst.dat") != 0 ||
      stklk.Open(dir + "accstklk.dat") != 0) {
    return -1;
  }
  int read = 0;
  auto in_store = [&](const std::string& item) {
    stkst.SetKeyText(item, 0, 15);
    stkst.SetKeyText("001", 15, 3);
    if (stkst.Call(btrieve::kOpGetEqual, 1) == 0) ++read;
  };
  if (!category) {
    prd.SetKeyText(ItemCode(kOneItem), 0, 15);
    if (prd.Call(btrieve::kOpGetEqual, 0) == 0) in_store(ItemCode(kOneItem));
  } else {
    prd.SetKeyText("C3", 0, 3);
    prd.SetKeyText("", 3, 15);
    for (int16_t s = prd.Call(btrieve::kOpGetGreaterOrEqual, 2); s == 0; s = prd.Call(btrieve::kOpGetNext, 2)) {
      if (std::memcmp(prd.record(), "C3 ", 3) != 0) break;
      in_store(std::string(reinterpret_cast<const char*>(prd.record()) + 3, 15));
    }
  }
  for (RawFile* f : {&prd, &stkst, &stklk}) f->Call(btrieve::kOpClose);
  return read;
}

void Floor(benchmark::State& state, bool category) {
  const std::string dir = Data().dir();
  for (auto _ : state) {
    if (FloorCall(dir, category) != (category ? kItems / kCategories : 1)) state.SkipWithError("floor failed");
  }
  bench::CountCalls(state);
}

void Function(benchmark::State& state, bool category, double expected) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const Variant company = Variant::Text(dir);
  const Variant code = Variant::Text(category ? "C3" : ItemCode(kOneItem));
  const Variant store = Variant::Text("001");
  const Variant period = Variant::Text(category ? "MONTH 4" : "YEAR TO DATE 6");
  const char* name = category ? "ICCatValue" : "ICStock";
  bench::TimeAgainstFloor(
      state,
      [&] {
        const Variant v = tallyx.Call(name, company, code, store, period);
        if (v.type() != platform::VariantType::kDouble || v.dbl() != expected) state.SkipWithError("wrong result");
      },
      [&] { FloorCall(dir, category); });
}

// On hand at the end of period 6: opening 10 plus this year's purchases less sales, k * 6.
double ExpectedStock() { return 10 + 6.0 * kOneItem; }
// Value of period 4 in store 001 over the items k = 3, 13, ... 4993: 4 k each.
double ExpectedCategoryValue() {
  double sum = 0;
  for (int k = 3; k < kItems; k += kCategories) sum += 4.0 * k;
  return sum;
}

void BM_ICStock(benchmark::State& state) { Function(state, false, ExpectedStock()); }
void BM_Floor_ICStock(benchmark::State& state) { Floor(state, false); }
void BM_ICCatValue(benchmark::State& state) { Function(state, true, ExpectedCategoryValue()); }
void BM_Floor_ICCatValue(benchmark::State& state) { Floor(state, true); }

BENCHMARK(BM_ICStock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_ICStock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ICCatValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ICCatValue)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
