// Pagination of a printed listing; see print_plan.h.
#include "views/print_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/number_format.h"
#include "platform/short_date.h"
#include "platform/utf8.h"
#include "views/export.h"
#include "views/text_metrics.h"

namespace tallyx::views {
namespace {

using dialogs::CellKind;
using dialogs::GridCell;

// There are 25.4 mm and 72 points to the inch, so one point is about 0.353 mm.
constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kLineSpacing = 1.4;
constexpr double kColumnGap = 2;  // mm between the texts of neighbouring columns

// For example, an 8-point font gives 8 × 0.353 × 1.4 ≈ 3.95 mm per line.
double LineHeight(double points) { return points * kMmPerPoint * kLineSpacing; }

// The absolute value is formatted and grouped, and the sign is added last. With 2 decimals,
// -1234567.891 becomes "1234567.89", then "1,234,567.89", then "-1,234,567.89".
std::string Grouped(double value, int decimals) {
  const std::string plain = platform::FixedNumberText(std::fabs(value), decimals);
  // With no point (0 decimals), point is the string's end, so the last substr appends nothing.
  const size_t point = std::min(plain.find('.'), plain.size());
  std::string whole = plain.substr(0, point);
  // Commas go in every three digits counting from the right, stopping before index 0 so there is
  // no leading comma: "123456" becomes "123,456".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
  // The minus sign is dropped when the text shows only zeros, so -0.001 at 2 decimals prints
  // "0.00", not "-0.00".
  const bool shows_nonzero = plain.find_first_not_of("0.") != std::string::npos;
  return (value < 0 && shows_nonzero ? "-" : "") + whole + plain.substr(point);
}

std::string CellText(const GridCell& cell, int decimals) {
  switch (cell.kind()) {
    // Infinite and NaN numbers print blank.
    case CellKind::kNumber: return std::isfinite(cell.number()) ? Grouped(cell.number(), decimals) : "";
    case CellKind::kDate: return platform::FormatShortDate(cell.date());
    case CellKind::kText: return cell.text();
    case CellKind::kCheck: return cell.checked() ? "TRUE" : "FALSE";
    case CellKind::kEmpty: break;
  }
  return {};
}

// This is the value a cell adds to a total: a finite number as it is, text parsed as a number (0
// when it does not parse), and 0 for anything else. So dates and checks never add up.
double NumberOf(const GridCell& cell) {
  if (cell.kind() == CellKind::kNumber) return std::isfinite(cell.number()) ? cell.number() : 0;
  if (cell.kind() == CellKind::kText) return platform::ParseNumberText(cell.text()).value_or(0);
  return 0;
}

}  // namespace

// Each "${name}" is replaced by its value; the name _FunctionType gives vars.FunctionType. An
// unknown name such as "${Foo}" is copied through unchanged. A "${" with no closing brace stops
// the scan and the rest is copied as it is. Substituted values are not scanned again.
std::string ExpandPrintText(const std::string& text, const PrintVariables& vars, int page, int pages) {
  const std::map<std::string, std::string> values = {
      {"ReportFullName", vars.ReportFullName},
      {"_FunctionType", std::to_string(vars.FunctionType)},
      {"Page", std::to_string(page)},
      {"Pages", std::to_string(pages)},
      {"Date", vars.Date},
      {"Title", vars.Title},
  };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = text.find("${", i);
    if (start == std::string::npos) break;
    const size_t end = text.find('}', start);
    if (end == std::string::npos) break;
    out.append(text, i, start - i);
    const auto it = values.find(text.substr(start + 2, end - start - 2));
    out += it != values.end() ? it->second : text.substr(start, end - start + 1);
    i = end + 1;
  }
  out.append(text, i, std::string::npos);
  return out;
}

