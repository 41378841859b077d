// Export of a grid: names and extensions, each format's escaping of data-set texts, typed cells, the footer,
// and the write that keeps the old file when it fails.
#include "views/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two rows whose texts try to become markup and formulas, and a totals footer.
dialogs::GridModel HostileGrid() {
  dialogs::GridModel grid = MakeTransactionGrid();
  grid.AddRow({GridCell::Text("=HYPERLINK(\"x\")"), GridCell::Text("<b>&</b>"), GridCell::Date({2026, 12, 31}),
               GridCell::Number(1234.5), GridCell::Number(-2), GridCell::Text("a,\"b\"\r\nc{\\}\x01 caf\xC3\xA9")});
  grid.AddRow({GridCell::Text("-5"), GridCell::Text("@SUM"), {}, GridCell::Number(0.25), {}, GridCell::Text("+x")});
  SetTotalColumns(grid, {kAmount, kTax});
  for (size_t c = kBankAmount; c < kTranColumnCount; ++c) grid.SetColumnVisible(c, false);
  return grid;
}

TEST(ExportTest, FiltersAndExtensions) {
  EXPECT_EQ(FormatOfFilter(1), ExportFormat::kXlsx);
  EXPECT_EQ(FormatOfFilter(5), ExportFormat::kCsv);
  EXPECT_EQ(FormatOfFilter(9), ExportFormat::kXlsx);
  const struct {
    const char* path;
    ExportFormat format;
    const char* expected;
  } cases[] = {
      {"C:\\out\\list", ExportFormat::kCsv, "C:\\out\\list.csv"},
      {"/tmp/list", ExportFormat::kDoc, "/tmp/list.doc"},
      {"/tmp/list.txt", ExportFormat::kCsv, "/tmp/list.txt"},
      // A dot in a folder's name is no extension of the file.
      {"C:\\my.folder\\list", ExportFormat::kHtml, "C:\\my.folder\\list.html"},
      {"/my.folder/list", ExportFormat::kXls, "/my.folder/list.xls"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExportExtension(c.path, c.format), c.expected) << c.path;
  EXPECT_EQ(ParseExportFormat("XLSX"), ExportFormat::kXlsx);
  EXPECT_FALSE(ParseExportFormat("pdf"));
}

TEST(ExportTest, CsvQuotesAndKeepsFormulasAsText) {
  const std::string csv = CsvText(TableOfGrid(HostileGrid(), "T"));
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::string expected =
      "Reference,Account,Date,Amount,Tax,Description\r\n"
      "\"'=HYPERLINK(\"\"x\"\")\",<b>&</b>,2026/12/31,1234.50,-2.00,\"a,\"\"b\"\"\r\nc{\\}\x01 caf\xC3\xA9\"\r\n"
      "'-5,'@SUM,,0.25,,'+x\r\n"
      ",,,1234.75,-2.00,\r\n";
  EXPECT_EQ(csv.substr(3), expected);
}

TEST(ExportTest, MarkupFormatsEscapeDataSetTexts) {
  const ExportTable table = TableOfGrid(HostileGrid(), "Ageing <1>");
  const std::string html = HtmlText(table);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<td>&lt;b&gt;&amp;&lt;/b&gt;</td>"), std::string::npos);
  EXPECT_NE(html.find("<title>Ageing &lt;1&gt;</title>"), std::string::npos);
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  EXPECT_EQ(html.find('\x01'), std::string::npos);  // XML forbids it

  const std::string xml = SpreadsheetXmlText(table);
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">1234.5</Data>"), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"DateTime\">2026-12-31T00:00:00.000</Data>"), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"String\">&lt;b&gt;&amp;&lt;/b&gt;</Data>"), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"String\">=HYPERLINK(&quot;x&quot;)</Data>"), std::string::npos);
  EXPECT_EQ(xml.find('\x01'), std::string::npos);
  EXPECT_NE(xml.find("ss:StyleID=\"total\"><Data ss:Type=\"Number\">1234.75</Data>"), std::string::npos);

  const std::string rtf = RtfText(table);
  EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
  EXPECT_NE(rtf.find("a,\"b\"\\line c\\{\\\\\\} caf\\u233?"), std::string::npos);
  // Braces balance: no text can close the document early.
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST(ExportTest, WritesEveryFormatAndKeepsTheOldFileOnFailure) {
  testing::TempDir dir;
  const dialogs::GridModel grid = HostileGrid();
  for (int filter = 1; filter <= 5; ++filter) {
    const ExportFormat format = FormatOfFilter(filter);
    const std::string path = WithExportExtension(dir.dir() + "/list", format);
    const dialogs::MessageRequest message = ExportGrid(grid, "Transactions", format, path);
    EXPECT_EQ(message.text, "File has been saved to \r\r" + path);
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
  }
  EXPECT_EQ(ReadFile(dir.dir() + "/list.xlsx").substr(0, 2), "PK");  // a zip package

  // A target that cannot be replaced (a folder of that name) reports the error and leaves no stray file.
  std::filesystem::create_directory(dir.dir() + "/taken.csv");
  const dialogs::MessageRequest failed = ExportGrid(grid, "T", ExportFormat::kCsv, dir.dir() + "/taken.csv");
  EXPECT_EQ(failed.text.rfind("Error saving file \r\r", 0), 0u) << failed.text;
  EXPECT_TRUE(std::filesystem::is_directory(dir.dir() + "/taken.csv"));
  // A folder that does not exist: an error, not a success.
  const dialogs::MessageRequest missing = ExportGrid(grid, "T", ExportFormat::kXlsx, dir.dir() + "/no/such.xlsx");
  EXPECT_EQ(missing.text.rfind("Error saving file \r\r", 0), 0u) << missing.text;
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.dir())) entries += e.path().extension() == ".tmp";
  EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace tallyx::views
