// Fuzzes Evaluate with arbitrary expressions: no crash, no hang, and the promises that hold for any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto& book = tallyx::fuzzing::FuzzWorkbook();
  const tallyx::platform::Variant value = book.Evaluate(text);
  // A parenthesis anywhere is refused whole; so is a text of more than 255 characters.
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const bool refused = text.find_first_of("()") != std::string_view::npos || characters > 255;
  if (refused && !(value == tallyx::platform::Variant::Error(tallyx::host::kErrorValue))) std::abort();
  // The same text gives the same value: nothing is left behind by one evaluation for the next.
  if (!(book.Evaluate(text) == value)) std::abort();
  return 0;
}
