// The pause screen and its menu: up to five items over the frozen match view, steered only by
// the controllers of the side that paused, and the key-repeat stepper that the menu and the
// camera and quit pages move their values with.
#include "hud_access.hpp"
#include "pause_screen.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using namespace hud;

namespace sprite_no {
constexpr uint32_t frame_left = 56;
constexpr uint32_t cursor_label = 57;
constexpr uint32_t frame_right = 58;
constexpr uint32_t title = 59;
constexpr uint32_t title_side = 60;
constexpr uint32_t cursor = 61;
constexpr uint32_t mode_name = 62;
constexpr uint32_t side_name = 63;
// Indexed by side, so the loop in draw_team_flag_indicators can use its counter directly.
constexpr uint32_t team_flag[2] = {64, 65};
} // namespace sprite_no

// Layouts below this number steer with controllers 0 to layout; the layouts from here up are
// looked up in steering_controllers.
constexpr uint32_t controllers = 4;
constexpr uint32_t team_flag = 0x40;
// Set by every permitted toggle in toggle_team_flag_from_menu, while team_flag itself flips back
// and forth.
constexpr uint32_t team_flag_set = 0x4000000;
constexpr uint32_t side_may_toggle = 0x80;
constexpr uint32_t a_team_flags_locked = 0x1;
constexpr uint8_t playing_bit = 0x1;
constexpr uint8_t featured_player_mode = 5;
constexpr uint8_t all_on_one_side_layout = 8;
// The cue the match raises on resuming when neither side plays with its flag.
using ram::resume_cue;
// Stick deflections the stepper counts as a push, and the centre zone in which B resets.
constexpr int16_t push_low = -40;
// The two limits are tested differently, axis < push_low but axis >= push_high, so a push takes 41
// in either direction: -40 is still no push, -41 is one.
constexpr int16_t push_high = 41;
// Kept below both push limits, so the stick cannot step the cursor and allow the B reset in the
// same frame. The D-pad is not part of that test.
constexpr int16_t centre = 39;
// The frame that steps stores 14, the next 14 calls count it down to 0, and the one after steps
// again: a held direction moves one value every 15 calls.
constexpr uint8_t repeat_frames = 14;

// Largest cursor value, inclusive. It has to agree with the tables in item_at: 2 covers the three
// practice items, 4 all five normal ones, and 3 leaves the last one, quit, out of the cursor's
// reach.
uint8_t max_item(const routine& r) {
    if (match_mode(r) == practice_match_mode) {
        return 2;
    }
    return r.call(fn::uses_alt_hud_images) != 0 ? 3 : 4;
}

// Clears the old sprites and the element pool first, then puts up the frame, titles and names, and
// resets the menu state last. With pause_page at 0 the next pause_frame_step runs the menu, with
// the cursor on the first item.
void open_pause_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_pause_screen);
    const uint8_t side = r.arg<uint8_t>();
    r.call(fn::reset_match_hud_sprites);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(fn::clear_flag_byte_80087ac1);
    const uint8_t mode = match_mode(r);
    if (mode == practice_match_mode) {
        show_image(r, sprite_no::title, 298, 4);
        show_image(r, sprite_no::title_side, 299, 1);
        show_image(r, sprite_no::frame_left, 294, 1);
        show_image(r, sprite_no::frame_right, 295, 4);
        set_image(r, sprite_no::mode_name, 293);
        show_white(r, sprite_no::mode_name);
        set_image(r, sprite_no::side_name, 296);
        show_white(r, sprite_no::side_name);
    } else {
        // Shift to the other set of HUD pictures, added to the picture numbers that exist in both
        // sets; 13, 14, 125 and 126 are used without it.
        const uint32_t o = ram::hud_image_offset(rdram);
        show_image(r, sprite_no::title, 13, 4);
        show_image(r, sprite_no::title_side, 14, side == 1 ? 3 : 1);
        if (r.call(fn::uses_alt_hud_images) != 0) {
            place(r, sprite_no::title, 0, 21);
            place(r, sprite_no::title_side, 0, 21);
        }
        show_image(r, sprite_no::frame_left, 79 + o, 1);
        show_image(r, sprite_no::frame_right, 80 + o, 4);
        // Modes 4 and 3 have a fixed picture of their own; the remaining modes share 81, shifted
        // by the offset.
        set_image(r, sprite_no::mode_name, mode == 4 ? 126 : mode == 3 ? 125 : 81 + o);
        show_white(r, sprite_no::mode_name);
        set_image(r, sprite_no::side_name, 82 + o + side);
        show_white(r, sprite_no::side_name);
    }
    // A count left over from an earlier push would hold back the first step in the new menu.
    for (uint32_t i = 0; i < 2; i++) {
        r.at(ram::menu_repeat_counters, i) = 0;
    }
    ram::menu_cursor(rdram) = 0;
    ram::pause_page(rdram) = 0;
    clear_pause_input(rdram);
    r.call(fn::draw_pause_menu_cursor, 0u);
    r.call(fn::draw_team_flag_indicators);
    r.call(fn::func_801E183C_ovl_289BA0);
}

