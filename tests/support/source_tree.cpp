// The only object that carries the checkout's path, so that every other test object compiles the same in any
// checkout and the compiler cache can share it between them.
#include "support/source_tree.h"

namespace tallyx::testing {

std::string SourcePath(const std::string& relative) { return std::string(TALLYX_SOURCE_DIR) + "/" + relative; }

}  // namespace tallyx::testing
