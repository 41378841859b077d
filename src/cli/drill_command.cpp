// `tallyx drill`: the transactions view of a formula, built as the ribbon command builds it and printed as
// text or JSON. The formula is read over an in-memory workbook; the cell's value is what its worksheet
// function answers for the same arguments, unless --value gives it.
#include "cli/drill_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "cli/call_command.h"
#include "cli/record_manager.h"
#include "formula/drill_down.h"
#include "formula/formula_reader.h"
#include "formula/function_codes.h"
#include "functions/tallyx10.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "pastel/data_set.h"
#include "pastel/session.h"
#include "platform/atomic_file.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "views/details_view.h"
#include "views/document_page.h"
#include "views/export.h"
#include "views/print_job.h"
#include "views/transaction_grid.h"
#include "views/transactions_view.h"

namespace tallyx::cli {
namespace {

using nlohmann::json;

// Every usage error prints this and exits 2; RunDrill prints it after the specific message from
// ParseOptions or the cell setup.
void PrintDrillUsage() {
  std::fputs(
      "Usage: tallyx drill FORMULA [--details [--entry CODE] [--store CODE]] [--cell REF=VALUE]...\n"
      "                    [--value NUMBER] [--format text|json|csv|html|doc|xls|xlsx] [--output FILE]\n"
      "                    [--document REF | --print [--layout FILE]]\n"
      "       tallyx drill --sheet FILE.json --at CELL [options as above]\n"
      "Builds the transactions view of FORMULA (for example '=GLBalance(\"demo\",\"1000000\",\"YEAR TO DATE\")')\n"
      "as the View Transactions... button does and prints it: the title, the rows, the opening-balance row and\n"
      "the totals. With --details it builds the account details view instead (View Details...) and prints the\n"
      "entries and the page of the first entry, or of --entry CODE, for the store --store CODE. REF=VALUE fills\n"
      "a cell the formula refers to (values as for tallyx call). The figure is the value of the formula's\n"
      "worksheet function unless --value gives it. Dates are written YYYY-MM-DD. --sheet drills into the formula\n"
      "of CELL of a workbook JSON (tallyx wizard build --json writes one), as the buttons do on the active cell;\n"
      "the figure is the cell's value when the file gives one.\n"
      "--format csv, html, doc (RTF), xls (Excel 2003 XML) or xlsx exports the listing as Export Transaction(s)...\n"
      "does (xlsx needs --output; a FILE without extension gets the format's). --document REF prints the document\n"
      "page of the listed row with reference REF (text or json). --print lays the listing out for printing with\n"
      "the layout FILE (default: the built-in layout) and writes the pages as text or, with --format html, as\n"
      "HTML. --output writes to FILE instead of standard output. Exit status: 0 when the view was built, 1 when\n"
      "it refused, the data set could not be opened or a file could not be read or written, 2 on a usage error.\n",
      stderr);
}

// Messages go to standard error: the command line has no dialogs.
class StderrUi : public dialogs::Ui {
 public:
  // Carriage returns become newlines so multi-line message text prints line by line. Every
  // request, a question included, is answered kOk, so a view that asks always goes ahead.
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    std::string text = request.text;
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    return dialogs::MessageResult::kOk;
  }
};

// Filled only by ParseOptions, which rejects the combinations the command cannot honour; as_json,
// html and export_format all come from the last --format given.
struct Options {
  std::string formula;
  std::vector<std::string> cells;
  std::optional<double> value;
  bool as_json = false;
  std::optional<views::ExportFormat> export_format;  // --format csv|html|doc|xls|xlsx
  bool html = false;                                 // --format html (print plans come as HTML or text)
  std::optional<std::string> output;
  std::optional<std::string> document;
  bool print = false;
  std::optional<std::string> layout;
  bool details = false;
  std::optional<std::string> entry;
  std::optional<std::string> store;
  std::optional<std::string> sheet_file;  // --sheet FILE.json
  std::optional<std::string> at;          // --at CELL of the sheet
};

// Options are read left to right, and a repeated option simply overwrites the earlier one, except
// --cell, which accumulates. The cross-option rules are checked only after the whole list has been
// read, so their order on the command line does not matter.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  bool have_formula = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the following argument by advancing the shared loop index, so an option's value is
    // never itself seen as an option or a formula; a missing value throws.
    auto next = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--cell") {
      o.cells.push_back(next());
    } else if (a == "--value") {
      const std::string& v = next();
      o.value = platform::ParseNumberText(v);
      if (!o.value) throw std::invalid_argument("--value is a number: " + v);
    } else if (a == "--details") {
      o.details = true;
    } else if (a == "--entry") {
      o.entry = next();
    } else if (a == "--store") {
      o.store = next();
    } else if (a == "--format") {
      // One word sets all three fields: "json" sets as_json, "html" sets html alongside what
      // ParseExportFormat returns, and "text" is accepted with no export format, which is the
      // plain listing.
      const std::string& f = next();
      o.as_json = f == "json";
      o.html = f == "html";
      o.export_format = views::ParseExportFormat(f);
      if (f != "text" && !o.as_json && !o.export_format) {
        throw std::invalid_argument("--format is text, json, csv, html, doc, xls or xlsx");
      }
    } else if (a == "--output") {
      o.output = next();
    } else if (a == "--document") {
      o.document = next();
    } else if (a == "--print") {
      o.print = true;
    } else if (a == "--layout") {
      o.layout = next();
    } else if (a == "--sheet") {
      o.sheet_file = next();
    } else if (a == "--at") {
      o.at = next();
    } else if (a.rfind("--", 0) == 0) {
      throw std::invalid_argument("unknown option " + a);
    } else if (have_formula) {
      throw std::invalid_argument("one formula at a time (quote it)");
    } else {
      o.formula = a;
      have_formula = true;
    }
  }
  if (o.sheet_file.has_value() != o.at.has_value()) throw std::invalid_argument("--sheet and --at go together");
  if (have_formula && o.sheet_file) throw std::invalid_argument("a formula or --sheet, not both");
  if (!have_formula && !o.sheet_file) throw std::invalid_argument("a formula is needed");
  if ((o.entry || o.store) && !o.details) throw std::invalid_argument("--entry and --store go with --details");
  // The details view is printed only by PrintDetails, which has no export, document, print or file
  // output.
  if (o.details && (o.document || o.print || o.output || o.export_format)) {
    throw std::invalid_argument("--details prints as text or json only");
  }
  if (o.document && o.print) throw std::invalid_argument("--document and --print go one at a time");
  if (o.layout && !o.print) throw std::invalid_argument("--layout goes with --print");
  if (o.document && o.export_format) throw std::invalid_argument("--document prints as text or json");
  // --print with --format html is allowed even though html also sets export_format, because
  // WriteView tests print before export; every other export format, and json, are refused with
  // --print.
  if (o.print && (o.as_json || (o.export_format && !o.html)))
    throw std::invalid_argument("--print writes text or html");
  // Xlsx is binary and is never written to standard output, which is what lets WriteView treat
  // xlsx without --output as unreachable.
  if (o.export_format == views::ExportFormat::kXlsx && !o.output) throw std::invalid_argument("xlsx needs --output");
  return o;
}

