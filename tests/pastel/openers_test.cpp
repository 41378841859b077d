/*
 * These tests check the functions that open and close Pastel files in a `Session`'s slots and look
 * up records in them. `OpenFile` picks the layout for the version and puts a `PastelFile` in the
 * slot, even when the open fails. `CloseFile`, the group closers and `FileGuard` empty those slots
 * again. `LookupCode` and `Walk` then read through an open file.
 */
#include "pastel/openers.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/data_set.h"
#include "pastel/lookup.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using testing::DataSetFixture;

// The fixture builds a version 20 company whose accmas.dat holds two accounts, in categories 81
// and 82.
class RegistryTest : public ::testing::Test {
 protected:
  DataSetFixture data_{DataSetFixture::Company(
      20, {{"accmas.dat",
            {{{"AccountCode", "1000000"}, {"Description", "Sales"}, {"FinCategory", 81}},
             {{"AccountCode", "2000000"}, {"Description", "Cost of Sales"}, {"FinCategory", 82}}}}})};
  Session session_{&btrieve::EngineBtrCall};
};

// A record of version 20 is 604 bytes long. A lookup returns 0 on a hit and 4 when the key is not
// found, and a padded code is cut to the key width before searching.
TEST_F(RegistryTest, OpensWithTheLayoutOfTheVersion) {
  ASSERT_TRUE(OpenFile(session_, FileId::kAccmas, data_.dir(), 20));
  EXPECT_EQ(session_.last_open_status, 0);
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  ASSERT_NE(accmas, nullptr);
  EXPECT_EQ(accmas->DataLength, 604);
  const Field& code = accmas->layout()["AccountCode"];
  EXPECT_EQ(LookupCode(accmas, 0, code, "2000000"), 0);
  EXPECT_EQ(accmas->Text(accmas->layout()["Description"]), "Cost of Sales");
  EXPECT_EQ(LookupCode(accmas, 0, code, "2000000  "), 0);  // padded, cut to the key width
  EXPECT_EQ(LookupCode(accmas, 0, code, "9999999"), 4);
  EXPECT_EQ(accmas->Text(accmas->layout()["Description"]), "");  // failed lookup: neutral values
  CloseFile(session_, FileId::kAccmas);
  EXPECT_EQ(session_.Loaded(FileId::kAccmas), nullptr);
}

// accfcat.dat is not in the data set, so the open fails with status 12. The empty object stays in
// the slot, so reads give neutral values until it is closed.
TEST_F(RegistryTest, FailedOpenKeepsTheObjectAndTheStatus) {
  EXPECT_FALSE(OpenFile(session_, FileId::kAccfcat, data_.dir(), 20));
  EXPECT_EQ(session_.last_open_status, 12);
  ASSERT_NE(session_.Loaded(FileId::kAccfcat), nullptr);
  EXPECT_EQ(session_.File(FileId::kAccfcat).Number(LayoutOf(FileId::kAccmas)["FinCategory"]), 0);
  CloseFile(session_, FileId::kAccfcat);
  CloseFile(session_, FileId::kAccfcat);  // closing an empty slot does nothing
  EXPECT_EQ(session_.Loaded(FileId::kAccfcat), nullptr);
}

// For versions without a file, such as accmasb before 6 or accstkps at 2, the open succeeds but
// loads nothing. A version with no layout fails with -1 without calling the engine, and
// unsupported versions are refused.
TEST_F(RegistryTest, VariantsByVersion) {
  EXPECT_TRUE(OpenFile(session_, FileId::kAccmasb, data_.dir(), 5));  // no history file before version 6
  EXPECT_EQ(session_.Loaded(FileId::kAccmasb), nullptr);
  EXPECT_TRUE(OpenFile(session_, FileId::kAccstkps, data_.dir(), 2));
  EXPECT_EQ(session_.Loaded(FileId::kAccstkps), nullptr);
  EXPECT_FALSE(OpenFile(session_, FileId::kAccgaap, data_.dir(), 4));  // no layout: fails locally
  EXPECT_EQ(session_.last_open_status, -1);
  CloseFile(session_, FileId::kAccgaap);
  for (int16_t refused : {-1, 99, 12}) {
    EXPECT_FALSE(OpenFile(session_, FileId::kAccmas, data_.dir(), refused)) << refused;
    EXPECT_FALSE(OpenFile(session_, FileId::kAccmasb, data_.dir(), refused)) << refused;
  }
  CloseFile(session_, FileId::kAccmas);
  CloseFile(session_, FileId::kAccmasb);
}

