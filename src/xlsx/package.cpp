/*
 * Wraps a libzip archive for an .xlsx file. The constructor checks that the file can be read and
 * is not an OLE compound file, then opens it and records each entry name. Read extracts a whole
 * part within the size limits, and Replace queues new bytes for a part. Queued bytes reach the
 * file only through Commit; an archive still open at destruction is discarded.
 */
#include "xlsx/package.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tallyx::xlsx {
namespace {

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The first bytes of the file, to tell an OLE compound file (.xls, or an encrypted workbook) from a zip.
bool IsOleFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  return in.gcount() == 4 && std::memcmp(magic, "\xD0\xCF\x11\xE0", 4) == 0;
}

}  // namespace

Package::Package(const std::string& path, bool writable) : path_(path) {
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw PackageError("cannot read " + path + ": " + std::strerror(errno));
  }
  if (IsOleFile(path)) throw PackageError(path + " is not an .xlsx workbook (an .xls, or password-protected?)");
  int code = 0;
  archive_ = zip_open(path.c_str(), writable ? 0 : ZIP_RDONLY, &code);
  if (archive_ == nullptr) {
    // A file that is no zip, or an inconsistent one, is reported as not a workbook rather than
    // with libzip's own text.
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
      throw PackageError(path + " is not an .xlsx workbook (no zip package)");
    throw PackageError("cannot open " + path + ": " + ZipErrorText(code));
  }
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // A nameless entry is stored as an empty string, so names() still holds one string per entry
    // index.
    names_.push_back(name ? name : "");
  }
}

Package::~Package() {
  // Commit clears archive_, so only an uncommitted archive reaches zip_discard, which drops every
  // queued Replace.
  if (archive_ != nullptr) zip_discard(archive_);
}

bool Package::Has(const std::string& name) const { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

std::string Package::Read(const std::string& name) const {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) throw PackageError(path_ + " has no part " + name);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    throw PackageError(name + ": " + zip_strerror(archive_));
  }
  if (stat.size > kMaxPartSize) throw PackageError(name + " is over 1 GiB uncompressed");
  // A part of 2,000,000 bytes stored in 1,000 compressed bytes has a ratio of 2000 and is refused.
  // A compressed size of zero skips the division.
  if (stat.comp_size > 0 && stat.size / stat.comp_size > kMaxCompressionRatio) {
    throw PackageError(name + " is compressed more than 1000:1");
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) throw PackageError(name + ": " + zip_strerror(archive_));
  std::string bytes(stat.size, '\0');
  const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
  const std::string problem = got < 0 ? zip_file_strerror(file) : "";
  zip_fclose(file);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
    throw PackageError(name + " cannot be read" + (problem.empty() ? "" : ": " + problem));
  }
  return bytes;
}

void Package::Replace(const std::string& name, std::string bytes) {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) throw PackageError(path_ + " has no part " + name);
  // libzip reads these bytes only when zip_close runs. A deque keeps each string at a fixed
  // address while later ones are added, so every pointer given to zip_source_buffer stays valid
  // until Commit.
  const std::string& kept = replaced_.emplace_back(std::move(bytes));
  zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
  if (source == nullptr || zip_file_replace(archive_, static_cast<zip_uint64_t>(index), source, 0) != 0) {
    if (source != nullptr) zip_source_free(source);
    throw PackageError(name + " cannot be replaced: " + zip_strerror(archive_));
  }
}

void Package::Commit() {
  if (zip_close(archive_) != 0) {
    // When zip_close fails the archive stays open, so its message can still be read and the
    // destructor discards it.
    const std::string problem = zip_strerror(archive_);
    throw PackageError("cannot write " + path_ + ": " + problem);
  }
  archive_ = nullptr;
}

}  // namespace tallyx::xlsx
