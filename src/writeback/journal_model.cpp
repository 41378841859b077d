// The journal import window's model; see journal_model.h.
#include "writeback/journal_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>

#include "dialogs/html_text.h"
#include "pastel/batch_lines.h"
#include "pastel/bfile.h"
#include "pastel/calendar.h"
#include "pastel/customers.h"
#include "pastel/data_set.h"
#include "pastel/file_table.h"
#include "pastel/gl.h"
#include "pastel/gl_parameters.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "pastel/transaction_scope.h"
#include "pastel/users.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/short_date.h"
#include "platform/text.h"
#include "writeback/import_file.h"
#include "writeback/import_settings.h"
#include "writeback/journal_import.h"

namespace tallyx::writeback {
namespace {

using dialogs::HtmlEscape;
using pastel::FileId;
using platform::Variant;
using platform::VariantType;

constexpr char kLineErrorMark[] = "<IMG Src=\"idx:7\">";
constexpr char kFileErrorMark[] = "<IMG Src=\"idx:8\">";
constexpr char kRollbackMark[] = "<IMG Src=\"idx:9\">";
constexpr char kUnexpected[] = "<b>Unexpected Error - Rolling back transfer<b>";
constexpr char kNoDataFolder[] = "Please enter the location of your Sage Pastel company data";
// OpenFiles takes the first account of this financial category as the retained income account that
// CheckRow refuses.
constexpr int kRetainedIncomeCategory = 15;

// A cell read as a number: empty, a number, or something else.
enum class CellKind { kEmpty, kValue, kInvalid };

// Only empty cells and texts of blanks count as blank; a number is never blank.
bool IsBlankCell(const Variant& cell) {
  return cell.IsEmpty() || (cell.type() == VariantType::kText && platform::IsBlankText(cell.text()));
}

CellKind NumberCell(const Variant& cell, double* value) {
  *value = 0;
  if (IsBlankCell(cell)) return CellKind::kEmpty;
  switch (cell.type()) {
    case VariantType::kInteger:
    case VariantType::kDouble:
    case VariantType::kCurrency:
      *value = platform::AsDouble(cell);
      return std::isfinite(*value) ? CellKind::kValue : CellKind::kInvalid;
    case VariantType::kText: {
      const std::string text = platform::TrimBlanks(cell.text());
      char* end = nullptr;
      // Trimmed text must parse to its end and be finite: "12.5" gives a value, while "12.5x" and
      // "inf" are invalid. Types such as dates fall to the default and are invalid.
      const double parsed = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || *end != '\0' || !std::isfinite(parsed)) return CellKind::kInvalid;
      *value = parsed;
      return CellKind::kValue;
    }
    default: return CellKind::kInvalid;
  }
}

CellKind IntegerCell(const Variant& cell, int* value) {
  *value = 0;
  double number = 0;
  const CellKind kind = NumberCell(cell, &number);
  if (kind != CellKind::kValue) return kind;
  // Only whole numbers in the int16 range pass: 3.0 gives 3, while 3.5 and 40000 are invalid.
  if (number != std::floor(number) || number < std::numeric_limits<int16_t>::min() ||
      number > std::numeric_limits<int16_t>::max()) {
    return CellKind::kInvalid;
  }
  *value = static_cast<int>(number);
  return CellKind::kValue;
}

// A date cell: a date, or a text in the short date format or as YYYY-MM-DD.
CellKind DateCell(const Variant& cell, platform::Date* value) {
  // An empty cell leaves *value untouched, so the caller's default date (the post date) stands.
  if (IsBlankCell(cell)) return CellKind::kEmpty;
  if (cell.type() == VariantType::kDate) {
    *value = platform::AsDate(cell);
    return value->IsValid() ? CellKind::kValue : CellKind::kInvalid;
  }
  if (cell.type() != VariantType::kText) return CellKind::kInvalid;
  const std::string text = platform::TrimBlanks(cell.text());
  // YYYY-MM-DD is tried before the user's short date format.
  if (auto date = platform::Date::ParseIso(text)) {
    *value = *date;
    return CellKind::kValue;
  }
  if (auto date = platform::ParseShortDate(text)) {
    *value = *date;
    return CellKind::kValue;
  }
  return CellKind::kInvalid;
}

std::string Trimmed(const Variant& cell) { return platform::TrimBlanks(CellText(cell)); }

// Accepts the periods the engine understands: 0, 1 to 13, and 101 to 113.
bool ValidPeriod(int period) {
  return period == 0 || (period >= 1 && period <= 13) || (period >= 101 && period <= 113);
}

// The separator of the user's short date pattern ("/" in dd/MM/yyyy).
char DateSeparator() {
  // The first character that is neither a letter nor a space is taken, so "yyyy-MM-dd" gives '-'.
  // A pattern with none falls back to '/'.
  for (const char c : platform::ShortDatePattern()) {
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ') return c;
  }
  return '/';
}

std::string ImportDate(const platform::Date& date) {
  const char separator = DateSeparator();
  char text[16];
  // The order is always day, month, year whatever the pattern. Day 5 and month 3 with '/' give
  // "05/03/" followed by the four-digit year.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", date.day, separator, date.month, separator, date.year);
  return text;
}

}  // namespace