PrintPlan BuildPrintPlan(const PrintLayout& layout, const PrintTable& table, const PrintVariables& vars,
                         const std::function<std::string(const std::string&)>& caption_of) {
  PrintPlan plan;
  plan.paper_width = layout.PaperWidth();
  plan.paper_height = layout.PaperHeight();
  plan.landscape = layout.landscape;
  plan.font = layout.font;

  struct Placed {
    const PrintColumn* column;
    int field;  // -1: not in the table, printed empty
    std::string caption;
    int decimals = 2;
    double x = 0, width = 0;
  };
  const double size = layout.font_size;
  std::vector<Placed> placed;
  for (const PrintColumn& c : layout.columns) {
    if (!c.visible) continue;
    // The caption is the layout's own if set, else the grid heading from caption_of for the field,
    // else the field name itself.
    Placed p{&c, table.FieldIndex(c.field), c.caption.empty() && caption_of ? caption_of(c.field) : c.caption};
    if (p.caption.empty()) p.caption = c.field;
    if (p.field >= 0) p.decimals = table.fields[static_cast<size_t>(p.field)].decimals;
    placed.push_back(std::move(p));
  }
  // The texts of the rows and of the totals, measured for the widths.
  std::vector<std::vector<std::string>> cells(table.rows.size(), std::vector<std::string>(placed.size()));
  std::vector<double> totals(placed.size(), 0);
  std::vector<double> data_width(placed.size(), 0);
  for (size_t r = 0; r < table.rows.size(); ++r) {
    for (size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].field < 0) continue;
      const GridCell& cell = table.rows[r][static_cast<size_t>(placed[i].field)];
      // Totals add the raw cell values, not the printed texts. The sum is rounded once, when its
      // text is made below.
      if (placed[i].column->total) totals[i] += NumberOf(cell);
      cells[r][i] = CellText(cell, placed[i].decimals);
      // data_width keeps each column's widest cell text in mm, measured in regular weight. Totals
      // are measured bold below.
      data_width[i] = std::max(data_width[i], TextWidthMm(cells[r][i], size, false));
    }
  }
  std::vector<std::string> total_texts(placed.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].column->total) continue;
    // The sum is rounded half away from zero to the field's decimals, then grouped like the cells.
    total_texts[i] = Grouped(platform::RoundHalfAwayFromZero(totals[i], placed[i].decimals), placed[i].decimals);
    data_width[i] = std::max(data_width[i], TextWidthMm(total_texts[i], size, true));
  }
  // Widths: the layout's or the heading's, whichever is more; then the room left on the paper shared out to
  // the columns whose data needs more, in proportion to what each needs.
  const double printable = plan.paper_width - layout.margin_left - layout.margin_right;
  double used = 0, wanted = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    // Each column starts at the larger of its layout width and its bold caption plus the gap.
    // wanted adds up how much more each column needs for its widest data.
    placed[i].width = std::max(placed[i].column->width_mm, TextWidthMm(placed[i].caption, size, true) + kColumnGap);
    used += placed[i].width;
    wanted += std::max(0.0, data_width[i] + kColumnGap - placed[i].width);
  }
  // When the columns are too wide, each shrinks by the same factor. For example, 300 mm used on A4
  // landscape with 10 mm margins (277 printable) scales each column by 277/300 ≈ 0.92.
  if (used > printable) {
    for (Placed& p : placed) p.width *= printable / used;
  } else if (wanted > 0) {
    // Spare room is shared out in proportion to need, at most each column's full need. With 20 mm
    // spare and 40 mm wanted, each column gains half of its shortfall. Room beyond wanted stays
    // empty at the right.
    const double share = std::min(1.0, (printable - used) / wanted);
    for (size_t i = 0; i < placed.size(); ++i) {
      placed[i].width += std::max(0.0, data_width[i] + kColumnGap - placed[i].width) * share;
    }
  }
  double x = layout.margin_left;
  for (Placed& p : placed) {
    p.x = x;
    x += p.width;
  }
  // Heading rules end at the last column or at the right margin, whichever comes first.
  const double right = std::min(x, plan.paper_width - layout.margin_right);
  const double line = LineHeight(size);
  const double title_line = LineHeight(size * 1.5);
  // bottom is the top of the footer line; every row and the total line must end above it.
  const double bottom = plan.paper_height - layout.margin_bottom - line;  // the footer's line

  // page always points at the newest page: it is taken again after each emplace_back, and texts
  // are only added there.
  PlanPage* page = nullptr;
  double y = 0;
  auto text = [&](double at_x, double width, std::string s, dialogs::CellAlign align, bool bold, double points) {
    page->texts.push_back({at_x, y, width, LineHeight(points), std::move(s), align, bold, points});
  };
  // A cell's text, inside its column by half the gap on either side.
  auto cell_text = [&](const Placed& p, std::string s, bool bold) {
    text(p.x + kColumnGap / 2, std::max(0.0, p.width - kColumnGap), std::move(s), p.column->align, bold, size);
  };
  // Each page starts with the title (1.5 times the size, bold), the header if any, half a line of
  // space, the bold captions, and a rule under them.
  auto new_page = [&] {
    plan.pages.emplace_back();
    page = &plan.pages.back();
    y = layout.margin_top;
    const double full = plan.paper_width - layout.margin_left - layout.margin_right;
    if (!layout.title.empty()) {
      text(layout.margin_left, full, layout.title, dialogs::CellAlign::kLeft, true, size * 1.5);
      y += title_line;
    }
    if (!layout.header.empty()) {
      text(layout.margin_left, full, layout.header, dialogs::CellAlign::kLeft, false, size);
      y += line;
    }
    y += line / 2;
    for (const Placed& p : placed) cell_text(p, p.caption, true);
    y += line;
    page->rules.push_back({layout.margin_left, right, y});
  };
  new_page();

  for (const auto& row : cells) {
    // A row that would cross bottom starts a new page. It is printed there even if the heading
    // leaves no room, so this never repeats for one row.
    if (y + line > bottom) new_page();
    for (size_t i = 0; i < placed.size(); ++i) {
      // Columns with no table field stay blank on every row but still take their width.
      if (placed[i].field >= 0) cell_text(placed[i], row[i], false);
    }
    y += line;
  }
  // The total line appears only when a visible column is totalled. It needs 1.5 lines: a quarter
  // line on each side of the rule, plus the text.
  if (std::any_of(placed.begin(), placed.end(), [](const Placed& p) { return p.column->total; })) {
    if (y + line * 1.5 > bottom) new_page();
    y += line / 4;
    page->rules.push_back({layout.margin_left, right, y});
    y += line / 4;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].column->total) cell_text(placed[i], total_texts[i], true);
    }
  }

  // Page numbers are known only after paging. So every text, captions and cell texts included, is
  // expanded in this last pass, and a cell holding "${Page}" is expanded too.
  const int pages = static_cast<int>(plan.pages.size());
  for (int n = 0; n < pages; ++n) {
    PlanPage& p = plan.pages[static_cast<size_t>(n)];
    for (PlanText& t : p.texts) t.text = ExpandPrintText(t.text, vars, n + 1, pages);
    if (!layout.footer.empty()) {
      // The footer is right-aligned across the printable width at bottom and expanded for each
      // page, for example "... Page 2 of 5".
      p.texts.push_back({layout.margin_left, bottom, plan.paper_width - layout.margin_left - layout.margin_right, line,
                         ExpandPrintText(layout.footer, vars, n + 1, pages), dialogs::CellAlign::kRight, false, size});
    }
  }
  return plan;
}

