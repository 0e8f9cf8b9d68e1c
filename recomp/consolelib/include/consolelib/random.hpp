#pragma once
// The console library's random generator as a translated routine.
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"

namespace consolelib {

// Steps x = ((4x + 2)(4x + 3) mod 2^32) >> 2 on the state word and returns the new state (always
// below 2^30).
uint32_t step_sdk_random(uint8_t* rdram, uint32_t state_word);

// No arguments; v0 = the stepped state. Each release registers it with its own state word.
template <uint32_t StateWord>
void sdk_random(uint8_t* rdram, recomp_context* ctx) {
    recomp::write_result(ctx, step_sdk_random(rdram, StateWord));
}

} // namespace consolelib
