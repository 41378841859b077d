// Reading and writing wizard templates.
#include "wizard/template_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::wizard {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Fields 1-3 end at the first three "#"; the fourth is the rest of the line. Missing fields are empty.
std::array<std::string, 4> Fields(std::string_view line) {
  // "C#1#2#Descr#x" gives {"C","1","2","Descr#x"}; "R#3" gives {"R","3","",""}.
  std::array<std::string, 4> fields;
  for (size_t i = 0; i < 3; ++i) {
    const size_t mark = line.find('#');
    if (mark == std::string_view::npos) {
      fields[i] = platform::TrimBlanks(line);
      return fields;
    }
    fields[i] = platform::TrimBlanks(line.substr(0, mark));
    line.remove_prefix(mark + 1);
  }
  fields[3] = platform::TrimBlanks(line);
  return fields;
}

}  // namespace

Definitions ParseTemplate(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  Definitions definitions;
  // Counts every physical line, blank and ignored ones included, so error messages name the line
  // as it stands in the file.
  int number = 0;
  while (!bytes.empty()) {
    ++number;
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A final line without a newline is taken whole; a trailing CR is cut, so CRLF and LF files
    // read alike.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto fields = Fields(line);
    const std::string kind = platform::UpperAscii(fields[0]);
    // Blank lines, the empty lines between entries and any other first field are skipped here.
    if (kind != "C" && kind != "R") continue;
    const bool column = kind == "C";
    const int count = column ? kColumnTypeCount : kRowTypeCount;
    const auto type = WholeNumber(fields[2]);
    // Besides WholeNumber, the type must be digits only and lie in 1..count. The throw discards
    // everything parsed so far.
    if (!type || *type < 1 || *type > count || fields[2].find_first_not_of("0123456789") != std::string::npos)
      throw TemplateError("line " + std::to_string(number) + ": " + (column ? "column" : "row") + " type " +
                          platform::Cp1252ToUtf8(fields[2]) + " is not 1 to " + std::to_string(count));
    std::string text = platform::Cp1252ToUtf8(fields[3]);
    if (column) {
      // The file's position field is ignored; positions come from the order in the file.
      definitions.columns.push_back({static_cast<int>(definitions.columns.size()) + 1, *type, std::move(text)});
      // Checked after the push, so the error is raised at the first column past kMaxColumns.
      if (definitions.columns.size() > static_cast<size_t>(kMaxColumns))
        throw TemplateError("line " + std::to_string(number) + ": more than " + std::to_string(kMaxColumns) +
                            " columns");
    } else {
      // Rows have no limit and start with an empty row_end.
      definitions.rows.push_back({static_cast<int>(definitions.rows.size()) + 1, *type, std::move(text), ""});
    }
  }
  return definitions;
}

std::string TemplateText(const std::vector<ColumnDefinition>& columns, const std::vector<RowDefinition>& rows) {
  std::string text;
  // Each entry is followed by CRLF twice, giving the empty line the reader skips. Values are
  // trimmed and converted to Windows-1252, and the stored position is written as it stands.
  auto entry = [&](char kind, int position, int type, std::string_view value) {
    text += kind;
    text += "#" + std::to_string(position) + "#" + std::to_string(type) + "#" +
            platform::Utf8ToCp1252(platform::TrimBlanks(value)) + "\r\n\r\n";
  };
  for (const ColumnDefinition& column : columns) entry('C', column.position, column.type, column.value);
  for (const RowDefinition& row : rows) entry('R', row.position, row.type, row.details);
  return text;
}

Definitions ReadTemplate(const std::string& path) {
  // Binary mode keeps CR bytes for ParseTemplate to strip.
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) throw TemplateError("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Checked after reading so a failed read is reported, not parsed.
  if (in.bad()) throw TemplateError("cannot read " + path + ": " + std::strerror(errno));
  try {
    return ParseTemplate(bytes.str());
  } catch (const TemplateError& refused) {
    throw TemplateError(path + " " + refused.what());
  }
}

bool WriteTemplate(const std::string& path, const Definitions& definitions, std::string* error) {
  return platform::WriteFileReplacing(path, TemplateText(definitions.columns, definitions.rows), error);
}

}  // namespace tallyx::wizard
