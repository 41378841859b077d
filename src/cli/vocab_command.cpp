// `tallyx vocab`: the drill-down views' vocabularies on their own: the transaction period range of a keyword,
// the number of a document-type code, and the name of a document type in either list.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/formula_command.h"
#include "formula/vocabulary.h"
#include "platform/number_format.h"

namespace tallyx::cli {
namespace {

using nlohmann::json;

// Prints the usage text to standard error. RunVocab returns 2 after printing it.
void PrintVocabUsage() {
  std::fputs(
      "Usage: tallyx vocab range KEYWORD [--current N] [--json]   period range, e.g. \"YEAR TO DATE\" --current 5\n"
      "       tallyx vocab doctype TEXT [--json]                  document-type number of SQ, SO, ... PD\n"
      "       tallyx vocab docname N [--inventory [--stored NAME]...] [--json]\n"
      "The current period is -1 (unknown) unless given. docname gives the document list's name of type N, or\n"
      "with --inventory the inventory list's, where types 1 to 10 take the stored names given in order\n"
      "(without --stored they are unknown, as when the inventory parameter file is not open).\n",
      stderr);
}

// Throws invalid_argument when `text` is not a whole number. RunVocab catches it, prints the
// message and returns 2.
int Number(const std::string& text, const char* what) {
  const auto n = platform::ParseWholeNumber(text);
  if (!n) throw std::invalid_argument(std::string(what) + " is a whole number: " + text);
  return *n;
}

}  // namespace

int RunVocab(const std::vector<std::string>& args) {
  // Needs the vocabulary name and its subject; every option comes after these two.
  if (args.size() < 2 || args[0] == "--help") {
    PrintVocabUsage();
    return 2;
  }
  const std::string& what = args[0];
  const std::string& subject = args[1];
  bool as_json = false;
  // -1 is the "unknown" current period that the usage text describes.
  int current = -1;
  bool inventory = false;
  std::vector<std::string> stored;
  try {
    for (size_t i = 2; i < args.size(); ++i) {
      // Takes the argument after the option and moves `i` past it, so the loop does not read that
      // value as an option.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
      };
      if (args[i] == "--json") {
        as_json = true;
      } else if (args[i] == "--current" && what == "range") {
        current = Number(value(), "--current");
      } else if (args[i] == "--inventory" && what == "docname") {
        inventory = true;
      } else if (args[i] == "--stored" && what == "docname") {
        stored.push_back(value());
      } else {
        throw std::invalid_argument("unknown option " + args[i] + " for vocab " + what);
      }
    }
    // Each stored name fills one inventory type in order, so an eleventh name would have no type
    // to fill.
    if (stored.size() > 10) throw std::invalid_argument("at most 10 stored names (types 1 to 10)");
    if (!stored.empty() && !inventory) throw std::invalid_argument("--stored belongs to --inventory");

    if (what == "range") {
      const formula::PeriodRange range = formula::TransactionPeriodRange(subject, current);
      if (as_json) {
        // The JSON is written by hand, because both ends of the range are plain numbers.
        std::cout << "{\"from\": " << range.from << ", \"to\": " << range.to << "}\n";
      } else {
        std::cout << range.from << ' ' << range.to << '\n';
      }
      return 0;
    }
    if (what == "doctype") {
      const int code = formula::DocumentTypeCode(subject);
      std::cout << (as_json ? "{\"code\": " + std::to_string(code) + "}" : std::to_string(code)) << '\n';
      return 0;
    }
    if (what == "docname") {
      const int type = Number(subject, "a document type");
      std::string name;
      if (inventory) {
        std::optional<pastel::StoredDocumentNames> names;
        // Names are created only when `--stored` is given. Entries after the last given name keep
        // their default values, and a null pointer passes on "unknown".
        if (!stored.empty()) {
          names.emplace();
          for (size_t i = 0; i < stored.size(); ++i) (*names)[i] = stored[i];
        }
        name = formula::InventoryListName(type, names ? &*names : nullptr);
      } else {
        name = formula::DocumentListName(type);
      }
      // A name may hold quotes or backslashes, so it goes through json::dump to be quoted and
      // escaped correctly.
      std::cout << (as_json ? "{\"name\": " + json(name).dump() + "}" : name) << '\n';
      return 0;
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    return 2;
  }
  // Reached when the first argument names none of the three vocabularies. Its options have already
  // been parsed and accepted by this point.
  std::fprintf(stderr, "tallyx: unknown vocabulary %s (range, doctype or docname)\n", what.c_str());
  return 2;
}

}  // namespace tallyx::cli
