/*
 * Checks the report builder that turns column and row definitions into sheet cells. Templates are
 * parsed into definitions and built into an in-memory workbook against a profit-and-loss company.
 * The tests then read back the cells' formulas, texts, bold marks, number formats and defined
 * names. The first test also evaluates the built GLBalance formulas through the function object
 * and compares their totals with GLFin of each category. Refusals are checked twice:
 * CheckDefinitions returns one message per problem, and MakePlan throws PlanRefused for the same
 * definitions.
 */
#include "wizard/build_plan.h"

#include <gtest/gtest.h>

#include "functions/tallyx10.h"
#include "support/variants.h"
#include "wizard/definitions.h"
#include "wizard/presets.h"
#include "wizard/wizard_fixture.h"

namespace tallyx::wizard {
namespace {

using platform::Variant;
using testing::T;

// Each test gets its own company data set, a session over the Btrieve engine, the function object
// that evaluates formulas against that session, and an empty in-memory workbook that builds write
// into.
class BuildPlanTest : public ::testing::Test {
 protected:
  // Normalised once, so the path the build writes into C1 and the path passed to GLBalance and
  // GLFin compare equal, as the check of C1 in FormatsNamesAndNotes needs.
  std::string folder() const { return platform::NormaliseCompanyPath(data_.dir()); }
  // The formula, or else the value as text, of a cell of the built sheet.
  std::string At(const std::string& address) {
    const auto cell = host::ParseCellAddress(address);
    const std::string formula = book_.Formula(*cell);
    return formula;
  }
  // Writes into book_ on the named sheet; the default is the sheet the template cases check bold
  // headings on.
  Built Build(std::vector<ColumnDefinition> columns, std::vector<RowDefinition> rows,
              const std::string& sheet = "Sheet1") {
    return BuildInto(book_, session_, {std::move(columns), std::move(rows)}, folder(), sheet);
  }
  double Number(const Variant& v) { return platform::AsDouble(v); }

