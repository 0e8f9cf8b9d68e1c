#pragma once
// Match constants of the synthetic release-A image that the ball flight, the controller gestures
// and requests, the match camera, the commentary and the featured player's tallies read: the
// gesture durations, stick limits and aerial run points, the camera's factors and fixed views, the
// commentary's name cues and category intervals, the angle limits of the watchers, the push
// profile and touch records of the ball. Each value is the image's choice (the cartridge carries
// the real ones), taken from what the reading routine does with it; the comment beside each says
// why. Angles are radians unless a comment says degrees.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::control_camera_ball {

namespace mram = us::match::ram;
namespace s24 = us::match::s24::ram;
namespace s49 = us::match::s49::ram;
using synthetic_image::in_section;
using synthetic_image::be_s16s;
using synthetic_image::data_rom;
using synthetic_image::put_data_f64;
using synthetic_image::put_data_u32;
using synthetic_image::put_section_f64;
using synthetic_image::put_section_s16s;

// The sections whose data carries the values below: the motion library (the ball flight's
// records) and the match logic (the camera, the commentary and the featured player's tallies).
inline constexpr uint32_t motion_section = 24;
inline constexpr uint32_t logic_section = 49;

inline void put_f32s(support::RomBuilder& rom, uint32_t at, std::initializer_list<float> v) {
    for (const float f : v) {
        rom.put_u32(at, std::bit_cast<uint32_t>(f));
        at += 4;
    }
}

// The button configurations a player may choose (the main segment's data, 12 bytes each: the six
// button masks of a control record in the order of its fields). The front end gives a side's
// control record the configuration its stored setting names before each match of a competition,
// and the controller and settings screens give the chosen one. The image's choice: configuration
// 0 is the boot's default binding (C-right, C-up, C-down, A, B, C-left), 1 swaps A and B, 2 swaps
// C-up and C-down.
inline constexpr uint32_t button_configurations = 3;
inline constexpr uint16_t button_configuration_masks[button_configurations][6] = {
    {0x0001, 0x0008, 0x0004, 0x8000, 0x4000, 0x0002},
    {0x0001, 0x0008, 0x0004, 0x4000, 0x8000, 0x0002},
    {0x0001, 0x0004, 0x0008, 0x8000, 0x4000, 0x0002},
};
inline void put_button_configurations(support::RomBuilder& rom) {
    for (uint32_t k = 0; k < button_configurations; k++) {
        const uint16_t* m = button_configuration_masks[k];
        put_data_s16s(rom, us::engine::ram::button_configs + 12 * k,
                      {static_cast<int16_t>(m[0]), static_cast<int16_t>(m[1]), static_cast<int16_t>(m[2]),
                       static_cast<int16_t>(m[3]), static_cast<int16_t>(m[4]), static_cast<int16_t>(m[5])});
    }
}

