// The budget upload model; see budget_upload.h.
#include "writeback/budget_upload.h"

#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "dialogs/html_text.h"
#include "pastel/data_set.h"
#include "pastel/gl.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "pastel/transaction_scope.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "writeback/import_file.h"

namespace tallyx::writeback {
namespace {

// Prefixed to the check messages that CheckRows, CheckCodeLength and CreateImportFile list;
// kWriteMark marks the problems met while writing.
constexpr char kCheckMark[] = "<IMG Src=\"idx:13\">";
constexpr char kWriteMark[] = "<IMG Src=\"idx:8\">";
constexpr char kNoFolder[] = "Please enter the location of your Sage Pastel company data";
constexpr char kImportFileQuestion[] =
    "This process will create an import file that can be imported in to Pastel manually Pastel imports only a single "
    "budget set at a time\r\rDo you wish to create Budget Pastel Import file";

// The account and description are HTML-escaped because the error list shows its messages as
// markup, so a "<" or "&" in a sheet cell cannot break the message.
std::string AccountLines(std::string_view account, std::string_view description) {
  return "Account No:  " + dialogs::HtmlEscape(account) + "<br>" + "Description: " + dialogs::HtmlEscape(description);
}

// The amount of a budget period as the import file writes it: fixed with 2 decimals and a point, because
// the amounts are not quoted and a decimal comma would split them.
std::string FileAmount(double value) {
  // Rounded to 2 places before formatting, so the text matches the rounded amount and not printf's
  // own rounding.
  const double rounded = platform::RoundHalfAwayFromZero(value, 2) + 0.0;
  char text[64];
  // The comparison turns a negative zero into zero, so that, for example, -0.004 rounds to -0.0
  // and is written "0.00", not "-0.00".
  std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
  return text;
}

}  // namespace

const std::array<std::string_view, kBudgetFixedColumns + 39>& BudgetHeadings() {
  // Built once, on the first call. The names are static because the array holds string_views into
  // them, and those must outlive this lambda.
  static const std::array<std::string_view, kBudgetFixedColumns + 39> headings = [] {
    static std::vector<std::string> names;
    for (const char* set : {"MONTH", "FUTURE", "LAST"}) {
      // The order is MONTH, FUTURE, LAST, each 1 to kPeriods. With 13 periods, out[3] is "MONTH
      // 1", out[16] is "FUTURE 1" and out[29] is "LAST 1".
      for (int n = 1; n <= pastel::kPeriods; ++n) names.push_back(std::string(set) + " " + std::to_string(n));
    }
    std::array<std::string_view, kBudgetFixedColumns + 39> out{"Account", "Description", "Main Account"};
    for (size_t i = 0; i < names.size(); ++i) out[kBudgetFixedColumns + i] = names[i];
    return out;
  }();
  return headings;
}

std::optional<BudgetColumn> BudgetColumnOf(std::string_view title) {
  // Upper-cased so that "Month 3" and "MONTH 3" name the same column.
  std::string upper(title);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  BudgetColumn column;
  size_t from = 0;
  // MONTH is tested first, then LAST, then FUTURE. `from` is the length of the word plus the blank
  // after it, so "Month 12" gives set 'C' and "12" as the period text.
  if (upper.find("MONTH") != std::string::npos) {
    column.set = 'C';
    from = 6;
  } else if (upper.find("LAST") != std::string::npos) {
    column.set = 'L';
    from = 5;
  } else if (upper.find("FUTURE") != std::string::npos) {
    column.set = 'F';
    from = 7;
  } else {
    return std::nullopt;
  }
  // A title that ends at or before the number's position, such as "MONTH", names no column.
  if (upper.size() <= from) return std::nullopt;
  const std::optional<int32_t> period = platform::ParseWholeNumber(platform::TrimBlanks(upper.substr(from)));
  // Only periods 1 to kPeriods are accepted; "LAST 14" or "FUTURE 0" gives none.
  if (!period || *period < 1 || *period > pastel::kPeriods) return std::nullopt;
  column.period = *period;
  return column;
}

std::string BudgetImportLine(const TextGrid& grid, size_t row, BudgetSet set) {
  const char* heading = set == BudgetSet::kThisYear ? "Month " : "Future ";
  std::string line;
  // Each amount is followed by a comma, so the account code comes after the thirteenth. A missing
  // heading or a cell that is not a number is written as 0.00.
  for (int n = 1; n <= pastel::kPeriods; ++n) {
    const int column = grid.Column(heading + std::to_string(n));
    double amount = 0;
    if (column >= 0) amount = CellNumber(grid.rows[row][static_cast<size_t>(column)]).value_or(0);
    line += FileAmount(amount) + ",";
  }
  const std::string account = platform::TrimBlanks(grid.rows[row][0]);
  return line + QuoteImportField(account);
}

BudgetUploadModel::BudgetUploadModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings)
    : WriteBackModel(session, ui, settings) {}

