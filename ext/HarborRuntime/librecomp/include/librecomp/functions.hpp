#pragma once
// Native functions by console virtual address: the lookup that every indirect call of the
// translated game, every overlay slot and every mod replacement goes through.
#include <cstdint>

#include "librecomp/context.hpp"

namespace recomp {

// The native function at vram; a miss prints "Failed to find function at 0x%08X" and ends
// the program with status 1.
recomp_func_t* get_function(int32_t vram);

// The native function at vram, or null.
recomp_func_t* find_function(int32_t vram);

// Inserts or replaces one entry.
void add_function(int32_t vram, recomp_func_t* func);

// Removes one entry (no effect when absent).
void remove_function(int32_t vram);

// Empties the whole lookup.
void clear_functions();

} // namespace recomp
