// Wizard templates (.tly): one entry per definition line, columns first, then rows, in grid order:
//   C#position#type#Value X
//   R#position#type#Details
// each followed by an empty line, CRLF line ends, Windows-1252 text. Reading takes LF alone too, drops a UTF-8
// byte-order mark, splits each line at its first three "#" (the fourth field is the rest of the line, so
// Details survive a round trip whatever they hold), trims the fields and ignores every line whose first field
// is not "C" or "R" in any case. Positions are renumbered 1..n in file order. A line whose type is no whole
// number in the type table refuses the whole file, naming its line, so a refused file changes nothing.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/definitions.h"

namespace tallyx::wizard {

inline constexpr char kTemplateFilter[] = "Tallyx Template|*.tly|All Files|*.*";
inline constexpr char kTemplateExtension[] = "tly";

// A refused template: what() is "line 7: column type 19 is not 1 to 18", or the reason a file could not be
// read.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Definitions {
  std::vector<ColumnDefinition> columns;
  std::vector<RowDefinition> rows;
  friend bool operator==(const Definitions&, const Definitions&) = default;
};

// The file's bytes to definitions; TemplateError for a refused line.
Definitions ParseTemplate(std::string_view bytes);
// The definitions as the file's bytes.
std::string TemplateText(const std::vector<ColumnDefinition>& columns, const std::vector<RowDefinition>& rows);

// Reads a template file: TemplateError with "cannot read PATH: reason", or "PATH line 7: ..." for a refused
// line.
Definitions ReadTemplate(const std::string& path);
// Writes through a temporary file renamed over `path`, so a failed save leaves the old template. False with
// the system's reason in `error`.
bool WriteTemplate(const std::string& path, const Definitions& definitions, std::string* error);

}  // namespace tallyx::wizard
