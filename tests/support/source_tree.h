// Where the checkout's own files are (the demo company, the fixtures), for tests and benchmarks that read them.
#pragma once

#include <string>

namespace tallyx::testing {

// The checkout's path joined with `relative` ("demo/company.json").
std::string SourcePath(const std::string& relative);

}  // namespace tallyx::testing