// The worksheet function a function code belongs to.
const functions::FunctionInfo* FunctionOfCode(int code) {
  // Linear scan of the keyword table: the first keyword carrying the code decides the function;
  // nullptr when no keyword has the code or FindFunction returns none.
  for (const auto& k : formula::FunctionKeywords()) {
    if (k.code == code) return functions::FindFunction(k.keyword);
  }
  return nullptr;
}

json CellJson(const dialogs::GridCell& cell) {
  // Numbers and check marks become JSON numbers and booleans, dates become ISO text, and an empty
  // cell becomes null.
  switch (cell.kind()) {
    case dialogs::CellKind::kNumber: return cell.number();
    case dialogs::CellKind::kDate: return cell.date().ToIso();
    case dialogs::CellKind::kText: return cell.text();
    case dialogs::CellKind::kCheck: return cell.checked();
    case dialogs::CellKind::kEmpty: break;
  }
  return nullptr;
}

json RowJson(const dialogs::GridModel& grid, dialogs::RowId row) {
  json out = json::object();
  // Only visible columns, keyed by column name rather than caption, so hidden columns never reach
  // the JSON.
  for (size_t c : grid.VisibleColumns()) out[grid.column(c).name] = CellJson(grid.Cell(row, c));
  return out;
}

// Walks rows by RowId up to RowTotal, not by view position, so the opening-balance row is left out
// of "rows" and reported on its own under "opening", or null when there is none. Totals appear
// only for columns whose footer is a sum, taken over all rows.
void PrintJson(const views::TransactionsView& view, std::ostream& out_stream) {
  const dialogs::GridModel& grid = view.grid();
  json columns = json::array(), rows = json::array(), totals = json::object();
  for (size_t c : grid.VisibleColumns()) {
    columns.push_back(grid.column(c).name);
    if (grid.column(c).footer == dialogs::FooterKind::kSum) totals[grid.column(c).name] = grid.ColumnSumOfAllRows(c);
  }
  const auto opening = view.opening_row();
  for (dialogs::RowId r = 0; r < grid.RowTotal(); ++r) {
    if (opening && r == *opening) continue;
    rows.push_back(RowJson(grid, r));
  }
  json out = {{"title", view.title()},
              {"columns", columns},
              {"rows", rows},
              {"opening", opening ? RowJson(grid, *opening) : json(nullptr)},
              {"totals", totals}};
  out_stream << out.dump(2) << '\n';
}

