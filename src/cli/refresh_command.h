// `tallyx refresh IN.xlsx`: a workbook's Tallyx figures computed again without Excel (Linux builds only).
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunRefresh(const std::vector<std::string>& args);

}  // namespace tallyx::cli
