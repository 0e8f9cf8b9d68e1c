#pragma once
// The runtime functions that mod code imports by name: configuration values, the mod's
// version, its save file, folders and whether an optional dependency is present.
#include <cstdint>
#include <string>

#include "librecomp/context.hpp"

namespace recomp::mods {

// Adds the ten functions to the runtime's exports (plain or bound to the calling mod).
void register_mod_api_exports();

// The zero-terminated string at the address in a0. A string that does not end inside emulated
// memory ends the program with a message naming `export_name`.
std::string read_guest_string(const uint8_t* rdram, const recomp_context* ctx, const char* export_name);

} // namespace recomp::mods
