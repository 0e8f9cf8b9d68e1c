// Three small displays of the match screen that other code starts: the restart banner the pause
// screen shows for the pending restart, the help banner the dead-ball module shows at some
// restarts, and the sliding panel, a three-digit value that slides in from the left edge, stays
// and slides out again.
#include "hud_access.hpp"
#include "librecomp/mips.hpp"
#include "us_common/match_camera.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint32_t banners_for_team = 0x80;
// Holds back the two help banner checks; the restart banner does not look at it.
constexpr uint32_t banners_held = 0x2;
constexpr uint8_t second_free_kick_banner_from = 4;
constexpr uint8_t banner_layer = 9;
constexpr uint8_t banner_back_alpha = 150;
constexpr uint8_t banner_crest_palette = 14;
constexpr rgb banner_title{255, 200, 0};
constexpr uint16_t banner_shade_image = 383;
constexpr uint32_t help_figure_offset = 0xE44;
constexpr uint16_t help_action = 16;
constexpr uint16_t help_wanted = 0x40;

// Field a is the first of three consecutive images, for back, title and glow; b is the text image
// and c the crest image.
struct banner {
    uint16_t a, b, c;
};

namespace help {
// In drawing order: back, text, label, matching the three help banner sprites.
constexpr uint16_t images[3] = {384, 385, 552};
constexpr uint8_t bank = 16;
constexpr uint8_t code = 177;
constexpr rgb back{0, 0, 46};
} // namespace help

namespace panel {
// The states run in this order and return to idle. Outside code starts the cycle, and
// hide_help_banner moves shown on to sliding_out.
constexpr uint8_t idle = 0;
constexpr uint8_t start = 1;
constexpr uint8_t sliding_in = 2;
constexpr uint8_t shown = 3;
constexpr uint8_t sliding_out = 4;
constexpr int16_t out_of_view = 128;
// The travel of 128 must be a whole multiple of the step, because both slides end on an exact
// comparison; 128 / 16 gives the eight frames.
constexpr int16_t step = 16;
constexpr uint16_t frame_image = 369;
constexpr uint16_t back_image = 370;
constexpr uint16_t shade_image = 371;
constexpr uint16_t label_image = 372;
// Digit d is image 373 + d, so 373 to 382 must stay in the order 0 to 9.
constexpr uint16_t digit_images = 373;
constexpr uint8_t frame_palette = 14;
constexpr uint8_t back_alpha = 178;
// Practice lifts the whole panel by 24; the digits need the same shift, from 57 to 33, to stay
// inside the frame.
constexpr int16_t y = 0, practice_y = -24;
constexpr int16_t digits_y = 57, practice_digits_y = 33;
constexpr int16_t hundreds_x = 44, tens_x = 51, ones_x = 64;
} // namespace panel

// Looks up the taker's figure and tests its team's flag word, so it should be asked only in a
// phase that has a taker.
bool taker_team_flagged(const routine& r) {
    const match_figure taker = require_match_figure(r, match_state(r).taker());
    return (team_of(r, taker).match_word() & banners_for_team) != 0;
}

// Turns the play phase into three image numbers and passes them on. Phases 2, 5 and 8 need the
// taker's team flagged, phases 4, 6 and 7 do not, and any other phase returns before anything is
// shown.
void func_801E183C_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E183C_ovl_289BA0);
    banner b{};
    switch (play_phase(r)) {
    case 2:
        if (!taker_team_flagged(r)) {
            return;
        }
        b = {366, 551, 545};
        break;
    case 4:
        b = {357, 550, 546};
        break;
    case 5:
    case 8:
        if (!taker_team_flagged(r)) {
            return;
        }
        b = {345, 547, 545};
        break;
    case 6:
    case 7:
        // Practice is tested first, so the camera variant matters only in other modes: variants 0
        // to 3 take the set from 348, and 4 upwards the set from 351.
        if (match_mode(r) == practice_match_mode) {
            b = {553, 556, 545};
        } else if (match_camera::at(rdram, r.who()).camera_variant() < second_free_kick_banner_from) {
            b = {348, 548, 546};
        } else {
            b = {351, 549, 546};
        }
        break;
    default:
        return;
    }
    r.call(fn::show_restart_banner, uint32_t{b.a}, uint32_t{b.b}, uint32_t{b.c});
}

