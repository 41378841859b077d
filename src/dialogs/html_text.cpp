/*
 * Turns a small HTML subset into lines of styled runs in one left-to-right scan. ParseHtmlSubset
 * gathers plain text and resolved entities into a buffer. On each tag it flushes that buffer to a
 * Builder and then hands the Builder the tag's inside. Builder keeps the current bold and link
 * state, which later text takes on, and starts new lines for <br> and around <hr>. PlainTextLines
 * splits unmarked text into unstyled lines, and HtmlEscape writes the five special characters as
 * entities for the opposite direction.
 */
#include "dialogs/html_text.h"

#include <cstdlib>

#include "platform/text.h"
#include "platform/utf8.h"

namespace tallyx::dialogs {
namespace {

// Reads the entity at html[i] ('&'); returns the characters it stands for and moves i past it. An unknown
// or unterminated entity stands for itself.
std::string Entity(std::string_view html, size_t& i) {
  const size_t end = html.find(';', i);
  // end - i covers the '&' and the name, so a name of up to nine characters passes. A longer one,
  // or no ';' at all, leaves the '&' as text and the scan goes on after it.
  if (end == std::string_view::npos || end - i > 10) {
    ++i;
    return "&";
  }
  // Upper-casing makes names match in any case: "&amp;" and "&AMP;" both give '&', and "&#x41;"
  // becomes "#X41".
  const std::string name = platform::UpperAscii(html.substr(i + 1, end - i - 1));
  std::string out;
  if (name == "AMP") {
    out = "&";
  } else if (name == "LT") {
    out = "<";
  } else if (name == "GT") {
    out = ">";
  } else if (name == "QUOT") {
    out = "\"";
  } else if (name == "APOS") {
    out = "'";
  } else if (name == "NBSP") {
    out = " ";
  } else if (name.size() > 1 && name[0] == '#') {
    // name.size() > 1 guarantees name[1] exists. For "#X41" the digits are "41", read in base 16
    // as 0x41.
    const bool hex = name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    char* stop = nullptr;
    const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    // Every digit must be consumed and at least one must be there, so "&#12a;" and "&#;" stay as
    // text.
    if (digits.empty() || *stop != '\0') {
      ++i;
      return "&";
    }
    // A reference to U+0000 or past Unicode stands for U+FFFD, as browsers read it.
    platform::AppendUtf8(out,
                         code == 0 || code > 0x10FFFF ? platform::kReplacementCharacter : static_cast<char32_t>(code));
  } else {
    // An unknown name such as "&copy;" keeps only its '&' here; the rest of the name is read as
    // plain text by the caller's later steps.
    ++i;
    return "&";
  }
  // Only a resolved entity moves i past its ';'.
  i = end + 1;
  return out;
}

// The value of attribute `name` (upper case) in the inside of a tag, quoted or not.
std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string upper = platform::UpperAscii(tag);
  size_t at = 0;
  while ((at = upper.find(name, at)) != std::string::npos) {
    // A match counts only after a blank or tab, so "DATASRC=" does not match SRC; position 0 holds
    // the tag name and never counts.
    const bool starts_word = at > 0 && (upper[at - 1] == ' ' || upper[at - 1] == '\t');
    size_t j = at + name.size();
    while (j < upper.size() && upper[j] == ' ') ++j;
    // Not a word start or no '=' after optional blanks: search again after this occurrence.
    if (!starts_word || j >= upper.size() || upper[j] != '=') {
      at += name.size();
      continue;
    }
    ++j;
    while (j < tag.size() && tag[j] == ' ') ++j;
    if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
      const char quote = tag[j];
      const size_t close = tag.find(quote, j + 1);
      // An unclosed quote takes the value to the end of the tag.
      return std::string(tag.substr(j + 1, close == std::string_view::npos ? std::string_view::npos : close - j - 1));
    }
    // An unquoted value ends at the first blank or tab.
    const size_t stop = tag.find_first_of(" \t", j);
    return std::string(tag.substr(j, stop == std::string_view::npos ? std::string_view::npos : stop - j));
  }
  return {};
}

