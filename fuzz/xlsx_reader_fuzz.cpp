// Fuzzes the worksheet reader and the splicer with arbitrary sheet parts: no crash, no hang, and writing a
// value into every formula cell the reader found gives a part that reads back with the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "xlsx/splice.h"
#include "xlsx/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tallyx::xlsx::CellValue;
  tallyx::xlsx::Sheet sheet;
  sheet.part = "sheet.xml";
  sheet.xml.assign(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> strings{"one", "two"};
  const std::vector<bool> dates{false, true};
  try {
    tallyx::xlsx::ReadSheet(sheet, strings, dates);
  } catch (const tallyx::xlsx::PackageError&) {
    return 0;
  }
  std::vector<tallyx::xlsx::CellEdit> edits;
  for (const auto& cell : sheet.cells) {
    if (cell.formula_kind != tallyx::xlsx::FormulaKind::kNone) edits.push_back({&cell, CellValue::Text("a<&_x0041_")});
  }
  std::string spliced;
  try {
    spliced = tallyx::xlsx::ApplySpans(sheet.xml, tallyx::xlsx::CellSpans(sheet.xml, edits));
  } catch (const tallyx::xlsx::PackageError&) {
    return 0;  // markup the splicer will not touch; the refresh refuses it
  }
  tallyx::xlsx::Sheet again;
  again.part = "sheet.xml";
  again.xml = spliced;
  try {
    tallyx::xlsx::ReadSheet(again, strings, dates);
  } catch (const tallyx::xlsx::PackageError&) {
    std::abort();  // splicing broke a part that was well-formed
  }
  if (again.cells.size() != sheet.cells.size()) std::abort();
  for (size_t i = 0; i < again.cells.size(); ++i) {
    if (sheet.cells[i].formula_kind != tallyx::xlsx::FormulaKind::kNone &&
        !again.cells[i].cached.SameAs(CellValue::Text("a<&_x0041_"))) {
      std::abort();
    }
  }
  return 0;
}