JournalImportModel::JournalImportModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings)
    : WriteBackModel(session, ui, settings) {}

// The post date is set to today on every load and is not among the saved settings.
void JournalImportModel::LoadSettings() {
  const ImportSettings saved = LoadImportSettings(settings_);
  data_folder = saved.data_folder;
  pastel_app = saved.pastel_app;
  entry_type = saved.entry_type;
  user = saved.user_id;
  post_date = session_.clock.Today();
}

void JournalImportModel::SaveSettings() {
  // An unselected entry type is saved as 0. A failed write is not reported.
  SaveImportSettings(settings_, {data_folder, pastel_app, entry_type.value_or(0), user});
}

void JournalImportModel::PlaceTable(const SheetTable& table) {
  // Column errors clear every row, so a badly laid-out selection cannot be imported.
  grid_ = PlaceColumns(table, kJournalTitles);
  for (const std::string& error : grid_.errors) errors_.AddMessage(error);
  if (errors_.MessageCount() != 0) grid_.rows.clear();
}

void JournalImportModel::NoSelection() {
  Inform(kNoImportAreaMessage);
  grid_ = {};
}

bool JournalImportModel::FillLists() {
  // Both lists are emptied first, so a data folder that fails leaves them empty. The result is
  // false only for an unknown layout version; files that fail to open just leave a list empty.
  entry_types_.clear();
  users_.clear();
  if (!pastel::IsLayoutVersion(EnterDataFolder().version)) return false;
  pastel::FileGuard guard(session_);
  if (guard.Open(FileId::kAccprmgl) && session_.Loaded(FileId::kAccprmgl)->GetFirst() == 0) {
    const pastel::Accprmgl prmgl(*session_.Loaded(FileId::kAccprmgl));
    for (int n = 1; n <= pastel::kEntryTypeNames; ++n) {
      const std::string name = prmgl.EntryTypeName(n);
      // Entry types without a name are left out, and only users numbered below 100 are listed.
      if (!name.empty()) entry_types_.push_back({n, name});
    }
  }
  if (guard.Open(FileId::kAccuser)) {
    pastel::WalkUsers(session_.Loaded(FileId::kAccuser), [&](const pastel::PastelFile& file) {
      const pastel::PastelUser record(file);
      if (record.UserNo() < 100) users_.push_back({record.UserNo(), platform::TrimBlanks(record.UserName())});
    });
  }
  return true;
}

