/*
 * Writes new cached values into sheet XML by replacing byte spans rather than serialising the XML
 * again. CellSpans starts at each cell's recorded <c> offset, finds its t attribute and its <v> or
 * <f>, and returns the spans sorted by position. ApplySpans then copies the part around those
 * spans. Every offset refers to the unmodified text, so all spans of a part are computed before
 * any is applied.
 */
#include "xlsx/splice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tallyx::xlsx {
namespace {

// The offset just past the '>' that ends the start tag beginning at `lt`, skipping quoted attribute values.
size_t StartTagEnd(const std::string& xml, size_t lt) {
  // A '>' inside a quoted attribute value does not end the tag; quote holds the character that
  // opened the value until it closes.
  char quote = 0;
  for (size_t i = lt; i < xml.size(); ++i) {
    const char c = xml[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  throw PackageError("a cell's markup ends early");
}

bool SelfClosing(const std::string& xml, size_t tag_end) { return tag_end >= 2 && xml[tag_end - 2] == '/'; }

// The offset just past the element that starts at `lt`: its end tag, found after its text (a leaf element
// such as <f> or <v> holds no '<' but that of its end tag).
size_t LeafEnd(const std::string& xml, size_t lt) {
  const size_t tag_end = StartTagEnd(xml, lt);
  if (SelfClosing(xml, tag_end)) return tag_end;
  // A leaf's text ends at the first '<', which must start its end tag; anything else throws rather
  // than guess where the element ends.
  const size_t close = xml.find('<', tag_end);
  if (close == std::string::npos || xml.compare(close, 2, "</") != 0) throw PackageError("a <v> or <f> holds markup");
  return StartTagEnd(xml, close);
}

// The value and quotes of attribute `t` inside the start tag [lt, end): the span [begin, end) of ` t="..."`.
struct AttributeSpan {
  size_t begin = std::string::npos;
  size_t end = 0;
};
// Returns the span from the whitespace before t through its closing quote. In <c r="A1" t="s"> it
// covers ` t="s"`, so replacing it with a new t or with nothing leaves the other attributes'
// spacing intact.
AttributeSpan FindTypeAttribute(const std::string& xml, size_t lt, size_t tag_end) {
  size_t i = lt + 1;
  while (i < tag_end && xml[i] != ' ' && xml[i] != '\t' && xml[i] != '\r' && xml[i] != '\n') ++i;  // the name
  while (i < tag_end) {
    const size_t space = i;
    while (i < tag_end && (xml[i] == ' ' || xml[i] == '\t' || xml[i] == '\r' || xml[i] == '\n')) ++i;
    const size_t name = i;
    while (i < tag_end && xml[i] != '=' && xml[i] != '>' && xml[i] != '/' && xml[i] != ' ') ++i;
    const std::string_view attribute(xml.data() + name, i - name);
    while (i < tag_end && xml[i] != '"' && xml[i] != '\'' && xml[i] != '>') ++i;
    if (i >= tag_end || xml[i] == '>') break;
    const char quote = xml[i];
    const size_t close = xml.find(quote, i + 1);
    if (close == std::string::npos || close >= tag_end) break;
    i = close + 1;
    if (attribute == "t") return {space, i};
  }
  return {};
}

struct Encoded {
  std::string type;  // "" for a number, which needs no t
  std::string text;
};

Encoded Encode(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::kNumber:
      if (!std::isfinite(value.number)) return {"e", "#NUM!"};
      return {"", ShortestNumber(value.number)};
    // Text takes t="str", the type of a formula's string result, so the value sits in <v> itself
    // and the shared string table is not touched.
    case CellValue::Kind::kText: return {"str", EscapeValueText(value.text)};
    case CellValue::Kind::kBoolean: return {"b", value.boolean ? "1" : "0"};
    case CellValue::Kind::kError: return {"e", EscapeValueText(value.text)};
    case CellValue::Kind::kEmpty: break;
  }
  return {"", "0"};
}

}  // namespace

std::string EscapeValueText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
      out += escaped;
    } else if (c == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
               std::all_of(text.begin() + static_cast<long>(i) + 2, text.begin() + static_cast<long>(i) + 6,
                           [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; })) {
      out += "_x005F_";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::vector<Span> CellSpans(const std::string& xml, const std::vector<CellEdit>& edits) {
  std::vector<Span> spans;
  for (const CellEdit& edit : edits) {
    const Cell& cell = *edit.cell;
    // The recorded offset must still point at a '<' in this xml; otherwise the function throws
    // before writing any bytes.
    if (cell.c_offset >= xml.size() || xml.compare(cell.c_offset, 1, "<") != 0) {
      throw PackageError("a cell is not where it was read");
    }
    const Encoded encoded = Encode(edit.value);
    const size_t tag_end = StartTagEnd(xml, cell.c_offset);
    const AttributeSpan type = FindTypeAttribute(xml, cell.c_offset, tag_end);
    // A number's new_type is empty, so an existing t is replaced by nothing and the cell reads as
    // a number again.
    const std::string new_type = encoded.type.empty() ? "" : " t=\"" + encoded.type + "\"";
    if (type.begin != std::string::npos) {
      spans.push_back({type.begin, type.end, new_type});
    } else if (!new_type.empty()) {
      const size_t at = tag_end - (SelfClosing(xml, tag_end) ? 2 : 1);
      spans.push_back({at, at, new_type});
    }
    const std::string v = "<v>" + encoded.text + "</v>";
    // An existing <v> is replaced whole; a formula cell without one gets its <v> inserted right
    // after the <f>.
    if (cell.v_offset != std::string::npos) {
      spans.push_back({cell.v_offset, LeafEnd(xml, cell.v_offset), v});
    } else if (cell.f_offset != std::string::npos) {
      const size_t at = LeafEnd(xml, cell.f_offset);
      spans.push_back({at, at, v});
    } else {
      throw PackageError("a cell without a formula cannot be given a value");
    }
  }
  // ApplySpans copies in order of begin. An edit's t span lies inside the start tag and its <v>
  // span after it, so the two never overlap.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  return spans;
}

std::string ApplySpans(const std::string& xml, const std::vector<Span>& spans) {
  std::string out;
  out.reserve(xml.size() + spans.size() * 8);
  size_t at = 0;
  for (const Span& span : spans) {
    out.append(xml, at, span.begin - at);
    out += span.text;
    at = span.end;
  }
  out.append(xml, at, std::string::npos);
  return out;
}

Span FullCalcOnLoadSpan(const std::string& workbook_xml, size_t offset) {
  if (offset == std::string::npos) {
    // With no <calcPr>, the new element goes before the last end tag in the text.
    const size_t close = workbook_xml.rfind("</");
    if (close == std::string::npos) throw PackageError("xl/workbook.xml has no end tag");
    return {close, close, "<calcPr fullCalcOnLoad=\"1\"/>"};
  }
  const size_t tag_end = StartTagEnd(workbook_xml, offset);
  const std::string_view tag(workbook_xml.data() + offset, tag_end - offset);
  const size_t existing = tag.find("fullCalcOnLoad=");
  if (existing != std::string_view::npos) {
    // existing points at "fullCalcOnLoad=", 15 characters, so +16 also skips the opening quote.
    // The value runs to the next matching quote, ' or ", and becomes "1".
    const size_t value = offset + existing + 16;  // after the opening quote
    const size_t close = workbook_xml.find(workbook_xml[value - 1], value);
    return {value, close, "1"};
  }
  const size_t at = tag_end - (SelfClosing(workbook_xml, tag_end) ? 2 : 1);
  return {at, at, " fullCalcOnLoad=\"1\""};
}

}  // namespace tallyx::xlsx
