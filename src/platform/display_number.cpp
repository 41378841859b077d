/*
 * Formats a number by splitting the format at semicolons, choosing a section by the value's sign
 * and by the value rounded to the first section's decimals, and then writing the magnitude through
 * that section's pattern. The digits come from FixedNumberText, so halves round away from zero and
 * at most 15 significant digits appear. Thousands separators are inserted into the whole part
 * afterwards. Non-finite values skip the format and get the shortest number text.
 */
#include "platform/display_number.h"

#include <cmath>
#include <vector>

#include "platform/number_format.h"

namespace tallyx::platform {
namespace {

bool IsPatternChar(char c) { return c == '0' || c == '#' || c == ',' || c == '.'; }

std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t k = 0; k <= format.size(); ++k) {
    if (k == format.size() || format[k] == ';') {
      // A format without ';' gives one section; "a;;" gives three, "a" and two empty ones.
      sections.push_back(format.substr(start, k - start));
      start = k + 1;
    }
  }
  return sections;
}

int DecimalsOf(std::string_view section) {
  const size_t point = section.find('.');
  if (point == std::string_view::npos) return 0;
  int decimals = 0;
  // Counting stops at the first character outside the pattern, so digits in literal text after it
  // are not taken as decimals: "0.00 kg" has 2.
  for (size_t k = point + 1; k < section.size() && IsPatternChar(section[k]); ++k) {
    if (section[k] == '0' || section[k] == '#') ++decimals;
  }
  return decimals;
}

// The magnitude `value` (not negative) written by `section`.
std::string Apply(double value, std::string_view section, char thousands, char decimal) {
  size_t first = 0;
  while (first < section.size() && !IsPatternChar(section[first])) ++first;
  // A section with no pattern characters is returned as it stands, whatever the value.
  if (first == section.size()) return std::string(section);  // no number: the text alone
  size_t last = first;
  while (last < section.size() && IsPatternChar(section[last])) ++last;
  const std::string_view pattern = section.substr(first, last - first);
  const int decimals = DecimalsOf(pattern);
  std::string digits = FixedNumberText(value, decimals);
  std::string whole = digits, fraction;
  if (const size_t point = digits.find('.'); point != std::string::npos) {
    whole = digits.substr(0, point);
    fraction = digits.substr(point + 1);
  }
  if (pattern.find(',') != std::string_view::npos) {
    std::string grouped;
    for (size_t k = 0; k < whole.size(); ++k) {
      // Example: whole part "1234567" gets a separator before indexes 1 and 4, where 6 and 3
      // digits remain, giving "1,234,567".
      if (k > 0 && (whole.size() - k) % 3 == 0) grouped.push_back(thousands);
      grouped.push_back(whole[k]);
    }
    whole = grouped;
  }
  std::string out(section.substr(0, first));
  out += whole;
  if (decimals > 0) out += decimal + fraction;
  out += section.substr(last);
  return out;
}

}  // namespace

std::string FormatDisplayNumber(double value, std::string_view format, char thousands, char decimal) {
  const std::vector<std::string_view> sections = Sections(format);
  if (!std::isfinite(value)) return ShortestNumberText(value);
  // The choice is made on the rounded value: -0.004 with "0.00;(0.00);-" rounds to 0 and shows "-"
  // from the zero section.
  const double rounded = RoundHalfAwayFromZero(value, DecimalsOf(sections[0]));
  if (rounded == 0 && sections.size() >= 3) return Apply(0, sections[2], thousands, decimal);
  // The negative section writes the magnitude; any sign it shows is its own literal text.
  if (rounded < 0 && sections.size() >= 2) return Apply(-value, sections[1], thousands, decimal);
  const std::string text = Apply(std::fabs(value), sections[0], thousands, decimal);
  // With one section, or two and a value that rounds to zero, a negative value gets "-" in front
  // of the whole text, literals included.
  return rounded < 0 ? "-" + text : text;
}

}  // namespace tallyx::platform
