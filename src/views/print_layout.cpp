// The print layout file; see print_layout.h.
#include "views/print_layout.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/path.h"

namespace tallyx::views {
namespace {

using dialogs::CellAlign;
using nlohmann::json;

// Every alignment other than right or center, kLeft included, is written as "left". AlignOf reads
// these three names back.
const char* AlignName(CellAlign a) {
  switch (a) {
    case CellAlign::kRight: return "right";
    case CellAlign::kCenter: return "center";
    default: return "left";
  }
}

// The reverse of AlignName. The match is exact, so "Left" gives nothing, and ParsePrintLayout
// turns that into an error.
std::optional<CellAlign> AlignOf(const std::string& name) {
  if (name == "left") return CellAlign::kLeft;
  if (name == "right") return CellAlign::kRight;
  if (name == "center") return CellAlign::kCenter;
  return std::nullopt;
}

// Thrown by the field readers below and caught only in ParsePrintLayout, which turns the reason
// into its error text.
struct Fail {
  std::string reason;
};

// A missing key returns fallback without any range check. A present key must be a JSON number
// within low..high, and the negated test also refuses NaN. The bounds appear in the message as
// ints, so a font size of 3 reports "must lie between 4 and 72".
double Number(const json& j, const char* key, double fallback, double low, double high) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_number()) throw Fail{std::string("\"") + key + "\" must be a number"};
  const double d = v.get<double>();
  if (!(d >= low && d <= high)) {
    throw Fail{std::string("\"") + key + "\" must lie between " + std::to_string(static_cast<int>(low)) + " and " +
               std::to_string(static_cast<int>(high))};
  }
  return d;
}

// A missing key returns fallback. Any non-string value, null included, throws Fail.
std::string Text(const json& j, const char* key, const std::string& fallback) {
  if (!j.contains(key)) return fallback;
  if (!j.at(key).is_string()) throw Fail{std::string("\"") + key + "\" must be a text"};
  return j.at(key).get<std::string>();
}

bool Flag(const json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  if (!j.at(key).is_boolean()) throw Fail{std::string("\"") + key + "\" must be true or false"};
  return j.at(key).get<bool>();
}

