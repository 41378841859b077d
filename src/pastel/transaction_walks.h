// Positioned walks over the ledger transactions (acctrn.dat, key 0: ledger type, account code, period) for
// the transactions view: from a given period of one account, so that a listing reads only from the first
// period it wants, and over a whole ledger, for the control accounts that stand for every customer or
// supplier transaction.
#pragma once

#include <functional>
#include <string_view>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

// Called with the file on each record; returning false ends the walk.
using TransactionStep = std::function<bool(const PastelFile&)>;

// Get greater-or-equal at (ledger, account padded with blanks or cut to the file's code width, from), then
// get next, while `step` answers true. Returns the number of records visited.
int WalkTransactionsFrom(PastelFile* acctrn, char ledger, std::string_view account, int from,
                         const TransactionStep& step);
// From the first transaction of `ledger`, while the ledger type stays the same and `step` answers true.
int WalkLedger(PastelFile* acctrn, char ledger, const TransactionStep& step);

}  // namespace tallyx::pastel