std::optional<int16_t> JournalImportModel::CheckSettings() {
  // A missing entry type stops at once. The later checks only add messages and go on, so callers
  // must look at errors_ as well as the result.
  if (!entry_type) {
    Inform("No Pastel entry type has been selected");
    errors_.AddMessage("<b>No Pastel entry type has been selected</b>");
    return std::nullopt;
  }
  // Everything is checked before any file is made: the settings, the data folder, then every row.
  if (platform::IsBlankText(pastel_app) && !create_without_template) {
    errors_.AddMessage("<b> The Pastel application folder has not been defined</b>");
  }
  if (*entry_type < 1 || *entry_type > 90) errors_.AddMessage("<b> Entry Type has not been defined</b>");
  if (user < 0 || user > 99) errors_.AddMessage("<b> User ID has not been defined</b>");
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  // Only a folder without a data set, or one of unknown version, returns nullopt.
  if (!pastel::IsPastelDirectory(folder)) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Pastel data</b><br><br>" + HtmlEscape(folder) +
                       " holds no Pastel data set (accmas.dat)");
    return std::nullopt;
  }
  const pastel::Detection detection = EnterDataFolder();
  if (!pastel::IsLayoutVersion(detection.version)) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Pastel data</b><br><br>" + HtmlEscape(folder) +
                       ": " + HtmlEscape(detection.company_name));
    return std::nullopt;
  }
  // The window offers only the named entry types and the users of the data set; any other value (from the
  // command line or old settings) would write a batch that Pastel shows to nobody.
  FillLists();
  auto listed = [](const std::vector<ListEntry>& list, int value) {
    return std::any_of(list.begin(), list.end(), [&](const ListEntry& e) { return e.value == value; });
  };
  // Values already reported as out of range are not checked against the lists again.
  if (*entry_type >= 1 && *entry_type <= 90 && !listed(entry_types_, *entry_type)) {
    errors_.AddMessage("<b> Entry Type " + std::to_string(*entry_type) + " has no name in this data set</b>");
  }
  if (user >= 0 && user <= 99 && !listed(users_, user)) {
    errors_.AddMessage("<b> User ID " + std::to_string(user) + " is not a user of this data set</b>");
  }
  return detection.version;
}

bool JournalImportModel::OpenFiles(pastel::FileGuard& guard, Accounts& accounts) {
  Status("Opening Required Tables...");
  const struct {
    FileId id;
    const char* message;
  } files[] = {
      {FileId::kAccmasd, " <b>ERROR Opening Customer Master File</b>"},
      {FileId::kAccmasc, " <b>ERROR Opening Supplier Master File</b>"},
      {FileId::kAccmas, " <b>ERROR Opening General Ledger Master File</b>"},
      {FileId::kAccprmgl, " <b>ERROR Opening Parameter File</b>"},
      {FileId::kAccjcode, " <b>ERROR Opening Cost Codes File</b>"},
      {FileId::kAccfcurr, " <b>ERROR Opening Exchange Rates File</b>"},
      {FileId::kAccprmtx, " <b>ERROR Opening Tax Rates File</b>"},
      {FileId::kAccprmst, "<b>ERROR Opening Parameter file (ST)</b>"},
      {FileId::kAccoi, "<b>ERROR Opening Open item file</b>"},
  };
  // Every file is tried before stopping, so one run reports every file that failed to open.
  for (const auto& f : files) {
    if (!guard.Open(f.id)) errors_.AddMessage(std::string(kFileErrorMark) + f.message);
  }
  // The messages of the settings stop the command here too, once every file has been tried.
  if (errors_.MessageCount() != 0) return false;
  // Version 1 data uses 6-character GL codes and the others use 7.
  accounts.account_width = session_.version == 1 ? 6 : 7;
  // The slot is open here, since a failed open would have stopped above. If the record does not
  // read, the control accounts stay empty and never match a non-empty code.
  if (pastel::PastelFile* prmgl = session_.Loaded(FileId::kAccprmgl); prmgl->GetFirst() == 0) {
    const pastel::Accprmgl parameters(*prmgl);
    accounts.customer_control = parameters.CustomerControlAccount();
    accounts.supplier_control = parameters.SupplierControlAccount();
  }
  pastel::WalkFinancialCategory(session_.Loaded(FileId::kAccmas), kRetainedIncomeCategory,
                                [&](const pastel::PastelFile& f) {
                                  // Only the first account walked in the category is kept.
                                  if (accounts.retained_income.empty()) {
                                    accounts.retained_income = platform::TrimBlanks(pastel::Accmas(f).AccountCode());
                                  }
                                });
  return true;
}

