// The owner-data ListView over the grid model, and the footer painted by the grid's own window.
//
// The ListView holds no rows: LVN_GETDISPINFO asks the model for each cell it paints. Its columns are the
// model's visible columns, inserted in display order; after the user drags a heading, the ListView's order
// array says where each went, and the model takes it (or refuses it for a fixed column, and the control is
// put back). Header notifications reach the ListView, not us, so the ListView is subclassed to see them.
// Check marks are state images that the ListView asks for through its callback mask; check-box cells are
// drawn over an empty text in the custom-draw pass.
#include "addin/kits/grid_view.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "addin/kits/com_variant.h"

namespace tallyx::addin::kits {
namespace {

constexpr wchar_t kClassName[] = L"TallyxGrid";
constexpr int kListId = 1;
constexpr UINT kReadColumns = WM_APP + 1;    // posted after a heading was dragged or resized
// Zero means no state image, so the images start at 1: the unchecked image is added first and the
// checked one second.
constexpr int kUnchecked = 1, kChecked = 2;  // state image numbers

HIMAGELIST MakeCheckImages() {
  constexpr int kSize = 16;
  // A 16 by 16, 24-bit list holding the two check images.
  HIMAGELIST images = ImageList_Create(kSize, kSize, ILC_COLOR24, 2, 0);
  if (!images) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  for (bool checked : {false, true}) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kSize, kSize};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    RECT box{2, 2, kSize - 1, kSize - 1};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
    SelectObject(dc, old);
    // The bitmap is taken out of the DC before ImageList_Add, and ImageList_Add copies it, so it
    // can be deleted right after.
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return images;
}

std::wstring LocaleText(LCTYPE what, const wchar_t* fallback) {
  wchar_t buffer[16];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, what, buffer, 16);
  // The count includes the terminating NUL, so n > 1 means at least one character; a failure (0)
  // or an empty value gives the fallback. For example, a "," decimal separator returns 2, and one
  // character is kept.
  return n > 1 ? std::wstring(buffer, static_cast<size_t>(n - 1)) : fallback;
}

std::wstring Lower(std::wstring text) {
  // Lowercased in place so that type-ahead matching ignores case.
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

int FooterHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The font's text height plus 10 pixels leaves room for the footer boxes inset by 2 pixels above
  // and below.
  return metrics.tmHeight + 10;
}

}  // namespace

GridView::~GridView() {
  Destroy();  // while the handlers of this class still exist
  // The ListView has LVS_SHAREIMAGELISTS, so it does not free the check images; they are freed
  // here after the window is gone.
  if (check_images_) ImageList_Destroy(check_images_);
}

bool GridView::Create(HWND parent, int id, const RECT& area, Options options) {
  options_ = options;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const WindowSpec shape = WindowSpec::Child(kClassName, parent, id, area, WS_CLIPCHILDREN);
  if (!Window::Create(shape)) return false;
  // LVS_OWNERDATA makes the ListView virtual, holding only a count. The 10 by 10 bounds are
  // replaced by Layout.
  list_ =
      AddControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                 kListId, Bounds(0, 0, 10, 10), WS_EX_CLIENTEDGE);
  if (!list_) return false;
  const DWORD extended =
      LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER | (options_.grid_lines ? LVS_EX_GRIDLINES : 0);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // Subclass id 1 carries `this`, which ListProcedure reads back from its data argument.
  SetWindowSubclass(list_, &ListProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
  if (options_.check_marks) {
    check_images_ = MakeCheckImages();
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(check_images_));
    // With this callback mask the ListView asks for state images through LVN_GETDISPINFO instead
    // of storing them.
    SendMessageW(list_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  }
  // Formats are set before the columns and rows load, and the list is sized before its columns are
  // inserted.
  ApplyUserFormats();
  Layout();
  ReloadColumns();
  return true;
}

