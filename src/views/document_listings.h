// The unposted-document listing of the transactions view (UnpostStr to UnpostItem): the lines of the
// unposted documents of one type, filtered by store, sales code, cost code, group, category or item, each
// with the names of what it refers to.
#pragma once

#include "views/listing_context.h"

namespace tallyx::views {

void ListUnpostedDocuments(ListingContext& context);  // function codes 45 to 50

}  // namespace tallyx::views
