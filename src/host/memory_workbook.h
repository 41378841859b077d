// A spreadsheet held in memory: workbooks of named sheets (the first is "Sheet1" and stays the active one),
// cells with a constant or a formula, and workbook names. It does not calculate: a formula cell's value is what
// the test put there (SetComputedValue), as if Excel had computed it. Evaluate understands the expressions of
// host/evaluator.h over the active workbook's sheets and names.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/spreadsheet_host.h"

namespace tallyx::host {

class MemoryWorkbook final : public SpreadsheetHost {
 public:
  MemoryWorkbook();  // one workbook, A1 active and selected

  std::optional<Cell> ActiveCell() override;
  std::optional<Range> Selection() override;
  platform::Variant Value(Cell cell) override;
  std::optional<Range> UsedRange() override;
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

  // Sheets of the active workbook by name (any case). AddSheet refuses a name Excel refuses (empty, over 31
  // characters, holding : \ / ? * [ or ], or starting or ending with ') and one already taken.
  void AddSheet(std::string_view name);
  bool HasSheet(std::string_view name) const;
  platform::Variant Value(std::string_view sheet, Cell cell);
  void SetValue(std::string_view sheet, Cell cell, const platform::Variant& value);
  void SetFormula(std::string_view sheet, Cell cell, std::string_view formula);
  void SetComputedValue(std::string_view sheet, Cell cell, const platform::Variant& value);
  // A workbook name of the active workbook and what it refers to, as a formula: "=Sheet2!$B$3", "=0.15",
  // "=\"MONTH 3\"". Redefining a name replaces it. Refuses a name that cannot be one and a target without "=".
  void DefineName(std::string_view name, std::string_view refers_to);

 private:
  struct CellData {
    platform::Variant value;
    std::string formula;  // empty for a constant
  };
  using Sheet = std::map<Cell, CellData>;
  struct Book {
    std::vector<std::pair<std::string, Sheet>> sheets;  // the first is the active sheet
    std::map<std::string, std::string> names;           // upper-cased name -> target
  };
  class Context;

  Book& book() { return books_[active_]; }
  Sheet& sheet() { return book().sheets.front().second; }
  Sheet* FindSheet(std::string_view name);
  Sheet& SheetNamed(std::string_view name);  // HostError when there is none
  static void Check(Cell cell);
  static void PutFormula(Sheet& sheet, Cell cell, std::string_view formula);

  std::vector<Book> books_;
  size_t active_ = 0;
  Range selection_{};
  bool selection_is_cells_ = true;
  Calculation calculation_ = Calculation::kAutomatic;
  int full_calculations_ = 0;
};

}  // namespace tallyx::host
