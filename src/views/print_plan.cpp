// Pagination of a printed listing; see print_plan.h.
#include "views/print_plan.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/number_format.h"
#include "platform/short_date.h"
#include "views/export.h"

namespace tallyx::views {
namespace {

using dialogs::CellKind;
using dialogs::GridCell;

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kLineSpacing = 1.4;

double LineHeight(double points) { return points * kMmPerPoint * kLineSpacing; }

std::string Grouped2(double value) {
  const std::string plain = platform::FixedNumberText(std::fabs(value), 2);
  const size_t point = plain.find('.');
  std::string whole = plain.substr(0, point);
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
  return (value < 0 && std::fabs(value) >= 0.005 ? "-" : "") + whole + plain.substr(point);
}

std::string CellText(const GridCell& cell) {
  switch (cell.kind()) {
    case CellKind::kNumber: return std::isfinite(cell.number()) ? Grouped2(cell.number()) : "";
    case CellKind::kDate: return platform::FormatShortDate(cell.date());
    case CellKind::kText: return cell.text();
    case CellKind::kCheck: return cell.checked() ? "TRUE" : "FALSE";
    case CellKind::kEmpty: break;
  }
  return {};
}

double NumberOf(const GridCell& cell) {
  if (cell.kind() == CellKind::kNumber) return std::isfinite(cell.number()) ? cell.number() : 0;
  if (cell.kind() == CellKind::kText) return platform::ParseNumberText(cell.text()).value_or(0);
  return 0;
}

}  // namespace

std::string ExpandPrintText(const std::string& text, const PrintVariables& vars, int page, int pages) {
  const std::map<std::string, std::string> values = {
      {"ReportFullName", vars.ReportFullName},
      {"_FunctionType", std::to_string(vars.FunctionType)},
      {"Page", std::to_string(page)},
      {"Pages", std::to_string(pages)},
      {"Date", vars.Date},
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
    double x;
  };
  std::vector<Placed> placed;
  double x = layout.margin_left;
  for (const PrintColumn& c : layout.columns) {
    if (!c.visible) continue;
    placed.push_back({&c, table.FieldIndex(c.field), x});
    x += c.width_mm;
  }
  const double right = std::min(x, plan.paper_width - layout.margin_right);
  const double size = layout.font_size;
  const double line = LineHeight(size);
  const double title_line = LineHeight(size * 1.5);
  const double bottom = plan.paper_height - layout.margin_bottom - line;  // the footer's line

  PlanPage* page = nullptr;
  double y = 0;
  auto text = [&](double at_x, double width, std::string s, dialogs::CellAlign align, bool bold, double points) {
    page->texts.push_back({at_x, y, width, LineHeight(points), std::move(s), align, bold, points});
  };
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
    for (const Placed& p : placed) {
      std::string caption = p.column->caption.empty() && caption_of ? caption_of(p.column->field) : p.column->caption;
      if (caption.empty()) caption = p.column->field;
      text(p.x, p.column->width_mm, std::move(caption), p.column->align, true, size);
    }
    y += line;
    page->rules.push_back({layout.margin_left, right, y});
  };
  new_page();

  std::vector<double> totals(placed.size(), 0);
  for (const auto& row : table.rows) {
    if (y + line > bottom) new_page();
    for (size_t i = 0; i < placed.size(); ++i) {
      const Placed& p = placed[i];
      if (p.field < 0) continue;
      const GridCell& cell = row[static_cast<size_t>(p.field)];
      if (p.column->total) totals[i] += NumberOf(cell);
      text(p.x, p.column->width_mm, CellText(cell), p.column->align, false, size);
    }
    y += line;
  }
  if (std::any_of(placed.begin(), placed.end(), [](const Placed& p) { return p.column->total; })) {
    if (y + line * 1.5 > bottom) new_page();
    y += line / 4;
    page->rules.push_back({layout.margin_left, right, y});
    y += line / 4;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].column->total) {
        text(placed[i].x, placed[i].column->width_mm, Grouped2(totals[i]), placed[i].column->align, true, size);
      }
    }
  }

  const int pages = static_cast<int>(plan.pages.size());
  for (int n = 0; n < pages; ++n) {
    PlanPage& p = plan.pages[static_cast<size_t>(n)];
    for (PlanText& t : p.texts) t.text = ExpandPrintText(t.text, vars, n + 1, pages);
    if (!layout.footer.empty()) {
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
    captions[column.name == "BatchNo" ? "BatchNumber" : column.name] = column.caption;
  }
  return [captions](const std::string& field) {
    const auto it = captions.find(field);
    return it == captions.end() ? std::string() : it->second;
  };
}

std::string PlanAsHtml(const PrintPlan& plan) {
  // Every text may come from the data set: escaped as the HTML export escapes it.
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Print</title>\n<style>"
      ".page{position:relative;border:1px solid #999;margin:8mm auto;background:#fff;overflow:hidden}"
      ".t{position:absolute;overflow:hidden;white-space:nowrap}.r{position:absolute;border-top:1px solid #000}"
      "body{background:#ddd;font-family:" +
      XmlEscape(plan.font) + ",sans-serif}</style>\n</head>\n<body>\n";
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
  // Two millimetres a character and one line a printed line: enough to read a plan in a terminal.
  std::string out;
  for (size_t n = 0; n < plan.pages.size(); ++n) {
    if (n > 0) out += "\f\n";
    std::map<long, std::string> lines;
    for (const PlanText& t : plan.pages[n].texts) {
      std::string& l = lines[std::lround(t.y * 10)];
      const size_t col = static_cast<size_t>(std::max(0.0, t.x / 2));
      const size_t width = static_cast<size_t>(std::max(1.0, t.width / 2));
      std::string s = t.text.substr(0, std::min(t.text.size(), width > 1 ? width - 1 : 1));
      if (t.align == dialogs::CellAlign::kRight && s.size() < width - 1) s.insert(0, width - 1 - s.size(), ' ');
      if (l.size() < col) l.resize(col, ' ');
      l.replace(col, std::min(s.size(), l.size() - col), s);
    }
    for (const auto& [y, l] : lines) {
      const size_t end = l.find_last_not_of(' ');
      out += (end == std::string::npos ? "" : l.substr(0, end + 1)) + "\n";
    }
  }
  return out;
}

}  // namespace tallyx::views