// For accicat the version that decides is `session_.version`, not the one passed. With version 20
// the object is made but not open, so `GetFirst` returns 3.
TEST_F(RegistryTest, InventoryCategoriesGoByTheCurrentVersion) {
  session_.version = 1;
  EXPECT_TRUE(OpenFile(session_, FileId::kAccicat, data_.dir(), 20));
  EXPECT_EQ(session_.Loaded(FileId::kAccicat), nullptr);
  session_.version = 20;
  EXPECT_TRUE(OpenFile(session_, FileId::kAccicat, data_.dir(), 20));  // missing file: named, not open
  PastelFile* icat = session_.Loaded(FileId::kAccicat);
  ASSERT_NE(icat, nullptr);
  EXPECT_FALSE(icat->IsOpen);
  EXPECT_EQ(icat->GetFirst(), 3);
  CloseFile(session_, FileId::kAccicat);
}

// A failed group open still leaves objects in every slot it reached, and closing the group empties
// all five.
TEST_F(RegistryTest, GroupsCreateEveryObjectTheyTouch) {
  EXPECT_FALSE(OpenInventoryGroup(session_, data_.dir(), 20));  // no accPrd.dat
  EXPECT_NE(session_.Loaded(FileId::kAccprd), nullptr);
  CloseInventoryGroup(session_);
  EXPECT_FALSE(OpenHistoryGroup(session_, data_.dir(), 20));
  CloseHistoryGroup(session_);
  for (FileId id : {FileId::kAccprd, FileId::kAccstkst, FileId::kAccstklk, FileId::kAcchisth, FileId::kAcchistl}) {
    EXPECT_EQ(session_.Loaded(id), nullptr);
  }
}

// `OpenFileInto` fills a slot owned by the caller. It takes a directory without a trailing
// separator, and `CloseFileIn` resets it to null.
TEST_F(RegistryTest, OwnSlotAndPathForms) {
  std::unique_ptr<PastelFile> own;
  EXPECT_TRUE(OpenFileInto(session_, own, FileId::kAccmas, data_.temp().path().string(), 20));
  EXPECT_TRUE(OpenFile(session_, FileId::kAccmas, data_.dir(), 20));
  EXPECT_EQ(LookupCode(own.get(), 0, own->layout()["AccountCode"], "1000000"), 0);
  CloseFileIn(own);
  CloseFile(session_, FileId::kAccmas);
  EXPECT_EQ(own, nullptr);
}

// With reuse asked for, a lookup with status 0 whose loaded record already has the code returns 0
// without searching, so key number 5 is never used. Once `Status` is 9 a real search runs and
// fails.
TEST_F(RegistryTest, LookupReusesALoadedRecordOnlyWhenItsStatusIsGood) {
  ASSERT_TRUE(OpenFile(session_, FileId::kAccmas, data_.dir(), 20));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  const Field& code = accmas->layout()["AccountCode"];
  ASSERT_EQ(LookupCode(accmas, 0, code, "1000000"), 0);
  accmas->SetKeyNumber(5);  // a real lookup would fail on this key number
  EXPECT_EQ(LookupCode(accmas, 5, code, "1000000", true), 0);
  accmas->Status = 9;
  EXPECT_NE(LookupCode(accmas, 5, code, "1000000", true), 0);
  EXPECT_EQ(LookupCode(nullptr, 0, code, "1000000"), 4);
  CloseFile(session_, FileId::kAccmas);
}

// `Walk` positions with the key built by the second callback and visits records while the
// condition holds. It returns the count of visits and stops at the first record that fails the
// condition.
TEST_F(RegistryTest, WalkVisitsWhileTheConditionHolds) {
  ASSERT_TRUE(OpenFile(session_, FileId::kAccmas, data_.dir(), 20));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  const Field& category = accmas->layout()["FinCategory"];
  std::vector<std::string> seen;
  auto walk_category = [&](int wanted) {
    seen.clear();
    return Walk(
        accmas, 2,
        [&](PastelFile& f) {
          // The category fills the first two bytes of key 2 and the code part is left blank, so
          // the search starts before every code of that category.
          f.SetKeyInteger(wanted, 0, 2);
          f.SetKeyText("", 2, 7);
        },
        [&](const PastelFile& f) { return f.Integer(category) == wanted; },
        [&](const PastelFile& f) { seen.push_back(f.Text(f.layout()["AccountCode"])); });
  };
  EXPECT_EQ(walk_category(82), 1);
  EXPECT_EQ(seen, std::vector<std::string>{"2000000"});
  // No account is in category 50, so the search lands on an account of another category and the
  // condition fails at once.
  EXPECT_EQ(walk_category(50), 0);  // the first record found belongs to another category
  CloseFile(session_, FileId::kAccmas);
}

// The guard's destructor runs while the exception unwinds and closes both files, the failed one
// included.
TEST_F(RegistryTest, GuardClosesOnEveryPath) {
  session_.company_path = data_.dir();
  session_.version = 20;
  try {
    FileGuard files(session_);
    ASSERT_TRUE(files.Open(FileId::kAccmas));
    files.Open(FileId::kAccfcat);  // fails, but its object is in the slot
    throw std::runtime_error("interrupted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(session_.Loaded(FileId::kAccmas), nullptr);
  EXPECT_EQ(session_.Loaded(FileId::kAccfcat), nullptr);
}

}  // namespace
}  // namespace tallyx::pastel
