// Key values in two forms. The record form is what callers see: the key's segments copied out of the record
// and concatenated. The stored form is what the index holds: bytes whose plain bytewise order (SQLite
// compares BLOBs with memcmp) is the key's order, so integers become big-endian, signed ones with the sign
// bit flipped. All segments have a fixed length, so concatenation needs no separators.
#pragma once

#include <cstdint>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

// Stored form of the key of `record` (at least as long as the record length the key was checked against).
void EncodeRecordKey(const KeyDefinition& key, const uint8_t* record, std::string* out);

// Stored form of a key given in record form (key.Length() bytes).
void EncodeKeyValue(const KeyDefinition& key, const uint8_t* value, std::string* out);

// Record form of the key of `record`, written to `out` (key.Length() bytes).
void ExtractKeyValue(const KeyDefinition& key, const uint8_t* record, uint8_t* out);

}  // namespace tallyx::btrieve
