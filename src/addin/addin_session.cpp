// The add-in's one session; see addin_session.h.
#include <windows.h>

#include "addin/addin_session.h"

#include "addin/kits/dll_module.h"
#include "btrieve/win32/wbtrv32_loader.h"
#include "platform/short_date.h"
#include "platform/win32/user_locale.h"

namespace tallyx::addin {
namespace {

// A module already loaded under the name WBTRV32.DLL is what LoadLibrary("WBTRV32.DLL") returns, wherever
// it came from; loading the one beside the add-in by its full path therefore makes the loader use it. The
// module stays loaded for the life of the process, as the loader keeps it.
void LoadRecordManagerBesideAddin() {
  const std::wstring path = ModuleFolder() + L"wbtrv32.dll";
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  DWORD old_mode = 0;
  const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_mode) != 0;
  LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (mode_set) SetThreadErrorMode(old_mode, nullptr);
}

btrieve::BtrCallFn RecordManager() {
  LoadRecordManagerBesideAddin();
  return &btrieve::Wbtrv32BtrCall;
}

}  // namespace

// Never destroyed: its destructor would close files through WBTRV32.DLL while the add-in unloads, when that
// DLL may be gone already and no call into another DLL is safe.
// Its creation is the add-in's start-up for the worksheet functions: dates from here on read and show in the
// user's short date format.
pastel::Session& AddinSession() {
  static pastel::Session* const session = [] {
    platform::SetShortDatePattern(platform::UserShortDatePattern());
    return new pastel::Session(RecordManager());
  }();
  return *session;
}

}  // namespace tallyx::addin
