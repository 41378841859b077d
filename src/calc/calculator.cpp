/*
 * Evaluate builds one Evaluator for a position and reduces the tree to a single value. Eval yields
 * an Operand that is either a finished value or a resolved Area left unread, so SUM can walk a
 * range while every other operator collapses it through ValueOf: one cell gives its value, more
 * give #VALUE!. Names are evaluated recursively under a depth limit, with at_ and name_depth_
 * changed for the call and restored afterwards. Built-ins receive their argument nodes
 * unevaluated, and other calls get scalar arguments and go to Context::Call. ResolveArea and Shift
 * move relative references by cell minus origin.
 */
#include "calc/calculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace tallyx::calc {
namespace {

using Kind = CellValue::Kind;

// A name whose tree uses another name nests one level; past 32 levels, as with a name defined
// through itself, EvalName gives #REF! instead of recursing further.
constexpr int kMaxNameDepth = 32;

const CellValue kValueError = CellValue::Error("#VALUE!");

// An evaluated operand: a value, or a reference that becomes one when a value is needed.
struct Operand {
  CellValue value;
  // Set for a resolved reference, and then value is left default; the cell is read only by
  // ValueOf, and only when the area is a single cell.
  std::optional<Area> area;
};

class Evaluator;
using Builtin = CellValue (*)(Evaluator&, const std::vector<std::unique_ptr<Node>>&);

// Built-ins get the argument nodes unevaluated, so each chooses what to evaluate and whether a
// reference stays a range: SUM keeps areas and IF evaluates only its chosen branch.
struct BuiltinInfo {
  std::string_view name;
  Builtin run;
};

// Declared here because EvalCall needs it, while the table it searches lists Sum and If, which
// need Evaluator.
const BuiltinInfo* FindBuiltin(std::string_view name);

// Text goes through NumberFromText, so " 5% " gives 0.05 and "abc" gives nullopt, which callers
// turn into #VALUE!; errors are checked by callers before this.
std::optional<double> ToNumber(const CellValue& v) {
  switch (v.kind) {
    case Kind::kEmpty: return 0.0;
    case Kind::kNumber: return v.number;
    case Kind::kBoolean: return v.boolean ? 1.0 : 0.0;
    case Kind::kText: return NumberFromText(v.text);
    case Kind::kError: return std::nullopt;
  }
  return std::nullopt;
}

// Errors and empty give ""; EvalBinary returns errors before & reaches here.
std::string ToText(const CellValue& v) {
  switch (v.kind) {
    case Kind::kNumber: return TextOfNumber(v.number);
    case Kind::kBoolean: return v.boolean ? "TRUE" : "FALSE";
    case Kind::kText: return v.text;
    default: return "";
  }
}

// Overflow and NaN become #NUM!, e.g. 1E308*10.
CellValue NumberResult(double n) { return std::isfinite(n) ? CellValue::Number(n) : CellValue::Error("#NUM!"); }

int TypeRank(Kind kind) { return kind == Kind::kNumber ? 0 : kind == Kind::kText ? 1 : 2; }

// -1, 0 or 1 as Excel orders the two (neither an error).
int Compare(CellValue a, CellValue b) {
  // An empty side takes the blank form of the other side: against text it is "", against a boolean
  // FALSE, otherwise 0; so empty vs "a" compares "" with "A" and gives -1.
  if (a.kind == Kind::kEmpty && b.kind == Kind::kEmpty) return 0;
  const auto blank_like = [](const CellValue& other) {
    if (other.kind == Kind::kText) return CellValue::Text("");
    if (other.kind == Kind::kBoolean) return CellValue::Boolean(false);
    return CellValue::Number(0);
  };
  if (a.kind == Kind::kEmpty) a = blank_like(b);
  if (b.kind == Kind::kEmpty) b = blank_like(a);
  // Text is never converted here: 99 vs "1" ranks number below text and gives -1, and any text is
  // below FALSE.
  if (a.kind != b.kind) return TypeRank(a.kind) < TypeRank(b.kind) ? -1 : 1;
  switch (a.kind) {
    case Kind::kNumber: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case Kind::kBoolean: return a.boolean == b.boolean ? 0 : a.boolean ? 1 : -1;
    case Kind::kText: {
      // Only ASCII letters are folded; the rest compares by byte.
      const std::string x = platform::UpperAscii(a.text), y = platform::UpperAscii(b.text);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    default: return 0;
  }
}

class Evaluator {
 public:
  Evaluator(const Position& at, Context& context) : at_(at), context_(context) {}

  Operand Eval(const Node& node) {
    switch (node.kind) {
      case Node::Kind::kNumber: return {CellValue::Number(node.number), {}};
      case Node::Kind::kText: return {CellValue::Text(node.text), {}};
      case Node::Kind::kBoolean: return {CellValue::Boolean(node.boolean), {}};
      case Node::Kind::kError: return {CellValue::Error(node.text), {}};
      case Node::Kind::kMissing: return {};
      case Node::Kind::kRef: {
        const auto area = ResolveArea(node, at_, context_);
        // The shift left the sheet or the sheet name is unknown.
        if (!area) return {CellValue::Error("#REF!"), {}};
        return {{}, area};
      }
      case Node::Kind::kName: return EvalName(node);
      case Node::Kind::kUnary: {
        // An error passes unchanged; text must read as a number, so -"3" is -3 and -"x" is
        // #VALUE!.
        const CellValue v = Scalar(*node.args[0]);
        if (v.IsError()) return {v, {}};
        const auto n = ToNumber(v);
        if (!n) return {kValueError, {}};
        return {CellValue::Number(node.op == '-' ? -*n : *n), {}};
      }
      case Node::Kind::kPercent: {
        const CellValue v = Scalar(*node.args[0]);
        if (v.IsError()) return {v, {}};
        const auto n = ToNumber(v);
        // Text is accepted like any operand: "50"% gives 0.5.
        return {n ? CellValue::Number(*n / 100) : kValueError, {}};
      }
      case Node::Kind::kBinary: return {EvalBinary(node), {}};
      case Node::Kind::kCall: return {EvalCall(node), {}};
    }
    return {kValueError, {}};
  }

  CellValue Scalar(const Node& node) { return ValueOf(Eval(node)); }

  // A range used where one value is needed, as in =A1:A2+1, gives #VALUE!.
  CellValue ValueOf(const Operand& operand) {
    if (!operand.area) return operand.value;
    if (!operand.area->IsCell()) return kValueError;
    return context_.Value(operand.area->sheet, operand.area->from);
  }

  Context& context() { return context_; }

 private:
  // An unqualified name is looked up from the evaluating sheet, a qualified one from its own
  // sheet; an unknown sheet gives #REF! and an unknown name #NAME?, checked before the depth
  // limit.
  Operand EvalName(const Node& node) {
    size_t sheet = at_.sheet;
    if (node.sheet) {
      const auto found = context_.FindSheet(*node.sheet);
      if (!found) return {CellValue::Error("#REF!"), {}};
      sheet = *found;
    }
    const Node* target = context_.Name(node.text, sheet);
    if (target == nullptr) return {CellValue::Error("#NAME?"), {}};
    if (name_depth_ >= kMaxNameDepth) return {CellValue::Error("#REF!"), {}};
    ++name_depth_;
    // A name's references are its own: they do not shift with the cell that uses it.
    const Position saved = at_;
    at_.origin = at_.cell;
    Operand result = Eval(*target);
    // Restored so that the caller's later operands are shifted by the caller's position and depth
    // again.
    at_ = saved;
    --name_depth_;
    return result;
  }

  CellValue EvalBinary(const Node& node) {
    // Both sides are evaluated before either is checked, then the left error wins: #DIV/0!+#N/A
    // gives #DIV/0!. Comparisons and & run before any number conversion, so "a"="A" is TRUE and
    // 1&2 is "12".
    const CellValue a = Scalar(*node.args[0]);
    const CellValue b = Scalar(*node.args[1]);
    if (a.IsError()) return a;
    if (b.IsError()) return b;
    switch (node.op) {
      case '&': return CellValue::Text(ToText(a) + ToText(b));
      case '=': return CellValue::Boolean(Compare(a, b) == 0);
      case 'n': return CellValue::Boolean(Compare(a, b) != 0);
      case '<': return CellValue::Boolean(Compare(a, b) < 0);
      case '>': return CellValue::Boolean(Compare(a, b) > 0);
      case 'l': return CellValue::Boolean(Compare(a, b) <= 0);
      case 'g': return CellValue::Boolean(Compare(a, b) >= 0);
      default: break;
    }
    const auto x = ToNumber(a);
    const auto y = ToNumber(b);
    if (!x || !y) return kValueError;
    switch (node.op) {
      case '+': return NumberResult(*x + *y);
      case '-': return NumberResult(*x - *y);
      case '*': return NumberResult(*x * *y);
      // The divisor is tested after conversion, so a text "0" also gives #DIV/0!.
      case '/': return *y == 0 ? CellValue::Error("#DIV/0!") : NumberResult(*x / *y);
      case '^':
        // 0^0 is #NUM! and 0^-1 is #DIV/0!; other impossible powers, such as (-8)^0.5, come back
        // from pow as NaN and NumberResult turns them into #NUM!.
        if (*x == 0 && *y == 0) return CellValue::Error("#NUM!");
        if (*x == 0 && *y < 0) return CellValue::Error("#DIV/0!");
        return NumberResult(std::pow(*x, *y));
      default: return kValueError;
    }
  }

  CellValue EvalCall(const Node& node) {
    // A built-in name wins over any Context function of the same name, in any case. Other
    // functions get scalars, so a multi-cell range arrives as #VALUE!, and error arguments are
    // handed on, not returned here.
    if (const BuiltinInfo* builtin = FindBuiltin(node.text)) return builtin->run(*this, node.args);
    std::vector<CellValue> args;
    args.reserve(node.args.size());
    for (const auto& arg : node.args) args.push_back(Scalar(*arg));
    const auto result = context_.Call(node.text, args);
    if (!result) return CellValue::Error("#NAME?");
    return *result;
  }

  Position at_;
  Context& context_;
  int name_depth_ = 0;
};

// References add only numbers among written cells, while direct arguments convert like operators:
// SUM("3",TRUE) is 4, but SUM(A1) with A1 holding "3" is 0, since even one cell stays an area.
CellValue Sum(Evaluator& e, const std::vector<std::unique_ptr<Node>>& args) {
  double total = 0;
  std::optional<CellValue> error;
  for (const auto& arg : args) {
    const Operand operand = e.Eval(*arg);
    if (operand.area) {
      // In a range only numbers count; texts, booleans and empty cells are skipped.
      e.context().ForEachValue(*operand.area, [&](const CellValue& v) {
        // ForEachValue cannot be stopped, so after the first error every later cell is ignored and
        // that first error is returned.
        if (error) return;
        if (v.IsError()) error = v;
        if (v.kind == Kind::kNumber) total += v.number;
      });
      if (error) return *error;
      continue;
    }
    if (operand.value.IsError()) return operand.value;
    const auto n = ToNumber(operand.value);
    if (!n) return kValueError;
    total += *n;
  }
  return NumberResult(total);
}

CellValue If(Evaluator& e, const std::vector<std::unique_ptr<Node>>& args) {
  // Condition text counts only as "TRUE" or "FALSE" in any case, other text is #VALUE!, and empty
  // counts as false.
  if (args.empty() || args.size() > 3) return kValueError;
  const CellValue condition = e.Scalar(*args[0]);
  if (condition.IsError()) return condition;
  bool truth = false;
  switch (condition.kind) {
    case Kind::kEmpty: break;
    case Kind::kNumber: truth = condition.number != 0; break;
    case Kind::kBoolean: truth = condition.boolean; break;
    case Kind::kText: {
      const std::string upper = platform::UpperAscii(condition.text);
      if (upper != "TRUE" && upper != "FALSE") return kValueError;
      truth = upper == "TRUE";
      break;
    }
    case Kind::kError: break;
  }
  const size_t branch = truth ? 1 : 2;
  // A branch that was not written gives 0 when true and FALSE when false: IF(TRUE) is 0,
  // IF(FALSE,1) is FALSE.
  if (branch >= args.size()) return truth ? CellValue::Number(0) : CellValue::Boolean(false);
  const CellValue v = e.Scalar(*args[branch]);
  // An empty branch, such as a missing argument or an empty cell, shows as 0.
  return v.kind == Kind::kEmpty ? CellValue::Number(0) : v;
}

// Names are upper case, because FindBuiltin compares them with the upper-cased name.
constexpr BuiltinInfo kBuiltins[] = {
    {"SUM", Sum},
    {"IF", If},
};

const BuiltinInfo* FindBuiltin(std::string_view name) {
  const std::string upper = platform::UpperAscii(name);
  for (const BuiltinInfo& b : kBuiltins) {
    if (b.name == upper) return &b;
  }
  return nullptr;
}

// Row or column 0 marks a whole column or row and is neither shifted nor range-checked. For
// example B2 written for master A1 and evaluated at C3 moves by 2 rows and 2 columns to D4; a move
// off the sheet gives nullopt, which becomes #REF!.
std::optional<CellPos> Shift(const RefEnd& end, const Position& at) {
  CellPos pos{end.row, end.col};
  if (end.row != 0 && !end.abs_row) pos.row += at.cell.row - at.origin.row;
  if (end.col != 0 && !end.abs_col) pos.col += at.cell.col - at.origin.col;
  if (end.row != 0 && (pos.row < 1 || pos.row > xlsx::kMaxRow)) return std::nullopt;
  if (end.col != 0 && (pos.col < 1 || pos.col > xlsx::kMaxCol)) return std::nullopt;
  return pos;
}

}  // namespace

bool IsBuiltin(std::string_view name) { return FindBuiltin(name) != nullptr; }

std::optional<Area> ResolveArea(const Node& ref, const Position& at, const Context& context) {
  Area area;
  area.sheet = at.sheet;
  if (ref.sheet) {
    const auto sheet = context.FindSheet(*ref.sheet);
    if (!sheet) return std::nullopt;
    area.sheet = *sheet;
  }
  const auto from = Shift(ref.from, at);
  const auto to = Shift(ref.has_to ? ref.to : ref.from, at);
  if (!from || !to) return std::nullopt;
  // Corners are normalised so from is top-left: B3:A1 becomes A1:B3.
  area.from = {std::min(from->row, to->row), std::min(from->col, to->col)};
  area.to = {std::max(from->row, to->row), std::max(from->col, to->col)};
  // For a whole column both ends have row 0, so min and max gave 0 and are replaced by the full
  // span.
  if (ref.from.row == 0) area.from.row = 1, area.to.row = xlsx::kMaxRow;  // whole columns
  if (ref.from.col == 0) area.from.col = 1, area.to.col = xlsx::kMaxCol;  // whole rows
  return area;
}

CellValue Evaluate(const Node& formula, const Position& at, Context& context) {
  Evaluator evaluator(at, context);
  const CellValue v = evaluator.Scalar(formula);
  // An empty result shows as 0, e.g. =A1 when A1 was never written.
  return v.kind == Kind::kEmpty ? CellValue::Number(0) : v;
}

std::optional<double> NumberFromText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double scale = 1;
  if (!text.empty() && text.back() == '%') {
    scale = 0.01;
    text.remove_suffix(1);
  }
  // Only spaces are trimmed and one trailing % scales by 0.01, so " 12.5% " gives 0.125. The
  // character check rejects "1,000", "$5" and forms strtod would take, such as hex or "inf"; the
  // end test rejects partial reads like "1-2".
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double n = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return n * scale;
}

std::string TextOfNumber(double n) {
  // %.15G keeps up to 15 significant digits and drops trailing zeros: 0.1+0.2 gives "0.3", 1E20
  // gives "1E+20". Zero is handled first so that -0 is "0", not "-0".
  if (n == 0) return "0";  // also -0
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", n);
  return buffer;
}

}  // namespace tallyx::calc
