// Fuzzes the workbook JSON of the command line's formula and list tools: any JSON text either fills a
// workbook or is refused with a HostError (or a JSON error), and never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "host/spreadsheet_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json description = nlohmann::json::parse(data, data + size, nullptr, false);
  if (description.is_discarded()) return 0;
  tallyx::host::MemoryWorkbook book;
  try {
    tallyx::host::LoadSheetJson(description, book);
  } catch (const tallyx::host::HostError&) {
  } catch (const nlohmann::json::exception&) {
  }
  return 0;
}
