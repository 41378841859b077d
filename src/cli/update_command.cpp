// The shared part of the commands that update a data set's master records; see update_command.h.
#include "cli/update_command.h"

#include <cstdio>

#include "dialogs/html_text.h"
#include "writeback/rows_file.h"

namespace tallyx::cli {
namespace {

// Prints the problem line only when `problem` is non-empty, then the whole usage text, and returns
// 2. ParseUpdateArguments ignores that value and signals failure by returning nullopt.
int Usage(const char* command, const char* usage, const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "tallyx %s: %s\n", command, problem.c_str());
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace

std::optional<UpdateArguments> ParseUpdateArguments(const std::vector<std::string>& args, bool with_set,
                                                    const char* command, const char* usage) {
  // The data folder must be the first argument. An empty list, or a first argument starting with
  // "--", prints the usage text with no problem line.
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    Usage(command, usage, "");
    return std::nullopt;
  }
  UpdateArguments out;
  out.dir = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options that need a value must have one more argument after them. If the same option is
    // given twice, the later value overwrites the earlier one.
    const bool has_value = i + 1 < args.size();
    // `--set` is accepted only when `with_set` is true. Otherwise it falls through to the "unknown
    // argument" branch, just like any other unrecognised word.
    if (a == "--from" || a == "--file" || (with_set && a == "--set")) {
      if (!has_value) {
        Usage(command, usage, a + " needs a value");
        return std::nullopt;
      }
      (a == "--from" ? out.from : a == "--file" ? out.file : out.set) = args[++i];
    } else if (a == "--yes") {
      out.yes = true;
    } else if (a == "--json") {
      out.json = true;
    } else {
      Usage(command, usage, "unknown argument " + a);
      return std::nullopt;
    }
  }
  // `--from` is the only option that is required. `--file` and `--set` may both be left out.
  if (out.from.empty()) {
    Usage(command, usage, "--from ROWS is needed");
    return std::nullopt;
  }
  // `--set` is checked only when it is given. For example, "--set next" without `--file` is
  // refused, and so is "--set last" with `--file`.
  if (with_set && !out.set.empty()) {
    if (out.file.empty()) {
      Usage(command, usage, "--set goes with --file");
      return std::nullopt;
    }
    if (out.set != "this" && out.set != "next") {
      Usage(command, usage, "--set is this or next");
      return std::nullopt;
    }
  }
  return out;
}

UpdateReport RowsReport(const std::string& what, const std::string& dir) {
  return {[what, dir](const writeback::Outcome& outcome) {
            // With no import file, the line is the count followed by `what` and the folder. For
            // example, 12 rows give "12" + what + dir, so `what` must carry its own surrounding
            // spaces.
            return outcome.file.empty() ? std::to_string(outcome.count) + what + dir
                                        : std::to_string(outcome.count) + " lines written to " + outcome.file;
          },
          [](const writeback::Outcome& outcome) {
            return nlohmann::json{{"rows", outcome.count}};
          }};
}

int RunUpdate(writeback::WriteBackModel& model, const std::string& from, bool json,
              const std::function<writeback::Outcome()>& run, const UpdateReport& report) {
  ProgressLine line;
  if (!json) {
    // These hooks capture `line` by reference, so they are cleared at `model.progress = {}` before
    // `line` goes out of scope.
    model.progress.status = [&](std::string_view s) { line.Status(s); };
    model.progress.progress = [&](int p, int m) { line.Progress(p, m); };
  }
  writeback::Outcome outcome;
  try {
    // ReadRowsFile may throw RowsFileError, which is caught below. When LoadTable refuses the
    // rows, `run` is never called and the model's error list becomes the outcome's errors.
    if (!model.LoadTable(writeback::ReadRowsFile(from))) {
      outcome.errors = model.error_list().messages();
    } else {
      outcome = run();
    }
  } catch (const writeback::RowsFileError& e) {
    // The file error is HTML-escaped before it joins the other errors, all of which pass through
    // PlainMessage below.
    outcome.errors = {dialogs::HtmlEscape(e.what())};
  }
  // Any error makes the run a failure, even if `run` itself reported success.
  outcome.ok = outcome.ok && outcome.errors.empty();
  // A cancelled run with no other error still gets a message, so the error list explains why
  // nothing was written.
  if (outcome.cancelled && outcome.errors.empty()) outcome.errors.push_back("Cancelled: nothing was written");
  std::vector<std::string> errors;
  for (const std::string& e : outcome.errors) errors.push_back(PlainMessage(e));
  model.progress = {};
  if (json) {
    // The command's own fields are written first, so an "ok" or "errors" field among them is
    // overwritten by the run's values.
    nlohmann::json out = report.fields(outcome);
    out["ok"] = outcome.ok;
    out["errors"] = errors;
    std::printf("%s\n", out.dump().c_str());
  } else if (outcome.ok) {
    std::printf("%s\n", report.done(outcome).c_str());
  } else {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  }
  return outcome.ok ? 0 : 1;
}

}  // namespace tallyx::cli