void BudgetUploadModel::PlaceTable(const SheetTable& table) {
  // One Main Account mark per grid row, all cleared whenever a new table is placed.
  grid_ = PlaceGrid(table, BudgetHeadings(), kBudgetFixedColumns);
  main_marks_.assign(grid_.rows.size(), false);
}

bool BudgetUploadModel::CheckCodeLength(const std::vector<std::string>& row, int code_length) {
  // The code is trimmed before it is measured, so surrounding blanks never make it too long.
  if (CharacterCount(platform::TrimBlanks(row[0])) <= static_cast<size_t>(code_length)) return true;
  errors_.AddMessage(std::string(kCheckMark) + "<b>Account number is too long</b><br>" + AccountLines(row[0], row[1]) +
                     "<br>An account code has " + std::to_string(code_length) + " characters in this data set");
  return false;
}

BudgetUploadModel::Budgets BudgetUploadModel::CheckRows(pastel::PastelFile& accmas, int16_t version) {
  const int code_length = pastel::AccountCodeLength(version);
  Budgets budgets;
  // One entry per grid title, so budgets.columns[c] and budgets.amounts[r][c] line up with the
  // cells of each row. Titles that name no budget stay empty.
  for (const std::string& title : grid_.titles) budgets.columns.push_back(BudgetColumnOf(title));
  // The marks are cleared on every run, so a row fixed since the last check loses its mark.
  main_marks_.assign(grid_.rows.size(), false);
  budgets.amounts.assign(grid_.rows.size(), std::vector<double>(grid_.titles.size(), 0.0));
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    std::vector<std::string>& row = grid_.rows[r];
    const std::string account = platform::TrimBlanks(row[0]);
    // A code that is too long or not found skips that row's other checks, because there is no GL
    // record to check it against.
    if (!CheckCodeLength(row, code_length)) continue;
    if (account.empty() || pastel::FindAccount(&accmas, account) != 0) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number not found</b><br>" +
                         AccountLines(row[0], row[1]));
      continue;
    }
    // FindAccount returned 0, so the file's record is this account; the description and
    // main-account flag are read from it.
    const pastel::Accmas record(accmas);
    // An empty description cell is filled from the GL master, which changes the grid the window
    // shows.
    if (platform::TrimBlanks(row[1]).empty()) row[1] = record.Description();
    // A main account is listed and marked but still has its cells read, so its number errors
    // appear in the same run.
    if (record.IsMainAccount()) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number is main account</b><br>" +
                         AccountLines(row[0], row[1]) + "<br>You can not update the budget on a main account");
      main_marks_[r] = true;
    }
    for (size_t c = kBudgetFixedColumns; c < row.size(); ++c) {
      if (!budgets.columns[c]) continue;
      const std::optional<double> amount = CellNumber(row[c]);
      // A cell that is not a number is reported with its 1-based column, so c = 3 shows "Column
      // Number 4". Its amount stays 0.
      if (amount) {
        budgets.amounts[r][c] = *amount;
      } else {
        errors_.AddMessage(std::string(kCheckMark) + "<b>Reading numeric value</b><br>" +
                           AccountLines(account, row[1]) + "<br>Column Number " + std::to_string(c + 1));
      }
    }
  }
  return budgets;
}

