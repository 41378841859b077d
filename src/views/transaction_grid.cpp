/*
 * Builds the transactions view's empty grid from one table of column names, headings and
 * alignments, kept in TranColumn order so each enumerator is its column's index, and marks the
 * columns whose sums the footer shows.
 */
#include "views/transaction_grid.h"

#include <iterator>
#include <utility>

namespace tallyx::views {
namespace {

// One grid column: the name that listings and print fields find it by, the heading shown, and the
// alignment.
struct ColumnSpec {
  const char* name;
  const char* caption;
  dialogs::CellAlign align;
};

constexpr dialogs::CellAlign kLeft = dialogs::CellAlign::kLeft;
constexpr dialogs::CellAlign kRight = dialogs::CellAlign::kRight;

// "Contra " keeps its trailing blank: it is the heading users see and the print layouts name.
constexpr ColumnSpec kColumns[] = {
    {"Reference", "Reference", kLeft},
    {"Account", "Account", kLeft},
    {"Date", "Date", kLeft},
    {"Amount", "Amount", kRight},
    {"Tax", "Tax", kRight},
    {"Description", "Description", kLeft},
    {"BankAmount", "Bank Amount", kRight},
    {"CurrencyAmount", "Currency Amount", kRight},
    {"CurrencyTax", "Currency Tax", kRight},
    {"Currency", "Currency", kLeft},
    {"ExchangeRate", "Exchange Rate", kRight},
    {"CostCode", "Cost Code", kLeft},
    {"Contra", "Contra ", kLeft},
    {"EntryType", "Entry Type", kLeft},
    {"BatchNo", "Batch No", kLeft},
};
// Keeps the table and TranColumn the same length; adding a column to only one of them stops the
// build.
static_assert(std::size(kColumns) == kTranColumnCount);

}  // namespace

dialogs::GridModel MakeTransactionGrid() {
  dialogs::GridModel grid;
  for (const ColumnSpec& entry : kColumns) {
    dialogs::GridColumn column;
    column.name = entry.name;
    column.caption = entry.caption;
    column.align = entry.align;
    column.decimals = 2;
    grid.AddColumn(std::move(column));
  }
  return grid;
}

// Only the named columns get a sum footer; the footers of other columns are left as they are.
void SetTotalColumns(dialogs::GridModel& grid, std::initializer_list<TranColumn> columns) {
  for (TranColumn column : columns) grid.SetFooter(column, dialogs::FooterKind::kSum);
}

}  // namespace tallyx::views