// The controller gestures and the player requests (the main segment's and the player overlay's
// data). Durations are frames of the match (60 a second).
inline void put_control_constants(support::RomBuilder& rom) {
    constexpr double pi = std::numbers::pi;
    // The team shortcuts: with the latch held, the six configurable buttons (A, B and the four C
    // buttons, as the pad reports them) pick the team's six presets in the layout's order.
    put_data_s16s(rom, mram::shortcut_masks.addr,
                  {static_cast<int16_t>(0x8000), 0x4000, 0x0008, 0x0004, 0x0002, 0x0001});
    // The D-pad's angles by its bits (right 1, left 2, down 4, up 8), as the stick's angle reads
    // the same push (its angle plus a half turn): right a half turn, down a quarter, left 0, up
    // three quarters, the diagonals between; opposite bits cancel, leaving the other bits' angle.
    {
        constexpr float r = static_cast<float>(pi), d = static_cast<float>(pi / 2), l = 0.0f,
                        u = static_cast<float>(3 * pi / 2);
        put_f32s(rom, data_rom(mram::dpad_angles.addr),
                 {0.0f, r, l, 0.0f, d, static_cast<float>(3 * pi / 4), static_cast<float>(pi / 4), d, u,
                  static_cast<float>(5 * pi / 4), static_cast<float>(7 * pi / 4), u, 0.0f, r, l, 0.0f});
    }
    // A double press: the second press of Z or L must come within 10 frames of the first, the
    // same window the detector's second stage keeps.
    put_data_u32(rom, mram::double_press_frames.addr, 10);
    // The repeat press of the shoot button: a quarter second to count the presses, then a sixth
    // of a second before the next run of presses is watched.
    put_data_u32(rom, mram::repeat_window.addr, 15);
    put_data_u32(rom, mram::repeat_pause.addr, 10);
    // The charge: half a second before a held button counts as charged, 8 frames of grace to
    // press again after letting go, and a third of a second for the charge's release to show.
    put_data_s16s(rom, mram::charge_start.addr, {30});
    put_data_u32(rom, mram::charge_grace.addr, 8);
    put_data_u32(rom, mram::charge_release.addr, 20);
    // The D-pad's magnitude ramps up by 6 a frame and jumps to the full 61 once past 60; the
    // stick's magnitude reads as the full 61 from 60 on (a stick pushed all the way gives ~80).
    put_data_f64(rom, mram::dpad_ramp_limit.addr, 60.0);
    put_data_f64(rom, mram::stick_limit.addr, 60.0);
    // A stick spin: turning the stick one whole turn in one sense sets the spin bit.
    put_data_f64(rom, mram::full_turn.addr, 2 * pi);
    // The aimed run's speed rises with the cosine of the turn to the aim point within a quarter
    // turn (where the cosine is not negative); beyond it the run keeps the plain 7.5.
    put_data_f64(rom, mram::aim_window.addr, pi / 2);
    // The aerial run's two points (k 0 on the first call, 1 once within 7 of the ball): the player
    // meets the ball 3 units behind it on its path and half a unit to its side, at the height his
    // own height factor 1.0 gives, and the request is made while the ball reaches that height
    // within 40 frames (20 close by).
    put_data_s16s(rom, mram::aerial_step_limits, {40, 20});
    for (uint32_t k = 0; k < 2; k++) {
        put_f32s(rom, data_rom(mram::aerial_points + 12 * k), {0.5f, 1.0f, 3.0f});
    }
}

// The match camera (section 49's data, and the main segment's least eye distance).
inline void put_camera_constants(support::RomBuilder& rom) {
    constexpr double pi = std::numbers::pi;
    namespace mt = us::match::ram;
    // The camera geometry: the field of view is in degrees, `sine` and `cosine` take radians and
    // the rotation matrix takes degrees, so the factors are the unit conversions the routines
    // need (half the field of view for the view cone).
    put_section_f64(rom, logic_section, s49::ray_half_fovy_factor.addr, pi / 180);
    put_section_f64(rom, logic_section, s49::table_angle_factor.addr, 180 / pi);
    put_section_f64(rom, logic_section, s49::cone_fovy_factor.addr, pi / 360);
    // The free camera's four factors turn its degrees into radians.
    for (uint32_t i = 0; i < 4; i++) {
        put_section_f64(rom, logic_section, s49::free_camera_factors.addr + 8 * i, pi / 180);
    }
    // The two-team touchline move starts 180 out (plus 10 a filled entry, as the one-team move's
    // 200 does) from the half turn, and closes in to 80 plus the count, the one-team move's end.
    put_section_f64(rom, logic_section, s49::both_teams_start.addr, 180.0);
    put_section_f64(rom, logic_section, s49::both_teams_end.addr, 80.0);
    // The engine's view-frustum culling (the main segment's doubles): the field of view is the
    // vertical one in degrees, so its half angle in radians is fov x pi / 360, and the frustum's
    // horizontal extent at the far distance is the vertical one times the screen's aspect (4:3),
    // the vertical extent being the horizontal one over the aspect again. The sphere tests' slope
    // takes the whole field of view, a cone no narrower than the view. Left as zeros, the frustum
    // had no width: every root with culling on was culled, in view or not.
    {
        namespace s3 = us::scene3d::ram;
        constexpr double half_fov = pi / 360, screen_aspect = 4.0 / 3.0;
        put_data_f64(rom, s3::frustum_fov_factor.addr, half_fov);
        put_data_f64(rom, s3::frustum_extent_factor.addr, screen_aspect);
        put_data_f64(rom, s3::frustum_slope_fov_factor.addr, pi / 180);
        put_data_f64(rom, s3::camera_box_fov_factor.addr, half_fov);
        put_data_f64(rom, s3::camera_box_extent_factor.addr, screen_aspect);
    }
    // The eye keeps at least 50 (five metres) from its target.
    put_f32s(rom, data_rom(mt::min_eye_distance.addr), {50.0f});
    // The fixed view after a goal: even camera settings take view 0, of the goal at +z, odd ones
    // view 1, of the goal at -z (a view plays only for a goal at its own end). Each looks from
    // high behind the goal at the goal mouth, drawn in a small window at the top left of the
    // 320 x 240 screen.
    constexpr uint32_t settings = 12;
    std::vector<uint8_t> choice;
    for (uint32_t c = 0; c < settings; c++) {
        choice.push_back(static_cast<uint8_t>(c % 2));
    }
    rom.put(in_section(logic_section, s49::view_choice_table), choice);
    constexpr int16_t eye_y = 120, eye_z = 640, target_y = 10, target_z = 480;
    for (const int16_t end : {int16_t{1}, int16_t{-1}}) {
        const uint32_t record = s49::view_records + (end > 0 ? 0 : 20);
        put_section_s16s(rom, logic_section, record,
                         {0, eye_y, static_cast<int16_t>(end * eye_z), 0, target_y,
                          static_cast<int16_t>(end * target_z), 16, 16, 112, 88});
    }
}

