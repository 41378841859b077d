// Registering worksheet functions: the adaptor hands each argument to its parameter, and a registration the
// function table cannot serve is refused when the registry is built.
#include "functions/function_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "functions/function_table.h"
#include "functions/tallyx10.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using platform::Variant;

// Joins its arguments, so that their order shows.
Variant Five(pastel::Session&, Variant company, const Variant& a, const Variant& b, const Variant& c,
             const Variant& d) {
  std::string joined = platform::AsText(company);
  for (const Variant* v : {&a, &b, &c, &d}) joined += "|" + platform::AsText(*v);
  return Variant::Text(joined);
}

Variant One(pastel::Session&, Variant company) { return company; }

TEST(FunctionRegistry, TheAdaptorPassesEachArgumentToItsParameter) {
  FunctionRegistry registry;
  registry.Add<&Five>("GLFin");
  registry.Add<&One>("GetVersion");
  pastel::Session session(nullptr);
  Arguments five{Variant::Text("c"), Variant::Integer(1), Variant::Text("two"), Variant(), Variant::Double(4.5)};
  EXPECT_EQ(registry.Find("GLFin")(session, five), Variant::Text("c|1|two||4.5"));
  Arguments one{Variant::Text("only")};
  EXPECT_EQ(registry.Find("GetVersion")(session, one), Variant::Text("only"));
  EXPECT_EQ(registry.Find("GLRep"), nullptr);
}

TEST(FunctionRegistry, RefusesWhatTheTableCannotServe) {
  FunctionRegistry registry;
  EXPECT_THROW(registry.Add<&Five>("NoSuchFunction"), std::logic_error);
  EXPECT_THROW(registry.Add<&Five>("glfin"), std::logic_error);      // not as the table spells it
  EXPECT_THROW(registry.Add<&Five>("GLBalance"), std::logic_error);  // three parameters
  EXPECT_THROW(registry.Add<&One>("GLFin"), std::logic_error);
  registry.Add<&Five>("GLFin");
  EXPECT_THROW(registry.Add<&Five>("GLFin"), std::logic_error);
  EXPECT_EQ(registry.Names(), std::vector<std::string_view>{"GLFin"});
}

TEST(FunctionRegistry, EveryFamilyOfTheBuildRegistersRowsOfTheTable) {
  ASSERT_NO_THROW(Functions());
  for (std::string_view name : Functions().Names()) {
    const FunctionInfo* row = FindFunction(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_TRUE(Ttallyx10::IsAvailable(*row)) << name;
  }
  for (const FunctionInfo& row : FunctionTable()) EXPECT_TRUE(Ttallyx10::IsAvailable(row)) << row.name;  // all built
  pastel::Session session(nullptr);
  Ttallyx10 tallyx(session);
  EXPECT_THROW(tallyx.Call("NoSuchFunction", Variant::Text("x")), std::invalid_argument);
}

}  // namespace
}  // namespace tallyx::functions
