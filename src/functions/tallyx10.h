// Ttallyx10: the automation object behind the worksheet functions, portable. Each method takes the
// arguments as Excel passes them and returns the cell's value; a failed call is an exception, which the COM
// layer and the command line turn into a failure (Excel shows #VALUE!).
#pragma once

#include <vector>

#include "functions/function_table.h"
#include "pastel/session.h"
#include "platform/variant.h"

namespace tallyx::functions {

class Ttallyx10 {
 public:
  explicit Ttallyx10(pastel::Session& session) : session_(session) {}

  // Calls a function of the table with its arguments (Company first; missing trailing arguments are
  // empty). Throws NotAvailable for a function this build does not have, and whatever a failed call throws.
  platform::Variant Call(const FunctionInfo& function, std::vector<platform::Variant> args);
  // True when this build implements the function.
  static bool IsAvailable(const FunctionInfo& function);

  platform::Variant CompanyDetails(platform::Variant company, const platform::Variant& field);
  platform::Variant GetVersion(platform::Variant company);
  platform::Variant GetVersionName(platform::Variant company);

  pastel::Session& session() { return session_; }

 private:
  pastel::Session& session_;
};

}  // namespace tallyx::functions
