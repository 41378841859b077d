// Supplier master (accmasc.dat): one record per supplier. Version 6 put the category number in front, so
// every later field moved two bytes on; version 1 had no user fields or contra account, so its tail sits
// lower still; version 6 alone kept its creation date two bytes further on.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, versions 2-4, version 5, version 6, versions 7 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 4}, {5, 5}, {6, 6}, {7, kHighestVersion}};

// The common case: one offset for versions 1-5 and one (two bytes on) for 6 and up.
std::vector<Placement> At(int v1to5, int v6up) { return PlacedIn(kGroups, {v1to5, v1to5, v1to5, v6up, v6up}); }
std::vector<Placement> At(int v1, int v2to5, int v6up) { return PlacedIn(kGroups, {v1, v2to5, v2to5, v6up, v6up}); }

}  // namespace

void DeclareAccmasc(FileLayout& layout) {
  using T = FieldType;
  const Versions v8{8, kHighestVersion};
  layout.fields = {
      {"CategoryNo", T::kI16, 2, 1, 0, At(kAbsent, 0)},
      {"SupplierCode", T::kChar, 6, 1, 0, At(0, 2)},
      {"Name", T::kChar, 40, 1, 0, At(6, 8)},
      {"BalanceThisYear", T::kF64, 8, 13, 0, At(46, 48)},
      {"BalanceLastYear", T::kF64, 8, 13, 0, At(150, 152)},
      {"PurchasesThisYear", T::kF64, 8, 13, 0, At(254, 256)},
      {"PurchasesLastYear", T::kF64, 8, 13, 0, At(358, 360)},
      {"PostalAddress", T::kChar, 30, 5, 0, At(462, 464), true},
      {"TaxType", T::kI16, 2, 1, 0, At(612, 614)},
      {"VatRef", T::kChar, 16, 1, 0, At(614, 616)},
      {"SettlementTerms", T::kI16, 2, 1, 0, At(630, 632)},
      {"TermsDays", T::kI16, 2, 1, 0, At(632, 634)},
      {"LastCreditDate", T::kDate4, 4, 1, 0, At(634, 636)},
      {"LastCreditAmount", T::kF64, 8, 1, 0, At(638, 640)},
      {"Blocked", T::kByte, 1, 1, 0, At(646, 648)},
      {"OpenItem", T::kByte, 1, 1, 0, At(647, 649)},
      {"TaxDefault", T::kByte, 1, 1, 0, At(648, 650)},
      {"MonthTerms", T::kByte, 1, 1, 0, At(649, 651)},
      {"PricesInclusive", T::kByte, 1, 1, 0, At(650, 652)},
      {"CountryCode", T::kChar, 3, 1, 0, At(651, 653)},
      {"CurrencyNo", T::kI16, 2, 1, 0, At(654, 656)},
      {"CreditLimit", T::kI32, 4, 1, 0, At(656, 658)},
      {"Contact", T::kChar, 16, 1, 0, At(660, 662)},
      {"Telephone", T::kChar, 16, 1, 0, At(676, 678)},
      {"Cellphone", T::kChar, 16, 1, 0, At(692, 694)},
      {"Fax", T::kChar, 16, 1, 0, At(708, 710)},
      {"DeliveryAddress", T::kChar, 30, 5, 0, At(724, 726), true},
      {"ForeignThisYear", T::kF64, 8, 13, 0, At(874, 876)},
      {"ForeignLastYear", T::kF64, 8, 13, 0, At(978, 980)},
      {"UserField", T::kChar, 16, 5, 0, At(kAbsent, 1082, 1084)},
      {"Email", T::kChar, 50, 1, 0, At(1124, 1204, 1206)},
      {"RemittanceDelivery", T::kI16, 2, 1, 0, At(1174, 1254, 1256)},
      {"DocumentDelivery", T::kI16, 2, 1, 0, At(1176, 1256, 1258)},
      {"Freight", T::kChar, 10, 1, 0, At(1178, 1258, 1260)},
      {"Ship", T::kChar, 16, 1, 0, At(1188, 1268, 1270)},
      {"ContraAccount", T::kChar, 7, 1, 0, At(kAbsent, 1293, 1295)},
      {"CreateDate", T::kDate4, 4, 1, 0, PlacedIn(kGroups, {kAbsent, kAbsent, 1333, 1335, 1333})},
      {"SoleProprietor", T::kByte, 1, 1, 0, {{v8, 1337}}},
      {"SupName", T::kChar, 50, 1, 0, {{v8, 1338}}},
      {"SupSurname", T::kChar, 50, 1, 0, {{v8, 1388}}},
      {"SupId", T::kChar, 20, 1, 0, {{v8, 1438}}},
      {"BankName", T::kChar, 50, 1, 0, {{v8, 1458}}},
      {"BankType", T::kI16, 2, 1, 0, {{v8, 1508}}},
      {"BankBranch", T::kChar, 10, 1, 0, {{v8, 1510}}},
      {"BankAccNumber", T::kChar, 20, 1, 0, {{v8, 1520}}},
      {"BankRelation", T::kI16, 2, 1, 0, {{v8, 1572}}},
      {"ThirdPartyId", T::kChar, 20, 1, 0, {{v8, 1574}}},
      {"PassportNumber", T::kChar, 20, 1, 0, {{v8, 1594}}},
  };
  layout.keys = {{0, {"SupplierCode"}, false, false}};
}

}  // namespace tallyx::pastel
