/*
 * Checks the wizard's column and row option pages, each built from a type number, a text to
 * preselect and a column count, with Ok giving back the text the page would write. The table cases
 * show unreadable or out-of-range input being replaced, and setters returning false and keeping
 * the old value when a number lies outside the page's range. The account page joins entries into a
 * comma text that SplitCommaText must undo. Category pages need Open on a data set folder before
 * Ok can match a value, and Open must leave no file loaded in the session.
 */
#include <gtest/gtest.h>

#include "formula/account_list.h"
#include "wizard/column_options.h"
#include "wizard/data_folder.h"
#include "wizard/row_options.h"
#include "wizard/wizard_fixture.h"

namespace tallyx::wizard {
namespace {

// Each page preselected from a text, and OK without changes: the returned forms.
TEST(ColumnOptionsTest, PreselectsAndReturnsTheirForms) {
  // One table row: the page type, the text to preselect, the column count that bounds column
  // numbers, and the text Ok should return.
  struct Case {
    int type;
    const char* value;
    int count;
    const char* returned;
  };
  // Matching ignores case and spacing, so gaaptitle gives GAAPTitle and 3-f gives 3 - F. A second
  // number past the count is pulled down, so 4%9 with five columns gives 4 % 5. A count of 0 turns
  // 2-3 into 0 - 0.
  const Case cases[] = {
      {1, "Repcat", 3, "Repcat"},   {1, "gaaptitle", 3, "GAAPTitle"},
      {1, "Nonsense", 3, "Fincat"}, {2, "7", 3, "7"},
      {11, "14", 3, "1"},           {13, "12 - C", 3, "12 - C"},
      {12, "3-f", 3, "3 - F"},      {15, "x-Q", 3, "1 - C"},
      {16, "2 - 4", 5, "2 - 4"},    {16, "a-b", 5, "1 - 1"},
      {17, "1 % 2", 5, "1 % 2"},    {17, "4%9", 5, "4 % 5"},
      {16, "2-3", 0, "0 - 0"},
  };
  // The type and value are streamed so that a failure names its case.
  for (const Case& c : cases) {
    const ColumnOptions options(c.type, c.value, c.count);
    EXPECT_EQ(options.Ok(), c.returned) << c.type << " " << c.value;
  }
  // Type 18 opens no page at all.
  EXPECT_EQ(ColumnOptions(18, "", 3).page(), ColumnPage::kNone);
}

TEST(ColumnOptionsTest, ChangesStayWithinThePage) {
  // The budget page holds a period and a set instead of column numbers, so the count of 4 does not
  // bound it.
  ColumnOptions budget(13, "12 - C", 4);
  EXPECT_EQ(budget.page(), ColumnPage::kBudget);
  EXPECT_EQ(budget.period(), 12);
  EXPECT_TRUE(budget.SetPeriod(3));
  EXPECT_TRUE(budget.SetSet(1));
  // Period 14 and set 3 are refused and 3 and 1 stay, so Ok gives 3 - L.
  EXPECT_FALSE(budget.SetPeriod(14));
  EXPECT_FALSE(budget.SetSet(3));
  EXPECT_FALSE(budget.SetFirst(1));  // no column numbers on this page
  EXPECT_EQ(budget.Ok(), "3 - L");
  ColumnOptions variance(16, "", 4);
  // With no preselection both numbers start at 1, and the count of 4 is the upper bound, so only
  // the second number moves and Ok gives 1 - 4.
  EXPECT_EQ(variance.minimum(), 1);
  EXPECT_EQ(variance.maximum(), 4);
  EXPECT_FALSE(variance.SetFirst(5));
  EXPECT_FALSE(variance.SetSecond(0));
  EXPECT_TRUE(variance.SetSecond(4));
  EXPECT_EQ(variance.Ok(), "1 - 4");
}

TEST(RowOptionsTest, PreselectsAndReturnsTheirForms) {
  struct Case {
    int type;
    const char* details;
    int count;
    const char* returned;
  };
  const Case cases[] = {
      {1, "1000000..1999000,8400000", 3, "1000000..1999000,8400000"},
      {3, "1-3", 3, "1-3"},
      {3, "x-2", 3, "1-2"},
      {4, "2|+|5", 5, "2|+|5"},
      {4, "2|x|3", 5, "2|x|3"},
      {4, "7", 5, "0|+|1"},  // no "|": the first number 0
      {4, "2|%|3", 5, "2|+|3"},
      {5, "3", 5, "3"},
      {5, "many", 5, "1"},
  };
  for (const Case& c : cases) {
    const RowOptions options(c.type, c.details, c.count);
    EXPECT_EQ(options.Ok(), c.returned) << c.type << " " << c.details;
  }
  // Type 6 opens no page.
  EXPECT_EQ(RowOptions(6, "", 3).page(), RowPage::kNone);
}

TEST(RowOptionsTest, AccountEntriesJoinIntoACommaTextThatSplitsBack) {
  // Before any Open the code length is seven, so the defaults are 0000001 and 9999999.
  RowOptions options(1, "", 1);
  EXPECT_EQ(options.account(), "0000001");
  EXPECT_EQ(options.end(), "9999999");
  options.SetAccount("1000000");
  options.SetEnd("1999000");
  // In range kind, Add appends account..end as one entry.
  options.Add();
  // The individual kind turns the end off, so 8400000 is added alone.
  options.SetKind(AccountKind::kIndividual);
  EXPECT_FALSE(options.end_enabled());
  options.SetAccount("8400000");
  options.Add();
  EXPECT_EQ(options.Ok(), "1000000..1999000,8400000");
  options.SetKind(AccountKind::kRange);
  options.SetAccount("");
  options.SetEnd("100");  // an end below the start is kept; an empty start still writes ".."
  options.Add();
  EXPECT_EQ(options.entries().back(), "..100");
  // Account text is upper-cased and cut to the code length, so ten letters become ABCDEFG.
  options.SetAccount("abcdefghij");
  EXPECT_EQ(options.account(), "ABCDEFG");
  // Only three entries exist, so index 9 is refused and index 0 drops the first range.
  EXPECT_FALSE(options.Remove(9));
  EXPECT_TRUE(options.Remove(0));
  EXPECT_EQ(options.Ok(), "8400000,..100");

  // These lists cover no entries, one empty entry, spaces, commas, quotes, blank and trailing
  // entries, and each must split back unchanged.
  const std::vector<std::vector<std::string>> lists = {
      {}, {""}, {"a b", "c,d", "e\"f", ""}, {"1000", "\"x\"", "  "}, {"1000..2000", "", "3000"}};
  for (const auto& entries : lists) {
    const std::string joined = formula::JoinCommaText(entries);
    EXPECT_EQ(formula::SplitCommaText(joined), entries) << joined;
  }
}

TEST(RowOptionsTest, CategoryListsComeFromTheDataSetInFileOrder) {
  testing::DataSetFixture data{ProfitLossCompany()};
  pastel::Session session{&btrieve::EngineBtrCall};
  RowOptions category(2, "100", 3);
  ASSERT_TRUE(category.Open(session, data.dir()));
  // The six categories of the fixture, in file order, with the category number as the value.
  ASSERT_EQ(category.categories().size(), 6u);
  EXPECT_EQ(category.categories()[0].text, "Sales");
  EXPECT_EQ(category.categories()[0].value, "90");
  EXPECT_EQ(category.Ok(), "100");
  // A balance text holds a category code, an ending period and the hidden flag.
  RowOptions balance(7, "Z99|12|0", 3);
  ASSERT_TRUE(balance.Open(session, data.dir()));
  ASSERT_EQ(balance.categories().size(), 7u);
  EXPECT_EQ(balance.categories()[1].value, "I15");
  EXPECT_EQ(balance.categories().back().text, "Net Profit");
  EXPECT_EQ(balance.Ok(), "Z99|12|0");
  EXPECT_TRUE(balance.SetCategory(0));
  EXPECT_TRUE(balance.SetEnding(3));
  // 14 is refused and ending 3 stays.
  EXPECT_FALSE(balance.SetEnding(14));
  EXPECT_EQ(balance.Ok(), "I10|3|0");
  EXPECT_EQ(RowOptions(7, "I15|4|1", 3).Ok(), "|4|1");  // the hidden flag comes back as it was
  RowOptions unknown(2, "42", 3);
  ASSERT_TRUE(unknown.Open(session, data.dir()));
  EXPECT_EQ(unknown.Ok(), "90");  // not in the list: the first
  // Open reads what it needs and then no file is still loaded in the session.
  for (size_t k = 0; k < pastel::kFileCount; ++k) EXPECT_EQ(session.Loaded(static_cast<pastel::FileId>(k)), nullptr);
  RowOptions nowhere(2, "", 3);
  EXPECT_FALSE(nowhere.Open(session, data.dir() + "/none"));
  EXPECT_EQ(nowhere.message(), kNotCompanyMessage);
}

TEST(RowOptionsTest, CodeFieldsTakeTheCodeLengthOfVersionOne) {
  // For version 1 the fixture drops the fourth digit, giving six-digit codes.
  testing::DataSetFixture data{ProfitLossCompany(1)};
  pastel::Session session{&btrieve::EngineBtrCall};
  RowOptions options(1, "", 1);
  ASSERT_TRUE(options.Open(session, data.dir()));
  EXPECT_EQ(options.code_length(), 6);
  EXPECT_EQ(options.account(), "000001");
  EXPECT_EQ(options.end(), "999999");
  // A seven-digit entry is cut to the six-digit code length.
  options.SetAccount("1234567");
  EXPECT_EQ(options.account(), "123456");
}

}  // namespace
}  // namespace tallyx::wizard
