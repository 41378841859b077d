// A GL missing-accounts search on a data set of 5,000 accounts with a selection of 5,000 cells, against its
// floor: the record-manager walk of the GL master (open, get first, get next to the end, close) plus, for each
// selected cell, one formula read and one Evaluate on the in-memory workbook. Half of the cells hold GLBalance
// formulas over single accounts; the rest hold plain codes and ten range cells, one of them
// "0000000..9999999", which must cost no more than any other cell. The search is timed once over the cells
// themselves and once over the whole column, which must cost the same, since only the used cells are read.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "host/memory_workbook.h"
#include "lists/missing_accounts.h"
#include "platform/settings.h"

namespace tallyx {
namespace {

using bench::RawFile;
using nlohmann::json;

constexpr int kAccounts = 5000;
constexpr int kCells = 5000;
constexpr int kRangeCells = 10;

std::string CodeOf(int k) { return std::to_string(1000000 + 800 * k); }

json Description() {
  json accounts = json::array(), categories = json::array();
  for (int k = 0; k < kAccounts; ++k) {
    accounts.push_back({{"AccountCode", CodeOf(k)},
                        {"Description", "Account " + std::to_string(k)},
                        {"FinCategory", 1 + k % 90},
                        {"Blocked", k % 50 == 0 ? 1 : 0}});
  }
  for (int n = 1; n <= 90; ++n) categories.push_back({{"Number", n}, {"Description", "Category " + std::to_string(n)}});
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {bench::BenchParameters(6)}}, {"accmas.dat", accounts}, {"accfcat.dat", categories}}}};
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// A1 holds the company; B1:B5000 the report's accounts (every other account is left out, so half the data set
// is missing when the big range is ignored).
void FillSheet(host::MemoryWorkbook& book) {
  book.SetValue({1, 1}, platform::Variant::Text(Data().dir()));
  for (int i = 0; i < kCells; ++i) {
    const host::Cell cell{i + 1, 2};
    if (i % 2 == 0) {
      book.SetFormula(cell, "=GLBalance($A$1,\"" + CodeOf(i) + "\",\"YEAR TO DATE\")");
    } else if (i % 500 == 1) {
      book.SetValue(cell, platform::Variant::Text(i == 1 ? "0000000..9999999" : CodeOf(i) + ".." + CodeOf(i + 3)));
    } else {
      book.SetValue(cell, platform::Variant::Text(CodeOf(i)));
    }
  }
}

class SilentUi final : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest&) noexcept override {
    ++shown;
    return dialogs::MessageResult::kOk;
  }
  int shown = 0;
};

// The floor of one search: returns the number of accounts walked.
int Floor(host::MemoryWorkbook& book) {
  const std::string dir = Data().dir();
  RawFile accmas;
  if (accmas.Open(dir + "accmas.dat") != 0) return -1;
  int read = 0;
  for (int16_t s = accmas.Call(btrieve::kOpGetFirst); s == 0; s = accmas.Call(btrieve::kOpGetNext)) ++read;
  accmas.Call(btrieve::kOpClose);
  for (int i = 0; i < kCells; ++i) {
    benchmark::DoNotOptimize(book.Formula({i + 1, 2}));
    benchmark::DoNotOptimize(book.Evaluate("\"" + CodeOf(i) + "\""));
  }
  return read;
}

void BM_MissingGLAccounts(benchmark::State& state) {
  const bool whole_column = state.range(0) != 0;
  host::MemoryWorkbook book;
  FillSheet(book);
  book.Select(whole_column ? host::Range{{1, 2}, {1048576, 2}} : host::Range{{1, 2}, {kCells, 2}});
  pastel::Session session(&btrieve::EngineBtrCall);
  platform::MemorySettings settings;
  settings.WriteText(platform::kSettingImportData, Data().dir());
  SilentUi ui;
  lists::MissingAccounts model(session, book, settings, ui);
  model.Open();
  model.SetCategoryStart(0);
  model.SetCategoryEnd(model.categories().size() - 1);
  bench::TimeAgainstFloor(
      state,
      [&] {
        model.StartSearch();
        benchmark::DoNotOptimize(model.grid().RowTotal());
      },
      [&] { benchmark::DoNotOptimize(Floor(book)); });
  if (ui.shown != 0) state.SkipWithError("the search showed a message");
  if (model.grid().RowTotal() != 1) state.SkipWithError("the big range should cover every account");
  state.SetLabel(whole_column ? "whole column B:B" : "B1:B5000");
}
BENCHMARK(BM_MissingGLAccounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