// Gathers the input first, because the menu and the pages read this frame's pause_input values.
// The page is chosen once per call, so a page selected in the menu takes its first step on the
// following frame, and a page closes by setting pause_page back to 0.
void pause_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pause_frame_step);
    r.call(fn::func_801E0280_ovl_289BA0);
    switch (ram::pause_page(rdram)) {
    case 0:
        r.call(fn::func_801DECBC_ovl_289BA0);
        break;
    case 1:
        // Written again on each frame of this page; the quit page does the same while it waits to
        // leave.
        ram::start_lock(rdram) = 1;
        r.call(fn::replay_page_step);
        break;
    case 2:
        r.call(fn::camera_page_step);
        break;
    case 3:
        r.call(fn::quit_page_step);
        break;
    default:
        break;
    }
}

// The controllers that steer the pause screen, by the controller configuration and the side
// that paused.
struct steering {
    // Number of valid entries in controllers. The zeros after them are filler and do not stand for
    // controller 0.
    uint8_t count;
    uint8_t controllers[3];
};

// In layouts 4 and 8 the side number is itself the controller number. In 5 to 7 the even
// controllers belong to side 0 and controller 1 to side 1, while controller 3 changes hands: it
// steers for side 1 in layout 6 and for side 0 in layout 7.
steering steering_controllers(uint8_t layout, uint8_t side) {
    switch (layout) {
    case 4:
    case 8:
        return {1, {side, 0, 0}};
    case 5:
        return side == 1 ? steering{1, {1, 0, 0}} : steering{2, {0, 2, 0}};
    case 6:
        return side == 1 ? steering{2, {1, 3, 0}} : steering{2, {0, 2, 0}};
    case 7:
        return side == 1 ? steering{1, {1, 0, 0}} : steering{3, {0, 2, 3}};
    // A count of 0 leaves the cleared input as it is, so no controller steers.
    default:
        return {0, {0, 0, 0}};
    }
}

void func_801E0280_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E0280_ovl_289BA0);
    // The controllers are added onto these values, so without the clearing, sticks would pile up
    // and buttons would stay pressed from frame to frame.
    clear_pause_input(rdram);
    const uint8_t layout = ram::control_layout(rdram);
    // The pausing side plays no part here: layout 2 adds controllers 0, 1 and 2, whichever side
    // paused.
    if (layout < controllers) {
        // One controller per player: all of them up to the configuration's number.
        for (uint32_t n = 0; n <= layout; n++) {
            r.call(fn::add_controller_to_pause_input, n);
        }
        return;
    }
    const steering s = steering_controllers(layout, ram::pause_side(rdram));
    for (uint32_t i = 0; i < s.count; i++) {
        r.call(fn::add_controller_to_pause_input, uint32_t{s.controllers[i]});
    }
}

