// The window of the shared kits, shown for a screenshot: see kits_demo.cpp.
#pragma once

// Runs the demo (settings under a scratch registry key, the window shown modally until it is told to close,
// checks of each kit against its model); true when every check passed.
bool ShowKitsDemo();
