// The spreadsheet as the tools see it: the active cell, the selection, values and formulas of cells of the
// active sheet, Evaluate, the calculation mode, a new workbook and replacing text in formulas. Two
// implementations: Excel's Application object (the add-in) and an in-memory workbook (tests, the command
// line). AddWorkbook gives a tool that writes a new report a handle on a workbook of its own.
//
// Rows and columns count from 1. Methods throw HostError when the spreadsheet refuses or cannot answer.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

namespace tallyx::host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Cell {
  int row = 1;
  int column = 1;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend auto operator<=>(const Cell&, const Cell&) = default;
};

struct Range {
  Cell first;  // top left
  Cell last;   // bottom right
  friend bool operator==(const Range&, const Range&) = default;
};

enum class Calculation { kAutomatic, kManual, kSemiAutomatic };

// Excel's error values as they reach a cell or come back from Evaluate (#NAME?, #VALUE!, ...).
inline constexpr int32_t kErrorNull = 2000;
inline constexpr int32_t kErrorDiv0 = 2007;
inline constexpr int32_t kErrorValue = 2015;
inline constexpr int32_t kErrorRef = 2023;
inline constexpr int32_t kErrorName = 2029;
inline constexpr int32_t kErrorNum = 2036;
inline constexpr int32_t kErrorNA = 2042;

// The spreadsheet refused a formula (its syntax, a reference outside the sheet); what() is the spreadsheet's
// own text, which a tool may show in the cell instead.
class FormulaRefused : public HostError {
 public:
  using HostError::HostError;
};

// A handle on a workbook that AddWorkbook added, bound to that workbook's first worksheet. Every call goes to
// that sheet and that workbook whatever workbook the user makes active meanwhile (in Excel each workbook has
// its own window, and a modal tool window disables only its owner). Methods throw HostError when the
// spreadsheet refuses or the workbook was closed; SetFormula throws FormulaRefused for a formula it refuses,
// and the cell is then left as it was.
//
// A tool (the sheet wizard) uses it as: AddWorkbook() when the command starts; SheetName() for the names'
// references; the cell writes; AddName; AutoFitColumns; Calculate() when the mode is manual; Activate() last.
class AddedWorkbook {
 public:
  virtual ~AddedWorkbook() = default;

  // The first worksheet's real name: "Sheet1", or "Feuil1" in a French Excel, or what a user's default
  // workbook template calls it.
  virtual std::string SheetName() = 0;
  // A text constant, whatever it looks like ("=x", "-Sales", "0010" stay texts).
  virtual void SetText(Cell cell, std::string_view text) = 0;
  virtual void SetNumber(Cell cell, double number) = 0;
  // A formula in English with A1 references, starting with "=".
  virtual void SetFormula(Cell cell, std::string_view formula) = 0;
  virtual void SetEmpty(Cell cell) = 0;
  virtual void SetBold(Cell cell, bool bold) = 0;
  // Excel's number format code, such as "0.00".
  virtual void SetNumberFormat(Cell cell, std::string_view format) = 0;
  // A workbook name and its reference as a formula ("=Sheet1!$C$1", "='Feuil 1'!$C$1"); redefining replaces.
  virtual void AddName(std::string_view name, std::string_view refers_to) = 0;
  // Fits the widths of the sheet columns first..last (1 is A) to their contents.
  virtual void AutoFitColumns(int first, int last) = 0;
  // Calculates the sheet once (a workbook under manual calculation shows no figures otherwise).
  virtual void Calculate() = 0;
  // Makes the workbook the active one.
  virtual void Activate() = 0;
};

class SpreadsheetHost {
 public:
  virtual ~SpreadsheetHost() = default;

  // None when no workbook is open.
  virtual std::optional<Cell> ActiveCell() = 0;
  // None when the selection is not a range of cells (a chart, a shape) or no workbook is open.
  virtual std::optional<Range> Selection() = 0;
  // Every area of the selection (several when the user added ranges with Ctrl), in Excel's order; empty when
  // the selection is not a range of cells.
  virtual std::vector<Range> SelectionAreas() = 0;
  // The part of the active sheet that holds anything, as Excel bounds it; A1 alone for an empty sheet. Tools
  // that read a selection clip it to this, since a column or sheet selection means millions of cells.
  virtual Range UsedRange() = 0;
  // The formulas of every cell of `range` (as Formula gives them), rows of columns, read in one call.
  virtual std::vector<std::vector<std::string>> Formulas(Range range) = 0;

  // Selects one cell of the active sheet, which becomes the active cell. HostError from a host that cannot.
  virtual void SelectCell(Cell cell);

  virtual platform::Variant Value(Cell cell) = 0;
  // The values of a whole range, row by row and each row left to right. Excel answers a range in one call,
  // which a sheet of thousands of rows needs; this default asks cell by cell.
  virtual std::vector<std::vector<platform::Variant>> Values(Range range);
  // As Excel takes a value: a text is entered as if typed, so "'0010" keeps the text 0010, "=A1" and
  // "-Discount" become formulas, "12" a number and "1-2" a date.
  virtual void SetValue(Cell cell, const platform::Variant& value) = 0;
  // Writes `text` as a text constant, whatever it looks like: by default as typed behind an apostrophe.
  virtual void SetText(Cell cell, std::string_view text);
  // A formula cell gives its formula ("=A1+1"); any other its constant as text; an empty cell "".
  virtual std::string Formula(Cell cell) = 0;
  // A text starting with "=" becomes a formula; anything else a constant.
  virtual void SetFormula(Cell cell, std::string_view formula) = 0;

  // The value of an expression in the active sheet's context (a formula with or without "=", a reference, a
  // name). A reference gives the cell's value. An expression that cannot be evaluated gives an error value. A
  // result that is no single value (a range of several cells, an array) throws HostError from Excel's host;
  // the in-memory workbook refuses such expressions with an error value.
  virtual platform::Variant Evaluate(std::string_view expression) = 0;

  virtual Calculation GetCalculation() = 0;
  virtual void SetCalculation(Calculation mode) = 0;
  virtual void CalculateFull() = 0;

  // Adds a workbook, which becomes the active one, with A1 of its first sheet active.
  virtual void NewWorkbook() = 0;
  // Adds a workbook as NewWorkbook does and gives a handle on it. HostError from a host that cannot.
  virtual std::unique_ptr<AddedWorkbook> AddWorkbook();
  // Replaces `what` (any case) by `replacement` in the formulas and constants of the active sheet.
  virtual void Replace(std::string_view what, std::string_view replacement) = 0;
};

// "$B$3": the absolute A1 address, as Excel's Address gives by default.
std::string CellAddress(Cell cell);
// "B3", "$B$3", "b3": the cell; none for anything else.
std::optional<Cell> ParseCellAddress(std::string_view address);
// "$B$3:$D$7", or the cell's address for a one-cell range.
std::string RangeAddress(Range range);
// "B3:D7", "B3", "$B:$D" or "B:D" (whole columns): the range, corners in either order; none for anything else.
std::optional<Range> ParseRangeAddress(std::string_view address);
// The cells that `a` and `b` share; none when they share none.
std::optional<Range> Intersect(Range a, Range b);

// A sheet name as a reference writes it: as it stands when it is letters, digits, "_" and "." and does not
// start with a digit; else in apostrophes with each apostrophe doubled ("'Feuil 1'", "'Bob''s'").
std::string QuotedSheetName(std::string_view name);
// "=Sheet1!$C$1", "='Feuil 1'!$C$1": the formula a workbook name refers to for a cell of a sheet.
std::string SheetCellReference(std::string_view sheet, Cell cell);

}  // namespace tallyx::host
