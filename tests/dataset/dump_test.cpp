#include "dataset/dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <map>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "pastel/data_set.h"
#include "pastel/file_table.h"
#include "support/engine_client.h"
#include "support/fixture.h"
#include "support/source_tree.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;
using pastel::Field;
using pastel::FieldType;
using pastel::FileLayout;

// The records of every data file in `dir` with a layout in `version`, as stored: in the order of the first
// key, duplicates in the order they were written.
// The name a file of the layout has in a data set; the batch files are named by entry type and user.
std::string FileNameOf(const FileLayout& layout) {
  return layout.id == pastel::FileId::kBatch ? "ACCBTN3.000" : layout.file_name;
}

std::map<std::string, std::vector<std::string>> StoredRecords(const std::string& dir, int16_t version) {
  std::map<std::string, std::vector<std::string>> files;
  for (size_t k = 0; k < pastel::kFileCount; ++k) {
    const FileLayout& layout = pastel::LayoutOf(static_cast<pastel::FileId>(k));
    if (!layout.HasFields() || layout.RecordLengthOf(version) == 0) continue;
    btrieve::testing::Client c;
    if (c.Open(dir + FileNameOf(layout)) != btrieve::status::kOk) continue;
    auto& records = files[FileNameOf(layout)];
    std::string record;
    const auto key = static_cast<int8_t>(layout.keys.front().number);
    int16_t s = c.Get(btrieve::kOpGetFirst, key, &record, 8192);
    for (; s == btrieve::status::kOk; s = c.Get(btrieve::kOpGetNext, key, &record, 8192)) records.push_back(record);
    EXPECT_EQ(s, btrieve::status::kEndOfFile) << FileNameOf(layout);
    c.Close();
  }
  return files;
}

// Dumps `dir`, takes the dump through its text form as the command line does, builds it elsewhere and
// compares every record of every file byte for byte.
void ExpectRoundTrip(const std::string& dir, int16_t version) {
  const json dump = json::parse(DumpDataSet(&btrieve::EngineBtrCall, dir).dump(1));
  ASSERT_EQ(dump["version"], version);
  testing::TempDir rebuilt;
  BuildDataSet(&btrieve::EngineBtrCall, rebuilt.dir(), dump);
  const auto expected = StoredRecords(dir, version);
  const auto actual = StoredRecords(rebuilt.dir(), version);
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [file, records] : expected) {
    ASSERT_EQ(actual.at(file).size(), records.size()) << file;
    for (size_t r = 0; r < records.size(); ++r) EXPECT_EQ(actual.at(file)[r], records[r]) << file << " record " << r;
  }
}

// One version code per group of codes whose files all have the same layouts.
std::vector<int16_t> OneCodePerLayoutGroup() {
  std::vector<int16_t> codes;
  std::vector<std::string> seen;
  for (int16_t code = 1; code <= pastel::kHighestVersion; ++code) {
    if (!pastel::IsLayoutVersion(code)) continue;
    std::string shape;
    for (size_t k = 0; k < pastel::kFileCount; ++k) {
      const FileLayout& layout = pastel::LayoutOf(static_cast<pastel::FileId>(k));
      shape += std::to_string(layout.RecordLengthOf(code)) + ";";
      for (const Field& f : layout.fields) {
        const auto where = f.Locate(code);
        shape += where ? std::to_string(where->offset) + "/" + std::to_string(where->width) + "," : "-,";
      }
    }
    if (std::find(seen.begin(), seen.end(), shape) == seen.end()) {
      seen.push_back(shape);
      codes.push_back(code);
    }
  }
  return codes;
}

// Awkward stored values, chosen by a number so that records differ in every key.
std::string AwkwardText(int pick, int width) {
  std::string text;
  switch (pick % 7) {
    case 0: return std::string(static_cast<size_t>(width), '\0');
    case 1: return std::string(static_cast<size_t>(width), ' ');
    case 2:  // every byte above ASCII, the ones Windows-1252 leaves undefined too
      for (int k = 0; k < width; ++k) text.push_back(static_cast<char>(0x80 + (k * 7 + pick) % 128));
      return text;
    case 3: text = "Ab"; break;  // then zeros, as C writes a text
    case 4: text = " \xE9\t"; break;
    case 5: text = std::string("X\0Y", 3); break;
    default: return std::string(static_cast<size_t>(width), '\xFF');
  }
  text.resize(static_cast<size_t>(width), pick % 7 == 3 ? '\0' : ' ');
  return text;
}

std::string AwkwardInteger(int pick, int width) {
  const int64_t values[] = {0, -1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 1, -2, 42};
  int64_t v = values[pick % 7];
  if (v == std::numeric_limits<int64_t>::min()) v = -(int64_t{1} << (8 * width - 1));
  if (v == std::numeric_limits<int64_t>::max()) v = (int64_t{1} << (8 * width - 1)) - 1;
  std::string bytes(static_cast<size_t>(width), '\0');
  for (int k = 0; k < width; ++k)
    bytes[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * k)) & 0xFF);
  return bytes;
}

