// The game's text encoding: one-byte characters, two-byte characters after a lead byte
// 0xF6-0xFE, the escape 0xFF and the byte 0xF5 that is passed over.
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"
#include "text_encoding.hpp"

namespace us::gfx2d {

void classify_text_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_text_byte);
    r.ret(classify_text_byte_of(r, r.arg<uint32_t>()));
}

namespace {

uint32_t full_code(uint32_t lead, uint32_t trail) { return ((lead & 0xFF) - 0xF6) * 256 + (trail & 0xFF); }

void two_byte_code_full(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::two_byte_code_full);
    const auto [lead, trail] = r.args<uint32_t, uint32_t>();
    r.ret(full_code(lead, trail) & 0xFFFF);
}

void two_byte_code_trail(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::two_byte_code_trail);
    const auto [lead, trail] = r.args<uint32_t, uint32_t>();
    r.ret(trail & 0xFF);
}

// Fonts of draw variants 0, 2 and 3 hold every two-byte character; the others one page.
void two_byte_glyph_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::two_byte_glyph_code);
    const auto [lead, trail] = r.args<uint32_t, uint32_t>();
    const uint32_t variant = r.view<element_draw_state>(us::ram::element_draw_state_addr).draw_variant();
    const bool full = variant == 0 || variant == 2 || variant == 3;
    r.ret(full ? r.call<uint32_t>(fn::two_byte_code_full, lead, trail) & 0xFFFF
               : r.call<uint32_t>(fn::two_byte_code_trail, lead, trail) & 0xFFFF);
}

} // namespace

routine_table text_encoding_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(classify_text_byte),
        US_ROUTINE(two_byte_glyph_code),
        US_ROUTINE(two_byte_code_full),
        US_ROUTINE(two_byte_code_trail),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
