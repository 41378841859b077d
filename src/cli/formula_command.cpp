// `tallyx formula`: the function code and the evaluated arguments of a formula, read as the drill-down
// commands read the selected cell, over an in-memory workbook made from the command line or a sheet JSON.
// The batch form answers many formulas in one process, so that large tables of cases stay cheap.
#include "cli/formula_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/call_command.h"
#include "cli/commands.h"
#include "formula/drill_down.h"
#include "formula/formula_reader.h"
#include "formula/function_codes.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::cli {
namespace {

using nlohmann::json;

// Used both for usage errors and for --batch given more than one file.
void PrintFormulaUsage() {
  std::fputs(
      "Usage: tallyx formula [--json] [--view details|transactions] [--cell REF=VALUE]... [--name NAME=TARGET]...\n"
      "                      (FORMULA | --sheet FILE.json --at CELL)\n"
      "       tallyx formula --batch [FILE]\n"
      "Prints the function code of a formula (-1 when it names no worksheet function) and its arguments as\n"
      "Excel evaluates them. The formula sits on Sheet1. REF is B3 or Sheet2!B3; VALUE is written as for\n"
      "tallyx call (a text, num:12.5, bool:true, date:2024-03-01, empty:). TARGET is a reference (A1,\n"
      "Sheet2!B3) or, after =, a constant (=0.15, =\"MONTH 3\"). --view prints what the details or the\n"
      "transactions view would be handed (the value of the --at cell is the transactions view's figure).\n"
      "--batch reads one JSON object per line,\n"
      "  {\"formula\": \"=...\", \"cells\": {\"A1\": 12, \"Sheet2!B3\": \"text\"}, \"names\": {\"Rate\": \"=0.15\"}}\n"
      "and prints {\"code\": N, \"arguments\": [...]} (or {\"error\": \"...\"}) for each.\n",
      stderr);
}

// {"code": 7, "arguments": ["a", "b"]}, keys in this order.
std::string CodeAndArgumentsJson(int code, const formula::FormulaArgs& args) {
  // Built by hand so "code" comes before "arguments"; a default nlohmann::json object sorts its
  // keys and would put "arguments" first. Each argument is dumped through json for escaping: code
  // 7 with a and b gives {"code": 7, "arguments": ["a", "b"]}.
  std::string out = "{\"code\": " + std::to_string(code) + ", \"arguments\": [";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + json(args.values()[i]).dump();
  return out + "]}";
}

// Both name and value are JSON-escaped, so quotes and backslashes in paths stay valid.
std::string Field(const char* name, const std::string& value) { return json(name).dump() + ": " + json(value).dump(); }

std::string DetailsJson(const formula::DetailsInputs& in) {
  // Hand-built for the same fixed key order as CodeAndArgumentsJson.
  return "{\"view\": \"details\", \"FunctionType\": " + std::to_string(in.FunctionType) + ", " +
         Field("CompanyPath", in.CompanyPath) + ", " + Field("AccountText", in.AccountText) + ", " +
         Field("Qualifier", in.Qualifier) + "}";
}

std::string TransactionsJson(const formula::TransactionsInputs& in) {
  return "{\"view\": \"transactions\", \"FunctionType\": " + std::to_string(in.FunctionType) + ", " +
         Field("CompanyPath", in.CompanyPath) + ", " + Field("AccountText", in.AccountText) +
         ", \"FormulaResult\": " + json(in.FormulaResult).dump() + ", " + Field("Param3", in.Param3) + ", " +
         Field("Param4", in.Param4) + ", " + Field("Param5", in.Param5) + "}";
}

// NAME=TARGET, split at the first "=" (a constant target keeps its own: Rate==0.15).
std::pair<std::string, std::string> SplitAssignment(const std::string& text, const char* what) {
  // Only the first '=' splits, so "Rate==0.15" gives the name "Rate" and the target "=0.15", a
  // constant; an empty left side ("=0.15") is refused.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) throw std::invalid_argument(std::string(what) + " is written X=Y: " + text);
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// Each line gets a fresh workbook, so no cells or names leak from one line into the next. Any key
// other than formula, cells and names is refused, and names are defined after the cells are set.
std::string AnswerBatchLine(const json& line) {
  if (!line.is_object() || !line.contains("formula") || !line["formula"].is_string()) {
    throw std::invalid_argument("a line is {\"formula\": \"=...\", \"cells\": {...}, \"names\": {...}}");
  }
  for (const auto& [key, unused] : line.items()) {
    if (key != "formula" && key != "cells" && key != "names") throw std::invalid_argument("unknown entry " + key);
  }
  host::MemoryWorkbook book;
  if (line.contains("cells")) {
    if (!line["cells"].is_object()) throw std::invalid_argument("\"cells\" is an object of values by cell");
    for (const auto& [key, value] : line["cells"].items()) {
      host::SetCellByKey(book, key, host::CellValueFromJson(value));
    }
  }
  if (line.contains("names")) {
    if (!line["names"].is_object()) throw std::invalid_argument("\"names\" is an object of targets by name");
    for (const auto& [name, target] : line["names"].items()) {
      if (!target.is_string()) throw std::invalid_argument("name " + name + ": a target is a string");
      host::DefineNameFromTarget(book, name, target.get<std::string>());
    }
  }
  const std::string text = line["formula"].get<std::string>();
  return CodeAndArgumentsJson(formula::GetFormulaFunctionCode(text), formula::ReadFormulaArguments(text, book));
}

int RunBatch(std::istream& in) {
  std::string text;
  // Exactly one output line per non-blank input line: a bad line gives an {"error": ...} object
  // and reading continues, so answers stay aligned with their cases.
  while (std::getline(in, text)) {
    // A line of only spaces, tabs or carriage returns is skipped and produces no answer.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string answer;
    try {
      answer = AnswerBatchLine(json::parse(text));
    } catch (const json::parse_error& e) {
      answer = json{{"error", std::string("not a JSON line: ") + e.what()}}.dump();
    } catch (const std::exception& e) {
      answer = json{{"error", e.what()}}.dump();
    }
    std::cout << answer << '\n';
  }
  std::cout.flush();
  // Always 0: errors are reported per line in the output, never through the exit status.
  return 0;
}

// An empty view means the plain code-and-arguments output; an empty sheet_file or at means the
// option was not given.
struct Options {
  bool as_json = false;
  std::string view;
  std::vector<std::string> cells;
  std::vector<std::string> names;
  std::string sheet_file;
  std::string at;
  std::optional<std::string> formula;
};

// --at without --sheet is allowed: it places the command-line formula in that cell of the
// in-memory workbook. --sheet without --at, and a formula together with --sheet, are refused.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--json") {
      o.as_json = true;
    } else if (a == "--view") {
      o.view = value();
      if (o.view != "details" && o.view != "transactions") {
        throw std::invalid_argument("--view is details or transactions");
      }
    } else if (a == "--cell") {
      o.cells.push_back(value());
    } else if (a == "--name") {
      o.names.push_back(value());
    } else if (a == "--sheet") {
      o.sheet_file = value();
    } else if (a == "--at") {
      o.at = value();
    } else if (a.rfind("--", 0) == 0) {
      throw std::invalid_argument("unknown option " + a);
    } else if (o.formula) {
      throw std::invalid_argument("one formula at a time (quote it)");
    } else {
      o.formula = a;
    }
  }
  if (o.formula && !o.sheet_file.empty()) throw std::invalid_argument("a formula or --sheet, not both");
  if (!o.formula && o.sheet_file.empty()) throw std::invalid_argument("a formula or --sheet FILE.json --at CELL");
  if (!o.sheet_file.empty() && o.at.empty()) throw std::invalid_argument("--sheet needs --at CELL");
  return o;
}

}  // namespace

