// The files a listing reads, shared with the listing that hands it work: the customer and supplier listings
// open the ledger files once and pass each account to the ageing listing, which must neither open those
// files a second time nor close them under its caller. Also the few lookups every listing shows as text.
#pragma once

#include <string>

#include "pastel/file_id.h"
#include "pastel/openers.h"
#include "pastel/session.h"

namespace tallyx::views {

// The file of `id`: the one already open in its slot, or opened now through `guard`, which then closes it
// when the listing ends. Null when it cannot be opened.
pastel::PastelFile* UseFile(pastel::Session& session, pastel::FileGuard& guard, pastel::FileId id);
// The document header and line files, both or neither.
bool UseHistoryFiles(pastel::Session& session, pastel::FileGuard& guard);

// The name of currency `number`, trimmed. Number 0 is the home currency: its record's name when the
// currency file has one, else "Home currency".
std::string CurrencyName(pastel::PastelFile* accfcurr, int number);

}  // namespace tallyx::views
