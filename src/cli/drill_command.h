// `tallyx drill`: a drill-down view of a formula, printed.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunDrill(const std::vector<std::string>& args);

}  // namespace tallyx::cli
