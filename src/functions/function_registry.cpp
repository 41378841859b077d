// The registry of worksheet functions; see function_registry.h.
#include "functions/function_registry.h"

#include <stdexcept>
#include <string>

#include "functions/function_table.h"

namespace tallyx::functions {

void FunctionRegistry::Insert(std::string_view name, size_t parameter_count, Implementation implementation) {
  const FunctionInfo* row = FindFunction(name);
  // A returned row whose name differs from `name` counts as no row, so only an exact spelling
  // registers.
  if (row == nullptr || row->name != name) {
    throw std::logic_error(std::string(name) + " has no row of that name in the function table");
  }
  if (row->parameters.size() != parameter_count) {
    throw std::logic_error(std::string(name) + " takes " + std::to_string(parameter_count) +
                           " arguments; its table row has " + std::to_string(row->parameters.size()));
  }
  // The key is the table row's own name, so the string_view stays valid after the caller's `name`
  // is gone.
  if (!implementations_.emplace(row->name, implementation).second) {
    throw std::logic_error(std::string(name) + " is registered twice");
  }
}

Implementation FunctionRegistry::Find(std::string_view name) const {
  const auto it = implementations_.find(name);
  return it == implementations_.end() ? nullptr : it->second;
}

std::vector<std::string_view> FunctionRegistry::Names() const {
  std::vector<std::string_view> names;
  // The map is ordered, so the names come out sorted by byte value.
  for (const auto& [name, implementation] : implementations_) names.push_back(name);
  return names;
}

const FunctionRegistry& Functions() {
  // Built once on first use; a logic_error from a bad registration propagates out of this first
  // call.
  static const FunctionRegistry registry = [] {
    FunctionRegistry r;
    RegisterCompanyFunctions(r);
    RegisterGlFunctions(r);
    RegisterGlCategoryFunctions(r);
    RegisterInventoryFunctions(r);
    RegisterCustomerFunctions(r);
    RegisterSupplierFunctions(r);
    RegisterCurrencyFunctions(r);
    RegisterAgeingFunctions(r);
    RegisterJobFunctions(r);
    RegisterUnpostedFunctions(r);
    return r;
  }();
  return registry;
}

}  // namespace tallyx::functions
