// The retrieve-accounts window; see retrieve_accounts_window.h.
#include "addin/windows/retrieve_accounts_window.h"

#include "addin/kits/com_variant.h"
#include "addin/kits/combo_box.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"

namespace tallyx::addin {
namespace {

using lists::ChoiceId;
using lists::CodeFieldId;
using lists::FilterPage;

constexpr wchar_t kClassName[] = L"TallyxRetrieveAccounts";
// The client is 458 by 512. The top 56 pixels are the blue heading band drawn in OnPaint. Filter
// rows start at y 256 and are 32 pixels apart.
constexpr int kClientWidth = 458, kClientHeight = 512, kHeadingHeight = 56, kFilterTop = 256, kRowHeight = 32;
constexpr int kFieldCount = 10, kChoiceCount = 6;

// Index i here is CodeFieldId i, in start/end pairs. The page and row helpers below depend on this
// order.
const wchar_t* const kFieldCaptions[kFieldCount] = {
    L"Main Account Start: ", L"Main Account End:", L"Sub Account Start: ", L"Sub Account End:", L"Account Start: ",
    L"Account End:",         L"Supplier Start: ",  L"Supplier End:",       L"Inventory Code:",  L"Inventory End:"};
const wchar_t* const kChoiceCaptions[kChoiceCount] = {L"Financial Category Start:", L"Financial Category End:",
                                                      L"Category Start:",           L"Category End:",
                                                      L"Inventory Category Start:", L"Inventory Category End:"};

// Fields 0 to 3 (main and sub account) belong to the general ledger page, 4 and 5 to customers, 6
// and 7 to suppliers, and 8 and 9 to inventory. For example, i = 5 gives kCustomer.
FilterPage FieldPage(int i) {
  return i < 4   ? FilterPage::kGeneralLedger
         : i < 6 ? FilterPage::kCustomer
         : i < 8 ? FilterPage::kSupplier
                 : FilterPage::kInventory;
}
// The four ledger fields take rows 0 to 3. Every other pair shares rows 0 and 1, so fields of
// different pages overlap and only the current page's pair is visible. For example, i = 7 gives
// row 1, which is y = 256 + 32 = 288.
int FieldRow(int i) { return i < 4 ? i : i % 2; }
FilterPage ChoicePage(int i) {
  return i < 2 ? FilterPage::kGeneralLedger : i < 4 ? FilterPage::kCustomer : FilterPage::kInventory;
}
// The ledger choices sit on rows 4 and 5, below the four ledger fields. The other choices sit on
// rows 2 and 3, below their page's two fields. For example, i = 3 gives row 3, which is y = 256 +
// 96 = 352.
int ChoiceRow(int i) { return i < 2 ? 4 + i : 2 + i % 2; }

}  // namespace

// The finder layouts are read from the layout folder on each call. The finder shares the
// search-text store it was given, and its modal result is returned as the chosen code.
std::string RetrieveWindowUi::RunFinder(lists::FinderKind kind) {
  const lists::FinderLayouts layouts(Utf8(FinderLayoutFolder()));
  TPastelFinder08 finder(session_, kind, &layouts, search_texts_);
  return finder.ShowModal(DialogOwner());
}

TfrmLoadAccount::TfrmLoadAccount(pastel::Session& session, host::SpreadsheetHost& sheet,
                                 platform::SettingsStore& settings, lists::RetrieveUi& ui, std::string target_address)
    : model_(session, sheet, settings, ui), target_address_(std::move(target_address)) {}

// The window and its controls are destroyed before the fonts, because the target label still has
// bold_ set as its font until then.
TfrmLoadAccount::~TfrmLoadAccount() {
  Destroy();
  if (bold_) DeleteObject(bold_);
  if (heading_) DeleteObject(heading_);
}

bool TfrmLoadAccount::Make() {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, kClientWidth, kClientHeight};
  // The outer rectangle is grown by the caption and frame so that the client area comes out
  // exactly kClientWidth by kClientHeight.
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  if (!Window::Create(WindowSpec::Dialog(kClassName, L"Retrieve Accounts", outer.right - outer.left,
                                         outer.bottom - outer.top, style))) {
    return false;
  }
  // bold_ is a bold copy of the window's font. heading_ is also bold, because lfWeight is already
  // set, and its lfHeight is twice the original.
  LOGFONTW font{};
  GetObjectW(this->font(), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  bold_ = CreateFontIndirectW(&font);
  font.lfHeight = font.lfHeight * 2;
  heading_ = CreateFontIndirectW(&font);

  AddControl(L"STATIC", L"Select Company directory:", SS_LEFT, 0, Bounds(12, 70, 165, 20));
  if (!folder_.Create(hwnd(), kFolderId, Bounds(180, 66, 266, 24), L"Select Directory")) return false;
  // A new folder is stored and then left, like a field losing focus. Refresh then shows whatever
  // the model changed, such as the list or the fields.
  folder_.on_changed = [this](const std::wstring& text) {
    model_.SetDirectory(Utf8(text));
    model_.LeaveDirectory();
    Refresh();
  };
  AddControl(L"STATIC", L"The accounts and Descriptions will be loaded starting at cell: ", SS_LEFT, 0,
             Bounds(12, 100, 360, 20));
  AddControl(L"STATIC", Utf16(target_address_), SS_LEFT, kTargetId, Bounds(375, 100, 75, 20));
  SendMessageW(Control(kTargetId), WM_SETFONT, reinterpret_cast<WPARAM>(bold_), TRUE);

  AddControl(L"BUTTON", L"Select Master File to retrieve from", BS_GROUPBOX, 0, Bounds(10, 126, 438, 120));
  for (size_t i = 0; i < lists::kMasterListCount; ++i) {
    // The radio buttons form columns of five. For example, i = 7 gives column 1 and row 2, placed
    // at (162, 182). WS_GROUP on the first button makes all of them one arrow-key group.
    const int column = static_cast<int>(i) / 5, row = static_cast<int>(i) % 5;
    AddControl(L"BUTTON", Utf16(lists::MasterLists()[i].caption),
               BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), kMasterFirstId + static_cast<int>(i),
               Bounds(20 + 142 * column, 144 + 19 * row, 140, 18));
  }

