/*
 * Checks the ledger record layouts and the accessors built on them, for customers, suppliers,
 * categories, deliveries, currencies, users and parameter files. The layout tests query LayoutOf
 * tables directly: documented offsets and widths, fields absent in a version, and elements that
 * must stay inside their record's length. LedgerFiles produces a JSON company description for a
 * version code; LedgerFilesTest opens files from it through one session and FileGuard, positions
 * buffers with the Find functions, and reads them through accessor classes. A round trip builds,
 * dumps and rebuilds every version, and the last test totals the demo company's ledgers against
 * their control accounts.
 */
#include "pastel/customers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "btrieve/engine.h"
#include "dataset/dump.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "pastel/price_lists.h"
#include "support/fixture.h"
#include "support/source_tree.h"

namespace tallyx::pastel {
namespace {

using dataset::DumpDataSet;
using nlohmann::json;
using testing::DataSetFixture;

// The files the layout-wide tests walk; the round trip also expects each of them in the dump,
// except the supplier categories before version 6.
const FileId kLedgerFiles[] = {FileId::kAccmasd,  FileId::kAccmasc, FileId::kAccdcat, FileId::kAccccat,
                               FileId::kAccdeliv, FileId::kAccoi,   FileId::kAccsale, FileId::kAccprmdc,
                               FileId::kAccfcurr, FileId::kAccuser, FileId::kAccprmst};
// Only these codes are built and checked; nothing between 9 and 17 is exercised.
const int16_t kVersionCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20};

// Offsets as the record layouts document them; i is the element (1-based; for the 0-based parameter tables
// element n + 1).
TEST(LedgerLayouts, FieldsSitAtTheirDocumentedOffsets) {
  // Expected place of element i of a field in one version. For example, SalesLastYear element 13
  // in version 4 sits at 360 + 96, past twelve 8-byte elements, and PostalAddress element 5 sits
  // at 464 + 120, past four 30-byte lines.
  struct Case {
    FileId file;
    const char* field;
    int16_t version;
    int i;
    int offset;
    int width;
  } cases[] = {
      {FileId::kAccmasd, "CustomerCode", 1, 1, 2, 6},
      {FileId::kAccmasd, "SalesLastYear", 4, 13, 360 + 96, 8},
      {FileId::kAccmasd, "PostalAddress", 20, 5, 464 + 120, 30},
      {FileId::kAccmasd, "CreditLimit", 1, 1, 660, 4},
      {FileId::kAccmasd, "UserField", 7, 5, 878 + 64, 16},
      {FileId::kAccmasd, "LoyaltyCard", 2, 1, 1055, 16},
      {FileId::kAccmasd, "CashAccount", 3, 1, 1090, 1},
      {FileId::kAccmasd, "CreateDate", 5, 1, 1092, 4},
      {FileId::kAccmasd, "PassportNumber", 8, 1, 1353, 20},
      {FileId::kAccmasc, "Name", 5, 1, 6, 40},
      {FileId::kAccmasc, "Name", 6, 1, 8, 40},
      {FileId::kAccmasc, "DeliveryAddress", 1, 2, 724 + 30, 30},
      {FileId::kAccmasc, "UserField", 2, 1, 1082, 16},
      {FileId::kAccmasc, "UserField", 6, 5, 1084 + 64, 16},
      {FileId::kAccmasc, "Email", 1, 1, 1124, 50},
      {FileId::kAccmasc, "Email", 4, 1, 1204, 50},
      {FileId::kAccmasc, "Ship", 1, 1, 1188, 16},
      {FileId::kAccmasc, "ContraAccount", 5, 1, 1293, 7},
      {FileId::kAccmasc, "ContraAccount", 19, 1, 1295, 7},
      {FileId::kAccmasc, "CreateDate", 5, 1, 1333, 4},
      {FileId::kAccmasc, "CreateDate", 6, 1, 1335, 4},
      {FileId::kAccmasc, "CreateDate", 7, 1, 1333, 4},
      {FileId::kAccmasc, "BankRelation", 8, 1, 1572, 2},
      {FileId::kAccccat, "Description", 6, 1, 2, 30},
      {FileId::kAccdeliv, "DeliveryAddress", 3, 5, 78 + 120, 30},
      {FileId::kAccdeliv, "Email", 7, 1, 228, 50},
      {FileId::kAccdeliv, "Email", 8, 1, 228, 200},
      {FileId::kAccdeliv, "EmailStmt", 20, 1, 660, 200},
      {FileId::kAccoi, "GroupRef", 5, 1, 8, 8},
      {FileId::kAccoi, "Reference", 1, 1, 30, 8},
      {FileId::kAccoi, "Reference", 6, 1, 47, 25},
      {FileId::kAccoi, "Description", 4, 1, 74, 36},
      {FileId::kAccoi, "ForeignTax", 20, 1, 96, 8},
      {FileId::kAccsale, "CommissionPct", 8, 5, 512 + 32, 8},
      {FileId::kAccsale, "Picture", 1, 1, 553, 15},
      {FileId::kAccprmdc, "UserFieldName", 1, 1, 644, 20},
      {FileId::kAccprmdc, "UserFieldName", 5, 2, 667, 20},
      {FileId::kAccprmdc, "UserFieldName", 6, 5, 729, 20},
      {FileId::kAccprmdc, "SettlementPct", 20, 30, 1054 + 120, 4},
      {FileId::kAccprmdc, "SettlementDaysOf", 3, 1, 1184, 2},
      {FileId::kAccprmdc, "SettlementKind", 1, 1, 1144, 1},
      {FileId::kAccprmdc, "SettlementKind", 2, 30, 1277, 1},
      {FileId::kAccprmdc, "AgeingDays", 20, 1, 1280, 2},
      {FileId::kAccprmdc, "AgeingDays", 20, 99, 1476, 2},
      {FileId::kAccprmdc, "AgeingDays", 1, 47, 1370, 2},
      {FileId::kAccprmdc, "SettlementPct", 1, 22, 1140, 4},
      {FileId::kAccprmdc, "AgeingDays", 4, 15, 1306, 2},
      {FileId::kAccprmdc, "TermsKind", 6, 1, 1479, 1},
      {FileId::kAccprmdc, "TermsKind", 5, 31, 1507, 1},
      {FileId::kAccprmdc, "TermsKind", 1, 1, 1373, 1},
      {FileId::kAccprmdc, "ProcessFlag", 2, 1, 1578, 1},
      {FileId::kAccprmdc, "ProcessFlag", 7, 1, 1580, 1},
      {FileId::kAccfcurr, "VarianceAccount", 1, 1, 230, 6},
      {FileId::kAccfcurr, "VarianceAccount", 3, 1, 230, 8},
      {FileId::kAccfcurr, "VarianceAccount", 4, 1, 230, 7},
      {FileId::kAccfcurr, "Symbol", 1, 1, 246, 3},
      {FileId::kAccfcurr, "Symbol", 2, 1, 248, 3},
      {FileId::kAccfcurr, "RateMethod", 1, 1, 251, 1},
      {FileId::kAccfcurr, "RateMethod", 3, 1, 253, 1},
      {FileId::kAccfcurr, "RateMethod", 20, 1, 252, 1},
      {FileId::kAccfcurr, "RateLastYear", 9, 13, 126 + 96, 8},
      {FileId::kAccuser, "UserName", 4, 1, 9, 10},
      {FileId::kAccuser, "UserType", 2, 1, 238, 2},
      {FileId::kAccuser, "UserType", 3, 1, 275, 2},
      {FileId::kAccprmst, "PriceListName", 2, 3, 25, 12},
      {FileId::kAccprmst, "PriceListName", 3, 10, 181, 20},
  };
  for (const Case& c : cases) {
    const FileLayout& layout = LayoutOf(c.file);
    // Locate yields nothing when the field or element does not exist in that version; the result
    // is dereferenced only after the ASSERT_TRUE has passed.
    auto where = layout[c.field].Locate(c.version, c.i);
    ASSERT_TRUE(where) << layout.file_name << " " << c.field << " version " << c.version;
    EXPECT_EQ(where->offset, c.offset) << layout.file_name << " " << c.field << " version " << c.version;
    EXPECT_EQ(where->width, c.width) << layout.file_name << " " << c.field << " version " << c.version;
  }
  // Field, version and element combinations that Locate must report as absent. For example,
  // AgeingDays in version 20 stops at element 99, at 1280 + 98 * 2 = 1476, so element 100 is
  // absent.
  struct Missing {
    FileId file;
    const char* field;
    int16_t version;
    int i;
  } missing[] = {
      {FileId::kAccmasd, "LoyaltyProgram", 1, 1},
      {FileId::kAccmasd, "CashAccount", 2, 1},
      {FileId::kAccmasd, "CreateDate", 4, 1},
      {FileId::kAccmasd, "CustName", 7, 1},
      {FileId::kAccmasc, "CategoryNo", 5, 1},
      {FileId::kAccmasc, "UserField", 1, 1},
      {FileId::kAccmasc, "ContraAccount", 1, 1},
      {FileId::kAccmasc, "CreateDate", 4, 1},
      {FileId::kAccmasc, "SupName", 7, 1},
      {FileId::kAccccat, "Number", 5, 1},
      {FileId::kAccdeliv, "ContactDocs", 7, 1},
      {FileId::kAccprmdc, "ProcessFlag", 1, 1},
      {FileId::kAccprmdc, "SettlementPct", 20, 31},
      {FileId::kAccprmdc, "AgeingDays", 20, 101},
      // Entries that would share bytes with the next field lie outside their tables.
      {FileId::kAccprmdc, "AgeingDays", 20, 100},
      {FileId::kAccprmdc, "AgeingDays", 1, 48},
      {FileId::kAccprmdc, "SettlementPct", 1, 23},
      {FileId::kAccprmst, "PriceListName", 1, 4},
      {FileId::kAccprmst, "PriceListName", 20, 11},
  };
  for (const Missing& m : missing) {
    EXPECT_FALSE(LayoutOf(m.file)[m.field].Locate(m.version, m.i)) << m.field << " version " << m.version;
  }
}

// Every element of every field either lies inside the record of its version or is absent there.
TEST(LedgerLayouts, NoFieldReachesPastItsRecord) {
  // For each file and version code, every element that Locate finds must end at or before that
  // version's record length.
  for (FileId id : kLedgerFiles) {
    const FileLayout& layout = LayoutOf(id);
    ASSERT_TRUE(layout.HasFields()) << layout.file_name;
    for (int16_t version : kVersionCodes) {
      // A length of 0 fails the EXPECT_GT below for any element that is still located, so a
      // version with fields must also have a record length.
      const int length = layout.RecordLengthOf(version);
      for (const Field& f : layout.fields) {
        for (int i = 1; i <= f.count; ++i) {
          auto where = f.Locate(version, i);
          if (!where) continue;
          EXPECT_GT(length, 0) << layout.file_name << " " << f.name << " version " << version;
          EXPECT_LE(where->offset + where->width, length)
              << layout.file_name << " " << f.name << " version " << version;
        }
      }
    }
  }
}

// One record of each file, as every version that has the file stores it.
json LedgerFiles(int version) {
  // Base records that every built version receives; fields that only later layouts define are
  // added further down, each guarded by the first version that has it.
  json files = {
      {"accmasd.dat",
       {{{"CustomerCode", "C001"},
         {"CategoryNo", 2},
         {"Name", "Atlantic Hardware"},
         {"BalanceThisYear", {100.5, -20.25}},
         {"SalesLastYear", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.75})},
         {"PostalAddress", {"  PO Box 12", "Paarden Eiland"}},
         {"DiscountPct", 1250},
         {"LastCreditDate", "2024-05-31"},
         {"OpenItem", 1},
         {"MonthTerms", 2},
         {"CurrencyNo", 2},
         {"CreditLimit", 150000},
         {"UserField", {"", "", "", "", "Fifth"}},
         {"Ship", "Road"}},
        {{"CustomerCode", "C002"}, {"CategoryNo", 1}, {"Blocked", 2}}}},
      {"accmasc.dat",
       {{{"SupplierCode", "S001"},
         {"Name", "Karoo Paper"},
         {"PurchasesThisYear", {0, 9.5}},
         {"DeliveryAddress", {"", "", "  Dock 4"}},
         {"Email", "sales@karoo.example"},
         {"Freight", "Rail"},
         {"TermsDays", 45}}}},
      {"accdcat.dat", {{{"Number", 1}, {"Description", "Trade"}}, {{"Number", 2}, {"Description", "Export"}}}},
      {"accdeliv.dat",
       {{{"CustomerCode", "C001"}, {"DeliveryCode", ""}, {"Contact", "Mary"}, {"Email", "mary@example.com"}},
        {{"CustomerCode", "C001"}, {"DeliveryCode", "001"}, {"Contact", "Site"}, {"DeliveryAddress", {" Erf 9"}}}}},
      {"accsale.dat",
       {{{"SalesCode", "AB"},
         {"Name", "Anna"},
         {"CommissionOnProfit", 1},
         {"TargetAmount", {0, 2000.0}},
         {"Picture", "anna.jpg"}}}},
      {"accfcurr.dat",
       {{{"CurrencyNo", 2},
         {"Description", "US Dollar"},
         {"RateThisYear", {18.25}},
         {"VarianceAccount", "390000"},
         {"DecimalSeparator", 46},
         {"Symbol", "$"},
         {"RateMethod", 1}}}},
      {"accuser.dat", {{{"UserNo", 7}, {"UserName", "ANNA"}, {"UserType", 3}}}},
      {"accprmSt.dat", {{{"PriceListName", {"Retail", "Trade", "Export"}}}}},
  };
  if (version >= 8) {
    files["accmasd.dat"][0]["CustSurname"] = "Jacobs";
    files["accmasc.dat"][0]["PassportNumber"] = "P123";
    files["accdeliv.dat"][0]["EmailStmt"] = "statements@example.com";
  }
  // Supplier categories exist only from version 6; SupplierCategoriesOnlyFromVersion6 relies on
  // version 5 having no such file.
  if (version >= 6) files["ACCCCAT.dat"] = {{{"Number", 3}, {"Description", "Importers"}}};
  if (version >= 3) files["accmasd.dat"][0]["CashAccount"] = 1;
  if (version >= 5) files["accmasd.dat"][0]["CreateDate"] = "2019-04-01";
  json ageing = json::array();
  // 31 ageing entries, n from 0 to 30, all zero except n = 14, which holds 14; ParameterTables
  // reads them back.
  for (int n = 0; n <= 30; ++n) ageing.push_back(n == 14 ? 14 : 0);
  files["accprmdc.dat"] = {{{"UserFieldName", {"Region"}},
                            {"SettlementPct", json::array({250})},
                            {"SettlementKind", {"I"}},
                            {"AgeingDays", ageing},
                            {"TermsKind", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "I"}}}};
  // Version 1 has no ProcessFlag (it is listed as missing there), so the flag is set only from
  // version 2.
  if (version >= 2) files["accprmdc.dat"][0]["ProcessFlag"] = 1;
  // Three customer items and one supplier item; the round trip expects all four back.
  files["accoi.dat"] = {
      {{"LedgerType", "D"}, {"AccountCode", "C001"}, {"Reference", "IN1"}, {"Amount", 115.0}, {"DocKind", "1"}},
      {{"LedgerType", "D"}, {"AccountCode", "C002"}, {"Reference", "IN2"}, {"Amount", 5.0}},
      {{"LedgerType", "C"}, {"AccountCode", "C001"}, {"Reference", "SUP"}, {"Amount", -9.0}},
      {{"LedgerType", "D"},
       {"AccountCode", "C001"},
       {"Reference", "IN3"},
       {"Amount", -15.0},
       {"Description", "Credit note"}}};
  json description = DataSetFixture::Company(version, files);
  // Versions 3 and 4 are told from version 2 by these files.
  if (version == 3) description["marker_files"] = {"Accrecpt.dat"};
  if (version == 4) description["marker_files"] = {"Accusstr.dat"};
  return description;
}

