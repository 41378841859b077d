// Reading ROWS files; see rows_file.h.
#include "writeback/rows_file.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::writeback {
namespace {

using platform::Variant;

[[noreturn]] void Fail(std::string_view name, std::string_view what) {
  throw RowsFileError(std::string(name) + ": " + std::string(what));
}

// Texts that look like ISO dates become dates, as a sheet cell holding a date would; a year before 100 is
// no date a sheet holds, so the text stays text.
Variant TextCell(std::string text) {
  // An empty field comes back as an empty cell rather than an empty text, the same as a blank
  // sheet cell, so an empty CSV field and a JSON null read alike.
  if (text.empty()) return Variant();
  // Only text of exactly ten characters with dashes in the fifth and eighth places is tried as a
  // date; a shorter form, or a date followed by a time, stays text.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto date = platform::Date::ParseIso(text);
    if (date && date->year >= 100) return Variant::FromDate(*date);
  }
  return Variant::Text(std::move(text));
}

// Pads each row with empty cells to the width of the widest row and never shortens one, so later
// code can index any column of any row.
void Square(SheetTable& table) {
  size_t width = 0;
  for (const SheetRow& row : table.rows) width = std::max(width, row.size());
  for (SheetRow& row : table.rows) row.resize(width);
}

}  // namespace

SheetTable ParseCsvRows(std::string_view text, std::string_view name) {
  // The three-byte prefix is dropped before parsing so that it never becomes part of the first
  // heading.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  SheetTable table;
  SheetRow row;
  std::string field;
  bool quoted = false;       // inside a quoted field
  bool was_quoted = false;   // the current field began with a quote
  bool after_quote = false;  // a quoted field has closed; only a separator may follow
  // Besides storing the field, this resets both quote flags so that they describe only the field
  // that starts next.
  auto end_field = [&] {
    row.push_back(TextCell(std::move(field)));
    field.clear();
    was_quoted = after_quote = false;
  };
  auto end_row = [&] {
    end_field();
    table.rows.push_back(std::move(row));
    row.clear();
  };
  // A line end inside quotes is taken as text by the quoted branch below, so a quoted field may
  // span several lines.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto row_number = [&] { return "row " + std::to_string(table.rows.size() + 1); };
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
        after_quote = true;
      }
      continue;
    }
    if (c == ',') {
      end_field();
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one row end, and a lone CR or LF also ends a row, so a blank line in the
      // middle yields a row holding one empty cell.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_row();
    } else if (after_quote) {
      Fail(name, row_number() + ": text after a closing quote");
    } else if (c == '"') {
      // A quote may only open a field: `ab"c` fails here, while `"ab"c` fails at the after_quote
      // check above.
      if (!field.empty()) Fail(name, row_number() + ": a quote inside an unquoted field");
      quoted = was_quoted = true;
    } else {
      field += c;
    }
  }
  if (quoted) Fail(name, "row " + std::to_string(table.rows.size() + 1) + ": a quoted field is not closed");
  // Flushes a last row that has no line end. was_quoted keeps a final `""` as a row with one empty
  // cell, while a file ending in a line end adds nothing more, because end_row has already emptied
  // `row`.
  if (!field.empty() || !row.empty() || was_quoted) end_row();
  if (table.rows.empty()) Fail(name, "the file has no heading row");
  Square(table);
  return table;
}

SheetTable ParseJsonRows(std::string_view text, std::string_view name) {
  nlohmann::ordered_json document;
  try {
    document = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Fail(name, std::string("not valid JSON: ") + e.what());
  }
  if (!document.is_array()) Fail(name, "expected a list of objects, one per row");
  SheetTable table;
  // The heading row is built while the objects are read. A key first met in a later object adds a
  // column at the end; rows stored earlier are shorter and are widened by Square.
  table.rows.emplace_back();  // the headings, gathered as they first appear
  std::vector<std::string> headings;
  for (size_t i = 0; i < document.size(); ++i) {
    const auto& object = document[i];
    // Objects are numbered from 2 because the heading row is row 1, so the first object is
    // reported as row 2.
    const std::string row_name = "row " + std::to_string(i + 2);
    if (!object.is_object()) Fail(name, row_name + ": expected an object keyed by the column headings");
    SheetRow row(headings.size());
    for (const auto& [key, value] : object.items()) {
      size_t column = 0;
      while (column < headings.size() && headings[column] != key) ++column;
      if (column == headings.size()) {
        headings.push_back(key);
        table.rows.front().push_back(Variant::Text(key));
        // Widens only the row being read, so that the new column index is valid for it.
        row.resize(headings.size());
      }
      Variant& cell = row[column];
      if (value.is_null()) {
        cell = Variant();
      } else if (value.is_boolean()) {
        cell = Variant::Boolean(value.get<bool>());
      } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                 value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
        cell = Variant::Integer(static_cast<int32_t>(value.get<int64_t>()));
      } else if (value.is_number()) {
        cell = Variant::Double(value.get<double>());
      } else if (value.is_string()) {
        cell = TextCell(value.get<std::string>());
      } else {
        // Arrays and nested objects are rejected, since no sheet cell holds them.
        Fail(name, row_name + ": the value of \"" + key + "\" is not a text, number, boolean or null");
      }
    }
    table.rows.push_back(std::move(row));
  }
  Square(table);
  return table;
}

SheetTable ReadRowsFile(const std::string& path) {
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) Fail(path, "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Fail(path, "cannot be read");
  const std::string lower = platform::UpperAscii(path);
  // The path is upper-cased first, so the extension test ignores case: ".json" and ".Json" both
  // choose the JSON reader.
  const bool json = lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".JSON") == 0;
  return json ? ParseJsonRows(text.str(), path) : ParseCsvRows(text.str(), path);
}

}  // namespace tallyx::writeback
