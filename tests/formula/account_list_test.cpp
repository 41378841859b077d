/*
 * Checks how an account argument becomes the codes a formula reads. SplitCommaText breaks the text
 * into entries. An AccountList then expands each range whose ends fit the width: the range's entry
 * becomes the marker "Skip" and its members are appended after all entries. Materialise lists
 * everything up to a limit. The lookup-code helpers pad or cut codes to the form keys are searched
 * in, and the visit helpers show which codes are looked up one by one and which ranges are walked
 * as a span.
 */
#include "formula/account_list.h"

#include <gtest/gtest.h>

namespace tallyx::formula {
namespace {

using Strings = std::vector<std::string>;

// Spaces separate entries as commas do and are trimmed. A trailing or doubled comma gives an empty
// entry. Quotes keep spaces, and a doubled quote reads as one. Blank text gives no entries.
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
  // A reversed range keeps only its two ends in written order, and a one-member range lists that
  // member twice. A start not exactly the width, or an end that is non-numeric, missing or too
  // large, leaves the entry as written. Code ranges drop leading zeros and pad on the right, so
  // 000010..12 at width 6 gives "10    " to "12    ".
  for (const Case& c : cases) {
    AccountList list(SplitCommaText(c.argument));
    c.gl ? list.ExpandGLRanges(c.width) : list.ExpandCodeRanges(c.width);
    // Materialise gives an empty optional when the list would pass its limit, as the huge-range
    // test shows; 1000 covers every case here.
    auto all = list.Materialise(1000);
    ASSERT_TRUE(all) << c.argument;
    EXPECT_EQ(*all, c.expanded) << c.argument;
    EXPECT_EQ(list.Size(), c.expanded.size()) << c.argument;
  }
}

TEST(AccountList, HugeRangesStayTwoNumbers) {
  const AccountList list = GLAccountList("0000000..9999999,1000000..2147483647", 7);
  // 2 markers, plus 10,000,000 members of the first range, plus 2,146,483,648 of the second; Size
  // still reports this count, while Materialise refuses to list it.
  EXPECT_EQ(list.Size(), 2u + 10000000u + (2147483647u - 1000000u + 1u));
  EXPECT_FALSE(list.Materialise(2000));
}

TEST(AccountList, LookupCodes) {
  // General-ledger codes are trimmed and zero-padded on the left to the width; CodeLookupCode
  // upper-cases the code and pads or cuts it to six characters.
  EXPECT_EQ(GLLookupCode("100000", 7), "0100000");
  EXPECT_EQ(GLLookupCode(" 1000000 ", 7), "1000000");
  EXPECT_EQ(GLLookupCode("Skip", 7), "000Skip");  // finds nothing, as any non-account
  EXPECT_EQ(CodeLookupCode("abc"), "ABC   ");
  EXPECT_EQ(CodeLookupCode("ABCDEFGH"), "ABCDEF");
}

TEST(AccountList, VisitsEntriesThenRangesAsKeyWalks) {
  // An entry that still holds ".." names nothing: cut to the width it would find 1000000.
  const AccountList list = GLAccountList("2000000,1000000..1999999,0000005..3,1000000..ABC", 7);
  Strings seen;
  VisitGLAccounts(
      list, [&](const std::string& code) { seen.push_back(code); },
      [&](const std::string& first, const std::string& last) { seen.push_back(first + "-" + last); });
  // Entries come first, and the leftover 1000000..ABC adds nothing. The valid range goes to the
  // range callback as first and last. The reversed 0000005..3 reaches the single-code callback as
  // its two padded ends.
  EXPECT_EQ(seen, (Strings{"2000000", "1000000-1999999", "0000005", "0000003"}));
  // A member must be exactly width digits, so a letter or a six-digit code fails at width 7.
  EXPECT_TRUE(IsRangeMember("1000000", 7));
  EXPECT_FALSE(IsRangeMember("100000A", 7));
  EXPECT_FALSE(IsRangeMember("100000", 7));
}

TEST(AccountList, CodeListsWalkLargeRangesAndAddMembersByNumber) {
  // Codes as a walk over key order meets them, with their values.
  const std::vector<std::pair<std::string, double>> keys = {{"10", 10}, {"100", 100}, {"12", 12}, {"150", 150},
                                                            {"2", 2},   {"201", 201}, {"5", 5},   {"7A", 70},
                                                            {"8", 8},   {"99", 99},   {"SKIP", 1}};
  std::vector<std::string> looked_up, walked;
  std::vector<double> added;
  auto visit = [&](const std::string& argument) {
    looked_up.clear();
    walked.clear();
    added.clear();
    VisitCodeList(
        CodeAccountList(argument),
        [&](const std::string& code) -> std::optional<double> {
          looked_up.push_back(code);
          for (const auto& [key, value] : keys) {
            if (CodeLookupCode(key) == code) return value;
          }
          return std::nullopt;
        },
        [&](const std::string& low, const std::string& high, const auto& each) {
          walked.push_back(low + "|" + high);
          for (const auto& [key, value] : keys) {
            if (CodeLookupCode(key) >= low && CodeLookupCode(key) <= high) each(key, value);
          }
        },
        [&](double value) { added.push_back(value); });
  };
  // The 196 members are walked once, from the lowest in key order, "10    ", to the highest, "99
  // ". Keys in that span count only when they are numbers from 5 to 200, so 2, 201 and 7A add
  // nothing. The lowercase skip is looked up as an ordinary code, and the added values come out in
  // member order.
  visit("000005..000200,skip");
  EXPECT_EQ(looked_up, (Strings{"SKIP  "}));
  EXPECT_EQ(walked, (Strings{"10    |99    "}));
  EXPECT_EQ(added, (std::vector<double>{1, 5, 8, 10, 12, 99, 100, 150}));
  // A small range is looked up member by member; members wider than 6 characters are not looked up.
  visit("000005..000007,999999..1000001");
  // Only key 5 exists among 5..7, so only 5 is added; 1000000 and 1000001 are too wide to be
  // looked up.
  EXPECT_EQ(looked_up, (Strings{"5     ", "6     ", "7     ", "999999"}));
  EXPECT_TRUE(walked.empty());
  EXPECT_EQ(added, (std::vector<double>{5}));
  // The marker and entries still holding ".." are never looked up.
  visit("Skip,ZZ0001..ZZ0005");
  EXPECT_TRUE(looked_up.empty());
  // Codes are cut in the files' code page: six characters, not six bytes.
  EXPECT_EQ(CodeLookupCode("\xc3\xa9"
                           "cole12"),
            "\xc3\xa9"
            "COLE1");
}

}  // namespace
}  // namespace tallyx::formula