class LedgerFilesTest : public ::testing::Test {
 protected:
  // Sets the session's version and path before opening, so the FileGuard opens the file from this
  // company in this layout; returns null if the open fails.
  PastelFile* Open(FileId id, const DataSetFixture& data, int16_t version) {
    session_.version = version;
    session_.company_path = data.dir();
    return files_.Open(id) ? session_.Loaded(id) : nullptr;
  }
  template <typename T>
  T Read(FileId id) const {
    return T(session_.File(id));
  }

  Session session_{&btrieve::EngineBtrCall};
  FileGuard files_{session_};
};

TEST_F(LedgerFilesTest, CustomerAccessorsInEachLayout) {
  // The versions straddle the layout changes under test: CashAccount from 3, CreateDate from 5 and
  // CustSurname from 8.
  for (int16_t version : {1, 2, 3, 5, 8, 20}) {
    SCOPED_TRACE(version);
    DataSetFixture data(LedgerFiles(version));
    PastelFile* accmasd = Open(FileId::kAccmasd, data, version);
    ASSERT_NE(accmasd, nullptr);
    ASSERT_EQ(FindCustomer(accmasd, "C001"), 0);
    const Accmasd c(*accmasd);
    EXPECT_EQ(c.CustomerCode(), "C001");
    EXPECT_EQ(c.CategoryNo(), 2);
    EXPECT_EQ(c.Name(), "Atlantic Hardware");
    EXPECT_EQ(c.BalanceThisYear(2), -20.25);
    EXPECT_EQ(c.SalesLastYear(13), 7.75);
    EXPECT_EQ(c.SalesLastYear(14), 0);
    EXPECT_EQ(c.PostalAddress(1), "  PO Box 12");
    EXPECT_EQ(c.PostalAddress(2), "Paarden Eiland");
    EXPECT_EQ(c.PostalAddress(6), "");
    EXPECT_EQ(c.DiscountPct(), 1250);
    EXPECT_EQ(c.DiscountPercent(), 12.5);
    EXPECT_EQ(c.LastCreditDate(), (platform::Date{2024, 5, 31}));
    EXPECT_TRUE(c.OpenItem());
    EXPECT_EQ(c.MonthTerms(), 2);
    EXPECT_EQ(c.CurrencyNo(), 2);
    EXPECT_EQ(c.CreditLimit(), 150000);
    EXPECT_EQ(c.UserField(5), "Fifth");
    EXPECT_EQ(c.Ship(), "Road");
    EXPECT_EQ(c.CashAccount(), version >= 3);
    // Before version 5 the field is absent and reads as the neutral date.
    EXPECT_EQ(c.CreateDate(), (version >= 5 ? platform::Date{2019, 4, 1} : platform::Date{1980, 1, 1}));
    EXPECT_EQ(c.CustSurname(), version >= 8 ? "Jacobs" : "");
    // The documented bytes hold what the accessors read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(accmasd->Record().data()) + 8, 8), "Atlantic");
    int16_t discount;
    std::memcpy(&discount, accmasd->Record().data() + 636, 2);
    EXPECT_EQ(discount, 1250);

    ASSERT_EQ(FindCustomer(accmasd, "C002"), 0);
    EXPECT_FALSE(c.Blocked());  // only 1 means blocked
    // The second record has no OpenItem value, so it reads false.
    EXPECT_FALSE(c.OpenItem());
  }
}

