// The account finder window; see account_finder_window.h.
#include "addin/windows/account_finder_window.h"

#include <shlobj.h>

#include "addin/kits/com_variant.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxFinder";
constexpr int kWidth = 931, kHeight = 716, kTop = 44;

}  // namespace

std::wstring FinderLayoutFolder() {
  // A remote session keeps layouts in the per-user roaming folder; otherwise they go in the
  // machine-wide ProgramData. A failed lookup returns an empty path, and CoTaskMemFree accepts a
  // null pointer.
  const bool remote = GetSystemMetrics(SM_REMOTESESSION) != 0;
  wchar_t* base = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(remote ? FOLDERID_RoamingAppData : FOLDERID_ProgramData, 0, nullptr, &base))) {
    folder = std::wstring(base) + L"\\" + Utf16(lists::kFinderFolder);
  }
  CoTaskMemFree(base);
  return folder;
}

TPastelFinder08::TPastelFinder08(pastel::Session& session, lists::FinderKind kind, const lists::FinderLayouts* layouts,
                                 lists::FinderSearchTexts* search_texts)
    : model_(session, kind, layouts, search_texts), grid_(model_.grid()) {}

TPastelFinder08::~TPastelFinder08() { Destroy(); }

bool TPastelFinder08::Make() {
  if (!Window::Create(WindowSpec::Dialog(kClassName, Utf16(lists::kFinderCaption), kWidth, kHeight,
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME))) {
    return false;
  }
  AddControl(L"STATIC", L"Find record containing: ", SS_LEFT, 0, Bounds(10, 14, 140, 20));
  AddControl(L"EDIT", Utf16(model_.search_text()), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kSearchId,
             Bounds(150, 10, 260, 24));
  AddControl(L"BUTTON", L"Find Records", WS_TABSTOP | BS_PUSHBUTTON, kFindId, Bounds(420, 9, 100, 26));
  AddControl(L"BUTTON", L"Clear Filter", WS_TABSTOP | BS_PUSHBUTTON, kClearId, Bounds(526, 9, 100, 26));
  AddControl(L"BUTTON", L"Select Record", WS_TABSTOP | BS_PUSHBUTTON, kSelectId, Bounds(632, 9, 100, 26));
  AddControl(L"BUTTON", L"Reset Column Order", WS_TABSTOP | BS_PUSHBUTTON, kResetId, Bounds(770, 9, 140, 26));
  const RECT client = ClientRect();
  // The grid fills the client area below the row of controls at kTop. Failing to create it fails
  // Make.
  if (!grid_.Create(hwnd(), kGridId, Bounds(0, kTop, client.right, client.bottom - kTop),
                    kits::GridView::Options{false, false, true})) {
    return false;
  }
  // Activating a row focuses it in the model and then selects it, which closes the window.
  grid_.on_activate = [this](dialogs::RowId row) {
    model_.grid().SetFocused(row);
    Select();
  };
  CenterOnWorkArea();
  return true;
}

std::string TPastelFinder08::ShowModal(HWND owner) {
  {
    // The model is loaded under the wait cursor before any window exists. If it fails, no window
    // is shown and an empty code is returned.
    kits::WaitCursor wait;
    if (!model_.Show()) return {};
  }
  if (!Make()) return {};
  grid_.Reload();
  // The search text is selected and focused, so typing replaces it.
  SendMessageW(Control(kSearchId), EM_SETSEL, 0, -1);
  SetFocus(Control(kSearchId));
  Window::ShowModal(owner);
  return model_.selected_code();
}

void TPastelFinder08::Find() {
  // The edit's text is copied into the model before searching, so Find uses what is on screen.
  model_.SetSearchText(Utf8(ControlText(kSearchId)));
  model_.Find();
  grid_.Reload();
}

void TPastelFinder08::Select() {
  model_.SelectRecord();
  Finish(IDOK);
}

void TPastelFinder08::Finish(int result) {
  // The model receives the typed text before it closes, including on cancel.
  model_.SetSearchText(Utf8(ControlText(kSearchId)));
  model_.Close();
  EndModal(result);
}

bool TPastelFinder08::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kSearchId:
      // Leaving the search field pushes its text into the model and refreshes the grid.
      if (code == EN_KILLFOCUS) {
        model_.SetSearchText(Utf8(ControlText(kSearchId)));
        model_.LeaveSearchField();
        grid_.Reload();
      }
      return true;
    case kFindId: Find(); return true;
    case kClearId:
      model_.ClearFilter();
      SetControlText(kSearchId, L"");
      grid_.Reload();
      return true;
    case kSelectId: Select(); return true;
    case kResetId:
      // The columns are reloaded before the rows, so the rows fill the reset layout.
      model_.ResetLayout();
      grid_.ReloadColumns();
      grid_.Reload();
      return true;
    case IDOK:
      // Enter in the search field moves on; anywhere else it selects.
      if (GetFocus() == Control(kSearchId)) {
        SetFocus(GetNextDlgTabItem(hwnd(), GetFocus(), FALSE));
      } else {
        Select();
      }
      return true;
    case IDCANCEL: Finish(IDCANCEL); return true;
    default: return false;
  }
}

void TPastelFinder08::OnSize(int width, int height) {
  // WM_SIZE can arrive before the grid exists, while the window is being made.
  if (grid_.hwnd()) grid_.Move(Bounds(0, kTop, width, height - kTop));
}

}  // namespace tallyx::addin
