// The drop-down lists of combo_box.h.
#include "addin/kits/combo_box.h"

#include "platform/win32/wide_text.h"

namespace tallyx::addin::kits {
namespace {

// Returns the new entry's position, which FillNumberedComboBox uses to attach the number.
LRESULT AddEntry(HWND combo, const std::string& text) {
  const std::wstring wide = platform::Utf16(text);
  return SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

void FillComboBox(HWND combo, const std::vector<std::string>& texts, std::optional<size_t> chosen) {
  // Cleared first, so filling again replaces the entries instead of adding to them.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& text : texts) AddEntry(combo, text);
  SelectComboBoxEntry(combo, chosen);
}

void SelectComboBoxEntry(HWND combo, std::optional<size_t> chosen) {
  // A position of -1 clears the selection.
  SendMessageW(combo, CB_SETCURSEL, chosen ? static_cast<WPARAM>(*chosen) : static_cast<WPARAM>(-1), 0);
}

void FillNumberedComboBox(HWND combo, const std::vector<NumberedEntry>& entries, std::optional<int> chosen) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const NumberedEntry& entry : entries) {
    const LRESULT item = AddEntry(combo, entry.text);
    // When no entry carries `chosen`, nothing is selected; when several do, the last one wins.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), entry.number);
    if (chosen && *chosen == entry.number) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
}

std::optional<size_t> ComboBoxChoice(HWND combo) {
  const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // CB_ERR is -1, returned when nothing is selected.
  if (chosen == CB_ERR || chosen < 0) return std::nullopt;
  return static_cast<size_t>(chosen);
}

std::optional<int> ComboBoxNumber(HWND combo) {
  const std::optional<size_t> chosen = ComboBoxChoice(combo);
  if (!chosen) return std::nullopt;
  // Reads back the number stored with CB_SETITEMDATA at fill time.
  return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(*chosen), 0));
}

}  // namespace tallyx::addin::kits
