// Row Options; see wizard_row_window.h.
#include "addin/windows/wizard_row_window.h"

#include <vector>

#include "addin/kits/combo_box.h"
#include "addin/kits/spin_box.h"
#include "addin/kits/task_dialog.h"
#include "addin/windows/account_finder_window.h"
#include "lists/account_finder.h"
#include "lists/list_messages.h"
#include "pastel/openers.h"
#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

using platform::Utf16;
using platform::Utf8;
using wizard::RowPage;

// The OK and Cancel buttons are placed from this width: at x 460 - 188 = 272 and 460 - 96 = 364,
// each 84 wide, so Cancel ends 12 short of the right edge.
constexpr wchar_t kClassName[] = L"TallyxWizardRow";
constexpr int kClientWidth = 460, kClientHeight = 300;
// The spin boxes without an upper limit of the model's stop at the sheet's last row.
constexpr int kLastSheetRow = 1048576;

// Copies the category texts in the model's own order, so a combo box index is the same number that
// SetCategory takes and category() gives back.
std::vector<std::string> CategoryTexts(const wizard::RowOptions& model) {
  std::vector<std::string> texts;
  for (const wizard::CategoryItem& item : model.categories()) texts.push_back(item.text);
  return texts;
}

}  // namespace

TfrmWizardRow::~TfrmWizardRow() { Destroy(); }

std::optional<std::string> TfrmWizardRow::Run(HWND owner) {
  // A row type without a page returns before any file is opened or any window is made.
  if (model_.page() == RowPage::kNone) return std::nullopt;
  // The page reads what it lists now, and its files are closed again at once.
  if (!model_.Open(session_, folder_)) {
    // A failed open only shows the model's message; the dialog is still built and shown with
    // whatever the page could read.
    TaskMessageDlg(L"", L"", Utf16(model_.message()), dialogs::DefaultButton::kNone, dialogs::MessageIcon::kInformation,
                   dialogs::MessageButtons::kOk);
  }
  if (!Make(owner)) return std::nullopt;
  if (Window::ShowModal(owner) != IDOK) return std::nullopt;
  // Ok() gives the model's text as Accept last left it; the OK button runs Accept before EndModal,
  // so this includes what was typed.
  return model_.Ok();
}

