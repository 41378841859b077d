// A data file's states under the transaction (own connection, attached, joined), where the transaction keeps
// its anchor, and the cache that drops a file only when nothing else holds it.
#include "btrieve/data_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "btrieve/file_cache.h"
#include "btrieve/transaction.h"
#include "platform/state_dir.h"
#include "support/engine_client.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using testing::LedgerDefinition;
using State = DataFile::State;

std::shared_ptr<DataFile> OpenLedger(const std::string& path) {
  std::unique_ptr<DataFile> file;
  EXPECT_EQ(DataFile::Create(path, LedgerDefinition()), status::kOk);
  EXPECT_EQ(DataFile::Open(path, &file), status::kOk);
  return std::shared_ptr<DataFile>(std::move(file));
}

TEST(DataFile, TheTransactionMovesItThroughItsStates) {
  tallyx::testing::TempDir dir;
  Transaction transaction;
  ASSERT_TRUE(transaction.SetAnchorFolder(dir.path().string()));
  const std::shared_ptr<DataFile> a = OpenLedger(dir.File("a.dat")), b = OpenLedger(dir.File("b.dat"));
  EXPECT_EQ(a->state(), State::kOwn);
  EXPECT_EQ(a->statements().schema(), "main");

  ASSERT_EQ(transaction.Begin(), status::kOk);
  ASSERT_EQ(transaction.Join(a), status::kOk);
  EXPECT_EQ(a->state(), State::kJoined);
  EXPECT_NE(a->statements().schema(), "main");  // reads too go where the uncommitted writes are
  // The count of two is the test's own pointer plus the one the transaction keeps while the file
  // is joined.
  EXPECT_EQ(a.use_count(), 2) << "the transaction holds a joined file";
  transaction.Detach(*a);  // refused while joined
  EXPECT_EQ(a->state(), State::kJoined);

  // Ending commits: the joined file becomes attached, goes back to the main schema and loses the
  // transaction's reference, while b, never joined, stays kOwn.
  ASSERT_EQ(transaction.End(), status::kOk);
  EXPECT_EQ(a->state(), State::kAttached);
  EXPECT_EQ(a->statements().schema(), "main");
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(b->state(), State::kOwn);

  // Attached files join the next transaction at once and leave it on abort as on commit.
  ASSERT_EQ(transaction.Begin(), status::kOk);
  ASSERT_EQ(transaction.Join(a), status::kOk);
  ASSERT_EQ(transaction.Join(b), status::kOk);
  // A second Join of b still returns kOk; the use count of one after the abort shows that only one
  // reference was taken and released.
  EXPECT_EQ(transaction.Join(b), status::kOk);  // joining twice is once
  ASSERT_EQ(transaction.Abort(), status::kOk);
  EXPECT_EQ(a->state(), State::kAttached);
  EXPECT_EQ(b->state(), State::kAttached);
  EXPECT_EQ(b.use_count(), 1);

  // Outside a transaction Detach succeeds, unlike the call above that was made while the file was
  // joined, and the file returns to kOwn on the main schema.
  transaction.Detach(*a);
  EXPECT_EQ(a->state(), State::kOwn);
  EXPECT_EQ(a->statements().schema(), "main");
}

TEST(DataFile, AnAttachedFileThatGoesTakesItselfOffTheTransaction) {
  tallyx::testing::TempDir dir;
  Transaction transaction;
  ASSERT_TRUE(transaction.SetAnchorFolder(dir.path().string()));
  const std::string path = dir.File("a.dat");
  ASSERT_EQ(DataFile::Create(path, LedgerDefinition()), status::kOk);
  // More rounds than one connection attaches files: each file that goes must free its place.
  for (int round = 0; round < 12; ++round) {
    // Each round opens a new DataFile that is destroyed when the round ends, still attached.
    std::unique_ptr<DataFile> opened;
    ASSERT_EQ(DataFile::Open(path, &opened), status::kOk);
    const std::shared_ptr<DataFile> file(std::move(opened));
    ASSERT_EQ(transaction.Begin(), status::kOk);
    // Streaming the round number into the failure message shows how many files attached before a
    // Join was refused.
    ASSERT_EQ(transaction.Join(file), status::kOk) << "round " << round;
    ASSERT_EQ(transaction.End(), status::kOk);
    EXPECT_EQ(file->state(), State::kAttached);
  }
}

