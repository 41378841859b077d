// The item, category, sales-analysis and customer-item listings over the document fixture.
#include "views/stock_listings.h"

#include <gtest/gtest.h>

#include "pastel/document_names.h"
#include "support/document_fixture.h"
#include "views/document_page.h"
#include "views_fixture.h"

namespace tallyx::views {
namespace {

using testing::ColumnTexts;
using testing::ListingFixture;
using testing::ListingInputs;
using Refs = std::vector<std::string>;

class StockListingsTest : public ::testing::Test {
 protected:
  dialogs::GridModel Item(ListingFixture& data, int function, const char* store, const char* period) {
    return data.Run({function, "widget", store, period}, ListInventoryItem);
  }

  ListingFixture goods_received_{testing::DocumentCompany(1)};
  ListingFixture purchase_invoices_{testing::DocumentCompany(0)};
};

TEST_F(StockListingsTest, LineTestByFunction) {
  const struct {
    int function;
    const char* store;
    const char* period;
    Refs references;
  } cases[] = {
      {26, "001", "", {"OPEN1"}},  // opening entries: neither this year's periods nor last year's
      {27, "001", "", {"LY1"}},
      {28, "001", "YEAR TO DATE 13", {"GRN1"}},  // goods received notes, by the purchases setting
      {29, "001", "YEAR TO DATE 13", {"INV1", "CRN1"}},
      {29, "002", "YEAR TO DATE 13", {"INV2"}},
      // A blank store is the item's record in the blank store, as the figure reads it: not every store.
      {29, "", "YEAR TO DATE 13", {}},
      {29, "001", "MONTH 4", {"CRN1"}},
      {29, "001", "LAST YEAR", {"LY1"}},
      {30, "001", "YEAR TO DATE 13", {}},
      {33, "001", "SALESORDER", {"SO1"}},
      {33, "001", "TOTAL", {"SO1", "UI1"}},
      {33, "001", "BATCHQTY", {"UI1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnTexts(Item(goods_received_, c.function, c.store, c.period), kReference), c.references)
        << c.function << " " << c.store << " " << c.period;
  }
  EXPECT_EQ(ColumnTexts(Item(purchase_invoices_, 28, "001", "YEAR TO DATE 13"), kReference), Refs{"PIN1"});
}

TEST_F(StockListingsTest, ItemRowsCreditNotesAndTotals) {
  const dialogs::GridModel grid = Item(goods_received_, 29, "001", "YEAR TO DATE 13");
  ASSERT_EQ(grid.RowCount(), 2u);
  EXPECT_EQ(grid.column(kAmount).caption, "Qty");
  EXPECT_FALSE(grid.column(kContra).visible);
  EXPECT_EQ(grid.CellText(0, kAccount), "WIDGET         /001");
  EXPECT_EQ(grid.CellText(0, kCurrency), "");  // no stored document names in the fixture
  // The credit note's quantity, cost and value read negated and reduce the totals.
  EXPECT_EQ(grid.CellText(1, kAmount), "-1.00");
  EXPECT_EQ(grid.CellText(1, kTax), "-5.00");
  EXPECT_EQ(grid.CellText(1, kCurrencyAmount), "-50.00");
  EXPECT_EQ(grid.FooterText(kAmount), "1.00");
  EXPECT_EQ(grid.FooterText(kTax), "5.00");
  // A journal line shows the name of the document list.
  const dialogs::GridModel opening = Item(goods_received_, 26, "001", "");
  EXPECT_EQ(opening.CellText(0, kCurrency), pastel::DocumentListName(11));
}

TEST_F(StockListingsTest, AverageCostOfTheCostListing) {
  // PIN1 (10 at cost 5) and the two unposted lines (3 and 1 at cost 5) are what ICCost lists here.
  const dialogs::GridModel grid = Item(goods_received_, 32, "001", "YEAR TO DATE 13");
  EXPECT_EQ(ColumnTexts(grid, kReference), (Refs{"PIN1", "SO1", "UI1"}));
  EXPECT_EQ(grid.FooterText(kDescription), "Average Cost: 5.0000");
  EXPECT_EQ(Item(goods_received_, 32, "009", "YEAR TO DATE 13").FooterText(kDescription), "");
}

TEST_F(StockListingsTest, CategorySalesAnalysisAndCustomerItem) {
  const dialogs::GridModel category = goods_received_.Run({55, "c1", "001", "YEAR TO DATE 13"}, ListInventoryCategory);
  EXPECT_EQ(ColumnTexts(category, kReference), (Refs{"INV3", "INV1", "CRN1"}));  // item-code order
  EXPECT_EQ(category.FooterText(kCurrencyAmount), "80.00");
  EXPECT_EQ(goods_received_.Run({55, "c1", "", "YEAR TO DATE 13"}, ListInventoryCategory).RowCount(), 0u);

  // Sales analysis: posted documents of the sales code in the period; unposted ones (above 10) are passed.
  const dialogs::GridModel sales = goods_received_.Run({36, "s1", "YEAR TO DATE 3"}, ListSalesAnalysis);
  EXPECT_EQ(ColumnTexts(sales, kReference), (Refs{"INV1", "GRN1", "PIN1", "INV2", "INV3"}));
  EXPECT_EQ(sales.CellText(0, kCurrencyAmount), "80.00");  // profit: 90 less a cost of 2 x 5
  EXPECT_EQ(sales.CellText(0, kEntryType), "80.00");
  EXPECT_EQ(sales.column(kEntryType).caption, "Commission Profit");

  // Customer item: every store when none is given (the invoice's text line too, at 0); the totals go into
  // the footer.
  const dialogs::GridModel all = goods_received_.Run({44, "cust1", "WIDGET", "", "YEAR TO DATE 13"}, ListCustomerItem);
  EXPECT_EQ(ColumnTexts(all, kReference), (Refs{"INV1", "INV1", "CRN1", "INV2"}));
  EXPECT_EQ(all.FooterText(kAmount), "90.00");
  EXPECT_EQ(all.FooterText(kTax), "2.00");
  EXPECT_FALSE(all.column(kCurrency).visible);
  const dialogs::GridModel store2 =
      goods_received_.Run({44, "CUST1", "WIDGET", "002", "YEAR TO DATE 13"}, ListCustomerItem);
  EXPECT_EQ(ColumnTexts(store2, kReference), Refs{"INV2"});
  EXPECT_EQ(store2.CellText(0, kBankAmount), "002");
}

TEST_F(StockListingsTest, MissingFilesListNothing) {
  ListingFixture empty{testing::DataSetFixture::Company(7)};
  for (auto listing : {ListInventoryItem, ListInventoryCategory, ListSalesAnalysis, ListCustomerItem}) {
    EXPECT_EQ(empty.Run({29, "WIDGET", "", "YEAR TO DATE 13", "YEAR TO DATE 13"}, listing).RowCount(), 0u);
  }
}

}  // namespace
}  // namespace tallyx::views