void GridView::Move(const RECT& area) {
  if (hwnd()) MoveWindow(hwnd(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

// Dates and numbers as the user's regional settings write them.
void GridView::ApplyUserFormats() {
  model_.SetDateFormat([](const platform::Date& date) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    wchar_t buffer[64];
    const int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer, 64);
    // The count again includes the NUL; when formatting fails the date is shown in ISO form.
    return n > 1 ? Utf8(std::wstring_view(buffer, static_cast<size_t>(n - 1))) : date.ToIso();
  });
  model_.SetNumberSeparators(Utf8(LocaleText(LOCALE_SDECIMAL, L".")), Utf8(LocaleText(LOCALE_STHOUSAND, L",")));
}

void GridView::Layout() {
  const RECT client = ClientRect();
  const int footer = options_.footer ? FooterHeight(font()) : 0;
  // The list takes the client area less the footer's height, and the footer lies below it.
  MoveWindow(list_, 0, 0, client.right, std::max(0L, client.bottom - footer), TRUE);
  // The whole grid is invalidated so the footer strip is repainted at its new place.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

RECT GridView::FooterArea() const {
  RECT client = ClientRect();
  RECT list{};
  GetWindowRect(list_, &list);
  // The list's screen rectangle is mapped into the grid's client coordinates; a RECT is read as
  // its two corner POINTs.
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&list), 2);
  client.top = list.bottom;
  return client;
}

