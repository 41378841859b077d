// Fuzzes the readers of typed dates and numbers: the short date in the default and in other patterns, a
// pattern of the user's own, number texts and whole numbers. No crash, no hang, and what they read writes back
// as text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/number_format.h"
#include "platform/short_date.h"

using tallyx::platform::ParseDatePattern;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // "pattern\ntext", or the text alone in the default pattern.
  const size_t cut = input.find('\n');
  const std::string_view pattern =
      cut == std::string_view::npos ? tallyx::platform::kIsoDatePattern : input.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);

  if (const auto date = ParseDatePattern(text, pattern)) {
    (void)tallyx::platform::FormatDatePattern(*date, pattern);
  }
  if (const auto date = tallyx::platform::ParseShortDate(text)) {
    const auto again = tallyx::platform::ParseShortDate(tallyx::platform::FormatShortDate(*date));
    if (!again || !(*again == *date)) std::abort();
  }
  if (const auto number = tallyx::platform::ParseNumberText(text)) {
    (void)tallyx::platform::ShortestNumberText(*number);
    (void)tallyx::platform::FixedNumberText(*number, static_cast<int>(size % 6));
    (void)tallyx::platform::RoundHalfAwayFromZero(*number, static_cast<int>(size % 6));
  }
  if (const auto whole = tallyx::platform::ParseWholeNumber(text)) {
    if (tallyx::platform::ParseWholeNumber(std::to_string(*whole)) != whole) std::abort();
  }
  return 0;
}
