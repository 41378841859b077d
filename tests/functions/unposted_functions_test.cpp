#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "inventory_fixture.h"
#include "support/temp_dir.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using nlohmann::json;
using platform::Variant;
using testing::D;
using testing::DataSetFixture;
using testing::I;
using testing::T;

// The inventory company with unposted documents. Sales order 1 (sales code S1, cost code J0001) has lines
// A100 in store 001 (100, cost code J0002) and B200 in store 002 (200, J0001); sales order 2 (S2, J0002,
// deleted) has A100 in 001 (400, J0001); credit note 3 has A100 (1000); quotation 4 has A100 (7). A100's
// quotation line comes first in item order, so a walk that stops at the first line of another type misses
// the rest.
json UnpostedCompany(int version) {
  json company = testing::InventoryCompany(version);
  auto header = [](int type, const char* number, const char* sales, const char* cost, int deleted = 0) {
    return json{
        {"DocType", type}, {"DocNumber", number}, {"SalesCode", sales}, {"CostCode", cost}, {"Deleted", deleted}};
  };
  auto line = [&](int type, const char* number, const char* item, const char* store, double total,
                  const char* cost = "") {
    json l = {{"DocType", type},    {"DocNumber", number}, {"ItemCode", item},
              {"LineTotal", total}, {"CostCode", cost},    {"SalesCode", "ZZ"}};
    if (version >= 2) l["StoreCode"] = store;
    return l;
  };
  company["files"]["accHisth.dat"] = {header(102, "1", "S1", "J0001"), header(102, "2", "S2", "J0002", 1),
                                      header(104, "3", "S1", ""), header(101, "4", "", "")};
  company["files"]["accHistl.dat"] = {line(101, "4", "A100", "001", 7), line(102, "1", "A100", "001", 100, "J0002"),
                                      line(102, "1", "B200", "002", 200, "J0001"),
                                      line(102, "2", "A100", "001", 400, "J0001"), line(104, "3", "A100", "001", 1000)};
  return company;
}

class UnpostedFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  Variant Call(const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), T(data_.dir()));
    return tallyx_.Call(*FindFunction(name), args);
  }

  DataSetFixture data_{UnpostedCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

TEST_P(UnpostedFunctionsTest, LineValuesByFilter) {
  const int v = GetParam();
  const bool stores = v >= 2;
  // Version 1 keeps the group in the item record, in the bytes of the category.
  const char* group = v == 1 ? "C1" : "gr1";
  const struct {
    const char* function;
    const char* doc_type;
    std::string filter;
    double expected;
  } cases[] = {
      {"UnpostStr", "SO", "", 700},
      {"UnpostStr", "so", "001", stores ? 500.0 : 700.0},
      {"UnpostStr", "SO", " 002 ", stores ? 200.0 : 700.0},
      {"UnpostStr", "SC", "", -1000},
      {"UnpostStr", "XX", "", 0},
      {"UnpostStr", "PO", "", 0},
      {"UnpostSle", "SO", "s1", 300},  // both lines of order 1, whatever the lines hold
      {"UnpostSle", "SO", "S2", 400},  // deleted documents count
      {"UnpostSle", "SO", "ZZ", 0},
      {"UnpostCst", "SO", "J0001", v <= 2 ? 300.0 : 600.0},
      {"UnpostCst", "SO", "J0002", v <= 2 ? 400.0 : 100.0},
      {"UnpostGrp", "SO", group, 500},
      {"UnpostGrp", "SO", "", 700},
      {"UnpostCat", "SO", "C1", 500},
      {"UnpostCat", "SO", "c2", 200},
      {"UnpostCat", "SO", "C9", 0},
  };
  for (const auto& c : cases) {
    const Variant expected = c.expected == 0 ? I(0) : D(c.expected);
    EXPECT_EQ(Call(c.function, {T(c.doc_type), T(c.filter)}), expected)
        << c.function << " " << c.doc_type << " " << c.filter;
  }
}

TEST_P(UnpostedFunctionsTest, ItemLines) {
  const bool stores = GetParam() >= 2;
  EXPECT_EQ(Call("UnpostItem", {T("SO"), T("a100"), T("")}), D(500));
  EXPECT_EQ(Call("UnpostItem", {T("SO"), T("A100"), T("001")}), D(500));
  EXPECT_EQ(Call("UnpostItem", {T("SO"), T("A100"), T("002")}), stores ? I(0) : D(500));
  EXPECT_EQ(Call("UnpostItem", {T("SQ"), T("A100"), T("")}), D(7));
  EXPECT_EQ(Call("UnpostItem", {T("SC"), T("A100"), T("")}), D(-1000));
  EXPECT_EQ(Call("UnpostItem", {T("SO"), T(""), T("001")}), D(700));
  EXPECT_EQ(Call("UnpostItem", {T("SO"), T("C300"), T("")}), I(0));
  EXPECT_EQ(Call("UnpostItem", {T("ZZ"), T("A100"), T("")}), I(0));
}

TEST_P(UnpostedFunctionsTest, EveryFailureIsZero) {
  testing::TempDir empty;
  DataSetFixture bare{DataSetFixture::Company(GetParam())};
  for (const std::string& dir : {empty.dir(), bare.dir()}) {
    for (const char* name : {"UnpostStr", "UnpostSle", "UnpostCst", "UnpostGrp", "UnpostCat"}) {
      EXPECT_EQ(tallyx_.Call(*FindFunction(name), {T(dir), T("SO"), T("")}), I(0)) << name << " " << dir;
    }
    EXPECT_EQ(tallyx_.Call(*FindFunction("UnpostItem"), {T(dir), T("SO"), T("A100"), T("")}), I(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, UnpostedFunctionsTest, ::testing::Values(1, 2, 3, 20));

}  // namespace
}  // namespace tallyx::functions