// Builds the banner from six sprites on one layer. With a = 366 the back is image 366, the title
// 367 and the glow 368; the shade is the same image for every restart.
void show_restart_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_restart_banner);
    const auto [a, b, c] = r.args<uint16_t, uint16_t, uint16_t>();
    // Shared steps for each part, with the colouring passed in because the parts differ in tint,
    // palette and alpha.
    const auto part = [&](uint32_t n, uint32_t image, auto&& colour) {
        show_at(r, n, 0, 0);
        set_image(r, n, image);
        colour(n);
        hud_sprite(r, n).layer() = banner_layer;
    };
    part(sprite::restart_banner_back, a, [&](uint32_t n) {
        show_tinted(r, n, banner_blue);
        hud_sprite(r, n).alpha() = banner_back_alpha;
    });
    part(sprite::restart_banner_crest, c, [&](uint32_t n) { set_palette(r, n, hud_bank, banner_crest_palette); });
    part(sprite::restart_banner_title, a + 1u, [&](uint32_t n) { show_tinted(r, n, banner_title); });
    part(sprite::restart_banner_glow, a + 2u, [&](uint32_t n) { show_tinted(r, n, cyan); });
    part(sprite::restart_banner_text, b, [&](uint32_t n) { show_white(r, n); });
    part(sprite::restart_banner_shade, banner_shade_image, [&](uint32_t n) { show_black(r, n); });
}

bool banners_held_back(const routine& r) { return (ram::match_state_flags(r.rdram()) & banners_held) != 0; }

// Needs HUD mode 0 and no hold. Phase 6 shows the banner for either team, while phase 7 shows
// none, although the restart banner treats the two alike.
void show_help_banner_for_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_help_banner_for_phase);
    if (ram::hud_mode(rdram) != 0 || banners_held_back(r)) {
        return;
    }
    const uint8_t phase = play_phase(r);
    // The phase is tested before the team, so the taker is not looked up in phases that do not
    // need one.
    if (((phase == 2 || phase == 5 || phase == 8) && taker_team_flagged(r)) || phase == 6) {
        r.call(fn::show_help_banner);
    }
}

// The figure the team without the fault names for the restart: its index byte picks one of the
// team's figures.
void show_help_banner_for_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_help_banner_for_action);
    if (banners_held_back(r)) {
        return;
    }
    // Goes from the conceding team to its opponent, whose record holds the index byte.
    const team_record at_fault = r.view<team_record>(ball(r).conceding_team());
    const team_record t = r.view<team_record>(at_fault.opponent_team());
    // The index counts whole figure records from the team's first one: index 3 lies three record
    // sizes further on.
    const match_figure f =
        require_match_figure(r, t.first_figure() + match_figure::size * uint32_t{t.byte(help_figure_offset)});
    // All three must hold: the figure is in the help action, the camera script timer has run down
    // to 0 and the figure's help bit is set.
    if (f.action_id() == help_action && match_camera::at(rdram, r.who()).script_timer() == 0 &&
        (f.control_flags() & help_wanted) != 0) {
        r.call(fn::show_help_banner);
    }
}

// Tests no conditions itself; the two callers above decide whether the banner may appear.
void show_help_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_help_banner);
    const uint32_t back = sprite::help_banner[0], text = sprite::help_banner[1], label = sprite::help_banner[2];
    show_at(r, back, 0, 0);
    set_image(r, back, help::images[0]);
    set_palette(r, back, help::bank, help::code);
    show_tinted(r, back, help::back);
    show_at(r, text, 0, 0);
    set_image(r, text, help::images[1]);
    show_tinted(r, text, cyan);
    show_at(r, label, 0, 0);
    set_image(r, label, help::images[2]);
    show_white(r, label);
}

// Hides the three help sprites whatever the panel is doing, and starts the panel's way out only
// from the shown state. The panel's own sprites stay visible until its slide has ended.
void hide_help_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_help_banner);
    if (ram::sliding_panel_state(rdram) == panel::shown) {
        ram::sliding_panel_state(rdram) = panel::sliding_out;
    }
    for (const uint32_t n : sprite::help_banner) {
        hide(r, n);
    }
}

