#pragma once
// The translation that serves a lookup miss from the ROM: one routine of a section, from the
// bytes the section's load copied, and the source of missing functions a run installs.
#include <cstdint>
#include <memory>
#include <span>

#include "librecomp/mods/code_handle.hpp"
#include "librecomp/sections.hpp"

namespace recomp {

// The routine at `vram` of `section`, whose bytes (its code, then the data the same load copied
// after it) start at the section's address; `next` is where the next registered routine starts,
// or the section's code end. Code that runs into the next routine without a jump calls it as its
// tail. Null when no routine is there: no jump ends the code before the section's end, or the
// words up to the next routine are nothing but nops (zeros) or hold one no instruction has; or
// when the translator refuses it.
std::unique_ptr<mods::ModCodeHandle> translate_section_routine(const CodeSection& section,
                                                               std::span<const uint8_t> bytes, uint32_t vram,
                                                               uint32_t next);

namespace runtime {

// For one run of the runtime: while it lives (and when enabled), a miss inside a loaded section
// translates that routine from the stored ROM and goes on; its end takes the translations out of
// the lookup and frees them, once no game code runs any more.
class TranslatedRomRoutines {
public:
    explicit TranslatedRomRoutines(bool enabled);
    ~TranslatedRomRoutines();
    TranslatedRomRoutines(const TranslatedRomRoutines&) = delete;
    TranslatedRomRoutines& operator=(const TranslatedRomRoutines&) = delete;

private:
    bool enabled_;
};

} // namespace runtime

} // namespace recomp
