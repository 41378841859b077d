// Validation of file definitions and the Btrieve definition buffer; see definition_buffer.h.
#include "btrieve/definition_buffer.h"

#include <cstring>
#include <set>

namespace tallyx::btrieve {
namespace {

// Little-endian: bytes 0x10 0x01 read as 0x0110, that is 272.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only these widths are accepted for signed and unsigned segments; string segments may have any
// nonzero length.
bool IsIntegerLength(uint16_t length) { return length == 1 || length == 2 || length == 4 || length == 8; }

}  // namespace

// Checks run in order and the first failure is returned, so a definition with zero record length
// and no keys reports the record length.
int16_t ValidateDefinition(const FileDefinition& definition) {
  if (definition.record_length == 0) return status::kInvalidRecordLength;
  if (definition.keys.empty() || definition.keys.size() > kMaxKeyNumber + 1) return status::kInvalidKeyCount;
  std::set<int> numbers;
  for (const KeyDefinition& key : definition.keys) {
    // A repeated key number makes the set insert return false, and it is reported with the same
    // status as a bad key count.
    if (key.number < 0 || key.number > kMaxKeyNumber || !numbers.insert(key.number).second) {
      return status::kInvalidKeyCount;
    }
    if (key.segments.empty() || key.Length() > kMaxKeyLength) return status::kInvalidKeyLength;
    for (const KeySegment& segment : key.segments) {
      if (segment.length == 0) return status::kInvalidKeyLength;
      if (segment.type != SegmentType::kString && !IsIntegerLength(segment.length)) return status::kInvalidKeyLength;
      if (segment.type != SegmentType::kString && segment.type != SegmentType::kSigned &&
          segment.type != SegmentType::kUnsigned) {
        return status::kInvalidKeyLength;
      }
      // Offset and length are promoted to int before adding, so the sum cannot wrap; offset 8 with
      // length 4 needs a record length of at least 12.
      if (segment.offset + segment.length > definition.record_length) return status::kInvalidKeyPosition;
    }
  }
  return status::kOk;
}

// Record length and keys are overwritten before any check, so on a nonzero status `definition` may
// hold a partial result.
int16_t ParseDefinitionBuffer(const uint8_t* buffer, size_t length, FileDefinition* definition) {
  if (length < kFileHeaderSize) return status::kDataBufferTooShort;
  definition->record_length = ReadU16(buffer);
  definition->keys.clear();
  const int key_count = ReadU16(buffer + 4);
  const bool numbered = (ReadU16(buffer + 10) & kFileFlagSpecifyKeyNumbers) != 0;
  if (key_count == 0 || key_count > kMaxKeyNumber + 1) return status::kInvalidKeyCount;
  size_t at = kFileHeaderSize;
  for (int k = 0; k < key_count; ++k) {
    KeyDefinition key;
    // Without the numbering flag, keys are numbered 0, 1, 2 in buffer order; with it, byte 14 of
    // the key's first entry replaces the number.
    key.number = k;
    for (bool more = true; more;) {
      // Checked before every entry, so a segmented flag on the last entry yields 22 instead of a
      // read past the buffer.
      if (length < at + kKeyEntrySize) return status::kDataBufferTooShort;
      // Every valid segment is at least one byte, so a key with more segments than kMaxKeyLength
      // could never validate; stopping here bounds the loop.
      if (key.segments.size() > kMaxKeyLength) return status::kInvalidKeyLength;
      const uint8_t* entry = buffer + at;
      at += kKeyEntrySize;
      const uint16_t position = ReadU16(entry);
      const uint16_t flags = ReadU16(entry + 4);
      KeySegment segment;
      // Positions are 1-based; without this check, 0 would wrap to offset 65535.
      if (position == 0) return status::kInvalidKeyPosition;
      segment.offset = static_cast<uint16_t>(position - 1);
      segment.length = ReadU16(entry + 2);
      if ((flags & key_flag::kExtendedType) != 0) {
        switch (entry[10]) {
          case extended_type::kString: segment.type = SegmentType::kString; break;
          case extended_type::kInteger: segment.type = SegmentType::kSigned; break;
          case extended_type::kUnsignedBinary: segment.type = SegmentType::kUnsigned; break;
          default: return status::kInvalidKeyLength;
        }
      } else if ((flags & key_flag::kBinary) != 0) {
        return status::kInvalidKeyLength;
      }
      // Duplicates, modifiable and the key number come from the first segment only; later entries
      // contribute just their segmented flag.
      if (key.segments.empty()) {
        key.duplicates = (flags & key_flag::kDuplicates) != 0;
        key.modifiable = (flags & key_flag::kModifiable) != 0;
        if (numbered) key.number = entry[14];
      }
      key.segments.push_back(segment);
      more = (flags & key_flag::kSegmented) != 0;
    }
    definition->keys.push_back(std::move(key));
  }
  // Validation also checks the lengths and offsets that parsing leaves unchecked.
  return ValidateDefinition(*definition);
}

// There is one header plus one entry per segment: keys of 1 and 3 segments need 16 + 16 × 4 = 80
// bytes.
size_t DefinitionBufferSize(const FileDefinition& definition) {
  size_t size = kFileHeaderSize;
  for (const KeyDefinition& key : definition.keys) size += kKeyEntrySize * key.segments.size();
  return size;
}

// `out` must hold DefinitionBufferSize bytes; zeroing leaves unique values, null value, ACS and
// the reserved fields at 0.
void WriteDefinitionBuffer(const FileDefinition& definition, uint32_t record_count, uint8_t* out) {
  std::memset(out, 0, DefinitionBufferSize(definition));
  bool numbered = false;
  // The flag is set only when some key's number differs from its position: numbers 0 and 2 set it,
  // while 0 and 1 do not, and parsing then numbers those keys 0 and 1 again.
  for (size_t k = 0; k < definition.keys.size(); ++k) numbered |= definition.keys[k].number != static_cast<int>(k);
  WriteU16(out, definition.record_length);
  WriteU16(out + 2, 4096);
  WriteU16(out + 4, static_cast<uint16_t>(definition.keys.size()));
  WriteU32(out + 6, record_count);
  WriteU16(out + 10, numbered ? kFileFlagSpecifyKeyNumbers : 0);
  uint8_t* entry = out + kFileHeaderSize;
  for (const KeyDefinition& key : definition.keys) {
    for (size_t s = 0; s < key.segments.size(); ++s, entry += kKeyEntrySize) {
      const KeySegment& segment = key.segments[s];
      uint16_t flags = key_flag::kExtendedType;
      if (key.duplicates) flags |= key_flag::kDuplicates;
      if (key.modifiable) flags |= key_flag::kModifiable;
      // This marks every segment but the last, which is how ParseDefinitionBuffer groups entries
      // back into keys.
      if (s + 1 < key.segments.size()) flags |= key_flag::kSegmented;
      WriteU16(entry, static_cast<uint16_t>(segment.offset + 1));
      WriteU16(entry + 2, segment.length);
      WriteU16(entry + 4, flags);
      // Every entry carries the extended-type flag, so parsing reads this byte and never reaches
      // the binary-flag refusal.
      entry[10] = segment.type == SegmentType::kString   ? extended_type::kString
                  : segment.type == SegmentType::kSigned ? extended_type::kInteger
                                                         : extended_type::kUnsignedBinary;
      // This is written on every entry, but parsing reads it only from a key's first entry, and
      // only when the numbering flag is set.
      entry[14] = static_cast<uint8_t>(key.number);
    }
  }
}

}  // namespace tallyx::btrieve
