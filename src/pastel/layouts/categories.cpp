// Category files: the GL financial (accfcat.dat) and report-writer (accrcat.dat) categories and the customer
// (accdcat.dat) and supplier (ACCCCAT.dat) categories. All have the same small record in every version that
// has them: a number and a name.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareCategory(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"Number", T::kI16, 2, 1, 0, {{kAllVersions, 0}}},
      {"Description", T::kChar, 30, 1, 0, {{kAllVersions, 2}}},
  };
  layout.keys = {{0, {"Number"}, false, false}};
}

}  // namespace tallyx::pastel
