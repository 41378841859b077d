// The unposted-document listing and the document page over the document fixture.
#include "views/document_listings.h"

#include <gtest/gtest.h>

#include "pastel/document_names.h"
#include "support/document_fixture.h"
#include "views/document_page.h"
#include "views/stock_listings.h"
#include "views_fixture.h"

namespace tallyx::views {
namespace {

using testing::ColumnTexts;
using testing::ListingFixture;
using Refs = std::vector<std::string>;

class DocumentListingsTest : public ::testing::Test {
 protected:
  dialogs::GridModel Unposted(int function, const char* type, const char* filter, const char* store = "") {
    return data_.Run({function, type, filter, store}, ListUnpostedDocuments);
  }

  ListingFixture data_{testing::DocumentCompany(1)};
};

TEST_F(DocumentListingsTest, FiltersByFunction) {
  const struct {
    int function;
    const char* type;
    const char* filter;
    const char* store;
    std::vector<std::string> products;
  } cases[] = {
      {46, "SI", "", "", {"WIDGET", "GONE"}},  // no filter: every line
      {46, "si", "s1", "", {"WIDGET", "GONE"}},
      {46, "SO", "S1", "", {}},  // the sales order's header has sales code S2
      {45, "SO", "001", "", {"WIDGET"}},
      {47, "SI", "J1", "", {"WIDGET", "GONE"}},
      {48, "SI", "G1", "", {"WIDGET"}},
      {49, "SI", "C1", "", {"WIDGET"}},  // GONE is no longer an item: never listed by category
      {50, "SO", "WIDGET", "001", {"WIDGET"}},
      {50, "SO", "WIDGET", "002", {}},
      {46, "XX", "", "", {}},  // not a document type
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnTexts(Unposted(c.function, c.type, c.filter, c.store), kCurrencyTax), c.products)
        << c.function << " " << c.type << " " << c.filter;
  }
}

TEST_F(DocumentListingsTest, RowNamesWhatItRefersTo) {
  const dialogs::GridModel grid = Unposted(49, "SI", "C1");
  ASSERT_EQ(grid.RowCount(), 1u);
  EXPECT_EQ(grid.CellText(0, kReference), "UI1");
  EXPECT_EQ(grid.CellText(0, kAccount), "CUST1-Customer One");
  EXPECT_EQ(grid.CellText(0, kCurrency), "S1-Sam");
  EXPECT_EQ(grid.CellText(0, kExchangeRate), "001-Main");
  EXPECT_EQ(grid.CellText(0, kCostCode), "J1-Job one");
  EXPECT_EQ(grid.CellText(0, kContra), "C1-Tools");
  EXPECT_EQ(grid.CellText(0, kEntryType), pastel::DocumentListName(3));
  EXPECT_EQ(grid.CellText(0, kBatchNo), "G1-Hardware");
  EXPECT_EQ(grid.column(kReference).caption, "Document Nr.");
  EXPECT_FALSE(grid.column(kCurrencyAmount).visible);
}

TEST_F(DocumentListingsTest, DocumentPageOfAListedRow) {
  // The customer-item listing carries each row's document type: INV1 is found as an invoice.
  const dialogs::GridModel grid = data_.Run({44, "CUST1", "WIDGET", "", "YEAR TO DATE 13"}, ListCustomerItem);
  const DocumentLookup found = OpenDocumentPage(data_.session(), grid, 0);
  ASSERT_TRUE(found.page) << found.message;
  const DocumentPage& page = *found.page;
  EXPECT_EQ(page.doc_no, "INV1");
  EXPECT_EQ(page.company_name, "Fixture Trading");
  EXPECT_EQ(page.address, "Customer One\nPO Box 1\nTown\n\n\n8000");
  EXPECT_EQ(page.deliver_to, "Deliver To: \n1 Main Road\nTown\n\n\n8000");
  EXPECT_EQ(page.your_reference, "PO-7");
  EXPECT_EQ(page.amount, "R90.00");
  EXPECT_EQ(page.vat, "R13.50");
  EXPECT_EQ(page.total, "R103.50");
  EXPECT_EQ(page.home_value_caption, "Home Value (R)");
  ASSERT_EQ(page.lines.size(), 2u);
  const DocumentPageLine& line = page.lines[0];
  EXPECT_EQ(line.item_code, "WIDGET");
  EXPECT_EQ(line.quantity, "2.0000");
  EXPECT_EQ(line.unit_price, "50.00");
  EXPECT_EQ(line.discount_pct, "10.00");
  EXPECT_EQ(line.total_price, "100.00");
  EXPECT_EQ(line.net_price, "90.00");
  EXPECT_EQ(line.home_value, "90.00");
  EXPECT_EQ(page.lines[1].description, "Thank you");  // a text line: no figures
  EXPECT_EQ(page.lines[1].total_price, "");
  // (100 - 90) + (90 - 90) for the invoice line; the text line adds nothing.
  EXPECT_EQ(page.discount, "R10.00");
  EXPECT_EQ(page.net_price, "R100.00");

  // The credit note's row (position 2 in the listing) opens the credit note.
  const DocumentLookup credit = OpenDocumentPage(data_.session(), grid, 2);
  ASSERT_TRUE(credit.page);
  EXPECT_EQ(credit.page->doc_no, "CRN1");
  EXPECT_EQ(credit.page->lines.at(0).quantity, "-1.0000");
}

TEST_F(DocumentListingsTest, LedgerReferencesFindTheFirstDocumentOfTheirNumber) {
  auto lookup = [&](const std::string& reference) {
    dialogs::GridModel grid = MakeTransactionGrid();
    grid.AddRow({dialogs::GridCell::Text(reference)});
    return OpenDocumentPage(data_.session(), grid, 0);
  };
  // Entering the company is the view's work: a listing run does it here.
  data_.Run({46, "SI", ""}, ListUnpostedDocuments);
  EXPECT_EQ(lookup("INV1").page->doc_no, "INV1");
  // A reference before a later document number: the message names it; past every document: nothing.
  const DocumentLookup before = lookup("AAA");
  EXPECT_FALSE(before.page);
  EXPECT_EQ(before.message, "A master document number can not be found with reference no: AAA");
  for (const char* nothing : {"ZZZZZZZZ", "", "TOOLONGREF"}) {
    const DocumentLookup none = lookup(nothing);
    EXPECT_FALSE(none.page) << nothing;
    EXPECT_EQ(none.message, "") << nothing;
  }
}

}  // namespace
}  // namespace tallyx::views
