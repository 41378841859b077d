// Printing a listing: the print table filled from the grid, the layout file with its backup of a file that
// is not ours, and the pages the plan lays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/temp_dir.h"
#include "views/document_columns.h"
#include "views/layout_editor.h"
#include "views/print_job.h"
#include "views/print_layout.h"
#include "views/print_plan.h"
#include "views/print_table.h"
#include "views/text_metrics.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;

// Reads the file byte for byte in binary mode, so line endings come back as written; a file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each of the `rows` rows has Amount 10, Tax 1.5 and a 60-character description, and the footer
// totals Amount and Tax. With 120 rows the totals print as 1,200.00 and 180.00.
dialogs::GridModel Listing(int rows) {
  dialogs::GridModel grid = MakeTransactionGrid();
  for (int i = 0; i < rows; ++i) {
    grid.AddRow({GridCell::Text("R" + std::to_string(i)), GridCell::Text("ACC"), GridCell::Date({2026, 1, 2}),
                 GridCell::Number(10), GridCell::Number(1.5), GridCell::Text(std::string(60, 'd'))});
  }
  SetTotalColumns(grid, {kAmount, kTax});
  return grid;
}

TEST(PrintTableTest, FilledFromTheGridWithoutCuttingTexts) {
  // Row 0 gets a numeric batch number. Row 1 puts a text where the date belongs and the text
  // "12.5" under Amount, to show how each field converts.
  dialogs::GridModel grid = Listing(1);
  grid.SetCell(0, kBatchNo, GridCell::Number(42));
  grid.AddRow({GridCell::Text("TXT"), {}, GridCell::Text("not a date"), GridCell::Text("12.5")});
  const PrintTable table = FillPrintTable(grid, PrintTableKind::kTransactions);
  // The totals footer set by SetTotalColumns is not copied into the table, so two grid rows give
  // two table rows.
  ASSERT_EQ(table.rows.size(), 2u);  // the footer is no row
  const auto& first = table.rows[0];
  EXPECT_EQ(first[static_cast<size_t>(table.FieldIndex("Description"))].text(), std::string(60, 'd'));
  EXPECT_EQ(first[static_cast<size_t>(table.FieldIndex("Date"))].date(), (platform::Date{2026, 1, 2}));
  // The transactions definition types BatchNumber as a number, so the grid's Number(42) reads back
  // as 42.
  EXPECT_DOUBLE_EQ(first[static_cast<size_t>(table.FieldIndex("BatchNumber"))].number(), 42);
  // A row whose date does not convert is kept with what did.
  const auto& second = table.rows[1];
  // The failed date leaves that field empty, but the rest of the row is kept: the text "12.5"
  // under Amount still converts to the number 12.5.
  EXPECT_EQ(second[static_cast<size_t>(table.FieldIndex("Date"))].kind(), dialogs::CellKind::kEmpty);
  EXPECT_DOUBLE_EQ(second[static_cast<size_t>(table.FieldIndex("Amount"))].number(), 12.5);
  // The unposted listing's definition: the batch field is a text (the group), the bank amount a number.
  const PrintTable unposted = FillPrintTable(grid, PrintTableKindOf(45));
  EXPECT_EQ(unposted.fields[static_cast<size_t>(unposted.FieldIndex("BatchNumber"))].type, PrintFieldType::kText);
  EXPECT_EQ(PrintTableKindOf(18), PrintTableKind::kTransactions);
}

