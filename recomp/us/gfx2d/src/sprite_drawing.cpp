// The layer drawer and the sprite drawer: every sprite piece becomes a textured rectangle,
// placed (and optionally scaled) from the sprite's position, clipped against its clip frame
// with the texture coordinates moved by what was cut off.
#include "us_gfx2d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;
using mode = gfx2d_mode_word;

// Drawing flags of a sprite (+0x1C).
constexpr uint16_t origin_window_bits = 0x000F;
constexpr uint16_t relative_x = 0x0100;
constexpr uint16_t relative_y = 0x0200;
constexpr uint16_t clip_to_window = 0x0400;
constexpr uint16_t scale_about_centre = 0x0800;
constexpr uint16_t hide_outside_x = 0x2000;
constexpr uint16_t hide_outside_y = 0x4000;

// Rectangle lists above this address are not drawn (the game's own test).
constexpr uint32_t rect_list_limit = 0x80800000;

constexpr int32_t one_step = 0x400;    // 1.0 in s5.10
constexpr int32_t copy_step = 0x1000;  // 4.0: copy mode moves four texels a clock
// Scales at or below this are not drawn, which also keeps the divisions by the scale away from
// zero.
constexpr float smallest_scale = 1e-6f;

// Quarter pixels: first visible column and row, the same plus one pixel, right and bottom
// limits, the same less one pixel.
struct clip_frame {
    int32_t x0, y0, x0_in, y0_in, x1, y1, x1_in, y1_in;
};

clip_frame frame_of(const routine& r, uint16_t flags) {
    if ((flags & clip_to_window) != 0) {
        // Bits 4-7 of the flags choose the window: flags 0x0420 clip to window 2. This is a
        // separate choice from the origin window in bits 0-3.
        const screen_rect w = r.at(ram::clip_windows, (flags >> 4) & 0xFu);
        const int32_t left = w.left() * 4, top = w.top() * 4, right = w.right() * 4, bottom = w.bottom() * 4;
        // Window edges are whole pixels and are turned into quarter pixels: left 10 and right 100
        // give x0 40, x0_in 44, x1 400 and x1_in 396.
        return {left, top, left + 4, top + 4, right, bottom, right - 4, bottom - 4};
    }
    int32_t v[ram::default_clip_frame.count];
    for (uint32_t i = 0; i < ram::default_clip_frame.count; i++) {
        // The default frame is used as stored, without the multiplication by 4, so its eight
        // values must already be quarter pixels in the field order of clip_frame.
        v[i] = r.at(ram::default_clip_frame, i);
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

struct rect {
    int32_t ulx, uly, lrx, lry;
};

// Texture coordinates gained by cutting q quarter pixels off the rectangle.
int32_t advance(int32_t q, bool scaled, int32_t step) { return scaled ? (q * step) >> 7 : q * 8; }

void draw_layer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_layer);
    const auto layer = r.arg<gfx2d_layer>();
    if (r.view<gfx2d_global>(ram::gfx2d_global_addr).layers_off() == 1) {
        return;
    }
    const gfx2d_draw_state state = r.view<gfx2d_draw_state>(ram::gfx2d_draw_state_addr);
    // The count is read again before each record: a drawer may change it.
    for (uint16_t i = 0; i < layer.count(); i++) {
        const uint32_t record = layer.entry(i);
        // The kind is read at offset 4 before the record's type is known. A record of neither kind
        // is passed over.
        const uint8_t kind = r.span<uint8_t>(record + 4, 1)[0];
        if (kind == draw_state_sprite) {
            r.call(fn::draw_sprite, record);
        } else if (kind == draw_state_element) {
            r.call(fn::draw_element, record);
            // draw_state is shared with the sprite drawer. After an element its remembered mode
            // and palette no longer hold, so they are marked unknown and the shared mode
            // unapplied; the next sprite then sends its mode afresh.
            state.mode_index() = gfx2d_draw_state::unknown;
            state.palette_stale() = gfx2d_draw_state::unknown;
            state.global_mode_applied() = 0;
        }
    }
}

