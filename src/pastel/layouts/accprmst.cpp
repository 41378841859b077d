// Inventory parameters (accprmSt.dat): one record. Only the price-list names are declared so far, which
// customer details need: ten names of 20 characters from version 3, three of 12 before.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccprmst(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"PriceListName", T::kChar, 20, 10, 0, {{Versions{1, 2}, 1, 12, 12, 3}, {Versions{3, kHighestVersion}, 1}}},
  };
  // The file holds one record; its key covers the record's first byte.
  layout.keys = {{0, {KeyPart(0, 1, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