// Tab-separated: a caption line, one line per row in the grid's current view order (RowCount
// positions, read through CellText), then a totals line. Unlike PrintJson it does not separate the
// opening-balance row.
void PrintText(const views::TransactionsView& view, std::ostream& out) {
  const dialogs::GridModel& grid = view.grid();
  out << view.title() << '\n';
  const auto columns = grid.VisibleColumns();
  auto line = [&](auto cell) {
    std::string text;
    for (size_t k = 0; k < columns.size(); ++k) text += (k ? "\t" : "") + cell(columns[k]);
    out << text << '\n';
  };
  line([&](size_t c) { return grid.column(c).caption; });
  for (size_t p = 0; p < grid.RowCount(); ++p) line([&](size_t c) { return grid.CellText(p, c); });
  // The first visible column carries the word "Totals"; other columns show their footer text only
  // when it is a sum, so a non-sum column stays blank.
  line([&](size_t c) {
    if (c == columns.front()) return std::string("Totals");
    return grid.column(c).footer == dialogs::FooterKind::kSum ? grid.FooterText(c) : std::string();
  });
}

// Unlike RowJson it takes every column, hidden ones included, and writes each row as an array in
// column order, so values are matched to the "columns" names by position.
json GridJson(const dialogs::GridModel& grid) {
  json columns = json::array(), rows = json::array();
  for (size_t c = 0; c < grid.ColumnCount(); ++c) columns.push_back(grid.column(c).name);
  for (dialogs::RowId r = 0; r < grid.RowTotal(); ++r) {
    json row = json::array();
    for (size_t c = 0; c < grid.ColumnCount(); ++c) row.push_back(CellJson(grid.Cell(r, c)));
    rows.push_back(row);
  }
  return {{"columns", columns}, {"rows", rows}};
}

