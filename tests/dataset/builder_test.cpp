/*
 * Checks that BuildDataSet turns a JSON description into data files through the engine's call
 * entry, and that DumpDataSet reads them back as a description that builds the same files again. A
 * refused description raises BuildError with a message naming the record and field, and leaves the
 * target folder empty. ReadDescription refuses a key given twice in one object at any depth. Other
 * tests cover dumping one file and the progress callback's (written, total) pairs.
 */
#include "dataset/builder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "btrieve/engine.h"
#include "dataset/dump.h"
#include "support/fixture.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Each case pairs a bad "files" object with text its error message must contain, such as the
// one-based record number and the field name.
TEST(Builder, RefusesBadDescriptionsAndWritesNothing) {
  struct Case {
    json files;
    const char* message_part;
  } cases[] = {
      {{{"nothing.dat", json::array()}}, "nothing.dat"},
      {{{"accmas.dat", {{{"Colour", "red"}}}}}, "record 1, field Colour"},
      {{{"accmas.dat", {{{"AccountCode", "12345678"}}}}}, "field AccountCode: text longer"},
      {{{"accmas.dat", {{{"FinCategory", 70000}}}}}, "field FinCategory: number 70000 out of range"},
      {{{"accmas.dat", {{{"Blocked", 1.5}}}}}, "field Blocked"},
      {{{"accprmgl.dat", {{{"ThisYearStart", {"2024-02-30"}}}}}}, "field ThisYearStart: element 1: bad date"},
      {{{"accmas.dat", {{{"ThisYear", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})}}}}}, "longer than"},
      {{{"accmas.dat", {{{"AccountCode", "1000000"}}, {{"AccountCode", "1000000"}}}}}, "record 2: duplicate"},
      {{{"accstkst.dat", {{{"ItemCode", "A1"}}, {{"ItemCode", "A1"}, {"StoreCode", ""}}}}}, "record 2: duplicate"},
  };
  // Every case gets a fresh folder, so the emptiness check sees only what that case wrote.
  for (const Case& c : cases) {
    testing::TempDir dir;
    json description = {{"version", 20}, {"files", c.files}};
    try {
      BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), description);
      // Reaching this line means the build accepted the case, which is itself the failure.
      ADD_FAILURE() << "built: " << c.files.dump();
    } catch (const BuildError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    // Runs whether or not the build threw, so a refusal must not leave partly written files
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.files.dump();
  }
  testing::TempDir dir;
  // A description with no "files" object is still refused for its version alone (12 here), and
  // also for a marker_files entry the builder does not accept.
  EXPECT_THROW(BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), {{"version", 12}}), BuildError);
  EXPECT_THROW(BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), {{"version", 20}, {"marker_files", {"evil.dll"}}}),
               BuildError);
}

TEST(Builder, ReadingADescriptionRefusesAKeyGivenTwice) {
  // A second "acctrn.dat" would otherwise replace the first and its records would be lost without a word.
  std::istringstream twice(R"({"version": 5, "files": {"acctrn.dat": [{"a": 1}], "acctrn.dat": [{"a": 2}]}})");
  // The duplicate sits directly under "files".
  EXPECT_THROW(ReadDescription(twice), BuildError);
  std::istringstream inner(R"({"files": {"accmas.dat": [{"Code": "1", "Code": "2"}]}})");
  // The duplicate sits inside a record, two levels below "files".
  EXPECT_THROW(ReadDescription(inner), BuildError);
  // The same key in different objects is no repetition.
  std::istringstream apart(R"({"files": {"accmas.dat": [{"Code": "1"}, {"Code": "2"}]}, "Code": 3})");
  // Both records survive, so only repetition within one object is refused.
  EXPECT_EQ(ReadDescription(apart)["files"]["accmas.dat"].size(), 2u);
  std::istringstream broken("{\"files\": ");
  // Malformed JSON surfaces as the library's parse_error rather than BuildError, so a caller must
  // handle both.
  EXPECT_THROW(ReadDescription(broken), json::parse_error);
}

TEST(Builder, DumpOfABuildBuildsTheSameDataSet) {
  // Version 3 also gets a marker file, to check that marker_files survive the round trip.
  for (int version : {1, 3, 20}) {
    json files = {
        {"accmas.dat",
         {{{"AccountCode", "100000"}, {"Description", "Sales"}, {"FinCategory", 81}, {"ThisYear", {-100.5, 0, 7}}},
          {{"AccountCode", "200000"}, {"Blocked", 1}, {"MainAccountFlag", -1}}}}};
    json description = DataSetFixture::Company(version, files);
    // The leading spaces of the first address line must survive both the build and the dump.
    description["files"]["accprmgl.dat"][0]["Address"] = {"  Unit 4", "Main Road"};
    if (version == 3) description["marker_files"] = {"Accrecpt.dat"};
    DataSetFixture first(description);
    const json dump = DumpDataSet(&btrieve::EngineBtrCall, first.dir());
    EXPECT_EQ(dump["version"], version);
    DataSetFixture second(dump);
    // A dump is a fixed point: building it and dumping again gives exactly the same JSON.
    EXPECT_EQ(DumpDataSet(&btrieve::EngineBtrCall, second.dir()), dump) << version;
    const json& accounts = dump["files"]["accmas.dat"];
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]["ThisYear"], json({-100.5, 0.0, 7.0}));
    EXPECT_EQ(dump["files"]["accprmgl.dat"][0]["Address"][0], "  Unit 4");
  }
}

TEST(Builder, DumpOfOneFile) {
  DataSetFixture data(DataSetFixture::Company(20));
  // The name is matched regardless of case: "ACCPRMGL.DAT" selects the file dumped as
  // "accprmgl.dat".
  const json dump = DumpDataSet(&btrieve::EngineBtrCall, data.dir(), "ACCPRMGL.DAT");
  EXPECT_EQ(dump["files"].size(), 1u);
  EXPECT_EQ(dump["files"]["accprmgl.dat"][0]["CompanyName"], "Fixture Trading");
  // Version 20 stores the marker 200 in the parameter record.
  EXPECT_EQ(dump["files"]["accprmgl.dat"][0]["VersionMarker"], 200);
  // A file not present in the data set raises std::runtime_error, not BuildError.
  EXPECT_THROW(DumpDataSet(&btrieve::EngineBtrCall, data.dir(), "accfcat.dat"), std::runtime_error);
}

TEST(Builder, ReportsProgressUpToEveryRecord) {
  json accounts = json::array();
  for (int k = 0; k < 2500; ++k) accounts.push_back({{"AccountCode", std::to_string(1000000 + k)}});
  std::vector<std::pair<size_t, size_t>> calls;
  testing::TempDir dir;
  BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), DataSetFixture::Company(20, {{"accmas.dat", accounts}}),
               [&](size_t written, size_t total) { calls.emplace_back(written, total); });
  ASSERT_FALSE(calls.empty());
  // 2500 accounts plus the one parameter record that Company adds make 2501, and the last call
  // must report all of them written.
  EXPECT_EQ(calls.back(), std::make_pair(size_t{2501}, size_t{2501}));  // the accounts and the parameter record
  // The written count never goes backwards between calls.
  for (size_t k = 1; k < calls.size(); ++k) EXPECT_LE(calls[k - 1].first, calls[k].first);
}

}  // namespace
}  // namespace tallyx::dataset
