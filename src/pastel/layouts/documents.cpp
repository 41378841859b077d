// Ledger transactions (acctrn.dat) and document history: headers (accHisth.dat) and lines (accHistl.dat).
// Document numbers are stored right-aligned, padded with blanks on the left, in headers, lines and keys.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

// Transactions have four layouts. The account code is 6 characters in version 1 and 7 later, so
// each field after it lies one byte higher from version 2 on; CurrencyNo, for example, moves from
// 8 to 9.
void DeclareAcctrn(FileLayout& layout) {
  using T = FieldType;
  // Version 1, versions 2-3, versions 4-5, versions 6 and up.
  const std::vector<Versions> groups = {{1, 1}, {2, 3}, {4, 5}, {6, kHighestVersion}};
  // Takes one offset per group (versions 1, 2-3, 4-5 and 6 up) and, last, the width a field has in
  // version 1 when it differs. kAbsent marks a group that lacks the field, as version 1 lacks
  // BatchNo.
  auto at = [&](int v1, int v2, int v4, int v6, int v1_width = 0) {
    return PlacedIn(groups, {v1, v2, v4, v6}, v1_width);
  };
  // Description is 36 characters through version 5 and 60 from version 6, so the later fields move
  // 24 bytes up in the last group: ContraAccount goes from 129 to 153 and BatchNo from 149 to 173.
  layout.fields = {
      {"LedgerType", T::kChar, 1, 1, 0, at(0, 0, 0, 0)},
      {"AccountCode", T::kChar, 7, 1, 0, at(1, 1, 1, 1, 6)},
      {"CurrencyNo", T::kI16, 2, 1, 0, at(8, 9, 9, 9)},
      {"Period", T::kI16, 2, 1, 0, at(12, 13, 13, 13)},
      {"TranDate", T::kDate4, 4, 1, 0, at(14, 15, 15, 15)},
      {"EntryType", T::kI16, 2, 1, 0, at(18, 19, 19, 19)},
      {"Reference", T::kChar, 8, 1, 0, at(20, 21, 21, 21)},
      {"CostCode", T::kChar, 5, 1, 0, at(28, 29, 29, 29)},
      {"ForeignAmount", T::kF64, 8, 1, 0, at(33, 34, 34, 34)},
      {"ForeignTax", T::kF64, 8, 1, 0, at(41, 42, 42, 42)},
      {"Tax", T::kF64, 8, 1, 0, at(49, 50, 50, 50)},
      {"Amount", T::kF64, 8, 1, 0, at(65, 66, 66, 66)},
      {"BankAmount", T::kF64, 8, 1, 0, at(73, 74, 74, 74)},
      {"Description",
       T::kChar,
       60,
       1,
       0,
       {{groups[0], 83, 36}, {groups[1], 84, 36}, {groups[2], 84, 36}, {groups[3], 84}}},
      {"ContraAccount", T::kChar, 7, 1, 0, at(128, 129, 129, 153, 6)},
      {"BatchNo", T::kI32, 4, 1, 0, at(kAbsent, 152, 149, 173)},
  };
  // Key 0 starts with the ledger letter and then the account code, the order that
  // WalkLedgerAccount fills and checks when it walks one account.
  layout.keys = {
      {0, {"LedgerType", "AccountCode", "Period"}, true, true},
      {4, {"CostCode"}, true, true},
  };
}

