// `tallyx call`: one worksheet function, or a batch of them, through the function table.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "functions/tallyx10.h"
#include "platform/variant.h"

namespace tallyx::cli {

int RunCall(const std::vector<std::string>& args);
int RunDataset(const std::vector<std::string>& args);
int RunReport(const std::vector<std::string>& args);

// Calls the worksheet function of a JSON call, ["GLBalance", "/data/demo", "1000000", "YEAR TO DATE"] (null for
// an empty argument). Throws std::invalid_argument for a call that is not one, and whatever the function throws.
platform::Variant CallFromJson(functions::Ttallyx10& tallyx, const nlohmann::json& line);

// A command-line argument: a text, or num:12.5, bool:true, date:2024-03-01, empty: and text:... Throws
// std::invalid_argument for a prefix whose value does not read.
platform::Variant ParseArgument(const std::string& arg);

}  // namespace tallyx::cli
