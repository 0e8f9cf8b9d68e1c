#pragma once
// The runtime's idle routine, which the game's endless loops stand on: the calling game thread
// never comes back from it. A stand-in may be put in its place (tests throw from theirs).
#include <cstdint>

namespace us {

[[noreturn]] void pause_self(uint8_t* rdram);

// Null restores the OS layer's own; returns the one replaced.
using pause_routine = void (*)(uint8_t* rdram);
pause_routine set_pause_routine(pause_routine routine);

} // namespace us
