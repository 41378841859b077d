/*
 * Tests BFile against FakeManager, a static function passed in as the record manager's call entry.
 * It logs the operation, length, key number and key text of each call, and answers with the
 * scripted next_status and next_length. That state is static and shared by every test, so SetUp
 * resets it. The fixture's 604-byte buffer matches the record length the fake reports for a stat.
 */
#include "pastel/bfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tallyx::pastel {
namespace {

// A record manager that records its calls and answers from a script.
struct FakeManager {
  struct Call {
    uint16_t operation;
    uint32_t length;
    int8_t key_number;
    std::string key;
  };
  static inline std::vector<Call> calls;
  static inline int16_t next_status = 0;
  // A nonzero value overwrites the length BFile passed in, so a test can check that BFile keeps
  // what the manager returns.
  static inline uint32_t next_length = 0;  // 0 leaves the length as passed

  static int16_t TALLYX_BTRCALL_CONV BtrCall(uint16_t operation, void*, void* data, uint32_t* length, void* key,
                                             uint8_t, int8_t key_number) {
    // The key is read as a C string, so Open must leave a NUL-terminated file name in the key
    // buffer.
    calls.push_back({operation, *length, key_number, std::string(static_cast<const char*>(key))});
    // A successful stat writes a 2-byte record length at offset 0 and a 4-byte record count at
    // offset 6. A failing stat writes nothing.
    if (operation == btrieve::kOpStat && next_status == 0) {
      const int16_t record_length = 604;
      const int32_t count = 42;
      std::memcpy(data, &record_length, 2);
      std::memcpy(static_cast<uint8_t*>(data) + 6, &count, 4);
    }
    if (next_length) *length = next_length;
    return next_status;
  }
  static void Reset() {
    calls.clear();
    next_status = 0;
    next_length = 0;
  }
};

class BFileTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeManager::Reset(); }
  BFile file_{&FakeManager::BtrCall};
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(604);
};

TEST_F(BFileTest, RefusesLocallyWithoutARecordBuffer) {
  file_.Init();
  // Without a data buffer the call is refused with -1, both returned and stored as the status, and
  // the manager is never reached.
  EXPECT_EQ(file_.GetFirst(), -1);
  EXPECT_EQ(file_.GetStatus(), -1);
  EXPECT_TRUE(FakeManager::calls.empty());
}

TEST_F(BFileTest, OpenWithoutANameLeavesTheStatusAlone) {
  file_.Init();
  file_.SetDataBuffer(buffer_.data());
  file_.Status = 7;
  // Without a file name Open returns -1 and never calls the manager, so the earlier status of 7
  // survives.
  EXPECT_EQ(file_.Open(), -1);
  EXPECT_EQ(file_.GetStatus(), 7);
  EXPECT_TRUE(FakeManager::calls.empty());
}

TEST_F(BFileTest, OpenPassesTheNameInTheKeyBufferAndNormalMode) {
  file_.Init();
  file_.SetFileName("/data/demo/accmas.dat");
  file_.SetDataBuffer(buffer_.data());
  file_.SetDataLength(604);
  file_.SetKeyNumber(0);
  EXPECT_EQ(file_.Open(), 0);
  EXPECT_TRUE(file_.IsOpen);
  ASSERT_EQ(FakeManager::calls.size(), 1u);
  EXPECT_EQ(FakeManager::calls[0].operation, btrieve::kOpOpen);
  EXPECT_EQ(FakeManager::calls[0].key, "/data/demo/accmas.dat");
  EXPECT_EQ(FakeManager::calls[0].key_number, 0);
  FakeManager::next_status = 3;
  file_.Close();
  // IsOpen is cleared even though the close failed with status 3.
  EXPECT_FALSE(file_.IsOpen);  // whatever the status
}

