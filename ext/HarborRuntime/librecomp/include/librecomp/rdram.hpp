#pragma once
// The host reservation behind emulated memory.
#include <cstdint>

namespace recomp {

// Reserves 4 GiB without access and makes the first 512 MiB readable and writable (zeroed).
// Returns null when either step fails, with nothing left reserved.
uint8_t* reserve_rdram();

// Releases a reservation made by reserve_rdram; false when the host refused.
bool release_rdram(uint8_t* rdram);

} // namespace recomp
