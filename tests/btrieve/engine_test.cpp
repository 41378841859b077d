/*
 * Exercises the engine in one process through the test support `Client`, which holds a position
 * block, a key buffer and a key length and passes them to each call. Most tests use the
 * `EngineTest` fixture: it creates `ledger.dat` from `LedgerDefinition()` and opens it as
 * `client_`, then issues operations in sequence. Later steps depend on the position and key buffer
 * that earlier ones left behind. Other tests create their own files with `EngineCreateFile` or the
 * create operation, or write raw bytes and SQLite databases. Some open second handles on the same
 * file to check what one handle sees of another's writes and transactions.
 */
#include "btrieve/engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "btrieve/definition_buffer.h"
#include "support/engine_client.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using testing::Bytes;
using testing::Client;
using testing::LedgerDefinition;
using testing::LedgerRecord;

// Each test starts with an empty ledger file that is already open; an `ASSERT` failing in `SetUp`
// stops the test before its body runs.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("ledger.dat");
    ASSERT_EQ(EngineCreateFile(path_, LedgerDefinition()), status::kOk);
    ASSERT_EQ(client_.Open(path_), status::kOk);
  }
  // The close status is not checked, because several tests close `client_` themselves and may
  // leave it closed.
  void TearDown() override { client_.Close(); }

  tallyx::testing::TempDir dir_;
  // Full path of the fixture's file, kept so that tests can reopen, recreate or delete it.
  std::string path_;
  Client client_;
};

// The operations in the order a caller would issue them, each with the status Btrieve's contract gives.
TEST_F(EngineTest, OperationsReturnTheContractsStatuses) {
  // The steps share this one client, so each expectation depends on the position, key buffer and
  // transaction state that the steps before it left.
  Client& c = client_;
  std::string record;
  // One step of the sequence: a label for the failure message, the call to make, and the status it
  // must return.
  struct Step {
    const char* what;
    std::function<int16_t()> call;
    int16_t expected;
  } steps[] = {
      {"update before any get", [&] { return c.Update(LedgerRecord("A", 1)); }, status::kInvalidPositioning},
      {"get next before any get", [&] { return c.Get(kOpGetNext, 0); }, status::kInvalidPositioning},
      {"get first on an empty file", [&] { return c.Get(kOpGetFirst, 0); }, status::kEndOfFile},
      {"insert", [&] { return c.Insert(LedgerRecord("ACC1", 5, 1)); }, status::kOk},
      {"insert", [&] { return c.Insert(LedgerRecord("ACC2", 5, 2)); }, status::kOk},
      {"insert a duplicate of a unique key", [&] { return c.Insert(LedgerRecord("ACC1", 7)); }, status::kDuplicateKey},
      {"insert a duplicate of a key with duplicates", [&] { return c.Insert(LedgerRecord("ACC3", 5, 3)); },
       status::kOk},
      {"insert a short record", [&] { return c.Insert(LedgerRecord("ACC4", 1).substr(0, 15)); },
       status::kDataBufferTooShort},
      {"insert a long record", [&] { return c.Insert(LedgerRecord("ACC4", 1) + "x"); }, status::kInvalidRecordLength},
      {"insert on a key number the file lacks", [&] { return c.Insert(LedgerRecord("ACC4", 1), 2); },
       status::kInvalidKeyNumber},
      {"get equal on key 0",
       [&] {
         // `SetKey` fills the key buffer that the get-equal reads, so it must come before the call
         // inside the same step.
         c.SetKey("ACC2");
         return c.Get(kOpGetEqual, 0);
       },
       status::kOk},
      {"get equal, no such key",
       [&] {
         c.SetKey("ACC9");
         return c.Get(kOpGetEqual, 0);
       },
       status::kKeyNotFound},
      {"get equal on a missing key number", [&] { return c.Get(kOpGetEqual, 3); }, status::kInvalidKeyNumber},
      {"get equal on a negative key number", [&] { return c.Get(kOpGetEqual, -1); }, status::kInvalidKeyNumber},
      {"get equal with a lock bias",
       [&] {
         c.SetKey("ACC1");
         // A bias of 200 on a get is accepted and positions on ACC1, so the two get-nexts that
         // follow on key 0 reach ACC2 and then ACC3.
         return c.Get(kOpGetEqual + 200, 0);
       },
       status::kOk},
      {"get next", [&] { return c.Get(kOpGetNext, 0); }, status::kOk},
      {"get next on another key", [&] { return c.Get(kOpGetNext, 1); }, status::kKeyNumberChanged},
      {"get next", [&] { return c.Get(kOpGetNext, 0); }, status::kOk},
      {"get next at the end", [&] { return c.Get(kOpGetNext, 0); }, status::kEndOfFile},
      {"update keeping the non-modifiable key", [&] { return c.Update(LedgerRecord("ACC3", -4, 3)); }, status::kOk},
      {"update changing the non-modifiable key", [&] { return c.Update(LedgerRecord("ACC7", -4, 3)); },
       status::kKeyNotModifiable},
      {"update with a short record", [&] { return c.Update(LedgerRecord("ACC3", 1).substr(0, 8)); },
       status::kDataBufferTooShort},
      {"get greater or equal",
       [&] {
         // "ACC15" sorts between ACC1 and ACC2, so a greater-or-equal lands on ACC2 and returns
         // `kOk`.
         c.SetKey("ACC15");
         return c.Get(kOpGetGreaterOrEqual, 0);
       },
       status::kOk},
      {"get greater or equal past the last key",
       [&] {
         // "B" sorts after every ACC code, so no key is greater or equal and the result is the end
         // of the file.
         c.SetKey("B");
         return c.Get(kOpGetGreaterOrEqual, 0);
       },
       status::kEndOfFile},
      {"get with a key buffer shorter than the key",
       [&] {
         // Key 0 is 8 bytes long, so a 7-byte key buffer cannot take it. The length is restored
         // before returning so that the later steps have a full buffer.
         c.key_length = 7;
         const int16_t s = c.Get(kOpGetFirst, 0);
         c.key_length = kMaxKeyLength;
         return s;
       },
       status::kKeyBufferTooShort},
      {"stat", [&] { return c.Get(kOpStat, 0, nullptr, 512); }, status::kOk},
      {"stat into a buffer too small for the file header", [&] { return c.Get(kOpStat, 0, nullptr, 20); },
       status::kDataBufferTooShort},
      {"an operation the engine does not know", [&] { return c.Get(24, 0); }, status::kInvalidOperation},
      {"a lock bias on insert", [&] { return c.Get(kOpInsert + 100, 0); }, status::kInvalidOperation},
      {"end without a transaction", [&] { return c.Get(kOpEndTransaction, 0); }, status::kNoTransaction},
      {"abort without a transaction", [&] { return c.Get(kOpAbortTransaction, 0); }, status::kNoTransaction},
      {"begin", [&] { return c.Get(kOpBeginConcurrentTransaction, 0); }, status::kOk},
      {"begin again", [&] { return c.Get(kOpBeginConcurrentTransaction, 0); }, status::kTransactionActive},
      {"abort", [&] { return c.Get(kOpAbortTransaction, 0); }, status::kOk},
      {"begin with a lock bias", [&] { return c.Get(kOpBeginConcurrentTransaction + 200, 0); }, status::kOk},
      {"end", [&] { return c.Get(kOpEndTransaction, 0); }, status::kOk},
      {"close", [&] { return c.Close(); }, status::kOk},
      {"get after close", [&] { return c.Get(kOpGetFirst, 0); }, status::kFileNotOpen},
      {"close after close", [&] { return c.Close(); }, status::kFileNotOpen},
      {"open a missing file", [&] { return c.Open(dir_.File("missing.dat")); }, status::kFileNotFound},
      {"open with an empty name", [&] { return c.Open(""); }, status::kInvalidFileName},
      {"open again", [&] { return c.Open(path_); }, status::kOk},
  };
  // `EXPECT` rather than `ASSERT`, so one wrong status is reported with its label and the
  // remaining steps still run.
  for (const Step& step : steps) EXPECT_EQ(step.call(), step.expected) << step.what;
}

