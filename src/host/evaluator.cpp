// A recursive-descent reading of Excel's expression subset; see evaluator.h. Values are computed while the
// text is read, but a refusal anywhere (Refused) replaces whatever was computed by #VALUE!, so a partly
// understood expression never yields a value.
#include "host/evaluator.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace tallyx::host {
namespace {

using platform::Variant;
using platform::VariantType;

// Name refuses with #NAME? once this many names are already open on the stack, so a long chain of
// names ends instead of nesting without limit.
constexpr size_t kMaxNameDepth = 32;      // names that refer to names
// Each Parser counts its own signs, so the limit applies separately to the top expression and to
// each name target it opens.
constexpr int kMaxUnaryDepth = 256;       // signs in a row, also in a long name target
// Concatenate compares this with the character count, not the byte count, so a text of many UTF-8
// letters may be longer in bytes.
constexpr size_t kMaxTextLength = 32767;  // Excel's longest text

struct ErrorLiteral {
  std::string_view text;
  int32_t code;
};
// ErrorValue tries these in order against the upper-cased text, and ErrorLiteralText maps a code
// back to the first entry that has it.
constexpr ErrorLiteral kErrorLiterals[] = {
    {"#NULL!", kErrorNull}, {"#DIV/0!", kErrorDiv0}, {"#VALUE!", kErrorValue}, {"#REF!", kErrorRef},
    {"#NAME?", kErrorName}, {"#NUM!", kErrorNum},    {"#N/A", kErrorNA},
};

// Syntax outside the subset.
struct Refused {};

// Only these three count as blanks; a tab is not a word part or an operator, so Primary refuses it
// and the expression gives #VALUE!.
bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }
// Every byte of a multi-byte UTF-8 sequence passes, so a non-ASCII letter is read whole as part of
// a name or sheet word.
bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }  // part of a UTF-8 letter
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) || IsHigh(c); }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsNameStart(char c) { return IsAlpha(c) || c == '_' || c == '\\'; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c) || c == '.'; }
// Adding "$" lets "$B$3" and "Sheet2!$B$3" be read as one word and handed to ParseCellAddress.
bool IsWordPart(char c) { return IsNamePart(c) || c == '$'; }

// R, C, R1C1, RC3, R2C and the like: R1C1 references, which A1 notation does not read.
bool LooksLikeR1C1(std::string_view word) {
  // Worked through: "R1C1" reads R, "1", C, "1", so i is 4, the size, and the result is true;
  // "RATE" stops at i = 1, so it is false; "" gives i = 0, which is false.
  const std::string upper = platform::UpperAscii(word);
  size_t i = 0;
  auto digits = [&] {
    while (i < upper.size() && IsDigit(upper[i])) ++i;
  };
  if (i < upper.size() && upper[i] == 'R') {
    ++i;
    digits();
  }
  if (i < upper.size() && upper[i] == 'C') {
    ++i;
    digits();
  }
  return i > 0 && i == upper.size();
}

// Callers check for an error before calling, so only text that ParseNumberText rejects gives none
// here; currency is scaled, so 12345 gives 1.2345.
std::optional<double> ToNumber(const Variant& v) {
  switch (v.type()) {
    case VariantType::kEmpty: return 0.0;
    case VariantType::kBoolean: return v.boolean() ? 1.0 : 0.0;
    case VariantType::kInteger: return static_cast<double>(v.integer());
    case VariantType::kDouble: return v.dbl();
    case VariantType::kCurrency: return static_cast<double>(v.currency()) / 10000.0;
    case VariantType::kDate: return v.date_serial();
    case VariantType::kText: return platform::ParseNumberText(v.text());
    case VariantType::kError: break;
  }
  return std::nullopt;
}

// Concatenate removes errors first, so the default branch only sees numeric types, and ToNumber
// has a value for each of them.
std::string ToText(const Variant& v) {
  switch (v.type()) {
    case VariantType::kBoolean: return v.boolean() ? "TRUE" : "FALSE";
    case VariantType::kText: return v.text();
    case VariantType::kEmpty: return {};
    default: return platform::ShortestNumberText(*ToNumber(v));
  }
}

Variant Number(double value) {
  // Infinities and NaN from overflow become #NUM!; zero is written as +0.0, so a negated zero does
  // not show as "-0".
  if (!std::isfinite(value)) return Variant::Error(kErrorNum);
  return Variant::Double(value == 0 ? 0.0 : value);  // no -0
}

