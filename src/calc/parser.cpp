// A recursive-descent reading of the formula grammar in formula.h, straight over the text. Excel's
// precedence from loosest to tightest: comparisons, &, + -, * /, ^, %, unary signs, then references.
#include <cctype>
#include <cstdlib>

#include "calc/formula.h"
#include "platform/text.h"

namespace tallyx::calc {
namespace {

// Checked once in Formula, before any parsing.
constexpr size_t kMaxLength = 8192;  // Excel's longest formula
// Counts the open Comparison, Unary and Call frames through Depth; one more than this throws
// ParseError, bounding the recursion on input such as many nested parentheses or signs.
constexpr int kMaxDepth = 200;

// ErrorLiteral compares each by its own length without case, so "#n/a" reads as "#N/A".
constexpr std::string_view kErrorLiterals[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                               "#NAME?", "#NUM!",   "#N/A",    "#GETTING_DATA"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 count as letters, so UTF-8 names read as one word.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }
bool IsWordChar(char c) {
  // Digits and '$' make "$A$1" and "A1" one word; '.', '\\' and '?' can appear inside names.
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '\\' || c == '$' || c == '?';
}

std::unique_ptr<Node> MakeNode(Node::Kind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

// "$AB$12", "AB12", "$C", "12": the parts of one end of a reference; nullopt when `word` is none.
std::optional<RefEnd> ParseRefEnd(std::string_view word, bool allow_column, bool allow_row) {
  // allow_column admits a bare column ("A", "$C") and allow_row a bare row ("12"); callers allow
  // them only when a ':' follows, so a lone "A" is left for names.
  RefEnd end;
  size_t i = 0;
  if (i < word.size() && word[i] == '$') end.abs_col = true, ++i;
  const size_t letters = i;
  while (i < word.size() && std::isalpha(static_cast<unsigned char>(word[i]))) {
    // Letters read in base 26 with A as 1: "AB" is 1*26+2 = 28.
    end.col = end.col * 26 + (std::toupper(static_cast<unsigned char>(word[i])) - 'A' + 1);
    // The test follows the letter just read, so i - letters of 3 means a fourth letter.
    if (i - letters >= 3 || end.col > xlsx::kMaxCol) return std::nullopt;
    ++i;
  }
  const bool has_col = i > letters;
  // With no letters the leading '$' fixed the row, as in "$12".
  if (!has_col && end.abs_col) {  // "$12": a fixed row
    end.abs_col = false;
    end.abs_row = true;
  }
  if (i < word.size() && word[i] == '$') {
    // A second '$' needs letters before it and no fixed row already: "$$1" fails.
    if (!has_col || end.abs_row) return std::nullopt;
    end.abs_row = true, ++i;
  }
  const size_t digits = i;
  while (i < word.size() && IsDigit(word[i])) {
    end.row = end.row * 10 + (word[i] - '0');
    if (end.row > xlsx::kMaxRow) return std::nullopt;
    ++i;
  }
  // A row starting with '0' is not a row, so "A0" and "A01" are rejected by the next test.
  const bool has_row = i > digits && word[digits] != '0';
  // Anything left after the digits, as in "A1B" or "A1.5", makes the word no reference.
  if (i != word.size() || (i > digits && !has_row)) return std::nullopt;
  if (has_col && has_row) return end;
  // "A$" with no digits is rejected by the abs_row test.
  if (has_col && allow_column && !end.abs_row) return end;
  if (has_row && allow_row && !has_col) return end;
  return std::nullopt;
}

class Parser {
 public:
  // text_ is a view, so the text must outlive the Parser; Parse uses it only within the one call.
  explicit Parser(std::string_view text) : text_(text) {}

  std::unique_ptr<Node> Formula() {
    if (text_.size() > kMaxLength) throw ParseError("a formula over 8192 characters");
    auto node = Comparison();
    Blanks();
    if (at_ < text_.size()) {
      // Two operands side by side are Excel's space operator, the intersection of ranges, which is
      // not supported.
      if (IsWordChar(text_[at_]) || text_[at_] == '(' || text_[at_] == '\'') {
        throw ParseError("the intersection of ranges");
      }
      throw ParseError(std::string("unexpected '") + text_[at_] + "'");
    }
    return node;
  }

 private:
  // Take and Peek skip blanks first, while Word and the direct text_[at_] tests do not, so no
  // blank may stand inside a reference or before a call's '(': "SUM (1)" reads SUM as a name and
  // then fails.
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  char Peek() {
    Blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  struct Depth {
    // The destructor runs on return and on throw, so depth_ stays balanced either way.
    explicit Depth(int& d) : depth(d) {
      if (++depth > kMaxDepth) throw ParseError("a formula nested too deeply");
    }
    ~Depth() { --depth; }
    int& depth;
  };

  std::unique_ptr<Node> Binary(char op, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
    auto node = MakeNode(Node::Kind::kBinary);
    node->op = op;
    node->args.push_back(std::move(left));
    node->args.push_back(std::move(right));
    return node;
  }

  std::unique_ptr<Node> Comparison() {
    Depth depth(depth_);
    auto left = Concatenation();
    for (;;) {
      Blanks();
      char op = 0;
      // Two-character operators are tested first, so "<=" is not read as '<' followed by '='. The
      // loop is left-associative: 1<2=TRUE is (1<2)=TRUE.
      if (text_.substr(at_, 2) == "<=")
        op = 'l';
      else if (text_.substr(at_, 2) == ">=")
        op = 'g';
      else if (text_.substr(at_, 2) == "<>")
        op = 'n';
      if (op != 0) {
        at_ += 2;
      } else if (at_ < text_.size() && (text_[at_] == '=' || text_[at_] == '<' || text_[at_] == '>')) {
        op = text_[at_++];
      } else {
        return left;
      }
      left = Binary(op, std::move(left), Concatenation());
    }
  }
  // One level of left-associative binary operators: `next` parses the tighter level between them.
  std::unique_ptr<Node> Level(std::string_view ops, std::unique_ptr<Node> (Parser::*next)()) {
    auto left = (this->*next)();
    // Peek skips blanks; ++at_ then consumes the operator character.
    for (char c = Peek(); c != '\0' && ops.find(c) != std::string_view::npos; c = Peek()) {
      ++at_;
      left = Binary(c, std::move(left), (this->*next)());
    }
    return left;
  }
  std::unique_ptr<Node> Concatenation() { return Level("&", &Parser::Additive); }
  std::unique_ptr<Node> Additive() { return Level("+-", &Parser::Multiplicative); }
  std::unique_ptr<Node> Multiplicative() { return Level("*/", &Parser::Power); }
  // Each level is left-associative, so 2^3^2 is (2^3)^2 = 64; and Unary binds tighter than ^, so
  // -2^2 is (-2)^2 = 4.
  std::unique_ptr<Node> Power() { return Level("^", &Parser::Percent); }
  std::unique_ptr<Node> Percent() {
    auto node = Unary();
    // Repeats nest: 50%% is a kPercent of a kPercent, 0.005.
    while (Take('%')) {
      auto percent = MakeNode(Node::Kind::kPercent);
      percent->args.push_back(std::move(node));
      node = std::move(percent);
    }
    return node;
  }
  std::unique_ptr<Node> Unary() {
    Depth depth(depth_);
    const char c = Peek();
    // Signs recurse, so "--1" is two kUnary nodes, each counted by Depth.
    if (c == '-' || c == '+') {
      ++at_;
      auto node = MakeNode(Node::Kind::kUnary);
      node->op = c;
      node->args.push_back(Unary());
      return node;
    }
    return Primary();
  }

  std::unique_ptr<Node> Primary() {
    const char c = Peek();
    if (c == '\0') throw ParseError("the formula ends early");
    if (c == '(') {
      ++at_;
      auto node = Comparison();
      // A ',' here means a union such as (A1,B1), which is not supported.
      if (!Take(')')) throw ParseError(Peek() == ',' ? "a union of references" : "a missing ')'");
      return node;
    }
    if (c == '"') return String();
    if (c == '#') return ErrorLiteral();
    if (c == '{') throw ParseError("an array constant");
    if (c == '[') return Bracketed();
    if (c == '\'') {
      std::string sheet = Quoted();
      if (!Take('!')) throw ParseError("a quoted name without '!'");
      return AfterSheet(std::move(sheet), true);
    }
    if (IsDigit(c) || c == '.') {
      const size_t start = at_;
      std::string_view word = Word();
      // A word of digits is a whole-row reference only when ':' follows at once, as in "1:3";
      // otherwise the position is rewound and read as a number.
      if (!word.empty() && at_ < text_.size() && text_[at_] == ':' && ParseRefEnd(word, false, true)) {
        at_ = start;
        return Reference(std::nullopt);
      }
      at_ = start;
      return Number();
    }
    if (IsWordChar(c)) {
      const size_t start = at_;
      const std::string_view word = Word();
      // An unquoted sheet prefix, as in "Sheet1!A1".
      if (at_ < text_.size() && text_[at_] == '!') {
        ++at_;
        return AfterSheet(std::string(word), false);
      }
      if (at_ < text_.size() && text_[at_] == '(') return Call(StripPrefix(word));
      const std::string upper = platform::UpperAscii(word);
      // TRUE and FALSE are constants only when no '(' or '!' follows; TRUE() is a call.
      if (upper == "TRUE" || upper == "FALSE") {
        auto node = MakeNode(Node::Kind::kBoolean);
        node->boolean = upper == "TRUE";
        return node;
      }
      at_ = start;
      return ReferenceOrName(std::nullopt);
    }
    throw ParseError(std::string("unexpected '") + c + "'");
  }

  static std::string StripPrefix(std::string_view name) {
    // "_xll.Name" becomes "Name", in any case, and only when something follows the prefix.
    if (name.size() > 5 && platform::UpperAscii(name.substr(0, 5)) == "_XLL.") name.remove_prefix(5);
    return std::string(name);
  }

  // After "Sheet!" or "'path'!": a call (the prefix names where the function lives), a reference or a name.
  std::unique_ptr<Node> AfterSheet(std::string sheet, bool quoted) {
    // "Sheet1!#REF!" keeps the error and drops the sheet name.
    if (at_ < text_.size() && (text_[at_] == '#')) {
      auto node = ErrorLiteral();
      return node;
    }
    const size_t start = at_;
    const std::string_view word = Word();
    if (word.empty()) throw ParseError("nothing after '!'");
    // A qualified call keeps only the function's name; the sheet part is dropped.
    if (at_ < text_.size() && text_[at_] == '(') return Call(StripPrefix(word));
    (void)quoted;
    at_ = start;
    return ReferenceOrName(std::move(sheet));
  }

  // "[1]!Name(": a function of a linked add-in; anything else in brackets is an external reference.
  std::unique_ptr<Node> Bracketed() {
    // The bracket contents are skipped unread; only "[...]!Name(" is accepted.
    const size_t close = text_.find(']', at_);
    if (close == std::string_view::npos) throw ParseError("a missing ']'");
    at_ = close + 1;
    if (at_ < text_.size() && text_[at_] == '!') {
      ++at_;
      const std::string_view word = Word();
      if (!word.empty() && at_ < text_.size() && text_[at_] == '(') return Call(StripPrefix(word));
    }
    throw ParseError("an external reference");
  }

  std::unique_ptr<Node> ReferenceOrName(std::optional<std::string> sheet) {
    const size_t start = at_;
    const std::string_view word = Word();
    const bool range_follows = at_ < text_.size() && text_[at_] == ':';
    // Reference is tried first, so "A1" is never a name; a bare column or row counts only when ':'
    // follows.
    if (ParseRefEnd(word, range_follows, range_follows)) {
      at_ = start;
      return Reference(std::move(sheet));
    }
    if (word.empty() || word.find('$') != std::string_view::npos || IsDigit(word[0]) || word[0] == '.') {
      throw ParseError("'" + std::string(word) + "' is not a reference or a name");
    }
    const std::string upper = platform::UpperAscii(word);
    // Words shaped like R1C1 references, such as "R2C3" or "RC", are refused; "R2" alone was
    // already read as an A1 reference.
    if (upper.size() >= 2 && upper[0] == 'R' && (upper[1] == 'C' || IsDigit(upper[1])) &&
        upper.find_first_not_of("RC0123456789[]-") == std::string::npos) {
      throw ParseError("an R1C1 reference");
    }
    auto node = MakeNode(Node::Kind::kName);
    node->text = std::string(word);
    node->sheet = std::move(sheet);
    // Peek skips blanks, so "Table [x]" is refused too.
    if (Peek() == '[') throw ParseError("a structured reference");
    return node;
  }

  std::unique_ptr<Node> Reference(std::optional<std::string> sheet) {
    auto node = MakeNode(Node::Kind::kRef);
    node->sheet = std::move(sheet);
    const std::string_view first = Word();
    const bool range = at_ < text_.size() && text_[at_] == ':';
    // Every caller accepted this same word with the same ':' test first, so the optional holds a
    // value.
    node->from = *ParseRefEnd(first, range, range);
    if (range) {
      ++at_;
      size_t second_start = at_;
      std::string_view second = Word();
      // The second sheet prefix is skipped, not compared with the first.
      if (at_ < text_.size() && text_[at_] == '!') {  // Sheet1!A1:Sheet1!B2
        ++at_;
        second_start = at_;
        second = Word();
      }
      // Both ends must be of one shape: A:B and 1:3 and A1:B2 pass, while A1:B and 1:A1 throw.
      const bool whole = node->from.row == 0 || node->from.col == 0;
      const auto to = ParseRefEnd(second, whole, whole);
      if (!to || (to->row == 0) != (node->from.row == 0) || (to->col == 0) != (node->from.col == 0)) {
        at_ = second_start;
        throw ParseError("a range that does not end in a reference");
      }
      node->to = *to;
      node->has_to = true;
    }
    return node;
  }

  // May be empty when the next character is no word character.
  std::string_view Word() {
    const size_t start = at_;
    while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  std::string Quoted() {
    std::string out;
    ++at_;  // the opening quote
    for (;;) {
      if (at_ >= text_.size()) throw ParseError("a missing closing quote");
      const char c = text_[at_++];
      // A doubled quote is one quote inside the name: 'O''Brien' gives O'Brien.
      if (c == '\'') {
        if (at_ < text_.size() && text_[at_] == '\'') {
          out += '\'';
          ++at_;
          continue;
        }
        return out;
      }
      out += c;
    }
  }

  std::unique_ptr<Node> String() {
    auto node = MakeNode(Node::Kind::kText);
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) throw ParseError("a missing closing '\"'");
      const char c = text_[at_++];
      // As in Quoted, "" inside a string is one '"'.
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          node->text += '"';
          ++at_;
          continue;
        }
        return node;
      }
      node->text += c;
    }
  }

