// A small document history for the stock, sales-analysis, customer-item and unposted-document listings and
// the document page (version 7, aged nowhere): item WIDGET with an invoice, a credit note, a goods received
// note, a purchase invoice, an opening entry, a sale of last year, an unposted sales order and invoice and a
// sale from the second store; item GADGET of the same category with one invoice; the headers of the invoice
// and of the unposted documents, and the names the unposted listing shows.
#pragma once

#include <nlohmann/json.hpp>

#include "support/fixture.h"

namespace tallyx::testing {

inline nlohmann::json DocLine(int type, const char* number, const char* item, int period, double quantity, double total,
                              const char* store = "001", const char* account = "CUST1") {
  return {{"DocType", type},       {"DocNumber", number},     {"ItemCode", item},     {"AccountCode", account},
          {"SalesCode", "S1"},     {"LineType", 4},           {"Period", period},     {"Date", "2026-06-15"},
          {"Description", number}, {"UnitCost", 5},           {"Quantity", quantity}, {"UnitPrice", 60},
          {"DocUnitPrice", 50},    {"LineTotal", total},      {"NetValue", total},    {"StoreCode", store},
          {"CostCode", "J1"},      {"LineTax", total * 0.15}, {"Unit", "EA"}};
}

inline nlohmann::json DocumentCompany(int process_flag) {
  using nlohmann::json;
  json invoice_line = DocLine(3, "INV1", "WIDGET", 103, 2, 90);
  invoice_line["DiscountPct"] = 1000;  // 10 %
  json text_line = DocLine(3, "INV1", "WIDGET", 103, 0, 0);
  text_line["LineType"] = 7;
  text_line["Description"] = "Thank you";
  json lines = json::array({
      invoice_line,
      text_line,
      DocLine(4, "CRN1", "WIDGET", 104, 1, 50),
      DocLine(7, "GRN1", "WIDGET", 103, 10, 50, "001", "SUP1"),
      DocLine(8, "PIN1", "WIDGET", 103, 10, 50, "001", "SUP1"),
      DocLine(11, "OPEN1", "WIDGET", 0, 4, 20),
      DocLine(3, "LY1", "WIDGET", 5, 1, 50),
      DocLine(102, "SO1", "WIDGET", 104, 3, 150),
      DocLine(103, "UI1", "WIDGET", 104, 1, 50),
      DocLine(103, "UI1", "GONE", 104, 1, 10),
      DocLine(3, "INV2", "WIDGET", 103, 1, 50, "002"),
      DocLine(3, "INV3", "GADGET", 103, 1, 40),
  });
  auto header = [](int type, const char* number, const char* account, const char* sales) {
    return json{{"DocType", type},         {"DocNumber", number},
                {"AccountCode", account},  {"DocDate", "2026-06-15"},
                {"SalesCode", sales},      {"CostCode", "J1"},
                {"YourReference", "PO-7"}, {"DeliveryAddress", {"1 Main Road", "Town", "", "", "8000"}},
                {"DocAmount", 90},         {"DocTax", 13.5}};
  };
  json parameters = ParameterRecord();
  parameters["HomeCurrencySymbol"] = "R";
  json files = {
      {"accprmgl.dat", json::array({parameters})},
      {"accHisth.dat", json::array({header(3, "INV1", "CUST1", "S1"), header(4, "CRN1", "CUST1", "S1"),
                                    header(102, "SO1", "CUST1", "S2"), header(103, "UI1", "CUST1", "S1")})},
      {"accHistl.dat", lines},
      {"accprmSt.dat", json::array({json::object()})},
      {"accprmdc.dat", json::array({{{"ProcessFlag", process_flag}}})},
      {"accPrd.dat", json::array({{{"ItemCode", "WIDGET"}, {"CategoryCode", "C1"}},
                                  {{"ItemCode", "GADGET"}, {"CategoryCode", "C1"}},
                                  {{"ItemCode", "OTHER"}, {"CategoryCode", "C2"}}})},
      {"accstkst.dat", json::array({{{"ItemCode", "WIDGET"}, {"StoreCode", "001"}, {"GroupCode", "G1"}}})},
      {"accstklk.dat", json::array()},
      {"accgrp.dat", json::array({{{"GroupCode", "G1"}, {"Description", "Hardware "}}})},
      {"accicat.dat", json::array({{{"CategoryCode", "C1"}, {"Description", "Tools"}}})},
      {"accstore.dat", json::array({{{"StoreCode", "001"}, {"Name", "Main"}}})},
      {"accmasd.dat", json::array({{{"CustomerCode", "CUST1"},
                                    {"Name", "Customer One"},
                                    {"PostalAddress", {"PO Box 1", "Town", "", "", "8000"}}}})},
      {"accmasc.dat", json::array({{{"SupplierCode", "SUP1"}, {"Name", "Supplier One"}}})},
      {"accsale.dat", json::array({{{"SalesCode", "S1"}, {"Name", "Sam"}}})},
      {"accjcode.dat", json::array({{{"JobCode", "J1"}, {"Description", "Job one"}}})},
      {"accfcurr.dat", json::array()},
  };
  return DataSetFixture::Company(7, files);
}

}  // namespace tallyx::testing
