#include "functions/tallyx10.h"

#include <map>
#include <string>

#include "functions/frame.h"
#include "platform/path.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using Args = std::vector<Variant>;
using Method = Variant (*)(Ttallyx10&, Args&);

// The functions this build implements, by name; every other function of the table is not available.
const std::map<std::string_view, Method>& Implementations() {
  static const std::map<std::string_view, Method> methods = {
      {"CompanyDetails", [](Ttallyx10& t, Args& a) { return t.CompanyDetails(std::move(a[0]), a[1]); }},
      {"GetVersion", [](Ttallyx10& t, Args& a) { return t.GetVersion(std::move(a[0])); }},
      {"GetVersionName", [](Ttallyx10& t, Args& a) { return t.GetVersionName(std::move(a[0])); }},
      {"GLBalance", [](Ttallyx10& t, Args& a) { return t.GLBalance(std::move(a[0]), a[1], a[2]); }},
      {"CBBalance", [](Ttallyx10& t, Args& a) { return t.CBBalance(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLBudget", [](Ttallyx10& t, Args& a) { return t.GLBudget(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLDetails", [](Ttallyx10& t, Args& a) { return t.GLDetails(std::move(a[0]), a[1], a[2]); }},
      {"GLHistBal", [](Ttallyx10& t, Args& a) { return t.GLHistBal(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLHistBud", [](Ttallyx10& t, Args& a) { return t.GLHistBud(std::move(a[0]), a[1], a[2], a[3]); }},
      {"CatTitle", [](Ttallyx10& t, Args& a) { return t.CatTitle(std::move(a[0]), a[1], a[2]); }},
      {"GLFin", [](Ttallyx10& t, Args& a) { return t.GLFin(std::move(a[0]), a[1], a[2], a[3], a[4]); }},
      {"GLRep", [](Ttallyx10& t, Args& a) { return t.GLRep(std::move(a[0]), a[1], a[2], a[3], a[4]); }},
      {"GLFinBudget", [](Ttallyx10& t, Args& a) { return t.GLFinBudget(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLRepBudget", [](Ttallyx10& t, Args& a) { return t.GLRepBudget(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLFinBudgetHist", [](Ttallyx10& t, Args& a) { return t.GLFinBudgetHist(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GLRepBudgetHist", [](Ttallyx10& t, Args& a) { return t.GLRepBudgetHist(std::move(a[0]), a[1], a[2], a[3]); }},
      {"GAAPTitle", [](Ttallyx10& t, Args& a) { return t.GAAPTitle(std::move(a[0]), a[1]); }},
  };
  return methods;
}

}  // namespace

bool Ttallyx10::IsAvailable(const FunctionInfo& function) { return Implementations().count(function.name) > 0; }

Variant Ttallyx10::Call(const FunctionInfo& function, std::vector<Variant> args) {
  const auto it = Implementations().find(function.name);
  if (it == Implementations().end()) {
    throw NotAvailable(std::string(function.name) + " is not available in this version of Tallyx");
  }
  args.resize(function.parameters.size());
  const platform::DirectoryLookScope one_look;  // the call sees the data set's directory at one moment
  return it->second(*this, args);
}

}  // namespace tallyx::functions