TEST_F(LedgerFilesTest, SupplierAccessorsInEachLayout) {
  // Version 6 moves the supplier name from byte 6 to byte 8 and adds CategoryNo.
  for (int16_t version : {1, 2, 5, 6, 7, 8}) {
    SCOPED_TRACE(version);
    DataSetFixture data(LedgerFiles(version));
    PastelFile* accmasc = Open(FileId::kAccmasc, data, version);
    ASSERT_NE(accmasc, nullptr);
    ASSERT_EQ(FindSupplier(accmasc, "S001"), 0);
    const Accmasc s(*accmasc);
    EXPECT_EQ(s.SupplierCode(), "S001");
    EXPECT_EQ(s.Name(), "Karoo Paper");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(accmasc->Record().data()) + (version >= 6 ? 8 : 6), 5),
              "Karoo");
    // Before version 6 CategoryNo is absent and reads -1; from 6 it exists but was never set, so
    // it reads 0.
    EXPECT_EQ(s.CategoryNo(), version >= 6 ? 0 : -1);
    EXPECT_EQ(s.PurchasesThisYear(2), 9.5);
    EXPECT_EQ(s.DeliveryAddress(3), "  Dock 4");
    EXPECT_EQ(s.Email(), "sales@karoo.example");
    EXPECT_EQ(s.Freight(), "Rail");
    EXPECT_EQ(s.TermsDays(), 45);
    EXPECT_EQ(s.PassportNumber(), version >= 8 ? "P123" : "");
  }
  Session unopened(&btrieve::EngineBtrCall);
  // A session that never opened the file also reads -1.
  EXPECT_EQ(Accmasc(unopened.File(FileId::kAccmasc)).CategoryNo(), -1);
}

