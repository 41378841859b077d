// Workbooks as JSON; see sheet_json.h.
#include "host/sheet_json.h"

#include <cctype>

#include "host/evaluator.h"

namespace tallyx::host {
namespace {

constexpr std::string_view kFirstSheet = "Sheet1";

void EnsureSheet(MemoryWorkbook& book, std::string_view sheet) {
  if (!book.HasSheet(sheet)) book.AddSheet(sheet);
}

// A sheet name as a formula writes it: quoted unless it is a plain word.
std::string SheetPrefix(std::string_view sheet) {
  bool plain = !sheet.empty() && !std::isdigit(static_cast<unsigned char>(sheet[0]));
  for (char c : sheet) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) plain = false;
  }
  if (plain) return std::string(sheet) + "!";
  std::string quoted = "'";
  for (char c : sheet) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'!";
}

}  // namespace

platform::Variant CellValueFromJson(const nlohmann::json& value) {
  if (value.is_null()) return platform::Variant();
  if (value.is_boolean()) return platform::Variant::Boolean(value.get<bool>());
  if (value.is_number()) return platform::Variant::Double(value.get<double>());
  if (value.is_string()) return platform::Variant::Text(value.get<std::string>());
  throw HostError("a cell value is a number, a string, true, false or null, not " + value.dump());
}

std::optional<CellKey> ParseCellKey(std::string_view key) {
  const size_t bang = key.rfind('!');
  CellKey result{std::string(kFirstSheet), {}};
  if (bang != std::string_view::npos) {
    result.sheet = std::string(key.substr(0, bang));
    if (result.sheet.empty()) return std::nullopt;
    key = key.substr(bang + 1);
  }
  const auto cell = ParseCellAddress(key);
  if (!cell) return std::nullopt;
  result.cell = *cell;
  return result;
}

void SetCellByKey(MemoryWorkbook& book, std::string_view key, const platform::Variant& value) {
  const auto parsed = ParseCellKey(key);
  if (!parsed) throw HostError("not a cell: " + std::string(key) + " (write B3 or Sheet2!B3)");
  EnsureSheet(book, parsed->sheet);
  book.SetValue(parsed->sheet, parsed->cell, value);
}

void DefineNameFromTarget(MemoryWorkbook& book, std::string_view name, std::string_view target) {
  if (!target.empty() && target.front() == '=') {
    book.DefineName(name, target);
    return;
  }
  // Quoted as a formula writes it, or unquoted as in a cell key ("Other Sheet!B3").
  auto reference = ParseSheetReference(target);
  if (!reference && !target.empty() && target.front() != '\'') {
    if (const auto key = ParseCellKey(target); key && target.find('!') != std::string_view::npos) {
      reference = SheetCell{key->sheet, key->cell};
    }
  }
  if (!reference) {
    throw HostError("the target of name " + std::string(name) +
                    " is no reference (A1, Sheet2!B3) nor =formula: " + std::string(target));
  }
  std::string formula = "=";
  if (!reference->sheet.empty()) formula += SheetPrefix(reference->sheet);
  formula += CellAddress(reference->cell);
  book.DefineName(name, formula);
}

void LoadSheetJson(const nlohmann::json& description, MemoryWorkbook& book) {
  if (!description.is_object()) throw HostError("a workbook is a JSON object with \"sheets\" and \"names\"");
  for (const auto& [key, unused] : description.items()) {
    if (key != "sheets" && key != "names") throw HostError("unknown workbook entry \"" + key + "\"");
  }
  if (description.contains("sheets")) {
    const auto& sheets = description["sheets"];
    if (!sheets.is_object()) throw HostError("\"sheets\" is an object of sheets by name");
    for (const auto& [sheet, cells] : sheets.items()) {
      if (!cells.is_object()) throw HostError("sheet " + sheet + " is an object of cells by address");
      try {
        EnsureSheet(book, sheet);
      } catch (const HostError& e) {
        throw HostError(std::string("sheet ") + sheet + ": " + e.what());
      }
      for (const auto& [address, cell] : cells.items()) {
        const std::string where = "cell " + sheet + "!" + address;
        const auto parsed = ParseCellAddress(address);
        if (!parsed) throw HostError(where + ": not a cell address");
        try {
          if (!cell.is_object()) {
            book.SetValue(sheet, *parsed, CellValueFromJson(cell));
            continue;
          }
          for (const auto& [field, unused] : cell.items()) {
            if (field != "value" && field != "formula") throw HostError("unknown entry \"" + field + "\"");
          }
          if (cell.contains("formula")) {
            if (!cell["formula"].is_string()) throw HostError("a formula is a string");
            book.SetFormula(sheet, *parsed, cell["formula"].get<std::string>());
            if (cell.contains("value")) book.SetComputedValue(sheet, *parsed, CellValueFromJson(cell["value"]));
          } else if (cell.contains("value")) {
            book.SetValue(sheet, *parsed, CellValueFromJson(cell["value"]));
          }
        } catch (const HostError& e) {
          throw HostError(where + ": " + e.what());
        }
      }
    }
  }
  if (description.contains("names")) {
    const auto& names = description["names"];
    if (!names.is_object()) throw HostError("\"names\" is an object of targets by name");
    for (const auto& [name, target] : names.items()) {
      if (!target.is_string()) throw HostError("name " + name + ": a target is a string");
      DefineNameFromTarget(book, name, target.get<std::string>());
    }
  }
}

}  // namespace tallyx::host
