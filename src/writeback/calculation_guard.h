// Keeps the spreadsheet calculating manually while a write-back window is open, so that reading and writing
// thousands of cells does not recalculate the workbook each time, and gives the user back the mode found at
// the start on every way out. A mode that could not be read is left alone: setting manual without knowing
// what to restore would leave the user's workbook in manual mode.
#pragma once

#include <optional>

#include "host/spreadsheet_host.h"

namespace tallyx::writeback {

class ManualCalculation {
 public:
  explicit ManualCalculation(host::SpreadsheetHost& host) noexcept;
  ~ManualCalculation();  // restores the mode found, errors ignored
  ManualCalculation(const ManualCalculation&) = delete;
  ManualCalculation& operator=(const ManualCalculation&) = delete;

  // The mode found at the start; none when it could not be read.
  std::optional<host::Calculation> found() const { return found_; }

 private:
  host::SpreadsheetHost& host_;
  std::optional<host::Calculation> found_;
};

}  // namespace tallyx::writeback
