/*
 * Tests AccountFinder, the searchable grid of customers, suppliers, items or general-ledger
 * accounts, over fixture company data of versions 1, 5 and 20. The fixture opens the files a
 * finder kind needs through a FileGuard and can leave some of them closed. Each finder shares the
 * session, a layout store on a temporary directory and a store of search texts. The tests check
 * column captions and cell texts, Find with case-insensitive and wildcard matching, the code that
 * SelectRecord gives back, and column orders and search texts kept per kind.
 */
#include "lists/account_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "pastel/openers.h"
#include "platform/path.h"
#include "support/lists_fixture.h"

namespace tallyx::lists {
namespace {

using pastel::FileId;
using testing::DataSetFixture;
using testing::ListsCompany;

// A data set with the files of one finder open, as its callers open them.
class FinderTest : public ::testing::Test {
 protected:
  void OpenCompany(int version, FinderKind kind, std::vector<FileId> skip = {}) {
    // files_ is reset before data_ is replaced, so the old open files close before the old data
    // set fixture is destroyed. The session then gets the new company path and version.
    files_.reset();
    data_ = std::make_unique<DataSetFixture>(ListsCompany(version));
    session_.company_path = platform::NormaliseCompanyPath(data_->dir());
    session_.version = static_cast<int16_t>(version);
    files_ = std::make_unique<pastel::FileGuard>(session_);
    for (FileId id : FinderFiles(kind)) {
      // Files listed in skip stay closed, which lets a test make the finder meet a missing file.
      if (std::find(skip.begin(), skip.end(), id) == skip.end()) files_->Open(id);
    }
  }
  // Every finder made here shares layouts_ and searches_, so what one finder stores is seen by the
  // next finder of the same kind.
  AccountFinder NewFinder(FinderKind kind) { return AccountFinder(session_, kind, &layouts_, &searches_); }

  // The codes of the rows shown, in view order.
  static std::vector<std::string> Shown(const AccountFinder& finder, const char* column) {
    std::vector<std::string> out;
    // The column is looked up by name, so moved columns are still found; the name has to exist,
    // because the optional is dereferenced.
    const size_t c = *finder.grid().FindColumn(column);
    // RowCount covers only the rows left after filtering, in view order.
    for (size_t p = 0; p < finder.grid().RowCount(); ++p) out.push_back(finder.grid().CellText(p, c));
    return out;
  }
  static dialogs::RowId RowWith(const AccountFinder& finder, const char* column, const std::string& text) {
    const size_t c = *finder.grid().FindColumn(column);
    // RowTotal covers every row id, filtered or not. With no match, a failure is recorded and row
    // 0 is returned.
    for (dialogs::RowId r = 0; r < finder.grid().RowTotal(); ++r) {
      if (finder.grid().Cell(r, c).text() == text) return r;
    }
    ADD_FAILURE() << "no row with " << text;
    return 0;
  }