bool TfrmWizardRow::Make(HWND owner) {
  if (!Window::Create(WindowSpec::DialogAround(kClassName, L"Row Options", kClientWidth, kClientHeight, owner)))
    return false;
  AddControl(L"STATIC", Utf16(model_.PageText()), SS_LEFT, -1, Bounds(12, 12, 436, 20));
  const int top = 44;
  switch (model_.page()) {
    case RowPage::kAccounts: {
      // The model's code length caps both GL code fields through EM_LIMITTEXT below. A length of 0
      // would lift the limit rather than block typing, because EM_LIMITTEXT treats 0 as the
      // largest limit.
      const int length = model_.code_length();
      AddControl(L"STATIC", L"Select  type: ", SS_LEFT, -1, Bounds(12, top + 4, 90, 20));
      // Entry 0 is Range and entry 1 is Individual; Accept maps the choice back in the same order.
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kKindId, Bounds(104, top, 110, 80)),
                         {"Range", "Individual"}, model_.kind() == wizard::AccountKind::kRange ? 0u : 1u);
      AddControl(L"STATIC", L"GL Account: ", SS_LEFT, -1, Bounds(12, top + 40, 90, 20));
      AddControl(L"EDIT", Utf16(model_.account()), WS_TABSTOP | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, kAccountId,
                 Bounds(104, top + 36, 84, 24));
      SendMessageW(Control(kAccountId), EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
      AddControl(L"BUTTON", L"...", WS_TABSTOP | BS_PUSHBUTTON, kAccountFinderId, Bounds(190, top + 36, 24, 24));
      AddControl(L"STATIC", L"GL End: ", SS_LEFT, -1, Bounds(12, top + 72, 90, 20));
      AddControl(L"EDIT", Utf16(model_.end()), WS_TABSTOP | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, kEndId,
                 Bounds(104, top + 68, 84, 24));
      SendMessageW(Control(kEndId), EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
      AddControl(L"BUTTON", L"...", WS_TABSTOP | BS_PUSHBUTTON, kEndFinderId, Bounds(190, top + 68, 24, 24));
      AddControl(L"BUTTON", L"Add >>", WS_TABSTOP | BS_PUSHBUTTON, kAddId, Bounds(104, top + 104, 110, 28));
      AddControl(L"LISTBOX", L"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kEntriesId,
                 Bounds(228, top, 220, 160));
      AddControl(L"BUTTON", L"Remove selected", WS_TABSTOP | BS_PUSHBUTTON, kRemoveId, Bounds(228, top + 166, 130, 28));
      // Fills the entry list and both code fields from the model, and enables or disables GL End
      // as the model says.
      ShowAccounts();
      break;
    }
    case RowPage::kBalance:
      AddControl(L"STATIC", Utf16(model_.SecondText()), SS_LEFT, -1, Bounds(12, top + 44, 110, 20));
      // The Balance page adds its ending spin box (1 to 13) and then falls through to the category
      // combo box, which it shares with the Category page.
      kits::AddSpinBox(*this, kEndingId, Bounds(124, top + 40, 70, 24), 1, 13, model_.ending());
      [[fallthrough]];
    case RowPage::kCategory:
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kCategoryId, Bounds(12, top, 300, 240)),
                         CategoryTexts(model_),
                         model_.categories().empty() ? std::nullopt : std::optional<size_t>(model_.category()));
      // On the Balance page the combo's 240-high rect overlaps the label and spin box that were
      // created before it; this moves the combo to the top of the sibling z-order.
      SetWindowPos(Control(kCategoryId), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      break;
    case RowPage::kSums:
      kits::AddSpinBox(*this, kFirstId, Bounds(12, top, 70, 24), 0, kLastSheetRow, model_.first());
      AddControl(L"STATIC", Utf16(model_.SecondText()), SS_LEFT, -1, Bounds(90, top + 4, 30, 20));
      // The second value is limited by the model's maximum, not by the sheet's last row as the
      // first value is.
      kits::AddSpinBox(*this, kSecondId, Bounds(124, top, 70, 24), 0, model_.maximum(), model_.second());
      break;
    case RowPage::kCalculation: {
      kits::AddSpinBox(*this, kFirstId, Bounds(12, top, 70, 24), 0, kLastSheetRow, model_.first());
      // Copies the model's operator texts into strings for FillComboBox; op() is the index of the
      // entry to select.
      std::vector<std::string> operators(wizard::CalculationOperators().begin(), wizard::CalculationOperators().end());
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kOperatorId, Bounds(90, top, 60, 120)),
                         operators, model_.op());
      kits::AddSpinBox(*this, kSecondId, Bounds(158, top, 70, 24), 0, model_.maximum(), model_.second());
      break;
    }
    case RowPage::kSkip:
      kits::AddSpinBox(*this, kRowsId, Bounds(12, top, 70, 24), 0, kLastSheetRow, model_.rows());
      break;
    case RowPage::kNone: break;
  }
  AddControl(L"BUTTON", L"&OK", WS_TABSTOP | BS_PUSHBUTTON, kOkId, Bounds(kClientWidth - 188, 258, 84, 28));
  AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, kCancelId, Bounds(kClientWidth - 96, 258, 84, 28));
  CenterOnWorkArea();
  return true;
}

void TfrmWizardRow::ShowAccounts() {
  HWND list = Control(kEntriesId);
  // Clears the list first, so each call rebuilds it from the model instead of adding the entries a
  // second time.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : model_.entries()) {
    // The temporary from Utf16 lives until the end of this full expression, so c_str() stays valid
    // while LB_ADDSTRING copies the text.
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16(entry).c_str()));
  }
  // The fields are rewritten from the model, because Add, SetKind and the finder can change what
  // they should show.
  SetControlText(kAccountId, Utf16(model_.account()));
  SetControlText(kEndId, Utf16(model_.end()));
  EnableControl(kEndId, model_.end_enabled());
  EnableControl(kEndFinderId, model_.end_enabled());
}

