// The journal import window over its model: see journal_import_window.h.
#include "addin/windows/journal_import_window.h"

#include <commctrl.h>

#include "addin/kits/com_variant.h"
#include "addin/kits/combo_box.h"
#include "platform/text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxLoadJournalWindow";
// Ids of the labels added in OnShow; the field, list and picker ids are declared in the header.
constexpr int kAppLabelId = 230, kEntryLabelId = 231, kUserLabelId = 232, kDateLabelId = 233;

// Turns one sheet row into display text, cell by cell, through CellText.
std::vector<std::string> GridRow(const writeback::SheetRow& row) {
  std::vector<std::string> cells;
  cells.reserve(row.size());
  for (const platform::Variant& cell : row) cells.push_back(writeback::CellText(cell));
  return cells;
}

std::vector<kits::NumberedEntry> Entries(const std::vector<writeback::ListEntry>& list) {
  std::vector<kits::NumberedEntry> entries;
  entries.reserve(list.size());
  for (const writeback::ListEntry& entry : list) {
    // Each entry shows its number and name; for example, value 3 named "Journal" shows "3 -
    // Journal". The number stays the value the combo returns.
    entries.push_back({entry.value, std::to_string(entry.value) + " - " + entry.name});
  }
  return entries;
}

}  // namespace

TfrmLoadJournal::TfrmLoadJournal(host::SpreadsheetHost& host, pastel::Session& session,
                                 platform::SettingsStore& settings)
    : WriteBackWindow(host, {kClassName,
                             writeback::kJournalCaption,
                             "Load Journal in to Pastel",
                             "Select Pastel data to upload journal to:",
                             {"Create &Batch", "Create as Import File..."},
                             82,
                             180}),
      model_(session, ui_, settings) {}

TfrmLoadJournal::~TfrmLoadJournal() { Destroy(); }

void TfrmLoadJournal::OnShow() {
  // The date and time picker class must be registered before the picker below is created.
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
  InitCommonControlsEx(&classes);
  // The path field and user list are sized from the client width so they end 16 pixels from the
  // right edge; for example, starting at x 320 gives width − 336.
  const int width = ClientRect().right;
  AddControl(L"STATIC", L"Location of your Pastel application:", SS_LEFT, kAppLabelId, Bounds(16, 56, 300, 20));
  pastel_app_.Create(hwnd(), kPastelAppId, Bounds(320, 52, width - 336, 24), L"Select Pastel Application directory");
  // A changed application path is read back as for settings, not for a command, and saved straight
  // away.
  pastel_app_.on_changed = [this](const std::wstring&) {
    ReadControls(false);
    model_.SaveSettings();
  };
  // The application field comes first in the tab order, as it is first on the window.
  SetWindowPos(pastel_app_.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  AddControl(L"STATIC", L"Use Entry-Type No: ", SS_LEFT, kEntryLabelId, Bounds(16, 116, 300, 20));
  AddControl(WC_COMBOBOXW, L"", kits::kDropDownList, kEntryTypeId, Bounds(320, 112, 200, 300));
  AddControl(L"STATIC", L"Create Journal in User ID Batches:", SS_LEFT, kUserLabelId, Bounds(535, 116, 215, 20));
  AddControl(WC_COMBOBOXW, L"", kits::kDropDownList, kUsersId, Bounds(752, 112, width - 768, 300));
  AddControl(L"STATIC", L"If dates are missing then post as:", SS_LEFT, kDateLabelId, Bounds(16, 146, 300, 20));
  AddControl(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, kPostDateId, Bounds(320, 142, 140, 24));
  pastel_app_.SetText(Utf16(model_.pastel_app));
  SYSTEMTIME today{};
  // The picker starts at the model's post date, copied field by field into a SYSTEMTIME.
  today.wYear = static_cast<WORD>(model_.post_date.year);
  today.wMonth = static_cast<WORD>(model_.post_date.month);
  today.wDay = static_cast<WORD>(model_.post_date.day);
  SendMessageW(Control(kPostDateId), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&today));
  Refresh();
  // Entry types and users are listed only once a data folder is known; until then both lists stay
  // empty.
  if (!platform::IsBlankText(model_.data_folder)) FillLists();
}

void TfrmLoadJournal::Refresh() {
  const writeback::PlacedTable& grid = model_.grid();
  std::vector<std::vector<std::string>> rows;
  // Starts at grid row 1 and stops at DataRows or at the end of the grid, whichever comes first.
  for (int r = 1; r <= model_.DataRows() && static_cast<size_t>(r) < grid.rows.size(); ++r) {
    rows.push_back(GridRow(grid.rows[static_cast<size_t>(r)]));
  }
  const std::vector<std::string> titles(writeback::kJournalTitles.begin(), writeback::kJournalTitles.end());
  // Every column starts as text; the four amount columns get 2 decimals and the two rate columns
  // 5.
  std::vector<int> decimals(writeback::kJournalColumnCount, kTextColumn);
  for (const int c : {writeback::kAmountColumn, writeback::kTaxAmountColumn, writeback::kDiscountAmountColumn,
                      writeback::kHomeAmountColumn}) {
    decimals[static_cast<size_t>(c)] = 2;
  }
  decimals[static_cast<size_t>(writeback::kExchangeRateColumn)] = 5;
  decimals[static_cast<size_t>(writeback::kBankRateColumn)] = 5;
  ShowRows(titles, rows, 0, decimals);
}

void TfrmLoadJournal::ReadControls(bool for_command) {
  WriteBackWindow::ReadControls(for_command);
  model_.pastel_app = Utf8(pastel_app_.Text());
  // Lists never filled (no data folder yet) keep the saved choices for the settings, but a command sees
  // nothing chosen.
  if (for_command || SendMessageW(Control(kEntryTypeId), CB_GETCOUNT, 0, 0) > 0) {
    // The entry type takes the combo's result as it comes, while a user with nothing chosen
    // becomes 0.
    model_.entry_type = kits::ComboBoxNumber(Control(kEntryTypeId));
    model_.user = kits::ComboBoxNumber(Control(kUsersId)).value_or(0);
  }
  SYSTEMTIME chosen{};
  // The post date changes only when the picker reports a valid date.
  if (SendMessageW(Control(kPostDateId), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&chosen)) == GDT_VALID) {
    model_.post_date = platform::Date{chosen.wYear, chosen.wMonth, chosen.wDay};
  }
}

void TfrmLoadJournal::FillLists() {
  // The model loads both lists first; each combo is then filled with the model's current value
  // preselected.
  model_.FillLists();
  kits::FillNumberedComboBox(Control(kEntryTypeId), Entries(model_.entry_types()), model_.entry_type);
  kits::FillNumberedComboBox(Control(kUsersId), Entries(model_.users()), model_.user);
}

void TfrmLoadJournal::OnButton(int index) {
  writeback::Outcome outcome;
  if (index == 0) {
    outcome = model_.CreateBatch();
  } else {
    std::string path;
    // With a blank data folder no file name is asked for, and the model gets an empty path.
    if (!platform::IsBlankText(model_.data_folder)) {
      path = AskSavePath("Import filename to Create", model_.data_folder, "Tallyx05gl.txt",
                         "CSV Files|*.txt|All Files|*.*");
      if (path.empty()) return;
    }
    // Both branches end in the same refresh and Finish; only a cancelled save prompt returns
    // without them.
    outcome = model_.CreateImportFile(path);
  }
  Refresh();  // the codes the run turned to upper case
  Finish(outcome, true);
}

}  // namespace tallyx::addin
