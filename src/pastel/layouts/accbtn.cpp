// Unposted batch lines (ACCBTN<entry type>.<user>, from Pastel's empty template ACCBTN.DB): one record per
// journal line of one entry type and one user, waiting in Pastel's batch system to be reviewed and posted.
// Every byte of the record is a field, so the dump shows a batch line whole. Version 1 keeps 6-character
// account codes; versions 2-3 widened them; version 4 added one reserved byte before the exchange rate.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-3, versions 4 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 3}, {4, kHighestVersion}};

std::vector<Placement> At(int v1, int v23, int v4up, int v1_width = 0) {
  return PlacedIn(kGroups, {v1, v23, v4up}, v1_width);
}

}  // namespace

void DeclareAccbtn(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"LineNumber", T::kI16, 2, 1, 0, At(0, 0, 0)},
      {"DiscountTaxType", T::kI16, 2, 1, 0, At(2, 2, 2)},
      {"LineType", T::kChar, 1, 1, 0, At(4, 4, 4)},
      {"AccountCode", T::kChar, 7, 1, 0, At(5, 5, 5, 6)},
      {"Filler1", T::kChar, 1, 1, 0, At(11, 12, 12)},
      {"CurrencyNo", T::kI16, 2, 1, 0, At(12, 13, 13)},
      {"Reserved1", T::kByte, 1, 2, 0, At(14, 15, 15)},
      {"Period", T::kI16, 2, 1, 0, At(16, 17, 17)},
      {"TransDate", T::kDate4, 4, 1, 0, At(18, 19, 19)},
      {"EntryType", T::kI16, 2, 1, 0, At(22, 23, 23)},
      {"Reference", T::kChar, 8, 1, 0, At(24, 25, 25)},
      {"ProjectCode", T::kChar, 5, 1, 0, At(32, 33, 33)},
      {"Amount", T::kF64, 8, 1, 0, At(37, 38, 38)},
      {"TaxAmount", T::kF64, 8, 1, 0, At(45, 46, 46)},
      {"ForeignTax", T::kF64, 8, 1, 0, At(53, 54, 54)},
      {"BankTax", T::kF64, 8, 1, 0, At(61, 62, 62)},
      {"ForeignAmount", T::kF64, 8, 1, 0, At(69, 70, 70)},
      {"BankAmount", T::kF64, 8, 1, 0, At(77, 78, 78)},
      {"BankIndex", T::kI16, 2, 1, 0, At(85, 86, 86)},
      {"Description", T::kChar, 36, 1, 0, At(87, 88, 88)},
      {"TaxType", T::kI16, 2, 1, 0, At(123, 124, 124)},
      {"Filler2", T::kChar, 3, 1, 0, At(125, 126, 126)},
      {"Reserved2", T::kByte, 1, 1, 0, At(128, 129, 129)},
      {"PostedFlag", T::kChar, 1, 1, 0, At(129, 130, 130)},
      {"UserNo", T::kByte, 1, 1, 0, At(130, 131, 131)},
      {"Reserved3", T::kByte, 1, 1, 0, At(131, 132, 132)},
      {"Filler3", T::kChar, 7, 1, 0, At(132, 133, 133, 6)},
      {"Reserved4", T::kByte, 1, 1, 0, At(kAbsent, kAbsent, 140)},
      {"ExchangeRate", T::kF64, 8, 1, 0, At(138, 140, 141)},
      {"BankRate", T::kF64, 8, 1, 0, At(146, 148, 149)},
      {"Reserved5", T::kI16, 2, 2, 0, At(154, 156, 157)},
      {"Contra", T::kChar, 7, 1, 0, At(158, 160, 161, 6)},
      {"OpenItemNo", T::kI32, 4, 1, 0, At(164, 167, 168)},
      {"DiscountAmount", T::kF64, 8, 1, 0, At(168, 171, 172)},
      {"EndFlag", T::kChar, 1, 1, 0, At(176, 179, 180)},
  };
  // Lines are read back in the order they were keyed: a unique key on the line number.
  layout.keys = {{0, {"LineNumber"}, false, false}};
}

}  // namespace tallyx::pastel
