// Open items (accoi.dat): the unallocated documents of open-item customers ("D") and suppliers ("C"), many
// per account. Version 6 widened the references and the description, which moved everything after them.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Versions 1-5, versions 6 and up.
const std::vector<Versions> kGroups = {{1, 5}, {6, kHighestVersion}};
// The tail that version 5 added: versions 5, 6 and up.
const std::vector<Versions> kTailGroups = {{5, 5}, {6, kHighestVersion}};

std::vector<Placement> At(int v1to5, int v6up, int v1to5_width = 0) {
  return PlacedIn(kGroups, {v1to5, v6up}, v1to5_width);
}

}  // namespace

void DeclareAccoi(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"LedgerType", T::kChar, 1, 1, 0, At(0, 0)},
      {"DocKind", T::kChar, 1, 1, 0, At(1, 1)},
      {"AccountCode", T::kChar, 6, 1, 0, At(2, 2)},
      {"GroupRef", T::kChar, 25, 1, 0, At(8, 8, 8)},
      {"DocType", T::kI16, 2, 1, 0, At(16, 33)},
      {"OpenItemNo", T::kI32, 4, 1, 0, At(18, 35)},
      {"Period", T::kI16, 2, 1, 0, At(22, 39)},
      {"DocDate", T::kDate4, 4, 1, 0, At(24, 41)},
      {"EntryType", T::kI16, 2, 1, 0, At(28, 45)},
      {"Reference", T::kChar, 25, 1, 0, At(30, 47, 8)},
      {"Amount", T::kF64, 8, 1, 0, At(38, 72)},
      {"Tax", T::kF64, 8, 1, 0, At(46, 80)},
      {"ForeignAmount", T::kF64, 8, 1, 0, At(54, 88)},
      {"ForeignTax", T::kF64, 8, 1, 0, At(62, 96)},
      {"TaxType", T::kI16, 2, 1, 0, At(70, 104)},
      {"Discount", T::kChar, 1, 1, 0, At(72, 106)},
      {"Spare", T::kChar, 1, 1, 0, At(73, 107)},
      {"Description", T::kChar, 60, 1, 0, At(74, 108, 36)},
      {"Filler1", T::kChar, 1, 1, 0, At(110, 168)},
      {"Filler2", T::kChar, 9, 1, 0, At(111, 169)},
      {"Filler3", T::kChar, 1, 1, 0, PlacedIn(kTailGroups, {120, 178})},
      {"Filler4", T::kChar, 4, 1, 0, PlacedIn(kTailGroups, {121, 179})},
      {"Reserved", T::kI32, 4, 1, 0, PlacedIn(kTailGroups, {125, 183})},
  };
  // Many items share an account: the key allows duplicates, kept in the order they were written.
  layout.keys = {{0, {"LedgerType", "AccountCode"}, true, true}};
}

}  // namespace tallyx::pastel
