// Whole-text keyword matching shared by every period vocabulary: "MONTH 3" names period 3, "MONTH 14" and
// "MONTH 3 " name nothing, and "MONTH 1" is never read out of "MONTH 10".
#pragma once

#include <string_view>

namespace tallyx::platform {

// 1..13 when `text` is exactly one of "1" to "13", else 0.
int PeriodNumber(std::string_view text);

// n when `text` is exactly `prefix` followed by one of "1" to "13", else 0. The prefix carries its own
// trailing blank ("MONTH ").
int NumberedKeyword(std::string_view text, std::string_view prefix);

}  // namespace tallyx::platform
