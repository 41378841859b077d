#include "formula/account_list.h"

#include <charconv>
#include <limits>

#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::formula {
namespace {

bool IsSpace(char c) { return c >= 1 && c <= ' '; }

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> out;
  size_t p = 0;
  const size_t n = text.size();
  auto at = [&](size_t i) { return i < n ? text[i] : '\0'; };
  while (p < n && IsSpace(text[p])) ++p;
  while (p < n) {
    std::string entry;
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
      if (p + 1 == n) out.emplace_back();
      do {
        ++p;
      } while (p < n && IsSpace(text[p]));
    }
  }
  return out;
}

uint64_t AccountList::Size() const {
  uint64_t size = entries_.size();
  for (const Range& r : ranges_) size += r.Count();
  return size;
}

std::string AccountList::Format(int64_t number) const {
  std::string text = std::to_string(number);
  const size_t width = static_cast<size_t>(width_);
  if (text.size() >= width) return text;
  return padding_ == Padding::kZerosLeft ? std::string(width - text.size(), '0') + text
                                         : text + std::string(width - text.size(), ' ');
}

std::optional<std::vector<std::string>> AccountList::Materialise(uint64_t limit) const {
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
    const auto first = platform::ParseWholeNumber(std::string_view(entry).substr(0, static_cast<size_t>(width)));
    const size_t end_at = static_cast<size_t>(width) + 2;
    const auto last =
        end_at <= entry.size() ? platform::ParseWholeNumber(std::string_view(entry).substr(end_at)) : std::nullopt;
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
  if (code.size() < static_cast<size_t>(width)) code.insert(0, static_cast<size_t>(width) - code.size(), '0');
  return code;
}

std::string CodeLookupCode(std::string_view entry) {
  std::string code = platform::UpperAscii(entry);
  code.resize(6, ' ');
  return code;
}

bool IsRangeMember(std::string_view code, int width) {
  if (code.size() != static_cast<size_t>(width)) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void VisitGLAccounts(const AccountList& list, const std::function<void(const std::string&)>& lookup,
                     const std::function<void(const std::string&, const std::string&)>& walk) {
  for (const std::string& entry : list.entries()) lookup(GLLookupCode(entry, list.width()));
  for (const AccountList::Range& r : list.ranges()) {
    if (r.last > r.first) {
      // Members below zero or wider than the width cannot be account codes of the width.
      const int64_t first = std::max<int64_t>(r.first, 0);
      if (first > r.last) continue;
      walk(list.Format(first), list.Format(r.last));
    } else {
      lookup(GLLookupCode(list.Format(r.first), list.width()));
      lookup(GLLookupCode(list.Format(r.last), list.width()));
    }
  }
}

}  // namespace tallyx::formula
