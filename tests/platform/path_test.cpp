/*
 * These tests check path helpers. Company paths are normalised to one trailing separator, and
 * files are found in a directory whatever their letter case. They also check copying without
 * overwriting.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace tallyx::platform {
namespace {

// Surrounding blanks are trimmed and trailing separators collapse to one of the same kind. An
// empty or blank path stays empty.
TEST(NormaliseCompanyPath, EndsInExactlyOneSeparator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Pastel\\Demo", "C:\\Pastel\\Demo\\"},
      {"C:\\Pastel\\Demo\\", "C:\\Pastel\\Demo\\"},
      {"C:\\Pastel\\Demo\\\\", "C:\\Pastel\\Demo\\"},
      {"  C:\\Pastel\\Demo  ", "C:\\Pastel\\Demo\\"},
      {"/data/demo", "/data/demo/"},
      {"/data/demo//", "/data/demo/"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseCompanyPath(c.in), c.out) << c.in;
}

TEST(NormaliseCompanyPath, BarePathGainsTheNativeSeparator) {
  // Without any separator in the path, the platform's own separator is added.
  EXPECT_EQ(NormaliseCompanyPath("demo"), std::string("demo") + kNativeSeparator);
}

// A match returns the spelling on disk, such as ACCMAS.DAT. When nothing matches, the result is
// the directory joined with the name as asked.
TEST(FindFileInDirectory, FindsAnySpellingOfTheName) {
  testing::TempDir dir;
  std::ofstream(dir.File("ACCMAS.DAT")) << "x";
  EXPECT_TRUE(FileExistsInDirectory(dir.dir(), "accmas.dat"));
  EXPECT_TRUE(FileExistsInDirectory(dir.path().string(), "AccMas.Dat"));
  EXPECT_EQ(FindFileInDirectory(dir.dir(), "accmas.dat"), dir.dir() + "ACCMAS.DAT");
  EXPECT_FALSE(FileExistsInDirectory(dir.dir(), "accprmgl.dat"));
  EXPECT_EQ(FindFileInDirectory(dir.dir(), "accprmgl.dat"), dir.dir() + "accprmgl.dat");
}

// A file is created and removed three times with short pauses, and each existence check must
// reflect what is in the directory at that moment.
TEST(FindFileInDirectory, SeesFilesThatComeAndGo) {
  testing::TempDir dir;
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(FileExistsInDirectory(dir.dir(), "Payusers.dat")) << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::ofstream(dir.File("PAYUSERS.DAT")) << "x";
    EXPECT_TRUE(FileExistsInDirectory(dir.dir(), "Payusers.dat")) << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::filesystem::remove(dir.File("PAYUSERS.DAT"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

#ifndef _WIN32
// On systems other than Windows a directory written with backslashes is still found.
TEST(FindFileInDirectory, AcceptsBackslashesAsSeparators) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  std::ofstream(dir.File("sub/accmas.dat")) << "x";
  EXPECT_TRUE(FileExistsInDirectory(dir.path().string() + "\\sub\\", "ACCMAS.DAT"));
}
#endif

// An existing target is left untouched with its old content, and a missing source also fails.
TEST(CopyFileNoOverwrite, RefusesAnExistingTarget) {
  testing::TempDir dir;
  std::ofstream(dir.File("a")) << "first";
  std::ofstream(dir.File("b")) << "second";
  EXPECT_FALSE(CopyFileNoOverwrite(dir.File("a"), dir.File("b")));
  std::ifstream b(dir.File("b"));
  std::string content;
  b >> content;
  EXPECT_EQ(content, "second");
  EXPECT_TRUE(CopyFileNoOverwrite(dir.File("a"), dir.File("c")));
  EXPECT_TRUE(FileExists(dir.File("c")));
  EXPECT_FALSE(CopyFileNoOverwrite(dir.File("missing"), dir.File("d")));
}

}  // namespace
}  // namespace tallyx::platform
