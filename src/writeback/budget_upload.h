// The budget upload window's model: GL budgets from a sheet selection or a ROWS file (one account a row, a
// column per budget period of last year, this year or next year), written straight into the GL master in one
// record-manager transaction together with the totals of the main accounts, or written to Pastel's budget
// import text file instead. The window and `tallyx budget upload` both drive it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pastel/pastel_file.h"
#include "writeback/writeback_model.h"

namespace tallyx::writeback {

inline constexpr char kBudgetCaption[] = "Upload Budgets";
inline constexpr char kBudgetBanner[] = "Upload Budgets to Pastel";

// The grid's fixed columns, then the 39 budget headings: "MONTH 1".."MONTH 13" (this year, set "C"),
// "FUTURE 1".."FUTURE 13" (next year, "F"), "LAST 1".."LAST 13" (last year, "L").
inline constexpr size_t kBudgetFixedColumns = 3;
const std::array<std::string_view, kBudgetFixedColumns + 39>& BudgetHeadings();

// The budget set and period a grid column title names (tested in upper case); none for other titles.
struct BudgetColumn {
  char set = 0;  // 'C', 'F' or 'L'
  int period = 0;
};
std::optional<BudgetColumn> BudgetColumnOf(std::string_view title);

enum class BudgetSet { kThisYear, kNextYear };  // the pick dialog's "This Year" and "Next Year (Future)"

// One line of the budget import file: the thirteen amounts of `set`, then the account code.
std::string BudgetImportLine(const TextGrid& grid, size_t row, BudgetSet set);

class BudgetUploadModel final : public WriteBackModel {
 public:
  BudgetUploadModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings);

  const TextGrid& grid() const { return grid_; }
  // The Main Account check mark of each row, set by the checks of UpdateBudget.
  const std::vector<bool>& main_account_marks() const { return main_marks_; }

  // The commands. Each asks its question first; a No gives an outcome marked cancelled.
  Outcome UpdateBudget();
  Outcome CreateImportFile(const std::string& path, BudgetSet set);

 private:
  // The budget set and period of each grid column, and the amount of each row's budget cells.
  struct Budgets {
    std::vector<std::optional<BudgetColumn>> columns;
    std::vector<std::vector<double>> amounts;
  };

  void PlaceTable(const SheetTable& table) override;
  // False, with the message listed, when the account code of `row` is longer than `code_length`.
  bool CheckCodeLength(const std::vector<std::string>& row, int code_length);
  // Every row checked against the GL master and every budget cell read; problems go into the error list.
  Budgets CheckRows(pastel::PastelFile& accmas, int16_t version);
  // The budgets and the totals of their main accounts, written in one transaction; false when it was rolled
  // back.
  bool WriteBudgets(pastel::PastelFile& accmas, int16_t version, const Budgets& budgets);
  void WriteRow(pastel::PastelFile& accmas, size_t row, const Budgets& budgets);
  // The budgets of main account `main` + "000" made again as the sums of its sub-accounts.
  void WriteMainTotals(pastel::PastelFile& accmas, int16_t version, const std::string& main);

  TextGrid grid_;
  std::vector<bool> main_marks_;
};

}  // namespace tallyx::writeback
