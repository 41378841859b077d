// The spreadsheet as the tools see it: the active cell, the selection, values and formulas of cells of the
// active sheet, Evaluate, the calculation mode, a new workbook and replacing text in formulas. Two
// implementations: Excel's Application object (the add-in) and an in-memory workbook (tests, the command
// line).
//
// Rows and columns count from 1. Methods throw HostError when the spreadsheet refuses or cannot answer.
#pragma once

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

}  // namespace tallyx::host
