// The budget upload window over its model: see budget_upload_window.h.
#include "addin/windows/budget_upload_window.h"

#include "addin/kits/com_variant.h"
#include "addin/kits/html_dialog.h"
#include "platform/text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxBudgetWindow";
constexpr char kFolderLabel[] = "Select Pastel data to write budgets to:";
const std::vector<std::string> kButtons = {"Update &Budget", "Create as Import File..."};

}  // namespace

TfrmBudget::TfrmBudget(host::SpreadsheetHost& host, pastel::Session& session, platform::SettingsStore& settings)
    : WriteBackWindow(host, {kClassName, writeback::kBudgetCaption, writeback::kBudgetBanner, kFolderLabel, kButtons}),
      model_(session, ui_, settings) {}

TfrmBudget::~TfrmBudget() { Destroy(); }

void TfrmBudget::Refresh() {
  // ShowRows returns one id per shown row, in row order.
  const std::vector<dialogs::RowId> ids = ShowRows(model_.grid().titles, model_.grid().rows, 3);
  const std::vector<bool>& marks = model_.main_account_marks();
  // Column 2 of each row gets a check box from main_account_marks, matched by position. The loop
  // stops at the shorter of the two lists.
  for (size_t row = 0; row < ids.size() && row < marks.size(); ++row) {
    grid_model_.SetCell(ids[row], 2, dialogs::GridCell::Check(marks[row]));
  }
  // The grid is reloaded after the cells change so the check marks are drawn.
  grid_.Reload();
}

void TfrmBudget::OnButton(int index) {
  if (index == 0) {
    const writeback::Outcome outcome = model_.UpdateBudget();
    Refresh();  // the descriptions filled in and the main-account marks
    Finish(outcome, true);
    return;
  }
  std::string path;
  writeback::BudgetSet set = writeback::BudgetSet::kThisYear;
  // When the data folder is blank, the set pick and the save prompt are skipped, and
  // CreateImportFile gets an empty path and this year's set.
  if (!platform::IsBlankText(model_.data_folder)) {
    const int pick = ShowPickDialog(hwnd(), "Budget Set",
                                    "Select Budget set to create file for:", {"This Year", "Next Year (Future)"});
    // A negative pick means the dialog was cancelled, and nothing is created. Pick 0 is this year
    // and 1 is next year.
    if (pick < 0) return;
    set = pick == 0 ? writeback::BudgetSet::kThisYear : writeback::BudgetSet::kNextYear;
    path = AskSavePath("Select Budget File name", model_.data_folder, "TallyxBudget.txt",
                       "Text Files|*.txt|All Files|*.*");
    // An empty path means the save prompt was cancelled, so no file is written.
    if (path.empty()) return;
  }
  Finish(model_.CreateImportFile(path, set), false);
}

}  // namespace tallyx::addin
