#pragma once
// The console library's memory routines as translated routines.
#include <cstdint>

#include "librecomp/context.hpp"

namespace consolelib {

// a0 = address, a1 = byte count: zeroes the bytes; a count of 0 does nothing. A range outside
// emulated memory ends the program naming the routine.
void bzero(uint8_t* rdram, recomp_context* ctx);

// a0 = source, a1 = destination, a2 = byte count: copies as if through a buffer, so overlapping
// ranges in either direction come out whole. A range outside emulated memory ends the program
// naming the routine.
void copy_bytes(uint8_t* rdram, recomp_context* ctx);

} // namespace consolelib
