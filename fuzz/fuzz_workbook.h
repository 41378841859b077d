// The small workbook both fuzz targets evaluate against: values of every kind, a second and a quoted sheet,
// and names that refer to cells, constants, other names and themselves.
#pragma once

#include "host/memory_workbook.h"

namespace tallyx::fuzzing {

host::MemoryWorkbook& FuzzWorkbook();

}  // namespace tallyx::fuzzing