std::string JournalImportModel::CheckRow(SheetRow& row, int sheet_row, const Accounts& accounts, TJournalImport& line) {
  // Text cells are upper-cased in the grid itself, so the import file written later sees the same
  // codes.
  for (const int c : {kTypeColumn, kAccountColumn, kCostCodeColumn, kReferenceColumn}) {
    if (row[static_cast<size_t>(c)].type() == VariantType::kText) {
      row[static_cast<size_t>(c)] = Variant::Text(platform::UpperAscii(row[static_cast<size_t>(c)].text()));
    }
  }
  std::string message;
  // Each failure appends its own bold line naming the sheet row. A row can collect several
  // failures, and `line` is filled only when there are none.
  const auto fail = [&](std::string_view test, const Variant& cell) {
    message += "<b>Line # - " + std::to_string(sheet_row) + std::string(test) + HtmlEscape(CellText(cell)) + "</b><br>";
  };
  // Applied to the account of G lines and to the contra of every line. Blank codes are skipped.
  const auto control_tests = [&](const Variant& cell) {
    const std::string code = Trimmed(cell);
    if (code.empty()) return;
    if (code == accounts.customer_control) fail(" The Debtor control account cannot be used in a journal ", cell);
    if (code == accounts.supplier_control) fail(" The Creditor control account cannot be used in a journal ", cell);
    if (code == accounts.retained_income) fail(" The retained income account cannot be used in a journal ", cell);
  };
  const auto gl_account_valid = [&](const std::string& code) {
    // The length limit is checked before the lookup, so a code longer than the data set's width
    // fails even if a prefix would match.
    return code.size() <= static_cast<size_t>(accounts.account_width) &&
           pastel::FindAccount(session_.Loaded(FileId::kAccmas), code) == 0;
  };
  for (int c = 0; c < kJournalColumnCount; ++c) {
    if (row[static_cast<size_t>(c)].type() == VariantType::kError) {
      fail(" " + std::string(kJournalTitles[static_cast<size_t>(c)]) + " holds an error value ", Variant());
    }
  }
  const Variant& account_cell = row[kAccountColumn];
  const std::string type = Trimmed(row[kTypeColumn]);
  const std::string account = Trimmed(account_cell);
  // An empty type fails both tests and gets two messages.
  if (type.empty()) fail(" Type must be G,C or D ", account_cell);
  if (type != "G" && type != "C" && type != "D") {
    fail(" Type must be G=General Ledger<br>D=Debtor(Customer)<br> or C=Creditor(Supplier)<br>", account_cell);
  }
  if (type == "G") {
    if (!gl_account_valid(account)) fail(" GL account not valid ", account_cell);
    control_tests(account_cell);
  }
  if (type == "D" && pastel::FindCustomer(session_.Loaded(FileId::kAccmasd), account) != 0) {
    fail(" Customer account not valid ", account_cell);
  }
  if (type == "C" && pastel::FindSupplier(session_.Loaded(FileId::kAccmasc), account) != 0) {
    fail(" Supplier account not valid ", account_cell);
  }
  // Customer and supplier codes are looked up untrimmed of length, then separately refused when
  // longer than 6.
  if ((type == "D" || type == "C") && account.size() > 6) {
    fail(" Customer and Supplier accounts not be longer than 6 characters ", account_cell);
  }
  const std::string cost_code = Trimmed(row[kCostCodeColumn]);
  if (!cost_code.empty() &&
      (cost_code.size() > 5 || pastel::FindJobCode(session_.Loaded(FileId::kAccjcode), cost_code) != 0)) {
    fail(" Cost code not valid ", row[kCostCodeColumn]);
  }
  const std::string contra = Trimmed(row[kContraColumn]);
  // A contra of zeros means none: "0000000" always, and "000000" only in 6-character data.
  const bool zero_contra = contra == "0000000" || (accounts.account_width == 6 && contra == "000000");
  if (!contra.empty() && !zero_contra && !gl_account_valid(contra)) fail(" GL account not valid ", row[kContraColumn]);
  control_tests(row[kContraColumn]);
  int period = 0;
  // An empty period reads as 0 and is valid; it is worked out from the date below.
  if (IntegerCell(row[kPeriodColumn], &period) == CellKind::kInvalid || !ValidPeriod(period)) {
    fail(" Period not valid ", row[kPeriodColumn]);
  }
  // An empty date cell keeps the post date.
  platform::Date date = post_date;
  if (DateCell(row[kDateColumn], &date) == CellKind::kInvalid) fail(" Date not valid ", row[kDateColumn]);
  double amount = 0;
  if (NumberCell(row[kAmountColumn], &amount) == CellKind::kInvalid) fail(" Amount not valid ", row[kAmountColumn]);
  int tax_type = 0;
  if (IntegerCell(row[kTaxCodeColumn], &tax_type) == CellKind::kInvalid || tax_type < 0 || tax_type > 99) {
    fail(" Tax code not valid ", row[kTaxCodeColumn]);
  }
  int discount_tax_type = 0;
  if (IntegerCell(row[kDiscountTaxTypeColumn], &discount_tax_type) == CellKind::kInvalid || discount_tax_type < 0 ||
      discount_tax_type > 99) {
    fail(" Discount tax type not valid ", row[kDiscountTaxTypeColumn]);
  }
  if (!message.empty()) return message;
  // The line as the engine takes it.
  line.Period = static_cast<int16_t>(period);
  // The date is written in the short date format that the engine parses back.
  line.TransDate = platform::FormatShortDate(date);
  // The window turns period 0 into the period of the date in the GL calendar before the line
  // reaches the engine.
  if (line.Period == 0) {
    line.Period = static_cast<int16_t>(pastel::PeriodOfDateIn(*session_.Loaded(FileId::kAccprmgl), date));
  }
  line.LineType = type;
  line.Account = pastel::FirstCharacters(CellText(account_cell), type == "D" || type == "C" ? 6 : 7);
  line.Reference = CellText(row[kReferenceColumn]);
  line.Description = CellText(row[kDescriptionColumn]);
  line.Amount = amount;
  line.TaxType = static_cast<int16_t>(tax_type);
  // An empty tax amount or exchange rate stays 0, which tells the engine to work it out itself.
  NumberCell(row[kTaxAmountColumn], &line.TaxAmount);
  line.ProjectCode = CellText(row[kCostCodeColumn]);
  line.Contra = CellText(row[kContraColumn]);
  NumberCell(row[kExchangeRateColumn], &line.ExchangeRate);
  line.DiscountTaxType = static_cast<int16_t>(discount_tax_type);
  return message;
}

