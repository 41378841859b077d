/*
 * Runs each inventory function on the same inventory, written by InventoryCompany for versions 1,
 * 2, 3 and 20, which lay out items, stores and suppliers differently. The fixture passes the
 * version from the test parameter to the data set, and the Call and Item helpers send the fixture
 * directory as the company argument through Ttallyx10. The tests check period keywords over item
 * figures, stores kept apart, category totals over items that are not next to each other, unposted
 * quantities and the detail texts of items, stores and groups, and most also require that no file
 * stays loaded. Two plain tests cover a directory that is no data set and a missing link file.
 */
#include <gtest/gtest.h>

#include <string>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "inventory_fixture.h"
#include "platform/variant.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using platform::VariantType;
using testing::DataSetFixture;
using testing::InventoryCompany;
using testing::T;

::testing::AssertionResult IsNumber(const Variant& v, double expected) {
  // Exact double comparison; the fixture's figures are whole or half numbers.
  if (v.type() == VariantType::kDouble && v.dbl() == expected) return ::testing::AssertionSuccess();
  // Integer 0 stands for nothing found and passes only when 0 is expected.
  if (v.type() == VariantType::kInteger && v.integer() == 0 && expected == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << platform::VariantTypeName(v.type()) << " " << platform::AsText(v)
                                       << ", expected " << expected;
}

// Every function on the same inventory in each version that lays it out differently.
class InventoryFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  int version() const { return GetParam(); }
  Variant Company() const { return T(data_.dir()); }
  void ExpectAllClosed() {
    // Each file slot must be empty after the calls, or the function left a file loaded.
    for (size_t k = 0; k < pastel::kFileCount; ++k) EXPECT_EQ(session_.Loaded(static_cast<pastel::FileId>(k)), nullptr);
  }
  // The item or category and the store go as text; the last argument is passed as given, since it
  // may be a period, a number or a kind.
  Variant Call(const std::string& fn, const std::string& a, const std::string& b, const Variant& c) {
    return tallyx_.Call(fn, Company(), T(a), T(b), c);
  }
  Variant Item(const std::string& item, const std::string& store, const std::string& field) {
    return tallyx_.Call("ICItem", Company(), T(item), T(store), T(field));
  }

  // GetParam is available during member initialisation, so each instance builds the inventory of
  // its own version.
  DataSetFixture data_{InventoryCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

TEST_P(InventoryFunctionsTest, ItemFiguresOverPeriodKeywords) {
  // Store 001: purchases r, sales 10 r, adjustments 100 r, values 7 r, costs r / 2; opening 5; last year
  // purchases 1000, adjustments 2000, sales 4000.
  struct Case {
    const char* function;
    const char* item;
    const char* period;
    double expected;
  } cases[] = {
      {"ICPurchase", "A100", "LAST YEAR", 1000},
      {"ICPurchase", "a100", "last year", 1000},
      {"ICPurchase", "A100", "LAST YEAR TO DATE 3", 91},
      {"ICPurchase", "A100", "THIS MONTH", 91},
      {"ICPurchase", "A100", "MONTH 14", 0},
      {"ICSale", "A100", "MONTH 3", 30},
      {"ICSale", "A100", "YEAR TO DATE 3", 60},
      {"ICSale", "A100", "XYZ", 910},
      {"ICSale", "A100", "LAST YEAR MONTH 4", 910},
      {"ICSale", "A100", "LAST YEAR", 4000},
      {"ICAdjust", "A100", "YEAR TO DATE 2", 300},
      {"ICAdjust", "A100", "LAST YEAR", 2000},
      {"ICStock", "A100", "MONTH 3", 273},
      {"ICStock", "A100", "YEAR TO DATE 13", 5 - 1000 + 91 * 91},
      {"ICStock", "A100", "YEAR TO DATE 20", 5 - 1000 + 91 * 91},
      {"ICStock", "A100", "LAST YEAR", -995},
      {"ICStock", "NONE", "MONTH 3", 0},
      {"ICValue", "A100", "MONTH 3", 21},
      {"ICValue", "A100", "YEAR TO DATE 2", 21},
      {"ICValue", "A100", "LAST YEAR", 70000},
  };
  // Store 001: ICSale MONTH 3 is period 3 alone (10 × 3), YEAR TO DATE 3 gives 10+20+30, and an
  // unrecognised keyword gives all 13 periods (10 × 91). ICAdjust YEAR TO DATE 2 gives 100+200.
  // ICValue MONTH 3 is 7 × 3, and YEAR TO DATE 2 gives 7+14. MONTH 14 and an unknown item give 0.
  // Item codes and keywords match in any case here.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsNumber(Call(c.function, c.item, "001", T(c.period)), c.expected))
        << c.function << " " << c.item << " " << c.period;
  }
  // ICOpening gives the opening quantity of 5.
  EXPECT_TRUE(IsNumber(tallyx_.Call("ICOpening", Company(), T("A100"), T("001")), 5));
  EXPECT_TRUE(IsNumber(tallyx_.Call("ICLastYear", Company(), T("A100"), T("001")), -1000));
  // ICValue takes the item code as given; the others upper-case it.
  EXPECT_TRUE(IsNumber(Call("ICValue", "a100", "001", T("MONTH 3")), 0));
  // The same lower-case code finds the item for ICSale.
  EXPECT_TRUE(IsNumber(Call("ICSale", "a100", "001", T("MONTH 3")), 30));
  const Variant none = tallyx_.Call("ICOpening", Company(), T("NONE"), T("001"));
  // A missing item gives an integer result, not a double.
  EXPECT_EQ(none.type(), VariantType::kInteger);
  ExpectAllClosed();
}

TEST_P(InventoryFunctionsTest, CostOfOnePeriod) {
  struct Case {
    Variant period;
    double expected;
  } cases[] = {
      {Variant::Integer(3), 1.5}, {Variant::Integer(103), 1.5}, {Variant::Integer(-1), 9.25},
      {Variant::Integer(14), 0},  {Variant::Integer(0), 0},     {T("abc"), 0},
  };
  // Period 3 gives cost 3 / 2; 103 gives the same; -1 gives last year's 9.25; 14, 0 and a
  // non-numeric period give 0.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsNumber(Call("ICCost", "A100", "001", c.period), c.expected)) << platform::AsText(c.period);
  }
}

