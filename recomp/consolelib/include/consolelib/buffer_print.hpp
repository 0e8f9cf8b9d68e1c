#pragma once
// The console library's print into a memory buffer: the formatted-output core with a sink that
// copies each piece into the buffer and never runs past its end.
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"

namespace consolelib {

// The sink the core calls: a0 = address of the cursor {u32 next, u32 end}, a1 = text,
// a2 = count. Copies what fits before `end`, drops the rest, and returns a0 so the core goes on
// (the result then counts the whole text, as the library's print does).
void buffer_print_sink(uint8_t* rdram, recomp_context* ctx);

// Formats `format` with the variable arguments at `args` through the core at `core` and the sink
// registered at `sink` into `capacity` bytes at `buffer` (at most capacity - 1 characters and a
// terminating zero; nothing for a capacity of 0). Returns the core's result: the length of the
// whole text.
int32_t buffer_print(uint8_t* rdram, recomp_context* ctx, recomp::fn_addr core, recomp::fn_addr sink, uint32_t buffer,
                     uint32_t capacity, uint32_t format, uint32_t args);

// The library's formatted print into a buffer with no size given: a0 = buffer, a1 = format, the
// variable arguments from a2 on (a2 and a3 go to the caller's argument area, so that they lie in
// memory before those the caller passed on the stack). The text ends with a zero byte; v0 = its
// length. It is cut at the end of emulated memory rather than written past it, and a buffer
// outside emulated memory ends the program naming the routine.
void print_into_buffer(uint8_t* rdram, recomp_context* ctx, recomp::fn_addr core, recomp::fn_addr sink);

template <uint32_t Core, uint32_t Sink>
void print_into_buffer(uint8_t* rdram, recomp_context* ctx) {
    print_into_buffer(rdram, ctx, recomp::fn_addr{Core}, recomp::fn_addr{Sink});
}

} // namespace consolelib
