// The match radar: a small map of the pitch with a marker for every active figure, the human
// players in their controllers' colours, and the ball, in a flat or a perspective style. The
// radar object's hook writes it as texture rectangles into one half of a double buffer each
// frame.
#include "us_match/routines.hpp"

#include <bit>

#include "props_access.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace props;

using ram::radar_object;
using ram::radar_half_bytes;
using ram::radar_lists;
using ram::radar_write_pointer;
using ram::radar_static_list;
// Palette A (outlines, the controllers' first layer, the ball), the team palettes by side.
using ram::radar_palette;
constexpr uint32_t side_palettes[2] = {ram::radar_side_0_palette, ram::radar_side_1_palette};
// Texture memory addresses of two neighbouring 16-colour palettes. dot_tile selects between them
// by bank number, so loading and selecting must agree.
constexpr uint32_t bank_tmem[2] = {0x100, 0x110};
// Per controller set-up (0-8) and control record (0-4): the marker's colour column and palette.
constexpr uint32_t controller_layouts = 9;
using ram::radar_colour_columns;
using ram::radar_palette_choices;
// Address of the first figure of side 1, which lets a figure's side be told by comparing
// addresses.
constexpr uint32_t side_1_figures = ::us::ram::match_figures.address_of(figures_per_side);

constexpr uint32_t radar_flags = 0x2881;
constexpr uint32_t radar_cleared_flags = 0x2;
constexpr float radar_z = -900.0f;
constexpr uint8_t drill_mode = 9;
// Bit 3 of the frame counter, so the order changes whenever the counter has advanced by eight.
constexpr uint16_t alternate_order_bit = 0x8;
constexpr uint32_t side_figure_count = 14;
constexpr uint32_t control_record_count = 5;
// Texels of the marker picture.
constexpr uint32_t outline_s = 0x300;
// Texture coordinates carry five fraction bits: 0x200 is texel 16 and 0x100 is texel 8.
constexpr uint32_t dot_s = 0x200;
constexpr uint32_t dot_t = 0x100;

// The list commands at the write pointer, which must stay inside the half it points into.
void radar_append(const routine& r, std::span<const gfx::command> commands) {
    // Appends continue where the last one stopped, so draw_match_radar has to set this pointer
    // before the first command.
    const uint32_t at = radar_write_pointer(r.rdram());
    const uint32_t bytes = 8 * static_cast<uint32_t>(commands.size());
    if (at < radar_lists || at - radar_lists >= 2 * radar_half_bytes) {
        r.fatal("radar write pointer 0x%08X lies outside its lists\n", at);
    }
    // The half is derived from the pointer itself: an offset within the second half divides to 1,
    // giving an end two halves from the start. Both checks come before the write, so a bad list
    // stops the program without overwriting the other half.
    const uint32_t half_end = radar_lists + radar_half_bytes * ((at - radar_lists) / radar_half_bytes + 1);
    if (half_end - at < bytes) {
        r.fatal("radar list at 0x%08X runs past its half's end at 0x%08X\n", at, half_end);
    }
    list_writer w(r, at, bytes);
    w.put(commands);
    // Only now does the pointer move on, past the commands just written.
    radar_write_pointer(r.rdram()) = w.at();
}
void radar_append(const routine& r, std::initializer_list<gfx::command> commands) {
    radar_append(r, std::span<const gfx::command>(commands));
}

// The console's 32-bit multiply: the low word of the product, wrapping as its registers do (a
// position that is not a number converts to the largest integer, and its marker lands off the map).
uint32_t times(int32_t a, int32_t b) { return static_cast<uint32_t>(a) * static_cast<uint32_t>(b); }

// Takes the marker's top left corner in low-resolution pixels and draws an 8 by 8 texel picture
// there. In high resolution both position and size double: x 156 becomes 312 and the marker 16
// pixels wide.
void append_marker(const routine& r, int32_t x, int32_t y, uint32_t s, uint32_t t) {
    const bool high = game_state::current(r).high_resolution() != 0;
    const int32_t scale = high ? 2 : 1;
    const uint32_t size = 8 * static_cast<uint32_t>(scale);
    // Rectangle corners are in quarter pixels.
    const auto c = [](uint32_t v) { return v * 4; };
    const uint32_t x0 = times(x, scale);
    const uint32_t y0 = times(y, scale);
    radar_append(r, {gfx::texture_rectangle(c(x0), c(y0), c(x0 + size), c(y0 + size), 0),
                     gfx::rdp_half_1((s & 0xFFFF) << 16 | (t & 0xFFFF)),
                     gfx::rdp_half_2(high ? 0x02000200 : 0x04000400)});
}

// Pitch z runs across the screen and pitch x down it. Z 0 gives 156, and 1018 units span 77
// pixels; x 130 gives 205. The product is formed before the division so the fraction is not lost
// early.
void map_radar_point_flat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::map_radar_point_flat);
    const auto [pz, px, s, t] = r.args<float, float, uint32_t, uint32_t>();
    const int32_t x = 156 - r.div(static_cast<int32_t>(times(trunc_w(pz), 77)), 1018);
    const int32_t y = r.div(trunc_w(px), 13) + 195;
    append_marker(r, x, y, s, t);
}

