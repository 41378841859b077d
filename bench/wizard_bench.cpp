// The sheet wizard's build of the "12 Months && Year to Date" preset into an .xlsx file (plan, play on the
// in-memory workbook, write), against its floor in the same run: the six category walks through the record
// manager, then libxlsxwriter writing the same cells (texts, formulas, formats, names) straight from arrays.
// The data set has 3,000 posting accounts and 30 main accounts over the six profit-and-loss categories, about
// 42,000 formula cells. x_floor is build time / floor time.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include "floor.h"
#include "host/memory_workbook.h"
#include "host/xlsx_writer.h"
#include "pastel/gl.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "platform/path.h"
#include "wizard/build_plan.h"
#include "wizard/executor.h"
#include "wizard/presets.h"

namespace tallyx {
namespace {

// The six profit-and-loss category numbers; Company() gives each one category record and its
// accounts, and Floor() walks the same list, so both sides see the same categories.
constexpr int kCategories[] = {90, 95, 100, 105, 110, 115};
constexpr int kPostingPerCategory = 500;
constexpr int kMainPerCategory = 5;

// Each category gets 505 accounts, the first five flagged as main accounts, so 6 × 505 = 3,030
// accounts, each with the thirteen values 1..13 for this year.
nlohmann::json Company() {
  nlohmann::json accounts = nlohmann::json::array(), categories = nlohmann::json::array();
  int code = 1000000;
  for (int category : kCategories) {
    categories.push_back({{"Number", category}, {"Description", "Category " + std::to_string(category)}});
    for (int i = 0; i < kPostingPerCategory + kMainPerCategory; ++i) {
      // The code rises before it is used, so codes run 1000010, 1000020, … up to 1030300 for the
      // 3,030th account, and each code is unique.
      code += 10;
      accounts.push_back({{"AccountCode", std::to_string(code)},
                          {"Description", "Account " + std::to_string(code)},
                          {"FinCategory", category},
                          {"MainAccountFlag", i < kMainPerCategory ? 1 : 0},
                          {"ThisYear", nlohmann::json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})}});
    }
  }
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {bench::BenchParameters(4)}}, {"accmas.dat", accounts}, {"accfcat.dat", categories}}}};
}

// The cells of a plan as plain arrays, the floor's input.
struct Arrays {
  // Parallel arrays: entry i of each describes the plan's i-th cell, with row and column already
  // zero-based for libxlsxwriter.
  std::vector<int> rows, columns, kinds;
  std::vector<std::string> texts;
  std::vector<double> numbers;
  std::vector<int> styles;  // 0 none, 1 bold, 2 "0.00"
};

// Converts the plan's one-based cells to zero-based; bold takes precedence over a number format,
// and any non-empty format becomes style 2, so a bold cell with a format maps to 1.
Arrays ArraysOf(const wizard::Plan& plan) {
  Arrays a;
  for (const wizard::PlannedCell& cell : plan.cells) {
    a.rows.push_back(cell.cell.row - 1);
    a.columns.push_back(cell.cell.column - 1);
    a.kinds.push_back(static_cast<int>(cell.kind));
    a.texts.push_back(cell.text);
    a.numbers.push_back(cell.number);
    a.styles.push_back(cell.bold ? 1 : cell.number_format.empty() ? 0 : 2);
  }
  return a;
}

// The block ends the FileGuard before any writing starts, so the record-manager walks and the
// workbook writing follow one after the other.
void Floor(pastel::Session& session, const std::string& folder, const Arrays& a, const std::string& path) {
  std::vector<std::string> codes;
  {
    session.company_path = folder;
    session.version = 20;
    pastel::FileGuard guard(session);
    guard.Open(pastel::FileId::kAccmas);
    // Only posting accounts are kept, which for this data set are 500 of each category's 505; the
    // codes serve only to make the walk do real work.
    for (int category : kCategories)
      pastel::WalkFinancialCategory(session.Loaded(pastel::FileId::kAccmas), category,
                                    [&](const pastel::PastelFile& file) {
                                      const pastel::Accmas account(file);
                                      if (account.IsPostingAccount()) codes.push_back(account.AccountCode());
                                    });
  }
  benchmark::DoNotOptimize(codes.data());
  lxw_workbook_options options = {};
  // In constant-memory mode libxlsxwriter writes each row out when a later row is begun, so cells
  // written to an earlier row afterwards are lost; the floor holds every cell only if the plan's
  // cells come row by row.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* decimals = workbook_add_format(wb);
  format_set_num_format(decimals, "0.00");
  // Indexed by the style codes of ArraysOf: 0 writes with the default format (null), 1 bold, 2 the
  // "0.00" number format.
  lxw_format* styles[] = {nullptr, bold, decimals};
  for (size_t i = 0; i < a.rows.size(); ++i) {
    const auto row = static_cast<lxw_row_t>(a.rows[i]);
    const auto col = static_cast<lxw_col_t>(a.columns[i]);
    lxw_format* format = styles[a.styles[i]];
    switch (static_cast<wizard::CellKind>(a.kinds[i])) {
      case wizard::CellKind::kText: worksheet_write_string(ws, row, col, a.texts[i].c_str(), format); break;
      case wizard::CellKind::kNumber: worksheet_write_number(ws, row, col, a.numbers[i], format); break;
      // The formula is stored with a cached result of 0.
      case wizard::CellKind::kFormula: worksheet_write_formula_num(ws, row, col, a.texts[i].c_str(), format, 0); break;
      case wizard::CellKind::kEmpty: break;
    }
  }
  // The same defined name the wizard's workbook carries, pointing at the company cell C1.
  workbook_define_name(wb, "Company", "=Sheet1!$C$1");
  workbook_close(wb);
}

// A sample plan is made once outside the timing to give the floor its arrays and the formula-cell
// count; each timed build then plans again, plays the plan onto a fresh in-memory workbook and
// saves it.
void BM_WizardBuildAgainstFloor(benchmark::State& state) {
  const bench::BuiltDataSet data(Company());
  const testing::TempDir work;
  const std::string folder = platform::NormaliseCompanyPath(data.dir());
  const auto columns = wizard::PresetColumns(wizard::Preset::kTwelveMonths);
  const auto rows = wizard::ProfitLossRows();
  pastel::Session session(&btrieve::EngineBtrCall);
  const wizard::Plan sample = wizard::MakePlan(session, columns, rows, folder);
  const Arrays arrays = ArraysOf(sample);
  size_t formulas = 0;
  // A true comparison adds 1, so this counts the formula cells.
  for (const auto& cell : sample.cells) formulas += cell.kind == wizard::CellKind::kFormula;
  const std::string built = work.File("built.xlsx"), floor = work.File("floor.xlsx");
  bench::TimeAgainstFloor(
      state,
      [&] {
        const wizard::Plan plan = wizard::MakePlan(session, columns, rows, folder);
        host::MemoryWorkbook book;
        auto target = book.AddWorkbook();
        wizard::ExecutePlan(plan, book, *target, {});
        // A result that tests true is taken as a failed write and ends the run with an error.
        if (host::SaveWorkbookXlsx(book, built)) state.SkipWithError("the workbook was not written");
      },
      [&] { Floor(session, folder, arrays, floor); });
  state.counters["formula_cells"] = static_cast<double>(formulas);
}
// Fixed at five iterations, since each iteration builds and writes two full workbooks.
BENCHMARK(BM_WizardBuildAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tallyx
