// Shows one of the add-in's windows for a screenshot, under Wine and a virtual X display:
//   tallyx_dialogs_show about|question|errors|kits|finder|retrieve|missing DONE_FILE
// prints READY once the window is on screen, waits until DONE_FILE exists (the screenshot is taken), then
// presses the window's button (OK, No, Close) as a user would and checks what came back. Prints PASS last.
// "kits" is a window built from the shared kits (folder field, grid with footer and check marks, progress
// bar) whose folder comes from the registry settings store under a scratch key; it checks the controls
// against their models while it is shown. "missing" is the missing-accounts window after a GL search, driven
// and checked by missing_show.cpp.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "addin/kits/dll_module.h"
#include "addin/kits/task_dialog.h"
#include "addin/windows/about_window.h"
#include "addin/windows/account_finder_window.h"
#include "addin/windows/error_list_window.h"
#include "addin/windows/retrieve_accounts_window.h"
#include "kits_demo.h"
#include "lists_show.h"
#include "missing_show.h"

namespace {

DWORD g_main_thread = 0;
std::wstring g_shown_title;  // the caption of the window that was shown

struct Found {
  HWND window = nullptr;
};

BOOL CALLBACK FindShown(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<Found*>(data)->window = window;
    return FALSE;
  }
  return TRUE;
}

// Waits for a visible window of the main thread, tells the script, waits for the screenshot, then sends
// `message` to the window.
void Watch(const std::wstring& done_file, UINT message, WPARAM w) {
  Found found;
  for (int i = 0; i < 300 && !found.window; ++i) {
    Sleep(100);
    EnumThreadWindows(g_main_thread, &FindShown, reinterpret_cast<LPARAM>(&found));
  }
  if (!found.window) {
    std::printf("no window appeared\n");
    std::fflush(stdout);
    return;
  }
  Sleep(700);  // let it paint
  wchar_t title[256] = L"";
  GetWindowTextW(found.window, title, 256);
  g_shown_title = title;
  std::printf("READY\n");
  std::fflush(stdout);
  for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  PostMessageW(found.window, message, w, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: tallyx_dialogs_show about|question|errors|kits|finder|retrieve|missing DONE_FILE\n");
    return 2;
  }
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  g_main_thread = GetCurrentThreadId();
  const std::wstring what = argv[1], done_file = argv[2];
  bool ok = false;
  if (what == L"about") {
    tallyx::addin::TfrmAbout about(L"C:\\ProgramData\\Orvane\\Tallyx\\");
    std::thread watcher(Watch, done_file, WM_COMMAND, IDOK);
    about.ShowModal();
    watcher.join();
    ok = g_shown_title == L"Tallyx";
  } else if (what == L"question") {
    constexpr UINT kClickButton = WM_USER + 102;  // TDM_CLICK_BUTTON
    std::thread watcher(Watch, done_file, kClickButton, IDNO);
    const int pressed = tallyx::addin::TaskMessageDlg(
        L" ", L"Update the budgets?", L"The budgets of 12 accounts in \"Demo Trading\" will be replaced.\rContinue?",
        tallyx::dialogs::DefaultButton::kNo, tallyx::dialogs::MessageIcon::kQuestion,
        tallyx::dialogs::MessageButtons::kYesNo);
    watcher.join();
    std::printf("pressed %d\n", pressed);
    ok = pressed == IDNO && g_shown_title == L"Tallyx";  // a blank title shows the application's
  } else if (what == L"errors") {
    tallyx::addin::TorvErrorFrm errors;
    errors.model().set_html_mode(true);
    errors.AddMessage("<IMG Src=\"idx:7\"> <b>Line 4:</b> the account <b>1000/000</b> does not exist\rin Demo Trading");
    errors.AddMessage("<IMG Src=\"idx:8\"> <b>File error</b><br>Error No 12: the file could not be found");
    errors.AddMessage("<IMG Src=\"idx:13\"> <b>Account 8400/000</b> is blocked");
    std::thread watcher(Watch, done_file, WM_COMMAND, IDCANCEL);
    errors.ShowModal();
    watcher.join();
    ok = errors.MessageCount() == 0;  // closing clears the list
  } else if (what == L"finder" || what == L"retrieve") {
    // After the photograph: the finder selects the focused row, the retrieve window runs GO.
    const int button =
        what == L"finder" ? tallyx::addin::TPastelFinder08::kSelectId : tallyx::addin::TfrmLoadAccount::kGoId;
    auto watch = [&](HWND window) {
      Sleep(700);
      wchar_t title[256] = L"";
      GetWindowTextW(window, title, 256);
      g_shown_title = title;
      std::printf("READY\n");
      std::fflush(stdout);
      for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    ok = what == L"finder" ? ShowFinderWindow(watch) : ShowRetrieveWindow(watch);
    ok = ok && g_shown_title == (what == L"finder" ? L"Zuva Rozaza Rara" : L"Retrieve Accounts");
  } else if (what == L"kits") {
    std::thread watcher(Watch, done_file, WM_COMMAND, IDOK);
    ok = ShowKitsDemo();
    watcher.join();
  } else if (what == L"missing") {
    ok = ShowMissingAccounts(done_file);
  }
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
