// The in-memory workbook; see memory_workbook.h.
#include "host/memory_workbook.h"

#include <algorithm>
#include <cstdlib>

#include "host/evaluator.h"
#include "platform/text.h"

namespace tallyx::host {
namespace {

// Occurrences of `what` in `text`, found without regard to ASCII case, replaced; returns whether any was.
bool ReplaceAll(std::string& text, std::string_view what, std::string_view replacement) {
  if (what.empty()) return false;
  const std::string upper_what = platform::UpperAscii(what);
  std::string out;
  bool changed = false;
  size_t i = 0;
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

bool SameName(std::string_view a, std::string_view b) { return platform::UpperAscii(a) == platform::UpperAscii(b); }

}  // namespace

// What Evaluate reads: the active workbook's sheets and names.
class MemoryWorkbook::Context final : public EvaluationContext {
 public:
  explicit Context(MemoryWorkbook& workbook) : workbook_(workbook) {}
  std::optional<platform::Variant> CellValue(std::string_view sheet, Cell cell) const override {
    Sheet* found = sheet.empty() ? &workbook_.sheet() : workbook_.FindSheet(sheet);
    if (!found) return std::nullopt;
    const auto data = found->find(cell);
    return data == found->end() ? platform::Variant() : data->second.value;
  }
  std::optional<std::string> NameTarget(std::string_view name) const override {
    const auto& names = workbook_.book().names;
    const auto found = names.find(platform::UpperAscii(name));
    if (found == names.end()) return std::nullopt;
    return found->second;
  }

 private:
  MemoryWorkbook& workbook_;
};

MemoryWorkbook::MemoryWorkbook() { NewWorkbook(); }

MemoryWorkbook::Sheet* MemoryWorkbook::FindSheet(std::string_view name) {
  for (auto& [sheet_name, sheet_cells] : book().sheets) {
    if (SameName(sheet_name, name)) return &sheet_cells;
  }
  return nullptr;
}

MemoryWorkbook::Sheet& MemoryWorkbook::SheetNamed(std::string_view name) {
  Sheet* found = FindSheet(name);
  if (!found) throw HostError("no sheet named " + std::string(name));
  return *found;
}

bool MemoryWorkbook::HasSheet(std::string_view name) const {
  return const_cast<MemoryWorkbook*>(this)->FindSheet(name) != nullptr;
}

void MemoryWorkbook::AddSheet(std::string_view name) {
  size_t characters = 0;
  for (char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (name.empty() || characters > 31 || name.find_first_of(":\\/?*[]") != std::string_view::npos ||
      name.front() == '\'' || name.back() == '\'') {
    throw HostError("not a sheet name: " + std::string(name));
  }
  if (FindSheet(name)) throw HostError("a sheet is already named " + std::string(name));
  book().sheets.emplace_back(std::string(name), Sheet());
}

platform::Variant MemoryWorkbook::Value(std::string_view sheet_name, Cell cell) {
  Check(cell);
  Sheet& cells = SheetNamed(sheet_name);
  const auto found = cells.find(cell);
  return found == cells.end() ? platform::Variant() : found->second.value;
}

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
  SheetNamed(sheet_name)[cell].value = value;
}

void MemoryWorkbook::DefineName(std::string_view name, std::string_view refers_to) {
  if (!IsValidWorkbookName(name)) throw HostError("not a name: " + std::string(name));
  if (refers_to.empty() || refers_to.front() != '=') {
    throw HostError("the target of " + std::string(name) + " is no formula (it starts with =)");
  }
  book().names[platform::UpperAscii(name)] = std::string(refers_to);
}

void MemoryWorkbook::Check(Cell cell) {
  if (cell.row < 1 || cell.row > 1048576 || cell.column < 1 || cell.column > 16384) {
    throw HostError("no such cell: row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column));
  }
}

std::optional<Cell> MemoryWorkbook::ActiveCell() { return selection_.first; }

std::optional<Range> MemoryWorkbook::Selection() {
  if (!selection_is_cells_) return std::nullopt;
  return selection_;
}

void MemoryWorkbook::Select(Range range) {
  Check(range.first);
  Check(range.last);
  selection_ = range;
  selection_is_cells_ = true;
}

platform::Variant MemoryWorkbook::Value(Cell cell) {
  Check(cell);
  const auto found = sheet().find(cell);
  return found == sheet().end() ? platform::Variant() : found->second.value;
}

std::optional<Range> MemoryWorkbook::UsedRange() {
  std::optional<Range> used;
  for (const auto& [cell, data] : sheet()) {
    if (data.value.IsEmpty() && data.formula.empty()) continue;
    if (!used) {
      used = Range{cell, cell};
      continue;
    }
    used->first = {std::min(used->first.row, cell.row), std::min(used->first.column, cell.column)};
    used->last = {std::max(used->last.row, cell.row), std::max(used->last.column, cell.column)};
  }
  return used;
}

void MemoryWorkbook::SetValue(Cell cell, const platform::Variant& value) {
  Check(cell);
  if (value.IsEmpty()) {
    sheet().erase(cell);
  } else {
    sheet()[cell] = CellData{value, {}};
  }
}

std::string MemoryWorkbook::Formula(Cell cell) {
  Check(cell);
  const auto found = sheet().find(cell);
  if (found == sheet().end()) return {};
  if (!found->second.formula.empty()) return found->second.formula;
  const platform::Variant& value = found->second.value;
  if (value.type() == platform::VariantType::kError) return ErrorLiteralText(value.error());  // as Excel writes it
  return platform::AsText(value);
}

void MemoryWorkbook::SetFormula(Cell cell, std::string_view formula) {
  Check(cell);
  PutFormula(sheet(), cell, formula);
}

void MemoryWorkbook::PutFormula(Sheet& cells, Cell cell, std::string_view formula) {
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
  return EvaluateExpression(expression, Context(*this));
}

void MemoryWorkbook::NewWorkbook() {
  books_.emplace_back();
  books_.back().sheets.emplace_back("Sheet1", Sheet());
  active_ = books_.size() - 1;
  selection_ = Range{Cell{1, 1}, Cell{1, 1}};
  selection_is_cells_ = true;
}

void MemoryWorkbook::Replace(std::string_view what, std::string_view replacement) {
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
