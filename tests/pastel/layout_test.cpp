/*
 * These tests check the per-version record tables for the Pastel files and the helpers built on
 * them. `FileLayout` gives a record length for each version, and each named field locates itself
 * at a version-dependent offset. `RecordView` and `RecordWriter` then read and write a byte record
 * through those locations. Date4 encoding and the text padding helpers are tested alongside.
 */
#include "pastel/layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pastel/date4.h"
#include "pastel/file_table.h"
#include "pastel/pastel_file.h"

namespace tallyx::pastel {
namespace {

// Each file's record length grows with the version: kAccprmgl goes 3851, 3883, 3944, 4004, 4044
// over versions 1, 3, 6, 7, 20. A length of 0 marks a version the table does not cover, such as
// kAccmasb at 5 or kAccmas at 12, 99 or -1.
TEST(FileTable, RecordLengthsByVersion) {
  struct Case {
    FileId id;
    int16_t version;
    int length;
  } cases[] = {
      {FileId::kAccprmgl, 1, 3851}, {FileId::kAccprmgl, 3, 3883},  {FileId::kAccprmgl, 6, 3944},
      {FileId::kAccprmgl, 7, 4004}, {FileId::kAccprmgl, 20, 4044}, {FileId::kAccmas, 4, 589},
      {FileId::kAccmasb, 5, 0},     {FileId::kAccmasb, 6, 1087},   {FileId::kAccprmdc, 7, 1745},
      {FileId::kAccmasc, 7, 1337},  {FileId::kAcctrn, 4, 153},     {FileId::kBatch, 3, 180},
      {FileId::kAccmas, 12, 0},     {FileId::kAccmas, 99, 0},      {FileId::kAccmas, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutOf(c.id).RecordLengthOf(c.version), c.length)
        << LayoutOf(c.id).file_name << " version " << c.version;
  }
  // Names match whatever their letter case, and an unknown name gives an empty result rather than
  // a `FileId`.
  EXPECT_EQ(FileIdByName("ACCMAS.DAT"), FileId::kAccmas);
  EXPECT_EQ(FileIdByName("accgaap.dat"), FileId::kAccgaap);
  EXPECT_FALSE(FileIdByName("nothing.dat"));
}

// `Locate(version, i)` finds the i-th element of a repeated field, counting from 1. Address 5 in
// version 20 is 3564 + 4 * 30 = 3684, and ThisYear 13 is 65 + 12 * 8 = 161. CompanyName moves from
// 3484 to 3516 to 3524 over versions 1, 3 and 5.
TEST(Layout, FieldsSitAtTheOffsetsOfTheirVersion) {
  const FileLayout& prmgl = LayoutOf(FileId::kAccprmgl);
  const FileLayout& accmas = LayoutOf(FileId::kAccmas);
  struct Case {
    const FileLayout& layout;
    const char* field;
    int16_t version;
    int i;
    int offset;
    int width;
  } cases[] = {
      {prmgl, "CompanyName", 1, 1, 3484, 40},
      {prmgl, "CompanyName", 3, 1, 3516, 40},
      {prmgl, "CompanyName", 5, 1, 3524, 40},
      {prmgl, "Address", 20, 5, 3564 + 4 * 30, 30},
      {prmgl, "EntryTypeName", 8, 90, 1364 + 89 * 20, 20},
      {prmgl, "CustomerControlAccount", 1, 1, 10, 6},
      {accmas, "AccountCode", 1, 1, 2, 6},
      {accmas, "Description", 1, 1, 8, 40},
      {accmas, "BudgetNextYear", 20, 1, 392, 8},
      {accmas, "ThisYear", 3, 13, 65 + 12 * 8, 8},
      {accmas, "Blocked", 9, 1, 600, 1},
  };
  for (const Case& c : cases) {
    auto where = c.layout[c.field].Locate(c.version, c.i);
    ASSERT_TRUE(where) << c.field;
    EXPECT_EQ(where->offset, c.offset) << c.field << " version " << c.version;
    EXPECT_EQ(where->width, c.width) << c.field;
  }
  // A field the version lacks gives no location, and neither do indexes 0 or 14 for ThisYear,
  // which has 13 elements.
  EXPECT_FALSE(prmgl["CompanyRegNo"].Locate(7));
  EXPECT_FALSE(prmgl["BankAccount"].Locate(1));
  EXPECT_FALSE(accmas["ThisYear"].Locate(20, 0));
  EXPECT_FALSE(accmas["ThisYear"].Locate(20, 14));
  EXPECT_FALSE(accmas["GaapCode"].Locate(4));
}

// The view is given a 100-byte record where version 20 expects 4044, so each field lies past the
// end. Each read then gives the neutral value of its type: empty text, 0 or `kNeutralDate`.
TEST(RecordView, NeverReadsPastTheRecord) {
  const FileLayout& prmgl = LayoutOf(FileId::kAccprmgl);
  std::vector<uint8_t> short_record(100, 'x');
  RecordView view(prmgl, 20, short_record);
  EXPECT_EQ(view.Text(prmgl["CompanyName"]), "");
  EXPECT_EQ(view.Integer(prmgl["CurrentPeriod"]), 0);
  EXPECT_EQ(view.DateOf(prmgl["ThisYearStart"], 13), kNeutralDate);
  // Within the record, texts stop at a zero byte and are trimmed unless the field keeps its blanks.
  std::vector<uint8_t> record(4044, ' ');
  // The twelve bytes hold a zero after "Demo", so `CompanyName` stops there. The 16 bytes of
  // `Address` fill only part of its 30, and the remaining 14 spaces stay because that field keeps
  // its blanks.
  std::memcpy(record.data() + 3524, "Demo\0Trading", 12);
  std::memcpy(record.data() + 3564, "  12 Long Street", 16);
  RecordView full(prmgl, 20, record);
  EXPECT_EQ(full.Text(prmgl["CompanyName"]), "Demo");
  EXPECT_EQ(full.Text(prmgl["Address"]), "  12 Long Street              ");
}

// Each setter returns an empty string on success and a message when it refuses. Seven characters
// fit `AccountCode` in version 20 and eight do not. A refused value, such as FinCategory 40000,
// Blocked -1 or ThisYear index 14, is not written.
TEST(RecordWriter, RefusesWhatDoesNotFit) {
  const FileLayout& accmas = LayoutOf(FileId::kAccmas);
  std::vector<uint8_t> record(604, 0);
  RecordWriter writer(accmas, 20, record);
  EXPECT_EQ(writer.SetText(accmas["AccountCode"], "1000000"), "");
  EXPECT_NE(writer.SetText(accmas["AccountCode"], "10000000"), "");
  EXPECT_NE(writer.SetInteger(accmas["FinCategory"], 40000), "");
  EXPECT_NE(writer.SetInteger(accmas["Blocked"], -1), "");
  EXPECT_NE(writer.SetNumber(accmas["ThisYear"], 1.0, 14), "");
  EXPECT_EQ(writer.SetNumber(accmas["BudgetNextYear"], 12.5, 1), "");
  // `BudgetNextYear` in version 20 sits at offset 392 and is 8 wide, so the stored double is read
  // back raw from there.
  double stored;
  std::memcpy(&stored, record.data() + 392, 8);
  EXPECT_EQ(stored, 12.5);
}

// The four bytes are day, month and a little-endian year: 232 + 7 * 256 = 2024, 0 + 8 * 256 =
// 2048. All zeros, 31 February, day 0 and month 13 decode to `kNeutralDate`.
TEST(Date4, DecodesAndEncodes) {
  struct Case {
    uint8_t bytes[4];
    platform::Date date;
  } cases[] = {
      {{15, 3, 232, 7}, {2024, 3, 15}}, {{0, 0, 0, 0}, kNeutralDate},   {{31, 2, 232, 7}, kNeutralDate},
      {{0, 5, 232, 7}, kNeutralDate},   {{10, 6, 0, 8}, {2048, 6, 10}}, {{1, 1, 2, 8}, {2050, 1, 1}},
      {{1, 13, 232, 7}, kNeutralDate},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeDate4(c.bytes), c.date) << c.date.ToIso();
  EXPECT_EQ(EncodeDate4({2024, 3, 15}), (std::array<uint8_t, 4>{15, 3, 232, 7}));
}

// `PadRight` drops trailing blanks, then fills or cuts to the width while keeping leading blanks.
// `PadLeft` right-aligns with or without leading blanks in its input.
TEST(Padding, RightAndLeft) {
  EXPECT_EQ(PadRight("100", 7), "100    ");
  EXPECT_EQ(PadRight("100  ", 7), "100    ");
  EXPECT_EQ(PadRight("10000000", 7), "1000000");
  EXPECT_EQ(PadRight(" 12", 5), " 12  ");  // never longer than the width
  EXPECT_EQ(PadLeft("123", 8), "     123");
  EXPECT_EQ(PadLeft("  123", 8), "     123");
}

}  // namespace
}  // namespace tallyx::pastel