TEST(PrintLayoutTest, ReadsOnlyItsOwnFormat) {
  const PrintLayout defaults = DefaultPrintLayout(PrintTableKind::kTransactions);
  // Writing the parsed text again must give exactly the default's text, so nothing is lost or
  // reordered on a round trip.
  const auto round_trip = ParsePrintLayout(PrintLayoutText(defaults));
  ASSERT_TRUE(round_trip);
  EXPECT_EQ(PrintLayoutText(*round_trip), PrintLayoutText(defaults));

  // Each refused text is paired with a fragment its error message must contain. The last case sets
  // margins of 150 and 100 on a portrait page, leaving no room for columns.
  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"<?xml version=\"1.0\"?><TfrxReport/>", "not a JSON object"},
      {"{\"columns\": []}", "not a print layout"},
      {"{\"format\": \"tallyx-print-layout\", \"columns\": [{\"field\": \"Amount\", \"width\": -3}]}", "\"width\""},
      {"{\"format\": \"tallyx-print-layout\", \"columns\": [{\"caption\": \"x\"}]}", "no \"field\""},
      {"{\"format\": \"tallyx-print-layout\", \"orientation\": \"sideways\", \"columns\": []}", "orientation"},
      {"{\"format\": \"tallyx-print-layout\", \"font\": {\"size\": 500}, \"columns\": []}", "\"size\""},
      {"{\"format\": \"tallyx-print-layout\", \"margins\": {\"left\": 150, \"right\": 100}, \"orientation\": "
       "\"portrait\", \"columns\": []}",
       "no room"},
  };
  for (const auto& r : refused) {
    std::string error;
    // A refused parse returns an empty result and writes its reason into `error`.
    EXPECT_FALSE(ParsePrintLayout(r.text, &error)) << r.text;
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
}

TEST(PrintLayoutTest, SavingOverAForeignFileKeepsItOnce) {
  testing::TempDir dir;
  const std::string path = dir.dir() + "/" + kPrintLayoutFileName;
  { std::ofstream(path) << "<TfrxReport/>"; }
  // A file in another format is not read as a layout: it is flagged foreign and the default for
  // the requested kind is used.
  const LoadedLayout foreign = LoadPrintLayout(path, PrintTableKind::kUnposted);
  EXPECT_TRUE(foreign.foreign_file);
  EXPECT_FALSE(foreign.from_file);
  EXPECT_EQ(PrintLayoutText(foreign.layout), PrintLayoutText(DefaultPrintLayout(PrintTableKind::kUnposted)));

  PrintLayout edited = foreign.layout;
  edited.title = "Unposted";
  // SavePrintLayout returns nothing on success. Saving over a foreign file first copies it to path
  // + ".bak".
  ASSERT_FALSE(SavePrintLayout(path, edited));
  EXPECT_EQ(ReadFile(path + ".bak"), "<TfrxReport/>");
  // The loaded title comes from the saved file, even though a different kind is asked for here.
  const LoadedLayout mine = LoadPrintLayout(path, PrintTableKind::kTransactions);
  EXPECT_TRUE(mine.from_file);
  EXPECT_EQ(mine.layout.title, "Unposted");
  // Saving again over our own file leaves the backup as it was.
  edited.title = "Again";
  // A second save finds its own format in the file, so it makes no new backup and the foreign
  // content stays in .bak.
  ASSERT_FALSE(SavePrintLayout(path, edited));
  EXPECT_EQ(ReadFile(path + ".bak"), "<TfrxReport/>");
}

