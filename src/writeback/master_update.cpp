// The pieces the budget upload and the price load share; see master_update.h.
#include "writeback/master_update.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pastel/bfile.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::writeback {

// Linear search for an exact, case-sensitive match, so a title must be given in the capitalised
// form the grid stores; the first match wins.
int TextGrid::Column(std::string_view title) const {
  for (size_t i = 0; i < titles.size(); ++i) {
    if (titles[i] == title) return static_cast<int>(i);
  }
  return -1;
}

// Only ASCII letters change case. Any other byte, including each byte of a UTF-8 character, is
// kept and ends the word start, and only a space starts a new word, so "o'NEIL-smith" gives
// "O'neil-smith".
std::string CapitalisedWords(std::string_view heading) {
  std::string out(platform::TrimBlanks(heading));
  bool word_start = true;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalpha(u)) {
      c = static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
      word_start = false;
    } else {
      word_start = c == ' ';
    }
  }
  return out;
}

TextGrid BuildGrid(const SheetTable& table, std::span<const std::string_view> headings, size_t fixed,
                   std::vector<std::string>& errors) {
  TextGrid grid;
  const PlacedTable placed = PlaceColumns(table, headings);
  // A placement error leaves the grid with no titles and no rows, and its messages go to the
  // caller's list.
  if (!placed.errors.empty()) {
    errors.insert(errors.end(), placed.errors.begin(), placed.errors.end());
    return grid;
  }
  // With headings A, B, C, D, `fixed` 2 and a heading row of D, A, C, the order is 0, 1, 3, 2. The
  // fixed headings come first, then the other headings as they stand in the selection, each once.
  std::vector<int> order;  // heading index of each grid column
  for (size_t i = 0; i < fixed && i < headings.size(); ++i) order.push_back(static_cast<int>(i));
  if (!table.rows.empty()) {
    for (const platform::Variant& cell : table.rows.front()) {
      const int index = FindTitle(CellText(cell), headings);
      if (index >= static_cast<int>(fixed) && std::find(order.begin(), order.end(), index) == order.end()) {
        order.push_back(index);
      }
    }
  }
  for (const int index : order) grid.titles.push_back(CapitalisedWords(headings[static_cast<size_t>(index)]));
  // Placed row 0 is the heading row, so data rows run from 1, and each one's sheet row is the
  // placement's first row plus that offset.
  const size_t rows = DataRowCount(placed);
  for (size_t r = 1; r <= rows; ++r) {
    std::vector<std::string> cells;
    // Placed rows are indexed by heading, which is why `order` holds heading indices rather than
    // selection columns.
    for (const int index : order) cells.push_back(CellText(placed.rows[r][static_cast<size_t>(index)]));
    grid.rows.push_back(std::move(cells));
    grid.sheet_rows.push_back(placed.first_row + static_cast<int>(r));
  }
  return grid;
}

std::optional<double> CellNumber(std::string_view text) {
  const std::string trimmed = platform::TrimBlanks(text);
  // A blank cell reads as zero, so callers cannot tell it from a typed 0; infinities and NaN count
  // as not a number.
  if (trimmed.empty()) return 0.0;
  const std::optional<double> value = platform::ParseNumberText(trimmed);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<platform::Date> CellDate(std::string_view text, bool& valid) {
  const std::string trimmed = platform::TrimBlanks(text);
  // `valid` is set on every path: true for a blank cell, otherwise whether the ISO parse
  // succeeded.
  valid = true;
  if (trimmed.empty()) return std::nullopt;
  const std::optional<platform::Date> date = platform::Date::ParseIso(trimmed);
  valid = date.has_value();
  return date;
}

size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  for (const char c : text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which is two
    // bytes, counts as one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string RecordManagerError(int status) {
  return "Pervasive Error: " + std::to_string(status) + " - " + pastel::StatusText(status);
}

std::string LoadDataFolder(const platform::SettingsStore& store) {
  return platform::NormaliseCompanyPath(store.ReadText(platform::kSettingImportData, ""));
}

bool SaveDataFolder(platform::SettingsStore& store, std::string_view folder) {
  return store.WriteText(platform::kSettingImportData, platform::NormaliseCompanyPath(folder));
}

bool AskYesNo(dialogs::Ui& ui, const std::string& text, dialogs::DefaultButton default_button,
              const std::string& heading) {
  dialogs::MessageRequest request;
  request.heading = heading;
  request.text = text;
  request.icon = dialogs::MessageIcon::kQuestion;
  request.buttons = dialogs::MessageButtons::kYesNo;
  request.default_button = default_button;
  return dialogs::Accepted(ui.ShowMessage(request));
}

void Inform(dialogs::Ui& ui, const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  request.icon = dialogs::MessageIcon::kInformation;
  ui.ShowMessage(request);
}

}  // namespace tallyx::writeback
