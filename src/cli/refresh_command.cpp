// `tallyx refresh IN.xlsx [-o OUT.xlsx] [--company DIR] [--map FROM=DIR]... [--today YYYY-MM-DD] [--strict]
// [--recalc-on-open] [--force] [--json]`: the cached values of a workbook's Tallyx formulas, and of the
// formulas that depend on them, computed again and written into the file (see calc/refresh.h).
#include "cli/refresh_command.h"

#include <cstdio>

#ifdef TALLYX_HAVE_REFRESH
#include <nlohmann/json.hpp>
#include <optional>

#include "calc/refresh.h"
#include "cli/record_manager.h"
#include "functions/tallyx10.h"
#include "platform/date.h"
#endif

namespace tallyx::cli {

#ifdef TALLYX_HAVE_REFRESH
namespace {

constexpr char kUsage[] =
    "Usage: tallyx refresh IN.xlsx [-o OUT.xlsx] [--company DIR] [--map FROM=DIR]... [--today YYYY-MM-DD]\n"
    "           [--strict] [--recalc-on-open] [--force] [--json]\n";

// Exits 2 for argument problems, while a failed refresh returns 1 from RunRefresh.
int Usage(const std::string& problem = {}) {
  if (!problem.empty()) std::fprintf(stderr, "tallyx refresh: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Builds an empty array when there are no notes, so the JSON keys "stale" and "skipped" are always
// present.
nlohmann::ordered_json NotesJson(const std::vector<calc::CellNote>& notes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const calc::CellNote& n : notes) list.push_back({{"cell", n.cell}, {"reason", n.reason}});
  return list;
}

// Numbers and booleans keep their JSON type, and an empty cell becomes null. Every other kind is
// written as its text.
nlohmann::ordered_json ValueJson(const xlsx::CellValue& v) {
  switch (v.kind) {
    case xlsx::CellValue::Kind::kNumber: return v.number;
    case xlsx::CellValue::Kind::kBoolean: return v.boolean;
    case xlsx::CellValue::Kind::kEmpty: return nullptr;
    default: return v.text;
  }
}

// Lists only the cells whose value changed, each with its value before and after. ordered_json
// keeps the keys in the order written here.
void PrintJson(const calc::RefreshReport& r) {
  nlohmann::ordered_json changed = nlohmann::ordered_json::array();
  for (const calc::RecomputedCell& c : r.cells) {
    if (c.changed)
      changed.push_back({{"cell", c.cell}, {"before", ValueJson(c.before)}, {"after", ValueJson(c.value)}});
  }
  const nlohmann::ordered_json out = {
      {"input", r.input},
      {"output", r.output},
      {"written", r.written},
      {"tallyx_cells", r.tallyx_cells},
      {"refreshed", r.refreshed},
      {"unchanged", r.unchanged},
      {"dependants", {{"refreshed", r.dependants_refreshed}, {"unchanged", r.dependants_unchanged}}},
      {"stale", NotesJson(r.stale)},
      {"skipped", NotesJson(r.skipped)},
      {"notes", r.notes},
      {"changed", changed},
      {"error", r.error ? nlohmann::ordered_json(*r.error) : nlohmann::ordered_json(nullptr)},
  };
  // Indent -1 gives one compact line. The replace handler writes invalid UTF-8 in cell texts as
  // replacement characters instead of throwing.
  std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

void PrintText(const calc::RefreshReport& r) {
  // On error, only the message is printed, to stderr, and no counts are shown.
  if (r.error) {
    std::fprintf(stderr, "tallyx refresh: %s\n", r.error->c_str());
    return;
  }
  std::printf("%s: %d Tallyx cells, %d refreshed, %d unchanged; dependants %d refreshed, %d unchanged; %s\n",
              r.output.c_str(), r.tallyx_cells, r.refreshed, r.unchanged, r.dependants_refreshed,
              r.dependants_unchanged, r.written ? "written" : "nothing to write");
  for (const calc::CellNote& n : r.stale) std::printf("stale %s: %s\n", n.cell.c_str(), n.reason.c_str());
  for (const calc::CellNote& n : r.skipped) std::printf("skipped %s: %s\n", n.cell.c_str(), n.reason.c_str());
  for (const std::string& n : r.notes) std::printf("note: %s\n", n.c_str());
}

}  // namespace

int RunRefresh(const std::vector<std::string>& args) {
  calc::RefreshOptions options;
  std::optional<platform::Date> today;
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "-o" || a == "--output") {
      const auto v = value();
      if (!v) return Usage("-o needs a file");
      options.output = *v;
    } else if (a == "--company") {
      const auto v = value();
      if (!v) return Usage("--company needs a folder");
      options.company = *v;
    } else if (a == "--map") {
      const auto v = value();
      // Splits at the first '=', so "OLD=/data/co" maps "OLD" to "/data/co". A missing value gives
      // npos and the same usage error.
      const size_t eq = v ? v->find('=') : std::string::npos;
      if (eq == std::string::npos) return Usage("--map needs FROM=DIR");
      options.maps.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--today") {
      const auto v = value();
      // A text that is not a date leaves today empty, and that empty value is reported. Since
      // today is reassigned each time, a second --today replaces the first.
      if (v) today = platform::Date::ParseIso(*v);
      if (!today) return Usage("--today needs a date YYYY-MM-DD");
    } else if (a == "--strict") {
      options.strict = true;
    } else if (a == "--recalc-on-open") {
      options.recalc_on_open = true;
    } else if (a == "--force") {
      options.force = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--help") {
      return Usage();
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (options.input.empty()) {
      options.input = a;
    } else {
      return Usage("one workbook at a time: " + a);
    }
  }
  if (options.input.empty()) return Usage("which workbook?");

  pastel::Session session(kRecordManager);
  // The clock is fixed before the functions object and Refresh use the session, so date-dependent
  // figures are computed for that day.
  if (today) session.clock.Fix(platform::DateTime{*today});
  functions::Ttallyx10 tallyx(session);
  const calc::RefreshReport report = calc::Refresh(options, tallyx);
  if (json) {
    PrintJson(report);
  } else {
    PrintText(report);
  }
  // An error gives 1. Stale cells give 1 only with --strict; otherwise the run exits 0 even when
  // cells were stale or skipped.
  if (report.error) return 1;
  return options.strict && !report.stale.empty() ? 1 : 0;
}

#else

// Builds without TALLYX_HAVE_REFRESH keep the command name but always fail with status 1.
int RunRefresh(const std::vector<std::string>&) {
  std::fputs("tallyx refresh is not in this build\n", stderr);
  return 1;
}

#endif

}  // namespace tallyx::cli
