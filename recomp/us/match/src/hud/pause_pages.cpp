// The pause screen's pages: the hand-over to the replay viewer, the three camera settings edited
// live over the match view, and the question whether to leave the match, which fades out and
// returns to the front end when confirmed.
#include "../replay/replay_access.hpp"
#include "hud_access.hpp"
#include "pause_screen.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace us::match {
namespace {

using namespace hud;

namespace sprite_no {
// The camera and quit pages share these sprites: 70 is the question on one page and a row name on
// the other, 71 an answer or a row name. Each page therefore hides its whole range when it returns
// to the menu, up to quit_last or page_last.
constexpr uint32_t page_first = 66;
constexpr uint32_t title = 66;
constexpr uint32_t frame_a = 67;
constexpr uint32_t row_label = 68;
constexpr uint32_t frame_b = 69;
constexpr uint32_t question = 70;
constexpr uint32_t answer_yes = 71;
constexpr uint32_t answer_no = 72;
constexpr uint32_t row_caption = 80;
constexpr uint32_t notice[3] = {81, 82, 83};
constexpr uint32_t quit_last = 72;
constexpr uint32_t page_last = 83;
} // namespace sprite_no

constexpr rgb grey{128, 128, 128};
constexpr uint8_t row_alpha = 179;
constexpr uint8_t caption_alpha = 128;
constexpr uint8_t value_palette = 5;
constexpr uint8_t goal_phase = 10;
constexpr uint16_t replay_ready_ball_flags = 0x106;
constexpr uint32_t inset_view_shown = 0x2;
constexpr int32_t transition_requested = -3;
constexpr uint16_t leave_wait_frames = 17;
// Cleared from the global flags on leaving; the mask includes bit 0x1, the playing bit that
// resuming sets.
constexpr uint8_t leaving_flags = 0x23;

// The three rows of the camera page: the setting byte, its kept copy, its largest value, the
// picture of its name and of its values, and the sprites that show them.
struct camera_row {
    // An edit writes both bytes, so setting and copy stay equal after each frame on the row.
    global<uint8_t> setting;
    global<uint8_t> copy;
    // Inclusive, and passed to step_menu_value as its upper end.
    uint8_t max;
    uint32_t name_sprite;
    uint32_t name_image;
    uint32_t value_sprites[2];
    // Held without the HUD picture offset, because show_setting_value adds it; draw_camera_rows
    // adds it to name_image itself.
    uint32_t value_images;
};
constexpr camera_row camera_rows[3] = {
    {ram::camera_view_setting, ram::camera_view_setting_copy, 1, 71, 88, {74, 75}, 96},
    {ram::camera_elevation_setting, ram::camera_elevation_setting_copy, 2, 70, 90, {76, 77}, 98},
    {ram::camera_distance_setting, ram::camera_distance_setting_copy, 2, 73, 93, {78, 79}, 100},
};

uint32_t image_offset(const routine& r) { return ram::hud_image_offset(r.rdram()); }
uint8_t phase(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()); }
// Uses the brightness stored by pulse_menu_highlight, so a page calls that first to draw with this
// frame's value.
rgb highlight(const routine& r) { return {0, ram::menu_highlight(r.rdram()), 255}; }

// Both ends are included.
void hide_range(const routine& r, uint32_t first, uint32_t last) {
    for (uint32_t n = first; n <= last; n++) {
        hide(r, n);
    }
}