// The finder lists the GL accounts of the wizard's data set; its files are open only while it shows.
void TfrmWizardRow::FindAccount(bool end) {
  // Commits what was typed first; otherwise ShowAccounts at the end would overwrite the other
  // field and the kind with the model's older values.
  Accept();
  std::string code;
  {
    // The guard's scope ends before the model is changed, so the finder's files are closed again
    // on the early return and after the finder closes.
    pastel::FileGuard guard(session_);
    const std::vector<pastel::FileId> files = lists::FinderFiles(lists::FinderKind::kGeneralLedger);
    for (size_t i = 0; i < files.size(); ++i) {
      // Only a failure to open the first file stops the finder; a failure on any later file is
      // passed over and the finder still shows.
      if (!guard.Open(files[i]) && i == 0) {
        TaskMessageDlg(L"", L"", Utf16(lists::OpenErrorMessage(session_.company_path, session_.last_open_status)),
                       dialogs::DefaultButton::kNone, dialogs::MessageIcon::kInformation, dialogs::MessageButtons::kOk);
        return;
      }
    }
    const lists::FinderLayouts layouts(Utf8(FinderLayoutFolder()));
    TPastelFinder08 finder(session_, lists::FinderKind::kGeneralLedger, &layouts, nullptr);
    code = finder.ShowModal(hwnd());
  }
  // An empty code, such as when the finder is closed without a choice, leaves the model as Accept
  // left it.
  if (code.empty()) return;
  if (end) {
    model_.SetEnd(code);
  } else {
    model_.SetAccount(code);
  }
  ShowAccounts();
}

void TfrmWizardRow::Accept() {
  // Reads only the controls of the current page, because Make created no others.
  switch (model_.page()) {
    case RowPage::kAccounts:
      // When the combo box has no selection, ComboBoxChoice gives nothing and the model keeps its
      // kind.
      if (const auto kind = kits::ComboBoxChoice(Control(kKindId))) {
        model_.SetKind(*kind == 0 ? wizard::AccountKind::kRange : wizard::AccountKind::kIndividual);
      }
      model_.SetAccount(Utf8(ControlText(kAccountId)));
      model_.SetEnd(Utf8(ControlText(kEndId)));
      break;
    case RowPage::kBalance:
      // The Balance page reads its ending and then falls through to read the category.
      if (const auto ending = kits::SpinBoxValue(*this, kEndingId)) model_.SetEnding(*ending);
      [[fallthrough]];
    case RowPage::kCategory:
      if (const auto category = kits::ComboBoxChoice(Control(kCategoryId))) model_.SetCategory(*category);
      break;
    case RowPage::kCalculation:
      // The Calculation page reads its operator and then falls through to read the same two spin
      // boxes as Sums.
      if (const auto op = kits::ComboBoxChoice(Control(kOperatorId))) model_.SetOperator(*op);
      [[fallthrough]];
    case RowPage::kSums:
      // A number typed outside the limits keeps the model's value, as the arrows would have stopped there.
      if (const auto first = kits::SpinBoxValue(*this, kFirstId)) model_.SetFirst(*first);
      if (const auto second = kits::SpinBoxValue(*this, kSecondId)) model_.SetSecond(*second);
      break;
    case RowPage::kSkip:
      if (const auto rows = kits::SpinBoxValue(*this, kRowsId)) model_.SetRows(*rows);
      break;
    case RowPage::kNone: break;
  }
}

bool TfrmWizardRow::OnCommand(int id, int code, HWND) {
  // A change of kind is committed and redrawn at once, so the GL End field is enabled or disabled
  // as soon as the kind changes.
  if (id == kKindId && code == CBN_SELCHANGE) {
    Accept();
    ShowAccounts();
    return true;
  }
  // Every command handled below is a button click.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kAccountFinderId: FindAccount(false); return true;
    case kEndFinderId: FindAccount(true); return true;
    case kAddId:
      Accept();
      model_.Add();
      ShowAccounts();
      return true;
    case kRemoveId: {
      // LB_ERR means no entry is selected; if Remove returns false the list is not redrawn.
      const LRESULT selected = SendMessageW(Control(kEntriesId), LB_GETCURSEL, 0, 0);
      if (selected != LB_ERR && model_.Remove(static_cast<size_t>(selected))) ShowAccounts();
      return true;
    }
    case kOkId:
      Accept();
      // Accept has to run before EndModal, so that Run's call to Ok() sees the controls' values.
      EndModal(IDOK);
      return true;
    case kCancelId:
    case IDCANCEL:  // Esc cancels
      EndModal(IDCANCEL);
      return true;
    case IDOK:  // Enter moves to the next control
      SetFocus(GetNextDlgTabItem(hwnd(), GetFocus(), FALSE));
      return true;
    default: return false;
  }
}

}  // namespace tallyx::addin
