// A small customer and supplier ledger for the customer, supplier and currency function tests. Customer A
// carries figures that name the periods they came from (this year's movement of period r is r, last year's
// 1000 r, so last year's total is 91000); the numbered customers carry one movement each in period 1, a
// distinct power of two, so a sum over a code list shows which customers it took.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "pastel/file_table.h"
#include "support/gl_fixture.h"

namespace tallyx::testing {

// `record` without the fields that version `version` of the file's layout does not have.
inline nlohmann::json InVersion(pastel::FileId file, int version, nlohmann::json record) {
  // Only fields the layout lists are checked. A field that Locate cannot place in this version is
  // erased, so the builder never receives a field its layout lacks.
  const pastel::FileLayout& layout = pastel::LayoutOf(file);
  for (const pastel::Field& f : layout.fields) {
    if (!f.Locate(static_cast<int16_t>(version))) record.erase(f.name);
  }
  return record;
}

// One balance movement in period 1, with sales at half the amount.
inline nlohmann::json OneMovement(double amount) {
  return {{"BalanceThisYear", {amount}}, {"SalesThisYear", {amount / 2}}};
}

inline nlohmann::json LedgerCompany(int version) {
  using nlohmann::json;
  using pastel::FileId;
  // Customer A's figures name their periods. Period r carries r this year, 1000 r last year, 0.5 r
  // in foreign currency this year, and 10 r in sales this year. For example, period 3 holds 3,
  // 3000, 1.5 and 30.
  json customer_a = {
      {"CustomerCode", "A"},
      {"Name", "Alpha Traders"},
      {"CategoryNo", 1},
      {"BalanceThisYear", Series(1)},
      {"BalanceLastYear", Series(1000)},
      {"ForeignThisYear", Series(0.5)},
      {"ForeignLastYear", Series(500)},
      {"SalesThisYear", Series(10)},
      {"SalesLastYear", Series(10000)},
      {"PostalAddress", {"  PO Box 1", "Town", "", "", "8000"}},
      {"VatRef", "VAT-1"},
      {"TermsDays", 14},
      {"MonthTerms", 1},
      {"DiscountPct", 1250},
      {"LastCreditDate", "2025-02-03"},
      {"LastCreditAmount", 1234.5},
      {"Blocked", 1},
      {"OpenItem", 1},
      {"CountryCode", "ZA"},
      {"CurrencyNo", 2},
      {"CreditLimit", 50000},
      {"PriceList", 2},
      {"UserField", {"Region", "", "", "", "U5"}},
      {"Freight", "Road"},
      {"Ship", "Truck"},
      {"LoyaltyProgram", "LP"},
      {"LoyaltyCard", "LC1"},
      {"CashAccount", 1},
      {"CreateDate", "2020-06-30"},
      {"SoleProprietor", 1},
      {"CustName", "Ann"},
      {"CustSurname", "Alpha"},
      {"CustId", "ID7"},
      {"BankName", "Bank"},
      {"BankType", 2},
      {"BankBranch", "250655"},
      {"BankAccNumber", "123"},
      {"BankRelation", 3},
      {"ThirdPartyId", "TP"},
      {"PassportNumber", "P9"},
  };
  // Customer B carries no movements, only category 2 and its terms (month terms 0, 2 days).
  json customers = json::array({InVersion(FileId::kAccmasd, version, customer_a),
                                {{"CustomerCode", "B"}, {"CategoryNo", 2}, {"MonthTerms", 0}, {"TermsDays", 2}}});
  // Each code carries a distinct power of two, so any sum names its customers. For example, 7 = 1
  // + 2 + 4 means "2", "12" and "100". The list mixes plain numbers with a leading zero, a sign,
  // letters and six-digit codes.
  const std::pair<const char*, double> numbered[] = {{"2", 1},        {"12", 2},      {"100", 4}, {"105", 8},
                                                     {"0101", 16},    {"SKIP", 32},   {"-5", 64}, {"999999", 128},
                                                     {"ZZ0001", 256}, {"100000", 512}};
  // All numbered customers share category 3 and have a single movement in period 1.
  for (const auto& [code, amount] : numbered) {
    json c = OneMovement(amount);
    c["CustomerCode"] = code;
    c["CategoryNo"] = 3;
    customers.push_back(c);
  }
  // The delivery record for customer A is filtered to the version like customer A. Its address
  // keeps the blanks around " Dock 4 ".
  json delivery = {{"CustomerCode", "A"},
                   {"SalesCode", "AB"},
                   {"Contact", "Mary"},
                   {"Telephone", "021"},
                   {"Cellphone", "082"},
                   {"Fax", "022"},
                   {"Email", "a@example.com"},
                   {"DeliveryAddress", {" Dock 4 ", "Harbour", "", "", ""}},
                   {"ContactDocs", "Docs Person"},
                   {"EmailDocs", "docs@example.com"},
                   {"ContactStmt", "Stmt Person"},
                   {"EmailStmt", "stmt@example.com"}};
  // The supplier's balances are negative mirrors of customer A's: period r carries -r this year
  // and -1000 r last year, with purchases of 10 r this year.
  json supplier = {
      {"SupplierCode", "S1"},
      {"Name", "Supplier One"},
      {"CategoryNo", 3},
      {"BalanceThisYear", Series(-1)},
      {"BalanceLastYear", Series(-1000)},
      {"PurchasesThisYear", Series(10)},
      {"PurchasesLastYear", Series(10000)},
      {"PostalAddress", {"Unit 1", " Park ", "", "", ""}},
      {"DeliveryAddress", {"Elsewhere", "", "", "", ""}},
      {"TermsDays", 14},
      {"MonthTerms", 1},
      {"Contact", "Sam"},
      {"Telephone", "011"},
      {"Cellphone", "083"},
      {"Fax", "012"},
      {"Email", "s@example.com"},
      {"ContraAccount", "3000000"},
      {"LastCreditDate", "2025-01-31"},
      {"LastCreditAmount", -20},
      {"CreateDate", "2019-01-10"},
      {"SupName", "Sue"},
      {"SupSurname", "Plier"},
      {"SupId", "SID"},
  };
  // Only the fifteenth ageing entry is non-zero (21). Currency 2's rate for period r this year is
  // 0.5 r + 18 (18.5 in period 1), and last year's is flat at 17. Supplier S2 has one movement of
  // -1000.
  json files = {
      {"accmasd.dat", customers},
      {"accdeliv.dat", json::array({InVersion(FileId::kAccdeliv, version, delivery)})},
      {"accdcat.dat",
       json::array({{{"Number", 1}, {"Description", "Trade"}}, {{"Number", 2}, {"Description", "Cash"}}})},
      {"accsale.dat", json::array({{{"SalesCode", "AB"}, {"Name", "Anna Botha"}}})},
      {"accprmdc.dat", json::array({{{"AgeingDays", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21})}}})},
      {"accprmSt.dat", json::array({{{"PriceListName", {"Retail", "Wholesale"}}}})},
      {"accmasc.dat",
       json::array(
           {InVersion(FileId::kAccmasc, version, supplier),
            {{"SupplierCode", "S2"}, {"MonthTerms", 1}, {"BalanceThisYear", {-1000}}, {"PurchasesThisYear", {-500}}}})},
      {"accfcurr.dat", json::array({{{"CurrencyNo", 2},
                                     {"Description", "US Dollar"},
                                     {"RateThisYear", Series(0.5, 18)},
                                     {"RateLastYear", Series(0, 17)}}})},
  };
  // The customer category file is added only for version 6 and later.
  if (version >= 6) {
    files["ACCCCAT.dat"] = json::array({{{"Number", 3}, {"Description", "Importers"}}});
  }
  // Company adds the default parameter record and an empty GL master, since neither is in `files`.
  return DataSetFixture::Company(version, files);
}

}  // namespace tallyx::testing
