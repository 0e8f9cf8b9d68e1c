#pragma once
// Addresses the project gives to routines the game's descriptions leave without one, when other
// code reaches them by name or through a table the project writes. They come from one range
// that no section, no mod code and no manual patch symbol (0x8F000000-0x8FFFFFFF) can occupy:
// the console's mapped segment above its cached and uncached windows, where the game never
// runs code. Routine constants in this range are written under `us::fn` like any other.
#include <cstdint>

#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"

namespace us::project {

constexpr uint32_t first_address = 0xC0000000;
constexpr uint32_t end_address = 0xC1000000; // one past the last

constexpr bool reserved(uint32_t address) { return address >= first_address && address < end_address; }

// Emulated memory holds every section, the mods' code and the manual patch symbols.
static_assert(first_address >= recomp::rdram_rw_end_vaddr && end_address > first_address);
static_assert(!recomp::is_manual_patch_symbol(first_address) && !recomp::is_manual_patch_symbol(end_address - 1));

} // namespace us::project
