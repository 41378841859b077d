// Writes the in-memory workbook as an .xlsx file: texts as strings, numbers as numbers, formulas as formulas
// (their cached value 0; Excel computes them on opening), bold and number formats, the workbook names, and
// column widths from the longest text each column shows. The file is written under a temporary name beside
// the target and renamed over it, so a failure leaves the file that was there.
#pragma once

#include <optional>
#include <string>

#include "host/memory_workbook.h"

namespace tallyx::host {

// None when written; else the reason it was not.
std::optional<std::string> SaveWorkbookXlsx(MemoryWorkbook& book, const std::string& path);

}  // namespace tallyx::host
