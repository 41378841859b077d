// The installed record manager on a Windows installation: BTRCALL forwarded to WBTRV32.DLL, which is loaded
// at run time on the first call so that the add-in loads, and says what is wrong, on a machine without it.
#pragma once

#include <cstdint>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::btrieve {

// A BtrCallFn. Loads WBTRV32.DLL on first use (once per process; it stays loaded). When the DLL or its
// BTRCALL export is missing, every call returns status::kManagerInactive and touches none of its arguments.
int16_t TALLYX_BTRCALL_CONV Wbtrv32BtrCall(uint16_t operation, void* position_block, void* data_buffer,
                                           uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                           int8_t key_number);

// Loads WBTRV32.DLL if that has not been tried yet; true when its BTRCALL is ready to be called.
bool Wbtrv32Loaded();

// One line on the outcome of loading, for messages: where the DLL was loaded from, or why it is not usable.
std::string Wbtrv32LoadMessage();

}  // namespace tallyx::btrieve