  // Every page's controls are created here. Refresh hides the ones that are not on the model's
  // current page.
  for (int i = 0; i < kFieldCount; ++i) {
    const int y = kFilterTop + kRowHeight * FieldRow(i);
    AddControl(L"STATIC", kFieldCaptions[i], SS_LEFT, kLabelFirstId + i, Bounds(20, y + 4, 170, 20));
    const lists::CodeField& field = model_.field(static_cast<CodeFieldId>(i));
    AddControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (field.upper_case ? ES_UPPERCASE : 0),
               kFieldFirstId + i, Bounds(195, y, 150, 24));
    AddControl(L"BUTTON", L"...", WS_TABSTOP | BS_PUSHBUTTON, kFinderFirstId + i, Bounds(348, y, 28, 24));
  }
  for (int i = 0; i < kChoiceCount; ++i) {
    const int y = kFilterTop + kRowHeight * ChoiceRow(i);
    AddControl(L"STATIC", kChoiceCaptions[i], SS_LEFT, kChoiceLabelFirstId + i, Bounds(20, y + 4, 170, 20));
    AddControl(L"COMBOBOX", L"", kits::kDropDownList, kChoiceFirstId + i, Bounds(195, y, 240, 200));
  }
  // These two notes are shown only on the blank page, for lists that have no filter.
  AddControl(L"STATIC", L"No selection available", SS_CENTER, kBlankFirstId, Bounds(20, kFilterTop + 60, 418, 20));
  AddControl(L"STATIC", L"all records returned", SS_CENTER, kBlankFirstId + 1, Bounds(20, kFilterTop + 84, 418, 20));

  AddControl(L"BUTTON", L"&GO", WS_TABSTOP | BS_DEFPUSHBUTTON, kGoId, Bounds(258, 470, 90, 28));
  AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, kCancelId, Bounds(356, 470, 90, 28));
  CenterOnWorkArea();
  return true;
}

// The model opens before the first Refresh so the controls start from its state, and it closes
// once the modal loop returns.
void TfrmLoadAccount::ShowModal(HWND owner) {
  if (!Make()) return;
  model_.Open();
  Refresh();
  SetFocus(folder_.edit());
  Window::ShowModal(owner);
  model_.Close();
}

// This is called before any action that ends in Refresh, since Refresh rewrites every field from
// the model and would otherwise drop text typed but not yet committed.
void TfrmLoadAccount::ReadFields() {
  for (int i = 0; i < kFieldCount; ++i)
    model_.SetField(static_cast<CodeFieldId>(i), Utf8(ControlText(kFieldFirstId + i)));
}

