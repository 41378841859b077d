/*
 * Compares cell values, converts between A1 names and 1-based positions, and formats doubles as
 * the shortest text that reads back the same. ParseA1 and A1 undo each other for cells inside the
 * sheet: (12, 2) gives "B12" and back.
 */
#include "xlsx/cell_value.h"

#include <charconv>

namespace tallyx::xlsx {

bool CellValue::SameAs(const CellValue& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::kEmpty: return true;
    case Kind::kNumber: return number == other.number;
    case Kind::kBoolean: return boolean == other.boolean;
    case Kind::kText:
    case Kind::kError: return text == other.text;
  }
  return false;
}

std::optional<CellPos> ParseA1(std::string_view text) {
  size_t i = 0;
  int col = 0, row = 0;
  while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
    // Letters fold to lower case through | 0x20, so "AB" gives 1 * 26 + 2 = 28. A fourth letter or
    // a column past kMaxCol ends the parse at once.
    col = col * 26 + ((text[i] | 0x20) - 'a' + 1);
    if (col > kMaxCol || ++i > 3) return std::nullopt;
  }
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    row = row * 10 + (text[i] - '0');
    if (row > kMaxRow) return std::nullopt;
    ++i;
  }
  if (digits == 0 || i == digits || i != text.size() || row == 0 || text[digits] == '0') return std::nullopt;
  return CellPos{row, col};
}

std::string ColumnName(int col) {
  std::string name;
  // Bijective base 26 with no zero digit: 28 gives (27 % 26) = 'B', then 27 / 26 = 1 gives 'A', so
  // "AB". A column of 0 or less gives "".
  for (; col > 0; col = (col - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
  return name;
}

std::string A1(CellPos pos) { return ColumnName(pos.col) + std::to_string(pos.row); }

std::string ShortestNumber(double n) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  return std::string(buffer, result.ptr);
}

}  // namespace tallyx::xlsx
