// Customer master (accmasd.dat): one record per customer with its period movements, sales, terms and
// details. Every field keeps its offset in every version; later releases only appended fields (loyalty
// from version 2, the cash-account flag from 3, the creation date from 5, personal and bank details from 8).
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

// Fills in the customer-master layout: every field keeps one offset across all versions it exists
// in, so the placements need no per-version groups, only a starting version for appended fields.
// Arrays sit back to back; for example, BalanceThisYear holds 13 eight-byte periods from offset
// 48, filling 104 bytes and ending at 152, where BalanceLastYear begins.
void DeclareAccmasd(FileLayout& layout) {
  using T = FieldType;
  // Used by every field that already existed in version 1; these fields keep the same offset in
  // every later version.
  const Versions all = kAllVersions;
  // Each range opens at the version that appended a field and runs to the highest version. A field
  // placed only with v8, such as CustName at 1097, therefore has no placement in a version 1 to 7
  // record, while CreateDate at 1092 has one from version 5 on.
  const Versions v2{2, kHighestVersion}, v3{3, kHighestVersion}, v5{5, kHighestVersion}, v8{8, kHighestVersion};
  // Address lines keep their leading blanks; the accessors cut only the trailing ones.
  layout.fields = {
      {"CategoryNo", T::kI16, 2, 1, 0, {{all, 0}}},
      {"CustomerCode", T::kChar, 6, 1, 0, {{all, 2}}},
      {"Name", T::kChar, 40, 1, 0, {{all, 8}}},
      {"BalanceThisYear", T::kF64, 8, 13, 0, {{all, 48}}},
      {"BalanceLastYear", T::kF64, 8, 13, 0, {{all, 152}}},
      {"SalesThisYear", T::kF64, 8, 13, 0, {{all, 256}}},
      {"SalesLastYear", T::kF64, 8, 13, 0, {{all, 360}}},
      {"PostalAddress", T::kChar, 30, 5, 0, {{all, 464}}, true},
      {"TaxType", T::kI16, 2, 1, 0, {{all, 614}}},
      {"VatRef", T::kChar, 16, 1, 0, {{all, 616}}},
      {"SettlementTerms", T::kI16, 2, 1, 0, {{all, 632}}},
      {"TermsDays", T::kI16, 2, 1, 0, {{all, 634}}},
      {"DiscountPct", T::kI16, 2, 1, 0, {{all, 636}}},
      {"LastCreditDate", T::kDate4, 4, 1, 0, {{all, 638}}},
      {"LastCreditAmount", T::kF64, 8, 1, 0, {{all, 642}}},
      {"Blocked", T::kByte, 1, 1, 0, {{all, 650}}},
      {"OpenItem", T::kByte, 1, 1, 0, {{all, 651}}},
      {"TaxDefault", T::kByte, 1, 1, 0, {{all, 652}}},
      {"MonthTerms", T::kByte, 1, 1, 0, {{all, 653}}},
      {"PricesInclusive", T::kByte, 1, 1, 0, {{all, 654}}},
      {"CountryCode", T::kChar, 3, 1, 0, {{all, 655}}},
      {"CurrencyNo", T::kI16, 2, 1, 0, {{all, 658}}},
      {"CreditLimit", T::kI32, 4, 1, 0, {{all, 660}}},
      {"InterestFrom", T::kI16, 2, 1, 0, {{all, 664}}},
      {"PriceList", T::kI16, 2, 1, 0, {{all, 666}}},
      {"StatementMessage", T::kI16, 2, 1, 0, {{all, 668}}},
      {"ForeignThisYear", T::kF64, 8, 13, 0, {{all, 670}}},
      {"ForeignLastYear", T::kF64, 8, 13, 0, {{all, 774}}},
      {"UserField", T::kChar, 16, 5, 0, {{all, 878}}},
      {"StatementDelivery", T::kI16, 2, 1, 0, {{all, 998}}},
      {"DocumentDelivery", T::kI16, 2, 1, 0, {{all, 1000}}},
      {"Freight", T::kChar, 10, 1, 0, {{all, 1015}}},
      {"Ship", T::kChar, 16, 1, 0, {{all, 1025}}},
      {"LoyaltyProgram", T::kChar, 5, 1, 0, {{v2, 1050}}},
      {"LoyaltyCard", T::kChar, 16, 1, 0, {{v2, 1055}}},
      {"CashAccount", T::kByte, 1, 1, 0, {{v3, 1090}}},
      {"CreateDate", T::kDate4, 4, 1, 0, {{v5, 1092}}},
      {"SoleProprietor", T::kByte, 1, 1, 0, {{v8, 1096}}},
      {"CustName", T::kChar, 50, 1, 0, {{v8, 1097}}},
      {"CustSurname", T::kChar, 50, 1, 0, {{v8, 1147}}},
      {"CustId", T::kChar, 20, 1, 0, {{v8, 1197}}},
      {"BankName", T::kChar, 50, 1, 0, {{v8, 1217}}},
      {"BankType", T::kI16, 2, 1, 0, {{v8, 1267}}},
      {"BankBranch", T::kChar, 10, 1, 0, {{v8, 1269}}},
      {"BankAccNumber", T::kChar, 20, 1, 0, {{v8, 1279}}},
      {"BankRelation", T::kI16, 2, 1, 0, {{v8, 1331}}},
      {"ThirdPartyId", T::kChar, 20, 1, 0, {{v8, 1333}}},
      {"PassportNumber", T::kChar, 20, 1, 0, {{v8, 1353}}},
  };
  // Key 0 finds a customer by code alone. Key 2 orders records by category number, then by
  // customer code, so a walk over it meets all customers of one category together. The two keys
  // differ in their last flag.
  layout.keys = {
      {0, {"CustomerCode"}, false, false},
      {2, {"CategoryNo", "CustomerCode"}, false, true},
  };
}

}  // namespace tallyx::pastel
