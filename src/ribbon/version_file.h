// The version file on the maker's web host, which tells the add-in the latest release: lines name=value,
// with the product key ("Tallyx") giving the version and the key followed by "_web" the download address.
// Downloading it is the add-in's (Windows) business; reading it and what follows from it are here.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::ribbon {

// The version text of this build, as the version file spells versions: the project version of the build.
inline constexpr char kInstalledVersion[] = TALLYX_VERSION;
inline constexpr char kVersionNotAvailable[] = "Version not available";

struct VersionInfo {
  std::string version;           // the key's value, trimmed; "Version not available" when missing or blank
  std::string download_address;  // the value of key + "_web", trimmed; empty when missing
};

// Names are compared without regard to case; the first line with a name wins.
VersionInfo ParseVersionFile(std::string_view text, std::string_view key);

// True when `latest` is greater than `installed`, compared as plain texts, character by character: so
// "19.0.0.10" is not newer than "19.0.0.5", and an empty text (nothing could be read) never is.
bool IsNewerVersion(std::string_view latest, std::string_view installed = kInstalledVersion);

// The caption of the ribbon's version label.
std::string VersionLabelCaption(std::string_view latest, std::string_view installed = kInstalledVersion);

// Where the version file may be read from: an https: address, or, for tests, an http: address on this
// machine's loopback interface (127.0.0.1, [::1] or localhost).
bool IsAllowedVersionUrl(std::string_view url);

}  // namespace tallyx::ribbon