std::function<std::string(const std::string&)> GridCaptions(const dialogs::GridModel& grid) {
  std::map<std::string, std::string> captions;
  for (size_t c = 0; c < grid.ColumnCount(); ++c) {
    const dialogs::GridColumn& column = grid.column(c);
    // The grid column "BatchNo" is stored under "BatchNumber", the print field's name, so its
    // heading is found; other names are used as they stand. The map is captured by value, so the
    // function can outlive grid.
    captions[column.name == "BatchNo" ? "BatchNumber" : column.name] = column.caption;
  }
  return [captions](const std::string& field) {
    const auto it = captions.find(field);
    return it == captions.end() ? std::string() : it->second;
  };
}

// Each text and rule becomes a div placed absolutely in millimetres inside a page box of the
// paper's size.
std::string PlanAsHtml(const PrintPlan& plan) {
  // Every text may come from the data set: escaped as the HTML export escapes it.
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Print</title>\n<style>"
      ".page{position:relative;border:1px solid #999;margin:8mm auto;background:#fff;overflow:hidden}"
      ".t{position:absolute;overflow:hidden;white-space:nowrap}.r{position:absolute;border-top:1px solid #000}"
      "body{background:#ddd;font-family:" +
      XmlEscape(plan.font) + ",sans-serif}</style>\n</head>\n<body>\n";
  // Two decimals, so 297 becomes "297.00mm".
  auto mm = [](double v) { return platform::FixedNumberText(v, 2) + "mm"; };
  for (const PlanPage& page : plan.pages) {
    out += "<div class=\"page\" style=\"width:" + mm(plan.paper_width) + ";height:" + mm(plan.paper_height) + "\">\n";
    for (const PlanText& t : page.texts) {
      const char* align = t.align == dialogs::CellAlign::kRight    ? "right"
                          : t.align == dialogs::CellAlign::kCenter ? "center"
                                                                   : "left";
      out += "<div class=\"t\" style=\"left:" + mm(t.x) + ";top:" + mm(t.y) + ";width:" + mm(t.width) +
             ";height:" + mm(t.height) + ";text-align:" + align +
             ";font-size:" + platform::FixedNumberText(t.font_size, 1) + "pt" + (t.bold ? ";font-weight:bold" : "") +
             "\">";
      out += XmlEscape(t.text) + "</div>\n";
    }
    for (const PlanRule& r : page.rules) {
      out +=
          "<div class=\"r\" style=\"left:" + mm(r.x1) + ";top:" + mm(r.y) + ";width:" + mm(r.x2 - r.x1) + "\"></div>\n";
    }
    out += "</div>\n";
  }
  return out + "</body>\n</html>\n";
}