// The axes are swapped compared with the flat map: pitch x runs across the screen and pitch z up
// it. The map narrows with growing z, the width factor going from about 76 at z -509 to 56 at z
// 509.
void map_radar_point_perspective(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::map_radar_point_perspective);
    const auto [pz, px, s, t] = r.args<float, float, uint32_t, uint32_t>();
    constexpr float narrowing = std::bit_cast<float>(0x3CA0F16Au);
    constexpr float width_scale = std::bit_cast<float>(0x3ABAB656u);
    constexpr float tilt = std::bit_cast<float>(0x3F3504E6u);
    constexpr float eye_distance = std::bit_cast<float>(0x450E77A0u);
    constexpr float depth_scale = std::bit_cast<float>(0x42F8E6B2u);
    const float w = ((509.0f - pz) * narrowing + 56.0f) * px * width_scale;
    // The divisor grows with z, so far distances shrink: z 509 lies about 24 pixels above the
    // centre row 188, while z -509 lies about 33 below it.
    const float d = tilt * pz + eye_distance;
    // The subtraction is unsigned so that an extreme converted value wraps instead of overflowing
    // a signed integer.
    append_marker(r, trunc_w(156.0f - w), static_cast<int32_t>(188u - static_cast<uint32_t>(trunc_w(pz * depth_scale / d))), s,
                  t);
}

// Figures for which this holds are left out of the ordinary outlines and dots, because the loops
// over the control records mark controlled figures. A replay reads a different flag from live
// play.
bool shown_as_controlled(const match_figure& f, bool replay) {
    return replay ? (f.flags_f2() & 0x800) != 0 : (f.control_flags() & 0x1) != 0;
}

// What stays fixed during one drawing of the radar. It holds a reference to the routine, so it
// must not outlive that call.
struct radar_pass {
    const routine& r;
    fn_addr map;
    bool replay;
    uint32_t layout;

    void marker_at(float z, float x, uint32_t s, uint32_t t) const { r.call(map, z, x, s, t); }
    // The position comes from the figure's model, with z passed before x as the mapping routines
    // expect.
    void figure_marker(uint32_t figure, uint32_t s, uint32_t t) const {
        const auto f = r.view<match_figure>(figure);
        const auto model = r.view<match_model>(f.model());
        marker_at(model.position(2), model.position(0), s, t);
    }
    // The figure a control record shows, 0 for none.
    uint32_t controlled_figure(uint32_t i) const {
        // A record not in use shows nothing, even in a replay; otherwise the replay takes the
        // figure from its own table.
        const control_record c = r.at(::us::ram::control_records, i);
        if (c.in_use() == 0) {
            return 0;
        }
        return replay ? r.at(ram::replay_panel_figures, i).get() : c.figure().get();
    }
    uint8_t controller_byte(uint32_t table, uint32_t i) const {
        // The tables hold five bytes per set-up, one for each record: set-up 2 and record 3 read
        // byte 13. The set-up number is range checked before the pass is built.
        return load<uint8_t>(r.rdram(), table + 5 * layout + i);
    }
    void team_figure_dot(uint32_t index) const {
        const match_figure f = r.at(::us::ram::match_figures, index);
        if (f.active() != 0 && !shown_as_controlled(f, replay)) {
            figure_marker(f.addr(), dot_s, dot_t);
        }
    }
};

// The tile differs only in its palette bank, so one dot picture serves both sides.
gfx::command dot_tile(uint32_t bank) { return gfx::set_tile(2, 0, 2, 0, 0, bank, 0x14050); }

void team_palettes(const routine& r) {
    for (uint32_t side = 0; side < 2; side++) {
        radar_append(r, palette_load(side_palettes[side], bank_tmem[side]));
    }
}

