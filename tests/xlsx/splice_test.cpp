/*
 * Checks the splicing of new cell values into raw sheet XML. At finds a cell's <c>, <f> and <v>
 * offsets the way the reader records them, CellSpans turns cell/value pairs into text edits, and
 * ApplySpans applies them. Each case checks that only the target cell's text changed.
 * FullCalcOnLoadSpan either edits the existing calcPr or adds a new one.
 */
#include "xlsx/splice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallyx::xlsx {
namespace {

Cell At(const std::string& xml, const std::string& r) {
  Cell cell;
  cell.c_offset = xml.find("<c r=\"" + r + "\"");
  const size_t end = xml.find("</c>", cell.c_offset);
  const size_t f = xml.find("<f", cell.c_offset);
  const size_t v = xml.find("<v", cell.c_offset);
  // An <f> or <v> found past this cell's </c> belongs to a later cell, so its offset is left
  // unset; A3 has no <v>, and the one found is A4's.
  if (f < end) cell.f_offset = f;
  if (v < end) cell.v_offset = v;
  return cell;
}

// Each value into a cell that had another: only t and <v> change.
TEST(Splice, WritesEachKindOfValue) {
  struct Case {
    const char* cell;
    CellValue value;
    const char* expected;
  };
  const std::string xml =
      "<sheetData><row><c r=\"A1\" s=\"2\"><f>X()</f><v>1</v></c>"
      "<c r=\"A2\" t=\"str\" s='1'><f>X()</f><v>old &amp; text</v></c>"
      "<c r=\"A3\" t=\"e\"><f>X()</f></c>"
      "<c r=\"A4\"><f t=\"shared\" si=\"0\"/><v/></c></row></sheetData>";
  // t is dropped for numbers, set to str, b or e otherwise, and added after the existing
  // attributes when absent; NaN becomes #NUM!, a control character is escaped as _x0007_, a
  // literal _x0041_ is kept by prefixing _x005F_, and A3 gains a <v> after its <f>.
  const Case cases[] = {
      {"A1", CellValue::Number(0.1), "<c r=\"A1\" s=\"2\"><f>X()</f><v>0.1</v></c>"},
      {"A1", CellValue::Number(1e21), "<c r=\"A1\" s=\"2\"><f>X()</f><v>1e+21</v></c>"},
      {"A1", CellValue::Number(NAN), "<c r=\"A1\" s=\"2\" t=\"e\"><f>X()</f><v>#NUM!</v></c>"},
      {"A1", CellValue::Text("a<b>&c"), "<c r=\"A1\" s=\"2\" t=\"str\"><f>X()</f><v>a&lt;b&gt;&amp;c</v></c>"},
      {"A2", CellValue::Number(-3), "<c r=\"A2\" s='1'><f>X()</f><v>-3</v></c>"},
      {"A2", CellValue::Boolean(true), "<c r=\"A2\" t=\"b\" s='1'><f>X()</f><v>1</v></c>"},
      {"A2", CellValue::Text("bell\x07 _x0041_ tab\t"),
       "<c r=\"A2\" t=\"str\" s='1'><f>X()</f><v>bell_x0007_ _x005F_x0041_ tab\t</v></c>"},
      {"A3", CellValue::Error("#N/A"), "<c r=\"A3\" t=\"e\"><f>X()</f><v>#N/A</v></c>"},
      {"A3", CellValue::Number(2), "<c r=\"A3\"><f>X()</f><v>2</v></c>"},
      {"A4", CellValue::Boolean(false), "<c r=\"A4\" t=\"b\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"},
  };
  for (const Case& c : cases) {
    const Cell cell = At(xml, c.cell);
    const std::string out = ApplySpans(xml, CellSpans(xml, {{&cell, c.value}}));
    const size_t begin = cell.c_offset;
    const size_t old_end = xml.find("</c>", begin) + 4;
    const size_t new_end = out.find("</c>", begin) + 4;
    EXPECT_EQ(out.substr(begin, new_end - begin), c.expected) << c.cell;
    EXPECT_EQ(out.substr(0, begin), xml.substr(0, begin)) << c.cell;
    EXPECT_EQ(out.substr(new_end), xml.substr(old_end)) << c.cell;
  }
}

TEST(Splice, SetsFullCalcOnLoad) {
  const std::string with = "<workbook><calcPr calcId=\"1\" fullCalcOnLoad=\"0\"/></workbook>";
  EXPECT_EQ(ApplySpans(with, {FullCalcOnLoadSpan(with, with.find("<calcPr"))}),
            "<workbook><calcPr calcId=\"1\" fullCalcOnLoad=\"1\"/></workbook>");
  const std::string without = "<workbook><sheets/></workbook>";
  // Without a calcPr, a new one is added just before </workbook>.
  EXPECT_EQ(ApplySpans(without, {FullCalcOnLoadSpan(without, std::string::npos)}),
            "<workbook><sheets/><calcPr fullCalcOnLoad=\"1\"/></workbook>");
}

}  // namespace
}  // namespace tallyx::xlsx