std::string PlanAsText(const PrintPlan& plan) {
  // One character for so many millimetres and one line a printed line: enough to read a plan in a terminal.
  // A text is never cut: it starts at its place, or one blank after the text before it when that runs on.
  constexpr double kMmPerCharacter = 1.6;
  std::string out;
  for (size_t n = 0; n < plan.pages.size(); ++n) {
    // A form feed separates pages.
    if (n > 0) out += "\f\n";
    std::map<long, std::vector<const PlanText*>> lines;
    // Texts are grouped into lines by y rounded to tenths of a millimetre, so texts at the same y
    // share one output line. The map keeps the lines in top-to-bottom order.
    for (const PlanText& t : plan.pages[n].texts) lines[std::lround(t.y * 10)].push_back(&t);
    for (auto& [y, texts] : lines) {
      std::stable_sort(texts.begin(), texts.end(), [](const PlanText* a, const PlanText* b) { return a->x < b->x; });
      std::string l;
      size_t length = 0;  // in characters
      for (const PlanText* t : texts) {
        const size_t chars = platform::CharacterCount(t->text);
        // The starting column is x / 1.6, so a 10 mm margin starts at character 6.
        size_t col = static_cast<size_t>(std::max(0.0, t->x / kMmPerCharacter));
        if (t->align == dialogs::CellAlign::kRight) {
          const size_t end = static_cast<size_t>(std::max(0.0, (t->x + t->width) / kMmPerCharacter));
          // A right-aligned text ends at its box's right edge: a 5-character text whose box ends
          // at 48 mm ends at character 30 and starts at 25.
          col = end > chars ? end - chars : 0;
        }
        // A text never overlaps the one before it: it starts at least one blank after where that
        // one ended.
        if (length > 0) col = std::max(col, length + 1);
        if (col > length) l.append(col - length, ' ');
        l += t->text;
        length = std::max(col, length) + chars;
      }
      const size_t last = l.find_last_not_of(' ');
      // Trailing blanks are trimmed, and a line of only blanks is written as an empty line.
      out += (last == std::string::npos ? "" : l.substr(0, last + 1)) + "\n";
    }
  }
  return out;
}

}  // namespace tallyx::views
