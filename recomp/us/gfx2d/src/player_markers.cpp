// The markers of the human-controlled players: a ground marker under each, an off-screen marker
// placed in his direction while he is out of the picture, a pointer at the picture's edge, and
// the ball-flight marker. They are scene objects whose hooks the scene drawing runs each frame;
// the pointers are one display list rebuilt every frame in one of two alternating buffers.
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_gfx2d/routines.hpp"

namespace us::gfx2d {
namespace {

constexpr uint32_t marked_records = 5;
// Spacing of the lists in memory, one per record: the list of record 3 starts 840 bytes in.
constexpr uint32_t marker_list_bytes = 280;
// Room for the fullest list: a call of the setup list, nine commands for each of five pointers and
// the end command make 47 commands of 8 bytes, 376 in all. Another command in
// draw_offscreen_pointer needs a larger value here.
constexpr uint32_t pointer_list_bytes = 376;
constexpr uint8_t no_marker = 255;
constexpr uint32_t every_port = 8;
// Markers are hidden by moving them this far out along one axis; the object and its hook stay
// alive, so the hook can bring the marker back.
constexpr float away = 10000.0f;

// Bits of the match flag words that hide every marker.
constexpr uint32_t markers_hidden_a = 0x0200002C;
constexpr uint32_t markers_hidden_b = 0x20;
constexpr uint32_t figure_from_model_position = 0x4000;
constexpr uint32_t figure_model_root = 0x08000000;
constexpr uint32_t figure_off_screen = 0x800;

// Display list commands of the graphics microcode: the first runs another list and returns, the
// second ends the current one.
constexpr uint32_t g_dl = 0xDE000000, g_enddl = 0xDF000000;

control_record marker_record(const routine& r, uint32_t i) {
    r.require_index(i, marked_records, "marker record");
    return r.at(us::ram::control_records, i);
}

uint8_t colour_byte(const routine& r, uint32_t i) {
    r.require_index(i, marked_records, "marker record");
    const uint32_t configuration = match::ram::control_layout(r.rdram());
    // The table has one row of five bytes per control layout. Layout 2 and record 3 give byte 13.
    return r.span<uint8_t>(ram::marker_colour_bytes + marked_records * configuration + i, 1)[0];
}

// Index of a colour's entry in the off-screen marker and pointer palette tables.
uint32_t colour_entry(uint32_t colour) { return (colour & 3) + 4 * (colour >> 7); }

// Stops with an error when no object is free, so callers use the result without testing it.
scene_object new_object(const routine& r) {
    const uint32_t o = r.call<uint32_t>(scene3d::fn::create_scene_object);
    if (o == 0) {
        r.fatal("no free scene object for a marker\n");
    }
    return r.view<scene_object>(o);
}

void set_scale(const scene_object& o, float s) {
    o.scale_x() = s;
    o.scale_y() = s;
    o.scale_z() = s;
}

bool match_flags_hide(uint8_t* rdram) {
    return (match::ram::match_state_flags(rdram) & markers_hidden_a) != 0 ||
           (match::ram::match_state_flags_b(rdram) & markers_hidden_b) != 0;
}
bool in_match_play(uint8_t* rdram) { return scene3d::ram::scene_number(rdram) == 4; }
bool frozen(uint8_t* rdram) { return scene3d::ram::pause_flag(rdram) != 0; }

// The record among 0-3 whose word names the object, else record 4.
template <typename Field>
control_record record_of(const routine& r, uint32_t object, Field field, bool& found) {
    // Compares records 0 to 3 only. Record 4 is returned without a comparison, and found is then
    // false both for its own object and for one that no record names, so a caller that cares has
    // to check further.
    for (uint32_t i = 0; i < marked_records - 1; i++) {
        const control_record c = r.at(us::ram::control_records, i);
        if ((c.*field)() == object) {
            found = true;
            return c;
        }
    }
    found = false;
    return r.at(us::ram::control_records, marked_records - 1);
}

// Moves the raw 32 bits, so a float arrives unchanged without being converted.
void copy_word(const routine& r, uint32_t from, uint32_t to) { r.span<uint32_t>(to, 1)[0] = r.span<uint32_t>(from, 1)[0].get(); }

// The zeros matter to later passes: free_player_markers skips an object word of 0, and
// pointer_overlay_hook skips a record that is not in use or has no figure.
void clear_control_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_control_marker);
    const control_record c = marker_record(r, r.arg<uint32_t>());
    c.in_use() = 0;
    c.figure() = 0;
    c.ground_marker() = 0;
    c.offscreen_marker() = 0;
}

