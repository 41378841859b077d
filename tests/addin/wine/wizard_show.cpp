// The sheet wizard under Wine and a virtual X display, over the Excel stand-in:
//   tallyx_wizard_show COMPANY SHEET_NAME WORK_DIR [shots]
// The wizard opens on a workbook added to the stand-in (its first sheet named SHEET_NAME), and a watcher
// thread works it as a user would: Next, the data folder COMPANY typed on page 2, the preset "Profit/(Loss)
// Style" on page 3, on pages 3 and 4 a line added, set to each type with a dialog, its Column Options or Row
// Options opened (and cancelled) and the line deleted again, then page 5, another workbook made active, and
// Finish answered Yes. With "shots", each page and dialog is photographed: the program prints "SHOT name"
// and waits for WORK_DIR\name.done, which the script makes once the picture is taken.
//
// Checks: the cells, formats and names written into the added workbook's first sheet are those of the same
// plan played on an in-memory workbook with that sheet name (the headless build's path), the other workbook
// is untouched, the added one active at the end and the calculation mode as it was. The sheet's JSON goes to
// WORK_DIR\wizard-SHEET_NAME.json. Prints PASS last.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "addin/excel_host.h"
#include "addin/kits/dll_module.h"
#include "addin/windows/wizard_column_window.h"
#include "addin/windows/wizard_row_window.h"
#include "addin/windows/wizard_window.h"
#include "btrieve/win32/wbtrv32_loader.h"
#include "checks.h"
#include "fake_excel.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "pastel/session.h"
#include "platform/win32/wide_text.h"
#include "shown_windows.h"
#include "wizard/build_plan.h"
#include "wizard/executor.h"
#include "wizard/presets.h"

namespace {

using tallyx::addin::TfrmTallyxWizard;
using tallyx::addin::TfrmWizardColumn;
using tallyx::addin::TfrmWizardRow;
using tallyx::platform::Utf16;
using tallyx::platform::Utf8;
using tallyx::testing::FakeExcel;

constexpr UINT kClickButton = WM_USER + 102;  // TDM_CLICK_BUTTON

DWORD g_main_thread = 0;
std::wstring g_work;
bool g_shots = false;
std::mutex g_mutex;
std::vector<std::string> g_notes;

void Note(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_notes.push_back(what);
  std::printf("  %s\n", what.c_str());
  std::fflush(stdout);
}

bool Noted(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const std::string& note : g_notes) {
    if (note == what) return true;
  }
  return false;
}

// The first visible top-level window of the program's thread of class `name`, waiting up to 10 s.
HWND WaitFor(const wchar_t* name) {
  for (int i = 0; i < 100; ++i) {
    if (HWND window = tallyx::testing::FindShown(g_main_thread, name)) return window;
    Sleep(100);
  }
  Note(std::string("no window of class ") + Utf8(name));
  return nullptr;
}