// A failed lookup leaves the old record in the buffer but reads as neutral; the next lookup of the old code
// must therefore ask the record manager, not answer from the buffer.
TEST_F(LedgerFilesTest, FailedLookupsReadNeutralAndAreNotShortCut) {
  DataSetFixture data(LedgerFiles(20));
  PastelFile* accmasd = Open(FileId::kAccmasd, data, 20);
  ASSERT_NE(accmasd, nullptr);
  const Accmasd c(*accmasd);
  EXPECT_NE(FindCustomer(accmasd, ""), 0);  // a freshly opened, zeroed buffer holds no customer
  ASSERT_EQ(FindCustomer(accmasd, "C001"), 0);
  // Trailing spaces in the code still match the stored C001.
  EXPECT_EQ(FindCustomer(accmasd, "C001  "), 0);
  // After the failed lookup the buffer still holds C001, yet the accessors below read neutral
  // values.
  EXPECT_EQ(FindCustomer(accmasd, "NOSUCH"), btrieve::status::kKeyNotFound);
  EXPECT_EQ(c.Name(), "");
  EXPECT_EQ(c.CreditLimit(), 0);
  EXPECT_EQ(c.LastCreditDate(), (platform::Date{1980, 1, 1}));
  // Looking up the same code again must reach the record manager and refill the buffer.
  ASSERT_EQ(FindCustomer(accmasd, "C001"), 0);
  EXPECT_EQ(c.Name(), "Atlantic Hardware");
  EXPECT_EQ(FindCustomer(accmasd, "C0011234"), btrieve::status::kKeyNotFound);  // cut to C00112
  EXPECT_EQ(FindCustomer(nullptr, "C001"), btrieve::status::kKeyNotFound);

  PastelFile* accdcat = Open(FileId::kAccdcat, data, 20);
  ASSERT_NE(accdcat, nullptr);
  ASSERT_EQ(FindCustomerCategory(accdcat, 2), 0);
  EXPECT_EQ(Category(*accdcat).Description(), "Export");
  // 65538 is not cut to 2; the failed lookup makes the description read empty, and a repeat lookup
  // of 2 restores it.
  EXPECT_EQ(FindCustomerCategory(accdcat, 2 + 65536), btrieve::status::kKeyNotFound);
  EXPECT_EQ(Category(*accdcat).Description(), "");
  EXPECT_EQ(FindCustomerCategory(accdcat, 2), 0);
  EXPECT_EQ(Category(*accdcat).Description(), "Export");
  // No category 0 exists, so the lookup fails.
  EXPECT_EQ(FindCustomerCategory(accdcat, 0), btrieve::status::kKeyNotFound);
}

