// The in-memory workbook; see memory_workbook.h.
#include "host/memory_workbook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "host/evaluator.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace tallyx::host {
namespace {

// Occurrences of `what` in `text`, found without regard to ASCII case, replaced; returns whether any was.
bool ReplaceAll(std::string& text, std::string_view what, std::string_view replacement) {
  // An empty `what` would match at every position without advancing i, so it is turned away before
  // the loop.
  if (what.empty()) return false;
  const std::string upper_what = platform::UpperAscii(what);
  std::string out;
  bool changed = false;
  size_t i = 0;
  // Matching uses the upper-cased copy while the characters are copied from the original, so the
  // parts that are not replaced keep their case. The replacement is not scanned again. Example:
  // "Sheet1!A1+sheet1!B2" with "SHEET1" replaced by "Data" gives "Data!A1+Data!B2".
  const std::string upper = platform::UpperAscii(text);
  while (i < text.size()) {
    if (upper.compare(i, upper_what.size(), upper_what) == 0) {
      out += replacement;
      i += upper_what.size();
      changed = true;
    } else {
      out += text[i++];
    }
  }
  if (changed) text = std::move(out);
  return changed;
}

// "1-2", "1/2", "1-2-24", "1/2/2024": a day and month (then a year) that exist, as Excel reads a typed date
// under a day-month order. Two-digit years 00 to 29 are 20xx, 30 to 99 are 19xx, as Excel takes them.
std::optional<platform::Date> TypedDate(std::string_view text, int this_year) {
  // A year of -1 means none was typed; each part takes at most four digits.
  int parts[3] = {0, 0, -1};
  size_t digits[3] = {0, 0, 0};
  int part = 0;
  char separator = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (parts[part] < 0) parts[part] = 0;
      if (++digits[part] > 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (c - '0');
    } else if ((c == '-' || c == '/') && part < 2 && digits[part] > 0 && (separator == 0 || separator == c)) {
      separator = c;
      ++part;
    } else {
      return std::nullopt;
    }
  }
  // At least one separator is needed and the last part must have digits, so "12" and "1-" are
  // rejected; the day and the month take at most two digits each.
  if (part == 0 || digits[part] == 0 || digits[0] > 2 || digits[1] > 2) return std::nullopt;
  int year = this_year;
  if (part == 2) {
    if (digits[2] != 2 && digits[2] != 4) return std::nullopt;
    year = parts[2];
    // The year must have two or four digits: "1/2/95" gives 1995, "1-2-24" gives 2024, and
    // "1-2-024" is rejected.
    if (digits[2] == 2) year += year < 30 ? 2000 : 1900;
  }
  // The first part is the day and the second the month, so "1-2" gives the first of February of
  // this_year. A day the month lacks, as in "31-2", fails IsValid.
  const platform::Date date{year, parts[1], parts[0]};
  if (!date.IsValid()) return std::nullopt;
  return date;
}

// A whole text that is a number, as Excel takes a typed one (blanks around it allowed).
std::optional<double> TypedNumber(std::string_view text) {
  const std::string trimmed = platform::TrimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  const char first = trimmed[0];
  // The first character is checked so that strtod cannot read words such as "inf" or "nan". The
  // finite test then rejects "-inf" and overflows such as "1e999".
  if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(trimmed.c_str(), &end);
  // strtod must use up the whole trimmed text, so "12abc" and "1-2" are not numbers.
  if (end == trimmed.c_str() || *end != '\0' || !std::isfinite(number)) return std::nullopt;
  return number;
}

bool SameName(std::string_view a, std::string_view b) { return platform::UpperAscii(a) == platform::UpperAscii(b); }

void CheckSheetName(std::string_view name) {
  if (name.empty() || platform::CharacterCount(name) > 31 || name.find_first_of(":\\/?*[]") != std::string_view::npos ||
      name.front() == '\'' || name.back() == '\'') {
    throw HostError("not a sheet name: " + std::string(name));
  }
}

}  // namespace

