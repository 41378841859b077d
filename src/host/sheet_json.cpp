// Workbooks as JSON; see sheet_json.h.
#include "host/sheet_json.h"

#include <algorithm>

#include "host/evaluator.h"

namespace tallyx::host {
namespace {

// Adds a sheet only when none has the name; HasSheet matches any case, so "sheet2" reuses an
// existing "Sheet2", and a name AddSheet refuses throws HostError.
void EnsureSheet(MemoryWorkbook& book, std::string_view sheet) {
  if (!book.HasSheet(sheet)) book.AddSheet(sheet);
}

// The sheet a key names: its own, or the active one.
std::string SheetOf(MemoryWorkbook& book, const CellKey& key) {
  // A key without a sheet means the first of SheetNames, which is the active sheet.
  return key.sheet.empty() ? book.SheetNames().front() : key.sheet;
}

// Empty becomes null, booleans and texts stay as they are, an error becomes its literal text, and
// every other type is written as the number AsDouble gives.
nlohmann::json CellValueToJson(const platform::Variant& value) {
  switch (value.type()) {
    case platform::VariantType::kEmpty: return nullptr;
    case platform::VariantType::kBoolean: return value.boolean();
    case platform::VariantType::kText: return value.text();
    case platform::VariantType::kError: return ErrorLiteralText(value.error());
    default: return platform::AsDouble(value);
  }
}

}  // namespace

// The checks run in this order; JSON integers pass is_number too, so 12 becomes the double 12.
// Objects and arrays throw with their own JSON text.
platform::Variant CellValueFromJson(const nlohmann::json& value) {
  if (value.is_null()) return platform::Variant();
  if (value.is_boolean()) return platform::Variant::Boolean(value.get<bool>());
  if (value.is_number()) return platform::Variant::Double(value.get<double>());
  if (value.is_string()) return platform::Variant::Text(value.get<std::string>());
  throw HostError("a cell value is a number, a string, true, false or null, not " + value.dump());
}

std::optional<CellKey> ParseCellKey(std::string_view key) {
  // The last "!" splits, so a sheet name may itself hold "!": "A!B!C3" gives sheet "A!B" and cell
  // C3.
  const size_t bang = key.rfind('!');
  CellKey result{std::string(), {}};
  if (bang != std::string_view::npos) {
    result.sheet = std::string(key.substr(0, bang));
    // "!B3" names no sheet and is refused rather than read as the active sheet.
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
  // "B3" lands on the active sheet; "Sheet2!B3" lands on Sheet2, which EnsureSheet adds first when
  // missing.
  const std::string sheet = SheetOf(book, *parsed);
  EnsureSheet(book, sheet);
  book.SetValue(sheet, parsed->cell, value);
}

void DefineNameFromTarget(MemoryWorkbook& book, std::string_view name, std::string_view target) {
  // A formula target is passed through as written; DefineName judges it.
  if (!target.empty() && target.front() == '=') {
    book.DefineName(name, target);
    return;
  }
  // Quoted as a formula writes it, or unquoted as in a cell key ("Other Sheet!B3").
  auto reference = ParseSheetReference(target);
  // The fallback covers only unquoted text holding "!", such as "Other Sheet!B3", which gives
  // sheet "Other Sheet" and cell B3; a target starting with an apostrophe that ParseSheetReference
  // refuses is not retried.
  if (!reference && !target.empty() && target.front() != '\'') {
    if (const auto key = ParseCellKey(target); key && target.find('!') != std::string_view::npos) {
      reference = SheetCell{key->sheet, key->cell};
    }
  }
  if (!reference) {
    throw HostError("the target of name " + std::string(name) +
                    " is no reference (A1, Sheet2!B3) nor =formula: " + std::string(target));
  }
  // The sheet part is quoted as a formula needs: "Other Sheet!B3" becomes "='Other Sheet'!$B$3",
  // and a reference without a sheet becomes "=$B$3".
  std::string formula = "=";
  if (!reference->sheet.empty()) formula += QuotedSheetName(reference->sheet) + "!";
  formula += CellAddress(reference->cell);
  book.DefineName(name, formula);
}

void LoadSheetJson(const nlohmann::json& description, MemoryWorkbook& book) {
  if (!description.is_object()) throw HostError("a workbook is a JSON object with \"sheets\" and \"names\"");
  // Every top-level key is checked before anything is written, so an unknown key leaves the book
  // untouched; "build" is accepted and ignored.
  for (const auto& [key, unused] : description.items()) {
    if (key != "sheets" && key != "names" && key != "active" && key != "build")
      throw HostError("unknown workbook entry \"" + key + "\"");
  }
  if (description.contains("active")) {
    if (!description["active"].is_string()) throw HostError("\"active\" is the name of the first sheet");
    const std::string active = description["active"].get<std::string>();
    try {
      // The first sheet is renamed before the sheets are read, so cells listed under the new name
      // land on it instead of adding a sheet.
      book.RenameSheet(book.SheetNames().front(), active);
    } catch (const HostError& e) {
      throw HostError(std::string("active sheet: ") + e.what());
    }
  }
  if (description.contains("sheets")) {
    const auto& sheets = description["sheets"];
    if (!sheets.is_object()) throw HostError("\"sheets\" is an object of sheets by name");
    // nlohmann::json keeps object keys sorted by default, so sheets not yet present are added in
    // name order rather than document order.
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
          // A plain value goes through the sheet overload of SetValue, which stores it as it is;
          // "=A1" stays a text here.
          if (!cell.is_object()) {
            book.SetValue(sheet, *parsed, CellValueFromJson(cell));
            continue;
          }
          // Fields are checked before any write to this cell; an error thrown later in the cell
          // leaves the writes already made.
          for (const auto& [field, unused] : cell.items()) {
            if (field != "value" && field != "formula" && field != "bold" && field != "number_format")
              throw HostError("unknown entry \"" + field + "\"");
          }
          if (cell.contains("bold")) {
            if (!cell["bold"].is_boolean()) throw HostError("bold is true or false");
            book.SetBold(sheet, *parsed, cell["bold"].get<bool>());
          }
          if (cell.contains("number_format")) {
            if (!cell["number_format"].is_string()) throw HostError("a number format is a string");
            book.SetNumberFormat(sheet, *parsed, cell["number_format"].get<std::string>());
          }
          if (cell.contains("formula")) {
            if (!cell["formula"].is_string()) throw HostError("a formula is a string");
            book.SetFormula(sheet, *parsed, cell["formula"].get<std::string>());
            // The value comes after the formula because it is the formula's computed value;
            // without "value" the cell keeps whatever SetFormula left.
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
      // Names come after all sheets; DefineNameFromTarget decides between a reference and a
      // formula.
      DefineNameFromTarget(book, name, target.get<std::string>());
    }
  }
}

nlohmann::json SaveSheetJson(MemoryWorkbook& book) {
  nlohmann::json sheets = nlohmann::json::object();
  const std::vector<std::string> names = book.SheetNames();
  for (const std::string& sheet : names) {
    nlohmann::json cells = nlohmann::json::object();
    // Only fields that differ from the default are written, but a cell is always an object: the
    // constant 12 is saved as {"value": 12}, and a cell with only a format has no "value".
    book.ForEachCell(sheet, [&](const MemoryWorkbook::CellView& view) {
      nlohmann::json cell = nlohmann::json::object();
      if (!view.formula.empty()) cell["formula"] = view.formula;
      if (!view.value.IsEmpty()) cell["value"] = CellValueToJson(view.value);
      if (view.bold) cell["bold"] = true;
      if (!view.number_format.empty()) cell["number_format"] = view.number_format;
      std::string key = CellAddress(view.cell);
      // CellAddress gives "$B$3"; keys are written without dollars, as "B3".
      key.erase(std::remove(key.begin(), key.end(), '$'), key.end());
      cells[key] = std::move(cell);
    });
    sheets[sheet] = std::move(cells);
  }
  nlohmann::json targets = nlohmann::json::object();
  for (const auto& [name, refers_to] : book.Names()) {
    // The target without its "=" is saved bare when it reads as a sheet reference ("=Sheet2!$B$3"
    // becomes "Sheet2!$B$3") and is kept whole otherwise ("=0.15"), so DefineNameFromTarget reads
    // each back the same way.
    const auto reference = ParseSheetReference(std::string_view(refers_to).substr(1));
    targets[name] = reference ? refers_to.substr(1) : refers_to;
  }
  // "active" is the first sheet's name, so loading this into a fresh workbook renames its first
  // sheet to match.
  return {{"active", names.front()}, {"sheets", std::move(sheets)}, {"names", std::move(targets)}};
}

}  // namespace tallyx::host
