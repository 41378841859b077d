#include "dialogs/grid_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tallyx::dialogs {
namespace {

using platform::Date;

GridColumn Column(const char* name) {
  GridColumn c;
  c.name = c.caption = name;
  return c;
}

// Five transactions: code, amount, date, note. Row 3 repeats row 0's amount and row 4 has blanks, so that
// stability, types and empty cells show in the sorts.
struct Ledger {
  GridModel grid;
  size_t code, amount, date, note;

  Ledger() {
    code = grid.AddColumn(Column("Code"));
    GridColumn a = Column("Amount");
    a.align = CellAlign::kRight;
    a.thousands = true;
    a.footer = FooterKind::kSum;
    amount = grid.AddColumn(a);
    date = grid.AddColumn(Column("Date"));
    GridColumn n = Column("Note");
    n.visible = false;
    note = grid.AddColumn(n);
    Add("beta", 1234.5, {2024, 3, 1}, "rent");
    Add("Alpha", -20, {2023, 12, 31}, "fee");
    Add("gamma", 300, {2024, 1, 15}, "SALES march");
    Add("alpha", 1234.5, {2024, 2, 29}, "");
    grid.AddRow({GridCell::Text("delta")});
  }
  void Add(const char* c, double a, Date d, const char* n) {
    grid.AddRow({GridCell::Text(c), GridCell::Number(a), GridCell::Date(d), GridCell::Text(n)});
  }
  std::vector<RowId> View() const {
    std::vector<RowId> rows;
    for (size_t p = 0; p < grid.RowCount(); ++p) rows.push_back(grid.RowAt(p));
    return rows;
  }
};

TEST(GridModel, SortsStablyByTypeInBothDirections) {
  struct Case {
    const char* column;
    bool ascending;
    std::vector<RowId> rows;
  } cases[] = {
      // Texts ignore case; "Alpha" and "alpha" stay in the order added, whichever the direction.
      {"Code", true, {1, 3, 0, 4, 2}},
      {"Code", false, {2, 4, 0, 1, 3}},
      // Numbers as numbers (-20 < 300 < 1234.5), the empty cell first; equal amounts keep their order.
      {"Amount", true, {4, 1, 2, 0, 3}},
      {"Amount", false, {0, 3, 2, 1, 4}},
      {"Date", true, {4, 1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    Ledger l;
    l.grid.SortBy(*l.grid.FindColumn(c.column), c.ascending);
    EXPECT_EQ(l.View(), c.rows) << c.column << (c.ascending ? " ascending" : " descending");
  }
  Ledger l;
  l.grid.ToggleSort(l.amount);
  l.grid.ToggleSort(l.amount);
  EXPECT_FALSE(l.grid.sort_ascending());
  l.grid.ToggleSort(l.code);
  EXPECT_TRUE(l.grid.sort_ascending());
  l.grid.ClearSort();
  EXPECT_EQ(l.View(), (std::vector<RowId>{0, 1, 2, 3, 4}));
}

TEST(GridModel, NanAmountsKeepTheSortOrdered) {
  GridModel grid;
  grid.AddColumn(Column("N"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {3.0, nan, 1.0, nan, 2.0}) grid.AddRow({GridCell::Number(v)});
  grid.SortBy(0, true);
  std::vector<RowId> rows;
  for (size_t p = 0; p < grid.RowCount(); ++p) rows.push_back(grid.RowAt(p));
  EXPECT_EQ(rows, (std::vector<RowId>{1, 3, 2, 4, 0}));
  EXPECT_EQ(grid.CellText(0, 0), "");  // not shown as a number
}

TEST(GridModel, FilterMatchesShownTextOfVisibleColumns) {
  struct Case {
    const char* text;
    std::vector<RowId> rows;
  } cases[] = {
      {"ALPHA", {1, 3}},      // letter case ignored
      {"  234.5 ", {0, 3}},   // trimmed; numbers as shown, with decimals
      {"1,234", {0, 3}},      // and with the thousands separator
      {"2024/02", {3}},       // dates as shown
      {"rent", {}},           // the note column is hidden
      {"", {0, 1, 2, 3, 4}},  // blank shows everything
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    Ledger l;
    l.grid.SetFilter(c.text);
    EXPECT_EQ(l.View(), c.rows) << '"' << c.text << '"';
  }
  Ledger l;
  l.grid.SetColumnVisible(l.note, true);
  l.grid.SetFilter("sales");
  EXPECT_EQ(l.View(), (std::vector<RowId>{2}));
  EXPECT_EQ(l.grid.PositionOf(2), 0u);
  EXPECT_EQ(l.grid.PositionOf(0), std::nullopt);
}

TEST(GridModel, SelectionAndCheckMarksFollowTheRowsThroughSortAndFilter) {
  Ledger l;
  l.grid.Select(0, true);
  l.grid.Select(2, true);
  l.grid.SetChecked(1, true);
  l.grid.SetChecked(3, true);
  l.grid.SortBy(l.amount, false);  // 0, 3, 2, 1, 4
  EXPECT_EQ(l.grid.SelectedShownRows(), (std::vector<RowId>{0, 2}));
  EXPECT_TRUE(l.grid.IsChecked(l.grid.RowAt(1)));
  l.grid.SetFilter("gamma");
  EXPECT_EQ(l.grid.SelectedShownRows(), (std::vector<RowId>{2}));
  EXPECT_EQ(l.grid.CheckedRows(), (std::vector<RowId>{1, 3}));  // filtered out, still checked
  l.grid.ToggleChecked(1);
  l.grid.SetFilter("");
  EXPECT_EQ(l.grid.CheckedRows(), (std::vector<RowId>{3}));
  EXPECT_TRUE(l.grid.IsSelected(0));
  l.grid.SelectOnly(4);
  EXPECT_EQ(l.grid.SelectedShownRows(), (std::vector<RowId>{4}));
  l.grid.ClearRows();
  EXPECT_EQ(l.grid.RowCount(), 0u);
  EXPECT_TRUE(l.grid.CheckedRows().empty());
  EXPECT_TRUE(l.grid.SelectedShownRows().empty());
}

TEST(GridModel, CopiesSelectedOrAllShownRowsWithVisibleHeadingsInDisplayOrder) {
  Ledger l;
  l.grid.RenameColumn(l.code, "Account");
  ASSERT_TRUE(l.grid.MoveColumn(l.date, 0));
  l.grid.SetCell(2, l.code, GridCell::Text("gam\tma\r\nx"));
  l.grid.SortBy(l.amount, true);
  EXPECT_EQ(l.grid.CopyText(),
            "Date\tAccount\tAmount\r\n"
            "\tdelta\t\r\n"
            "2023/12/31\tAlpha\t-20.00\r\n"
            "2024/01/15\tgam ma  x\t300.00\r\n"
            "2024/03/01\tbeta\t1,234.50\r\n"
            "2024/02/29\talpha\t1,234.50\r\n");
  l.grid.Select(0, true);
  l.grid.Select(1, true);
  l.grid.Select(4, true);
  l.grid.SetFilter("20");  // hides delta, which has no date: a selected row that is not shown is not copied
  EXPECT_EQ(l.grid.CopyText(),
            "Date\tAccount\tAmount\r\n"
            "2023/12/31\tAlpha\t-20.00\r\n"
            "2024/03/01\tbeta\t1,234.50\r\n");
}

TEST(GridModel, FooterFollowsTheFilter) {
  Ledger l;
  l.grid.SetFooter(l.code, FooterKind::kCount);
  l.grid.SetFooter(l.date, FooterKind::kValue, GridCell::Text("Total"));
  EXPECT_EQ(l.grid.FooterText(l.amount), "2,749.00");
  EXPECT_EQ(l.grid.FooterText(l.code), "5");
  EXPECT_EQ(l.grid.FooterText(l.date), "Total");
  EXPECT_EQ(l.grid.FooterText(l.note), "");
  l.grid.SetFilter("alpha");
  EXPECT_EQ(l.grid.FooterText(l.amount), "1,214.50");
  EXPECT_EQ(l.grid.FooterText(l.code), "2");
  l.grid.SetFilter("delta");
  EXPECT_EQ(l.grid.FooterText(l.amount), "0.00");
}

// Totals as a person adds the amounts shown, not as doubles drift: 0.1 + 0.2 is 0.3, and a long column of
// cents totals to the cent.
TEST(GridModel, ColumnSumsAreTheSumsOfTheAmountsShown) {
  GridModel grid;
  GridColumn amount;
  amount.footer = FooterKind::kSum;
  const size_t a = grid.AddColumn(amount);
  GridColumn rate;
  rate.decimals = -1;
  const size_t r = grid.AddColumn(rate);
  grid.AddRow({GridCell::Number(0.1), GridCell::Number(0.1)});
  grid.AddRow({GridCell::Number(0.2), GridCell::Number(0.2)});
  EXPECT_EQ(grid.ColumnSum(a), 0.3);
  EXPECT_EQ(grid.ColumnSum(r), 0.3);
  double drift = 0.3;
  for (int i = 0; i < 1000; ++i) {
    grid.AddRow({GridCell::Number(74.11), GridCell::Number(74.11)});
    drift += 74.11;
  }
  ASSERT_NE(drift, 74110.3);  // the plain sum of doubles is off
  EXPECT_EQ(grid.ColumnSum(a), 74110.3);
  EXPECT_EQ(grid.ColumnSumOfAllRows(a), 74110.3);
  grid.SetFilter("0.1");  // hides the rows of 74.11 and 0.2
  EXPECT_EQ(grid.ColumnSum(a), 0.1);
  EXPECT_EQ(grid.ColumnSumOfAllRows(a), 74110.3);
  // A cell written for a reader of the file keeps every digit of its value.
  EXPECT_EQ(grid.FormatCell(GridCell::Number(18.46142485277014), amount, true), "18.46142485277014");
  EXPECT_EQ(grid.FormatCell(GridCell::Number(1234.5), amount, true), "1234.50");
}

TEST(GridModel, FormatsNumbersPerColumn) {
  struct Case {
    double value;
    int decimals;
    bool thousands;
    const char* text;
  } cases[] = {
      {1234567.891, 2, true, "1,234,567.89"},
      {-1234567.5, 0, true, "-1,234,568"},
      {999.995, 2, true, "1,000.00"},
      {-0.004, 2, false, "0.00"},
      {123.0, 2, true, "123.00"},
      {0.125, -1, false, "0.125"},
      {1e20, -1, true, "1E+20"},
      {1234.5, 2, false, "1234.50"},
  };
  GridModel grid;
  for (const Case& c : cases) {
    GridColumn column;
    column.decimals = c.decimals;
    column.thousands = c.thousands;
    EXPECT_EQ(grid.FormatCell(GridCell::Number(c.value), column), c.text) << c.value;
  }
  grid.SetNumberSeparators(",", " ");
  grid.SetDateFormat([](const Date& d) { return std::to_string(d.day) + "." + std::to_string(d.month); });
  GridColumn grouped;
  grouped.thousands = true;
  EXPECT_EQ(grid.FormatCell(GridCell::Number(-1234.5), grouped), "-1 234,50");
  EXPECT_EQ(grid.FormatCell(GridCell::Date({2024, 3, 9}), grouped), "9.3");
  EXPECT_EQ(grid.FormatCell(GridCell::Check(true), grouped), "TRUE");
  EXPECT_EQ(grid.FormatCell(GridCell::Number(INFINITY), grouped), "");
}

TEST(GridModel, ColumnMovesKeepFixedColumnsAndHiddenPlaces) {
  GridModel grid;
  for (const char* n : {"A", "B", "C", "D"}) grid.AddColumn(Column(n));
  GridColumn fixed = Column("Fixed");
  fixed.movable = false;
  grid.AddColumn(fixed);  // 4, last
  grid.SetColumnVisible(1, false);
  EXPECT_TRUE(grid.MoveColumn(3, 0));
  EXPECT_EQ(grid.DisplayOrder(), (std::vector<size_t>{3, 0, 1, 2, 4}));
  EXPECT_FALSE(grid.MoveColumn(4, 0));  // the fixed column itself
  EXPECT_FALSE(grid.MoveColumn(0, 4));  // would push the fixed column out of its place
  EXPECT_FALSE(grid.MoveColumn(9, 0));
  // Header order after a drag: the visible columns only; B keeps its slot.
  EXPECT_TRUE(grid.SetVisibleOrder({2, 0, 3, 4}));
  EXPECT_EQ(grid.DisplayOrder(), (std::vector<size_t>{2, 0, 1, 3, 4}));
  EXPECT_EQ(grid.VisibleColumns(), (std::vector<size_t>{2, 0, 3, 4}));
  EXPECT_FALSE(grid.SetVisibleOrder({2, 0, 3}));        // not every visible column
  EXPECT_FALSE(grid.SetVisibleOrder({2, 0, 1, 3, 4}));  // a hidden one
  EXPECT_FALSE(grid.SetVisibleOrder({4, 0, 2, 3}));     // moves the fixed one
  EXPECT_EQ(grid.DisplayOrder(), (std::vector<size_t>{2, 0, 1, 3, 4}));
  grid.SetColumnWidth(0, -5);
  EXPECT_EQ(grid.column(0).width, 0);
}

TEST(GridModel, LayoutRoundTripsAndRefusesWhatIsNotALayout) {
  Ledger designed;
  const std::string designed_layout = designed.grid.SaveLayout();

  Ledger l;
  l.grid.MoveColumn(l.amount, 0);
  l.grid.SetColumnWidth(l.code, 240);
  l.grid.SetColumnVisible(l.note, true);
  l.grid.SetColumnVisible(l.date, false);
  l.grid.SortBy(l.date, false);
  const std::string saved = l.grid.SaveLayout();

  Ledger other;
  ASSERT_TRUE(other.grid.ApplyLayout(saved));
  EXPECT_EQ(other.grid.SaveLayout(), saved);
  EXPECT_EQ(other.grid.VisibleColumns(), (std::vector<size_t>{other.amount, other.code, other.note}));
  EXPECT_EQ(other.grid.column(other.code).width, 240);
  EXPECT_EQ(other.grid.sort_column(), other.date);
  EXPECT_FALSE(other.grid.sort_ascending());
  // Reset to the designed layout: the sort goes too.
  ASSERT_TRUE(other.grid.ApplyLayout(designed_layout));
  EXPECT_EQ(other.grid.SaveLayout(), designed_layout);
  EXPECT_EQ(other.grid.sort_column(), std::nullopt);

  // A layout from another version of the window: unknown names ignored, unnamed columns follow.
  ASSERT_TRUE(other.grid.ApplyLayout("grid layout 1\r\ncolumn\tGone\t50\t1\r\ncolumn\tDate\t80\t1\r\n"));
  EXPECT_EQ(other.grid.DisplayOrder(), (std::vector<size_t>{other.date, other.code, other.amount, other.note}));
  EXPECT_EQ(other.grid.column(other.date).width, 80);

  for (const char* bad : {"", "layout\ncolumn\tCode\t10\t1\n", "grid layout 1\ncolumn\tCode\tten\t1\n",
                          "grid layout 1\ncolumn\tCode\t10\tyes\n", "grid layout 1\ncolumn\tCode\t-1\t1\n",
                          "grid layout 1\nsort\tCode\tup\n", "grid layout 1\nwidth\tCode\t10\n"}) {
    const std::string before = other.grid.SaveLayout();
    EXPECT_FALSE(other.grid.ApplyLayout(bad)) << bad;
    EXPECT_EQ(other.grid.SaveLayout(), before);
  }

  GridModel fixed;
  GridColumn code = Column("Code");
  code.movable = false;
  fixed.AddColumn(code);
  fixed.AddColumn(Column("Name"));
  ASSERT_TRUE(fixed.ApplyLayout("grid layout 1\ncolumn\tName\t10\t1\ncolumn\tCode\t10\t1\n"));
  EXPECT_EQ(fixed.DisplayOrder(), (std::vector<size_t>{0, 1}));
}

TEST(GridModel, CellsOutsideTheGrid) {
  Ledger l;
  EXPECT_EQ(l.grid.Cell(4, l.amount), GridCell());  // a short row reads empty
  EXPECT_EQ(l.grid.CellText(99, l.code), "");
  EXPECT_THROW(l.grid.RowAt(99), std::out_of_range);
  EXPECT_THROW(l.grid.SetCell(0, 99, GridCell::Text("x")), std::out_of_range);
  const RowId r = l.grid.AddRow({GridCell::Text("x"), {}, {}, {}, GridCell::Text("dropped")});
  EXPECT_EQ(l.grid.Cell(r, 0).text(), "x");
  EXPECT_EQ(GridCell::Text("x").number(), 0.0);  // the neutral value of another kind
}

}  // namespace
}  // namespace tallyx::dialogs
