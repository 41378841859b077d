// Document type names; see document_names.h.
#include "pastel/document_names.h"

#include <string_view>

namespace tallyx::pastel {
namespace {

// Indexed by type minus one, so type 1 is Quotation and type 22 is the last entry.
// DocumentListName checks the type against this size of 22.
constexpr std::array<std::string_view, 22> kDocumentList = {
    "Quotation",
    "Sales Order",
    "Invoice",
    "Credit Note",
    "Debit Note",
    "Purchase Order",
    "Goods Receive Note",
    "Purchase Invoice",
    "Supplier Credit Note",
    "Supplier Debit Note",
    "Inventory Journal",
    "Finished Goods",
    "Components",
    "Finished Goods (Unmanufactured)",
    "Components (Unmanufactured)",
    "Inventory Count Variance",
    "Additional Cost 1",
    "Additional Cost 2",
    "Additional Cost 3",
    "Additional Cost 1 (unmanufactured)",
    "Additional Cost 2 (unmanufactured)",
    "Additional Cost 3 (unmanufactured)",
};

// Types 11 to 22 of the inventory list.
constexpr std::array<std::string_view, 12> kInventoryFixed = {
    "Inventory Journal",
    "Finished Goods",
    "Components",
    "Unmanufacture Finished Goods",
    "Unmanufacture Components",
    "Inventory Count Variance",
    "Additional Cost 1",
    "Additional Cost 2",
    "Additional Cost 3",
    "Unmanufacture Additional Cost 1",
    "Unmanufacture Additional Cost 2",
    "Unmanufacture Additional Cost 3",
};

}  // namespace

std::string DocumentListName(int type) {
  // Zero, negative types and anything past 22 give empty text rather than reading outside the
  // array.
  if (type < 1 || type > static_cast<int>(kDocumentList.size())) return {};
  return std::string(kDocumentList[static_cast<size_t>(type - 1)]);
}

std::string InventoryListName(int type, const StoredDocumentNames* stored) {
  // Types above 100 fold onto the plain codes first, so 104 reads as 4 and 111 as 11. A value such
  // as 150 folds to 50 and then falls through to empty text.
  if (type > 100) type -= 100;
  // Types 1 to 10 come only from the stored names. With no stored array they give empty text, not
  // a fixed fallback.
  if (type >= 1 && type <= 10) return stored ? (*stored)[static_cast<size_t>(type - 1)] : std::string();
  if (type >= 11 && type <= 22) return std::string(kInventoryFixed[static_cast<size_t>(type - 11)]);
  return {};
}

}  // namespace tallyx::pastel
