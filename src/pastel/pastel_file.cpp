// PastelFile: record buffers by layout, the accessor convention and the absent files; see pastel_file.h.
#include "pastel/pastel_file.h"

#include <algorithm>
#include <cstring>

#include "pastel/file_table.h"
#include "platform/text.h"

namespace tallyx::pastel {

PastelFile::PastelFile(const FileLayout& layout, btrieve::BtrCallFn btrcall)
    : BFile(btrcall), layout_(&layout), buffer_(static_cast<size_t>(std::max(layout.MaxRecordLength(), 1)), 0) {
  Status = -1;  // nothing loaded yet
}

void PastelFile::SelectLayout(int16_t version) {
  version_ = version;
  std::fill(buffer_.begin(), buffer_.end(), 0);
  const int length = layout_->RecordLengthOf(version);
  if (length <= 0) return;
  SetDataBuffer(buffer_.data());
  SetDataLength(static_cast<int16_t>(length));
}

void PastelFile::SetKeyText(std::string_view text, int start, int width) {
  const std::string padded = PadRight(platform::Utf8ToCp1252(text), static_cast<size_t>(width));
  SetKeyBytes(padded.data(), start, width);
}

void PastelFile::SetKeyInteger(int64_t value, int start, int width) {
  uint8_t bytes[8];
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * k)) & 0xFF);
  SetKeyBytes(bytes, start, std::min(width, 8));
}

const PastelFile& PastelFile::Absent(FileId id) {
  // One of each kind, made together at the first use and never changed after: a constant table like the
  // layouts, so that sessions on several threads may share it.
  static const std::vector<std::unique_ptr<const PastelFile>> absent = [] {
    std::vector<std::unique_ptr<const PastelFile>> files;
    for (size_t k = 0; k < kFileCount; ++k) {
      files.push_back(std::make_unique<const PastelFile>(LayoutOf(static_cast<FileId>(k)), nullptr));
    }
    return files;
  }();
  return *absent[static_cast<size_t>(id)];
}

std::string PadRight(std::string_view text, size_t width) {
  std::string s = platform::TrimRightBlanks(text);
  if (s.size() >= width) return s.substr(0, width);
  s.append(width - s.size(), ' ');
  return s;
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  if (t.size() >= width) return std::string(t.substr(0, width));
  return std::string(width - t.size(), ' ') + std::string(t);
}

}  // namespace tallyx::pastel
