// Export of a listing; see export.h.
#include "views/export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/utf8.h"

#ifdef TALLYX_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace tallyx::views {
namespace {

using dialogs::CellKind;
using dialogs::GridCell;

struct FormatInfo {
  ExportFormat format;
  const char* name;
  const char* extension;
};

constexpr FormatInfo kFormats[] = {
    {ExportFormat::kXlsx, "xlsx", ".xlsx"}, {ExportFormat::kDoc, "doc", ".doc"}, {ExportFormat::kXls, "xls", ".xls"},
    {ExportFormat::kHtml, "html", ".html"}, {ExportFormat::kCsv, "csv", ".csv"},
};

// Characters XML 1.0 allows: tab, line feed, carriage return, and the rest from blank on but the surrogates
// and U+FFFE, U+FFFF.
bool XmlAllows(uint32_t cp) {
  // Below the blank, only tab, line feed and carriage return pass; every other control character
  // is refused and later dropped.
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  // Code points in the surrogate range are not characters on their own, so they are refused
  // wherever they appear.
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

// Text for RTF: control words' characters escaped, line breaks as \line, anything beyond ASCII as \uN with
// "?" for readers that do not know Unicode; other control characters dropped.
std::string RtfEscape(std::string_view s) {
  std::string out;
  // The loop never increments `i` itself: NextCodePoint moves it past each code point it reads.
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = platform::NextCodePoint(s, i);
    if (cp == '\\' || cp == '{' || cp == '}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(cp));
    } else if (cp == '\n') {
      out += "\\line ";
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // A dropped character needs no step of its own here, because NextCodePoint has already moved
      // `i` past it.
      continue;
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      auto unit = [&](uint32_t u) { out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?"; };
      if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
  return out;
}

std::string CsvField(const ExportCell& cell, int decimals) {
  std::string text;
  switch (cell.value.kind()) {
    case CellKind::kNumber:
      // A number skips the formula guard and the quoting. It is written with the column's
      // decimals, a negative count treated as 0, and NaN or infinity gives an empty field.
      return std::isfinite(cell.value.number()) ? platform::ExactNumberText(cell.value.number(), std::max(decimals, 0))
                                                : "";
    case CellKind::kEmpty: return "";
    // Dates, checks and texts are written as the text the grid shows for them.
    default: text = cell.text;
  }
  // A text that a spreadsheet would read as a formula stays a text. A lone "-" or "+" (a placeholder) is
  // no formula.
  const bool sign_alone = text == "-" || text == "+";
  // The guard looks only at the first character: the text "-5" becomes "'-5", while "-" alone
  // stays "-".
  if (!text.empty() && !sign_alone && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
    text.insert(0, "'");
  }
  // Only a field holding a comma, a quote, a carriage return or a line feed is quoted; any other
  // text is written bare.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside the field is doubled, so a"b is written as "a""b".
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

// Right and centred alignment become an inline style; left, the default, adds nothing.
const char* HtmlAlign(dialogs::CellAlign a) {
  switch (a) {
    case dialogs::CellAlign::kRight: return " style=\"text-align:right\"";
    case dialogs::CellAlign::kCenter: return " style=\"text-align:center\"";
    default: return "";
  }
}

// A cell's text for HTML: escaped, and every blank that a reader would fold into the one before it (or
// drop at either end) written as a no-break space, so that "HAMMER01       /001" keeps its blanks also in
// readers that ignore the style sheet.
std::string HtmlCellText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // For "A  B", the first blank stays a plain space and the second becomes &#160;. A blank at
    // either end is always written as &#160;.
    if (text[i] == ' ' && (i == 0 || i + 1 == text.size() || text[i - 1] == ' ')) {
      out += "&#160;";
    } else {
      out += XmlEscape(text.substr(i, 1));
    }
  }
  return out;
}

// The attributes of a body cell. Spreadsheet readers take a text cell's format from "sdnum" (Calc) or the
// "t" class's mso-number-format (Excel), so a text such as "=1+1" or "001" stays that text; a number gives
// its exact value in "sdval" and "x:num" whatever its shown text.
std::string HtmlCellAttributes(const ExportCell& cell) {
  switch (cell.value.kind()) {
    // The class "t" refers to the .t rule in HtmlText's style sheet, which holds the
    // mso-number-format.
    case CellKind::kText: return " class=\"t\" sdnum=\"1033;0;@\"";
    case CellKind::kNumber:
      if (std::isfinite(cell.value.number())) {
        // The same text goes into both attributes. A NaN or infinity gets no attributes and is
        // left to its shown text.
        const std::string value = platform::ExactNumberText(cell.value.number(), 0);
        return " sdval=\"" + value + "\" x:num=\"" + value + "\"";
      }
      return "";
    default: return "";
  }
}

// Column widths in twips that fit between the margins: the grid's widths, scaled down when they do not.
std::vector<int> RtfColumnWidths(const std::vector<ExportColumn>& columns, int printable) {
  std::vector<int> widths;
  long total = 0;
  for (const ExportColumn& c : columns) {
    // Each column counts as at least 30 pixels, and 15 twips per pixel follows from 1440 twips per
    // inch over 96 pixels: 100 pixels give 1500 twips.
    widths.push_back(std::max(c.width, 30) * 15);  // pixels at 96 per inch to twips
    total += widths.back();
  }
  // The widths are scaled in proportion with integer division, so their sum never exceeds
  // `printable`. With RtfText's 15398, three columns of 6000 (18000 in all) become 5132 each.
  if (total > printable) {
    for (int& w : widths) w = static_cast<int>(static_cast<long>(w) * printable / total);
  }
  return widths;
}

// A Spreadsheet XML DateTime needs a time part; dates carry none, so midnight is written.
std::string IsoDateTime(const platform::Date& d) { return d.ToIso() + "T00:00:00.000"; }

#ifdef TALLYX_HAVE_XLSXWRITER
// Writes the workbook to `path`, keeping the library's temporary files in `temporary_folder` (a folder the
// user may write to, named in ASCII; empty: the library's choice).
std::optional<std::string> WriteXlsx(const ExportTable& table, const std::string& path,
                                     const std::string& temporary_folder) {
  // The zeroed options leave every field that is not set here at the library's default.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;     // rows go straight to disk: long listings need no memory of their own
  std::string tmpdir = temporary_folder;  // the library takes it as writable text
  // The option points into `tmpdir`, which lives until the function returns and so outlasts the
  // workbook.
  if (!tmpdir.empty()) options.tmpdir = tmpdir.data();
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (wb == nullptr) return "Could not create " + path;
  std::string title = table.title;  // the library takes it as writable text
  lxw_doc_properties properties = {};
  properties.title = title.data();
  workbook_set_properties(wb, &properties);
  // The sheet is named as in SpreadsheetXmlText, so both Excel formats read alike.
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Transactions");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format_index(date, 14);  // the reader's short date
  lxw_format* money = workbook_add_format(wb);
  format_set_num_format(money, "#,##0.00");
  lxw_format* money_bold = workbook_add_format(wb);
  format_set_num_format(money_bold, "#,##0.00");
  format_set_bold(money_bold);
  for (size_t c = 0; c < table.columns.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    // Pixels divided by 7 approximate character widths, with 6 at least: a column of 100 pixels is
    // about 14.3 wide.
    worksheet_set_column(ws, col, col, std::max(6.0, table.columns[c].width / 7.0), nullptr);
  }
  // Freezing one row keeps the heading row in view while the rows scroll.
  worksheet_freeze_panes(ws, 1, 0);
  // Row 0 holds the headings. write_row increments `r` before writing, so the data start at row 1
  // and the footer follows the last data row directly.
  lxw_row_t r = 0;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), table.columns[c].caption.c_str(), bold);
  }
  auto write_row = [&](const std::vector<ExportCell>& cells, bool totals) {
    ++r;
    // Cells beyond the column count are not written.
    for (size_t c = 0; c < cells.size() && c < table.columns.size(); ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      const GridCell& v = cells[c].value;
      switch (v.kind()) {
        case CellKind::kEmpty: break;
        case CellKind::kNumber:
          // A NaN or infinity leaves the cell blank. Columns with two decimals get the money
          // format, bold in the footer; other numbers get bold only in the footer.
          if (std::isfinite(v.number())) {
            worksheet_write_number(
                ws, r, col, v.number(),
                table.columns[c].decimals == 2 ? (totals ? money_bold : money) : (totals ? bold : nullptr));
          }
          break;
        case CellKind::kDate: {
          const platform::Date d = v.date();
          // The time fields stay zero, so each date is written at midnight with the reader's short
          // date format.
          lxw_datetime dt = {d.year, d.month, d.day, 0, 0, 0};
          worksheet_write_datetime(ws, r, col, &dt, date);
          break;
        }
        case CellKind::kCheck: worksheet_write_boolean(ws, r, col, v.checked(), totals ? bold : nullptr); break;
        case CellKind::kText: worksheet_write_string(ws, r, col, cells[c].text.c_str(), totals ? bold : nullptr); break;
      }
    }
  };
  for (const auto& row : table.rows) write_row(row, false);
  if (!table.footer.empty()) write_row(table.footer, true);
  // workbook_close writes the package and frees `wb`, so nothing may use `wb` after it; its error
  // code becomes the reason that is returned.
  const lxw_error error = workbook_close(wb);
  if (error != LXW_NO_ERROR) return std::string("Could not write the workbook: ") + lxw_strerror(error);
  return std::nullopt;
}

