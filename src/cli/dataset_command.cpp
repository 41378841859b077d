// `tallyx dataset build DIR --from FILE.json` and `tallyx dataset dump DIR [--file NAME]`.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/call_command.h"
#include "cli/record_manager.h"
#include "dataset/builder.h"
#include "dataset/dump.h"
#include "platform/console.h"

namespace tallyx::cli {
namespace {

// Printed for any argument list that matches neither the build form (four words, or five ending in
// --replace) nor the dump form (two words, or four with --file); the caller then exits with status
// 2.
void PrintUsage() {
  std::fputs(
      "Usage: tallyx dataset build DIR --from FILE.json [--replace]\n"
      "                                                   make a data set from its JSON description; a folder that\n"
      "                                                   holds one already is replaced only with --replace\n"
      "       tallyx dataset dump DIR [--file NAME]       print a data set (or one file) as that JSON\n",
      stderr);
}

// Progress of a build on a terminal's stderr, once the build has taken a second; nothing for a quick build or
// when stderr is a file or pipe.
class BuildProgressLine {
 public:
  // Whether stderr is a terminal is settled once, here; start_ opens the one-second quiet period
  // that Update waits out before it draws anything.
  BuildProgressLine() : shown_(platform::IsTerminal(stderr)), start_(Clock::now()) {}
  // Ends a drawn line with a newline so later messages start on a fresh line; the object lives
  // inside the build's try block, so this also runs when the build throws.
  ~BuildProgressLine() {
    if (drawn_) std::fputc('\n', stderr);
  }
  BuildProgressLine(const BuildProgressLine&) = delete;
  BuildProgressLine& operator=(const BuildProgressLine&) = delete;

  // Redraws at most every 100 ms once drawn, except that a call with written >= total always
  // draws, so the final count is shown. For 250 of 1000 records the line reads 25%; a total of 0
  // shows 100% rather than dividing by zero.
  void Update(size_t written, size_t total) {
    if (!shown_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) ||
        (drawn_ && now - last_ < std::chrono::milliseconds(100) && written < total)) {
      return;
    }
    last_ = now;
    drawn_ = true;
    std::fprintf(stderr, "\rBuilding: %zu of %zu records (%zu%%)", written, total, total ? written * 100 / total : 100);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  bool drawn_ = false;
  Clock::time_point start_, last_;
};

}  // namespace

int RunDataset(const std::vector<std::string>& given) {
  // A copy, so a trailing --replace can be dropped and the build form checked below as exactly
  // four words.
  std::vector<std::string> args = given;
  bool replace = false;
  // --replace counts only as the fifth word of a build: "build DIR --from f.json --replace"
  // becomes four words with replace set, while --replace anywhere else falls through to the usage
  // text.
  if (!args.empty() && args[0] == "build" && args.size() == 5 && args[4] == "--replace") {
    replace = true;
    args.pop_back();
  }
  if (args.size() == 4 && args[0] == "build" && args[2] == "--from") {
    std::ifstream in(args[3]);
    if (!in) {
      std::fprintf(stderr, "tallyx: cannot read %s\n", args[3].c_str());
      return 2;
    }
    nlohmann::json description;
    try {
      // A malformed description exits 2 before the target folder is touched.
      description = dataset::ReadDescription(in);
    } catch (const nlohmann::json::parse_error& e) {
      std::fprintf(stderr, "tallyx: %s is not valid JSON: %s\n", args[3].c_str(), e.what());
      return 2;
    } catch (const dataset::BuildError& e) {
      std::fprintf(stderr, "tallyx: %s: %s\n", args[3].c_str(), e.what());
      return 2;
    }
    // Catch clauses are tried in order, so the runtime_error clause only receives what the two
    // clauses above it did not take; a description error exits 2 and a busy folder or other
    // failure exits 1.
    try {
      BuildProgressLine line;
      dataset::BuildDataSetInFolder(kRecordManager, args[1], description, replace,
                                    [&line](size_t written, size_t total) { line.Update(written, total); });
    } catch (const dataset::BuildError& e) {
      std::fprintf(stderr, "tallyx: %s\n", e.what());
      return 2;
    } catch (const dataset::FolderInUse& e) {
      std::fprintf(stderr, "tallyx: %s\n", e.what());
      return 1;
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "tallyx: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if ((args.size() == 2 || (args.size() == 4 && args[2] == "--file")) && args[0] == "dump") {
    const auto file = args.size() == 4 ? std::optional<std::string>(args[3]) : std::nullopt;
    // dump(1) indents the JSON by one space per level.
    std::cout << dataset::DumpDataSet(kRecordManager, args[1], file).dump(1) << '\n';
    return 0;
  }
  PrintUsage();
  return 2;
}

}  // namespace tallyx::cli
