// `tallyx report REPORT.json COMPANY`: prints a small report of worksheet-function results, laid out by a
// report description, so that a summary of a data set is data rather than shell code. The demo company's
// report is demo/report.json; `./run test` prints it and fails when any of its figures fails.
//
// A description:
//   {"values":   [["period", ["CompanyDetails", "{company}", "PERIOD"]]],
//    "sections": [{"heading": "Income statement to period {period}",
//                  "columns": [{"title": "Cat", "width": 6}, {"title": "Actual", "width": 14}],
//                  "rows":    [["I1", {"money": ["GLFin", "{company}", "I1", 1, "{period}", 1]}]]}]}
// Values are worked out first, in order; "{name}" in a text stands for a value ("{company}" is the company
// argument), and an argument that is exactly "{name}" passes the value with its type. A cell is a text, a call
// (its result as text, trailing blanks cut), {"money": call} (a number with two decimals), or
// {"difference": [i, j]} (money cell i minus money cell j of the same row) or {"sum": [i, j]} (the two added,
// for figures kept with opposite signs). A section with columns is a table;
// without, each row's cells are written one after another. A call that fails, or a money cell whose result is not
// a number, prints "(error)" in its place, its reason on stderr, and makes the exit status 1.
// GCC 12 sees null dereferences in nlohmann::json's accessors once they are inlined into the walks below (the
// checks before each access are on the same value); the warning is false here.
#pragma GCC diagnostic ignored "-Wnull-dereference"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/call_command.h"
#include "cli/record_manager.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace tallyx::cli {
namespace {

using nlohmann::json;
using platform::Variant;

// A description that cannot be used: the message says where.
struct BadReport : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Cell {
  std::string text;
  std::optional<double> number;  // money cells
};

class Report {
 public:
  Report(functions::Ttallyx10& tallyx, std::string company) : tallyx_(tallyx) {
    values_["company"] = Variant::Text(std::move(company));
  }

  int failures() const { return failures_; }

