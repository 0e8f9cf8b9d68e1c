#pragma once
// Where translated routines reach the host outside the function lookup: the shell's hooks at
// fixed points of the game's routines, and the runtime's idle routine that the game's endless
// loops stand on. The translated game cannot name the shell, so whoever starts a game installs
// its hooks here; a hook left unset is skipped, so the routines also run with no shell.
#include <cstdint>

#include "librecomp/context.hpp"

namespace us {

struct native_hooks {
    // At the entry of the cartridge DMA routine, with that routine's arguments untouched:
    // the overlay tracker, which keeps the function lookup in step with the overlay slots.
    recomp_func_t* track_overlay_load = nullptr;
    // Never returns: the calling game thread idles for good. Null means the OS layer's own.
    void (*pause_self)(uint8_t* rdram) = nullptr;
};

// Installs the hooks and returns the ones they replace.
native_hooks set_native_hooks(const native_hooks& hooks);

void call_track_overlay_load(uint8_t* rdram, recomp_context* ctx);

[[noreturn]] void pause_self(uint8_t* rdram);

} // namespace us