TEST_F(LedgerFilesTest, DeliveryRecords) {
  DataSetFixture data(LedgerFiles(20));
  PastelFile* accdeliv = Open(FileId::kAccdeliv, data, 20);
  ASSERT_NE(accdeliv, nullptr);
  const Accdeliv d(*accdeliv);
  // Deliveries are keyed by customer code plus delivery code; the empty delivery code is the
  // customer's main contact record.
  ASSERT_EQ(FindDelivery(accdeliv, "C001", ""), 0);
  EXPECT_EQ(d.Contact(), "Mary");
  EXPECT_EQ(d.Email(), "mary@example.com");
  EXPECT_EQ(d.EmailStmt(), "statements@example.com");
  ASSERT_EQ(FindDelivery(accdeliv, "C001 ", "001"), 0);
  EXPECT_EQ(d.Contact(), "Site");
  EXPECT_EQ(d.DeliveryAddress(1), " Erf 9");
  // C001 is the only customer with deliveries; after this miss the contact reads empty until C001
  // is found again.
  EXPECT_EQ(FindDelivery(accdeliv, "C002", ""), btrieve::status::kKeyNotFound);
  EXPECT_EQ(d.Contact(), "");
  ASSERT_EQ(FindDelivery(accdeliv, "C001", ""), 0);
  EXPECT_EQ(d.Contact(), "Mary");
  EXPECT_EQ(FindDelivery(nullptr, "C001", ""), btrieve::status::kKeyNotFound);
}