// The handle on an added workbook: every call goes to that workbook's first sheet, whichever is active.
class MemoryWorkbook::Added final : public AddedWorkbook {
 public:
  // The handle keeps the workbook's index and looks it up in the owner on every call, instead of
  // holding the Book itself.
  Added(MemoryWorkbook& owner, size_t book) : owner_(owner), book_(book) {}
  std::string SheetName() override { return book().sheets.front().first; }
  // The text is stored as given, without PutEntered's entry rules, so "=1" or "12" stays text
  // here.
  void SetText(Cell cell, std::string_view text) override {
    Put(cell, CellData{platform::Variant::Text(std::string(text)), {}});
  }
  void SetNumber(Cell cell, double number) override { Put(cell, CellData{platform::Variant::Double(number), {}}); }
  // The formula is stored with an empty value; nothing evaluates it at this point.
  void SetFormula(Cell cell, std::string_view formula) override {
    if (formula.empty() || formula.front() != '=') throw FormulaRefused("a formula starts with =");
    Put(cell, CellData{platform::Variant(), std::string(formula)});
  }
  void SetEmpty(Cell cell) override {
    Check(cell);
    sheet().erase(cell);
  }
  void SetBold(Cell cell, bool bold) override { format(cell).bold = bold; }
  void SetNumberFormat(Cell cell, std::string_view number_format) override {
    format(cell).number_format = std::string(number_format);
  }
  void AddName(std::string_view name, std::string_view refers_to) override { DefineNameIn(book(), name, refers_to); }
  // Column fitting and calculation only increment the owner's counters; no cell changes.
  void AutoFitColumns(int, int) override { ++owner_.autofits_; }
  void Calculate() override { ++owner_.sheet_calculations_; }
  void Activate() override { owner_.ActivateWorkbook(book_); }

 private:
  Book& book() { return owner_.books_[book_]; }
  Sheet& sheet() { return book().sheets.front().second; }
  void Put(Cell cell, CellData data) {
    Check(cell);
    sheet()[cell] = std::move(data);
  }
  Format& format(Cell cell) {
    Check(cell);
    // operator[] creates a plain format entry on first access. The key is the upper-cased sheet
    // name with the cell, which is the same key the owner's format methods use.
    return book().formats[{platform::UpperAscii(book().sheets.front().first), cell}];
  }

  MemoryWorkbook& owner_;
  size_t book_;
};

// What Evaluate reads: the active workbook's sheets and names.
class MemoryWorkbook::Context final : public EvaluationContext {
 public:
  explicit Context(MemoryWorkbook& workbook) : workbook_(workbook) {}
  std::optional<platform::Variant> CellValue(std::string_view sheet, Cell cell) const override {
    // An empty sheet name means the active sheet. For an unknown sheet, nullopt is returned and
    // the evaluator turns it into #REF!; an unset cell gives an empty Variant.
    Sheet* found = sheet.empty() ? &workbook_.sheet() : workbook_.FindSheet(sheet);
    if (!found) return std::nullopt;
    const auto data = found->find(cell);
    return data == found->end() ? platform::Variant() : data->second.value;
  }
  std::optional<std::string> NameTarget(std::string_view name) const override {
    const auto& names = workbook_.book().names;
    // Names are stored under upper-cased keys by DefineNameIn, so a name in any case is found.
    const auto found = names.find(platform::UpperAscii(name));
    if (found == names.end()) return std::nullopt;
    return found->second;
  }

 private:
  MemoryWorkbook& workbook_;
};

// The object starts with one workbook holding "Sheet1", which is active with A1 selected.
MemoryWorkbook::MemoryWorkbook() { NewWorkbook(); }

MemoryWorkbook::Sheet* MemoryWorkbook::FindSheet(std::string_view name) { return FindSheetIn(book(), name); }

// A linear search that ignores ASCII case; the first match in sheet order is returned.
MemoryWorkbook::Sheet* MemoryWorkbook::FindSheetIn(Book& book, std::string_view name) {
  for (auto& [sheet_name, sheet_cells] : book.sheets) {
    if (SameName(sheet_name, name)) return &sheet_cells;
  }
  return nullptr;
}

