// The journal import window's model; see journal_model.h.
#include "writeback/journal_model.h"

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
#include "pastel/openers.h"
#include "pastel/session.h"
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
constexpr int kRetainedIncomeCategory = 15;

// A cell read as a number: empty, a number, or something else.
enum class CellKind { kEmpty, kValue, kInvalid };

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
  if (number != std::floor(number) || number < std::numeric_limits<int16_t>::min() ||
      number > std::numeric_limits<int16_t>::max()) {
    return CellKind::kInvalid;
  }
  *value = static_cast<int>(number);
  return CellKind::kValue;
}

// A date cell: a date, or a text in the short date format or as YYYY-MM-DD.
CellKind DateCell(const Variant& cell, platform::Date* value) {
  if (IsBlankCell(cell)) return CellKind::kEmpty;
  if (cell.type() == VariantType::kDate) {
    *value = platform::AsDate(cell);
    return value->IsValid() ? CellKind::kValue : CellKind::kInvalid;
  }
  if (cell.type() != VariantType::kText) return CellKind::kInvalid;
  const std::string text = platform::TrimBlanks(cell.text());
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

bool ValidPeriod(int period) {
  return period == 0 || (period >= 1 && period <= 13) || (period >= 101 && period <= 113);
}

// The separator of the user's short date pattern ("/" in dd/MM/yyyy).
char DateSeparator() {
  for (const char c : platform::ShortDatePattern()) {
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ') return c;
  }
  return '/';
}

std::string ImportDate(const platform::Date& date) {
  const char separator = DateSeparator();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", date.day, separator, date.month, separator, date.year);
  return text;
}

}  // namespace

// The data set of one command: its session, the files it opened, and the accounts the rows are checked
// against.
struct JournalImportModel::Run {
  explicit Run(btrieve::BtrCallFn btrcall) : session(btrcall), guard(session) {}
  pastel::Session session;
  pastel::FileGuard guard;
  std::string customer_control;
  std::string supplier_control;
  std::string retained_income;
  int account_width = 7;

  pastel::PastelFile* File(FileId id) { return session.Loaded(id); }
};

JournalImportModel::JournalImportModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings)
    : btrcall_(btrcall), ui_(ui), settings_(settings) {
  errors_.set_html_mode(true);
}

void JournalImportModel::LoadSettings() {
  const ImportSettings saved = LoadImportSettings(settings_);
  data_folder = saved.data_folder;
  pastel_app = saved.pastel_app;
  entry_type = saved.entry_type;
  user = saved.user_id;
  post_date = clock.Today();
}

void JournalImportModel::SaveSettings() {
  SaveImportSettings(settings_, {data_folder, pastel_app, entry_type.value_or(0), user});
}

void JournalImportModel::Status(std::string_view text) {
  if (progress.status) progress.status(text);
}

void JournalImportModel::Progress(int position, int maximum) {
  if (progress.progress) progress.progress(position, maximum);
}

bool JournalImportModel::Ask(const std::string& text, dialogs::DefaultButton default_button,
                             const std::string& heading) {
  dialogs::MessageRequest request;
  request.heading = heading;
  request.text = text;
  request.icon = dialogs::MessageIcon::kQuestion;
  request.buttons = dialogs::MessageButtons::kYesNo;
  request.default_button = default_button;
  return dialogs::Accepted(ui_.ShowMessage(request));
}

void JournalImportModel::Inform(const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  ui_.ShowMessage(request);
}

JournalOutcome JournalImportModel::Finish(JournalOutcome outcome) {
  outcome.errors = errors_.messages();
  outcome.ok = !outcome.cancelled && outcome.errors.empty();
  Status("");
  return outcome;
}

bool JournalImportModel::LoadTable(const SheetTable& table) {
  errors_.ClearMessages();
  grid_ = PlaceColumns(table, kJournalTitles);
  for (const std::string& error : grid_.errors) errors_.AddMessage(error);
  if (errors_.MessageCount() != 0) {
    grid_.rows.clear();
    return false;
  }
  return true;
}

bool JournalImportModel::LoadSelection(host::SpreadsheetHost& host) {
  const std::optional<SheetTable> table = writeback::LoadSelection(host);
  if (!table) {
    Inform(kNoImportAreaMessage);
    grid_ = {};
    return false;
  }
  return LoadTable(*table);
}

