// A small general ledger for the GL function tests. Figures are chosen so that every sum names the periods
// it took: this year's movement of period r is r (balance sheet) or 10 r (income statement), last year's
// 1000 r, so last year's total of a balance-sheet account is 91000.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/variant.h"
#include "support/fixture.h"

namespace tallyx::platform {
// Readable failure messages for results.
inline void PrintTo(const Variant& v, std::ostream* os) {
  *os << VariantTypeName(v.type()) << " " << (v.type() == VariantType::kError ? "error" : AsText(v));
}
}  // namespace tallyx::platform

namespace tallyx::testing {

// 13 values a * r + b for r = 1..13.
inline nlohmann::json Series(double a, double b = 0) {
  nlohmann::json values = nlohmann::json::array();
  for (int r = 1; r <= 13; ++r) values.push_back(a * r + b);
  return values;
}

inline nlohmann::json GLCompany(int version) {
  using nlohmann::json;
  json accounts = json::array({
      // Balance sheet, financial category 3 (B3), reporting category 12.
      {{"AccountCode", "2000000"},
       {"Description", "Debtors"},
       {"FinCategory", 3},
       {"RepCategory", 12},
       {"ExternalCode", "EXT-1"},
       {"ThisYear", Series(1)},
       {"LastYear", Series(1000)},
       {"BudgetThisYear", Series(2)},
       {"BudgetLastYear", Series(3)},
       {"BudgetNextYear", Series(4)}},
      {{"AccountCode", "2100000"},
       {"Description", "Deposits"},
       {"FinCategory", 3},
       {"RepCategory", 13},
       {"ThisYear", Series(1)},
       {"LastYear", Series(1000)},
       {"BudgetThisYear", Series(0, 7)}},
      // A main account of category 3 with sub-accounts: left out of category totals.
      {{"AccountCode", "2200000"},
       {"Description", "Loans"},
       {"FinCategory", 3},
       {"MainAccountFlag", 1},
       {"ThisYear", Series(0, 500)},
       {"LastYear", Series(0, 500)},
       {"BudgetThisYear", Series(0, 500)}},
      // Between them in code order but of another category.
      {{"AccountCode", "2050000"},
       {"Description", "Stock"},
       {"FinCategory", 4},
       {"RepCategory", 12},
       {"ThisYear", Series(0, 1e6)}},
      // Income statement, category 85 (I5); and category 82 with reporting category 12.
      {{"AccountCode", "3000000"},
       {"Description", "Sales"},
       {"FinCategory", 85},
       {"RepCategory", 12},
       {"ThisYear", Series(10)},
       {"LastYear", Series(1000)},
       {"BudgetThisYear", Series(20)}},
      {{"AccountCode", "3100000"},
       {"Description", "Other income"},
       {"FinCategory", 82},
       {"RepCategory", 12},
       {"ThisYear", Series(10)},
       {"LastYear", Series(1000)}},
      // Category 80 and 15 accounts, a bank account with foreign-currency movements, and a code that lies
      // among the numbers of a range without being one.
      {{"AccountCode", "4000000"}, {"Description", "Reserves"}, {"FinCategory", 80}},
      {{"AccountCode", "8410000"},
       {"Description", "Bank USD"},
       {"FinCategory", 20},
       {"ThisYear", Series(1)},
       {"LastYear", Series(1000)}},
      {{"AccountCode", "20000A0"}, {"Description", "Not a number"}, {"FinCategory", 40}, {"ThisYear", Series(0, 1e9)}},
  });
  json files = {{"accmas.dat", accounts},
                {"acccbcur.dat",
                 json::array({{{"AccountCode", "8410000"}, {"ThisYear", Series(0.5)}, {"LastYear", Series(50)}}})},
                {"accfcat.dat", json::array({{{"Number", 5}, {"Description", "Fixed assets"}},
                                             {{"Number", 85}, {"Description", "Sales"}}})},
                {"accrcat.dat", json::array({{{"Number", 12}, {"Description", "Trading"}}})}};
  if (version >= 5) {
    files["accmas.dat"][0]["GaapCode"] = "GA100";
    files["accmas.dat"][1]["GaapCode"] = "GA999";
    files["ACCGAAP.DAT"] = json::array({{{"GaapCode", "GA100"}, {"Description", "Trade receivables"}}});
  }
  if (version >= 6) {
    // History year k of account 2000000: opening 100 k, movement of period r r + 10 k, budget 5 r.
    json opening = json::array(), balance = json::array(), budget = json::array();
    for (int k = 1; k <= 5; ++k) {
      opening.push_back(100.0 * k);
      balance.push_back(Series(1, 10.0 * k));
      budget.push_back(Series(5));
    }
    files["accmasb.dat"] = json::array({
        {{"AccountCode", "2000000"},
         {"HistOpening", opening},
         {"HistBalance", balance},
         {"HistBudget", json::array({json::array({5, -5, 3, -3, 1}), json::array({5, -5, 3, -3, 1})})}},
        {{"AccountCode", "2100000"}, {"HistOpening", opening}, {"HistBalance", balance}, {"HistBudget", budget}},
        {{"AccountCode", "3000000"}, {"HistOpening", opening}, {"HistBalance", balance}, {"HistBudget", budget}},
    });
  }
  return DataSetFixture::Company(version, files);
}

}  // namespace tallyx::testing