void BudgetUploadModel::WriteRow(pastel::PastelFile& accmas, size_t row, const Budgets& budgets) {
  const std::string account = platform::TrimBlanks(grid_.rows[row][0]);
  Status("Updating: " + account);
  const int16_t read = pastel::FindAccount(&accmas, account);
  if (read != 0) {
    // Nothing is written without its own record loaded: the buffer would still hold another account.
    errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to read account " + dialogs::HtmlEscape(account) +
                       "</b><br>" + RecordManagerError(read));
    return;
  }
  // Every budget cell of the row is set in the loaded record, and the record is updated once for
  // the whole row.
  for (size_t c = kBudgetFixedColumns; c < grid_.titles.size(); ++c) {
    if (const auto& column = budgets.columns[c]) {
      pastel::WriteBudget(accmas, column->set, column->period, budgets.amounts[row][c]);
    }
  }
  // A failed update is listed and the remaining rows go on. WriteBudgets then refuses to commit
  // because a message exists.
  if (const int16_t updated = accmas.Update(); updated != 0) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to update account " + dialogs::HtmlEscape(account) +
                       "</b><br>" + RecordManagerError(updated));
  }
}

void BudgetUploadModel::WriteMainTotals(pastel::PastelFile& accmas, int16_t version, const std::string& main) {
  const std::string main_code = main + "000";
  // A sub-account whose main account is missing has nowhere to put totals.
  if (pastel::FindAccount(&accmas, main_code) != 0) return;
  // Row 0 sums this year, row 1 last year and row 2 next year, matching the 'C', 'L' and 'F'
  // writes below.
  double sums[3][pastel::kPeriods] = {};
  // The walk starts at the main account's key and visits records while their main part equals
  // `main`.
  pastel::Walk(
      &accmas, 0, [&](pastel::PastelFile& f) { f.SetKeyText(main_code, 0, pastel::AccountCodeLength(version)); },
      [&](const pastel::PastelFile& f) {
        return pastel::MainAccountPart(pastel::Accmas(f).AccountCode(), version) == main;
      },
      [&](const pastel::PastelFile& f) {
        const pastel::Accmas a(f);
        // The main account's own budgets are skipped, so its old totals are not added into its new
        // ones.
        if (a.AccountCode() == main_code) return;
        for (int n = 1; n <= pastel::kPeriods; ++n) {
          sums[0][n - 1] += a.BudgetThisYear(n);
          sums[1][n - 1] += a.BudgetLastYear(n);
          sums[2][n - 1] += a.BudgetNextYear(n);
        }
      });
  // The walk moved the record buffer onto other accounts, so the main account is found again
  // before its totals are written into the buffer.
  if (pastel::FindAccount(&accmas, main_code) != 0) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>Account does not exist " + dialogs::HtmlEscape(main_code) +
                       "</b>");
    return;
  }
  for (int n = 1; n <= pastel::kPeriods; ++n) {
    pastel::WriteBudget(accmas, 'C', n, sums[0][n - 1]);
    pastel::WriteBudget(accmas, 'L', n, sums[1][n - 1]);
    pastel::WriteBudget(accmas, 'F', n, sums[2][n - 1]);
  }
  if (const int16_t updated = accmas.Update(); updated != 0) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to update account " + dialogs::HtmlEscape(main_code) +
                       "</b><br>" + RecordManagerError(updated));
  }
}

