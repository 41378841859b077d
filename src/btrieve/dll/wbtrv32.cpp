// The drop-in wbtrv32.dll: the embedded record manager behind the BTRCALL export that programs written for
// the installed one call, so that they (the add-in among them) run against SQLite-backed data sets where
// no record manager is installed. The export is named in wbtrv32.def so that it stays undecorated on 32-bit
// Windows, where __stdcall would otherwise make it _BTRCALL@28.
#include <type_traits>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"

extern "C" int16_t TALLYX_BTRCALL_CONV BTRCALL(uint16_t operation, void* position_block, void* data_buffer,
                                               uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                               int8_t key_number) {
  // The caller is C code in another module: nothing may be thrown back into it.
  try {
    return tallyx::btrieve::EngineBtrCall(operation, position_block, data_buffer, data_length, key_buffer, key_length,
                                          key_number);
  } catch (...) {
    return tallyx::btrieve::status::kIoError;
  }
}

// The type check the compiler makes here keeps the export in step with the contract's declaration.
static_assert(std::is_same_v<decltype(&BTRCALL), tallyx::btrieve::BtrCallFn>);
