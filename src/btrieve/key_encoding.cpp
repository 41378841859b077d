// Turns key segments into order-preserving bytes; see key_encoding.h.
#include "btrieve/key_encoding.h"

#include <cstring>

namespace tallyx::btrieve {
namespace {

void AppendSegment(const KeySegment& segment, const uint8_t* bytes, std::string* out) {
  const size_t start = out->size();
  out->resize(start + segment.length);
  char* dest = out->data() + start;
  // Strings are copied unchanged, since their bytes already compare in key order.
  if (segment.type == SegmentType::kString) {
    std::memcpy(dest, bytes, segment.length);
    return;
  }
  // Little-endian in the record, most significant byte first in the index.
  for (size_t i = 0; i < segment.length; ++i) dest[i] = static_cast<char>(bytes[segment.length - 1 - i]);
  // Flipping the top bit puts negatives below positives. For a 2-byte -1 (FF FF) the result is 7F
  // FF; for 1 (01 00) it is 00 01 and then 80 01, so -1 sorts first.
  if (segment.type == SegmentType::kSigned) dest[0] = static_cast<char>(static_cast<uint8_t>(dest[0]) ^ 0x80u);
}

}  // namespace

void EncodeRecordKey(const KeyDefinition& key, const uint8_t* record, std::string* out) {
  out->clear();
  // Each segment is read at its own offset in the record.
  for (const KeySegment& segment : key.segments) AppendSegment(segment, record + segment.offset, out);
}

void EncodeKeyValue(const KeyDefinition& key, const uint8_t* value, std::string* out) {
  out->clear();
  for (const KeySegment& segment : key.segments) {
    AppendSegment(segment, value, out);
    // The record form packs segments back to back, so offsets are ignored and the pointer simply
    // advances.
    value += segment.length;
  }
}

void ExtractKeyValue(const KeyDefinition& key, const uint8_t* record, uint8_t* out) {
  for (const KeySegment& segment : key.segments) {
    std::memcpy(out, record + segment.offset, segment.length);
    out += segment.length;
  }
}

}  // namespace tallyx::btrieve
