// Export of a grid: names and extensions, each format's escaping of data-set texts, typed cells, the footer,
// and the write that keeps the old file when it fails.
#include "views/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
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

// The fields of CSV text as RFC 4180 reads them: fields separated by commas, records by CR LF, a quoted field
// may hold commas, line breaks and doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(std::move(field));
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field.push_back(c);
    }
  }
  if (records.back().empty()) records.pop_back();
  return records;
}

// The control words of RTF text with their numeric parameters, in order (groups and texts skipped).
std::vector<std::pair<std::string, long>> RtfControlWords(std::string_view rtf) {
  std::vector<std::pair<std::string, long>> words;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] != '\\') continue;
    size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    if (j == i + 1) {  // a control symbol such as \\ or \{
      ++i;
      continue;
    }
    std::string word(rtf.substr(i + 1, j - i - 1));
    size_t k = j;
    if (k < rtf.size() && rtf[k] == '-') ++k;
    while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
    words.emplace_back(word, k > j ? std::stol(std::string(rtf.substr(j, k - j))) : 0);
    i = k - 1;
  }
  return words;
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

// Placeholders, exact values, kept blanks and texts that look like formulas, as a reader of each format
// takes them.
dialogs::GridModel ReaderGrid() {
  dialogs::GridModel grid = MakeTransactionGrid();
  grid.AddRow({GridCell::Text("=1+1"), GridCell::Text("HAMMER01       /001"), GridCell::Date({2025, 3, 14}),
               GridCell::Number(18.46142485277014), GridCell::Number(0.1), GridCell::Text("-")});
  grid.AddRow({GridCell::Text("+"),
               GridCell::Text(" 001"),
               {},
               GridCell::Number(74000.15),
               GridCell::Number(0.2),
               GridCell::Text("+SUM(A1)")});
  SetTotalColumns(grid, {kAmount, kTax});
  for (size_t c = kBankAmount; c < kTranColumnCount; ++c) grid.SetColumnVisible(c, false);
  return grid;
}

TEST(ExportTest, CsvReadsBackWithFullPrecisionAndPlaceholdersAsWritten) {
  const auto records = ParseCsv(CsvText(TableOfGrid(ReaderGrid(), "T")));
  ASSERT_EQ(records.size(), 4u);
  const std::vector<std::vector<std::string>> expected = {
      {"Reference", "Account", "Date", "Amount", "Tax", "Description"},
      {"'=1+1", "HAMMER01       /001", "2025/03/14", "18.46142485277014", "0.10", "-"},
      {"+", " 001", "", "74000.15", "0.20", "'+SUM(A1)"},
      // Totals as a person adds them, not 74018.61142485277 or 0.30000000000000004.
      {"", "", "", "74018.61", "0.30", ""},
  };
  EXPECT_EQ(records, expected);
}

TEST(ExportTest, HtmlReadsBackAsCellsThatStayTexts) {
  const std::string html = HtmlText(TableOfGrid(ReaderGrid(), "Ledger <1>"));
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype);
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
  EXPECT_STREQ(doc.select_node("/html/head/title").node().child_value(), "Ledger <1>");
  EXPECT_TRUE(doc.select_node("//tfoot").node().empty()) << "spreadsheet readers drop a table's foot";

  std::vector<std::vector<std::string>> cells;
  for (const pugi::xpath_node& tr : doc.select_nodes("/html/body/table/tbody/tr")) {
    cells.emplace_back();
    for (pugi::xml_node td : tr.node().children("td")) {
      std::string text = td.child_value();
      // A no-break space reads as the blank it stands for.
      for (size_t p; (p = text.find("\xC2\xA0")) != std::string::npos;) text.replace(p, 2, " ");
      cells.back().push_back(text);
      // A text cell carries the text format that Calc and Excel honour, so nothing in it starts a formula.
      const bool is_text = td.attribute("sdnum").as_string() == std::string("1033;0;@") &&
                           td.attribute("class").as_string() == std::string("t");
      if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos) {
        EXPECT_TRUE(is_text) << text;
      }
    }
  }
  const std::vector<std::vector<std::string>> expected = {
      {"=1+1", "HAMMER01       /001", "2025/03/14", "18.46142485277014", "0.10", "-"},
      {"+", " 001", "", "74000.15", "0.20", "+SUM(A1)"},
      {"", "", "", "74018.61", "0.30", ""},
  };
  EXPECT_EQ(cells, expected);
  const pugi::xml_node rate = doc.select_node("//tbody/tr[1]/td[4]").node();
  EXPECT_STREQ(rate.attribute("sdval").as_string(), "18.46142485277014");
  EXPECT_STREQ(rate.attribute("x:num").as_string(), "18.46142485277014");
  EXPECT_STREQ(doc.select_node("//tbody/tr[3]").node().attribute("class").as_string(), "totals");
}

TEST(ExportTest, RtfRowsFitThePrintableWidth) {
  ExportTable table;
  table.title = "Wide";
  for (int c = 0; c < 15; ++c) table.columns.push_back({"Column " + std::to_string(c), {}, 100, 2});
  table.rows.push_back(std::vector<ExportCell>(15, {GridCell::Number(18.46142485277014), "18.46142485277014"}));
  const std::string rtf = RtfText(table);
  long paper = 0, left = 0, right = 0, widest = 0, cells = 0;
  for (const auto& [word, value] : RtfControlWords(rtf)) {
    if (word == "paperw") paper = value;
    if (word == "margl") left = value;
    if (word == "margr") right = value;
    if (word == "trowd") cells = 0;
    if (word == "cellx") {
      widest = std::max(widest, value);
      ++cells;
    }
  }
  EXPECT_EQ(cells, 15);
  EXPECT_GT(paper, 0);
  EXPECT_LE(widest, paper - left - right);
  EXPECT_GT(widest, (paper - left - right) * 9 / 10);  // fitted, not shrunk to nothing
  EXPECT_NE(rtf.find("18.46142485277014"), std::string::npos);

  // A narrow table keeps the grid's widths.
  table.columns.resize(2);
  table.rows.clear();
  long last = 0;
  for (const auto& [word, value] : RtfControlWords(RtfText(table))) {
    if (word == "cellx") last = value;
  }
  EXPECT_EQ(last, 2 * 100 * 15);
}

TEST(ExportTest, MarkupFormatsEscapeDataSetTexts) {
  const ExportTable table = TableOfGrid(HostileGrid(), "Ageing <1>");
  const std::string html = HtmlText(table);
  EXPECT_NE(html.find("&lt;b&gt;&amp;&lt;/b&gt;</td>"), std::string::npos);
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