// ok reports only whether the stream opened; the read that follows is not checked. Binary mode
// passes the bytes through as stored.
std::string ReadWholeFile(const std::string& path, bool& ok) {
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

double PrintLayout::PaperWidth() const {
  // Portrait sizes in millimetres: Letter is 215.9 by 279.4, and any other paper is taken as A4,
  // 210 by 297. Landscape swaps the two, so A4 landscape is 297 wide and 210 high.
  const double w = paper == "Letter" ? 215.9 : 210, h = paper == "Letter" ? 279.4 : 297;
  return landscape ? h : w;
}

double PrintLayout::PaperHeight() const {
  const double w = paper == "Letter" ? 215.9 : 210, h = paper == "Letter" ? 279.4 : 297;
  return landscape ? w : h;
}

// The title "${Title}" makes the built-in layout print the view's title through ExpandPrintText.
PrintLayout DefaultPrintLayout(PrintTableKind kind) {
  PrintLayout layout;
  layout.title = "${Title}";
  const CellAlign L = CellAlign::kLeft, R = CellAlign::kRight;
  // Initialisers give field, caption, width, align, then total and visible. A trailing "false,
  // false" is an untotalled, hidden column. Empty captions let BuildPrintPlan take the grid's
  // heading. The unposted table has its own column set and order; every other kind shares the
  // second list.
  if (kind == PrintTableKind::kUnposted) {
    layout.columns = {
        {"Reference", "", 18, L},
        {"Account", "", 40, L},
        {"Date", "", 18, L},
        {"CurrencyTax", "", 22, L},
        {"Description", "", 45, L},
        {"BankAmount", "", 18, R, true},
        {"Amount", "", 22, R, true},
        {"Tax", "", 22, R, true},
        {"ExchangeRate", "", 30, L},
        {"EntryType", "", 30, L},
        {"Currency", "", 30, L, false, false},
        {"CostCode", "", 30, L, false, false},
        {"Contra", "", 30, L, false, false},
        {"BatchNumber", "", 30, L, false, false},
        {"CurrencyAmount", "", 20, R, false, false},
    };
  } else {
    layout.columns = {
        {"Reference", "", 18, L},
        {"Account", "", 24, L},
        {"Date", "", 18, L},
        {"Amount", "", 22, R, true},
        {"Tax", "", 20, R, true},
        {"Description", "", 52, L},
        {"Currency", "", 22, L},
        {"CostCode", "", 14, L},
        {"Contra", "", 16, L},
        {"EntryType", "", 30, L},
        {"BatchNumber", "", 14, R},
        {"BankAmount", "", 20, R, false, false},
        {"CurrencyAmount", "", 20, R, false, false},
        {"CurrencyTax", "", 20, R, false, false},
        {"ExchangeRate", "", 16, R, false, false},
    };
  }
  return layout;
}

void ShowTheGridsColumns(PrintLayout& layout, const dialogs::GridModel& grid) {
  for (PrintColumn& c : layout.columns) {
    // A column whose field has no grid column under PrintFieldColumnName keeps its default
    // visibility.
    if (const auto column = grid.FindColumn(PrintFieldColumnName(c.field))) c.visible = grid.column(*column).visible;
  }
}

std::optional<PrintLayout> ParsePrintLayout(std::string_view text, std::string* error) {
  // Parsing with exceptions off turns broken JSON into a discarded value, which the next test
  // catches.
  const json j = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& reason) -> std::optional<PrintLayout> {
    if (error != nullptr) *error = reason;
    return std::nullopt;
  };
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  // The format tag is checked first, so a file of another kind is reported as "not a print layout"
  // rather than by its first odd field.
  if (!j.contains("format") || j.at("format") != kPrintLayoutFormat) {
    return fail(std::string("not a print layout: \"format\" is not \"") + kPrintLayoutFormat + "\"");
  }
  try {
    PrintLayout l;
    // With low and high both 1, any other version throws a range Fail before the != 1 test is
    // reached. A missing version counts as 1.
    if (Number(j, "version", 1, 1, 1) != 1) return fail("unknown version");
    l.title = Text(j, "title", l.title);
    l.header = Text(j, "header", l.header);
    l.footer = Text(j, "footer", l.footer);
    l.paper = Text(j, "paper", l.paper);
    if (l.paper != "A4" && l.paper != "Letter") return fail("\"paper\" must be \"A4\" or \"Letter\"");
    // A missing orientation means landscape, the same as the struct default.
    const std::string orientation = Text(j, "orientation", "landscape");
    if (orientation != "landscape" && orientation != "portrait") {
      return fail("\"orientation\" must be \"landscape\" or \"portrait\"");
    }
    l.landscape = orientation == "landscape";
    // Margins and font are optional objects whose missing members keep the struct defaults. For
    // example, {"margins":{"left":5}} gives left 5 and 10 on the other three sides.
    if (j.contains("margins")) {
      const json& m = j.at("margins");
      if (!m.is_object()) return fail("\"margins\" must be an object");
      l.margin_left = Number(m, "left", l.margin_left, 0, 200);
      l.margin_top = Number(m, "top", l.margin_top, 0, 200);
      l.margin_right = Number(m, "right", l.margin_right, 0, 200);
      l.margin_bottom = Number(m, "bottom", l.margin_bottom, 0, 200);
    }
    if (j.contains("font")) {
      const json& f = j.at("font");
      if (!f.is_object()) return fail("\"font\" must be an object");
      l.font = Text(f, "name", l.font);
      l.font_size = Number(f, "size", l.font_size, 4, 72);
    }
    if (!j.contains("columns") || !j.at("columns").is_array()) return fail("\"columns\" must be a list");
    for (const json& c : j.at("columns")) {
      if (!c.is_object()) return fail("a column must be an object");
      PrintColumn col;
      col.field = Text(c, "field", "");
      // The field must be present and non-empty but is not checked against the print table here.
      // BuildPrintPlan prints an unknown field as an empty column.
      if (col.field.empty()) return fail("a column has no \"field\"");
      col.caption = Text(c, "caption", "");
      col.width_mm = Number(c, "width", col.width_mm, 1, 1000);
      const auto align = AlignOf(Text(c, "align", "left"));
      if (!align) return fail("\"align\" must be \"left\", \"right\" or \"center\"");
      col.align = *align;
      col.total = Flag(c, "total", false);
      col.visible = Flag(c, "visible", true);
      l.columns.push_back(std::move(col));
    }
    // This check runs after everything is read because the paper size depends on both paper and
    // orientation. A4 portrait (210 wide) with left and right margins of 105 each is refused,
    // since 210 >= 210.
    if (l.margin_left + l.margin_right >= l.PaperWidth() || l.margin_top + l.margin_bottom >= l.PaperHeight()) {
      return fail("the margins leave no room on the paper");
    }
    return l;
  } catch (const Fail& f) {
    return fail(f.reason);
  }
}

