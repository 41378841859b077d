/*
 * Reads and writes one record's fields through the declarative layout tables. Field::Locate turns
 * a field, a version code and an element index into an offset and a width, using the first
 * placement whose version group holds the code. RecordView and RecordWriter both go through their
 * own Bytes helper, which also clips to the shorter of the buffer and the version's record length.
 * Readers give neutral values for absent fields or wrong types. Writers return a reason and leave
 * the bytes untouched when the field, index, type or value does not fit. FileLayout::Definition
 * takes key segment offsets from the same Locate, so keys and accessors agree on where fields lie.
 */
#include "pastel/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "pastel/date4.h"
#include "pastel/pastel_file.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

// Values of 2 and 4 bytes are read signed and a single byte unsigned (0..255). Any other width
// gives 0. memcpy is used because the field may not be aligned.
int64_t ReadLittleEndian(const uint8_t* p, int width) {
  switch (width) {
    case 1: return p[0];
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

// kF64 and kDate4 are not integer types here, so Integer reads them as 0.
bool IsInteger(FieldType t) { return t == FieldType::kByte || t == FieldType::kI16 || t == FieldType::kI32; }

}  // namespace

// The loop stops at the shorter of the two vectors. For example, groups {1-1, 2-20} with offsets
// {10, kAbsent} give a single placement at offset 10 for version 1 only. Only the group at index 0
// gets first_width; the rest keep the field's width (0).
std::vector<Placement> PlacedIn(const std::vector<Versions>& groups, const std::vector<int>& offsets, int first_width) {
  std::vector<Placement> placements;
  for (size_t k = 0; k < groups.size() && k < offsets.size(); ++k) {
    if (offsets[k] != kAbsent) placements.push_back({groups[k], offsets[k], k == 0 ? first_width : 0});
  }
  return placements;
}

std::optional<Field::Location> Field::Locate(int16_t code, int i, int j) const {
  if (!IsLayoutVersion(code)) return std::nullopt;
  // A one-dimensional field has inner 1, so any j other than 1 is rejected.
  const int inner = count2 > 0 ? count2 : 1;
  if (i < 1 || j < 1 || j > inner) return std::nullopt;
  // The first placement whose versions contain the code decides. Later placements for the same
  // code are never consulted.
  for (const Placement& p : placements) {
    if (!p.versions.Contains(code)) continue;
    // A placement's own count overrides the field's count, so older versions with shorter tables
    // reject the higher indexes.
    if (i > (p.count > 0 ? p.count : count)) return std::nullopt;
    const int w = p.width > 0 ? p.width : width;
    if (!p.positions.empty()) {
      // Explicit positions serve only one-dimensional tables. An index beyond the listed positions
      // is absent.
      if (count2 > 0 || i > static_cast<int>(p.positions.size())) return std::nullopt;
      return Location{p.offset + p.positions[static_cast<size_t>(i - 1)], w};
    }
    // Elements keep the declared width as their stride unless the placement gives its own; only the
    // readable part of a text narrows.
    const int stride = p.stride > 0 ? p.stride : width;
    // Row-major order. Take offset 100, stride 8 and count2 3: element [2][3] lies at 100 + 8 * (3
    // * 1 + 2) = 140.
    return Location{p.offset + stride * (inner * (i - 1) + (j - 1)), w};
  }
  return std::nullopt;
}

// The first length entry covering the code wins. Codes without layouts give 0, and so do codes
// that no entry covers.
int FileLayout::RecordLengthOf(int16_t code) const {
  if (!IsLayoutVersion(code)) return 0;
  for (const RecordLength& l : lengths) {
    if (l.versions.Contains(code)) return l.length;
  }
  return 0;
}

int FileLayout::MaxRecordLength() const {
  int n = 0;
  // The longest length over every version, or 0 when no lengths are declared.
  for (const RecordLength& l : lengths) n = std::max(n, l.length);
  return n;
}

std::vector<const KeySpec*> FileLayout::KeysOf(int16_t code) const {
  std::vector<const KeySpec*> found;
  for (const KeySpec& key : keys) {
    // The pointers point into `keys` and stay valid only while this layout's key vector is
    // unchanged.
    if (key.versions.Contains(code)) found.push_back(&key);
  }
  return found;
}

const Field* FileLayout::Find(std::string_view name) const {
  for (const Field& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const Field& FileLayout::operator[](std::string_view name) const {
  if (const Field* f = Find(name)) return *f;
  throw std::logic_error("no field " + std::string(name) + " in " + file_name);
}

btrieve::FileDefinition FileLayout::Definition(int16_t code) const {
  btrieve::FileDefinition def;
  def.record_length = static_cast<uint16_t>(RecordLengthOf(code));
  for (const KeySpec* entry : KeysOf(code)) {
    const KeySpec& key_spec = *entry;
    btrieve::KeyDefinition key;
    key.number = key_spec.number;
    key.duplicates = key_spec.duplicates;
    key.modifiable = key_spec.modifiable;
    for (const KeyPart& part : key_spec.parts) {
      // Raw parts are copied unchanged. Field parts take their offset, width and segment type from
      // the field in this version.
      if (part.field.empty()) {
        key.segments.push_back({static_cast<uint16_t>(part.offset), static_cast<uint16_t>(part.length), part.type});
        continue;
      }
      const Field& f = (*this)[part.field];
      auto where = f.Locate(code);
      // A key field missing in the version throws rather than defining a key over the wrong bytes.
      if (!where) throw std::logic_error("key field " + part.field + " of " + file_name + " absent in this version");
      // Char, f64 and date4 fields all become string segments. Only i16 and i32 are signed, and a
      // byte is unsigned.
      btrieve::SegmentType type = btrieve::SegmentType::kString;
      if (f.type == FieldType::kI16 || f.type == FieldType::kI32) type = btrieve::SegmentType::kSigned;
      if (f.type == FieldType::kByte) type = btrieve::SegmentType::kUnsigned;
      key.segments.push_back({static_cast<uint16_t>(where->offset), static_cast<uint16_t>(where->width), type});
    }
    def.keys.push_back(std::move(key));
  }
  return def;
}

const uint8_t* RecordView::Bytes(const Field& f, int i, int j, int* width) const {
  auto where = f.Locate(code_, i, j);
  if (!where) return nullptr;
  // The limit is the smaller of the buffer and the version's record length. A short buffer or an
  // over-long placement therefore reads as absent, and the width is set only on success.
  const size_t limit = std::min(record_.size(), static_cast<size_t>(layout_->RecordLengthOf(code_)));
  if (where->offset < 0 || static_cast<size_t>(where->offset) + static_cast<size_t>(where->width) > limit) {
    return nullptr;
  }
  if (width) *width = where->width;
  return record_.data() + where->offset;
}

std::string RecordView::RawText(const Field& f, int i, int j) const {
  int width = 0;
  const uint8_t* p = Bytes(f, i, j, &width);
  if (!p || f.type != FieldType::kChar) return {};
  // The text ends at the first zero byte, or else at the full width.
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(width)));
  return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : static_cast<size_t>(width));
}

