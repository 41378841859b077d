// GL master (accmas.dat): one record per account with its period movements and three years of budgets.
// Three layouts: version 1 (6-character account codes), versions 2-4, versions 5 and up.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-4, versions 5 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 4}, {5, kHighestVersion}};

std::vector<Placement> At(int a, int b, int c, int a_width = 0) { return PlacedIn(kGroups, {a, b, c}, a_width); }

}  // namespace

void DeclareAccmas(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"FinCategory", T::kI16, 2, 1, 0, At(0, 0, 0)},
      {"AccountCode", T::kChar, 7, 1, 0, At(2, 2, 2, 6)},
      {"Description", T::kChar, 40, 1, 0, At(8, 9, 9)},
      {"RepCategory", T::kI16, 2, 1, 0, At(48, 49, 49)},
      {"ExternalCode", T::kChar, 12, 1, 0, At(50, 51, 51)},
      {"GaapCode", T::kChar, 15, 1, 0, At(kAbsent, kAbsent, 63)},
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
