// `tallyx call`: one worksheet function, or a batch of them, through the function table.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunCall(const std::vector<std::string>& args);
int RunDataset(const std::vector<std::string>& args);

}  // namespace tallyx::cli