// The transaction below goes out of scope between Join and End, so its destructor alone must roll
// back and release the file.
TEST(DataFile, ATransactionThatGoesUnfinishedRollsBackAndLetsItsFilesGo) {
  tallyx::testing::TempDir dir;
  const std::shared_ptr<DataFile> file = OpenLedger(dir.File("a.dat"));
  {
    Transaction transaction;
    ASSERT_TRUE(transaction.SetAnchorFolder(dir.path().string()));
    ASSERT_EQ(transaction.Begin(), status::kOk);
    ASSERT_EQ(transaction.Join(file), status::kOk);
    sqlite3_stmt* insert = file->statements().Insert();
    ASSERT_NE(insert, nullptr);
    const std::string record = testing::LedgerRecord("GONE", 1);
    // Parameter 1 takes the record and parameters 2 to 4 take a one-byte key each; SQLITE_STATIC
    // is enough because the record and the literal outlive the step and the reset.
    sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    for (int k = 0; k < 3; ++k) sqlite3_bind_blob(insert, k + 2, "k", 1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  EXPECT_EQ(file->state(), State::kOwn);
  EXPECT_EQ(file.use_count(), 1);
  // The row count read after the transaction is gone, so it comes from the main schema where only
  // committed rows are.
  sqlite3_stmt* count = file->statements().Count();
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "the write was rolled back";
  sqlite3_reset(count);
}

TEST(Transaction, TheAnchorLiesInTheFolderChosenBeforeTheFirstBegin) {
  tallyx::testing::TempDir dir, other;
  Transaction transaction;
  ASSERT_TRUE(transaction.SetAnchorFolder(dir.path().string()));
  // Until Begin the folder can be changed; the anchor file is created only by Begin, in the folder
  // set last.
  ASSERT_TRUE(transaction.SetAnchorFolder(other.path().string()));  // may change its mind until then
  ASSERT_EQ(transaction.Begin(), status::kOk);
  EXPECT_TRUE(std::filesystem::exists(other.path() / "transaction-anchor.db"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "transaction-anchor.db"));
  // After Begin a new folder is refused with false, and the abort still succeeds.
  EXPECT_FALSE(transaction.SetAnchorFolder(dir.path().string()));
  EXPECT_EQ(transaction.Abort(), status::kOk);
}

TEST(Transaction, TheTestProgramsEngineAnchorsInItsPrivateFolder) {
  // A transaction through BTRCALL makes sure the engine has opened its anchor.
  tallyx::testing::TempDir dir;
  // Unlike the tests above, this one goes through the engine's BTRCALL path, so the anchor's place
  // is decided by the engine, not by a Transaction object of the test.
  ASSERT_EQ(EngineCreateFile(dir.File("t.dat"), LedgerDefinition()), status::kOk);
  testing::Client c;
  ASSERT_EQ(c.Open(dir.File("t.dat")), status::kOk);
  ASSERT_EQ(c.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  ASSERT_EQ(c.Insert(testing::LedgerRecord("A", 1)), status::kOk);
  ASSERT_EQ(c.Get(kOpEndTransaction, 0), status::kOk);
  c.Close();

  // The test program must export this variable; the assert stops the test if it did not.
  const char* folder = std::getenv(platform::kStateDirectoryVariable);
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "transaction-anchor.db"));
  EXPECT_EQ(platform::StateDirectory(), folder);
  // Once the anchor is open, a state directory set later is refused.
  EXPECT_FALSE(EngineSetStateDirectory(dir.path().string())) << "too late once the anchor is open";
}

TEST(FileCache, KeepsEveryFileSomethingElseHolds) {
  tallyx::testing::TempDir dir;
  ASSERT_EQ(DataFile::Create(dir.File("a.dat"), LedgerDefinition()), status::kOk);
  ASSERT_EQ(DataFile::Create(dir.File("b.dat"), LedgerDefinition()), status::kOk);
  // A capacity of zero means Trim drops every file that only the cache still holds.
  FileCache cache(0);  // no idle file kept
  std::shared_ptr<DataFile> held, dropped;
  ASSERT_EQ(cache.Acquire(dir.File("a.dat"), &held), status::kOk);
  ASSERT_EQ(cache.Acquire(dir.File("b.dat"), &dropped), status::kOk);
  // A weak pointer watches the b file without keeping it alive, so expired() after Trim shows that
  // the cache let go of it.
  const std::weak_ptr<DataFile> idle = dropped;
  dropped.reset();
  cache.Trim();

  EXPECT_TRUE(idle.expired()) << "the idle file is dropped";
  std::shared_ptr<DataFile> again;
  // Acquiring a.dat again must give back the very object still held, not a fresh open of the file.
  ASSERT_EQ(cache.Acquire(dir.File("a.dat"), &again), status::kOk);
  EXPECT_EQ(again, held) << "the held file stays in the cache";
}

}  // namespace
}  // namespace tallyx::btrieve
