// What the listings over the document history share: the headings, widths and hidden columns each kind of
// listing gives the transactions grid, and the names under which a line's document type is shown.
#pragma once

#include <string>

#include "dialogs/grid_model.h"
#include "pastel/pastel_file.h"

namespace tallyx::views {

enum class DocumentListing { kInventory, kSalesAnalysis, kCustomerItem, kUnposted };

// Renames, resizes, aligns and hides the columns of a transactions grid for a kind of listing.
void RelabelColumns(dialogs::GridModel& grid, DocumentListing kind);

// A document type as the listings and the document page show it: above 100 as type - 100; 1 to 10 the
// company's names from the inventory parameter record loaded in `accprmst` (trimmed), 11 to 22 the fixed
// inventory names; empty otherwise.
std::string DocumentDisplayName(const pastel::PastelFile& accprmst, int type);
// The same, but types 11 to 22 take the names of the document list, as the stock listings show them.
std::string StockDocumentName(const pastel::PastelFile& accprmst, int type);

}  // namespace tallyx::views