void attach_marker_to_control_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_marker_to_control_record);
    const auto [o, i] = r.args<uint32_t, uint32_t>();
    const control_record c = marker_record(r, i);
    c.controller() = static_cast<uint8_t>(i);
    c.ground_marker() = o;
    // Records 0 to 3 read the controller of their own number. Record 4 has none of its own: it
    // gets controller 1 in layout 8 and otherwise keeps the pad it had.
    if (i < 4) {
        c.pad() = us::ram::controller_inputs.address_of(i);
    } else if (match::ram::control_layout(rdram) == every_port) {
        c.pad() = us::ram::controller_inputs.address_of(1);
    }
    r.ret(c.addr());
}

void create_offscreen_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_offscreen_marker);
    const auto [record, i, colour_word] = r.args<control_record, uint32_t, uint32_t>();
    // Masking to 8 bits keeps colour >> 7 at 0 or 1, so the table entry stays within 0 to 7.
    // Colour 0x82 gives 2 + 4 * 1 = 6.
    const uint32_t colour = colour_word & 0xFF;
    const scene_object o = new_object(r);
    record.offscreen_marker() = o.addr();
    // Selects a 16-texel column of the pointer image: column 4 when bit 0x40 of the colour is set,
    // otherwise the record number. Record 3 stores 48, which draw_offscreen_pointer later uses as
    // the texture start.
    const uint32_t column = (colour & 0x40) != 0 ? 4 : i;
    record.pointer_column() = static_cast<uint8_t>(16 * (column & 0xFF));
    o.flags() |= 0x04008031;
    o.display_list() = r.span<uint32_t>(ram::offscreen_marker_lists + 4 * colour_entry(colour), 1)[0].get();
    // The object lives in the game's memory, so it stores the hook's address there and not a C++
    // pointer.
    o.hook() = fn::offscreen_marker_hook.addr.vram;
    set_scale(o, 0.1f);
    o.word_60() = 0;
    o.word_64() = 0;
    o.word_68() = 0;
}

void create_control_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_control_marker);
    const uint32_t i = r.arg<uint32_t>();
    const uint8_t colour = colour_byte(r, i);
    // A record without a marker is cleared, not just skipped, so that no object address from an
    // earlier setup is left in it.
    if (colour == no_marker) {
        r.call(fn::clear_control_marker, i);
        return;
    }
    const scene_object o = new_object(r);
    const control_record c = r.view<control_record>(r.call<uint32_t>(fn::attach_marker_to_control_record, o.addr(), i));
    // Both versions are built once here, and ground_marker_hook then only switches the object
    // between the two addresses.
    c.marker_list(0) = ram::marker_lists + marker_list_bytes * i;
    c.marker_list(1) = ram::marker_lists_dim + marker_list_bytes * i;
    o.display_list() = c.marker_list(0).get();
    o.flags() = (o.flags() | 0x04000050) & ~0x2u;
    r.call(fn::build_marker_display_list, c.marker_list(0).get(), uint32_t{colour}, 0u);
    r.call(fn::build_marker_display_list, c.marker_list(1).get(), uint32_t{colour}, 1u);
    o.hook() = fn::ground_marker_hook.addr.vram;
    o.y() = 0.6f;
    set_scale(o, 0.275f);
    r.call(fn::create_offscreen_marker, c.addr(), i, uint32_t{colour});
}

