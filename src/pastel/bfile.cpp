/*
 * Every record-manager request goes through Call, which passes the position block, data buffer and
 * length, key buffer and key number to the supplied btrcall, then keeps the status and the length
 * that comes back. A data buffer must be set before any call; Open also needs SetFileName first,
 * since it passes the name in the key buffer. LockBias is added only to GetEqual and
 * BeginTransaction. The stat routines call btrcall directly with their own buffers, so they leave
 * Status, DataBuffer and DataLength alone.
 */
#include "pastel/bfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::pastel {

BFile::~BFile() = default;

// Forgets the file and buffer, but leaves Status and UpdateStatus as they were.
void BFile::Init() {
  FileName.clear();
  PositionBlock.fill(0);
  KeyBuffer.fill(0);
  DataBuffer = nullptr;
  DataLength = 0;
  KeyNumber = 0;
  LockBias = 0;
  IsOpen = false;
  InTransaction = false;
}

void BFile::SetFileName(std::string_view path) {
  std::string name = platform::ShortPathName(path);
  // When the short form comes back blank, a path with a space asks for ShortPathName again, and
  // any other path is used as given.
  if (name.find_first_not_of(" \t") == std::string::npos) {  // empty after trimming
    name = path.find(' ') != std::string_view::npos ? platform::ShortPathName(path) : std::string(path);
  }
  // The stored name is cut to 255 characters.
  if (name.size() > 255) name.resize(255);
  FileName = std::move(name);
}

int16_t BFile::SetKeyNumber(int16_t n) {
  const int16_t previous = KeyNumber;
  KeyNumber = n;
  return previous;
}

void BFile::SetKeyBytes(const void* source, int start, int count) {
  // Requests that are null, non-positive or start past the buffer are ignored. Otherwise the count
  // is clipped at the buffer's end: starting two bytes from the end with a count of 5 copies only
  // 2 bytes.
  if (source == nullptr || start < 0 || count <= 0 || start >= static_cast<int>(KeyBuffer.size())) return;
  count = std::min(count, static_cast<int>(KeyBuffer.size()) - start);
  std::memcpy(KeyBuffer.data() + start, source, static_cast<size_t>(count));
}

int16_t BFile::Call(uint16_t operation) {
  // Without a data buffer, Call sets and returns -1 and never calls the record manager.
  if (DataBuffer == nullptr) {
    Status = -1;
    return Status;
  }
  // DataLength is 16-bit signed, so it is read as unsigned and a length above 32767 passes as its
  // real size. The returned length is narrowed back to int16 afterwards.
  uint32_t length = static_cast<uint16_t>(DataLength);
  Status = btrcall_(operation, PositionBlock.data(), DataBuffer, &length, KeyBuffer.data(),
                    static_cast<uint8_t>(KeyBuffer.size()), static_cast<int8_t>(KeyNumber));
  DataLength = static_cast<int16_t>(length);
  return Status;
}

int16_t BFile::Open() {
  if (FileName.empty()) return -1;
  KeyBuffer.fill(0);
  // The name is copied into a zeroed key buffer and stops one byte short of its end, so it is
  // always zero-terminated. Longer names are cut.
  std::memcpy(KeyBuffer.data(), FileName.data(), std::min(FileName.size(), KeyBuffer.size() - 1));
  const int16_t result = Call(btrieve::kOpOpen);
  // IsOpen is set only on success; Close clears it whatever the status.
  if (result == 0) IsOpen = true;
  return result;
}

int16_t BFile::Close() {
  const int16_t result = Call(btrieve::kOpClose);
  IsOpen = false;
  return result;
}

int16_t BFile::Update() {
  // UpdateStatus keeps the last update's result apart from Status, which every later call
  // overwrites.
  UpdateStatus = 0;
  UpdateStatus = Call(btrieve::kOpUpdate);
  return UpdateStatus;
}