// Sticks are summed and buttons merged, so several controllers act as one. Two sticks at 25 give
// 50 and count as a push although neither would alone, and opposite pushes cancel out.
void add_controller_to_pause_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_controller_to_pause_input);
    const uint8_t n = r.arg<uint8_t>();
    const controller_input p = r.at(::us::ram::controller_inputs, n);
    ram::pause_input_x(rdram) = static_cast<int16_t>(ram::pause_input_x(rdram) + p.stick_x());
    ram::pause_input_y(rdram) = static_cast<int16_t>(ram::pause_input_y(rdram) + p.stick_y());
    ram::pause_input_held(rdram) |= p.held().get();
    ram::pause_input_pressed(rdram) |= p.pressed().get();
}

bool flag_shown(const routine& r, uint32_t side) { return (side_team(r, side).flags_ea4() & team_flag) != 0; }

// The ball inside the zone in front of either goal, where the resume cue stays silent.
bool ball_in_goal_zone(const routine& r) {
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    const float x = ball.pos_x();
    const float z = ball.pos_z();
    // Absolute values let one test serve both ends: x = -150 with z = -350 is inside, z = 343 is
    // outside whatever x is.
    return (x < 0.0f ? -x : x) <= 200.0f && (z < 0.0f ? -z : z) >= 344.0f;
}

// Takes the pause sprites down before the match HUD is rebuilt, and clears the pause flag and the
// pausing controller on the way. The cue comes last, after the playing bit is back on.
void resume_match(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(fn::reset_pause_sprites);
    scene3d::ram::pause_flag(rdram) = 0;
    ram::pause_controller(rdram) = 0;
    r.call(sound::fn::request_sound, 4u);
    r.call(fn::rebuild_match_hud);
    kernel::ram::global_flags(rdram) |= playing_bit;
    r.call(fn::create_pending_scene_object);
    r.call(scene3d::fn::refresh_instance_params);
    if (!flag_shown(r, 0) && !flag_shown(r, 1) && !ball_in_goal_zone(r)) {
        r.call(fn::request_cue_checked, resume_cue);
    }
}

// The value none stands for a cursor beyond the mode's table; confirming it plays the sound and
// changes nothing.
enum class menu_item { resume, team_flag, replay, camera, quit, none };

// The same cursor value means different items: 1 is the team flag in a normal match but the replay
// in practice. The order here must also match the consecutive pictures that draw_pause_menu_cursor
// picks by item number.
menu_item item_at(uint8_t mode, uint8_t cursor) {
    if (mode == practice_match_mode) {
        constexpr menu_item practice[] = {menu_item::resume, menu_item::replay, menu_item::camera};
        return cursor < 3 ? practice[cursor] : menu_item::none;
    }
    constexpr menu_item normal[] = {menu_item::resume, menu_item::team_flag, menu_item::replay, menu_item::camera,
                                    menu_item::quit};
    return cursor < 5 ? normal[cursor] : menu_item::none;
}

// One frame of the menu: move the cursor, let B send it home, draw it, then act on A. The item is
// taken from the cursor after both changes, so A confirms what was just drawn.
void func_801DECBC_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801DECBC_ovl_289BA0);
    // One-shot: the frame that finds it set clears it and ignores all input, and the next frame
    // runs normally.
    if (ram::menu_skip_frame(rdram) != 0) {
        ram::menu_skip_frame(rdram) = 0;
        return;
    }
    const uint8_t max = max_item(r);
    const int16_t y = ram::pause_input_y(rdram);
    // Flags 0 select the vertical axis, wrapping at both ends and the first repeat counter.
    const auto v = static_cast<uint8_t>(
        r.call(fn::step_menu_value, uint32_t{ram::menu_cursor(rdram)}, uint32_t{max}, int32_t{y}, 0u));
    ram::menu_cursor(rdram) = v;
    const uint16_t pressed = ram::pause_input_pressed(rdram);
    // B only returns the cursor to the resume item; it does not resume the match by itself.
    if (y >= -centre && y <= centre && (pressed & pause_button::b) != 0) {
        ram::menu_cursor(rdram) = 0;
    }
    const uint8_t cursor = ram::menu_cursor(rdram);
    r.call(fn::draw_pause_menu_cursor, uint32_t{cursor});
    if ((pressed & pause_button::a) == 0) {
        return;
    }
    const uint8_t mode = match_mode(r);
    // In this mode the team flag item is refused: sound 337 replaces the confirming 256 and the
    // toggle is not called.
    if (mode == featured_player_mode && cursor == 1) {
        r.call(sound::fn::request_sound, 337u);
        return;
    }
    r.call(sound::fn::request_sound, 256u);
    switch (item_at(mode, cursor)) {
    case menu_item::resume:
        resume_match(r);
        break;
    case menu_item::team_flag:
        r.call(fn::toggle_team_flag_from_menu, uint32_t{ram::pause_side(rdram)});
        break;
    case menu_item::replay:
        ram::pause_page(rdram) = 1;
        // replay_page_step runs through its states from 0, and the last user of pause_step may
        // have left another value.
        ram::pause_step(rdram) = 0;
        r.call(fn::reset_pause_sprites);
        r.call(engine::fn::start_fade_level_down, 1u, 32u);
        break;
    case menu_item::camera:
        ram::pause_page(rdram) = 2;
        r.call(fn::open_camera_page);
        break;
    case menu_item::quit:
        ram::pause_page(rdram) = 3;
        r.call(fn::open_quit_page);
        break;
    case menu_item::none:
        break;
    }
}

