/*
 * Gives SpreadsheetHost its default methods and supplies the A1 address helpers that hosts and
 * tools share. SelectCell and AddWorkbook throw HostError unless a host overrides them, SetText
 * writes through SetValue behind an apostrophe, and Values reads a range with one Value call per
 * cell. Addresses are written absolute and parsed with or without dollars, within 1048576 rows and
 * 16384 columns. Ranges, including whole-column spans, come out with their corners ordered, and
 * QuotedSheetName and SheetCellReference build the sheet part of a reference formula.
 */
#include "host/spreadsheet_host.h"

#include <algorithm>
#include <cctype>

namespace tallyx::host {

namespace {
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;  // XFD
}  // namespace

void SpreadsheetHost::SelectCell(Cell) { throw HostError("this spreadsheet cannot select a cell"); }

std::unique_ptr<AddedWorkbook> SpreadsheetHost::AddWorkbook() {
  throw HostError("this spreadsheet cannot add a workbook");
}

void SpreadsheetHost::SetText(Cell cell, std::string_view text) {
  // The leading apostrophe makes SetValue's typing rules keep the text: "=x" is sent as "'=x" and
  // stays the text =x.
  SetValue(cell, platform::Variant::Text("'" + std::string(text)));
}

std::string CellAddress(Cell cell) {
  std::string letters;
  // Columns count in base 26 without a zero digit: 28 gives (27 % 26) = 1, "B", then (27 / 26) =
  // 1, "A", so "AB"; 26 gives "Z" alone.
  for (int c = cell.column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return "$" + letters + "$" + std::to_string(cell.row);
}

std::optional<Cell> ParseCellAddress(std::string_view address) {
  size_t i = 0;
  auto skip_dollar = [&] {
    if (i < address.size() && address[i] == '$') ++i;
  };
  skip_dollar();
  long column = 0;
  const size_t letters_start = i;
  // At most three letters and seven digits are read, so the long accumulators stay small until the
  // range check; "XFE1" gives column 16385 and is refused.
  while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])) && i - letters_start < 3) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
    ++i;
  }
  if (i == letters_start) return std::nullopt;
  skip_dollar();
  long row = 0;
  const size_t digits_start = i;
  while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])) && i - digits_start < 7) {
    row = row * 10 + (address[i] - '0');
    ++i;
  }
  // Nothing may follow the digits: "B3x" and "B" are refused. Each dollar is optional on its own,
  // so "$B3" and "B$3" both parse.
  if (i == digits_start || i != address.size()) return std::nullopt;
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return std::nullopt;
  return Cell{static_cast<int>(row), static_cast<int>(column)};
}

std::string RangeAddress(Range range) {
  if (range.first == range.last) return CellAddress(range.first);
  return CellAddress(range.first) + ":" + CellAddress(range.last);
}

namespace {

// "B" or "$B": the column number; none for anything else.
std::optional<int> ParseColumn(std::string_view text) {
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int column = 0;
  for (char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    column = column * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  if (column > kMaxColumns) return std::nullopt;
  return column;
}

Range Ordered(Cell a, Cell b) {
  return Range{{std::min(a.row, b.row), std::min(a.column, b.column)},
               {std::max(a.row, b.row), std::max(a.column, b.column)}};
}

}  // namespace

std::optional<Range> ParseRangeAddress(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) {
    const auto cell = ParseCellAddress(address);
    if (!cell) return std::nullopt;
    return Range{*cell, *cell};
  }
  const std::string_view left = address.substr(0, colon), right = address.substr(colon + 1);
  // When the left side is a cell, the right must be one too; "B3:D" is refused rather than read as
  // columns.
  if (const auto a = ParseCellAddress(left)) {
    const auto b = ParseCellAddress(right);
    if (!b) return std::nullopt;
    return Ordered(*a, *b);
  }
  const auto a = ParseColumn(left), b = ParseColumn(right);
  if (!a || !b) return std::nullopt;
  // Whole columns span every row: "D:B" gives B1 to D1048576.
  return Ordered(Cell{1, *a}, Cell{kMaxRows, *b});
}

std::optional<Range> Intersect(Range a, Range b) {
  // The shared part takes the larger first row and column and the smaller last ones: B2:D4 and
  // C3:F9 give C3:D4; disjoint ranges give first past last, hence none.
  const Range shared{{std::max(a.first.row, b.first.row), std::max(a.first.column, b.first.column)},
                     {std::min(a.last.row, b.last.row), std::min(a.last.column, b.last.column)}};
  if (shared.first.row > shared.last.row || shared.first.column > shared.last.column) return std::nullopt;
  return shared;
}

}  // namespace tallyx::host

namespace tallyx::host {

std::vector<std::vector<platform::Variant>> SpreadsheetHost::Values(Range range) {
  std::vector<std::vector<platform::Variant>> rows;
  // An inverted range gives no rows rather than a negative reserve.
  if (range.last.row < range.first.row || range.last.column < range.first.column) return rows;
  rows.reserve(static_cast<size_t>(range.last.row - range.first.row + 1));
  for (int r = range.first.row; r <= range.last.row; ++r) {
    auto& row = rows.emplace_back();
    row.reserve(static_cast<size_t>(range.last.column - range.first.column + 1));
    for (int c = range.first.column; c <= range.last.column; ++c) row.push_back(Value({r, c}));
  }
  return rows;
}

std::string QuotedSheetName(std::string_view name) {
  // "Sheet1" and "Q1.2024" stay bare; "1Q" is quoted because it starts with a digit, and "Bob's"
  // becomes "'Bob''s'".
  bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') plain = false;
  if (plain) return std::string(name);
  std::string quoted = "'";
  for (char c : name) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

std::string SheetCellReference(std::string_view sheet, Cell cell) {
  return "=" + QuotedSheetName(sheet) + "!" + CellAddress(cell);
}

}  // namespace tallyx::host
