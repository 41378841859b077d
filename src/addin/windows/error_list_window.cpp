// The error list window: the model's current message drawn in a box, the position or total, and the buttons
// and menu that page, save and close the list.
#include "addin/windows/error_list_window.h"

#include <string>

#include "addin/kits/com_variant.h"
#include "addin/kits/dll_module.h"
#include "addin/kits/file_dialog.h"
#include "addin/kits/html_view.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/task_dialog.h"
#include "dialogs/html_text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxErrorList";
// The message box covers y 12 to 170; the button row is placed 12 pixels below it.
constexpr int kWidth = 460, kHeight = 250;
constexpr int kMessageTop = 12, kMessageBottom = 170;
enum : int { kTotal = 100, kPrevious = 101, kNext = 102, kSave = 103, kClose = 104, kMenuSave = 110, kMenuClose = 111 };

}  // namespace

TorvErrorFrm::~TorvErrorFrm() { Destroy(); }

bool TorvErrorFrm::Create() {
  Destroy();  // the layout follows the mode of this showing
  const bool html = model_.html_mode();
  // HTML mode has a caption bar and system menu; plain mode has only a dialog frame.
  const DWORD style = html ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_POPUP | WS_DLGFRAME;
  if (!Window::Create(WindowSpec::Dialog(kClassName, L"System Error Messages", kWidth, kHeight, style))) return false;
  // Buttons sit at y 182. HTML mode has no Save button, so Close takes its place at x 290.
  const int y = kMessageBottom + 12;
  AddControl(L"STATIC", L"", SS_LEFT, kTotal, Bounds(12, y + 6, 110, 20));
  AddControl(L"BUTTON", L"&Previous", WS_TABSTOP | BS_PUSHBUTTON, kPrevious, Bounds(130, y, 75, 26));
  AddControl(L"BUTTON", L"&Next", WS_TABSTOP | BS_DEFPUSHBUTTON, kNext, Bounds(210, y, 75, 26));
  if (!html) AddControl(L"BUTTON", L"&Save", WS_TABSTOP | BS_PUSHBUTTON, kSave, Bounds(290, y, 75, 26));
  AddControl(L"BUTTON", L"&Close", WS_TABSTOP | BS_PUSHBUTTON, kClose, Bounds(html ? 290 : 370, y, 75, 26));
  CenterOnWorkArea();
  return true;
}

void TorvErrorFrm::ShowModal() {
  // An empty list shows nothing and creates no window.
  if (model_.MessageCount() == 0) return;
  if (!Create()) return;
  // Refresh runs before the modal loop so the label, button states and first message are ready
  // when the window first appears.
  Refresh();
  Window::ShowModal(DialogOwner());
}

void TorvErrorFrm::Refresh() {
  // HTML mode labels the position, plain mode the total.
  const std::string label = model_.html_mode() ? model_.PositionText() : model_.TotalText();
  SetControlText(kTotal, Utf16(label));
  EnableControl(kPrevious, model_.previous_enabled());
  EnableControl(kNext, model_.next_enabled());
  // Only the message band is invalidated; the buttons are left to redraw themselves.
  RECT area{0, 0, kWidth, kMessageBottom};
  InvalidateRect(hwnd(), &area, TRUE);
}

void TorvErrorFrm::OnPaint(HDC dc, const PAINTSTRUCT&) {
  const RECT client = ClientRect();
  // The box is inset 8 pixels from the sides and reaches 4 pixels past the message band at top and
  // bottom.
  RECT box{8, kMessageTop - 4, client.right - 8, kMessageBottom + 4};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT text{box.left + 8, box.top + 6, box.right - 8, box.bottom - 6};
  const std::string& current = model_.Current();
  const auto lines =
      model_.html_mode()
          ? dialogs::ParseHtmlSubset(model_.alert_items().empty() ? current : model_.alert_items()[model_.index()])
          : dialogs::PlainTextLines(current);
  // The DC is saved and restored around the clip, so text is cut at the box without changing the
  // DC for the rest of the paint.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
  DrawHtmlLines(dc, text, lines, font());
  RestoreDC(dc, saved);
}

void TorvErrorFrm::Save() {
  const auto chosen = kits::AskSaveFile(hwnd(), {"Save Error List", model_.SaveFilter(), {}, {}, {}, true});
  if (!chosen) return;
  // The model works out the final file name from the chosen path, and the error box reports that
  // name.
  const std::string path = model_.SaveFileName(chosen->path);
  if (!model_.SaveTo(path)) {
    TaskMessageDlg(L"", L"The error list could not be saved", Utf16(path), dialogs::DefaultButton::kNone,
                   dialogs::MessageIcon::kError, dialogs::MessageButtons::kOk);
  }
}

void TorvErrorFrm::Close() {
  // Every way of closing clears the messages before the modal loop ends, so the next showing
  // starts empty.
  model_.ClearMessages();
  EndModal(IDCANCEL);
}

bool TorvErrorFrm::OnCommand(int id, int, HWND) {
  switch (id) {
    case kNext:
      model_.Next();
      Refresh();
      return true;
    case kPrevious:
      model_.Previous();
      Refresh();
      return true;
    case kSave:
    case kMenuSave: Save(); return true;
    case kClose:
    case kMenuClose:
    case IDCANCEL: Close(); return true;
    default: return false;
  }
}

// In HTML mode a right click offers the list's commands.
void TorvErrorFrm::ShowMenu(LPARAM at_point) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING, kMenuSave, L"Save Errors...");
  AppendMenuW(menu, MF_STRING, kMenuClose, L"Close");
  // The coordinates are signed 16-bit screen values; the short casts keep negative positions on
  // monitors left of or above the primary.
  POINT at{static_cast<short>(LOWORD(at_point)), static_cast<short>(HIWORD(at_point))};
  if (at.x == -1 && at.y == -1) GetCursorPos(&at);  // from the keyboard
  // Without TPM_RETURNCMD, a chosen item arrives as WM_COMMAND with kMenuSave or kMenuClose and is
  // handled in OnCommand.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
  DestroyMenu(menu);
}

LRESULT TorvErrorFrm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  // In plain mode a right click goes to the default handling.
  if (message == WM_CONTEXTMENU && model_.html_mode()) {
    ShowMenu(l);
    return 0;
  }
  return Window::OnMessage(message, w, l);
}

}  // namespace tallyx::addin
