// The print layout of the transactions view: a declarative JSON file ("txTransact.fr3" in the add-in's
// common folder) that says what a printed listing looks like: title, header and footer lines, paper,
// orientation, margins, font, and the columns (field, caption, width, alignment, total). Texts may name the
// variables ${Title}, ${ReportFullName}, ${_FunctionType}, ${Page}, ${Pages} and ${Date}; nothing in a layout
// is run.
//
// A file that is not in this format (an older report template, say) is never read: the built-in layout of
// the print table is used instead, and before the layout dialog first saves over such a file, the file is
// kept beside it as "txTransact.fr3.bak".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/grid_model.h"
#include "views/print_table.h"

namespace tallyx::views {

inline constexpr const char* kPrintLayoutFileName = "txTransact.fr3";
inline constexpr const char* kPrintLayoutFormat = "tallyx-print-layout";

struct PrintColumn {
  std::string field;    // a print table field
  std::string caption;  // empty: the listing's heading of that column
  double width_mm = 20;
  dialogs::CellAlign align = dialogs::CellAlign::kLeft;
  bool total = false;
  bool visible = true;
};

struct PrintLayout {
  std::string title = "Transactions";
  std::string header;  // a line under the title
  std::string footer = "${Date}    Page ${Page} of ${Pages}";
  std::string paper = "A4";  // "A4" or "Letter"
  bool landscape = true;
  double margin_left = 10, margin_top = 10, margin_right = 10, margin_bottom = 10;  // mm
  std::string font = "Arial";
  double font_size = 8;  // points
  std::vector<PrintColumn> columns;

  double PaperWidth() const;  // mm, after orientation
  double PaperHeight() const;
};

// The built-in layout of a print table.
PrintLayout DefaultPrintLayout(PrintTableKind kind);

// The built-in layout made to show what the listing shows: a column is printed when the grid column of its
// field is visible (the stock listings show columns that other listings hide, and hide others).
void ShowTheGridsColumns(PrintLayout& layout, const dialogs::GridModel& grid);

// Reads a layout; nothing, with the reason in `error`, for text that is not one (another format, broken
// JSON, values out of range).
std::optional<PrintLayout> ParsePrintLayout(std::string_view text, std::string* error = nullptr);
std::string PrintLayoutText(const PrintLayout& layout);

struct LoadedLayout {
  PrintLayout layout;
  bool from_file = false;     // read from the file
  bool foreign_file = false;  // a file is there that is not a layout of ours
};
// The layout at `path`, or the default of `kind` when there is none or it is not ours.
LoadedLayout LoadPrintLayout(const std::string& path, PrintTableKind kind);
// Saves a layout over `path`, first keeping a file there that is not ours as `path` + ".bak" (never over an
// earlier backup). Nothing on success, else the reason.
std::optional<std::string> SavePrintLayout(const std::string& path, const PrintLayout& layout);

}  // namespace tallyx::views
