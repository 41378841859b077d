// Column Options; see wizard_column_window.h.
#include "addin/windows/wizard_column_window.h"

#include <vector>

#include "addin/kits/combo_box.h"
#include "addin/kits/spin_box.h"
#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

using platform::Utf16;
using wizard::ColumnPage;

constexpr wchar_t kClassName[] = L"TallyxWizardColumn";
constexpr int kClientWidth = 380, kClientHeight = 170;

// Period i is at index i - 1, from "1" up to kPeriodCount.
std::vector<std::string> PeriodTexts() {
  std::vector<std::string> texts;
  for (int period = 1; period <= wizard::kPeriodCount; ++period) texts.push_back(std::to_string(period));
  return texts;
}

}  // namespace

TfrmWizardColumn::~TfrmWizardColumn() { Destroy(); }

// No text is returned when the model has no page, when the window cannot be made, or when it
// closes by any way other than OK. Otherwise the model's Ok result is returned.
std::optional<std::string> TfrmWizardColumn::Run(HWND owner) {
  if (model_.page() == ColumnPage::kNone || !Make(owner)) return std::nullopt;
  if (Window::ShowModal(owner) != IDOK) return std::nullopt;
  return model_.Ok();
}

bool TfrmWizardColumn::Make(HWND owner) {
  if (!Window::Create(WindowSpec::DialogAround(kClassName, L"Column Options", kClientWidth, kClientHeight, owner)))
    return false;
  AddControl(L"STATIC", Utf16(model_.PageText()), SS_LEFT, -1, Bounds(12, 12, 356, 36));
  switch (model_.page()) {
    case ColumnPage::kInformation: {
      std::vector<std::string> texts;
      for (const wizard::ListItem& item : wizard::InformationItems()) texts.emplace_back(item.text);
      // The information combo lists the items' texts, with the model's item selected.
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kItemId, Bounds(12, 56, 240, 200)), texts,
                         model_.item());
      break;
    }
    case ColumnPage::kBudget: {
      // The budget page shows the set combo at x 110 and then falls through to add the period
      // combo at x 12 beside it.
      std::vector<std::string> sets(wizard::BudgetSets().begin(), wizard::BudgetSets().end());
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kSetId, Bounds(110, 56, 80, 120)), sets,
                         model_.set());
    }
      [[fallthrough]];
    case ColumnPage::kPeriod:
      kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, kPeriodId, Bounds(12, 56, 80, 260)),
                         PeriodTexts(), static_cast<size_t>(model_.period() - 1));
      // Moving the period combo to the top of the z-order puts it first in the tab order, ahead of
      // the set combo created before it.
      SetWindowPos(Control(kPeriodId), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // first in the tab order
      break;
    case ColumnPage::kVariance:
    case ColumnPage::kPercent:
      // Both spin boxes share the model's minimum and maximum, with the separator text between
      // them.
      kits::AddSpinBox(*this, kFirstId, Bounds(12, 56, 70, 24), model_.minimum(), model_.maximum(), model_.first());
      AddControl(L"STATIC", Utf16(model_.SeparatorText()), SS_CENTER, -1, Bounds(86, 60, 24, 20));
      kits::AddSpinBox(*this, kSecondId, Bounds(114, 56, 70, 24), model_.minimum(), model_.maximum(), model_.second());
      break;
    case ColumnPage::kNone: break;
  }
  AddControl(L"BUTTON", L"&OK", WS_TABSTOP | BS_PUSHBUTTON, kOkId, Bounds(kClientWidth - 188, 128, 84, 28));
  AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, kCancelId, Bounds(kClientWidth - 96, 128, 84, 28));
  CenterOnWorkArea();
  return true;
}

bool TfrmWizardColumn::Accept() {
  // Each combo is read only when it exists on this page, and the period goes back to 1-based with
  // + 1. For example, index 0 gives period 1. Accept always returns true.
  if (const auto item = kits::ComboBoxChoice(Control(kItemId)); item && Control(kItemId)) model_.SetItem(*item);
  if (const auto period = kits::ComboBoxChoice(Control(kPeriodId)); period && Control(kPeriodId)) {
    model_.SetPeriod(static_cast<int>(*period) + 1);
  }
  if (const auto set = kits::ComboBoxChoice(Control(kSetId)); set && Control(kSetId)) model_.SetSet(*set);
  // A number typed outside the limits keeps the model's value, as the arrows would have stopped there.
  if (Control(kFirstId)) {
    if (const auto first = kits::SpinBoxValue(*this, kFirstId)) model_.SetFirst(*first);
    if (const auto second = kits::SpinBoxValue(*this, kSecondId)) model_.SetSecond(*second);
  }
  return true;
}

bool TfrmWizardColumn::OnCommand(int id, int code, HWND) {
  // Only BN_CLICKED notifications are acted on; everything else is left to the base window.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case kOkId:
      if (Accept()) EndModal(IDOK);
      return true;
    case kCancelId: EndModal(IDCANCEL); return true;
    case IDOK:  // Enter moves to the next control
      SetFocus(GetNextDlgTabItem(hwnd(), GetFocus(), FALSE));
      return true;
    case IDCANCEL:  // Esc: this dialog closes only through its buttons and its close box
      return true;
    default: return false;
  }
}

}  // namespace tallyx::addin