// A get on any key copies the whole record into the data buffer and writes that key's value into
// the key buffer.
TEST_F(EngineTest, GetsReturnTheRecordAndItsKeyAndSetTheLength) {
  ASSERT_EQ(client_.Insert(LedgerRecord("ACC1", -3, 70000)), status::kOk);
  // Key 4 begins with the unsigned number, so the key value here starts with the four bytes of
  // 70000.
  client_.SetKey(Bytes<uint32_t>(70000) + "AC");
  std::string record;
  ASSERT_EQ(client_.Get(kOpGetEqual, 4, &record), status::kOk);
  EXPECT_EQ(record, LedgerRecord("ACC1", -3, 70000));  // the buffer was 64 bytes: the length says 16
  // Zeroing the key buffer first means the 2 bytes checked next can only come from the get.
  client_.key.fill(0);
  ASSERT_EQ(client_.Get(kOpGetFirst, 1, &record), status::kOk);
  // Key 1 is the signed amount, so after a get-first on it the key buffer holds the two bytes of
  // -3.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(client_.key.data()), 2), Bytes<int16_t>(-3));
  ASSERT_EQ(client_.Get(kOpGetFirst, 0, &record), status::kOk);
  // The code segment is 8 bytes, so "ACC1" comes back padded with four zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(client_.key.data()), 8), std::string("ACC1\0\0\0\0", 8));
}