bool JournalImportModel::FillLists() {
  entry_types_.clear();
  users_.clear();
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  const pastel::Detection detection = pastel::DetectVersion(btrcall_, folder);
  if (!pastel::IsLayoutVersion(detection.version)) return false;
  Run run(btrcall_);
  run.session.company_path = folder;
  run.session.version = detection.version;
  if (run.guard.Open(FileId::kAccprmgl) && run.File(FileId::kAccprmgl)->GetFirst() == 0) {
    const pastel::PastelFile& prmgl = *run.File(FileId::kAccprmgl);
    for (int n = 1; n <= 90; ++n) {
      const std::string name = platform::TrimBlanks(prmgl.Text(prmgl.layout()["EntryTypeName"], n));
      if (!name.empty()) entry_types_.push_back({n, name});
    }
  }
  if (run.guard.Open(FileId::kAccuser)) {
    pastel::WalkUsers(run.File(FileId::kAccuser), [&](const pastel::PastelFile& file) {
      const pastel::PastelUser record(file);
      if (record.UserNo() < 100) users_.push_back({record.UserNo(), platform::TrimBlanks(record.UserName())});
    });
  }
  return true;
}

JournalOutcome JournalImportModel::CreateBatch() {
  JournalOutcome outcome;
  errors_.ClearMessages();
  if (platform::IsBlankText(data_folder)) {
    Inform(kNoDataFolder);
    errors_.AddMessage(kNoDataFolder);
    return Finish(outcome);
  }
  if (!Ask("This will transfer the selected transactions across to the Pastel batch system\r\r"
           "Are you sure that you wish to continue",
           dialogs::DefaultButton::kNo)) {
    outcome.cancelled = true;
    return Finish(outcome);
  }
  if (!entry_type) {
    Inform("No Pastel entry type has been selected");
    errors_.AddMessage("<b>No Pastel entry type has been selected</b>");
    return Finish(outcome);
  }

  // Everything is checked before any file is made: the settings, the data folder, then every row.
  if (platform::IsBlankText(pastel_app) && !create_without_template) {
    errors_.AddMessage("<b> The Pastel application folder has not been defined</b>");
  }
  if (*entry_type < 1 || *entry_type > 90) errors_.AddMessage("<b> Entry Type has not been defined</b>");
  if (user < 0 || user > 99) errors_.AddMessage("<b> User ID has not been defined</b>");
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  Run run(btrcall_);
  run.session.clock = clock;
  run.session.company_path = folder;
  if (!pastel::IsPastelDirectory(folder)) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Pastel data</b><br><br>" + HtmlEscape(folder) +
                       " holds no Pastel data set (accmas.dat)");
    return Finish(outcome);
  }
  const pastel::Detection detection = pastel::DetectVersion(btrcall_, folder);
  if (!pastel::IsLayoutVersion(detection.version)) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Pastel data</b><br><br>" + HtmlEscape(folder) +
                       ": " + HtmlEscape(detection.company_name));
    return Finish(outcome);
  }
  run.session.version = detection.version;
  run.account_width = detection.version == 1 ? 6 : 7;
  const int rows = DataRows();
  Progress(0, rows);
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
  for (const auto& f : files) {
    if (!run.guard.Open(f.id)) errors_.AddMessage(std::string(kFileErrorMark) + f.message);
  }
  if (errors_.MessageCount() != 0) return Finish(outcome);
  if (pastel::PastelFile* prmgl = run.File(FileId::kAccprmgl); prmgl->GetFirst() == 0) {
    run.customer_control = platform::TrimBlanks(prmgl->Text(prmgl->layout()["CustomerControlAccount"]));
    run.supplier_control = platform::TrimBlanks(prmgl->Text(prmgl->layout()["SupplierControlAccount"]));
  }
  pastel::WalkFinancialCategory(run.File(FileId::kAccmas), kRetainedIncomeCategory, [&](const pastel::PastelFile& f) {
    if (run.retained_income.empty()) run.retained_income = platform::TrimBlanks(pastel::Accmas(f).AccountCode());
  });

  TPastelJrnlImport engine(run.session);
  engine.PastelAppFolder = pastel_app;
  engine.UserID = user;
  engine.EntryType = *entry_type;
  engine.CreateWithoutTemplate = create_without_template;

  // Validation.
  Status("Validating Journal Data");
  std::vector<TJournalImport> lines;
  std::vector<int> sheet_rows;
  for (int r = 1; r <= rows; ++r) {
    SheetRow& row = grid_.rows[static_cast<size_t>(r)];
    const int sheet_row = grid_.first_row + r;
    for (const int c : {kTypeColumn, kAccountColumn, kCostCodeColumn, kReferenceColumn}) {
      if (row[static_cast<size_t>(c)].type() == VariantType::kText) {
        row[static_cast<size_t>(c)] = Variant::Text(platform::UpperAscii(row[static_cast<size_t>(c)].text()));
      }
    }
    std::string message;
    const auto fail = [&](std::string_view test, const Variant& cell) {
      message +=
          "<b>Line # - " + std::to_string(sheet_row) + std::string(test) + HtmlEscape(CellText(cell)) + "</b><br>";
    };
    const auto control_tests = [&](const Variant& cell) {
      const std::string code = Trimmed(cell);
      if (code.empty()) return;
      if (code == run.customer_control) fail(" The Debtor control account cannot be used in a journal ", cell);
      if (code == run.supplier_control) fail(" The Creditor control account cannot be used in a journal ", cell);
      if (code == run.retained_income) fail(" The retained income account cannot be used in a journal ", cell);
    };
    for (int c = 0; c < kJournalColumnCount; ++c) {
      if (row[static_cast<size_t>(c)].type() == VariantType::kError) {
        fail(" " + std::string(kJournalTitles[static_cast<size_t>(c)]) + " holds an error value ", Variant());
      }
    }
    const Variant& account_cell = row[kAccountColumn];
    const std::string type = Trimmed(row[kTypeColumn]);
    const std::string account = Trimmed(account_cell);
    if (type.empty()) fail(" Type must be G,C or D ", account_cell);
    if (type != "G" && type != "C" && type != "D") {
      fail(" Type must be G=General Ledger<br>D=Debtor(Customer)<br> or C=Creditor(Supplier)<br>", account_cell);
    }
    if (type == "G") {
      if (account.size() > static_cast<size_t>(run.account_width) ||
          pastel::FindAccount(run.File(FileId::kAccmas), account) != 0) {
        fail(" GL account not valid ", account_cell);
      }
      control_tests(account_cell);
    }
    if (type == "D" && pastel::FindCustomer(run.File(FileId::kAccmasd), account) != 0) {
      fail(" Customer account not valid ", account_cell);
    }
    if (type == "C" && pastel::FindSupplier(run.File(FileId::kAccmasc), account) != 0) {
      fail(" Supplier account not valid ", account_cell);
    }
    if ((type == "D" || type == "C") && account.size() > 6) {
      fail(" Customer and Supplier accounts not be longer than 6 characters ", account_cell);
    }
    const std::string cost_code = Trimmed(row[kCostCodeColumn]);
    if (!cost_code.empty() &&
        (cost_code.size() > 5 || pastel::FindJobCode(run.File(FileId::kAccjcode), cost_code) != 0)) {
      fail(" Cost code not valid ", row[kCostCodeColumn]);
    }
    const std::string contra = Trimmed(row[kContraColumn]);
    const bool zero_contra = contra == "0000000" || (run.account_width == 6 && contra == "000000");
    if (!contra.empty() && !zero_contra &&
        (contra.size() > static_cast<size_t>(run.account_width) ||
         pastel::FindAccount(run.File(FileId::kAccmas), contra) != 0)) {
      fail(" GL account not valid ", row[kContraColumn]);
    }
    control_tests(row[kContraColumn]);
    int period = 0;
    if (IntegerCell(row[kPeriodColumn], &period) == CellKind::kInvalid || !ValidPeriod(period)) {
      fail(" Period not valid ", row[kPeriodColumn]);
    }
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
    Progress(r, rows);
    if (!message.empty()) {
      errors_.AddMessage(message);
      continue;
    }
    // The line as the engine takes it.
    TJournalImport line;
    line.Period = static_cast<int16_t>(period);
    line.TransDate = platform::FormatShortDate(date);
    if (line.Period == 0)
      line.Period = static_cast<int16_t>(pastel::PeriodOfDateIn(*run.File(FileId::kAccprmgl), date));
    line.LineType = type;
    line.Account = pastel::FirstCharacters(CellText(account_cell), type == "D" || type == "C" ? 6 : 7);
    line.Reference = CellText(row[kReferenceColumn]);
    line.Description = CellText(row[kDescriptionColumn]);
    line.Amount = amount;
    line.TaxType = static_cast<int16_t>(tax_type);
    NumberCell(row[kTaxAmountColumn], &line.TaxAmount);
    line.ProjectCode = CellText(row[kCostCodeColumn]);
    line.Contra = CellText(row[kContraColumn]);
    NumberCell(row[kExchangeRateColumn], &line.ExchangeRate);
    line.DiscountTaxType = static_cast<int16_t>(discount_tax_type);
    lines.push_back(std::move(line));
    sheet_rows.push_back(sheet_row);
  }
  if (errors_.MessageCount() != 0) return Finish(outcome);
  if (rows == 0) {
    errors_.AddMessage(std::string(kLineErrorMark) + "<b>There are no journal lines to transfer</b>");
    return Finish(outcome);
  }
  if (rows > kMaxBatchLines) {
    errors_.AddMessage("<b>Too many lines have been added to batch. Aborting</b>");
    return Finish(outcome);
  }

  // The date and period question: rows with their own period whose date lies in another period.
  for (int r = 1; r <= rows; ++r) {
    const SheetRow& row = grid_.rows[static_cast<size_t>(r)];
    int period = 0;
    platform::Date date;
    if (IntegerCell(row[kPeriodColumn], &period) != CellKind::kValue || period == 0 ||
        DateCell(row[kDateColumn], &date) != CellKind::kValue) {
      continue;
    }
    if (pastel::PeriodOfDateIn(*run.File(FileId::kAccprmgl), date) != period) {
      if (!Ask("At least one entry has a date outside the expected Pastel period range for that date\r\r"
               "Would you still like to continue with the transfer",
               dialogs::DefaultButton::kNo)) {
        errors_.AddMessage("At least one date and period do not match the expected range");
        return Finish(outcome);
      }
      break;
    }
  }

  // Only now is a file made: the batch file, when it does not exist yet.
  Status("Creating Batch File");
  engine.CreateBatchFile();
  if (engine.ErrorCode != 0) {
    errors_.AddMessage("<b> Batch file could not be created. Aborting</b>");
    return Finish(outcome);
  }
  outcome.batch = engine.BatchFileName;
  Status("Writing Batch File");
  const std::string batch_name = std::filesystem::path(platform::NativePath(engine.BatchFileName)).filename().string();
  struct BatchCloser {
    pastel::Session& session;
    ~BatchCloser() { pastel::CloseBatch(session); }
  } batch_closer{run.session};
  if (!pastel::OpenBatch(run.session, folder, batch_name)) {
    const int status = run.session.last_open_status;
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Batch file</b><br><br>Batch file " +
                       HtmlEscape(engine.BatchFileName) + " could not be accessed<br><br>Last Pervasive Error No. " +
                       std::to_string(status) + " " + pastel::StatusText(status));
    return Finish(outcome);
  }
  pastel::PastelFile& batch = *run.session.batch;
  int32_t existing = 0;
  if (const int16_t status = batch.CountRecords(&existing); status != 0) {
    errors_.AddMessage(std::string(kFileErrorMark) + "<b>ERROR Opening Batch file</b><br><br>Batch file " +
                       HtmlEscape(engine.BatchFileName) + " could not be accessed<br><br>Last Pervasive Error No. " +
                       std::to_string(status) + " " + pastel::StatusText(status));
    return Finish(outcome);
  }
  if (existing + rows > kMaxBatchLines) {
    errors_.AddMessage("<b>Too many lines have been added to batch. Aborting</b>");
    return Finish(outcome);
  }

  // One transaction for every write of the run.
  if (const int16_t status = batch.BeginTransaction(); status != 0) {
    errors_.AddMessage(std::string(kRollbackMark) + "<b>ERROR: The transfer could not be started</b><br>" +
                       std::to_string(status) + " " + pastel::StatusText(status));
    return Finish(outcome);
  }
  try {
    Status("Writing Lines to Batch File");
    Progress(0, rows);
    int open_items = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      engine.AddLine(lines[i]);
      if (engine.ErrorCode != 0) {
        errors_.AddMessage(std::string(kLineErrorMark) + "<b>Error adding line # " + std::to_string(sheet_rows[i]) +
                           " to batch file</b><br>Message: " + HtmlEscape(engine.ErrorMessage) + " (" +
                           std::to_string(engine.ErrorCode) + ")");
      } else if (batch.View().Integer(batch.layout()["OpenItemNo"]) != 0) {
        ++open_items;
      }
      Progress(static_cast<int>(i) + 1, rows);
    }
    if (errors_.MessageCount() == 0) {
      if (const int16_t status = batch.EndTransaction(); status != 0) {
        batch.AbortTransaction();
        errors_.AddMessage(std::string(kRollbackMark) +
                           "<b>ERROR: The transfer could not be committed and was rolled back</b><br>Pervasive code " +
                           std::to_string(status) + " " + pastel::StatusText(status));
      }
    } else {
      batch.AbortTransaction();
    }
    if (batch.IsInTransaction()) {
      errors_.AddMessage(std::string(kRollbackMark) + kUnexpected);
      batch.AbortTransaction();
    }
    if (errors_.MessageCount() == 0) {
      outcome.lines = static_cast<int>(lines.size());
      outcome.open_items = open_items;
    }
  } catch (const std::exception& e) {
    if (batch.IsInTransaction()) batch.AbortTransaction();
    errors_.AddMessage(std::string(kRollbackMark) + kUnexpected + "<br>" + HtmlEscape(e.what()));
  }
  if (errors_.MessageCount() == 0) {
    outcome.caption = "Import in to Pastel complete";
    outcome.text =
        "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The journal details have been transfered to Pastel and "
        "should now be reviewed and posted if correct.<br><br>If you need to delete the batch outside of Pastel then "
        "the file created was:-<br><br><b>" +
        HtmlEscape(engine.BatchFileName) + "</b>";
  }
  return Finish(outcome);
}

