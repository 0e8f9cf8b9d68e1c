#pragma once
// The engine's stacks of free records and blocks keep their top as an address word in game
// memory. A top off its stack would hand out or overwrite any word, so it is checked on use.
#include "us_common/routine.hpp"

namespace us::scene3d {

inline uint32_t checked_stack_top(const routine& r, global<uint32_t> top_word, uint32_t base, uint32_t entries,
                                  const char* what) {
    const uint32_t top = top_word(r.rdram());
    if (top < base || top > base + 4 * entries || (top & 3) != 0) {
        r.fatal("the %s's top 0x%08X lies outside its stack 0x%08X\n", what, top, base);
    }
    return top;
}

} // namespace us::scene3d
