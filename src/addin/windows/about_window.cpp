// The About window: three controls on the window base, centred on the screen, shown modally over Excel.
#include "addin/windows/about_window.h"

#include <shellapi.h>

#include "addin/kits/modal_window.h"
#include "ribbon/version_file.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxAboutWindow";
// The folder line has its own id so that OnCommand can recognise a double-click on it.
constexpr int kVersionLine = 100, kFolderLine = 101;
constexpr int kWidth = 420, kHeight = 210;

}  // namespace

TfrmAbout::TfrmAbout(std::wstring common_folder) : common_folder_(std::move(common_folder)) {}

TfrmAbout::~TfrmAbout() { Destroy(); }

bool TfrmAbout::Create() {
  // The window, once made, is kept, so later showings reuse it instead of making it again.
  if (hwnd()) return true;
  if (!Window::Create(WindowSpec::Dialog(kClassName, L"Tallyx", kWidth, kHeight))) return false;
  std::wstring version = L"Version: Tallyx - bld ";
  // Each byte is widened on its own, which is right only for ASCII version text.
  for (const char* p = ribbon::kInstalledVersion; *p; ++p) version += static_cast<wchar_t>(*p);
  AddControl(L"STATIC", version, SS_LEFT, kVersionLine, Bounds(20, 20, 370, 20));
  // SS_NOTIFY makes the static control send STN_DBLCLK, which OnCommand answers.
  AddControl(L"STATIC", L"Tallyx Common folder: \r\n" + common_folder_, SS_LEFT | SS_NOTIFY, kFolderLine,
             Bounds(20, 55, 370, 60));
  AddControl(L"BUTTON", L"&OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, Bounds(kWidth / 2 - 45, 125, 90, 28));
  CenterOnWorkArea();
  return true;
}

void TfrmAbout::ShowModal() {
  if (Create()) Window::ShowModal(DialogOwner());
}

bool TfrmAbout::OnCommand(int id, int code, HWND) {
  // OK and Esc or the close box both end the modal loop with that id.
  if (id == IDOK || id == IDCANCEL) {
    EndModal(id);
    return true;
  }
  if (id == kFolderLine && code == STN_DBLCLK) {
    ShellExecuteW(hwnd(), L"open", common_folder_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  return false;
}

}  // namespace tallyx::addin