JournalImportModel::Lines JournalImportModel::ValidateRows(const Accounts& accounts) {
  Status("Validating Journal Data");
  const int rows = DataRows();
  Lines lines;
  for (int r = 1; r <= rows; ++r) {
    TJournalImport line;
    // grid_.rows is read from index 1, and the sheet row number is first_row + r for messages.
    const int sheet_row = grid_.first_row + r;
    const std::string message = CheckRow(grid_.rows[static_cast<size_t>(r)], sheet_row, accounts, line);
    Progress(r, rows);
    if (!message.empty()) {
      errors_.AddMessage(message);
      continue;
    }
    lines.lines.push_back(std::move(line));
    lines.sheet_rows.push_back(sheet_row);
  }
  // The lines are returned even when some rows failed, but the caller stops on any message. The
  // count checks run only when every row passed.
  if (errors_.MessageCount() != 0) return lines;
  if (rows == 0) {
    errors_.AddMessage(std::string(kLineErrorMark) + "<b>There are no journal lines to transfer</b>");
  } else if (rows > kMaxBatchLines) {
    errors_.AddMessage("<b>Too many lines have been added to batch. Aborting</b>");
  }
  return lines;
}

bool JournalImportModel::ConfirmPeriods() {
  const int rows = DataRows();
  for (int r = 1; r <= rows; ++r) {
    const SheetRow& row = grid_.rows[static_cast<size_t>(r)];
    int period = 0;
    platform::Date date;
    // Rows without a readable non-zero period and a readable date are not compared.
    if (IntegerCell(row[kPeriodColumn], &period) != CellKind::kValue || period == 0 ||
        DateCell(row[kDateColumn], &date) != CellKind::kValue) {
      continue;
    }
    // The first mismatch asks once and the answer covers every row. Declining adds a message and
    // returns false.
    if (pastel::PeriodOfDateIn(*session_.Loaded(FileId::kAccprmgl), date) != period) {
      if (!Ask("At least one entry has a date outside the expected Pastel period range for that date\r\r"
               "Would you still like to continue with the transfer",
               dialogs::DefaultButton::kNo)) {
        errors_.AddMessage("At least one date and period do not match the expected range");
        return false;
      }
      return true;
    }
  }
  return true;
}