// The whole model is pushed into the controls each time: the folder, the checked list, the field
// texts and limits, the combo entries, and the visibility of each page's controls.
void TfrmLoadAccount::Refresh() {
  folder_.SetText(Utf16(model_.directory()));
  for (size_t i = 0; i < lists::kMasterListCount; ++i) {
    SendMessageW(Control(kMasterFirstId + static_cast<int>(i)), BM_SETCHECK,
                 i == model_.master_position() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  const FilterPage page = model_.page();
  auto show = [this](int id, bool visible) { ShowWindow(Control(id), visible ? SW_SHOW : SW_HIDE); };
  for (int i = 0; i < kFieldCount; ++i) {
    const bool visible = FieldPage(i) == page;
    const lists::CodeField& field = model_.field(static_cast<CodeFieldId>(i));
    SetControlText(kFieldFirstId + i, Utf16(field.text));
    // The edit's character limit follows the current field's max_length.
    SendMessageW(Control(kFieldFirstId + i), EM_SETLIMITTEXT, field.max_length, 0);
    for (int id : {kLabelFirstId + i, kFieldFirstId + i, kFinderFirstId + i}) show(id, visible);
  }
  for (int i = 0; i < kChoiceCount; ++i) {
    const bool visible = ChoicePage(i) == page;
    const lists::ChoiceList& list = model_.choice(static_cast<ChoiceId>(i));
    std::vector<std::string> texts;
    for (const lists::ChoiceEntry& entry : list.entries) texts.push_back(entry.text);
    // The combo is refilled from the entries, with list.chosen selected.
    kits::FillComboBox(Control(kChoiceFirstId + i), texts, list.chosen);
    show(kChoiceLabelFirstId + i, visible);
    show(kChoiceFirstId + i, visible);
  }
  show(kBlankFirstId, page == FilterPage::kBlank);
  show(kBlankFirstId + 1, page == FilterPage::kBlank);
}

// The wait cursor lasts only while the model runs. A true result ends the dialog with IDOK;
// otherwise Refresh shows what the model changed, such as cleared or corrected fields.
void TfrmLoadAccount::Go() {
  ReadFields();
  bool closes = false;
  {
    kits::WaitCursor wait;
    closes = model_.Go();
  }
  if (closes) {
    EndModal(IDOK);
  } else {
    Refresh();
  }
}

bool TfrmLoadAccount::OnCommand(int id, int code, HWND) {
  // Radio ids run from kMasterFirstId for kMasterListCount buttons. Only BN_CLICKED acts, and the
  // other notifications are still reported as handled.
  if (id >= kMasterFirstId && id < kMasterFirstId + static_cast<int>(lists::kMasterListCount)) {
    if (code == BN_CLICKED) {
      ReadFields();
      model_.ChooseMaster(static_cast<size_t>(id - kMasterFirstId));
      Refresh();
    }
    return true;
  }
  if (id >= kFieldFirstId && id < kFieldFirstId + kFieldCount) {
    // When a field loses focus its text is committed and left. The model's resulting text is
    // written back, since LeaveField may change it.
    if (code == EN_KILLFOCUS) {
      const auto field = static_cast<CodeFieldId>(id - kFieldFirstId);
      model_.SetField(field, Utf8(ControlText(id)));
      model_.LeaveField(field);
      SetControlText(id, Utf16(model_.field(field).text));
    }
    return true;
  }
  // Typed texts are committed first, so the field the finder fills is the only change Refresh
  // makes.
  if (id >= kFinderFirstId && id < kFinderFirstId + kFieldCount) {
    ReadFields();
    model_.PressFinder(static_cast<CodeFieldId>(id - kFinderFirstId));
    Refresh();
    return true;
  }
  if (id >= kChoiceFirstId && id < kChoiceFirstId + kChoiceCount) {
    if (code == CBN_SELCHANGE) {
      // Nothing reaches the model when the combo reports no selection.
      if (const auto chosen = kits::ComboBoxChoice(Control(id))) {
        model_.Choose(static_cast<ChoiceId>(id - kChoiceFirstId), *chosen);
      }
    }
    return true;
  }
  switch (id) {
    case kGoId: Go(); return true;
    case IDOK: {
      // Enter in the folder or a code field moves on, as the user types a range field after field.
      HWND focus = GetFocus();
      // If GetClassNameW fails, the buffer stays empty and the focus is not treated as an edit, so
      // Enter runs GO.
      wchar_t kind[16] = L"";
      GetClassNameW(focus, kind, 16);
      if (focus && _wcsicmp(kind, L"Edit") == 0) {
        SetFocus(GetNextDlgTabItem(hwnd(), focus, FALSE));
      } else {
        Go();
      }
      return true;
    }
    case kCancelId:
    // The Cancel button and Escape both end the dialog with IDCANCEL.
    case IDCANCEL: EndModal(IDCANCEL); return true;
    default: return false;
  }
}

void TfrmLoadAccount::OnPaint(HDC dc, const PAINTSTRUCT&) {
  RECT panel{0, 0, kClientWidth, kHeadingHeight};
  // The brush is deleted right after filling. The heading font is selected only for the DrawTextW
  // call and then the old one is restored.
  HBRUSH blue = CreateSolidBrush(RGB(0, 70, 160));
  FillRect(dc, &panel, blue);
  DeleteObject(blue);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, heading_ ? heading_ : font());
  RECT text{16, 0, kClientWidth, kHeadingHeight};
  DrawTextW(dc, L"Load Accounts", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  SelectObject(dc, old);
}

// The model is closed when the window is destroyed, as well as after ShowModal returns.
void TfrmLoadAccount::OnDestroy() { model_.Close(); }

}  // namespace tallyx::addin