// Sends the sprite's mode and colour, or the shared mode; returns {copy mode, scaled}.
std::pair<bool, bool> apply_mode(const routine& r, const sprite_record& s) {
    const gfx2d_global global = r.view<gfx2d_global>(ram::gfx2d_global_addr);
    const gfx2d_draw_state state = r.view<gfx2d_draw_state>(ram::gfx2d_draw_state_addr);
    const uint32_t word = s.render_options();
    const uint32_t shared = global.mode_word();
    // A sprite sends its own mode when sharing is switched off or when its own word asks for it.
    if (!mode::shared_mode::get(shared) || mode::own_mode::get(word)) {
        const bool copy = r.call(fn::set_2d_render_mode, word, s.prim_colour_low().get(), s.red().get(),
                                 s.green().get(), s.blue().get(), s.alpha().get()) != 0;
        // The sprite's mode has replaced the shared one, so the next sprite using the shared mode
        // has to apply it again.
        state.global_mode_applied() = 0;
        // Copy mode rules out scaling, whatever the sprite's word says.
        return {copy, !copy && mode::scaled::get(word)};
    }
    if (state.global_mode_applied() == 0) {
        r.call(fn::apply_global_2d_mode);
    }
    // Shared index 0 is copy mode, which here means no primitive colour and no scaling.
    if (mode::mode_index::get(shared) == 0) {
        return {true, false};
    }
    if (mode::scaled_colour::get(shared)) {
        const uint8_t channels[gfx2d_global::channels] = {s.red(), s.green(), s.blue(), s.alpha()};
        uint32_t colour = 0;
        for (uint32_t c = 0; c < gfx2d_global::channels; c++) {
            // The scale is in 256ths: a channel of 200 with scale 128 gives 200 * 128 >> 8 = 100.
            // Shifting the earlier channels up leaves red in the top byte and alpha in the lowest,
            // the order set_prim_color gets in set_2d_render_mode too.
            colour = colour << 8 | (static_cast<uint32_t>((channels[c] * int32_t{global.scale(c)}) >> 8) & 0xFF);
        }
        gfx::append(r.rdram(), kernel::ram::dl_head.addr, {gfx::set_prim_color(colour, 0, s.prim_colour_low())},
                    r.who());
    }
    // Even under the shared mode, it is the sprite's own word that decides whether it is scaled.
    return {false, mode::scaled::get(word)};
}

