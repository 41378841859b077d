// Export of a listing: the visible columns of a grid in display order, its rows in view order and its
// footer, written as an Excel workbook (.xlsx), a document (.doc, which is RTF), an Excel 2003 XML
// spreadsheet (.xls), an HTML table or CSV text.
//
// Every text comes from the data set, so each is escaped for its format and never becomes markup, and a CSV
// text that a spreadsheet would take for a formula (starting with "=", "+", "-" or "@") is written with a
// leading "'". The file is written under a temporary name beside the target and renamed over it, so a
// failure leaves the file that was there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"

namespace tallyx::views {

enum class ExportFormat { kXlsx, kDoc, kXls, kHtml, kCsv };

// The save dialog of "Export Transaction(s)...": its title and its filters, in the order of ExportFormat.
inline constexpr const char* kExportDialogTitle = "Export Transactions";
inline constexpr const char* kExportFilter =
    "Excel Workbook|*.xlsx|Document File|*.doc|Excel File|*.xls|HTML File|*.html|CSV File|*.csv";

// The format of filter `index` (1-based, as the dialog reports it); the first for any other index.
ExportFormat FormatOfFilter(int index);
std::string_view ExtensionOf(ExportFormat format);  // ".xlsx", ".doc", ...
// A format named as the command line names it ("xlsx", "csv", ...), in any case.
std::optional<ExportFormat> ParseExportFormat(std::string_view name);
// `path` with the format's extension appended when its file name (not its folder) has none.
std::string WithExportExtension(std::string_view path, ExportFormat format);

// One cell as exported: its value with its kind, and the text the grid shows for it.
struct ExportCell {
  dialogs::GridCell value;
  std::string text;
};

struct ExportColumn {
  std::string caption;
  dialogs::CellAlign align = dialogs::CellAlign::kLeft;
  int width = 100;   // pixels
  int decimals = 2;  // numbers
};

// What is exported and printed: a title, the visible columns, the rows and the footer (empty when the grid
// has none).
struct ExportTable {
  std::string title;
  std::vector<ExportColumn> columns;
  std::vector<std::vector<ExportCell>> rows;
  std::vector<ExportCell> footer;
};

ExportTable TableOfGrid(const dialogs::GridModel& grid, std::string title);

// A text for XML or HTML: markup characters as entities, characters XML forbids dropped.
std::string XmlEscape(std::string_view text);

// The file contents of the text formats (all but .xlsx).
std::string CsvText(const ExportTable& table);
std::string HtmlText(const ExportTable& table);
std::string RtfText(const ExportTable& table);
std::string SpreadsheetXmlText(const ExportTable& table);

// Writes `table` to `path` in `format`. Nothing on success, else the reason.
std::optional<std::string> WriteExport(const ExportTable& table, ExportFormat format, const std::string& path);

// Writes the export and says how it went, as the view shows it: "File has been saved to " or "Error saving
// file ", two line breaks, then the file name or the reason.
dialogs::MessageRequest ExportGrid(const dialogs::GridModel& grid, const std::string& title, ExportFormat format,
                                   const std::string& path);

}  // namespace tallyx::views
