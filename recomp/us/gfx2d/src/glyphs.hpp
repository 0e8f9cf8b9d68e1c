#pragma once
// The glyph drawer, for the text and number renderers, which draw every glyph through it.
#include <cstdint>

#include "librecomp/context.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {

// The routine at its address, and what it does with its arguments once read.
void draw_glyph(uint8_t* rdram, recomp_context* ctx);
void draw_glyph_of(const routine& r, uint16_t code, int16_t x, int16_t y, uint8_t colour);

} // namespace us::gfx2d
