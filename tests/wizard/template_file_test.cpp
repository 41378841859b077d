/*
 * Checks how wizard definitions become template text and back. TemplateText writes each column as
 * C#position#type#value and each row as R#position#type#details, with CRLF and an empty line after
 * every entry. ParseTemplate reads such text leniently, but throws TemplateError naming the line
 * when a type is bad. WriteTemplate and ReadTemplate carry the text to and from files, and their
 * errors name the path.
 */
#include "wizard/template_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_text.h"
#include "support/temp_dir.h"
#include "wizard/presets.h"

namespace tallyx::wizard {
namespace {

// The entries of a template, each followed by an empty line.
std::string Entries(std::initializer_list<const char*> entries) {
  std::string text;
  // Two CRLFs give the empty line written after each entry, so expectations list only the entries.
  for (const char* entry : entries) text += std::string(entry) + "\r\n\r\n";
  return text;
}

TEST(TemplateFileTest, PresetsAreWrittenByteForByte) {
  // The twenty-one rows written for the profit-loss preset.
  const std::string rows = Entries(
      {"R#1#2#90",      "R#2#3#1-1", "R#3#5#1",    "R#4#2#95",   "R#5#3#4-4",    "R#6#5#1",     "R#7#4#2|+|5",
       "R#8#5#1",       "R#9#2#100", "R#10#5#1",   "R#11#2#105", "R#12#5#1",     "R#13#3#9-11", "R#14#5#1",
       "R#15#4#7|+|13", "R#16#5#1",  "R#17#2#110", "R#18#2#115", "R#19#3#17-18", "R#20#5#1",    "R#21#4#15|+|19"});
  EXPECT_EQ(TemplateText(PresetColumns(Preset::kProfitLoss), ProfitLossRows()),
            Entries({"C#1#1#Descr", "C#2#2#1", "C#3#4#12"}) + rows);
  // The budget and last-year presets differ only in column 4. Type 18 columns write an empty value
  // after the final #.
  EXPECT_EQ(TemplateText(PresetColumns(Preset::kYearToDateBudget), {}),
            Entries({"C#1#1#Descr", "C#2#4#12", "C#3#18#", "C#4#13#12-C", "C#5#18#", "C#6#16#2-4"}));
  EXPECT_EQ(TemplateText(PresetColumns(Preset::kYearToDateLastYear), {}),
            Entries({"C#1#1#Descr", "C#2#4#12", "C#3#18#", "C#4#5#12", "C#5#18#", "C#6#16#2-4"}));
  // Twelve months gives fourteen columns, and the last two have types 2 and 4 with value 12.
  const auto months = PresetColumns(Preset::kTwelveMonths);
  ASSERT_EQ(months.size(), 14u);
  EXPECT_EQ(months[12], (ColumnDefinition{13, 2, "12"}));
  EXPECT_EQ(months[13], (ColumnDefinition{14, 4, "12"}));
  // A short name selects a preset, but a title-like text gives no preset.
  EXPECT_EQ(PresetNamed("profit-loss"), Preset::kProfitLoss);
  EXPECT_EQ(PresetNamed("Profit/(Loss) Style"), std::nullopt);
}

TEST(TemplateFileTest, ReadingIsForgivingWhereItCanBeAndRefusesBadTypes) {
  // LF alone, a byte-order mark, fields trimmed, lower-case kinds, other lines ignored, positions renumbered,
  // a fourth field holding "#", and Windows-1252 text.
  const Definitions read =
      ParseTemplate("\xEF\xBB\xBF c # 7 # 2 # 3 \nnote#1#2#3\nr#9#1#\"a#b\" , 1000\nR#2#7#Z99|12|0\n\nC#1#1#Caf\xE9");
  // The note line is skipped and c and r are upper-cased. Positions renumber from 1 in file order,
  // so C#7 becomes column 1. The Windows-1252 byte comes back in its two-byte UTF-8 form. The row
  // details keep everything after the third #, quotes and # included.
  EXPECT_EQ(read.columns, (std::vector<ColumnDefinition>{{1, 2, "3"}, {2, 1, "Caf\xC3\xA9"}}));
  EXPECT_EQ(read.rows, (std::vector<RowDefinition>{{1, 1, "\"a#b\" , 1000", ""}, {2, 7, "Z99|12|0", ""}}));
  // Text written from what was read parses back equal.
  EXPECT_EQ(ParseTemplate(TemplateText(read.columns, read.rows)), read);

  struct Refused {
    const char* text;
    const char* message;
  };
  const Refused refused[] = {
      {"C#1#2#3\n\nR#1#99#1", "line 3: row type 99 is not 1 to 7"},
      {"C#1#19#", "line 1: column type 19 is not 1 to 18"},
      {"C#1#x#", "line 1: column type x is not 1 to 18"},
      {"C#1##", "line 1: column type  is not 1 to 18"},
      {"R#1#-1#", "line 1: row type -1 is not 1 to 7"},
  };
  for (const Refused& r : refused) {
    try {
      ParseTemplate(r.text);
      // Reached only when the text parsed without throwing.
      ADD_FAILURE() << r.text;
    } catch (const TemplateError& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  std::string many;
  // Seventy-seven well-formed column lines are still refused, so the reader limits how many
  // columns it takes.
  for (int i = 1; i <= 77; ++i) many += "C#" + std::to_string(i) + "#2#1\n";
  EXPECT_THROW(ParseTemplate(many), TemplateError);
}

TEST(TemplateFileTest, FilesRoundTripAndAFailedSaveLeavesTheOldTemplate) {
  testing::TempDir temp;
  const std::string path = temp.File("report.tly");
  const Definitions definitions{PresetColumns(Preset::kTwelveMonths), ProfitLossRows()};
  std::string error;
  // The twelve-month preset with the profit-loss rows must read back equal.
  ASSERT_TRUE(WriteTemplate(path, definitions, &error)) << error;
  EXPECT_EQ(ReadTemplate(path), definitions);
  // A folder in the file's place cannot be replaced: the save fails and the folder is left.
  const std::string blocked = temp.File("blocked.tly");
  std::filesystem::create_directory(blocked);
  std::ofstream(blocked + "/inside") << "x";
  // A non-empty folder already at the path makes the save fail and fill error.
  EXPECT_FALSE(WriteTemplate(blocked, definitions, &error));
  EXPECT_FALSE(error.empty());
  // The folder and the file inside it are still there after the failed save.
  EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
  try {
    ReadTemplate(temp.File("none.tly"));
    ADD_FAILURE();
  } catch (const TemplateError& e) {
    // rfind at position 0 tests for a prefix. The text after the colon comes from the system, so
    // only the prefix is compared.
    EXPECT_EQ(std::string(e.what()).rfind("cannot read " + temp.File("none.tly") + ": ", 0), 0u) << e.what();
  }
  std::ofstream(temp.File("bad.tly")) << "C#1#2#3\r\n\r\nC#2#20#1\r\n";
  try {
    ReadTemplate(temp.File("bad.tly"));
    ADD_FAILURE();
  } catch (const TemplateError& e) {
    EXPECT_EQ(std::string(e.what()), temp.File("bad.tly") + " line 3: column type 20 is not 1 to 18");
  }
}

}  // namespace
}  // namespace tallyx::wizard