// Runs in three stages: hide the marker if anything asks for it, leave it alone while paused, else
// move it under the figure, turn it and choose its list. The hiding test comes before the pause
// test, so a marker can still vanish during a pause.
void ground_marker_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ground_marker_hook);
    const scene_object o = r.arg<scene_object>();
    bool found = false;
    const control_record c = record_of(r, o.addr(), &control_record::ground_marker, found);
    if (!found) {
        // Reads match_mode and the three bytes after it as one word. The mask compares the first
        // byte with 9 and the third with 1 and ignores the other two. In other modes an unmatched
        // object is treated as the marker of record 4.
        const uint32_t modes = r.span<uint32_t>(kernel::ram::match_mode.addr, 1)[0];
        if ((modes & 0xFF00FF00) == 0x09000100) {
            o.x() = away;
            return;
        }
    }
    if (match_flags_hide(rdram) || kernel::ram::match_scene_mode(rdram) == 16 || !in_match_play(rdram) ||
        control_bits::hide_ground_marker::get(c.flags())) {
        // The hide request lasts one frame.
        c.flags() &= ~control_bits::hide_ground_marker::mask;
        o.x() = away;
        return;
    }
    if (frozen(rdram)) {
        return;
    }
    const match_figure f = r.view<match_figure>(c.figure());
    // The ground position comes from one of three places, and the first flag that is set decides.
    // Only the words at offsets 0 and 8 are copied, so the marker keeps the height of 0.6 given by
    // create_control_marker.
    if ((f.flags_c0() & figure_model_root) != 0) {
        copy_word(r, f.model() + 0xAC, o.addr() + 0x00);
        copy_word(r, f.model() + 0xB4, o.addr() + 0x08);
    } else if ((match::ram::match_state_flags(rdram) & figure_from_model_position) != 0) {
        copy_word(r, f.model() + 0x50, o.addr() + 0x00);
        copy_word(r, f.model() + 0x58, o.addr() + 0x08);
    } else {
        copy_word(r, f.addr() + 0x00, o.addr() + 0x00);
        copy_word(r, f.addr() + 0x08, o.addr() + 0x08);
    }
    o.word_64_float() = static_cast<float>(static_cast<double>(c.smoothed_direction()) * ram::ground_angle_scale(rdram));
    // The player with the ball gets list 0, the others the dim list 1.
    const bool has_ball = r.view<match_ball>(us::ram::ball_addr).possessor() == f.addr();
    o.display_list() = c.marker_list(has_ball ? 0 : 1).get();
}

// Parks the marker unless its figure is active and off screen during play. A pause hides it too,
// whereas the ground marker stays where it was.
void place_offscreen_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_offscreen_marker);
    const control_record c = r.arg<control_record>();
    const match_figure f = r.view<match_figure>(c.figure());
    const scene_object o = r.view<scene_object>(c.offscreen_marker());
    const uint32_t scene_mode = kernel::ram::match_scene_mode(rdram);
    if (f.active() == 0 || (f.flags_c4() & figure_off_screen) == 0 || !in_match_play(rdram) || scene_mode == 10 ||
        scene_mode == 16 || match_flags_hide(rdram) || frozen(rdram)) {
        o.x() = away;
        return;
    }
    // The point of the ground the figure's screen position looks at, then 100 units from the eye
    // towards it.
    float point[3];
    {
        // The stack frame gives the called routine places in the game's memory for its results:
        // three floats at offset 0 and a fourth value at 12, which is not used. The point is
        // copied out before the block ends and the frame is given back.
        const recomp::StackFrame frame(ctx, 16);
        r.call(match::fn::cast_camera_ray_to_plane, frame.addr(0), frame.addr(12), f.screen_x().get(), f.screen_y().get(),
               0.82f);
        const mem_span<float> p = r.span<float>(frame.addr(0), 3);
        for (uint32_t k = 0; k < 3; k++) {
            point[k] = p[k];
        }
    }
    const mem_span<float> eye = r.span<float>(ram::camera_eye, 3);
    const float e0 = eye[0], e1 = eye[1], e2 = eye[2];
    // The eye is stored in the order x, z, y while the point is x, y, z, hence the crossed indices
    // here and in the three lines that place the marker.
    const float dx = point[0] - e0, dy = point[1] - e2, dz = point[2] - e1;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Scales the direction to a length of 100, so the marker has the same distance from the eye
    // however far away the figure is. A difference of (0, -30, 40) has length 50 and puts the
    // marker at (0, -60, 80) from the eye.
    o.x() = e0 + 100.0f * dx / length;
    o.y() = e2 + 100.0f * dy / length;
    o.z() = e1 + 100.0f * dz / length;
    // The screen x is multiplied by the aspect ratio so that the angle is that seen on the
    // picture, whose two axes have different lengths.
    const float angle =
        r.call<float>(engine::fn::atan2_by_table, f.screen_y().get(), f.screen_x() * scene3d::ram::aspect_ratio(rdram));
    o.word_68_float() = static_cast<float>(static_cast<double>(angle) * ram::offscreen_angle_scale(rdram));
}

void offscreen_marker_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::offscreen_marker_hook);
    bool found = false;
    // The found result is not needed: an object that records 0 to 3 do not name falls to record 4,
    // and place_offscreen_marker moves the marker stored in the record.
    const control_record c = record_of(r, r.arg<uint32_t>(), &control_record::offscreen_marker, found);
    r.call(fn::place_offscreen_marker, c.addr());
}

