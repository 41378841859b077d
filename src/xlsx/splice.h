// Writing new cached values into a sheet part without rewriting it: for each changed cell only the `t`
// attribute of its <c> and its <v> change; every other byte of the part is copied as it was. The offsets come
// from the reader (Cell), so only the ends of a start tag and of <f>/<v> are looked for here.
#pragma once

#include <string>
#include <vector>

#include "xlsx/cell_value.h"
#include "xlsx/workbook.h"

namespace tallyx::xlsx {

struct CellEdit {
  const Cell* cell;
  CellValue value;
};

// One replaced span of a part: bytes [begin, end) of the original became `text`.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
};

// The spans that write each edit's value into its cell (edits in any order; a number that is not finite is
// written as the error #NUM!). Throws PackageError when a cell's markup is not where the reader found it.
std::vector<Span> CellSpans(const std::string& xml, const std::vector<CellEdit>& edits);
// `xml` with the spans (sorted, not overlapping) replaced.
std::string ApplySpans(const std::string& xml, const std::vector<Span>& spans);

// The span that sets fullCalcOnLoad="1" on the <calcPr> at `offset`, or adds a <calcPr/> before
// </workbook> when there is none.
Span FullCalcOnLoadSpan(const std::string& workbook_xml, size_t offset);

// A text as the content of <v>: XML-escaped, characters XML forbids as _xHHHH_, a literal _xHHHH_ as
// _x005F_xHHHH_.
std::string EscapeValueText(const std::string& text);

}  // namespace tallyx::xlsx
