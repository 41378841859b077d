// The building blocks of the account details pages; see details_parts.h.
#include "views/details_parts.h"

#include <utility>

#include "pastel/gl.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::views {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

// Plain text items are never checked and carry no options.
DetailItem Text(std::string label, std::string value) {
  return {std::move(label), std::move(value), ItemKind::kText, false, {}};
}
DetailItem Check(std::string label, bool checked) { return {std::move(label), "", ItemKind::kCheck, checked, {}}; }
// The value becomes the text of the selected option; an index below 0 or past the end, such as 2
// with two options, leaves it empty.
DetailItem Choice(std::string label, std::vector<std::string> options, int selected) {
  DetailItem item{std::move(label), "", ItemKind::kChoice, false, std::move(options)};
  if (selected >= 0 && static_cast<size_t>(selected) < item.options.size()) item.value = item.options[selected];
  return item;
}

std::string Fixed(double value, int decimals) { return platform::FixedNumberText(value, decimals); }

// Example: a stored -1 or 16 gives 2, while a stored 4 stays 4.
int Decimals(int stored) { return stored >= 0 && stored <= 15 ? stored : 2; }

// The first column keeps the default alignment and settings and holds labels; each later column is
// right aligned with the given decimals and thousands separators. Name and caption are the same
// text.
dialogs::GridModel MakeGrid(std::initializer_list<const char*> captions, int decimals) {
  dialogs::GridModel grid;
  bool first = true;
  for (const char* caption : captions) {
    dialogs::GridColumn column;
    column.name = caption;
    column.caption = caption;
    if (!first) {
      column.align = dialogs::CellAlign::kRight;
      column.decimals = decimals;
      column.thousands = true;
    }
    first = false;
    grid.AddColumn(std::move(column));
  }
  return grid;
}

GridCell Num(double value) { return GridCell::Number(value); }
GridCell NonZero(double value) { return value != 0 ? GridCell::Number(value) : GridCell(); }
GridCell Label(const std::string& text) { return GridCell::Text(text); }

std::string Trimmed(const std::string& text) { return platform::TrimBlanks(text); }

// FindCategory returns 0 when found, and the description is then read from the file's current
// record.
std::string CategoryDescription(PastelFile* file, int64_t number) {
  if (pastel::FindCategory(file, number) != 0) return "";
  return Trimmed(pastel::Category(*file).Description());
}

std::string AccountDescription(PastelFile* accmas, const std::string& code) {
  // A blank code skips the lookup and gives an empty text.
  if (platform::TrimBlanks(code).empty() || pastel::FindAccount(accmas, code) != 0) return "";
  return Trimmed(pastel::Accmas(*accmas).Description());
}

// The per-period balances grid of customers and suppliers, in the account's currency.

const PastelFile& OrAbsent(const PastelFile* file, FileId id) { return file ? *file : PastelFile::Absent(id); }

}  // namespace tallyx::views