// Holds the lines built so far, starting with one empty line, and the bold and link state set by
// the tags seen so far.
class Builder {
 public:
  void Text(const std::string& text) {
    if (text.empty()) return;
    auto& runs = lines_.back().runs;
    // Text joins the last run only when that run is not an image and has the same bold and link
    // state; otherwise it starts a new run.
    if (!runs.empty() && runs.back().image < 0 && runs.back().bold == bold_ && runs.back().link == link_) {
      runs.back().text += text;
    } else {
      runs.push_back(HtmlRun{text, bold_, link_, -1});
    }
  }
  // An image run ignores the bold and link state, and text never merges into it because its image
  // index is not negative.
  void Image(int index) { lines_.back().runs.push_back(HtmlRun{"", false, false, index}); }
  void Break() { lines_.emplace_back(); }
  void Rule() {
    // A rule gets a line of its own: "a<hr>b" gives the lines "a", a rule, then "b".
    if (!lines_.back().runs.empty()) Break();
    lines_.back().rule = true;
    Break();
  }
  void Tag(std::string_view inside) {
    const std::string upper = platform::UpperAscii(inside);
    // The search starts past a leading '/', so "/B" keeps its slash, while "BR/" and "BR clear"
    // both give "BR". inside is never empty, because the caller treats "<>" as text.
    const size_t name_end = upper.find_first_of(" \t/", upper[0] == '/' ? 1 : 0);
    const std::string name = upper.substr(0, name_end);
    if (name == "B" || name == "STRONG") {
      bold_ = true;
    } else if (name == "/B" || name == "/STRONG") {
      bold_ = false;
    } else if (name == "BR") {
      Break();
    } else if (name == "HR") {
      Rule();
    } else if (name == "A") {
      link_ = true;
    } else if (name == "/A") {
      link_ = false;
    } else if (name == "IMG") {
      const std::string source = Attribute(inside, "SRC");
      if (platform::UpperAscii(source).rfind("IDX:", 0) == 0) {
        char* stop = nullptr;
        const long index = std::strtol(source.c_str() + 4, &stop, 10);
        // At least one digit is needed, nothing may follow them, and the index must lie in 0..999:
        // "idx:12" gives 12, while "idx:" and "idx:5x" add nothing.
        if (stop != source.c_str() + 4 && *stop == '\0' && index >= 0 && index < 1000) Image(static_cast<int>(index));
      }
    }
  }
  std::vector<HtmlLine> Finish() {
    // Drops the empty line that a trailing <br> or <hr> leaves, so "a<br>" is one line; a lone
    // line is always kept.
    if (lines_.size() > 1 && lines_.back().runs.empty() && !lines_.back().rule) lines_.pop_back();
    return std::move(lines_);
  }

 private:
  std::vector<HtmlLine> lines_{1};
  bool bold_ = false;
  bool link_ = false;
};

}  // namespace

std::vector<HtmlLine> ParseHtmlSubset(std::string_view html) {
  Builder builder;
  std::string text;
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const size_t close = html.find('>', i + 1);
      // A '<' with no later '>', or the pair "<>", is kept as text.
      if (close == std::string_view::npos || close == i + 1) {  // a lone '<' is text
        text += c;
        ++i;
        continue;
      }
      // Text before the tag is flushed first, so it keeps the state it was written in.
      builder.Text(text);
      text.clear();
      builder.Tag(html.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '&') {
      // Entity advances i itself.
      text += Entity(html, i);
    } else if (c == '\r' || c == '\n' || c == '\t') {
      text += ' ';  // white space in HTML; line breaks come from <br>
      ++i;
    } else {
      text += c;
      ++i;
    }
  }
  builder.Text(text);
  return builder.Finish();
}

// "\r\n" counts as one break; each line holds at most one run and an empty line holds none:
// "a\r\n\nb" gives "a", an empty line, then "b".
std::vector<HtmlLine> PlainTextLines(std::string_view text) {
  std::vector<HtmlLine> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    auto& runs = lines.back().runs;
    if (runs.empty()) runs.emplace_back();
    runs.back().text += c;
  }
  return lines;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The apostrophe is written as the numeric reference "&#39;", which Entity reads back.
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tallyx::dialogs
