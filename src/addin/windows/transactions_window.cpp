// The transactions window's drawing and its two pages; see transactions_window.h.
#include "addin/windows/transactions_window.h"

#include "addin/kits/com_variant.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxTransactions";
// This private message is posted on the first paint to start the read.
constexpr UINT kLoadMessage = WM_APP + 1;
constexpr int kHeight = 560, kMargin = 8, kButtonHeight = 26, kTitleHeight = 20;

}  // namespace

TfrmTransact::TfrmTransact(views::TransactionsView& model) : model_(model) {}

TfrmTransact::~TfrmTransact() { Destroy(); }

// A second call with the window already made does nothing. The buttons are created at zero size
// and the grid at a provisional size; Layout places them all.
bool TfrmTransact::Create(HWND owner) {
  if (hwnd()) return true;
  WindowSpec shape = WindowSpec::Dialog(kClassName, L"Transactions", kWidth, kHeight,
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX);
  shape.parent = owner;
  if (!Window::Create(shape)) return false;
  AddControl(L"STATIC", Utf16(model_.title()), SS_LEFT | SS_NOPREFIX, kTitle,
             Bounds(kMargin, kMargin, 600, kTitleHeight));
  grid_ = std::make_unique<kits::GridView>(model_.grid());
  kits::GridView::Options options;
  options.footer = true;
  if (!grid_->Create(hwnd(), kGrid, Bounds(kMargin, 32, kWidth - 40, 400), options)) return false;
  grid_->on_activate = [this](dialogs::RowId row) {
    if (on_open_row) on_open_row(*this, row);
  };
  AddControl(L"BUTTON", L"Export Transaction(s)...", WS_TABSTOP | BS_PUSHBUTTON, kExport,
             Bounds(0, 0, 160, kButtonHeight));
  AddControl(L"BUTTON", L"Print Transactions", WS_TABSTOP | BS_PUSHBUTTON, kPrint, Bounds(0, 0, 140, kButtonHeight));
  AddControl(L"BUTTON", L"Edit Report layout...", WS_TABSTOP | BS_PUSHBUTTON, kEditLayout,
             Bounds(0, 0, 150, kButtonHeight));
  AddControl(L"BUTTON", L"&Close", WS_TABSTOP | BS_DEFPUSHBUTTON, kClose, Bounds(0, 0, 90, kButtonHeight));
  document_ = std::make_unique<DocumentPageView>();
  const RECT client = ClientRect();
  // The document page covers the whole client area and starts hidden, on top of the list controls.
  if (!document_->Create(hwnd(), kDocumentPage, client)) return false;
  document_->Window::Show(SW_HIDE);
  document_->on_return = [this] { ShowListPage(); };
  // Layout runs on the real client size here, since sizes sent during Window::Create found no grid
  // and returned early.
  Layout(client.right, client.bottom);
  CenterOnWorkArea();
  return true;
}

void TfrmTransact::Layout(int width, int height) {
  // Without the grid, Create has not finished building the controls.
  if (!grid_) return;
  if (document_ && document_->hwnd()) MoveWindow(document_->hwnd(), 0, 0, width, height, TRUE);
  const int buttons_top = height - kMargin - kButtonHeight;
  MoveControl(kTitle, Bounds(kMargin, kMargin, width - 2 * kMargin, kTitleHeight));
  // The grid fills the space between the title and the button row. For a 520-pixel-high client,
  // buttons_top is 520 - 8 - 26 = 486, and the grid is 486 - 8 - 32 = 446 pixels high, starting at
  // y 32.
  grid_->Move(Bounds(kMargin, kMargin + kTitleHeight + 4, width - 2 * kMargin, buttons_top - kMargin - 32));
  MoveControl(kExport, Bounds(kMargin, buttons_top, 160, kButtonHeight));
  MoveControl(kPrint, Bounds(kMargin + 168, buttons_top, 140, kButtonHeight));
  MoveControl(kEditLayout, Bounds(kMargin + 316, buttons_top, 150, kButtonHeight));
  MoveControl(kClose, Bounds(width - kMargin - 90, buttons_top, 90, kButtonHeight));
}