// Writes the workbook and gives it the name `path` only when complete. The library opens files through the C
// runtime's narrow calls, which on Windows take the ANSI code page, not UTF-8: there the package is written
// under an ASCII name in the user's temporary folder (by its short name), moved beside the target with the
// wide calls, then renamed over it.
std::optional<std::string> WriteXlsxReplacing(const ExportTable& table, const std::string& path) {
  // The folder is empty when no such folder can be given.
  const std::string folder = platform::AsciiTemporaryFolder();
  const std::string beside = platform::TemporaryNameBeside(path);
#ifdef _WIN32
  // Without such a folder it is written beside the target, which serves where the target's name is ANSI.
  const std::string written = folder.empty() ? beside : platform::TemporaryNameBeside(folder + "tallyx-export.xlsx");
#else
  // Off Windows, the workbook is written straight to the temporary name beside the target.
  const std::string& written = beside;
#endif
  std::string error;
  // On any failure, both temporary names are removed (they are the same name off Windows), so the
  // target is left as it was.
  auto failed = [&](std::string reason) {
    platform::RemoveFile(written);
    platform::RemoveFile(beside);
    return std::optional<std::string>(std::move(reason));
  };
  if (auto failure = WriteXlsx(table, written, folder)) return failed(*failure);
  // The move happens only when the workbook was written elsewhere. It does not replace a file that
  // already has the name beside the target.
  if (written != beside && !platform::MoveFileNoReplace(written, beside, &error)) return failed(error);
  // The complete workbook takes the target's name only in this last step; before it, the target is
  // untouched.
  if (!platform::ReplaceFileWith(beside, path, &error)) return failed(error);
  return std::nullopt;
}
#endif

}  // namespace