// The item number is added to the first picture of a run, so practice item 2 shows pictures 302
// and 308. Only the label is shown here; the cursor sprite gets its picture and is then shown by
// pulse_menu_highlight.
void draw_pause_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_pause_menu_cursor);
    const uint8_t item = r.arg<uint8_t>();
    if (match_mode(r) == practice_match_mode) {
        set_image(r, sprite_no::cursor, 300u + item);
        set_image(r, sprite_no::cursor_label, 306u + item);
    } else {
        const uint32_t o = ram::hud_image_offset(rdram);
        set_image(r, sprite_no::cursor, 102 + o + item);
        set_image(r, sprite_no::cursor_label, 110 + o + item);
    }
    set_palette(r, sprite_no::cursor_label, hud_bank, 1);
    show_at_origin(r, sprite_no::cursor_label);
    r.call(fn::pulse_menu_highlight);
}

// Moves the shared brightness by 4 per call, up or down, and tints the cursor with it. The camera
// and quit pages call it too and read the stored value for their own highlighted sprites, so a
// second call in one frame would double the speed.
void pulse_menu_highlight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_menu_highlight);
    uint8_t value = ram::menu_highlight(rdram);
    if (ram::menu_highlight_direction(rdram) == 1) {
        value = static_cast<uint8_t>(value + 4);
        // Masking off the low three bits does not move the turning points: a value that is a
        // multiple of 4 climbs to 200, turns, falls to 52 (masked 48, below 56) and turns again,
        // 37 calls each way.
        if ((value & 0xF8) >= 200) {
            ram::menu_highlight_direction(rdram) = 0;
        }
    } else {
        value = static_cast<uint8_t>(value - 4);
        if ((value & 0xF8) < 56) {
            ram::menu_highlight_direction(rdram) = 1;
        }
    }
    ram::menu_highlight(rdram) = value;
    show_tinted(r, sprite_no::cursor, {0, value, 255});
}

// Brings both sprites in line with the flags each time it runs, hiding the ones not set, so it can
// be called after any change.
void draw_team_flag_indicators(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_flag_indicators);
    const bool alt = ram::hud_image_offset(rdram) != 0;
    for (uint32_t side = 0; side < sides; side++) {
        const uint32_t n = sprite_no::team_flag[side];
        if (!flag_shown(r, side)) {
            hide(r, n);
            continue;
        }
        // The picture depends on the team's direction: 84 or 129 in the normal set, 395 or 429 in
        // the other.
        const bool plus_z = direction_of(side_team(r, side)) != 0;
        show_image(r, n, alt ? (plus_z ? 395 : 429) : (plus_z ? 84 : 129), 12);
    }
}

