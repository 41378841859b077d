/*
 * Tests DetailsView against a small version 20 company. A view is opened with a function code, the
 * data set folder, an account text and a qualifier. Load expands the account text into entries,
 * and each entry has a page of labelled values, grids, a picture and a store box. The fixture
 * reads through a session on the engine's BtrCall and collects messages in RecordingUi. The checks
 * cover how entry lists are read, the refusal of large lists, page contents and not-found marks,
 * picture paths, store switching, and the title and page-name tables.
 */
#include "views/details_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "formula/function_codes.h"
#include "support/fixture.h"

namespace tallyx::views {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Counts messages and keeps the last request. It always answers OK, so the view goes on without a
// person.
class RecordingUi : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    ++shown;
    last = request;
    return dialogs::MessageResult::kOk;
  }
  int shown = 0;
  dialogs::MessageRequest last;
};

// Thirteen equal numbers, the length the balance series use here.
json Series13(double value) { return json(std::vector<double>(13, value)); }

// GL accounts 1000000..1000004 of which 1000002 is missing; 3100000 in category 82 (income, but carrying last
// year's total into its balance); 2000000 in category 3 and 3500000 in 83; customers of category 1; two items,
// one with a picture name that tries to leave the Images folder, one without.
json Company() {
  json accounts = json::array();
  // 1000002 is left out on purpose, so ranges over 1000000..1000004 contain one missing member.
  for (const char* code : {"1000000", "1000001", "1000003", "1000004"}) {
    accounts.push_back({{"AccountCode", code}, {"Description", std::string("Acc ") + code}, {"FinCategory", 5}});
  }
  // ThisYear is 1 per period and LastYear 100 per period, so category 82 carries 13 × 100 = 1300
  // into the balances checked in GeneralLedgerPage.
  accounts.push_back({{"AccountCode", "3100000"},
                      {"Description", "Other income"},
                      {"FinCategory", 82},
                      {"ThisYear", Series13(1)},
                      {"LastYear", Series13(100)}});
  accounts.push_back({{"AccountCode", "2000000"}, {"FinCategory", 3}});
  accounts.push_back({{"AccountCode", "3500000"}, {"FinCategory", 83}});
  // Same category 83 as 3500000 but flagged as a main account; the GLFin "I3" case expects it to
  // be skipped.
  accounts.push_back({{"AccountCode", "3600000"}, {"FinCategory", 83}, {"MainAccountFlag", 1}});
  // C1 is the only open-item customer, so it drives CustomerPage. PIC has stock in both stores and
  // a picture name built from "..\\..\\", while NOPIC has none.
  return DataSetFixture::Company(
      20, {{"accmas.dat", accounts},
           {"accfcat.dat", {{{"Number", 82}, {"Description", "Other revenue"}}}},
           {"accmasd.dat",
            {{{"CustomerCode", "C2"}, {"Name", "Second"}, {"CategoryNo", 1}},
             {{"CustomerCode", "C1"}, {"Name", "First"}, {"CategoryNo", 1}, {"OpenItem", 1}},
             {{"CustomerCode", "C9"}, {"CategoryNo", 2}}}},
           {"accPrd.dat",
            {{{"ItemCode", "PIC"}, {"Description", "Pictured"}, {"Picture", "..\\..\\pic.png"}},
             {{"ItemCode", "NOPIC"}, {"Description", "Plain"}}}},
           {"accmasc.dat", {{{"SupplierCode", "S1"}}}},
           {"accstklk.dat", json::array()},
           {"accstore.dat", {{{"StoreCode", "001"}, {"Name", "Main"}}, {{"StoreCode", "002"}, {"Name", "Branch"}}}},
           {"accstkst.dat",
            {{{"ItemCode", "PIC"}, {"StoreCode", "001"}, {"OpeningQty", 5}, {"Purchases", {3}}, {"Sales", {1}}},
             {{"ItemCode", "PIC"}, {"StoreCode", "002"}, {"OpeningQty", 7}}}}});
}

