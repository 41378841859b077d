/*
 * Builds the account details window over the DetailsView model. Create lays out the title, the
 * account list, the tab strip, a hidden store box and the Close button. The first paint posts a
 * private message, and its handler loads the model under the wait cursor and fills the list. Each
 * change of account or store makes RenderPage rebuild the tab strip from the model's page and
 * reload the picture. Each tab change makes RenderTab destroy the last tab's controls and grids
 * and build the new ones. Tabs count sections first, then grids, then the picture tab, and the
 * GDI+ token taken in the constructor is released in the destructor.
 */
#include "addin/windows/details_window.h"

// GDI+ needs min and max from windows.h, which the rest of the add-in builds without.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <commctrl.h>
#include <gdiplus.h>

#include "addin/kits/com_variant.h"
#include "addin/kits/combo_box.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxDetails";
// Posted only once, from the first paint, so the slow load runs after the window is already on
// screen.
constexpr UINT kLoadMessage = WM_APP + 1;
constexpr int kWidth = 900, kHeight = 620, kMargin = 8, kListWidth = 180, kRow = 24;

// Uses the same order as TabCount. With 2 sections and 1 grid, indexes 0 and 1 are sections (an
// empty caption shows "Details"), index 2 is the grid and index 3 is "Picture".
std::wstring TabCaption(const views::DetailsPage& page, int index) {
  const int sections = static_cast<int>(page.sections.size());
  const int grids = static_cast<int>(page.grids.size());
  if (index < sections) return page.sections[index].caption.empty() ? L"Details" : Utf16(page.sections[index].caption);
  if (index < sections + grids) return Utf16(page.grids[index - sections].caption);
  return L"Picture";
}

// Only these two page names get the extra picture tab, even when the page has no picture;
// RenderTab then leaves that tab empty.
bool HasPictureTab(const views::DetailsPage& page) { return page.name == "cxInventory" || page.name == "cxSalesCode"; }

}  // namespace

TfrmDetails::TfrmDetails(views::DetailsView& model) : model_(model) {
  Gdiplus::GdiplusStartupInput input;
  // A failed startup leaves the token 0, which LoadPicture and the destructor read as no GDI+:
  // nothing is decoded and no shutdown runs.
  if (Gdiplus::GdiplusStartup(&gdiplus_token_, &input, nullptr) != Gdiplus::Ok) gdiplus_token_ = 0;
}

TfrmDetails::~TfrmDetails() {
  // The window is destroyed first so OnDestroy clears the page controls, then the bitmap is freed,
  // and GDI+ is shut down last.
  Destroy();
  ClearPicture();
  if (gdiplus_token_) Gdiplus::GdiplusShutdown(gdiplus_token_);
}

bool TfrmDetails::Create(HWND owner) {
  // A second call keeps the window already made.
  if (hwnd()) return true;
  WindowSpec shape = WindowSpec::Dialog(kClassName, L"Account Details", kWidth, kHeight);
  shape.parent = owner;
  if (!Window::Create(shape)) return false;
  AddControl(L"STATIC", Utf16(model_.title().empty() ? "Details" : model_.title()), SS_LEFT | SS_NOPREFIX, kTitle,
             Bounds(kMargin, kMargin, 400, 20));
  AddControl(L"STATIC", L"Accounts", SS_LEFT, kTitle + 50, Bounds(kMargin, 34, kListWidth, 18));
  AddControl(L"LISTBOX", L"", WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
             kAccounts, Bounds(kMargin, 54, kListWidth, kHeight - 140));
  AddControl(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, kTabs, PageArea());
  AddControl(L"COMBOBOX", L"", kits::kDropDownList, kStores, Bounds(kWidth - 300, kMargin, 270, 200));
  // The store box starts hidden; RenderPage shows it only when the page has store texts.
  ShowWindow(Control(kStores), SW_HIDE);
  AddControl(L"BUTTON", L"&Close", WS_TABSTOP | BS_DEFPUSHBUTTON, kClose, Bounds(kWidth - 120, kHeight - 80, 90, 26));
  CenterOnWorkArea();
  return true;
}

RECT TfrmDetails::PageArea() const {
  // Sits right of the account list and level with the "Accounts" label: it starts at x 196 (180 +
  // 2·8) and is given 680 by 496 (900 − 180 − 40, 620 − 124).
  return Bounds(kListWidth + 2 * kMargin, 34, kWidth - kListWidth - 40, kHeight - 124);
}

void TfrmDetails::ShowModal(HWND owner) {
  // If Create fails, nothing is shown.
  if (!Create(owner)) return;
  Window::ShowModal(owner);
}

void TfrmDetails::OnPaint(HDC, const PAINTSTRUCT&) {
  // load_posted_ is never reset, so only the first paint posts the load and the model is loaded
  // once per window object.
  if (!load_posted_) {
    load_posted_ = true;
    PostMessageW(hwnd(), kLoadMessage, 0, 0);
  }
}