std::string RecordView::Text(const Field& f, int i, int j) const {
  std::string text = platform::Cp1252ToUtf8(RawText(f, i, j));
  // The text is converted first and then trimmed, unless the field is marked untrimmed.
  return f.untrimmed ? text : platform::TrimBlanks(text);
}

int64_t RecordView::Integer(const Field& f, int i, int j) const {
  int width = 0;
  const uint8_t* p = Bytes(f, i, j, &width);
  if (!p || !IsInteger(f.type)) return 0;
  return ReadLittleEndian(p, width);
}

double RecordView::Number(const Field& f, int i, int j) const {
  // Integer fields go through Integer. A date4 field reaches the kF64 check below and reads 0.
  if (IsInteger(f.type)) return static_cast<double>(Integer(f, i, j));
  const uint8_t* p = Bytes(f, i, j);
  if (!p || f.type != FieldType::kF64) return 0;
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

platform::Date RecordView::DateOf(const Field& f, int i, int j, platform::Date neutral) const {
  const uint8_t* p = Bytes(f, i, j);
  if (!p || f.type != FieldType::kDate4) return neutral;
  // Both an absent field and a non-date field give the caller's neutral date.
  return DecodeDate4(p);
}

uint8_t* RecordWriter::Bytes(const Field& f, int i, int j, int* width, std::string& error) {
  auto where = f.Locate(code_, i, j);
  if (!where) {
    // When Locate with the default indexes succeeds, the field exists in this version, so the
    // index must be the cause.
    error = f.Locate(code_) ? "index outside the array" : "field not present in this version";
    return nullptr;
  }
  const size_t limit = std::min(record_.size(), static_cast<size_t>(layout_->RecordLengthOf(code_)));
  if (static_cast<size_t>(where->offset) + static_cast<size_t>(where->width) > limit) {
    error = "field lies outside the record";
    return nullptr;
  }
  *width = where->width;
  return record_.data() + where->offset;
}

std::string RecordWriter::SetText(const Field& f, std::string_view text, int i, int j) {
  std::string error;
  int width = 0;
  uint8_t* p = Bytes(f, i, j, &width, error);
  if (!p) return error;
  if (f.type != FieldType::kChar) return "not a text field";
  // The length is checked after conversion, at one byte per stored character. "é" counts 1 here
  // although it is 2 UTF-8 bytes. A text that is too long is rejected, never cut.
  const std::string bytes = platform::Utf8ToCp1252(text);
  if (bytes.size() > static_cast<size_t>(width)) {
    return "text longer than the field's " + std::to_string(width) + " characters";
  }
  if (f.blank_as_zero && platform::IsBlankText(bytes)) {
    // The whole field is zeroed, so the blank store sorts first under its key.
    std::memset(p, 0, static_cast<size_t>(width));
    return {};
  }
  // Blank fill first, so a shorter text ends up padded on the right.
  std::memset(p, ' ', static_cast<size_t>(width));
  if (f.right_aligned) {
    // Trailing blanks are dropped before left padding. With width 8, "12 " becomes six blanks
    // followed by "12".
    const std::string placed = PadLeft(platform::TrimRightBlanks(bytes), static_cast<size_t>(width));
    std::memcpy(p, placed.data(), placed.size());
  } else {
    std::memcpy(p, bytes.data(), bytes.size());
  }
  return {};
}

std::string RecordWriter::SetInteger(const Field& f, int64_t value, int i, int j) {
  std::string error;
  int width = 0;
  uint8_t* p = Bytes(f, i, j, &width, error);
  if (!p) return error;
  int64_t low = 0, high = 0;
  switch (f.type) {
    case FieldType::kByte: low = 0, high = 255; break;
    case FieldType::kI16: low = std::numeric_limits<int16_t>::min(), high = std::numeric_limits<int16_t>::max(); break;
    case FieldType::kI32: low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max(); break;
    // A kF64 field takes the value as a double through SetNumber.
    case FieldType::kF64: return SetNumber(f, static_cast<double>(value), i, j);
    default: return "not a number field";
  }
  if (value < low || value > high) {
    return "number " + std::to_string(value) + " out of range " + std::to_string(low) + " to " + std::to_string(high);
  }
  // The value is written low byte first over the field's width. A negative value keeps its
  // two's-complement bytes, so -2 in an i16 becomes FE FF.
  for (int k = 0; k < width; ++k) p[k] = static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * k)) & 0xFF);
  return {};
}

