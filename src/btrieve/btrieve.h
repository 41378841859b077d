// The record-manager contract: the single entry point BTRCALL with Btrieve's operation codes and status
// codes. Everything above this layer reads and writes Pastel data only through a BtrCallFn: the installed
// WBTRV32.DLL on a Windows installation, the embedded engine (engine.h) everywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyx::btrieve {

inline constexpr int kPositionBlockSize = 128;
inline constexpr int kMaxKeyLength = 255;

enum Operation : uint16_t {
  kOpOpen = 0,
  kOpClose = 1,
  kOpInsert = 2,
  kOpUpdate = 3,
  kOpGetEqual = 5,
  kOpGetNext = 6,
  kOpGetGreaterOrEqual = 9,
  kOpGetFirst = 12,
  kOpCreate = 14,
  kOpStat = 15,
  kOpEndTransaction = 20,
  kOpAbortTransaction = 21,
  kOpBeginConcurrentTransaction = 1019,
};

// Btrieve status codes this program meets.
namespace status {
inline constexpr int16_t kOk = 0;
inline constexpr int16_t kInvalidOperation = 1;
inline constexpr int16_t kIoError = 2;
inline constexpr int16_t kFileNotOpen = 3;
inline constexpr int16_t kKeyNotFound = 4;
inline constexpr int16_t kDuplicateKey = 5;
inline constexpr int16_t kInvalidKeyNumber = 6;
inline constexpr int16_t kKeyNumberChanged = 7;
inline constexpr int16_t kInvalidPositioning = 8;
inline constexpr int16_t kEndOfFile = 9;
inline constexpr int16_t kKeyNotModifiable = 10;
inline constexpr int16_t kInvalidFileName = 11;
inline constexpr int16_t kFileNotFound = 12;
inline constexpr int16_t kDiskFull = 18;
inline constexpr int16_t kManagerInactive = 20;
inline constexpr int16_t kKeyBufferTooShort = 21;
inline constexpr int16_t kDataBufferTooShort = 22;
inline constexpr int16_t kCannotCreate = 25;
inline constexpr int16_t kInvalidKeyCount = 26;
inline constexpr int16_t kInvalidKeyPosition = 27;
inline constexpr int16_t kInvalidRecordLength = 28;
inline constexpr int16_t kInvalidKeyLength = 29;
inline constexpr int16_t kNotAFile = 30;
inline constexpr int16_t kTransactionError = 36;
inline constexpr int16_t kTransactionActive = 37;
inline constexpr int16_t kNoTransaction = 39;
inline constexpr int16_t kFileExists = 59;
inline constexpr int16_t kRecordLocked = 84;
inline constexpr int16_t kFileLocked = 85;
}  // namespace status

// BTRCALL's C signature: operation, 128-byte position block, data buffer, data length (in/out), key buffer,
// key buffer length, key number; returns the status.
#ifdef _WIN32
#define TALLYX_BTRCALL_CONV __stdcall
#else
#define TALLYX_BTRCALL_CONV
#endif
using BtrCallFn = int16_t(TALLYX_BTRCALL_CONV*)(uint16_t operation, void* position_block, void* data_buffer,
                                                uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                                int8_t key_number);

// Key definitions, for creating files.
enum class SegmentType : uint8_t {
  kString,    // compared bytewise
  kSigned,    // little-endian two's complement integer of 1, 2, 4 or 8 bytes
  kUnsigned,  // little-endian unsigned integer of 1, 2, 4 or 8 bytes
};

struct KeySegment {
  uint16_t offset = 0;  // 0-based offset in the record
  uint16_t length = 0;
  SegmentType type = SegmentType::kString;
};

struct KeyDefinition {
  int number = 0;  // key numbers may have gaps
  std::vector<KeySegment> segments;
  bool duplicates = false;
  bool modifiable = true;

  int Length() const {
    int n = 0;
    for (const KeySegment& s : segments) n += s.length;
    return n;
  }
};

struct FileDefinition {
  uint16_t record_length = 0;
  std::vector<KeyDefinition> keys;
};

}  // namespace tallyx::btrieve
