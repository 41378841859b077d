// The spreadsheet host over Excel's Application object, late bound through IDispatch, so that any Excel
// version (and any object that answers the same names) serves. Failures become host::HostError with the
// text Excel gave.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>

#include "addin/kits/com.h"
#include "host/spreadsheet_host.h"

namespace tallyx::addin {

class ExcelHost final : public host::SpreadsheetHost {
 public:
  explicit ExcelHost(IDispatch* application);  // keeps a reference
  ~ExcelHost() override;
  ExcelHost(const ExcelHost&) = delete;
  ExcelHost& operator=(const ExcelHost&) = delete;

  std::optional<host::Cell> ActiveCell() override;
  std::optional<host::Range> Selection() override;
  std::vector<host::Range> SelectionAreas() override;
  host::Range UsedRange() override;
  std::vector<std::vector<std::string>> Formulas(host::Range range) override;
  void SelectCell(host::Cell cell) override;
  platform::Variant Value(host::Cell cell) override;
  std::vector<std::vector<platform::Variant>> Values(host::Range range) override;
  void SetValue(host::Cell cell, const platform::Variant& value) override;
  std::string Formula(host::Cell cell) override;
  void SetFormula(host::Cell cell, std::string_view formula) override;
  platform::Variant Evaluate(std::string_view expression) override;
  host::Calculation GetCalculation() override;
  void SetCalculation(host::Calculation mode) override;
  void CalculateFull() override;
  void NewWorkbook() override;
  // Keeps the Workbook that Workbooks.Add gives and its Worksheets(1).
  std::unique_ptr<host::AddedWorkbook> AddWorkbook() override;
  void Replace(std::string_view what, std::string_view replacement) override;

 private:
  ComPtr<IDispatch> application_;
};

}  // namespace tallyx::addin
