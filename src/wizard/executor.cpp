// Playing a wizard plan on the added workbook.
#include "wizard/executor.h"

#include "host/manual_calculation.h"

namespace tallyx::wizard {

namespace {

// Writes one planned cell by its kind. A formula the spreadsheet refuses is replaced by the
// refusal text (kShowError) or an empty cell, and a note is added that names the cell, the formula
// and the reason. Bold and the number format are applied after the value in every case, including
// a refused formula's replacement.
void Write(const PlannedCell& planned, host::AddedWorkbook& target, std::vector<std::string>& notes) {
  switch (planned.kind) {
    case CellKind::kText: target.SetText(planned.cell, planned.text); break;
    case CellKind::kNumber: target.SetNumber(planned.cell, planned.number); break;
    case CellKind::kEmpty: target.SetEmpty(planned.cell); break;
    case CellKind::kFormula: try { target.SetFormula(planned.cell, planned.text);
      } catch (const host::FormulaRefused& refused) {
        const std::string where = host::CellAddress(planned.cell);
        if (planned.on_refusal == OnRefusal::kShowError) {
          target.SetText(planned.cell, refused.what());
        } else {
          target.SetEmpty(planned.cell);
        }
        notes.push_back("cell " + where.substr(0) + ": the spreadsheet refused " + planned.text + ": " +
                        refused.what());
      }
      break;
  }
  if (planned.bold) target.SetBold(planned.cell, true);
  if (!planned.number_format.empty()) target.SetNumberFormat(planned.cell, planned.number_format);
}

}  // namespace

std::vector<std::string> ExecutePlan(const Plan& plan, host::SpreadsheetHost& host, host::AddedWorkbook& target,
                                     const writeback::ProgressSink& progress) {
  std::vector<std::string> notes;
  auto status = [&](std::string_view text) {
    if (progress.status) progress.status(text);
  };
  // Set inside the try from the mode that ManualCalculation found, and read after the try to
  // decide whether the sheet is calculated once.
  std::optional<host::Calculation> found;
  try {
    // Scoped to the try block, so the mode found is given back when the block ends, whether by
    // finishing or by throwing, and before Calculate and Activate run.
    host::ManualCalculation manual(host);
    found = manual.found();
    const std::string sheet = target.SheetName();
    for (const PlannedName& name : plan.names) {
      try {
        target.AddName(name.name, host::SheetCellReference(sheet, name.cell));
      } catch (const host::HostError&) {
        // Only a failure to add "Company" stops the build; a HostError for any other name is
        // ignored.
        if (name.name == "Company") throw;  // the report's formulas all name it; Period may exist already
      }
    }
    // next_status walks plan.statuses alongside the cells: each status whose `before` is at most i
    // is shown before cell i is written. With statuses before=0 and before=10, the first shows
    // before cell 0 and the second before cell 10.
    size_t next_status = 0;
    for (size_t i = 0; i < plan.cells.size(); ++i) {
      for (; next_status < plan.statuses.size() && plan.statuses[next_status].before <= i; ++next_status)
        status(plan.statuses[next_status].text);
      // Progress is reported once every 256 cells (i = 0, 256, 512, ...), counting out of the
      // plan's cell total.
      if (progress.progress && i % 256 == 0)
        progress.progress(static_cast<int>(i), static_cast<int>(plan.cells.size()));
      Write(plan.cells[i], target, notes);
    }
    // Statuses whose `before` lies at or past the cell count are still shown, after the last cell.
    for (; next_status < plan.statuses.size(); ++next_status) status(plan.statuses[next_status].text);
    try {
      target.AutoFitColumns(plan.autofit_first, plan.autofit_last);
    } catch (const host::HostError&) {
      // Widths are a convenience; the report is complete without them.
    }
    status(kRecalculatingStatus);
  } catch (...) {
    status(kRecalculatingStatus);
    try {
      target.Activate();
    } catch (const host::HostError&) {
    }
    throw;
  }
  // Calculate runs only when the mode found was manual, so the sheet is calculated once.
  if (found == host::Calculation::kManual) target.Calculate();
  target.Activate();
  return notes;
}

}  // namespace tallyx::wizard