void WaitGone(HWND window) {
  for (int i = 0; i < 100 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(100);
}

// A picture of the screen when asked for, once the window has painted.
void Shot(const std::string& name) {
  if (!g_shots) return;
  Sleep(800);
  std::printf("SHOT %s\n", name.c_str());
  std::fflush(stdout);
  const std::wstring done = g_work + L"\\" + Utf16(name) + L".done";
  for (int i = 0; i < 300 && GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

void Click(HWND window, int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// For a button that opens a modal window: the click must not wait for it to close.
void ClickLater(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void ChooseType(HWND wizard, int combo_id, int type) {
  HWND combo = GetDlgItem(wizard, combo_id);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(type - 1), 0);
  SendMessageW(wizard, WM_COMMAND, MAKEWPARAM(combo_id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Answers the task dialog that comes up: Yes to a question, OK to a message.
void Answer(const char* what) {
  HWND dialog = WaitFor(L"#32770");
  if (!dialog) return;
  Note(std::string("answered: ") + what);
  SendMessageW(dialog, kClickButton, IDYES, 0);
  Sleep(300);
  if (IsWindow(dialog) && IsWindowVisible(dialog)) SendMessageW(dialog, kClickButton, IDOK, 0);
  WaitGone(dialog);
}

// On page 3 or 4: adds a line, and for each type opens its dialog (photographed), cancels it, then deletes
// the line again.
void OpenEachDialog(HWND wizard, int add, int remove, int type_combo, int options, const wchar_t* dialog_class,
                    int cancel, const std::vector<std::pair<int, std::string>>& types) {
  Click(wizard, add);
  for (const auto& [type, shot] : types) {
    ChooseType(wizard, type_combo, type);
    ClickLater(wizard, options);
    HWND dialog = WaitFor(dialog_class);
    if (!dialog) continue;
    Note("dialog: " + shot);
    Shot(shot);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(cancel, BN_CLICKED), 0);
    WaitGone(dialog);
  }
  ClickLater(wizard, remove);
  Answer("delete");
}

void Watch(FakeExcel* excel, const std::wstring& company) {
  HWND wizard = WaitFor(L"TallyxWizard");
  if (!wizard) return;
  Shot("wizard-1");
  Click(wizard, TfrmTallyxWizard::kNextId);
  HWND folder = GetDlgItem(GetDlgItem(wizard, TfrmTallyxWizard::kFolderId), tallyx::addin::kits::FolderField::kEditId);
  SendMessageW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(company.c_str()));
  Shot("wizard-2");
  Click(wizard, TfrmTallyxWizard::kNextId);
  Click(wizard, TfrmTallyxWizard::kFirstPresetId + 3);  // "Profit/(Loss) Style"
  Shot("wizard-3");
  OpenEachDialog(wizard, TfrmTallyxWizard::kAddColumnId, TfrmTallyxWizard::kDeleteColumnId,
                 TfrmTallyxWizard::kColumnTypeId, TfrmTallyxWizard::kColumnOptionsId, L"TallyxWizardColumn",
                 TfrmWizardColumn::kCancelId,
                 {{1, "column-info"},
                  {3, "column-period"},
                  {13, "column-budget"},
                  {16, "column-variance"},
                  {17, "column-percent"}});
  Click(wizard, TfrmTallyxWizard::kNextId);
  Shot("wizard-4");
  OpenEachDialog(wizard, TfrmTallyxWizard::kAddRowId, TfrmTallyxWizard::kDeleteRowId, TfrmTallyxWizard::kRowTypeId,
                 TfrmTallyxWizard::kRowOptionsId, L"TallyxWizardRow", TfrmWizardRow::kCancelId,
                 {{1, "row-accounts"},
                  {2, "row-category"},
                  {3, "row-sums"},
                  {4, "row-calc"},
                  {5, "row-skip"},
                  {7, "row-balance"}});
  Click(wizard, TfrmTallyxWizard::kNextId);
  Shot("wizard-5");
  // The user makes the first workbook active while the wizard is open; the main thread is idle in the
  // wizard's message loop meanwhile.
  excel->Activate(0);
  ClickLater(wizard, TfrmTallyxWizard::kFinishId);
  Answer("empty workbook");
  // Then the build: the error list of its notes, if any, and the final message, until the wizard closes.
  for (int i = 0; i < 600 && IsWindow(wizard) && IsWindowVisible(wizard); ++i) {
    if (HWND list = tallyx::testing::FindShown(g_main_thread, L"TallyxErrorList")) {
      Note("error list");
      PostMessageW(list, WM_CLOSE, 0, 0);
      WaitGone(list);
    } else if (HWND message = tallyx::testing::FindShown(g_main_thread, L"#32770")) {
      Note("answered: final message");
      SendMessageW(message, kClickButton, IDOK, 0);
      WaitGone(message);
    }
    Sleep(100);
  }
}

// A sheet JSON with the values of formula cells dropped (a spreadsheet computes them; they are not written).
nlohmann::json Comparable(nlohmann::json sheet) {
  for (auto& [name, cells] : sheet["sheets"].items()) {
    for (auto& [key, cell] : cells.items()) {
      if (cell.is_object() && cell.contains("formula")) cell.erase("value");
    }
  }
  return sheet;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::printf("usage: tallyx_wizard_show COMPANY SHEET_NAME WORK_DIR [shots]\n");
    return 2;
  }
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  CoInitialize(nullptr);
  g_main_thread = GetCurrentThreadId();
  const std::wstring company = argv[1], sheet_name = argv[2];
  g_work = argv[3];
  g_shots = argc > 4 && std::wstring(argv[4]) == L"shots";
  tallyx::pastel::Session session(&tallyx::btrieve::Wbtrv32BtrCall);

  FakeExcel excel;
  excel.active_workbook().sheets.front().At("A1").value = tallyx::platform::Variant::Text("the user's own work");
  excel.added_sheet_name = sheet_name;
  tallyx::addin::ExcelHost host(excel.application());
  const auto target = host.AddWorkbook();
  CHECK(excel.workbooks.size() == 2 && excel.active == 1);
  std::vector<tallyx::wizard::ColumnDefinition> columns;
  std::vector<tallyx::wizard::RowDefinition> rows;
  std::string folder;
  {
    TfrmTallyxWizard wizard(session, host, *target, Utf8(g_work));
    std::thread watcher(Watch, &excel, company);
    wizard.ShowModal(nullptr);
    watcher.join();
    columns = wizard.model().columns();
    rows = wizard.model().rows();
    folder = wizard.model().folder;
  }
  CHECK(Noted("answered: empty workbook") && Noted("answered: final message"));
  for (const char* dialog : {"column-info", "column-period", "column-budget", "column-variance", "column-percent",
                             "row-accounts", "row-category", "row-sums", "row-calc", "row-skip", "row-balance"}) {
    CHECK(Noted(std::string("dialog: ") + dialog));
  }
  CHECK(columns.size() == 3 && rows.size() == 21);
  CHECK(folder == Utf8(company) + "\\");  // with the separator added on leaving page 2

  // What the wizard wrote, against the same definitions planned and played on an in-memory workbook.
  const tallyx::testing::FakeWorkbook& added = excel.workbooks.at(1);
  const nlohmann::json written = nlohmann::json::parse(FakeExcel::SheetJson(added, added.sheets.front()));
  tallyx::host::MemoryWorkbook memory;
  const auto memory_target = memory.AddWorkbook(Utf8(sheet_name));
  const tallyx::wizard::Plan plan = tallyx::wizard::MakePlan(session, columns, rows, folder);
  tallyx::wizard::ExecutePlan(plan, memory, *memory_target, {});
  const nlohmann::json expected = tallyx::host::SaveSheetJson(memory);
  CHECK(Comparable(written) == Comparable(expected));
  if (Comparable(written) != Comparable(expected)) {
    std::printf("written:  %s\nexpected: %s\n", written.dump().c_str(), expected.dump().c_str());
  }
  CHECK(written["names"].contains("Company") && written["sheets"][Utf8(sheet_name)].contains("C1"));
  if (FILE* out = _wfopen((g_work + L"\\wizard-" + sheet_name + L".json").c_str(), L"wb")) {
    std::fputs((written.dump(1) + "\n").c_str(), out);
    std::fclose(out);
  }

  // The other workbook is as the user left it; the added one is active; the mode is back.
  const tallyx::testing::FakeSheet& other = excel.workbooks.at(0).sheets.front();
  CHECK(other.cells.size() == 1 && other.autofitted.empty() && excel.workbooks.at(0).names.empty());
  CHECK(excel.active == 1 && added.activations >= 1);
  CHECK(excel.calculation == tallyx::testing::kXlAutomatic);
  CHECK(!added.sheets.front().autofitted.empty());
  CoUninitialize();
  std::printf(g_failures == 0 ? "PASS\n" : "FAIL\n");
  return g_failures == 0 ? 0 : 1;
}
