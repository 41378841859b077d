/*
 * Checks the company-level functions CompanyDetails, GetVersion and GetVersionName against data
 * sets that the fixture writes from JSON descriptions, and checks the function table itself. Each
 * call passes a directory first and reads back a Variant. Several tests then inspect the shared
 * session_ for the stored path, version and name, and for files left loaded. Description patches
 * the parameter record of a generated company, and single tests adjust it per version before
 * building their data set.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "btrieve/engine.h"
#include "functions/frame.h"
#include "functions/tallyx10.h"
#include "support/fixture.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using testing::DataSetFixture;

class CompanyFunctionsTest : public ::testing::Test {
 protected:
  // ProfitLoss -1234.565 is expected back as -1234.57. Address has one line, so ADDR5 reads blank,
  // and Info's first line is empty, so INFO2 carries the VAT text.
  static nlohmann::json Description(int version) {
    auto d = DataSetFixture::Company(version);
    auto& prm = d["files"]["accprmgl.dat"][0];
    prm["CompanyName"] = "Demo Trading";
    prm["CurrentPeriod"] = 3;
    prm["ProfitLoss"] = -1234.565;
    prm["Address"] = {"12 Long Street"};
    prm["Info"] = {"", "VAT 4123"};
    prm["CompanyRegNo"] = "2015/123456/07";
    return d;
  }
  // An empty Variant becomes "(empty)" so it stays distinct from empty text, which COMPANYTAXNO
  // returns; any other result must be text.
  std::string Details(const std::string& dir, const std::string& field) {
    const Variant v = tallyx_.Call("CompanyDetails", Variant::Text(dir), Variant::Text(field));
    if (v.IsEmpty()) return "(empty)";
    EXPECT_EQ(v.type(), platform::VariantType::kText);
    return v.text();
  }

  // Members initialise in declaration order, so session_ exists before tallyx_ is built on it.
  DataSetFixture data_{Description(20)};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

// Keywords match regardless of case and surrounding spaces. Address and info lines come back
// padded with spaces, and ADDR6 or any unknown keyword gives the message text.
TEST_F(CompanyFunctionsTest, CompanyDetailsKeywords) {
  struct Case {
    const char* field;
    const char* value;
  } cases[] = {
      {"NAME", "Demo Trading"},
      {"name", "Demo Trading"},
      {" Name ", "Demo Trading"},
      {"PERIOD", "3"},
      {"PL", "-1234.57"},
      {"ADDR1", "12 Long Street                "},
      {"ADDR5", "                              "},
      {"INFO2", "VAT 4123                      "},
      {"COMPANYREGNO", "2015/123456/07"},
      {"COMPANYTAXNO", ""},
      {"FAX", "Keyword not recognised"},
      {"ADDR6", "Keyword not recognised"},
  };
  for (const Case& c : cases) EXPECT_EQ(Details(data_.dir(), c.field), c.value) << c.field;
}

// Both path forms are stored in the session with one trailing slash, and the version and company
// name are kept there too.
TEST_F(CompanyFunctionsTest, PathFormsNameTheSameCompany) {
  const std::string bare = data_.temp().path().string();
  EXPECT_EQ(Details(bare, "NAME"), "Demo Trading");
  EXPECT_EQ(session_.company_path, bare + "/");
  EXPECT_EQ(Details(bare + "/", "NAME"), "Demo Trading");
  EXPECT_EQ(session_.company_path, bare + "/");
  EXPECT_EQ(session_.version, 20);
  EXPECT_EQ(session_.company_name, "Demo Trading");
  // Nothing stays open between calls.
  for (size_t k = 0; k < pastel::kFileCount; ++k) {
    EXPECT_EQ(session_.Loaded(static_cast<pastel::FileId>(k)), nullptr);
  }
}

TEST_F(CompanyFunctionsTest, OlderVersionsHaveNoRegistrationNumber) {
  auto d = Description(7);
  d["files"]["accprmgl.dat"][0].erase("CompanyRegNo");  // the field does not exist before version 8
  DataSetFixture older(d);
  EXPECT_EQ(Details(older.dir(), "COMPANYREGNO"), "");
  EXPECT_EQ(Details(older.dir(), "NAME"), "Demo Trading");
}

// Versions 3 and 4 get marker files added for their detection, and records before version 8 lose
// CompanyRegNo.
TEST_F(CompanyFunctionsTest, EveryVersionBuildsDetectsAndReadsBack) {
  for (int version : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20}) {
    auto d = Description(version);
    auto& prm = d["files"]["accprmgl.dat"][0];
    if (version < 8) prm.erase("CompanyRegNo");
    if (version == 3) d["marker_files"] = {"Accrecpt.dat"};
    if (version == 4) d["marker_files"] = {"Accusstr.dat"};
    DataSetFixture data(d);
    EXPECT_EQ(tallyx_.Call("GetVersion", Variant::Text(data.dir())), Variant::Integer(version));
    EXPECT_EQ(Details(data.dir(), "NAME"), "Demo Trading") << version;
    EXPECT_EQ(Details(data.dir(), "PERIOD"), "3") << version;
    EXPECT_EQ(Details(data.dir(), "ADDR1"), "12 Long Street                ") << version;
    EXPECT_EQ(Details(data.dir(), "INFO2"), "VAT 4123                      ") << version;
  }
}

TEST_F(CompanyFunctionsTest, NotAPastelDirectory) {
  testing::TempDir empty;
  EXPECT_EQ(Details(empty.dir(), "NAME"), "** Not a valid Pastel Directory **");
  // A blank path is rejected in the same way as an empty directory.
  EXPECT_EQ(Details("   ", "NAME"), "** Not a valid Pastel Directory **");
  EXPECT_EQ(tallyx_.Call("GetVersion", Variant::Text(empty.dir())), Variant::Integer(-1));
  EXPECT_EQ(tallyx_.Call("GetVersionName", Variant::Text(empty.dir())), Variant::Text("Version not known"));
}

TEST_F(CompanyFunctionsTest, UnreadableParameterFileGivesAnEmptyResult) {
  testing::TempDir dir;
  // An empty accmas.dat alone is not rejected as a directory, but the result is an empty Variant
  // rather than a name.
  std::ofstream(dir.File("accmas.dat"));
  EXPECT_EQ(Details(dir.dir(), "NAME"), "(empty)");
}

TEST_F(CompanyFunctionsTest, VersionFunctions) {
  EXPECT_EQ(tallyx_.Call("GetVersion", Variant::Text(data_.dir())), Variant::Integer(20));
  EXPECT_EQ(tallyx_.Call("GetVersionName", Variant::Text(data_.dir())), Variant::Text("Sage 50c Pastel Version 20"));
  auto payroll = Description(20);
  // A Payusers.dat marker makes the set read as version 99, which has no version name and gives
  // empty details.
  payroll["marker_files"] = {"Payusers.dat"};
  DataSetFixture pay(payroll);
  EXPECT_EQ(tallyx_.Call("GetVersion", Variant::Text(pay.dir())), Variant::Integer(99));
  EXPECT_EQ(tallyx_.Call("GetVersionName", Variant::Text(pay.dir())), Variant::Text("Version not known"));
  EXPECT_EQ(Details(pay.dir(), "NAME"), "(empty)");  // the parameter file is not opened for a payroll set
}

TEST_F(CompanyFunctionsTest, TableDrivenCallsAndFailures) {
  // Lookup by function name ignores case.
  const FunctionInfo* details = FindFunction("companydetails");
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(tallyx_.Call(*details, {Variant::Text(data_.dir()), Variant::Text("NAME")}), Variant::Text("Demo Trading"));
  // An error Variant as the keyword throws ConversionError.
  EXPECT_THROW(tallyx_.Call(*details, {Variant::Text(data_.dir()), Variant::Error(2042)}), platform::ConversionError);
  EXPECT_EQ(session_.Loaded(pastel::FileId::kAccprmgl), nullptr);  // closed on the failing path too
  // Leaving out the keyword argument gives the not-recognised message.
  EXPECT_EQ(tallyx_.Call(*details, {Variant::Text(data_.dir())}), Variant::Text("Keyword not recognised"));
}

// The table holds 64 functions numbered from 1. The first 56 use their number as dispid and the
// rest count from 201, so entry 63 is 201 + 63 - 56 = 208. Help texts stay within 255 characters.
// The first parameter is CompanyPath for the Unpost functions and CatTitle, and Company for all
// others.
TEST(FunctionTable, MatchesTheInterface) {
  const auto& table = FunctionTable();
  ASSERT_EQ(table.size(), 64u);
  for (size_t i = 0; i < table.size(); ++i) {
    const FunctionInfo& f = table[i];
    EXPECT_EQ(f.number, static_cast<int>(i) + 1);
    EXPECT_EQ(f.dispid, i < 56 ? f.number : 201 + static_cast<int>(i) - 56) << f.name;
    EXPECT_LE(f.help.size(), 255u);
    for (const Parameter& p : f.parameters) EXPECT_LE(p.help.size(), 255u) << f.name << "." << p.name;
    const bool company_path = f.name.substr(0, 6) == "Unpost" || f.name == "CatTitle";
    EXPECT_EQ(f.parameters.front().name, company_path ? "CompanyPath" : "Company") << f.name;
  }
  EXPECT_EQ(table[6].name, "GLBalance");
  EXPECT_EQ(table[63].name, "CCTrans");
  EXPECT_EQ(table[63].dispid, 208);
}

}  // namespace
}  // namespace tallyx::functions
