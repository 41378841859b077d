/*
 * These tests check user records in accuser.dat: type names that depend on the version, the walk
 * in user-number order, and the neutral values of an unopened file.
 */
#include "pastel/users.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// The same type number names different types by version: 1 is Supervisor at 5 but Personalised at
// 6, and 6 is View Only at 8 but Unknown at 5. Numbers outside the table give Unknown.
TEST(Users, TypeNamesByVersion) {
  struct Case {
    int type;
    int16_t version;
    const char* name;
  } cases[] = {
      {1, 6, "Personalised"},   {2, 20, "Supervisor"},    {6, 8, "View Only"},  {7, 20, "Unknown"},
      {0, 20, "Unknown"},       {1, 5, "Supervisor"},     {5, 1, "View Only"},  {6, 5, "Unknown"},
      {3, 4, "Update Batches"}, {4, 6, "Update Batches"}, {999, 20, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(UserTypeName(c.type, c.version), c.name) << c.type << " " << c.version;
}

// Users come in number order (key 1), not name order (key 0).
TEST(Users, WalkInNumberOrder) {
  for (int16_t version : {2, 3}) {
    SCOPED_TRACE(version);
    json users = {{{"UserNo", 12}, {"UserName", "ANNA"}, {"UserType", 2}},
                  {{"UserNo", 1}, {"UserName", "ZAK"}, {"UserType", 3}},
                  {{"UserNo", 150}, {"UserName", "BATCH"}, {"UserType", 5}}};
    DataSetFixture data(DataSetFixture::Company(version, {{"accuser.dat", users}}));
    Session session(&btrieve::EngineBtrCall);
    session.version = version;
    session.company_path = data.dir();
    FileGuard files(session);
    ASSERT_TRUE(files.Open(FileId::kAccuser));
    std::vector<std::string> seen;
    EXPECT_EQ(WalkUsers(session.Loaded(FileId::kAccuser),
                        [&](const PastelFile& f) {
                          const PastelUser u(f);
                          seen.push_back(std::to_string(u.UserNo()) + " " + u.UserName() + " " +
                                         std::to_string(u.UserType()));
                        }),
              3);
    // Users were written as 12, 1, 150 and come back sorted by number, not by the name order ANNA,
    // BATCH, ZAK.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 ZAK 3", "12 ANNA 2", "150 BATCH 5"}));
  }
  // The session has never opened accuser, so its file object gives `kNoUser` for number and type
  // and an empty name.
  Session unopened(&btrieve::EngineBtrCall);
  const PastelUser none(unopened.File(FileId::kAccuser));
  EXPECT_EQ(none.UserNo(), kNoUser);
  EXPECT_EQ(none.UserType(), kNoUser);
  EXPECT_EQ(none.UserName(), "");
  EXPECT_EQ(WalkUsers(nullptr, [](const PastelFile&) {}), 0);
}

}  // namespace
}  // namespace tallyx::pastel
