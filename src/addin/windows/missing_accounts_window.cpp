// The missing-accounts window: plain Win32 controls and the kits laid out on a white 554 x 663 client area.
// Everything it shows comes from the model; the window only copies control changes into it.
#include "addin/windows/missing_accounts_window.h"

#include <windowsx.h>

#include <string>

#include "addin/kits/combo_box.h"
#include "addin/kits/command_error.h"
#include "addin/kits/wait_cursor.h"
#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

using platform::Utf16;
using platform::Utf8;

// kFirstShow is a private message that OnCreate posts so the model loads only after the message
// loop is running.
constexpr wchar_t kClassName[] = L"TallyxMissingAccounts";
constexpr UINT kFirstShow = WM_APP + 1;
// Labels sit at x 16 and fields at x 200; a field 338 wide ends at 538, which leaves a 16-pixel
// margin in the 554-wide client.
constexpr int kLabelX = 16, kFieldX = 200, kFieldWidth = 338;

}  // namespace

// grid_ is built over the model's grid, so the model must outlive this window.
TfrmCheckAct::TfrmCheckAct(lists::MissingAccounts& model) : model_(model), grid_(model.grid()) {}

// The window and its controls go first; only then are the heading font and the white brush they
// use deleted.
TfrmCheckAct::~TfrmCheckAct() {
  Destroy();
  if (heading_font_) DeleteObject(heading_font_);
  if (white_) DeleteObject(white_);
}

// Returns at once if the window already exists. AdjustWindowRectEx turns the wanted client size
// into the outer frame size, so the client is exactly kClientWidth by kClientHeight.
bool TfrmCheckAct::Make() {
  if (hwnd()) return true;
  auto shape = WindowSpec::Dialog(kClassName, L"Missing Accounts", 0, 0);
  shape.ex_style |= WS_EX_CONTROLPARENT;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, shape.style, FALSE, shape.ex_style);
  shape.width = frame.right - frame.left;
  shape.height = frame.bottom - frame.top;
  if (!Create(shape)) return false;
  CenterOnWorkArea();
  return true;
}

// When the window cannot be made, nothing is shown and the result reads as a cancel.
int TfrmCheckAct::ShowModal(HWND owner) {
  if (!Make()) return IDCANCEL;
  return Window::ShowModal(owner);
}

