// Evaluates a formula tree with Excel's rules: text read as a number where a number is needed, an empty cell
// as 0 or "", errors passed on (the leftmost first), comparisons across types in Excel's order (numbers <
// texts < booleans, texts without case), #DIV/0! and #NUM!. The built-in functions are a table; any other
// name is handed to the Context, which knows the worksheet functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/formula.h"
#include "xlsx/cell_value.h"

namespace tallyx::calc {

using xlsx::CellPos;
using xlsx::CellValue;

// A rectangle of one sheet, its corners resolved.
struct Area {
  size_t sheet = 0;
  CellPos from, to;
  bool IsCell() const { return from == to; }
};

// Where a formula is evaluated: its sheet, its cell, and the cell its text was written for (a shared
// formula's master), whose difference shifts the relative references.
struct Position {
  size_t sheet = 0;
  CellPos cell;
  CellPos origin;
};

// What formulas read: cells, names and the functions that are not built in.
class Context {
 public:
  virtual ~Context() = default;
  virtual std::optional<size_t> FindSheet(std::string_view name) const = 0;
  virtual CellValue Value(size_t sheet, CellPos pos) = 0;
  // Calls f for each cell of the area that holds a value; cells never written are skipped.
  virtual void ForEachValue(const Area& area, const std::function<void(const CellValue&)>& f) = 0;
  // The tree of a defined name seen from `sheet` (a sheet's own name first), or nullptr.
  virtual const Node* Name(std::string_view name, size_t sheet) = 0;
  // A function that is not built in; nullopt when the name is unknown (the formula shows #NAME?).
  virtual std::optional<CellValue> Call(std::string_view name, const std::vector<CellValue>& args) = 0;
};

// The built-in functions, by name without case.
bool IsBuiltin(std::string_view name);

// The area a reference node names at `at` (relative parts shifted by at.cell - at.origin); nullopt when the
// shift leaves the sheet or names an unknown sheet (#REF!).
std::optional<Area> ResolveArea(const Node& ref, const Position& at, const Context& context);

// The value of the formula at `at`; a reference to one cell gives its value, to several #VALUE!, and an empty
// result 0, as a cell shows it.
CellValue Evaluate(const Node& formula, const Position& at, Context& context);

// Excel's conversions, exposed for the callers that pass values on.
std::optional<double> NumberFromText(std::string_view text);
std::string TextOfNumber(double n);  // as & joins it: up to 15 significant digits

}  // namespace tallyx::calc
