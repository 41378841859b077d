// Scratch folders for the fuzz targets that write files, and the demo company they read: in memory where the system
// offers it (/dev/shm), so that a run is not bound by the disk, and removed when the process ends.
#pragma once

#include <string>

namespace tallyx::fuzzing {

// A fresh folder named for `what`, ending in a separator; the engine keeps its state in it too.
std::string ScratchFolder(const std::string& what);

// The demo company (demo/company.json), built once per process in a scratch folder; its folder.
const std::string& DemoCompany();

}  // namespace tallyx::fuzzing