class DetailsViewTest : public ::testing::Test {
 protected:
  // Each call replaces view_, so a reference returned by an earlier Open no longer refers to a
  // live view. The result of Load is kept in loaded_.
  DetailsView& Open(int code, const std::string& account, const std::string& qualifier = "") {
    view_ = std::make_unique<DetailsView>(session_, formula::DetailsInputs{code, data_.dir(), account, qualifier}, ui_);
    loaded_ = view_->Load();
    return *view_;
  }
  // Marked entries get a trailing "*", so one vector holds both the codes and their marks.
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const auto& e : view_->entries()) codes.push_back(e.code + (e.marked ? "*" : ""));
    return codes;
  }

  DataSetFixture data_{Company()};
  pastel::Session session_{&btrieve::EngineBtrCall};
  RecordingUi ui_;
  std::unique_ptr<DetailsView> view_;
  bool loaded_ = false;
};

TEST_F(DetailsViewTest, EntryListsAreReadAsTheFunctionsReadThem) {
  const struct {
    int code;
    const char* account;
    std::vector<std::string> entries;
  } cases[] = {
      {formula::kGLBalance, "1000000..1000004", {"1000000", "1000001", "1000002*", "1000003", "1000004"}},
      {formula::kGLBalance, "1000001, 12", {"1000001", "0000012*"}},
      {formula::kGLFin, "I3", {"3500000"}},  // the main account is left out
      {formula::kGLFin, "b3", {"2000000"}},  // read upper-cased, as GLFin reads it
      {formula::kGLFin, "X3", {}},
      {formula::kSLCatBalance, "1", {"C1", "C2"}},
      {formula::kSLBalance, "c1..c2", {}},                       // no numeric range: the functions read nothing
      {formula::kSLBalance, "000001..000003", {"1", "2", "3"}},  // members are numbers, as the functions read
  };
  for (const auto& c : cases) {
    Open(c.code, c.account);
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(Codes(), c.entries) << c.account;
  }
  // No case in the table may show a message.
  EXPECT_EQ(ui_.shown, 0);
}

TEST_F(DetailsViewTest, LargeListIsRefused) {
  // 1000000..1002000 holds 2001 members. Load fails and shows exactly one message carrying that
  // count between \r separators.
  Open(formula::kGLBalance, "1000000..1002000");
  EXPECT_FALSE(loaded_);
  ASSERT_EQ(ui_.shown, 1);
  EXPECT_NE(ui_.last.text.find("range \ris 2001\r\r"), std::string::npos);
}

TEST_F(DetailsViewTest, GeneralLedgerPage) {
  DetailsView& v = Open(formula::kGLBalance, "3100000");
  const DetailsPage& p = v.page();
  EXPECT_EQ(v.title(), "General Ledger Details");
  EXPECT_EQ(p.name, "cx_GLTab");
  EXPECT_EQ(p.Value("Main Account:"), "3100");
  EXPECT_EQ(p.Value("Sub Account:"), "000");
  EXPECT_EQ(p.Value("Type"), "Income Statement");
  EXPECT_EQ(p.Value("Financial Category:"), "Other revenue");
  // Category 82 still carries last year's 1300 into this year's balance.
  const dialogs::GridModel& g = p.Grid("GridBalance")->grid;
  // Row 0 holds 1300 carried plus 1 = 1301, and row 12 holds 1300 + 13 = 1313. The "Tot" row 13
  // keeps only this year's 13 in column 1.
  EXPECT_DOUBLE_EQ(g.Cell(0, 2).number(), 1301);
  EXPECT_DOUBLE_EQ(g.Cell(12, 2).number(), 1313);
  EXPECT_DOUBLE_EQ(g.Cell(13, 1).number(), 13);  // "Tot"
  EXPECT_EQ(g.Cell(13, 0).text(), "Tot");

  // The missing account gets the not-found mark and no balance grid at all.
  Open(formula::kGLBalance, "1000002");
  EXPECT_EQ(view_->page().Value("Description:"), "** Not Found **");
  EXPECT_EQ(view_->page().Grid("GridBalance"), nullptr);
}