bool BudgetUploadModel::WriteBudgets(pastel::PastelFile& accmas, int16_t version, const Budgets& budgets) {
  pastel::TransactionScope transaction(accmas);
  if (const int16_t begun = transaction.Begin(); begun != 0) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>The update could not be started</b><br>" +
                       RecordManagerError(begun));
    return false;
  }
  const int total = static_cast<int>(grid_.rows.size());
  Progress(0, total);
  // Only sub-accounts (sub part not "000") add their main part, each main once. A row that is
  // itself a main account adds nothing.
  std::vector<std::string> mains;  // main parts whose totals are made again, in row order
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    WriteRow(accmas, r, budgets);
    const std::string account = platform::TrimBlanks(grid_.rows[r][0]);
    const std::string main = pastel::MainAccountPart(account, version);
    if (pastel::SubAccountPart(account, version) != "000" &&
        std::find(mains.begin(), mains.end(), main) == mains.end()) {
      mains.push_back(main);
    }
    Progress(static_cast<int>(r) + 1, total);
  }
  Status("Updating Master Totals ");
  // Totals are made after every row is written, so the sums read the new sub-account budgets.
  for (const std::string& main : mains) WriteMainTotals(accmas, version, main);
  // Any message, from a row or a total, returns before Commit, leaving the transaction
  // uncommitted.
  if (errors_.MessageCount() > 0) return false;
  if (const int16_t committed = transaction.Commit(); committed != 0) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>The budgets could not be saved</b><br>" +
                       RecordManagerError(committed));
    return false;
  }
  return true;
}

Outcome BudgetUploadModel::UpdateBudget() {
  Outcome outcome;
  // Start asks the question and prepares the grid. A No or an unusable folder ends here through
  // Finish.
  if (!Start(outcome, kNoFolder,
             "This function will update the budgets based on the selected date\rAre you sure that you wish to continue",
             dialogs::DefaultButton::kNone, "Update Budget")) {
    return Finish(outcome);
  }
  const int16_t version = EnterDataFolder().version;
  pastel::FileGuard guard(session_);
  // An unknown data version is treated like a GL file that cannot be opened, so nothing is read
  // with the wrong layout.
  if (!pastel::IsKnownVersion(version) || !guard.Open(pastel::FileId::kAccmas)) {
    errors_.AddMessage("ERROR: Pastel GL Table could not be opened");
    return Finish(outcome);
  }
  pastel::PastelFile& accmas = *session_.Loaded(pastel::FileId::kAccmas);
  // Every row is checked, and every budget cell read, before anything is written.
  const Budgets budgets = CheckRows(accmas, version);
  // Any check problem stops the upload before the transaction begins.
  if (errors_.MessageCount() > 0) return Finish(outcome);
  try {
    // An exception thrown while writing is listed as an unexpected error, and the outcome is
    // finished instead of the exception escaping.
    if (!WriteBudgets(accmas, version, budgets)) return Finish(outcome);
  } catch (const std::exception&) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>Unexpected Error during update</b");
    return Finish(outcome);
  }
  // The count is every grid row; rows that failed to update would have stopped the run at
  // WriteBudgets.
  outcome.count = static_cast<int>(grid_.rows.size());
  outcome.caption = "Uploading Budgets";
  outcome.text = "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The budgets have been uploaded to Pastel";
  return Finish(outcome);
}

Outcome BudgetUploadModel::CreateImportFile(const std::string& path, BudgetSet set) {
  Outcome outcome;
  if (!StartImportFile(outcome, kNoFolder, kImportFileQuestion, path)) return Finish(outcome);
  const int16_t version = EnterDataFolder().version;
  // The file names accounts by their code; a code cut to fit would name another account.
  for (const std::vector<std::string>& row : grid_.rows) CheckCodeLength(row, pastel::AccountCodeLength(version));
  if (errors_.MessageCount() > 0) return Finish(outcome);
  Status("Writing Budget Set");
  std::vector<std::string> lines;
  // One line per grid row, in grid order, whatever the row's account is.
  for (size_t r = 0; r < grid_.rows.size(); ++r) lines.push_back(BudgetImportLine(grid_, r, set));
  return WriteImportLines(path, lines, "journal");
}

}  // namespace tallyx::writeback