void toggle_team_flag_from_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_team_flag_from_menu);
    const uint8_t side = r.arg<uint8_t>();
    r.require_index(side, sides, "pausing side");
    const team_record t = side_team(r, side);
    // Layout 8 lifts the need for the side's own permission bit, but the lock on team flags blocks
    // the toggle in every layout.
    if ((ram::control_layout(rdram) == all_on_one_side_layout || (t.match_word() & side_may_toggle) != 0) &&
        (ram::match_state_flags(rdram) & a_team_flags_locked) == 0) {
        // The OR leaves team_flag alone and the XOR flips just that bit: 0 becomes 0x4000040, and
        // a second toggle gives 0x4000000.
        t.flags_ea4() = (t.flags_ea4() | team_flag_set) ^ team_flag;
    }
    r.call(fn::draw_team_flag_indicators);
}

// The direction a push of the axis or, without one, the D-pad asks for: +1, -1 or 0.
int32_t requested_step(int16_t axis, bool horizontal, uint16_t held) {
    // The stick decides first and the D-pad counts only when the stick is not pushed. With
    // opposite D-pad buttons held, left wins over right and up over down.
    if (horizontal) {
        if (axis >= push_high) return 1;
        if (axis < push_low) return -1;
        if ((held & pause_button::left) != 0) return -1;
        if ((held & pause_button::right) != 0) return 1;
        return 0;
    }
    // The sign is reversed against the horizontal case: a negative y asks for +1, because items
    // are numbered from the top down.
    if (axis < push_low) return 1;
    if (axis >= push_high) return -1;
    if ((held & pause_button::up) != 0) return -1;
    if ((held & pause_button::down) != 0) return 1;
    return 0;
}

// Moves a value within 0 to max by one step and returns it. Flag 0x1 reads the axis and D-pad
// horizontally, 0x2 stops at the ends instead of wrapping, and 0x4 uses the second repeat counter.
void step_menu_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_value);
    const auto [value, max, axis, flags] = r.args<uint8_t, uint8_t, int16_t, uint8_t>();
    // Two counters let the camera page step its row and its value in the same frame; with one, the
    // idle axis would clear the count of the held one and make it step every frame.
    const mem_ref<uint8_t> counter = r.at(ram::menu_repeat_counters, (flags & 0x4) != 0 ? 1 : 0);
    const int32_t step = requested_step(axis, (flags & 0x1) != 0, ram::pause_input_held(rdram));
    uint8_t v = value;
    // Letting go clears the count, so tapping steps on each push without waiting.
    if (step == 0) {
        counter = 0;
    } else if (counter != 0) {
        // The direction is not remembered, so reversing without passing through the centre still
        // waits for the count to run out.
        counter = static_cast<uint8_t>(counter - 1);
    } else if ((flags & 0x2) != 0 && ((step < 0 && v == 0) || (step > 0 && v == max))) {
        // At a stop there is no sound and no count, so a push back from the end takes effect at
        // once.
        counter = 0;
    } else {
        r.call(sound::fn::request_sound, 257u);
        v = static_cast<uint8_t>(v + step);
        // Stepping down from 0 wraps the byte to 0xFF, which is why max has to stay below 255.
        // With max 4, up from 0 gives 4 and down from 4 gives 0.
        if (v == 0xFF) {
            v = max;
        } else if (v > max) {
            v = 0;
        }
        counter = repeat_frames;
    }
    r.ret(uint32_t{v});
}

} // namespace

void clear_pause_input(uint8_t* rdram) {
    ram::pause_input_x(rdram) = 0;
    ram::pause_input_y(rdram) = 0;
    ram::pause_input_held(rdram) = 0;
    ram::pause_input_pressed(rdram) = 0;
}

// Lists the routines reached through r.call; plain helpers such as resume_match and item_at are
// called directly and need no entry.
routine_table pause_menu_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(open_pause_screen),
        US_ROUTINE(pause_frame_step),
        US_ROUTINE(func_801E0280_ovl_289BA0),
        US_ROUTINE(add_controller_to_pause_input),
        US_ROUTINE(func_801DECBC_ovl_289BA0),
        US_ROUTINE(draw_pause_menu_cursor),
        US_ROUTINE(pulse_menu_highlight),
        US_ROUTINE(draw_team_flag_indicators),
        US_ROUTINE(toggle_team_flag_from_menu),
        US_ROUTINE(step_menu_value),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
