// Loading a selection and placing its headings; see sheet_table.h.
#include "writeback/sheet_table.h"

#include <algorithm>

#include "platform/text.h"

namespace tallyx::writeback {

std::optional<SheetTable> LoadSelection(host::SpreadsheetHost& host) {
  const std::optional<host::Range> selection = host.Selection();
  // A missing selection, or one whose first and last cells coincide (a single cell), gives no
  // table.
  if (!selection || selection->first == selection->last) return std::nullopt;
  host::Range range = *selection;
  // A selection of whole columns reaches the sheet's last row: read only as far as the sheet is used.
  const host::Range used = host.UsedRange();
  // Example: a selection of rows 1 to 1048576 on a sheet used up to row 20 is cut to rows 1 to 20.
  // The max keeps the end from falling before the start when the used range ends above the
  // selection.
  range.last.row = std::min(range.last.row, std::max(used.last.row, range.first.row));
  range.last.column = std::min(range.last.column, std::max(used.last.column, range.first.column));
  SheetTable table;
  table.first_row = range.first.row;
  table.rows = host.Values(range);
  size_t width = 0;
  for (const SheetRow& row : table.rows) width = std::max(width, row.size());
  // Rows from the host may differ in length; padding them keeps each row as wide as the heading
  // row, which PlaceColumns relies on.
  for (SheetRow& row : table.rows) row.resize(width);
  return table;
}

int FindTitle(std::string_view heading, std::span<const std::string_view> titles) {
  const std::string wanted = platform::UpperAscii(platform::TrimBlanks(heading));
  for (size_t i = 0; i < titles.size(); ++i) {
    if (platform::UpperAscii(platform::TrimBlanks(titles[i])) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string UnplacedColumnMessage(int column) {
  return "<IMG Src=\"idx:12\"> <b>At least one of your headers may be defined incorrectly</b><br>"
         "Check column header in column number #" +
         std::to_string(column);
}

std::string CellText(const platform::Variant& cell) {
  switch (cell.type()) {
    case platform::VariantType::kEmpty:
    case platform::VariantType::kError: return {};
    case platform::VariantType::kDate: return platform::AsDate(cell).ToIso();
    default: return platform::AsText(cell);
  }
}

PlacedTable PlaceColumns(const SheetTable& table, std::span<const std::string_view> titles) {
  PlacedTable placed;
  placed.first_row = table.first_row;
  if (table.rows.empty()) return placed;
  const SheetRow& heading = table.rows.front();
  std::vector<int> target(heading.size(), -1);
  // Each sheet column's title index is found once, from the heading row. If two headings name the
  // same title, the later column's value overwrites the earlier one's in each placed row.
  for (size_t c = 0; c < heading.size(); ++c) target[c] = FindTitle(CellText(heading[c]), titles);
  placed.rows.assign(table.rows.size(), SheetRow(titles.size()));
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const SheetRow& row = table.rows[r];
    // `target` has one entry per heading cell, so this relies on every row being as wide as the
    // heading row, as SheetTable keeps it.
    for (size_t c = 0; c < row.size(); ++c) {
      if (target[c] >= 0) {
        placed.rows[r][static_cast<size_t>(target[c])] = row[c];
      } else if (!CellText(row[c]).empty()) {
        placed.errors.push_back(UnplacedColumnMessage(static_cast<int>(c) + 1));
      }
    }
  }
  return placed;
}

size_t DataRowCount(const PlacedTable& table) {
  size_t last = 0;  // rows[0] is the heading row
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const SheetRow& row = table.rows[r];
    if (std::any_of(row.begin(), row.end(), [](const platform::Variant& v) {
          return !(v.IsEmpty() || (v.type() == platform::VariantType::kText && platform::IsBlankText(v.text())));
        })) {
      // Remembers the last row holding a value. Blank rows between data rows are kept: with values
      // in rows 1 and 3 of five data rows, the count is 3.
      last = r;
    }
  }
  return last;
}

}  // namespace tallyx::writeback
