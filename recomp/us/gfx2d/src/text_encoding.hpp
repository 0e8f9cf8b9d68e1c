#pragma once
// The byte classifier of the text encoding, for the text renderer, which classifies every byte.
#include <cstdint>

#include "librecomp/context.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {

// The routine at its address, and its class of a byte (its argument's low byte).
void classify_text_byte(uint8_t* rdram, recomp_context* ctx);
uint32_t classify_text_byte_of(const routine& r, uint32_t byte);

} // namespace us::gfx2d
