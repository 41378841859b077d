// Cash-book currency balances (acccbcur.dat): a foreign-currency bank account's period movements in its
// own currency, this year and last year. Version 1 has 6-character account codes, so everything after the
// code sits one byte earlier there.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAcccbcur(FileLayout& layout) {
  using T = FieldType;
  const Versions v1{1, 1};
  const Versions later{2, kHighestVersion};
  layout.fields = {
      {"AccountCode", T::kChar, 7, 1, 0, {{v1, 0, 6}, {later, 0}}},
      {"ThisYear", T::kF64, 8, 13, 0, {{v1, 6}, {later, 7}}},
      {"LastYear", T::kF64, 8, 13, 0, {{v1, 110}, {later, 111}}},
  };
  layout.keys = {{0, {"AccountCode"}, false, false}};
}

}  // namespace tallyx::pastel