TEST_F(BFileTest, KeepsTheLengthTheManagerReturns) {
  file_.Init();
  file_.SetDataBuffer(buffer_.data());
  file_.SetDataLength(604);
  FakeManager::next_length = 589;
  file_.GetFirst();
  // The manager cut the length from 604 to 589. BFile keeps 589 and passes it on the next call.
  EXPECT_EQ(file_.DataLength, 589);
  FakeManager::next_length = 0;
  file_.GetNext();
  EXPECT_EQ(FakeManager::calls.back().length, 589u);
}

TEST_F(BFileTest, SetKeyNumberReturnsThePreviousNumber) {
  file_.Init();
  EXPECT_EQ(file_.SetKeyNumber(2), 0);
  EXPECT_EQ(file_.SetKeyNumber(0), 2);
}

TEST_F(BFileTest, SetKeyBytesBuildsSegmentsAndIgnoresNoSource) {
  file_.Init();
  const int16_t category = 81;
  // The key is built from segments: a 2-byte category at offset 0 and a 7-character code at offset
  // 2. A null source, or an offset outside the key buffer, writes nothing.
  file_.SetKeyBytes(&category, 0, 2);
  file_.SetKeyBytes("1000000", 2, 7);
  file_.SetKeyBytes(nullptr, 0, 9);
  file_.SetKeyBytes("x", 300, 1);  // outside the key buffer: nothing
  EXPECT_EQ(file_.KeyBuffer[0], 81);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file_.KeyBuffer.data()) + 2, 7), "1000000");
}

TEST_F(BFileTest, TransactionFlagFollowsTheStatus) {
  file_.Init();
  file_.SetDataBuffer(buffer_.data());
  FakeManager::next_status = 37;
  // A failing begin returns the manager's status and leaves the transaction flag clear.
  EXPECT_EQ(file_.BeginTransaction(), 37);
  EXPECT_FALSE(file_.IsInTransaction());
  FakeManager::next_status = 0;
  file_.BeginTransaction();
  EXPECT_TRUE(file_.IsInTransaction());
  EXPECT_EQ(FakeManager::calls.back().operation, btrieve::kOpBeginConcurrentTransaction);
  file_.AbortTransaction();
  EXPECT_FALSE(file_.IsInTransaction());
}

TEST_F(BFileTest, StatGivesLengthAndCountOrZero) {
  file_.Init();
  file_.Status = 5;
  // A stat is sent with key number -1 and does not change Status.
  EXPECT_EQ(file_.RecordLength(), 604);
  EXPECT_EQ(file_.RecordCount(), 42);
  EXPECT_EQ(file_.GetStatus(), 5);  // stat does not change the status
  EXPECT_EQ(FakeManager::calls.back().key_number, -1);
  FakeManager::next_status = 3;
  // A failing stat gives 0 for both the length and the count.
  EXPECT_EQ(file_.RecordLength(), 0);
  EXPECT_EQ(file_.RecordCount(), 0);
}

TEST_F(BFileTest, UpdateKeepsItsOwnStatus) {
  file_.Init();
  file_.SetDataBuffer(buffer_.data());
  FakeManager::next_status = 8;
  // The result of Update is also kept in UpdateStatus, apart from Status.
  EXPECT_EQ(file_.Update(), 8);
  EXPECT_EQ(file_.UpdateStatus, 8);
}

TEST(StatusText, CoversTheDocumentedCodes) {
  // Codes 84 and 85 share one text. Codes 0, 40 and 100 give an empty string, and 17 and 36 give a
  // single space.
  EXPECT_EQ(StatusText(84), "Record locked");
  EXPECT_EQ(StatusText(85), "Record locked");
  EXPECT_EQ(StatusText(0), "");
  EXPECT_EQ(StatusText(40), "");
  EXPECT_EQ(StatusText(100), "");
  EXPECT_EQ(StatusText(17), " ");
  EXPECT_EQ(StatusText(36), " ");
  EXPECT_EQ(StatusText(12), "The MicroKernel cannot find the specified file");
  EXPECT_EQ(StatusText(39), "A Begin Transaction operation must precede an End/Abort Transaction operation");
  EXPECT_EQ(StatusText(2), "The application encountered an I/O error ");
}

}  // namespace
}  // namespace tallyx::pastel
