// Reading a selection in bulk: range addresses, selection areas, the used range and the formulas of a range in
// one call, over the in-memory workbook.
#include <gtest/gtest.h>

#include "host/memory_workbook.h"

namespace tallyx::host {
namespace {

using platform::Variant;

// A parsed range is normalised so its first corner holds the smaller row and column. A column pair
// such as A:A spans rows 1 to 1048576. A missing end, a bad column or an empty text gives no
// value.
TEST(RangeAddress, WritesAndReadsRanges) {
  struct Case {
    const char* text;
    std::optional<Range> range;
  } cases[] = {
      {"B3:D7", Range{{3, 2}, {7, 4}}},
      {"$D$7:$B$3", Range{{3, 2}, {7, 4}}},  // corners in either order
      {"C4", Range{{4, 3}, {4, 3}}},
      {"A:A", Range{{1, 1}, {1048576, 1}}},
      {"$C:$B", Range{{1, 2}, {1048576, 3}}},
      {"A1:", std::nullopt},
      {"A1:B", std::nullopt},
      {"XFE:XFE", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRangeAddress(c.text), c.range) << c.text;
  // RangeAddress writes a range with dollar signs, and a one-cell range as a single address.
  EXPECT_EQ(RangeAddress(Range{{3, 2}, {7, 4}}), "$B$3:$D$7");
  EXPECT_EQ(RangeAddress(Range{{4, 3}, {4, 3}}), "$C$4");
  // Intersect gives the cells two ranges share, or no value when they share none.
  EXPECT_EQ(Intersect(Range{{1, 2}, {1048576, 2}}, Range{{3, 1}, {9, 4}}), (Range{{3, 2}, {9, 2}}));
  EXPECT_FALSE(Intersect(Range{{1, 1}, {2, 2}}, Range{{3, 3}, {4, 4}}).has_value());
}

// UsedRange spans the smallest and largest row and column held, counting value and formula cells
// alike: rows 3 to 9 and columns 2 to 6 here.
TEST(MemoryWorkbook, UsedRangeBoundsEveryCellHeld) {
  MemoryWorkbook book;
  EXPECT_EQ(book.UsedRange(), (Range{{1, 1}, {1, 1}}));  // as Excel gives for an empty sheet
  book.SetValue({5, 2}, Variant::Text("a"));
  book.SetFormula({3, 6}, "=1+1");
  book.SetValue({9, 4}, Variant::Double(2));
  EXPECT_EQ(book.UsedRange(), (Range{{3, 2}, {9, 6}}));
}

// Formulas gives the range row by row from top to bottom, each row left to right. Empty cells come
// back as empty strings, and the cell at B5 outside the range is left out.
TEST(MemoryWorkbook, FormulasOfARangeAsFormulaGivesThemCellByCell) {
  MemoryWorkbook book;
  book.SetFormula({2, 2}, "=GLBalance(A1,\"1000000\")");
  book.SetValue({2, 3}, Variant::Double(2000000));
  book.SetValue({3, 2}, Variant::Text("1000000..1000005"));
  book.SetValue({3, 4}, Variant::Error(kErrorNA));
  book.SetValue({4, 3}, Variant::Text("outside"));  // below the range asked for
  book.SetValue({2, 5}, Variant::Text("outside"));  // right of it
  const auto formulas = book.Formulas(Range{{2, 2}, {3, 4}});
  const std::vector<std::vector<std::string>> expected = {
      {"=GLBalance(A1,\"1000000\")", "2000000", ""},
      {"1000000..1000005", "", "#N/A"},
  };
  EXPECT_EQ(formulas, expected);
  for (int row = 2; row <= 3; ++row) {
    for (int column = 2; column <= 4; ++column) {
      // The result is indexed from the range's top-left corner, so B2 is [0][0].
      EXPECT_EQ(formulas[row - 2][column - 2], book.Formula({row, column}));
    }
  }
  // A range that reaches row 0 throws, as a single cell there does.
  EXPECT_THROW(book.Formulas(Range{{0, 1}, {2, 2}}), HostError);
}

TEST(MemoryWorkbook, SelectionAreas) {
  MemoryWorkbook book;
  // Before any selection is made, the selection is the single cell A1.
  EXPECT_EQ(book.SelectionAreas(), (std::vector<Range>{{{1, 1}, {1, 1}}}));
  const std::vector<Range> areas = {{{2, 2}, {5, 2}}, {{1, 4}, {1048576, 4}}};
  book.SelectAreas(areas);
  EXPECT_EQ(book.SelectionAreas(), areas);
  // Selection reports the first area, and the active cell is that area's first corner.
  EXPECT_EQ(book.Selection(), areas.front());
  EXPECT_EQ(book.ActiveCell(), (Cell{2, 2}));
  book.SelectNonCell();
  EXPECT_TRUE(book.SelectionAreas().empty());
  book.Select(Range{{3, 3}, {4, 4}});
  EXPECT_EQ(book.SelectionAreas(), (std::vector<Range>{{{3, 3}, {4, 4}}}));
  // An empty list of areas is refused.
  EXPECT_THROW(book.SelectAreas({}), HostError);
}

}  // namespace
}  // namespace tallyx::host