void GridView::ReloadColumns() {
  // While syncing_ is set, header changes during the inserts post no kReadColumns, and item
  // changes are not fed back into the model.
  syncing_ = true;
  // Column 0 is deleted until the call fails, which leaves no columns.
  while (SendMessageW(list_, LVM_DELETECOLUMN, 0, 0)) {
  }
  // list_columns_[i] is the model column shown in ListView column i.
  list_columns_ = model_.VisibleColumns();
  for (size_t i = 0; i < list_columns_.size(); ++i) {
    const dialogs::GridColumn& c = model_.column(list_columns_[i]);
    std::wstring caption = Utf16(c.caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = c.align == dialogs::CellAlign::kRight    ? LVCFMT_RIGHT
                 : c.align == dialogs::CellAlign::kCenter ? LVCFMT_CENTER
                                                          : LVCFMT_LEFT;
    column.cx = c.width;
    column.pszText = caption.data();
    // Sub-item i stays tied to list_columns_[i] whatever order the user later drags the headings
    // into.
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  syncing_ = false;
  Reload();
}

void GridView::Reload() {
  if (!list_) return;
  syncing_ = true;
  const size_t count = model_.RowCount();
  // LVSICF_NOSCROLL keeps the scroll position when the row count changes.
  SendMessageW(list_, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 means every row, and a zero state clears selection and focus on all of them before the
  // model's selection is applied again.
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  for (dialogs::RowId row : model_.SelectedShownRows()) {
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, *model_.PositionOf(row), reinterpret_cast<LPARAM>(&state));
  }
  if (model_.focused()) {
    if (const std::optional<size_t> position = model_.PositionOf(*model_.focused())) {
      state.stateMask = state.state = LVIS_FOCUSED;
      SendMessageW(list_, LVM_SETITEMSTATE, *position, reinterpret_cast<LPARAM>(&state));
      SendMessageW(list_, LVM_ENSUREVISIBLE, *position, FALSE);
    }
  }
  syncing_ = false;
  InvalidateRect(list_, nullptr, FALSE);
  UpdateSortArrows();
  const RECT footer = FooterArea();
  InvalidateRect(hwnd(), &footer, FALSE);
}

void GridView::UpdateSortArrows() {
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  if (!header) return;
  for (size_t i = 0; i < list_columns_.size(); ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
    // Both arrow flags are cleared on every heading, and only the model's sort column gets one
    // back.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (model_.sort_column() == list_columns_[i]) item.fmt |= model_.sort_ascending() ? HDF_SORTUP : HDF_SORTDOWN;
    SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

void GridView::ReadColumnsFromControl() {
  const size_t n = list_columns_.size();
  if (!list_ || n == 0) return;
  for (size_t i = 0; i < n; ++i) {
    // Widths are read by ListView column index, which is the index into list_columns_.
    model_.SetColumnWidth(list_columns_[i], static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, i, 0)));
  }
  std::vector<int> order(n);
  // The order array holds ListView column indices in display order. For example, with
  // list_columns_ {3, 5, 7} and the third heading dragged first, the order is {2, 0, 1} and
  // `visible` becomes {7, 3, 5}.
  if (SendMessageW(list_, LVM_GETCOLUMNORDERARRAY, n, reinterpret_cast<LPARAM>(order.data()))) {
    std::vector<size_t> visible;
    for (int index : order) visible.push_back(list_columns_.at(static_cast<size_t>(index)));
    if (visible != model_.VisibleColumns() && !model_.SetVisibleOrder(visible)) {
      // A fixed column was moved: put the headings back as the model has them.
      std::vector<int> back;
      // Each model column is looked up by its ListView index. If the model refuses in the example
      // above and keeps {3, 5, 7}, the order put back is {0, 1, 2}.
      for (size_t c : model_.VisibleColumns()) {
        back.push_back(
            static_cast<int>(std::find(list_columns_.begin(), list_columns_.end(), c) - list_columns_.begin()));
      }
      SendMessageW(list_, LVM_SETCOLUMNORDERARRAY, n, reinterpret_cast<LPARAM>(back.data()));
      InvalidateRect(list_, nullptr, TRUE);
    }
  }
  // New widths or a new order move the footer's cells, so the footer is repainted.
  const RECT footer = FooterArea();
  InvalidateRect(hwnd(), &footer, FALSE);
}

void GridView::CopyToClipboard() { PutOnClipboard(hwnd(), model_.CopyText()); }

bool GridView::PutOnClipboard(HWND owner, const std::string& utf8) {
  const std::wstring text = Utf16(utf8);
  if (!OpenClipboard(owner)) return false;
  // EmptyClipboard makes `owner` the clipboard's owner and clears what was there before.
  EmptyClipboard();
  bool put = false;
  // The byte count includes the terminating NUL, which is copied as well.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memory)) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(p));
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
      // failure.
      put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!put) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
  return put;
}

void GridView::ToggleChecks(int item) {
  if (!options_.check_marks) return;
  if (item >= 0) {
    if (static_cast<size_t>(item) >= model_.RowCount()) return;
    model_.ToggleChecked(model_.RowAt(static_cast<size_t>(item)));
    // A click on one check box redraws only that row.
    SendMessageW(list_, LVM_REDRAWITEMS, item, item);
  } else {
    // Space: every selected row takes the opposite of the focused (or first selected) row's mark.
    const std::vector<dialogs::RowId> rows = model_.SelectedShownRows();
    if (rows.empty()) return;
    const dialogs::RowId lead =
        model_.focused() && model_.IsSelected(*model_.focused()) ? *model_.focused() : rows.front();
    // For example, if the lead row is checked and two other selected rows are unchecked, all of
    // them end up unchecked.
    const bool checked = !model_.IsChecked(lead);
    for (dialogs::RowId row : rows) model_.SetChecked(row, checked);
    InvalidateRect(list_, nullptr, FALSE);
  }
  if (on_checks_changed) on_checks_changed();
}

void GridView::OnItemChanged(const NMLISTVIEW* change) {
  // Changes that Reload makes while syncing_ is set, and changes that are not state changes, are
  // ignored.
  if (syncing_ || !(change->uChanged & LVIF_STATE)) return;
  // The XOR keeps only the state bits that changed.
  const UINT changed = change->uNewState ^ change->uOldState;
  // Item -1 is a change to every row, as sent for Ctrl+A or by Reload.
  if (change->iItem < 0) {
    if (changed & LVIS_SELECTED) {
      if (change->uNewState & LVIS_SELECTED) {
        model_.SelectAllShown();
      } else {
        model_.ClearSelection();
      }
    }
    return;
  }
  if (static_cast<size_t>(change->iItem) >= model_.RowCount()) return;
  const dialogs::RowId row = model_.RowAt(static_cast<size_t>(change->iItem));
  if (changed & LVIS_SELECTED) model_.Select(row, (change->uNewState & LVIS_SELECTED) != 0);
  if ((changed & LVIS_FOCUSED) && (change->uNewState & LVIS_FOCUSED)) model_.SetFocused(row);
  // on_selection_changed runs when a row becomes selected, not when one is deselected.
  if ((changed & LVIS_SELECTED) && (change->uNewState & LVIS_SELECTED) && on_selection_changed) on_selection_changed();
}

void GridView::OnKey(WORD key) {
  // GetKeyState's high bit, which makes the value negative, means the key is down.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (control && key == 'C') {
    CopyToClipboard();
  } else if (control && key == 'A') {
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED;
    // This goes through the control, so its item -1 notification reaches OnItemChanged, which
    // selects every shown row in the model.
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  } else if (key == VK_SPACE && !control) {
    ToggleChecks(-1);
  }
}

