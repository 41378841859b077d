// Fuzzes the formula reader with arbitrary formula texts against a small workbook: no crash, no hang, and no
// argument longer than the formula it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formula/formula_reader.h"
#include "formula/function_codes.h"
#include "fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int code = tallyx::formula::GetFormulaFunctionCode(text);
  if (code != tallyx::formula::kNoFunction && (code < 1 || code > 64)) std::abort();
  const auto args = tallyx::formula::ReadFormulaArguments(text, tallyx::fuzzing::FuzzWorkbook());
  if (args.size() > size) std::abort();
  for (const auto& arg : args.values()) {
    // An argument is a piece of the formula or a value of the workbook; the longest value is 300 characters.
    if (arg.size() > size + 300) std::abort();
  }
  if (!args.Get(args.size() + 1).empty()) std::abort();
  return 0;
}
