/*
 * Splits and joins comma texts, and keeps account lists whose ranges are stored as number pairs
 * rather than as written-out members. Expand turns each "first..last" entry into a Range and puts
 * the Skip marker in its place. Format writes a member at the list's width and padding, and
 * Materialise and both visitors read the list through it. The visitors take lookups and key walks
 * as callbacks: single entries are looked up by their lookup codes, and wide ranges go to one walk
 * between bounding keys.
 */
#include "formula/account_list.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::formula {
namespace {

// Counts every control character and the blank as space; '\0' is excluded, so the sentinel that
// `at` returns past the end never reads as a blank.
bool IsSpace(char c) { return c >= 1 && c <= ' '; }

constexpr int kCodeWidth = 6;
// Ranges of at most this many members are looked up member by member; a key walk costs more than a few
// lookups when the range is small.
constexpr uint64_t kLookupRangeLimit = 16;

// The lowest and highest key (as AccountList::Format writes it) among the members first..last that fit in
// 6 characters; nothing when none does. Members of the same sign and digit count sort as their numbers
// (negatives reversed), so the extremes of each such group bound every key.
std::optional<std::pair<std::string, std::string>> CodeKeyBounds(const AccountList& list, int64_t first, int64_t last) {
  // consider clamps one digit-count group to first..last and widens the bounds with the string
  // keys of its two ends. For the range 5..120 the keys are "5     " to "9     ", "10    " to "99
  // " and "100   " to "120   ". As strings the lowest is "10    ", because ' ' sorts before '0',
  // and the highest is "99    ".
  std::optional<std::pair<std::string, std::string>> bounds;
  auto consider = [&](int64_t lo, int64_t hi) {
    lo = std::max(lo, first);
    hi = std::min(hi, last);
    if (lo > hi) return;
    for (const std::string& key : {list.Format(lo), list.Format(hi)}) {
      if (!bounds) {
        bounds.emplace(key, key);
      } else {
        bounds->first = std::min(bounds->first, key);
        bounds->second = std::max(bounds->second, key);
      }
    }
  };
  int64_t power = 1;  // 10^(digits - 1)
  for (int digits = 1; digits <= kCodeWidth; ++digits, power *= 10) {
    consider(digits == 1 ? 0 : power, power * 10 - 1);
    // Negatives stop at five digits because the minus sign makes the key six characters.
    if (digits < kCodeWidth) consider(-(power * 10 - 1), -power);  // the sign takes one character
  }
  return bounds;
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> out;
  size_t p = 0;
  const size_t n = text.size();
  // Lookahead past the end reads '\0', so the doubled-quote test needs no bounds check.
  auto at = [&](size_t i) { return i < n ? text[i] : '\0'; };
  while (p < n && IsSpace(text[p])) ++p;
  while (p < n) {
    std::string entry;
    // A doubled quote gives one quote, and an unclosed quote takes the rest of the text.
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (at(p + 1) == '"') {
            entry.push_back('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        entry.push_back(text[p++]);
      }
    } else {
      const size_t start = p;
      while (p < n && !IsSpace(text[p]) && text[p] != ',') ++p;
      entry.assign(text.substr(start, p - start));
    }
    out.push_back(std::move(entry));
    while (p < n && IsSpace(text[p])) ++p;
    if (at(p) == ',') {
      // Only a comma that is the very last character adds an empty entry: "a," gives "a" and "",
      // while "a, " gives just "a". Between commas an empty entry comes from the unquoted branch:
      // "a,,b" gives "a", "" and "b".
      if (p + 1 == n) out.emplace_back();
      do {
        ++p;
      } while (p < n && IsSpace(text[p]));
    }
  }
  return out;
}

std::string JoinCommaText(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    if (!text.empty() || &entry != &entries.front()) text += ',';
    // Empty entries are written as "" so that splitting gives them back instead of dropping them.
    const bool quoted = entry.empty() || std::any_of(entry.begin(), entry.end(),
                                                     [](char c) { return IsSpace(c) || c == ',' || c == '"'; });
    if (!quoted) {
      text += entry;
      continue;
    }
    text += '"';
    for (char c : entry) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

uint64_t AccountList::Size() const {
  // Skip markers count as entries, and each range adds its Count.
  uint64_t size = entries_.size();
  for (const Range& r : ranges_) size += r.Count();
  return size;
}

std::string AccountList::Format(int64_t number) const {
  std::string text = std::to_string(number);
  const size_t width = static_cast<size_t>(width_);
  // Numbers already at least as wide as the list, such as 1234567 at width 6, are returned
  // unpadded.
  if (text.size() >= width) return text;
  return padding_ == Padding::kZerosLeft ? std::string(width - text.size(), '0') + text
                                         : text + std::string(width - text.size(), ' ');
}

std::optional<std::vector<std::string>> AccountList::Materialise(uint64_t limit) const {
  // The size is checked before building, so a huge range is never written out.
  if (Size() > limit) return std::nullopt;
  std::vector<std::string> all = entries_;
  for (const Range& r : ranges_) {
    for (uint64_t k = 0; k < r.Count(); ++k) all.push_back(Format(r.Member(k)));
  }
  return all;
}

void AccountList::Expand(int width, Padding padding) {
  width_ = width;
  padding_ = padding;
  for (std::string& entry : entries_) {
    if (entry.find("..") == std::string::npos) continue;
    // The first end is the first `width` characters, and the last end starts two characters later.
    // At width 7, "2000000..2999000" gives 2000000 and 2999000.
    const auto first = platform::ParseWholeNumber(std::string_view(entry).substr(0, static_cast<size_t>(width)));
    const size_t end_at = static_cast<size_t>(width) + 2;
    const auto last =
        end_at <= entry.size() ? platform::ParseWholeNumber(std::string_view(entry).substr(end_at)) : std::nullopt;
    // An entry whose ends do not both parse stays as it is; IsInertEntry later keeps it out of
    // lookups.
    if (!first || !last) continue;
    entry = kSkip;
    ranges_.push_back({*first, *last});
  }
}

AccountList GLAccountList(std::string_view argument, int width) {
  AccountList list(SplitCommaText(argument));
  list.ExpandGLRanges(width);
  return list;
}

AccountList CodeAccountList(std::string_view argument) {
  AccountList list(SplitCommaText(argument));
  list.ExpandCodeRanges(6);
  return list;
}

std::string GLLookupCode(std::string_view entry, int width) {
  std::string code = platform::TrimBlanks(entry);
  // At width 7, " 4000 " becomes "0004000"; a longer code is left as it is.
  if (code.size() < static_cast<size_t>(width)) code.insert(0, static_cast<size_t>(width) - code.size(), '0');
  return code;
}

std::string CodeLookupCode(std::string_view entry) {
  std::string code = platform::UpperAscii(platform::Utf8ToCp1252(entry));
  // Pads with blanks or cuts to exactly 6 bytes of the single-byte text.
  code.resize(kCodeWidth, ' ');
  return platform::Cp1252ToUtf8(code);
}

bool IsInertEntry(std::string_view entry) { return entry == kSkip || entry.find("..") != std::string_view::npos; }

bool IsRangeMember(std::string_view code, int width) {
  if (code.size() != static_cast<size_t>(width)) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void VisitGLAccounts(const AccountList& list, const std::function<void(const std::string&)>& lookup,
                     const std::function<void(const std::string&, const std::string&)>& walk) {
  for (const std::string& entry : list.entries()) {
    if (!IsInertEntry(entry)) lookup(GLLookupCode(entry, list.width()));
  }
  for (const AccountList::Range& r : list.ranges()) {
    // An ascending range goes to one walk between its zero-padded ends, with negative members
    // dropped.
    if (r.last > r.first) {
      // Members below zero or wider than the width cannot be account codes of the width.
      const int64_t first = std::max<int64_t>(r.first, 0);
      if (first > r.last) continue;
      walk(list.Format(first), list.Format(r.last));
    } else {
      // A descending range, or one with equal ends, has the two members that Count gives, first
      // and then last, so "5..5" looks up the same code twice.
      lookup(GLLookupCode(list.Format(r.first), list.width()));
      lookup(GLLookupCode(list.Format(r.last), list.width()));
    }
  }
}

void VisitCodeList(const AccountList& list, const CodeFind& find, const CodeWalk& walk,
                   const std::function<void(double)>& add) {
  auto find_member = [&](int64_t number) {
    const std::string member = list.Format(number);
    // Members written wider than 6 characters, such as 1234567 or -123456, find nothing.
    if (member.size() > static_cast<size_t>(kCodeWidth)) return;
    if (const auto value = find(member)) add(*value);
  };
  for (const std::string& entry : list.entries()) {
    if (IsInertEntry(entry)) continue;
    if (const auto value = find(CodeLookupCode(entry))) add(*value);
  }
  for (const AccountList::Range& r : list.ranges()) {
    // Small ranges, including every range with last not above first (whose Count is 2), are looked
    // up member by member.
    if (r.Count() <= kLookupRangeLimit) {
      for (uint64_t k = 0; k < r.Count(); ++k) find_member(r.Member(k));
      continue;
    }
    const auto bounds = CodeKeyBounds(list, r.first, r.last);
    if (!bounds) continue;
    // The walk meets codes in key order, which is not the members' order ("2" sorts after "10"): collect
    // the members it finds and add them by number.
    std::vector<std::pair<int64_t, double>> found;
    walk(bounds->first, bounds->second, [&](const std::string& code, double value) {
      const auto number = platform::ParseWholeNumber(code);
      // Walked codes that are not numbers, or that fall outside first..last, are skipped.
      if (!number || *number < r.first || *number > r.last) return;
      if (platform::TrimBlanks(list.Format(*number)) != code) return;  // "007" or "+7" is no member
      found.emplace_back(*number, value);
    });
    // A stable sort adds members in ascending number order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& member : found) add(member.second);
  }
}

}  // namespace tallyx::formula
