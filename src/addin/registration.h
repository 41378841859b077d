// Registration of the add-in: the COM class and its ProgID, the type library, the Excel COM add-in entry
// that loads it at start-up, and the OPEN entries that make Excel offer its worksheet functions.
//
// Machine-wide registration (regsvr32, for every user; needs administrator rights) writes under
// HKLM\Software\Classes and HKLM\Software\Microsoft\Office\Excel\Addins; per-user registration
// (regsvr32 /n /i:user) writes the same under HKCU. The OPEN entries are per-user settings of Excel and go to
// HKCU in both cases. Keys that registration creates are recorded in the class key, so that unregistration
// removes them again when nothing else has been put into them; otherwise it deletes only its own keys and
// values.
#pragma once

#include <windows.h>

namespace tallyx::addin {

inline constexpr wchar_t kProgId[] = L"Tallyx.Tallyx10";
inline constexpr wchar_t kFriendlyName[] = L"Tallyx";
inline constexpr wchar_t kDescription[] = L"Tallyx - Orvane Excel link for Pastel";
// Excel loads the COM add-in at start-up, and it is loaded now.
inline constexpr DWORD kLoadBehavior = 3;

enum class Scope { kMachine, kUser };

// Both return S_OK or a failure HRESULT. A failed registration is undone before it returns.
HRESULT Register(Scope scope);
HRESULT Unregister(Scope scope);

}  // namespace tallyx::addin