TEST_F(LedgerFilesTest, SupplierCategoriesOnlyFromVersion6) {
  DataSetFixture older(LedgerFiles(5));
  // Version 5 has no supplier-category file, so the open yields null; the lookup on the unloaded
  // file fails and the category reads empty.
  EXPECT_EQ(Open(FileId::kAccccat, older, 5), nullptr);
  EXPECT_NE(FindSupplierCategory(session_.Loaded(FileId::kAccccat), 3), 0);
  EXPECT_EQ(Category(session_.File(FileId::kAccccat)).Description(), "");
  DataSetFixture data(LedgerFiles(6));
  PastelFile* accccat = Open(FileId::kAccccat, data, 6);
  ASSERT_NE(accccat, nullptr);
  ASSERT_EQ(FindSupplierCategory(accccat, 3), 0);
  EXPECT_EQ(Category(*accccat).Description(), "Importers");
  // -70000 lies outside 16 bits and finds nothing rather than a truncated number.
  EXPECT_EQ(FindSupplierCategory(accccat, -70000), btrieve::status::kKeyNotFound);
  EXPECT_EQ(Category(*accccat).Description(), "");
}

TEST_F(LedgerFilesTest, CustomersOfACategory) {
  json description = LedgerFiles(20);
  // A000 joins category 2 and Z999 adds category 3, so the walk must skip C002 (category 1) and
  // Z999.
  description["files"]["accmasd.dat"].push_back({{"CustomerCode", "A000"}, {"CategoryNo", 2}});
  description["files"]["accmasd.dat"].push_back({{"CustomerCode", "Z999"}, {"CategoryNo", 3}});
  DataSetFixture data(description);
  PastelFile* accmasd = Open(FileId::kAccmasd, data, 20);
  ASSERT_NE(accmasd, nullptr);
  std::vector<std::string> seen;
  const auto collect = [&](const PastelFile& f) { seen.push_back(Accmasd(f).CustomerCode()); };
  // The walk returns the number of matches and calls back once per match, A000 before C001.
  EXPECT_EQ(WalkCustomerCategory(accmasd, 2, collect), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"A000", "C001"}));
  EXPECT_EQ(WalkCustomerCategory(accmasd, 4, collect), 0);
  // 65538 is not taken as category 2.
  EXPECT_EQ(WalkCustomerCategory(accmasd, 2 + 65536, collect), 0);
}

