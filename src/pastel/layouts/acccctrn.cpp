// Cost-code transactions (acccctrn.dat): one record per GL posting made against a job (cost) code.
// Version codes 8 and up. The key is the cost code with the period, so that one get greater-or-equal from
// period -999 (prior years are negative) starts the walk over all transactions of a code.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAcccctrn(FileLayout& layout) {
  using T = FieldType;
  auto at = [](int offset) { return std::vector<Placement>{{Versions{8, kHighestVersion}, offset}}; };
  layout.fields = {
      {"CostCode", T::kChar, 5, 1, 0, at(0)},
      {"AccountCode", T::kChar, 7, 1, 0, at(5)},
      {"Period", T::kI16, 2, 1, 0, at(12)},
      {"TranDate", T::kDate4, 4, 1, 0, at(14)},
      {"EntryType", T::kI16, 2, 1, 0, at(18)},
      {"Reference", T::kChar, 8, 1, 0, at(20)},
      {"ForeignAmount", T::kF64, 8, 1, 0, at(30)},
      {"ForeignTax", T::kF64, 8, 1, 0, at(38)},
      {"Amount", T::kF64, 8, 1, 0, at(46)},
      {"BankAmount", T::kF64, 8, 1, 0, at(54)},
      {"Tax", T::kF64, 8, 1, 0, at(62)},
      {"Description", T::kChar, 60, 1, 0, at(78)},
      {"ContraAccount", T::kChar, 7, 1, 0, at(139)},
      {"BatchNo", T::kI32, 4, 1, 0, at(146)},
  };
  layout.keys = {{0, {"CostCode", "Period"}, true, true}};
}

}  // namespace tallyx::pastel