int RunFormula(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    PrintFormulaUsage();
    return 2;
  }
  // The batch form is recognised only as the first word and bypasses ParseOptions entirely.
  if (args[0] == "--batch")
    return RunBatchInput(args, PrintFormulaUsage, [](std::istream& in) { return RunBatch(in); });

  Options options;
  host::MemoryWorkbook book;
  std::optional<host::Cell> at;
  try {
    options = ParseOptions(args);
    // The sheet is loaded first, so --cell values and --name definitions are applied on top of it.
    if (!options.sheet_file.empty()) {
      std::ifstream in(options.sheet_file);
      if (!in) throw std::invalid_argument("cannot read " + options.sheet_file);
      json description;
      try {
        description = json::parse(in);
      } catch (const json::parse_error& e) {
        throw std::invalid_argument(options.sheet_file + " is not JSON: " + e.what());
      }
      host::LoadSheetJson(description, book);
    }
    for (const std::string& cell : options.cells) {
      const auto [ref, value] = SplitAssignment(cell, "--cell");
      host::SetCellByKey(book, ref, ParseArgument(value));
    }
    for (const std::string& name : options.names) {
      const auto [n, target] = SplitAssignment(name, "--name");
      host::DefineNameFromTarget(book, n, target);
    }
    if (!options.at.empty()) {
      const auto key = host::ParseCellKey(options.at);
      const std::string active = book.SheetNames().front();
      if (!key || (!key->sheet.empty() && platform::UpperAscii(key->sheet) != platform::UpperAscii(active)))
        throw std::invalid_argument("--at names a cell of the active sheet " + active + ": " + options.at);
      at = key->cell;
      if (options.formula) {
        // Read before SetFormula: a --cell value given for the --at cell becomes the formula's
        // computed value rather than being replaced by the formula.
        const platform::Variant value = book.Value(*at);  // a --cell value stands for what Excel computed
        book.SetFormula(*at, *options.formula);
        book.SetComputedValue(*at, value);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    return 2;
  }

  // With --at the formula comes from the cell, whether from the sheet or placed there just above;
  // otherwise it is the command-line formula.
  const std::string text = at ? book.Formula(*at) : *options.formula;
  // The selection is what ReadDetailsInputs and ReadTransactionsInputs read, so it is set only
  // when there is a cell.
  if (at) book.Select({*at, *at});
  const int code = formula::GetFormulaFunctionCode(text);
  const formula::FormulaArgs arguments = formula::ReadFormulaArguments(text, book);

  if (options.view.empty()) {
    if (options.as_json) {
      std::cout << CodeAndArgumentsJson(code, arguments) << '\n';
    } else {
      std::cout << "code " << code << '\n';
      // Arguments are numbered from 1 in the text form.
      for (size_t i = 0; i < arguments.size(); ++i) std::cout << i + 1 << ": " << arguments.values()[i] << '\n';
    }
    return 0;
  }
  // With a cell, the inputs come as the commands take them: from the selection.
  if (options.view == "details") {
    // With a cell the inputs come from the selection; without one they come from the code and the
    // arguments directly.
    const auto inputs = at ? formula::ReadDetailsInputs(book) : formula::DetailsFromFormula(code, arguments);
    if (!inputs) {
      std::fprintf(stderr, "tallyx: the details view does not open for function code %d\n", code);
      return 1;
    }
    if (options.as_json) {
      std::cout << DetailsJson(*inputs) << '\n';
    } else {
      std::cout << "FunctionType: " << inputs->FunctionType << "\nCompanyPath: " << inputs->CompanyPath
                << "\nAccountText: " << inputs->AccountText << "\nQualifier: " << inputs->Qualifier << '\n';
    }
    return 0;
  }
  // Without a cell there is no computed figure, so an empty Variant is passed as the formula's
  // result.
  const auto inputs = at ? formula::ReadTransactionsInputs(book)
                         : formula::TransactionsFromFormula(code, arguments, platform::Variant());
  if (!inputs) {
    // A view that does not open for the code exits 1 here, not 2, since the arguments themselves
    // were valid.
    std::fprintf(stderr, "tallyx: the transactions view does not open for function code %d\n", code);
    return 1;
  }
  if (options.as_json) {
    std::cout << TransactionsJson(*inputs) << '\n';
  } else {
    std::cout << "FunctionType: " << inputs->FunctionType << "\nCompanyPath: " << inputs->CompanyPath
              << "\nAccountText: " << inputs->AccountText
              << "\nFormulaResult: " << platform::ShortestNumberText(inputs->FormulaResult)
              << "\nParam3: " << inputs->Param3 << "\nParam4: " << inputs->Param4 << "\nParam5: " << inputs->Param5
              << '\n';
  }
  return 0;
}

}  // namespace tallyx::cli
