// The HTML message dialog and the pick dialog: see html_dialog.h. Both are windows of the window base run
// modally, centred on their owner so that they appear over the tool window that opened them.
#include "addin/kits/html_dialog.h"

#include "addin/kits/com_variant.h"
#include "addin/kits/html_view.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/window.h"
#include "dialogs/html_text.h"

namespace tallyx::addin {
namespace {

// Control ids of the pick dialog's title line and list box; OnCommand matches kListId to catch a
// double click and reads the chosen index from that control.
constexpr int kListId = 100, kTitleId = 101;

// Centres `window` on `owner`, or on the screen when there is none.
void CenterOn(Window& window, HWND owner) {
  if (!owner) {
    window.CenterOnWorkArea();
    return;
  }
  // Both rectangles are in screen coordinates, so the dialog is centred on the owner's whole
  // window, frame included.
  RECT outer{}, mine{};
  GetWindowRect(owner, &outer);
  GetWindowRect(window.hwnd(), &mine);
  const int width = mine.right - mine.left, height = mine.bottom - mine.top;
  // For example, an owner at left 100 and 800 wide, with a dialog 480 wide, puts the dialog at x =
  // 100 + (800 - 480) / 2 = 260; SWP_NOSIZE makes the zero size arguments ignored.
  SetWindowPos(window.hwnd(), nullptr, outer.left + (outer.right - outer.left - width) / 2,
               outer.top + (outer.bottom - outer.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

class HtmlDialog final : public Window {
 public:
  // The HTML is parsed once here, and every WM_PAINT draws the same parsed lines.
  explicit HtmlDialog(const std::string& html) : lines_(dialogs::ParseHtmlSubset(html)) {}
  ~HtmlDialog() override { Destroy(); }

  bool Make(const std::string& caption) {
    // When creation fails, Make returns false and ShowHtmlDialog returns without showing anything.
    if (!Window::Create(WindowSpec::Dialog(L"TallyxHtmlDialog", Utf16(caption), kWidth, kHeight))) return false;
    const RECT client = ClientRect();
    // The 90-pixel button is centred horizontally, 38 pixels above the client bottom; for example,
    // a client 464 wide puts its left edge at (464 - 90) / 2 = 187.
    AddControl(L"BUTTON", L"Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
               Bounds((client.right - 90) / 2, client.bottom - 38, 90, 28));
    return true;
  }

 private:
  static constexpr int kWidth = 480, kHeight = 180;

  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override {
    // The background is painted white; returning 1 tells the system it has been erased.
    if (message == WM_ERASEBKGND) {
      RECT area = ClientRect();
      FillRect(reinterpret_cast<HDC>(w), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      return 1;
    }
    // The white brush also paints the area around the Ok button, so it blends with the background.
    if (message == WM_CTLCOLORBTN) return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return Window::OnMessage(message, w, l);
  }
  void OnPaint(HDC dc, const PAINTSTRUCT&) override {
    RECT area = ClientRect();
    area.left += 16;
    area.top += 14;
    area.right -= 16;
    // The text area stops 46 pixels above the bottom, which keeps it clear of the button row that
    // starts 38 pixels up.
    area.bottom -= 46;
    SetBkMode(dc, TRANSPARENT);
    DrawHtmlLines(dc, area, lines_, font());
  }
  bool OnCommand(int id, int, HWND) override {
    // Other ids return false, so the window base can handle them; IDCANCEL arrives when Esc is
    // pressed inside the modal loop.
    if (id != IDOK && id != IDCANCEL) return false;
    EndModal(id);
    return true;
  }

  std::vector<dialogs::HtmlLine> lines_;
};

class PickDialog final : public Window {
 public:
  ~PickDialog() override { Destroy(); }

  bool Make(const std::string& caption, const std::string& title, const std::vector<std::string>& items) {
    if (!Window::Create(WindowSpec::Dialog(L"TallyxPickDialog", Utf16(caption), 320, 230))) return false;
    const RECT client = ClientRect();
    AddControl(L"STATIC", Utf16(title), SS_LEFT, kTitleId, Bounds(12, 10, client.right - 24, 20));
    HWND list = AddControl(L"LISTBOX", L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | WS_BORDER, kListId,
                           Bounds(12, 34, client.right - 24, client.bottom - 84));
    for (const std::string& item : items) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16(item).c_str()));
    }
    // Selects the first item; with no items nothing is selected, LB_GETCURSEL then returns LB_ERR
    // (-1), and OK yields -1.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    AddControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
               Bounds(client.right - 196, client.bottom - 40, 88, 28));
    AddControl(L"BUTTON", L"Cancel", WS_TABSTOP, IDCANCEL, Bounds(client.right - 100, client.bottom - 40, 88, 28));
    return true;
  }
  int chosen() const { return chosen_; }

 private:
  bool OnCommand(int id, int code, HWND) override {
    // OK and a double click on the list both take the current selection as the answer.
    if (id == IDOK || (id == kListId && code == LBN_DBLCLK)) {
      chosen_ = static_cast<int>(SendMessageW(Control(kListId), LB_GETCURSEL, 0, 0));
      EndModal(IDOK);
      return true;
    }
    if (id == IDCANCEL) {
      chosen_ = -1;
      EndModal(IDCANCEL);
      return true;
    }
    return false;
  }

  int chosen_ = -1;
};

}  // namespace

void ShowHtmlDialog(HWND owner, const std::string& caption, const std::string& html) {
  HtmlDialog dialog(html);
  // Nothing is shown when the window could not be made.
  if (!dialog.Make(caption)) return;
  CenterOn(dialog, owner);
  dialog.ShowModal(owner);
}

int ShowPickDialog(HWND owner, const std::string& caption, const std::string& title,
                   const std::vector<std::string>& items) {
  PickDialog dialog;
  if (!dialog.Make(caption, title, items)) return -1;
  CenterOn(dialog, owner);
  // Only an IDOK result yields the index; closing or cancelling gives -1.
  return dialog.ShowModal(owner) == IDOK ? dialog.chosen() : -1;
}

}  // namespace tallyx::addin
