// The formula reader: the arguments of the worksheet-function call in a cell's formula, each evaluated by the
// spreadsheet and turned into text. It does not parse expressions: it finds the function name by substring
// search, splits what follows its "(" at commas, and hands each piece to the spreadsheet's Evaluate. The
// splitting is deliberately naive, and the drill-down views depend on its exact results:
//   - only a quote that opens an argument protects commas, and the first ")" of an argument cuts it, so
//     =IF(A1>0,GLBalance(B1,C1,D1),0) reads B1, C1, D1 and then 0;
//   - reading stops at the first empty argument;
//   - the name that decides where the arguments start is the first one of a fixed list found in the text,
//     which need not be the function that gave the function code, and CCTrans is not in that list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/spreadsheet_host.h"

namespace tallyx::formula {

// The evaluated arguments of one read, in order. Any position at or beyond the end reads as empty text.
class FormulaArgs {
 public:
  FormulaArgs() = default;
  explicit FormulaArgs(std::vector<std::string> values) : values_(std::move(values)) {}

  // Argument `position`, counted from 1.
  const std::string& Get(size_t position) const;
  // The arguments read, without the empty ones past the end.
  const std::vector<std::string>& values() const { return values_; }
  size_t size() const { return values_.size(); }

 private:
  std::vector<std::string> values_;
};

// Takes the next raw argument off the front of `rest` and shortens `rest` to what follows it. Every character
// of the argument but the splitting comma is kept, quotes included, so that Evaluate sees the whole literal;
// the argument ends before its first ")".
std::string NextFormulaArgument(std::string& rest);

// Reads the arguments of `formula`, evaluating each through `host`. Never throws for a formula that merely
// cannot be evaluated: an argument that Evaluate cannot read as one value, also when the host fails, falls
// back to "=" + argument, then to the argument's own text with its quotes stripped.
FormulaArgs ReadFormulaArguments(std::string_view formula, host::SpreadsheetHost& host);

// Blanks and every other character up to the blank (tabs, line breaks) trimmed from both ends, so that a
// formula typed over several lines reads like its one-line form.
std::string TrimFormulaText(std::string_view text);

}  // namespace tallyx::formula
