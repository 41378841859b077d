// Keeps the spreadsheet calculating manually while a tool reads or writes many cells (the write-back windows,
// the sheet wizard's build), so that thousands of cells do not recalculate the workbooks each time, and gives the user
// back the mode found at the start on every way out. A mode that could not be read is left alone: setting manual
// without knowing what to restore would leave the user's workbook in manual mode.
#pragma once

#include <optional>

#include "host/spreadsheet_host.h"

namespace tallyx::host {

class ManualCalculation {
 public:
  explicit ManualCalculation(SpreadsheetHost& host) noexcept;
  ~ManualCalculation();  // restores the mode found, errors ignored
  ManualCalculation(const ManualCalculation&) = delete;
  ManualCalculation& operator=(const ManualCalculation&) = delete;

  // The mode found at the start; none when it could not be read.
  std::optional<Calculation> found() const { return found_; }

 private:
  SpreadsheetHost& host_;
  std::optional<Calculation> found_;
};

}  // namespace tallyx::host