std::string AwkwardNumber(int pick) {
  double v = 0;
  uint64_t nan_bits = 0x7FF8000000000123;  // a NaN with a payload
  switch (pick % 8) {
    case 0: v = 0; break;
    case 1: v = -0.0; break;
    case 2: v = -1234.5678; break;
    case 3: v = std::numeric_limits<double>::max(); break;
    case 4: std::memcpy(&v, &nan_bits, 8); break;
    case 5: v = -std::numeric_limits<double>::infinity(); break;
    case 6: v = std::numeric_limits<double>::denorm_min(); break;
    default: v = 0.1; break;
  }
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &v, 8);
  return bytes;
}

std::string AwkwardDate(int pick) {
  const uint8_t dates[][4] = {{0, 0, 0, 0}, {29, 2, 0xE8, 7}, {31, 12, 0x0F, 0x27},    {30, 2, 0xE7, 7},
                              {1, 1, 0, 0}, {1, 1, 0xBC, 7},  {0xFF, 0xFF, 0xFF, 0xFF}};
  return std::string(reinterpret_cast<const char*>(dates[pick % 7]), 4);
}

// Record `r` of a file: every element of every field awkward, and the bytes between fields not zero.
std::string AwkwardRecord(const FileLayout& layout, int16_t code, int r) {
  const int length = layout.RecordLengthOf(code);
  std::string record(static_cast<size_t>(length), '\0');
  for (int k = 0; k < length && r > 0; ++k)
    record[static_cast<size_t>(k)] = static_cast<char>(r == 1 ? 0xFF : k * 31 + r);
  for (const Field& f : layout.fields) {
    for (int i = 1; i <= f.count; ++i) {
      for (int j = 1; j <= std::max(f.count2, 1); ++j) {
        const auto where = f.Locate(code, i, j);
        if (!where || where->offset + where->width > length) continue;
        const int pick = f.count == 1 ? r : r + i + j;
        std::string value;
        switch (f.type) {
          case FieldType::kChar: value = AwkwardText(pick, where->width); break;
          case FieldType::kF64: value = AwkwardNumber(pick); break;
          case FieldType::kDate4: value = AwkwardDate(pick); break;
          default: value = AwkwardInteger(pick, where->width); break;
        }
        record.replace(static_cast<size_t>(where->offset), value.size(), value);
      }
    }
  }
  if (layout.id == pastel::FileId::kAccprmgl) {  // detection reads the version from it
    if (const auto where = layout["VersionMarker"].Locate(code)) {
      record[static_cast<size_t>(where->offset)] = static_cast<char>(pastel::VersionMarkerOf(code));
    }
  }
  return record;
}

TEST(DumpAndBuild, GiveBackEveryRecordOfTheDemoCompany) {
  std::ifstream in(tallyx::testing::SourcePath("demo/company.json"));
  testing::DataSetFixture demo(json::parse(in));
  ExpectRoundTrip(demo.dir(), 20);
}

TEST(DumpAndBuild, GiveBackAwkwardRecordsOfEveryFileInEveryLayoutGroup) {
  constexpr int kRecords = 7;
  for (int16_t code : OneCodePerLayoutGroup()) {
    SCOPED_TRACE("version " + std::to_string(code));
    testing::TempDir dir;
    size_t files_made = 0;
    for (size_t k = 0; k < pastel::kFileCount; ++k) {
      const FileLayout& layout = pastel::LayoutOf(static_cast<pastel::FileId>(k));
      if (!layout.HasFields() || layout.RecordLengthOf(code) == 0) continue;
      const std::string path = dir.dir() + FileNameOf(layout);
      ASSERT_EQ(btrieve::EngineCreateFile(path, layout.Definition(code)), btrieve::status::kOk);
      btrieve::testing::Client c;
      ASSERT_EQ(c.Open(path), btrieve::status::kOk);
      for (int r = 0; r < kRecords; ++r) {
        EXPECT_EQ(c.Insert(AwkwardRecord(layout, code, r), static_cast<int8_t>(layout.keys.front().number)),
                  btrieve::status::kOk)
            << FileNameOf(layout) << " record " << r;
      }
      c.Close();
      ++files_made;
    }
    if (code == 3) std::ofstream(dir.File("Accrecpt.dat"));
    if (code == 4) std::ofstream(dir.File("Accusstr.dat"));
    ExpectRoundTrip(dir.dir(), code);
    const auto stored = StoredRecords(dir.dir(), code);  // the round trip had every record to compare
    EXPECT_EQ(stored.size(), files_made);
    for (const auto& [file, records] : stored) EXPECT_EQ(records.size(), size_t{kRecords}) << file;
  }
}

}  // namespace
}  // namespace tallyx::dataset
