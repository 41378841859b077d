/*
 * These tests check `MemorySettings`, an in-memory store of named text and number values. Reads
 * fall back to the given default, and integers and booleans are kept as numbers.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

// A read gives its default when the name is missing or holds the other type. Writing a text over a
// number changes the type. An empty name is refused, and removing an absent name still succeeds,
// leaving only `kSettingImportMaster`.
TEST(MemorySettings, ReadsDefaultsForMissingValuesAndValuesOfTheOtherType) {
  MemorySettings s;
  EXPECT_EQ(s.ReadText(kSettingImportData, "C:\\Pastel\\"), "C:\\Pastel\\");
  EXPECT_EQ(s.ReadDword(kSettingImportMaster, 7), 7u);
  ASSERT_TRUE(s.WriteText(kSettingImportData, "D:\\Data\\Demo"));
  ASSERT_TRUE(s.WriteDword(kSettingImportMaster, 13));
  EXPECT_EQ(s.ReadText("importdata", ""), "D:\\Data\\Demo");  // names ignore letter case
  EXPECT_EQ(s.ReadDword(kSettingImportMaster, 0), 13u);
  EXPECT_EQ(s.ReadDword(kSettingImportData, 5), 5u);  // a text is no number
  EXPECT_EQ(s.ReadText(kSettingImportMaster, "x"), "x");
  ASSERT_TRUE(s.WriteText(kSettingImportMaster, "now a text"));  // rewriting changes the type
  EXPECT_EQ(s.ReadDword(kSettingImportMaster, 1), 1u);
  EXPECT_FALSE(s.WriteText("", "default value"));
  EXPECT_TRUE(s.Remove(kSettingImportData));
  EXPECT_TRUE(s.Remove("never written"));
  EXPECT_EQ(s.ReadText(kSettingImportData, "gone"), "gone");
  EXPECT_EQ(s.size(), 1u);
}

// -2 is kept as the DWORD 0xFFFFFFFE and read back as -2. Any nonzero number reads as true, so 5
// gives true.
TEST(MemorySettings, IntegersAndBooleansRideOnNumbers) {
  MemorySettings s;
  ASSERT_TRUE(s.WriteInteger(kSettingCheckAccount, -2));
  EXPECT_EQ(s.ReadDword(kSettingCheckAccount, 0), 0xFFFFFFFEu);
  EXPECT_EQ(s.ReadInteger(kSettingCheckAccount, 0), -2);
  EXPECT_TRUE(s.ReadBool(kSettingBlockedAccount, true));
  ASSERT_TRUE(s.WriteBool(kSettingBlockedAccount, false));
  EXPECT_FALSE(s.ReadBool(kSettingBlockedAccount, true));
  ASSERT_TRUE(s.WriteDword(kSettingBlockedAccount, 5));
  EXPECT_TRUE(s.ReadBool(kSettingBlockedAccount, false));
  EXPECT_EQ(s.ReadDword(kSettingBlockedAccount, 0), 5u);
}

}  // namespace
}  // namespace tallyx::platform
