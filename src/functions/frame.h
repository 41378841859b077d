// The frame every worksheet function runs in: the company argument is checked and normalised, the data set
// is detected and becomes the session's current one; the function then opens its files through a FileGuard
// so that they are closed on every path. A foreseen problem is a result text; anything unexpected is an
// exception, which fails the call.
#pragma once

#include <stdexcept>

#include "pastel/session.h"
#include "platform/variant.h"

namespace tallyx::functions {

// A function whose implementation is not part of this build: the call fails rather than return a value.
class NotAvailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kNotAPastelDirectory = "** Not a valid Pastel Directory **";

enum class DirectoryTest {
  kMessage,  // a directory without accmas.dat gives the text "** Not a valid Pastel Directory **"
  kZero,     // ... gives 0
  kNone,     // no test
};

// Frame steps 2 to 4. Converts Company as text; applies the directory test (false with the result set when
// it fails); normalises the path, writes it back into `company` and makes it the session's current path;
// detects the data set and stores its version code and company name in the session. With `store_path`
// false the session keeps its current company path (the normalised path is still written back).
bool EnterCompany(pastel::Session& session, platform::Variant& company, platform::Variant& result, DirectoryTest test,
                  bool store_path = true);

}  // namespace tallyx::functions
