// GL parameters (accprmgl.dat): one record with the company details and the financial calendar. Three
// layouts: version 1, versions 2-3, and versions 4 and up (4-7 are the later layout cut shorter).
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

constexpr Versions kV8Up{8, kHighestVersion};
// Version 1, versions 2-3, versions 4 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 3}, {4, kHighestVersion}};

std::vector<Placement> At(int v1, int v23, int v4up, int v1_width = 0) {
  return PlacedIn(kGroups, {v1, v23, v4up}, v1_width);
}

}  // namespace

void DeclareAccprmgl(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"ProfitLoss", T::kF64, 8, 1, 0, At(2, 2, 2)},
      {"CustomerControlAccount", T::kChar, 7, 1, 0, At(10, 10, 10, 6)},
      {"SupplierControlAccount", T::kChar, 7, 1, 0, At(16, 17, 17, 6)},
      {"DefaultPeriod", T::kI16, 2, 1, 0, At(24, 26, 26)},
      {"ThisYearStart", T::kDate4, 4, 13, 0, At(54, 56, 56)},
      {"LastYearStart", T::kDate4, 4, 13, 0, At(106, 108, 108)},
      {"ThisYearEnd", T::kDate4, 4, 13, 0, At(158, 160, 160)},
      {"LastYearEnd", T::kDate4, 4, 13, 0, At(210, 212, 212)},
      {"PeriodName", T::kChar, 20, 13, 0, At(262, 264, 264)},
      {"CurrentPeriod", T::kI16, 2, 1, 0, At(782, 784, 784)},
      {"BankEntryType", T::kI16, 2, 30, 0, At(784, 786, 794)},
      {"BankAccount", T::kChar, 7, 30, 0, At(kAbsent, 846, 854)},
      {"BankCurrency", T::kI16, 2, 30, 0, At(1024, 1056, 1064)},
      {"EntryTypeName", T::kChar, 20, 90, 0, At(1324, 1356, 1364)},
      {"CompanyName", T::kChar, 40, 1, 0, At(3484, 3516, 3524)},
      {"Address", T::kChar, 30, 5, 0, At(3524, 3556, 3564), true},
      {"Info", T::kChar, 30, 5, 0, At(3674, 3706, 3714), true},
      {"HomeCurrencySymbol", T::kChar, 3, 1, 0, At(3826, 3858, 3866)},
      {"VersionMarker", T::kByte, 1, 1, 0, At(kAbsent, kAbsent, 3941)},
      {"CompanyRegNo", T::kChar, 20, 1, 0, {{kV8Up, 4004}}},
      {"CompanyTaxNo", T::kChar, 20, 1, 0, {{kV8Up, 4024}}},
  };
  // The parameter file holds one record; its key covers the record's first bytes.
  layout.keys = {{0, {KeyPart(0, 2, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
