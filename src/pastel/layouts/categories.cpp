// Category files: the GL financial (accfcat.dat) and report-writer (accrcat.dat) categories and the customer
// (accdcat.dat) and supplier (ACCCCAT.dat) categories. All have the same small record in every version that
// has them: a number and a name.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

namespace {

void DeclareCategoryIn(FileLayout& layout, Versions versions) {
  using T = FieldType;
  layout.fields = {
      {"Number", T::kI16, 2, 1, 0, {{versions, 0}}},
      {"Description", T::kChar, 30, 1, 0, {{versions, 2}}},
  };
  layout.keys = {{0, {"Number"}, false, false}};
}

}  // namespace

void DeclareCategory(FileLayout& layout) { DeclareCategoryIn(layout, kAllVersions); }

// Supplier categories came with version 6.
void DeclareSupplierCategory(FileLayout& layout) { DeclareCategoryIn(layout, Versions{6, kHighestVersion}); }

}  // namespace tallyx::pastel
