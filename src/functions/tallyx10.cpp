#include "functions/tallyx10.h"

#include <map>
#include <string>

#include "functions/frame.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using Args = std::vector<Variant>;
using Method = Variant (*)(Ttallyx10&, Args&);

// The functions this build implements, by name; every other function of the table is not available.
const std::map<std::string_view, Method>& Implementations() {
  static const std::map<std::string_view, Method> methods = {
      {"CompanyDetails", [](Ttallyx10& t, Args& a) { return t.CompanyDetails(a[0], a[1]); }},
      {"GetVersion", [](Ttallyx10& t, Args& a) { return t.GetVersion(a[0]); }},
      {"GetVersionName", [](Ttallyx10& t, Args& a) { return t.GetVersionName(a[0]); }},
      {"GLBalance", [](Ttallyx10& t, Args& a) { return t.GLBalance(a[0], a[1], a[2]); }},
      {"CBBalance", [](Ttallyx10& t, Args& a) { return t.CBBalance(a[0], a[1], a[2], a[3]); }},
      {"GLBudget", [](Ttallyx10& t, Args& a) { return t.GLBudget(a[0], a[1], a[2], a[3]); }},
      {"GLDetails", [](Ttallyx10& t, Args& a) { return t.GLDetails(a[0], a[1], a[2]); }},
      {"GLHistBal", [](Ttallyx10& t, Args& a) { return t.GLHistBal(a[0], a[1], a[2], a[3]); }},
      {"GLHistBud", [](Ttallyx10& t, Args& a) { return t.GLHistBud(a[0], a[1], a[2], a[3]); }},
      {"CatTitle", [](Ttallyx10& t, Args& a) { return t.CatTitle(a[0], a[1], a[2]); }},
      {"GLFin", [](Ttallyx10& t, Args& a) { return t.GLFin(a[0], a[1], a[2], a[3], a[4]); }},
      {"GLRep", [](Ttallyx10& t, Args& a) { return t.GLRep(a[0], a[1], a[2], a[3], a[4]); }},
      {"GLFinBudget", [](Ttallyx10& t, Args& a) { return t.GLFinBudget(a[0], a[1], a[2], a[3]); }},
      {"GLRepBudget", [](Ttallyx10& t, Args& a) { return t.GLRepBudget(a[0], a[1], a[2], a[3]); }},
      {"GLFinBudgetHist", [](Ttallyx10& t, Args& a) { return t.GLFinBudgetHist(a[0], a[1], a[2], a[3]); }},
      {"GLRepBudgetHist", [](Ttallyx10& t, Args& a) { return t.GLRepBudgetHist(a[0], a[1], a[2], a[3]); }},
      {"GAAPTitle", [](Ttallyx10& t, Args& a) { return t.GAAPTitle(a[0], a[1]); }},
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
  return it->second(*this, args);
}

}  // namespace tallyx::functions
