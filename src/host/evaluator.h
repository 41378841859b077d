// The part of Excel's Application.Evaluate that the formula reader can hand over: constants (numbers as Excel
// writes them, quoted texts, TRUE and FALSE, error literals), single-cell A1 references, also on a named sheet
// ('Quoted Sheet'!B3 included), workbook names that refer to a reference or a constant, unary minus and plus,
// *, /, + and - on numbers and & on texts, with Excel's precedence and coercions. Input of at most 255
// characters, as Excel's Evaluate takes.
//
// Everything else gives an error value, never a part of a value: a text that holds "(" or ")" anywhere, a
// range, a comparison, %, ^, an array, an R1C1 or external reference, an intersection, or anything left over
// after one whole expression. A stand-in for Excel that quietly computed half of an expression would make the
// reader's tests pass where Excel would fall through to the next step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/spreadsheet_host.h"
#include "platform/variant.h"

namespace tallyx::host {

inline constexpr size_t kMaxEvaluateLength = 255;  // characters

// What an expression may read: the cells of the workbook's sheets and its names.
class EvaluationContext {
 public:
  virtual ~EvaluationContext() = default;
  // The value of a cell of the named sheet (any case), or of the active sheet when `sheet` is empty; none
  // when there is no such sheet. An empty cell is an empty Variant.
  virtual std::optional<platform::Variant> CellValue(std::string_view sheet, Cell cell) const = 0;
  // What a workbook name (any case) refers to, as a formula ("=Sheet2!$B$3", "=0.15"); none when undefined.
  virtual std::optional<std::string> NameTarget(std::string_view name) const = 0;
};

// The value of `expression` (with or without a leading "="); an error value when it cannot be evaluated.
platform::Variant EvaluateExpression(std::string_view expression, const EvaluationContext& context);

// "#N/A", "#VALUE!", ...: how a formula writes an error value; "#VALUE!" for a code Excel does not have.
std::string ErrorLiteralText(int32_t code);

// Whether `name` may name a workbook name: a letter, "_" or "\" first, then letters, digits, "_", "." and "\";
// not a cell reference, TRUE, FALSE or an R1C1 reference.
bool IsValidWorkbookName(std::string_view name);

// A reference as written in a name's target or a command line: "B3", "$B$3", "Sheet2!B3", "'My Sheet'!B3".
// The sheet is empty when none is written.
struct SheetCell {
  std::string sheet;
  Cell cell;
};
std::optional<SheetCell> ParseSheetReference(std::string_view text);

}  // namespace tallyx::host