// State 0 decides how the replay view opens: at once, going to state 1, or by way of a transition,
// going to state 2. State 2 waits for the transition and then joins state 1, which runs the viewer
// each frame.
void replay_page_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replay_page_step);
    switch (ram::pause_step(rdram)) {
    case 0: {
        const auto ball = r.view<match_ball>(::us::ram::ball_addr);
        // The direct way needs a phase other than the goal phase and none of the ball flags in the
        // mask; a single one of them forces the transition.
        if (phase(r) != goal_phase && (ball.foul_flags() & replay_ready_ball_flags) == 0) {
            ram::hud_mode(rdram) = 3;
            r.call(fn::set_up_replay_view);
            ram::pause_step(rdram) = 1;
        } else if (ram::replay_page_wait(rdram) > 0) {
            // Counts the wait down one per frame before the transition is requested.
            ram::replay_page_wait(rdram) = static_cast<int8_t>(ram::replay_page_wait(rdram) - 1);
        } else if (scene3d::ram::overlay_hook_object(rdram) == 0) {
            // Reached only when the wait has run out and no overlay hook object exists; until then
            // the state stays 0 and tries again next frame.
            ram::frame_hook_request(rdram) = transition_requested;
            r.call(scene3d::fn::create_hook_object_a_once);
            ram::pause_step(rdram) = 2;
        }
        break;
    }
    case 1:
        r.call(fn::func_801E9064_ovl_289BA0);
        break;
    case 2:
        if (scene3d::ram::overlay_sequence_done(rdram) != 0) {
            ram::hud_mode(rdram) = 3;
            r.call(fn::set_up_replay_view);
            // Unlike the direct way, this one also sets the camera mode to 0 and, in the goal
            // phase, takes the inset view's bit out of the scene flags.
            match_camera::at(rdram, r.who()).camera_mode() = 0;
            if (phase(r) == goal_phase) {
                scene3d::ram::scene_change_flags(rdram) &= ~inset_view_shown;
            }
            ram::pause_step(rdram) = 1;
        }
        break;
    default:
        break;
    }
}

void show_white_image(const routine& r, uint32_t n, uint32_t image) {
    set_image(r, n, image);
    show_white(r, n);
}

void show_tinted_image(const routine& r, uint32_t n, uint32_t image, rgb c) {
    set_image(r, n, image);
    show_tinted(r, n, c);
}

// Row 0 has two values, shown at positions 0 and 2 of its pictures.
uint32_t shown_value(uint32_t row, uint8_t setting) { return row == 0 ? 2u * setting : setting; }

// Redraws all three rows from the settings in memory. The name's picture follows the value as
// well: with elevation at 2 it is 90 + 2 = 92, plus the offset.
void draw_camera_rows(const routine& r) {
    const uint32_t o = image_offset(r);
    for (uint32_t row = 0; row < 3; row++) {
        const camera_row& c = camera_rows[row];
        const uint8_t setting = c.setting(r.rdram());
        show_white_image(r, c.name_sprite, c.name_image + o + setting);
    }
    for (uint32_t row = 0; row < 3; row++) {
        const camera_row& c = camera_rows[row];
        r.call(fn::show_setting_value, c.value_sprites[0], c.value_sprites[1],
               shown_value(row, c.setting(r.rdram())), 0u, c.value_images);
    }
}

// Starts on row 0, so the label and caption take the first picture of their runs, 107 and 115,
// which camera_page_step then shifts by the cursor.
void open_camera_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_camera_page);
    const uint32_t o = image_offset(r);
    show_image(r, sprite_no::title, 85 + o, 4);
    set_image(r, sprite_no::frame_a, 86 + o);
    show_black(r, sprite_no::frame_a);
    set_image(r, sprite_no::frame_b, 87 + o);
    set_palette(r, sprite_no::frame_b, 16, 99);
    show_white(r, sprite_no::frame_b);
    ram::camera_cursor(rdram) = 0;
    draw_camera_rows(r);
    show_tinted_image(r, sprite_no::row_label, 107 + o, highlight(r));
    hud_sprite(r, sprite_no::row_label).alpha() = row_alpha;
    set_image(r, sprite_no::row_caption, 115 + o);
    show_black(r, sprite_no::row_caption);
    hud_sprite(r, sprite_no::row_caption).alpha() = caption_alpha;
    // Keeps the notice away until a setting is edited during this visit.
    ram::camera_changed(rdram) = 0;
}

// Phases in which the camera's view setting (row 0) takes effect at once: open play, throw-ins
// and free kicks.
bool view_follows_at_once(uint8_t p) { return p == 0 || p == 2 || p == 5; }