void DeclareAcchisth(FileLayout& layout) {
  using T = FieldType;
  // Versions 1-5 and 6 and up: the later layout is 10 bytes longer from the sales code on.
  const std::vector<Versions> groups = {{1, 5}, {6, kHighestVersion}};
  // Versions 1-5 keep YourReference at 15 characters instead of 25, so each field from the sales
  // code on lies 10 bytes lower there. For example, SalesCode is at 45 in version 6 and at 35 in
  // versions 1-5.
  auto at = [&](int v6) { return PlacedIn(groups, {v6 - 10, v6}); };
  layout.fields = {
      {"DocType", T::kI16, 2, 1, 0, PlacedIn(groups, {0, 0})},
      {"DocNumber", T::kChar, 8, 1, 0, PlacedIn(groups, {2, 2})},
      {"AccountCode", T::kChar, 6, 1, 0, PlacedIn(groups, {10, 10})},
      {"DocDate", T::kDate4, 4, 1, 0, PlacedIn(groups, {16, 16})},
      {"YourReference", T::kChar, 25, 1, 0, {{groups[0], 20, 15}, {groups[1], 20}}},
      {"SalesCode", T::kChar, 5, 1, 0, at(45)},
      {"DeliveryAddress", T::kChar, 30, 5, 0, at(142)},
      {"CostCode", T::kChar, 5, 1, 0, at(295)},
      {"OverallDiscount", T::kF64, 8, 1, 0, at(364)},
      {"DocAmount", T::kF64, 8, 1, 0, at(380)},
      {"DocTax", T::kF64, 8, 1, 0, at(396)},
      {"Deleted", T::kByte, 1, 1, 0, at(412)},
      {"FreightMethod", T::kChar, 10, 1, 0, at(417)},
      {"ShipDeliver", T::kChar, 16, 1, 0, at(427)},
  };
  // Index 1 is DocNumber only because of the order of the list above; inserting a field before it
  // would mark the wrong field as right-aligned.
  layout.fields[1].right_aligned = true;
  layout.keys = {
      {0, {"DocType", "DocNumber"}, false, false},
      {4, {"DocNumber", "DocType"}, false, false},
      {5, {"DocType"}, true, false},
  };
}

void DeclareAcchistl(FileLayout& layout) {
  using T = FieldType;
  // Version 1 is one byte lower from the sales code on, its account code one character shorter.
  const std::vector<Versions> groups = {{1, 1}, {2, kHighestVersion}};
  // Version 1's 6-character account code ends at 32, so every field after it is one byte lower;
  // for example, SalesCode moves from 33 to 32.
  auto at = [&](int v2) { return PlacedIn(groups, {v2 - 1, v2}); };
  layout.fields = {
      {"DocType", T::kI16, 2, 1, 0, PlacedIn(groups, {1, 1})},
      {"DocNumber", T::kChar, 8, 1, 0, PlacedIn(groups, {3, 3})},
      {"ItemCode", T::kChar, 15, 1, 0, PlacedIn(groups, {11, 11})},
      {"AccountCode", T::kChar, 7, 1, 0, PlacedIn(groups, {26, 26}, 6)},
      {"SalesCode", T::kChar, 5, 1, 0, at(33)},
      {"LineType", T::kByte, 1, 1, 0, at(38)},
      {"Period", T::kI16, 2, 1, 0, at(39)},
      {"Date", T::kDate4, 4, 1, 0, at(41)},
      {"Unit", T::kChar, 4, 1, 0, at(45)},
      {"DiscountPct", T::kI16, 2, 1, 0, at(53)},
      {"Description", T::kChar, 40, 1, 0, at(55)},
      {"UnitCost", T::kF64, 8, 1, 0, at(95)},
      {"Quantity", T::kF64, 8, 1, 0, at(103)},
      {"UnitPrice", T::kF64, 8, 1, 0, at(111)},
      {"DocUnitPrice", T::kF64, 8, 1, 0, at(127)},
      {"LineTax", T::kF64, 8, 1, 0, at(151)},
      {"LineTotal", T::kF64, 8, 1, 0, at(159)},
      {"NetValue", T::kF64, 8, 1, 0, at(167)},
      {"CostCode", T::kChar, 5, 1, 0, at(175)},
      {"StoreCode", T::kChar, 3, 1, 0, PlacedIn(groups, {kAbsent, 212})},
  };
  // Index 1 is again DocNumber, which key 9 pairs with DocType in the same order as the header's
  // key 0.
  layout.fields[1].right_aligned = true;
  layout.keys = {
      {0, {"ItemCode"}, true, true},
      {2, {"AccountCode", "ItemCode"}, true, true},
      {3, {"SalesCode"}, true, true},
      {9, {"DocType", "DocNumber"}, true, true},
  };
}

}  // namespace tallyx::pastel
