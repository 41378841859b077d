/*
 * Recognises a company directory and works out which data-set version it holds. DetectVersion
 * first looks for the payroll user file, then reads the first GL parameter record in full and
 * matches the byte at a fixed offset against the marker table. With no matching marker it falls
 * back to that file's record length and the presence of two other files, and reads a name at the
 * offset that version uses. ParameterFile wraps the one record-manager file these reads need,
 * zeroing its buffer before each read and closing on scope exit.
 */
#include "pastel/data_set.h"

#include <array>
#include <utility>

#include "pastel/bfile.h"
#include "pastel/layout.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

constexpr std::array<std::pair<int, const char*>, 13> kVersionNames = {{
    {1, "Pastel Version 5.2"},
    {2, "Pastel Version 6"},
    {3, "Pastel Version 2004"},
    {4, "Pastel Version 2005"},
    {5, "Pastel Version 2007"},
    {6, "Pastel Version 2009"},
    {7, "Pastel Version 11"},
    {8, "Pastel Version 12"},
    {9, "Pastel Version 14"},
    {17, "Pastel Version 17"},
    {18, "Pastel Version 18"},
    {19, "Sage 50c Pastel Version 19"},
    {20, "Sage 50c Pastel Version 20"},
}};

// Marker byte to version code, for versions 5 and up; versions 1 to 4 carry no marker and are told
// apart by record length in the fallback.
constexpr std::array<std::pair<uint8_t, int16_t>, 9> kMarkers = {
    {{57, 5}, {100, 6}, {110, 7}, {120, 8}, {140, 9}, {170, 17}, {180, 18}, {190, 19}, {200, 20}}};

constexpr int kMarkerOffset = 3941;
constexpr int kFullRecord = 4044;

// A parameter file opened for detection, closed when it goes out of scope.
class ParameterFile {
 public:
  // The parameter file of directory `dir` (normalised).
  // `dir` and `listings` outlive it.
  ParameterFile(btrieve::BtrCallFn btrcall, const std::string& dir, platform::DirectoryListings* listings)
      : file_(btrcall), dir_(dir), listings_(listings) {
    file_.Init();
    file_.SetFileName(dir + kName);
    file_.SetDataBuffer(buffer_.data());
    file_.SetDataLength(kFullRecord);
    file_.SetKeyNumber(0);
  }
  ~ParameterFile() {
    if (file_.IsOpen) file_.Close();
  }
  ParameterFile(const ParameterFile&) = delete;
  ParameterFile& operator=(const ParameterFile&) = delete;

  // The name as spelled here first; another spelling only when that one is not there.
  bool Open() {
    const int16_t status = file_.Open();
    // Any status other than file-not-found decides at once; only a missing file tries the spelling
    // found in the directory listing, and a search returning the same path means there is no other
    // spelling.
    if (status != btrieve::status::kFileNotFound) return status == 0;
    const std::string other = platform::FindFileInDirectory(dir_, kName, listings_);
    if (other == dir_ + kName) return false;
    file_.SetFileName(other);
    return file_.Open() == 0;
  }
  // Reads the first record with a buffer of `length` bytes; a longer record fills the buffer's leading part.
  // Returns the number of bytes read, 0 when nothing was read.
  int ReadFirst(int length) {
    buffer_.fill(0);
    file_.SetDataLength(static_cast<int16_t>(length));
    const int16_t status = file_.GetFirst();
    // A record longer than the buffer still fills it, so too-short counts as a full read of
    // `length` bytes; a 3883-byte record read with 4044 returns 3883, and the bytes past it stay
    // 0.
    if (status != 0 && status != btrieve::status::kDataBufferTooShort) return 0;
    return status == 0 ? std::min<int>(static_cast<uint16_t>(file_.DataLength), length) : length;
  }
  int32_t RecordLength() { return file_.RecordLength(); }
  std::string Text(int offset, int width) const {
    std::string_view raw(reinterpret_cast<const char*>(buffer_.data() + offset), static_cast<size_t>(width));
    // The name ends at the first NUL, then loses leading and trailing blanks and tabs; an
    // all-blank field gives an empty string.
    raw = raw.substr(0, raw.find('\0'));
    const size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return platform::Cp1252ToUtf8(raw.substr(first, raw.find_last_not_of(" \t") - first + 1));
  }
  uint8_t Byte(int offset) const { return buffer_[static_cast<size_t>(offset)]; }

 private:
  static constexpr const char* kName = "accprmgl.dat";

  std::array<uint8_t, kFullRecord> buffer_;  // zeroed before each read
  BFile file_;
  const std::string& dir_;
  platform::DirectoryListings* listings_;
};

}  // namespace

bool IsPastelDirectory(std::string_view company, platform::DirectoryListings* listings) {
  const std::string dir = platform::NormaliseCompanyPath(company);
  return !dir.empty() && platform::FileExistsInDirectory(dir, "accmas.dat", listings);
}

bool IsKnownVersion(int code) { return IsLayoutVersion(code); }

std::string VersionName(int code) {
  for (const auto& [known, name] : kVersionNames) {
    if (known == code) return name;
  }
  return "Version not known";
}

uint8_t VersionMarkerOf(int code) {
  for (const auto& [marker, version] : kMarkers) {
    if (version == code) return marker;
  }
  return 0;
}

Detection DetectVersion(btrieve::BtrCallFn btrcall, std::string_view company, platform::DirectoryListings* listings) {
  const std::string dir = platform::NormaliseCompanyPath(company);
  if (platform::FileExistsInDirectory(dir, "Payusers.dat", listings)) return {kVersionPayroll, "Payroll Data set"};

  {
    // This object lives in its own block so its destructor closes the file before the fallback
    // below opens it again.
    ParameterFile file(btrcall, dir, listings);
    if (file.Open()) {
      const int read = file.ReadFirst(kFullRecord);
      // A short read leaves the marker at 0, which no table entry holds, so a record of 3941 bytes
      // or fewer falls through to the fallback.
      const uint8_t marker = read > kMarkerOffset ? file.Byte(kMarkerOffset) : 0;
      for (const auto& [byte, version] : kMarkers) {
        if (byte == marker) return {version, file.Text(3524, 40)};
      }
    }
  }

  int16_t candidate = 0;
  if (platform::FileExistsInDirectory(dir, "Accusstr.dat", listings)) {
    candidate = 4;
  } else if (platform::FileExistsInDirectory(dir, "Accrecpt.dat", listings)) {
    candidate = 3;
  }
  ParameterFile file(btrcall, dir, listings);
  if (!file.Open()) return {kVersionUnreadable, "Error opening Pastel Data"};
  const int32_t length = file.RecordLength();
  // Up to 3851 bytes is version 1; a longer record is 4 with Accusstr.dat, 3 with Accrecpt.dat,
  // else 2. E.g. 3883 bytes with only Accrecpt.dat gives 3, a 3883-byte read and the name at 3516.
  int16_t code = length <= 3851 ? 1 : (candidate != 0 ? candidate : 2);
  static constexpr int kLengthOf[] = {0, 3851, 3883, 3883, 3944};
  static constexpr int kNameOffsetOf[] = {0, 3484, 3516, 3516, 3524};
  file.ReadFirst(kLengthOf[code]);
  return {code, file.Text(kNameOffsetOf[code], 40)};
}

}  // namespace tallyx::pastel
