// `tallyx accounts missing`: the missing-accounts search from the command line.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

// Args after "missing".
int RunAccountsMissing(const std::vector<std::string>& args);
// `tallyx accounts` until the other account subcommands join it: only "missing".
int RunAccountsCommand(const std::vector<std::string>& args);

}  // namespace tallyx::cli
