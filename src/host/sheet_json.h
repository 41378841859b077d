// Workbooks written as JSON, for the command line's formula, list and wizard tools and their tests:
//   {"active": "Sheet1",
//    "sheets": {"Sheet1": {"A1": {"value": "C:\\Data", "formula": "=..."}, "B2": 12,
//                          "C3": {"formula": "=C1*2", "bold": true, "number_format": "0.00"}}},
//    "names": {"Company": "A1", "Rate": "=0.15"}}
// A cell is an object with a value, a formula or both (a formula cell's value is what Excel would have
// computed), bold and a number format, or a plain value. Values are JSON numbers, strings, booleans or null
// (empty). A name's target is a reference ("A1", "Sheet2!B3", "'My Sheet'!B3" or "My Sheet!B3") or, after
// "=", a formula ("=0.15", "=\"MONTH 3\""). Sheet names in keys are written unquoted. "active" names the first
// and active sheet ("Sheet1" when absent); cell keys without a sheet mean it. A "build" entry (the sheet
// wizard's report of what it built) is kept for the reader and ignored here.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/memory_workbook.h"

namespace tallyx::host {

// Fills `book` from a workbook JSON. Throws HostError naming the sheet, cell or name that does not fit.
void LoadSheetJson(const nlohmann::json& description, MemoryWorkbook& book);

// A cell value: number, string, boolean or null. Throws HostError for anything else.
platform::Variant CellValueFromJson(const nlohmann::json& value);

// The active workbook as a workbook JSON (without "build"): LoadSheetJson of it gives the same cells,
// formats and names.
nlohmann::json SaveSheetJson(MemoryWorkbook& book);

// "B3" (on the active sheet: `sheet` empty) or "Sheet2!B3": the sheet is before the last "!", unquoted.
struct CellKey {
  std::string sheet;
  Cell cell;
};
std::optional<CellKey> ParseCellKey(std::string_view key);

// Puts a value into the cell a key names, adding its sheet when there is none yet.
void SetCellByKey(MemoryWorkbook& book, std::string_view key, const platform::Variant& value);

// Defines a name from its target as written above; HostError when the target is neither a reference nor
// "=" and a formula.
void DefineNameFromTarget(MemoryWorkbook& book, std::string_view name, std::string_view target);

}  // namespace tallyx::host