// The checks run strictly left to right. In "x"+#N/A, the text "x" fails coercion before b is
// looked at, so the result is #VALUE!, not #N/A.
Variant Arithmetic(char op, const Variant& a, const Variant& b) {
  if (a.type() == VariantType::kError) return a;
  const auto x = ToNumber(a);
  if (!x) return Variant::Error(kErrorValue);
  if (b.type() == VariantType::kError) return b;
  const auto y = ToNumber(b);
  if (!y) return Variant::Error(kErrorValue);
  switch (op) {
    case '+': return Number(*x + *y);
    case '-': return Number(*x - *y);
    case '*': return Number(*x * *y);
    default:
      // An empty cell counts as 0, so 1/A1 with A1 empty gives #DIV/0!.
      if (*y == 0) return Variant::Error(kErrorDiv0);
      return Number(*x / *y);
  }
}

Variant Concatenate(const Variant& a, const Variant& b) {
  if (a.type() == VariantType::kError) return a;
  if (b.type() == VariantType::kError) return b;
  // Errors are returned before any text is built, and the left one wins when both sides are
  // errors.
  std::string text = ToText(a) + ToText(b);
  if (platform::CharacterCount(text) > kMaxTextLength) return Variant::Error(kErrorValue);
  return Variant::Text(std::move(text));
}

// Declared ahead because Parser::Name evaluates a name's target through it, which makes the
// evaluation recursive.
Variant Evaluate(std::string_view text, const EvaluationContext& context, std::vector<std::string>& names);

// Each method below is one precedence level, from lowest to highest: & then + - then * / then
// unary signs then single values. So "1+2&3" reads as (1+2)&3 and gives "33".
class Parser {
 public:
  Parser(std::string_view text, const EvaluationContext& context, std::vector<std::string>& names)
      : text_(text), context_(context), names_(names) {}

  // A leading "=" is optional. Any text left after one expression is refused, so "1 2" gives
  // #VALUE! and is never read as 1.
  Variant Whole() {
    SkipSpace();
    if (Peek() == '=') ++pos_;
    Variant value = Concatenation();
    SkipSpace();
    if (pos_ != text_.size()) throw Refused{};
    return value;
  }

 private:
  // '\0' belongs to no character class used here, so each scanning loop stops at the end of the
  // text.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  char PeekAt(size_t offset) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  // The operator at the current position (after blanks) when it is one of `ops`, consumed; else '\0'.
  char Operator(std::string_view ops) {
    SkipSpace();
    const char c = Peek();
    if (c == '\0' || ops.find(c) == std::string_view::npos) return '\0';
    ++pos_;
    return c;
  }

  Variant Concatenation() {
    Variant value = Sum();
    while (Operator("&")) value = Concatenate(value, Sum());
    return value;
  }
  Variant Sum() {
    Variant value = Product();
    while (const char op = Operator("+-")) value = Arithmetic(op, value, Product());
    return value;
  }
  Variant Product() {
    Variant value = Signed();
    while (const char op = Operator("*/")) value = Arithmetic(op, value, Signed());
    return value;
  }
  Variant Signed() {
    const char op = Operator("+-");
    if (!op) return Primary();
    // Signs nest by recursion, so "--1" gives 1; past 256 signs the whole expression is refused.
    if (++unary_depth_ > kMaxUnaryDepth) throw Refused{};
    Variant operand = Signed();
    --unary_depth_;
    if (op == '+') return operand;  // Excel's unary plus changes nothing, not even the type
    if (operand.type() == VariantType::kError) return operand;
    const auto x = ToNumber(operand);
    // A text operand goes through ToNumber, so -"3" gives -3 when ParseNumberText accepts it, and
    // -"x" gives #VALUE!.
    return x ? Number(-*x) : Variant::Error(kErrorValue);
  }

  // The kind of value is chosen from its first character; anything else, such as "<", "%" or "{",
  // is refused.
  Variant Primary() {
    SkipSpace();
    const char c = Peek();
    if (c == '"') return QuotedText();
    // A leading "." must be followed by a digit, so ".5" is a number while a lone "." is refused.
    if (IsDigit(c) || (c == '.' && IsDigit(PeekAt(1)))) return NumberLiteral();
    if (c == '#') return ErrorValue();
    if (c == '\'') {
      std::string sheet = QuotedSheet();
      return SheetCell(sheet);
    }
    if (IsWordPart(c)) {
      const std::string word = Word();
      // A word followed by "!" is a sheet name, and a "$" in it is refused; otherwise the word is
      // a cell, a boolean or a name.
      if (Peek() == '!') {
        if (word.find('$') != std::string::npos) throw Refused{};
        return SheetCell(word);
      }
      return Unqualified(word);
    }
    throw Refused{};
  }

