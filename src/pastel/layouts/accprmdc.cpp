// Customer and supplier parameters (accprmdc.dat): one record with the names of the customer user fields,
// the early-settlement terms (1..30), and per normal-terms day count (0..99) the length of an ageing period
// and where the terms count from. Versions 2-5 keep every field two bytes lower than 6 and up; version 1
// has its own places for the texts and no room for the process flag.
#include <initializer_list>

#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-5, versions 6 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 5}, {6, kHighestVersion}};

std::vector<Placement> At(int v1, int v2to5, int v6up) { return PlacedIn(kGroups, {v1, v2to5, v6up}); }

// A table read by a stored index (an account's terms) ends where the next field begins: an entry that would
// share a byte with another field is outside the table and reads as the neutral value, so a large index
// never turns another field's bytes into a figure. `counts` are the entries that fit, per group.
std::vector<Placement> Cut(std::vector<Placement> placements, std::initializer_list<int> counts) {
  auto count = counts.begin();
  for (Placement& p : placements) p.count = *count++;
  return placements;
}

}  // namespace

void DeclareAccprmdc(FileLayout& layout) {
  using T = FieldType;
  // Element 1 of each table: UserFieldName[n] lies at 629 + 20n (n = 1..5) in versions 6 and up, and so on.
  // AgeingDays and TermsKind start at n = 0, so their element 1 is n = 0 and the last one (100) is n = 99.
  // The documented tables run into each other: in version 1 AgeingDays from n = 47 lies in TermsKind and
  // SettlementPct from s = 23 in SettlementKind; later the last AgeingDays entry touches TermsKind's first byte.
  layout.fields = {
      {"UserFieldName", T::kChar, 20, 5, 0, At(644, 647, 649)},
      {"SettlementPct", T::kI32, 4, 30, 0, Cut(At(1056, 1056, 1058), {22, 30, 30})},
      {"SettlementDaysOf", T::kI16, 2, 30, 0, At(1184, 1184, 1186)},
      {"SettlementKind", T::kChar, 1, 30, 0, At(1144, 1248, 1250)},
      {"AgeingDays", T::kI16, 2, 100, 0, Cut(At(1278, 1278, 1280), {47, 99, 99})},
      {"TermsKind", T::kChar, 1, 100, 0, At(1373, 1477, 1479)},
      // 1578 would lie past the end of the 1532-byte version-1 record.
      {"ProcessFlag", T::kByte, 1, 1, 0, At(kAbsent, 1578, 1580)},
  };
  // The file holds one record; its key covers the record's first bytes.
  layout.keys = {{0, {KeyPart(0, 2, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
