// Keyed lookups and walks over a file, by the one convention every file follows: pad the code to the key
// width, set the key number, clear the key buffer, copy the segments, get equal; return the status
// (0 = found). A missing file gives 4 (not found); an exception inside gives 99.
#pragma once

#include <functional>
#include <string_view>

#include "pastel/layout.h"
#include "pastel/pastel_file.h"

namespace tallyx::pastel {

inline constexpr int16_t kLookupFailed = 99;

// Key bytes for one lookup: called with the key buffer cleared; copies the segments in.
using KeyFiller = std::function<void(PastelFile&)>;

int16_t Lookup(PastelFile* file, int key_number, const KeyFiller& fill_key);

// A lookup on a key made of one text field: the code padded with blanks (or cut) to the field's width in
// the file's version. With `reuse_loaded`, a loaded record (last status 0) whose field already holds the code
// answers 0 without a record-manager call.
int16_t LookupCode(PastelFile* file, int key_number, const Field& field, std::string_view code,
                   bool reuse_loaded = false);

// Get greater-or-equal on the key, then get next, calling `visit` for each record while `condition` holds
// for it and the status stays 0. Returns the number of records visited.
int Walk(PastelFile* file, int key_number, const KeyFiller& fill_key,
         const std::function<bool(const PastelFile&)>& condition, const std::function<void(const PastelFile&)>& visit);

// Every record of a file in the order of key `key_number`, from the first (get first, then get next), calling
// `visit` on each. Returns the status that ended the walk: 9 (end of file) when every record was read, any
// other an error; 3 (not open) for no file. A `visit` that returns false stops the walk with status 0.
int16_t WalkFile(PastelFile* file, int key_number, const std::function<bool(const PastelFile&)>& visit);
// The records of one account of one ledger ('D' customers, 'C' suppliers, 'G' GL) in a file whose key 0 is
// the ledger letter followed by the account code in fields `LedgerType` and `AccountCode` (open items,
// transactions), in key order. Returns the number of records visited.
int WalkLedgerAccount(PastelFile* file, char ledger, std::string_view account_code,
                      const std::function<void(const PastelFile&)>& visit);

}  // namespace tallyx::pastel
