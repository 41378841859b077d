// Ttallyx10: the automation object behind the worksheet functions, portable. A call takes the arguments as
// Excel passes them and returns the cell's value; a failed call is an exception, which the COM layer and the
// command line turn into a failure (Excel shows #VALUE!). The functions themselves live in their family
// files (see function_registry.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "functions/function_table.h"
#include "pastel/session.h"
#include "platform/variant.h"

namespace tallyx::functions {

class Ttallyx10 {
 public:
  explicit Ttallyx10(pastel::Session& session) : session_(session) {}

  // Calls a function of the table with its arguments (Company first; missing trailing arguments are
  // empty, surplus ones ignored). Throws NotAvailable for a function this build does not have, and whatever
  // a failed call throws.
  platform::Variant Call(const FunctionInfo& function, std::vector<platform::Variant> args);
  // The same by the function's name, in any case; a name the table does not have throws
  // std::invalid_argument.
  template <typename... A>
  platform::Variant Call(std::string_view name, A&&... args) {
    const FunctionInfo* function = FindFunction(name);
    if (function == nullptr) throw std::invalid_argument("no worksheet function " + std::string(name));
    return Call(*function, std::vector<platform::Variant>{platform::Variant(std::forward<A>(args))...});
  }

  // True when this build implements the function.
  static bool IsAvailable(const FunctionInfo& function);

  pastel::Session& session() { return session_; }

 private:
  pastel::Session& session_;
};

}  // namespace tallyx::functions
