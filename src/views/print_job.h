// "Print Transactions" and "Edit Report layout..." without the printer: the print table of the listing,
// the layout from the common folder (or the built-in one) and the plan of pages that Windows draws and the
// command line writes out. The variables are those the layout may name.
#pragma once

#include <string>

#include "dialogs/grid_model.h"
#include "views/print_layout.h"
#include "views/print_plan.h"

namespace tallyx::views {

struct PrintJob {
  PrintTable table;
  LoadedLayout layout;
  PrintVariables variables;
};

// The print table of `grid` for function code `function_type`, the layout at `layout_path` and the
// variables, with today's date in the short date format and the view's `title` (which holds the formula's
// result).
PrintJob MakePrintJob(const dialogs::GridModel& grid, int function_type, const std::string& layout_path,
                      const platform::Date& today, const std::string& title);

PrintPlan PlanPrintJob(const PrintJob& job, const dialogs::GridModel& grid);

}  // namespace tallyx::views