bool TfrmCheckAct::OnCreate() {
  // This single brush paints the background and the static and button backgrounds in OnMessage.
  white_ = CreateSolidBrush(RGB(255, 255, 255));
  AddControl(L"STATIC", L"Search for missing accounts", SS_LEFT, kHeading, Bounds(kLabelX, 16, 520, 28));
  LOGFONTW heading{};
  GetObjectW(font(), sizeof heading, &heading);
  // The heading is 1.5 times the dialog font's height, so an lfHeight of -12 becomes -18. If the
  // font cannot be made, the heading keeps the dialog font.
  heading.lfHeight = heading.lfHeight * 3 / 2;
  heading.lfWeight = FW_BOLD;
  heading_font_ = CreateFontIndirectW(&heading);
  if (heading_font_) SendMessageW(Control(kHeading), WM_SETFONT, reinterpret_cast<WPARAM>(heading_font_), TRUE);
  AddControl(L"STATIC",
             L"This feature will check for possible missing accounts that do not appear in the selected range.",
             SS_LEFT, kIntro, Bounds(kLabelX, 62, 522, 34));
  AddControl(L"STATIC", L"You should ensure that you have selected the range containing your accounts.", SS_LEFT, kHint,
             Bounds(kLabelX, 100, 522, 34));

  AddControl(L"STATIC", L"Select Company directory:", SS_LEFT, kPathLabel, Bounds(kLabelX, 147, 180, 20));
  if (!folder_.Create(hwnd(), kPath, Bounds(kFieldX, 144, kFieldWidth, 23), L"Select Directory")) return false;
  // Choosing a folder stores it as the company, calls LeaveCompany, then refills both category
  // lists from the model.
  folder_.on_changed = [this](const std::wstring& folder) {
    model_.SetCompany(Utf8(folder));
    model_.LeaveCompany();
    FillCategories();
  };

  AddControl(L"STATIC", L"Type of accounts to search:", SS_LEFT, kAccountLabel, Bounds(kLabelX, 181, 180, 20));
  AddControl(L"COMBOBOX", L"", kits::kDropDownList, kAccount, Bounds(kFieldX, 178, 240, 200));
  AddControl(L"STATIC", L"Financial categories start:", SS_LEFT, kFinStartLabel, Bounds(kLabelX, 213, 180, 20));
  AddControl(L"COMBOBOX", L"", kits::kDropDownList, kFinStart, Bounds(kFieldX, 210, 240, 300));
  AddControl(L"STATIC", L"Financial categories end:", SS_LEFT, kFinEndLabel, Bounds(kLabelX, 245, 180, 20));
  AddControl(L"COMBOBOX", L"", kits::kDropDownList, kFinEnd, Bounds(kFieldX, 242, 240, 300));
  AddControl(L"STATIC", L"Exclude blocked accounts:", SS_LEFT, kBlockedLabel, Bounds(kLabelX, 277, 180, 20));
  AddControl(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kExcludeBlocked, Bounds(kFieldX, 276, 20, 20));

  AddControl(L"BUTTON", L"&Start Search", BS_DEFPUSHBUTTON | WS_TABSTOP, kStartSearch, Bounds(kLabelX, 308, 110, 28));
  AddControl(L"BUTTON", L"Copy &All", BS_PUSHBUTTON | WS_TABSTOP, kCopyAll, Bounds(kLabelX + 118, 308, 110, 28));
  AddControl(L"BUTTON", L"&Close", BS_PUSHBUTTON | WS_TABSTOP, kClose, Bounds(kClientWidth - 126, 308, 110, 28));

  kits::GridView::Options options;
  options.footer = false;
  // The grid fills the client below the buttons: it starts at y 346 and is 663 - 358 = 305 high,
  // so it ends at 651, leaving the same 12-pixel margin as at the sides.
  if (!grid_.Create(hwnd(), kGrid, Bounds(12, 346, kClientWidth - 24, kClientHeight - 358), options)) return false;
  // No type is selected yet; ShowModel selects the model's type once Open has run.
  kits::FillComboBox(Control(kAccount), lists::AccountTypeNames(), std::nullopt);
  // The message is posted rather than handled here so that model_.Open runs after creation has
  // returned and the window is on screen.
  PostMessageW(hwnd(), kFirstShow, 0, 0);
  return true;
}

// Once, after the window is on screen: the model reads its settings (and the company's categories) first.
void TfrmCheckAct::FirstShow() {
  if (shown_once_) return;
  shown_once_ = true;
  kits::WaitCursor hourglass;
  model_.Open();
  ShowModel();
}

void TfrmCheckAct::ShowModel() {
  folder_.SetText(Utf16(model_.company()));
  const auto type = model_.account_type();
  // A combo index equals the account type's numeric value, the same mapping OnCommand uses when it
  // casts the choice back.
  kits::SelectComboBoxEntry(Control(kAccount), type ? std::optional<size_t>(static_cast<size_t>(*type)) : std::nullopt);
  Button_SetCheck(Control(kExcludeBlocked), model_.exclude_blocked() ? BST_CHECKED : BST_UNCHECKED);
  FillCategories();
  grid_.ReloadColumns();
  grid_.Reload();
}

// Both lists get the same categories with their own stored choice, and both are enabled only when
// the model allows it.
void TfrmCheckAct::FillCategories() {
  kits::FillComboBox(Control(kFinStart), model_.categories(), model_.category_start());
  kits::FillComboBox(Control(kFinEnd), model_.categories(), model_.category_end());
  EnableControl(kFinStart, model_.CategoriesEnabled());
  EnableControl(kFinEnd, model_.CategoriesEnabled());
}

