#include "host/spreadsheet_host.h"

#include <cctype>

namespace tallyx::host {

namespace {
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;  // XFD
}  // namespace

std::string CellAddress(Cell cell) {
  std::string letters;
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
  if (i == digits_start || i != address.size()) return std::nullopt;
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return std::nullopt;
  return Cell{static_cast<int>(row), static_cast<int>(column)};
}

}  // namespace tallyx::host

namespace tallyx::host {

std::vector<std::vector<platform::Variant>> SpreadsheetHost::Values(Range range) {
  std::vector<std::vector<platform::Variant>> rows;
  if (range.last.row < range.first.row || range.last.column < range.first.column) return rows;
  rows.reserve(static_cast<size_t>(range.last.row - range.first.row + 1));
  for (int r = range.first.row; r <= range.last.row; ++r) {
    auto& row = rows.emplace_back();
    row.reserve(static_cast<size_t>(range.last.column - range.first.column + 1));
    for (int c = range.first.column; c <= range.last.column; ++c) row.push_back(Value({r, c}));
  }
  return rows;
}

}  // namespace tallyx::host
