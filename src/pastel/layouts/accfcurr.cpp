// Foreign currencies (accfcurr.dat): one record per currency number with its name, the exchange rate of
// every period and how amounts are shown. The variance account was 6 characters in version 1 and 8 in
// versions 2-3 before it settled at 7, and every field after it moved with it.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-3, versions 4 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 3}, {4, kHighestVersion}};

// A field behind the variance account: one byte lower in version 1, one higher in versions 2-3.
std::vector<Placement> After(int v4up) { return PlacedIn(kGroups, {v4up - 1, v4up + 1, v4up}); }

}  // namespace

void DeclareAccfcurr(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions;
  layout.fields = {
      {"CurrencyNo", T::kI16, 2, 1, 0, {{all, 0}}},
      {"Description", T::kChar, 20, 1, 0, {{all, 2}}},
      {"RateThisYear", T::kF64, 8, 13, 0, {{all, 22}}},
      {"RateLastYear", T::kF64, 8, 13, 0, {{all, 126}}},
      {"VarianceAccount", T::kChar, 8, 1, 0, {{kGroups[0], 230, 6}, {kGroups[1], 230}, {kGroups[2], 230, 7}}},
      {"VariancePct", T::kF64, 8, 1, 0, After(237)},
      {"ThousandSeparator", T::kByte, 1, 1, 0, After(245)},
      {"DecimalSeparator", T::kByte, 1, 1, 0, After(246)},
      {"Symbol", T::kChar, 3, 1, 0, After(247)},
      {"EuCode", T::kChar, 2, 1, 0, After(250)},
      {"RateMethod", T::kByte, 1, 1, 0, After(252)},
  };
  layout.keys = {{0, {"CurrencyNo"}, false, false}};
}

}  // namespace tallyx::pastel
