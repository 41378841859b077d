// A per-user folder for the program's own small files, kept across restarts: %LOCALAPPDATA%\Tallyx on
// Windows, $XDG_STATE_HOME/tallyx or ~/.local/state/tallyx elsewhere. The system's temporary folder is the
// fallback when none of those can be made.
#pragma once

#include <string>

namespace tallyx::platform {

// The folder, created when missing; ends without a separator.
std::string StateDirectory();

}  // namespace tallyx::platform
