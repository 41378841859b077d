// A formula as a tree, read from the text a workbook stores (no leading '='): constants, A1 references and
// ranges, names, operators and function calls. Parse throws ParseError for anything outside this grammar
// (arrays, external references, R1C1, structured references), with the reason.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "xlsx/cell_value.h"

namespace tallyx::calc {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One end of a reference as written: `$` fixes a row or column against the shift of a shared formula.
struct RefEnd {
  int row = 0;  // 0 for a whole column (A:A)
  int col = 0;  // 0 for a whole row (1:1)
  bool abs_row = false;
  bool abs_col = false;
};

struct Node {
  enum class Kind {
    kNumber,   // number
    kText,     // text
    kBoolean,  // boolean
    kError,    // text holds "#N/A", ...
    kMissing,  // an argument left out: f(a,,b)
    kRef,      // sheet (optional), from, to (a range when has_to)
    kName,     // text holds the name, sheet the scope when qualified
    kUnary,    // op '-' or '+', args[0]
    kPercent,  // args[0]
    kBinary,   // op: + - * / ^ & = < > and "<=", ">=", "<>" as 'l', 'g', 'n'; args[0], args[1]
    kCall,     // text holds the function's name without prefixes; args
  };
  Kind kind = Kind::kNumber;
  double number = 0;
  bool boolean = false;
  std::string text;
  std::optional<std::string> sheet;
  RefEnd from, to;
  bool has_to = false;
  char op = 0;
  std::vector<std::unique_ptr<Node>> args;
};

std::unique_ptr<Node> Parse(std::string_view formula);

}  // namespace tallyx::calc
