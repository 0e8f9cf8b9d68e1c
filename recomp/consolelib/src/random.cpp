/*
 * Steps a 32-bit random state kept in emulated memory; the product wraps before the shift, so
 * results stay below 2^30.
 */
#include "consolelib/random.hpp"

#include "librecomp/memory.hpp"

namespace consolelib {

uint32_t step_sdk_random(uint8_t* rdram, uint32_t state_word) {
    const uint32_t x = recomp::load_u32(rdram, state_word);
    const uint32_t next = ((4 * x + 2) * (4 * x + 3)) >> 2;
    recomp::store_u32(rdram, state_word, next);
    return next;
}

} // namespace consolelib
