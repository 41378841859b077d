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
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "writeback/import_file.h"

namespace tallyx::writeback {
namespace {

constexpr char kCheckMark[] = "<IMG Src=\"idx:13\">";
constexpr char kWriteMark[] = "<IMG Src=\"idx:8\">";
constexpr char kNoFolder[] = "Please enter the location of your Sage Pastel company data";

std::string AccountLines(std::string_view account, std::string_view description) {
  return "Account No:  " + dialogs::HtmlEscape(account) + "<br>" + "Description: " + dialogs::HtmlEscape(description);
}

// The amount of a budget period as the import file writes it: fixed with 2 decimals and a point, because
// the amounts are not quoted and a decimal comma would split them.
std::string FileAmount(double value) {
  const double rounded = platform::RoundHalfAwayFromZero(value, 2) + 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
  return text;
}

}  // namespace

const std::array<std::string_view, kBudgetFixedColumns + 39>& BudgetHeadings() {
  static const std::array<std::string_view, kBudgetFixedColumns + 39> headings = [] {
    static std::vector<std::string> names;
    for (const char* set : {"MONTH", "FUTURE", "LAST"}) {
      for (int n = 1; n <= pastel::kPeriods; ++n) names.push_back(std::string(set) + " " + std::to_string(n));
    }
    std::array<std::string_view, kBudgetFixedColumns + 39> out{"Account", "Description", "Main Account"};
    for (size_t i = 0; i < names.size(); ++i) out[kBudgetFixedColumns + i] = names[i];
    return out;
  }();
  return headings;
}

std::optional<BudgetColumn> BudgetColumnOf(std::string_view title) {
  std::string upper(title);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  BudgetColumn column;
  size_t from = 0;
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
  if (upper.size() <= from) return std::nullopt;
  const std::optional<int32_t> period = platform::ParseWholeNumber(platform::TrimBlanks(upper.substr(from)));
  if (!period || *period < 1 || *period > pastel::kPeriods) return std::nullopt;
  column.period = *period;
  return column;
}

std::string BudgetImportLine(const TextGrid& grid, size_t row, BudgetSet set) {
  const char* heading = set == BudgetSet::kThisYear ? "Month " : "Future ";
  std::string line;
  for (int n = 1; n <= pastel::kPeriods; ++n) {
    const int column = grid.Column(heading + std::to_string(n));
    double amount = 0;
    if (column >= 0) amount = CellNumber(grid.rows[row][static_cast<size_t>(column)]).value_or(0);
    line += FileAmount(amount) + ",";
  }
  const std::string account = platform::TrimBlanks(grid.rows[row][0]);
  return line + QuoteImportField(account);
}

BudgetUploadModel::BudgetUploadModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings)
    : btrcall_(btrcall), ui_(ui), settings_(settings) {
  errors_.set_html_mode(true);
}

void BudgetUploadModel::LoadSettings() { data_folder = LoadDataFolder(settings_); }
void BudgetUploadModel::SaveSettings() { SaveDataFolder(settings_, data_folder); }

bool BudgetUploadModel::LoadTable(const SheetTable& table) {
  errors_.ClearMessages();
  std::vector<std::string> errors;
  grid_ = BuildGrid(table, BudgetHeadings(), kBudgetFixedColumns, errors);
  main_marks_.assign(grid_.rows.size(), false);
  for (const std::string& e : errors) errors_.AddMessage(e);
  return errors.empty();
}

bool BudgetUploadModel::LoadSelection(host::SpreadsheetHost& host) {
  const std::optional<SheetTable> table = writeback::LoadSelection(host);
  if (!table) {
    Inform(ui_, kNoSelectionMessage);
    return false;
  }
  return LoadTable(*table);
}

void BudgetUploadModel::Status(std::string_view text) {
  if (progress.status) progress.status(text);
}

void BudgetUploadModel::Progress(int position, int maximum) {
  if (progress.progress) progress.progress(position, maximum);
}

UpdateOutcome BudgetUploadModel::Fail() {
  UpdateOutcome outcome;
  outcome.errors = errors_.messages();
  return outcome;
}

