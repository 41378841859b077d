// The table a write-back window works on: the rows of a sheet selection or of a ROWS file as typed cells, the
// first row holding the column headings, and the placing of those headings on the window's own columns.
// Headings match the column titles trimmed and without regard to letter case; a heading that matches no
// title leaves its column unplaced, and each non-empty value of it adds the heading message to the error list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/spreadsheet_host.h"
#include "platform/variant.h"

namespace tallyx::writeback {

using SheetRow = std::vector<platform::Variant>;

struct SheetTable {
  std::vector<SheetRow> rows;  // rows[0] is the heading row; every row is as wide as the widest
  int first_row = 1;           // the sheet row (or file row) of rows[0], so messages name rows as the user sees them
};

// The current selection's values, or none when the selection is no range or a single cell (the windows then
// show their "no import area" message).
std::optional<SheetTable> LoadSelection(host::SpreadsheetHost& host);

// The index of the title that `heading` names (trimmed, any letter case), or -1.
int FindTitle(std::string_view heading, std::span<const std::string_view> titles);

// The rows placed on the window's columns: cells[r][title index]. Unplaced sheet columns add `errors`.
struct PlacedTable {
  std::vector<SheetRow> rows;  // rows[0] is the heading row
  int first_row = 1;
  std::vector<std::string> errors;
};
PlacedTable PlaceColumns(const SheetTable& table, std::span<const std::string_view> titles);

// The error-list message for a value in sheet column `column` (from 1) whose heading matches no title.
std::string UnplacedColumnMessage(int column);

// The cell of a placed row as the user typed it: texts as they are, numbers in their shortest form, dates as
// YYYY-MM-DD, empty and error values as "".
std::string CellText(const platform::Variant& cell);

// Rows after the last one holding any value are not part of the table (a selection of whole columns, or a
// file ending in blank lines). Returns the number of data rows (after the heading row) that remain.
size_t DataRowCount(const PlacedTable& table);

}  // namespace tallyx::writeback
