// Customer and supplier parameters (accprmdc.dat): one record with the names of the customer user fields,
// the early-settlement terms (1..30), and per normal-terms day count (0..99) the length of an ageing period
// and where the terms count from. Versions 2-5 keep every field two bytes lower than 6 and up; version 1
// has its own places for the texts and no room for the process flag.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-5, versions 6 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 5}, {6, kHighestVersion}};

std::vector<Placement> At(int v1, int v2to5, int v6up) { return PlacedIn(kGroups, {v1, v2to5, v6up}); }

}  // namespace

void DeclareAccprmdc(FileLayout& layout) {
  using T = FieldType;
  // Element 1 of each table: UserFieldName[n] lies at 629 + 20n (n = 1..5) in versions 6 and up, and so on.
  // AgeingDays and TermsKind start at n = 0, so their element 1 is n = 0 and the last one (100) is n = 99.
  layout.fields = {
      {"UserFieldName", T::kChar, 20, 5, 0, At(644, 647, 649)},
      {"SettlementPct", T::kI32, 4, 30, 0, At(1056, 1056, 1058)},
      {"SettlementDaysOf", T::kI16, 2, 30, 0, At(1184, 1184, 1186)},
      {"SettlementKind", T::kChar, 1, 30, 0, At(1144, 1248, 1250)},
      {"AgeingDays", T::kI16, 2, 100, 0, At(1278, 1278, 1280)},
      {"TermsKind", T::kChar, 1, 100, 0, At(1373, 1477, 1479)},
      // 1578 would lie past the end of the 1532-byte version-1 record.
      {"ProcessFlag", T::kByte, 1, 1, 0, At(kAbsent, 1578, 1580)},
  };
  // The documented tables run into each other: the last AgeingDays entry reaches the first TermsKind byte,
  // and in version 1 the settlement and ageing tables overlap their kind tables further.
  layout.overlays = {{"AgeingDays", "TermsKind"}, {"SettlementPct", "SettlementKind"}};
  // The file holds one record; its key covers the record's first bytes.
  layout.keys = {{0, {KeyPart(0, 2, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
