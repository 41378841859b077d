// Items per store (accstkst.dat): an item's group, levels, prices and period figures in one store; versions
// 2 and up (version 1 keeps them in the item record). Version 2 has three price lists, later versions ten.
//
// The record's first bytes hold the store code and, from offset 6, the item code: the only bytes free for
// the key on item and store that the lookups use. A blank store is stored as three zero bytes.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

const Versions kV2{2, 2};
const Versions kV3{3, kHighestVersion};

std::vector<Placement> At(int v2, int v3) { return {{kV2, v2}, {kV3, v3}}; }
// A price table: three lists in version 2.
std::vector<Placement> Prices(int v2, int v3) { return {{kV2, v2, 0, 0, 3}, {kV3, v3}}; }

}  // namespace

void DeclareAccstkst(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"StoreCode", T::kChar, 3, 1, 0, At(0, 0)},
      {"GroupCode", T::kChar, 3, 1, 0, At(3, 3)},
      {"ItemCode", T::kChar, 15, 1, 0, At(6, 6)},
      {"BinLocation", T::kChar, 15, 1, 0, At(21, 21)},
      {"LastInvoiceDate", T::kDate4, 4, 1, 0, At(36, 36)},
      {"LastPurchaseDate", T::kDate4, 4, 1, 0, At(40, 40)},
      {"LastPurchaseCost", T::kF64, 8, 1, 0, At(44, 44)},
      {"ReorderLevel", T::kI32, 4, 1, 0, At(52, 52)},
      {"MaximumLevel", T::kI32, 4, 1, 0, At(56, 56)},
      {"OpeningQty", T::kF64, 8, 1, 0, At(60, 60)},
      {"Price", T::kF64, 8, 10, 0, Prices(84, 84)},
      {"PriceInc", T::kF64, 8, 10, 0, Prices(116, 164)},
      {"SpecialPrice", T::kF64, 8, 1, 0, At(108, 244)},
      {"SpecialPriceInc", T::kF64, 8, 1, 0, At(140, 252)},
      {"SpecialStart", T::kDate4, 4, 1, 0, At(148, 260)},
      {"SpecialEnd", T::kDate4, 4, 1, 0, At(152, 264)},
      {"NewPrice", T::kF64, 8, 10, 0, Prices(156, 268)},
      {"NewPriceInc", T::kF64, 8, 10, 0, Prices(180, 348)},
      {"Cost", T::kF64, 8, 13, 0, At(204, 428)},
      {"Purchases", T::kF64, 8, 13, 0, At(308, 532)},
      {"Adjustments", T::kF64, 8, 13, 0, At(412, 636)},
      {"Sales", T::kF64, 8, 13, 0, At(516, 740)},
      {"Value", T::kF64, 8, 13, 0, At(620, 844)},
      {"LastYearCost", T::kF64, 8, 1, 0, At(724, 948)},
      {"LastYearPurchases", T::kF64, 8, 1, 0, At(732, 956)},
      {"LastYearAdjustments", T::kF64, 8, 1, 0, At(740, 964)},
      {"LastYearSales", T::kF64, 8, 1, 0, At(748, 972)},
      {"LastYearValue", T::kF64, 8, 1, 0, At(756, 980)},
  };
  layout.fields.front().blank_as_zero = true;
  layout.keys = {{1, {"ItemCode", "StoreCode"}, false, false}};
}

}  // namespace tallyx::pastel
