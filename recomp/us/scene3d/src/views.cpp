// Views: the one or two rectangles of the frame the 3D world is drawn into, each with its camera,
// colour and hardware viewport, and the emitters that begin a view in the frame's display list
// before a caller's list or a pass of the draw lists.
#include "us_scene3d/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// Stores a rectangle, a colour and a hardware viewport for each view in game memory, and writes
// the commands that start a view into the frame's display list. The setters only store; begin_view
// later reads the rectangle and points the display list at the viewport, so both have to be set
// before a view is emitted. Each emitter runs begin_view first and then adds its own content, the
// caller's list or the draw lists of the pass. It returns 1 when the view was begun, or 0 when the
// second pass had nothing to draw and no command was added.
constexpr uint32_t second_pass = 128;
constexpr uint32_t second_pass_drawn = 0x2;
// Subtracted from a matrix address to turn the CPU's cached address into the physical one that the
// command carries.
constexpr uint32_t physical = 0x80000000;

// Checks the raw argument before it is scaled into a per-view array, and hands it back so that the
// check can sit inside an address expression.
uint32_t view_index(const routine& r, uint32_t view) {
    r.require_index(view, ram::view_count, "view");
    return view;
}

void set_viewport(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_viewport);
    const auto [raw_view, x0, y0, x1, y1] = r.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    const uint32_t v = view_index(r, raw_view);
    const mem_span<uint32_t> rect = r.span<uint32_t>(kernel::ram::view_rects + 16 * v, 4);
    rect[2] = x1;
    rect[0] = x0;
    rect[1] = y0;
    rect[3] = y1;
    const uint32_t w = x1 - x0;
    const uint32_t h = y1 - y0;
    const mem_span<uint16_t> viewport = r.span<uint16_t>(ram::viewports + 16 * v, 8);
    // Scales and centres are in quarter pixels, and a scale is half the extent. A view of 320 by
    // 240 at 0,0 gets scales 640 and 480 and centre 640, 480; at a height of 120 the vertical
    // scale stays 480 and only the centre moves, to 240.
    viewport[0] = static_cast<uint16_t>(2 * w);
    // The vertical scale follows the width: a 4:3 picture of the view's width.
    viewport[1] = static_cast<uint16_t>(r.div(static_cast<int32_t>(w * 480), 320));
    viewport[4] = static_cast<uint16_t>(4 * x0 + 2 * w);
    viewport[5] = static_cast<uint16_t>(4 * y0 + 2 * h);
}

void set_view_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_view_colour);
    const auto [raw_view, red, green, blue] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const mem_span<uint32_t> colour = r.span<uint32_t>(kernel::ram::view_colours + 12 * view_index(r, raw_view), 3);
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
}

void append(const routine& r, std::initializer_list<gfx::command> commands) {
    gfx::append(r.rdram(), kernel::ram::dl_head.addr, commands, r.who());
}

// Quarter pixels of a rectangle word, as the scissor takes them.
uint32_t quarter(uint32_t word) { return static_cast<uint32_t>(trunc_w(static_cast<float>(static_cast<int32_t>(word)) * 4.0f)) & 0xFFF; }

// The set-up both emitters share; false when the pass has nothing to draw.
bool begin_view(const routine& r, uint32_t raw_view, uint32_t pass, bool loads_ucode) {
    uint8_t* rdram = r.rdram();
    const uint32_t v = view_index(r, raw_view);
    const uint32_t pass_word = ram::pass_128_word(rdram);
    const bool second = pass == second_pass;
    // This test comes before the first append, so a skipped pass leaves the display list
    // untouched.
    if (second && pass_word == 0) {
        return false;
    }
    const bool second_drawn = second && (pass_word & second_pass_drawn) != 0;
    if (loads_ucode && second_drawn) {
        append(r, {gfx::raw(0xE1000000, kernel::ram::frame_microcode_data), gfx::raw(0xDD0007FF, kernel::ram::frame_microcode_text)});
    }
    // The full base list opens pass 0 and a second pass whose drawn bit is set; other passes take
    // the later list.
    uint32_t base = ram::later_base_list;
    if (pass == 0 || second_drawn) {
        base = r.view<game_state>(game_state_addr).high_resolution() != 0 ? ram::hires_base_list : ram::base_list;
    }
    append(r, {gfx::raw(0xDE000000, base)});
    r.call(kernel::fn::append_set_color_image_command);
    const uint32_t buffer = ram::frame_buffer_index(rdram);
    if (second) {
        append(r, {gfx::raw(0xDA380007, ram::fixed_projection - physical),
                   gfx::raw(0xDB0E0000, load<uint16_t>(rdram, ram::fixed_projection_norm))});
    } else {
        // The stride is per frame buffer only, so the views share one projection.
        append(r, {gfx::raw(0xDA380007, ram::frame_projections - physical + 64 * buffer),
                   gfx::raw(0xDB0E0000, load<uint16_t>(rdram, ram::frame_projection_norm))});
    }
    const mem_span<uint32_t> rect = r.span<uint32_t>(kernel::ram::view_rects + 16 * v, 4);
    // The scissor corners are copied into the command, while the viewport goes in by address: a
    // set_viewport before the list is run changes the viewport but not the scissor.
    append(r, {gfx::raw(0xED000000 | quarter(rect[0]) << 12 | quarter(rect[1]), quarter(rect[2]) << 12 | quarter(rect[3])),
               gfx::raw(0xDC080008, ram::viewports + 16 * v)});
    if (!second) {
        // Each view owns 128 bytes, one 64-byte matrix per frame buffer: view 1 with buffer 1
        // reads at offset 192. The second pass skips this and keeps the fixed projection alone.
        append(r, {gfx::raw(0xDA380005, ram::view_matrices - physical + 128 * v + 64 * buffer)});
    }
    r.call(fn::emit_effect_lists, pass);
    append(r, {gfx::raw(0xDB060038, ram::camera_rotations - physical + 128 * v + 64 * buffer),
               gfx::raw(0xDB06001C, ram::camera_up_rotations - physical + 128 * v + 64 * buffer)});
    return true;
}

void emit_view_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_view_setup);
    const auto [view, pass, list] = r.args<uint32_t, uint32_t, uint32_t>();
    if (!begin_view(r, view, pass, false)) {
        r.ret(0);
        return;
    }
    // Added after the set-up, so the caller's list runs with this view's scissor, viewport and
    // matrices.
    append(r, {gfx::raw(0xDE000000, list)});
    r.ret(1);
}

void emit_view_draw(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_view_draw);
    const auto [view, pass] = r.args<uint32_t, uint32_t>();
    if (!begin_view(r, view, pass, true)) {
        r.ret(0);
        return;
    }
    r.call(fn::emit_draw_lists, pass);
    r.ret(1);
}

} // namespace

routine_table view_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_viewport),
        US_ROUTINE(set_view_colour),
        US_ROUTINE(emit_view_setup),
        US_ROUTINE(emit_view_draw),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
