// The small inventory files: the link file (accstklk.dat), item suppliers (accstkps.dat), unposted
// quantities (accprdq.dat), stores (accstore.dat), inventory groups (accgrp.dat) and inventory categories
// (accicat.dat). Store codes of the item-supplier and quantity records store a blank store as zero bytes.
#include <stdexcept>
#include <string>

#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {
namespace {

Field& Named(FileLayout& layout, const char* name) {
  for (Field& f : layout.fields) {
    if (f.name == name) return f;
  }
  throw std::logic_error(std::string("no field ") + name);
}

}  // namespace

void DeclareAccstklk(FileLayout& layout) {
  // No field of it is read; its one key covers the whole record so that the file can be made and copied.
  layout.keys = {{0, {KeyPart(0, 18, btrieve::SegmentType::kString)}, true, false}};
}

void DeclareAccstkps(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions;
  layout.fields = {
      {"ItemCode", T::kChar, 15, 1, 0, {{all, 0}}},     {"StoreCode", T::kChar, 3, 1, 0, {{all, 15}}},
      {"SupplierCode", T::kChar, 6, 1, 0, {{all, 18}}}, {"SupplierItemCode", T::kChar, 15, 1, 0, {{all, 24}}},
      {"Preferred", T::kByte, 1, 1, 0, {{all, 39}}},    {"LastProcessed", T::kDate4, 4, 1, 0, {{all, 40}}},
  };
  Named(layout, "StoreCode").blank_as_zero = true;
  // The records of an item in a store lie together in key order; an item has several suppliers.
  layout.keys = {{0, {"ItemCode", "StoreCode"}, true, false}};
}

void DeclareAccprdq(FileLayout& layout) {
  using T = FieldType;
  const std::vector<Versions> groups = {{1, 1}, {2, kHighestVersion}};
  layout.fields = {
      {"ItemCode", T::kChar, 15, 1, 0, PlacedIn(groups, {0, 0})},
      {"StoreCode", T::kChar, 3, 1, 0, PlacedIn(groups, {kAbsent, 15})},
      {"BatchQty", T::kF64, 8, 1, 0, PlacedIn(groups, {15, 18})},
      {"SalesOrderQty", T::kF64, 8, 1, 0, PlacedIn(groups, {23, 26})},
      {"PurchaseOrderQty", T::kF64, 8, 1, 0, PlacedIn(groups, {31, 34})},
  };
  Named(layout, "StoreCode").blank_as_zero = true;
  layout.keys = {
      {0, {"ItemCode"}, false, false, groups[0]},
      {0, {"ItemCode", "StoreCode"}, false, false, groups[1]},
  };
}

void DeclareAccstore(FileLayout& layout) {
  using T = FieldType;
  const std::vector<Versions> groups = {{2, 2}, {3, kHighestVersion}};
  // Version 2 has no store group; everything after it lies 3 bytes lower.
  auto at = [&](int v3) { return PlacedIn(groups, {v3 - 3, v3}); };
  layout.fields = {
      {"StoreCode", T::kChar, 3, 1, 0, PlacedIn(groups, {0, 0})},
      {"Name", T::kChar, 40, 1, 0, PlacedIn(groups, {3, 3})},
      {"Blocked", T::kByte, 1, 1, 0, PlacedIn(groups, {43, 43})},
      {"StoreGroup", T::kChar, 3, 1, 0, PlacedIn(groups, {kAbsent, 44})},
      {"PostalAddress", T::kChar, 30, 5, 0, at(47)},
      {"PhysicalAddress", T::kChar, 30, 5, 0, at(197)},
      {"Contact", T::kChar, 16, 1, 0, at(347)},
      {"Telephone", T::kChar, 16, 1, 0, at(363)},
      {"Fax", T::kChar, 16, 1, 0, at(379)},
      {"Mobile", T::kChar, 16, 1, 0, at(395)},
      {"Email", T::kChar, 50, 1, 0, at(411)},
  };
  layout.keys = {{0, {"StoreCode"}, false, false}};
}

void DeclareAccgrp(FileLayout& layout) {
  using T = FieldType;
  const std::vector<Versions> groups = {{1, 1}, {2, kHighestVersion}};
  // The seven GL accounts: 6 characters in version 1, 7 later.
  auto account = [&](int k) { return PlacedIn(groups, {33 + 6 * k, 33 + 7 * k}, 6); };
  layout.fields = {
      {"GroupCode", T::kChar, 3, 1, 0, PlacedIn(groups, {0, 0})},
      {"Description", T::kChar, 30, 1, 0, PlacedIn(groups, {3, 3})},
      {"SalesAccount", T::kChar, 7, 1, 0, account(0)},
      {"PurchaseAccount", T::kChar, 7, 1, 0, account(1)},
      {"CostOfSalesAccount", T::kChar, 7, 1, 0, account(2)},
      {"AdjustmentAccount", T::kChar, 7, 1, 0, account(3)},
      {"StockControlAccount", T::kChar, 7, 1, 0, account(4)},
      {"VarianceAccount", T::kChar, 7, 1, 0, account(5)},
      {"PurchaseVarianceAccount", T::kChar, 7, 1, 0, account(6)},
      {"SalesTax", T::kI16, 2, 1, 0, PlacedIn(groups, {75, 82})},
      {"PurchaseTax", T::kI16, 2, 1, 0, PlacedIn(groups, {77, 84})},
  };
  layout.keys = {{0, {"GroupCode"}, false, false}};
}

void DeclareAccicat(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions;
  layout.fields = {
      {"CategoryCode", T::kChar, 3, 1, 0, {{all, 0}}},
      {"Description", T::kChar, 30, 1, 0, {{all, 3}}},
  };
  layout.keys = {{0, {"CategoryCode"}, false, false}};
}

void DeclareAccprmtx(FileLayout& layout) {
  using T = FieldType;
  // Rates in hundredths of a percent, of tax types 1..99.
  layout.fields = {
      {"TaxRate", T::kI16, 2, 99, 0, PlacedIn({{1, 1}, {2, kHighestVersion}}, {16, 18})},
  };
  // The file holds one record; its key covers the record's first byte.
  layout.keys = {{0, {KeyPart(0, 1, btrieve::SegmentType::kUnsigned)}, true, true}};
}

}  // namespace tallyx::pastel
