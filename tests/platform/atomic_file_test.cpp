#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/path.h"
#include "support/temp_dir.h"

namespace tallyx::platform {
namespace {

TEST(MoveFileNoReplace, MovesOnlyOntoAFreeName) {
  testing::TempDir dir;
  std::ofstream(dir.File("a")) << "first";
  std::ofstream(dir.File("b")) << "second";
  std::string error;
  EXPECT_FALSE(MoveFileNoReplace(dir.File("a"), dir.File("b"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(FileExists(dir.File("a")));
  std::string content;
  std::ifstream(dir.File("b")) >> content;
  EXPECT_EQ(content, "second");

  EXPECT_TRUE(MoveFileNoReplace(dir.File("a"), dir.File("c"), &error)) << error;
  EXPECT_FALSE(FileExists(dir.File("a")));
  std::ifstream(dir.File("c")) >> content;
  EXPECT_EQ(content, "first");
  EXPECT_FALSE(MoveFileNoReplace(dir.File("missing"), dir.File("d"), &error));
  EXPECT_FALSE(FileExists(dir.File("d")));
}

// Libraries that open files through narrow calls are given this folder: it must be writable, plain ASCII and
// end in a separator, so that a name can be appended.
TEST(AsciiTemporaryFolder, IsAWritableAsciiFolder) {
  const std::string folder = AsciiTemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(IsSeparator(folder.back()));
  for (char c : folder) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << folder;
  const std::string probe = TemporaryNameBeside(folder + "tallyx-probe");
  std::ofstream(probe) << "x";
  EXPECT_TRUE(FileExists(probe));
  EXPECT_TRUE(RemoveFile(probe));
}

}  // namespace
}  // namespace tallyx::platform
