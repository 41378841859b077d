/*
 * Tests inventory record access. It checks the layout offsets of item, store, parameter and
 * history files for each version, and finding an item in a store with FindItemInStore and the
 * ItemInStore view. In version 1 the store figures come from the item file while the store file
 * stays closed. It also checks that the data set builder rejects a version 1 item with two
 * different group codes. Further checks cover the parameter record's decimal places, entry types,
 * price list name and tax rates, and the display number formats. InventoryFiles owns one built
 * data set, a Session pointed at it and a FileGuard, and its Open returns the loaded file whose
 * current record the views read.
 */
#include "pastel/inventory.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "pastel/customers.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "pastel/price_lists.h"
#include "platform/display_number.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// In version 2 the store file's Price starts at 84 with 8-byte elements, so [3] lies at 100 and
// SpecialPrice follows at 108. In version 20 Price[10] lies at 84 + 9 * 8 = 156. DecimalPlaces in
// version 20 does not follow index order: [3] at 212 lies before [2] at 214.
TEST(InventoryLayouts, FieldsSitAtTheirDocumentedOffsets) {
  struct Case {
    FileId file;
    const char* field;
    int16_t version;
    int i;
    int offset;  // -1: absent
  } cases[] = {
      {FileId::kAccprd, "Price", 1, 1, 172},
      {FileId::kAccprd, "Price", 1, 4, -1},
      {FileId::kAccprd, "GroupCode", 1, 1, 0},
      {FileId::kAccprd, "GroupCode", 2, 1, -1},
      {FileId::kAccprd, "UserNumber", 2, 3, 212 + 16},
      {FileId::kAccprd, "NettMass", 3, 1, -1},
      {FileId::kAccprd, "NettMass", 4, 1, 217},
      {FileId::kAccstkst, "Price", 2, 3, 100},
      {FileId::kAccstkst, "Price", 2, 4, -1},
      {FileId::kAccstkst, "SpecialPrice", 2, 1, 108},
      {FileId::kAccstkst, "PriceInc", 2, 3, 132},
      {FileId::kAccstkst, "SpecialPriceInc", 2, 1, 140},
      {FileId::kAccstkst, "Price", 20, 10, 84 + 72},
      {FileId::kAccstkst, "NewPriceInc", 3, 10, 348 + 72},
      {FileId::kAccstkst, "ItemCode", 2, 1, 6},
      {FileId::kAccprmst, "DecimalPlaces", 20, 1, 210},
      {FileId::kAccprmst, "DecimalPlaces", 20, 2, 214},
      {FileId::kAccprmst, "DecimalPlaces", 20, 3, 212},
      {FileId::kAccprmst, "DecimalPlaces", 2, 2, 50},
      {FileId::kAccprmst, "PriceListName", 2, 4, -1},
      {FileId::kAccprmst, "EntryTypeNo", 20, 11, 786 + 22},
      {FileId::kAccstore, "Email", 2, 1, 408},
      {FileId::kAccgrp, "PurchaseVarianceAccount", 1, 1, 69},
      {FileId::kAccprdq, "BatchQty", 1, 1, 15},
      {FileId::kAcctrn, "TranDate", 1, 1, 14},
      {FileId::kAcctrn, "BatchNo", 1, 1, -1},
      {FileId::kAcctrn, "BatchNo", 4, 1, 149},
      {FileId::kAcchisth, "ShipDeliver", 5, 1, 417},
      {FileId::kAcchistl, "NetValue", 1, 1, 166},
      {FileId::kAcchistl, "StoreCode", 1, 1, -1},
  };
  for (const Case& c : cases) {
    const auto where = LayoutOf(c.file)[c.field].Locate(c.version, c.i);
    EXPECT_EQ(where ? where->offset : -1, c.offset) << c.field << " version " << c.version << " [" << c.i << "]";
  }
}

