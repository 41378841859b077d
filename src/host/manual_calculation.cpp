// The manual-calculation guard; see manual_calculation.h.
#include "host/manual_calculation.h"

namespace tallyx::host {

ManualCalculation::ManualCalculation(SpreadsheetHost& host) noexcept : host_(host) {
  try {
    found_ = host_.GetCalculation();
  } catch (...) {
    return;
  }
  try {
    host_.SetCalculation(Calculation::kManual);
  } catch (...) {
    // The workbook keeps calculating; the window works all the same, only slower.
  }
}

ManualCalculation::~ManualCalculation() {
  if (!found_) return;
  try {
    host_.SetCalculation(*found_);
  } catch (...) {
    // Nothing more can be done on the way out; the user can set the mode in the spreadsheet.
  }
}

}  // namespace tallyx::host
