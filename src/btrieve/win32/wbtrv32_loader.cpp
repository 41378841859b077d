// Loads WBTRV32.DLL with LoadLibrary and finds BTRCALL with GetProcAddress, once, on first use. The module is
// never freed: the record manager keeps files open for the whole process, and unloading it while statics
// are being destroyed could run its code in a half-torn-down process.
#include <windows.h>

#include "btrieve/win32/wbtrv32_loader.h"

#include <iterator>

#include "platform/win32/wide_text.h"

namespace tallyx::btrieve {
namespace {

constexpr wchar_t kDllName[] = L"WBTRV32.DLL";

struct Library {
  BtrCallFn btrcall = nullptr;
  std::string message;
};

std::string ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameW(module, path, static_cast<DWORD>(std::size(path)));
  if (n == 0 || n >= std::size(path)) return "WBTRV32.DLL";
  return platform::Utf8(path);
}

Library Load() {
  Library library;
  // A DLL that is present but lacks a dependency must not make Windows show a dialog box inside Excel.
  DWORD old_mode = 0;
  const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_mode) != 0;
  HMODULE module = LoadLibraryW(kDllName);
  const DWORD error = module ? 0 : GetLastError();
  if (mode_set) SetThreadErrorMode(old_mode, nullptr);

  if (!module) {
    switch (error) {
      case ERROR_MOD_NOT_FOUND:
        library.message = "WBTRV32.DLL, or a DLL it needs, was not found (is the record manager installed?)";
        break;
      case ERROR_BAD_EXE_FORMAT:
        library.message = "WBTRV32.DLL was found but is built for another processor type";
        break;
      default: library.message = "WBTRV32.DLL could not be loaded (Windows error " + std::to_string(error) + ")";
    }
    return library;
  }
  FARPROC proc = GetProcAddress(module, "BTRCALL");
  if (!proc) {
    library.message = ModulePath(module) + " has no BTRCALL entry point";
    return library;  // stays loaded, like a usable one: loading it may have had effects of its own
  }
  // FARPROC stands for any function; the detour over void(*)() says so to the compiler.
  library.btrcall = reinterpret_cast<BtrCallFn>(reinterpret_cast<void (*)()>(proc));
  library.message = "WBTRV32.DLL loaded from " + ModulePath(module);
  return library;
}

const Library& TheLibrary() {
  static const Library library = Load();
  return library;
}

}  // namespace

int16_t TALLYX_BTRCALL_CONV Wbtrv32BtrCall(uint16_t operation, void* position_block, void* data_buffer,
                                           uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                           int8_t key_number) {
  const BtrCallFn btrcall = TheLibrary().btrcall;
  if (!btrcall) return status::kManagerInactive;
  return btrcall(operation, position_block, data_buffer, data_length, key_buffer, key_length, key_number);
}

bool Wbtrv32Loaded() { return TheLibrary().btrcall != nullptr; }

std::string Wbtrv32LoadMessage() { return TheLibrary().message; }

}  // namespace tallyx::btrieve
