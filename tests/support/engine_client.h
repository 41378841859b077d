// Test helpers for the embedded record manager: one open file seen through BTRCALL, as the data layer
// drives it, and a small file layout shared by the engine's tests.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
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
    std::string record;
    if (Get(kOpGetFirst, key_number, &record) != status::kOk) return {};
    std::vector<std::string> codes{Code(record)};
    for (const std::string& code : Rest(key_number)) codes.push_back(code);
    return codes;
  }

  // Codes of the records from get next on `key_number` until it fails; `last` receives that status.
  std::vector<std::string> Rest(int8_t key_number, int16_t* last = nullptr) {
    std::vector<std::string> codes;
    std::string record;
    int16_t s;
    while ((s = Get(kOpGetNext, key_number, &record)) == status::kOk) codes.push_back(Code(record));
    if (last != nullptr) *last = s;
    return codes;
  }
};

// A walk broken by a write. The file holds A10 to A60 (each with its number as amount); the walk on
// `key_number` stands on A20 after get first and one get next; `write` then changes the file through
// `other` (a handle on it) or straight through SQLite, and the walk's further get nexts return `rest`.
struct BrokenWalk {
  const char* name;
  int8_t key_number;
  std::function<int16_t(Client& other, const std::string& path)> write;
  std::vector<std::string> rest;
};

inline std::vector<std::string> BrokenWalkRecords() {
  std::vector<std::string> records;
  for (int16_t n = 10; n <= 60; n += 10) records.push_back(LedgerRecord("A" + std::to_string(n), n));
  return records;
}

// Makes the file at `path`, opens `walker` on it and stands it on A20 of `walk`'s key.
inline void StartBrokenWalk(Client& walker, const std::string& path, const BrokenWalk& walk) {
  ASSERT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
  ASSERT_EQ(walker.Open(path), status::kOk);
  for (const std::string& record : BrokenWalkRecords()) ASSERT_EQ(walker.Insert(record), status::kOk);
  std::string record;
  ASSERT_EQ(walker.Get(kOpGetFirst, walk.key_number), status::kOk);
  ASSERT_EQ(walker.Get(kOpGetNext, walk.key_number, &record), status::kOk);
  ASSERT_EQ(Code(record), "A20");
}

// The walk's further get nexts return `rest` and then the end of the file.
inline void FinishBrokenWalk(Client& walker, const BrokenWalk& walk) {
  int16_t last = status::kOk;
  EXPECT_EQ(walker.Rest(walk.key_number, &last), walk.rest);
  EXPECT_EQ(last, status::kEndOfFile);
}

inline std::vector<BrokenWalk> BrokenWalks() {
  auto update = [](const char* code, int16_t amount) {
    return [=](Client& other, const std::string&) {
      other.SetKey(code);
      const int16_t s = other.Get(kOpGetEqual, 0);
      return s != status::kOk ? s : other.Update(LedgerRecord(code, amount));
    };
  };
  auto remove = [](const char* code) {
    return [=](Client&, const std::string& path) -> int16_t {
      sqlite3* db = nullptr;
      std::string key(8, '\0');
      std::memcpy(key.data(), code, std::strlen(code));
      int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "DELETE FROM records WHERE k0=?1", -1, &stmt, nullptr);
        sqlite3_bind_blob(stmt, 1, key.data(), 8, SQLITE_STATIC);
        if (rc == SQLITE_OK)
          rc = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) == 1 ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_finalize(stmt);
      }
      sqlite3_close(db);
      return rc == SQLITE_OK ? status::kOk : status::kIoError;
    };
  };
  using Codes = std::vector<std::string>;
  return {
      {"an insert ahead", 0, [](Client& other, const std::string&) { return other.Insert(LedgerRecord("A35", 35)); },
       Codes{"A30", "A35", "A40", "A50", "A60"}},
      {"an insert behind", 0, [](Client& other, const std::string&) { return other.Insert(LedgerRecord("A15", 15)); },
       Codes{"A30", "A40", "A50", "A60"}},
      {"an insert after the last record", 0,
       [](Client& other, const std::string&) { return other.Insert(LedgerRecord("B", 1)); },
       Codes{"A30", "A40", "A50", "A60", "B"}},
      {"a duplicate of the current value", 1,
       [](Client& other, const std::string&) { return other.Insert(LedgerRecord("B", 20)); },
       Codes{"B", "A30", "A40", "A50", "A60"}},
      {"an update that moves a record from ahead to behind", 1, update("A50", 5), Codes{"A30", "A40", "A60"}},
      {"an update that moves a record from behind to ahead", 1, update("A10", 45),
       Codes{"A30", "A40", "A10", "A50", "A60"}},
      {"a delete ahead", 0, remove("A40"), Codes{"A30", "A50", "A60"}},
      {"a delete of the last record", 0, remove("A60"), Codes{"A30", "A40", "A50"}},
  };
}

}  // namespace tallyx::btrieve::testing
