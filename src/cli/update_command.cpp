// The shared part of the commands that update a data set's master records; see update_command.h.
#include "cli/update_command.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "dialogs/html_text.h"
#include "platform/console.h"
#include "writeback/rows_file.h"

namespace tallyx::cli {
namespace {

int Usage(const char* command, const char* usage, const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "tallyx %s: %s\n", command, problem.c_str());
  std::fputs(usage, stderr);
  return 2;
}

// Status changes on a terminal's stderr, so a long run shows where it is.
class ProgressLine {
 public:
  ProgressLine() : shown_(platform::IsTerminal(stderr)) {}
  ~ProgressLine() {
    if (drawn_) std::fputc('\n', stderr);
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void Status(std::string_view status) {
    status_ = status;
    Draw();
  }
  void Progress(int position, int maximum) {
    if (maximum > 0 && position != maximum && position % 100 != 0) return;
    position_ = position;
    maximum_ = maximum;
    Draw();
  }

 private:
  void Draw() {
    if (!shown_ || status_.empty()) return;
    std::fprintf(stderr, "\r%s %d/%d\x1b[K", status_.c_str(), position_, maximum_);
    std::fflush(stderr);
    drawn_ = true;
  }
  bool shown_;
  bool drawn_ = false;
  std::string status_;
  int position_ = 0, maximum_ = 0;
};

}  // namespace

std::optional<UpdateArguments> ParseUpdateArguments(const std::vector<std::string>& args, bool with_set,
                                                    const char* command, const char* usage) {
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    Usage(command, usage, "");
    return std::nullopt;
  }
  UpdateArguments out;
  out.dir = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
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
  if (out.from.empty()) {
    Usage(command, usage, "--from ROWS is needed");
    return std::nullopt;
  }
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

dialogs::MessageResult CommandUi::ShowMessage(const dialogs::MessageRequest& request) noexcept {
  if (request.buttons != dialogs::MessageButtons::kYesNo) return dialogs::MessageResult::kOk;
  bool consent = yes_;
  for (const std::string& c : consents_) consent = consent || request.text.rfind(c, 0) == 0;
  if (consent) return dialogs::MessageResult::kYes;
  std::string text = request.text;
  for (char& c : text) {
    if (c == '\r') c = ' ';
  }
  std::fprintf(stderr, "tallyx %s: answered No (give --yes to answer Yes): %s\n", command_.c_str(), text.c_str());
  return dialogs::MessageResult::kNo;
}

std::string PlainMessage(const std::string& html) {
  std::string text;
  for (const dialogs::HtmlLine& line : dialogs::ParseHtmlSubset(html)) {
    std::string part;
    for (const dialogs::HtmlRun& run : line.runs) part += run.text;
    const size_t start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part = part.substr(start);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!text.empty()) text += " / ";
    text += part;
  }
  return text;
}

int RunUpdate(const UpdateArguments& arguments, writeback::UpdateProgress& progress,
              const std::function<bool(const writeback::SheetTable&)>& load,
              const std::function<std::vector<std::string>()>& load_errors,
              const std::function<writeback::UpdateOutcome()>& run,
              const std::function<std::string(const writeback::UpdateOutcome&)>& done) {
  ProgressLine line;
  if (!arguments.json) {
    progress.status = [&](std::string_view s) { line.Status(s); };
    progress.progress = [&](int p, int m) { line.Progress(p, m); };
  }
  writeback::UpdateOutcome outcome;
  try {
    if (!load(writeback::ReadRowsFile(arguments.from))) {
      outcome.errors = load_errors();
    } else {
      outcome = run();
    }
  } catch (const writeback::RowsFileError& e) {
    outcome.errors = {dialogs::HtmlEscape(e.what())};
  }
  outcome.ok = outcome.ok && outcome.errors.empty();
  if (outcome.cancelled && outcome.errors.empty()) outcome.errors.push_back("Cancelled: nothing was written");
  std::vector<std::string> errors;
  for (const std::string& e : outcome.errors) errors.push_back(PlainMessage(e));
  progress = {};
  if (arguments.json) {
    const nlohmann::json out = {{"ok", outcome.ok}, {"rows", outcome.rows}, {"errors", errors}};
    std::printf("%s\n", out.dump().c_str());
  } else if (outcome.ok) {
    std::printf("%s\n", done(outcome).c_str());
  } else {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  }
  return outcome.ok ? 0 : 1;
}

}  // namespace tallyx::cli
