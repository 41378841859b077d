#include "formula/account_list.h"

#include <gtest/gtest.h>

namespace tallyx::formula {
namespace {

using Strings = std::vector<std::string>;

TEST(SplitCommaText, FollowsTheStringListConvention) {
  struct Case {
    const char* in;
    Strings out;
  } cases[] = {
      {"1000000,2000000", {"1000000", "2000000"}},
      {"1000000 2000000", {"1000000", "2000000"}},
      {"  1000000 ,  2000000  ", {"1000000", "2000000"}},
      {"1000000,", {"1000000", ""}},
      {"1000000,,2000000", {"1000000", "", "2000000"}},
      {"\"A 100\",B200", {"A 100", "B200"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.in), c.out) << c.in;
}

TEST(AccountList, ExpandsRangesAfterTheEntries) {
  struct Case {
    const char* argument;
    int width;
    bool gl;
    Strings expanded;
  } cases[] = {
      {"1000000..1000003,2000000", 7, true, {"Skip", "2000000", "1000000", "1000001", "1000002", "1000003"}},
      {"1000005..1000001", 7, true, {"Skip", "1000005", "1000001"}},
      {"1000002..1000002", 7, true, {"Skip", "1000002", "1000002"}},
      {"000001..000002,100000..100001", 6, true, {"Skip", "Skip", "000001", "000002", "100000", "100001"}},
      {"0000001..0000002", 6, true, {"0000001..0000002"}},  // the start must be exactly the width
      {"A100..A200", 6, false, {"A100..A200"}},
      {"000010..12,X", 6, false, {"Skip", "X", "10    ", "11    ", "12    "}},
      {"1000000..", 7, true, {"1000000.."}},
      {"1000000..99999999999", 7, true, {"1000000..99999999999"}},
  };
  for (const Case& c : cases) {
    AccountList list(SplitCommaText(c.argument));
    c.gl ? list.ExpandGLRanges(c.width) : list.ExpandCodeRanges(c.width);
    auto all = list.Materialise(1000);
    ASSERT_TRUE(all) << c.argument;
    EXPECT_EQ(*all, c.expanded) << c.argument;
    EXPECT_EQ(list.Size(), c.expanded.size()) << c.argument;
  }
}

TEST(AccountList, HugeRangesStayTwoNumbers) {
  const AccountList list = GLAccountList("0000000..9999999,1000000..2147483647", 7);
  EXPECT_EQ(list.Size(), 2u + 10000000u + (2147483647u - 1000000u + 1u));
  EXPECT_FALSE(list.Materialise(2000));
}

TEST(AccountList, LookupCodes) {
  EXPECT_EQ(GLLookupCode("100000", 7), "0100000");
  EXPECT_EQ(GLLookupCode(" 1000000 ", 7), "1000000");
  EXPECT_EQ(GLLookupCode("Skip", 7), "000Skip");  // finds nothing, as any non-account
  EXPECT_EQ(CodeLookupCode("abc"), "ABC   ");
  EXPECT_EQ(CodeLookupCode("ABCDEFGH"), "ABCDEF");
}

TEST(AccountList, VisitsEntriesThenRangesAsKeyWalks) {
  const AccountList list = GLAccountList("2000000,1000000..1999999,0000005..3", 7);
  Strings seen;
  VisitGLAccounts(
      list, [&](const std::string& code) { seen.push_back(code); },
      [&](const std::string& first, const std::string& last) { seen.push_back(first + "-" + last); });
  EXPECT_EQ(seen, (Strings{"2000000", "000Skip", "000Skip", "1000000-1999999", "0000005", "0000003"}));
  EXPECT_TRUE(IsRangeMember("1000000", 7));
  EXPECT_FALSE(IsRangeMember("100000A", 7));
  EXPECT_FALSE(IsRangeMember("100000", 7));
}

}  // namespace
}  // namespace tallyx::formula
