// The formula reader; see formula_reader.h.
#include "formula/formula_reader.h"

#include <array>
#include <optional>

#include "platform/text.h"
#include "platform/variant.h"

namespace tallyx::formula {
namespace {

// Where the arguments start: the first of these names found in the upper-cased formula, in this order.
constexpr std::array<std::string_view, 57> kSkipNames = {
    "CATTITLE",     "CBBALANCE",      "COMPANYDETAILS", "GETEXCHANGERATE", "GETEXCHNAME", "GETVERSION", "GLBALANCE",
    "GLBUDGET",     "GLDETAILS",      "GLFIN",          "GLREP",           "SLDETAIL",    "SLBALANCE",  "SLSALES",
    "SLCATBALANCE", "SLCATSALES",     "SLCATTITLE",     "SLAGE",           "PLDETAIL",    "PLBALANCE",  "PLPURCHASES",
    "PLAGE",        "ICSTORE",        "ICGRP",          "ICITEM",          "ICOPENING",   "ICLASTYEAR", "ICPURCHASE",
    "ICSALE",       "ICADJUST",       "ICSTOCK",        "ICCOST",          "ICUNPOSTED",  "ICVALUE",    "SADETAIL",
    "SABALANCE",    "SAGPBALANCE",    "SATARGET",       "SATARGETPER",     "GLJOBCOST",   "JCDETAIL",   "GLJCDC",
    "GLJCDEF",      "SLITEM",         "UNPOSTSTR",      "UNPOSTSLE",       "UNPOSTCST",   "UNPOSTGRP",  "UNPOSTCAT",
    "UNPOSTITEM",   "GETVERSIONNAME", "GLHISTBAL",      "GLHISTBUD",       "GAAPTITLE",   "ICCATVALUE", "ICCATCOST",
    "PLCATTITLE",
};

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The evaluated text of `expression`, or none when the host fails or gives no single value that reads as text.
std::optional<std::string> EvaluateAsText(host::SpreadsheetHost& host, const std::string& expression) {
  try {
    return TrimFormulaText(platform::AsText(host.Evaluate(expression)));
  } catch (const host::HostError&) {
    return std::nullopt;
  } catch (const platform::ConversionError&) {  // an error value
    return std::nullopt;
  }
}

// The last resort for an argument Evaluate cannot read: its text without the quotes around it. Text after a
// closing quote is dropped, and an unquoted text gives empty text.
std::string StripQuotes(std::string text) {
  text = TrimFormulaText(text);
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') {
    text.pop_back();
  } else {
    const size_t quote = text.find('"');
    text.resize(quote == std::string::npos ? 0 : quote);
  }
  return text;
}

}  // namespace

const std::string& FormulaArgs::Get(size_t position) const {
  static const std::string kEmpty;
  if (position < 1 || position > values_.size()) return kEmpty;
  return values_[position - 1];
}

std::string TrimFormulaText(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string NextFormulaArgument(std::string& rest) {
  rest = TrimFormulaText(rest);
  std::string argument;
  bool quoted = !rest.empty() && rest.front() == '"';
  bool split = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (!quoted && c == ',') {
      rest.erase(0, i + 1);
      split = true;
      break;
    }
    if (quoted && c == '"' && i > 0) quoted = false;
    argument += c;
  }
  if (!split) rest.clear();
  if (const size_t paren = argument.find(')'); paren != std::string::npos) argument.resize(paren);
  return argument;
}

FormulaArgs ReadFormulaArguments(std::string_view formula, host::SpreadsheetHost& host) {
  std::string rest(formula);
  const std::string upper = platform::UpperAscii(rest);  // ASCII only, so positions match
  for (std::string_view name : kSkipNames) {
    const size_t at = upper.find(name);
    if (at != std::string::npos) {
      rest.erase(0, at + name.size());
      break;
    }
  }
  if (const size_t paren = rest.find('('); paren != std::string::npos) rest.erase(0, paren + 1);

  std::vector<std::string> values;
  while (!TrimFormulaText(rest).empty()) {
    std::string argument = NextFormulaArgument(rest);
    if (TrimFormulaText(argument).empty()) break;
    if (argument.front() == '+') argument.erase(0, 1);
    std::optional<std::string> value = EvaluateAsText(host, argument);
    if (!value) value = EvaluateAsText(host, "=" + argument);
    if (!value) value = StripQuotes(argument);
    values.push_back(std::move(*value));
  }
  return FormulaArgs(std::move(values));
}

}  // namespace tallyx::formula