  void Run(const json& description) {
    if (!description.is_object()) throw BadReport("a report is a JSON object with \"sections\"");
    if (description.contains("values")) {
      // A list, not an object, so that a value may use the values before it.
      for (const json& pair : description["values"]) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) {
          throw BadReport("\"values\" is a list of [name, call] pairs");
        }
        const std::string name = pair[0].get<std::string>();
        values_[name] = Call(pair[1], "value " + name).value_or(Variant());
      }
    }
    if (!description.contains("sections") || !description["sections"].is_array()) {
      throw BadReport("a report needs \"sections\", a list");
    }
    for (const json& section : description.at("sections")) Section(section);
  }

 private:
  // The value of `call`, or nothing when it failed (counted and reported).
  std::optional<Variant> Call(const json& call, const std::string& where) {
    if (!call.is_array() || call.empty() || !call[0].is_string()) {
      throw BadReport(where + ": a call is a list of the function name and its arguments");
    }
    json resolved = json::array();
    for (const json& arg : call) resolved.push_back(arg.is_string() ? Resolve(arg.get<std::string>()) : arg);
    try {
      return CallFromJson(tallyx_, resolved);
    } catch (const std::invalid_argument& e) {
      throw BadReport(where + ": " + e.what());
    } catch (const std::exception& e) {
      Fail(where, resolved.dump() + " failed: " + e.what());
      return std::nullopt;
    }
  }

  // An argument that is exactly "{name}" becomes the value with its type; other texts have "{name}" replaced.
  json Resolve(const std::string& text) const {
    if (text.size() > 2 && text.front() == '{' && text.back() == '}') {
      const auto it = values_.find(text.substr(1, text.size() - 2));
      if (it != values_.end()) {
        const Variant& v = it->second;
        if (v.type() == platform::VariantType::kInteger) return v.integer();
        if (v.type() == platform::VariantType::kDouble) return v.dbl();
        if (v.type() == platform::VariantType::kEmpty) return nullptr;
      }
    }
    return Substitute(text);
  }

  std::string Substitute(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
      if (close != std::string::npos) {
        const auto it = values_.find(text.substr(i + 1, close - i - 1));
        if (it != values_.end()) {
          out += platform::TrimRightBlanks(platform::AsText(it->second));
          i = close + 1;
          continue;
        }
      }
      out += text[i++];
    }
    return out;
  }

  static std::string Money(double value) {
    std::string text = platform::FixedNumberText(value, 2);
    if (text == "-0.00") text = "0.00";
    return text;
  }

  void Fail(const std::string& where, const std::string& why) {
    ++failures_;
    std::fprintf(stderr, "tallyx: report: %s: %s\n", where.c_str(), why.c_str());
  }

  std::vector<Cell> Row(const json& row, const std::string& where) {
    if (!row.is_array()) throw BadReport(where + ": a row is a list of cells");
    std::vector<Cell> cells;
    for (size_t i = 0; i < row.size(); ++i) {
      const json& source = row[i];
      const std::string at = where + ", cell " + std::to_string(i + 1);
      Cell cell;
      if (source.is_string()) {
        cell.text = Substitute(source.get<std::string>());
      } else if (source.is_array()) {
        const auto v = Call(source, at);
        cell.text = v ? platform::TrimRightBlanks(platform::AsText(*v)) : "(error)";
      } else if (source.is_object() && source.contains("money")) {
        const auto v = Call(source["money"], at);
        if (v && (v->type() == platform::VariantType::kDouble || v->type() == platform::VariantType::kInteger)) {
          cell.number = v->type() == platform::VariantType::kDouble ? v->dbl() : static_cast<double>(v->integer());
          cell.text = Money(*cell.number);
        } else {
          if (v) Fail(at, "not a number: \"" + platform::AsText(*v) + "\"");
          cell.text = "(error)";
        }
      } else if (source.is_object() && (source.contains("difference") || source.contains("sum"))) {
        const bool sum = source.contains("sum");
        const json& pair = source[sum ? "sum" : "difference"];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_unsigned() || !pair[1].is_number_unsigned() ||
            pair[0].get<size_t>() >= i || pair[1].get<size_t>() >= i) {
          throw BadReport(at + ": \"difference\" and \"sum\" name two earlier cells of the row, counted from 0");
        }
        const Cell& a = cells[pair[0].get<size_t>()];
        const Cell& b = cells[pair[1].get<size_t>()];
        if (a.number && b.number) {
          cell.number = sum ? *a.number + *b.number : *a.number - *b.number;
          cell.text = Money(*cell.number);
        } else {
          cell.text = "(error)";
        }
      } else {
        throw BadReport(at +
                        ": a cell is a text, a call, {\"money\": call}, {\"difference\": [i, j]} or {\"sum\": [i, j]}");
      }
      cells.push_back(std::move(cell));
    }
    return cells;
  }

  void Section(const json& section) {
    if (!section.is_object() || !section.contains("rows") || !section["rows"].is_array()) {
      throw BadReport("a section is an object with \"rows\", a list");
    }
    const std::string heading = section.contains("heading") ? Substitute(section["heading"].get<std::string>()) : "";
    std::vector<int> widths;
    if (section.contains("columns")) {
      for (const json& c : section["columns"]) {
        const auto width = c.find("width");
        if (!c.is_object() || width == c.end() || !width->is_number_unsigned()) {
          throw BadReport("a column is {\"title\": text, \"width\": number}");
        }
        widths.push_back(static_cast<int>(*width->get_ptr<const json::number_unsigned_t*>()));
      }
    }
    std::vector<std::vector<Cell>> rows;
    for (size_t r = 0; r < section["rows"].size(); ++r) {
      rows.push_back(
          Row(section["rows"][r], (heading.empty() ? "section" : heading) + ", row " + std::to_string(r + 1)));
    }
    std::cout << '\n';
    if (!heading.empty()) std::cout << heading << '\n';
    if (!widths.empty()) {
      std::vector<Cell> titles;
      for (const json& c : section["columns"])
        titles.push_back({c.contains("title") ? Substitute(c["title"].get<std::string>()) : "", std::nullopt});
      // Titles of money columns align with their figures.
      for (size_t i = 0; i < titles.size() && !rows.empty() && i < rows[0].size(); ++i) {
        if (rows[0][i].number || rows[0][i].text == "(error)") titles[i].number = 0;
      }
      PrintTableRow(titles, widths);
    }
    for (const auto& row : rows) {
      if (widths.empty()) {
        std::string line;
        for (const Cell& c : row) line += c.text;
        std::cout << line << '\n';
      } else {
        PrintTableRow(row, widths);
      }
    }
  }

  static void PrintTableRow(const std::vector<Cell>& row, const std::vector<int>& widths) {
    std::string line = " ";
    for (size_t i = 0; i < row.size(); ++i) {
      const int width = i < widths.size() ? widths[i] : 0;
      std::string text = row[i].text;
      const size_t pad = text.size() < static_cast<size_t>(width) ? width - text.size() : 0;
      line += ' ';
      line += row[i].number ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
    }
    std::cout << platform::TrimRightBlanks(line) << '\n';
  }

  functions::Ttallyx10& tallyx_;
  std::map<std::string, Variant> values_;
  int failures_ = 0;
};

}  // namespace

int RunReport(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fputs("Usage: tallyx report REPORT.json COMPANY   print a report of worksheet-function results\n", stderr);
    return 2;
  }
  std::ifstream in(args[0]);
  if (!in) {
    std::fprintf(stderr, "tallyx: cannot read %s\n", args[0].c_str());
    return 2;
  }
  json description;
  try {
    description = json::parse(in);
  } catch (const json::exception& e) {
    std::fprintf(stderr, "tallyx: %s is not JSON: %s\n", args[0].c_str(), e.what());
    return 2;
  }
  pastel::Session session(kRecordManager);
  functions::Ttallyx10 tallyx(session);
  Report report(tallyx, args[1]);
  try {
    report.Run(description);
  } catch (const BadReport& e) {
    std::cout.flush();
    std::fprintf(stderr, "tallyx: %s: %s\n", args[0].c_str(), e.what());
    return 2;
  } catch (const json::exception& e) {
    std::cout.flush();
    std::fprintf(stderr, "tallyx: %s: %s\n", args[0].c_str(), e.what());
    return 2;
  }
  std::cout.flush();
  if (report.failures() > 0) {
    std::fprintf(stderr, "tallyx: %d figure%s of the report failed\n", report.failures(),
                 report.failures() == 1 ? "" : "s");
    return 1;
  }
  return 0;
}

}  // namespace tallyx::cli
