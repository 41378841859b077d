/*
 * Reads an .xlsx package into a Workbook. The relationships map sheet ids to part paths, and the
 * shared strings and date styles are read once. Each sheet part is then parsed into cells, each
 * holding its cached value, date mark, formula and the byte offsets of its <c>, <v> and <f>. Those
 * offsets index the bytes kept in sheet.xml, and calc_pr_offset indexes workbook_xml; splice
 * writes over these same bytes, so they must stay unchanged between reading and splicing. Elements
 * and attributes match by local name, so any prefix is accepted.
 */
#include "xlsx/workbook.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "platform/text.h"
#include "platform/utf8.h"

namespace tallyx::xlsx {
namespace {

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kStrictNamespace = "http://purl.oclc.org/ooxml/spreadsheetml/main";

// Row in the high bits, column in the low 16; kMaxCol (16384) fits, so each position gets its own
// key. B12 gives (12 << 16) | 2.
uint64_t Key(CellPos pos) { return (static_cast<uint64_t>(pos.row) << 16) | static_cast<uint64_t>(pos.col); }

void Parse(pugi::xml_document& doc, const std::string& bytes, const std::string& part, unsigned options) {
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), options | pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    // The message names the part and the byte offset where parsing stopped.
    throw PackageError(part + " is not well-formed XML: " + result.description() + " at offset " +
                       std::to_string(result.offset));
  }
}

// Elements are matched by local name: prefixes differ between writers.
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

template <typename F>
void ForChildren(const pugi::xml_node& parent, std::string_view local, F&& f) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && LocalName(child) == local) f(child);
  }
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local) {
  pugi::xml_node found;
  ForChildren(parent, local, [&](const pugi::xml_node& c) {
    // Only the first match is kept; later siblings with the same name are ignored.
    if (!found) found = c;
  });
  return found;
}

// An attribute by local name (r:id is matched as id).
pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    const size_t colon = name.find(':');
    if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local) return a;
  }
  return {};
}

// The '<' before an element's name.
size_t Offset(const pugi::xml_node& node) { return static_cast<size_t>(node.offset_debug()) - 1; }

