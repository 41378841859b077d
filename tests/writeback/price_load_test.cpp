// The price load: completing prices from the tax rate, writing them into the item-in-store records in one
// transaction, the checks that stop it with the data set untouched, and the price import file.
#include "writeback/price_load.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/inventory.h"
#include "pastel/openers.h"
#include "scripted_ui.h"
#include "support/file_text.h"
#include "support/fixture.h"
#include "writeback/rows_file.h"

namespace tallyx::writeback {
namespace {

using nlohmann::json;
using testing::DataSetFixture;
using testing::FileText;

TEST(PriceCompletion, TheMissingHalfComesFromTheTaxRate) {
  // TaxIn takes its first argument as tax-inclusive and returns the tax inside it: 115 at 15
  // percent holds 115 x 15 / 115 = 15. The sign follows the amount, and a zero rate gives no tax.
  EXPECT_DOUBLE_EQ(TaxIn(115, 15), 15);
  EXPECT_DOUBLE_EQ(TaxIn(-115, 15), -15);
  EXPECT_DOUBLE_EQ(TaxIn(115, 0), 0);
  EXPECT_DOUBLE_EQ(TaxIn(10, 14), 1.23);  // 10 x 0.122807 = 1.22807 -> 1.2281 -> 1.228 -> 1.23

  // Each case gives one exclusive and one inclusive price, zero meaning not given, plus a rate in
  // percent and the decimals kept. CompletePrices fills the missing half; when both are given, the
  // exclusive one is kept and the inclusive one is recomputed from it.
  struct Case {
    double exclusive, inclusive, rate;
    int decimals;
    double want_exclusive, want_inclusive;
  } cases[] = {
      {100, 0, 15, 2, 100, 115},
      {0, 115, 15, 2, 100, 115},
      {10.04, 0, 15, 2, 10.04, 11.55},  // 11.546 -> 11.546 -> 11.55
      {10.04, 0, 15, 0, 10.04, 12},     // 11.546 -> 11.5 -> 12: one decimal at a time
      {0, 9.99, 14, 2, 8.76, 9.99},     // 9.99 - 1.23
      {5, 7, 15, 2, 5, 5.75},           // a given exclusive price decides
      {0, 0, 15, 2, 0, 0},
  };
  for (const Case& c : cases) {
    TLoadPrice line;
    line.exclusive[0] = c.exclusive;
    line.inclusive[0] = c.inclusive;
    // The same pair also goes into future slot 9, the tenth future price, so completion runs over
    // that slot too; only list price 1 is checked.
    line.future_exclusive[9] = c.exclusive;
    line.future_inclusive[9] = c.inclusive;
    CompletePrices(line, c.rate, c.decimals);
    EXPECT_DOUBLE_EQ(line.exclusive[0], c.want_exclusive) << c.exclusive << " " << c.inclusive;
    EXPECT_DOUBLE_EQ(line.inclusive[0], c.want_inclusive) << c.exclusive << " " << c.inclusive;
  }
  // Specials and future prices round the tax on its own, then add it: 10.04 + (1.506 -> 1.51) = 11.55, and
  // at 0 decimals 10.04 + (1.506 -> 1.5 -> 2) = 12.04.
  TLoadPrice line;
  line.special_exclusive = 10.04;
  line.future_exclusive[2] = 10.04;
  // Zero decimals separates the two paths: a list price of 10.04 gives 12, while these give 12.04.
  CompletePrices(line, 15, 0);
  EXPECT_DOUBLE_EQ(line.special_inclusive, 12.04);
  EXPECT_DOUBLE_EQ(line.future_inclusive[2], 12.04);
}

// Builds a company with two items on different tax codes; HAMMER is the one whose prices complete
// at 15 percent in the tests below.
json Inventory(int version) {
  json files = {
      {"accPrd.dat", json::array({{{"ItemCode", "HAMMER"}, {"Description", "Claw hammer"}, {"SalesTax", 1}},
                                  {{"ItemCode", "SPADE"}, {"Description", "Spade"}, {"SalesTax", 2}}})},
      {"accprmtx.dat", json::array({{{"TaxRate", {1500, 0}}}})},
      {"accprmSt.dat", json::array({{{"DecimalPlaces", {0, 2, 2}}}})},
  };
  // Version 1 keeps the three prices on the item record itself. Later versions keep them per store
  // in accstkst, where HAMMER has store 001 and the blank store and SPADE only the blank store, so
  // SPADE with store 001 is not a valid pair.
  if (version == 1) {
    files["accPrd.dat"][0]["Price"] = {1.0, 2.0, 3.0};
  } else {
    files["accstklk.dat"] = json::array();
    files["accstkst.dat"] = json::array({
        {{"ItemCode", "HAMMER"}, {"StoreCode", "001"}, {"Price", {1.0, 2.0, 3.0}}, {"PriceInc", {1.15, 2.3, 3.45}}},
        {{"ItemCode", "HAMMER"}, {"StoreCode", ""}, {"Price", {4.0}}},
        {{"ItemCode", "SPADE"}, {"StoreCode", ""}, {"Price", {9.0}}},
    });
  }
  return DataSetFixture::Company(version, files);
}

class PriceLoadTest : public ::testing::Test {
 protected:
  // Must run before Load, Bytes or Read, which all use data_; each call replaces the data set, so
  // a loop can start each case afresh.
  void Make(int version) {
    version_ = version;
    data_ = std::make_unique<DataSetFixture>(Inventory(version));
    model_.data_folder = data_->dir();
  }
  // Parses the text as if it came from rows.csv; false means the headings could not all be placed,
  // as in AnUnknownHeadingIsReported.
  bool Load(std::string_view csv) { return model_.LoadTable(ParseCsvRows(csv, "rows.csv")); }
  std::string Bytes(const char* file) const { return FileText(data_->dir() + "/" + file); }
  // Reads an item in a store and gives it to `check`.
  template <typename Check>
  void Read(const std::string& item, const std::string& store, Check check) {
    // Opens a session of its own rather than using the model's, so the check sees what the import
    // left in the files.
    pastel::Session session(&btrieve::EngineBtrCall);
    session.company_path = data_->dir() + "/";
    session.version = static_cast<int16_t>(version_);
    pastel::FileGuard guard(session);
    ASSERT_TRUE(guard.OpenInventoryGroup());
    // The version 1 company has no accstkst, so no store file is passed to FindItemInStore.
    pastel::PastelFile* accstkst = version_ == 1 ? nullptr : session.Loaded(pastel::FileId::kAccstkst);
    ASSERT_EQ(pastel::FindItemInStore(accstkst, session.Loaded(pastel::FileId::kAccprd), item, store), 0);
    check(pastel::ItemInStore(pastel::ItemInStoreFile(session)));
  }

