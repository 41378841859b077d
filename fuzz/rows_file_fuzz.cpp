// Fuzzes the ROWS files the write-back commands read in place of a sheet selection, CSV and JSON: any text is
// read into a table whose rows are all as wide as the widest, or refused with a RowsFileError; the table is
// then placed on a window's columns as the commands do. No crash, no hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "writeback/budget_upload.h"
#include "writeback/rows_file.h"
#include "writeback/sheet_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the form.
  const bool json = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  tallyx::writeback::SheetTable table;
  try {
    table =
        json ? tallyx::writeback::ParseJsonRows(text, "rows.json") : tallyx::writeback::ParseCsvRows(text, "rows.csv");
  } catch (const tallyx::writeback::RowsFileError&) {
    return 0;
  }
  if (table.rows.empty()) return 0;
  for (const auto& row : table.rows) {
    if (row.size() != table.rows[0].size()) std::abort();
  }
  const auto& headings = tallyx::writeback::BudgetHeadings();
  const std::vector<std::string_view> titles(headings.begin(), headings.end());
  const auto placed = tallyx::writeback::PlaceColumns(table, titles);
  if (placed.rows.size() != table.rows.size()) std::abort();
  return 0;
}
