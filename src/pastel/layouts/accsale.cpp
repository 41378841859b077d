// Sales codes (accsale.dat): one record per salesman with period sales and gross profit and five
// commission ranges. Version 8 lengthened the record without moving a field.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccsale(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions;
  layout.fields = {
      {"SalesCode", T::kChar, 5, 1, 0, {{all, 0}}},           {"Name", T::kChar, 30, 1, 0, {{all, 5}}},
      {"CommissionOnProfit", T::kByte, 1, 1, 0, {{all, 35}}}, {"SalesThisYear", T::kF64, 8, 13, 0, {{all, 56}}},
      {"SalesLastYear", T::kF64, 8, 13, 0, {{all, 160}}},     {"ProfitThisYear", T::kF64, 8, 13, 0, {{all, 264}}},
      {"ProfitLastYear", T::kF64, 8, 13, 0, {{all, 368}}},    {"TargetAmount", T::kF64, 8, 5, 0, {{all, 472}}},
      {"CommissionPct", T::kF64, 8, 5, 0, {{all, 512}}},      {"Blocked", T::kByte, 1, 1, 0, {{all, 552}}},
      {"Picture", T::kChar, 15, 1, 0, {{all, 553}}},
  };
  layout.keys = {{0, {"SalesCode"}, false, false}};
}

}  // namespace tallyx::pastel
