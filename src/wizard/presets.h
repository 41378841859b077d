// The wizard's four presets: each replaces the column grid with its columns and the row grid with the
// profit-and-loss rows.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "wizard/definitions.h"

namespace tallyx::wizard {

enum class Preset { kTwelveMonths, kYearToDateLastYear, kYearToDateBudget, kProfitLoss };

struct PresetInfo {
  Preset preset;
  std::string_view caption;  // the button: "12 Months && Year to Date", ...
  std::string_view name;     // the command line's: "12-months", "ytd-vs-last-year", "ytd-vs-budget", "profit-loss"
};
const std::array<PresetInfo, 4>& Presets();
std::optional<Preset> PresetNamed(std::string_view name);

std::vector<ColumnDefinition> PresetColumns(Preset preset);
std::vector<RowDefinition> ProfitLossRows();

}  // namespace tallyx::wizard