  testing::DataSetFixture data_{ProfitLossCompany()};
  pastel::Session session_{&btrieve::EngineBtrCall};
  functions::Ttallyx10 tallyx_{session_};
  host::MemoryWorkbook book_;
};

// Each category block of the profit-and-loss preset holds exactly the category's posting accounts in key
// order, its Sums row spans exactly the block, and the block's GLBalance figures add up to GLFin of the
// category.
TEST_F(BuildPlanTest, CategoryBlocksHoldTheirAccountsAndAddUpToTheCategory) {
  const Built built = Build(PresetColumns(Preset::kProfitLoss), ProfitLossRows());
  ASSERT_EQ(At("C6"), "Descr");
  ASSERT_EQ(At("D6"), "Month 1");
  ASSERT_EQ(At("E6"), "Year to Date 12");
  // Maps a category number to the account codes expected in column B of its block, in key order. A
  // category missing from the map, such as the tax one, has no posting accounts.
  const std::map<int, std::vector<std::string>> expected = {
      {90, {"1000010", "1000020"}},  {95, {"1500010", "1500020"}}, {100, {"1000015", "2000000"}},
      {105, {"3000000", "3000010"}}, {115, {"4000000"}},
  };
  int checked = 0;
  for (size_t i = 0; i < built.plan.rows.size(); ++i) {
    const RowDefinition& row = built.plan.rows[i];
    if (row.type != kRowCategory) continue;
    const int category = std::stoi(row.details);
    // A category's Row End is "first-last" in sheet rows; "9-10", for example, gives first 9 and
    // last 10.
    const auto [first, last] = [&] {
      const size_t dash = row.row_end.find('-');
      return std::pair{std::stoi(row.row_end.substr(0, dash)), std::stoi(row.row_end.substr(dash + 1))};
    }();
    const bool has_accounts = expected.contains(category);
    const int name_row = has_accounts ? first - 1 : first;  // no accounts: the Row End is the name row
    // Column 2 is B, where the category name sits in bold.
    EXPECT_TRUE(book_.Bold(built.sheet, {name_row, 2})) << category;
    if (!has_accounts) {
      EXPECT_EQ(first, last);
      EXPECT_EQ(platform::AsText(book_.Value({name_row, 2})), "Tax");
      continue;
    }
    std::vector<std::string> codes;
    for (int r = first; r <= last; ++r) codes.push_back(platform::AsText(book_.Value({r, 2})));
    EXPECT_EQ(codes, expected.at(category)) << "category " << category;
    // The next Sums row that names this definition totals exactly the block.
    for (size_t j = i + 1; j < built.plan.rows.size(); ++j) {
      const RowDefinition& sum = built.plan.rows[j];
      // Sums rows name definitions by their 1-based position, so the definition at index i is
      // referred to as "i+1-i+1".
      if (sum.type != kRowSums || sum.details != std::to_string(i + 1) + "-" + std::to_string(i + 1)) continue;
      // stoi stops at the dash, so a Row End such as "11-11" reads as row 11.
      const int r = std::stoi(sum.row_end);
      EXPECT_EQ(At("D" + std::to_string(r)), "=Sum( D" + std::to_string(first) + ":D" + std::to_string(last) + ")");
      EXPECT_EQ(At("C" + std::to_string(r)), "");  // no sums under the account information
      EXPECT_EQ(platform::AsText(book_.Value({r, 2})), "Totals");
    }
    // D holds the Month 1 heading and E the Year to Date 12 heading, so GLFin is taken to period 1
    // and to period 12.
    for (const auto& [column, to] : {std::pair{"D", 1}, std::pair{"E", 12}}) {
      double total = 0;
      for (int r = first; r <= last; ++r) {
        EXPECT_EQ(At(column + std::to_string(r)),
                  "=GLBalance( Company, $B" + std::to_string(r) + ", " + column + "$6 )");
        total +=
            Number(tallyx_.Call("GLBalance", T(folder()), book_.Value({r, 2}), book_.Value({6, column[0] - 'A' + 1})));
      }
      const Variant fin = tallyx_.Call("GLFin", T(folder()), T(CategoryCode(category)), Variant::Integer(1),
                                       Variant::Integer(to), Variant::Integer(1));
      EXPECT_DOUBLE_EQ(total, Number(fin)) << "category " << category << " to period " << to;
      EXPECT_NE(total, 0);
    }
    ++checked;
  }
  // Five categories in the map have accounts; the tax block continues before the count is raised.
  EXPECT_EQ(checked, 5);
  // Row 2 of the preset ("Excel Sums" 1-1) totals category 90 without its name row.
  EXPECT_EQ(built.plan.rows[1].row_end, "11-11");
  // Rows 9 and 10 are category 90's two accounts, the first entry of the map, under its name row
  // 8.
  EXPECT_EQ(At("D11"), "=Sum( D9:D10)");
  EXPECT_TRUE(built.notes.empty());
}

// Small templates against the cells they build: each column type's heading and formula, each row type, and the
// faults the build mends (texts stay texts, codes are canonical, periods are decimal).
TEST_F(BuildPlanTest, TemplatesBuildTheirCells) {
  struct Case {
    const char* lines;                                       // template entries, one per line
    std::vector<std::pair<const char*, const char*>> cells;  // address, formula or text ("" for empty)
  };
  // Template lines read letter#number#kind#parameter, with C for columns and R for rows. Rows
  // start at sheet row 8, headings sit in row 6, and a budget column's set goes in row 5.
  // "R#1#5#3" followed by an account row puts the account in B11: three rows are skipped from row
  // 8. "C#1#2#03" heading "Month 3" shows the period read as a decimal.
  const Case cases[] = {
      {"C#1#1#Descr\nR#1#1#1000010", {{"C6", "Descr"}, {"C8", "=GLDetails( Company, $B8, C$6 )"}, {"B8", "1000010"}}},
      {"C#1#2#3\nR#1#1#1000010..1000020",
       {{"C6", "Month 3"}, {"C8", "=GLBalance( Company, $B8, C$6 )"}, {"B8", "1000010..1000020"}}},
      {"C#1#2#03\nC#2#3#3\nC#3#4#3\nC#4#5#3\nC#5#6#3\nC#6#7#3",
       {{"C6", "Month 3"},
        {"D6", "Last Year Month 3"},
        {"E6", "Year to Date 3"},
        {"F6", "Last Year To Date 3"},
        {"G6", "Net Change 3"},
        {"H6", "Last Year Net Change 3"}}},
      {"C#1#8#\nC#2#9#\nC#3#10#\nC#4#11#x",
       {{"C6", "This Month"}, {"D6", "This Month Last Year"}, {"E6", "Year to Date"}, {"F6", "Last Year to Date"}}},
      {"C#1#12#3 - C\nC#2#13#12-c\nC#3#14#3-L\nC#4#15#3 - f\nR#1#1#1000010",
       {{"C5", "C"},
        {"C6", "3"},
        {"D5", "C"},
        {"D6", "Year to Date 12"},
        {"E5", "L"},
        {"E6", "Last Year to Date 3"},
        {"F5", "F"},
        {"F6", "Future Year to Date 3"},
        {"C8", "=GLBudget(  Company, $B8, C$6,C$5 )"}}},
      {"C#1#2#1\nC#2#2#2\nC#3#16#2 - 4\nC#4#17#1 % 2\nC#5#18#\nR#1#5#1\nR#2#1#1000010",
       {{"E6", "Variance "},
        {"F6", "Variance % "},
        {"G6", " "},
        {"E9", "=D9-F9"},
        {"F9", "=IF( D9=0,0, (C9/D9)*100)"},
        {"G9", ""}}},
      {"C#1#16#x - y\nR#1#1#1", {{"C8", "=C8-C8"}}},  // parts that are not numbers count as 1
      {"C#1#1#-Descr\nC#2#1#=HYPERLINK(\"x\")\nR#1#2#105\nR#2#2#95",
       {{"C6", "-Descr"}, {"D6", "=HYPERLINK(\"x\")"}, {"B8", "=Expenses"}, {"B11", "- Cost of sales"}}},
      {"C#1#2#1\nR#1#5#3\nR#2#1#1000010", {{"B11", "1000010"}, {"B8", ""}}},
      {"C#1#1#Descr\nC#2#2#1\nR#1#6#",
       {{"B8", "Company prior P&L"}, {"C8", ""}, {"D8", "=CompanyDetails( Company, \"PL\" )*1"}}},
      {"C#1#2#1\nC#2#3#1\nR#1#7#x10|3|1",
       {{"F1", "3"},
        {"B8", "Sales"},
        {"C8", "=GLFin( Company, \"I10\",1, Period,1)"},
        {"D8", "=GLFin( Company, \"I10\",1, Period,0)"}}},
      {"C#1#2#1\nR#1#7#I10\",1,1,1)+WEBSERVICE(\"x|12|0",
       {{"C8", "=GLFin( Company, \"I25\",1, Period,1)"}, {"B8", "=Expenses"}}},
      {"C#1#2#1\nR#1#7#z99|12|0",
       {{"B8", "Net Profit"},
        {"C8",
         "=GLFin(Company,\"I15\",1,Period,1)+GLFin(Company,\"I20\",1,Period,1)+GLFin(Company,\"I25\",1,Period,1)+"
         "GLFin(Company,\"I30\",1,Period,1)+GLFin(Company,\"I35\",1,Period,1)+GLFin(Company,\"I10\",1,Period,1)"}}},
      {"C#1#2#1\nR#1#7#I10|5|0\nR#2#7#I15|9", {{"F1", "0"}, {"B9", "- Cost of sales"}}},
      {"C#1#2#1\nC#2#1#Descr\nR#1#1#1\nR#2#1#2\nR#3#4#1|x|2\nR#4#4#1| / |2\nR#5#3#2-1",
       {{"C10", "=C8*C9"}, {"B10", ""}, {"D10", ""}, {"C11", "=C8/C9"}, {"C12", "=Sum( C9:C8)"}}},
      {"C#1#2#1\nR#1#5#1\nR#2#3#1-1\nR#3#4#5|+|1", {{"B9", "Totals"}, {"C9", ""}, {"C10", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // Resets the workbook so cells written by an earlier case cannot satisfy this case's checks.
    book_.NewWorkbook();
    const Definitions definitions = ParseTemplate(c.lines);
    Build(definitions.columns, definitions.rows);
    for (const auto& [address, expected] : c.cells) EXPECT_EQ(At(address), expected) << address;
    // Whatever the template, the build writes the Accounts heading and the company-name formula in
    // B3 and bolds the heading row.
    EXPECT_EQ(At("B6"), "Accounts");
    EXPECT_EQ(At("B3"), "=CompanyDetails(Company,\"Name\")");
    EXPECT_TRUE(book_.Bold("Sheet1", {6, 3}));
  }
}

TEST_F(BuildPlanTest, FormatsNamesAndNotes) {
  const Definitions definitions = ParseTemplate(
      "C#1#2#1\nC#2#2#2\nC#3#17#1%2\nR#1#7#I10|3|0\nR#2#1#1000010\n"
      "R#3#5#1\nR#4#3#3-3\nR#5#4#2|+|9");
  // A sheet name with a space must be quoted in the defined names' references, as the expected
  // "='Feuil 1'!$C$1" shows.
  const Built built = Build(definitions.columns, definitions.rows, "Feuil 1");
  // {9, 5} is E9: the percent column on the account row built from definition 2.
  EXPECT_EQ(book_.NumberFormat("Feuil 1", {9, 5}), "0.00");
  EXPECT_EQ(book_.NumberFormat("Feuil 1", {8, 5}), "");  // the GL Financial Balance row's own formula
  EXPECT_EQ(book_.Evaluate("Company"), book_.Value({1, 3}));
  const auto names = book_.Names();
  // Company points at C1, where the build writes the folder, and Period at F1.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], (std::pair<std::string, std::string>{"Company", "='Feuil 1'!$C$1"}));
  EXPECT_EQ(names[1], (std::pair<std::string, std::string>{"Period", "='Feuil 1'!$F$1"}));
  EXPECT_EQ(platform::AsText(book_.Value({1, 3})), folder());
  EXPECT_EQ(built.plan.notes,
            (std::vector<std::string>{
                "row 4: Excel Sums 3-3 names row 3, which has no Row End; its cells are left empty",
                "row 5: Excel Calculations 2|+|9 names \"9\", which is no row 1 to 5; its cells are left empty"}));
  // A single-row definition's Row End repeats its row as "8-8". The skip row at index 2 gets none,
  // which is what the Sums 3-3 note reports.
  EXPECT_EQ(built.plan.rows[0].row_end, "8-8");
  EXPECT_EQ(built.plan.rows[2].row_end, "");
}

TEST_F(BuildPlanTest, ChecksRefuseWhatCannotBeBuiltRight) {
  struct Case {
    const char* lines;
    const char* problem;
  };
  // Each case carries one fault. problems[0] need only start with the expected text, so the
  // WEBSERVICE case checks just the "the calculation" prefix.
  const Case cases[] = {
      {"C#1#2#14", "Column 1: the period \"14\" is not a whole number 1 to 13"},
      {"C#1#4#Month 3", "Column 1: the period \"Month 3\" is not a whole number 1 to 13"},
      {"C#1#13#0-C", "Column 1: the period \"0\" is not a whole number 1 to 13"},
      {"C#1#13#3-X", "Column 1: the budget set \"X\" is not C, L or F"},
      {"C#1#16#0-1", "Column 1: the column number 0 is not 1 to 76"},
      {"C#1#17#1%100", "Column 1: the column number 100 is not 1 to 76"},
      {"R#1#4#2|+0*WEBSERVICE(\"http://x/?\"&B3)+|5", "Row 1: the calculation"},
      {"R#1#4#2|%|5", "Row 1: the calculation \"2|%|5\" has no operator"},
      {"R#1#5#-2", "Row 1: the number of rows to skip, -2, is below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const Definitions definitions = ParseTemplate(c.lines);
    const auto problems = CheckDefinitions(definitions.columns, definitions.rows);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    // The same definitions that CheckDefinitions flags make MakePlan throw, so nothing is built
    // from them.
    EXPECT_THROW(MakePlan(session_, definitions.columns, definitions.rows, folder()), PlanRefused);
  }
  // C to BZ is columns 3 to 78, which is 76 columns, so 80 columns exceed the limit by four.
  std::vector<ColumnDefinition> many(80, ColumnDefinition{1, 2, "1"});
  EXPECT_EQ(CheckDefinitions(many, {}).front(), "There are 80 columns; a report holds at most 76 (C to BZ)");
  // A plan that would run past the sheet's last row is refused before anything is written.
  EXPECT_THROW(
      MakePlan(session_, {}, {{1, kRowSkip, "1048570", ""}, {2, kRowAccounts, "1", ""}, {3, kRowAccounts, "2", ""}},
               folder()),
      PlanRefused);
}

}  // namespace
}  // namespace tallyx::wizard
