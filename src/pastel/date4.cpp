/*
 * Converts between the four-byte record date and platform::Date. Decoding returns kNeutralDate for
 * a zero year or an impossible calendar date.
 */
#include "pastel/date4.h"

namespace tallyx::pastel {

platform::Date DecodeDate4(const uint8_t bytes[4]) {
  const platform::Date date{bytes[2] + 256 * bytes[3], bytes[1], bytes[0]};
  if (date.year == 0 || !date.IsValid()) return kNeutralDate;
  return date;
}

std::array<uint8_t, 4> EncodeDate4(const platform::Date& date) {
  return {static_cast<uint8_t>(date.day), static_cast<uint8_t>(date.month), static_cast<uint8_t>(date.year & 0xFF),
          static_cast<uint8_t>((date.year >> 8) & 0xFF)};
}

}  // namespace tallyx::pastel
