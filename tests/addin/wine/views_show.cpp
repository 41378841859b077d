// Shows a drill-down window for a screenshot, under Wine and a virtual X display:
//   tallyx_views_show details-gl|details-item|transactions COMPANY DONE_FILE
// builds the view's model over the data set COMPANY as the ribbon commands do, shows the window, prints READY
// once it has loaded and painted, checks the window against its model, waits until DONE_FILE exists (the
// screenshot is taken), then closes it as a user would: the details window with "&Close", the transactions
// window with Escape. Prints PASS last.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "addin/addin_session.h"
#include "addin/details_window.h"
#include "addin/dll_module.h"
#include "addin/transact_window.h"
#include "formula/function_codes.h"
#include "platform/win32/wide_text.h"

namespace {

DWORD g_main_thread = 0;
std::atomic<bool> g_checks_ok{true};

class NoUi : public tallyx::dialogs::Ui {
 public:
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest&) noexcept override {
    return tallyx::dialogs::MessageResult::kNotShown;
  }
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("check failed: %s\n", what);
  std::fflush(stdout);
  g_checks_ok = false;
}

// Waits until `loaded` says the window is filled and it has painted, runs `check`, prints READY, waits for the
// screenshot, then runs `close`.
void Watch(const std::wstring& done_file, const std::function<bool()>& loaded, const std::function<void()>& check,
           const std::function<void()>& close) {
  bool ready = false;
  for (int i = 0; i < 300 && !ready; ++i) {
    Sleep(100);
    ready = loaded();
  }
  if (!ready) {
    std::printf("the window did not load\n");
    std::fflush(stdout);
    g_checks_ok = false;
  }
  Sleep(700);  // let it paint
  check();
  std::printf("READY\n");
  std::fflush(stdout);
  for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  close();
}

// Escape as the user presses it: to the control that has the focus in the window's thread.
void PressEscape(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = GetGUIThreadInfo(g_main_thread, &info) && info.hwndFocus ? info.hwndFocus : window;
  PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

bool ShowDetails(const std::string& company, int code, const std::string& account, const std::wstring& done_file,
                 bool item) {
  using tallyx::addin::TfrmDetails;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  NoUi ui;
  tallyx::views::DetailsView model(session, {code, company, account, ""}, ui);
  TfrmDetails window(model);
  std::thread watcher(
      Watch, done_file, [&] { return !model.entries().empty() && window.TabCount() > 0; },
      [&] {
        Check(model.entries().size() == 1 && model.entries()[0].code == account, "one entry");
        if (item) {
          Check(model.page().name == "cxInventory", "the inventory page");
          Check(window.HasPicture(), "the item's picture is loaded");
          // The picture tab is the last one.
          SendMessageW(window.hwnd(), TfrmDetails::kSelectTabMessage, static_cast<WPARAM>(window.TabCount() - 1), 0);
        } else {
          Check(model.page().name == "cx_GLTab" && model.page().Value("Description:") == "Sales", "the GL page");
        }
        Sleep(500);
      },
      [&] { PostMessageW(window.hwnd(), WM_COMMAND, TfrmDetails::kClose, 0); });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

bool ShowTransactions(const std::string& company, const std::wstring& done_file) {
  using tallyx::addin::TfrmTransact;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  NoUi ui;
  tallyx::formula::TransactionsInputs in;
  in.FunctionType = tallyx::formula::kGLBalance;
  in.CompanyPath = company;
  in.AccountText = "1000000";
  in.FormulaResult = -3300.5;
  in.Param3 = "YEAR TO DATE";
  tallyx::views::TransactionsView model(session, in, ui);
  TfrmTransact window(model);
  std::thread watcher(
      Watch, done_file, [&] { return model.loaded(); },
      [&] {
        const LRESULT shown = SendMessageW(window.grid()->list(), LVM_GETITEMCOUNT, 0, 0);
        Check(model.grid().RowCount() == 3, "three transactions listed");
        Check(static_cast<size_t>(shown) == model.grid().RowCount(), "the grid shows the model's rows");
        Check(!model.opening_row(), "no opening row: the rows make the figure");
      },
      [&] { PressEscape(window.hwnd()); });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::printf("usage: tallyx_views_show details-gl|details-item|transactions COMPANY DONE_FILE\n");
    return 2;
  }
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  g_main_thread = GetCurrentThreadId();
  const std::wstring what = argv[1];
  const std::string company = tallyx::platform::Utf8(argv[2]);
  const std::wstring done_file = argv[3];
  bool ok = false;
  if (what == L"details-gl") ok = ShowDetails(company, tallyx::formula::kGLBalance, "1000000", done_file, false);
  if (what == L"details-item") ok = ShowDetails(company, tallyx::formula::kICItem, "KOFFIE01", done_file, true);
  if (what == L"transactions") ok = ShowTransactions(company, done_file);
  ok = ok && g_checks_ok;
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
