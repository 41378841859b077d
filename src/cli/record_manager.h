// The record manager the command line uses: the embedded engine.
#pragma once

#include "btrieve/engine.h"

namespace tallyx::cli {
inline constexpr btrieve::BtrCallFn kRecordManager = &btrieve::EngineBtrCall;
}  // namespace tallyx::cli
