// Reading one field of the record loaded in a file object by its documented name, for the typed accessor
// classes. Each helper follows the accessor convention of PastelFile (nothing loaded or the field absent
// gives the neutral value); an unknown field name is a programming error (std::logic_error).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "pastel/pastel_file.h"
#include "platform/date.h"
#include "platform/text.h"

namespace tallyx::pastel::field_reads {

inline std::string Text(const PastelFile& f, std::string_view name, int i = 1) { return f.Text(f.layout()[name], i); }
// A text with its leading blanks kept: address lines.
inline std::string Line(const PastelFile& f, std::string_view name, int i) {
  return platform::TrimRightBlanks(f.Text(f.layout()[name], i));
}
inline int64_t Integer(const PastelFile& f, std::string_view name, int i = 1) { return f.Integer(f.layout()[name], i); }
inline int Int(const PastelFile& f, std::string_view name, int i = 1) {
  return static_cast<int>(f.Integer(f.layout()[name], i));
}
inline bool Flag(const PastelFile& f, std::string_view name) { return f.Flag(f.layout()[name]); }
// Amounts, rates and quantities; a stored value that is not a finite number counts as 0.
inline double Amount(const PastelFile& f, std::string_view name, int i = 1) {
  const double v = f.Number(f.layout()[name], i);
  return std::isfinite(v) ? v : 0;
}
inline platform::Date DateOf(const PastelFile& f, std::string_view name) { return f.DateOf(f.layout()[name]); }

}  // namespace tallyx::pastel::field_reads