// The commentary and the featured player's tallies (section 49's data, the kernel's cue set).
inline void put_commentary_constants(support::RomBuilder& rom) {
    constexpr double pi = std::numbers::pi;
    // The image has no speech: every shirt number's name cue is no cue (4095), as the image's
    // team cues are.
    constexpr uint32_t name_cue_count = 42;
    constexpr int16_t no_cue = 4095;
    std::vector<uint8_t> names;
    for (uint32_t i = 0; i < name_cue_count; i++) {
        names.push_back(static_cast<uint8_t>(no_cue >> 8));
        names.push_back(static_cast<uint8_t>(no_cue));
    }
    rom.put(in_section(logic_section, s49::name_cues), names);
    // The cues by goal count (the leader's, the trailer's, a level score's): no cue.
    for (const uint32_t table : {s49::leader_goal_cues.addr, s49::trailer_goal_cues.addr, s49::level_goal_cues.addr}) {
        put_section_s16s(rom, logic_section, table, {no_cue, no_cue, no_cue, no_cue, no_cue, no_cue});
    }
    // At least five seconds between two checked remarks of one category (1-8; entry 0 unused).
    put_section_s16s(rom, logic_section, s49::category_intervals, {0, 300, 300, 300, 300, 300, 300, 300, 300});
    // Every start-grid choice makes the match-start remark.
    constexpr uint32_t start_grid_choices = s49::view_choice_table - s49::start_remark_choices;
    rom.put(in_section(logic_section, s49::start_remark_choices), std::vector<uint8_t>(start_grid_choices, 1));
    // The kernel's cue set (own goal and score cues): as the overlay's cue sets, counter 0 and
    // entry 0 no cue.
    put_data_u32(rom, mram::kernel_cue_set, no_cue);
    // A kick from deep counts as a kick back when it turns more than three eighths of a turn away
    // from the way to goal.
    put_section_f64(rom, logic_section, s49::kick_back_angle.addr, 3 * pi / 4);
    // A ball heads at a goal when its direction lies within 15 degrees of the way to the goal
    // point.
    put_section_f64(rom, logic_section, s49::at_goal_angle, pi / 12);
    put_section_f64(rom, logic_section, s49::at_own_goal_angle, pi / 12);
    // The featured player closes in on the possessor while his way to the ball turns more than a
    // quarter turn from his team's reference angle, and is past him below an eighth.
    put_section_f64(rom, logic_section, s49::approach_angle, pi / 2);
    put_section_f64(rom, logic_section, s49::approach_passed_angle, pi / 4);
}

