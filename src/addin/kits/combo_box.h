// Drop-down lists: the style a window creates one with, and filling and reading one, so that no window
// sends the combo-box messages by hand. Entries are UTF-8 texts; an entry may carry a number beside it
// (a journal's entry type or user) that is read back instead of its position.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyx::addin::kits {

// For Window::AddControl(L"COMBOBOX", ...): a list to choose from, no typing, scrolled when long.
constexpr DWORD kDropDownList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Replaces the entries with `texts` and selects entry `chosen` (none: nothing is selected).
void FillComboBox(HWND combo, const std::vector<std::string>& texts, std::optional<size_t> chosen);

struct NumberedEntry {
  int number = 0;
  std::string text;
};
// Replaces the entries with `entries`, each keeping its number, and selects the one numbered `chosen`.
void FillNumberedComboBox(HWND combo, const std::vector<NumberedEntry>& entries, std::optional<int> chosen);

// Selects entry `chosen` (none: nothing is selected).
void SelectComboBoxEntry(HWND combo, std::optional<size_t> chosen);
// The position of the entry chosen; none when nothing is.
std::optional<size_t> ComboBoxChoice(HWND combo);
// The number of the entry chosen (of a list filled with NumberedEntry); none when nothing is.
std::optional<int> ComboBoxNumber(HWND combo);

}  // namespace tallyx::addin::kits
