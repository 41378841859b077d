// A small profit-and-loss data set for the sheet wizard's tests, and a build of definitions on it into an
// in-memory workbook.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "host/memory_workbook.h"
#include "pastel/session.h"
#include "support/fixture.h"
#include "support/gl_fixture.h"
#include "wizard/build_plan.h"
#include "wizard/executor.h"
#include "wizard/template_file.h"

namespace tallyx::wizard {

// Categories 90-115 (I10-I35), a few posting accounts each. Category 95 holds a main account with two
// sub-accounts; 1000015 of category 100 lies between the codes of category 90; category 110 has no accounts.
inline nlohmann::json ProfitLossCompany(int version = 20) {
  using nlohmann::json;
  auto account = [](const char* code, int category, double a, int main = 0) {
    return json{{"AccountCode", code},
                {"Description", std::string("Account ") + code},
                {"FinCategory", category},
                {"MainAccountFlag", main},
                {"ThisYear", testing::Series(a)},
                {"LastYear", testing::Series(100 * a)},
                {"BudgetThisYear", testing::Series(2 * a)}};
  };
  const bool short_codes = version == 1;
  auto code = [&](const char* seven) {
    const std::string full(seven);
    return short_codes ? full.substr(0, 3) + full.substr(4) : full;
  };
  json accounts = json::array({
      account(code("1000010").c_str(), 90, 1),
      account(code("1000020").c_str(), 90, 2),
      account(code("1000015").c_str(), 100, 4),
      account(code("1500000").c_str(), 95, 1000, 1),
      account(code("1500010").c_str(), 95, 8),
      account(code("1500020").c_str(), 95, 16),
      account(code("2000000").c_str(), 100, 32),
      account(code("3000000").c_str(), 105, 64),
      account(code("3000010").c_str(), 105, 128),
      account(code("4000000").c_str(), 115, 256),
  });
  json categories = json::array({
      {{"Number", 90}, {"Description", "Sales"}},
      {{"Number", 95}, {"Description", "- Cost of sales"}},
      {{"Number", 100}, {"Description", "Other Income"}},
      {{"Number", 105}, {"Description", "=Expenses"}},
      {{"Number", 110}, {"Description", "Tax"}},
      {{"Number", 115}, {"Description", "Extraordinary"}},
  });
  return testing::DataSetFixture::Company(version, {{"accmas.dat", accounts}, {"accfcat.dat", categories}});
}

// Plans `definitions` on the data set in `folder` and plays the plan on a new workbook of `book`.
struct Built {
  Plan plan;
  std::vector<std::string> notes;
  std::string sheet;
};

inline Built BuildInto(host::MemoryWorkbook& book, pastel::Session& session, const Definitions& definitions,
                       const std::string& folder, const std::string& sheet = "Sheet1") {
  Built built;
  built.plan = MakePlan(session, definitions.columns, definitions.rows, folder);
  auto target = book.AddWorkbook(sheet);
  built.notes = ExecutePlan(built.plan, book, *target, {});
  built.sheet = sheet;
  return built;
}

}  // namespace tallyx::wizard
