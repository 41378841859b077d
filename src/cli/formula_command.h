// `tallyx formula` and `tallyx vocab`: the formula reader and the views' vocabularies without Excel, over an
// in-memory workbook.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

int RunFormula(const std::vector<std::string>& args);
int RunVocab(const std::vector<std::string>& args);

}  // namespace tallyx::cli
