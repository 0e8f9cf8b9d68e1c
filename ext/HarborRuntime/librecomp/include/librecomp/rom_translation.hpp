#pragma once
// The translation that serves a lookup miss from the ROM, on its own: one routine of a section,
// from the bytes the section's load copied.
#include <cstdint>
#include <memory>
#include <span>

#include "librecomp/mods/code_handle.hpp"
#include "librecomp/sections.hpp"

namespace recomp {

// The routine at `vram` of `section`, whose bytes (its code, then the data the same load copied
// after it) start at the section's address; `next` is where the next registered routine starts,
// or the section's code end. Code that runs into the next routine without a jump calls it as its
// tail. Null when no routine is there (no jump ends the code before the section's end) or the
// translator refuses it.
std::unique_ptr<mods::ModCodeHandle> translate_section_routine(const CodeSection& section,
                                                               std::span<const uint8_t> bytes, uint32_t vram,
                                                               uint32_t next);

} // namespace recomp