std::string XmlEscape(std::string_view s) {
  std::string out;
  // The reserve is only the input size, because entities make the output longer.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = platform::NextCodePoint(s, i);
    // Characters that XML forbids are dropped without a trace, so the output stays well-formed.
    if (!XmlAllows(cp)) continue;
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // Carriage return and line feed become character references, so an XML reader's
      // normalisation of line ends and of attribute values keeps them as they are.
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default: platform::AppendUtf8(out, cp);
    }
  }
  return out;
}

ExportFormat FormatOfFilter(int index) {
  // Filter 3 gives kFormats[2], which is kXls; 0, 6 or a negative index gives kXlsx.
  if (index < 1 || index > static_cast<int>(std::size(kFormats))) return kFormats[0].format;
  return kFormats[index - 1].format;
}

std::string_view ExtensionOf(ExportFormat format) {
  for (const FormatInfo& f : kFormats) {
    if (f.format == format) return f.extension;
  }
  return "";
}

std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
  // Both sides are upper-cased before they are compared, so "CSV", "csv" and "Csv" all match;
  // `lower` holds the upper-cased name.
  const std::string lower = platform::UpperAscii(name);
  for (const FormatInfo& f : kFormats) {
    if (platform::UpperAscii(f.name) == lower) return f.format;
  }
  return std::nullopt;
}

std::string WithExportExtension(std::string_view path, ExportFormat format) {
  size_t start = 0;
  // `start` ends just after the last separator, so a dot in a folder name does not count: for
  // "C:\data.d\report" and CSV, ".csv" is appended.
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::IsSeparator(path[i])) start = i + 1;
  }
  const std::string_view name = path.substr(start);
  // Any dot in the file name counts as an extension, so "report.v2" and ".hidden" are returned
  // unchanged.
  if (name.find('.') != std::string_view::npos) return std::string(path);
  return std::string(path) + std::string(ExtensionOf(format));
}

