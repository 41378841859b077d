// Inventory items (accPrd.dat): one record per item. Three layouts: version 1, whose item record also holds
// what later releases keep per store (prices, levels and period figures, under the item-in-store names),
// version 2, and versions 3 and up, which append the commodity code and net mass from version 4.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

// Version 1, version 2, versions 3 and up.
const std::vector<Versions> kGroups = {{1, 1}, {2, 2}, {3, kHighestVersion}};

std::vector<Placement> At(int v1, int v2, int v3, int v1_width = 0) {
  return PlacedIn(kGroups, {v1, v2, v3}, v1_width);
}

// An item-in-store field that version 1 keeps in the item record.
std::vector<Placement> V1(int offset, int count = 0) { return {{Versions{1, 1}, offset, 0, 0, count}}; }

}  // namespace

void DeclareAccprd(FileLayout& layout) {
  using T = FieldType;
  const Versions v4{4, kHighestVersion};
  constexpr int kV1Prices = 3;
  layout.fields = {
      {"CategoryCode", T::kChar, 3, 1, 0, At(0, 0, 0)},
      {"ItemCode", T::kChar, 15, 1, 0, At(3, 3, 3)},
      {"Description", T::kChar, 40, 1, 0, At(18, 18, 18)},
      {"Barcode", T::kChar, 15, 1, 0, At(58, 58, 58)},
      {"DiscountType", T::kI16, 2, 1, 0, At(88, 73, 73)},
      {"Blocked", T::kByte, 1, 1, 0, At(90, 75, 75)},
      {"FixedPrice", T::kByte, 1, 1, 0, At(91, 76, 76)},
      {"ShowQty", T::kByte, 1, 1, 0, At(92, 77, 77)},
      {"Physical", T::kByte, 1, 1, 0, At(93, 78, 78)},
      {"UnitSize", T::kChar, 4, 1, 0, At(94, 79, 79)},
      {"SalesTax", T::kI16, 2, 1, 0, At(98, 83, 83)},
      {"PurchaseTax", T::kI16, 2, 1, 0, At(100, 85, 85)},
      {"GlCode", T::kChar, 7, 1, 0, At(124, 93, 87, 6)},
      {"AllowTax", T::kByte, 1, 1, 0, At(130, 100, 94)},
      {"LinkWeb", T::kByte, 1, 1, 0, At(131, 101, 95)},
      {"Commission", T::kByte, 1, 1, 0, At(kAbsent, 102, 96)},
      {"Serial", T::kByte, 1, 1, 0, At(kAbsent, 103, 97)},
      {"Picture", T::kChar, 15, 1, 0, At(852, 110, 98)},
      {"UserText", T::kChar, 24, 3, 0, At(882, 140, 113)},
      {"UserNumber", T::kF64, 8, 3, 0, At(954, 212, 185)},
      {"Commodity", T::kChar, 8, 1, 0, {{v4, 209}}, true},
      {"NettMass", T::kF64, 8, 1, 0, {{v4, 217}}},
      // Kept in the item record up to version 2, in the item-supplier file later.
      {"LastSupplier", T::kChar, 6, 1, 0, At(118, 87, kAbsent)},
      {"SupplierItemCode", T::kChar, 15, 1, 0, At(867, 125, kAbsent)},
      // Version 1: the item-in-store figures. The group shares the category's bytes.
      {"GroupCode", T::kChar, 3, 1, 0, V1(0)},
      {"BinLocation", T::kChar, 15, 1, 0, V1(73)},
      {"LastInvoiceDate", T::kDate4, 4, 1, 0, V1(102)},
      {"LastPurchaseDate", T::kDate4, 4, 1, 0, V1(106)},
      {"LastPurchaseCost", T::kF64, 8, 1, 0, V1(110)},
      {"ReorderLevel", T::kI32, 4, 1, 0, V1(140)},
      {"MaximumLevel", T::kI32, 4, 1, 0, V1(144)},
      {"OpeningQty", T::kF64, 8, 1, 0, V1(148)},
      {"Price", T::kF64, 8, 10, 0, V1(172, kV1Prices)},
      {"SpecialPrice", T::kF64, 8, 1, 0, V1(196)},
      {"PriceInc", T::kF64, 8, 10, 0, V1(204, kV1Prices)},
      {"SpecialPriceInc", T::kF64, 8, 1, 0, V1(228)},
      {"SpecialStart", T::kDate4, 4, 1, 0, V1(236)},
      {"SpecialEnd", T::kDate4, 4, 1, 0, V1(240)},
      {"NewPrice", T::kF64, 8, 10, 0, V1(244, kV1Prices)},
      {"NewPriceInc", T::kF64, 8, 10, 0, V1(268, kV1Prices)},
      {"Cost", T::kF64, 8, 13, 0, V1(292)},
      {"Purchases", T::kF64, 8, 13, 0, V1(396)},
      {"Adjustments", T::kF64, 8, 13, 0, V1(500)},
      {"Sales", T::kF64, 8, 13, 0, V1(604)},
      {"Value", T::kF64, 8, 13, 0, V1(708)},
      {"LastYearCost", T::kF64, 8, 1, 0, V1(812)},
      {"LastYearPurchases", T::kF64, 8, 1, 0, V1(820)},
      {"LastYearAdjustments", T::kF64, 8, 1, 0, V1(828)},
      {"LastYearSales", T::kF64, 8, 1, 0, V1(836)},
      {"LastYearValue", T::kF64, 8, 1, 0, V1(844)},
  };
  layout.overlays = {{"CategoryCode", "GroupCode"}};
  layout.keys = {
      {0, {"ItemCode"}, false, false},
      {2, {"CategoryCode", "ItemCode"}, false, true},
  };
}

}  // namespace tallyx::pastel
