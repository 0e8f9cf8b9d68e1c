#pragma once
// The console library's formatted-output core as a translated routine.
#include <cstdint>

#include "librecomp/context.hpp"

namespace consolelib {

// a0 = output routine (game address), a1 = its argument, a2 = format string, a3 = address of the
// variable arguments (words; doubles and 64-bit integers 8-aligned, high word first).
// Conversions d i u o x X c s p % e E f F g G with the flags - + space # 0, width, precision,
// `*` and the sizes h, hh, l, ll; an unknown conversion is copied through as text. The text is
// handed in pieces from a buffer on the emulated stack: output(arg, text, count) returns the
// argument for the next piece, 0 to stop. v0 = bytes written, or -1 when the output stopped.
// A format or string running past emulated memory ends the program naming the routine.
void format_output(uint8_t* rdram, recomp_context* ctx);

} // namespace consolelib