void TfrmDetails::Load() {
  bool built = false;
  {
    // The wait cursor lives only inside the braces, so the hourglass ends before the list and page
    // are drawn.
    kits::WaitCursor wait;
    built = model_.Load();
  }
  if (!built) {
    // A failed load ends the modal loop with IDCANCEL before anything is filled.
    EndModal(IDCANCEL);
    return;
  }
  SetControlText(kTitle, Utf16(model_.title().empty() ? "Details" : model_.title()));
  HWND list = Control(kAccounts);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const auto& entry : model_.entries()) {
    // List order matches model_.entries(), so a list index is the entry index ShowEntry takes.
    const std::wstring text = Utf16(entry.code) + (entry.marked ? L"  - not found" : L"");
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (!model_.entries().empty()) {
    // Selecting the first entry this way sends no LBN_SELCHANGE, so the page is drawn by the
    // RenderPage call below.
    SendMessageW(list, LB_SETSEL, TRUE, 0);
    SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
  }
  RenderPage();
}

void TfrmDetails::ShowEntry(size_t index) {
  model_.Show(index);
  RenderPage();
}

int TfrmDetails::TabCount() const {
  const auto& page = model_.page();
  // Sections plus grids, plus one when HasPictureTab. For example, an inventory page with 2
  // sections and 1 grid has 4 tabs.
  return static_cast<int>(page.sections.size() + page.grids.size()) + (HasPictureTab(page) ? 1 : 0);
}

void TfrmDetails::SelectTab(int index) {
  // Out-of-range indexes are ignored and tab_ stays as it was. These include a scripted
  // kSelectTabMessage, and -1 from TCM_GETCURSEL when there are no tabs.
  if (index < 0 || index >= TabCount()) return;
  tab_ = index;
  SendMessageW(Control(kTabs), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  RenderTab();
}

void TfrmDetails::RenderPage() {
  ClearTab();  // the grids refer to the page's models, which the model has just replaced
  // Runs before the tabs are built, so that a picture tab drawn below sees the new item's bitmap.
  LoadPicture();
  const auto& page = model_.page();
  HWND tabs = Control(kTabs);
  SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
  for (int k = 0; k < TabCount(); ++k) {
    std::wstring caption = TabCaption(page, k);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // caption must outlive the TCM_INSERTITEMW send that reads pszText.
    item.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&item));
  }
  HWND stores = Control(kStores);
  kits::FillComboBox(stores, page.store_texts, page.store_index);
  ShowWindow(stores, page.store_texts.empty() ? SW_HIDE : SW_SHOW);
  // A page with fewer tabs than the last one falls back to the first tab. With no tabs at all,
  // SelectTab(0) is ignored and the cleared area stays empty.
  if (tab_ >= TabCount()) tab_ = 0;
  SelectTab(tab_);
}

void TfrmDetails::ClearTab() {
  // Every control made for a tab is tracked here so a rebuild removes all of them; the grid views
  // go with page_grids_.
  for (HWND control : page_controls_) DestroyWindow(control);
  page_controls_.clear();
  page_grids_.clear();
}

