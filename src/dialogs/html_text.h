// The small HTML subset that the add-in's messages use, read into lines of runs that a window can draw:
// <b> and </b>, <br>, <hr>, icon marks <IMG Src="idx:N">, links (<a href=...>text</a>, shown as text, never
// opened) and the character entities. Any other tag is dropped and its text kept. Tags and attribute names
// are case-insensitive, as the messages spell them both ways.
//
// Texts from outside (cell values, file and folder names) go into a message through HtmlEscape, so that they
// show as written and cannot add tags of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyx::dialogs {

struct HtmlRun {
  std::string text;  // UTF-8, entities resolved
  bool bold = false;
  bool link = false;  // the text of a link: drawn as such, not followed
  int image = -1;     // an icon mark: the index into the window's image list; text is empty
  friend bool operator==(const HtmlRun&, const HtmlRun&) = default;
};

struct HtmlLine {
  std::vector<HtmlRun> runs;
  bool rule = false;  // a horizontal rule (<hr>) in place of text
  friend bool operator==(const HtmlLine&, const HtmlLine&) = default;
};

std::vector<HtmlLine> ParseHtmlSubset(std::string_view html);
// Plain text as lines, for a list that is not in HTML mode: "\r\n", "\r" and "\n" break lines.
std::vector<HtmlLine> PlainTextLines(std::string_view text);

// & < > " ' as entities.
std::string HtmlEscape(std::string_view text);

}  // namespace tallyx::dialogs
