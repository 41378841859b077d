// A temporary state folder for test and benchmark programs; see state_folder.h.
#include "support/state_folder.h"

#include <cstdio>
#include <cstdlib>

#include "btrieve/engine.h"
#include "platform/state_dir.h"

namespace tallyx::testing {

PrivateStateFolder::PrivateStateFolder() {
  const char* inherited = std::getenv(platform::kStateDirectoryVariable);
  if (inherited != nullptr && *inherited != '\0') {
    path_ = inherited;
  } else {
    owned_.emplace();
    path_ = owned_->path().string();
    setenv(platform::kStateDirectoryVariable, path_.c_str(), 1);
  }
  // Too late once the engine has used a folder: the program would share the user's.
  if (!btrieve::EngineSetStateDirectory(path_)) {
    std::fprintf(stderr, "the engine's state folder was in use before the program could choose it\n");
    std::abort();
  }
}

PrivateStateFolder::~PrivateStateFolder() {
  if (owned_) unsetenv(platform::kStateDirectoryVariable);
}

}  // namespace tallyx::testing