// The y axis picks the row and the x axis edits its value in the same frame. Edits are written
// straight away and B is not read, so the page has no way to cancel them.
void camera_page_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::camera_page_step);
    const uint32_t o = image_offset(r);
    const uint8_t cursor = static_cast<uint8_t>(r.call(fn::step_menu_value, uint32_t{ram::camera_cursor(rdram)}, 2u,
                                                       int32_t{ram::pause_input_y(rdram)}, 0u));
    ram::camera_cursor(rdram) = cursor;
    r.call(fn::pulse_menu_highlight);
    show_tinted(r, sprite_no::row_label, highlight(r));
    set_image(r, sprite_no::row_caption, 115 + o + cursor);
    set_image(r, sprite_no::row_label, 107 + o + cursor);
    // Protects the row table: a cursor beyond 2 edits nothing.
    if (cursor < 3) {
        const camera_row& c = camera_rows[cursor];
        const uint8_t before = c.setting(rdram);
        const auto after = static_cast<uint8_t>(
            r.call(fn::step_menu_value, uint32_t{before}, uint32_t{c.max}, int32_t{ram::pause_input_x(rdram)}, 7u));
        // Flags 7 combine the horizontal axis, a stop at both ends and the second counter, so
        // holding left or right does not disturb the row's repeat.
        c.setting(rdram) = after;
        c.copy(rdram) = after;
        const uint8_t p = phase(r);
        // Remembers an edit that does not show at once. In phase 2 a change of row 0 is not
        // counted but one of row 1 is; in phase 0 none is.
        if (after != before && p != 0 && (cursor != 0 || !view_follows_at_once(p))) {
            ram::camera_changed(rdram) = 1;
        }
    }
    draw_camera_rows(r);
    // Once set, the mark stays for the rest of the visit, and the notice follows the cursor: in
    // phases 2 and 5 it disappears on row 0 and comes back on the other rows.
    if (ram::camera_changed(rdram) != 0) {
        if (!view_follows_at_once(phase(r)) || cursor != 0) {
            r.call(fn::show_camera_notice);
        } else {
            for (const uint32_t n : sprite_no::notice) {
                hide(r, n);
            }
        }
    }
    // Closing hides the notice too, since its sprites lie within the page's range. The menu's own
    // cursor was not touched, so it is still on the camera item.
    if ((ram::pause_input_pressed(rdram) & pause_button::a) != 0) {
        r.call(sound::fn::request_sound, 256u);
        hide_range(r, sprite_no::page_first, sprite_no::page_last);
        ram::pause_page(rdram) = 0;
    }
    // Runs on the closing frame as well, because the A branch does not return.
    r.call(fn::ease_camera_values);
}

void show_value_image(const routine& r, uint32_t n, uint32_t image, int16_t y) {
    set_image(r, n, image);
    set_palette(r, n, hud_bank, value_palette);
    show_at(r, n, 0, y);
}

// Two sprites show up to three values: 0 gives the first picture alone, 1 both pictures, 2 the
// second picture alone in the first sprite. The view setting, doubled by shown_value, passes 0 or
// 2 and so never shows both.
void show_setting_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_setting_value);
    const auto [a, b, value, y, base] = r.args<uint8_t, uint8_t, uint8_t, int16_t, uint16_t>();
    const uint32_t image = base + image_offset(r);
    switch (value) {
    case 0:
        show_value_image(r, a, image, y);
        hide(r, b);
        break;
    case 1:
        show_value_image(r, a, image, y);
        show_value_image(r, b, image + 1, y);
        break;
    case 2:
        show_value_image(r, a, image + 1, y);
        hide(r, b);
        break;
    // Any other value leaves both sprites as they were.
    default:
        break;
    }
}

void show_camera_notice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_camera_notice);
    // The other picture set puts the notice at y 21 instead of 2, the same height its pause titles
    // are moved to.
    const int32_t y = image_offset(r) != 0 ? 21 : 2;
    show_image(r, sprite_no::notice[0], 304, 4);
    set_image(r, sprite_no::notice[1], 305);
    show_black(r, sprite_no::notice[1]);
    // Phase 2 has its own text picture; the other phases share 386.
    show_tinted_image(r, sprite_no::notice[2], phase(r) == 2 ? 430 : 386, cyan);
    for (const uint32_t n : sprite_no::notice) {
        place(r, n, 0, y);
    }
}

