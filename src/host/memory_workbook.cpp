#include "host/memory_workbook.h"

#include <cstdlib>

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

}  // namespace

MemoryWorkbook::MemoryWorkbook() { NewWorkbook(); }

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
  return platform::AsText(found->second.value);
}

void MemoryWorkbook::SetFormula(Cell cell, std::string_view formula) {
  Check(cell);
  if (formula.empty()) {
    sheet().erase(cell);
  } else if (formula[0] == '=') {
    sheet()[cell] = CellData{platform::Variant(), std::string(formula)};
  } else {
    char* end = nullptr;
    const std::string text(formula);
    const double number = std::strtod(text.c_str(), &end);
    const bool is_number = end != text.c_str() && *end == '\0';
    sheet()[cell] = CellData{is_number ? platform::Variant::Double(number) : platform::Variant::Text(text), {}};
  }
}

void MemoryWorkbook::SetComputedValue(Cell cell, const platform::Variant& value) {
  Check(cell);
  sheet()[cell].value = value;
}

platform::Variant MemoryWorkbook::Evaluate(std::string_view expression) {
  std::string text = platform::TrimBlanks(expression);
  if (!text.empty() && text[0] == '=') text = platform::TrimBlanks(std::string_view(text).substr(1));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string inner;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] == '"') {
        if (text[i + 1] != '"' || i + 2 >= text.size()) return platform::Variant::Error(kErrorName);
        ++i;  // a doubled quote stands for one
      }
      inner += text[i];
    }
    return platform::Variant::Text(inner);
  }
  if (const auto cell = ParseCellAddress(text)) return Value(*cell);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (!text.empty() && *end == '\0') return platform::Variant::Double(number);
  return platform::Variant::Error(kErrorName);
}

void MemoryWorkbook::NewWorkbook() {
  books_.emplace_back();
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
