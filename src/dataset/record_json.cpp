// A record's JSON form and back; see record_json.h for the form. The dump gives a value only where writing
// it gives the same bytes back, and falls back to null or {"bytes": ...} elsewhere, so a dump is exact
// without each caller having to know which stored bytes a typed value would lose.
#include "dataset/record_json.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pastel/data_set.h"
#include "pastel/date4.h"
#include "pastel/pastel_file.h"
#include "platform/text.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;
using pastel::Field;
using pastel::FieldType;

// kOtherBytes names the record key holding bytes no field covers, by decimal offset; kBytes names
// a field element given as raw hexadecimal bytes.
constexpr const char* kOtherBytes = "other_bytes";
constexpr const char* kBytes = "bytes";

bool AllAre(std::span<const uint8_t> bytes, uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

// Lower-case digits, two per byte, high half first: the bytes 0x0A and 0xFF give "0aff".
std::string Hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

// Accepts digits of either case. An odd length or any character that is not a digit gives nullopt,
// so "abc" fails and "0A" gives the single byte 10.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t k = 0; k < text.size(); k += 2) {
    const int high = digit(text[k]), low = digit(text[k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

json BytesValue(std::span<const uint8_t> bytes) { return {{kBytes, Hex(bytes)}}; }

// Reads in the machine's byte order. A byte is unsigned (0 to 255), a 16-bit value is
// sign-extended, and every other type is read as a signed 32-bit value; the span must hold at
// least that many bytes.
int64_t ReadInteger(std::span<const uint8_t> bytes, FieldType type) {
  switch (type) {
    case FieldType::kByte: return bytes[0];
    case FieldType::kI16: {
      int16_t v;
      std::memcpy(&v, bytes.data(), sizeof v);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, bytes.data(), sizeof v);
      return v;
    }
  }
}

// An element's value; `neutral` is set when the element is what leaving it out would write.
json ElementValue(const Field& f, std::span<const uint8_t> bytes, bool* neutral) {
  *neutral = false;
  switch (f.type) {
    // Trace of the cases: all zeros in a blank_as_zero field is a neutral ""; all spaces in such a
    // field must go out as bytes, since "" would write zeros; all spaces elsewhere is a neutral
    // ""; all zeros elsewhere is null, which writes zeros back. Otherwise trailing spaces are
    // dropped and the rest is turned from CP1252 to UTF-8.
    case FieldType::kChar: {
      // A field that writes a blank text as zeros has zeros for its neutral value; its stored blanks, and
      // a right-aligned text that is stored otherwise, have no text that writes them back.
      if (f.blank_as_zero && AllAre(bytes, 0)) {
        *neutral = true;
        return "";
      }
      if (AllAre(bytes, ' ')) {
        if (f.blank_as_zero) return BytesValue(bytes);
        *neutral = true;
        return "";
      }
      if (AllAre(bytes, 0)) return nullptr;
      size_t end = bytes.size();
      while (end > 0 && bytes[end - 1] == ' ') --end;
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), end);
      // For a right-aligned field, when padding the trimmed text on the left does not give back
      // the stored bytes, for example when a space trails the digits, the raw bytes are given
      // instead.
      if (f.right_aligned && pastel::PadLeft(text, bytes.size()) !=
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
        return BytesValue(bytes);
      }
      return platform::Cp1252ToUtf8(text);
    }
    case FieldType::kByte:
    case FieldType::kI16:
    case FieldType::kI32: {
      // Whole numbers are neutral only at zero, which is what an empty record holds for them.
      const int64_t value = ReadInteger(bytes, f.type);
      *neutral = value == 0;
      return value;
    }
    case FieldType::kF64: {
      // Only all-zero bytes, positive zero, count as neutral; negative zero has a sign bit set and
      // is given as -0.0.
      if (AllAre(bytes, 0)) {
        *neutral = true;
        return 0.0;
      }
      double value;
      std::memcpy(&value, bytes.data(), sizeof value);
      // Negative zero is a number JSON keeps; infinities and NaNs (with their payloads) are not.
      if (!std::isfinite(value)) return BytesValue(bytes);
      return value;
    }
    case FieldType::kDate4: {
      if (AllAre(bytes, 0)) {
        *neutral = true;
        return nullptr;
      }
      // A date is given as text only when encoding it again yields the stored bytes; any other
      // bytes go out raw so the dump stays exact.
      const platform::Date date = pastel::DecodeDate4(bytes.data());
      const auto again = pastel::EncodeDate4(date);
      if (!std::equal(again.begin(), again.end(), bytes.begin())) return BytesValue(bytes);
      return date.ToIso();
    }
  }
  // Reached only for a type outside the switch.
  return BytesValue(bytes);
}

}  // namespace

