// Pastel import text files: lines of double-quoted fields separated by commas, in Windows-1252 with CRLF line
// ends, as Pastel's journal import reads them. A quote inside a value is doubled and a line break becomes a
// blank, so that no value can end its field or its line early. The file is written through a temporary file
// beside it: it is either the whole new file or left as it was.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx::writeback {

// "value" with its quotes doubled and CR and LF blanked.
std::string QuoteImportField(std::string_view value);
// The fields quoted and joined by commas (no comma after the last).
std::string ImportLine(std::span<const std::string> fields);

// Writes the lines (UTF-8 in memory) as the file's Windows-1252 text, each ended by CRLF. None on success,
// else the system's reason.
std::optional<std::string> WriteImportFile(const std::string& path, std::span<const std::string> lines);

}  // namespace tallyx::writeback