LRESULT GridView::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    // These stages ask for notifications per item, then per sub-item.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const size_t position = draw->nmcd.dwItemSpec;
      const size_t sub = static_cast<size_t>(draw->iSubItem);
      // Even rows shaded, as the lists of the tools are; a selected row keeps the selection's colours.
      if (!(SendMessageW(list_, LVM_GETITEMSTATE, position, LVIS_SELECTED) & LVIS_SELECTED)) {
        // Positions count from 0, so odd positions (the second, fourth and so on) are shaded.
        draw->clrTextBk = position % 2 ? RGB(240, 244, 250) : GetSysColor(COLOR_WINDOW);
      }
      if (position < model_.RowCount() && sub < list_columns_.size() &&
          model_.Cell(model_.RowAt(position), list_columns_[sub]).kind() == dialogs::CellKind::kCheck) {
        // Check cells get empty text from LVN_GETDISPINFO, and their box is drawn in the
        // post-paint stage.
        return CDRF_NOTIFYPOSTPAINT;
      }
      return CDRF_DODEFAULT;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM: {
      const size_t position = draw->nmcd.dwItemSpec;
      const size_t sub = static_cast<size_t>(draw->iSubItem);
      if (position >= model_.RowCount() || sub >= list_columns_.size()) return CDRF_DODEFAULT;
      RECT cell{};
      // LVM_GETSUBITEMRECT takes the sub-item in `top` and the kind of rectangle in `left`.
      // LVIR_BOUNDS for sub-item 0 spans the whole row, so the label rectangle is used for it.
      cell.top = draw->iSubItem;
      cell.left = sub == 0 ? LVIR_LABEL : LVIR_BOUNDS;
      if (!SendMessageW(list_, LVM_GETSUBITEMRECT, position, reinterpret_cast<LPARAM>(&cell))) return CDRF_DODEFAULT;
      // At most 13 pixels, smaller in short rows: an 18-pixel cell gets 13, and a 12-pixel cell
      // gets 10.
      const int side = std::min<int>(13, cell.bottom - cell.top - 2);
      RECT box{(cell.left + cell.right - side) / 2, (cell.top + cell.bottom - side) / 2, 0, 0};
      box.right = box.left + side;
      box.bottom = box.top + side;
      const bool checked = model_.Cell(model_.RowAt(position), list_columns_[sub]).checked();
      DrawFrameControl(draw->nmcd.hdc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
      return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

LRESULT GridView::OnListNotify(const NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header))->item;
      // A request for a row outside the model leaves the item untouched.
      if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= model_.RowCount()) return 0;
      const size_t position = static_cast<size_t>(item.iItem);
      const dialogs::RowId row = model_.RowAt(position);
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const size_t sub = static_cast<size_t>(item.iSubItem);
        // The text is kept in a member, and check cells are left empty so only their drawn box
        // shows.
        text_buffer_.clear();
        if (sub < list_columns_.size() && model_.Cell(row, list_columns_[sub]).kind() != dialogs::CellKind::kCheck) {
          text_buffer_ = Utf16(model_.CellText(position, list_columns_[sub]));
        }
        // At most cchTextMax - 1 characters are copied, leaving room for the NUL.
        const size_t n = std::min(text_buffer_.size(), static_cast<size_t>(item.cchTextMax - 1));
        std::copy_n(text_buffer_.c_str(), n, item.pszText);
        item.pszText[n] = L'\0';
      }
      if ((item.mask & LVIF_STATE) && options_.check_marks) {
        // The state image bits are replaced with image 1 or 2 from the model's mark.
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(model_.IsChecked(row) ? kChecked : kUnchecked);
        item.stateMask |= LVIS_STATEIMAGEMASK;
      }
      return 0;
    }
    case LVN_ODFINDITEMW: {
      // Typing the start of an entry of the first column jumps to it.
      const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(header);
      const std::vector<size_t> visible = model_.VisibleColumns();
      // Only string searches are answered; -1 tells the ListView nothing matched.
      if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz || visible.empty()) return -1;
      const std::wstring wanted = Lower(find->lvfi.psz);
      const size_t count = model_.RowCount();
      for (size_t k = 0; k < count; ++k) {
        // The search wraps from iStart: with 10 rows and iStart 7 it tries 7, 8, 9, then 0 to 6.
        // With no rows it tries nothing.
        const size_t position = (static_cast<size_t>(std::max(find->iStart, 0)) + k) % count;
        if (Lower(Utf16(model_.CellText(position, visible.front()))).starts_with(wanted)) {
          return static_cast<LRESULT>(position);
        }
      }
      return -1;
    }
    case LVN_COLUMNCLICK: {
      const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
      if (click->iSubItem >= 0 && static_cast<size_t>(click->iSubItem) < list_columns_.size()) {
        model_.ToggleSort(list_columns_[static_cast<size_t>(click->iSubItem)]);
        // Reload puts the rows in their new order and moves the sort arrows.
        Reload();
      }
      return 0;
    }
    case LVN_ITEMCHANGED: OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(header)); return 0;
    case LVN_ODSTATECHANGED: {
      // Owner-data lists report range selections, such as a Shift+click, here rather than row by
      // row.
      if (syncing_) return 0;
      const auto* range = reinterpret_cast<const NMLVODSTATECHANGE*>(header);
      if ((range->uNewState ^ range->uOldState) & LVIS_SELECTED) {
        const bool selected = (range->uNewState & LVIS_SELECTED) != 0;
        // The range starts at 0 at the earliest and stops at the model's row count.
        for (int i = std::max(range->iFrom, 0); i <= range->iTo && static_cast<size_t>(i) < model_.RowCount(); ++i) {
          model_.Select(model_.RowAt(static_cast<size_t>(i)), selected);
        }
      }
      return 0;
    }
    case NM_CLICK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
      LVHITTESTINFO hit{};
      hit.pt = click->ptAction;
      SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      // A click on a check box toggles only that row.
      if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) ToggleChecks(hit.iItem);
      return 0;
    }
    case LVN_ITEMACTIVATE: {
      const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
      LVHITTESTINFO hit{};
      hit.pt = activate->ptAction;
      SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.flags & LVHT_ONITEMSTATEICON) return 0;  // a quick second click on a check box
      const int item =
          activate->iItem >= 0
              ? activate->iItem
              : static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      if (item >= 0 && static_cast<size_t>(item) < model_.RowCount() && on_activate) {
        on_activate(model_.RowAt(static_cast<size_t>(item)));
      }
      return 0;
    }
    case LVN_KEYDOWN: OnKey(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey); return 0;
    case NM_CUSTOMDRAW: return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
    default: return 0;
  }
}