TEST_P(InventoryFunctionsTest, StoresAreKeptApart) {
  // Version 1 has no stores: every store reads the item record.
  const double second_store = version() == 1 ? 3 : 6;
  EXPECT_TRUE(IsNumber(Call("ICPurchase", "A100", "002", T("MONTH 3")), second_store));
  // C300 has a record in the blank store with three times the purchases.
  const double blank_store = version() == 1 ? 273 : 279;
  EXPECT_TRUE(IsNumber(Call("ICStock", "C300", "", T("MONTH 3")), blank_store));
}

TEST_P(InventoryFunctionsTest, CategoryTotalsWalkItemsThatAreNotAdjacent) {
  // C1 holds A100 and C300; B200 (category C2) lies between them in item-code order.
  EXPECT_TRUE(IsNumber(Call("ICCatValue", "C1", "001", T("MONTH 3")), 42));
  // The category code matches in lower case; last year's value is 70000 per item.
  EXPECT_TRUE(IsNumber(Call("ICCatValue", "c1", "001", T("LAST YEAR")), 140000));
  // Cost totals multiply each item's stock (273) by its period cost (1.5), for two items.
  EXPECT_TRUE(IsNumber(Call("ICCatCost", "C1", "001", T("MONTH 3")), 2 * 273 * 1.5));
  // Last year uses the stock of -995 and last year's cost of 9.25.
  EXPECT_TRUE(IsNumber(Call("ICCatCost", "C1", "001", T("LAST YEAR")), 2 * -995 * 9.25));
  EXPECT_TRUE(IsNumber(Call("ICCatValue", "C2", "001", T("MONTH 3")), 21));
  // An unknown category gives 0.
  EXPECT_TRUE(IsNumber(Call("ICCatValue", "C9", "001", T("MONTH 3")), 0));
  ExpectAllClosed();
}

TEST_P(InventoryFunctionsTest, UnpostedQuantities) {
  struct Case {
    const char* kind;
    double expected;
  } cases[] = {{"TOTAL", 5}, {"batchqty", 3}, {"SALESORDER", 4}, {"PURCHASEORDER", 2}, {"ORDERS", 0}};
  // Kinds match in any case; ORDERS is no kind and gives 0.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsNumber(Call("ICUnposted", "A100", "001", T(c.kind)), c.expected)) << c.kind;
  }
  // An item with no unposted record gives 0.
  EXPECT_TRUE(IsNumber(Call("ICUnposted", "B200", "001", T("TOTAL")), 0));
}