ExportTable TableOfGrid(const dialogs::GridModel& grid, std::string title) {
  ExportTable table;
  table.title = std::move(title);
  const std::vector<size_t> visible = grid.VisibleColumns();
  bool has_footer = false;
  for (size_t c : visible) {
    const dialogs::GridColumn& column = grid.column(c);
    table.columns.push_back({column.caption, column.align, column.width, column.decimals});
    // A footer row is built only when at least one visible column has a footer kind other than
    // none.
    has_footer = has_footer || column.footer != dialogs::FooterKind::kNone;
  }
  table.rows.reserve(grid.RowCount());
  for (size_t p = 0; p < grid.RowCount(); ++p) {
    const dialogs::RowId id = grid.RowAt(p);
    std::vector<ExportCell> row;
    row.reserve(visible.size());
    for (size_t c : visible) {
      const GridCell& cell = grid.Cell(id, c);
      // Each exported cell pairs the grid's value with the text the grid formats for it, so the
      // typed formats and the text formats both have what they need.
      row.push_back({cell, grid.FormatCell(cell, grid.column(c), true)});
    }
    table.rows.push_back(std::move(row));
  }
  if (has_footer) {
    for (size_t c : visible) {
      const dialogs::GridColumn& column = grid.column(c);
      // The text always comes from FooterText, while the value depends on the footer kind; any
      // other kind keeps a default-constructed value.
      ExportCell cell{{}, grid.FooterText(c)};
      if (column.footer == dialogs::FooterKind::kSum) {
        // The sum is taken again as a number and formatted the same way as the body cells, so
        // typed formats receive a real number rather than text.
        cell.value = GridCell::Number(grid.ColumnSum(c));
        cell.text = grid.FormatCell(cell.value, column, true);
      } else if (column.footer == dialogs::FooterKind::kValue) {
        cell.value = column.footer_value;
      } else if (column.footer == dialogs::FooterKind::kCount) {
        // A count is parsed back from the footer text, and it becomes 0 when that text does not
        // parse as a number.
        cell.value = GridCell::Number(platform::ParseNumberText(cell.text).value_or(0));
      }
      table.footer.push_back(std::move(cell));
    }
  }
  return table;
}

std::string CsvText(const ExportTable& table) {
  // The UTF-8 byte order mark makes spreadsheet readers read the file as UTF-8.
  std::string out = "\xEF\xBB\xBF";
  auto line = [&](const std::vector<ExportCell>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.push_back(',');
      // A cell beyond the last column is formatted with 2 decimals.
      out += CsvField(cells[c], c < table.columns.size() ? table.columns[c].decimals : 2);
    }
    out += "\r\n";
  };
  std::vector<ExportCell> headings;
  // The captions are text cells, so the formula guard and the quoting apply to headings too.
  for (const ExportColumn& c : table.columns) headings.push_back({GridCell::Text(c.caption), c.caption});
  line(headings);
  for (const auto& row : table.rows) line(row);
  if (!table.footer.empty()) line(table.footer);
  return out;
}

// Well-formed XML as well as HTML, so that any XML reader can read it back.
std::string HtmlText(const ExportTable& table) {
  // xmlns:x declares the prefix of the x:num attributes. The white-space:pre style keeps blanks,
  // and the .t rule is the text format named by the "t" class.
  std::string out =
      "<!DOCTYPE html>\n<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n<title>" +
      XmlEscape(table.title) +
      "</title>\n<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px;"
      "white-space:pre}tr.totals td{font-weight:bold}.t{mso-number-format:\"\\@\"}</style>\n"
      "</head>\n<body>\n<h1>" +
      XmlEscape(table.title) + "</h1>\n<table>\n<thead><tr>";
  for (const ExportColumn& c : table.columns)
    out += "<th" + std::string(HtmlAlign(c.align)) + ">" + XmlEscape(c.caption) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  auto row = [&](const std::vector<ExportCell>& cells, const char* tr) {
    out += tr;
    // Cells beyond the column count are left out, so every row has at most one cell per heading.
    for (size_t c = 0; c < cells.size() && c < table.columns.size(); ++c) {
      out += "<td" + std::string(HtmlAlign(table.columns[c].align)) + HtmlCellAttributes(cells[c]) + ">" +
             HtmlCellText(cells[c].text) + "</td>";
    }
    out += "</tr>\n";
  };
  for (const auto& r : table.rows) row(r, "<tr>");
  // The totals stay in the body: spreadsheet readers drop a table's foot.
  if (!table.footer.empty()) row(table.footer, "<tr class=\"totals\">");
  return out + "</tbody>\n</table>\n</body>\n</html>\n";
}

