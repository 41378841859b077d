// GL category files: financial categories (accfcat.dat) and report-writer categories (accrcat.dat). Both
// have the same small record in every version: a number and a name.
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