// Builds the whole list anew in the half belonging to the current frame buffer. Later rectangles
// cover earlier ones, so the order matters: outlines, first controller layer, team dots, second
// controller layer, the marked object and finally the ball.
void draw_match_radar(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_match_radar);
    const scene_object radar = r.arg<scene_object>();
    const game_state gs = game_state::current(r);
    const fn_addr map = ::us::ram::camera_view_setting(rdram) != 0 ? fn::map_radar_point_perspective.addr
                                                                    : fn::map_radar_point_flat.addr;
    // The index picks the memory to be written, so it is checked before use.
    const auto half = static_cast<uint32_t>(gs.frame_buffer_half().get());
    r.require_index(half, 2, "radar list half");
    const uint32_t list = radar_lists + radar_half_bytes * half;
    radar.display_list() = list;
    radar_write_pointer(rdram) = list;
    const uint8_t layout = ram::control_layout(rdram);
    r.require_index(layout, controller_layouts, "controller set-up");
    const radar_pass pass{r, map, replaying(r), layout};

    radar_append(r, {gfx::call_display_list(radar_static_list)});
    radar_append(r, palette_load(radar_palette));
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(::us::ram::match_figures, i);
        if (f.active() != 0 && !shown_as_controlled(f, pass.replay)) {
            pass.figure_marker(f.addr(), outline_s, 0);
        }
    }
    for (uint32_t i = 0; i < control_record_count; i++) {
        if (const uint32_t figure = pass.controlled_figure(i); figure != 0) {
            // The low four bits choose the column: 3 becomes 0x300, texel 24. The row here is
            // 0x300, while the second layer further down uses the same column at row 0x200.
            pass.figure_marker(figure, (pass.controller_byte(radar_colour_columns, i) & 0xFu) << 8, 0x300);
        }
    }
    team_palettes(r);
    // Side 0 always takes bank 0 and side 1 bank 1; the bit only turns the order round.
    if ((gs.frame_counter() & alternate_order_bit) != 0) {
        radar_append(r, {dot_tile(0)});
        for (uint32_t i = 0; i < match_figure_count; i++) {
            if (i == side_figure_count) {
                radar_append(r, {dot_tile(1)});
            }
            pass.team_figure_dot(i);
        }
    } else {
        radar_append(r, {dot_tile(1)});
        // Counts down from the last figure to 0; the test precedes the decrement, so the unsigned
        // index does not wrap inside the loop. The bank changes at index 13, the last figure of
        // side 0.
        for (uint32_t i = match_figure_count; i-- > 0;) {
            if (i == side_figure_count - 1) {
                radar_append(r, {dot_tile(0)});
            }
            pass.team_figure_dot(i);
        }
    }
    radar_append(r, {dot_tile(0)});
    for (uint32_t i = 0; i < control_record_count; i++) {
        const uint32_t figure = pass.controlled_figure(i);
        if (figure == 0) {
            continue;
        }
        const uint32_t v = pass.controller_byte(radar_palette_choices, i);
        // Bit 7 is kept and the two low bits move to bits 5 and 6, so offsets come in steps of 32
        // bytes, one 16-colour palette. A value of 0x82 gives 0xC0.
        radar_append(r, palette_load(gfx2d::ram::marker_palettes + ((v & 0x80) | ((v << 5) & 0x60))));
        pass.figure_marker(figure, (pass.controller_byte(radar_colour_columns, i) & 0xFu) << 8, 0x200);
    }
    // The controllers' palettes were loaded over a team palette, so both are loaded again before
    // the next marker picks its colours by side.
    team_palettes(r);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    if (mode != drill_mode) {
        if (const uint32_t marked = ball.marked_object(); marked != 0 && !pass.replay) {
            // The colour follows the possessor's side: addresses from the first figure of side 1
            // upwards take bank 1, lower ones bank 0.
            radar_append(r, {dot_tile(ball.possessor() >= side_1_figures ? 1 : 0)});
            const auto o = r.view<scene_object>(marked);
            pass.marker_at(o.z(), o.x(), outline_s, dot_t);
        }
    }
    if (mode != drill_mode || ram::practice_drill(rdram) == 0) {
        // The ball uses the radar's own palette in bank 0, which at this point holds a team's
        // colours.
        radar_append(r, palette_load(radar_palette));
        radar_append(r, {dot_tile(0)});
        const auto root = r.view<scene_object>(scene3d::ram::ball_object(rdram));
        pass.marker_at(root.z(), root.x(), dot_s, 0);
    }
    // Must come last, because it ends the list that the radar object shows.
    radar_append(r, {gfx::end_display_list()});
}

// Does nothing when a radar object is already recorded, so repeated calls do not add a second one.
void create_pending_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_pending_scene_object);
    if (radar_object(rdram) != 0) {
        return;
    }
    const auto o = r.view<scene_object>(new_scene_object(r));
    o.flags() = (o.flags() | radar_flags) & ~radar_cleared_flags;
    // A starting value; the hook points the object at the current half whenever it draws.
    o.display_list() = radar_lists;
    o.hook() = fn::draw_match_radar.addr.vram;
    o.z() = radar_z;
    radar_object(rdram) = o.addr();
}

// Forgets the recorded object without freeing it, so that the creation routine does not return
// early. It therefore suits a caller whose old object is already gone.
void recreate_pending_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::recreate_pending_scene_object);
    radar_object(rdram) = 0u;
    r.call(fn::create_pending_scene_object);
}

void free_pending_scene_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_pending_scene_object);
    const uint32_t o = radar_object(rdram);
    if (o != 0) {
        free_object(r, o);
        // Clearing the address makes a second call harmless and lets the radar be created again.
        radar_object(rdram) = 0u;
    }
}

} // namespace

// The two mapping routines and the drawing hook are reached through their addresses, so they need
// entries here as well.
routine_table match_radar_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(map_radar_point_flat),        US_ROUTINE(map_radar_point_perspective),
        US_ROUTINE(draw_match_radar),            US_ROUTINE(create_pending_scene_object),
        US_ROUTINE(recreate_pending_scene_object), US_ROUTINE(free_pending_scene_object),
    };
    return {match_control_section, table};
}

} // namespace us::match
