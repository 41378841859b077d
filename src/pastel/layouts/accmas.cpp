// GL master (accmas.dat): one record per account with its period movements and three years of budgets.
// Three layouts: version 1 (6-character account codes), versions 2-4, versions 5 and up.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

constexpr Versions kA{1, 1};
constexpr Versions kB{2, 4};
constexpr Versions kC{5, kHighestVersion};

std::vector<Placement> At(int a, int b, int c, int a_width = 0) {
  std::vector<Placement> p;
  if (a >= 0) p.push_back({kA, a, a_width});
  if (b >= 0) p.push_back({kB, b});
  if (c >= 0) p.push_back({kC, c});
  return p;
}

}  // namespace

void DeclareAccmas(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"FinCategory", T::kI16, 2, 1, 0, At(0, 0, 0)},
      {"AccountCode", T::kChar, 7, 1, 0, At(2, 2, 2, 6)},
      {"Description", T::kChar, 40, 1, 0, At(8, 9, 9)},
      {"RepCategory", T::kI16, 2, 1, 0, At(48, 49, 49)},
      {"ExternalCode", T::kChar, 12, 1, 0, At(50, 51, 51)},
      {"GaapCode", T::kChar, 15, 1, 0, At(-1, -1, 63)},
      {"MainAccountFlag", T::kI16, 2, 1, 0, At(62, 63, 78)},
      {"ThisYear", T::kF64, 8, 13, 0, At(64, 65, 80)},
      {"LastYear", T::kF64, 8, 13, 0, At(168, 169, 184)},
      {"BudgetThisYear", T::kF64, 8, 13, 0, At(272, 273, 288)},
      {"BudgetNextYear", T::kF64, 8, 13, 0, At(376, 377, 392)},
      {"BudgetLastYear", T::kF64, 8, 13, 0, At(480, 481, 496)},
      {"Blocked", T::kByte, 1, 1, 0, At(584, 585, 600)},
  };
  layout.keys = {
      {0, {"AccountCode"}, false, false},
      {2, {"FinCategory", "AccountCode"}, false, true},
  };
}

}  // namespace tallyx::pastel
