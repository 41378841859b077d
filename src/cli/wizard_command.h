// `tallyx wizard`: the sheet wizard without Excel. `build` plays a template or preset on a data set into an
// in-memory workbook and writes it as sheet JSON or .xlsx; `preset` prints a preset as template text;
// `options` runs one of the wizard's option dialogs.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunWizard(const std::vector<std::string>& args);

}  // namespace tallyx::cli