  std::string Word() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsWordPart(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  Variant QuotedText() {
    ++pos_;
    std::string text;
    for (;;) {
      // An unterminated quote is refused. For example, "a""b" reads as the text a"b.
      if (pos_ >= text_.size()) throw Refused{};
      const char c = text_[pos_++];
      if (c == '"') {
        if (Peek() != '"') break;
        ++pos_;  // a doubled quote stands for one
      }
      text += c;
    }
    return Variant::Text(std::move(text));
  }

  Variant NumberLiteral() {
    const size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == '.') {
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      // An exponent needs at least one digit: "1e+5" is read, but "1e" and "1e+" are refused.
      if (!IsDigit(Peek())) throw Refused{};
      while (IsDigit(Peek())) ++pos_;
    }
    if (IsWordPart(Peek()) || Peek() == '.') throw Refused{};  // 12abc, 1.2.3
    const auto value = platform::ParseNumberText(text_.substr(start, pos_ - start));
    // ParseNumberText decides the value; text it rejects gives #NUM! instead of a refusal.
    return value ? Number(*value) : Variant::Error(kErrorNum);
  }

  Variant ErrorValue() {
    // Eight characters cover the longest literal, "#DIV/0!", and substr clamps at the end;
    // upper-casing lets "#n/a" match.
    const std::string rest = platform::UpperAscii(text_.substr(pos_, 8));
    for (const ErrorLiteral& e : kErrorLiterals) {
      if (rest.compare(0, e.text.size(), e.text) == 0) {
        pos_ += e.text.size();
        // A literal directly followed by a word character, as in "#N/Ax", is refused instead of
        // being read as #N/A followed by leftover text.
        if (IsWordPart(Peek())) throw Refused{};
        return Variant::Error(e.code);
      }
    }
    throw Refused{};
  }

  // 'Sheet name' with '' for a quote; leaves the position on the "!" that must follow.
  std::string QuotedSheet() {
    ++pos_;
    std::string sheet;
    for (;;) {
      if (pos_ >= text_.size()) throw Refused{};
      const char c = text_[pos_++];
      if (c == '\'') {
        if (Peek() != '\'') break;
        ++pos_;
      }
      sheet += c;
    }
    // Both '' (an empty sheet name) and a quoted name with no "!" after it are refused.
    if (Peek() != '!' || sheet.empty()) throw Refused{};
    return sheet;
  }

  // Sheet!A1, with the position on the "!". A name on a sheet, a range or an external workbook is refused.
  Variant SheetCell(const std::string& sheet) {
    // Square brackets mark an external workbook. After "!", one word is read, so "Sheet2!$B$3"
    // works, while a name on a sheet is not a cell address and is refused.
    if (sheet.find_first_of("[]") != std::string::npos) throw Refused{};
    ++pos_;
    const auto cell = ParseCellAddress(Word());
    if (!cell) throw Refused{};
    return Reference(sheet, *cell);
  }

  Variant Unqualified(const std::string& word) {
    // The cell address is tried first, so "A1" is a reference, never a name. A word that is not a
    // valid name, such as "R2C3", is refused (#VALUE!), but a valid name that is undefined gives
    // #NAME?.
    if (const auto cell = ParseCellAddress(word)) return Reference({}, *cell);
    const std::string upper = platform::UpperAscii(word);
    if (upper == "TRUE") return Variant::Boolean(true);
    if (upper == "FALSE") return Variant::Boolean(false);
    if (!IsValidWorkbookName(word)) throw Refused{};
    return Name(upper);
  }

  Variant Reference(const std::string& sheet, Cell cell) {
    // A ":" after the cell would make a range, which is refused as a whole. A sheet the context
    // does not know gives #REF!.
    if (Peek() == ':') throw Refused{};  // a range
    const auto value = context_.CellValue(sheet, cell);
    return value ? *value : Variant::Error(kErrorRef);
  }

