// Short dates; see short_date.h.
#include "platform/short_date.h"

#include <array>
#include <cctype>
#include <mutex>
#include <vector>

#include "platform/text.h"

namespace tallyx::platform {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
// Starts with Saturday so that a serial's remainder by 7 indexes it directly in FormatDatePattern.
constexpr std::array<std::string_view, 7> kDayNames = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                                       "Wednesday", "Thursday", "Friday"};

// The one process-wide pattern, ISO until SetShortDatePattern changes it; every read and write
// holds the mutex.
struct PatternState {
  std::mutex mutex;
  std::string pattern{kIsoDatePattern};
};

// A function-local static is built on its first use, and C++ makes that initialisation
// thread-safe.
PatternState& State() {
  static PatternState state;
  return state;
}

// One element of a pattern: a run of one picture letter, or literal text.
struct Token {
  char letter = 0;  // 'd', 'M', 'y', 'g' or 0 for literal text
  int width = 0;
  std::string text;
};

// Splits a pattern into picture runs with their widths and into literal text: "dd.MM.yyyy" gives
// dd, ".", MM, ".", yyyy, and "d' de 'MMMM" gives d, " de ", MMMM.
std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == 'd' || c == 'M' || c == 'y' || c == 'g') {
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      tokens.push_back(Token{c, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    std::string text;
    if (c == '\'') {
      size_t j = i + 1;
      while (j < pattern.size() && pattern[j] != '\'') text += pattern[j++];
      // Skips the closing quote; a quote never closed takes the rest of the pattern as text.
      i = j < pattern.size() ? j + 1 : j;
    } else {
      text = std::string(1, c);
      ++i;
    }
    if (!tokens.empty() && tokens.back().letter == 0) {
      tokens.back().text += text;
    } else {
      tokens.push_back(Token{0, 0, std::move(text)});
    }
  }
  return tokens;
}

// Left-pads with zeros to width: (7, 2) gives "07", while width 1 or a longer number leaves the
// digits as they are.
std::string Padded(int value, int width) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return digits;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads up to max_digits digits at pos; nothing when there is none.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, int max_digits) {
  int value = 0;
  int count = 0;
  // Stops at max_digits, so "20261214" read with 4 gives 2026 and leaves pos at the following 1.
  while (pos < text.size() && count < max_digits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// Reads a month name, full or its first three letters.
std::optional<int> ReadMonthName(std::string_view text, size_t& pos) {
  // Each month is tried by its full name first, then by its three-letter form; "Sept" matches
  // "Sep" and leaves pos before the t.
  for (size_t m = 0; m < kMonthNames.size(); ++m) {
    const std::string_view rest = text.substr(pos);
    if (StartsWithNoCase(rest, kMonthNames[m])) {
      pos += kMonthNames[m].size();
      return static_cast<int>(m) + 1;
    }
    if (StartsWithNoCase(rest, kMonthNames[m].substr(0, 3))) {
      pos += 3;
      return static_cast<int>(m) + 1;
    }
  }
  return std::nullopt;
}

void SkipLetters(std::string_view text, size_t& pos) {
  while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
}

// Any character that is no letter, digit, blank or tab, such as '/', '.' or '-'.
bool IsSeparator(char c) { return !std::isalnum(static_cast<unsigned char>(c)) && !IsBlank(c); }

}  // namespace

std::string FormatDatePattern(const Date& date, std::string_view pattern) {
  std::string out;
  for (const Token& token : Tokenize(pattern)) {
    switch (token.letter) {
      case 0: out += token.text; break;
      case 'd':
        // d and dd give the number, ddd the three-letter name, dddd or longer the full name.
        if (token.width <= 2) {
          out += Padded(date.day, token.width);
        } else {
          // Serial 0 (30 December 1899) was a Saturday.
          const int index = ((date.Serial() % 7) + 7) % 7;
          // Adding 7 before the second remainder keeps negative serials in 0 to 6, since C++ gives
          // -1 % 7 as -1: serial -1 becomes 6, Friday.
          const std::string_view name = kDayNames[static_cast<size_t>(index)];
          out += token.width == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'M':
        if (token.width <= 2) {
          out += Padded(date.month, token.width);
        } else {
          const std::string_view name = kMonthNames[static_cast<size_t>(date.month - 1)];
          out += token.width == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'y':
        if (token.width <= 2) {
          // Two-digit year: 2005 gives 5, padded to "05" under yy and left as "5" under y; a width
          // of three or more always gives four digits.
          out += Padded(date.year % 100, token.width);
        } else {
          out += Padded(date.year, 4);
        }
        break;
      default: break;  // era
    }
  }
  return out;
}

std::optional<Date> ParseDatePattern(std::string_view typed, std::string_view pattern) {
  // The typed text is trimmed of blanks and tabs, and pos walks it token by token; any mismatch
  // ends in nothing.
  const std::string trimmed = TrimBlanks(typed);
  const std::string_view text = trimmed;
  std::optional<int> day;
  std::optional<int> month;
  std::optional<int> year;
  size_t pos = 0;
  for (const Token& token : Tokenize(pattern)) {
    switch (token.letter) {
      case 0:
        for (const char c : token.text) {
          // A blank in the pattern matches any run of blanks, even none; any other character must
          // match exactly, except that any separator stands for any other.
          if (IsBlank(c)) {
            while (pos < text.size() && IsBlank(text[pos])) ++pos;
          } else if (pos < text.size() && (text[pos] == c || (IsSeparator(c) && IsSeparator(text[pos])))) {
            ++pos;
          } else {
            return std::nullopt;
          }
        }
        break;
      case 'd':
        if (token.width <= 2) {
          day = ReadNumber(text, pos, 2);
          if (!day) return std::nullopt;
        } else {
          // Day names are skipped, not checked against the date.
          SkipLetters(text, pos);
        }
        break;
      case 'M':
        // M and MM read one or two digits, MMM and longer a month name in either form.
        month = token.width <= 2 ? ReadNumber(text, pos, 2) : ReadMonthName(text, pos);
        if (!month) return std::nullopt;
        break;
      case 'y': {
        const size_t start = pos;
        year = ReadNumber(text, pos, 4);
        if (!year) return std::nullopt;
        // Only a year typed with one or two digits is widened: 29 gives 2029, 30 gives 1930, 5
        // gives 2005; three or four digits stand as typed.
        if (pos - start <= 2) *year += *year < 30 ? 2000 : 1900;
        break;
      }
      default: break;
    }
  }
  // Text left over, or a pattern lacking a day, month or year, gives nothing.
  if (pos != text.size() || !day || !month || !year) return std::nullopt;
  const Date date{*year, *month, *day};
  // Day and month numbers up to 99 reach this point; Date::IsValid decides whether they form a
  // date.
  if (!date.IsValid()) return std::nullopt;
  return date;
}

void SetShortDatePattern(std::string_view pattern) {
  PatternState& state = State();
  const std::lock_guard lock(state.mutex);
  // An empty pattern restores the ISO default.
  state.pattern = pattern.empty() ? std::string(kIsoDatePattern) : std::string(pattern);
}

std::string ShortDatePattern() {
  PatternState& state = State();
  const std::lock_guard lock(state.mutex);
  // Returns a copy taken under the lock, so a caller keeps a whole pattern even if another thread
  // changes it.
  return state.pattern;
}

std::string FormatShortDate(const Date& date) { return FormatDatePattern(date, ShortDatePattern()); }

std::optional<Date> ParseShortDate(std::string_view text) { return ParseDatePattern(text, ShortDatePattern()); }

}  // namespace tallyx::platform
