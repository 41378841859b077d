// Test helpers for the embedded record manager: one open file seen through BTRCALL, as the data layer
// drives it, and a small file layout shared by the engine's tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"

namespace tallyx::btrieve::testing {

// Records of 16 bytes: an 8-byte code (key 0: unique, not modifiable), a signed 16-bit amount at 8 (key 1:
// duplicates), an unsigned 32-bit number at 10 and 2 spare bytes. Key 4 (numbers have a gap) is the number
// followed by the code's first two bytes, with duplicates.
inline FileDefinition LedgerDefinition() {
  FileDefinition d;
  d.record_length = 16;
  d.keys.push_back({0, {{0, 8, SegmentType::kString}}, false, false});
  d.keys.push_back({1, {{8, 2, SegmentType::kSigned}}, true, true});
  d.keys.push_back({4, {{10, 4, SegmentType::kUnsigned}, {0, 2, SegmentType::kString}}, true, true});
  return d;
}

inline std::string LedgerRecord(const std::string& code, int16_t amount, uint32_t number = 0) {
  std::string r(16, '\0');
  std::memcpy(r.data(), code.data(), std::min<size_t>(code.size(), 8));
  for (int i = 0; i < 2; ++i) r[8 + i] = static_cast<char>(static_cast<uint16_t>(amount) >> (8 * i));
  for (int i = 0; i < 4; ++i) r[10 + i] = static_cast<char>(number >> (8 * i));
  return r;
}

inline std::string Code(const std::string& record) { return std::string(record.c_str(), strnlen(record.data(), 8)); }

// Little-endian bytes of an integer, as a key value in record form.
template <typename T>
std::string Bytes(T value) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &value, sizeof(T));
  return s;
}

class Client {
 public:
  std::array<uint8_t, kPositionBlockSize> block{};
  std::array<uint8_t, kMaxKeyLength> key{};
  uint8_t key_length = kMaxKeyLength;

  int16_t Call(uint16_t operation, void* data, uint32_t* length, int8_t key_number) {
    return EngineBtrCall(operation, block.data(), data, length, key.data(), key_length, key_number);
  }

  int16_t Open(const std::string& path) {
    key.fill(0);
    std::memcpy(key.data(), path.data(), std::min(path.size(), key.size() - 1));
    char owner[16] = {};
    uint32_t length = 0;
    return Call(kOpOpen, owner, &length, 0);
  }

  int16_t Close() {
    uint32_t length = 0;
    return Call(kOpClose, nullptr, &length, 0);
  }

  int16_t Insert(std::string record, int8_t key_number = 0) {
    uint32_t length = static_cast<uint32_t>(record.size());
    return Call(kOpInsert, record.data(), &length, key_number);
  }

  int16_t Update(std::string record, int8_t key_number = 0) {
    uint32_t length = static_cast<uint32_t>(record.size());
    return Call(kOpUpdate, record.data(), &length, key_number);
  }

  void SetKey(const std::string& value) {
    key.fill(0);
    std::memcpy(key.data(), value.data(), value.size());
  }

  // A get operation into a buffer of `buffer_size` bytes; `record` receives what the call returned.
  int16_t Get(uint16_t operation, int8_t key_number, std::string* record = nullptr, uint32_t buffer_size = 64) {
    std::string buffer(buffer_size, '\xee');
    uint32_t length = buffer_size;
    const int16_t s = Call(operation, buffer.data(), &length, key_number);
    if (record != nullptr) *record = buffer.substr(0, length);
    return s;
  }

  // Codes of the records from get first through get next on `key_number`.
  std::vector<std::string> Codes(int8_t key_number) {
    std::vector<std::string> codes;
    std::string record;
    for (int16_t s = Get(kOpGetFirst, key_number, &record); s == status::kOk;
         s = Get(kOpGetNext, key_number, &record)) {
      codes.push_back(Code(record));
    }
    return codes;
  }
};

}  // namespace tallyx::btrieve::testing