// The values sit on either side of byte and sign boundaries, so any byte-wise ordering of
// little-endian or two's-complement data would put them out of order. For example, 256 is stored
// as bytes 00 01 and 255 as ff 00, and -32768 has its top bit set.
TEST_F(EngineTest, KeysSortByValueAndDuplicatesByInsertion) {
  const struct {
    const char* code;
    int16_t amount;
    uint32_t number;
  } records[] = {{"P", 1, 1},          {"Q", -999, 0xFFFFFFFF}, {"R", 32767, 2}, {"S", -32768, 256},
                 {"T", 1, 0x80000000}, {"U", 0, 255},           {"V", 1, 256},   {"W", -1, 0}};
  // The records go in with code order matching insertion order, so key 0 lists them P to W, and
  // the order of equal keys can be checked against it.
  for (const auto& r : records) ASSERT_EQ(client_.Insert(LedgerRecord(r.code, r.amount, r.number)), status::kOk);

  using Codes = std::vector<std::string>;
  EXPECT_EQ(client_.Codes(0), (Codes{"P", "Q", "R", "S", "T", "U", "V", "W"}));
  // Signed: -32768, -999, -1, 0, then the three 1s in the order they went in, 32767.
  EXPECT_EQ(client_.Codes(1), (Codes{"S", "Q", "W", "U", "P", "T", "V", "R"}));
  // Unsigned number first, then the code: 0 (W), 1, 2, 255, 256 twice (S before V by code), 2^31, 2^32-1.
  EXPECT_EQ(client_.Codes(4), (Codes{"W", "P", "R", "U", "S", "V", "T", "Q"}));

  // Get greater or equal lands on the first duplicate; get next walks the rest in order.
  std::string record;
  client_.SetKey(Bytes<int16_t>(0));
  // Greater-or-equal on 0 finds U, the only amount of 0.
  ASSERT_EQ(client_.Get(kOpGetGreaterOrEqual, 1, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "U");
  client_.SetKey(Bytes<int16_t>(1));
  // Three records share the amount 1. Get-equal returns the first of them inserted, P, and
  // get-next then returns T, the next one inserted.
  ASSERT_EQ(client_.Get(kOpGetEqual, 1, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "P");
  ASSERT_EQ(client_.Get(kOpGetNext, 1, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "T");
}

// For each integer width and signedness, builds a one-key file whose key is that integer at offset
// 1. It then checks that a walk on the key returns the records in ascending value order whatever
// order they were inserted in.
TEST(KeyOrder, EveryIntegerWidthSortsByValue) {
  tallyx::testing::TempDir dir;
  for (uint16_t width : {1, 2, 4, 8}) {
    for (SegmentType type : {SegmentType::kSigned, SegmentType::kUnsigned}) {
      FileDefinition d;
      // Byte 0 holds the index of the value in `kept`, and bytes 1 up to 8 hold the value, so a
      // width of 8 fills the 9-byte record exactly.
      d.record_length = 9;
      d.keys.push_back({0, {{1, width, type}}, true, true});
      const std::string path = dir.File("w" + std::to_string(width) + (type == SegmentType::kSigned ? "s" : "u"));
      ASSERT_EQ(EngineCreateFile(path, d), status::kOk);
      Client c;
      ASSERT_EQ(c.Open(path), status::kOk);
      // Values in ascending order that fit the width, inserted in a scrambled order.
      std::vector<uint64_t> kept;  // bit patterns
      if (type == SegmentType::kSigned) {
        // The largest and smallest values a signed integer of this width can hold. For a width of
        // 1 that is 127 and -128, so -300 and 300 are dropped below.
        const int64_t max = static_cast<int64_t>((uint64_t{1} << (8 * width - 1)) - 1), min = -max - 1;
        for (int64_t v :
             {min, int64_t{-300}, int64_t{-2}, int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{2}, int64_t{300}, max}) {
          // Values outside the width are skipped, and a value equal to the last one kept is not
          // added again, so `kept` stays strictly ascending.
          if (v >= min && v <= max && (kept.empty() || static_cast<int64_t>(kept.back()) != v)) {
            kept.push_back(static_cast<uint64_t>(v));
          }
        }
      } else {
        // A width of 8 is handled apart, because shifting a 64-bit one by 64 is undefined.
        const uint64_t max = width == 8 ? UINT64_MAX : (uint64_t{1} << (8 * width)) - 1;
        for (uint64_t v : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{255}, uint64_t{256}, uint64_t{65535},
                           uint64_t{65536}, uint64_t{1} << 31, uint64_t{UINT32_MAX}, uint64_t{1} << 63, UINT64_MAX}) {
          if (v <= max) kept.push_back(v);
        }
      }
      for (size_t i = 0; i < kept.size(); ++i) {
        // Because 5 shares no factor with the size, `i * 5 % size` visits every index once. With 9
        // values the inserts go in the order 0, 5, 1, 6, 2, 7, 3, 8, 4.
        const size_t pick = (i * 5) % kept.size();  // 5 is coprime with every size here
        std::string record(9, '\0');
        record[0] = static_cast<char>(pick);
        // On a little-endian host the first `width` bytes of the 64-bit pattern are the value
        // truncated to that width. Each kept value fits the width, so nothing is lost.
        std::memcpy(record.data() + 1, &kept[pick], width);
        ASSERT_EQ(c.Insert(record), status::kOk);
      }
      std::vector<int> order;
      std::string record;
      // The walk stops on the first status other than `kOk`, which is normally the end of the
      // file.
      for (int16_t s = c.Get(kOpGetFirst, 0, &record); s == status::kOk; s = c.Get(kOpGetNext, 0, &record)) {
        order.push_back(record[0]);
      }
      // In ascending key order the indices must come back as 0, 1, 2 and so on, because `kept` was
      // built in ascending order.
      std::vector<int> expected(kept.size());
      for (size_t i = 0; i < kept.size(); ++i) expected[i] = static_cast<int>(i);
      EXPECT_EQ(order, expected) << "width " << width << (type == SegmentType::kSigned ? " signed" : " unsigned");
      c.Close();
    }
  }
}

// The engine copies what fits of the 16-byte record into a 5-byte buffer and reports status 22. It
// leaves the length at the buffer's size.
TEST_F(EngineTest, ShortBufferGetsTheLeadingPartAndStatus22) {
  ASSERT_EQ(client_.Insert(LedgerRecord("ACC1", 1)), status::kOk);
  // The `0xee` filler shows which bytes the engine wrote and which it left untouched.
  std::string buffer(10, '\xee');
  uint32_t length = 5;
  ASSERT_EQ(client_.Call(kOpGetFirst, buffer.data(), &length, 0), status::kDataBufferTooShort);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(buffer.substr(0, 5), LedgerRecord("ACC1", 1).substr(0, 5));
  EXPECT_EQ(buffer.substr(5), std::string(5, '\xee'));  // nothing written past the buffer
}

// A get that finds nothing must leave the caller's data buffer, the length and the file position
// exactly as they were.
TEST_F(EngineTest, FailedGetLeavesBufferLengthAndPositionAlone) {
  for (const char* code : {"A", "B", "C"}) ASSERT_EQ(client_.Insert(LedgerRecord(code, 1)), status::kOk);
  client_.SetKey("A");
  // Positions on A, so that the check at the end can show the failed get did not move the
  // position.
  ASSERT_EQ(client_.Get(kOpGetEqual, 0), status::kOk);

  std::string buffer(32, '\xee');
  uint32_t length = 32;
  client_.SetKey("AB");
  // "AB" sorts between A and B but matches neither, so the get-equal fails.
  ASSERT_EQ(client_.Call(kOpGetEqual, buffer.data(), &length, 0), status::kKeyNotFound);
  EXPECT_EQ(buffer, std::string(32, '\xee'));
  EXPECT_EQ(length, 32u);
  // The key buffer still holds the key that was looked up, with its zero padding.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(client_.key.data()), 3), std::string("AB\0", 3));

  std::string record;
  // The failed lookup left the position on A, so get-next returns B.
  ASSERT_EQ(client_.Get(kOpGetNext, 0, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "B");
}

// Updating a record through a key it may change moves the record to its new place in that key's
// order, and the position moves with it.
TEST_F(EngineTest, UpdateRewritesTheCurrentRecordAndMovesItInModifiableKeys) {
  for (int16_t amount : {10, 20, 30}) {
    ASSERT_EQ(client_.Insert(LedgerRecord("A" + std::to_string(amount), amount)), status::kOk);
  }
  client_.SetKey(Bytes<int16_t>(10));
  ASSERT_EQ(client_.Get(kOpGetEqual, 1), status::kOk);
  // Key 1 is modifiable, so changing the amount from 10 to 25 is accepted. A10 now sorts between
  // A20 at 20 and A30 at 30.
  ASSERT_EQ(client_.Update(LedgerRecord("A10", 25), 1), status::kOk);
  // The position follows the record to its new key value: next after 25 is 30.
  std::string record;
  ASSERT_EQ(client_.Get(kOpGetNext, 1, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "A30");
  EXPECT_EQ(client_.Codes(1), (std::vector<std::string>{"A20", "A10", "A30"}));

  // An update that would duplicate a unique key is refused and changes nothing.
  client_.SetKey("A20");
  ASSERT_EQ(client_.Get(kOpGetEqual, 0), status::kOk);
  FileDefinition d = LedgerDefinition();
  // Makes key 0 modifiable, so that an update changing the code gets as far as the duplicate check
  // instead of being refused as not modifiable.
  d.keys[0].modifiable = true;
  ASSERT_EQ(EngineCreateFile(dir_.File("mod.dat"), d), status::kOk);
  Client m;
  ASSERT_EQ(m.Open(dir_.File("mod.dat")), status::kOk);
  ASSERT_EQ(m.Insert(LedgerRecord("X", 1)), status::kOk);
  ASSERT_EQ(m.Insert(LedgerRecord("Y", 2)), status::kOk);
  // The last insert, Y, is the current record, so this update would rename Y to X and collide with
  // the existing X.
  ASSERT_EQ(m.Update(LedgerRecord("X", 3)), status::kDuplicateKey);
  // Renaming Y to Z is accepted. The refused update before it left the records as they were.
  ASSERT_EQ(m.Update(LedgerRecord("Z", 3)), status::kOk);
  EXPECT_EQ(m.Codes(0), (std::vector<std::string>{"X", "Z"}));
  m.Close();
}

TEST_F(EngineTest, StatReportsTheDefinition) {
  for (const char* code : {"A", "B", "C"}) ASSERT_EQ(client_.Insert(LedgerRecord(code, 1)), status::kOk);
  // The buffer is much larger than the stat result, so the returned length shows how much the
  // engine actually wrote.
  std::vector<uint8_t> buffer(4521);
  uint32_t length = static_cast<uint32_t>(buffer.size());
  // Key number -1 asks for the stat without any extra output.
  ASSERT_EQ(client_.Call(kOpStat, buffer.data(), &length, -1), status::kOk);
  int16_t record_length;
  int32_t records;
  uint16_t keys;
  // Header layout as read here: record length at byte 0, key count at byte 4, and a 4-byte record
  // count at byte 6.
  std::memcpy(&record_length, &buffer[0], 2);
  std::memcpy(&keys, &buffer[4], 2);
  std::memcpy(&records, &buffer[6], 4);
  EXPECT_EQ(record_length, 16);
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(records, 3);
  EXPECT_EQ(length, 16u + 4 * 16u);  // file header and four key segments
}

// A handle must not serve cached results: after another handle inserts into the same file, a get
// here returns the new record.
TEST_F(EngineTest, ReadsSeeWritesMadeThroughAnotherHandle) {
  Client other;
  ASSERT_EQ(other.Open(path_), status::kOk);
  // This first get finds the file empty, so any cache it filled would now be stale.
  ASSERT_EQ(client_.Get(kOpGetFirst, 0), status::kEndOfFile);
  ASSERT_EQ(other.Insert(LedgerRecord("NEW", 1)), status::kOk);
  std::string record;
  ASSERT_EQ(client_.Get(kOpGetFirst, 0, &record), status::kOk);
  EXPECT_EQ(testing::Code(record), "NEW");
  other.Close();
}

// A walk reads ahead; a write between two of its steps, through another handle of this process or straight
// through SQLite, shows in the next step as in a walk that read every record afresh. So does a record added
// once the walk has met the end of the file.
TEST_F(EngineTest, AWalkSeesWhatIsWrittenBetweenItsSteps) {
  // The support code supplies each walk's records, its key, the point at which the walk is
  // interrupted, and the write made in the gap.
  const std::vector<testing::BrokenWalk> walks = testing::BrokenWalks();
  for (size_t i = 0; i < walks.size(); ++i) {
    const testing::BrokenWalk& walk = walks[i];
    SCOPED_TRACE(walk.name);
    const std::string path = dir_.File("walk" + std::to_string(i) + ".dat");
    Client c, other;
    // `StartBrokenWalk` creates the file, fills it and walks `c` part of the way. The
    // fatal-failure check stops this test if setup failed inside the helper.
    ASSERT_NO_FATAL_FAILURE(testing::StartBrokenWalk(c, path, walk));
    ASSERT_EQ(other.Open(path), status::kOk);
    ASSERT_EQ(walk.write(other, path), status::kOk);
    // `FinishBrokenWalk` completes the walk and checks what it meets against a fresh read.
    testing::FinishBrokenWalk(c, walk);
    // The walk has reached the end of the file by now. Z with amount 99 sorts after every record
    // on the walk's key, so the next step must return it alone.
    ASSERT_EQ(other.Insert(LedgerRecord("Z", 99)), status::kOk);
    EXPECT_EQ(c.Rest(walk.key_number), std::vector<std::string>{"Z"});
    c.Close();
    other.Close();
  }
}

// Inside a transaction that writes the file, a walk sees the uncommitted writes; after the abort, only what
// is committed.
TEST_F(EngineTest, AWalkThroughATransactionSeesItsWritesUntilTheyAreRolledBack) {
  Client other;
  ASSERT_EQ(other.Open(path_), status::kOk);
  // Fills the file with the walk records A10 to A60.
  for (const std::string& record : testing::BrokenWalkRecords()) ASSERT_EQ(other.Insert(record), status::kOk);
  std::string record;
  ASSERT_EQ(client_.Get(kOpGetFirst, 0), status::kOk);
  // The walk is now positioned on A20.
  ASSERT_EQ(client_.Get(kOpGetNext, 0), status::kOk);
  // The transaction begun through `other` covers this whole process, so the walk through `client_`
  // sees A35 before it is committed.
  ASSERT_EQ(other.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  ASSERT_EQ(other.Insert(LedgerRecord("A35", 35)), status::kOk);
  std::vector<std::string> seen;
  // Takes two steps only: A30, then the uncommitted A35.
  for (int step = 0; step < 2 && client_.Get(kOpGetNext, 0, &record) == status::kOk; ++step) {
    seen.push_back(testing::Code(record));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A30", "A35"}));
  ASSERT_EQ(other.Get(kOpAbortTransaction, 0), status::kOk);
  // The walk is still positioned on A35, which the abort removed, and its next step continues with
  // A40.
  EXPECT_EQ(client_.Rest(0), (std::vector<std::string>{"A40", "A50", "A60"}));
  EXPECT_EQ(client_.Codes(0), (std::vector<std::string>{"A10", "A20", "A30", "A40", "A50", "A60"}));
  other.Close();
}

// The engine may keep a connection to a path open after a close. A reopen must still see whatever
// the file on disk now is, whether it was recreated, deleted or replaced.
TEST_F(EngineTest, ReopeningAfterReplaceOrDeleteSeesTheFileOnDisk) {
  ASSERT_EQ(client_.Insert(LedgerRecord("OLD", 1)), status::kOk);
  ASSERT_EQ(client_.Close(), status::kOk);
  // Recreating the file (through the engine) gives an empty file.
  ASSERT_EQ(EngineCreateFile(path_, LedgerDefinition()), status::kOk);
  ASSERT_EQ(client_.Open(path_), status::kOk);
  EXPECT_EQ(client_.Get(kOpGetFirst, 0), status::kEndOfFile);
  ASSERT_EQ(client_.Close(), status::kOk);
  // Deleted behind the engine's back while its connection is cached.
  std::filesystem::remove(path_);
  EXPECT_EQ(client_.Open(path_), status::kFileNotFound);
  // Replaced behind its back by another file under the same name.
  ASSERT_EQ(EngineCreateFile(dir_.File("other.dat"), LedgerDefinition()), status::kOk);
  Client other;
  ASSERT_EQ(other.Open(dir_.File("other.dat")), status::kOk);
  ASSERT_EQ(other.Insert(LedgerRecord("OTHER", 1)), status::kOk);
  ASSERT_EQ(other.Close(), status::kOk);
  // The rename puts a different file under the same name. The next open must read that file, not
  // one cached from before.
  std::filesystem::rename(dir_.File("other.dat"), path_);
  ASSERT_EQ(client_.Open(path_), status::kOk);
  EXPECT_EQ(client_.Codes(0), (std::vector<std::string>{"OTHER"}));
}

TEST_F(EngineTest, NamesAreFoundInAnyCaseAndWithBackslashes) {
  ASSERT_EQ(client_.Insert(LedgerRecord("ACC1", 1)), status::kOk);
  Client upper;
  // `LEDGER.DAT` reaches the file created as `ledger.dat`, and returns its record.
  ASSERT_EQ(upper.Open(dir_.dir() + "LEDGER.DAT"), status::kOk);
  EXPECT_EQ(upper.Codes(0), (std::vector<std::string>{"ACC1"}));
  upper.Close();
  Client backslashed;
  std::string path = dir_.dir() + "ledger.dat";
  // Turns every forward slash into a backslash, so the open has to handle both separators.
  for (char& ch : path) ch = ch == '/' ? '\\' : ch;
  ASSERT_EQ(backslashed.Open(path), status::kOk);
  backslashed.Close();
}

// A transaction spans every file the process writes, whichever handle began it and whichever
// handle ends it.
TEST_F(EngineTest, TransactionsCommitOrDiscardWritesToEveryFile) {
  const std::string second = dir_.File("second.dat");
  ASSERT_EQ(EngineCreateFile(second, LedgerDefinition()), status::kOk);
  Client other;
  ASSERT_EQ(other.Open(second), status::kOk);

  // Begins through `client_`, yet the abort below also discards the insert made through `other`
  // into the second file.
  ASSERT_EQ(client_.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  ASSERT_EQ(client_.Insert(LedgerRecord("T1", 1)), status::kOk);
  ASSERT_EQ(other.Insert(LedgerRecord("T1", 1)), status::kOk);
  EXPECT_EQ(client_.Codes(0), (std::vector<std::string>{"T1"}));  // the transaction sees its own writes
  ASSERT_EQ(client_.Get(kOpAbortTransaction, 0), status::kOk);
  EXPECT_TRUE(client_.Codes(0).empty());
  EXPECT_TRUE(other.Codes(0).empty());

  // This time the transaction is begun through `other` and ended through `client_`.
  ASSERT_EQ(other.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  ASSERT_EQ(client_.Insert(LedgerRecord("T2", 1)), status::kOk);
  ASSERT_EQ(other.Insert(LedgerRecord("T2", 1)), status::kOk);
  ASSERT_EQ(client_.Insert(LedgerRecord("T2", 1)), status::kDuplicateKey);  // fails alone, the rest stays
  ASSERT_EQ(other.Close(), status::kOk);  // closing a file does not take it out of the transaction
  ASSERT_EQ(client_.Get(kOpEndTransaction, 0), status::kOk);
  EXPECT_EQ(client_.Codes(0), (std::vector<std::string>{"T2"}));
  ASSERT_EQ(other.Open(second), status::kOk);
  EXPECT_EQ(other.Codes(0), (std::vector<std::string>{"T2"}));
  other.Close();
}

// The engine attaches each file a transaction writes to one SQLite connection, so a transaction
// can write only as many files as SQLite lets that connection attach.
TEST(EngineTransaction, WritesBeyondTheFilesOneTransactionHoldsAreRefused) {
  // One SQLite connection attaches a limited number of files (10 by default); a transaction writes at most
  // that many. Files attached by earlier transactions and no longer written make room.
  sqlite3* probe = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &probe), SQLITE_OK);
  // Passing -1 reads the attached-file limit without changing it. The probe connection reports it
  // before any real connection exists.
  const size_t limit = static_cast<size_t>(sqlite3_limit(probe, SQLITE_LIMIT_ATTACHED, -1));
  sqlite3_close(probe);

  tallyx::testing::TempDir dir;
  // Two more files than the limit, so that one transaction can try to write past it.
  std::vector<Client> clients(limit + 2);
  for (size_t i = 0; i < clients.size(); ++i) {
    const std::string path = dir.File("f" + std::to_string(i) + ".dat");
    ASSERT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
    ASSERT_EQ(clients[i].Open(path), status::kOk);
  }
  // With a limit of 10 there are 12 files. The first round writes f2 to f11, exactly 10 files, and
  // all succeed. The second round writes f0 to f9, which needs files from the first round to be
  // detached; f10 and f11 are then refused.
  for (size_t first : {size_t{2}, size_t{0}}) {
    ASSERT_EQ(clients[0].Get(kOpBeginConcurrentTransaction, 0), status::kOk);
    for (size_t i = first; i < clients.size(); ++i) {
      EXPECT_EQ(clients[i].Insert(LedgerRecord("X", 1)), i < first + limit ? status::kOk : status::kTransactionError)
          << i;
    }
    // Each round is aborted, so every file ends empty, as the loop below checks.
    ASSERT_EQ(clients[0].Get(kOpAbortTransaction, 0), status::kOk);
  }
  for (Client& c : clients) {
    EXPECT_TRUE(c.Codes(0).empty());
    c.Close();
  }
}

// Each invalid definition is refused with its own status and leaves no file behind, and a path in
// a missing directory gives `kCannotCreate`.
TEST(EngineCreate, RefusesBadDefinitions) {
  tallyx::testing::TempDir dir;
  // Builds the standard ledger definition with one change applied.
  auto with = [](std::function<void(FileDefinition&)> change) {
    FileDefinition d = LedgerDefinition();
    change(d);
    return d;
  };
  const struct {
    const char* what;
    FileDefinition definition;
    int16_t expected;
  } cases[] = {
      {"no record length", with([](FileDefinition& d) { d.record_length = 0; }), status::kInvalidRecordLength},
      {"no keys", with([](FileDefinition& d) { d.keys.clear(); }), status::kInvalidKeyCount},
      {"two keys with one number", with([](FileDefinition& d) { d.keys[1].number = 0; }), status::kInvalidKeyCount},
      {"a key without segments", with([](FileDefinition& d) { d.keys[0].segments.clear(); }),
       status::kInvalidKeyLength},
      {"a segment past the record end", with([](FileDefinition& d) { d.keys[0].segments[0].offset = 9; }),
       status::kInvalidKeyPosition},
      {"a 3-byte integer", with([](FileDefinition& d) { d.keys[1].segments[0].length = 3; }),
       status::kInvalidKeyLength},
      {"a key longer than 255 bytes", with([](FileDefinition& d) {
         // The record is lengthened to 400 bytes so that only the key length, 256, is out of
         // range.
         d.record_length = 400;
         d.keys[0].segments[0].length = 256;
       }),
       status::kInvalidKeyLength},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngineCreateFile(dir.File("bad.dat"), c.definition), c.expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.dat"))) << c.what;
  }
  EXPECT_EQ(EngineCreateFile(dir.File("no-such-dir/x.dat"), LedgerDefinition()), status::kCannotCreate);
}

// A Btrieve create buffer: file header, then key entries; key numbers given explicitly (they have a gap).
TEST(EngineCreate, Operation14TakesBtrievesDefinitionAndStatGivesItBack) {
  tallyx::testing::TempDir dir;
  // One 16-byte file header and three 16-byte key entries: one for key 0, and two for the two
  // segments of key 5.
  std::vector<uint8_t> buffer(16 + 3 * 16, 0);
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&buffer[at], &v, 2); };
  put16(0, 16);                           // record length
  put16(2, 4096);                         // page size
  put16(4, 2);                            // keys
  put16(10, kFileFlagSpecifyKeyNumbers);  // key numbers come from the specs
  put16(16 + 0, 1);                       // key 0: code, 8 bytes at position 1
  put16(16 + 2, 8);
  // Key 0 is unique and not modifiable, because it sets none of those flags.
  put16(16 + 4, key_flag::kExtendedType);
  buffer[16 + 10] = extended_type::kString;
  buffer[16 + 14] = 0;
  put16(32 + 0, 9);  // key 5, segment 1: signed amount at position 9, duplicates
  put16(32 + 2, 2);
  // `kSegmented` marks that the next entry continues this key, so key 5 has two segments while the
  // header counts 2 keys.
  put16(32 + 4, key_flag::kExtendedType | key_flag::kDuplicates | key_flag::kModifiable | key_flag::kSegmented);
  buffer[32 + 10] = extended_type::kInteger;
  buffer[32 + 14] = 5;
  put16(48 + 0, 11);  // key 5, segment 2: unsigned number at position 11
  put16(48 + 2, 4);
  put16(48 + 4, key_flag::kExtendedType | key_flag::kDuplicates | key_flag::kModifiable);
  buffer[48 + 10] = extended_type::kUnsignedBinary;

  Client c;
  const std::string path = dir.File("made.dat");
  // The create operation takes the new file's name from the key buffer.
  c.SetKey(path);
  uint32_t length = static_cast<uint32_t>(buffer.size());
  ASSERT_EQ(c.Call(kOpCreate, buffer.data(), &length, 0), status::kOk);
  length = static_cast<uint32_t>(buffer.size());
  // A second create on the same path, with key number -1, is refused because the file already
  // exists.
  EXPECT_EQ(c.Call(kOpCreate, buffer.data(), &length, -1), status::kFileExists);
  ASSERT_EQ(c.Open(path), status::kOk);
  // Inserts on key 5. A and B share the amount -5, so the number segment orders them: A with 0
  // comes before B with 1.
  ASSERT_EQ(c.Insert(LedgerRecord("B", -5, 1), 5), status::kOk);
  ASSERT_EQ(c.Insert(LedgerRecord("A", -5, 0), 5), status::kOk);
  EXPECT_EQ(c.Codes(5), (std::vector<std::string>{"A", "B"}));
  // No key 1 was defined, because the key numbers jump from 0 to 5.
  EXPECT_EQ(c.Get(kOpGetFirst, 1), status::kInvalidKeyNumber);

  std::vector<uint8_t> stat(512);
  length = static_cast<uint32_t>(stat.size());
  ASSERT_EQ(c.Call(kOpStat, stat.data(), &length, -1), status::kOk);
  // Stat gives back exactly as many bytes as the create buffer had.
  ASSERT_EQ(length, buffer.size());
  std::vector<uint8_t> expected = buffer;
  // The stat header also carries the record count, 2, at byte 6.
  std::memcpy(&expected[6], "\x02\0\0\0", 4);  // two records
  put16(2, 0);
  // These header bytes are not expected to match the create buffer, so they are zeroed in both
  // before the bytes are compared.
  for (size_t at : {2, 12, 14}) stat[at] = stat[at + 1] = expected[at] = expected[at + 1] = 0;  // page size etc.
  expected[48 + 14] = 5;  // every segment names its key
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(stat[i], expected[i]) << "byte " << i;
  c.Close();

  // A create buffer that promises more key entries than it holds.
  length = 16 + 16;
  c.SetKey(dir.File("short.dat"));
  EXPECT_EQ(c.Call(kOpCreate, buffer.data(), &length, 0), status::kDataBufferTooShort);
}

// Opening anything that is not a complete, valid file of the engine's own gives `kNotAFile` and
// leaves the client unopened. Opening a directory gives `kFileNotFound`.
TEST(EngineOpen, FilesThatAreNotOursGiveStatus30) {
  tallyx::testing::TempDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name);
  };
  // A real data file of ours cut short after its header.
  ASSERT_EQ(EngineCreateFile(dir.File("whole.dat"), LedgerDefinition()), status::kOk);
  // Reads a valid empty data file whole, so that truncated copies of it can be written below.
  std::string whole(std::filesystem::file_size(dir.File("whole.dat")), '\0');
  std::ifstream(dir.File("whole.dat"), std::ios::binary).read(whole.data(), static_cast<std::streamsize>(whole.size()));
  // A SQLite database that is not one of ours, and one that carries our id but no definition.
  auto sqlite_file = [&](const std::string& name, const char* sql) {
    // Return codes are ignored here, because the files are only fixtures for the open to refuse.
    sqlite3* db = nullptr;
    sqlite3_open(dir.File(name).c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return dir.File(name);
  };
  const std::string cases[] = {
      write("empty.dat", ""),
      write("text.dat", "This is not a data file at all, just some text that is long enough to look like one."),
      write("btrieve.dat", std::string("FC\0\0\0\0\0\0", 8) + std::string(4088, '\x01')),
      write("cut.dat", whole.substr(0, 200)),
      write("header-only.dat", whole.substr(0, 100)),
      sqlite_file("foreign.dat", "CREATE TABLE t(x); INSERT INTO t VALUES(1);"),
      sqlite_file("wal.dat", "PRAGMA journal_mode=WAL; CREATE TABLE t(x);"),
      sqlite_file("no-meta.dat", "PRAGMA application_id=1417167476; CREATE TABLE records(id, data);"),
      sqlite_file("bad-meta.dat",
                  "PRAGMA application_id=1417167476; CREATE TABLE tallyx_meta(name, value);"
                  "INSERT INTO tallyx_meta VALUES('format','tallyx-records'),('version',1),('record_length',16);"
                  "CREATE TABLE tallyx_keys(key_number, segment, offset, length, type, duplicates, modifiable);"
                  "INSERT INTO tallyx_keys VALUES(0,0,10,8,'string',0,0);"  // past the record end
                  "CREATE TABLE records(id INTEGER PRIMARY KEY, data, k0);"),
  };
  for (const std::string& path : cases) {
    Client c;
    EXPECT_EQ(c.Open(path), status::kNotAFile) << path;
    // After a refused open, the client has no open file for any later operation to use.
    EXPECT_EQ(c.Get(kOpGetFirst, 0), status::kFileNotOpen) << path;
  }
  // The refused open of the WAL-mode database does not leave a `-shm` file beside it.
  EXPECT_FALSE(std::filesystem::exists(dir.File("wal.dat-shm")));
  Client directory;
  EXPECT_EQ(directory.Open(dir.dir()), status::kFileNotFound);
}

// `EngineBtrCall` is called directly, to pass null pointers and corrupted position blocks that
// `Client` would never produce.
TEST(EngineCall, NullAndScribbledArgumentsAreRefused) {
  tallyx::testing::TempDir dir;
  const std::string path = dir.File("f.dat");
  ASSERT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
  Client c;
  ASSERT_EQ(c.Open(path), status::kOk);
  uint8_t data[64] = {};
  uint32_t length = sizeof data;
  uint8_t key[255] = {};
  // With no position block, a get finds no open file, and so does an open.
  EXPECT_EQ(EngineBtrCall(kOpGetFirst, nullptr, data, &length, key, 255, 0), status::kFileNotOpen);
  EXPECT_EQ(EngineBtrCall(kOpOpen, nullptr, data, &length, key, 255, 0), status::kFileNotOpen);
  // Once the block is valid, a missing length, data buffer or key buffer makes the call invalid.
  EXPECT_EQ(EngineBtrCall(kOpGetFirst, c.block.data(), data, nullptr, key, 255, 0), status::kInvalidOperation);
  EXPECT_EQ(EngineBtrCall(kOpGetFirst, c.block.data(), nullptr, &length, key, 255, 0), status::kInvalidOperation);
  EXPECT_EQ(EngineBtrCall(kOpGetFirst, c.block.data(), data, &length, nullptr, 255, 0), status::kInvalidOperation);
  // Open and create read the file name from the key buffer, so a null key buffer is reported as a
  // bad file name.
  EXPECT_EQ(EngineBtrCall(kOpOpen, c.block.data(), data, &length, nullptr, 255, 0), status::kInvalidFileName);
  EXPECT_EQ(EngineBtrCall(kOpCreate, nullptr, nullptr, nullptr, nullptr, 0, 0), status::kInvalidFileName);
  // A copy of a block whose file was closed, and random bytes, are not open files.
  Client copy = c;
  ASSERT_EQ(c.Close(), status::kOk);
  EXPECT_EQ(copy.Get(kOpGetFirst, 0), status::kFileNotOpen);
  // Overwrites the block with a fixed byte pattern, which still must not be taken for an open
  // file.
  for (size_t i = 0; i < copy.block.size(); ++i) copy.block[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(copy.Get(kOpGetFirst, 0), status::kFileNotOpen);
}

}  // namespace
}  // namespace tallyx::btrieve
