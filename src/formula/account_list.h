// Account lists: the Account argument of the worksheet functions and views. A comma text of codes and
// ranges ("1000000, 2000000..2999000, 8400000") is split into entries; each range entry is replaced by the
// marker "Skip" and its members are appended after every entry, range by range, in ascending order.
//
// Members are not materialised: a range of ten million accounts is two numbers. Consumers either walk the
// members (bounded by the caller) or, for GL lookups, walk the keys that exist in the range (see
// VisitGLAccounts), which adds exactly what the expanded list would add, since members that are not
// accounts add nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx::formula {

inline constexpr const char* kSkip = "Skip";

// Splits a text by the comma-text convention of a string list: entries are separated by commas and by
// blanks, an entry in double quotes may hold blanks (two double quotes stand for one), and a comma at the
// very end adds an empty entry.
std::vector<std::string> SplitCommaText(std::string_view text);
// The inverse: entries joined by commas, an entry that is empty or holds a blank, a comma or a double quote
// put in double quotes (its double quotes doubled), so that SplitCommaText gives the same entries back.
std::string JoinCommaText(const std::vector<std::string>& entries);

class AccountList {
 public:
  enum class Padding { kZerosLeft, kBlanksRight };
  struct Range {
    int64_t first;
    int64_t last;
    // Members in list order: first..last, or just first and then last when last is not above first.
    uint64_t Count() const { return last > first ? static_cast<uint64_t>(last - first) + 1 : 2; }
    int64_t Member(uint64_t k) const {
      return last > first ? first + static_cast<int64_t>(k) : (k == 0 ? first : last);
    }
  };

  AccountList() = default;
  explicit AccountList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  // The entries as written, expanded ranges replaced by "Skip".
  const std::vector<std::string>& entries() const { return entries_; }
  // The appended members, range by range.
  const std::vector<Range>& ranges() const { return ranges_; }
  int width() const { return width_; }
  Padding padding() const { return padding_; }

  // Entries plus members.
  uint64_t Size() const;
  // A member written at the list's width: zeros on the left for GL lists, blanks on the right for code lists
  // (a number of at least the width is left as it is).
  std::string Format(int64_t number) const;
  // The whole expanded list as texts, or nothing when it would hold more than `limit` entries.
  std::optional<std::vector<std::string>> Materialise(uint64_t limit) const;

  // Replaces each range entry ("1000000..1999000": the first `width` characters, "..", the end) whose two
  // ends are integers by "Skip" and records its members.
  void ExpandGLRanges(int width) { Expand(width, Padding::kZerosLeft); }
  void ExpandCodeRanges(int width) { Expand(width, Padding::kBlanksRight); }

 private:
  void Expand(int width, Padding padding);

  std::vector<std::string> entries_;
  std::vector<Range> ranges_;
  int width_ = 0;
  Padding padding_ = Padding::kZerosLeft;
};

// An argument as a GL account list: split, ranges expanded at `width`.
AccountList GLAccountList(std::string_view argument, int width);
// An argument as a customer or supplier code list: split, ranges expanded at width 6.
AccountList CodeAccountList(std::string_view argument);

// The key a GL entry is looked up with: trimmed, and padded on the left with zeros to `width` when shorter.
std::string GLLookupCode(std::string_view entry, int width);
// The key a customer or supplier entry is looked up with: upper-cased, padded with blanks or cut to 6
// characters of the files' single-byte code page (so a code with accented letters is cut where the file's
// key is); the result is UTF-8 again.
std::string CodeLookupCode(std::string_view entry);

// True for entries that name nothing: the "Skip" marker (compared before any upper-casing, so that a code
// SKIP typed in a list is the only way to reach a customer coded SKIP) and entries that still hold ".."
// after expansion, which a lookup would otherwise cut to their first code.
bool IsInertEntry(std::string_view entry);

// The value an account contributes, or nothing when `code` names no account.
using CodeFind = std::function<std::optional<double>(const std::string& code)>;
// Visits, in key order, every account whose code lies between `low` and `high` (both padded to 6,
// inclusive), calling `each` with its code (trimmed) and value.
using CodeWalk = std::function<void(const std::string& low, const std::string& high,
                                    const std::function<void(const std::string& code, double value)>& each)>;

// Adds the value of every customer or supplier of a code list through `add`, in the order of the expanded
// list: the entries as written, then each range's members in ascending order. A member wider than 6
// characters finds nothing (cutting it would count one account for many members). Small ranges are looked
// up member by member; larger ones by one key walk over the codes their members can have, never a lookup
// per member.
void VisitCodeList(const AccountList& list, const CodeFind& find, const CodeWalk& walk,
                   const std::function<void(double)>& add);

// Visits the GL accounts of a list in list order: `lookup` for each entry that is not inert (IsInertEntry) (as
// GLLookupCode), then for each range the accounts that exist in it, through `walk(first_code, last_code)`, which visits
// every account whose code lies between the two (inclusive) in key order. Only codes of exactly `width` digits are
// range members, so `walk` callers filter on IsRangeMember.
void VisitGLAccounts(const AccountList& list, const std::function<void(const std::string&)>& lookup,
                     const std::function<void(const std::string&, const std::string&)>& walk);
// True when `code` is a member a GL range of this width could produce: exactly `width` decimal digits.
bool IsRangeMember(std::string_view code, int width);

}  // namespace tallyx::formula
