// Times writing a 20,000-row transactions listing (date, reference, description, debit, credit, a check mark,
// and a totals footer) to an .xlsx workbook through the export code, the whole-or-nothing path included. Built
// for Linux and for Windows: the Wine tests run both in the same run and quote both figures, which shows a slow
// temporary-file or move path in one build (the goal: the Windows export under Wine at most 1.5 times the
// Linux one).
//
//   tallyx_export_timing FOLDER [RUNS]     FOLDER: where the workbook is written (UTF-8); RUNS: 5 unless given
//
// Prints one line: "xlsx export of 20000 rows: best N ms, median M ms (R runs)".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/path.h"
#ifdef _WIN32
#include "platform/win32/wide_text.h"
#endif
#include "views/export.h"

namespace {

using tallyx::dialogs::GridCell;
using tallyx::views::ExportCell;

constexpr int kRows = 20000;

tallyx::views::ExportTable Listing() {
  tallyx::views::ExportTable table;
  table.title = "Transactions for 1000000";
  table.columns = {{"Date", tallyx::dialogs::CellAlign::kLeft, 80, 0},
                   {"Reference", tallyx::dialogs::CellAlign::kLeft, 80, 0},
                   {"Description", tallyx::dialogs::CellAlign::kLeft, 200, 0},
                   {"Debit", tallyx::dialogs::CellAlign::kRight, 90, 2},
                   {"Credit", tallyx::dialogs::CellAlign::kRight, 90, 2},
                   {"Reconciled", tallyx::dialogs::CellAlign::kCenter, 60, 0}};
  double debits = 0, credits = 0;
  const tallyx::platform::Date first{2026, 3, 1};
  for (int i = 0; i < kRows; ++i) {
    const tallyx::platform::Date date = first.AddDays(i % 365);
    const std::string reference = "INV" + std::to_string(100000 + i);
    const std::string description = "Sale to customer C" + std::to_string(i % 997) + ", order " + std::to_string(i);
    const double amount = (i * 37 % 100000) / 100.0;
    const bool debit = i % 3 != 0;
    (debit ? debits : credits) += amount;
    std::vector<ExportCell> row(table.columns.size());
    row[0] = {GridCell::Date(date), date.ToIso()};
    row[1] = {GridCell::Text(reference), reference};
    row[2] = {GridCell::Text(description), description};
    row[debit ? 3 : 4] = {GridCell::Number(amount), std::to_string(amount)};
    row[5] = {GridCell::Check(i % 2 == 0), ""};
    table.rows.push_back(std::move(row));
  }
  table.footer.resize(table.columns.size());
  table.footer[0] = {GridCell::Text("Totals"), "Totals"};
  table.footer[3].value = GridCell::Number(debits);
  table.footer[4].value = GridCell::Number(credits);
  return table;
}

int Run(const std::vector<std::string>& argv) {
  const size_t argc = argv.size();
  if (argc < 2 || argc > 3) {
    std::fputs("usage: tallyx_export_timing FOLDER [RUNS]\n", stderr);
    return 2;
  }
  std::string folder = argv[1];
  if (!tallyx::platform::IsSeparator(folder.back())) folder.push_back(tallyx::platform::kNativeSeparator);
  const int runs = argc == 3 ? std::max(1, std::atoi(argv[2].c_str())) : 5;
  const tallyx::views::ExportTable table = Listing();
  const std::string path = folder + "timing.xlsx";
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (const auto error = tallyx::views::WriteExport(table, tallyx::views::ExportFormat::kXlsx, path)) {
      std::fprintf(stderr, "tallyx_export_timing: %s\n", error->c_str());
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  tallyx::platform::RemoveFile(path);
  std::sort(times.begin(), times.end());
  std::printf("xlsx export of %d rows: best %.0f ms, median %.0f ms (%d runs)\n", kRows, times.front(),
              times[times.size() / 2], runs);
  return 0;
}

}  // namespace

// The folder comes as UTF-8, on Windows from the wide command line (the narrow one is in the ANSI code page).
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(tallyx::platform::Utf8(argv[i]));
  return Run(args);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif
