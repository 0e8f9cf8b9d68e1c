#pragma once
// The glyph drawer, for the text and number renderers, which draw every glyph through it.
#include <cstdint>

#include "librecomp/context.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {

// Whether the function lookup gives every neighbour the glyph drawer calls as this build's own
// routine. A text or number finds it once and draws all its glyphs with it: while it holds, the
// drawer runs those routines' bodies straight; otherwise it calls each through the lookup.
bool glyph_neighbours_own();

// The routine at its address, and what it does with its arguments once read.
void draw_glyph(uint8_t* rdram, recomp_context* ctx);
void draw_glyph_of(const routine& r, uint16_t code, int16_t x, int16_t y, uint8_t colour, bool neighbours_own);

} // namespace us::gfx2d
