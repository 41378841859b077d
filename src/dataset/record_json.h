// One record of a Pastel file as JSON and back, so that a dumped record builds into the same bytes.
//
// A record is an object of fields by their layout names. Each element is its typed value (a text trimmed of
// trailing blanks, an integer, a number, a date "YYYY-MM-DD"), with three exceptions where that value would
// not give the stored bytes back:
// - an element whose bytes are all zero is null (a text left out is blanks, and a date has no value for
//   zero), and null writes zero bytes;
// - an element whose bytes have no typed value (a date that is no calendar date, a number that is not
//   finite) is {"bytes": "hex"}, which writes those bytes;
// - bytes that no field of the layout covers are kept under "other_bytes", offset to hex ({"3942": "ff"}),
//   one entry per run from the first to the last byte that is not zero.
// Fields left out of a record are zero, texts blank; a field the version lacks is never dumped.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pastel/layout.h"

namespace tallyx::dataset {

// Why a record's JSON cannot be written: the field (or "other_bytes") and the reason.
struct FieldError {
  std::string field;
  std::string message;
};

// The JSON form of the records of one file in one version code.
class RecordForm {
 public:
  // `layout` must have fields and a record length in version `code`; it outlives the form.
  RecordForm(const pastel::FileLayout& layout, int16_t code);

  int length() const { return length_; }

  // The record's fields; bytes past `record`'s end read as zero.
  nlohmann::json Dump(std::span<const uint8_t> record) const;

  // Writes the record described by `fields` into `record`, which holds length() bytes; on an error the
  // bytes are unspecified.
  std::optional<FieldError> Build(const nlohmann::json& fields, std::span<uint8_t> record) const;

 private:
  struct Run {
    int offset;
    int length;
  };

  // The field's value, or nothing when leaving it out writes its bytes.
  std::optional<nlohmann::json> DumpField(const pastel::Field& f, std::span<const uint8_t> record) const;
  std::string SetField(const pastel::Field& f, const nlohmann::json& value, std::span<uint8_t> record) const;
  std::string SetElement(const pastel::Field& f, const nlohmann::json& value, int i, int j,
                         std::span<uint8_t> record) const;
  std::string SetOtherBytes(const nlohmann::json& value, std::span<uint8_t> record) const;
  // Where element (i, j) of `f` lies in this version, when it lies wholly inside the record.
  std::optional<pastel::Field::Location> Locate(const pastel::Field& f, int i, int j) const;

  const pastel::FileLayout& layout_;
  int16_t code_;
  int length_;
  std::vector<uint8_t> covered_;  // 1 for the bytes of some field's element
  std::vector<Run> gaps_;         // maximal runs of bytes no field covers
  std::vector<uint8_t> empty_;    // the record of an empty object: zeros, texts blank, the version marker
};

}  // namespace tallyx::dataset