TEST_F(DetailsViewTest, NotFoundCodesShowTheMarkAndNothingElse) {
  const struct {
    int code;
    const char* label;
    const char* text;
  } cases[] = {
      {formula::kSLBalance, "Name:", "** Not Found **"},
      {formula::kPLBalance, "Name:", "** Not Found **"},
      {formula::kICItem, "Name:", "** Not Found **"},
      {formula::kSABalance, "Name:", "** Not Found **"},
      {formula::kICStore, "Name:", "Not Found"},
      {formula::kICGrp, "Group Name:", "Not Found"},
      {formula::kGetExchangeRate, "Description:", "** Not Found **"},
  };
  // Every code shows its mark under its own label, but store and group use "Not Found" without
  // asterisks. None of them has a grid.
  for (const auto& c : cases) {
    const DetailsPage& p = Open(c.code, "ZZZ").page();
    EXPECT_EQ(p.Value(c.label), c.text) << c.code;
    EXPECT_TRUE(p.grids.empty()) << c.code;
  }
}

TEST_F(DetailsViewTest, CustomerPage) {
  // The category lists C1 before C2, so Show(0) displays the open-item customer C1.
  DetailsView& v = Open(formula::kSLCatBalance, "1");
  v.Show(0);
  const DetailsPage& p = v.page();
  EXPECT_EQ(p.Value("Name:"), "First");
  EXPECT_EQ(p.Value("Account Type"), "Open Item");
  EXPECT_EQ(p.Value("Currency"), "0 - Home Currency");
  EXPECT_EQ(p.Value("Early Terms"), "<None>");
  EXPECT_EQ(p.Value("Normal Terms"), "0 days");
  ASSERT_NE(p.Grid("SLBalance"), nullptr);
}

// The stored picture name comes from the data set: only its last component is looked for, in Images.
TEST_F(DetailsViewTest, PicturesStayInTheImagesFolderAndAreClearedBetweenItems) {
  // Only "pic.png", the last component of the stored name, is looked for, so the path ends in
  // Images/pic.png and contains no "..". Show(1) then clears it for NOPIC.
  DetailsView& v = Open(formula::kICStock, "PIC, NOPIC");
  ASSERT_EQ(v.entries().size(), 2u);
  const std::string picture = v.page().picture;
  ASSERT_GT(picture.size(), std::string("Images/pic.png").size());
  EXPECT_EQ(picture.substr(picture.size() - std::string("Images/pic.png").size()), "Images/pic.png");
  EXPECT_EQ(picture.find(".."), std::string::npos);
  v.Show(1);
  EXPECT_EQ(v.page().picture, "");
  // ImagePath rejects a name that is a drive ("C:") or that ends in "..".
  EXPECT_FALSE(ImagePath("/data/", "C:"));
  EXPECT_FALSE(ImagePath("/data/", "a/.."));
}

TEST_F(DetailsViewTest, InventoryPageFollowsTheStoreBox) {
  DetailsView& v = Open(formula::kICItem, "PIC");
  ASSERT_EQ(v.page().store_texts, (std::vector<std::string>{"001 - Main", "002 - Branch"}));
  const dialogs::GridModel* activity = &v.page().Grid("ItemGrid")->grid;
  // Row 0 shows store 001's opening 5. Row 1 shows 5 + 3 purchases - 1 sale = 7.
  EXPECT_DOUBLE_EQ(activity->Cell(0, 4).number(), 5);  // opening quantity
  EXPECT_DOUBLE_EQ(activity->Cell(1, 4).number(), 7);  // + 3 - 1
  // Choosing store 002 rebuilds the grid from its opening 7 but keeps the same store list.
  v.SelectStore(1);
  EXPECT_EQ(v.page().store_index, 1u);
  activity = &v.page().Grid("ItemGrid")->grid;
  EXPECT_DOUBLE_EQ(activity->Cell(0, 4).number(), 7);
  EXPECT_EQ(v.page().store_texts.size(), 2u);
}

TEST(DetailsViewTables, TitlesAndPages) {
  EXPECT_EQ(DetailsTitle(formula::kCatTitle), "Financial / Report Category");
  EXPECT_EQ(DetailsTitle(formula::kICCatValue), "Inventory details");
  // kUnpostItem has no title yet still has the inventory page, while kGetVersion has no page at
  // all.
  EXPECT_EQ(DetailsTitle(formula::kUnpostItem), "");
  EXPECT_EQ(DetailsPageName(formula::kUnpostItem), "cxInventory");
  EXPECT_EQ(DetailsPageName(formula::kGLRepBudgetHist), "cx_GLTab");
  EXPECT_EQ(DetailsPageName(formula::kGetVersion), "");
}

}  // namespace
}  // namespace tallyx::views
