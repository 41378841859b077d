// The data set as a whole: is a directory a Pastel company, which release wrote it (the version code), and
// the name of that release. Detection reads the GL parameter file afresh on every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "btrieve/btrieve.h"
#include "platform/path.h"

namespace tallyx::pastel {

inline constexpr int16_t kVersionUnreadable = -1;
inline constexpr int16_t kVersionPayroll = 99;

struct Detection {
  int16_t version = kVersionUnreadable;
  std::string company_name;  // or the message "Payroll Data set" / "Error opening Pastel Data"
};

// True when `accmas.dat` exists in the directory (normalised first). With `listings` (the session's), the
// directory is looked at through them, else afresh; likewise for detection.
bool IsPastelDirectory(std::string_view company, platform::DirectoryListings* listings = nullptr);

Detection DetectVersion(btrieve::BtrCallFn btrcall, std::string_view company,
                        platform::DirectoryListings* listings = nullptr);

// "Pastel Version 5.2" ... "Sage 50c Pastel Version 20"; "Version not known" for any other code.
std::string VersionName(int code);

// True for the codes that have layouts (1 to 9, 17 to 20); openers refuse every other code.
bool IsKnownVersion(int code);

// The byte that marks versions 5 and up in the parameter record, or 0 for older versions.
uint8_t VersionMarkerOf(int code);

}  // namespace tallyx::pastel