TEST_F(LedgerFilesTest, ParameterTables) {
  for (int16_t version : {1, 4, 20}) {
    SCOPED_TRACE(version);
    DataSetFixture data(LedgerFiles(version));
    PastelFile* prmdc = Open(FileId::kAccprmdc, data, version);
    ASSERT_NE(prmdc, nullptr);
    ASSERT_EQ(ReadParameterRecord(prmdc), 0);
    const Accprmdc p(*prmdc);
    EXPECT_EQ(p.UserFieldName(1), "Region");
    EXPECT_EQ(p.UserFieldName(2), "");
    EXPECT_EQ(p.SettlementPct(1), 250);
    EXPECT_EQ(p.SettlementKind(1), "I");
    EXPECT_EQ(p.ProcessFlag(), version >= 2 ? 1 : 0);
    // n is the 0-based table index. Where no ageing is stored, the period defaults to 30 days, and
    // out-of-range indices (-1 and 100) read as 0 days with terms kind "I".
    struct Case {
      int n;
      int ageing;
      int period_days;
      const char* kind;
    } cases[] = {{14, 14, 14, "I"}, {0, 0, 30, ""}, {15, 0, 30, ""}, {-1, 0, 30, "I"}, {100, 0, 30, "I"}};
    for (const Case& c : cases) {
      EXPECT_EQ(p.AgeingDays(c.n), c.ageing) << c.n;
      EXPECT_EQ(p.AgeingPeriodDays(c.n), c.period_days) << c.n;
      EXPECT_EQ(p.TermsKind(c.n), c.kind) << c.n;
    }
    // Indices 0 and 31 fall outside the settlement table and read as zero or empty.
    for (int n : {0, 31}) {
      EXPECT_EQ(p.SettlementPct(n), 0);
      EXPECT_EQ(p.SettlementDaysOf(n), 0);
      EXPECT_EQ(p.SettlementKind(n), "");
    }
  }
  // Without the record: the special neutral values.
  Session unopened(&btrieve::EngineBtrCall);
  const Accprmdc none(unopened.File(FileId::kAccprmdc));
  // The neutral user-field name is a label carrying the two-digit field number.
  EXPECT_EQ(none.UserFieldName(3), "User defined 03:");
  EXPECT_EQ(none.TermsKind(14), "I");
  EXPECT_EQ(none.SettlementKind(1), "");
  EXPECT_EQ(none.AgeingPeriodDays(14), 30);
}