void GridView::PaintFooter(HDC dc) {
  const RECT area = FooterArea();
  // Nothing is drawn when the list fills the grid.
  if (area.bottom <= area.top) return;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  if (!header) return;
  // Cells follow the headings, scrolled with them, and stop at the list's inner edges.
  RECT inner{};
  GetClientRect(list_, &inner);
  MapWindowPoints(list_, hwnd(), reinterpret_cast<POINT*>(&inner), 2);
  const int saved = SaveDC(dc);
  // Clipping to the list's inner edges keeps scrolled cells from being painted over its border.
  IntersectClipRect(dc, inner.left, area.top, inner.right, area.bottom);
  HGDIOBJ old_font = SelectObject(dc, font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < list_columns_.size(); ++i) {
    const std::wstring text = Utf16(model_.FooterText(list_columns_[i]));
    if (text.empty()) continue;
    RECT cell{};
    // Heading i belongs to ListView column i. Its rectangle moves with the header's scrolling and
    // is mapped into grid coordinates.
    if (!SendMessageW(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&cell))) continue;
    MapWindowPoints(header, hwnd(), reinterpret_cast<POINT*>(&cell), 2);
    // Each cell is a sunken box inset from the heading's edges, with its text inset a further 6
    // pixels.
    RECT box{cell.left + 1, area.top + 2, cell.right - 1, area.bottom - 2};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    RECT text_area{box.left + 6, box.top, box.right - 6, box.bottom};
    const dialogs::CellAlign align = model_.column(list_columns_[i]).align;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                        (align == dialogs::CellAlign::kRight    ? DT_RIGHT
                         : align == dialogs::CellAlign::kCenter ? DT_CENTER
                                                                : DT_LEFT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area, format);
  }
  SelectObject(dc, old_font);
  // RestoreDC also removes the clip region set above.
  RestoreDC(dc, saved);
}

