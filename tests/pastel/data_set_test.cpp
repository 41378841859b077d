/*
 * Checks version detection, version naming and the test for a data directory, all on fixture
 * directories. Each DetectVersion case builds a company whose parameter record carries a name tied
 * to the built version, adds any marker files, and compares the detected version code and company
 * name. Other cases cover an unreadable data set, path spellings and letter case.
 */
#include "pastel/data_set.h"

#include <gtest/gtest.h>

#include <fstream>

#include "btrieve/engine.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using testing::DataSetFixture;
using testing::ParameterRecord;

// Runs detection through the engine's record-manager call.
Detection Detect(const std::string& dir) { return DetectVersion(&btrieve::EngineBtrCall, dir); }

TEST(DetectVersion, ClassifiesDataSets) {
  struct Case {
    int build_version;
    std::vector<std::string> markers;
    int16_t expected;
  } cases[] = {
      {20, {}, 20},                // marker byte 200
      {5, {}, 5},                  // marker byte 57
      {9, {}, 9},                  // marker byte 140
      {1, {"Accusstr.dat"}, 1},    // 3851 bytes: version 1 whatever the marker files say
      {3, {"Accrecpt.dat"}, 3},    // 3883 bytes with Accrecpt.dat
      {3, {}, 2},                  // 3883 bytes and no marker file
      {4, {"Accusstr.dat"}, 4},    // 3944 bytes, no marker byte, Accusstr.dat
      {20, {"Payusers.dat"}, 99},  // payroll wins over everything
  };
  for (const Case& c : cases) {
    auto description = DataSetFixture::Company(c.build_version);
    description["files"]["accprmgl.dat"] = {ParameterRecord("Name of " + std::to_string(c.build_version))};
    description["marker_files"] = c.markers;
    DataSetFixture data(description);
    const Detection d = Detect(data.dir());
    EXPECT_EQ(d.version, c.expected) << "built as " << c.build_version;
    // Code 99 reports a fixed payroll name instead of the parameter record's company name.
    if (c.expected == 99) {
      EXPECT_EQ(d.company_name, "Payroll Data set");
    } else {
      EXPECT_EQ(d.company_name, "Name of " + std::to_string(c.build_version));
    }
  }
}

// Only the GL master exists, so the parameter file cannot be opened: the code is -1 and the name
// is an error text.
TEST(DetectVersion, MissingParameterFileIsUnreadable) {
  testing::TempDir dir;
  std::ofstream(dir.File("accmas.dat"));
  const Detection d = Detect(dir.dir());
  EXPECT_EQ(d.version, -1);
  EXPECT_EQ(d.company_name, "Error opening Pastel Data");
}

TEST(DetectVersion, PathWithOrWithoutSeparatorAndAnyCase) {
  DataSetFixture data(DataSetFixture::Company(20));
  // Two spellings of the same directory, and then an upper-case parameter file name, must all
  // detect version 20.
  EXPECT_EQ(Detect(data.temp().path().string()).version, 20);
  EXPECT_EQ(Detect(data.dir()).version, 20);
  std::filesystem::rename(data.temp().path() / "accprmgl.dat", data.temp().path() / "ACCPRMGL.DAT");
  EXPECT_EQ(Detect(data.dir()).version, 20);
}

TEST(VersionName, NamesKnownCodesOnly) {
  EXPECT_EQ(VersionName(1), "Pastel Version 5.2");
  EXPECT_EQ(VersionName(19), "Sage 50c Pastel Version 19");
  EXPECT_EQ(VersionName(20), "Sage 50c Pastel Version 20");
  // Codes outside the named set are unknown, including 10 to 16, 21 and 99.
  for (int code : {-1, 0, 10, 16, 21, 99}) EXPECT_EQ(VersionName(code), "Version not known") << code;
}

TEST(IsPastelDirectory, LooksForTheGlMaster) {
  testing::TempDir dir;
  EXPECT_FALSE(IsPastelDirectory(dir.dir()));
  // An empty path is not a data directory; once ACCMAS.DAT exists, both spellings of the path
  // pass.
  EXPECT_FALSE(IsPastelDirectory(""));
  std::ofstream(dir.File("ACCMAS.DAT"));
  EXPECT_TRUE(IsPastelDirectory(dir.dir()));
  EXPECT_TRUE(IsPastelDirectory(dir.path().string()));
}

}  // namespace
}  // namespace tallyx::pastel
