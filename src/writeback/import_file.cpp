// Writing Pastel import text files; see import_file.h.
#include "writeback/import_file.h"

#include "platform/atomic_file.h"
#include "platform/text.h"

namespace tallyx::writeback {

std::string QuoteImportField(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    // A quote is doubled, so that ab"c becomes "ab""c".
    if (c == '"') {
      out += "\"\"";
    } else if (c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string ImportLine(std::span<const std::string> fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The comma goes before every field but the first, so the line has no trailing comma.
    if (i) line += ',';
    line += QuoteImportField(fields[i]);
  }
  return line;
}

std::optional<std::string> WriteImportFile(const std::string& path, std::span<const std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    // Each line is converted on its own and ended with CRLF, the last line included.
    bytes += platform::Utf8ToCp1252(line);
    bytes += "\r\n";
  }
  std::string error;
  if (!platform::WriteFileReplacing(path, bytes, &error))
    return error.empty() ? "the file could not be written" : error;
  return std::nullopt;
}

}  // namespace tallyx::writeback
