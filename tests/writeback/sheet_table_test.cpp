// Loading a selection, placing its headings, and the ROWS files that stand in for a selection.
#include "writeback/sheet_table.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "host/manual_calculation.h"
#include "host/memory_workbook.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "support/variants.h"
#include "writeback/import_file.h"
#include "writeback/rows_file.h"

namespace tallyx::writeback {
namespace {

using platform::Variant;
using testing::D;
using testing::I;
using testing::T;

// Placed column i holds the sheet column whose heading matches kTitles[i], wherever that column
// sits in the sheet.
constexpr std::array<std::string_view, 3> kTitles = {"Date", "Account", "Amount"};

TEST(SheetTableTest, SelectionOfOneCellOrNoneIsNoImportArea) {
  host::MemoryWorkbook book;
  // Positions are {row, column}; a one-cell range and a selection that is no cell range both give
  // no table.
  book.Select({{2, 2}, {2, 2}});
  EXPECT_FALSE(LoadSelection(book));
  book.SelectNonCell();
  EXPECT_FALSE(LoadSelection(book));
}

TEST(SheetTableTest, WholeColumnsAreReadOnlyAsFarAsTheSheetIsUsed) {
  host::MemoryWorkbook book;
  book.SetValue({3, 2}, T("Account"));
  book.SetValue({4, 2}, T("1000000"));
  book.SetValue({5, 3}, D(12.5));
  // Whole columns B to E are selected, but only rows 3 to 5 and columns B and C hold anything, so
  // the table is 3 by 2 and cell {5, 3} lands at rows[2][1].
  book.Select({{3, 2}, {1048576, 5}});
  const auto table = LoadSelection(book);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->first_row, 3);
  ASSERT_EQ(table->rows.size(), 3u);
  ASSERT_EQ(table->rows[0].size(), 2u);
  EXPECT_EQ(table->rows[2][1], D(12.5));
}

TEST(SheetTableTest, HeadingsMatchTrimmedInAnyCaseAndUnplacedValuesAreListed) {
  SheetTable table;
  table.first_row = 5;
  // The fourth column has neither a heading nor values, so it adds no message.
  table.rows = {{T(" account "), T("Amt"), T("AMOUNT"), Variant()},
                {T("1000000"), T("x"), D(10), Variant()},
                {T("2000000"), Variant(), D(-3), Variant()}};
  const PlacedTable placed = PlaceColumns(table, kTitles);
  ASSERT_EQ(placed.rows.size(), 3u);
  EXPECT_EQ(placed.first_row, 5);
  EXPECT_EQ(placed.rows[1][1], T("1000000"));
  EXPECT_EQ(placed.rows[2][2], D(-3));
  // No column is headed Date, so placed column 0 stays empty.
  EXPECT_TRUE(placed.rows[1][0].IsEmpty());
  // "Amt" is placed nowhere: its heading and its one value each add the message; its empty cell does not.
  ASSERT_EQ(placed.errors.size(), 2u);
  // Column numbers in the message count from 1.
  EXPECT_EQ(placed.errors[0],
            "<IMG Src=\"idx:12\"> <b>At least one of your headers may be defined incorrectly</b><br>"
            "Check column header in column number #2");
}

TEST(SheetTableTest, TrailingEmptyRowsAreNotData) {
  PlacedTable placed;
  // Rows after the heading are counted up to the last one with a non-blank cell. The empty row
  // between x and y counts; the whitespace-only and empty rows at the end do not, giving 3.
  placed.rows = {{T("Date")}, {T("x")}, {Variant()}, {T("y")}, {T("  ")}, {Variant()}};
  EXPECT_EQ(DataRowCount(placed), 3u);
  placed.rows.resize(1);
  EXPECT_EQ(DataRowCount(placed), 0u);
}

TEST(RowsFileTest, CsvQuotingDatesAndRows) {
  // The leading byte-order mark is dropped, so the first heading reads Date; rows may end in CR LF
  // or LF, and the last line needs no line break.
  const SheetTable table = ParseCsvRows(
      "\xEF\xBB\xBF"
      "Date,Description,Amount\r\n"
      "2026-03-01,\"Rent, \"\"March\"\"\",100.50\n"
      "2026-02-30,\"two\nlines\",\n"
      ",x\n"
      "0025-12-01",
      "rows.csv");
  ASSERT_EQ(table.rows.size(), 5u);
  EXPECT_EQ(table.rows[0][0], T("Date"));
  EXPECT_EQ(table.rows[1][0], Variant::FromDate({2026, 3, 1}));
  EXPECT_EQ(table.rows[1][1], T("Rent, \"March\""));
  // 100.50 stays text, while a valid year-month-day cell becomes a date.
  EXPECT_EQ(table.rows[1][2], T("100.50"));
  EXPECT_EQ(table.rows[2][0], T("2026-02-30"));  // no such day: stays text, and the import refuses it
  EXPECT_EQ(table.rows[2][1], T("two\nlines"));
  EXPECT_TRUE(table.rows[2][2].IsEmpty());
  EXPECT_TRUE(table.rows[3][2].IsEmpty());  // short rows are filled out
  // A year before 100 is no date a sheet holds: it stays text, and the table places like any other.
  EXPECT_EQ(table.rows[4][0], T("0025-12-01"));
  const std::string_view titles[] = {"Date"};
  EXPECT_EQ(PlaceColumns(table, titles).rows.at(4).at(0), T("0025-12-01"));
}

// Row numbers count the heading as row 1: the second CSV line is row 2, and the second JSON object
// is row 3.
TEST(RowsFileTest, BadFilesNameTheRow) {
  const struct {
    const char* text;
    bool json;
    const char* message;
  } cases[] = {
      {"Date\n\"open", false, "rows: row 2: a quoted field is not closed"},
      {"Date\n\"a\"b", false, "rows: row 2: text after a closing quote"},
      {"Date\nab\"c", false, "rows: row 2: a quote inside an unquoted field"},
      {"", false, "rows: the file has no heading row"},
      {"{}", true, "rows: expected a list of objects, one per row"},
      {"[{\"Date\": 1}, 3]", true, "rows: row 3: expected an object keyed by the column headings"},
      {"[{\"Date\": [1]}]", true, "rows: row 2: the value of \"Date\" is not a text, number, boolean or null"},
  };
  // Each text must throw RowsFileError. ADD_FAILURE runs only if parsing returns, and any other
  // exception type escapes and fails the test.
  for (const auto& c : cases) {
    try {
      c.json ? ParseJsonRows(c.text, "rows") : ParseCsvRows(c.text, "rows");
      ADD_FAILURE() << c.text;
    } catch (const RowsFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(RowsFileTest, JsonObjectsKeepTheirTypesAndHeadingOrder) {
  // Headings are the keys in the order first seen across all objects. A missing key or a null
  // gives an empty cell, 12.5 gives a double, 3 an integer, and a date string a date.
  const SheetTable table = ParseJsonRows(
      R"([{"Type": "G", "Amount": 12.5, "Date": "2026-03-01"}, {"Period": 3, "Type": null, "Extra": true}])", "r");
  ASSERT_EQ(table.rows.size(), 3u);
  const SheetRow heading = {T("Type"), T("Amount"), T("Date"), T("Period"), T("Extra")};
  EXPECT_EQ(table.rows[0], heading);
  EXPECT_EQ(table.rows[1][1], D(12.5));
  EXPECT_EQ(table.rows[1][2], Variant::FromDate({2026, 3, 1}));
  EXPECT_TRUE(table.rows[1][3].IsEmpty());
  EXPECT_EQ(table.rows[2][3], I(3));
  EXPECT_TRUE(table.rows[2][0].IsEmpty());
  EXPECT_EQ(table.rows[2][4], Variant::Boolean(true));
}

TEST(RowsFileTest, ReadsByExtensionAndReportsAMissingFile) {
  testing::TempDir temp;
  // The extension is matched in any case, so .JSON is read as JSON.
  std::ofstream(temp.File("rows.JSON")) << R"([{"Type": "G"}])";
  EXPECT_EQ(ReadRowsFile(temp.File("rows.JSON")).rows[1][0], T("G"));
  EXPECT_THROW(ReadRowsFile(temp.File("none.csv")), RowsFileError);
}

TEST(CalculationGuardTest, RestoresTheModeFoundOnEveryWayOut) {
  host::MemoryWorkbook book;
  book.SetCalculation(host::Calculation::kSemiAutomatic);
  try {
    // ManualCalculation switches to manual for its lifetime and puts back the mode it found when
    // destroyed, here through an exception.
    host::ManualCalculation guard(book);
    EXPECT_EQ(book.GetCalculation(), host::Calculation::kManual);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(book.GetCalculation(), host::Calculation::kSemiAutomatic);
}

TEST(ImportFileTest, QuotesBlanksLineBreaksAndWritesWindows1252) {
  testing::TempDir temp;
  const std::string path = temp.File("out.txt");
  std::ofstream(path) << "old contents that are longer than the new ones";
  // Each cell is quoted with inner quotes doubled, a CR LF becomes two spaces, and the two-byte
  // UTF-8 character is written as one Windows-1252 byte; every line ends in CR LF.
  const std::vector<std::string> lines = {ImportLine(std::vector<std::string>{"a \"b\"", "caf\xC3\xA9", "x\r\ny"}),
                                          ImportLine(std::vector<std::string>{""})};
  // WriteImportFile returns false on success and true on failure. The longer old contents are
  // fully replaced, and no .tallyx-tmp file is left beside the output.
  EXPECT_FALSE(WriteImportFile(path, lines));
  const std::string bytes = testing::FileText(path);
  EXPECT_EQ(bytes, "\"a \"\"b\"\"\",\"caf\xE9\",\"x  y\"\r\n\"\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tallyx-tmp"));
  EXPECT_TRUE(WriteImportFile(temp.File("no-such-folder/out.txt"), lines));
}

}  // namespace
}  // namespace tallyx::writeback
