// Column labels and document names of the document listings; see document_columns.h.
#include "views/document_columns.h"

#include <optional>

#include "pastel/document_names.h"
#include "pastel/documents.h"
#include "platform/text.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::CellAlign;

// One column change: a null caption keeps the heading, width -1 keeps the width, width 0 hides the
// column, and an empty align keeps the alignment.
struct Label {
  TranColumn column;
  const char* caption = nullptr;  // null: unchanged
  int width = -1;                 // -1: unchanged; 0: hidden
  std::optional<CellAlign> align = std::nullopt;
};

constexpr CellAlign kLeft = CellAlign::kLeft;
constexpr CellAlign kRight = CellAlign::kRight;

// The inventory listing reuses the transaction columns under stock headings, widens Product to
// 100, and hides Contra, EntryType and BatchNo; columns not listed keep the grid's defaults.
const Label kInventoryLabels[] = {
    {kAccount, "Product", 100},
    {kAmount, "Qty"},
    {kTax, "Cost"},
    {kBankAmount, "Unit Price"},
    {kCurrencyAmount, "Discount Amount"},
    {kCurrencyTax, "Account", -1, kLeft},
    {kCurrency, "Doc. Type"},
    {kExchangeRate, "Sales code", -1, kLeft},
    {kContra, nullptr, 0},
    {kEntryType, nullptr, 0},
    {kBatchNo, nullptr, 0},
};
// The same as the inventory layout, except that Contra and EntryType stay visible as the two
// commission columns.
const Label kSalesAnalysisLabels[] = {
    {kAccount, "Product", 100},
    {kAmount, "Qty"},
    {kTax, "Cost"},
    {kBankAmount, "Discount Amount"},
    {kCurrencyAmount, "Profit"},
    {kCurrencyTax, "Account", -1, kLeft},
    {kCurrency, "Doc. Type"},
    {kExchangeRate, "Sales code", -1, kLeft},
    {kContra, "Commission", 150},
    {kEntryType, "Commission Profit", -1, kRight},
    {kBatchNo, nullptr, 0},
};
// Only Product, Qty (the Tax column, right-aligned) and Store are relabelled; every other listed
// column is hidden.
const Label kCustomerItemLabels[] = {
    {kAccount, "Product", 100},    {kTax, "Qty", -1, kRight},  {kBankAmount, "Store", -1, kLeft},
    {kCurrencyAmount, nullptr, 0}, {kCurrencyTax, nullptr, 0}, {kCurrency, nullptr, 0},
    {kExchangeRate, nullptr, 0},   {kCostCode, nullptr, 0},    {kContra, nullptr, 0},
    {kEntryType, nullptr, 0},      {kBatchNo, nullptr, 0},
};
// kAccount and kCostCode keep their headings and only get width 204; kCurrencyAmount is the one
// column hidden here.
const Label kUnpostedLabels[] = {
    {kReference, "Document Nr."},   {kAccount, nullptr, 204},       {kAmount, "Total Sales"},
    {kTax, "Total Cost"},           {kBankAmount, "Total Qty"},     {kCurrencyAmount, nullptr, 0},
    {kCurrencyTax, "Product", 100}, {kCurrency, "Sales Code", 204}, {kExchangeRate, "Store", 204},
    {kCostCode, nullptr, 204},      {kContra, "Category", 204},     {kEntryType, "Document type", -1, kLeft},
    {kBatchNo, "Group", 150},
};

template <size_t N>
void Apply(dialogs::GridModel& grid, const Label (&labels)[N]) {
  // Entries are applied in array order, each independently: a hidden column may still be renamed,
  // and a positive width resizes a column without making it visible again.
  for (const Label& l : labels) {
    if (l.caption != nullptr) grid.RenameColumn(l.column, l.caption);
    if (l.width == 0) {
      grid.SetColumnVisible(l.column, false);
    } else if (l.width > 0) {
      grid.SetColumnWidth(l.column, l.width);
    }
    if (l.align) grid.SetColumnAlign(l.column, *l.align);
  }
}

}  // namespace

void RelabelColumns(dialogs::GridModel& grid, DocumentListing kind) {
  // Every DocumentListing value has its own table, so each listing kind gets exactly one set of
  // changes.
  switch (kind) {
    case DocumentListing::kInventory: Apply(grid, kInventoryLabels); break;
    case DocumentListing::kSalesAnalysis: Apply(grid, kSalesAnalysisLabels); break;
    case DocumentListing::kCustomerItem: Apply(grid, kCustomerItemLabels); break;
    case DocumentListing::kUnposted: Apply(grid, kUnpostedLabels); break;
  }
}

std::string DocumentDisplayName(const pastel::PastelFile& accprmst, int type) {
  return platform::TrimBlanks(pastel::DocumentTypeName(accprmst, type));
}

std::string StockDocumentName(const pastel::PastelFile& accprmst, int type) {
  // Types above 100 are reduced only to choose the name source: 112 becomes 12 and takes the fixed
  // list name, while 105 becomes 5 and falls through with the original 105.
  const int base = type > 100 ? type - 100 : type;
  if (base >= 11 && base <= 22) return pastel::DocumentListName(base);
  return DocumentDisplayName(accprmst, type);
}

}  // namespace tallyx::views
