// BFile: one record-manager file. It owns a position block, a key buffer and the last status, and issues
// every record-manager call of the program; the Pastel file classes derive from it and supply the record
// buffer. Nothing here raises, retries or waits: every result is a status.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "btrieve/btrieve.h"

namespace tallyx::pastel {

class BFile {
 public:
  explicit BFile(btrieve::BtrCallFn btrcall) : btrcall_(btrcall) {}
  virtual ~BFile();
  BFile(const BFile&) = delete;
  BFile& operator=(const BFile&) = delete;

  void Init();
  void SetFileName(std::string_view path);
  void SetDataBuffer(uint8_t* buffer) { DataBuffer = buffer; }
  void SetDataLength(int16_t n) { DataLength = n; }
  int16_t SetKeyNumber(int16_t n);
  void ClearKey() { KeyBuffer.fill(0); }
  void SetKeyBytes(const void* source, int start, int count);

  int16_t Open();
  int16_t Close();
  int16_t GetFirst() { return Call(btrieve::kOpGetFirst); }
  int16_t GetEqual() { return Call(static_cast<uint16_t>(btrieve::kOpGetEqual + LockBias)); }
  int16_t GetNext() { return Call(btrieve::kOpGetNext); }
  int16_t GetGreaterOrEqual() { return Call(btrieve::kOpGetGreaterOrEqual); }
  int16_t Insert() { return Call(btrieve::kOpInsert); }
  int16_t Update();
  int16_t GetStatus() const { return Status; }
  int16_t BeginTransaction();
  int16_t EndTransaction();
  int16_t AbortTransaction();
  int32_t RecordLength() { return Stat().first; }
  int32_t RecordCount() { return Stat().second; }
  // The number of records, with the status of the stat operation: a failed stat must not read as an empty
  // file.
  int16_t CountRecords(int32_t* count);
  const std::string& GetFileName() const { return FileName; }
  bool IsInTransaction() const { return InTransaction; }

  int16_t Status = 0;
  bool IsOpen = false;
  std::string FileName;
  int16_t DataLength = 0;
  int16_t KeyNumber = 0;
  uint8_t* DataBuffer = nullptr;
  int16_t LockBias = 0;
  bool InTransaction = false;
  int16_t UpdateStatus = 0;
  std::array<uint8_t, btrieve::kMaxKeyLength> KeyBuffer{};
  std::array<uint8_t, btrieve::kPositionBlockSize> PositionBlock{};

 protected:
  int16_t Call(uint16_t operation);

 private:
  std::pair<int32_t, int32_t> Stat();

  btrieve::BtrCallFn btrcall_;
};

// The text of a record-manager status for messages: codes 1 to 39 as Btrieve documents them, 84 and 85
// "Record locked", anything else empty.
std::string StatusText(int status);

}  // namespace tallyx::pastel