void PrintDetails(const views::DetailsView& view, bool as_json) {
  const views::DetailsPage& page = view.page();
  // In JSON each item has "checked" when it is a check box and "value" otherwise; a choice also
  // carries its "options".
  if (as_json) {
    json entries = json::array(), sections = json::array(), grids = json::array();
    for (const auto& e : view.entries()) entries.push_back({{"code", e.code}, {"marked", e.marked}});
    for (const auto& section : page.sections) {
      json items = json::array();
      for (const auto& item : section.items) {
        json j = {{"label", item.label}};
        if (item.kind == views::ItemKind::kCheck) {
          j["checked"] = item.checked;
        } else {
          j["value"] = item.value;
        }
        if (item.kind == views::ItemKind::kChoice) j["options"] = item.options;
        items.push_back(j);
      }
      sections.push_back({{"caption", section.caption}, {"items", items}});
    }
    for (const auto& g : page.grids) {
      json j = GridJson(g.grid);
      j["name"] = g.name;
      j["caption"] = g.caption;
      grids.push_back(j);
    }
    json out = {{"title", view.title()}, {"entries", entries},      {"page", page.name},         {"sections", sections},
                {"grids", grids},        {"picture", page.picture}, {"stores", page.store_texts}};
    std::cout << out.dump(2) << '\n';
    return;
  }
  std::cout << view.title() << '\n' << "Accounts:";
  // A marked entry is flagged "(not found)" beside its code.
  for (const auto& e : view.entries()) std::cout << ' ' << e.code << (e.marked ? " (not found)" : "");
  std::cout << '\n';
  // The store line is printed only when the page has stores, showing the text at store_index,
  // which SelectStore may have changed.
  if (!page.store_texts.empty()) std::cout << "Store: " << page.store_texts[page.store_index] << '\n';
  for (const auto& section : page.sections) {
    if (!section.caption.empty()) std::cout << "[" << section.caption << "]\n";
    for (const auto& item : section.items) {
      if (item.kind == views::ItemKind::kCheck) {
        std::cout << item.label << ": " << (item.checked ? "[x]" : "[ ]") << '\n';
      } else {
        // A label and its value are joined by one space, unless the label is empty or already ends
        // in one: "Balance:" with 12 gives "Balance: 12", and "Due " with 12 gives "Due 12".
        std::cout << item.label << (item.label.empty() || item.label.back() == ' ' ? "" : " ") << item.value << '\n';
      }
    }
  }
  for (const auto& g : page.grids) {
    std::cout << "[" << g.caption << "]\n";
    std::string head;
    for (size_t c = 0; c < g.grid.ColumnCount(); ++c) head += (c ? "\t" : "") + g.grid.column(c).caption;
    std::cout << head << '\n';
    for (size_t p = 0; p < g.grid.RowCount(); ++p) {
      std::string line;
      for (size_t c = 0; c < g.grid.ColumnCount(); ++c) line += (c ? "\t" : "") + g.grid.CellText(p, c);
      std::cout << line << '\n';
    }
  }
  if (!page.picture.empty()) std::cout << "Picture: " << page.picture << '\n';
}

void PrintDocument(const views::DocumentPage& page, bool as_json, std::ostream& out) {
  // Headings and line_values pair up by position; the JSON stops at the shorter list, while the
  // text rows print all ten values whatever the headings count.
  const std::vector<std::string> headings = views::DocumentLineHeadings(page);
  auto line_values = [](const views::DocumentPageLine& l) {
    return std::vector<std::string>{l.item_code,    l.description, l.quantity,    l.unit,      l.unit_price,
                                    l.discount_pct, l.tax,         l.total_price, l.net_price, l.home_value};
  };
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Company Name", page.company_name},
      {"Document No", page.doc_no},
      {"Account No", page.account_no},
      {"Date", page.doc_date},
      {"Document Type", page.doc_type},
      {"Address", page.address},
      {"Your Reference", page.your_reference},
      {"Sales Code", page.sales_code},
      {"Cost Code", page.cost_code},
      {"Due Date", page.due_date},
      {"Freight Method", page.freight_method},
      {"Ship / Deliver", page.ship_deliver},
      {"Delivery", page.deliver_to},
      {"Overall Discount", page.overall_discount},
      {"Excluding VAT/Tax", page.amount},
      {"VAT/Tax", page.vat},
      {"Total", page.total},
      {"Discount Amount", page.discount},
      {"Total Net Price", page.net_price},
  };
  // The JSON keeps multi-line fields such as the address as they are; only the text form flattens
  // them below.
  if (as_json) {
    json j = json::object(), lines = json::array();
    for (const auto& [label, value] : fields) j[label] = value;
    for (const auto& l : page.lines) {
      json row = json::object();
      const auto values = line_values(l);
      for (size_t k = 0; k < headings.size() && k < values.size(); ++k) row[headings[k]] = values[k];
      lines.push_back(row);
    }
    j["lines"] = lines;
    out << j.dump(2) << '\n';
    return;
  }
  for (const auto& [label, value] : fields) {
    std::string shown = value;
    for (char& c : shown) {
      // A newline inside a field becomes '|', so every field stays on a single "Label: value"
      // line.
      if (c == '\n') c = '|';
    }
    out << label << ": " << shown << '\n';
  }
  auto row = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (size_t k = 0; k < cells.size(); ++k) text += (k ? "\t" : "") + cells[k];
    out << text << '\n';
  };
  row(headings);
  for (const auto& l : page.lines) row(line_values(l));
}

