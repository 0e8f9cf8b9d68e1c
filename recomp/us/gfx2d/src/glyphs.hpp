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

// What a glyph's draw type and the element's scale and copy mode give its rectangle and texture
// steps. The glyphs of a text mostly share all three, so a run keeps the terms of the last ones
// and works them out again only when one differs.
struct glyph_scale_terms {
    int32_t type = 0;
    uint32_t sx_bits = 0, sy_bits = 0;
    int32_t copy_mode = 0;
    // Added to a corner to centre the scaled glyph on its cell.
    int32_t centre_x = 0, centre_y = 0;
    // The cell's extent less one pixel, and whether it is a whole number (the far corner is then
    // the near one plus it, as the float sum gives it).
    float extent_w = 0, extent_h = 0;
    bool whole_w = false, whole_h = false;
    int32_t dsdx = 0, dtdy = 0;
};

// The glyphs of one text or number.
class glyph_run {
public:
    glyph_run() : neighbours_own_(glyph_neighbours_own()) {}
    // What the glyph drawer does with its arguments once read; it makes its own handle, so the
    // caller's stays in registers.
    void draw(uint8_t* rdram, recomp_context* ctx, uint16_t code, int16_t x, int16_t y, uint8_t colour);

private:
    bool neighbours_own_;
    glyph_scale_terms terms_{};
};

// The routine at its address.
void draw_glyph(uint8_t* rdram, recomp_context* ctx);

} // namespace us::gfx2d
