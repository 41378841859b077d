// One sweep over every file of the table, every version code that has layouts and every field: each
// element lies inside its record, no two fields overlap unless the table says they are the same bytes read two ways,
// one placement per version, and every key part lies inside the record. It guards every layout to come better than
// offsets typed twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "pastel/file_table.h"
#include "pastel/layout.h"

namespace tallyx::pastel {
namespace {

// Gives the byte width each numeric type needs. kChar returns 0, so text fields may have any width
// and skip the width check in SweepField.
int NumberWidth(FieldType type) {
  switch (type) {
    case FieldType::kByte: return 1;
    case FieldType::kI16: return 2;
    case FieldType::kI32:
    case FieldType::kDate4: return 4;
    case FieldType::kF64: return 8;
    case FieldType::kChar: return 0;
  }
  // This return covers a value outside the listed enumerators.
  return 0;
}

// The half-open byte span [begin, end) covering every element of one field in one version, used
// for the pairwise overlap check.
struct Extent {
  const Field* field;
  int begin;
  int end;
};

// What is wrong with `field` in version `code` of a record of `length` bytes; its extent goes to `extents`.
void SweepField(const Field& field, int16_t code, int length, const std::string& where,
                std::vector<std::string>& problems, std::vector<Extent>& extents) {
  // Only placements whose version range holds this code count. When more than one does, the fault
  // is reported and the sweep goes on with the first.
  const auto in_version = [&](const Placement& p) { return p.versions.Contains(code); };
  const auto placed = std::count_if(field.placements.begin(), field.placements.end(), in_version);
  if (placed == 0) return;
  const Placement& placement = *std::find_if(field.placements.begin(), field.placements.end(), in_version);
  // A positive count in the placement overrides the field's count for that version.
  const int count = placement.count > 0 ? placement.count : field.count;
  const std::string name = where + field.name;
  if (placed > 1) problems.push_back(name + " is placed twice");
  if (field.width <= 0 || field.count < 1) problems.push_back(name + " has no width or no elements");
  if (const int w = NumberWidth(field.type); w != 0 && field.width != w) {
    problems.push_back(name + " is " + std::to_string(field.width) + " bytes wide, its type " + std::to_string(w));
  }
  // A field without a second dimension gets one inner pass.
  const int inner = field.count2 > 0 ? field.count2 : 1;
  // Starting at INT_MAX and INT_MIN lets the first element set both bounds. If no element is
  // found, begin stays above end and the extent is dropped below.
  Extent extent{&field, INT_MAX, INT_MIN};
  for (int i = 1; i <= count; ++i) {
    for (int j = 1; j <= inner; ++j) {
      const auto element = field.Locate(code, i, j);
      const std::string label = name + "[" + std::to_string(i) + "][" + std::to_string(j) + "]";
      if (!element) {
        problems.push_back(label + " cannot be found");
        continue;
      }
      if (element->width <= 0 || element->width > field.width) problems.push_back(label + " has a wrong width");
      // Worked example with Totals in version 1: it is placed at 10 with 3 x 2 elements of 2
      // bytes, so [3][2] ends at 22, past the 20-byte record.
      if (element->offset < 0 || element->offset + element->width > length) {
        problems.push_back(label + " lies outside the record of " + std::to_string(length) + " bytes");
      }
      extent.begin = std::min(extent.begin, element->offset);
      extent.end = std::max(extent.end, element->offset + element->width);
    }
  }
  if (extent.begin < extent.end) extents.push_back(extent);
}

void SweepKeys(const FileLayout& layout, int16_t code, int length, const std::string& where,
               std::vector<std::string>& problems) {
  // A key part either names a field, which is resolved through Locate for this version, or gives
  // its offset and length directly.
  for (const KeySpec* entry : layout.KeysOf(code)) {
    const KeySpec& key = *entry;
    const std::string name = where + "key " + std::to_string(key.number);
    if (key.parts.empty()) problems.push_back(name + " has no parts");
    for (const KeyPart& part : key.parts) {
      int offset = part.offset, width = part.length;
      if (!part.field.empty()) {
        const Field* field = layout.Find(part.field);
        // Locate(code) is called without indexes, and a missing field or placement turns into the
        // "does not have" fault.
        const auto element = field != nullptr ? field->Locate(code) : std::nullopt;
        if (!element) {
          problems.push_back(name + " names " + part.field + ", which this version does not have");
          continue;
        }
        offset = element->offset;
        width = element->width;
      }
      if (width <= 0 || offset < 0 || offset + width > length) {
        problems.push_back(name + " has a part outside the record of " + std::to_string(length) + " bytes");
      }
    }
  }
}

std::vector<std::string> LayoutProblems(const FileLayout& layout) {
  std::vector<std::string> problems;
  // Every code up to kHighestVersion is tried. Codes that are not layout versions, or for which
  // this file has no record length, are skipped.
  for (int16_t code = 1; code <= kHighestVersion; ++code) {
    const int length = layout.RecordLengthOf(code);
    if (!IsLayoutVersion(code) || length == 0) continue;
    const std::string where = layout.file_name + " version " + std::to_string(code) + ": ";
    std::vector<Extent> extents;
    for (const Field& field : layout.fields) SweepField(field, code, length, where, problems, extents);
    // Each pair is compared once. Two spans overlap when each begins before the other ends: Code
    // [0,8) and Amount [6,8) overlap because 0 < 8 and 6 < 8. The overlay list is checked in both
    // name orders.
    for (size_t a = 0; a < extents.size(); ++a) {
      for (size_t b = a + 1; b < extents.size(); ++b) {
        const Extent &x = extents[a], &y = extents[b];
        const bool declared = std::any_of(layout.overlays.begin(), layout.overlays.end(), [&](const auto& pair) {
          return (pair.first == x.field->name && pair.second == y.field->name) ||
                 (pair.first == y.field->name && pair.second == x.field->name);
        });
        if (x.begin < y.end && y.begin < x.end && !declared) {
          problems.push_back(where + x.field->name + " and " + y.field->name + " overlap");
        }
        // A declared overlay is one code read two ways (whole, or by its first bytes), so both begin at one
        // byte. A table that merely runs into the next field (read by a stored index, it would turn that
        // field's bytes into a figure) must end before it.
        if (x.begin < y.end && y.begin < x.end && declared && x.begin != y.begin) {
          problems.push_back(where + x.field->name + " runs into " + y.field->name);
        }
      }
    }
    SweepKeys(layout, code, length, where, problems);
  }
  return problems;
}

// Joins the faults one per line, both for the failure message and for the substring search in
// FindsEachKindOfFault.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(LayoutSweep, EveryLayoutOfTheTableIsSound) {
  // Every index below kFileCount is cast to a FileId, so every file of the table is swept.
  for (size_t k = 0; k < kFileCount; ++k) {
    const FileLayout& layout = LayoutOf(static_cast<FileId>(k));
    const std::vector<std::string> problems = LayoutProblems(layout);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
  }
}

// The layout holds one fault of each kind. Records have 20 bytes up to version 4 and 24 from
// version 5. Flag at 7 with width 4 spans [7,11), which is the wrong width for kI16 and overlaps
// Amount at [6,8). Twice has two placements that both cover version 2. Key 1 names Flag, which
// versions 1 to 4 lack. Key 2's part at 18 with length 4 ends at 22, past 20.
TEST(LayoutSweep, FindsEachKindOfFault) {
  using T = FieldType;
  FileLayout layout;
  layout.file_name = "broken.dat";
  layout.lengths = {{Versions{1, 4}, 20}, {Versions{5, kHighestVersion}, 24}};
  layout.fields = {
      {"Code", T::kChar, 8, 1, 0, {{kAllVersions, 0}}},
      {"CodeStart", T::kChar, 2, 1, 0, {{kAllVersions, 0}}},  // declared below: no fault
      {"Amount", T::kI16, 2, 1, 0, {{kAllVersions, 6}}},
      {"Totals", T::kI16, 2, 3, 2, {{Versions{1, 4}, 10}, {Versions{5, kHighestVersion}, 12}}},
      {"Flag", T::kI16, 4, 1, 0, {{Versions{5, kHighestVersion}, 7}}},
      {"Twice", T::kByte, 1, 1, 0, {{Versions{1, 2}, 9}, {Versions{2, 2}, 9}}},
  };
  // CodeStart [0,2) and Code [0,8) begin at the same byte, so this declared overlay passes both
  // overlap rules.
  layout.overlays = {{"CodeStart", "Code"}};
  layout.keys = {
      {0, {"Code"}},
      {1, {"Flag"}},
      {2, {KeyPart(18, 4, btrieve::SegmentType::kUnsigned)}},
  };
  const std::string found = Lines(LayoutProblems(layout));
  for (const char* expected : {
           "broken.dat version 1: Totals[3][2] lies",  // 10 + 3 x 2 x 2 = 22 bytes > 20
           "broken.dat version 1: Code and Amount overlap",
           "broken.dat version 5: Flag is 4 bytes wide, its type 2",
           "broken.dat version 5: Amount and Flag overlap",
           "broken.dat version 2: Twice is placed twice",
           "broken.dat version 1: key 1 names Flag, which this version does not have",
           "broken.dat version 4: key 2 has a part outside the record",
       }) {
    EXPECT_NE(found.find(expected), std::string::npos) << expected << "\n in:\n" << found;
  }
  // 18 + 4 = 22 bytes fits the 24-byte record of version 5.
  EXPECT_EQ(found.find("version 5: key 2"), std::string::npos) << "fits 24 bytes";
  EXPECT_EQ(found.find("version 5: Totals"), std::string::npos) << "12 + 12 fits 24 bytes";
  EXPECT_EQ(found.find("CodeStart"), std::string::npos) << "a declared overlay is no fault";
}

}  // namespace
}  // namespace tallyx::pastel
