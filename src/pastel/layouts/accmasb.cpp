// GL history (accmasb.dat): five years of opening balances, period movements and budgets per account.
// Version codes 6 and up only; older data sets have no such file.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccmasb(FileLayout& layout) {
  using T = FieldType;
  const Versions all{6, kHighestVersion};
  // Two-dimensional arrays: year k (1..5) of 13 periods, element [k][r] at offset + 104 (k - 1) + 8 (r - 1).
  layout.fields = {
      {"AccountCode", T::kChar, 7, 1, 0, {{all, 0}}},
      {"HistOpening", T::kF64, 8, 5, 0, {{all, 7}}},
      {"HistBalance", T::kF64, 8, 5, 13, {{all, 47}}},
      {"HistBudget", T::kF64, 8, 5, 13, {{all, 567}}},
  };
  layout.keys = {{0, {"AccountCode"}, false, false}};
}

}  // namespace tallyx::pastel
