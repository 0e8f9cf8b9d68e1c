#pragma once
// The byte classifier of the text encoding, for the text renderer, which classifies every byte.
#include <cstdint>

#include "librecomp/context.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {

// The routine at its address, and its class of a byte (its argument's low byte): inline, as
// the text renderer asks it of every byte.
void classify_text_byte(uint8_t* rdram, recomp_context* ctx);
inline uint32_t classify_text_byte_of(const routine&, uint32_t byte) {
    const uint32_t b = byte & 0xFF;
    if (b == 0xFF) {
        return text_class::escape;
    }
    if (b == 0xF5) {
        return text_class::skipped;
    }
    return b >= 0xF6 ? text_class::two_byte_lead : text_class::one_byte;
}

} // namespace us::gfx2d