std::string RecordWriter::SetNumber(const Field& f, double value, int i, int j) {
  if (IsInteger(f.type)) {
    // An integer field accepts only finite whole values. The 9e15 bound stays below 2^53, so the
    // cast to int64 is exact, and SetInteger then applies the narrower range of the type.
    if (!std::isfinite(value) || value != std::floor(value)) return "a whole number is needed";
    if (std::fabs(value) > 9e15) return "number out of range";
    return SetInteger(f, static_cast<int64_t>(value), i, j);
  }
  std::string error;
  int width = 0;
  uint8_t* p = Bytes(f, i, j, &width, error);
  if (!p) return error;
  // Location errors are reported before type errors, because Bytes runs first.
  if (f.type != FieldType::kF64) return "not a number field";
  if (!std::isfinite(value)) return "not a finite number";
  std::memcpy(p, &value, sizeof value);
  return {};
}

std::string RecordWriter::SetDate(const Field& f, const platform::Date& date, int i, int j) {
  std::string error;
  int width = 0;
  uint8_t* p = Bytes(f, i, j, &width, error);
  if (!p) return error;
  if (f.type != FieldType::kDate4) return "not a date field";
  // An impossible calendar date is rejected before it is encoded, and the record is left as it
  // was.
  if (!date.IsValid()) return "not a calendar date";
  const auto bytes = EncodeDate4(date);
  std::memcpy(p, bytes.data(), bytes.size());
  return {};
}

}  // namespace tallyx::pastel
