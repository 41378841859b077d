/*
 * Checks ErrorListModel, which collects error messages, steps through them with a one-based
 * position text, and saves them as an HTML page or plain text. In HTML mode each message also gets
 * an alert item with carriage returns turned into <br>, while plain mode keeps none. Next wraps
 * from the last message back to the first and then disables itself, whereas Previous stops at the
 * first. The save file name receives the mode's extension, and SaveTo reports failure through its
 * bool result.
 */
#include "dialogs/error_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace tallyx::dialogs {
namespace {

// Binary mode keeps the saved "\r\n" line ends as written, so the files can be compared byte for
// byte.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first message carries markup, and the second has a carriage return, which the alert item and
// the HTML page render as <br>.
ErrorListModel ThreeMessages(bool html) {
  ErrorListModel list;
  list.set_html_mode(html);
  list.AddMessage("<IMG Src=\"idx:7\"> Line 2: <b>Account</b> missing");
  list.AddMessage("first\rsecond");
  list.AddMessage("third");
  return list;
}

TEST(ErrorListModel, CountsTotalsAndClears) {
  ErrorListModel list = ThreeMessages(true);
  EXPECT_EQ(list.MessageCount(), 3u);
  EXPECT_EQ(list.TotalText(), "Total Errors: 3");
  // The position is one-based and starts on the first message.
  EXPECT_EQ(list.PositionText(), "1 of 3");
  EXPECT_EQ(list.messages()[1], "first\rsecond");       // kept as given
  EXPECT_EQ(list.alert_items()[1], "first<br>second");  // the alert window's lines
  // Moving away first shows that clearing also resets the index to 0.
  list.Next();
  list.ClearMessages();
  EXPECT_EQ(list.MessageCount(), 0u);
  EXPECT_TRUE(list.alert_items().empty());
  EXPECT_EQ(list.index(), 0u);
  EXPECT_EQ(list.Current(), "");
  EXPECT_EQ(list.PositionText(), "0 of 0");
}

TEST(ErrorListModel, PlainModeKeepsNoAlertItems) {
  ErrorListModel list = ThreeMessages(false);
  EXPECT_EQ(list.MessageCount(), 3u);
  EXPECT_TRUE(list.alert_items().empty());
}

TEST(ErrorListModel, NextWrapsToTheFirstAndDisablesItself) {
  ErrorListModel list = ThreeMessages(true);
  list.Next();
  EXPECT_EQ(list.Current(), "first\rsecond");
  EXPECT_EQ(list.PositionText(), "2 of 3");
  list.Next();
  EXPECT_EQ(list.Current(), "third");
  EXPECT_TRUE(list.next_enabled());
  // After wrapping, Next stays disabled until something enables it again.
  list.Next();  // the third press comes back to the first message
  EXPECT_EQ(list.index(), 0u);
  EXPECT_FALSE(list.next_enabled());
}

TEST(ErrorListModel, PreviousStopsAtTheFirstAndDisablesItself) {
  ErrorListModel list = ThreeMessages(true);
  list.Previous();
  EXPECT_EQ(list.index(), 0u);
  // Previous on the first message leaves the index at 0 and disables itself.
  EXPECT_FALSE(list.previous_enabled());
  list.Next();
  EXPECT_TRUE(list.previous_enabled());
  list.Next();
  EXPECT_EQ(list.index(), 2u);
  list.Previous();
  EXPECT_EQ(list.index(), 1u);
}

TEST(ErrorListModel, EmptyListNavigatesNowhere) {
  ErrorListModel list;
  list.Next();
  list.Previous();
  EXPECT_EQ(list.index(), 0u);
  EXPECT_EQ(list.Current(), "");
}

// An extension is added only when the last path component has no dot; an existing one such as
// ".htm" or ".log" is kept whatever the mode.
TEST(ErrorListModel, SaveFileNamesGetTheModesExtension) {
  struct Case {
    bool html;
    const char* chosen;
    const char* expected;
  } cases[] = {
      {true, "C:\\Reports\\errors", "C:\\Reports\\errors.html"},
      {false, "C:\\Reports\\errors", "C:\\Reports\\errors.txt"},
      {true, "C:\\Reports\\errors.htm", "C:\\Reports\\errors.htm"},
      {false, "/tmp/errors.log", "/tmp/errors.log"},
      {true, "C:\\my.reports\\errors", "C:\\my.reports\\errors.html"},  // a dot in a folder is no extension
      {false, "errors", "errors.txt"},
  };
  for (const Case& c : cases) {
    ErrorListModel list;
    list.set_html_mode(c.html);
    EXPECT_EQ(list.SaveFileName(c.chosen), c.expected) << c.chosen;
  }
  ErrorListModel html;
  html.set_html_mode(true);
  // A default-constructed model is in plain mode, hence the text filter below.
  EXPECT_EQ(html.SaveFilter(), "HTML File|*.html|All Files|*.*");
  EXPECT_EQ(ErrorListModel().SaveFilter(), "Text Files|*.txt|All Files|*.*");
}

TEST(ErrorListModel, SavesTheHtmlPage) {
  testing::TempDir temp;
  const ErrorListModel list = ThreeMessages(true);
  const std::string path = temp.File("errors.html");
  ASSERT_TRUE(list.SaveTo(path));
  // Each message gets its own table row numbered from 1, with its markup passed through unchanged
  // and every line ending in "\r\n".
  const std::string expected =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"> \r\n"
      "<html><head>\r\n"
      "<Title>Application Error List</title></head>\r\n"
      "<body Leftmargin=\"0\" topmargin=\"0\">\r\n"
      "<h1><b>Application Error list</b></h1><br><br>\r\n"
      "<table align=\"center\" border=\"1\" width=\"50%\" cellspacing=\"0\" bordercolordark=\"white\" "
      "bordercolorlight=\"black\">\r\n"
      "<tr><td width=\"100%\">\r\n<b>Error No 1</b><br><hr>\r\n"
      "<IMG Src=\"idx:7\"> Line 2: <b>Account</b> missing\r\n<br></td></tr>\r\n"
      "<tr><td width=\"100%\">\r\n<b>Error No 2</b><br><hr>\r\nfirst<br>second\r\n<br></td></tr>\r\n"
      "<tr><td width=\"100%\">\r\n<b>Error No 3</b><br><hr>\r\nthird\r\n<br></td></tr>\r\n"
      "</table></body></html>\r\n";
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(ErrorListModel, SavesTextOneMessageALine) {
  testing::TempDir temp;
  ErrorListModel list;
  list.AddMessage("one");
  list.AddMessage("two");
  const std::string path = temp.File("errors.txt");
  ASSERT_TRUE(list.SaveTo(path));
  // Plain mode writes one message per line, each ended by "\r\n".
  EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\n");
}

TEST(ErrorListModel, SaveIntoAMissingFolderFails) {
  testing::TempDir temp;
  // A missing folder makes SaveTo return false rather than throw.
  EXPECT_FALSE(ThreeMessages(false).SaveTo(temp.File("no-such-folder/errors.txt")));
}

}  // namespace
}  // namespace tallyx::dialogs