UpdateOutcome BudgetUploadModel::UpdateBudget() {
  errors_.ClearMessages();
  UpdateOutcome outcome;
  if (platform::TrimBlanks(data_folder).empty()) {
    Inform(ui_, kNoFolder);
    outcome.errors.push_back(kNoFolder);
    return outcome;
  }
  if (!AskYesNo(
          ui_,
          "This function will update the budgets based on the selected date\rAre you sure that you wish to continue",
          dialogs::DefaultButton::kNone, "Update Budget")) {
    outcome.cancelled = true;
    return outcome;
  }
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  const pastel::Detection detection = pastel::DetectVersion(btrcall_, folder);
  pastel::Session session(btrcall_);
  session.company_path = folder;
  session.version = detection.version;
  pastel::FileGuard guard(session);
  if (!pastel::IsKnownVersion(detection.version) || !guard.Open(pastel::FileId::kAccmas)) {
    errors_.AddMessage("ERROR: Pastel GL Table could not be opened");
    return Fail();
  }
  pastel::PastelFile& accmas = *session.Loaded(pastel::FileId::kAccmas);
  const int16_t version = detection.version;
  const int code_length = pastel::AccountCodeLength(version);

  // Every row is checked, and every budget cell read, before anything is written.
  std::vector<std::optional<BudgetColumn>> columns;
  for (const std::string& title : grid_.titles) columns.push_back(BudgetColumnOf(title));
  main_marks_.assign(grid_.rows.size(), false);
  std::vector<std::vector<double>> amounts(grid_.rows.size(), std::vector<double>(grid_.titles.size(), 0.0));
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    std::vector<std::string>& row = grid_.rows[r];
    const std::string account = platform::TrimBlanks(row[0]);
    if (CharacterCount(account) > static_cast<size_t>(code_length)) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number is too long</b><br>" +
                         AccountLines(row[0], row[1]) + "<br>An account code has " + std::to_string(code_length) +
                         " characters in this data set");
      continue;
    }
    if (account.empty() || pastel::FindAccount(&accmas, account) != 0) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number not found</b><br>" +
                         AccountLines(row[0], row[1]));
      continue;
    }
    const pastel::Accmas record(accmas);
    if (platform::TrimBlanks(row[1]).empty()) row[1] = record.Description();
    if (record.IsMainAccount()) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number is main account</b><br>" +
                         AccountLines(row[0], row[1]) + "<br>You can not update the budget on a main account");
      main_marks_[r] = true;
    }
    for (size_t c = kBudgetFixedColumns; c < row.size(); ++c) {
      if (!columns[c]) continue;
      const std::optional<double> amount = CellNumber(row[c]);
      if (amount) {
        amounts[r][c] = *amount;
      } else {
        errors_.AddMessage(std::string(kCheckMark) + "<b>Reading numeric value</b><br>" +
                           AccountLines(account, row[1]) + "<br>Column Number " + std::to_string(c + 1));
      }
    }
  }
  if (errors_.MessageCount() > 0) return Fail();

  try {
    const int16_t begun = accmas.BeginTransaction();
    if (begun != 0) {
      errors_.AddMessage(std::string(kWriteMark) + "<b>The update could not be started</b><br>" +
                         RecordManagerError(begun));
      return Fail();
    }
    const int total = static_cast<int>(grid_.rows.size());
    Progress(0, total);
    std::vector<std::string> mains;  // main parts whose totals are made again, in row order
    for (size_t r = 0; r < grid_.rows.size(); ++r) {
      const std::string account = platform::TrimBlanks(grid_.rows[r][0]);
      Status("Updating: " + account);
      const int16_t read = pastel::FindAccount(&accmas, account);
      if (read != 0) {
        // Nothing is written without its own record loaded: the buffer would still hold another account.
        errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to read account " + dialogs::HtmlEscape(account) +
                           "</b><br>" + RecordManagerError(read));
      } else {
        for (size_t c = kBudgetFixedColumns; c < grid_.titles.size(); ++c) {
          if (columns[c]) pastel::WriteBudget(accmas, columns[c]->set, columns[c]->period, amounts[r][c]);
        }
        const int16_t updated = accmas.Update();
        if (updated != 0) {
          errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to update account " + dialogs::HtmlEscape(account) +
                             "</b><br>" + RecordManagerError(updated));
        }
      }
      const std::string main = pastel::MainAccountPart(account, version);
      if (pastel::SubAccountPart(account, version) != "000" &&
          std::find(mains.begin(), mains.end(), main) == mains.end()) {
        mains.push_back(main);
      }
      Progress(static_cast<int>(r) + 1, total);
    }

    Status("Updating Master Totals ");
    for (const std::string& main : mains) {
      const std::string main_code = main + "000";
      // A sub-account whose main account is missing has nowhere to put totals.
      if (pastel::FindAccount(&accmas, main_code) != 0) continue;
      double sums[3][pastel::kPeriods] = {};
      pastel::Walk(
          &accmas, 0, [&](pastel::PastelFile& f) { f.SetKeyText(main_code, 0, code_length); },
          [&](const pastel::PastelFile& f) {
            return pastel::MainAccountPart(pastel::Accmas(f).AccountCode(), version) == main;
          },
          [&](const pastel::PastelFile& f) {
            const pastel::Accmas a(f);
            if (a.AccountCode() == main_code) return;
            for (int n = 1; n <= pastel::kPeriods; ++n) {
              sums[0][n - 1] += a.BudgetThisYear(n);
              sums[1][n - 1] += a.BudgetLastYear(n);
              sums[2][n - 1] += a.BudgetNextYear(n);
            }
          });
      if (pastel::FindAccount(&accmas, main_code) != 0) {
        errors_.AddMessage(std::string(kWriteMark) + "<b>Account does not exist " + dialogs::HtmlEscape(main_code) +
                           "</b>");
        continue;
      }
      for (int n = 1; n <= pastel::kPeriods; ++n) {
        pastel::WriteBudget(accmas, 'C', n, sums[0][n - 1]);
        pastel::WriteBudget(accmas, 'L', n, sums[1][n - 1]);
        pastel::WriteBudget(accmas, 'F', n, sums[2][n - 1]);
      }
      const int16_t updated = accmas.Update();
      if (updated != 0) {
        errors_.AddMessage(std::string(kWriteMark) + "<b>Failed to update account " + dialogs::HtmlEscape(main_code) +
                           "</b><br>" + RecordManagerError(updated));
      }
    }

    if (errors_.MessageCount() > 0) {
      accmas.AbortTransaction();
      return Fail();
    }
    const int16_t committed = accmas.EndTransaction();
    if (committed != 0) {
      errors_.AddMessage(std::string(kWriteMark) + "<b>The budgets could not be saved</b><br>" +
                         RecordManagerError(committed));
      if (accmas.IsInTransaction()) accmas.AbortTransaction();
      return Fail();
    }
    outcome.ok = true;
    outcome.rows = total;
    outcome.caption = "Uploading Budgets";
    outcome.text = "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The budgets have been uploaded to Pastel";
    return outcome;
  } catch (const std::exception&) {
    errors_.AddMessage(std::string(kWriteMark) + "<b>Unexpected Error during update</b");
  }
  if (accmas.IsInTransaction()) accmas.AbortTransaction();
  return Fail();
}

