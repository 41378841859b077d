// The listings of the transactions view that read document lines for stock and sales figures: an item's
// movements (ICOpening to ICValue), a category's (ICCatValue, ICCatCost), a sales code's (SABalance,
// SAGPBalance) and a customer's purchases of one item (SLItem). Each fills the grid of its context and sets
// the footer; a file that cannot be opened leaves the grid empty.
#pragma once

#include "views/listing_context.h"

namespace tallyx::views {

void ListInventoryItem(ListingContext& context);      // function codes 26 to 34
void ListInventoryCategory(ListingContext& context);  // 55 and 56
void ListSalesAnalysis(ListingContext& context);      // 36 and 37
void ListCustomerItem(ListingContext& context);       // 44

}  // namespace tallyx::views