bool JournalImportModel::OpenBatchFile(TPastelJrnlImport& engine, int rows) {
  // Only now is a file made: the batch file, when it does not exist yet.
  Status("Creating Batch File");
  engine.CreateBatchFile();
  // CreateBatchFile reports failure through ErrorCode only.
  if (engine.ErrorCode != 0) {
    errors_.AddMessage("<b> Batch file could not be created. Aborting</b>");
    return false;
  }
  Status("Writing Batch File");
  // Only the file name is passed, because OpenBatch opens it in the company folder.
  const std::string batch_name = std::filesystem::path(platform::NativePath(engine.BatchFileName)).filename().string();
  int32_t existing = 0;
  const bool opened = pastel::OpenBatch(session_, session_.company_path, batch_name);
  // The status is either the open failure or that of counting the lines already in the batch.
  const int16_t status = opened ? session_.batch->CountRecords(&existing) : session_.last_open_status;
  if (status != 0) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Batch file</b><br><br>Batch file " +
                       HtmlEscape(engine.BatchFileName) + " could not be accessed<br><br>Last Pervasive Error No. " +
                       std::to_string(status) + " " + pastel::StatusText(status));
    return false;
  }
  // The existing and new lines together may not exceed kMaxBatchLines. For example, 1990 existing
  // lines plus 20 new ones are refused.
  if (existing + rows > kMaxBatchLines) {
    errors_.AddMessage("<b>Too many lines have been added to batch. Aborting</b>");
    return false;
  }
  return true;
}

std::optional<int> JournalImportModel::WriteLines(TPastelJrnlImport& engine, const Lines& lines) {
  pastel::PastelFile& batch = *session_.batch;
  // One transaction for every write of the run.
  pastel::TransactionScope transaction(batch);
  if (const int16_t status = transaction.Begin(); status != 0) {
    errors_.AddMessage(std::string(kRollbackMark) + "<b>ERROR: The transfer could not be started</b><br>" +
                       std::to_string(status) + " " + pastel::StatusText(status));
    return std::nullopt;
  }
  try {
    Status("Writing Lines to Batch File");
    const int rows = static_cast<int>(lines.lines.size());
    Progress(0, rows);
    int open_items = 0;
    // A failing line does not stop the loop. Every line is tried, so all failures are listed, and
    // then nothing is committed.
    for (size_t i = 0; i < lines.lines.size(); ++i) {
      engine.AddLine(lines.lines[i]);
      if (engine.ErrorCode != 0) {
        errors_.AddMessage(std::string(kLineErrorMark) + "<b>Error adding line # " +
                           std::to_string(lines.sheet_rows[i]) + " to batch file</b><br>Message: " +
                           HtmlEscape(engine.ErrorMessage) + " (" + std::to_string(engine.ErrorCode) + ")");
      } else if (pastel::BatchLine(batch).OpenItemNo() != 0) {
        ++open_items;
      }
      Progress(static_cast<int>(i) + 1, rows);
    }
    if (errors_.MessageCount() != 0) return std::nullopt;
    if (const int16_t status = transaction.Commit(); status != 0) {
      errors_.AddMessage(std::string(kRollbackMark) +
                         "<b>ERROR: The transfer could not be committed and was rolled back</b><br>Pervasive code " +
                         std::to_string(status) + " " + pastel::StatusText(status));
      return std::nullopt;
    }
    return open_items;
  } catch (const std::exception& e) {
    // Any exception leaves without Commit and is reported as a rollback.
    errors_.AddMessage(std::string(kRollbackMark) + kUnexpected + "<br>" + HtmlEscape(e.what()));
  }
  return std::nullopt;
}