TEST(PrintPlanTest, PaginatesWithHeadingsTotalsAndVariables) {
  const dialogs::GridModel grid = Listing(120);
  PrintLayout layout = DefaultPrintLayout(PrintTableKind::kTransactions);
  layout.title = "Listing ${_FunctionType}";
  // ${ReportFullName} expands to the first field (quotes included), ${_FunctionType} to the second
  // (13), and the third is printed in each page's footer.
  const PrintVariables vars{"\"C:\\common\\txTransact.fr3\"", 13, "2026-12-31", ""};
  const PrintPlan plan =
      BuildPrintPlan(layout, FillPrintTable(grid, PrintTableKind::kTransactions), vars, GridCaptions(grid));
  ASSERT_GE(plan.pages.size(), 2u);
  const std::string pages = std::to_string(plan.pages.size());
  size_t rows = 0;
  for (size_t n = 0; n < plan.pages.size(); ++n) {
    const PlanPage& page = plan.pages[n];
    EXPECT_EQ(page.texts.front().text, "Listing 13");
    EXPECT_EQ(page.texts.back().text, "2026-12-31    Page " + std::to_string(n + 1) + " of " + pages);
    for (const PlanText& t : page.texts) {
      // Every text's bottom must lie above the bottom margin, allowing 0.01 for rounding.
      EXPECT_LE(t.y + t.height, plan.paper_height - layout.margin_bottom + 0.01) << t.text;
      // Data references run R0 to R119, and the heading "Reference" is excluded. Counting 120
      // across all pages shows each row printed exactly once, none split or repeated.
      rows += t.text.rfind("R", 0) == 0 && t.text != "Reference" ? 1 : 0;
    }
  }
  EXPECT_EQ(rows, 120u);
  // The last page ends with the totals under Amount and Tax; the 60-character description is not cut.
  const PlanPage& last = plan.pages.back();
  const auto has = [&](const PlanPage& p, const std::string& text) {
    return std::any_of(p.texts.begin(), p.texts.end(), [&](const PlanText& t) { return t.text == text; });
  };
  // 120 × 10 = 1,200.00 and 120 × 1.5 = 180.00, with a thousands separator. Both appear only on
  // the last page.
  EXPECT_TRUE(has(last, "1,200.00"));
  EXPECT_TRUE(has(last, "180.00"));
  EXPECT_TRUE(has(plan.pages[0], std::string(60, 'd')));
  EXPECT_TRUE(has(plan.pages[0], "Reference"));  // the listing's own heading

  const std::string html = PlanAsHtml(plan);
  EXPECT_NE(html.find("Page 1 of " + pages), std::string::npos);
  // The plain-text form separates pages with a form feed.
  EXPECT_NE(PlanAsText(plan).find('\f'), std::string::npos);
  // Page 2 of 3 fills ${Page} and ${Pages}; an unknown variable stays as written.
  EXPECT_EQ(ExpandPrintText("${Page}/${Pages} ${Unknown} ${ReportFullName}", vars, 2, 3),
            "2/3 ${Unknown} \"C:\\common\\txTransact.fr3\"");
}

