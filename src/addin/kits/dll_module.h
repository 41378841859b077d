// The add-in DLL as a module: its handle, where it lies, and the count of live objects and server locks
// that tells COM when the DLL may be unloaded.
#pragma once

#include <windows.h>

#include <string>

namespace tallyx::addin {

void SetModuleHandle(HMODULE module);
HMODULE ModuleHandle();
// The full path of this DLL, and of the folder holding it (ending in a backslash).
std::wstring ModulePath();
std::wstring ModuleFolder();

// Objects and IClassFactory::LockServer locks both keep the DLL loaded.
void AddModuleReference();
void ReleaseModuleReference();
bool ModuleInUse();

}  // namespace tallyx::addin