  std::unique_ptr<Node> ErrorLiteral() {
    for (std::string_view literal : kErrorLiterals) {
      if (platform::UpperAscii(text_.substr(at_, literal.size())) == literal) {
        at_ += literal.size();
        auto node = MakeNode(Node::Kind::kError);
        node->text = std::string(literal);
        return node;
      }
    }
    throw ParseError("an unknown error value");
  }

  std::unique_ptr<Node> Number() {
    const size_t start = at_;
    while (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == '.')) ++at_;
    // The exponent is taken only when a digit follows, so in "1E" the 'E' is left unread and the
    // number is 1.
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      size_t e = at_ + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && IsDigit(text_[e])) {
        at_ = e;
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
      }
    }
    const std::string digits(text_.substr(start, at_ - start));
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // A lone "." fails strtod's end test, and a second dot, as in "1.2.3", is refused by the
    // find/rfind test.
    if (digits.empty() || end != digits.c_str() + digits.size() || digits.find('.') != digits.rfind('.')) {
      throw ParseError("'" + digits + "' is not a number");
    }
    auto node = MakeNode(Node::Kind::kNumber);
    node->number = value;
    return node;
  }

  std::unique_ptr<Node> Call(std::string name) {
    Depth depth(depth_);
    auto node = MakeNode(Node::Kind::kCall);
    node->text = std::move(name);
    ++at_;  // '('
    // f() has no arguments; an empty slot, as in f(,), becomes a kMissing node, so f(,) has two.
    if (Take(')')) return node;
    for (;;) {
      const char c = Peek();
      if (c == ',' || c == ')') {
        node->args.push_back(MakeNode(Node::Kind::kMissing));
      } else {
        node->args.push_back(Comparison());
      }
      // Checked after each argument, so the 256th throws.
      if (node->args.size() > 255) throw ParseError("a call with over 255 arguments");
      if (Take(')')) return node;
      if (!Take(',')) throw ParseError("a missing ')' after the arguments of " + node->text);
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

std::unique_ptr<Node> Parse(std::string_view formula) { return Parser(formula).Formula(); }

}  // namespace tallyx::calc