// Every heading and every text fits its column in the font printed, neighbours keep a gap, the batch number
// is a whole number, the header is the view's title, and the text form cuts nothing.
TEST(PrintPlanTest, ColumnsFitHeadingsAndDataWithAGap) {
  // Three equal rows: the Amount total is 3 × -12,345.5 = -37,036.50. The batch number is 7 in
  // each row.
  dialogs::GridModel grid = MakeTransactionGrid();
  for (int i = 0; i < 3; ++i) {
    grid.AddRow({GridCell::Text("INV000" + std::to_string(i)),
                 GridCell::Text("1000000"),
                 GridCell::Date({2025, 3, 14}),
                 GridCell::Number(-12345.5),
                 GridCell::Number(0),
                 GridCell::Text("Net deposits"),
                 {},
                 {},
                 {},
                 GridCell::Text("USD"),
                 {},
                 GridCell::Text("001-Johannesburg"),
                 GridCell::Text("8400000"),
                 GridCell::Text("Journals"),
                 GridCell::Number(7)});
  }
  SetTotalColumns(grid, {kAmount, kTax});
  PrintVariables vars;
  vars.Title = "Transactions - Formula result = -37,036.50";
  const PrintLayout layout = DefaultPrintLayout(PrintTableKind::kTransactions);
  const PrintPlan plan =
      BuildPrintPlan(layout, FillPrintTable(grid, PrintTableKind::kTransactions), vars, GridCaptions(grid));
  ASSERT_EQ(plan.pages.size(), 1u);
  const std::vector<PlanText>& texts = plan.pages[0].texts;
  EXPECT_EQ(texts.front().text, vars.Title);

  std::map<long, std::vector<const PlanText*>> lines;
  for (const PlanText& t : texts) {
    // The title and the page footer span the page rather than a column, so the width and gap
    // checks skip them.
    if (t.text == vars.Title || t.text.find("Page 1") != std::string::npos) continue;
    // The measured width of each text, in its own font size and weight, must not exceed its column
    // width.
    EXPECT_LE(TextWidthMm(t.text, t.font_size, t.bold), t.width + 1e-9) << t.text;
    // Texts are grouped into lines by y rounded to hundredths, so tiny floating differences do not
    // split one printed line.
    lines[std::lround(t.y * 100)].push_back(&t);
  }
  ASSERT_EQ(lines.size(), 5u);  // headings, three rows, totals
  for (auto& [y, line] : lines) {
    std::sort(line.begin(), line.end(), [](const PlanText* a, const PlanText* b) { return a->x < b->x; });
    for (size_t i = 1; i < line.size(); ++i) {
      // Within a line, each column must start at least 1.5 after the previous column ends.
      EXPECT_GE(line[i]->x - (line[i - 1]->x + line[i - 1]->width), 1.5) << line[i - 1]->text << "|" << line[i]->text;
    }
  }
  auto count = [&](const std::string& text) {
    return std::count_if(texts.begin(), texts.end(), [&](const PlanText& t) { return t.text == text; });
  };
  // The batch field prints as a whole number, "7", in all three rows and never as 7.00.
  EXPECT_EQ(count("7"), 3);
  EXPECT_EQ(count("7.00"), 0);
  // Only the totals cell equals "-37,036.50" exactly; the title merely contains it.
  EXPECT_EQ(count("-37,036.50"), 1);
  EXPECT_EQ(count("Cost Code"), 1);
  EXPECT_EQ(count("Batch No"), 1);
  // The last text is the footer, and it must end inside the right margin.
  EXPECT_LE(texts.back().x + texts.back().width, plan.paper_width - layout.margin_right + 1e-9);

  const std::string text = PlanAsText(plan);
  for (const char* whole : {"001-Johannesburg", "-12,345.50", "Net deposits", "Cost Code", "Batch No"}) {
    EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
  }
  const auto dated = std::find_if(texts.begin(), texts.end(),
                                  [](const PlanText& t) { return t.text.find("2025") != std::string::npos; });
  ASSERT_NE(dated, texts.end());
  const std::string date = dated->text;
  // The date in the text form is followed by a blank, so it is not run into the next column.
  EXPECT_NE(text.find(date + " "), std::string::npos) << text;  // the whole date, then a blank
  // The amount's "-12,345.50" or the tax's "0.00" must not abut "Net deposits" in the text form.
  EXPECT_EQ(text.find("50Net"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.00Net"), std::string::npos) << text;
}

// The built-in layout prints the columns the listing shows, under its headings; a layout file is the user's.
TEST(PrintPlanTest, TheBuiltInLayoutPrintsWhatTheStockListingShows) {
  dialogs::GridModel grid = MakeTransactionGrid();
  // Relabelling gives the inventory listing's captions, such as Product, Qty and Cost, which the
  // built-in layout must print.
  RelabelColumns(grid, DocumentListing::kInventory);
  grid.AddRow({GridCell::Text("INV1"),
               GridCell::Text("WIDGET         /001"),
               GridCell::Date({2026, 6, 15}),
               GridCell::Number(2),
               GridCell::Number(10),
               {},
               GridCell::Number(60),
               GridCell::Number(12),
               GridCell::Text("CUST1"),
               GridCell::Text("Invoice"),
               GridCell::Text("S1")});
  // The view's title is passed in, so no "Function 29" heading is printed.
  const PrintJob job = MakePrintJob(grid, 29, "", {2026, 12, 31}, "Transactions - Formula result = 2.00");
  const PrintPlan plan = PlanPrintJob(job, grid);
  ASSERT_EQ(plan.pages.size(), 1u);
  std::vector<std::string> texts;
  for (const PlanText& t : plan.pages[0].texts) texts.push_back(t.text);
  for (const char* shown : {"Product", "Qty", "Cost", "Unit Price", "Discount Amount", "Account", "Doc. Type",
                            "Sales code", "60.00", "CUST1", "S1", "Transactions - Formula result = 2.00"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  }
  // Columns the stock listing hides are not printed; "Contra " keeps its trailing blank as the
  // heading is written.
  for (const char* hidden : {"Contra ", "Entry Type", "Batch No", "Function 29"}) {
    EXPECT_EQ(std::find(texts.begin(), texts.end(), hidden), texts.end()) << hidden;
  }
}

TEST(PrintPlanTest, AnEmptyListingPrintsItsHeadings) {
  const dialogs::GridModel grid = Listing(0);
  // With no rows there is still one page carrying the column headings.
  const PrintPlan plan = BuildPrintPlan(DefaultPrintLayout(PrintTableKind::kTransactions),
                                        FillPrintTable(grid, PrintTableKind::kTransactions), {}, GridCaptions(grid));
  ASSERT_EQ(plan.pages.size(), 1u);
  EXPECT_NE(PlanAsText(plan).find("Amount"), std::string::npos);
}

}  // namespace
}  // namespace tallyx::views

namespace tallyx::views {
namespace {

TEST(LayoutEditorTest, EditsAndSavesWhatThePrinterCanLayOut) {
  testing::TempDir dir;
  const std::string path = dir.dir() + "/" + kPrintLayoutFileName;
  LayoutEditor editor(path, DefaultPrintLayout(PrintTableKind::kTransactions));
  const std::string first = editor.layout().columns[0].field, second = editor.layout().columns[1].field;
  // Move(index, step) swaps a column with its neighbour and refuses to go past either end.
  EXPECT_TRUE(editor.Move(1, -1));
  EXPECT_FALSE(editor.Move(0, -1));
  EXPECT_FALSE(editor.Move(editor.layout().columns.size() - 1, 1));
  // A zero font size, a negative width and an out-of-range column index are each refused.
  EXPECT_FALSE(editor.SetFontSize(0));
  EXPECT_FALSE(editor.SetWidth(0, -5));
  EXPECT_FALSE(editor.SetCaption(99, "x"));
  EXPECT_TRUE(editor.SetCaption(0, "Acc <No>"));
  EXPECT_TRUE(editor.SetTotal(0, true));
  EXPECT_TRUE(editor.SetVisible(2, false));
  editor.SetLandscape(false);
  EXPECT_TRUE(editor.changed());
  // Save returns nothing on success and clears the changed flag.
  EXPECT_FALSE(editor.Save());
  EXPECT_FALSE(editor.changed());

  const LoadedLayout saved = LoadPrintLayout(path, PrintTableKind::kTransactions);
  ASSERT_TRUE(saved.from_file);
  // After Move(1, -1), the first two fields are swapped in the saved file.
  EXPECT_EQ(saved.layout.columns[0].field, second);
  EXPECT_EQ(saved.layout.columns[1].field, first);
  // The caption's angle brackets are saved and read back as written.
  EXPECT_EQ(saved.layout.columns[0].caption, "Acc <No>");
  EXPECT_TRUE(saved.layout.columns[0].total);
  EXPECT_FALSE(saved.layout.columns[2].visible);
  EXPECT_FALSE(saved.layout.landscape);

  // Saving into a folder that does not exist returns a message instead of an empty result.
  LayoutEditor nowhere(dir.dir() + "/no/such/" + kPrintLayoutFileName, saved.layout);
  const auto failed = nowhere.Save();
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->text.find("could not be saved"), std::string::npos);
}

}  // namespace
}  // namespace tallyx::views