// Opens files of a data set built from `files` in `version`.
class InventoryFiles {
 public:
  // The path gets a trailing slash because the session's company path is used as a directory
  // prefix.
  InventoryFiles(int version, const json& files) : data_(DataSetFixture::Company(version, files)) {
    session_.company_path = data_.dir() + "/";
    session_.version = static_cast<int16_t>(version);
  }
  PastelFile* Open(FileId id) {
    guard_.Open(id);
    return session_.Loaded(id);
  }
  Session& session() { return session_; }

 private:
  DataSetFixture data_;
  // data_ comes before session_, and session_ before guard_, because members are built in
  // declaration order and the guard needs the session.
  Session session_{&btrieve::EngineBtrCall};
  FileGuard guard_{session_};
};

// The blank store's record begins with zero bytes, shown at offsets 0 and 2. Both "" and three
// blanks find that record rather than store 002, and a missing item returns status 4.
TEST(InventoryFiles, ABlankStoreIsStoredAndLookedUpAsZeroBytes) {
  InventoryFiles files(
      20, {{"accstkst.dat",
            {{{"ItemCode", "A1"}, {"StoreCode", "002"}, {"OpeningQty", 2}}, {{"ItemCode", "A1"}, {"OpeningQty", 1}}}}});
  PastelFile* accstkst = files.Open(FileId::kAccstkst);
  ASSERT_EQ(FindItemInStore(accstkst, nullptr, "A1", ""), 0);
  EXPECT_EQ(ItemInStore(*accstkst).OpeningQty(), 1);
  EXPECT_EQ(accstkst->Record()[0], 0);
  EXPECT_EQ(accstkst->Record()[2], 0);
  ASSERT_EQ(FindItemInStore(accstkst, nullptr, "A1", "002"), 0);
  EXPECT_EQ(ItemInStore(*accstkst).OpeningQty(), 2);
  EXPECT_EQ(FindItemInStore(accstkst, nullptr, "A1", "   "), 0);  // blanks are the blank store
  EXPECT_EQ(FindItemInStore(accstkst, nullptr, "A2", ""), 4);
}

TEST(InventoryFiles, AQuantityThatIsNoNumberCountsAsZero) {
  const json infinity = {{"bytes", "000000000000f07f"}};
  InventoryFiles files(20, {{"accstkst.dat", {{{"ItemCode", "A1"}, {"StoreCode", "001"}, {"Sales", {infinity, 4}}}}}});
  PastelFile* accstkst = files.Open(FileId::kAccstkst);
  ASSERT_EQ(FindItemInStore(accstkst, nullptr, "A1", "001"), 0);
  // The raw bytes given for the first Sales element read back as 0, and the normal second element
  // reads back as 4.
  EXPECT_EQ(ItemInStore(*accstkst).Sales(1), 0);
  EXPECT_EQ(ItemInStore(*accstkst).Sales(2), 4);
}

// In version 1 the inventory group opens even though the store file is not open. The item is then
// found in accPrd although store "001" was given, and ItemInStoreFile chooses the file the view
// reads.
TEST(InventoryFiles, VersionOneKeepsStoreFiguresInTheItemRecord) {
  InventoryFiles files(1, {{"accPrd.dat", {{{"ItemCode", "A1"}, {"CategoryCode", "C1"}, {"Price", {12.5}}}}}});
  Session& s = files.session();
  FileGuard guard(s);
  ASSERT_TRUE(guard.OpenInventoryGroup());
  EXPECT_FALSE(s.Loaded(FileId::kAccstkst)->IsOpen);
  ASSERT_EQ(FindItemInStore(s.Loaded(FileId::kAccstkst), s.Loaded(FileId::kAccprd), "A1", "001"), 0);
  const ItemInStore item(ItemInStoreFile(s));
  EXPECT_EQ(item.Price(1), 12.5);
  EXPECT_EQ(item.GroupCode(), "C1");
  // A version 1 item has no stored special start, so it reads as 1980-01-01. An absent file gives
  // kBeforeAnyDate instead.
  EXPECT_EQ(item.SpecialStart(), (platform::Date{1980, 1, 1}));
  EXPECT_EQ(ItemInStore(PastelFile::Absent(FileId::kAccstkst)).SpecialStart(), kBeforeAnyDate);
}

