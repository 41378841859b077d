// A small company with a few records in every master list, for the finder and retrieve tests, in any
// version code. GL codes follow the version's length (6 characters for code 1, else 7). Customer SMITH1
// matches "smith" only through its name; C002 only through its contact; 000123 keeps its zeros only as text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/engine.h"
#include "pastel/session.h"
#include "support/fixture.h"

namespace tallyx::testing {

// "1000000" in version 20, "100000" in version 1: main account `main`, sub-account `sub`.
inline std::string GLCode(int version, const std::string& main, const std::string& sub = "000") {
  // Version 1 keeps only the first three characters of `main` before appending `sub`: GLCode(1,
  // "1000") gives "100" + "000" = "100000" (6 characters), while GLCode(20, "1000") gives
  // "1000000" (7). Sub-account "010" on main "1000" gives "1000010" in version 20.
  return (version == 1 ? main.substr(0, 3) : main) + sub;
}

// Builds a table of record arrays keyed by data file name, adding files by version, then lets
// DataSetFixture::Company turn that table into a company for the given version.
inline nlohmann::json ListsCompany(int version) {
  using nlohmann::json;
  // Five accounts, two of them under main account 1000 (subs 000 and 010). Their FinCategory
  // values 90, 5, 45 and 120 each match a Number in accfcat.dat, while categories 84 and 85 there
  // have no account. Only the 3000 account carries Blocked.
  json gl = json::array({
      {{"AccountCode", GLCode(version, "1000")}, {"Description", "Sales"}, {"FinCategory", 90}},
      {{"AccountCode", GLCode(version, "1000", "010")}, {"Description", "-Discount"}, {"FinCategory", 90}},
      {{"AccountCode", GLCode(version, "2000")}, {"Description", "1-2 Bank"}, {"FinCategory", 5}},
      {{"AccountCode", GLCode(version, "3000")}, {"Description", "=Loans"}, {"FinCategory", 45}, {"Blocked", 1}},
      {{"AccountCode", GLCode(version, "4000")}, {"Description", "Stock"}, {"FinCategory", 120}},
  });
  // Customer codes are JSON strings, so "000123" keeps its leading zeros. Its CategoryNo 0 has no
  // entry in accdcat.dat, which holds only 1 and 2. C002's only contact is in accdeliv.dat, under
  // an empty DeliveryCode. SMITH1's single UserField value lines up with the single UserFieldName
  // "Region" in accprmdc.dat. Currency 2's description is blanks only.
  json files = {
      {"accmas.dat", gl},
      {"accfcat.dat", json::array({{{"Number", 5}, {"Description", "Fixed assets"}},
                                   {{"Number", 45}, {"Description", "Loans"}},
                                   {{"Number", 84}, {"Description", "Retained"}},
                                   {{"Number", 85}, {"Description", "Sales"}},
                                   {{"Number", 90}, {"Description", "Other income"}},
                                   {{"Number", 120}, {"Description", "Expenses"}}})},
      {"accrcat.dat", json::array({{{"Number", 12}, {"Description", "Trading"}}})},
      {"accmasd.dat",
       json::array({{{"CustomerCode", "000123"}, {"Name", "Zero Padded"}, {"CategoryNo", 0}},
                    {{"CustomerCode", "C002"}, {"Name", "Blue Crane"}, {"CategoryNo", 2}, {"Blocked", 1}},
                    {{"CustomerCode", "SMITH1"},
                     {"Name", "John Smith & Sons"},
                     {"CategoryNo", 1},
                     {"PostalAddress", {"  PO Box 12", "Cape Town"}},
                     {"UserField", {"North"}}}})},
      {"accdeliv.dat", json::array({{{"CustomerCode", "C002"},
                                     {"DeliveryCode", ""},
                                     {"Contact", "Mary SMITHERS"},
                                     {"Telephone", "021 555"},
                                     {"Email", "mary@example.com"}},
                                    {{"CustomerCode", "SMITH1"}, {"DeliveryCode", "D01"}, {"Contact", "Depot"}}})},
      {"accdcat.dat",
       json::array({{{"Number", 1}, {"Description", "Trade"}}, {{"Number", 2}, {"Description", "Export"}}})},
      {"accprmdc.dat", json::array({{{"UserFieldName", {"Region"}}}})},
      {"accmasc.dat", json::array({{{"SupplierCode", "S001"}, {"Name", "Karoo Paper"}, {"Contact", "Piet"}},
                                   {{"SupplierCode", "S002"}, {"Name", "Smithfield Steel"}, {"Blocked", 1}}})},
      {"accfcurr.dat", json::array({{{"CurrencyNo", 1}, {"Description", "US Dollar"}},
                                    {{"CurrencyNo", 2}, {"Description", "  "}},
                                    {{"CurrencyNo", 3}, {"Description", "Euro"}}})},
      {"accsale.dat", json::array({{{"SalesCode", "007"}, {"Name", "Agent Bond"}}})},
      {"accjcode.dat", json::array({{{"JobCode", "J1"}, {"Description", "Job one"}}})},
      {"accgrp.dat", json::array({{{"GroupCode", "GR1"}, {"Description", "Hardware"}},
                                  {{"GroupCode", "GR2"}, {"Description", "Software"}}})},
  };
  // Item categories point at different lists by version: version 1 uses the group codes GR1/GR2
  // from accgrp.dat, and later versions use C1/C2 from accicat.dat, which is written only from
  // version 2.
  const char* c1 = version == 1 ? "GR1" : "C1";
  const char* c2 = version == 1 ? "GR2" : "C2";
  // Only A100 has a barcode, only B200 is blocked, and C300 has an empty category code, so it
  // matches no category in any version.
  files["accPrd.dat"] = json::array({
      {{"ItemCode", "A100"}, {"CategoryCode", c1}, {"Description", "Widget"}, {"Barcode", "6001"}},
      {{"ItemCode", "B200"}, {"CategoryCode", c2}, {"Description", "Gadget"}, {"Blocked", 1}},
      {{"ItemCode", "C300"}, {"CategoryCode", ""}, {"Description", "Loose part"}},
  });
  // Stores and inventory categories exist only from version 2, so version 1 companies have neither
  // file.
  if (version >= 2) {
    files["accstore.dat"] = json::array({{{"StoreCode", "001"}, {"Name", "Main store"}}});
    files["accicat.dat"] = json::array(
        {{{"CategoryCode", "C1"}, {"Description", "Tools"}}, {{"CategoryCode", "C2"}, {"Description", "Toys"}}});
  }
  // The GAAP file is added only from version 5, under an upper-case file name unlike the others.
  if (version >= 5) {
    files["ACCGAAP.DAT"] = json::array({{{"GaapCode", "GA100"}, {"Description", "Trade receivables"}}});
  }
  return DataSetFixture::Company(version, files);
}

}  // namespace tallyx::testing
