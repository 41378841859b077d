// `tallyx wizard` and `tallyx drill --sheet` as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/run_command.h"
#include "support/temp_dir.h"
#include "wizard/wizard_fixture.h"
#include "xlsx/package.h"
#include "xlsx/workbook.h"

namespace tallyx::testing {
namespace {

// data_ is the profit-and-loss company plus two transactions; temp_ holds templates and output
// files; Build adds --company for data_ to a `wizard build` command.
class WizardCommandTest : public ::testing::Test {
 protected:
  std::string Build(const std::string& rest) {
    return "wizard build --company " + ShellQuote(data_.dir()) + " " + rest;
  }
  // The file is written in binary mode so that the template's \r\n line endings reach the file
  // unchanged on every platform.
  std::string Template(const std::string& name, const std::string& text) {
    const std::string path = temp_.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return ShellQuote(path);
  }

  // The profit-and-loss data set with the two transactions behind account 1000010's first month (1 = 3 - 2).
  static nlohmann::json CompanyWithTransactions() {
    nlohmann::json company = wizard::ProfitLossCompany();
    // Both transactions post to account 1000010 in the same period; their amounts of 3 and -2 net
    // to 1.
    auto line = [](const char* reference, double amount) {
      return nlohmann::json{{"LedgerType", "G"}, {"AccountCode", "1000010"}, {"Period", 101},
                            {"Amount", amount},  {"Reference", reference},   {"TranDate", "2024-03-15"}};
    };
    company["files"]["accfcurr.dat"] = nlohmann::json::array();
    company["files"]["acctrn.dat"] = nlohmann::json::array({line("R1", 3), line("R2", -2)});
    return company;
  }

