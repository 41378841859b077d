// `tallyx accounts missing`: the missing-accounts search from the command line.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

// Args after "missing".
int RunAccountsMissing(const std::vector<std::string>& args);

}  // namespace tallyx::cli
