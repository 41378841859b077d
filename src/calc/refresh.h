// Refreshing a workbook's Tallyx figures without Excel: every formula that calls a worksheet function is
// computed again through Ttallyx10, and so is every formula that depends on one and that the calculator can
// compute; the new values are spliced into the sheet parts and the package is written whole or not at all.
// Dependants the calculator cannot compute are stale: listed, and under `strict` the run fails.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "functions/tallyx10.h"
#include "platform/variant.h"
#include "xlsx/cell_value.h"

namespace tallyx::calc {

struct RefreshOptions {
  std::string input;
  std::string output;                                     // empty: the input is refreshed in place
  std::optional<std::string> company;                     // replaces every call's company argument
  std::vector<std::pair<std::string, std::string>> maps;  // company folder as written -> folder to read
  bool strict = false;
  bool recalc_on_open = false;  // fullCalcOnLoad="1", so that Excel computes everything on opening
  bool force = false;           // refresh a signed package, or one that Excel has open
};

struct CellNote {
  std::string cell;  // "Sheet1!D20"
  std::string reason;
};

// A recomputed cell, with the worksheet-function calls it made (the function and its arguments as passed).
struct RecomputedCell {
  std::string cell;
  xlsx::CellValue value;
  xlsx::CellValue before;  // the cached value it replaces
  bool tallyx = false;
  bool changed = false;
  std::vector<std::pair<std::string, std::vector<platform::Variant>>> calls;
};

struct RefreshReport {
  std::string input;
  std::string output;
  bool written = false;
  int tallyx_cells = 0;
  int refreshed = 0;
  int unchanged = 0;
  int dependants_refreshed = 0;
  int dependants_unchanged = 0;
  std::vector<CellNote> stale;
  std::vector<CellNote> skipped;
  std::vector<std::string> notes;
  std::optional<std::string> error;  // the refusal or failure; nothing was written
  std::vector<RecomputedCell> cells;
};

// Never throws: a refusal or failure is report.error.
RefreshReport Refresh(const RefreshOptions& options, functions::Ttallyx10& tallyx);

// Whether a company folder as a sheet writes it names `from` of a --map: without case, after normalising
// the trailing separator.
bool SameCompanyFolder(std::string_view a, std::string_view b);

}  // namespace tallyx::calc
