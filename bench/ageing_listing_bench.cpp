// The ageing listing of one balance-forward customer with 100,000 transactions (50,000 invoices of 2.00 and
// 50,000 payments of 1.00, dated over the ten days before the age date) against the floor of its
// record-manager work, issued directly through BTRCALL: open the customer master, the document parameters,
// open items, history header and line, currency and transaction files; get the customer; get
// greater-or-equal on key 0 of acctrn.dat and get next over its 100,000 transactions. The listing's time
// over the floor's is reported as `x_floor` (goal: at most 1.3).
//
// Also the time to write 100,000 listed rows as CSV and as an Excel 2003 XML file (".xls").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "floor.h"
#include "functions/frame.h"
#include "support/temp_dir.h"
#include "views/ageing_listing.h"
#include "views/export.h"
#include "views/transaction_grid.h"

namespace tallyx {
namespace {

using bench::RawFile;
using nlohmann::json;

constexpr int kTransactions = 100000;
constexpr const char* kCustomer = "500000";

std::string DateOf(int i) {
  char d[16];
  std::snprintf(d, sizeof d, "2026-12-%02d", 31 - i % 10);
  return d;
}

json Description() {
  json transactions = json::array();
  for (int i = 0; i < kTransactions; ++i) {
    const bool invoice = i % 2 == 0;
    transactions.push_back({{"LedgerType", "D"},
                            {"AccountCode", kCustomer},
                            {"Period", 110},
                            {"Reference", (invoice ? "INV" : "PAY") + std::to_string(i)},
                            {"TranDate", DateOf(i)},
                            {"Amount", invoice ? 2.0 : -1.0}});
  }
  json customers = json::array({{{"CustomerCode", kCustomer}, {"BalanceThisYear", {kTransactions / 2.0}}}});
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {bench::BenchParameters(10, 2026)}},
            {"accmas.dat", json::array()},
            {"accmasd.dat", customers},
            {"accoi.dat", json::array()},
            {"acctrn.dat", transactions},
            {"accHisth.dat", json::array()},
            {"accHistl.dat", json::array()},
            {"accfcurr.dat", json::array()},
            {"accprmdc.dat", json::array({json::object()})}}}};
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

int FloorCall(const std::string& dir) {
  static const int code_at = bench::FieldOffset(pastel::FileId::kAcctrn, "AccountCode");
  RawFile accmasd, prmdc, accoi, histh, histl, fcurr, acctrn;
  if (accmasd.Open(dir + "accmasd.dat") != 0 || prmdc.Open(dir + "accprmdc.dat") != 0 ||
      accoi.Open(dir + "accoi.dat") != 0 || histh.Open(dir + "accHisth.dat") != 0 ||
      histl.Open(dir + "accHistl.dat") != 0 || fcurr.Open(dir + "accfcurr.dat") != 0 ||
      acctrn.Open(dir + "acctrn.dat") != 0) {
    return -1;
  }
  accmasd.SetKey(kCustomer, 6);
  if (accmasd.Call(btrieve::kOpGetEqual) != 0) return -1;
  char key[16];
  std::memset(key, ' ', sizeof key);
  key[0] = 'D';
  std::memcpy(key + 1, kCustomer, 6);
  acctrn.SetKey(key, 8);
  int read = 0;
  for (int16_t s = acctrn.Call(btrieve::kOpGetGreaterOrEqual); s == 0; s = acctrn.Call(btrieve::kOpGetNext)) {
    if (acctrn.record()[0] != 'D' || std::memcmp(acctrn.record() + code_at, kCustomer, 6) != 0) break;
    ++read;
  }
  for (RawFile* f : {&accmasd, &prmdc, &accoi, &histh, &histl, &fcurr, &acctrn}) f->Call(btrieve::kOpClose);
  return read;
}

void BM_AgeingListing(benchmark::State& state) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  session.clock.Fix(platform::DateTime{{2026, 12, 31}, 10, 0, 0});
  platform::Variant company = platform::Variant::Text(dir), result;
  if (!functions::EnterCompany(session, company, result, functions::DirectoryTest::kNone)) {
    state.SkipWithError("no company");
    return;
  }
  formula::TransactionsInputs inputs;
  inputs.FunctionType = 18;
  inputs.Param3 = "1";
  inputs.Param4 = "2026-12-31";
  struct : dialogs::Ui {
    dialogs::MessageResult ShowMessage(const dialogs::MessageRequest&) noexcept override {
      return dialogs::MessageResult::kOk;
    }
  } ui;
  bench::TimeAgainstFloor(
      state,
      [&] {
        dialogs::GridModel grid = views::MakeTransactionGrid();
        views::ListingContext context{session, inputs, grid, ui};
        views::ListAgeing(context, kCustomer);
        // Half the invoices are paid: the younger 25,000 remain.
        if (grid.RowCount() != kTransactions / 4) state.SkipWithError("wrong listing");
      },
      [&] {
        if (FloorCall(dir) != kTransactions) state.SkipWithError("floor sequence failed");
      });
}

// 100,000 rows of a listing: reference, account, date, amount, tax, description, currency.
const dialogs::GridModel& BigGrid() {
  static const dialogs::GridModel grid = [] {
    dialogs::GridModel g = views::MakeTransactionGrid();
    for (int i = 0; i < kTransactions; ++i) {
      g.AddRow({dialogs::GridCell::Text("INV" + std::to_string(i)),
                dialogs::GridCell::Text(kCustomer),
                dialogs::GridCell::Date({2026, 12, 1 + i % 28}),
                dialogs::GridCell::Number(i * 0.01),
                dialogs::GridCell::Number(1.5),
                dialogs::GridCell::Text("Sale of goods, order " + std::to_string(i)),
                {},
                {},
                {},
                dialogs::GridCell::Text("Home currency")});
    }
    views::SetTotalColumns(g, {views::kAmount, views::kTax});
    return g;
  }();
  return grid;
}

void Export(benchmark::State& state, views::ExportFormat format) {
  const dialogs::GridModel& grid = BigGrid();
  testing::TempDir dir;
  const std::string path = views::WithExportExtension(dir.dir() + "/big", format);
  for (auto _ : state) {
    if (auto error = views::WriteExport(views::TableOfGrid(grid, "Transactions"), format, path)) {
      state.SkipWithError(error->c_str());
    }
  }
  state.counters["rows"] = kTransactions;
}

void BM_Export_Csv(benchmark::State& state) { Export(state, views::ExportFormat::kCsv); }
void BM_Export_Xls(benchmark::State& state) { Export(state, views::ExportFormat::kXls); }
void BM_Export_Xlsx(benchmark::State& state) { Export(state, views::ExportFormat::kXlsx); }

BENCHMARK(BM_AgeingListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Xls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Xlsx)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
