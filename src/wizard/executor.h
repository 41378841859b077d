// Plays a wizard plan on the workbook the command added: calculation manual while writing (the mode found is
// given back on every path, and the sheet calculated once when that mode is manual), each cell through the
// added workbook's handle, the names referring to the sheet's real name, the columns autofitted (errors
// ignored), the workbook activated at the end whatever happened. The window and `tallyx wizard build` both use
// it, so neither writes cells its own way.
#pragma once

#include <string>
#include <vector>

#include "host/spreadsheet_host.h"
#include "wizard/build_plan.h"
#include "writeback/writeback_model.h"

namespace tallyx::wizard {

inline constexpr char kRecalculatingStatus[] = "Re-calculating Spreadsheet...Please wait";

// The notes of the cells the spreadsheet refused (their cells left empty or showing the error text). Throws
// what the workbook throws otherwise (HostError), after the mode is restored and the workbook activated.
std::vector<std::string> ExecutePlan(const Plan& plan, host::SpreadsheetHost& host, host::AddedWorkbook& target,
                                     const writeback::ProgressSink& progress);

}  // namespace tallyx::wizard
