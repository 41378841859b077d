// The ageing listing of the transactions view: for one customer or supplier, the documents that make up the
// ageing bucket an SLAge or PLAge formula asks for. Open-item accounts are aged from their open items, each
// group by the date of its first invoice; balance-forward accounts by allocating their credits against their
// oldest debits, so that what is listed is what the bucket still holds.
#pragma once

#include <string_view>

#include "views/listing_context.h"

namespace tallyx::views {

// Lists the documents of `entry` (a customer code for function code 18, a supplier code for 22) that fall
// into the bucket of Param3 at the ageing date of Param4. Opens what its caller has not opened and closes
// only that. The footer totals Amount and Tax.
void ListAgeing(ListingContext& context, std::string_view entry);

}  // namespace tallyx::views
