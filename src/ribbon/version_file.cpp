/*
 * Turns the text of the version file into a version and a download address, compares that version
 * with this build's, words the ribbon label and decides which addresses the file may be fetched
 * from. ParseVersionFile walks the text line by line and keeps the first value of each wanted
 * name; the other functions do not depend on it.
 */
#include "ribbon/version_file.h"

#include "platform/text.h"

namespace tallyx::ribbon {

VersionInfo ParseVersionFile(std::string_view text, std::string_view key) {
  const std::string version_key = platform::UpperAscii(key);
  const std::string web_key = version_key + "_WEB";
  bool have_version = false, have_web = false;
  VersionInfo info;
  size_t start = 0;
  // The loop runs while start <= size so that a last line without a break is still read; "\r\n"
  // yields an empty line between the two characters, which has no '=' and is passed over.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Only the first '=' splits the line, so "Tallyx=1=2" gives the value "1=2"; the name is not
    // trimmed, so "Tallyx =1" does not match.
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      const std::string name = platform::UpperAscii(line.substr(0, equals));
      const std::string_view value = line.substr(equals + 1);
      if (name == version_key && !have_version) {
        info.version = platform::TrimBlanks(value);
        have_version = true;
      } else if (name == web_key && !have_web) {
        info.download_address = platform::TrimBlanks(value);
        have_web = true;
      }
    }
    start = end + 1;
  }
  if (info.version.empty()) info.version = kVersionNotAvailable;
  return info;
}

bool IsNewerVersion(std::string_view latest, std::string_view installed) { return installed < latest; }

std::string VersionLabelCaption(std::string_view latest, std::string_view installed) {
  std::string caption = "** The current version is: ";
  caption += latest;
  caption += ".\r\nYou are running: ";
  caption += installed;
  caption += ". **";
  return caption;
}

bool IsAllowedVersionUrl(std::string_view url) {
  const std::string upper = platform::UpperAscii(url);
  if (upper.rfind("HTTPS://", 0) == 0) return upper.size() > 8;
  if (upper.rfind("HTTP://", 0) != 0) return false;
  const std::string_view rest = std::string_view(upper).substr(7);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;  // user@host: the host is after the '@'
  for (std::string_view host : {"127.0.0.1", "[::1]", "LOCALHOST"}) {
    // The host must end the authority or be followed by a port: "localhost:8080" passes,
    // "localhostx" does not.
    if (authority.rfind(host, 0) == 0) {
      const std::string_view after = authority.substr(host.size());
      if (after.empty() || after[0] == ':') return true;
    }
  }
  return false;
}

}  // namespace tallyx::ribbon