LRESULT CALLBACK GridView::ListProcedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<GridView*>(data);
  if (message == WM_NCDESTROY) {
    // The subclass is removed when the list's window is finally destroyed.
    RemoveWindowSubclass(window, &ListProcedure, 1);
    return DefSubclassProc(window, message, w, l);
  }
  if (message == WM_NOTIFY && self->list_ && reinterpret_cast<const NMHDR*>(l)->code == HDN_BEGINDRAG) {
    // A fixed column cannot be picked up at all (a column dropped before it is put back afterwards).
    const int item = reinterpret_cast<const NMHEADERW*>(l)->iItem;
    if (item >= 0 && static_cast<size_t>(item) < self->list_columns_.size() &&
        !self->model_.column(self->list_columns_[static_cast<size_t>(item)]).movable) {
      // Returning TRUE to HDN_BEGINDRAG stops the header from starting the drag.
      return TRUE;
    }
  }
  const LRESULT result = DefSubclassProc(window, message, w, l);
  // After default processing the grid may have been destroyed, and then nothing more is touched.
  if (!self->hwnd() || !self->list_) return result;  // the grid is being destroyed
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(l);
    switch (header->code) {
      case HDN_ENDDRAG:
      case HDN_ENDTRACKW:
      case HDN_ENDTRACKA:
      case HDN_DIVIDERDBLCLICKW:
      case HDN_DIVIDERDBLCLICKA:
        // The new order is in place only after the header returns from the notification.
        PostMessageW(self->hwnd(), kReadColumns, 0, 0);
        break;
      case HDN_ITEMCHANGEDW:
      case HDN_ITEMCHANGEDA: {
        // Header changes made while the columns are being rebuilt are not read back, but the
        // footer is repainted either way.
        if (!self->syncing_) PostMessageW(self->hwnd(), kReadColumns, 0, 0);
        const RECT footer = self->FooterArea();
        InvalidateRect(self->hwnd(), &footer, FALSE);
        break;
      }
      default: break;
    }
  }
  // The footer cells follow the headings, so a change in horizontal scroll since the last check
  // repaints the footer.
  const int scroll = GetScrollPos(window, SB_HORZ);
  if (scroll != self->scroll_painted_) {
    self->scroll_painted_ = scroll;
    const RECT footer = self->FooterArea();
    InvalidateRect(self->hwnd(), &footer, FALSE);
  }
  return result;
}

bool GridView::OnNotify(int, NMHDR* header, LRESULT* result) {
  // Only notifications from the list are handled; others return false.
  if (!list_ || header->hwndFrom != list_) return false;
  *result = OnListNotify(header);
  return true;
}

void GridView::OnSize(int, int) {
  if (list_) Layout();
}

void GridView::OnPaint(HDC dc, const PAINTSTRUCT&) {
  if (list_ && options_.footer) PaintFooter(dc);
}

// list_ is cleared here so ListProcedure and the message handlers stop using the list once it is
// gone.
void GridView::OnDestroy() { list_ = nullptr; }

LRESULT GridView::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kReadColumns: ReadColumnsFromControl(); return 0;
    case WM_SETFOCUS:
      // Focus given to the grid goes on to the list.
      if (list_) SetFocus(list_);
      return 0;
    default: return Window::OnMessage(message, w, l);
  }
}

}  // namespace tallyx::addin::kits