  DataSetFixture data_{CompanyWithTransactions()};
  TempDir temp_;
};

TEST_F(WizardCommandTest, BuildsSheetJsonThatDrillsBack) {
  // The shell's single quotes keep the backslashes; the text lands in C1, which the defined name
  // Company points to.
  auto r = RunTallyx(Build("--preset profit-loss --json --folder-text 'C:\\Pastel\\DEMO\\'"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto sheet = nlohmann::json::parse(r.out);
  EXPECT_EQ(sheet["active"], "Sheet1");
  const auto& cells = sheet["sheets"]["Sheet1"];
  EXPECT_EQ(cells["C1"], (nlohmann::json{{"value", "C:\\Pastel\\DEMO\\"}}));
  EXPECT_EQ(cells["B8"], (nlohmann::json{{"value", "Sales"}, {"bold", true}}));
  // The formula takes its account from column B and its period from row 6, with those anchored by
  // $ so the formula can be copied across the sheet.
  EXPECT_EQ(cells["D9"], (nlohmann::json{{"formula", "=GLBalance( Company, $B9, D$6 )"}}));
  EXPECT_EQ(sheet["names"]["Company"], "Sheet1!$C$1");
  // The first build record links the template's row 1 to the sheet rows 9-10 it produced.
  EXPECT_EQ(sheet["build"]["rows"][0],
            (nlohmann::json{{"row", 1}, {"type", 2}, {"details", "90"}, {"row_end", "9-10"}}));
  EXPECT_EQ(sheet["build"]["columns"][2]["letter"], "E");

  // The built cell read back: the view's rows of D9 (account 1000010, "Month 1") total GLBalance of them.
  r = RunTallyx(Build("--preset profit-loss --json"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string built = temp_.File("built.json");
  std::ofstream(built) << r.out;
  // Drilling into D9 lists the transactions behind it: R1 and R2, whose Amount total must equal
  // what GLBalance returns for the same cell.
  r = RunTallyx("drill --sheet " + ShellQuote(built) + " --at D9 --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto view = nlohmann::json::parse(r.out);
  const auto call = RunTallyx("call --json GLBalance " + ShellQuote(data_.dir()) + " 1000010 'Month 1'");
  ASSERT_EQ(call.exit_code, 0) << call.err;
  EXPECT_EQ(view["totals"]["Amount"], nlohmann::json::parse(call.out)["value"]) << r.out << call.out;
  EXPECT_EQ(view["rows"].size(), 2u) << r.out;
  EXPECT_EQ(RunTallyx("formula --sheet " + ShellQuote(built) + " --at Sheet1!D9").exit_code, 0);
  // Drilling into B1 must be refused with exit status 2.
  EXPECT_EQ(RunTallyx("drill --sheet " + ShellQuote(built) + " --at B1").exit_code, 2);
}

TEST_F(WizardCommandTest, WritesAnXlsxThatReadsBack) {
  const std::string out = temp_.File("report.xlsx");
  const std::string tly =
      Template("r.tly", "C#1#2#1\r\n\r\nC#2#2#2\r\n\r\nC#3#17#1 % 2\r\n\r\nR#1#2#90\r\n\r\nR#2#7#I10|3|0\r\n");
  auto r = RunTallyx(Build(tly + " --sheet-name 'Feuil 1' --out " + ShellQuote(out)));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const xlsx::Package package(out, false);
  const xlsx::Workbook book = xlsx::ReadWorkbook(package);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].name, "Feuil 1");
  // Find takes {row, column} counted from 1: {9, 3} is C9, {8, 2} is B8 and {1, 6} is F1, the cell
  // the name Period points to.
  const auto* c9 = book.sheets[0].Find({9, 3});
  ASSERT_NE(c9, nullptr);
  // In the xlsx file the formula is stored without the leading "=" that the JSON output shows.
  EXPECT_EQ(c9->formula, "GLBalance( Company, $B9, C$6 )");
  const auto* b8 = book.sheets[0].Find({8, 2});
  ASSERT_NE(b8, nullptr);
  EXPECT_EQ(b8->cached.text, "Sales");
  EXPECT_EQ(book.sheets[0].Find({1, 6})->cached.number, 3);
  std::map<std::string, std::string> names;
  for (const auto& name : book.names) names[name.name] = name.formula;
  // A sheet name with a space is quoted in the defined names.
  EXPECT_EQ(names["Company"], "'Feuil 1'!$C$1");
  EXPECT_EQ(names["Period"], "'Feuil 1'!$F$1");
  // Styles: E9 ("0.00") and B8 (bold) carry styles whose format and font say so.
  const std::string xml = book.sheets[0].xml;
  const std::string styles = package.Read("xl/styles.xml");
  // The helper returns the cell's s attribute, or -1 if none is found; checking for a value above
  // 0 rules out both no style and the default style 0.
  auto style_of = [&](const std::string& cell) {
    std::smatch m;
    const std::regex pattern("<c r=\"" + cell + "\" s=\"([0-9]+)\"");
    return std::regex_search(xml, m, pattern) ? std::stoi(m[1]) : -1;
  };
  std::vector<std::string> xfs, fonts;
  const std::regex xf_pattern("<xf [^>]*>"), font_pattern("<font>.*?</font>|<font/>");
  // The text is cut from "<cellXfs" on, so the n-th <xf> match is the style that s="n" refers to.
  const std::string cell_xfs = styles.substr(styles.find("<cellXfs"));
  for (std::sregex_iterator it(cell_xfs.begin(), cell_xfs.end(), xf_pattern), end; it != end; ++it)
    xfs.push_back(it->str());
  // The font list is cut from "<fonts" to "</fonts>"; the lazy match keeps each <font> element
  // separate, and empty <font/> elements are counted too, so the list index matches fontId.
  const std::string font_list = styles.substr(styles.find("<fonts"), styles.find("</fonts>") - styles.find("<fonts"));
  for (std::sregex_iterator it(font_list.begin(), font_list.end(), font_pattern), end; it != end; ++it)
    fonts.push_back(it->str());
  const int e9 = style_of("E9"), b8_style = style_of("B8");
  ASSERT_GT(e9, 0);
  ASSERT_GT(b8_style, 0);
  std::smatch number_format;
  // The numFmtId in E9's style must be defined with format code 0.00.
  ASSERT_TRUE(std::regex_search(xfs.at(static_cast<size_t>(e9)), number_format, std::regex("numFmtId=\"([0-9]+)\"")));
  EXPECT_NE(styles.find("<numFmt numFmtId=\"" + number_format[1].str() + "\" formatCode=\"0.00\"/>"), std::string::npos)
      << styles;
  std::smatch font;
  // The font that B8's style points to must contain <b/>.
  ASSERT_TRUE(std::regex_search(xfs.at(static_cast<size_t>(b8_style)), font, std::regex("fontId=\"([0-9]+)\"")));
  EXPECT_NE(fonts.at(static_cast<size_t>(std::stoi(font[1]))).find("<b/>"), std::string::npos);

  // A file that cannot be written leaves the one there.
  std::filesystem::create_directory(temp_.File("locked"));
  r = RunTallyx(Build("--preset 12-months --out " + ShellQuote(temp_.File("locked"))));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("Error saving " + temp_.File("locked") + ": ", 0), 0u) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(temp_.File("locked")));
}

TEST_F(WizardCommandTest, RefusesWithOneLinePerProblem) {
  struct Case {
    std::string arguments;
    int exit_code;
    // The text is compared as a prefix through rfind(text, 0) == 0.
    std::string err;  // the start of standard error
  };
  const std::string bad_type = Template("bad.tly", "C#1#2#1\r\n\r\n\r\n\r\n\r\n\r\nC#2#19#1\r\n");
  // This template uses bare \n line endings; each of its three problems is reported on a line of
  // its own, and the row's message is checked only up to its start.
  const std::string checks = Template("checks.tly", "C#1#2#14\nC#2#13#3-X\nR#1#4#2|+0*WEBSERVICE(\"x\")+|5\n");
  // Exit 2 is for bad command-line options; exit 1 is for an unreadable file, a bad template or a
  // folder that is not a company. Standard output stays empty in every case.
  const Case cases[] = {
      {"wizard build --preset profit-loss --json", 2, "tallyx: --company DIR is needed"},
      {Build("--json"), 2, "tallyx: a TEMPLATE.tly or --preset NAME"},
      {Build("--preset profit-loss"), 2, "tallyx: --out FILE.xlsx or --json"},
      {Build("--preset nothing --json"), 2, "tallyx: unknown preset nothing"},
      {Build("--preset profit-loss --json --nonsense"), 2, "tallyx: unknown option --nonsense"},
      {Build(ShellQuote(temp_.File("none.tly")) + " --json"), 1, "cannot read " + temp_.File("none.tly") + ": "},
      {Build(bad_type + " --json"), 1, temp_.File("bad.tly") + " line 7: column type 19 is not 1 to 18\n"},
      {"wizard build --preset profit-loss --json --company " + ShellQuote(temp_.dir()), 1,
       "The directory entered, does not appear to be a valid Pastel company\n"},
      {Build(checks + " --json"), 1,
       "Column 1: the period \"14\" is not a whole number 1 to 13\nColumn 2: the budget set \"X\" is not C, L or F\n"
       "Row 1: the calculation"},
      {"wizard preset other", 2, "tallyx: unknown preset other"},
  };
  for (const Case& c : cases) {
    const auto r = RunTallyx(c.arguments);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.arguments;
  }
}

TEST_F(WizardCommandTest, PresetsAndOptionDialogs) {
  auto r = RunTallyx("wizard preset ytd-vs-budget");
  EXPECT_EQ(r.exit_code, 0);
  // The preset is printed as template text with CRLF endings, and only its start is checked.
  EXPECT_EQ(r.out.rfind("C#1#1#Descr\r\n\r\nC#2#4#12\r\n\r\nC#3#18#\r\n\r\n", 0), 0u) << r.out;
  struct Case {
    std::string arguments;
    std::string returns;
  };
  // Each case applies --change edits to an options dialog and checks the text it returns; for
  // example, a range 1000000 to 1999000 plus the single account 8400000 gives
  // "1000000..1999000,8400000".
  const Case cases[] = {
      {"row 1 --change kind=Range --change account=1000000 --change end=1999000 --change add --change kind=Individual "
       "--change account=8400000 --change add",
       "1000000..1999000,8400000"},
      {"column 13 --value '12 - C'", "12 - C"},
      {"row 7 --company " + ShellQuote(data_.dir()) + " --change category='Net Profit' --change ending=12", "Z99|12|0"},
      {"row 4 --value 2 --count 5", "0|+|1"},
      {"column 17 --value '1 % 2' --count 3 --change second=3", "1 % 3"},
  };
  for (const Case& c : cases) {
    r = RunTallyx("wizard options " + c.arguments + " --json");
    ASSERT_EQ(r.exit_code, 0) << c.arguments << "\n" << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["returns"], c.returns) << c.arguments;
  }
  // With --company, the dialog's lists come from the data set; here it is the second category
  // entry.
  r = RunTallyx("wizard options row 2 --company " + ShellQuote(data_.dir()) + " --json");
  EXPECT_EQ(nlohmann::json::parse(r.out)["lists"]["categories"][1],
            (nlohmann::json{{"text", "- Cost of sales"}, {"value", "95"}}));
  // Each of these dialogs or changes is refused with exit status 2.
  for (const char* refused : {"column 18", "row 6", "row 3 --change period=2", "column 2 --change period=14",
                              "row 3 --count 2 --change second=3"})
    EXPECT_EQ(RunTallyx(std::string("wizard options ") + refused).exit_code, 2) << refused;
  // A folder that is not a company gives the same one-line message as `wizard build` does.
  r = RunTallyx("wizard options row 2 --company " + ShellQuote(temp_.dir()));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "The directory entered, does not appear to be a valid Pastel company\n");
}

}  // namespace
}  // namespace tallyx::testing
