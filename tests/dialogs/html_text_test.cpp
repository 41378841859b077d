/*
 * Checks the HTML subset that message dialogs render. ParseHtmlSubset turns markup into lines of
 * runs, each holding text, bold and link flags and an image index. HtmlEscape makes outside text
 * read back exactly as written. PlainTextLines splits text at line ends without reading tags. The
 * message-box helpers choose a dialog title and decide whether a result counts as consent.
 */
#include "dialogs/html_text.h"

#include <gtest/gtest.h>

#include "dialogs/message_box.h"

namespace tallyx::dialogs {
namespace {

// Expected run for plain or bold text; -1 as the image index marks a run that shows no image.
HtmlRun Text(std::string text, bool bold = false) { return HtmlRun{std::move(text), bold, false, -1}; }
HtmlRun Image(int index) { return HtmlRun{"", false, false, index}; }

TEST(HtmlSubset, ReadsTheMarksTheMessagesUse) {
  // Tag names and attribute names match in any case, idx:8 becomes image 8, and <BR> starts the
  // second line.
  const auto lines = ParseHtmlSubset("<IMG Src=\"idx:8\"> File <b>accmas.dat</b><BR>Error No 3 &amp; more");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].runs, (std::vector<HtmlRun>{Image(8), Text(" File "), Text("accmas.dat", true)}));
  EXPECT_EQ(lines[1].runs, (std::vector<HtmlRun>{Text("Error No 3 & more")}));
}

TEST(HtmlSubset, RulesLinksEntitiesAndUnknownTags) {
  const auto lines = ParseHtmlSubset(
      "<b>Error No 1</b><br><hr>See <a href=\"http://x\">the site</a> &lt;now&gt;"
      "<font color=red>!</font> &#65;&#x42; &bogus; a < b");
  // <br> then <hr> give three lines, the middle one a rule; the unknown <font> tag is dropped but
  // its text kept, numeric entities decode, and an unknown entity or a bare < stays as written.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].rule);
  EXPECT_EQ(lines[2].runs, (std::vector<HtmlRun>{Text("See "), HtmlRun{"the site", false, true, -1},
                                                 Text(" <now>! AB &bogus; a < b")}));
}

TEST(HtmlSubset, CarriageReturnsAreSpacesAndBadImagesAreDropped) {
  // The carriage return reads as a space; an image whose source is not idx:, or has no number
  // after it, is dropped, while an unquoted idx:2 is kept.
  const auto lines = ParseHtmlSubset("a\rb<img src=\"file:x\"><img src='idx:'><img src=idx:2>");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].runs, (std::vector<HtmlRun>{Text("a b"), Image(2)}));
}

TEST(HtmlSubset, EscapedOutsideTextShowsAsWritten) {
  const std::string outside = "<b>O'Neil & \"Sons\"</b><img src=\"idx:1\">";
  const std::string escaped = HtmlEscape(outside);
  EXPECT_EQ(escaped, "&lt;b&gt;O&#39;Neil &amp; &quot;Sons&quot;&lt;/b&gt;&lt;img src=&quot;idx:1&quot;&gt;");
  const auto lines = ParseHtmlSubset("Name: " + escaped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].runs, (std::vector<HtmlRun>{Text("Name: " + outside)}));
}

TEST(HtmlSubset, PlainTextBreaksAtEveryLineEnd) {
  const auto lines = PlainTextLines("one\r\ntwo\rthree\nfour <b>");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].runs, (std::vector<HtmlRun>{Text("four <b>")}));
}

TEST(MessageBox, BlankTitleShowsTheApplicationsAndOnlyYesAccepts) {
  EXPECT_EQ(DialogTitle("  "), "Tallyx");
  EXPECT_EQ(DialogTitle(""), "Tallyx");
  EXPECT_EQ(DialogTitle("Import Journal"), "Import Journal");
  EXPECT_TRUE(Accepted(MessageResult::kYes));
  EXPECT_FALSE(Accepted(MessageResult::kNo));
  EXPECT_FALSE(Accepted(MessageResult::kNotShown));  // a dialog that failed to show is no consent
}

}  // namespace
}  // namespace tallyx::dialogs
