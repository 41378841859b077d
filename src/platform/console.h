// The console the command line writes to: whether a stream is a terminal, which decides whether progress
// is shown (a log file or pipe gets no carriage-return redraws).
#pragma once

#include <cstdio>

namespace tallyx::platform {

bool IsTerminal(std::FILE* stream);

}  // namespace tallyx::platform