void TfrmTransact::ShowModal(HWND owner) {
  if (!Create(owner)) return;
  Window::ShowModal(owner);
}

// Nothing is drawn here; the paint only triggers the single posted load.
void TfrmTransact::OnPaint(HDC, const PAINTSTRUCT&) {
  // The first paint: the window is on screen; the read starts once the messages already queued are handled.
  if (load_posted_) return;
  load_posted_ = true;
  PostMessageW(hwnd(), kLoadMessage, 0, 0);
}

void TfrmTransact::Load() {
  {
    kits::WaitCursor wait;
    // Redraw of the grid's list is off while the model loads, and it is turned back on before the
    // result is checked, so a refusal does not leave it frozen.
    SendMessageW(grid_->list(), WM_SETREDRAW, FALSE, 0);
    const bool built = model_.Load();
    SendMessageW(grid_->list(), WM_SETREDRAW, TRUE, 0);
    if (!built) {
      // A view that refuses its list ends the modal loop at once.
      EndModal(IDCANCEL);
      return;
    }
  }
  // The title is set again and the columns reloaded, as both come from the loaded model.
  SetControlText(kTitle, Utf16(model_.title()));
  grid_->ReloadColumns();
  grid_->Reload();
  InvalidateRect(grid_->hwnd(), nullptr, TRUE);
}

LRESULT TfrmTransact::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == kLoadMessage) {
    Load();
    return 0;
  }
  // While the wait cursor is held, the cursor is not reset over this window.
  if (message == WM_SETCURSOR && kits::KeepWaitCursor()) return TRUE;
  return Window::OnMessage(message, w, l);
}

// Only the width changes; the position and height are kept.
void TfrmTransact::SetWidth(int width) {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  SetWindowPos(hwnd(), nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmTransact::ShowDocumentPage(const views::DocumentPage& page) {
  if (!document_) return;
  document_->Show(page);
  // Every list-page control is hidden, and the window narrows to the document page's width before
  // the page is shown and focused.
  for (int id : {kTitle, kClose, kExport, kPrint, kEditLayout}) ShowWindow(GetDlgItem(hwnd(), id), SW_HIDE);
  ShowWindow(grid_->hwnd(), SW_HIDE);
  document_shown_ = true;
  SetWidth(views::kDocumentPageWidth);
  document_->Window::Show(SW_SHOW);
  SetFocus(document_->hwnd());
}

void TfrmTransact::ShowListPage() {
  // When the list is already shown, nothing happens, so repeated returns are harmless.
  if (!document_shown_) return;
  document_->Window::Show(SW_HIDE);
  document_shown_ = false;
  SetWidth(views::kListPageWidth);
  for (int id : {kTitle, kClose, kExport, kPrint, kEditLayout}) ShowWindow(GetDlgItem(hwnd(), id), SW_SHOW);
  ShowWindow(grid_->hwnd(), SW_SHOW);
  SetFocus(grid_->list());
}

void TfrmTransact::OnClose() {
  // Closing the document page goes back to the list; the window stays.
  if (document_shown_) {
    ShowListPage();
    return;
  }
  Window::OnClose();
}

bool TfrmTransact::OnCommand(int id, int, HWND) {
  switch (id) {
    // Escape on the document page returns to the list. On the list page it closes the window like
    // "&Close".
    case IDCANCEL:
      if (document_shown_) {
        ShowListPage();
        return true;
      }
      EndModal(IDCANCEL);
      return true;
    case kClose: EndModal(IDCANCEL); return true;
    case kExport:
      if (on_export) on_export(*this);
      return true;
    case kPrint:
      if (on_print) on_print(*this);
      return true;
    case kEditLayout:
      if (on_edit_layout) on_edit_layout(*this);
      return true;
    default: return false;
  }
}

}  // namespace tallyx::addin
