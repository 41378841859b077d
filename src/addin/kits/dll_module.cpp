/*
 * Holds the DLL's module handle and a count of outstanding references, which ModuleInUse reports
 * as in use while it is above zero. ModulePath and ModuleFolder read the file name through the
 * stored handle, so SetModuleHandle must run first; with a null handle GetModuleFileNameW names
 * the host process's executable instead.
 */
#include "addin/kits/dll_module.h"

#include <atomic>
#include <vector>

namespace tallyx::addin {
namespace {

HMODULE g_module = nullptr;
std::atomic<long> g_references{0};

}  // namespace

void SetModuleHandle(HMODULE module) { g_module = module; }
HMODULE ModuleHandle() { return g_module; }

std::wstring ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(g_module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    // A return equal to the buffer size means the name was cut off, so the buffer doubles (260,
    // then 520, ...) and the call repeats until the name fits.
    buffer.resize(buffer.size() * 2);  // truncated: long paths are allowed
  }
}

std::wstring ModuleFolder() {
  std::wstring path = ModulePath();
  const size_t slash = path.find_last_of(L"\\/");
  // Keeps the trailing separator, so a path ending in \tallyx.dll gives its folder with the
  // backslash; a path with no separator, or a failed lookup, gives an empty string.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void AddModuleReference() { ++g_references; }
void ReleaseModuleReference() { --g_references; }
bool ModuleInUse() { return g_references.load() > 0; }

}  // namespace tallyx::addin
