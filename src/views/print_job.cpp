// The print job; see print_job.h.
#include "views/print_job.h"

#include "platform/short_date.h"

namespace tallyx::views {

PrintJob MakePrintJob(const dialogs::GridModel& grid, int function_type, const std::string& layout_path,
                      const platform::Date& today, const std::string& title) {
  PrintJob job;
  const PrintTableKind kind = PrintTableKindOf(function_type);
  job.table = FillPrintTable(grid, kind);
  job.layout = LoadPrintLayout(layout_path, kind);
  // Only the built-in layout is matched to the grid's visible columns. A layout read from the file
  // keeps its own visible flags.
  if (!job.layout.from_file) ShowTheGridsColumns(job.layout.layout, grid);
  // Quoted, so ${ReportFullName} expands to the path inside double quotes.
  job.variables.ReportFullName = "\"" + layout_path + "\"";
  job.variables.FunctionType = function_type;
  job.variables.Date = platform::FormatShortDate(today);
  job.variables.Title = title;
  return job;
}

PrintPlan PlanPrintJob(const PrintJob& job, const dialogs::GridModel& grid) {
  // The grid's headings fill the captions of layout columns whose caption is empty.
  return BuildPrintPlan(job.layout.layout, job.table, job.variables, GridCaptions(grid));
}

}  // namespace tallyx::views
