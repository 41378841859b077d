/*
 * These tests check the lookup of sales codes in accsale.dat, the `Accsale` accessors over the
 * loaded record, and `PicturePath`. `PicturePath` turns a stored picture name into a path under
 * the company's Images folder.
 */
#include "pastel/sales_codes.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Repeated fields are indexed from 1: `SalesThisYear(2)` is the second value, 200, and
// `ProfitLastYear(13)` is the thirteenth. `CommissionPct(6)` lies past the five values written and
// gives 0.
TEST(SalesCodes, LookupAndAccessors) {
  json codes = {{{"SalesCode", "AB"},
                 {"Name", "Anna Botha"},
                 {"CommissionOnProfit", 1},
                 {"SalesThisYear", {100.0, 200.0}},
                 {"ProfitLastYear", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3.5})},
                 {"TargetAmount", {0.0, 20000.0, 50000.0}},
                 {"CommissionPct", {2.5, 3.5, 5.0, 0.0, 9.0}},
                 {"Blocked", 1},
                 {"Picture", "anna.jpg"}}};
  DataSetFixture data(DataSetFixture::Company(8, {{"accsale.dat", codes}}));
  Session session(&btrieve::EngineBtrCall);
  session.version = 8;
  session.company_path = data.dir();
  FileGuard files(session);
  ASSERT_TRUE(files.Open(FileId::kAccsale));
  PastelFile* accsale = session.Loaded(FileId::kAccsale);
  // Trailing blanks in the code do not prevent a match.
  ASSERT_EQ(FindSalesCode(accsale, "AB   "), 0);
  const Accsale s(*accsale);
  EXPECT_EQ(s.SalesCode(), "AB");
  EXPECT_EQ(s.Name(), "Anna Botha");
  EXPECT_TRUE(s.CommissionOnProfit());
  EXPECT_EQ(s.SalesThisYear(2), 200.0);
  EXPECT_EQ(s.ProfitLastYear(13), 3.5);
  EXPECT_EQ(s.TargetAmount(3), 50000.0);
  EXPECT_EQ(s.CommissionPct(5), 9.0);
  EXPECT_EQ(s.CommissionPct(6), 0);
  EXPECT_TRUE(s.Blocked());
  EXPECT_EQ(s.Picture(), "anna.jpg");
  EXPECT_EQ(FindSalesCode(accsale, "XY"), btrieve::status::kKeyNotFound);
  // The accessor reads the file's current record, which a failed lookup leaves neutral, so the
  // name is now empty.
  EXPECT_EQ(s.Name(), "");
  EXPECT_EQ(FindSalesCode(nullptr, "AB"), btrieve::status::kKeyNotFound);
}

// A picture name comes from the data set: only a plain file name inside the company's Images folder.
TEST(SalesCodes, PicturePathTakesOnlyAPlainFileName) {
  struct Case {
    const char* company;
    const char* picture;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"C:\\Pastel\\Demo", "anna.jpg ", "C:\\Pastel\\Demo\\Images\\anna.jpg"},
      {"/data/demo/", "anna.jpg", "/data/demo/Images/anna.jpg"},
      {"/data/demo", "..", nullptr},
      {"/data/demo", "../../etc/passwd", nullptr},
      {"C:\\Pastel\\Demo", "..\\..\\boot.ini", nullptr},
      {"C:\\Pastel\\Demo", "C:boot.ini", nullptr},
      {"/data/demo", "/etc/passwd", nullptr},
      {"/data/demo", "a\tb.jpg", nullptr},
      {"/data/demo", "", nullptr},
      {"", "anna.jpg", nullptr},
  };
  for (const Case& c : cases) {
    const auto path = PicturePath(c.company, c.picture);
    if (c.path == nullptr) {
      EXPECT_FALSE(path) << c.picture << " gave " << path.value_or("");
    } else {
      EXPECT_EQ(path.value_or("(refused)"), c.path);
    }
  }
}

}  // namespace
}  // namespace tallyx::pastel