// Builds three tables for this version. covered_ marks each byte that some field element occupies.
// empty_ is the record Build starts from: zeros, except spaces in text fields that do not write
// blanks as zeros. gaps_ lists each run of uncovered bytes: in a 10-byte record whose fields cover
// bytes 0–3 and 6–7, the gaps are {4,2} and {8,2}.
RecordForm::RecordForm(const pastel::FileLayout& layout, int16_t code)
    : layout_(layout), code_(code), length_(layout.RecordLengthOf(code)) {
  covered_.assign(static_cast<size_t>(length_), 0);
  empty_.assign(static_cast<size_t>(length_), 0);
  for (const Field& f : layout_.fields) {
    for (int i = 1; i <= f.count; ++i) {
      // count2 of 0 marks a one-dimensional field, so j runs once.
      for (int j = 1; j <= std::max(f.count2, 1); ++j) {
        const auto where = Locate(f, i, j);
        if (!where) continue;
        std::fill_n(covered_.begin() + where->offset, where->width, uint8_t{1});
        if (f.type == FieldType::kChar && !f.blank_as_zero) {
          std::fill_n(empty_.begin() + where->offset, where->width, ' ');
        }
      }
    }
  }
  // The parameters file's empty record carries this version's marker, so a record that leaves
  // VersionMarker out still holds it.
  if (layout_.id == pastel::FileId::kAccprmgl) {
    if (const auto where = Locate(layout_["VersionMarker"], 1, 1)) {
      empty_[static_cast<size_t>(where->offset)] = pastel::VersionMarkerOf(code_);
    }
  }
  for (int k = 0; k < length_;) {
    if (covered_[static_cast<size_t>(k)]) {
      ++k;
      continue;
    }
    const int start = k;
    while (k < length_ && !covered_[static_cast<size_t>(k)]) ++k;
    gaps_.push_back({start, k - start});
  }
}

// Rejects an element the field has no place for in this version, or one whose place reaches past
// the record's length; callers treat nullopt as an element the record does not hold.
std::optional<Field::Location> RecordForm::Locate(const Field& f, int i, int j) const {
  const auto where = f.Locate(code_, i, j);
  if (!where || where->offset < 0 || where->width <= 0 || where->offset + where->width > length_) return std::nullopt;
  return where;
}

// A single field that is neutral or absent gives nothing, because leaving it out makes Build keep
// empty_'s bytes, which are the same. A list keeps neutral elements in its middle but drops them
// at its end: the values 5, 0, 7, 0 give [5,0,7], and all zeros leave the field out.
std::optional<json> RecordForm::DumpField(const Field& f, std::span<const uint8_t> record) const {
  auto element = [&](int i, int j, bool* neutral) -> std::optional<json> {
    const auto where = Locate(f, i, j);
    if (!where) return std::nullopt;
    return ElementValue(f, record.subspan(static_cast<size_t>(where->offset), static_cast<size_t>(where->width)),
                        neutral);
  };
  bool neutral = false;
  if (f.count == 1 && f.count2 == 0) {
    auto value = element(1, 1, &neutral);
    if (!value || neutral) return std::nullopt;
    return value;
  }
  // Lists stop at the last element that is not neutral, and at the first the record does not hold.
  json list = json::array();
  size_t used = 0;
  for (int i = 1; i <= f.count; ++i) {
    if (f.count2 == 0) {
      auto value = element(i, 1, &neutral);
      if (!value) break;
      list.push_back(std::move(*value));
      if (!neutral) used = list.size();
      continue;
    }
    json inner = json::array();
    size_t inner_used = 0;
    for (int j = 1; j <= f.count2; ++j) {
      auto value = element(i, j, &neutral);
      if (!value) break;
      inner.push_back(std::move(*value));
      if (!neutral) inner_used = inner.size();
    }
    // Inner lists are trimmed the same way. An inner list of only neutral elements becomes [],
    // which writes nothing, and it counts toward `used` only when an outer element after it is
    // kept.
    inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(inner_used), inner.end());
    list.push_back(std::move(inner));
    if (inner_used > 0) used = list.size();
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(used), list.end());
  if (list.empty()) return std::nullopt;
  return list;
}