// The position in the grid's view of the row whose reference is `reference` (trimmed, any case).
std::optional<size_t> RowOfReference(const dialogs::GridModel& grid, const std::string& reference) {
  // The wanted reference and each row's kReference text are both trimmed and upper-cased before
  // comparing, so " inv001" finds "INV001"; the first matching view position wins.
  const std::string wanted = platform::UpperAscii(platform::TrimBlanks(reference));
  for (size_t p = 0; p < grid.RowCount(); ++p) {
    if (platform::UpperAscii(platform::TrimBlanks(grid.CellText(p, views::kReference))) == wanted) return p;
  }
  return std::nullopt;
}

// Writes `text` to --output, or to standard output without one. False (and the file named) when it fails.
bool Emit(const Options& options, const std::string& text) {
  if (!options.output) {
    std::cout << text;
    return true;
  }
  std::string error;
  // The file is written through WriteFileReplacing, whose error text is included in the message.
  if (!platform::WriteFileReplacing(*options.output, text, &error)) {
    std::fprintf(stderr, "tallyx: cannot write %s: %s\n", options.output->c_str(), error.c_str());
    return false;
  }
  return true;
}

// Exit status: 2 when the formula gives no details inputs or --entry/--store names nothing, 1 when
// the data set is not a directory or Load fails. The entry is shown before the store is picked,
// because the store codes are read from the page that Show has just opened.
int RunDetails(const Options& options, host::MemoryWorkbook& book, pastel::Session& session) {
  const auto inputs = formula::ReadDetailsInputs(book);
  if (!inputs) {
    std::fprintf(stderr, "tallyx: the account details view does not open for this formula\n");
    return 2;
  }
  if (!pastel::IsPastelDirectory(platform::NormaliseCompanyPath(inputs->CompanyPath))) {
    std::fprintf(stderr, "tallyx: cannot open the data set %s\n", inputs->CompanyPath.c_str());
    return 1;
  }
  StderrUi ui;
  views::DetailsView view(session, *inputs, ui);
  if (!view.Load()) return 1;
  if (options.entry) {
    // --entry is trimmed and upper-cased, but the entry codes are compared exactly, so a code
    // matches only if it is stored in that same form.
    const std::string wanted = platform::UpperAscii(platform::TrimBlanks(*options.entry));
    size_t k = 0;
    while (k < view.entries().size() && view.entries()[k].code != wanted) ++k;
    if (k == view.entries().size()) {
      std::fprintf(stderr, "tallyx: %s is not one of the view's entries\n", options.entry->c_str());
      return 2;
    }
    view.Show(k);
  }
  if (options.store) {
    const auto& codes = view.page().store_codes;
    size_t k = 0;
    while (k < codes.size() && codes[k] != platform::TrimBlanks(*options.store)) ++k;
    if (k == codes.size()) {
      std::fprintf(stderr, "tallyx: no store %s in the store box\n", options.store->c_str());
      return 2;
    }
    view.SelectStore(k);
  }
  PrintDetails(view, options.as_json);
  return 0;
}