TEST_F(LedgerFilesTest, PriceListNames) {
  // Version 2 holds three 12-byte names and version 3 ten 20-byte names, so slot 4 is an empty
  // name in 3 but outside the table in 2.
  for (int16_t version : {2, 3}) {
    DataSetFixture data(LedgerFiles(version));
    PastelFile* prmst = Open(FileId::kAccprmst, data, version);
    ASSERT_NE(prmst, nullptr);
    ASSERT_EQ(ReadParameterRecord(prmst), 0);
    EXPECT_EQ(PriceListNameOf(*prmst, 2), "Trade") << version;
    EXPECT_EQ(PriceListNameOf(*prmst, 3), "Export") << version;
    EXPECT_EQ(PriceListNameOf(*prmst, 4), version >= 3 ? "" : "<unknown>");
    // Slots 0 and 11 lie outside both tables.
    EXPECT_EQ(PriceListNameOf(*prmst, 11), "<unknown>");
    EXPECT_EQ(PriceListNameOf(*prmst, 0), "<unknown>");
  }
  Session unopened(&btrieve::EngineBtrCall);
  // Without the record every slot reads "<unknown>".
  EXPECT_EQ(PriceListNameOf(unopened.File(FileId::kAccprmst), 1), "<unknown>");
}

// Build, dump, build the dump and dump again: the same description, in every version code.
TEST(LedgerLayouts, RoundTripThroughBuildAndDumpInEveryVersion) {
  for (int16_t version : kVersionCodes) {
    SCOPED_TRACE(version);
    DataSetFixture first(LedgerFiles(version));
    // DumpDataSet reads the built directory back into a description, together with the detected
    // version code.
    const json dump = DumpDataSet(&btrieve::EngineBtrCall, first.dir());
    ASSERT_EQ(dump["version"], version);
    for (FileId id : kLedgerFiles) {
      const FileLayout& layout = LayoutOf(id);
      // The supplier-category file exists only from version 6.
      if (id == FileId::kAccccat && version < 6) continue;
      EXPECT_TRUE(dump["files"].contains(layout.file_name)) << layout.file_name;
    }
    EXPECT_EQ(dump["files"]["accmasd.dat"][0]["Name"], "Atlantic Hardware");
    EXPECT_EQ(dump["files"]["accoi.dat"].size(), 4u);
    EXPECT_EQ(dump["files"]["accfcurr.dat"][0]["VarianceAccount"], "390000");
    EXPECT_EQ(dump["files"]["accprmSt.dat"][0]["PriceListName"], json({"Retail", "Trade", "Export"}));
    DataSetFixture second(dump);
    // Building from the dump and dumping again must reproduce it exactly, so the dump is a fixed
    // point of build followed by dump.
    EXPECT_EQ(DumpDataSet(&btrieve::EngineBtrCall, second.dir()), dump);
  }
}

// The demo's customer and supplier movements add up, period by period, to their control accounts.
TEST(DemoCompany, LedgersAgreeWithTheirControlAccounts) {
  // Reads the demo company description from the source tree, not from a built directory.
  std::ifstream in(tallyx::testing::SourcePath("demo/company.json"));
  ASSERT_TRUE(in);
  const json demo = json::parse(in);
  const json& files = demo["files"];
  const json& parameters = files["accprmgl.dat"][0];
  struct Ledger {
    const char* file;
    const char* control_field;
  } ledgers[] = {{"accmasd.dat", "CustomerControlAccount"}, {"accmasc.dat", "SupplierControlAccount"}};
  for (const Ledger& ledger : ledgers) {
    json control;
    // The control account is the GL master record whose code equals the parameter's control field;
    // if several match, the last one is kept.
    for (const json& account : files["accmas.dat"]) {
      if (account["AccountCode"] == parameters[ledger.control_field]) control = account;
    }
    ASSERT_TRUE(control.is_object()) << ledger.control_field;
    // At least four accounts per ledger, so the totals are not trivially one account's figures.
    ASSERT_GE(files[ledger.file].size(), 4u);
    for (const char* year : {"ThisYear", "LastYear"}) {
      const std::string balance = std::string("Balance") + year;
      // Thirteen periods; an account with a shorter balance array adds nothing for the missing
      // periods, and the control account is read under "ThisYear" and "LastYear" rather than under
      // the Balance names.
      for (size_t r = 0; r < 13; ++r) {
        double sum = 0;
        for (const json& account : files[ledger.file]) {
          if (account.contains(balance) && r < account[balance].size()) sum += account[balance][r].get<double>();
        }
        const double expected = r < control[year].size() ? control[year][r].get<double>() : 0.0;
        // The tolerance of half a cent absorbs floating-point rounding in the sums.
        EXPECT_NEAR(sum, expected, 0.005) << ledger.file << " " << year << " period " << r + 1;
      }
    }
  }
}

}  // namespace
}  // namespace tallyx::pastel