std::vector<std::string> MemoryWorkbook::SheetNames() const {
  std::vector<std::string> names;
  for (const auto& [name, unused] : books_[active_].sheets) names.push_back(name);
  return names;
}

void MemoryWorkbook::RenameSheet(std::string_view from, std::string_view to) {
  CheckSheetName(to);
  // Renaming a sheet to the same name in another case is allowed; only a different sheet that
  // already has the name is refused.
  if (!SameName(from, to) && FindSheet(to)) throw HostError("a sheet is already named " + std::string(to));
  for (auto& [name, unused] : book().sheets) {
    if (!SameName(name, from)) continue;
    std::map<std::pair<std::string, Cell>, Format> formats;
    // Map keys are const, so the formats are copied into a new map, and only the entries of the
    // renamed sheet get the new upper-cased name.
    for (auto& [key, format] : book().formats)
      formats[{key.first == platform::UpperAscii(from) ? platform::UpperAscii(to) : key.first, key.second}] = format;
    book().formats = std::move(formats);
    name = std::string(to);
    return;
  }
  // Reached only when no sheet matched; in that case neither names nor formats have changed.
  throw HostError("no sheet named " + std::string(from));
}

MemoryWorkbook::Sheet& MemoryWorkbook::SheetNamed(std::string_view name) {
  Sheet* found = FindSheet(name);
  if (!found) throw HostError("no sheet named " + std::string(name));
  return *found;
}

bool MemoryWorkbook::HasSheet(std::string_view name) const {
  // FindSheet only reads, so the const_cast lets this const method reuse it.
  return const_cast<MemoryWorkbook*>(this)->FindSheet(name) != nullptr;
}

void MemoryWorkbook::AddSheet(std::string_view name) {
  CheckSheetName(name);
  // A duplicate is detected whatever its case, so "sheet1" cannot be added next to "Sheet1".
  if (FindSheet(name)) throw HostError("a sheet is already named " + std::string(name));
  book().sheets.emplace_back(std::string(name), Sheet());
}

platform::Variant MemoryWorkbook::Value(std::string_view sheet_name, Cell cell) {
  Check(cell);
  Sheet& cells = SheetNamed(sheet_name);
  const auto found = cells.find(cell);
  return found == cells.end() ? platform::Variant() : found->second.value;
}

// Unlike the one-argument SetValue, the value is stored as given, with no entry rules applied; an
// empty value removes the cell.
void MemoryWorkbook::SetValue(std::string_view sheet_name, Cell cell, const platform::Variant& value) {
  Check(cell);
  Sheet& cells = SheetNamed(sheet_name);
  if (value.IsEmpty()) {
    cells.erase(cell);
  } else {
    cells[cell] = CellData{value, {}};
  }
}

void MemoryWorkbook::SetFormula(std::string_view sheet_name, Cell cell, std::string_view formula) {
  Check(cell);
  PutFormula(SheetNamed(sheet_name), cell, formula);
}

void MemoryWorkbook::SetComputedValue(std::string_view sheet_name, Cell cell, const platform::Variant& value) {
  Check(cell);
  // The formula is kept and only the value is replaced; operator[] creates the cell if it is
  // absent.
  SheetNamed(sheet_name)[cell].value = value;
}

void MemoryWorkbook::DefineName(std::string_view name, std::string_view refers_to) {
  DefineNameIn(book(), name, refers_to);
}

void MemoryWorkbook::DefineNameIn(Book& book, std::string_view name, std::string_view refers_to) {
  // Names are validated with the evaluator's own rule, so every stored name can be read back by
  // Evaluate.
  if (!IsValidWorkbookName(name)) throw HostError("not a name: " + std::string(name));
  if (refers_to.empty() || refers_to.front() != '=') {
    throw HostError("the target of " + std::string(name) + " is no formula (it starts with =)");
  }
  // Redefining a name in any case replaces both the target and the remembered spelling, which
  // keeps the two maps on the same keys for at() in Names.
  book.names[platform::UpperAscii(name)] = std::string(refers_to);
  book.name_spellings[platform::UpperAscii(name)] = std::string(name);
}