void draw_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_sprite);
    const auto s = r.arg<sprite_record>();
    // Runs ahead of the tests below, so it is also called for sprites that end up not being drawn.
    recomp::run_game_hook(recomp::GameHook::sprite_log, rdram, ctx);
    const uint32_t rects = s.image_word();
    if (rects == 0 || rects > rect_list_limit) {
        return;
    }
    const uint16_t flags = s.draw_options();
    const clip_frame clip = frame_of(r, flags);
    int32_t x = s.x();
    int32_t y = s.y();
    if ((flags & (relative_x | relative_y)) != 0) {
        // The low four flag bits choose the window whose origin is subtracted: with flags 0x0102
        // and an origin x of 20 in window 2, a sprite at x 150 is placed at 130, while y is left
        // as it is.
        const screen_rect origin = r.at(ram::clip_windows, flags & origin_window_bits);
        if ((flags & relative_x) != 0) {
            x -= origin.origin_x();
        }
        if ((flags & relative_y) != 0) {
            y -= origin.origin_y();
        }
    }
    // Has to come before texel_offset is read below, because setting the mode can change it.
    const auto [copy, scaled] = apply_mode(r, s);
    int32_t dsdx = copy ? copy_step : one_step;
    int32_t dtdy = one_step;
    const float scale_x = s.scale_x();
    const float scale_y = s.scale_y();
    if (scaled) {
        // Written as a negated test so that a NaN scale, for which every comparison is false, is
        // rejected as well.
        if (!(scale_x > smallest_scale && scale_y > smallest_scale)) {
            return;
        }
        // The step is the inverse of the scale in s5.10: scale 2 gives 512, half a texel per
        // pixel, and scale 0.5 gives 2048.
        dsdx = trunc_w(1024.0f / scale_x);
        dtdy = trunc_w(1024.0f / scale_y);
        // A scale above 1024 leaves no step to place the pieces by: draw nothing.
        if (dsdx == 0 || dtdy == 0) {
            return;
        }
    }
    const int32_t texel_offset = r.view<gfx2d_draw_state>(ram::gfx2d_draw_state_addr).texel_offset();
    const bool second_texture = mode::second_texture::get(s.render_options());
    const bool high_resolution = game_state::current(r).high_resolution() != 0;
    // In copy mode the RDP includes the right and bottom edges of a rectangle, so they are placed
    // one pixel earlier. At x 10 with width 16, lrx is 100 in copy mode and 104 otherwise.
    const int32_t shrink = copy ? 1 : 0;
    uint32_t texture = s.image();
    uint32_t second = s.word_18();
    // The list carries no count. It ends after a piece with the last flag, or before a piece with
    // a code that is not accepted.
    for (uint32_t at = rects;; at += sprite_rect::size) {
        const auto e = r.view<sprite_rect>(at);
        const uint8_t code = e.code();
        if (code != sprite_rect::load_texture && code != (sprite_rect::load_texture | sprite_rect::last) &&
            (code & 0x7F) != 0) {
            return;
        }
        // A piece without this flag uses the texture loaded by an earlier piece. Both image
        // pointers move on only when a load happens, so the order of the pieces decides which
        // image each load gets.
        if ((code & sprite_rect::load_texture) != 0) {
            r.call(fn::load_sprite_texture, s.addr(), texture);
            if (second_texture) {
                r.call(fn::load_sprite_second_texture, s.addr(), second);
                second += image_entry_size;
            }
            texture += image_entry_size;
        }
        int32_t tex_s = e.s() - texel_offset;
        int32_t tex_t = e.t() - texel_offset;
        const int32_t xoff = e.x_offset(), yoff = e.y_offset(), w = e.width(), h = e.height();
        rect q{};
        if (!scaled) {
            q = {(x + xoff) * 4, (y + yoff) * 4, (x + xoff + w - shrink) * 4, (y + yoff + h - shrink) * 4};
        } else {
            // Offsets are scaled by dividing by the step: 16 at scale 2 is 16 * 1024 / 512 = 32.
            // Start and end are worked out from the unscaled offsets in the same way, so two
            // pieces that touch in the list get the same edge and leave no gap.
            const int32_t xs = r.div(xoff * 1024, dsdx), ys = r.div(yoff * 1024, dtdy);
            const int32_t xe = r.div((xoff + w) * 1024, dsdx), ye = r.div((yoff + h) * 1024, dtdy);
            q = {trunc_w(static_cast<float>(xs + x) * 4.0f), trunc_w(static_cast<float>(ys + y) * 4.0f),
                 trunc_w(static_cast<float>(x + xe) * 4.0f), trunc_w(static_cast<float>(y + ye) * 4.0f)};
            if ((flags & scale_about_centre) != 0) {
                // Half of the growth is taken off the position: width 16 at scale 2 gives dx = (1
                // - 2) * 16 * 0.5 = -8 pixels, or -32 quarter pixels. The width is that of the
                // piece, not of the whole sprite.
                const int32_t dx = trunc_w((1.0f - scale_x) * static_cast<float>(w) * 0.5f);
                const int32_t dy = trunc_w((1.0f - scale_y) * static_cast<float>(h) * 0.5f);
                q.ulx += 4 * dx;
                q.lrx += 4 * dx;
                q.uly += 4 * dy;
                q.lry += 4 * dy;
            }
        }
        bool outside_x = false, outside_y = false;
        if (q.ulx < clip.x0) {
            // A piece reaching less than one pixel past the left limit counts as outside.
            if (q.lrx < clip.x0_in) {
                outside_x = true;
            } else {
                // Moving the left edge must move the texture start with it, or the image would
                // slide. Cutting 16 quarter pixels unscaled adds 16 * 8 = 128, four texels in
                // s10.5; at scale 2 it adds 16 * 512 >> 7 = 64, two texels.
                tex_s += advance(clip.x0 - q.ulx, scaled, dsdx);
                q.ulx = clip.x0;
            }
        }
        // Once one test has found the piece outside, the remaining ones are skipped. A piece off
        // both to the left and above therefore counts as outside in x alone, which decides which
        // hide flag applies below.
        if (!outside_x && q.uly < clip.y0) {
            if (q.lry < clip.y0_in) {
                outside_y = true;
            } else {
                tex_t += advance(clip.y0 - q.uly, scaled, dtdy);
                q.uly = clip.y0;
            }
        }
        if (!outside_x && !outside_y && clip.x1 < q.lrx) {
            if (clip.x1_in < q.ulx) {
                outside_x = true;
            } else {
                // Right and bottom cuts leave the texture coordinates alone, since these belong to
                // the upper left corner.
                q.lrx = clip.x1;
            }
        }
        if (!outside_x && !outside_y && clip.y1 < q.lry) {
            if (clip.y1_in < q.uly) {
                outside_y = true;
            } else {
                q.lry = clip.y1;
            }
        }
        if (outside_x || outside_y) {
            if ((outside_x && (flags & hide_outside_x) != 0) || (outside_y && (flags & hide_outside_y) != 0)) {
                // One piece outside is enough to mark the sprite hidden, but the loop goes on and
                // later pieces of this call are still drawn.
                s.draw_state() = draw_state_hidden;
            }
        } else {
            if (!high_resolution) {
                // The command holds 12-bit corner coordinates in quarter pixels. tex_t and dtdy
                // are masked to 16 bits because a negative value would otherwise spread its sign
                // bits over the s half: -16 has to become 0xFFF0.
                gfx::append(rdram, kernel::ram::dl_head.addr,
                            {gfx::texture_rectangle(static_cast<uint32_t>(q.ulx) & 0xFFF,
                                                    static_cast<uint32_t>(q.uly) & 0xFFF,
                                                    static_cast<uint32_t>(q.lrx) & 0xFFF,
                                                    static_cast<uint32_t>(q.lry) & 0xFFF, 0),
                             gfx::rdp_half_1(static_cast<uint32_t>(tex_s) << 16 | (static_cast<uint32_t>(tex_t) & 0xFFFF)),
                             gfx::rdp_half_2(static_cast<uint32_t>(dsdx) << 16 | (static_cast<uint32_t>(dtdy) & 0xFFFF))},
                            r.who());
            } else {
                // This routine gets the corners unmasked, and in the order left, right, top,
                // bottom, unlike the rectangle command above.
                r.call(expansion::fn::emit_hires_texture_rectangle, kernel::ram::dl_head.addr, q.ulx, q.lrx, q.uly, q.lry, tex_s,
                       tex_t, dsdx, dtdy, at, s.addr());
            }
            // Makes the RDP finish the rectangle before a following piece or sprite changes its
            // state.
            gfx::append(rdram, kernel::ram::dl_head.addr, {gfx::pipe_sync()}, r.who());
        }
        // Tested after drawing, so the piece carrying the flag is itself drawn, and a clipped last
        // piece still ends the list.
        if ((code & sprite_rect::last) != 0) {
            return;
        }
    }
}

} // namespace

routine_table sprite_drawing_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_layer),
        US_ROUTINE(draw_sprite),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
