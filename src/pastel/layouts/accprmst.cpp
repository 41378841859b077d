// Inventory parameters (accprmSt.dat): one record with the price-list names, the decimal places of
// quantities, selling prices and costs, the document names of types 1 to 10 and a table of entry-type
// numbers. Versions 1-2 keep three price lists of 12 characters and everything at lower offsets.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccprmst(FileLayout& layout) {
  using T = FieldType;
  const Versions early{1, 2}, later{3, kHighestVersion};
  // Decimal places of kinds 0, 1 and 2 are stored in the order 0, 2, 1.
  const std::vector<int> kinds = {0, 4, 2};
  layout.fields = {
      {"PriceListName", T::kChar, 20, 10, 0, {{early, 1, 12, 12, 3}, {later, 1}}},
      {"DecimalPlaces", T::kI16, 2, 3, 0, {{early, 46, 0, 0, 0, kinds}, {later, 210, 0, 0, 0, kinds}}},
      {"DocumentName", T::kChar, 16, 10, 0, {{early, 96}, {later, 260}}, true},
      // Entry n (1-based) lies at 786 + 2n (versions 1-2: 574 + 2n).
      {"EntryTypeNo", T::kI16, 2, 100, 0, {{early, 576}, {later, 788}}},
  };
  // The file holds one record; its key covers the record's first byte.
  layout.keys = {{0, {KeyPart(0, 1, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
