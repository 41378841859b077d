// The budget upload window's model: GL budgets from a sheet selection or a ROWS file (one account a row, a
// column per budget period of last year, this year or next year), written straight into the GL master in one
// record-manager transaction together with the totals of the main accounts, or written to Pastel's budget
// import text file instead. Questions go through dialogs::Ui; problems are collected in the error list and
// shown together. The window and `tallyx budget upload` both drive it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "btrieve/btrieve.h"
#include "dialogs/error_list.h"
#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "platform/settings.h"
#include "writeback/master_update.h"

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

class BudgetUploadModel {
 public:
  BudgetUploadModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings);

  std::string data_folder;  // cxPastelData
  UpdateProgress progress;

  void LoadSettings();
  void SaveSettings();

  // The rows of a selection or ROWS file on the grid. False when a heading could not be placed: the grid is
  // then empty and the error list holds why.
  bool LoadTable(const SheetTable& table);
  // The current selection: a single cell (or none) shows the "no import area" message and gives false.
  bool LoadSelection(host::SpreadsheetHost& host);
  const TextGrid& grid() const { return grid_; }
  // The Main Account check mark of each row, set by the checks of UpdateBudget.
  const std::vector<bool>& main_account_marks() const { return main_marks_; }

  UpdateOutcome UpdateBudget();
  UpdateOutcome CreateImportFile(const std::string& path, BudgetSet set);

  const dialogs::ErrorListModel& error_list() const { return errors_; }

 private:
  void Status(std::string_view text);
  void Progress(int position, int maximum);
  UpdateOutcome Fail();

  btrieve::BtrCallFn btrcall_;
  dialogs::Ui& ui_;
  platform::SettingsStore& settings_;
  TextGrid grid_;
  std::vector<bool> main_marks_;
  dialogs::ErrorListModel errors_;
};

}  // namespace tallyx::writeback