std::vector<std::pair<std::string, std::string>> MemoryWorkbook::Names() const {
  std::vector<std::pair<std::string, std::string>> names;
  const Book& active = books_[active_];
  for (const auto& [upper, target] : active.names) names.emplace_back(active.name_spellings.at(upper), target);
  return names;
}

bool MemoryWorkbook::Bold(std::string_view sheet_name, Cell cell) {
  // SheetNamed is called only for its throw when the sheet is unknown.
  SheetNamed(sheet_name);
  const auto found = book().formats.find({platform::UpperAscii(sheet_name), cell});
  return found != book().formats.end() && found->second.bold;
}

void MemoryWorkbook::SetBold(std::string_view sheet_name, Cell cell, bool bold) {
  Check(cell);
  SheetNamed(sheet_name);
  book().formats[{platform::UpperAscii(sheet_name), cell}].bold = bold;
}

std::string MemoryWorkbook::NumberFormat(std::string_view sheet_name, Cell cell) {
  SheetNamed(sheet_name);
  const auto found = book().formats.find({platform::UpperAscii(sheet_name), cell});
  return found == book().formats.end() ? std::string() : found->second.number_format;
}

void MemoryWorkbook::SetNumberFormat(std::string_view sheet_name, Cell cell, std::string_view format) {
  Check(cell);
  SheetNamed(sheet_name);
  book().formats[{platform::UpperAscii(sheet_name), cell}].number_format = std::string(format);
}

// Two ordered sequences are merged: the sheet's cells, and the formats whose key starts with this
// sheet's upper-cased name. Each cell is visited once, with empty content or a plain format
// filling the side that is missing. Example: data at A1 and formats at A1 and B1 give two visits,
// A1 with both and B1 with its format only.
void MemoryWorkbook::ForEachCell(std::string_view sheet_name, const std::function<void(const CellView&)>& visit) {
  const Sheet& cells = SheetNamed(sheet_name);
  const std::string upper = platform::UpperAscii(sheet_name);
  const auto& formats = book().formats;
  static const CellData kEmpty;
  static const Format kPlain;
  // Cell{0, 0} sorts before every cell that Check allows, so this is the first format of this
  // sheet.
  auto format = formats.lower_bound({upper, Cell{0, 0}});
  auto data = cells.begin();
  while (true) {
    const bool more_formats = format != formats.end() && format->first.first == upper;
    if (data == cells.end() && !more_formats) break;
    Cell cell;
    // The data cell is taken when it comes first or ties with the format cell; the has_ flags then
    // advance whichever sides matched.
    if (data != cells.end() && (!more_formats || data->first <= format->first.second)) {
      cell = data->first;
    } else {
      cell = format->first.second;
    }
    const bool has_data = data != cells.end() && data->first == cell;
    const bool has_format = more_formats && format->first.second == cell;
    const CellData& content = has_data ? data->second : kEmpty;
    const Format& look = has_format ? format->second : kPlain;
    visit(CellView{cell, content.value, content.formula, look.bold, look.number_format});
    if (has_data) ++data;
    if (has_format) ++format;
  }
}

