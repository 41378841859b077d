/*
 * Runs worksheet functions from the command line through the function table, on one Ttallyx10 over
 * a session bound to kRecordManager. A single call reads each argument with ParseArgument, checks
 * the count against the function's parameters and prints the result as text or, with --json, as a
 * typed JSON object. --batch reads one JSON array per line from a file or stdin, turns each into a
 * call through CallFromJson and prints one JSON line per non-blank input line. A failing batch
 * line becomes an {"error": ...} object and the batch goes on. A bad command line exits 2, and a
 * call that throws exits 1.
 */
#include "cli/call_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/record_manager.h"
#include "functions/function_table.h"
#include "functions/tallyx10.h"
#include "platform/number_format.h"
#include "platform/variant.h"

namespace tallyx::cli {

using nlohmann::json;
using platform::Variant;

// An argument on the command line: a text, unless it carries one of these prefixes.
//   num:12.5   a number          bool:true   a boolean         date:2024-03-01   a date
//   empty:     an empty argument text:...   a text that starts with one of these prefixes
Variant ParseArgument(const std::string& arg) {
  // rfind(prefix, 0) only matches at position 0, so it is a prefix test. Prefixes are tried in
  // order with text: first, so text:num:5 is the text "num:5"; any argument without an exact
  // prefix, such as Num:5, stays a text.
  auto has = [&](const char* prefix) { return arg.rfind(prefix, 0) == 0; };
  auto rest = [&](const char* prefix) { return arg.substr(std::string(prefix).size()); };
  if (has("text:")) return Variant::Text(rest("text:"));
  // Whatever follows empty: is ignored, and the result is an empty Variant.
  if (has("empty:")) return Variant();
  if (has("num:")) {
    if (auto n = platform::ParseNumberText(rest("num:"))) return Variant::Double(*n);
    throw std::invalid_argument("not a number: " + arg);
  }
  if (has("bool:")) {
    if (rest("bool:") == "true") return Variant::Boolean(true);
    if (rest("bool:") == "false") return Variant::Boolean(false);
    throw std::invalid_argument("not a boolean (true or false): " + arg);
  }
  if (has("date:")) {
    if (auto d = platform::Date::ParseIso(rest("date:"))) return Variant::FromDate(*d);
    throw std::invalid_argument("not a date (YYYY-MM-DD): " + arg);
  }
  return Variant::Text(arg);
}

namespace {

// Every JSON number becomes a double, so 1000000 in a batch line is passed as the double 1000000;
// arrays and objects throw.
Variant FromJson(const json& value) {
  if (value.is_null()) return Variant();
  if (value.is_boolean()) return Variant::Boolean(value.get<bool>());
  if (value.is_number()) return Variant::Double(value.get<double>());
  if (value.is_string()) return Variant::Text(value.get<std::string>());
  throw std::invalid_argument("an argument is a string, number, boolean or null");
}

// The currency value is divided by 10000, so a stored 125000 prints as 12.5; dates print in their
// AsText form.
json ToJson(const Variant& v) {
  json out;
  out["type"] = platform::VariantTypeName(v.type());
  switch (v.type()) {
    case platform::VariantType::kEmpty: out["value"] = nullptr; break;
    case platform::VariantType::kBoolean: out["value"] = v.boolean(); break;
    case platform::VariantType::kInteger: out["value"] = v.integer(); break;
    case platform::VariantType::kDouble: out["value"] = v.dbl(); break;
    case platform::VariantType::kCurrency: out["value"] = static_cast<double>(v.currency()) / 10000.0; break;
    case platform::VariantType::kDate: out["value"] = platform::AsText(v); break;
    case platform::VariantType::kText: out["value"] = v.text(); break;
    case platform::VariantType::kError: out["value"] = v.error(); break;
  }
  return out;
}

// Every failure of a single call (a bad shape, an unknown function, too many arguments or a throw
// from the function) becomes an {"error": text} object instead of ending the batch.
json Evaluate(functions::Ttallyx10& tallyx, const json& line) {
  try {
    return ToJson(CallFromJson(tallyx, line));
  } catch (const std::exception& e) {
    return {{"error", e.what()}};
  }
}

int RunBatch(functions::Ttallyx10& tallyx, std::istream& in) {
  std::string text;
  while (std::getline(in, text)) {
    // Lines of only spaces, tabs or carriage returns give no output, so output lines match the
    // non-blank input lines one for one.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    json result;
    try {
      result = Evaluate(tallyx, json::parse(text));
    } catch (const json::parse_error& e) {
      result = {{"error", std::string("not a JSON line: ") + e.what()}};
    }
    std::cout << result.dump() << '\n';
  }
  std::cout.flush();
  return 0;
}

void PrintCallUsage() {
  std::fputs(
      "Usage: tallyx call [--json] FUNCTION ARG...\n"
      "       tallyx call --batch [FILE]\n"
      "Arguments are texts; prefix one to pass another kind: num:12.5, bool:true, date:2024-03-01, empty:\n"
      "(and text:... for a text that starts with such a prefix). The company directory comes first.\n"
      "--batch reads one JSON array per line, [\"GLBalance\", \"/data/demo\", \"1000000\", \"YEAR TO DATE\"]\n"
      "(null for an empty argument), and prints one JSON result per line.\n\nFunctions:\n",
      stderr);
  // Lists each function with its parameter names, and marks those for which IsAvailable is false.
  for (const auto& f : functions::FunctionTable()) {
    std::string params;
    for (const auto& p : f.parameters) params += (params.empty() ? "" : ", ") + std::string(p.name);
    std::fprintf(stderr, "  %s(%s)%s\n", std::string(f.name).c_str(), params.c_str(),
                 functions::Ttallyx10::IsAvailable(f) ? "" : "  [not available]");
  }
}

}  // namespace

// Fewer arguments than parameters pass, so ["GLBalance", "/data/demo"] is called with two; more
// throw. line.size() - 1 cannot wrap because the check above rejects an empty array.
Variant CallFromJson(functions::Ttallyx10& tallyx, const json& line) {
  if (!line.is_array() || line.empty() || !line[0].is_string()) {
    throw std::invalid_argument("a call is a JSON array of the function name and its arguments");
  }
  const functions::FunctionInfo* function = functions::FindFunction(line[0].get<std::string>());
  if (!function) throw std::invalid_argument("unknown function " + line[0].get<std::string>());
  if (line.size() - 1 > function->parameters.size()) {
    throw std::invalid_argument(std::string(function->name) + " takes " + std::to_string(function->parameters.size()) +
                                " arguments");
  }
  std::vector<Variant> args;
  for (size_t i = 1; i < line.size(); ++i) args.push_back(FromJson(line[i]));
  return tallyx.Call(*function, std::move(args));
}

// --batch is recognized only as the first argument, and RunBatchInput then takes at most one file
// name after it.
int RunCall(const std::vector<std::string>& args) {
  pastel::Session session(kRecordManager);
  functions::Ttallyx10 tallyx(session);
  if (!args.empty() && args[0] == "--batch") {
    return RunBatchInput(args, PrintCallUsage, [&](std::istream& in) { return RunBatch(tallyx, in); });
  }
  size_t first = 0;
  // --json counts only as the first argument; anywhere else it is passed to the function as a
  // text.
  const bool as_json = !args.empty() && args[0] == "--json";
  if (as_json) first = 1;
  if (args.size() <= first || args[first] == "--help") {
    PrintCallUsage();
    return 2;
  }
  const functions::FunctionInfo* function = functions::FindFunction(args[first]);
  if (!function) {
    std::fprintf(stderr, "tallyx: unknown function %s (see tallyx call --help)\n", args[first].c_str());
    return 2;
  }
  // The same count rule as in CallFromJson; the subtraction cannot wrap because args.size() >
  // first was checked above.
  if (args.size() - first - 1 > function->parameters.size()) {
    std::fprintf(stderr, "tallyx: %s takes %zu arguments\n", args[first].c_str(), function->parameters.size());
    return 2;
  }
  std::vector<Variant> call_args;
  try {
    for (size_t i = first + 1; i < args.size(); ++i) call_args.push_back(ParseArgument(args[i]));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    return 2;
  }
  // A throw from the function itself exits 1, apart from the 2 used for command-line mistakes.
  try {
    const Variant result = tallyx.Call(*function, std::move(call_args));
    if (as_json) {
      std::cout << ToJson(result).dump() << '\n';
    } else {
      std::cout << platform::AsText(result) << '\n';
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx: %s failed: %s\n", std::string(function->name).c_str(), e.what());
    return 1;
  }
}

}  // namespace tallyx::cli
