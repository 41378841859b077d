// The build of a wizard report as a plan: every cell it writes (a text, a number, a formula or nothing),
// bold and number formats, the workbook names, the Row Ends, the columns to autofit, the progress texts and
// the notes, all worked out from the definitions and the data set before the first cell is written. The data
// set is read while planning and every file is closed before the plan is returned. The checks run first: a
// definition the build cannot write correctly refuses the whole build, so nothing is written half-way.
#pragma once

#include <string>
#include <vector>

#include "host/spreadsheet_host.h"
#include "pastel/session.h"
#include "wizard/definitions.h"

namespace tallyx::wizard {

enum class CellKind { kText, kNumber, kFormula, kEmpty };
// What a formula the spreadsheet refuses leaves in its cell.
enum class OnRefusal { kLeaveEmpty, kShowError };

struct PlannedCell {
  host::Cell cell;
  CellKind kind = CellKind::kEmpty;
  std::string text;  // the text or the formula
  double number = 0;
  bool bold = false;
  std::string number_format;  // empty: the sheet's default
  OnRefusal on_refusal = OnRefusal::kLeaveEmpty;
  int row_definition = 0;  // the row definition that wrote it (1..m), 0 for the heading rows
};

// A workbook name and the cell of the built sheet it refers to.
struct PlannedName {
  std::string name;
  host::Cell cell;
};

// A progress text shown before the cell at index `before`.
struct PlannedStatus {
  size_t before = 0;
  std::string text;
};

struct Plan {
  std::vector<PlannedCell> cells;
  std::vector<PlannedName> names;
  std::vector<PlannedStatus> statuses;
  int autofit_first = 2;  // sheet columns to autofit once the cells are in (B..)
  int autofit_last = 2;
  std::vector<ColumnDefinition> columns;  // with canonical values, as built
  std::vector<RowDefinition> rows;        // with the Row Ends the build writes
  std::vector<std::string> notes;         // what the build left out, and why
};

// The problems that refuse a build, one line each in the error list's words; empty when it can be built.
std::vector<std::string> CheckDefinitions(const std::vector<ColumnDefinition>& columns,
                                          const std::vector<RowDefinition>& rows);

// Thrown by MakePlan when the definitions are refused (the messages of CheckDefinitions, or a plan that would
// run past the sheet's last row).
class PlanRefused : public std::runtime_error {
 public:
  explicit PlanRefused(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

// Plans the report on the data set in `folder` (normalised, with its trailing separator). C1 gets
// `folder_text` when it is not empty, else `folder`. Files that cannot be opened make their rows write
// nothing, as the notes say.
Plan MakePlan(pastel::Session& session, const std::vector<ColumnDefinition>& columns,
              const std::vector<RowDefinition>& rows, const std::string& folder, const std::string& folder_text = {});

}  // namespace tallyx::wizard
