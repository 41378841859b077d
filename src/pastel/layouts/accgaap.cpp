// GAAP code list (ACCGAAP.DAT): the GAAP codes accounts may carry, with their titles. Version codes 5 and up.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccgaap(FileLayout& layout) {
  using T = FieldType;
  const Versions all{5, kHighestVersion};
  layout.fields = {
      {"GaapCode", T::kChar, 15, 1, 0, {{all, 0}}},
      {"Description", T::kChar, 50, 1, 0, {{all, 15}}},
  };
  layout.keys = {{0, {"GaapCode"}, false, false}};
}

}  // namespace tallyx::pastel
