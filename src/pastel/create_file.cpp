// Creating a data file; see create_file.h.
#include "pastel/create_file.h"

#include <array>
#include <vector>

#include "btrieve/definition_buffer.h"
#include "platform/path.h"

namespace tallyx::pastel {

// The definition is written into a buffer sized for it. The native path, zero-terminated, goes in
// as the key buffer.
int16_t CreateFile(btrieve::BtrCallFn btrcall, const std::string& path, const btrieve::FileDefinition& definition,
                   CreateMode mode) {
  std::vector<uint8_t> buffer(btrieve::DefinitionBufferSize(definition));
  btrieve::WriteDefinitionBuffer(definition, 0, buffer.data());
  uint32_t length = static_cast<uint32_t>(buffer.size());
  std::array<uint8_t, btrieve::kPositionBlockSize> position{};
  std::string key = platform::NativePath(path);
  key.push_back('\0');
  // The length includes the terminator; a path too long returns the invalid-name status without
  // calling the record manager. kReplace passes key number 0.
  if (key.size() > 255) return btrieve::status::kInvalidFileName;
  // Key number -1: never replace a file of that name.
  return btrcall(btrieve::kOpCreate, position.data(), buffer.data(), &length, key.data(),
                 static_cast<uint8_t>(key.size()), mode == CreateMode::kReplace ? 0 : -1);
}

}  // namespace tallyx::pastel
