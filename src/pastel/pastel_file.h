// PastelFile: a BFile with the record buffer of its layout. One object serves every version code: the buffer
// has the largest record length of the file, and each open selects the length of the version in force, so
// fields are always taken at that version's offsets. Accessors follow one convention: a file whose last
// status is not 0, or a field absent in the version, gives the neutral value (0, "", false, 1 January 1980).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pastel/bfile.h"
#include "pastel/layout.h"

namespace tallyx::pastel {

class PastelFile : public BFile {
 public:
  PastelFile(const FileLayout& layout, btrieve::BtrCallFn btrcall);

  const FileLayout& layout() const { return *layout_; }
  // The version code whose layout the last open selected.
  int16_t version() const { return version_; }

  // Prepares for an open in `version`: selects the record buffer and the version's record length, or no
  // buffer when the file has no layout in that version (the open then fails locally with -1).
  void SelectLayout(int16_t version);

  std::span<uint8_t> Record() { return buffer_; }
  std::span<const uint8_t> Record() const { return buffer_; }
  // The loaded record, read with the layout of the version in force.
  RecordView View() const { return RecordView(*layout_, version_, buffer_); }
  RecordWriter Writer() { return RecordWriter(*layout_, version_, buffer_); }

  // Accessors by the accessor convention.
  bool Loaded() const { return Status == 0 && DataBuffer != nullptr; }
  std::string Text(const Field& f, int i = 1, int j = 1) const { return Loaded() ? View().Text(f, i, j) : ""; }
  double Number(const Field& f, int i = 1, int j = 1) const { return Loaded() ? View().Number(f, i, j) : 0; }
  int64_t Integer(const Field& f, int i = 1, int j = 1) const { return Loaded() ? View().Integer(f, i, j) : 0; }
  bool Flag(const Field& f, int i = 1, int j = 1) const { return Loaded() && View().Flag(f, i, j); }
  platform::Date DateOf(const Field& f, int i = 1, int j = 1,
                        platform::Date neutral = platform::Date{1980, 1, 1}) const {
    return Loaded() ? View().DateOf(f, i, j, neutral) : neutral;
  }

  // Key buffer helpers for lookups: a text padded with blanks (or cut) to `width`, or an integer of
  // `width` bytes, copied at `start`.
  void SetKeyText(std::string_view text, int start, int width);
  void SetKeyInteger(int64_t value, int start, int width);

  // The empty file of kind `id` that stands for an empty slot: every accessor gives the neutral value.
  static const PastelFile& Absent(FileId id);

 private:
  const FileLayout* layout_;
  int16_t version_ = 0;
  std::vector<uint8_t> buffer_;
};

// Pads a code for a key: trailing blanks go, then blanks are appended up to `width`, or the text is cut to
// `width`. The left form does the same at the front (right-aligned document numbers).
std::string PadRight(std::string_view text, size_t width);
std::string PadLeft(std::string_view text, size_t width);

}  // namespace tallyx::pastel