JournalOutcome JournalImportModel::CreateImportFile(const std::string& path) {
  JournalOutcome outcome;
  errors_.ClearMessages();
  if (platform::IsBlankText(data_folder)) {
    Inform(kNoDataFolder);
    errors_.AddMessage(kNoDataFolder);
    return Finish(outcome);
  }
  if (!Ask("This function will create an import file that can be imported in to Pastel This can be used where you do "
           "not have direct access to Pastel, or require another user to import the batch\r\rDo you wish to continue",
           dialogs::DefaultButton::kYes)) {
    outcome.cancelled = true;
    return Finish(outcome);
  }
  if (platform::IsBlankText(path)) {
    outcome.cancelled = true;
    return Finish(outcome);
  }
  if (platform::FileExists(path) &&
      !Ask("Filename: " + path + "\rAlready exists\r\rDo you wish to overwrite existing file",
           dialogs::DefaultButton::kNo, "File Exists")) {
    errors_.AddMessage("<b>The import file was not written</b><br>" + HtmlEscape(path) + " already exists");
    outcome.cancelled = true;
    return Finish(outcome);
  }
  Status("Creating Pastel Import Journal File");
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  const pastel::Detection detection = pastel::DetectVersion(btrcall_, folder);
  Run run(btrcall_);
  run.session.company_path = folder;
  run.session.version = detection.version;
  if (!pastel::IsLayoutVersion(detection.version) || !run.guard.Open(FileId::kAccprmgl) ||
      run.File(FileId::kAccprmgl)->GetFirst() != 0) {
    errors_.AddMessage("ERROR: Opening GL Parameter table");
    return Finish(outcome);
  }
  const pastel::PastelFile& prmgl = *run.File(FileId::kAccprmgl);
  const int rows = DataRows();
  std::vector<std::string> text_lines;
  for (int r = 1; r <= rows; ++r) {
    const SheetRow& row = grid_.rows[static_cast<size_t>(r)];
    Status("Writing Line #: " + std::to_string(grid_.first_row + r));
    int period = 0;
    IntegerCell(row[kPeriodColumn], &period);
    platform::Date date = post_date;
    const bool has_date = DateCell(row[kDateColumn], &date) == CellKind::kValue;
    if (!has_date) date = post_date;
    if (period == 0 && has_date) period = pastel::PeriodOfDateIn(prmgl, date);
    const std::string type = CellText(row[kTypeColumn]);
    const std::string trimmed_type = platform::TrimBlanks(type);
    std::string account = Trimmed(row[kAccountColumn]);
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
    text_lines.push_back(ImportLine(fields));
    Progress(r, rows);
  }
  if (const auto error = WriteImportFile(path, text_lines)) {
    errors_.AddMessage("ERROR: While saving import file \r\r" + HtmlEscape(*error));
    return Finish(outcome);
  }
  outcome.lines = rows;
  outcome.batch = path;
  outcome.caption = "Import File Created";
  outcome.text =
      "The import journal file has been created. You can now import this in to Pastel<br><br>file created: <b>" +
      HtmlEscape(path) + "</b>";
  return Finish(outcome);
}

}  // namespace tallyx::writeback