void MemoryWorkbook::Check(Cell cell) {
  // These are Excel's grid limits: 1,048,576 rows and 16,384 columns.
  if (cell.row < 1 || cell.row > 1048576 || cell.column < 1 || cell.column > 16384) {
    throw HostError("no such cell: row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column));
  }
}

std::optional<Cell> MemoryWorkbook::ActiveCell() { return selection_.first; }

std::optional<Range> MemoryWorkbook::Selection() {
  if (!selection_is_cells_) return std::nullopt;
  return selection_;
}

void MemoryWorkbook::Select(Range range) { SelectAreas({range}); }

void MemoryWorkbook::SelectAreas(std::vector<Range> areas) {
  // Every corner is checked before anything is assigned, so a bad area leaves the selection as it
  // was.
  if (areas.empty()) throw HostError("a selection has at least one area");
  for (const Range& area : areas) {
    Check(area.first);
    Check(area.last);
  }
  selection_ = areas.front();
  areas_ = std::move(areas);
  selection_is_cells_ = true;
}

std::vector<Range> MemoryWorkbook::SelectionAreas() {
  if (!selection_is_cells_) return {};
  return areas_;
}

Range MemoryWorkbook::UsedRange() {
  const Sheet& cells = sheet();
  // An empty sheet reports A1, as Excel does.
  if (cells.empty()) return Range{{1, 1}, {1, 1}};
  // The cells are ordered row first, so the first and last keys give the rows; the columns still
  // need the full scan.
  Range used{cells.begin()->first, cells.rbegin()->first};
  for (const auto& [cell, data] : cells) {
    used.first.column = std::min(used.first.column, cell.column);
    used.last.column = std::max(used.last.column, cell.column);
  }
  return used;
}

// Row by row from the first stored cell at or after the range's left edge, so that the cost follows the
// cells held rather than the cells asked for.
std::vector<std::vector<std::string>> MemoryWorkbook::Formulas(Range range) {
  Check(range.first);
  Check(range.last);
  const Sheet& cells = sheet();
  // A reversed range makes width and the row count negative, and the max calls turn them into
  // empty results instead of huge sizes.
  const int width = range.last.column - range.first.column + 1;
  std::vector<std::vector<std::string>> formulas;
  formulas.reserve(static_cast<size_t>(std::max(range.last.row - range.first.row + 1, 0)));
  for (int row = range.first.row; row <= range.last.row; ++row) {
    std::vector<std::string>& line = formulas.emplace_back(static_cast<size_t>(std::max(width, 0)));
    // The search starts at the left edge and stops at the next row or past the right edge. For
    // B2:D3 with B2, D2 and A3 stored, the rows are [B2, "", D2] and ["", "", ""].
    for (auto it = cells.lower_bound(Cell{row, range.first.column});
         it != cells.end() && it->first.row == row && it->first.column <= range.last.column; ++it) {
      line[static_cast<size_t>(it->first.column - range.first.column)] = FormulaText(it->second);
    }
  }
  return formulas;
}

platform::Variant MemoryWorkbook::Value(Cell cell) {
  Check(cell);
  const auto found = sheet().find(cell);
  return found == sheet().end() ? platform::Variant() : found->second.value;
}

void MemoryWorkbook::SetValue(Cell cell, const platform::Variant& value) {
  Check(cell);
  // The one-argument form applies Excel's entry rules through PutEntered on the active sheet.
  PutEntered(sheet(), cell, value);
}

void MemoryWorkbook::SetText(Cell cell, std::string_view text) {
  Check(cell);
  // The text is stored raw; an empty text removes the cell.
  if (text.empty()) {
    sheet().erase(cell);
  } else {
    sheet()[cell] = CellData{platform::Variant::Text(std::string(text)), {}};
  }
}

// Excel's entry rules for a text: an apostrophe keeps what follows as text; a number becomes a number; a
// leading = + - or @ makes a formula (whose value is worked out here, since nothing else would); a day and
// month become a date. Values of other types are stored as they are.
void MemoryWorkbook::PutEntered(Sheet& cells, Cell cell, const platform::Variant& value) {
  if (value.type() != platform::VariantType::kText) {
    if (value.IsEmpty()) {
      cells.erase(cell);
    } else {
      cells[cell] = CellData{value, {}};
    }
    return;
  }
  const std::string& text = value.text();
  if (text.empty()) {
    cells.erase(cell);
  } else if (text[0] == '\'') {
    cells[cell] = CellData{platform::Variant::Text(text.substr(1)), {}};
  } else if (const auto number = TypedNumber(text)) {
    cells[cell] = CellData{platform::Variant::Double(*number), {}};
  } else if (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@') {
    // "=A1" is kept, "@A1" becomes "=A1", and "+A1" becomes "=+A1".
    const std::string formula = text[0] == '=' ? text : text[0] == '@' ? "=" + text.substr(1) : "=" + text;
    platform::Variant result;
    try {
      result = Evaluate(formula);
    } catch (const HostError&) {
      // A HostError during evaluation still stores the formula, with #VALUE! as its value.
      result = platform::Variant::Error(kErrorValue);
    }
    cells[cell] = CellData{result, formula};
  } else if (const auto date = TypedDate(text, clock.Today().year)) {
    cells[cell] = CellData{platform::Variant::FromDate(*date), {}};
  } else {
    cells[cell] = CellData{value, {}};
  }
}

std::string MemoryWorkbook::Formula(Cell cell) {
  Check(cell);
  const auto found = sheet().find(cell);
  if (found == sheet().end()) return {};
  return FormulaText(found->second);
}

// A stored formula wins. Otherwise errors are written as their literal, "#N/A" and so on, and
// other values through AsText.
std::string MemoryWorkbook::FormulaText(const CellData& data) {
  if (!data.formula.empty()) return data.formula;
  const platform::Variant& value = data.value;
  if (value.type() == platform::VariantType::kError) return ErrorLiteralText(value.error());  // as Excel writes it
  return platform::AsText(value);
}

void MemoryWorkbook::SetFormula(Cell cell, std::string_view formula) {
  Check(cell);
  PutFormula(sheet(), cell, formula);
}

void MemoryWorkbook::PutFormula(Sheet& cells, Cell cell, std::string_view formula) {
  // A text starting with "=" is stored as a formula with no value yet. Anything else is a number
  // only when strtod reads all of it, with no trimming, so " 5" stays text.
  if (formula.empty()) {
    cells.erase(cell);
  } else if (formula[0] == '=') {
    cells[cell] = CellData{platform::Variant(), std::string(formula)};
  } else {
    char* end = nullptr;
    const std::string text(formula);
    const double number = std::strtod(text.c_str(), &end);
    const bool is_number = end != text.c_str() && *end == '\0';
    cells[cell] = CellData{is_number ? platform::Variant::Double(number) : platform::Variant::Text(text), {}};
  }
}

void MemoryWorkbook::SetComputedValue(Cell cell, const platform::Variant& value) {
  Check(cell);
  sheet()[cell].value = value;
}

platform::Variant MemoryWorkbook::Evaluate(std::string_view expression) {
  // A Context is built for each call, so the expression always reads the workbook that is active
  // at that moment.
  return EvaluateExpression(expression, Context(*this));
}

void MemoryWorkbook::NewWorkbook() {
  // Each new workbook starts with "Sheet1" and becomes active with A1 selected.
  books_.emplace_back();
  books_.back().sheets.emplace_back("Sheet1", Sheet());
  ActivateWorkbook(books_.size() - 1);
}

std::unique_ptr<AddedWorkbook> MemoryWorkbook::AddWorkbook(std::string_view first_sheet) {
  // The sheet name is checked before the workbook is added, so a bad name adds nothing; the new
  // workbook is then active.
  CheckSheetName(first_sheet);
  NewWorkbook();
  books_.back().sheets.front().first = std::string(first_sheet);
  return std::make_unique<Added>(*this, books_.size() - 1);
}

void MemoryWorkbook::ActivateWorkbook(size_t index) {
  // Activation resets the selection to A1 as one cell area.
  if (index >= books_.size()) throw HostError("no workbook " + std::to_string(index));
  active_ = index;
  selection_ = Range{Cell{1, 1}, Cell{1, 1}};
  areas_ = {selection_};
  selection_is_cells_ = true;
}

void MemoryWorkbook::Replace(std::string_view what, std::string_view replacement) {
  // Only the active sheet is searched. Formulas are edited in place without being evaluated again,
  // so their stored values remain; text values are replaced only when a match was found; other
  // values are left alone.
  for (auto& [cell, data] : sheet()) {
    if (!data.formula.empty()) {
      ReplaceAll(data.formula, what, replacement);
    } else if (data.value.type() == platform::VariantType::kText) {
      std::string text = data.value.text();
      if (ReplaceAll(text, what, replacement)) data.value = platform::Variant::Text(std::move(text));
    }
  }
}

}  // namespace tallyx::host