void create_ball_flight_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_ball_flight_marker);
    const scene_object o = new_object(r);
    o.display_list() = ram::ball_flight_marker_list;
    o.hook() = fn::ball_flight_marker_hook.addr.vram;
    o.flags() = (o.flags() & ~0x52u) | 0x50;
    o.y() = 0.1f;
    set_scale(o, 0.5f);
    // Kept so that free_player_markers can find the object, which belongs to no control record.
    ram::ball_flight_marker(rdram) = o.addr();
}

// Only hides the marker, by its z and not its x. It writes no position in the other case, so
// whatever shows the marker has to set z again.
void ball_flight_marker_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_flight_marker_hook);
    const scene_object o = r.arg<scene_object>();
    if ((match::ram::match_state_flags(rdram) & markers_hidden_a) != 0 || frozen(rdram) || !in_match_play(rdram) ||
        kernel::ram::match_scene_mode(rdram) == 10 || static_cast<int8_t>(kernel::ram::match_mode(rdram).get()) == 9) {
        o.z() = away;
    }
}

void create_pointer_overlay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_pointer_overlay);
    const scene_object o = new_object(r);
    // Only a starting value: the hook points the object at the buffer of the current frame before
    // filling it.
    o.display_list() = ram::pointer_lists;
    o.hook() = fn::pointer_overlay_hook.addr.vram;
    o.flags() |= 0x2811;
    o.z() = -900.0f;
    ram::pointer_overlay(rdram) = o.addr();
}

// Adds one two-word command at the list head kept in the game's memory. pointer_overlay_hook has
// to set that head before the first call in a frame.
void append(const routine& r, uint32_t w0, uint32_t w1) {
    recomp::gfx::append(r.rdram(), ram::pointer_list_head.addr, {{w0, w1}}, r.who());
}

void pointer_overlay_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pointer_overlay_hook);
    const scene_object o = r.arg<scene_object>();
    const int16_t half = game_state::current(r).frame_buffer_half();
    // Any other value would place the list outside the two buffers.
    if (half != 0 && half != 1) {
        r.fatal("frame buffer half %d is neither 0 nor 1\n", half);
    }
    // Half 0 uses the first buffer and half 1 the one 376 bytes on, so the list built for the
    // previous frame is not overwritten while it may still be drawn.
    const uint32_t list = ram::pointer_lists + pointer_list_bytes * static_cast<uint32_t>(half);
    o.display_list() = list;
    ram::pointer_list_head(rdram) = list;
    // The setup call and the end command are written even when no pointer is drawn, so the object
    // has a complete list in every frame.
    append(r, g_dl, ram::pointer_setup_list);
    if (!frozen(rdram) && in_match_play(rdram) && kernel::ram::match_scene_mode(rdram) != 10 && !match_flags_hide(rdram)) {
        for (uint32_t i = 0; i < marked_records; i++) {
            const control_record c = r.at(us::ram::control_records, i);
            const uint32_t f = c.figure();
            if (c.in_use() != 0 && f != 0 && (r.view<match_figure>(f).flags_c4() & figure_off_screen) != 0) {
                r.call(fn::draw_offscreen_pointer, c.addr(), i);
            }
        }
    }
    append(r, g_enddl, 0);
}

