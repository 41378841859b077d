// The parts of an .xlsx workbook that formulas read: its sheets with their cells (cached values, formulas and
// where each cell lies in its part, for splicing), its defined names, its shared strings and which styles
// show dates. Read from a Package; a part that is not well-formed XML throws PackageError naming it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/cell_value.h"
#include "xlsx/package.h"

namespace tallyx::xlsx {

enum class FormulaKind { kNone, kNormal, kShared, kArray, kDataTable };

struct Cell {
  CellPos pos;
  CellValue cached;
  FormulaKind formula_kind = FormulaKind::kNone;
  std::string formula;      // the text of the formula, for a shared one its master's
  CellPos origin;           // where the formula's text was written (the shared master), for shifting references
  bool date_style = false;  // its style shows a date
  bool rich = false;        // cm or vm: a value Excel computes with data types or dynamic arrays
  // Byte offsets in the sheet part: the '<' of <c>, <f> and <v> (npos when absent).
  size_t c_offset = 0;
  size_t f_offset = std::string::npos;
  size_t v_offset = std::string::npos;
};

struct Sheet {
  std::string name;
  std::string part;  // "xl/worksheets/sheet1.xml"
  std::string xml;   // the part's bytes as read
  std::vector<Cell> cells;

  const Cell* Find(CellPos pos) const;
  void Index();  // builds the lookup after cells change

 private:
  std::unordered_map<uint64_t, size_t> index_;
};

struct DefinedName {
  std::string name;
  std::optional<size_t> sheet;  // localSheetId; none for a workbook-wide name
  std::string formula;
};

struct Workbook {
  std::vector<Sheet> sheets;
  std::vector<DefinedName> names;  // without the built-in _xlnm.* names
  std::string workbook_xml;
  size_t calc_pr_offset = std::string::npos;  // the '<' of <calcPr> in workbook_xml

  // The sheet of that name, ignoring ASCII case; nullopt when none.
  std::optional<size_t> FindSheet(std::string_view name) const;
};

Workbook ReadWorkbook(const Package& package);

// The cells of one sheet from sheet.xml (sheet.part names it in errors), with the workbook's shared strings
// and the date marks of its cell styles; throws PackageError.
void ReadSheet(Sheet& sheet, const std::vector<std::string>& strings, const std::vector<bool>& date_styles);

// _xHHHH_ to the character it names.
std::string DecodeEscapes(std::string_view text);

}  // namespace tallyx::xlsx
