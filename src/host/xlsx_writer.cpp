// The .xlsx writer of the in-memory workbook; see xlsx_writer.h.
#include "host/xlsx_writer.h"

#include <algorithm>
#include <map>

#include "platform/path.h"
#include "platform/utf8.h"
#include "platform/variant.h"

#ifdef TALLYX_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace tallyx::host {

#ifdef TALLYX_HAVE_XLSXWRITER
namespace {

// The text a cell shows before any calculation, for its column's width.
size_t ShownLength(const MemoryWorkbook::CellView& view) {
  if (!view.formula.empty()) return 1;  // "0" until calculated
  if (view.value.IsEmpty()) return 0;
  return platform::CharacterCount(platform::AsText(view.value));
}

std::optional<std::string> Write(MemoryWorkbook& book, const std::string& path) {
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;  // rows go straight to disk
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (wb == nullptr) return std::string("the file cannot be created");
  std::map<std::pair<bool, std::string>, lxw_format*> formats;
  auto format_of = [&](bool bold, const std::string& number_format) -> lxw_format* {
    if (!bold && number_format.empty()) return nullptr;
    lxw_format*& format = formats[{bold, number_format}];
    if (format == nullptr) {
      format = workbook_add_format(wb);
      if (bold) format_set_bold(format);
      if (!number_format.empty()) format_set_num_format(format, number_format.c_str());
    }
    return format;
  };
  for (const std::string& sheet : book.SheetNames()) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.c_str());
    if (ws == nullptr) {
      workbook_close(wb);
      return "the sheet name " + sheet + " cannot be written";
    }
    std::map<int, size_t> widths;
    book.ForEachCell(sheet, [&](const MemoryWorkbook::CellView& view) {
      size_t& width = widths[view.cell.column];
      width = std::max(width, ShownLength(view));
    });
    for (const auto& [column, length] : widths) {
      if (length == 0) continue;
      const auto col = static_cast<lxw_col_t>(column - 1);
      worksheet_set_column(ws, col, col, std::max(8.43, static_cast<double>(length) * 1.1 + 1), nullptr);
    }
    book.ForEachCell(sheet, [&](const MemoryWorkbook::CellView& view) {
      const auto row = static_cast<lxw_row_t>(view.cell.row - 1);
      const auto col = static_cast<lxw_col_t>(view.cell.column - 1);
      lxw_format* format = format_of(view.bold, view.number_format);
      if (!view.formula.empty()) {
        worksheet_write_formula_num(ws, row, col, view.formula.c_str(), format, 0);
        return;
      }
      const platform::Variant& value = view.value;
      switch (value.type()) {
        case platform::VariantType::kEmpty: worksheet_write_blank(ws, row, col, format); break;
        case platform::VariantType::kText: worksheet_write_string(ws, row, col, value.text().c_str(), format); break;
        case platform::VariantType::kBoolean: worksheet_write_boolean(ws, row, col, value.boolean(), format); break;
        case platform::VariantType::kError:
          worksheet_write_string(ws, row, col, platform::AsText(value).c_str(), format);
          break;
        default: worksheet_write_number(ws, row, col, platform::AsDouble(value), format); break;
      }
    });
  }
  for (const auto& [name, refers_to] : book.Names()) {
    if (workbook_define_name(wb, name.c_str(), refers_to.c_str()) != LXW_NO_ERROR) {
      workbook_close(wb);
      return "the name " + name + " cannot be written";
    }
  }
  const lxw_error error = workbook_close(wb);
  if (error != LXW_NO_ERROR) return std::string(lxw_strerror(error));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SaveWorkbookXlsx(MemoryWorkbook& book, const std::string& path) {
  const std::string temporary = platform::TemporaryNameBeside(path);
  std::optional<std::string> error = Write(book, platform::NativePath(temporary));
  std::string reason;
  if (!error && !platform::ReplaceFileWith(temporary, path, &reason)) error = reason;
  if (error) platform::RemoveFile(temporary);
  return error;
}
#else
std::optional<std::string> SaveWorkbookXlsx(MemoryWorkbook&, const std::string&) {
  return std::string("this build writes no .xlsx files");
}
#endif

}  // namespace tallyx::host