Outcome JournalImportModel::CreateBatch() {
  Outcome outcome;
  // The order matters: confirm, check settings, open files, validate every row and confirm periods
  // all happen before any file is made. CheckSettings fails here only on nullopt; its other
  // messages stop the run in OpenFiles.
  if (!Start(outcome, kNoDataFolder,
             "This will transfer the selected transactions across to the Pastel batch system\r\r"
             "Are you sure that you wish to continue",
             dialogs::DefaultButton::kNo) ||
      !CheckSettings()) {
    return Finish(outcome);
  }
  Progress(0, DataRows());
  pastel::FileGuard guard(session_);
  Accounts accounts;
  if (!OpenFiles(guard, accounts)) return Finish(outcome);
  const Lines lines = ValidateRows(accounts);
  if (errors_.MessageCount() != 0 || !ConfirmPeriods()) return Finish(outcome);

  TPastelJrnlImport engine(session_);
  engine.PastelAppFolder = pastel_app;
  engine.UserID = user;
  engine.EntryType = *entry_type;
  engine.CreateWithoutTemplate = create_without_template;
  pastel::BatchGuard batch_guard(session_);
  const bool opened = OpenBatchFile(engine, DataRows());
  // The batch name is kept even when opening fails, so the outcome can name the file.
  outcome.file = engine.BatchFileName;
  if (!opened) return Finish(outcome);
  const std::optional<int> open_items = WriteLines(engine, lines);
  if (!open_items) return Finish(outcome);
  outcome.count = static_cast<int>(lines.lines.size());
  outcome.open_items = *open_items;
  outcome.caption = "Import in to Pastel complete";
  outcome.text =
      "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The journal details have been transfered to Pastel and "
      "should now be reviewed and posted if correct.<br><br>If you need to delete the batch outside of Pastel then "
      "the file created was:-<br><br><b>" +
      HtmlEscape(engine.BatchFileName) + "</b>";
  return Finish(outcome);
}

