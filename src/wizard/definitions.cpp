// The type tables, column letters and category codes of the sheet wizard.
#include "wizard/definitions.h"

#include <array>
#include <charconv>

#include "platform/text.h"

namespace tallyx::wizard {

namespace {

constexpr std::array<std::string_view, kColumnTypeCount> kColumnTypeTexts = {
    "Account information",
    "Month x",
    "Last year month x",
    "Year to date x",
    "Last year to date x",
    "Net change x",
    "Last year net change x",
    "This month",
    "This month last year",
    "Year to date",
    "Last year to date",
    "Budget period",
    "Budget year to date",
    "Budget last year to date",
    "Budget Future year to date",
    "Variance (x-y)",
    "Variance %",
    "Skip Column",
};

constexpr std::array<std::string_view, kRowTypeCount> kRowTypeTexts = {
    "GL Accounts", "GL Category",      "Excel Sums",           "Excel Calculations",
    "Skip Rows",   "Company Last P&L", "GL Financial Balance",
};

}  // namespace

// Blanks are trimmed first, and an empty text or a lone "-" gives none. from_chars takes an
// optional leading '-' but no '+', and the whole trimmed text must be consumed. So "3x" and "1.5"
// give none, as does a value beyond int, which from_chars reports as out of range.
std::optional<int> WholeNumber(std::string_view text) {
  const std::string trimmed = platform::TrimBlanks(text);
  int value = 0;
  if (trimmed.empty() || trimmed == "-") return std::nullopt;
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (error != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
  return value;
}

std::string_view ColumnTypeText(int type) {
  // Type n reads entry n - 1: 18 gives "Skip Column", while 0 or 19 give an empty text.
  return type >= 1 && type <= kColumnTypeCount ? kColumnTypeTexts[static_cast<size_t>(type - 1)] : "";
}

std::string_view RowTypeText(int type) {
  return type >= 1 && type <= kRowTypeCount ? kRowTypeTexts[static_cast<size_t>(type - 1)] : "";
}

// Column types 1 to 17 open a dialog; 18 and anything outside the table do not.
bool ColumnHasOptions(int type) { return type >= 1 && type < kColumnSkip; }
bool RowHasOptions(int type) { return type >= 1 && type <= kRowTypeCount && type != kRowLastProfit; }

// Columns 1 to 26 take one letter. Above that the first letter comes from (c - 1) / 26 and the
// second from (c - 1) % 26. Column 28 gives 27 / 26 = 1, so 'A', and 27 % 26 = 1, so 'B': "AB".
// Column 78 gives "BZ".
std::optional<std::string> ColumnLetter(int sheet_column) {
  if (sheet_column < 1 || sheet_column > 78) return std::nullopt;
  std::string letter;
  if (sheet_column > 26) letter += static_cast<char>('A' + (sheet_column - 1) / 26 - 1);
  letter += static_cast<char>('A' + (sheet_column - 1) % 26);
  return letter;
}

// A category above 80 is income: 95 gives "I15" and 5 gives "B05". The digits are padded to two
// but never cut, so 180 gives "I100".
std::string CategoryCode(int category) {
  const bool income = category > 80;
  const int number = income ? category - 80 : category;
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (income ? "I" : "B") + digits;
}

// An empty code gives 105. The first character is dropped and the rest must be digits only, so
// "B05" gives 5, "I15" gives 95, "B" or "Bx" give 5, and "Ix" gives 105.
int CategoryNumber(std::string_view code) {
  if (code.empty()) return 105;
  const std::string_view digits = code.substr(1);
  const bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  const auto number = plain ? WholeNumber(digits) : std::nullopt;
  if (code.front() == 'B') return number ? *number : 5;
  return number ? *number + 80 : 105;
}

}  // namespace tallyx::wizard