  // names_ holds the upper-cased names whose targets are being evaluated right now. A name that is
  // already open (a cycle), a stack full at kMaxNameDepth, or an undefined name each give #NAME?.
  // The target is read by a fresh Parser, and its result, an error included, becomes this value.
  Variant Name(const std::string& upper) {
    for (const std::string& open : names_) {
      if (open == upper) return Variant::Error(kErrorName);  // a name that refers to itself
    }
    if (names_.size() >= kMaxNameDepth) return Variant::Error(kErrorName);
    const auto target = context_.NameTarget(upper);
    if (!target) return Variant::Error(kErrorName);
    names_.push_back(upper);
    Variant value = Evaluate(*target, context_, names_);
    names_.pop_back();
    return value;
  }

  // text_ is a view, so the caller's text must outlive the Parser; names_ is the one stack shared
  // by the outer parser and every nested one.
  std::string_view text_;
  const EvaluationContext& context_;
  std::vector<std::string>& names_;
  size_t pos_ = 0;
  int unary_depth_ = 0;
};

Variant Evaluate(std::string_view text, const EvaluationContext& context, std::vector<std::string>& names) {
  // This runs before any reading, so a parenthesis anywhere, even inside quotes as in "(", gives
  // #VALUE!; it also applies to every name target.
  if (text.find_first_of("()") != std::string_view::npos) return Variant::Error(kErrorValue);
  const size_t depth = names.size();
  try {
    return Parser(text, context, names).Whole();
  } catch (const Refused&) {
    // The caller's stack of open names is put back to its length on entry, so a refusal leaves no
    // name marked as open.
    names.resize(depth);
    return Variant::Error(kErrorValue);
  }
}

}  // namespace

Variant EvaluateExpression(std::string_view expression, const EvaluationContext& context) {
  // The length limit applies only to the expression as passed in; name targets reached through it
  // are not measured here.
  if (platform::CharacterCount(expression) > kMaxEvaluateLength) return Variant::Error(kErrorValue);
  std::vector<std::string> names;
  return Evaluate(expression, context, names);
}

std::string ErrorLiteralText(int32_t code) {
  for (const ErrorLiteral& e : kErrorLiterals) {
    if (e.code == code) return std::string(e.text);
  }
  // Codes that are not in the table are written as "#VALUE!".
  return "#VALUE!";
}

bool IsValidWorkbookName(std::string_view name) {
  // The length limit counts bytes, not characters.
  if (name.empty() || name.size() > 255 || !IsNameStart(name[0])) return false;
  for (char c : name) {
    if (!IsNamePart(c)) return false;
  }
  const std::string upper = platform::UpperAscii(name);
  // ParseCellAddress is given the name as written, and the upper-cased copy is used only for TRUE
  // and FALSE. "Rate" passes, but "B3", "true", "R1C1" and "C" fail.
  return !ParseCellAddress(name) && upper != "TRUE" && upper != "FALSE" && !LooksLikeR1C1(name);
}

std::optional<SheetCell> ParseSheetReference(std::string_view text) {
  SheetCell result;
  std::string_view cell = text;
  // Quoted form: '' stands for one quote, so "'It''s'!B3" gives the sheet It's and the cell B3.
  if (!text.empty() && text[0] == '\'') {
    size_t i = 1;
    for (;; ++i) {
      if (i >= text.size()) return std::nullopt;
      if (text[i] == '\'') {
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          result.sheet += '\'';
          ++i;
          continue;
        }
        break;
      }
      result.sheet += text[i];
    }
    // The sheet name must be non-empty and the closing quote must be followed directly by "!",
    // with nothing else between them.
    if (result.sheet.empty() || i + 1 >= text.size() || text[i + 1] != '!') return std::nullopt;
    cell = text.substr(i + 2);
  } else if (const size_t bang = text.find('!'); bang != std::string_view::npos) {
    // Unquoted form: the text before the first "!" must be made only of name characters, so "My
    // Sheet!B3" is rejected for its blank. With no "!" at all, the whole text is the cell and the
    // sheet stays empty.
    result.sheet = std::string(text.substr(0, bang));
    if (result.sheet.empty()) return std::nullopt;
    for (char c : result.sheet) {
      if (!IsNamePart(c)) return std::nullopt;
    }
    cell = text.substr(bang + 1);
  }
  // Brackets would mean an external workbook, and they are rejected in both forms.
  if (result.sheet.find_first_of("[]") != std::string::npos) return std::nullopt;
  const auto parsed = ParseCellAddress(cell);
  if (!parsed) return std::nullopt;
  result.cell = *parsed;
  return result;
}

}  // namespace tallyx::host
