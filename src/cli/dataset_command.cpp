// `tallyx dataset build DIR --from FILE.json` and `tallyx dataset dump DIR [--file NAME]`.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/call_command.h"
#include "cli/record_manager.h"
#include "dataset/builder.h"

namespace tallyx::cli {
namespace {

void PrintUsage() {
  std::fputs(
      "Usage: tallyx dataset build DIR --from FILE.json   make a data set from its JSON description\n"
      "       tallyx dataset dump DIR [--file NAME]       print a data set (or one file) as that JSON\n",
      stderr);
}

}  // namespace

int RunDataset(const std::vector<std::string>& args) {
  if (args.size() == 4 && args[0] == "build" && args[2] == "--from") {
    std::ifstream in(args[3]);
    if (!in) {
      std::fprintf(stderr, "tallyx: cannot read %s\n", args[3].c_str());
      return 2;
    }
    nlohmann::json description;
    try {
      description = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
      std::fprintf(stderr, "tallyx: %s is not valid JSON: %s\n", args[3].c_str(), e.what());
      return 2;
    }
    try {
      pastel::BuildDataSet(args[1], description);
    } catch (const pastel::BuildError& e) {
      std::fprintf(stderr, "tallyx: %s\n", e.what());
      return 2;
    }
    return 0;
  }
  if ((args.size() == 2 || (args.size() == 4 && args[2] == "--file")) && args[0] == "dump") {
    const auto file = args.size() == 4 ? std::optional<std::string>(args[3]) : std::nullopt;
    std::cout << pastel::DumpDataSet(kRecordManager, args[1], file).dump(1) << '\n';
    return 0;
  }
  PrintUsage();
  return 2;
}

}  // namespace tallyx::cli