// The ball flight (the motion library's data, the set-piece module's push profile, the main
// segment's floats).
inline void put_ball_constants(support::RomBuilder& rom) {
    constexpr double pi = std::numbers::pi;
    // The bounce by pitch condition (0-3): the share of the vertical speed a bounce keeps, and the
    // factor on the horizontal speed: a normal pitch 0.6 and 0.9, a wet one 0.5 and 0.8, a soft
    // one 0.4 and 0.7, a hard one 0.7 and 0.95 (the values the ball's own tests take).
    constexpr float restitution[4] = {0.6f, 0.5f, 0.4f, 0.7f};
    constexpr float friction[4] = {0.9f, 0.8f, 0.7f, 0.95f};
    for (uint32_t c = 0; c < 4; c++) {
        put_f32s(rom, in_section(motion_section, s24::restitution.addr + 4 * c), {restitution[c]});
        put_f32s(rom, in_section(motion_section, s24::friction.addr + 4 * c), {friction[c]});
    }
    // The goals' frames: the goal line at z 509 (-509 at the other end), the posts on it at
    // x -37.5 and 37.5, the crossbar on it at height 26 and the net's roof from the line to 530
    // (-530): the pitch's goal lines and a goal mouth 75 wide and 26 high, as the goal frame's own
    // tests and the live match world take them.
    put_f32s(rom, in_section(motion_section, s24::goal_record_plus_z),
             {509.0f, -37.5f, 509.0f, 37.5f, 509.0f, 26.0f, 509.0f, 530.0f, 509.0f});
    put_f32s(rom, in_section(motion_section, s24::goal_record_minus_z),
             {-509.0f, -37.5f, -509.0f, 37.5f, -509.0f, 26.0f, -509.0f, -509.0f, -530.0f});
    // The push profile: how far ahead of the pusher the ball is after n of its 37 steps, as a
    // share of the push (x 4096): it eases out from a thirty-seventh of the push's first step to
    // the whole push at the last step.
    constexpr uint32_t profile_entries = 37, profile_entry_bytes = 6;
    std::vector<uint8_t> profile(profile_entries * profile_entry_bytes, 0);
    for (uint32_t n = 0; n < profile_entries; n++) {
        const double left = 1.0 - static_cast<double>(n + 1) / profile_entries;
        const auto v = static_cast<uint16_t>(std::lround(4096.0 * (1.0 - left * left)));
        profile[n * profile_entry_bytes] = static_cast<uint8_t>(v >> 8);
        profile[n * profile_entry_bytes + 1] = static_cast<uint8_t>(v);
    }
    rom.put(data_rom(mram::profile_table), profile);
    // A pushed ball whose way to its profile point turns more than a quarter turn from its
    // direction stops instead (the pusher has run past it).
    put_section_f64(rom, motion_section, s24::profile_turn_limit.addr, pi / 2);
    // The scripted touches (animations 44, 635, 636 and 637): the ball starts 2 ahead of the
    // dribbler at the animation's first frame and runs on at 0.05 a frame, a little to the side,
    // over the animation's 30-frame period.
    constexpr uint32_t touch_records = 4, touch_record_bytes = 24;
    for (uint32_t i = 0; i < touch_records; i++) {
        put_f32s(rom, in_section(motion_section, s24::touch_records + touch_record_bytes * i),
                 {1.0f, 2.0f, 0.05f, 0.0f, 0.5f, 30.0f});
    }
    // The curve push: a small turn a frame (about 0.1 degree) in the spin's sense.
    put_f32s(rom, data_rom(mram::curve_push.addr), {0.002f});
    // After-touch on a ball that has landed is half as strong.
    put_f32s(rom, data_rom(mram::landed_strength_scale.addr), {0.5f});
    // The landing effect's word is passed as the effect's size (a float's bits): 1.0.
    put_f32s(rom, data_rom(mram::landing_effect_id.addr), {1.0f});
}

// The quick-restart record of the penalty scene: as the free-kick record the set-piece code
// sends a taker on with, the walk to the spot and then the set-piece taker's action.
inline void put_penalty_quick_record(support::RomBuilder& rom) {
    namespace tables = synthetic_image::match_tables;
    for (uint32_t i = 0; i < std::size(tables::free_kick_send_record_words); i++) {
        put_data_u32(rom, mram::penalty_quick_record + 4 * i, tables::free_kick_send_record_words[i]);
    }
}

} // namespace synthetic_image::control_camera_ball
