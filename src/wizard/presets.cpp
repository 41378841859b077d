// The wizard's presets.
#include "wizard/presets.h"

namespace tallyx::wizard {

namespace {

// A (type, text) pair, shared by the column and row preset tables.
struct Line {
  int type;
  std::string_view value;
};

// Positions are numbered 1..n in list order, so a definition's position always matches its place
// in the vector.
std::vector<ColumnDefinition> Columns(std::initializer_list<Line> lines) {
  std::vector<ColumnDefinition> columns;
  for (const Line& line : lines)
    columns.push_back({static_cast<int>(columns.size()) + 1, line.type, std::string(line.value)});
  return columns;
}

}  // namespace

// Built once on first use; the `name` fields are what PresetNamed matches.
const std::array<PresetInfo, 4>& Presets() {
  static const std::array<PresetInfo, 4> presets = {{
      {Preset::kTwelveMonths, "12 Months && Year to Date", "12-months"},
      {Preset::kYearToDateLastYear, "Year to Date -v- Last Year to Date", "ytd-vs-last-year"},
      {Preset::kYearToDateBudget, "Year to Date -v- Budget Year to Date", "ytd-vs-budget"},
      {Preset::kProfitLoss, "Profit/(Loss) Style", "profit-loss"},
  }};
  return presets;
}

// Exact, case-sensitive match on the command-line name, not the caption: "12-months" gives
// kTwelveMonths, while "12 Months" gives nullopt.
std::optional<Preset> PresetNamed(std::string_view name) {
  for (const PresetInfo& info : Presets())
    if (info.name == name) return info.preset;
  return std::nullopt;
}

std::vector<ColumnDefinition> PresetColumns(Preset preset) {
  switch (preset) {
    case Preset::kTwelveMonths:
      // Fourteen columns: the description, one type-2 column for each month "1" to "12", then one
      // type-4 "12" column.
      return Columns({{1, "Descr"},
                      {2, "1"},
                      {2, "2"},
                      {2, "3"},
                      {2, "4"},
                      {2, "5"},
                      {2, "6"},
                      {2, "7"},
                      {2, "8"},
                      {2, "9"},
                      {2, "10"},
                      {2, "11"},
                      {2, "12"},
                      {4, "12"}});
    case Preset::kYearToDateLastYear:
      return Columns({{1, "Descr"}, {4, "12"}, {18, ""}, {5, "12"}, {18, ""}, {16, "2-4"}});
    case Preset::kYearToDateBudget:
      return Columns({{1, "Descr"}, {4, "12"}, {18, ""}, {13, "12-C"}, {18, ""}, {16, "2-4"}});
    // The trailing return is reached only for a value outside the enum.
    case Preset::kProfitLoss: return Columns({{1, "Descr"}, {2, "1"}, {4, "12"}});
  }
  return {};
}

// Every preset uses these same 21 rows (see ApplyPreset). Details such as "1-1" and "2|+|5" use
// the forms RowOptions reads for sums and calculation rows, and their numbers refer to positions
// in this list.
std::vector<RowDefinition> ProfitLossRows() {
  static constexpr Line kRows[] = {
      {2, "90"},     {3, "1-1"}, {5, "1"},   {2, "95"},  {3, "4-4"},   {5, "1"},    {4, "2|+|5"},
      {5, "1"},      {2, "100"}, {5, "1"},   {2, "105"}, {5, "1"},     {3, "9-11"}, {5, "1"},
      {4, "7|+|13"}, {5, "1"},   {2, "110"}, {2, "115"}, {3, "17-18"}, {5, "1"},    {4, "15|+|19"},
  };
  std::vector<RowDefinition> rows;
  for (const Line& line : kRows)
    rows.push_back({static_cast<int>(rows.size()) + 1, line.type, std::string(line.value), ""});
  return rows;
}

}  // namespace tallyx::wizard
