// A spreadsheet held in memory: workbooks of one sheet each, cells with a constant or a formula. It does not
// calculate: a formula cell's value is what the test put there (SetComputedValue), as if Excel had computed
// it. Evaluate understands a cell reference, a number and a quoted text; anything else is #NAME?.
#pragma once

#include <map>
#include <vector>

#include "host/spreadsheet_host.h"

namespace tallyx::host {

class MemoryWorkbook final : public SpreadsheetHost {
 public:
  MemoryWorkbook();  // one workbook, A1 active and selected

  std::optional<Cell> ActiveCell() override;
  std::optional<Range> Selection() override;
  platform::Variant Value(Cell cell) override;
  void SetValue(Cell cell, const platform::Variant& value) override;
  std::string Formula(Cell cell) override;
  void SetFormula(Cell cell, std::string_view formula) override;
  platform::Variant Evaluate(std::string_view expression) override;
  Calculation GetCalculation() override { return calculation_; }
  void SetCalculation(Calculation mode) override { calculation_ = mode; }
  void CalculateFull() override { ++full_calculations_; }
  void NewWorkbook() override;
  void Replace(std::string_view what, std::string_view replacement) override;

  // Test controls.
  void Select(Range range);  // the active cell becomes its top left
  void SelectNonCell() { selection_is_cells_ = false; }
  void SetComputedValue(Cell cell, const platform::Variant& value);
  int full_calculations() const { return full_calculations_; }
  size_t workbook_count() const { return books_.size(); }
  size_t active_workbook() const { return active_; }

 private:
  struct CellData {
    platform::Variant value;
    std::string formula;  // empty for a constant
  };
  using Sheet = std::map<Cell, CellData>;
  Sheet& sheet() { return books_[active_]; }
  static void Check(Cell cell);

  std::vector<Sheet> books_;
  size_t active_ = 0;
  Range selection_{};
  bool selection_is_cells_ = true;
  Calculation calculation_ = Calculation::kAutomatic;
  int full_calculations_ = 0;
};

}  // namespace tallyx::host
