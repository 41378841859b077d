// The grid of the transactions view: fifteen columns known by name, which every listing fills and which the
// ageing, stock and document listings rename, hide and reuse. Rows hold typed values (numbers, dates, texts);
// they become text only when a window draws them or a file is written. The totals are the grid's footer, so
// that export and print never take them for a transaction.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "dialogs/grid_model.h"

namespace tallyx::views {

// The columns by index, in the order in which MakeTransactionGrid adds them.
enum TranColumn : size_t {
  kReference,
  kAccount,
  kDate,
  kAmount,
  kTax,
  kDescription,
  kBankAmount,
  kCurrencyAmount,
  kCurrencyTax,
  kCurrency,
  kExchangeRate,
  kCostCode,
  kContra,
  kEntryType,
  kBatchNo,
  kTranColumnCount
};

// A grid with the fifteen columns under their default headings, numbers with two decimals, no rows and no
// footer.
dialogs::GridModel MakeTransactionGrid();

// Marks the columns whose sums the footer (the totals row) shows.
void SetTotalColumns(dialogs::GridModel& grid, std::initializer_list<TranColumn> columns);

}  // namespace tallyx::views
