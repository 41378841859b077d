// How the worksheet functions of this build are found. Each family file (company_functions.cpp,
// gl_functions.cpp, ...) writes its functions as plain functions of the session and the arguments, and
// registers each one under the name of its row in the function table:
//
//   Variant GLBalance(pastel::Session& session, Variant company, const Variant& account, const Variant& period);
//   void RegisterGlFunctions(FunctionRegistry& registry) { registry.Add<&GLBalance>("GLBalance"); ... }
//
// Add makes the adaptor that unpacks the argument vector by the function's parameter count, and checks that
// count against the table when the registry is built. A new function is its row in the table and its
// function and Add line in the family file; a new family file adds its Register function to the list below.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "pastel/session.h"
#include "platform/variant.h"

namespace tallyx::functions {

// The arguments of a call: as many as the function's table row has parameters, missing ones empty.
using Arguments = std::vector<platform::Variant>;
using Implementation = platform::Variant (*)(pastel::Session&, Arguments&);

namespace adaptor {

// The one shape of a worksheet function: the session, Company by value (the frame writes the normalised
// path back into it), every other argument by constant reference.
template <typename Fn>
struct Shape {
  static constexpr bool kValid = false;
};
template <typename... Rest>
struct Shape<platform::Variant (*)(pastel::Session&, platform::Variant, Rest...)> {
  static constexpr bool kValid = (std::is_same_v<Rest, const platform::Variant&> && ...);
  static constexpr size_t kParameters = 1 + sizeof...(Rest);
};

template <auto F, size_t... I>
platform::Variant Unpack(pastel::Session& session, Arguments& args, std::index_sequence<I...>) {
  return F(session, std::move(args[0]), args[I + 1]...);
}

}  // namespace adaptor

class FunctionRegistry {
 public:
  // Registers `F` under `name`, exactly as its table row spells it. A name without a row, a row whose
  // parameter count differs from F's, or a second registration of a name is a programming error and throws
  // std::logic_error.
  template <auto F>
  void Add(std::string_view name) {
    using Shape = adaptor::Shape<decltype(F)>;
    static_assert(Shape::kValid, "a worksheet function is Variant (Session&, Variant, const Variant&...)");
    Insert(name, Shape::kParameters, [](pastel::Session& session, Arguments& args) {
      return adaptor::Unpack<F>(session, args, std::make_index_sequence<Shape::kParameters - 1>{});
    });
  }

  // The function registered under the table name `name`, or nullptr.
  Implementation Find(std::string_view name) const;
  std::vector<std::string_view> Names() const;

 private:
  void Insert(std::string_view name, size_t parameter_count, Implementation implementation);

  std::map<std::string_view, Implementation> implementations_;  // names point into the function table
};

// The registry of this build: every family's functions, registered once at the first use.
const FunctionRegistry& Functions();

// The families. Each is defined in its file.
void RegisterCompanyFunctions(FunctionRegistry& registry);
void RegisterGlFunctions(FunctionRegistry& registry);
void RegisterGlCategoryFunctions(FunctionRegistry& registry);
void RegisterInventoryFunctions(FunctionRegistry& registry);
void RegisterCustomerFunctions(FunctionRegistry& registry);
void RegisterSupplierFunctions(FunctionRegistry& registry);
void RegisterCurrencyFunctions(FunctionRegistry& registry);
void RegisterAgeingFunctions(FunctionRegistry& registry);
void RegisterJobFunctions(FunctionRegistry& registry);
void RegisterUnpostedFunctions(FunctionRegistry& registry);

}  // namespace tallyx::functions
