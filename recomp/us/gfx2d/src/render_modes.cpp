// The RDP state every 2D image is drawn with: a mode list called only when the mode index
// changes, then the primitive colour and alpha compare that each image sends itself.
#include "us_gfx2d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;
using mode = gfx2d_mode_word;

// The alpha-compare field of the other-mode word: bits 0-1.
constexpr uint32_t alpha_compare_shift = 0;
constexpr uint32_t alpha_compare_bits = 2;
constexpr uint32_t alpha_compare_threshold = 1;
constexpr uint32_t alpha_compare_dither = 3;

gfx2d_draw_state draw_state(const routine& r) { return r.view<gfx2d_draw_state>(ram::gfx2d_draw_state_addr); }

// Returns 1 for mode index 0 and 0 for the others; apply_mode takes a nonzero result as copy mode.
// Index 0 returns before the primitive colour and alpha compare are sent.
void set_2d_render_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_2d_render_mode);
    const auto [word, lod_fraction, red, green, blue, alpha] =
        r.args<uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    const gfx2d_draw_state state = draw_state(r);
    const uint32_t index = mode::mode_index::get(word);
    if (index != state.mode_index()) {
        // The offset is stored together with the index, and draw_sprite subtracts it from its
        // texture coordinates, so it must be read after the mode has been set.
        state.texel_offset() = mode::half_texel::get(word) ? gfx2d_draw_state::half_texel_offset : 0;
        state.mode_index() = static_cast<uint16_t>(index);
        gfx::append(rdram, kernel::ram::dl_head.addr,
                    {gfx::call_display_list(r.at(ram::render_mode_lists, mode::list_entry::get(word)))}, r.who());
    }
    if (index == 0) {
        r.ret(uint32_t{1});
        return;
    }
    // Red goes in the top byte and alpha in the lowest: 0x12, 0x34, 0x56, 0x78 give 0x12345678.
    const uint32_t colour = uint32_t{red} << 24 | uint32_t{green} << 16 | uint32_t{blue} << 8 | alpha;
    const uint32_t compare = mode::dither_alpha::get(word) ? alpha_compare_dither : alpha_compare_threshold;
    // Sent even when the index is unchanged, because two images of the same mode can differ in
    // colour or in dithering.
    gfx::append(rdram, kernel::ram::dl_head.addr,
                {gfx::set_prim_color(colour, 0, lod_fraction),
                 gfx::set_other_mode_l(alpha_compare_shift, alpha_compare_bits, compare)},
                r.who());
    r.ret(uint32_t{0});
}

void apply_global_2d_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_global_2d_mode);
    const gfx2d_global global = r.view<gfx2d_global>(ram::gfx2d_global_addr);
    r.call(fn::set_2d_render_mode, global.mode_word().get(), uint8_t{0}, global.colour(0).get(),
           global.colour(1).get(), global.colour(2).get(), global.colour(3).get());
    // apply_mode tests this field for zero. While it stays nonzero, further sprites using the
    // shared mode do not send it again.
    draw_state(r).global_mode_applied() = gfx2d_draw_state::unknown;
}

void begin_2d_drawing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_2d_drawing);
    const gfx2d_draw_state state = draw_state(r);
    // The remembered index has to be forgotten before apply_global_2d_mode runs below. Otherwise
    // set_2d_render_mode could find the same index left from earlier drawing and skip its mode
    // list, although the start list has just been called.
    state.mode_index() = gfx2d_draw_state::unknown;
    state.palette_stale() = gfx2d_draw_state::unknown;
    state.texel_offset() = 0;
    gfx::append(rdram, kernel::ram::dl_head.addr, {gfx::call_display_list(ram::start_2d_list)}, r.who());
    r.call(fn::apply_global_2d_mode);
}

} // namespace

routine_table render_mode_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(begin_2d_drawing),
        US_ROUTINE(apply_global_2d_mode),
        US_ROUTINE(set_2d_render_mode),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
