// The missing-accounts window for the Wine screenshot, driven as a user would: a small data set is built in a
// scratch folder, an in-memory workbook holds the selection (a GLBalance formula and a plain code), the window
// opens with the folder from its settings, a GL search runs through its button, and after the screenshot a row
// is selected, Copy All is pressed and the window is closed. The grid, the clipboard and the stored settings
// are then checked against what the workbook and the data set say.
#include <windows.h>

#include "missing_show.h"

#include <commctrl.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "addin/windows/missing_accounts_window.h"
#include "btrieve/engine.h"
#include "checks.h"
#include "dataset/builder.h"
#include "host/memory_workbook.h"
#include "lists/missing_accounts.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "platform/win32/wide_text.h"

namespace {

using tallyx::addin::TfrmCheckAct;
using tallyx::platform::Utf16;
using tallyx::platform::Utf8;

// Keeps every message text, so the check after the run can require that none was shown.
class RecordingUi final : public tallyx::dialogs::Ui {
 public:
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest& request) noexcept override {
    shown.push_back(request.text);
    return tallyx::dialogs::MessageResult::kOk;
  }
  std::vector<std::string> shown;
};

struct Shown {
  HWND window = nullptr;
};

// Stops the enumeration (FALSE) at the first visible window of the thread and stores it in the
// Shown passed as `data`.
BOOL CALLBACK FindShown(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<Shown*>(data)->window = window;
    return FALSE;
  }
  return TRUE;
}

// Gives empty text when the clipboard cannot be opened or holds no Unicode text. Otherwise it
// copies the text while the handle is locked.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::string ScratchFolder() {
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  // The trailing backslash lets the folder be used directly as a company path. If CreateDirectoryW
  // fails because the folder exists, the old folder is reused.
  const std::wstring folder = std::wstring(temp) + L"tallyx-missing-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return Utf8(folder);
}

// The workbook below names only 1000000 and 2000000, so the checks expect 3000000 and 4000000 as
// missing main accounts and 1000010 as a missing sub-account.
nlohmann::json Company() {
  using nlohmann::json;
  auto account = [](const char* code, int category, const char* description) {
    return json{{"AccountCode", code}, {"FinCategory", category}, {"Description", description}};
  };
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {{{"CompanyName", "Demo Trading"}, {"CurrentPeriod", 4}}}},
            {"accmas.dat",
             {account("1000000", 5, "Sales"), account("1000010", 5, "Sales - north"), account("2000000", 6, "Debtors"),
              account("3000000", 6, "Bank"), account("4000000", 9, "Rent paid")}},
            {"accfcat.dat",
             {{{"Number", 5}, {"Description", "Income"}},
              {{"Number", 6}, {"Description", "Current assets"}},
              {{"Number", 9}, {"Description", "Expenses"}}}}}}};
}

}  // namespace

bool ShowMissingAccounts(const std::wstring& done_file) {
  // Records the failures counted so far, so this test passes on its own checks only.
  const int failures = g_failures;
  const std::string folder = ScratchFolder();
  try {
    tallyx::dataset::BuildDataSet(&tallyx::btrieve::EngineBtrCall, folder, Company());
  } catch (const std::exception& e) {
    std::printf("the data set did not build: %s\n", e.what());
    return false;
  }
  tallyx::host::MemoryWorkbook book;
  // A1 holds the folder that the formula's $A$1 refers to.
  book.SetText({1, 1}, folder);
  book.SetFormula({2, 2}, "=GLBalance($A$1,\"1000000\",\"MONTH 1\")");
  book.SetText({3, 2}, "2000000");
  // Rows 1 to 1048576 of column B; the selection takes in the formula in B2 and the code in B3.
  book.Select({{1, 2}, {1048576, 2}});  // the whole column B
  tallyx::pastel::Session session(&tallyx::btrieve::EngineBtrCall);
  tallyx::platform::MemorySettings settings;
  settings.WriteText(tallyx::platform::kSettingImportData, folder);
  RecordingUi ui;
  tallyx::lists::MissingAccounts model(session, book, settings, ui);
  TfrmCheckAct window(model);

  // The window is made on this thread, so the driver looks for it among this thread's windows.
  const DWORD main_thread = GetCurrentThreadId();
  std::wstring copied;
  RECT client{};
  std::thread driver([&] {
    Shown shown;
    for (int i = 0; i < 300 && !shown.window; ++i) {
      Sleep(100);
      EnumThreadWindows(main_thread, &FindShown, reinterpret_cast<LPARAM>(&shown));
    }
    if (!shown.window) {
      std::printf("no window appeared\n");
      std::fflush(stdout);
      return;
    }
    // Recorded for the client-size check after the run.
    GetClientRect(shown.window, &client);
    Sleep(500);
    // SendMessageW returns only once the search handler has run.
    SendMessageW(shown.window, WM_COMMAND, MAKEWPARAM(TfrmCheckAct::kStartSearch, BN_CLICKED), 0);
    Sleep(700);  // let it paint
    // Tells the screenshot script to shoot. The flush makes READY reach a piped stdout at once.
    std::printf("READY\n");
    std::fflush(stdout);
    // Waits up to 600 × 100 ms for the script to create done_file.
    for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    // Select the second row, copy everything, close.
    const HWND list = FindWindowExW(GetDlgItem(shown.window, TfrmCheckAct::kGrid), nullptr, WC_LISTVIEWW, nullptr);
    LVITEMW state{};
    // State and mask both LVIS_SELECTED select item 1, the second row.
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    // Sent, not posted, so the clipboard is filled before it is read on the next line.
    SendMessageW(shown.window, WM_COMMAND, MAKEWPARAM(TfrmCheckAct::kCopyAll, BN_CLICKED), 0);
    copied = ClipboardText();
    // Posted, so the driver does not wait on the window while it closes; ShowModal then returns on
    // the main thread.
    PostMessageW(shown.window, WM_COMMAND, MAKEWPARAM(TfrmCheckAct::kClose, BN_CLICKED), 0);
  });
  window.ShowModal(nullptr);
  // `copied` and `client` are written by the driver, so they are read only after the join.
  driver.join();

  CHECK(client.right == TfrmCheckAct::kClientWidth && client.bottom == TfrmCheckAct::kClientHeight);
  CHECK(ui.shown.empty());
  const tallyx::dialogs::GridModel& grid = model.grid();
  CHECK(grid.RowCount() == 2);
  CHECK_EQ_TEXT(grid.CellText(0, 0), "3000000", "first missing main account");
  CHECK_EQ_TEXT(grid.CellText(1, 0), "4000000", "second missing main account");
  CHECK_EQ_TEXT(grid.CellText(0, 2), "1000010", "the missing sub-account");
  CHECK(grid.IsSelected(grid.RowAt(1)));
  CHECK(copied == Utf16(model.CopyAllText()));
  // A header line, then one line per main account, tab-separated and ending in CRLF. 4000000 has
  // no sub-account beside it, so its last two fields are empty.
  CHECK_EQ_TEXT(Utf8(copied),
                "Main Account\tDetails\tSub Accounts\tDetails\r\n3000000\tBank\t1000010\tSales - north\r\n"
                "4000000\tRent paid\t\t\r\n",
                "Copy All");
  // The default -1 would show that closing never stored the setting.
  CHECK(settings.ReadInteger(tallyx::platform::kSettingCheckAccount, -1) == 0);
  CHECK_EQ_TEXT(settings.ReadText(tallyx::platform::kSettingImportData, ""), folder, "folder stored on closing");
  return g_failures == failures;
}