// The hourglass and the three buttons come back whatever the search does.
void TfrmCheckAct::StartSearch() {
  // The search uses the folder text as it stands now, whether or not on_changed has fired for it.
  model_.SetCompany(Utf8(folder_.Text()));
  // Disables the buttons when built and re-enables them when destroyed, so every way out of this
  // function turns them back on, including the error return.
  struct Buttons {
    TfrmCheckAct& window;
    explicit Buttons(TfrmCheckAct& w) : window(w) { Enable(false); }
    ~Buttons() { Enable(true); }
    void Enable(bool on) {
      for (int id : {kStartSearch, kCopyAll, kClose}) window.EnableControl(id, on);
    }
  } buttons(*this);
  {
    kits::WaitCursor hourglass;
    try {
      model_.StartSearch();
    } catch (const std::exception& e) {
      grid_.ReloadColumns();
      grid_.Reload();
      ShowCommandError(e.what());
      return;
    }
  }
  grid_.ReloadColumns();
  grid_.Reload();
}

// Close, Cancel and the title bar all end here: the current folder goes to the model before Close,
// and the dialog always ends with IDCANCEL.
void TfrmCheckAct::Finish() {
  model_.SetCompany(Utf8(folder_.Text()));
  model_.Close();
  EndModal(IDCANCEL);
}

void TfrmCheckAct::OnClose() { Finish(); }

LRESULT TfrmCheckAct::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kFirstShow: FirstShow(); return 0;
    // Paints the whole client area white; returning 1 tells Windows the background is erased.
    case WM_ERASEBKGND: {
      RECT area = ClientRect();
      FillRect(reinterpret_cast<HDC>(w), &area, white_);
      return 1;
    }
    // Static text and check boxes get the same white background instead of the system colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(white_);
    default: return Window::OnMessage(message, w, l);
  }
}

bool TfrmCheckAct::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDOK: {  // Enter: in the folder or the type list it moves on; anywhere else it starts the search
      const HWND focus = GetFocus();
      if (focus == folder_.edit() || focus == Control(kAccount)) {
        // FALSE steps forward to the next tab stop after the focused control.
        SetFocus(GetNextDlgTabItem(hwnd(), focus, FALSE));
      } else {
        StartSearch();
      }
      return true;
    }
    case IDCANCEL:
    case kClose: Finish(); return true;
    case kStartSearch: StartSearch(); return true;
    case kCopyAll: kits::GridView::PutOnClipboard(hwnd(), model_.CopyAllText()); return true;
    case kExcludeBlocked:
      // Only clicks change the setting; other notifications from the check box are ignored.
      if (code == BN_CLICKED) model_.SetExcludeBlocked(Button_GetCheck(Control(kExcludeBlocked)) == BST_CHECKED);
      return true;
    case kAccount:
      if (code == CBN_SELCHANGE) {
        const auto chosen = kits::ComboBoxChoice(Control(kAccount));
        // No choice gives no type. The category lists are re-enabled here because whether they
        // apply depends on the type.
        model_.SetAccountType(chosen ? std::optional(static_cast<lists::AccountType>(*chosen)) : std::nullopt);
        EnableControl(kFinStart, model_.CategoriesEnabled());
        EnableControl(kFinEnd, model_.CategoriesEnabled());
      }
      return true;
    case kFinStart:
      // ComboBoxChoice may report no choice, and that value is passed to the model as it is.
      if (code == CBN_SELCHANGE) model_.SetCategoryStart(kits::ComboBoxChoice(Control(kFinStart)));
      return true;
    case kFinEnd:
      if (code == CBN_SELCHANGE) model_.SetCategoryEnd(kits::ComboBoxChoice(Control(kFinEnd)));
      return true;
    default: return false;
  }
}

}  // namespace tallyx::addin