// Eight frames in and eight out.
void func_801E1CF8_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E1CF8_ovl_289BA0);
    // These refer to guest memory directly, so a new offset is seen by draw_sliding_panel, which
    // reads it again. The offset must therefore be changed before the draw call.
    mem_ref<uint8_t> state = ram::sliding_panel_state(rdram);
    mem_ref<int16_t> offset = ram::sliding_panel_offset(rdram);
    switch (state) {
    case panel::idle:
        return;
    case panel::start:
        // The first frame draws the panel fully out of view, and movement starts on the next call.
        offset = panel::out_of_view;
        r.call(fn::draw_sliding_panel);
        state = panel::sliding_in;
        return;
    case panel::sliding_in:
        // Goes 112, 96 and so on down to 0 on the eighth call, which draws the panel in place and
        // then marks it shown.
        offset = static_cast<int16_t>(offset - panel::step);
        r.call(fn::draw_sliding_panel);
        if (offset == 0) {
            state = panel::shown;
        }
        return;
    case panel::shown:
        // Redrawn on every call while shown, so the digits follow the current distance.
        r.call(fn::draw_sliding_panel);
        return;
    case panel::sliding_out:
        offset = static_cast<int16_t>(offset + panel::step);
        r.call(fn::draw_sliding_panel);
        if (offset == panel::out_of_view) {
            state = panel::idle;
            // Hiding comes after the draw, since drawing shows the sprites again.
            for (uint32_t n = sprite::sliding_panel_first; n <= sprite::sliding_panel_last; n++) {
                hide(r, n);
            }
        }
        return;
    default:
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

// Subtracts the offset from every x, so a larger offset puts the panel further left: at 48 the
// hundreds digit stands at 44 - 48 = -4.
void draw_sliding_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_sliding_panel);
    const int32_t o = ram::sliding_panel_offset(rdram);
    const uint32_t n = ram::attacked_goal_distance(rdram);
    const bool practice = match_mode(r) == practice_match_mode;
    const int16_t y = practice ? panel::practice_y : panel::y;
    const int16_t digits_y = practice ? panel::practice_digits_y : panel::digits_y;
    set_image(r, sprite::sliding_panel_frame, panel::frame_image);
    set_palette(r, sprite::sliding_panel_frame, hud_bank, panel::frame_palette);
    show_at(r, sprite::sliding_panel_frame, static_cast<int16_t>(-o), y);
    set_image(r, sprite::sliding_panel_back, panel::back_image);
    show_tinted(r, sprite::sliding_panel_back, banner_blue);
    hud_sprite(r, sprite::sliding_panel_back).alpha() = panel::back_alpha;
    place(r, sprite::sliding_panel_back, -o, y);
    show_painted_at(r, sprite::sliding_panel_shade, panel::shade_image, black, -o, y);
    show_painted_at(r, sprite::sliding_panel_label, panel::label_image, white, -o, y);
    // A distance of 237 uses images 375, 376 and 380. Leading zeros are drawn, so 7 reads 007, and
    // the value must stay below 1000 for the hundreds image to be a digit.
    show_painted_at(r, sprite::sliding_panel_hundreds, panel::digit_images + n / 100, white, panel::hundreds_x - o, digits_y);
    show_painted_at(r, sprite::sliding_panel_tens, panel::digit_images + (n / 10) % 10, white, panel::tens_x - o, digits_y);
    show_painted_at(r, sprite::sliding_panel_ones, panel::digit_images + n % 10, white, panel::ones_x - o, digits_y);
}

} // namespace

routine_table banner_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801E183C_ovl_289BA0),
        US_ROUTINE(show_restart_banner),
        US_ROUTINE(show_help_banner_for_phase),
        US_ROUTINE(hide_help_banner),
        US_ROUTINE(show_help_banner_for_action),
        US_ROUTINE(show_help_banner),
        US_ROUTINE(func_801E1CF8_ovl_289BA0),
        US_ROUTINE(draw_sliding_panel),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