std::string RtfText(const ExportTable& table) {
  // A landscape A4 page (twips) with one table row per listed row; column widths follow the grid's, fitted
  // between the margins.
  constexpr int kPaperWidth = 16838, kMargin = 720;
  // A width of 16838 and a height of 11906 twips make an A4 page in landscape. The body is \fs16
  // (8 points) and the title is \fs24 (12 points).
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw" +
                    std::to_string(kPaperWidth) + "\\paperh11906\\landscape\\margl" + std::to_string(kMargin) +
                    "\\margr" + std::to_string(kMargin) + "\\margt720\\margb720\\f0\\fs16\n{\\b\\fs24 " +
                    RtfEscape(table.title) + "\\par}\n";
  // The row definition is built once and written before every row, because each RTF table row
  // carries its own cell layout.
  std::string row_definition = "\\trowd\\trgaph60";
  int right = 0;
  for (int width : RtfColumnWidths(table.columns, kPaperWidth - 2 * kMargin)) {
    // \cellx takes each cell's right edge, so the edges add up: widths 1500 and 2000 give
    // \cellx1500 and \cellx3500.
    right += width;
    row_definition += "\\clbrdrb\\brdrs\\brdrw10\\cellx" + std::to_string(right);
  }
  auto row = [&](const std::vector<std::string>& texts, bool bold) {
    out += row_definition + "\n";
    for (size_t c = 0; c < texts.size(); ++c) {
      const bool right_aligned = table.columns[c].align == dialogs::CellAlign::kRight;
      out += std::string("\\pard\\intbl") + (right_aligned ? "\\qr" : "\\ql") + (bold ? "{\\b " : "{") +
             RtfEscape(texts[c]) + "}\\cell\n";
    }
    out += "\\row\n";
  };
  std::vector<std::string> texts;
  for (const ExportColumn& c : table.columns) texts.push_back(c.caption);
  // The heading row is bold, like the footer.
  row(texts, true);
  // The document shows only the grid's texts; the typed values are not used here.
  auto texts_of = [](const std::vector<ExportCell>& cells) {
    std::vector<std::string> t;
    for (const ExportCell& cell : cells) t.push_back(cell.text);
    return t;
  };
  for (const auto& r : table.rows) row(texts_of(r), false);
  if (!table.footer.empty()) row(texts_of(table.footer), true);
  // The empty paragraph outside the table ends it before the document closes.
  return out + "\\pard\\par\n}\n";
}

