// File definitions: their validation, and Btrieve's binary definition buffer, which the create
// operation (14) reads and the stat operation (15) writes. The buffer is a 16-byte file header followed by one
// 16-byte key entry per key segment:
//   file header: record length u16 @0, page size u16 @2, number of keys u16 @4, record count u32 @6 (stat
//              only), file flags u16 @10, reserved @12, unused pages u16 @14;
//   key entry:  position u16 @0 (1-based), length u16 @2, flags u16 @4, unique values u32 @6 (stat only),
//              extended type u8 @10, null value u8 @11, reserved @12, key number u8 @14, ACS number u8 @15.
// Segments of one key follow each other, every one but the last flagged "segmented". Key numbers are
// consecutive from 0 unless the file flags ask for the numbers given in the key entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

inline constexpr int kFileHeaderSize = 16;
inline constexpr int kKeyEntrySize = 16;
inline constexpr int kMaxKeyNumber = 118;

namespace key_flag {
inline constexpr uint16_t kDuplicates = 0x0001;
inline constexpr uint16_t kModifiable = 0x0002;
inline constexpr uint16_t kBinary = 0x0004;
inline constexpr uint16_t kSegmented = 0x0010;
inline constexpr uint16_t kExtendedType = 0x0100;
}  // namespace key_flag

inline constexpr uint16_t kFileFlagSpecifyKeyNumbers = 0x0400;

namespace extended_type {
inline constexpr uint8_t kString = 0;
inline constexpr uint8_t kInteger = 1;
inline constexpr uint8_t kUnsignedBinary = 14;
}  // namespace extended_type

// 0 when the definition can be created; otherwise 26 (key count or numbering), 27 (a segment outside the
// record), 28 (record length) or 29 (key length, or an integer segment that is not 1, 2, 4 or 8 bytes).
int16_t ValidateDefinition(const FileDefinition& definition);

// Reads a create buffer of `length` bytes into `definition`; a status as ValidateDefinition, 22 when the
// buffer is shorter than its own key count says, 29 for a key type this engine does not keep.
int16_t ParseDefinitionBuffer(const uint8_t* buffer, size_t length, FileDefinition* definition);

// Bytes WriteDefinitionBuffer needs.
size_t DefinitionBufferSize(const FileDefinition& definition);

// Writes the stat buffer for `definition` holding `record_count` records.
void WriteDefinitionBuffer(const FileDefinition& definition, uint32_t record_count, uint8_t* out);

}  // namespace tallyx::btrieve
