// A spreadsheet held in memory: workbooks of named sheets (the first, "Sheet1" unless AddWorkbook names it,
// stays the active one), cells with a constant or a formula, bold and a number format per cell, and workbook
// names. It does not calculate: a formula cell's value is what
// the test put there (SetComputedValue), as if Excel had computed it. Evaluate understands the expressions of
// host/evaluator.h over the active workbook's sheets and names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/spreadsheet_host.h"
#include "platform/clock.h"

namespace tallyx::host {

class MemoryWorkbook final : public SpreadsheetHost {
 public:
  MemoryWorkbook();  // one workbook, A1 active and selected

  std::optional<Cell> ActiveCell() override;
  std::optional<Range> Selection() override;
  std::vector<Range> SelectionAreas() override;
  Range UsedRange() override;
  std::vector<std::vector<std::string>> Formulas(Range range) override;
  void SelectCell(Cell cell) override { Select(Range{cell, cell}); }
  platform::Variant Value(Cell cell) override;
  void SetValue(Cell cell, const platform::Variant& value) override;
  void SetText(Cell cell, std::string_view text) override;
  std::string Formula(Cell cell) override;
  void SetFormula(Cell cell, std::string_view formula) override;
  platform::Variant Evaluate(std::string_view expression) override;
  Calculation GetCalculation() override { return calculation_; }
  void SetCalculation(Calculation mode) override { calculation_ = mode; }
  void CalculateFull() override { ++full_calculations_; }
  void NewWorkbook() override;
  // A handle on a new workbook (which becomes the active one) whose first sheet is "Sheet1".
  std::unique_ptr<AddedWorkbook> AddWorkbook() override { return AddWorkbook("Sheet1"); }
  // The same with the first sheet named `first_sheet`, as a localised Excel names it ("Feuil1"). HostError
  // for a name Excel refuses.
  std::unique_ptr<AddedWorkbook> AddWorkbook(std::string_view first_sheet);
  void Replace(std::string_view what, std::string_view replacement) override;

  // Test controls.
  void Select(Range range);  // the active cell becomes its top left
  // Several areas, as a selection made with Ctrl; the first holds the active cell. HostError for none.
  void SelectAreas(std::vector<Range> areas);
  void SelectNonCell() { selection_is_cells_ = false; }
  void SetComputedValue(Cell cell, const platform::Variant& value);
  // The year that a typed day and month ("1-2") fall in.
  platform::Clock clock;
  int full_calculations() const { return full_calculations_; }
  size_t workbook_count() const { return books_.size(); }
  size_t active_workbook() const { return active_; }
  // Makes workbook `index` (in the order they were added) the active one, as the user clicking its window.
  void ActivateWorkbook(size_t index);
  // How often an added workbook's sheet was calculated, and its columns autofitted.
  int sheet_calculations() const { return sheet_calculations_; }
  int autofits() const { return autofits_; }

  // Sheets of the active workbook by name (any case). AddSheet refuses a name Excel refuses (empty, over 31
  // characters, holding : \ / ? * [ or ], or starting or ending with ') and one already taken.
  void AddSheet(std::string_view name);
  bool HasSheet(std::string_view name) const;
  // The active workbook's sheet names in order; the first is the active sheet.
  std::vector<std::string> SheetNames() const;
  // Renames a sheet of the active workbook (any case); the rules of AddSheet apply to the new name.
  void RenameSheet(std::string_view from, std::string_view to);
  platform::Variant Value(std::string_view sheet, Cell cell);
  // Stores the value as it is, without the entry rules of SetValue(cell, value): the workbook as a test or
  // a sheet JSON describes it.
  void SetValue(std::string_view sheet, Cell cell, const platform::Variant& value);
  void SetFormula(std::string_view sheet, Cell cell, std::string_view formula);
  void SetComputedValue(std::string_view sheet, Cell cell, const platform::Variant& value);
  // A workbook name of the active workbook and what it refers to, as a formula: "=Sheet2!$B$3", "=0.15",
  // "=\"MONTH 3\"". Redefining a name replaces it. Refuses a name that cannot be one and a target without "=".
  void DefineName(std::string_view name, std::string_view refers_to);
  // The active workbook's names as they were spelled, each with what it refers to, in name order.
  std::vector<std::pair<std::string, std::string>> Names() const;

  // Cell formats of a sheet of the active workbook. They stay when the cell's contents change.
  bool Bold(std::string_view sheet, Cell cell);
  void SetBold(std::string_view sheet, Cell cell, bool bold);
  std::string NumberFormat(std::string_view sheet, Cell cell);  // empty: the default "General"
  void SetNumberFormat(std::string_view sheet, Cell cell, std::string_view format);

  // Every cell of a sheet of the active workbook that holds anything or has a format, row by row: its value
  // (a formula cell's computed one), its formula (empty for a constant), bold and number format.
  struct CellView {
    Cell cell;
    const platform::Variant& value;
    const std::string& formula;
    bool bold;
    const std::string& number_format;
  };
  void ForEachCell(std::string_view sheet, const std::function<void(const CellView&)>& visit);

 private:
  struct CellData {
    platform::Variant value;
    std::string formula;  // empty for a constant
  };
  using Sheet = std::map<Cell, CellData>;
  struct Format {
    bool bold = false;
    std::string number_format;
  };
  struct Book {
    std::vector<std::pair<std::string, Sheet>> sheets;       // the first is the active sheet
    std::map<std::string, std::string> names;                // upper-cased name -> target
    std::map<std::string, std::string> name_spellings;       // upper-cased name -> as defined
    std::map<std::pair<std::string, Cell>, Format> formats;  // by upper-cased sheet name and cell
  };
  class Context;
  class Added;

  Book& book() { return books_[active_]; }
  Sheet& sheet() { return book().sheets.front().second; }
  Sheet* FindSheet(std::string_view name);
  static Sheet* FindSheetIn(Book& book, std::string_view name);
  static void DefineNameIn(Book& book, std::string_view name, std::string_view refers_to);
  Sheet& SheetNamed(std::string_view name);  // HostError when there is none
  static void Check(Cell cell);
  static void PutFormula(Sheet& sheet, Cell cell, std::string_view formula);
  static std::string FormulaText(const CellData& data);
  void PutEntered(Sheet& sheet, Cell cell, const platform::Variant& value);

  std::vector<Book> books_;
  size_t active_ = 0;
  Range selection_{};
  std::vector<Range> areas_;  // the selection's areas; the first is selection_
  bool selection_is_cells_ = true;
  Calculation calculation_ = Calculation::kAutomatic;
  int full_calculations_ = 0;
  int sheet_calculations_ = 0;
  int autofits_ = 0;
};

}  // namespace tallyx::host
