// Whole-text keywords; see keyword.h.
#include "platform/keyword.h"

#include <string>

namespace tallyx::platform {

int PeriodNumber(std::string_view text) {
  for (int n = 1; n <= 13; ++n) {
    // Comparing against each number's own text rejects "03", "+3" and blanks, which a numeric
    // parse would accept.
    if (text == std::to_string(n)) return n;
  }
  return 0;
}

int NumberedKeyword(std::string_view text, std::string_view prefix) {
  // Text equal to the prefix alone fails the size test.
  if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return 0;
  return PeriodNumber(text.substr(prefix.size()));
}

}  // namespace tallyx::platform