// In version 1 GroupCode gives back the CategoryCode value, as the test above shows. The builder
// therefore throws BuildError when the two are given different values and accepts them when they
// are equal.
TEST(InventoryFiles, AVersionOneItemCannotHaveTwoGroups) {
  testing::TempDir dir;
  const json company =
      DataSetFixture::Company(1, {{"accPrd.dat", {{{"ItemCode", "A1"}, {"CategoryCode", "C1"}, {"GroupCode", "G1"}}}}});
  EXPECT_THROW(dataset::BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), company), dataset::BuildError);
  const json same =
      DataSetFixture::Company(1, {{"accPrd.dat", {{{"ItemCode", "A1"}, {"CategoryCode", "C1"}, {"GroupCode", "C1"}}}}});
  EXPECT_NO_THROW(dataset::BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), same));
}

TEST(InventoryFiles, ParameterRecords) {
  InventoryFiles files(3, {{"accprmSt.dat",
                            {{{"PriceListName", {"Retail"}},
                              {"DecimalPlaces", {0, 3, 4}},
                              {"EntryTypeNo", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42}}}}},
                           {"accprmtx.dat", {{{"TaxRate", {1500, 0}}}}}});
  // With no parameter file, decimal places default to 2.
  EXPECT_EQ(Accprmst(PastelFile::Absent(FileId::kAccprmst)).DecimalPlaces(1), 2);
  PastelFile* accprmst = files.Open(FileId::kAccprmst);
  ASSERT_EQ(ReadParameterRecord(accprmst), 0);
  const Accprmst p(*accprmst);
  // The accessor counts kinds from 0, so the three stored values 0, 3 and 4 come back as kinds 0,
  // 1 and 2.
  EXPECT_EQ(p.DecimalPlaces(0), 0);
  EXPECT_EQ(p.DecimalPlaces(1), 3);
  EXPECT_EQ(p.DecimalPlaces(2), 4);
  EXPECT_EQ(accprmst->Record()[214], 3);  // kind 1 is stored after kind 2
  EXPECT_EQ(p.EntryTypeNo(11), 42);
  EXPECT_EQ(PriceListNameOf(*accprmst, 1), "Retail");
  PastelFile* accprmtx = files.Open(FileId::kAccprmtx);
  ASSERT_EQ(ReadParameterRecord(accprmtx), 0);
  // Tax rates count from 1, and an index outside the stored rates gives 0.
  EXPECT_EQ(TaxRate(*accprmtx, 1), 1500);
  EXPECT_EQ(TaxRate(*accprmtx, 100), 0);
}

// The third section of the two-decimal format shows "-" for zero, so 0.004, which rounds to 0.00,
// also shows "-". The zero-decimal format has no such section and shows "0". Rounding is half away
// from zero on the printed decimals: 999.995 becomes "1,000.00" and 2.0005 becomes "2.001".
TEST(InventoryFiles, NumberFormats) {
  EXPECT_EQ(NumberFormat(0), ",0;-,0");
  EXPECT_EQ(NumberFormat(2), ",0.00;-,0.00;-");
  struct Case {
    int decimals;
    double value;
    const char* shown;
  } cases[] = {
      {2, 1234.5, "1,234.50"},
      {2, -1234.5, "-1,234.50"},
      {2, 0, "-"},
      {2, 0.004, "-"},
      {0, 0, "0"},
      {0, -1234567, "-1,234,567"},
      {3, 2.0005, "2.001"},
      {2, 999.995, "1,000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FormatDisplayNumber(c.value, NumberFormat(c.decimals)), c.shown) << c.value;
  }
}

}  // namespace
}  // namespace tallyx::pastel