// The cursor starts on 1, the answer no, so pressing A straight away only returns to the menu. The
// question's picture follows the cursor and is 122 at first.
void open_quit_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_quit_page);
    show_image(r, sprite_no::title, 118, 4);
    set_image(r, sprite_no::frame_a, 119);
    show_black(r, sprite_no::frame_a);
    show_white_image(r, sprite_no::frame_b, 120);
    show_tinted_image(r, sprite_no::answer_yes, 123, grey);
    ram::quit_cursor(rdram) = 1;
    // The replay page may have left 1 here, which quit_page_step would take as an exit already
    // confirmed.
    ram::pause_step(rdram) = 0;
    show_white_image(r, sprite_no::answer_no, 124);
    show_tinted_image(r, sprite_no::question, 121 + ram::quit_cursor(rdram), highlight(r));
    hud_sprite(r, sprite_no::question).alpha() = row_alpha;
}

// Tears the match down once the wait is over: sprites and the pending scene object first, then the
// finishing routine for practice or normal modes, and after it the global flags, scene objects,
// effects and rumble.
void leave_match(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(sound::fn::request_sound, 1u);
    r.call(engine::fn::reset_all_sprites);
    r.call(fn::free_pending_scene_object);
    r.call(sound::fn::request_sound, 4u);
    r.call(practice_mode(match_mode(r)) ? engine::fn::finish_match_to_front_end
                                        : engine::fn::finish_match_to_front_end_c);
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~leaving_flags);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_effect_table);
    r.call(gfx2d::fn::reset_rumble);
}

// State 0 asks the question and state 1 counts down to leaving. The highlight pulses in both, so
// the question stays lit during the fade.
void quit_page_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::quit_page_step);
    r.call(fn::pulse_menu_highlight);
    show_tinted(r, sprite_no::question, highlight(r));
    const replay::replay_control wait = replay::replay_control::at(rdram, r.who());
    switch (ram::pause_step(rdram)) {
    case 0: {
        // Flags 3 mean horizontal with a stop at both ends: 0 is yes on the left, 1 is no on the
        // right, and neither wraps to the other.
        const auto cursor = static_cast<uint8_t>(r.call(fn::step_menu_value, uint32_t{ram::quit_cursor(rdram)}, 1u,
                                                        int32_t{ram::pause_input_x(rdram)}, 3u));
        ram::quit_cursor(rdram) = cursor;
        set_image(r, sprite_no::question, 121u + cursor);
        show_painted(r, sprite_no::answer_yes, cursor == 0 ? white : grey);
        show_painted(r, sprite_no::answer_no, cursor == 0 ? grey : white);
        if ((ram::pause_input_pressed(rdram) & pause_button::a) == 0) {
            break;
        }
        r.call(sound::fn::request_sound, 256u);
        if (cursor != 0) {
            hide_range(r, sprite_no::page_first, sprite_no::quit_last);
            ram::pause_page(rdram) = 0;
        } else {
            ram::pause_step(rdram) = 1;
            r.call(engine::fn::start_fade_level_up, 1u, 16u);
            // The replay control's tail count serves as the exit timer, started together with the
            // fade.
            wait.tail_count() = leave_wait_frames;
            r.call(sound::fn::request_sound, 10u);
        }
        break;
    }
    case 1:
        ram::start_lock(rdram) = 1;
        // From 17, seventeen frames count down to 0 and the eighteenth leaves the match.
        if (wait.tail_count() != 0) {
            --wait.tail_count();
        } else {
            leave_match(r);
        }
        break;
    default:
        break;
    }
}

} // namespace

routine_table pause_page_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(replay_page_step), US_ROUTINE(open_camera_page),   US_ROUTINE(camera_page_step),
        US_ROUTINE(show_setting_value), US_ROUTINE(show_camera_notice), US_ROUTINE(open_quit_page),
        US_ROUTINE(quit_page_step),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