UpdateOutcome BudgetUploadModel::CreateImportFile(const std::string& path, BudgetSet set) {
  errors_.ClearMessages();
  UpdateOutcome outcome;
  if (platform::TrimBlanks(data_folder).empty()) {
    Inform(ui_, kNoFolder);
    outcome.errors.push_back(kNoFolder);
    return outcome;
  }
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  const int16_t version = pastel::DetectVersion(btrcall_, folder).version;
  if (!AskYesNo(ui_,
                "This process will create an import file that can be imported in to Pastel manually Pastel imports "
                "only a single budget set at a time\r\rDo you wish to create Budget Pastel Import file",
                dialogs::DefaultButton::kYes)) {
    outcome.cancelled = true;
    return outcome;
  }
  if (path.empty()) {
    outcome.cancelled = true;
    return outcome;
  }
  if (platform::FileExists(path) &&
      !AskYesNo(ui_, "Filename: " + path + " already exists" + "\r\r" + "Do you wish to overwrite",
                dialogs::DefaultButton::kNone)) {
    outcome.cancelled = true;
    return outcome;
  }
  // The file names accounts by their code; a code cut to fit would name another account.
  const size_t code_length = static_cast<size_t>(pastel::AccountCodeLength(version));
  for (const std::vector<std::string>& row : grid_.rows) {
    if (CharacterCount(platform::TrimBlanks(row[0])) > code_length) {
      errors_.AddMessage(std::string(kCheckMark) + "<b>Account number is too long</b><br>" +
                         AccountLines(row[0], row[1]) + "<br>An account code has " + std::to_string(code_length) +
                         " characters in this data set");
    }
  }
  if (errors_.MessageCount() > 0) return Fail();
  Status("Writing Budget Set");
  std::vector<std::string> lines;
  for (size_t r = 0; r < grid_.rows.size(); ++r) lines.push_back(BudgetImportLine(grid_, r, set));
  if (const std::optional<std::string> failure = WriteImportFile(path, lines)) {
    errors_.AddMessage("ERROR: While saving import file \r\r" + dialogs::HtmlEscape(*failure));
    return Fail();
  }
  outcome.ok = true;
  outcome.rows = static_cast<int>(lines.size());
  outcome.file = path;
  outcome.caption = "Import File Created";
  outcome.text =
      "The import journal file has been created. You can now import this in to Pastel<br><br>file created: <b>" +
      dialogs::HtmlEscape(path) + "</b>";
  return outcome;
}

}  // namespace tallyx::writeback
