/*
 * Builds and runs TfrmAbout's window. Create makes the window on first use: it registers the
 * window class and creates the popup with a version line, a folder line and an OK button, then
 * centres it on the work area. ShowModal reuses that window and runs a modal loop until done_
 * turns true. Procedure finds the object through the pointer passed at creation. It sets done_ on
 * OK, Cancel or Close, and opens the common folder when its line is double-clicked. WM_CLOSE only
 * ends the loop; the window is destroyed by the destructor.
 */
#include "addin/about_window.h"

#include <shellapi.h>

#include "addin/dll_module.h"
#include "addin/html_view.h"
#include "addin/modal_window.h"
#include "addin/task_dialog.h"
#include "ribbon/version_file.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxAboutWindow";
// Procedure matches this id together with STN_DBLCLK, which a static control sends only when it
// has SS_NOTIFY, as the folder line does.
constexpr int kFolderLine = 101;
constexpr int kWidth = 420, kHeight = 210;

}  // namespace

TfrmAbout::TfrmAbout(std::wstring common_folder) : common_folder_(std::move(common_folder)) {
  SetApplicationTitle(L"Tallyx");
}

TfrmAbout::~TfrmAbout() {
  if (window_) DestroyWindow(window_);
}

bool TfrmAbout::Create() {
  // Made once: each later showing reuses the same window and controls.
  if (window_) return true;
  if (!RegisterWindowClass(kClassName, &Procedure)) return false;
  // Passing `this` as the creation parameter lets Procedure store it at WM_NCCREATE.
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Tallyx", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr, ModuleHandle(), this);
  if (!window_) return false;
  const HFONT font = DialogFont();
  auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleHandle(), nullptr);
    if (c) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return c;
  };
  std::wstring version = L"Version: Tallyx - bld ";
  // Each char becomes one wchar_t, so the version text is taken as single-byte characters.
  for (const char* p = ribbon::kInstalledVersion; *p; ++p) version += static_cast<wchar_t>(*p);
  child(L"STATIC", version, SS_LEFT, 20, 20, 370, 20, 100);
  child(L"STATIC", L"Tallyx Common folder: \r\n" + common_folder_, SS_LEFT | SS_NOTIFY, 20, 55, 370, 60, kFolderLine);
  child(L"BUTTON", L"&OK", WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth / 2 - 45, 125, 90, 28, IDOK);
  // Centred on the screen's work area.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{};
  GetWindowRect(window_, &frame);
  // Example: a work area from 0 to 1920 and a frame 420 wide give a left edge of (0 + 1920 - 420)
  // / 2 = 750.
  SetWindowPos(window_, nullptr, (work.left + work.right - (frame.right - frame.left)) / 2,
               (work.top + work.bottom - (frame.bottom - frame.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

void TfrmAbout::ShowModal() {
  if (!Create()) return;
  // Reset before each showing, so a previous OK does not end the new loop at once.
  done_ = false;
  RunModal(window_, DialogOwner(), &done_);
}

LRESULT CALLBACK TfrmAbout::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no pointer here, hence the null checks below.
  auto* self = reinterpret_cast<TfrmAbout*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (!self) break;
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
        self->done_ = true;
        return 0;
      }
      if (LOWORD(w) == kFolderLine && HIWORD(w) == STN_DBLCLK) {
        ShellExecuteW(window, L"open", self->common_folder_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (self) self->done_ = true;
      return 0;  // hidden, not destroyed: the window lives as long as the add-in
    case WM_NCDESTROY:
      // Cleared so that the destructor and Create never use a destroyed handle.
      if (self) self->window_ = nullptr;
      break;
    default: break;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace tallyx::addin
