// Record layouts as data. Every Pastel file is declared once, as a table of its fields (documented name,
// type, width, array shape and offset per group of version codes) with its keys beside it. Accessors,
// lookups, writers, the data-set builder and the dump all read these tables, so a field's place is written
// down exactly once. Reading a field never goes outside the record: an element that would is absent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "btrieve/btrieve.h"
#include "pastel/file_id.h"
#include "platform/date.h"

namespace tallyx::pastel {

enum class FieldType : uint8_t { kChar, kByte, kI16, kI32, kF64, kDate4 };

// An inclusive range of version codes.
struct Versions {
  int16_t first = 1;
  int16_t last = 20;
  bool Contains(int16_t code) const { return code >= first && code <= last; }
};
inline constexpr Versions kAllVersions{1, 20};
inline constexpr int16_t kHighestVersion = 20;

// The version codes that have layouts: 1 to 9 and 17 to 20. Every other code (-1, 99, 10 to 16) has none.
inline constexpr bool IsLayoutVersion(int code) { return (code >= 1 && code <= 9) || (code >= 17 && code <= 20); }

// Where a field lies in the versions of one group. `width` overrides the field's text width there
// (a GL account code is 6 characters in version 1 and 7 later); 0 keeps it. `stride` and `count` override the
// distance between elements and the number of elements there (older releases kept shorter tables of
// narrower entries); 0 keeps the field's width and count. `positions`, when given, places element i at
// offset + positions[i - 1] instead, for the few tables whose elements are not stored in index order.
struct Placement {
  Versions versions;
  int offset = 0;
  int width = 0;
  int stride = 0;
  int count = 0;
  std::vector<int> positions = {};
};

// A field's placements over groups of version codes: offsets[k] is its offset in groups[k], kAbsent where the
// field does not exist; `first_width` narrows a text in the first group (0 keeps the field's width).
inline constexpr int kAbsent = -1;
std::vector<Placement> PlacedIn(const std::vector<Versions>& groups, const std::vector<int>& offsets,
                                int first_width = 0);

struct Field {
  std::string name;
  FieldType type = FieldType::kChar;
  int width = 0;   // bytes of one element: the n of char[n], or the size of the number type
  int count = 1;   // elements; for a two-dimensional array, the outer dimension
  int count2 = 0;  // inner dimension of a two-dimensional array, else 0
  std::vector<Placement> placements;
  bool untrimmed = false;  // texts returned as stored, blanks kept
  // How texts are written: a blank text as zero bytes (store codes, where the key sorts the blank store
  // first), and right-aligned, padded with blanks on the left (document numbers).
  bool blank_as_zero = false;
  bool right_aligned = false;

  struct Location {
    int offset;
    int width;
  };
  // Element i (1-based; for two-dimensional arrays element [i][j]) in version `code`; nothing when the field
  // is absent in that version or an index lies outside the array.
  std::optional<Location> Locate(int16_t code, int i = 1, int j = 1) const;
};

// One segment of a key: a whole field, or (for files whose key is no documented field) raw bytes.
struct KeyPart {
  std::string field;
  int offset = 0;
  int length = 0;
  btrieve::SegmentType type = btrieve::SegmentType::kString;
  KeyPart(const char* field_name) : field(field_name) {}  // NOLINT: key lists read as field names
  KeyPart(int raw_offset, int raw_length, btrieve::SegmentType raw_type)
      : offset(raw_offset), length(raw_length), type(raw_type) {}
};

// A key: its segments in order, in the versions it serves (a file whose key changed has one entry per form).
struct KeySpec {
  int number = 0;
  std::vector<KeyPart> parts;
  bool duplicates = false;
  bool modifiable = false;
  Versions versions = kAllVersions;
};

struct RecordLength {
  Versions versions;
  int length = 0;
};

struct FileLayout {
  FileId id{};
  std::string file_name;   // as spelled in the data set
  std::string class_name;  // the documented class
  std::vector<RecordLength> lengths;
  std::vector<Field> fields;  // empty while a file's fields are not declared yet, and in files without any
  std::vector<KeySpec> keys;  // empty while a file is not declared yet
  // Pairs of fields that are the same bytes read two ways; no other two fields may overlap.
  std::vector<std::pair<std::string, std::string>> overlays;

  // Record length of version `code`, or 0 when the file has no layout in that version.
  int RecordLengthOf(int16_t code) const;
  int MaxRecordLength() const;
  const Field* Find(std::string_view name) const;
  // The field of that name; an unknown name is a programming error and throws std::logic_error.
  const Field& operator[](std::string_view name) const;
  // Declared: the builder and the dump know the file. A file may be declared with keys alone (its bytes are
  // then all "other_bytes").
  bool HasFields() const { return !fields.empty() || !keys.empty(); }
  // The keys of version `code`.
  std::vector<const KeySpec*> KeysOf(int16_t code) const;
  // Record length and keys in version `code`, for creating the file.
  btrieve::FileDefinition Definition(int16_t code) const;
};

// Reads fields of one record of a layout in one version. `record` is the record's bytes; anything past
// its end reads as absent.
class RecordView {
 public:
  RecordView(const FileLayout& layout, int16_t code, std::span<const uint8_t> record)
      : layout_(&layout), code_(code), record_(record) {}

  // Text up to the width or the first zero byte, Windows-1252 turned into UTF-8; trimmed of blanks unless
  // the field says untrimmed. Absent: "".
  std::string Text(const Field& f, int i = 1, int j = 1) const;
  // The stored bytes of a text, up to the first zero byte, not converted or trimmed.
  std::string RawText(const Field& f, int i = 1, int j = 1) const;
  // byte, i16 and i32 fields (a byte is unsigned). Absent: 0.
  int64_t Integer(const Field& f, int i = 1, int j = 1) const;
  // f64 fields, and integer fields as doubles. Absent: 0.
  double Number(const Field& f, int i = 1, int j = 1) const;
  // date4 fields. Absent: `neutral`.
  platform::Date DateOf(const Field& f, int i = 1, int j = 1,
                        platform::Date neutral = platform::Date{1980, 1, 1}) const;
  bool Flag(const Field& f, int i = 1, int j = 1) const { return Integer(f, i, j) == 1; }
  bool Present(const Field& f, int i = 1, int j = 1) const { return Bytes(f, i, j) != nullptr; }

  const FileLayout& layout() const { return *layout_; }
  int16_t code() const { return code_; }

 private:
  const uint8_t* Bytes(const Field& f, int i, int j, int* width = nullptr) const;

  const FileLayout* layout_;
  int16_t code_;
  std::span<const uint8_t> record_;
};

// Writes fields into a record buffer of a layout in one version. Each setter returns an empty text on
// success or says why the value does not fit.
class RecordWriter {
 public:
  RecordWriter(const FileLayout& layout, int16_t code, std::span<uint8_t> record)
      : layout_(&layout), code_(code), record_(record) {}

  // A UTF-8 text, stored as Windows-1252 and padded with blanks to the width.
  std::string SetText(const Field& f, std::string_view text, int i = 1, int j = 1);
  std::string SetInteger(const Field& f, int64_t value, int i = 1, int j = 1);
  std::string SetNumber(const Field& f, double value, int i = 1, int j = 1);
  std::string SetDate(const Field& f, const platform::Date& date, int i = 1, int j = 1);

 private:
  uint8_t* Bytes(const Field& f, int i, int j, int* width, std::string& error);

  const FileLayout* layout_;
  int16_t code_;
  std::span<uint8_t> record_;
};

}  // namespace tallyx::pastel