int16_t BFile::BeginTransaction() {
  const int16_t result = Call(static_cast<uint16_t>(btrieve::kOpBeginConcurrentTransaction + LockBias));
  // InTransaction is true only when the begin succeeded; End and Abort clear it even when they
  // fail.
  InTransaction = result == 0;
  return result;
}

int16_t BFile::EndTransaction() {
  const int16_t result = Call(btrieve::kOpEndTransaction);
  InTransaction = false;
  return result;
}

int16_t BFile::AbortTransaction() {
  const int16_t result = Call(btrieve::kOpAbortTransaction);
  InTransaction = false;
  return result;
}

int16_t BFile::CountRecords(int32_t* count) {
  // Key number -1 with a 4521-byte buffer; the record count is read from bytes 6 to 9 of what
  // comes back.
  std::vector<uint8_t> buffer(4521, 0);
  std::array<uint8_t, btrieve::kMaxKeyLength> scratch{};
  uint32_t length = static_cast<uint32_t>(buffer.size());
  const int16_t result = btrcall_(btrieve::kOpStat, PositionBlock.data(), buffer.data(), &length, scratch.data(),
                                  static_cast<uint8_t>(scratch.size()), -1);
  *count = 0;
  if (result == 0) std::memcpy(count, buffer.data() + 6, sizeof *count);
  return result;
}

std::pair<int32_t, int32_t> BFile::Stat() {
  std::vector<uint8_t> buffer(4521, 0);
  std::array<uint8_t, btrieve::kMaxKeyLength> scratch{};
  uint32_t length = static_cast<uint32_t>(buffer.size());
  const int16_t result = btrcall_(btrieve::kOpStat, PositionBlock.data(), buffer.data(), &length, scratch.data(),
                                  static_cast<uint8_t>(scratch.size()), -1);
  // On failure both values are 0, which RecordLength and RecordCount cannot tell from an empty
  // file.
  if (result != 0) return {0, 0};
  int16_t record_length = 0;
  int32_t record_count = 0;
  std::memcpy(&record_length, buffer.data(), sizeof record_length);
  std::memcpy(&record_count, buffer.data() + 6, sizeof record_count);
  return {record_length, record_count};
}

std::string StatusText(int status) {
  static const char* const kTexts[] = {
      "The operation parameter is invalid",
      "The application encountered an I/O error ",
      "The file is not open",
      "The application cannot find the key value",
      "The record has a key field containing a duplicate key value ",
      "The key number parameter is invalid",
      "The key number has changed",
      "The current positioning is invalid",
      "The operation encountered the end-of-file",
      "The key field is not modifiable",
      "The specified filename is invalid",
      "The MicroKernel cannot find the specified file",
      "The MicroKernel could not open the extension file for an extended file",
      "The MicroKernel cannot create or open the pre-image file",
      "The application encountered an I/O error during pre-imaging",
      "The application encountered an expansion error",
      " ",
      "The disk is full",
      "The application encountered an unrecoverable error",
      "The MicroKernel or Btrieve Requester is inactive",
      "The key buffer parameter is too short",
      "The data buffer parameter is too short",
      "The position block parameter is not 128 bytes long",
      "The page size or data buffer size is invalid",
      "The application cannot create the specified file",
      "The number of keys specified is invalid",
      "The key position is invalid",
      "The record length is invalid",
      "The key length is invalid",
      "The file specified is not a MicroKernel file",
      "The file is already extended",
      "The file cannot be extended",
      "The MicroKernel cannot unload",
      "The specified extension name is invalid",
      "The application encountered a directory error",
      " ",
      "Another transaction is active",
      "The MicroKernel encountered a transaction control file I/O error",
      "A Begin Transaction operation must precede an End/Abort Transaction operation",
  };
  // Status n maps to entry n-1. The entries for 17 and 36 hold a single blank.
  if (status >= 1 && status <= 39) return kTexts[status - 1];
  if (status == 84 || status == 85) return "Record locked";
  return {};
}

}  // namespace tallyx::pastel
