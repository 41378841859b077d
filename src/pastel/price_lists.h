// Price-list names from the inventory parameter record (accprmSt.dat), which customer details show for a
// customer's price list.
#pragma once

#include <string>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

// The trimmed name of price list n of the inventory parameter record loaded in `accprmst` (see
// ReadParameterRecord): lists 1..10, or 1..3 in versions 1-2. "<unknown>" when the entry cannot be read:
// nothing loaded, or n outside the lists of the version.
std::string PriceListNameOf(const PastelFile& accprmst, int n);

}  // namespace tallyx::pastel