void draw_offscreen_pointer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_offscreen_pointer);
    const auto [c, i] = r.args<control_record, uint32_t>();
    const uint32_t colour = colour_byte(r, i);
    const match_figure f = r.view<match_figure>(c.figure());

    // Loads this pointer's palette of 16 colours into texture memory. The sync commands between
    // the steps are needed because the graphics hardware may still be drawing the previous pointer
    // with the old palette.
    append(r, 0xFD100000, r.span<uint32_t>(ram::pointer_palettes + 4 * colour_entry(colour), 1)[0]);
    append(r, 0xE8000000, 0);
    append(r, 0xF5000100, 0x07000000);
    append(r, 0xE6000000, 0);
    append(r, 0xF0000000, 0x0703C000);
    append(r, 0xE7000000, 0);

    float u = 0.0f, v = 0.0f;
    {
        const recomp::StackFrame frame(ctx, 8);
        r.call(match::fn::get_square_direction, frame.addr(0), frame.addr(4), f.screen_x().get(), f.screen_y().get());
        u = r.span<float>(frame.addr(0), 1)[0];
        v = r.span<float>(frame.addr(4), 1)[0];
    }
    // The pointer's 16 x 16 square sits on the edge of the frame shrunk to 0.82 of the picture.
    const uint32_t x = static_cast<uint32_t>(trunc_w((0.82f * u + 1.0f) * 160.0f - 8.0f));
    const uint32_t y = static_cast<uint32_t>(trunc_w(240.0f - (0.82f * v + 1.0f) * 120.0f - 8.0f));
    const bool high_resolution = game_state::current(r).high_resolution() != 0;
    // Rectangle corners are in quarter pixels, lower right in the first word and upper left in the
    // second. For x = 20 the normal mode spans 80 to 144, 16 pixels; high resolution doubles
    // position and size and spans 160 to 288, 32 pixels.
    if (high_resolution) {
        append(r, 0xE4000000 | (((x * 8 + 128) << 12) & 0xFF8000) | ((y * 8 + 128) & 0xFF8),
               ((x & 0x1FF) << 15) | ((y * 8) & 0xFFE));
    } else {
        append(r, 0xE4000000 | ((((x + 16) * 4) << 12) & 0xFFC000) | (((y + 16) * 4) & 0xFFC),
               (((x * 4) << 12) & 0xFFF000) | ((y * 4) & 0xFFC));
    }
    // Completes the rectangle command with the texture start, in 1/32 texels in the upper half of
    // the word: column 48 becomes 1536.
    append(r, 0xE1000000, uint32_t{c.pointer_column()} << 21);
    // Texture step per pixel, where 0x400 is one texel. High resolution uses half a texel, so the
    // doubled square still shows 16 texels.
    append(r, 0xF1000000, high_resolution ? 0x02000200 : 0x04000400);
}

void create_player_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_player_markers);
    for (uint32_t i = 0; i < marked_records; i++) {
        r.call(fn::create_control_marker, i);
    }
    r.call(fn::create_pointer_overlay);
    r.call(fn::create_ball_flight_marker);
    r.call(fn::load_marker_palettes);
}

void free_player_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_player_markers);
    // Accepts 0, which is what clear_control_marker leaves in a record that has no markers.
    auto release = [&r](uint32_t object) {
        if (object != 0) {
            r.call(scene3d::fn::free_scene_object, object);
        }
    };
    for (uint32_t i = 0; i < marked_records; i++) {
        const control_record c = r.at(us::ram::control_records, i);
        release(c.ground_marker());
        release(c.offscreen_marker());
    }
    // Both words are 0 until markers were first created.
    release(ram::ball_flight_marker(rdram));
    release(ram::pointer_overlay(rdram));
}

// Makes a single marker without a hook or a control record and returns its address, or 0 when the
// record has no colour. free_player_markers does not know the object, so the caller needs the
// address to free it. Its list goes into the same memory that create_control_marker uses for this
// record.
void create_preview_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_preview_marker);
    const uint32_t i = r.arg<uint32_t>();
    const uint8_t colour = colour_byte(r, i);
    if (colour == no_marker) {
        r.ret(0u);
        return;
    }
    const scene_object o = new_object(r);
    o.display_list() = ram::marker_lists + marker_list_bytes * i;
    o.flags() = (o.flags() & ~0x12u) | 0x04000001;
    r.call(fn::build_marker_display_list, o.display_list().get(), uint32_t{colour}, 0u);
    set_scale(o, 1.0f);
    r.ret(o.addr());
}

} // namespace

// The hooks are listed beside the ordinary routines because scene objects refer to them by
// address. Helpers such as record_of and append are called directly from C++ and need no entry.
routine_table player_marker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_player_markers),
        US_ROUTINE(free_player_markers),
        US_ROUTINE(create_preview_marker),
        US_ROUTINE(create_control_marker),
        US_ROUTINE(clear_control_marker),
        US_ROUTINE(attach_marker_to_control_record),
        US_ROUTINE(create_offscreen_marker),
        US_ROUTINE(ground_marker_hook),
        US_ROUTINE(offscreen_marker_hook),
        US_ROUTINE(place_offscreen_marker),
        US_ROUTINE(create_ball_flight_marker),
        US_ROUTINE(ball_flight_marker_hook),
        US_ROUTINE(create_pointer_overlay),
        US_ROUTINE(pointer_overlay_hook),
        US_ROUTINE(draw_offscreen_pointer),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
