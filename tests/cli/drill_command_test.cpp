/*
 * Runs tallyx drill on worksheet formulas and checks what it lists behind them. For GLBalance that
 * is the transactions, with an opening row and totals. Other checks cover the details page, exit
 * statuses, listings for other functions whose rows must sum to the figure in the title, and
 * export, document page and print output. Company and AgeingCompany build small data sets from
 * which the expected figures are worked out; the document cases use DocumentCompany. ReadFile,
 * WriteFile and TitleFigure support the file and JSON checks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/document_fixture.h"
#include "support/fixture.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace tallyx::testing {
namespace {

using nlohmann::json;

// Account 1000000 (balance sheet): 30 last year and 100 this year, with 20 from earlier years in its master
// figures only, so its year to date (150) needs an opening row of 20.
json Company() {
  json parameters = ParameterRecord();
  // LastYear 50 is the 30 posted in period 1 plus 20 found only in the master. Year to date is
  // then 50 + 100 from period 101 = 150.
  return DataSetFixture::Company(
      20,
      {{"accprmgl.dat", {parameters}},
       {"accfcurr.dat", json::array()},
       {"accmas.dat", {{{"AccountCode", "1000000"}, {"FinCategory", 5}, {"ThisYear", {100}}, {"LastYear", {50}}}}},
       {"acctrn.dat",
        {{{"LedgerType", "G"}, {"AccountCode", "1000000"}, {"Period", 1}, {"Amount", 30}, {"TranDate", "2024-03-15"}},
         {{"LedgerType", "G"},
          {"AccountCode", "1000000"},
          {"Period", 101},
          {"Amount", 100},
          {"Reference", "R1"},
          {"TranDate", "2025-03-15"}}}}});
}

// --cell A1= gives the formula's A1 the company folder as its value. The JSON holds the two posted
// rows, an opening row of 20 labelled BFWD kept apart from rows, and totals of 30 + 100 + 20 =
// 150.
TEST(DrillCommand, TransactionsAsJsonAndText) {
  DataSetFixture data(Company());
  const std::string formula = "=GLBalance(A1,\"1000000\",\"YEAR TO DATE 1\")";
  auto r = RunTallyx("drill " + ShellQuote(formula) + " --cell A1=" + ShellQuote(data.dir()) + " --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_EQ(out["title"], "Transactions - Formula result = 150.00");
  EXPECT_EQ(out["columns"].size(), 15u);
  ASSERT_EQ(out["rows"].size(), 2u) << r.out;
  EXPECT_EQ(out["rows"][1]["Reference"], "R1");
  EXPECT_EQ(out["rows"][1]["Amount"], 100);
  EXPECT_EQ(out["rows"][1]["Date"], "2025-03-15");
  EXPECT_EQ(out["opening"]["Reference"], "BFWD");
  EXPECT_EQ(out["opening"]["Amount"], 20);
  EXPECT_EQ(out["totals"]["Amount"], 150);

  // --value stands for the cell's value.
  r = RunTallyx("drill " + ShellQuote(formula) + " --cell A1=" + ShellQuote(data.dir()) + " --value 130");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Transactions - Formula result = 130.00"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BFWD"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Totals\t\t\t130.00"), std::string::npos) << r.out;
}

// --details gives the details page instead of the listing; the company path is written into the
// formula, so no --cell is needed.
TEST(DrillCommand, DetailsPage) {
  DataSetFixture data(Company());
  auto r = RunTallyx("drill --details --format json " +
                     ShellQuote("=GLBalance(\"" + data.dir() + "\",\"1000000..1000001\",\"MONTH 1\")"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_EQ(out["title"], "General Ledger Details");
  EXPECT_EQ(out["entries"][1]["marked"], true);
  EXPECT_EQ(out["page"], "cx_GLTab");
}

TEST(DrillCommand, ExitStatuses) {
  DataSetFixture data(Company());
  const std::string company = ShellQuote(data.dir());
  // Each case pairs arguments with an exit status and a text that must appear in standard error.
  // Exit 1 is for failures met while running, such as the range 1000000..1002000, which spans 2001
  // codes, a missing company or a missing layout file. Exit 2 is for usage errors.
  const struct {
    std::string args;
    int status;
    const char* message;  // part of standard error
  } cases[] = {
      {"drill " + ShellQuote("=GLBalance(\"" + data.dir() + "\",\"1000000..1002000\",\"MONTH 1\")"), 1,
       "included in the range is 2001"},
      {"drill " + ShellQuote("=GLBalance(\"/no/such/company\",\"1000000\",\"MONTH 1\")"), 1, "/no/such/company"},
      {"drill " + ShellQuote("=SUM(A1:A2)"), 2, "does not open"},
      {"drill " + ShellQuote("=GLBalance(A1)") + " --format xml", 2, "--format"},
      {"drill", 2, "Usage"},
      {"drill " + ShellQuote("=GLBalance(A1)") + " --format xlsx", 2, "xlsx needs --output"},
      {"drill " + ShellQuote("=GLBalance(A1)") + " --layout x.json", 2, "--layout goes with --print"},
      {"drill " + ShellQuote("=GLBalance(A1)") + " --print --format json", 2, "--print writes text or html"},
      {"drill --cell A1=" + company + " " + ShellQuote("=GLBalance(A1,\"1000000\",\"MONTH 1\")") + " --document NOPE",
       2, "NOPE"},
      {"drill --cell A1=" + company + " " + ShellQuote("=GLBalance(A1,\"1000000\",\"MONTH 1\")") +
           " --print --layout /no/such/layout.json",
       1, "/no/such/layout.json"},
  };
  for (const auto& c : cases) {
    const auto r = RunTallyx(c.args);
    EXPECT_EQ(r.exit_code, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

// Reads in binary mode so the xlsx bytes and printed text come back unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps the text's line ends exactly as written.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The figure in the title ("Transactions - Formula result = 12.00"; 0 when the title has none).
double TitleFigure(const json& out) {
  const std::string title = out["title"];
  const size_t at = title.find("= ");
  // Takes everything after the first "= "; for "Transactions - Formula result = 12.00" that gives
  // 12. stod throws if no number starts there.
  return at == std::string::npos ? 0 : std::stod(title.substr(at + 2));
}

// A balance-forward customer aged at 2026-12-31: its payment settles the oldest invoice exactly.
json AgeingCompany() {
  // Every row belongs to customer BF in period 112 and repeats its reference as description, so
  // only the dates and amounts tell the rows apart.
  auto trn = [](const char* ref, const char* date, double amount) {
    return json{{"LedgerType", "D"}, {"AccountCode", "BF"}, {"Period", 112},     {"Reference", ref},
                {"TranDate", date},  {"Amount", amount},    {"Description", ref}};
  };
  // The invoices total 100 + 200 + 300 + 250 = 850, and the payment of -100 brings that to the 750
  // held in BalanceThisYear.
  return DataSetFixture::Company(
      7, {{"accprmgl.dat", {ParameterRecord()}},
          {"accmasd.dat", {{{"CustomerCode", "BF"}, {"OpenItem", 0}, {"TermsDays", 30}, {"BalanceThisYear", {750}}}}},
          {"acctrn.dat",
           {trn("INV1", "2026-09-01", 100), trn("INV2", "2026-11-15", 200), trn("INV3", "2026-12-20", 300),
            trn("INV4", "2026-12-21", 250), trn("PAY1", "2026-12-22", -100)}},
          {"accoi.dat", json::array()},
          {"accmasc.dat", json::array()},
          {"accHisth.dat", json::array()},
          {"accHistl.dat", json::array()},
          {"accprmdc.dat", {json::object()}},
          {"accprmSt.dat", {json::object()}},
          {"accfcurr.dat", json::array()}});
}

// Every kind of listing the view dispatches to lists the rows behind its figure: the rows' sum of the
// figure's columns is the worksheet function's value (customer amounts are listed without their tax).
TEST(DrillCommand, ListingsAgreeWithTheirWorksheetFunctions) {
  DataSetFixture ageing(AgeingCompany());
  // The item's stored sales quantities per period, as posting the invoice and the credit note leaves them.
  json document_company = DocumentCompany(1);
  document_company["files"]["accstkst.dat"][0]["Sales"] = {0, 0, 2, -1};
  DataSetFixture documents(document_company);
  // Each case gives the data set, the formula, the columns summed over the listed rows and the
  // references expected in order. The two SLAge cases expect INV3 and INV4, then INV2; INV1,
  // settled by PAY1, appears in neither.
  const struct {
    const DataSetFixture& data;
    std::string formula;
    std::vector<std::string> columns;  // summed over the rows
    std::vector<std::string> references;
  } cases[] = {
      {ageing, "=SLAge(A1,\"BF\",1,\"2026-12-31\")", {"Amount", "Tax"}, {"INV3", "INV4"}},
      {ageing, "=SLAge(A1,\"BF\",2,\"2026-12-31\")", {"Amount", "Tax"}, {"INV2"}},
      {documents, "=ICSale(A1,\"WIDGET\",\"001\",\"YEAR TO DATE 13\")", {"Amount"}, {"INV1", "CRN1"}},
      {documents,
       "=SLItem(A1,\"CUST1\",\"WIDGET\",\"\",\"YEAR TO DATE 13\",1)",
       {"Amount"},
       {"INV1", "INV1", "CRN1", "INV2"}},
      {documents, "=UnpostItem(A1,\"SO\",\"WIDGET\")", {"Amount"}, {"SO1"}},
  };
  for (const auto& c : cases) {
    const auto r =
        RunTallyx("drill " + ShellQuote(c.formula) + " --cell A1=" + ShellQuote(c.data.dir()) + " --format json");
    ASSERT_EQ(r.exit_code, 0) << c.formula << "\n" << r.err;
    const json out = json::parse(r.out);
    std::vector<std::string> references;
    double sum = 0;
    for (const json& row : out["rows"]) {
      references.push_back(row["Reference"]);
      for (const std::string& column : c.columns) {
        // Only numeric cells count toward the sum, so a row whose Tax is blank or text adds
        // nothing for it.
        if (row[column].is_number()) sum += row[column].get<double>();
      }
    }
    EXPECT_EQ(references, c.references) << c.formula << "\n" << r.out;
    // An empty listing under a zero title would pass the sum check, so the figure must be nonzero
    // first.
    EXPECT_NE(TitleFigure(out), 0) << c.formula << "\n" << r.err;
    // Allows half a cent of rounding between the rows' sum and the title's figure.
    EXPECT_NEAR(sum, TitleFigure(out), 0.005) << c.formula << "\n" << r.out;
  }
  // A blank store: the figure is the item's record in the blank store (none here), and the listing lists
  // that store's lines (none), not every store's.
  const auto blank = RunTallyx("drill " + ShellQuote("=ICSale(A1,\"WIDGET\",\"\",\"YEAR TO DATE 13\")") +
                               " --cell A1=" + ShellQuote(documents.dir()) + " --format json");
  ASSERT_EQ(blank.exit_code, 0) << blank.err;
  const json out = json::parse(blank.out);
  EXPECT_EQ(TitleFigure(out), 0) << blank.out;
  EXPECT_TRUE(out["rows"].empty()) << blank.out;
}

// The listing exported, its document page and its print plan, as the window's buttons give them.
TEST(DrillCommand, ExportDocumentPageAndPrintPlan) {
  // Every check in this test drills the same ICSale formula, whose listing holds INV1 and CRN1.
  DataSetFixture data(DocumentCompany(1));
  TempDir dir;
  const std::string drill = "drill " + ShellQuote("=ICSale(A1,\"WIDGET\",\"001\",\"YEAR TO DATE 13\")") +
                            " --cell A1=" + ShellQuote(data.dir());

  auto r = RunTallyx(drill + " --format csv");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("INV1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CRN1"), std::string::npos) << r.out;

  // A name without extension gets the format's; xlsx is a zip archive.
  r = RunTallyx(drill + " --format xlsx --output " + ShellQuote(dir.File("sales")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string xlsx = ReadFile(dir.File("sales.xlsx"));
  EXPECT_EQ(xlsx.substr(0, 2), "PK");

  // A missing output folder is a failure while running, exit 1, and the folder is named in
  // standard error.
  r = RunTallyx(drill + " --format xls --output " + ShellQuote(dir.File("no/such/folder/x.xls")));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("no/such/folder"), std::string::npos) << r.err;

  // The document number is given in lower case and still finds INV1; the page carries its header
  // fields and its lines.
  r = RunTallyx(drill + " --document inv1 --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  json page = json::parse(r.out);
  EXPECT_EQ(page["Document No"], "INV1");
  EXPECT_EQ(page["Account No"], "CUST1");
  ASSERT_FALSE(page["lines"].empty());
  EXPECT_EQ(page["lines"][0]["Item Code"], "WIDGET");

  // HTML print output holds the same rows as the listing, CRN1 among them.
  r = RunTallyx(drill + " --print --format html");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("<html"), std::string::npos);
  EXPECT_NE(r.out.find("CRN1"), std::string::npos);

  // A layout file of our format changes the printed title; a foreign one is named and the built-in one used.
  const std::string layout = dir.File("layout.json");
  // The format and version fields mark the file as a layout the tool reads; it keeps two columns
  // and totals Amount, and its title appears in the output.
  WriteFile(layout, R"({"format": "tallyx-print-layout", "version": 1, "title": "Widget sales",
                        "columns": [{"field": "Reference"}, {"field": "Amount", "total": true}]})");
  r = RunTallyx(drill + " --print --layout " + ShellQuote(layout));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Widget sales"), std::string::npos) << r.out;
  // A file that is not such a layout still prints. The run exits 0 with a warning on standard
  // error, and the built-in layout writes INV1 to the --output file.
  WriteFile(layout, "object TfrxReport\n");
  r = RunTallyx(drill + " --print --layout " + ShellQuote(layout) + " --output " + ShellQuote(dir.File("p.txt")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("not a print layout"), std::string::npos) << r.err;
  EXPECT_NE(ReadFile(dir.File("p.txt")).find("INV1"), std::string::npos);
}

}  // namespace
}  // namespace tallyx::testing
