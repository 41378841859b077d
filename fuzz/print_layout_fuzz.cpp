// Fuzzes the print layout file of the transactions view: any text is a layout or refused with a reason, and a
// layout read is written back as text that reads as the same layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "views/print_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto layout = tallyx::views::ParsePrintLayout(text, &error);
  if (!layout) {
    if (error.empty()) std::abort();  // a refusal says why
    return 0;
  }
  const std::string written = tallyx::views::PrintLayoutText(*layout);
  const auto again = tallyx::views::ParsePrintLayout(written, &error);
  if (!again || tallyx::views::PrintLayoutText(*again) != written) std::abort();
  return 0;
}