  int version_ = 20;
  std::unique_ptr<DataSetFixture> data_;
  testing::ScriptedUi ui_;
  platform::MemorySettings settings_;
  pastel::Session session_{&btrieve::EngineBtrCall};
  // Declared after session_, ui_ and settings_ because it is built from them, and members are
  // built in declaration order.
  PriceLoadModel model_{session_, ui_, settings_};
};

TEST_F(PriceLoadTest, PricesAreCompletedAndWrittenIntoTheStoreRecord) {
  // HAMMER/001 gives Exclusive 01 = 100 and Inclusive 02 = 115, so each list completes to 100/115;
  // the special of 50 gains 7.5 of tax to reach 57.5, and future price 10 of 20 becomes 23.
  Make(20);
  ASSERT_TRUE(
      Load("inventory code,Store,Exclusive 01,Inclusive 02,Exclusive 03,Exclusive Special,"
           "Exclusive Future 10,Special Until\n"
           "HAMMER,001,100,115,,50,20,2027-01-31\n"
           "SPADE,,,,,,,\n"));
  const Outcome outcome = model_.ImportPricing();
  ASSERT_TRUE(outcome.ok) << (outcome.errors.empty() ? "" : outcome.errors[0]);
  EXPECT_EQ(outcome.caption, "Loading Price");
  EXPECT_EQ(ui_.shown.at(0).heading, "Load Inventory Pricing");
  Read("HAMMER", "001", [](const pastel::ItemInStore& s) {
    EXPECT_DOUBLE_EQ(s.Price(1), 100);
    EXPECT_DOUBLE_EQ(s.PriceInc(1), 115);
    EXPECT_DOUBLE_EQ(s.Price(2), 100);
    EXPECT_DOUBLE_EQ(s.PriceInc(2), 115);
    // An empty cell leaves the price as it was.
    EXPECT_DOUBLE_EQ(s.Price(3), 3);
    EXPECT_DOUBLE_EQ(s.PriceInc(3), 3.45);
    EXPECT_DOUBLE_EQ(s.SpecialPrice(), 50);
    EXPECT_DOUBLE_EQ(s.SpecialPriceInc(), 57.5);
    EXPECT_EQ(s.SpecialStart(), (platform::Date{1980, 1, 1}));  // no Special From column
    EXPECT_EQ(s.SpecialEnd(), (platform::Date{2027, 1, 31}));
    EXPECT_DOUBLE_EQ(s.NewPrice(10), 20);
    EXPECT_DOUBLE_EQ(s.NewPriceInc(10), 23);
  });
  // The other store of the same item is untouched; the blank store is found as three zero bytes.
  Read("HAMMER", "", [](const pastel::ItemInStore& s) { EXPECT_DOUBLE_EQ(s.Price(1), 4); });
  // SPADE's row names no store and fills no price, so its blank-store record keeps 9.
  Read("SPADE", "", [](const pastel::ItemInStore& s) { EXPECT_DOUBLE_EQ(s.Price(1), 9); });
}

TEST_F(PriceLoadTest, VersionOneWritesTheItemRecordWhateverTheStore) {
  Make(1);
  // Store XYZ exists nowhere, yet the import succeeds because version 1 writes the item record;
  // Inclusive 01 of 115 completes to 100, and list 2 keeps its 2.
  ASSERT_TRUE(Load("Inventory Code,Store,Inclusive 01\nHAMMER,XYZ,115\n"));
  ASSERT_TRUE(model_.ImportPricing().ok);
  Read("HAMMER", "", [](const pastel::ItemInStore& s) {
    EXPECT_DOUBLE_EQ(s.Price(1), 100);
    EXPECT_DOUBLE_EQ(s.PriceInc(1), 115);
    EXPECT_DOUBLE_EQ(s.Price(2), 2);
  });
}

// Each case builds a fresh data set and compares the raw bytes of the file the import would write,
// before and after the failed import: the item file for version 1 and the store file otherwise.
TEST_F(PriceLoadTest, AFailedCheckWritesNothingAndSaysWhy) {
  struct Case {
    int version;
    const char* rows;
    const char* message;
  } cases[] = {
      {20, "Inventory Code,Store,Exclusive 01\nHAMMER,001,1\nSPADE,001,5\n",
       "Inventory code and Store combination is not valid Item: SPADE Store: 001"},
      {20, "Inventory Code,Inventory Description,Store,Exclusive 01\nHAMMER,,001,1\nSAW,Saw,,5\n",
       "Inventory code SAW/Saw is not valid within your company data"},
      {20, "Inventory Code,Store,Exclusive 01\nHAMMER1234567890,001,1\n", "is longer than 15 characters"},
      {20, "Inventory Code,Store,Exclusive 01\nHAMMER,0011,1\n", "Store 0011 of inventory code HAMMER is longer"},
      {20, "Inventory Code,Store,Exclusive 01\nHAMMER,001,abc\n",
       "Error processing column 3 Row No. 2\r\rInventory Code HAMMER\rInventory Details HAMMER\r\r"
       "ERROR; &#39;abc&#39; is not a valid floating point value"},
      {20, "Inventory Code,Store,Special From\nHAMMER,001,soon\n", "is not a valid date"},
      {2, "Inventory Code,Store,Exclusive 01,Inclusive Future 04\nHAMMER,001,1,5\n",
       "HAMMER/001: price list 4 is given, but this Pastel company keeps 3 price lists"},
      {1, "Inventory Code,Store,Exclusive 04\nHAMMER,,5\n", "price list 4 is given"},
  };
  for (const Case& c : cases) {
    Make(c.version);
    const char* file = c.version == 1 ? "accPrd.dat" : "accstkst.dat";
    const std::string before = Bytes(file);
    ASSERT_TRUE(Load(c.rows)) << c.rows;
    const Outcome outcome = model_.ImportPricing();
    EXPECT_FALSE(outcome.ok) << c.rows;
    ASSERT_FALSE(outcome.errors.empty()) << c.rows;
    // Only the last error is matched, and only as a substring of it.
    EXPECT_NE(outcome.errors.back().find(c.message), std::string::npos) << outcome.errors.back();
    EXPECT_EQ(Bytes(file), before) << c.rows;
  }
}

TEST_F(PriceLoadTest, AnUnknownHeadingIsReported) {
  Make(20);
  // Exclusive 11 matches no heading, so the load is refused and the grid stays empty.
  EXPECT_FALSE(Load("Inventory Code,Store,Exclusive 11\nHAMMER,001,4\n"));
  EXPECT_TRUE(model_.grid().rows.empty());
  ASSERT_EQ(model_.error_list().MessageCount(), 2u);  // the heading and its value
  EXPECT_NE(model_.error_list().messages()[1].find("headers may be defined incorrectly</b><br>Check column header in "
                                                   "column number #3"),
            std::string::npos);
}

TEST_F(PriceLoadTest, ImportFileQuotesEveryCellInGridOrder) {
  Make(20);
  // Cells are trimmed before quoting and embedded quotes are doubled. The line follows the grid's
  // column order, starting with code, description and store, rather than the sheet's, and the
  // empty Exclusive 01 is still written as an empty quoted cell.
  ASSERT_TRUE(
      Load("Store,Inclusive 02,Inventory Code,Exclusive 01,Inventory Description\n"
           " 001 ,115, HAMMER ,,\"Claw \"\"450\"\"\"\n"));
  const std::string path = data_->dir() + "/InventoryPrice.txt";
  const Outcome outcome = model_.CreateImportFile(path);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(FileText(path), "\"HAMMER\",\"Claw \"\"450\"\"\",\"001\",\"115\",\"\"\r\n");
}

}  // namespace
}  // namespace tallyx::writeback
