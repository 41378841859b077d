// Creating an empty data file through the record manager's create operation, from a file definition (a
// layout's keys and record length): the data-set builder and the journal's batch files without Pastel's
// template make their files so, through whichever record manager they are given.
#pragma once

#include <cstdint>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::pastel {

// Whether CreateFile may replace a file of that name.
enum class CreateMode { kKeepExisting, kReplace };

// Creates an empty data file of `definition` at `path` through the record manager's create operation. With
// kKeepExisting a file of that name is left alone and the status says so (59). The status.
int16_t CreateFile(btrieve::BtrCallFn btrcall, const std::string& path, const btrieve::FileDefinition& definition,
                   CreateMode mode = CreateMode::kKeepExisting);

}  // namespace tallyx::pastel