std::string SpreadsheetXmlText(const ExportTable& table) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<DocumentProperties "
      "xmlns=\"urn:schemas-microsoft-com:office:office\"><Title>" +
      XmlEscape(table.title) +
      "</Title></DocumentProperties>\n<Styles>\n"
      "<Style ss:ID=\"Default\" ss:Name=\"Normal\"/>\n"
      "<Style ss:ID=\"head\"><Font ss:Bold=\"1\"/></Style>\n"
      "<Style ss:ID=\"date\"><NumberFormat ss:Format=\"Short Date\"/></Style>\n"
      "<Style ss:ID=\"money\"><NumberFormat ss:Format=\"#,##0.00\"/></Style>\n"
      "<Style ss:ID=\"total\"><Font ss:Bold=\"1\"/><NumberFormat ss:Format=\"#,##0.00\"/></Style>\n"
      "</Styles>\n<Worksheet ss:Name=\"Transactions\">\n<Table>\n";
  for (const ExportColumn& c : table.columns) {
    // Pixels become points at 0.75 each: 100 pixels are "75.00", and the 30-pixel floor gives
    // "22.50".
    out += "<Column ss:Width=\"" + platform::FixedNumberText(std::max(c.width, 30) * 0.75, 2) + "\"/>\n";
  }
  out += "<Row>";
  for (const ExportColumn& c : table.columns) {
    out += "<Cell ss:StyleID=\"head\"><Data ss:Type=\"String\">" + XmlEscape(c.caption) + "</Data></Cell>";
  }
  out += "</Row>\n";
  auto row = [&](const std::vector<ExportCell>& cells, bool totals) {
    out += "<Row>";
    for (size_t c = 0; c < cells.size(); ++c) {
      const GridCell& v = cells[c].value;
      const bool money = table.columns[c].decimals == 2;
      switch (v.kind()) {
        case CellKind::kEmpty: out += "<Cell/>"; break;
        case CellKind::kNumber:
          if (!std::isfinite(v.number())) {
            out += "<Cell/>";
            break;
          }
          // Footer numbers always take the "total" style (bold, two decimals). Body numbers in
          // two-decimal columns take "money", and other numbers take no style.
          out += std::string("<Cell") +
                 (totals  ? " ss:StyleID=\"total\""
                  : money ? " ss:StyleID=\"money\""
                          : "") +
                 "><Data ss:Type=\"Number\">" + platform::ShortestNumberText(v.number()) + "</Data></Cell>";
          break;
        case CellKind::kDate:
          out += "<Cell ss:StyleID=\"date\"><Data ss:Type=\"DateTime\">" + IsoDateTime(v.date()) + "</Data></Cell>";
          break;
        case CellKind::kCheck:
          // A Boolean cell is written as 1 or 0.
          out += std::string("<Cell><Data ss:Type=\"Boolean\">") + (v.checked() ? "1" : "0") + "</Data></Cell>";
          break;
        case CellKind::kText:
          // Footer texts borrow the bold "head" style; body texts take no style.
          out += std::string("<Cell") + (totals ? " ss:StyleID=\"head\"" : "") + "><Data ss:Type=\"String\">" +
                 XmlEscape(cells[c].text) + "</Data></Cell>";
          break;
      }
    }
    out += "</Row>\n";
  };
  for (const auto& r : table.rows) row(r, false);
  if (!table.footer.empty()) row(table.footer, true);
  // The worksheet options freeze the heading row, as the .xlsx export does.
  return out +
         "</Table>\n<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><FreezePanes/>"
         "<FrozenNoSplit/><SplitHorizontal>1</SplitHorizontal><TopRowBottomPane>1</TopRowBottomPane>"
         "<ActivePane>2</ActivePane></WorksheetOptions>\n</Worksheet>\n</Workbook>\n";
}

std::optional<std::string> WriteExport(const ExportTable& table, ExportFormat format, const std::string& path) {
  std::string error;
  switch (format) {
    case ExportFormat::kXlsx: {
#ifdef TALLYX_HAVE_XLSXWRITER
      return WriteXlsxReplacing(table, path);
#else
      return "This build cannot write Excel workbooks; choose another file type.";
#endif
    }
    case ExportFormat::kDoc:
      // Each text format is built whole in memory and then handed to WriteFileReplacing, which
      // fills `error` when it fails.
      return platform::WriteFileReplacing(path, RtfText(table), &error) ? std::nullopt : std::optional(error);
    case ExportFormat::kXls:
      return platform::WriteFileReplacing(path, SpreadsheetXmlText(table), &error) ? std::nullopt
                                                                                   : std::optional(error);
    case ExportFormat::kHtml:
      return platform::WriteFileReplacing(path, HtmlText(table), &error) ? std::nullopt : std::optional(error);
    case ExportFormat::kCsv:
      return platform::WriteFileReplacing(path, CsvText(table), &error) ? std::nullopt : std::optional(error);
  }
  // This line is reached only for a value outside the enumerators.
  return "Unknown export format";
}

dialogs::MessageRequest ExportGrid(const dialogs::GridModel& grid, const std::string& title, ExportFormat format,
                                   const std::string& path) {
  dialogs::MessageRequest message;
  message.title = "Transactions";
  // The table is taken from the grid as it stands at the moment of the call.
  if (auto error = WriteExport(TableOfGrid(grid, title), format, path)) {
    message.icon = dialogs::MessageIcon::kError;
    // "\r\r" gives the two line breaks. The error icon is set only here, so a success keeps the
    // message's default icon.
    message.text = "Error saving file \r\r" + *error;
  } else {
    message.text = "File has been saved to \r\r" + path;
  }
  return message;
}

}  // namespace tallyx::views