// Every member is written, defaults included, with the format tag and version 1 that
// ParsePrintLayout requires. So values within its ranges read back as written.
std::string PrintLayoutText(const PrintLayout& l) {
  json columns = json::array();
  for (const PrintColumn& c : l.columns) {
    columns.push_back({{"field", c.field},
                       {"caption", c.caption},
                       {"width", c.width_mm},
                       {"align", AlignName(c.align)},
                       {"total", c.total},
                       {"visible", c.visible}});
  }
  const json j = {
      {"format", kPrintLayoutFormat},
      {"version", 1},
      {"title", l.title},
      {"header", l.header},
      {"footer", l.footer},
      {"paper", l.paper},
      {"orientation", l.landscape ? "landscape" : "portrait"},
      {"margins",
       {{"left", l.margin_left}, {"top", l.margin_top}, {"right", l.margin_right}, {"bottom", l.margin_bottom}}},
      {"font", {{"name", l.font}, {"size", l.font_size}}},
      {"columns", columns},
  };
  // Indented by two spaces, with a final newline.
  return j.dump(2) + "\n";
}

LoadedLayout LoadPrintLayout(const std::string& path, PrintTableKind kind) {
  LoadedLayout loaded;
  loaded.layout = DefaultPrintLayout(kind);
  // A missing or unopenable file gives the default with both flags false. Only a file that opens
  // but fails to parse sets foreign_file.
  if (!platform::FileExists(path)) return loaded;
  bool ok = false;
  const std::string text = ReadWholeFile(path, ok);
  if (!ok) return loaded;
  if (auto layout = ParsePrintLayout(text)) {
    loaded.layout = std::move(*layout);
    loaded.from_file = true;
  } else {
    loaded.foreign_file = true;
  }
  return loaded;
}

std::optional<std::string> SavePrintLayout(const std::string& path, const PrintLayout& layout) {
  if (platform::FileExists(path)) {
    bool ok = false;
    const std::string text = ReadWholeFile(path, ok);
    // A backup is made only of a file that exists, opens and does not parse as a layout. A layout
    // of ours is simply replaced.
    if (ok && !ParsePrintLayout(text)) {
      const std::string backup = path + ".bak";
      // An existing .bak is left as it is, so it keeps the first foreign file replaced.
      // CopyFileNoOverwrite is also asked not to overwrite.
      if (!platform::FileExists(backup) && !platform::CopyFileNoOverwrite(path, backup)) {
        return "Could not keep the existing file as " + backup;
      }
    }
  }
  std::string error;
  // The writer's error text is returned as the reason that LayoutEditor::Save shows.
  if (!platform::WriteFileReplacing(path, PrintLayoutText(layout), &error)) return error;
  return std::nullopt;
}

}  // namespace tallyx::views
