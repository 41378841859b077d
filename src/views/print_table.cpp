// The print table; see print_table.h.
#include "views/print_table.h"

#include "formula/function_codes.h"
#include "platform/number_format.h"
#include "platform/short_date.h"

namespace tallyx::views {
namespace {

using dialogs::CellKind;
using dialogs::GridCell;

// Short names for the field types, so that each entry of the two field tables below fits on one
// line.
constexpr PrintFieldType kText = PrintFieldType::kText;
constexpr PrintFieldType kDate = PrintFieldType::kDate;
constexpr PrintFieldType kFloat = PrintFieldType::kFloat;

// Turns one grid cell into the print field's type. The cell is read by row id, but a text field
// takes CellText at the view position, so it prints what the grid shows for that column, such as a
// formatted number or date; only an empty cell stays empty. A date or float field keeps a cell of
// its own kind or parses a text cell. Anything else, such as a number in a date field or a text
// that fails to parse, becomes an empty cell.
GridCell Converted(const dialogs::GridModel& grid, dialogs::RowId row, size_t column, size_t position,
                   PrintFieldType type) {
  const GridCell& cell = grid.Cell(row, column);
  switch (type) {
    case kText:
      if (cell.kind() == CellKind::kEmpty) return {};
      return GridCell::Text(grid.CellText(position, column));
    case kDate:
      if (cell.kind() == CellKind::kDate) return cell;
      if (cell.kind() == CellKind::kText) {
        if (auto d = platform::ParseShortDate(cell.text())) return GridCell::Date(*d);
      }
      return {};
    case kFloat:
      if (cell.kind() == CellKind::kNumber) return cell;
      if (cell.kind() == CellKind::kText) {
        if (auto n = platform::ParseNumberText(cell.text())) return GridCell::Number(*n);
      }
      return {};
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

}  // namespace

// The unposted-document function codes, kUnpostStr to kUnpostItem inclusive, read the unposted
// table; every other code reads the transactions table.
PrintTableKind PrintTableKindOf(int function_type) {
  return function_type >= formula::kUnpostStr && function_type <= formula::kUnpostItem ? PrintTableKind::kUnposted
                                                                                       : PrintTableKind::kTransactions;
}

std::string PrintFieldColumnName(const std::string& field) { return field == "BatchNumber" ? "BatchNo" : field; }

// Both tables are built on the first call and returned by reference; a field's place here is its
// place in each row. In the transactions table the batch number is a float with zero decimals, and
// in the unposted one it is a text of size 50.
const std::vector<PrintField>& PrintFields(PrintTableKind kind) {
  static const std::vector<PrintField> kTransactions = {
      {"Reference", kText, 8},
      {"Account", kText, 15},
      {"Date", kDate, 0},
      {"Amount", kFloat, 0},
      {"Tax", kFloat, 0},
      {"Description", kText, 36},
      {"BankAmount", kText, 15},
      {"CurrencyAmount", kFloat, 0},
      {"Currency", kText, 30},
      {"ExchangeRate", kText, 15},
      {"CurrencyTax", kText, 15},
      {"CostCode", kText, 6},
      {"Contra", kText, 8},
      {"EntryType", kText, 30},
      {"BatchNumber", kFloat, 0, 0},
  };
  static const std::vector<PrintField> kUnposted = {
      {"Reference", kText, 8},       {"Account", kText, 50},      {"Date", kDate, 0},
      {"Amount", kFloat, 0},         {"Tax", kFloat, 0},          {"Description", kText, 40},
      {"CurrencyAmount", kFloat, 0}, {"Currency", kText, 50},     {"CostCode", kText, 50},
      {"Contra", kText, 50},         {"EntryType", kText, 30},    {"BatchNumber", kText, 50},
      {"CurrencyTax", kText, 15},    {"ExchangeRate", kText, 40}, {"BankAmount", kFloat, 0},
  };
  return kind == PrintTableKind::kUnposted ? kUnposted : kTransactions;
}

int PrintTable::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Columns are looked up once by name, so a field whose column the grid lacks stays empty in every
// row. Cells start empty, one for each field, so every row has the table's field count. A grid
// without rows gives the fields and no rows.
PrintTable FillPrintTable(const dialogs::GridModel& grid, PrintTableKind kind) {
  PrintTable table;
  table.kind = kind;
  table.fields = PrintFields(kind);
  std::vector<std::optional<size_t>> columns;
  for (const PrintField& f : table.fields) columns.push_back(grid.FindColumn(PrintFieldColumnName(f.name)));
  table.rows.reserve(grid.RowCount());
  for (size_t p = 0; p < grid.RowCount(); ++p) {
    const dialogs::RowId id = grid.RowAt(p);
    std::vector<GridCell> row(table.fields.size());
    for (size_t f = 0; f < table.fields.size(); ++f) {
      if (columns[f]) row[f] = Converted(grid, id, *columns[f], p, table.fields[f].type);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tallyx::views
