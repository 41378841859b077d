// The grid model behind the tool windows' lists, at list sizes a large data set gives: how long the view
// takes to be worked out again after a sort or a filter (the grid waits for it), and what one screen of
// cells costs to format (the grid asks for each cell it paints).
#include <benchmark/benchmark.h>

#include <string>

#include "dialogs/grid_model.h"

namespace {

using tallyx::dialogs::GridCell;
using tallyx::dialogs::GridColumn;
using tallyx::dialogs::GridModel;

GridColumn Column(const char* name) {
  GridColumn c;
  c.name = c.caption = name;
  return c;
}

// Customers: code, name, last invoice date, balance and a blocked mark.
void Fill(GridModel& grid, int rows) {
  grid.AddColumn(Column("Code"));
  grid.AddColumn(Column("Name"));
  grid.AddColumn(Column("LastInvoice"));
  GridColumn balance = Column("Balance");
  balance.thousands = true;
  grid.AddColumn(balance);
  grid.AddColumn(Column("Blocked"));
  static const char* const kNames[] = {"Smith Trading", "Naidoo & Sons", "Mokoena Hardware", "van der Merwe Farms"};
  for (int i = 0; i < rows; ++i) {
    grid.AddRow({GridCell::Text("C" + std::to_string(100000 + (i * 7919) % rows)),
                 GridCell::Text(std::string(kNames[i % 4]) + " " + std::to_string(i)),
                 GridCell::Date({2020 + i % 5, 1 + i % 12, 1 + i % 28}), GridCell::Number((i * 37 % 100000) / 3.0),
                 GridCell::Check(i % 11 == 0)});
  }
}

void BM_GridSort(benchmark::State& state) {
  GridModel grid;
  Fill(grid, static_cast<int>(state.range(0)));
  size_t column = 0;
  for (auto _ : state) {
    grid.SortBy(column, true);
    benchmark::DoNotOptimize(grid.RowAt(0));
    column = (column + 1) % 4;  // text, text, date, number in turn
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GridFilter(benchmark::State& state) {
  GridModel grid;
  Fill(grid, static_cast<int>(state.range(0)));
  bool smith = false;
  for (auto _ : state) {
    grid.SetFilter(smith ? "smith" : "hardware 1");
    benchmark::DoNotOptimize(grid.RowCount());
    smith = !smith;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One screen: 40 rows of 5 cells, from the middle of a sorted list.
void BM_GridScreenOfCells(benchmark::State& state) {
  GridModel grid;
  Fill(grid, 100000);
  grid.SortBy(3, false);
  for (auto _ : state) {
    for (size_t row = 50000; row < 50040; ++row) {
      for (size_t column = 0; column < 5; ++column) benchmark::DoNotOptimize(grid.CellText(row, column));
    }
  }
}
BENCHMARK(BM_GridScreenOfCells)->Unit(benchmark::kMicrosecond);

}  // namespace
