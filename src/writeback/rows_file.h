// ROWS files: the rows a write-back command takes in place of a sheet selection. Two forms:
// - CSV, UTF-8 (a leading byte-order mark is skipped), RFC 4180 quoting, the first record holding the
//   headings;
// - JSON, a list of objects keyed by the headings (the headings in the order they first appear).
// Cells come back typed as a sheet would hold them: an empty CSV field or a JSON null is empty, a text of the
// form YYYY-MM-DD is a date, JSON numbers and booleans keep their type, and every other CSV field is text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "writeback/sheet_table.h"

namespace tallyx::writeback {

// A ROWS file that cannot be read; the message names the file and the row (the heading row is row 1).
class RowsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a file by its extension (.json is JSON, anything else CSV); throws RowsFileError.
SheetTable ReadRowsFile(const std::string& path);
// The same from text already read; `name` only serves the messages.
SheetTable ParseCsvRows(std::string_view text, std::string_view name);
SheetTable ParseJsonRows(std::string_view text, std::string_view name);

}  // namespace tallyx::writeback