TEST_P(InventoryFunctionsTest, ItemDetails) {
  const int v = version();
  struct Case {
    const char* field;
    std::string expected;
  } cases[] = {
      {"DESCRIPTION", "Widget"},
      {"category", "C1"},
      {"GROUP", v == 1 ? "C1" : "GR1"},
      {"BIN", "BIN-7"},
      {"LASTINVOICE", "2024-05-06"},
      {"SPECIALSTART", "2024-06-01"},
      {"LASTAMOUNT", "8.1250"},
      {"PRICE1", "12.5000"},
      {"PRICE3", "14.0000"},
      {"PRICE4", "0.0000"},
      {"PRICE11", "Keyword not recognised"},
      {"PRICEINC1", "14.3750"},
      {"NEWPRICE2", "16.0000"},
      {"SPECIALPRICEINC", "12.6500"},
      {"REORDER", "10"},
      {"DISCOUNTTYPE", "Invoice discount"},
      {"FIXED", "Yes"},
      {"BLOCKED", "No"},
      {"GLCODE", v == 1 ? "100000" : "1000000"},
      {"USERTXT2", "second"},
      {"USERNO1", "1.5000"},
      {"LASTSUPPLIER", v <= 2 ? "L01" : "S02"},
      {"SUPPLIERITEM", v <= 2 ? "L01-ITEM" : "S02-A100"},
      {"NETTMASS", v >= 4 ? "2.2500" : "0.0000"},
      {"COMMODITY", v >= 4 ? "8471    " : ""},
      {"COMMISSION", "No"},
      {"FAX", "Keyword not recognised"},
  };
  // Amounts are written with four decimals, and PRICE4 past the three prices gives 0.0000 while
  // PRICE11 is not recognised. In version 1 GROUP gives the category. From version 3, the supplier
  // fields come from S02, the first preferred supplier of A100 in store 001 in key order.
  // COMMODITY keeps its trailing padding.
  for (const Case& c : cases) EXPECT_EQ(Item("A100", "001", c.field), T(c.expected)) << c.field;
  // An unknown item code gives a text, not an empty result.
  EXPECT_EQ(Item("ZZZ", "001", "DESCRIPTION"), T("Product code not found"));
  // No preferred supplier in store 002: nothing, not the next item's supplier.
  if (v >= 3) {
    // The lookup must stop at A100 in store 002 and not take S09 from B200's record that follows
    // it.
    EXPECT_EQ(Item("A100", "002", "LASTSUPPLIER"), T(""));
  }
  ExpectAllClosed();
}

TEST_P(InventoryFunctionsTest, StoreAndGroupDetails) {
  const bool stores = version() >= 2;
  auto store = [&](const char* code, const char* field) {
    return tallyx_.Call("ICStore", Company(), T(code), T(field));
  };
  if (stores) {
    EXPECT_EQ(store("001", "NAME"), T("Main Store"));
    EXPECT_EQ(store("001", "POSTAL2"), T("Townsville"));
    EXPECT_EQ(store("001", "EMAIL"), T("main@example.com"));
    // The store group exists only from version 3 and is empty before.
    EXPECT_EQ(store("001", "GROUP"), T(version() >= 3 ? "NTH" : ""));
    EXPECT_EQ(store("002", "blocked"), T("Yes"));
    // A postal line past the stored ones gives an empty text.
    EXPECT_EQ(store("001", "POSTAL6"), T(""));
    EXPECT_EQ(store("999", "NAME"), T("Store not found"));
  } else {
    // Version 1 has no store file, so ICStore reports the directory as not a data set.
    EXPECT_EQ(store("001", "NAME"), T("** Not a valid Pastel Directory **"));
  }
  auto group = [&](const char* code, const char* field) { return tallyx_.Call("ICGrp", Company(), T(code), T(field)); };
  const bool v1 = version() == 1;
  // The group description's trailing spaces are removed.
  EXPECT_EQ(group("GR1", "NAME"), T("Hardware"));
  EXPECT_EQ(group("GR1", "SALES"), T(v1 ? "100000" : "1000000"));
  EXPECT_EQ(group("GR1", "PURCHASEVAR"), T(v1 ? "200000" : "2000000"));
  EXPECT_EQ(group("GR1", "PURTAX"), T("3"));
  // An unknown group field gives an empty text, unlike ICItem.
  EXPECT_EQ(group("GR1", "OTHER"), T(""));
  EXPECT_EQ(group("gr1", "NAME"), T("Group code not found"));  // the group code is taken as given
  ExpectAllClosed();
}

// Each parameterised test runs once for each of the versions 1, 2, 3 and 20.
INSTANTIATE_TEST_SUITE_P(Versions, InventoryFunctionsTest, ::testing::Values(1, 2, 3, 20));

TEST(InventoryFunctions, ADirectoryThatIsNoDataSet) {
  testing::TempDir empty;
  pastel::Session session(&btrieve::EngineBtrCall);
  Ttallyx10 tallyx(session);
  // A directory with no data set gives the error text instead of a figure.
  EXPECT_EQ(tallyx.Call("ICStock", T(empty.dir()), T("A100"), T("001"), T("MONTH 1")),
            T("** Not a valid Pastel Directory **"));
}

TEST(InventoryFunctions, WithoutTheLinkFileTheInventoryDoesNotOpen) {
  nlohmann::json company = InventoryCompany(20);
  // Removes the link file from an otherwise complete version-20 inventory.
  company["files"].erase("accstklk.dat");
  DataSetFixture data(company);
  pastel::Session session(&btrieve::EngineBtrCall);
  Ttallyx10 tallyx(session);
  const Variant result = tallyx.Call("ICStock", T(data.dir()), T("A100"), T("001"), T("MONTH 3"));
  // ICStock then gives an integer result instead of a double figure.
  EXPECT_EQ(result.type(), VariantType::kInteger);
  // ICItem reports the same directory as not a data set.
  EXPECT_EQ(tallyx.Call("ICItem", T(data.dir()), T("A100"), T("001"), T("DESCRIPTION")),
            T("** Not a valid Pastel Directory **"));
}

}  // namespace
}  // namespace tallyx::functions