  pastel::Session session_{&btrieve::EngineBtrCall};
  std::unique_ptr<DataSetFixture> data_;
  std::unique_ptr<pastel::FileGuard> files_;
  testing::TempDir layout_dir_;
  // layout_dir_ is declared before layouts_, so the directory exists when layouts_ is built from
  // it.
  FinderLayouts layouts_{layout_dir_.dir()};
  FinderSearchTexts searches_;
};

TEST_F(FinderTest, CustomersListWithContactsCategoriesAndFindIgnoresCase) {
  for (int version : {1, 5, 20}) {
    SCOPED_TRACE(version);
    OpenCompany(version, FinderKind::kCustomers);
    AccountFinder finder = NewFinder(FinderKind::kCustomers);
    ASSERT_TRUE(finder.Show());
    const auto& grid = finder.grid();
    // The user-field column takes its caption from the company's parameter file.
    EXPECT_EQ(grid.column(*grid.FindColumn("CustomerUDF01")).caption, "Region");
    EXPECT_EQ(Shown(finder, "CustomerAccountnr"), (std::vector<std::string>{"000123", "C002", "SMITH1"}));
    const dialogs::RowId smith = RowWith(finder, "CustomerAccountnr", "SMITH1");
    const dialogs::RowId crane = RowWith(finder, "CustomerAccountnr", "C002");
    const dialogs::RowId zero = RowWith(finder, "CustomerAccountnr", "000123");
    auto cell = [&](dialogs::RowId r, const char* c) { return grid.Cell(r, *grid.FindColumn(c)).text(); };
    // Leading blanks of the address are kept, not trimmed.
    EXPECT_EQ(cell(smith, "CustomerAddress1"), "  PO Box 12");
    EXPECT_EQ(cell(smith, "Customercategory"), "Trade");
    EXPECT_EQ(cell(smith, "CustomerUDF01"), "North");
    // Only the record with a blank delivery code is the main contact.
    EXPECT_EQ(cell(smith, "CustomerContact"), "");
    EXPECT_EQ(cell(crane, "CustomerContact"), "Mary SMITHERS");
    EXPECT_EQ(cell(crane, "CustomerTelephone"), "021 555");
    EXPECT_EQ(cell(crane, "CustomerEmail"), "mary@example.com");
    EXPECT_EQ(cell(zero, "CustomerEmail"), "");
    EXPECT_EQ(cell(zero, "Customercategory"), "");  // category 0 is in no file

    // The search text is trimmed and matched in any case. C002 matches through its contact's name
    // and SMITH1 through its code.
    finder.SetSearchText("  smith ");
    finder.Find();
    EXPECT_EQ(Shown(finder, "CustomerAccountnr"), (std::vector<std::string>{"C002", "SMITH1"}));
    EXPECT_EQ(finder.grid().focused(), crane);  // 000123, focused at first, is filtered out
    finder.SetSearchText("po_box%12");          // LIKE wildcards
    finder.Find();
    // The underscore and the percent sign each stand for the blanks in "  PO Box 12", so only
    // SMITH1 matches.
    EXPECT_EQ(Shown(finder, "CustomerAccountnr"), (std::vector<std::string>{"SMITH1"}));
    // ClearFilter empties the search text and shows all three rows again.
    finder.ClearFilter();
    EXPECT_EQ(finder.search_text(), "");
    EXPECT_EQ(finder.grid().RowCount(), 3u);
  }
}

TEST_F(FinderTest, ParameterFileClosedGivesTheDefaultUserFieldHeading) {
  // With the parameter and category files left closed, the user-field heading falls back to a
  // default caption, and SMITH1's cell in column 11 is empty.
  OpenCompany(20, FinderKind::kCustomers, {FileId::kAccprmdc, FileId::kAccdcat});
  AccountFinder finder = NewFinder(FinderKind::kCustomers);
  ASSERT_TRUE(finder.Show());
  EXPECT_EQ(finder.grid().column(*finder.grid().FindColumn("CustomerUDF01")).caption, "User defined 01:");
  EXPECT_EQ(finder.grid().Cell(RowWith(finder, "CustomerAccountnr", "SMITH1"), 11).text(), "");
}

TEST_F(FinderTest, MissingFilesCloseAtOnceWithNothingSelected) {
  struct Case {
    FinderKind kind;
    FileId missing;
  } cases[] = {{FinderKind::kCustomers, FileId::kAccdeliv},
               {FinderKind::kSuppliers, FileId::kAccmasc},
               {FinderKind::kItems, FileId::kAccprd},
               {FinderKind::kGeneralLedger, FileId::kAccmas}};
  // For each kind, leaving out one of its files makes Show return false, and SelectRecord
  // afterwards gives no code.
  for (const Case& c : cases) {
    OpenCompany(20, c.kind, {c.missing});
    AccountFinder finder = NewFinder(c.kind);
    EXPECT_FALSE(finder.Show());
    finder.SelectRecord();
    EXPECT_EQ(finder.selected_code(), "");
  }
}

TEST_F(FinderTest, SelectReturnsTheCodeColumnWhereverItIsAndEscReturnsNothing) {
  for (int version : {1, 5, 20}) {
    SCOPED_TRACE(version);
    OpenCompany(version, FinderKind::kSuppliers);
    AccountFinder suppliers = NewFinder(FinderKind::kSuppliers);
    ASSERT_TRUE(suppliers.Show());
    // Column 9 of the supplier grid holds a check box, which is ticked for S002.
    EXPECT_TRUE(suppliers.grid().Cell(RowWith(suppliers, "SupplierAccount", "S002"), 9).checked());
    suppliers.grid().SetFocused(RowWith(suppliers, "SupplierAccount", "S002"));
    // SelectRecord takes the code from the focused row.
    suppliers.SelectRecord();
    EXPECT_EQ(suppliers.selected_code(), "S002");
    AccountFinder cancelled = NewFinder(FinderKind::kSuppliers);
    ASSERT_TRUE(cancelled.Show());
    // Close without SelectRecord leaves the selected code empty.
    cancelled.Close();
    EXPECT_EQ(cancelled.selected_code(), "");

    OpenCompany(version, FinderKind::kItems);
    AccountFinder items = NewFinder(FinderKind::kItems);
    ASSERT_TRUE(items.Show());
    const size_t code = *items.grid().FindColumn("ProductItemCode");
    // With the code column moved to position 4, SelectRecord still returns the item code, so the
    // code is not read from a fixed position.
    ASSERT_TRUE(items.grid().MoveColumn(code, 4));
    const dialogs::RowId b200 = RowWith(items, "ProductItemCode", "B200");
    // Under version 1 the category cell is empty; later versions show Toys.
    EXPECT_EQ(items.grid().Cell(b200, *items.grid().FindColumn("ProductCategory")).text(), version == 1 ? "" : "Toys");
    items.grid().SetFocused(b200);
    items.SelectRecord();
    EXPECT_EQ(items.selected_code(), "B200");
  }
}

TEST_F(FinderTest, CheckBoxesTakeNoPartInFind) {
  OpenCompany(20, FinderKind::kGeneralLedger);
  AccountFinder finder = NewFinder(FinderKind::kGeneralLedger);
  ASSERT_TRUE(finder.Show());
  EXPECT_EQ(finder.grid().RowCount(), 5u);
  // "true" matches no row, so check-box cells are not searched as text.
  finder.SetSearchText("true");
  finder.Find();
  EXPECT_EQ(finder.grid().RowCount(), 0u);
  // Text cells still match: one account contains "loans".
  finder.SetSearchText("loans");
  finder.Find();
  EXPECT_EQ(finder.grid().RowCount(), 1u);
  // The first column cannot be moved.
  EXPECT_FALSE(finder.grid().MoveColumn(0, 2));
}

TEST_F(FinderTest, LayoutsAreKeptPerKindAndResetDeletesThem) {
  OpenCompany(20, FinderKind::kGeneralLedger);
  {
    AccountFinder finder = NewFinder(FinderKind::kGeneralLedger);
    ASSERT_TRUE(finder.Show());
    // Moving a column and setting a search text, then closing, stores both for the general-ledger
    // kind.
    ASSERT_TRUE(finder.grid().MoveColumn(2, 1));
    finder.SetSearchText("bank");
    finder.Close();
  }
  // The layout file path depends on the kind, and its name contains crmFinderGL.lyt.
  const std::string path = layouts_.PathOf(FinderKind::kGeneralLedger);
  EXPECT_TRUE(platform::FileExists(path));
  EXPECT_NE(path.find("crmFinderGL.lyt"), std::string::npos);
  {
    AccountFinder finder = NewFinder(FinderKind::kGeneralLedger);
    ASSERT_TRUE(finder.Show());
    EXPECT_EQ(finder.grid().DisplayOrder(), (std::vector<size_t>{0, 2, 1}));
    EXPECT_EQ(finder.search_text(), "bank");  // remembered for this kind only
    // ResetLayout restores the designed order 0, 1, 2 and deletes the stored file.
    finder.ResetLayout();
    EXPECT_EQ(finder.grid().DisplayOrder(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_FALSE(platform::FileExists(path));
  }
  // A finder of another kind starts with an empty search text.
  OpenCompany(20, FinderKind::kSuppliers);
  AccountFinder other = NewFinder(FinderKind::kSuppliers);
  ASSERT_TRUE(other.Show());
  EXPECT_EQ(other.search_text(), "");

  // A damaged file leaves the designed layout.
  std::ofstream(path) << "not a layout\n";
  OpenCompany(20, FinderKind::kGeneralLedger);
  AccountFinder damaged = NewFinder(FinderKind::kGeneralLedger);
  ASSERT_TRUE(damaged.Show());
  // The unreadable file is passed over, leaving the designed column order.
  EXPECT_EQ(damaged.grid().DisplayOrder(), (std::vector<size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace tallyx::lists
