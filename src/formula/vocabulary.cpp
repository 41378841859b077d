// The transaction period range and the document-type codes; see vocabulary.h.
#include "formula/vocabulary.h"

#include <array>

#include "platform/keyword.h"
#include "platform/text.h"

namespace tallyx::formula {

// Numbered keywords are tried first and need no current period. The four fixed texts come after
// the current-period check. Then a year-to-date keyword sets `from`, and a `to` still at 0 copies
// `from`. With current period 4, "YEAR TO DATE" first gives {0, 104}, then `from` becomes 101, so
// the range is [101, 104]. "THIS MONTH" gives {104, 0}, which becomes [104, 104].
PeriodRange TransactionPeriodRange(std::string_view keyword, int current_period) {
  using platform::NumberedKeyword;
  const std::string text = platform::UpperAscii(keyword);
  // 0 in `from` or `to` is filled in below: `from` by the year-to-date rule, `to` from `from`.
  PeriodRange range;
  bool matched = true;
  const bool current_known = current_period >= 1 && current_period <= 13;
  // Each test relies on a nonzero count meaning a match. The first keyword that matches wins, so
  // the order of these branches decides between keywords that share words.
  if (int n = NumberedKeyword(text, "MONTH ")) {
    range = {100 + n, 100 + n};
  } else if ((n = NumberedKeyword(text, "YEAR TO DATE "))) {
    range = {0, 100 + n};
  } else if ((n = NumberedKeyword(text, "LAST YEAR MONTH "))) {
    range = {n, 0};
  } else if ((n = NumberedKeyword(text, "LAST YEAR TO DATE "))) {
    range = {0, n};
  } else if ((n = NumberedKeyword(text, "NET CHANGE "))) {
    range = {100 + n, 0};
  } else if ((n = NumberedKeyword(text, "LAST YEAR NET CHANGE "))) {
    range = {0, n};
  } else if ((n = NumberedKeyword(text, "LAST YEAR "))) {
    range = {0, n};
  } else if ((n = NumberedKeyword(text, "NET MONTH "))) {
    range = {100 + n, 100 + n};
  } else if ((n = NumberedKeyword(text, "NET LAST YEAR "))) {
    range = {n, n};
  } else if (!current_known) {
    // 100 + c or c for a period outside 1 to 13 would name another kind of period (99 is earlier years).
    matched = false;
  } else if (text == "THIS MONTH") {
    range = {100 + current_period, 0};
  } else if (text == "THIS MONTH LAST YEAR") {
    range = {0, current_period};
  } else if (text == "YEAR TO DATE") {
    range = {0, 100 + current_period};
  } else if (text == "LAST YEAR TO DATE") {
    range = {0, current_period};
  } else {
    matched = false;
  }
  // An unmatched text returns the default [0, 0] before the fill-in steps below can turn it into a
  // real period.
  if (!matched) return {};
  // "LAST YEAR TO DATE" must be tested first because it also contains "YEAR TO DATE". With current
  // period 4, "LAST YEAR TO DATE" goes {0, 4} then [1, 4].
  if (text.find("LAST YEAR TO DATE") != std::string::npos) {
    range.from = 1;
  } else if (text.find("YEAR TO DATE") != std::string::npos) {
    range.from = 101;
  }
  // For example, "NET CHANGE" with count n gives {100 + n, 0}, and this step makes it the single
  // period [100 + n, 100 + n].
  if (range.to == 0) range.to = range.from;
  return range;
}

// The whole text is compared after upper-casing, and the code is 101 plus the list index. For
// example, "pi" is index 7, so it gives 108. " SO", with a leading blank, gives 0.
int DocumentTypeCode(std::string_view text) {
  static constexpr std::array<std::string_view, 10> kCodes = {"SQ", "SO", "SI", "SC", "SD",
                                                              "PO", "PG", "PI", "PC", "PD"};
  const std::string upper = platform::UpperAscii(text);
  for (size_t i = 0; i < kCodes.size(); ++i) {
    if (upper == kCodes[i]) return 101 + static_cast<int>(i);
  }
  return 0;
}

}  // namespace tallyx::formula