std::string JournalImportModel::ImportFileLine(const SheetRow& row, const pastel::PastelFile& prmgl) {
  // The row is written as it stands, without validation. Unreadable numbers become 0, and
  // unreadable rates become 1.0.
  int period = 0;
  IntegerCell(row[kPeriodColumn], &period);
  platform::Date date = post_date;
  const bool has_date = DateCell(row[kDateColumn], &date) == CellKind::kValue;
  if (!has_date) date = post_date;
  // Period 0 is turned into the date's period only when the row has a readable date; otherwise 0
  // is written.
  if (period == 0 && has_date) period = pastel::PeriodOfDateIn(prmgl, date);
  const std::string type = CellText(row[kTypeColumn]);
  const std::string trimmed_type = platform::TrimBlanks(type);
  std::string account = Trimmed(row[kAccountColumn]);
  // The type goes out untrimmed. The account is trimmed and, for customers and suppliers, cut to 6
  // characters.
  if (trimmed_type == "D" || trimmed_type == "C") account = pastel::FirstCharacters(account, 6);
  double amount = 0, tax_amount = 0, exchange = 0, bank = 0, discount = 0, home = 0;
  NumberCell(row[kAmountColumn], &amount);
  NumberCell(row[kTaxAmountColumn], &tax_amount);
  if (NumberCell(row[kExchangeRateColumn], &exchange) != CellKind::kValue) exchange = 1.0;
  if (NumberCell(row[kBankRateColumn], &bank) != CellKind::kValue) bank = 1.0;
  NumberCell(row[kDiscountAmountColumn], &discount);
  NumberCell(row[kHomeAmountColumn], &home);
  int tax_type = 0, discount_tax_type = 0;
  IntegerCell(row[kTaxCodeColumn], &tax_type);
  IntegerCell(row[kDiscountTaxTypeColumn], &discount_tax_type);
  // Customer credits and supplier debits are marked "A"; every other line leaves that field empty.
  const bool allocate = (trimmed_type == "D" && amount < 0) || (trimmed_type == "C" && amount > 0);
  const std::vector<std::string> fields = {std::to_string(period),
                                           ImportDate(date),
                                           type,
                                           account,
                                           Trimmed(row[kReferenceColumn]),
                                           Trimmed(row[kDescriptionColumn]),
                                           platform::FixedNumberText(amount, 2),
                                           std::to_string(tax_type),
                                           platform::FixedNumberText(tax_amount, 2),
                                           allocate ? "A" : "",
                                           Trimmed(row[kCostCodeColumn]),
                                           Trimmed(row[kContraColumn]),
                                           platform::FixedNumberText(exchange, 4),
                                           platform::FixedNumberText(bank, 4),
                                           "0",
                                           std::to_string(discount_tax_type),
                                           platform::FixedNumberText(discount, 2),
                                           platform::FixedNumberText(home, 2)};
  return ImportLine(fields);
}

Outcome JournalImportModel::CreateImportFile(const std::string& path) {
  Outcome outcome;
  if (!Start(outcome, kNoDataFolder,
             "This function will create an import file that can be imported in to Pastel This can be used where you "
             "do not have direct access to Pastel, or require another user to import the batch\r\rDo you wish to "
             "continue",
             dialogs::DefaultButton::kYes)) {
    return Finish(outcome);
  }
  // A blank path counts as cancelled, with no message.
  if (platform::IsBlankText(path)) {
    outcome.cancelled = true;
    return Finish(outcome);
  }
  // Declining to overwrite an existing file adds a message and counts as cancelled.
  if (platform::FileExists(path) &&
      !Ask("Filename: " + path + "\rAlready exists\r\rDo you wish to overwrite existing file",
           dialogs::DefaultButton::kNo, "File Exists")) {
    errors_.AddMessage("<b>The import file was not written</b><br>" + HtmlEscape(path) + " already exists");
    outcome.cancelled = true;
    return Finish(outcome);
  }
  Status("Creating Pastel Import Journal File");
  const int16_t version = EnterDataFolder().version;
  pastel::FileGuard guard(session_);
  // The GL parameter record must read, because ImportFileLine needs its calendar to work out
  // periods.
  if (!pastel::IsLayoutVersion(version) || !guard.Open(FileId::kAccprmgl) ||
      session_.Loaded(FileId::kAccprmgl)->GetFirst() != 0) {
    errors_.AddMessage("ERROR: Opening GL Parameter table");
    return Finish(outcome);
  }
  const int rows = DataRows();
  std::vector<std::string> text_lines;
  // Every grid row is written, whatever it holds, and the whole file is written at once at the
  // end.
  for (int r = 1; r <= rows; ++r) {
    Status("Writing Line #: " + std::to_string(grid_.first_row + r));
    text_lines.push_back(ImportFileLine(grid_.rows[static_cast<size_t>(r)], *session_.Loaded(FileId::kAccprmgl)));
    Progress(r, rows);
  }
  return WriteImportLines(path, text_lines, "journal");
}

}  // namespace tallyx::writeback
