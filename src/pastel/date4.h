// The four-byte date of Pastel records: day, month, year as a little-endian 16-bit word. All zero, or
// anything that is not a calendar date, reads as 1 January 1980.
#pragma once

#include <array>
#include <cstdint>

#include "platform/date.h"

namespace tallyx::pastel {

inline constexpr platform::Date kNeutralDate{1980, 1, 1};
// The neutral date of a history header's document date.
inline constexpr platform::Date kNeutralDocumentDate{1980, 12, 31};

platform::Date DecodeDate4(const uint8_t bytes[4]);
std::array<uint8_t, 4> EncodeDate4(const platform::Date& date);

}  // namespace tallyx::pastel