std::string ResolveTarget(const std::string& target) {
  // A target that starts with '/' is already a package path; the others are relative to xl/.
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = "xl/" + target;
  // "../" steps are rare but allowed.
  for (size_t up; (up = path.find("/../")) != std::string::npos;) {
    // Each "/../" removes itself and the segment before it: "xl/worksheets/../sheet1.xml" becomes
    // "xl/sheet1.xml".
    const size_t start = path.rfind('/', up - 1);
    path.erase(start == std::string::npos ? 0 : start + 1, up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  return path;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string StringItemText(const pugi::xml_node& item) {
  std::string text;
  // A plain string has <t> directly under the item; rich text has one <t> per <r> run, and the
  // runs are joined in order. Any other child, such as a phonetic run, is skipped.
  ForChildren(item, "t", [&](const pugi::xml_node& t) { text += t.text().get(); });
  ForChildren(item, "r", [&](const pugi::xml_node& run) {
    ForChildren(run, "t", [&](const pugi::xml_node& t) { text += t.text().get(); });
  });
  return DecodeEscapes(text);
}

std::vector<std::string> ReadSharedStrings(const Package& package) {
  std::vector<std::string> strings;
  // With no shared string part the table is empty, so every t="s" cell then reads as empty text.
  if (!package.Has("xl/sharedStrings.xml")) return strings;
  const std::string bytes = package.Read("xl/sharedStrings.xml");
  pugi::xml_document doc;
  // parse_ws_pcdata keeps text nodes made only of whitespace, so a string of spaces is not lost.
  Parse(doc, bytes, "xl/sharedStrings.xml", pugi::parse_ws_pcdata);
  ForChildren(doc.document_element(), "si", [&](const pugi::xml_node& si) { strings.push_back(StringItemText(si)); });
  return strings;
}

// A custom number format shows a date when it has d, m, y, h or s outside quotes and brackets.
bool IsDateFormatCode(std::string_view code) {
  // quoted toggles at each '"'. bracket counts open '[' so codes such as [Red] are not read as
  // date letters; [h] is skipped too, but [h]:mm is still caught by its m.
  bool quoted = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      if (bracket > 0) --bracket;
    } else if (bracket == 0 && std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::vector<bool> ReadDateStyles(const Package& package) {
  std::vector<bool> dates;
  if (!package.Has("xl/styles.xml")) return dates;
  const std::string bytes = package.Read("xl/styles.xml");
  pugi::xml_document doc;
  Parse(doc, bytes, "xl/styles.xml", 0);
  const pugi::xml_node root = doc.document_element();
  std::unordered_map<int, bool> custom;
  // Custom formats are keyed by numFmtId so each xf can look up the format it names.
  ForChildren(Child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
    custom[Attribute(f, "numFmtId").as_int()] = IsDateFormatCode(Attribute(f, "formatCode").value());
  });
  ForChildren(Child(root, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
    const int id = Attribute(xf, "numFmtId").as_int();
    const auto found = custom.find(id);
    // One entry per <xf> of cellXfs, in order, so a cell's s attribute indexes it. A custom format
    // decides by its code; any other id counts as a date only if it is between 14 and 22 or
    // between 45 and 47.
    dates.push_back(found != custom.end() ? found->second : (id >= 14 && id <= 22) || (id >= 45 && id <= 47));
  });
  return dates;
}

std::optional<double> ParseDouble(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double n = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

CellValue CachedValue(const pugi::xml_node& c, std::string_view type, const std::vector<std::string>& strings,
                      bool is_date) {
  const pugi::xml_node v = Child(c, "v");
  // An inline string is read from <is>; only when that is missing does its <v> decide.
  if (type == "inlineStr") {
    const pugi::xml_node is = Child(c, "is");
    if (is) return CellValue::Text(StringItemText(is));
  }
  if (!v) return {};
  const std::string text = v.text().get();
  // t="s" holds an index into the shared strings. An index that is not a number, or is out of
  // range, gives empty text instead of failing.
  if (type == "s") {
    const auto index = ParseDouble(text);
    if (index && *index >= 0 && *index < static_cast<double>(strings.size())) {
      return CellValue::Text(strings[static_cast<size_t>(*index)]);
    }
    return CellValue::Text("");
  }
  // str values, and inline strings that fall back to <v>, may hold _xHHHH_ escapes; shared strings
  // were already decoded when the table was read.
  if (type == "str" || type == "inlineStr") return CellValue::Text(DecodeEscapes(text));
  if (type == "b") return CellValue::Boolean(text == "1" || text == "true");
  if (type == "e") return CellValue::Error(text);
  // A t="d" value is kept as its text, not converted to a number.
  if (type == "d") return CellValue::Text(text);
  // Any other type, including the default "n", becomes a number carrying the date mark, or text
  // when it does not parse.
  if (const auto n = ParseDouble(text)) return CellValue::Number(*n, is_date);
  return CellValue::Text(text);
}

// The formula text and position of the cell that defines a shared formula group, keyed below by
// its si.
struct SharedMaster {
  std::string formula;
  CellPos origin;
};

}  // namespace

void ReadSheet(Sheet& sheet, const std::vector<std::string>& strings, const std::vector<bool>& date_styles) {
  pugi::xml_document doc;
  Parse(doc, sheet.xml, sheet.part, 0);
  const pugi::xml_node root = doc.document_element();
  // A root whose default namespace is the Strict one is refused before any cell is read.
  if (std::string_view(Attribute(root, "xmlns").value()) == kStrictNamespace) {
    throw PackageError(sheet.part + " is Strict Open XML, which tallyx refresh does not read");
  }
  std::unordered_map<std::string, SharedMaster> masters;
  int row_number = 0;
  ForChildren(Child(root, "sheetData"), "row", [&](const pugi::xml_node& row) {
    const pugi::xml_attribute r = Attribute(row, "r");
    // A row without its number follows the one before; past the last row it stays past it (no overflow).
    row_number = r ? r.as_int() : std::min(row_number, kMaxRow) + 1;
    int col_number = 0;
    ForChildren(row, "c", [&](const pugi::xml_node& c) {
      Cell cell;
      const pugi::xml_attribute ref = Attribute(c, "r");
      const std::optional<CellPos> pos = ref ? ParseA1(ref.value()) : std::nullopt;
      // A cell without a valid r follows the cell before it in the row: after C5, an unnamed cell
      // is D5. The first unnamed cell of a row is column 1.
      cell.pos = pos ? *pos : CellPos{row_number, col_number + 1};
      col_number = cell.pos.col;
      // Cells of a row numbered 0, or past kMaxRow (as an unnumbered row after the last one is),
      // are dropped. col_number is updated first.
      if (cell.pos.row < 1 || cell.pos.row > kMaxRow) return;
      const int style = Attribute(c, "s").as_int();
      // A missing s reads as 0, the first xf; a style outside the list read from styles.xml is not
      // a date.
      const bool is_date =
          style >= 0 && static_cast<size_t>(style) < date_styles.size() && date_styles[static_cast<size_t>(style)];
      const std::string type = Attribute(c, "t") ? Attribute(c, "t").value() : "n";
      cell.cached = CachedValue(c, type, strings, is_date);
      cell.date_style = is_date;
      cell.rich = Attribute(c, "cm") || Attribute(c, "vm");
      // Byte positions in sheet.xml, used later by CellSpans.
      cell.c_offset = Offset(c);
      if (const pugi::xml_node v = Child(c, "v")) cell.v_offset = Offset(v);
      if (const pugi::xml_node f = Child(c, "f")) {
        cell.f_offset = Offset(f);
        const std::string_view kind = Attribute(f, "t").value();
        cell.formula = f.text().get();
        cell.origin = cell.pos;
        if (kind == "array") {
          cell.formula_kind = FormulaKind::kArray;
        } else if (kind == "dataTable") {
          cell.formula_kind = FormulaKind::kDataTable;
        } else if (kind == "shared") {
          cell.formula_kind = FormulaKind::kShared;
          const std::string si = Attribute(f, "si").value();
          // The master of a shared group carries ref and the formula text. Followers carry only si
          // and take the master's text, with origin set to the master's position. A follower whose
          // master has not been seen keeps its own text, and its own position as origin.
          if (Attribute(f, "ref")) {
            masters[si] = {cell.formula, cell.pos};
          } else if (const auto master = masters.find(si); master != masters.end()) {
            cell.formula = master->second.formula;
            cell.origin = master->second.origin;
          }
        } else {
          cell.formula_kind = FormulaKind::kNormal;
        }
      }
      sheet.cells.push_back(std::move(cell));
    });
  });
  // The lookup is built once every cell is in; if two cells share a position, Find returns the
  // later one.
  sheet.Index();
}

std::string DecodeEscapes(std::string_view text) {
  // Text without "_x" is returned without scanning.
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // _xHHHH_ is seven characters: "_x0041_" becomes "A", appended as UTF-8. A non-hex digit keeps
    // the underscore as a literal, and scanning goes on at the next character.
    if (i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_') {
      char32_t code = 0;
      bool hex = true;
      for (size_t k = 2; k < 6; ++k) {
        const int h = HexValue(text[i + k]);
        if (h < 0) hex = false;
        code = code * 16 + static_cast<char32_t>(h < 0 ? 0 : h);
      }
      if (hex) {
        platform::AppendUtf8(out, code);
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

const Cell* Sheet::Find(CellPos pos) const {
  const auto found = index_.find(Key(pos));
  // nullptr when no <c> was read at pos.
  return found == index_.end() ? nullptr : &cells[found->second];
}

void Sheet::Index() {
  index_.clear();
  index_.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) index_[Key(cells[i].pos)] = i;
}

std::optional<size_t> Workbook::FindSheet(std::string_view name) const {
  const std::string upper = platform::UpperAscii(name);
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (platform::UpperAscii(sheets[i].name) == upper) return i;
  }
  return std::nullopt;
}

Workbook ReadWorkbook(const Package& package) {
  for (const std::string& name : package.names()) {
    // An .xlsb package holds xl/workbook.bin; it is looked for first so the error names that kind
    // of file.
    if (name == "xl/workbook.bin") throw PackageError("an .xlsb workbook: tallyx refresh reads .xlsx workbooks only");
  }
  if (!package.Has("xl/workbook.xml")) throw PackageError("not an .xlsx workbook (no xl/workbook.xml)");
  Workbook book;
  book.workbook_xml = package.Read("xl/workbook.xml");
  pugi::xml_document doc;
  Parse(doc, book.workbook_xml, "xl/workbook.xml", 0);
  const pugi::xml_node root = doc.document_element();
  // An empty default namespace, as when the root uses a prefix, is let through; any other
  // namespace but the transitional main one is refused.
  const std::string_view ns = Attribute(root, "xmlns").value();
  if (ns == kStrictNamespace) throw PackageError("a Strict Open XML workbook, which tallyx refresh does not read");
  if (ns != kMainNamespace && !ns.empty()) throw PackageError("xl/workbook.xml is not a SpreadsheetML workbook");

  std::unordered_map<std::string, std::string> targets;
  if (package.Has("xl/_rels/workbook.xml.rels")) {
    const std::string rels_bytes = package.Read("xl/_rels/workbook.xml.rels");
    pugi::xml_document rels;
    Parse(rels, rels_bytes, "xl/_rels/workbook.xml.rels", 0);
    ForChildren(rels.document_element(), "Relationship", [&](const pugi::xml_node& r) {
      // Maps each relationship Id to a package path: Target "worksheets/sheet1.xml" becomes
      // "xl/worksheets/sheet1.xml".
      targets[Attribute(r, "Id").value()] = ResolveTarget(Attribute(r, "Target").value());
    });
  }
  const std::vector<std::string> strings = ReadSharedStrings(package);
  const std::vector<bool> date_styles = ReadDateStyles(package);

  ForChildren(Child(root, "sheets"), "sheet", [&](const pugi::xml_node& s) {
    Sheet sheet;
    sheet.name = Attribute(s, "name").value();
    // The sheet's r:id is matched here as id, by local name.
    const auto target = targets.find(Attribute(s, "id").value());
    // A sheet whose relationship is missing, or whose target is not in the package, keeps an empty
    // part. It is still listed, so localSheetId values, which count sheets in this order, still
    // match.
    if (target != targets.end() && package.Has(target->second)) sheet.part = target->second;
    book.sheets.push_back(std::move(sheet));
  });
  for (Sheet& sheet : book.sheets) {
    if (sheet.part.empty()) continue;  // a chart sheet or a dangling relationship: no cells
    sheet.xml = package.Read(sheet.part);
    ReadSheet(sheet, strings, date_styles);
  }
  ForChildren(Child(root, "definedNames"), "definedName", [&](const pugi::xml_node& n) {
    DefinedName name;
    name.name = Attribute(n, "name").value();
    // Names starting with _xlnm. are built-in names and are not listed.
    if (name.name.rfind("_xlnm.", 0) == 0) return;
    // localSheetId makes the name local to the sheet at that index; without it the name is global.
    if (const pugi::xml_attribute local = Attribute(n, "localSheetId")) name.sheet = local.as_uint();
    name.formula = n.text().get();
    book.names.push_back(std::move(name));
  });
  // Recorded so FullCalcOnLoadSpan can edit the existing <calcPr>; without one the field keeps its
  // default.
  if (const pugi::xml_node calc = Child(root, "calcPr")) book.calc_pr_offset = Offset(calc);
  return book;
}

}  // namespace tallyx::xlsx
