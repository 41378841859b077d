// Writes the demo's report workbook for `tallyx refresh`: a few worksheet-function figures of the demo company
// as a sheet on a Windows machine would hold them (the company folder C:\Pastel\DEMO\, cached values 0), a
// total and a check beside them. Usage: tallyx-demo-book OUT.xlsx
#include <xlsxwriter.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: tallyx-demo-book OUT.xlsx\n", stderr);
    return 2;
  }
  lxw_workbook* book = workbook_new(argv[1]);
  if (book == nullptr) return 1;
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
  worksheet_write_string(sheet, 0, 0, "Company folder", nullptr);
  worksheet_write_string(sheet, 0, 1, "C:\\Pastel\\DEMO\\", nullptr);
  worksheet_write_string(sheet, 1, 0, "Period", nullptr);
  worksheet_write_string(sheet, 1, 1, "YEAR TO DATE", nullptr);
  workbook_define_name(book, "Company", "=Report!$B$1");
  workbook_define_name(book, "Period", "=Report!$B$2");
  worksheet_write_string(sheet, 3, 0, "Company", nullptr);
  worksheet_write_formula(sheet, 3, 1, "=CompanyDetails(Company,\"NAME\")", nullptr);
  const char* rows[][2] = {{"Sales - Retail", "1000010"},
                           {"Sales - Online", "1000020"},
                           {"Bank - Current Account", "8400000"},
                           {"Cost of Sales", "2000000"}};
  int row = 5;
  for (const auto& r : rows) {
    char formula[128];
    std::snprintf(formula, sizeof formula, "=GLBalance(Company,\"%s\",Period)", r[1]);
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0, r[0], nullptr);
    worksheet_write_formula(sheet, static_cast<lxw_row_t>(row), 1, formula, nullptr);
    ++row;
  }
  worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0, "Sales", nullptr);
  worksheet_write_formula(sheet, static_cast<lxw_row_t>(row), 1, "=-SUM(B6:B7)", nullptr);
  worksheet_write_string(sheet, static_cast<lxw_row_t>(row + 1), 0, "Sales over 1,000,000?", nullptr);
  worksheet_write_formula(sheet, static_cast<lxw_row_t>(row + 1), 1, "=IF(B10>1000000,\"yes\",\"no\")", nullptr);
  return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
