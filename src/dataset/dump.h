// Dumping a data set as the JSON description that builder.h builds: the version code, every data file
// with a known layout, record by record in the order of its first key, and the marker files. Building the
// dump gives every record back byte for byte (see record_json.h for how).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::dataset {

// The data set in `dir` (or only its file `file`) read through `btrcall`. Throws std::runtime_error when
// the directory is no data set this program reads, or a file cannot be read.
nlohmann::json DumpDataSet(btrieve::BtrCallFn btrcall, const std::string& dir,
                           const std::optional<std::string>& file = std::nullopt);

}  // namespace tallyx::dataset
