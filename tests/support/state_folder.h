// The engine's state folder for a test or benchmark program. The engine keeps its transaction anchor in the
// user's state folder; a test program uses a temporary one instead, and so do the processes it starts (its
// own helper processes, the command line), which inherit it through TALLYX_STATE_DIR.
#pragma once

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tallyx::testing {

class PrivateStateFolder {
 public:
  // Before the first engine call. A process started by a test program keeps the folder it inherits; any
  // other makes a temporary one, removed again at scope end.
  PrivateStateFolder();
  ~PrivateStateFolder();
  PrivateStateFolder(const PrivateStateFolder&) = delete;
  PrivateStateFolder& operator=(const PrivateStateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::optional<TempDir> owned_;
  std::string path_;
};

}  // namespace tallyx::testing
