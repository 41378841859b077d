// The per-user state folder; see state_dir.h.
#include "platform/state_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tallyx::platform {
namespace fs = std::filesystem;
namespace {

fs::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one both count as absent, giving an empty path.
  return value != nullptr && *value != '\0' ? fs::path(value) : fs::path();
}

fs::path PreferredDirectory() {
  // The override variable wins over both platform defaults.
  if (fs::path chosen = FromEnvironment(kStateDirectoryVariable); !chosen.empty()) return chosen;
#ifdef _WIN32
  fs::path base = FromEnvironment("LOCALAPPDATA");
  return base.empty() ? base : base / "Tallyx";
#else
  fs::path base = FromEnvironment("XDG_STATE_HOME");
  if (base.empty()) {
    base = FromEnvironment("HOME");
    // With neither XDG_STATE_HOME nor HOME set there is no preferred folder, and StateDirectory
    // falls back.
    if (base.empty()) return base;
    base = base / ".local" / "state";
  }
  return base / "tallyx";
#endif
}

}  // namespace

std::string StateDirectory() {
  std::error_code ec;
  fs::path dir = PreferredDirectory();
  if (!dir.empty()) {
    // Errors land in ec instead of throwing; is_directory then decides, so a folder that already
    // exists also passes.
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir, ec)) return dir.string();
  }
  // The system temporary folder is the last resort when the preferred one is missing or cannot be
  // made.
  dir = fs::temp_directory_path(ec) / "tallyx";
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace tallyx::platform
