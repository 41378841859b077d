// Fuzzes the Account argument of the worksheet functions and views: a comma text of codes and ranges, split
// and expanded as a GL list (at each width) and as a code list. No crash, no hang (a range of billions of
// accounts stays two numbers), and the expanded list holds exactly the entries and members it counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formula/account_list.h"

namespace {

void Check(const tallyx::formula::AccountList& list) {
  constexpr uint64_t kLimit = 2000;
  const auto all = list.Materialise(kLimit);
  if (all.has_value() != (list.Size() <= kLimit)) std::abort();
  if (all && all->size() != list.Size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the GL width; the rest is the argument.
  const int width = 1 + data[0] % 12;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto entries = tallyx::formula::SplitCommaText(text);
  Check(tallyx::formula::GLAccountList(text, width));
  Check(tallyx::formula::CodeAccountList(text));
  for (const std::string& entry : entries) {
    (void)tallyx::formula::GLLookupCode(entry, width);
  }
  return 0;
}