void TfrmDetails::RenderTab() {
  ClearTab();
  const auto& page = model_.page();
  RECT area = PageArea();
  // Controls start 12 pixels inside the page area and 34 below its top, clear of the tab headers.
  const int left = area.left + 12, top = area.top + 34, width = area.right - area.left - 24;
  int id = kPageControls;
  auto add = [&](const wchar_t* cls, const std::wstring& text, DWORD style, RECT bounds) {
    HWND control = AddControl(cls, text, style, id++, bounds);
    // Each control is raised to the top of the sibling z-order so it draws over the tab control it
    // overlaps.
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    page_controls_.push_back(control);
    return control;
  };
  const int sections = static_cast<int>(page.sections.size());
  const int grids = static_cast<int>(page.grids.size());
  if (tab_ < sections) {
    int y = top;
    for (const auto& item : page.sections[tab_].items) {
      const std::wstring label = Utf16(item.label);
      switch (item.kind) {
        case views::ItemKind::kText:
          add(L"STATIC", label, SS_LEFT | SS_NOPREFIX, Bounds(left, y + 3, 190, 18));
          add(L"EDIT", Utf16(item.value), WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
              Bounds(left + 195, y, width - 200, 21));
          break;
        case views::ItemKind::kCheck: {
          HWND box = add(L"BUTTON", label, BS_CHECKBOX | WS_DISABLED, Bounds(left, y, 300, 20));
          SendMessageW(box, BM_SETCHECK, item.checked ? BST_CHECKED : BST_UNCHECKED, 0);
          break;
        }
        case views::ItemKind::kChoice: {
          add(L"STATIC", label, SS_LEFT | SS_NOPREFIX, Bounds(left, y + 3, 190, 18));
          int x = left + 195;
          // The space right of the label is split evenly among the options, with at least 120
          // pixels each. A 656-pixel width with three options gives (656 − 200) / 3 = 152. max(1,
          // …) avoids dividing by zero when there are no options.
          const int each = std::max(120, (width - 200) / std::max<int>(1, static_cast<int>(item.options.size())));
          for (const auto& option : item.options) {
            HWND radio = add(L"BUTTON", Utf16(option), BS_RADIOBUTTON | WS_DISABLED, Bounds(x, y, each - 4, 20));
            // Only the option equal to the item's value is checked; the buttons are disabled, so
            // the values can't be changed.
            SendMessageW(radio, BM_SETCHECK, option == item.value ? BST_CHECKED : BST_UNCHECKED, 0);
            x += each;
          }
          break;
        }
      }
      // Every item, whatever its kind, takes one 24-pixel row.
      y += kRow;
    }
  } else if (tab_ < sections + grids) {
    // The page is reached as const, so the const_cast gives the grid view the mutable model it
    // takes. The view lives in page_grids_ until the next ClearTab.
    auto view = std::make_unique<kits::GridView>(const_cast<dialogs::GridModel&>(page.grids[tab_ - sections].grid));
    kits::GridView::Options options;
    options.footer = false;
    // If the grid fails to create, the view is dropped and the tab stays empty.
    if (view->Create(hwnd(), id++, Bounds(left, top, width, area.bottom - top - 12), options)) {
      SetWindowPos(view->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      page_grids_.push_back(std::move(view));
    }
  } else if (picture_) {
    HWND picture = add(L"STATIC", L"", SS_BITMAP, Bounds(left, top, width, area.bottom - top - 12));
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
  }
  RECT inner = PageArea();
  // The page area is invalidated with erase, so what the last tab drew is wiped.
  InvalidateRect(hwnd(), &inner, TRUE);
}

void TfrmDetails::ClearPicture() {
  // The bitmap is owned by this window; nulling it keeps HasPicture and later calls in step.
  if (picture_) DeleteObject(picture_);
  picture_ = nullptr;
}

void TfrmDetails::LoadPicture() {
  // Cleared first, so that an item whose picture fails or is missing never shows the one before.
  ClearPicture();
  const std::string& path = model_.page().picture;
  // With no path or no GDI+, no picture is loaded.
  if (path.empty() || !gdiplus_token_) return;
  Gdiplus::Bitmap image(Utf16(path).c_str());
  HBITMAP bitmap = nullptr;
  // picture_ stays null if the file fails to open or decode, has zero width, or can't convert.
  // Transparent parts are filled with the white given to GetHBITMAP.
  if (image.GetLastStatus() != Gdiplus::Ok || image.GetWidth() == 0 ||
      image.GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap) != Gdiplus::Ok) {
    return;
  }
  picture_ = bitmap;
}

LRESULT TfrmDetails::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == kLoadMessage) {
    Load();
    return 0;
  }
  if (message == kSelectTabMessage) {
    SelectTab(static_cast<int>(w));
    return 0;
  }
  // While KeepWaitCursor holds, returning TRUE stops the default handling from replacing the
  // cursor.
  if (message == WM_SETCURSOR && kits::KeepWaitCursor()) return TRUE;
  return Window::OnMessage(message, w, l);
}

bool TfrmDetails::OnCommand(int id, int code, HWND) {
  if (id == kClose || id == IDCANCEL) {
    EndModal(IDCANCEL);
    return true;
  }
  if (id == kAccounts && code == LBN_SELCHANGE) {
    // The caret, not the selection, picks the entry, since extended selection can leave several
    // items selected.
    const LRESULT caret = SendMessageW(Control(kAccounts), LB_GETCARETINDEX, 0, 0);
    if (caret >= 0) ShowEntry(static_cast<size_t>(caret));
    return true;
  }
  if (id == kStores && code == CBN_SELCHANGE) {
    if (const auto selected = kits::ComboBoxChoice(Control(kStores))) {
      // A new store changes the page's data, so the whole page, tabs included, is rebuilt.
      model_.SelectStore(*selected);
      RenderPage();
    }
    return true;
  }
  return false;
}

bool TfrmDetails::OnNotify(int id, NMHDR* header, LRESULT* result) {
  if (id == kTabs && header->code == TCN_SELCHANGE) {
    // The tab control's own selection goes through SelectTab, so tab_ and the drawn controls
    // follow the click.
    SelectTab(static_cast<int>(SendMessageW(Control(kTabs), TCM_GETCURSEL, 0, 0)));
    *result = 0;
    return true;
  }
  return false;
}

void TfrmDetails::OnDestroy() {
  // Drops the tab's records and frees the bitmap as the window goes away, so nothing is left
  // referring to destroyed controls.
  ClearTab();
  ClearPicture();
}

}  // namespace tallyx::addin