// A record shorter than the layout, which is possible in a file written by another version, is
// padded with zeros to the layout's length first.
json RecordForm::Dump(std::span<const uint8_t> record) const {
  std::vector<uint8_t> padded;
  if (record.size() < static_cast<size_t>(length_)) {
    padded.assign(record.begin(), record.end());
    padded.resize(static_cast<size_t>(length_), 0);
    record = padded;
  }
  json out = json::object();
  for (const Field& f : layout_.fields) {
    if (auto value = DumpField(f, record)) out[f.name] = std::move(*value);
  }
  json other = json::object();
  // Leading and trailing zeros are cut from each gap, since empty_ holds zeros there, and the key
  // is the offset of the first byte kept. A gap at 40 holding 00 00 12 00 34 00 gives "42":
  // "120034".
  for (const Run& gap : gaps_) {
    int first = gap.offset, last = gap.offset + gap.length;
    while (first < last && record[static_cast<size_t>(first)] == 0) ++first;
    while (last > first && record[static_cast<size_t>(last - 1)] == 0) --last;
    if (first < last) {
      other[std::to_string(first)] = Hex(record.subspan(static_cast<size_t>(first), static_cast<size_t>(last - first)));
    }
  }
  if (!other.empty()) out[kOtherBytes] = std::move(other);
  return out;
}

// Returns an empty string on success, otherwise a message. null and {"bytes": ...} are handled
// here for every type; null zeroes the element and bytes must match its width exactly. The two
// placement messages tell a missing index from a field the version lacks. Typed values are written
// through RecordWriter.
std::string RecordForm::SetElement(const Field& f, const json& value, int i, int j, std::span<uint8_t> record) const {
  if (value.is_null() || value.is_object()) {
    const auto where = Locate(f, i, j);
    if (!where) return f.Locate(code_) ? "index outside the array" : "field not present in this version";
    uint8_t* p = record.data() + where->offset;
    if (value.is_null()) {
      std::memset(p, 0, static_cast<size_t>(where->width));
      return {};
    }
    if (value.size() != 1 || !value.contains(kBytes) || !value[kBytes].is_string()) {
      return "an object holds only \"bytes\": a text of hexadecimal digits";
    }
    const auto bytes = FromHex(value[kBytes].get<std::string>());
    if (!bytes) return "\"bytes\" is not a text of hexadecimal digit pairs";
    if (bytes->size() != static_cast<size_t>(where->width)) {
      return "\"bytes\" gives " + std::to_string(bytes->size()) + " bytes for a field of " +
             std::to_string(where->width);
    }
    std::memcpy(p, bytes->data(), bytes->size());
    return {};
  }
  pastel::RecordWriter writer(layout_, code_, record);
  switch (f.type) {
    case FieldType::kChar:
      if (!value.is_string()) return "a text is needed";
      return writer.SetText(f, value.get<std::string>(), i, j);
    case FieldType::kByte:
    case FieldType::kI16:
    case FieldType::kI32:
      // true and false are accepted as 1 and 0.
      if (value.is_boolean()) return writer.SetInteger(f, value.get<bool>() ? 1 : 0, i, j);
      if (!value.is_number_integer()) return "a whole number is needed";
      // An unsigned value above INT64_MAX is refused here, because get<int64_t> would turn it
      // negative; any narrower range is for SetInteger.
      if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        return "number out of range";
      }
      return writer.SetInteger(f, value.get<int64_t>(), i, j);
    case FieldType::kF64:
      if (!value.is_number()) return "a number is needed";
      return writer.SetNumber(f, value.get<double>(), i, j);
    case FieldType::kDate4: {
      if (!value.is_string()) return "a date \"YYYY-MM-DD\" is needed";
      auto date = platform::Date::ParseIso(value.get<std::string>());
      if (!date) return "bad date \"" + value.get<std::string>() + "\"";
      return writer.SetDate(f, *date, i, j);
    }
  }
  return "unknown field type";
}