// Writes the built view as the options ask: the listing, its export, a document page or a print plan.
int WriteView(const Options& options, const views::TransactionsView& view, pastel::Session& session) {
  if (options.document) {
    const auto position = RowOfReference(view.grid(), *options.document);
    if (!position) {
      std::fprintf(stderr, "tallyx: no listed row has the reference %s\n", options.document->c_str());
      return 2;
    }
    // The lookup uses the row's position in the grid's view, as RowOfReference found it.
    const views::DocumentLookup found = views::OpenDocumentPage(session, view.grid(), *position);
    if (!found.page) {
      std::fprintf(stderr, "tallyx: %s\n",
                   found.message.empty() ? ("no document " + *options.document).c_str() : found.message.c_str());
      return 1;
    }
    std::ostringstream out;
    PrintDocument(*found.page, options.as_json, out);
    return Emit(options, out.str()) ? 0 : 1;
  }
  if (options.print) {
    // A missing layout file exits 1 here; a file that exists but is not a layout is reported below
    // as foreign and the built-in layout is used.
    if (options.layout && !platform::FileExists(*options.layout)) {
      std::fprintf(stderr, "tallyx: cannot open the layout %s\n", options.layout->c_str());
      return 1;
    }
    const views::PrintJob job =
        views::MakePrintJob(view.grid(), view.inputs().FunctionType, options.layout.value_or(std::string()),
                            session.clock.Today(), view.title());
    if (job.layout.foreign_file) {
      std::fprintf(stderr, "tallyx: %s is not a print layout; the built-in layout is used\n", options.layout->c_str());
    }
    const views::PrintPlan plan = views::PlanPrintJob(job, view.grid());
    return Emit(options, options.html ? views::PlanAsHtml(plan) : views::PlanAsText(plan)) ? 0 : 1;
  }
  if (options.export_format) {
    const views::ExportTable table = views::TableOfGrid(view.grid(), view.title());
    if (!options.output) {
      // The text formats on standard output; xlsx was refused without --output.
      std::string text;
      switch (*options.export_format) {
        case views::ExportFormat::kCsv: text = views::CsvText(table); break;
        case views::ExportFormat::kHtml: text = views::HtmlText(table); break;
        case views::ExportFormat::kDoc: text = views::RtfText(table); break;
        case views::ExportFormat::kXls: text = views::SpreadsheetXmlText(table); break;
        // xlsx without --output is refused by ParseOptions, so this case only keeps the switch
        // complete.
        case views::ExportFormat::kXlsx: return 2;
      }
      std::cout << text;
      return 0;
    }
    // Per the usage text, a FILE without an extension gets the format's. Exports write their own
    // file here rather than through Emit.
    const std::string path = views::WithExportExtension(*options.output, *options.export_format);
    if (const auto error = views::WriteExport(table, *options.export_format, path)) {
      std::fprintf(stderr, "tallyx: cannot write %s: %s\n", path.c_str(), error->c_str());
      return 1;
    }
    return 0;
  }
  std::ostringstream out;
  if (options.as_json) {
    PrintJson(view, out);
  } else {
    PrintText(view, out);
  }
  return Emit(options, out.str()) ? 0 : 1;
}

}  // namespace

// A formula given on the command line sits in a cell of its own, well away from any --cell, as the active cell.
constexpr host::Cell kFormulaCell{60000, 200};

// --sheet FILE.json --at CELL: the workbook loaded into `book`, the cell's formula taken as the formula, and its
// value (when the file gives one) as the figure. The cell is returned.
host::Cell LoadSheetCell(Options& options, host::MemoryWorkbook& book) {
  // Loads the JSON workbook into `book` and throws invalid_argument on any failure, which RunDrill
  // turns into exit 2.
  std::ifstream in(*options.sheet_file);
  if (!in) throw std::invalid_argument("cannot read " + *options.sheet_file);
  nlohmann::json description;
  try {
    description = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(*options.sheet_file + " is not JSON: " + e.what());
  }
  host::LoadSheetJson(description, book);
  // --at may name a sheet only if it is the active sheet, taken as the first in SheetNames and
  // compared case-insensitively; "B3" and "sheet1!B3" both pass when Sheet1 is first.
  const auto key = host::ParseCellKey(*options.at);
  const std::string active = book.SheetNames().front();
  if (!key || (!key->sheet.empty() && platform::UpperAscii(key->sheet) != platform::UpperAscii(active)))
    throw std::invalid_argument("--at names a cell of the active sheet " + active + ": " + *options.at);
  options.formula = book.Formula(key->cell);
  // The cell must hold a formula text starting with '='; a plain value or an empty cell is
  // refused.
  if (options.formula.empty() || options.formula.front() != '=')
    throw std::invalid_argument("cell " + *options.at + " holds no formula");
  const platform::Variant value = book.Value(key->cell);
  // --value wins over the file; otherwise a non-empty cell value becomes the figure when it
  // converts to a number, and stays unset when it does not.
  if (!options.value && !value.IsEmpty()) {
    try {
      options.value = platform::AsDouble(value);
    } catch (const std::exception&) {
      // A text or an error figure: the view works it out from the formula's arguments.
    }
  }
  return key->cell;
}

