// A printed listing laid out on pages: every text with its box on the paper, in millimetres, and the rules
// under the headings and above the totals. The layout and the print table make the plan; Windows draws it
// on a printer (or a bitmap), the command line writes it as HTML or text. Long texts are not cut: the box
// clips them when drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"
#include "views/print_layout.h"
#include "views/print_table.h"

namespace tallyx::views {

struct PlanText {
  double x = 0, y = 0, width = 0, height = 0;  // mm from the paper's top left corner
  std::string text;
  dialogs::CellAlign align = dialogs::CellAlign::kLeft;
  bool bold = false;
  double font_size = 8;  // points
};

struct PlanRule {
  double x1 = 0, x2 = 0, y = 0;  // a horizontal line
};

struct PlanPage {
  std::vector<PlanText> texts;
  std::vector<PlanRule> rules;
};

struct PrintPlan {
  double paper_width = 297, paper_height = 210;  // mm
  bool landscape = true;
  std::string font = "Arial";
  std::vector<PlanPage> pages;
};

// The values of the layout's variables, but for ${Page} and ${Pages}, which the plan fills in.
struct PrintVariables {
  std::string ReportFullName;  // the layout file's path, in double quotes
  int FunctionType = 0;
  std::string Date;   // today, in the short date format
  std::string Title;  // the view's title, with the formula's result
};

// `layout` with ${...} replaced; an unknown variable stays as written.
std::string ExpandPrintText(const std::string& text, const PrintVariables& vars, int page, int pages);

// Lays the table out. `caption_of` gives the listing's heading of a field, for columns without a caption of
// their own. A table without rows still prints one page, with its headings. Each column is at least as wide
// as the layout says and as its heading needs in the layout's font, and grows into the room left on the
// paper for its widest text; a gap keeps every text clear of its neighbours.
PrintPlan BuildPrintPlan(const PrintLayout& layout, const PrintTable& table, const PrintVariables& vars,
                         const std::function<std::string(const std::string&)>& caption_of);

// The listing's headings by print field, from the grid's columns (the batch number from "BatchNo").
std::function<std::string(const std::string&)> GridCaptions(const dialogs::GridModel& grid);

// The plan as an HTML document (each page a box of the paper's size) or as plain text (one block a page,
// pages separated by a form feed).
std::string PlanAsHtml(const PrintPlan& plan);
std::string PlanAsText(const PrintPlan& plan);

}  // namespace tallyx::views