// A list may be shorter than the field; elements past its end keep what Build started from. The
// first failing element stops the call, named by 1-based index, for example "element 2,3: a text
// is needed".
std::string RecordForm::SetField(const Field& f, const json& value, std::span<uint8_t> record) const {
  if (f.count == 1 && f.count2 == 0) return SetElement(f, value, 1, 1, record);
  if (!value.is_array()) return "a list is needed";
  if (value.size() > static_cast<size_t>(f.count)) {
    return "list longer than the field's " + std::to_string(f.count) + " elements";
  }
  for (size_t i = 0; i < value.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (f.count2 == 0) {
      if (auto error = SetElement(f, value[i], index, 1, record); !error.empty()) {
        return "element " + std::to_string(index) + ": " + error;
      }
      continue;
    }
    if (!value[i].is_array() || value[i].size() > static_cast<size_t>(f.count2)) {
      return "element " + std::to_string(index) + ": a list of at most " + std::to_string(f.count2) +
             " values is needed";
    }
    for (size_t j = 0; j < value[i].size(); ++j) {
      if (auto error = SetElement(f, value[i][j], index, static_cast<int>(j) + 1, record); !error.empty()) {
        return "element " + std::to_string(index) + "," + std::to_string(j + 1) + ": " + error;
      }
    }
  }
  return {};
}

// A key must be one to five decimal digits, so stoi cannot overflow, and leading zeros are allowed
// ("007" is offset 7). Its bytes must fit in the record and touch no covered byte, so other bytes
// can never contradict a field.
std::string RecordForm::SetOtherBytes(const json& value, std::span<uint8_t> record) const {
  if (!value.is_object()) return "an object of offsets and hexadecimal texts is needed";
  for (const auto& [key, hex] : value.items()) {
    int offset = -1;
    if (!key.empty() && key.size() <= 5 &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      offset = std::stoi(key);
    }
    if (offset < 0) return "\"" + key + "\" is not an offset";
    const auto bytes = hex.is_string() ? FromHex(hex.get<std::string>()) : std::nullopt;
    if (!bytes) return "offset " + key + ": a text of hexadecimal digit pairs is needed";
    if (static_cast<size_t>(offset) + bytes->size() > static_cast<size_t>(length_)) {
      return "offset " + key + ": " + std::to_string(bytes->size()) + " bytes go past the record's " +
             std::to_string(length_);
    }
    for (size_t k = 0; k < bytes->size(); ++k) {
      if (covered_[static_cast<size_t>(offset) + k]) {
        return "offset " + key + ": byte " + std::to_string(static_cast<size_t>(offset) + k) + " belongs to a field";
      }
    }
    std::memcpy(record.data() + offset, bytes->data(), bytes->size());
  }
  return {};
}

// `record` must hold at least the layout's length, since empty_ is copied over it first. Fields
// are applied in the object's key order, and the first error returns with the field's name,
// leaving the record partly written.
std::optional<FieldError> RecordForm::Build(const json& fields, std::span<uint8_t> record) const {
  if (!fields.is_object()) return FieldError{"", "a record is an object of fields"};
  std::copy(empty_.begin(), empty_.end(), record.begin());
  for (const auto& [name, value] : fields.items()) {
    if (name == kOtherBytes) {
      if (auto error = SetOtherBytes(value, record); !error.empty()) return FieldError{name, error};
      continue;
    }
    const Field* f = layout_.Find(name);
    if (!f) return FieldError{name, "no such field"};
    if (auto error = SetField(*f, value, record); !error.empty()) return FieldError{name, error};
  }
  // Two fields that are the same bytes (one code read two ways) must not be given two values: one would
  // silently win. Tables that merely overlap are left to the description.
  for (const auto& [a, b] : layout_.overlays) {
    if (!fields.contains(a) || !fields.contains(b)) continue;
    const Field &fa = layout_[a], &fb = layout_[b];
    const auto wa = Locate(fa, 1, 1), wb = Locate(fb, 1, 1);
    if (fa.count != 1 || fb.count != 1 || !wa || !wb || wa->offset != wb->offset || wa->width != wb->width) continue;
    std::vector<uint8_t> with_a(empty_), with_b(empty_);
    SetField(fa, fields[a], with_a);
    SetField(fb, fields[b], with_b);
    if (with_a != with_b) return FieldError{b, "shares its bytes with " + a + " in this version and must equal it"};
  }
  return std::nullopt;
}

}  // namespace tallyx::dataset
