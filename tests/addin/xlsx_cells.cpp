// Prints the cells of an .xlsx workbook's sheets as lines of text, one per cell, so that two workbooks written
// by different builds can be compared by what a reader sees rather than byte for byte:
//   SHEET!REF TYPE VALUE | number format | bold
// TYPE is the cell's type (n, s, b, ...), with shared strings read as their text; the number format is the
// format code of the cell's style (built-in ones by their number) and bold says whether its font is bold.
//
//   tallyx_xlsx_cells FILE.xlsx
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "xlsx/package.h"

namespace {

pugi::xml_document Parse(const tallyx::xlsx::Package& package, const std::string& part) {
  pugi::xml_document doc;
  const std::string bytes = package.Read(part);
  if (!doc.load_buffer(bytes.data(), bytes.size())) throw tallyx::xlsx::PackageError(part + " is not XML");
  return doc;
}

// The text of a shared string or inline string: its <t> elements joined (rich runs included).
std::string TextOf(const pugi::xml_node& node) {
  std::string text;
  for (const pugi::xpath_node& t : node.select_nodes(".//*[local-name()='t']")) text += t.node().text().get();
  return text;
}

struct Style {
  std::string number_format;
  bool bold = false;
};

std::vector<Style> Styles(const tallyx::xlsx::Package& package) {
  std::vector<Style> styles;
  if (!package.Has("xl/styles.xml")) return styles;
  const pugi::xml_document doc = Parse(package, "xl/styles.xml");
  const pugi::xml_node sheet = doc.child("styleSheet");
  std::map<int, std::string> codes;
  for (const pugi::xml_node& f : sheet.child("numFmts").children("numFmt")) {
    codes[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
  }
  std::vector<bool> bold_fonts;
  for (const pugi::xml_node& font : sheet.child("fonts").children("font")) {
    const pugi::xml_node b = font.child("b");
    bold_fonts.push_back(b && b.attribute("val").as_bool(true));
  }
  for (const pugi::xml_node& xf : sheet.child("cellXfs").children("xf")) {
    const int id = xf.attribute("numFmtId").as_int();
    const size_t font = xf.attribute("fontId").as_uint();
    const auto code = codes.find(id);
    styles.push_back({code != codes.end() ? code->second : "builtin " + std::to_string(id),
                      font < bold_fonts.size() && bold_fonts[font]});
  }
  return styles;
}

void PrintCells(const std::string& path) {
  const tallyx::xlsx::Package package(path, false);
  std::vector<std::string> strings;
  if (package.Has("xl/sharedStrings.xml")) {
    const pugi::xml_document doc = Parse(package, "xl/sharedStrings.xml");
    for (const pugi::xml_node& si : doc.child("sst").children("si")) strings.push_back(TextOf(si));
  }
  const std::vector<Style> styles = Styles(package);
  const pugi::xml_document workbook = Parse(package, "xl/workbook.xml");
  int index = 0;
  for (const pugi::xml_node& sheet : workbook.child("workbook").child("sheets").children("sheet")) {
    // The sheets in workbook order; libxlsxwriter names their parts sheet1.xml, sheet2.xml, ...
    const std::string part = "xl/worksheets/sheet" + std::to_string(++index) + ".xml";
    const pugi::xml_document doc = Parse(package, part);
    for (const pugi::xml_node& row : doc.child("worksheet").child("sheetData").children("row")) {
      for (const pugi::xml_node& c : row.children("c")) {
        const std::string type = c.attribute("t") ? c.attribute("t").value() : "n";
        std::string value = c.child("v").text().get();
        if (type == "s") value = strings.at(std::stoul(value));
        if (type == "inlineStr") value = TextOf(c.child("is"));
        const size_t s = c.attribute("s").as_uint();
        const Style style = s < styles.size() ? styles[s] : Style{};
        std::printf("%s!%s %s %s | %s | %s\n", sheet.attribute("name").value(), c.attribute("r").value(), type.c_str(),
                    value.c_str(), style.number_format.c_str(), style.bold ? "bold" : "plain");
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tallyx_xlsx_cells FILE.xlsx\n", stderr);
    return 2;
  }
  try {
    PrintCells(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx_xlsx_cells: %s\n", e.what());
    return 1;
  }
  return 0;
}
