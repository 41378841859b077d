// A small inventory for the inventory tests, in any version code: three items (A100 and C300 of category
// C1, B200 of C2 between them in item-code order), two stores, a group, item suppliers, unposted
// quantities and the parameter records. Figures name the periods they came from: purchases of period r are
// r, sales 10 r, adjustments 100 r, values 7 r and costs r / 2 in store 001; store 002 has twice the
// purchases. Version 1 keeps the figures of store 001 in the item record and has no stores.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/fixture.h"
#include "support/gl_fixture.h"

namespace tallyx::testing {

// The figures of an item in a store; `scale` multiplies the purchases.
inline nlohmann::json StockFigures(double scale = 1) {
  return {{"BinLocation", "BIN-7"},
          {"LastInvoiceDate", "2024-05-06"},
          {"LastPurchaseDate", "2024-04-03"},
          {"LastPurchaseCost", 8.125},
          {"ReorderLevel", 10},
          {"MaximumLevel", 90},
          {"OpeningQty", 5},
          {"Price", {12.5, 13, 14}},
          {"PriceInc", {14.375, 14.95, 16.1}},
          {"SpecialPrice", 11},
          {"SpecialPriceInc", 12.65},
          {"SpecialStart", "2024-06-01"},
          {"SpecialEnd", "2024-06-30"},
          {"NewPrice", {15, 16, 17}},
          {"Cost", Series(0.5)},
          {"Purchases", Series(scale)},
          {"Sales", Series(10)},
          {"Adjustments", Series(100)},
          {"Value", Series(7)},
          {"LastYearCost", 9.25},
          {"LastYearPurchases", 1000},
          {"LastYearAdjustments", 2000},
          {"LastYearSales", 4000},
          {"LastYearValue", 70000}};
}

inline nlohmann::json InventoryCompany(int version) {
  using nlohmann::json;
  const bool stores = version >= 2;
  auto item = [&](const char* code, const char* category, const char* description) {
    json record = {{"ItemCode", code},
                   {"CategoryCode", category},
                   {"Description", description},
                   {"Barcode", std::string("600") + code},
                   {"DiscountType", 2},
                   {"Blocked", 0},
                   {"FixedPrice", 1},
                   {"Physical", 1},
                   {"UnitSize", "EACH"},
                   {"SalesTax", 1},
                   {"PurchaseTax", 2},
                   {"GlCode", version == 1 ? "100000" : "1000000"},
                   {"AllowTax", 1},
                   {"UserText", {"first", "second"}},
                   {"UserNumber", {1.5}}};
    if (version <= 2) {
      record["LastSupplier"] = "L01";
      record["SupplierItemCode"] = "L01-ITEM";
    }
    if (version >= 4) {
      record["Commodity"] = "8471";
      record["NettMass"] = 2.25;
    }
    if (version == 1) record.update(StockFigures());
    return record;
  };
  json files = {
      {"accPrd.dat", {item("A100", "C1", "Widget"), item("B200", "C2", "Gadget"), item("C300", "C1", "Sprocket")}},
      {"accgrp.dat",
       {{{"GroupCode", "GR1"},
         {"Description", "Hardware  "},
         {"SalesAccount", version == 1 ? "100000" : "1000000"},
         {"PurchaseVarianceAccount", version == 1 ? "200000" : "2000000"},
         {"SalesTax", 1},
         {"PurchaseTax", 3}}}},
      {"accprdq.dat", json::array()},
      {"accprmSt.dat", {{{"PriceListName", {"Retail", "Trade"}}, {"DecimalPlaces", {0, 3, 4}}}}}};
  json quantities = {{"ItemCode", "A100"}, {"BatchQty", 3}, {"SalesOrderQty", 4}, {"PurchaseOrderQty", 2}};
  if (stores) quantities["StoreCode"] = "001";
  files["accprdq.dat"].push_back(quantities);
  if (stores) {
    auto in_store = [](const char* code, const char* store, double scale) {
      json r = StockFigures(scale);
      r["ItemCode"] = code;
      r["StoreCode"] = store;
      r["GroupCode"] = "GR1";
      return r;
    };
    files["accstkst.dat"] = {in_store("A100", "001", 1), in_store("A100", "002", 2), in_store("B200", "001", 1),
                             in_store("C300", "001", 1), in_store("C300", "", 3)};
    files["accstklk.dat"] = json::array();
    files["accicat.dat"] = {{{"CategoryCode", "C1"}, {"Description", "Tools"}}};
    json store = {{"StoreCode", "001"},
                  {"Name", "Main Store"},
                  {"PostalAddress", {"PO Box 1", "Townsville"}},
                  {"Telephone", "011 555 0100"},
                  {"Email", "main@example.com"}};
    if (version >= 3) store["StoreGroup"] = "NTH";
    files["accstore.dat"] = {store, {{"StoreCode", "002"}, {"Name", "Branch"}, {"Blocked", 1}}};
  }
  if (version >= 3) {
    auto supplier = [](const char* item_code, const char* store, const char* code, int preferred) {
      return json{{"ItemCode", item_code},
                  {"StoreCode", store},
                  {"SupplierCode", code},
                  {"SupplierItemCode", std::string(code) + "-" + item_code},
                  {"Preferred", preferred}};
    };
    // A100 in 002 has no preferred supplier; the next record in key order (B200) has one.
    files["accstkps.dat"] = {supplier("A100", "001", "S01", 0), supplier("A100", "001", "S02", 1),
                             supplier("A100", "001", "S04", 1), supplier("A100", "002", "S03", 0),
                             supplier("B200", "001", "S09", 1)};
  }
  json company = DataSetFixture::Company(version, files);
  // Versions 3 and 4 are told from version 2 by these files.
  if (version == 3) company["marker_files"] = {"Accrecpt.dat"};
  if (version == 4) company["marker_files"] = {"Accusstr.dat"};
  return company;
}

}  // namespace tallyx::testing
