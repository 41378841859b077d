// A small company for the journal import: GL accounts (with the control and retained-income accounts), an
// open-item and a balance-forward customer, a dollar customer, an open-item supplier, a cost code, a dollar
// rate, a 14% tax type, users and entry types (5 the cash book of bank 2, in dollars). Periods run monthly from
// March 2024 (see support/fixture.h).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/fixture.h"

namespace tallyx::testing {

// The GL code as version `version` keeps it: 6 characters in version 1.
inline std::string GlCode(const std::string& code, int version) { return version == 1 ? code.substr(0, 6) : code; }

inline nlohmann::json JournalCompany(int version) {
  auto parameters = ParameterRecord();
  parameters["CustomerControlAccount"] = GlCode("8000000", version);
  parameters["SupplierControlAccount"] = GlCode("9000000", version);
  parameters["BankEntryType"] = {0, 4};  // bank 1 empty, bank 2 keyed as entry type 4 or 5
  parameters["BankCurrency"] = {0, 1};
  if (version != 1) parameters["BankAccount"] = {"", "8400000"};
  nlohmann::json names = nlohmann::json::array();
  for (const char* name : {"Receipts", "", "Journals", "Bank", "Bank USD"}) names.push_back(name);
  parameters["EntryTypeName"] = names;
  nlohmann::json files = {
      {"accprmgl.dat", {parameters}},
      {"accmas.dat",
       {{{"AccountCode", GlCode("1000000", version)}, {"FinCategory", 81}},
        {{"AccountCode", GlCode("2000000", version)}, {"FinCategory", 82}},
        {{"AccountCode", GlCode("5200000", version)}, {"FinCategory", 15}},
        {{"AccountCode", GlCode("8000000", version)}, {"FinCategory", 12}},
        {{"AccountCode", GlCode("8400000", version)}, {"FinCategory", 20}},
        {{"AccountCode", GlCode("9000000", version)}, {"FinCategory", 25}}}},
      {"accmasd.dat",
       {{{"CustomerCode", "C001"}, {"Name", "Open Item Ltd"}, {"OpenItem", 1}},
        {{"CustomerCode", "C002"}, {"Name", "Forward Ltd"}},
        {{"CustomerCode", "ABC123"}, {"Name", "Dollar Inc"}, {"CurrencyNo", 1}}}},
      {"accmasc.dat", {{{"SupplierCode", "S001"}, {"Name", "Paper Mills"}, {"OpenItem", 1}}}},
      {"accjcode.dat", {{{"JobCode", "J0001"}, {"Description", "Shop refit"}}}},
      {"accfcurr.dat", {{{"CurrencyNo", 1}, {"Description", "Dollar"}, {"RateThisYear", {18.0, 18.5, 19.0}}}}},
      {"accprmtx.dat", {{{"TaxRate", {1400}}}}},
      {"accprmSt.dat", {{{"DecimalPlaces", {0, 2, 2}}}}},
      {"accoi.dat", nlohmann::json::array()},
      {"accuser.dat", {{{"UserNo", 0}, {"UserName", "Admin"}}, {{"UserNo", 2}, {"UserName", "Clerk"}}}},
  };
  nlohmann::json company = DataSetFixture::Company(version, files);
  if (version == 3) company["marker_files"] = {"Accrecpt.dat"};  // tells version 3 from version 2
  return company;
}

}  // namespace tallyx::testing
