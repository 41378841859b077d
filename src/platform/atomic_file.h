// Files that are either wholly written or not changed at all: the new contents go to a temporary file beside
// the target (same folder, so the final step is a rename on one volume), are flushed, and only then take the
// target's name. A crash or a full disk leaves the old file, or none, never a truncated one.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::platform {

// Replaces (or creates) `path` with `bytes`. On failure returns false, sets `error` to the system's reason and
// leaves `path` as it was.
bool WriteFileReplacing(std::string_view path, std::string_view bytes, std::string* error);

// Copies `from` to `to` through `temporary` (a name in `to`'s folder) and links it into place only when
// complete; fails, leaving no `to`, when `to` exists already or anything cannot be read or written. The
// temporary file is removed on every path.
bool CopyFileAtomically(std::string_view from, std::string_view temporary, std::string_view to);

// Gives the complete file `temporary` the name `to` unless `to` exists already, then removes `temporary`
// whatever happened.
bool PublishNoOverwrite(std::string_view temporary, std::string_view to);

// A folder (ending in a separator) for files that a library opens through the C runtime's narrow calls, which
// on Windows take the ANSI code page rather than UTF-8: there the user's temporary folder by its short name,
// or the empty text when even that is not plain ASCII; elsewhere the system's temporary folder.
std::string AsciiTemporaryFolder();

}  // namespace tallyx::platform
