/*
 * Shows the error list model's messages one at a time in TorvErrorFrm's modal window. Create
 * rebuilds the window on every showing, because HTML mode changes the frame style and drops the
 * Save button. ShowModal does nothing for an empty list. Otherwise Refresh sets the label, enables
 * or disables Previous and Next, and invalidates the message area, which Paint draws. Procedure
 * routes the buttons, the HTML-mode context menu and closing to the model. Close clears the
 * messages and ends the modal loop.
 */
#include "addin/error_list_window.h"

#include <commdlg.h>

#include <string>

#include "addin/com_variant.h"
#include "addin/dll_module.h"
#include "addin/html_view.h"
#include "addin/modal_window.h"
#include "addin/task_dialog.h"
#include "dialogs/html_text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxErrorList";
constexpr int kWidth = 460, kHeight = 250;
// The message band runs from 12 to 170. Refresh invalidates 0 to 170, and Paint frames 8 to 174.
constexpr int kMessageTop = 12, kMessageBottom = 170;
enum : int { kTotal = 100, kPrevious = 101, kNext = 102, kSave = 103, kClose = 104, kMenuSave = 110, kMenuClose = 111 };

}  // namespace

TorvErrorFrm::~TorvErrorFrm() {
  if (window_) DestroyWindow(window_);
}

bool TorvErrorFrm::Create() {
  // Destroying the old window sends WM_NCDESTROY, which clears window_ before the new handle is
  // stored.
  if (window_) DestroyWindow(window_);  // the layout follows the mode of this showing
  if (!RegisterWindowClass(kClassName, &Procedure)) return false;
  const bool html = model_.html_mode();
  const DWORD style = html ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_POPUP | WS_DLGFRAME;
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"System Error Messages", style, CW_USEDEFAULT,
                            CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr, ModuleHandle(), this);
  if (!window_) return false;
  const HFONT font = DialogFont();
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD child_style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | child_style, x, y, w, h, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleHandle(), nullptr);
    if (c) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return c;
  };
  // The button row sits at y = 182, just below the message band.
  const int y = kMessageBottom + 12;
  total_ = child(L"STATIC", L"", SS_LEFT, 12, y + 6, 110, 20, kTotal);
  previous_ = child(L"BUTTON", L"&Previous", WS_TABSTOP | BS_PUSHBUTTON, 130, y, 75, 26, kPrevious);
  next_ = child(L"BUTTON", L"&Next", WS_TABSTOP | BS_DEFPUSHBUTTON, 210, y, 75, 26, kNext);
  // HTML mode has no Save button; Save is reached through the context menu there.
  if (!html) child(L"BUTTON", L"&Save", WS_TABSTOP | BS_PUSHBUTTON, 290, y, 75, 26, kSave);
  child(L"BUTTON", L"&Close", WS_TABSTOP | BS_PUSHBUTTON, html ? 290 : 370, y, 75, 26, kClose);
  RECT work{}, frame{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(window_, &frame);
  SetWindowPos(window_, nullptr, (work.left + work.right - (frame.right - frame.left)) / 2,
               (work.top + work.bottom - (frame.bottom - frame.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return true;
}

void TorvErrorFrm::ShowModal() {
  // An empty list shows nothing and leaves any earlier window as it is.
  if (model_.MessageCount() == 0) return;
  if (!Create()) return;
  done_ = false;
  Refresh();
  RunModal(window_, DialogOwner(), &done_);
}

void TorvErrorFrm::Refresh() {
  const std::string label = model_.html_mode() ? model_.PositionText() : model_.TotalText();
  SetWindowTextW(total_, Utf16(label).c_str());
  EnableWindow(previous_, model_.previous_enabled());
  EnableWindow(next_, model_.next_enabled());
  RECT area{0, 0, kWidth, kMessageBottom};
  InvalidateRect(window_, &area, TRUE);
}

void TorvErrorFrm::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client{};
  GetClientRect(window_, &client);
  RECT box{8, kMessageTop - 4, client.right - 8, kMessageBottom + 4};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT text{box.left + 8, box.top + 6, box.right - 8, box.bottom - 6};
  const std::string& current = model_.Current();
  // In HTML mode the alert item at the current index is parsed when there are alert items,
  // otherwise the current message; plain mode only splits the text into lines.
  const auto lines =
      model_.html_mode()
          ? dialogs::ParseHtmlSubset(model_.alert_items().empty() ? current : model_.alert_items()[model_.index()])
          : dialogs::PlainTextLines(current);
  const int saved = SaveDC(dc);
  // The clip keeps long text inside the frame; the saved DC state is restored after drawing.
  IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
  DrawHtmlLines(dc, text, lines, DialogFont());
  RestoreDC(dc, saved);
  EndPaint(window_, &ps);
}

void TorvErrorFrm::Save() {
  // The model's filter uses "|" as separator. Each one becomes a NUL and one more NUL ends the
  // list, so "Text|*.txt" becomes "Text\0*.txt\0\0" once the terminator of c_str is counted.
  std::wstring filter = Utf16(model_.SaveFilter());
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  wchar_t file[MAX_PATH * 4] = L"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window_;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = ARRAYSIZE(file);
  ofn.lpstrTitle = L"Save Error List";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn)) return;
  // The model may adjust the chosen name before saving; on failure the path that was tried is
  // shown.
  const std::string path = model_.SaveFileName(Utf8(file));
  if (!model_.SaveTo(path)) {
    TaskMessageDlg(L"", L"The error list could not be saved", Utf16(path), dialogs::DefaultButton::kNone,
                   dialogs::MessageIcon::kError, dialogs::MessageButtons::kOk);
  }
}

void TorvErrorFrm::Close() {
  // Clearing the messages means a later ShowModal shows nothing until new messages arrive.
  model_.ClearMessages();
  done_ = true;
}

LRESULT CALLBACK TorvErrorFrm::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* self = reinterpret_cast<TorvErrorFrm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE go straight to the default procedure.
  if (!self) return DefWindowProcW(window, message, w, l);
  try {
    switch (message) {
      case WM_PAINT: self->Paint(); return 0;
      case WM_COMMAND:
        switch (LOWORD(w)) {
          case kNext:
            self->model_.Next();
            self->Refresh();
            return 0;
          case kPrevious:
            self->model_.Previous();
            self->Refresh();
            return 0;
          case kSave:
          case kMenuSave: self->Save(); return 0;
          case kClose:
          case kMenuClose:
          case IDCANCEL: self->Close(); return 0;
          default: break;
        }
        break;
      case WM_CONTEXTMENU:
        if (self->model_.html_mode()) {
          HMENU menu = CreatePopupMenu();
          AppendMenuW(menu, MF_STRING, kMenuSave, L"Save Errors...");
          AppendMenuW(menu, MF_STRING, kMenuClose, L"Close");
          // The short casts keep negative coordinates on monitors left of or above the primary
          // one. The pair (-1, -1) marks a menu opened from the keyboard, so the cursor position
          // is used instead.
          POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
          if (at.x == -1 && at.y == -1) GetCursorPos(&at);
          // Without TPM_RETURNCMD the chosen item comes back as WM_COMMAND with kMenuSave or
          // kMenuClose, handled above.
          TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
          DestroyMenu(menu);
          return 0;
        }
        break;
      case WM_CLOSE: self->Close(); return 0;
      // Cleared so that Create and the destructor never destroy a stale handle.
      case WM_NCDESTROY: self->window_ = nullptr; break;
      default: break;
    }
  } catch (...) {
    // Nothing leaves a window procedure.
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace tallyx::addin
