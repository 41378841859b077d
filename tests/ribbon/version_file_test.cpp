/*
 * Tests the version-file helpers: parsing a name=value text for one product, comparing the latest
 * version with the running one, building the label caption and allowing only safe download
 * addresses.
 */
#include "ribbon/version_file.h"

#include <gtest/gtest.h>

namespace tallyx::ribbon {
namespace {

// Names match without regard to case but must match exactly otherwise. The value is trimmed, and
// the web address comes from the name with "_web" appended.
TEST(VersionFile, ReadsTheKeyAndItsWebAddress) {
  const VersionInfo info = ParseVersionFile(
      "Other=1.0\r\ntallyx = x\r\nTallyx=  19.0.0.6 \r\nTallyx_web=https://example.test/get\r\n", "Tallyx");
  // "tallyx " (with a blank) is another name; names are matched without regard to case.
  EXPECT_EQ(info.version, "19.0.0.6");
  EXPECT_EQ(info.download_address, "https://example.test/get");
  // With a repeated name the first line wins.
  EXPECT_EQ(ParseVersionFile("TALLYX=2\nTALLYX=3", "Tallyx").version, "2");
}

TEST(VersionFile, MissingOrBlankVersionIsNotAvailable) {
  // The last literal ends at its NUL byte, so only "garbage" is parsed.
  for (const char* text : {"", "Other=1", "Tallyx=   ", "Tallyx_web=x", "garbage\0\x01"}) {
    const VersionInfo info = ParseVersionFile(text, "Tallyx");
    EXPECT_EQ(info.version, "Version not available") << text;
  }
}

TEST(VersionFile, NewerIsAPlainTextComparison) {
  struct Case {
    const char* latest;
    bool newer;
  } cases[] = {
      {"19.0.0.6", true},   {"19.0.0.5", false},
      {"19.0.0.10", false},  // text, not numbers
      {"", false},          {"Version not available", true},
      {"2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewerVersion(c.latest), c.newer) << c.latest;
}

TEST(VersionFile, LabelCaption) {
  EXPECT_EQ(VersionLabelCaption("19.0.0.6"), "** The current version is: 19.0.0.6.\r\nYou are running: 19.0.0.5. **");
}

TEST(VersionFile, OnlyHttpsOrLoopbackAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://downloads.example/version.txt", true},
      {"HTTPS://x/v", true},
      {"http://127.0.0.1:8080/version.txt", true},
      {"http://localhost/version.txt", true},
      {"http://[::1]:99/v", true},
      {"http://example.com/version.txt", false},
      {"http://127.0.0.1.evil.example/v", false},
      {"http://127.0.0.1:80@evil.example/v", false},
      {"ftp://127.0.0.1/v", false},
      {"file:///C:/v.txt", false},
      {"https://", false},
  };
  // HTTPS is allowed for any host, in any case. Plain HTTP is allowed only for a loopback host,
  // and the host must be exactly that host: an added domain or user-info before '@' is rejected.
  // Other schemes and an empty host are refused.
  for (const Case& c : cases) EXPECT_EQ(IsAllowedVersionUrl(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace tallyx::ribbon
