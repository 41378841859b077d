// `tallyx journal import`: a journal from a ROWS file into a Pastel batch, or into a Pastel import file.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunJournal(const std::vector<std::string>& args);

}  // namespace tallyx::cli