int RunDrill(const std::vector<std::string>& args) {
  // No arguments or --help prints the usage and exits 2.
  if (args.empty() || args[0] == "--help") {
    PrintDrillUsage();
    return 2;
  }
  Options options;
  host::MemoryWorkbook book;
  std::optional<host::Cell> sheet_cell;
  try {
    options = ParseOptions(args);
    for (const std::string& assignment : options.cells) {
      const size_t eq = assignment.find('=');
      // Split at the first '=', so the value may contain '=' itself; an empty REF ("=5") is
      // refused. The value is parsed as tallyx call parses arguments.
      if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--cell is written REF=VALUE: " + assignment);
      host::SetCellByKey(book, assignment.substr(0, eq), ParseArgument(assignment.substr(eq + 1)));
    }
    // The sheet is loaded after the --cell values have been set.
    if (options.sheet_file) sheet_cell = LoadSheetCell(options, book);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    PrintDrillUsage();
    return 2;
  }

  // The function code alone decides whether the requested view can open, before any data set is
  // touched.
  const int code = formula::GetFormulaFunctionCode(options.formula);
  if (options.details) {
    if (!formula::OpensDetailsView(code)) {
      std::fprintf(stderr, "tallyx: the account details view does not open for this formula\n");
      return 2;
    }
    // The formula is placed and selected because ReadDetailsInputs reads the selected cell, as the
    // ribbon button does; the details view needs no figure, so none is computed.
    const host::Cell at = sheet_cell.value_or(kFormulaCell);
    book.SetFormula(at, options.formula);
    book.Select({at, at});
    pastel::Session session(kRecordManager);
    return RunDetails(options, book, session);
  }
  if (!formula::OpensTransactionsView(code)) {
    std::fprintf(stderr, "tallyx: the transactions view does not open for this formula\n");
    return 2;
  }
  // Read before the formula is placed in the book, from the command-line cells and the loaded
  // sheet only.
  const formula::FormulaArgs arguments = formula::ReadFormulaArguments(options.formula, book);
  pastel::Session session(kRecordManager);
  // The figure stays 0 when neither --value nor a worksheet function for the code is available.
  platform::Variant value = platform::Variant::Integer(0);
  if (options.value) {
    value = platform::Variant::Double(*options.value);
  } else if (const functions::FunctionInfo* function = FunctionOfCode(code)) {
    std::vector<platform::Variant> call;
    // Every argument is passed as text, whatever type the cell evaluation gave it.
    for (const std::string& a : arguments.values()) call.push_back(platform::Variant::Text(a));
    try {
      // A failed call is reported but does not stop the drill: the figure stays 0 and the view is
      // still built.
      value = functions::Ttallyx10(session).Call(*function, call);
    } catch (const std::exception& e) {
      // Excel shows #VALUE! for a failed call, which the view takes as 0.
      std::fprintf(stderr, "tallyx: %s failed: %s\n", std::string(function->name).c_str(), e.what());
    }
  }
  // Formula, computed figure and selection are set together so ReadTransactionsInputs finds the
  // cell as the active cell with its value, as in Excel; without the selection it would have
  // nothing to read.
  const host::Cell at = sheet_cell.value_or(kFormulaCell);
  book.SetFormula(at, options.formula);
  book.SetComputedValue(at, value);
  book.Select({at, at});
  const auto inputs = formula::ReadTransactionsInputs(book);
  if (!inputs) {
    std::fprintf(stderr, "tallyx: the formula's arguments could not be read\n");
    return 2;
  }
  if (!pastel::IsPastelDirectory(platform::NormaliseCompanyPath(inputs->CompanyPath))) {
    std::fprintf(stderr, "tallyx: cannot open the data set %s\n", inputs->CompanyPath.c_str());
    return 1;
  }
  StderrUi ui;
  views::TransactionsView view(session, *inputs, ui);
  // ISO dates are set before Load, so every date cell the view fills is written YYYY-MM-DD.
  view.grid().SetDateFormat([](const platform::Date& d) { return d.ToIso(); });
  if (!view.Load()) return 1;
  return WriteView(options, view, session);
}

}  // namespace tallyx::cli
