// A per-user folder for the program's own small files, kept across restarts: %LOCALAPPDATA%\Tallyx on
// Windows, $XDG_STATE_HOME/tallyx or ~/.local/state/tallyx elsewhere. The system's temporary folder is the
// fallback when none of those can be made. The environment variable TALLYX_STATE_DIR names another folder;
// processes started from this one inherit it, which is how tests keep the processes they start out of the
// user's own folder.
#pragma once

#include <string>

namespace tallyx::platform {

inline constexpr const char* kStateDirectoryVariable = "TALLYX_STATE_DIR";

// The folder, created when missing; ends without a separator.
std::string StateDirectory();

}  // namespace tallyx::platform
