// The worksheet functions as data: the 64 functions of the automation interface in interface order, with
// their dispatch identifiers, parameter names and conversions, result kinds and help texts. The type
// library, the command line and its help are made from this table.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tallyx::functions {

// How a parameter is converted from the value Excel passes.
enum class Conversion {
  kText,     // the standard variant-to-text conversion
  kInteger,  // variant-to-integer; a failure fails the call unless the function says otherwise
  kKeyword,  // as text, upper-cased (often trimmed), compared with a table of keywords
  kDate,     // a date
};

enum class ResultKind { kNumber, kText };

struct Parameter {
  std::string_view name;
  Conversion conversion;
  std::string_view help;  // at most 255 characters, for Excel's function wizard
};

struct FunctionInfo {
  int number;  // 1-based position in the interface
  std::string_view name;
  int dispid;
  std::vector<Parameter> parameters;  // Company (or CompanyPath) first
  ResultKind result;
  std::string_view help;  // at most 255 characters
};

const std::vector<FunctionInfo>& FunctionTable();
// Case-insensitive lookup by name.
const FunctionInfo* FindFunction(std::string_view name);

}  // namespace tallyx::functions
