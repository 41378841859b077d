/*
 * Checks reading an .xlsx package: a fixture folder is zipped into a temporary book and read once
 * per test. Its sheets, defined names, cached values, formulas and XML offsets are compared with
 * known cells. A1 parsing, escape decoding and the row limit are tested on their own.
 */
#include "xlsx/workbook.h"

#include <gtest/gtest.h>

#include "support/source_tree.h"
#include "support/temp_dir.h"
#include "support/xlsx_fixture.h"

namespace tallyx::xlsx {
namespace {

const std::string kBook = tallyx::testing::SourcePath("tests/fixtures/xlsx/book");

class WorkbookReader : public ::testing::Test {
 protected:
  // Each test gets a freshly zipped copy of the fixture.
  void SetUp() override {
    testing::ZipFixture(kBook, path_);
    package_ = std::make_unique<Package>(path_, false);
    book_ = ReadWorkbook(*package_);
  }
  const Cell& At(size_t sheet, const char* a1) {
    // ParseA1 is dereferenced unchecked, so only valid references may be passed; a missing cell
    // gives a static empty Cell, so the test can go on after the failed check.
    const Cell* cell = book_.sheets[sheet].Find(*ParseA1(a1));
    EXPECT_NE(cell, nullptr) << a1;
    static const Cell kNone;
    return cell ? *cell : kNone;
  }

  testing::TempDir work_;
  // Built from work_, which is declared just above and so exists first.
  std::string path_ = work_.File("book.xlsx");
  std::unique_ptr<Package> package_;
  Workbook book_;
};

TEST_F(WorkbookReader, ReadsSheetsNamesAndParts) {
  ASSERT_EQ(book_.sheets.size(), 2u);
  EXPECT_EQ(book_.sheets[0].name, "Figures");
  EXPECT_EQ(book_.sheets[0].part, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(book_.sheets[1].part, "xl/worksheets/sheet2.xml");  // an absolute target
  EXPECT_EQ(book_.FindSheet("other sheet"), 1u);
  ASSERT_EQ(book_.names.size(), 3u);  // _xlnm.Print_Area left out
  EXPECT_EQ(book_.names[1].name, "Period");
  EXPECT_EQ(book_.names[1].sheet, 0u);
  EXPECT_EQ(book_.names[2].formula, "\"YEAR TO DATE\"");
  // The offset points at the <calcPr tag inside the kept workbook XML.
  EXPECT_NE(book_.calc_pr_offset, std::string::npos);
  EXPECT_EQ(book_.workbook_xml.compare(book_.calc_pr_offset, 7, "<calcPr"), 0);
}

TEST_F(WorkbookReader, ReadsCachedValuesOfEveryKind) {
  EXPECT_EQ(At(0, "A1").cached.text, "C:\\Pastel\\DEMO\\");
  EXPECT_EQ(At(0, "B1").cached.text, "2000000");  // runs joined, the phonetic run left out
  EXPECT_EQ(At(0, "G1").cached.text, "  two  spaces  ");
  EXPECT_EQ(At(0, "H1").cached.text, "Tab\tand_x0041_");
  EXPECT_EQ(At(0, "B3").cached.text, "2100000");  // inline
  EXPECT_EQ(At(0, "G2").cached.kind, CellValue::Kind::kError);
  EXPECT_EQ(At(0, "G2").cached.text, "#N/A");
  EXPECT_EQ(At(0, "D6").cached.text, "Old Name");
  EXPECT_EQ(At(0, "D2").cached.number, 91006);
  // Dates: a built-in date format, a custom one; not a quoted "Day" nor a [Red] colour.
  EXPECT_TRUE(At(0, "H2").cached.date);
  EXPECT_TRUE(At(0, "H3").cached.date);
  EXPECT_FALSE(At(0, "H4").cached.date);
  EXPECT_FALSE(At(0, "H5").cached.date);
  EXPECT_EQ(At(0, "B9").formula, "A9+D2");  // cells counted in a row without r
}

TEST_F(WorkbookReader, ExpandsSharedFormulasAndMarksTheOthers) {
  EXPECT_EQ(At(0, "D4").formula_kind, FormulaKind::kShared);
  EXPECT_EQ(At(0, "D4").formula, "_xll.GLBalance($A$1,B2,$C$1)");
  // D4 is part of a shared formula whose master is at D2; its text is rebuilt for D4, and origin
  // keeps the master's place.
  EXPECT_EQ(At(0, "D4").origin, *ParseA1("D2"));
  EXPECT_EQ(At(0, "F2").formula_kind, FormulaKind::kArray);
  EXPECT_TRUE(At(1, "A4").rich);
  const Cell& d7 = At(0, "D7");
  const std::string& xml = book_.sheets[0].xml;
  // These offsets mark the starts of D7's <c, <f> and <v> tags, the same fields the splice tests
  // fill by hand.
  EXPECT_EQ(xml.compare(d7.c_offset, 11, "<c r=\"D7\" t"), 0);
  EXPECT_EQ(xml.compare(d7.f_offset, 3, "<f>"), 0);
  EXPECT_EQ(xml.compare(d7.v_offset, 3, "<v>"), 0);
}

TEST(Cells, A1NamesReadAndWrite) {
  // Positions are {row, column}; XFD1048576 is the last cell, and column 703 is 26 + 676 + 1, the
  // first three-letter column, AAA.
  EXPECT_EQ(ParseA1("XFD1048576"), (CellPos{1048576, 16384}));
  EXPECT_EQ(A1({28, 703}), "AAA28");
  for (const char* bad : {"XFE1", "A0", "A01", "1A", "A", "A1048577", "A1B"}) EXPECT_FALSE(ParseA1(bad)) << bad;
  // _x000D_ decodes to CR, while _x005F_ stands for an underscore, so the text after it stays
  // literal.
  EXPECT_EQ(DecodeEscapes("a_x000D_b_x005F_x0041_"), "a\rb_x0041_");
}

TEST(Cells, RowsPastTheLastRowAreLeftOut) {
  // A row numbered at the top of int, then one without a number: nothing past the sheet's last row is read.
  Sheet sheet;
  sheet.part = "xl/worksheets/sheet1.xml";
  sheet.xml =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2147483647\"><c><v>2</v></c></row>"
      "<row><c><v>3</v></c></row></sheetData></worksheet>";
  ReadSheet(sheet, {}, {});
  ASSERT_EQ(sheet.cells.size(), 1u);
  EXPECT_EQ(sheet.cells[0].pos, (CellPos{1, 1}));
}

}  // namespace
}  // namespace tallyx::xlsx
