#pragma once
// The penalty scene's state record: one record in the match logic's zero-filled area that the
// match logic's shoot-out control owns and the shoot-out set (kicker, goalkeeper, ball and
// panel overlays) writes field by field. It holds both sides' bookkeeping, the kicker's and the
// goalkeeper's actors, the shot ball, the deciding-kick block that the match replays, and the
// penalty camera's move block; and the helpers the shoot-out code of the match logic and of the
// shoot-out set shares.
#include <cstdint>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"

namespace us {

// One side of the shoot-out: its kicks and goals, the marks of the current set of five, its
// controller rota and its kicking order.
struct shootout_side : record_view<shootout_side> {
    static constexpr uint32_t size = 32;
    static constexpr uint32_t marks = 5;
    // Sixth and later kicks write their mark into this slot of the set.
    static constexpr uint32_t late_mark_slot = 2;
    static constexpr uint32_t order_length = 11;
    static constexpr uint8_t no_figure = 0xFF;
    static constexpr uint8_t rota_end = 0xFF;
    // A rota entry that names no controller: the computer plays the side.
    static constexpr int8_t computer_port = 4;
    // Marks.
    static constexpr uint8_t mark_none = 0;
    static constexpr uint8_t mark_goal = 1;
    static constexpr uint8_t mark_miss = 2;
    using record_view::record_view;

    mem_ref<uint16_t> kicks() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> goals() const { return field<uint16_t, 0x02>(); }
    static constexpr uint32_t marks_offset = 0x04;
    mem_ref<uint8_t> mark(uint32_t i) const { return element<uint8_t, marks_offset, marks>(i); }
    // Bytes: controllers 0-3 or computer_port, ended by rota_end.
    mem_ref<uint32_t> rota() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint8_t> rota_position() const { return field<uint8_t, 0x10>(); }
    // Figure indices in the team's figure array.
    mem_ref<uint8_t> kicker() const { return field<uint8_t, 0x11>(); }
    mem_ref<uint8_t> second_figure() const { return field<uint8_t, 0x12>(); }
    // Eleven figure indices, no_figure for an empty position.
    mem_ref<uint32_t> kicking_order() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint8_t> order_position() const { return field<uint8_t, 0x18>(); }
    mem_ref<uint32_t> team() const { return field<uint32_t, 0x1C>(); }
};

// An actor's aim point and reach boxes, and the marker that shows them.
struct aim_block : record_view<aim_block> {
    static constexpr uint32_t size = 76;
    using record_view::record_view;

    mem_ref<uint8_t> state() const { return field<uint8_t, 0x00>(); }
    mem_ref<float> base_x() const { return field<float, 0x04>(); }
    mem_ref<float> base_y() const { return field<float, 0x08>(); }
    // Its sign tells the goal end.
    mem_ref<float> goal_plane_z() const { return field<float, 0x0C>(); }
    mem_ref<float> aim_x() const { return field<float, 0x10>(); }
    mem_ref<float> aim_y() const { return field<float, 0x14>(); }
    mem_ref<float> reach_half_width() const { return field<float, 0x18>(); }
    mem_ref<float> reach_half_height() const { return field<float, 0x1C>(); }
    mem_ref<float> catch_half_width() const { return field<float, 0x20>(); }
    mem_ref<float> catch_half_height() const { return field<float, 0x24>(); }
    mem_ref<float> lateral_limit() const { return field<float, 0x28>(); }
    mem_ref<float> highest_y() const { return field<float, 0x2C>(); }
    mem_ref<float> lowest_y() const { return field<float, 0x30>(); }
    mem_ref<uint32_t> colour_triple() const { return field<uint32_t, 0x34>(); }
    mem_ref<float> alpha_phase() const { return field<float, 0x38>(); }
    mem_ref<float> alpha_step() const { return field<float, 0x3C>(); }
    mem_ref<uint32_t> marker_vertices() const { return field<uint32_t, 0x40>(); }
    mem_ref<uint32_t> marker_display_list() const { return field<uint32_t, 0x44>(); }
    // The marker's scene object; 0 while none was created.
    mem_ref<uint32_t> marker_object() const { return field<uint32_t, 0x48>(); }
};

// How a computer-driven actor moves its aim point.
struct aim_mover : record_view<aim_mover> {
    static constexpr uint32_t size = 32;
    using record_view::record_view;

    mem_ref<float> precision() const { return field<float, 0x00>(); }
    mem_ref<float> speed() const { return field<float, 0x04>(); }
    // The ramp: its lowest factor, the current factor and the step per frame (its sign the
    // direction); ramp(0) and ramp(1) are the current factor and the step.
    mem_ref<float> lowest_ramp() const { return field<float, 0x08>(); }
    mem_ref<float> ramp(uint32_t i) const { return element<float, 0x0C, 2>(i); }
    mem_ref<float> target(uint32_t i) const { return element<float, 0x14, 2>(i); }
    mem_ref<int16_t> timer() const { return field<int16_t, 0x1C>(); }
    mem_ref<int16_t> sideways_steps() const { return field<int16_t, 0x1E>(); }
};

// The end of the kicker's record: the aim frame's values by foot (0 right, 1 left: frame half
// width and height, centre square half width and height) and the aim point kept when the run-up
// started.
struct kicker_frames : record_view<kicker_frames> {
    static constexpr uint32_t size = 0x28;
    using record_view::record_view;

    mem_ref<float> foot_frame(uint32_t foot, uint32_t i) const { return element<float, 0x00, 8>(4 * foot + i); }
    mem_ref<float> kept_aim(uint32_t i) const { return element<float, 0x20, 2>(i); }
};

// The kicker's or the goalkeeper's state: input words, aim block, display bits, the model's
// position and angles, and the figure it plays. The kicker's record runs on past the fields
// both share.
struct shootout_actor : record_view<shootout_actor> {
    static constexpr uint32_t size = 196;
    static constexpr uint32_t kicker_size = 216;
    // Input words +0x02 and +0x06.
    static constexpr uint16_t button_a = 0x8000;
    static constexpr uint16_t button_b = 0x4000;
    static constexpr uint16_t button_start = 0x1000;
    static constexpr uint16_t button_up = 0x0800;
    static constexpr uint16_t button_down = 0x0400;
    static constexpr uint16_t button_left = 0x0200;
    static constexpr uint16_t button_right = 0x0100;
    // Display bits (+0x58). The marker bit is set while the player has the marker turned off.
    static constexpr uint16_t sprites_shown = 0x8000;
    static constexpr uint16_t marker_hidden = 0x4000;
    // Goalkeeper flags (+0x58): a sideways step, an early dive before the kick, the dive after
    // it (the menu is held off while it is set) and what the dive decision made of the shot (late
    // or out of reach, within reach, in the catch box), the set-up's idle script playing, a flight
    // animation, the second half of the approach reached, and the ball touched.
    static constexpr uint16_t keeper_stepping = 0x0001;
    static constexpr uint16_t keeper_early_dive = 0x0002;
    static constexpr uint16_t keeper_diving = 0x0004;
    static constexpr uint16_t keeper_late = 0x0008;
    static constexpr uint16_t keeper_reaches = 0x0010;
    static constexpr uint16_t keeper_catches = 0x0020;
    static constexpr uint16_t keeper_idle = 0x0040;
    static constexpr uint16_t keeper_flight = 0x0080;
    static constexpr uint16_t keeper_second_half = 0x0100;
    static constexpr uint16_t keeper_touched = 0x0200;
    // Kicker flags (+0x58).
    static constexpr uint16_t changing_sides = 0x0001;
    static constexpr uint16_t running_up = 0x0002;
    static constexpr uint16_t kick_started = 0x0004;
    static constexpr uint16_t strong_kick = 0x0008;
    static constexpr uint16_t left_foot = 0x0010;
    static constexpr uint16_t kicked = 0x0020;
    static constexpr uint32_t aim_offset = 0x0C;
    using record_view::record_view;

    mem_ref<uint16_t> input(uint32_t i) const { return element<uint16_t, 0x00, 6>(i); }
    mem_ref<uint16_t> pressed() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> held() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> toggles() const { return field<uint16_t, 0x06>(); }
    mem_ref<int16_t> stick_x() const { return field<int16_t, 0x08>(); }
    mem_ref<int16_t> stick_y() const { return field<int16_t, 0x0A>(); }
    aim_block aim() const { return {rdram(), addr() + aim_offset, who()}; }
    mem_ref<uint32_t> marker_object() const { return field<uint32_t, aim_offset + 0x48>(); }
    mem_ref<float> marker_x() const { return field<float, aim_offset + 0x10>(); }
    mem_ref<float> marker_y() const { return field<float, aim_offset + 0x14>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x58>(); }
    mem_ref<float> position(uint32_t axis) const { return element<float, 0x5C, 3>(axis); }
    // Degrees about x, y and z; y is also the facing.
    mem_ref<float> angle(uint32_t axis) const { return element<float, 0x68, 3>(axis); }
    // The goalkeeper's velocity x, y and, during a dive, z.
    mem_ref<uint32_t> velocity_word(uint32_t axis) const { return element<uint32_t, 0x80, 3>(axis); }
    // The kicker's walk target and velocity per frame (x, y, z).
    mem_ref<float> walk_target(uint32_t axis) const { return element<float, 0x74, 3>(axis); }
    mem_ref<float> velocity(uint32_t axis) const { return element<float, 0x80, 3>(axis); }
    static constexpr uint32_t kicker_mover_offset = 0x8C;
    aim_mover kicker_mover() const { return {rdram(), addr() + kicker_mover_offset, who()}; }
    mem_ref<uint32_t> kicker_figure() const { return field<uint32_t, 0xAC>(); }
    // The kicker's record past the fields both actors share.
    static constexpr uint32_t kicker_frames_offset = 0xB0;
    kicker_frames frames() const { return {rdram(), addr() + kicker_frames_offset, who()}; }
    // The computer goalkeeper's steering record.
    static constexpr uint32_t keeper_mover_offset = 0x94;
    aim_mover keeper_mover() const { return {rdram(), addr() + keeper_mover_offset, who()}; }
    mem_ref<uint32_t> keeper_figure() const { return field<uint32_t, 0xB4>(); }
    // The goalkeeper's dive: the point the hands must reach, then the body (x, y, z), the dive
    // speed, the frames of the approach and the frame counter, the dive zone and the four frame
    // marks of the dive animation.
    mem_ref<float> dive_target(uint32_t axis) const { return element<float, 0x74, 3>(axis); }
    mem_ref<float> dive_speed() const { return field<float, 0x8C>(); }
    mem_ref<uint16_t> approach_frames() const { return field<uint16_t, 0x90>(); }
    mem_ref<uint16_t> approach_frame() const { return field<uint16_t, 0x92>(); }
    mem_ref<uint8_t> dive_zone() const { return field<uint8_t, 0xB8>(); }
    static constexpr uint32_t dive_marks = 4;
    mem_ref<uint16_t> dive_mark(uint32_t i) const { return element<uint16_t, 0xBA, dive_marks>(i); }
};
static_assert(shootout_actor::keeper_mover_offset + aim_mover::size == 0xB4);

// The shot ball: position, flight and the flags the kick cycle judges by.
struct shootout_ball : record_view<shootout_ball> {
    static constexpr uint32_t size = 0x34;
    // Flags (+0x30).
    static constexpr uint16_t moving = 0x0001;
    static constexpr uint16_t aimed = 0x0002;
    static constexpr uint16_t in_goal = 0x0004;
    static constexpr uint16_t out_of_play = 0x0008;
    static constexpr uint16_t keeper_parried = 0x0010;
    static constexpr uint16_t keeper_caught = 0x0020;
    static constexpr uint16_t hit_post = 0x0040;
    static constexpr uint16_t hit_bar = 0x0080;
    static constexpr uint16_t net_touched = 0x0100;
    static constexpr uint16_t touches_net = 0x0200;
    static constexpr uint16_t strong_kick = 0x0400;
    static constexpr uint16_t kicked = 0x0800;
    using record_view::record_view;

    mem_ref<float> position(uint32_t axis) const { return element<float, 0x00, 3>(axis); }
    mem_ref<float> direction() const { return field<float, 0x0C>(); }
    mem_ref<float> speed() const { return field<float, 0x10>(); }
    // The rise per step in aimed flight, the vertical velocity in free flight.
    mem_ref<float> rise() const { return field<float, 0x14>(); }
    // Values the kick writes for other code: 0 and 0.51.
    mem_ref<float> kick_value(uint32_t i) const { return element<float, 0x18, 2>(i); }
    mem_ref<float> aim(uint32_t axis) const { return element<float, 0x20, 3>(axis); }
    mem_ref<uint16_t> flight_steps() const { return field<uint16_t, 0x2C>(); }
    mem_ref<uint16_t> steps_taken() const { return field<uint16_t, 0x2E>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x30>(); }
};

// The penalty camera's move block (shoot-out state +0x2A8).
struct shootout_camera_move : record_view<shootout_camera_move> {
    static constexpr uint32_t size = 0x40;
    static constexpr uint16_t intro_part_1 = 0x01;
    static constexpr uint16_t intro_part_2 = 0x02;
    static constexpr uint16_t pan = 0x04;
    static constexpr uint16_t swing = 0x08;
    static constexpr uint16_t dolly = 0x10;
    using record_view::record_view;

    mem_ref<uint16_t> phase() const { return field<uint16_t, 0x00>(); }
    mem_ref<float> focus_x() const { return field<float, 0x04>(); }
    mem_ref<float> target_focus_x() const { return field<float, 0x08>(); }
    mem_ref<float> focus_x_step() const { return field<float, 0x0C>(); }
    mem_ref<float> focus_z() const { return field<float, 0x10>(); }
    mem_ref<float> target_focus_z() const { return field<float, 0x14>(); }
    mem_ref<float> pitch() const { return field<float, 0x1C>(); }
    mem_ref<float> target_pitch() const { return field<float, 0x20>(); }
    mem_ref<float> word_24() const { return field<float, 0x24>(); }
    mem_ref<float> yaw() const { return field<float, 0x28>(); }
    mem_ref<float> target_yaw() const { return field<float, 0x2C>(); }
    mem_ref<float> yaw_step() const { return field<float, 0x30>(); }
    mem_ref<float> distance() const { return field<float, 0x34>(); }
    mem_ref<float> target_distance() const { return field<float, 0x38>(); }
    mem_ref<float> word_3c() const { return field<float, 0x3C>(); }
};

// The shoot-out state record.
struct shootout_state : record_view<shootout_state> {
    static constexpr uint32_t addr_in_ram = 0x80271C58;
    static constexpr uint32_t size = 0x2E8;
    static constexpr uint32_t sprite_count = 84;

    // Kinds.
    static constexpr uint8_t kind_shootout = 0;
    static constexpr uint8_t kind_shootout_returning = 1;
    static constexpr uint8_t kind_single_kick = 2;

    // State flags (+0x04).
    static constexpr uint16_t goal_at_plus_z = 0x0001;
    static constexpr uint16_t ball_kicked = 0x0002;
    static constexpr uint16_t kick_running = 0x0004;
    static constexpr uint16_t kick_over = 0x0008;
    static constexpr uint16_t clear_marks = 0x0010;
    static constexpr uint16_t sudden_death = 0x0020;
    static constexpr uint16_t next_kick = 0x0040;
    static constexpr uint16_t decided = 0x0080;
    static constexpr uint16_t whistle = 0x0100;
    static constexpr uint16_t sprite_slide = 0x0200;
    static constexpr uint16_t introduction = 0x0400;
    static constexpr uint16_t closing_camera = 0x0800;
    static constexpr uint16_t kicker_paused = 0x1000;
    static constexpr uint16_t paused = 0x2000;
    static constexpr uint16_t leaving = 0x4000;
    static constexpr uint16_t forced_kind = 0x8000;

    // The deciding kick's byte (+0x274): its outcome bits (goal, ...), and the replay's bits.
    static constexpr uint8_t deciding_goal = 0x01;
    static constexpr uint8_t deciding_stored = 0x80;
    static constexpr uint8_t deciding_one_more_frame = 0x40;
    static constexpr uint8_t deciding_mirrored = 0x20;

    static constexpr uint32_t side_offset = 0x10;
    static constexpr uint32_t kicker_offset = 0x50;
    static constexpr uint32_t keeper_offset = 0x128;
    static constexpr uint32_t ball_offset = 0x1EC;
    static constexpr uint32_t saved_visibility_offset = 0x220;
    static constexpr uint32_t deciding_offset = 0x274;
    static constexpr uint32_t camera_offset = 0x2A8;
    using record_view::record_view;

    static shootout_state at(uint8_t* rdram, const char* who) { return {rdram, addr_in_ram, who}; }

    // Copied at set-up from the control layout byte; with the team's side it picks the rota.
    mem_ref<uint8_t> rota_row() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x01>(); }
    // The computer's skill level, also the level of the winner's frame effect.
    mem_ref<int8_t> skill_level() const { return field<int8_t, 0x02>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> timer() const { return field<int16_t, 0x06>(); }
    mem_ref<uint8_t> winner() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint8_t> first_side() const { return field<uint8_t, 0x09>(); }
    mem_ref<uint8_t> second_side() const { return field<uint8_t, 0x0A>(); }
    // The side on the left card and column of marks, whose waiting players stand mirrored.
    mem_ref<uint8_t> mirrored_side() const { return field<uint8_t, 0x0B>(); }
    mem_ref<uint8_t> other_side() const { return field<uint8_t, 0x0C>(); }
    mem_ref<uint8_t> kicking_side() const { return field<uint8_t, 0x0D>(); }
    mem_ref<uint8_t> keeping_side() const { return field<uint8_t, 0x0E>(); }
    shootout_side side(uint32_t s) const {
        require_index(s, 2, "shoot-out side", who());
        return {rdram(), addr() + side_offset + s * shootout_side::size, who()};
    }
    shootout_actor kicker() const { return {rdram(), addr() + kicker_offset, who()}; }
    shootout_actor keeper() const { return {rdram(), addr() + keeper_offset, who()}; }
    shootout_ball ball() const { return {rdram(), addr() + ball_offset, who()}; }
    mem_ref<uint8_t> saved_visibility(uint32_t n) const {
        return element<uint8_t, saved_visibility_offset, sprite_count>(n);
    }
    // The deciding kick, as the match replays it.
    mem_ref<uint8_t> deciding_flags() const { return field<uint8_t, deciding_offset>(); }
    mem_ref<uint16_t> deciding_frames() const { return field<uint16_t, 0x276>(); }
    // The shot ball's first six words, then the goalkeeper's velocity; the match's penalty kick
    // reads the nine as floats.
    static constexpr uint32_t deciding_values_offset = 0x278;
    mem_ref<uint32_t> deciding_ball_word(uint32_t i) const { return element<uint32_t, 0x278, 6>(i); }
    mem_ref<uint32_t> deciding_keeper_velocity(uint32_t axis) const { return element<uint32_t, 0x290, 3>(axis); }
    mem_ref<uint16_t> deciding_keeper_animation() const { return field<uint16_t, 0x29C>(); }
    mem_ref<float> deciding_keeper_frame() const { return field<float, 0x2A0>(); }
    mem_ref<uint8_t> deciding_side() const { return field<uint8_t, 0x2A4>(); }
    mem_ref<uint8_t> deciding_kicker() const { return field<uint8_t, 0x2A5>(); }
    shootout_camera_move camera() const { return {rdram(), addr() + camera_offset, who()}; }
};

static_assert(shootout_state::kicker_offset + shootout_actor::kicker_size == shootout_state::keeper_offset);
static_assert(shootout_state::keeper_offset + shootout_actor::size == shootout_state::ball_offset);
static_assert(shootout_state::ball_offset + shootout_ball::size == shootout_state::saved_visibility_offset);
static_assert(shootout_state::saved_visibility_offset + shootout_state::sprite_count == shootout_state::deciding_offset);
static_assert(shootout_state::camera_offset + shootout_camera_move::size == shootout_state::size);
// The record fills the end of the match logic's zero-filled area.
static_assert(shootout_state::addr_in_ram + shootout_state::size ==
              section(match_actions_section).bss + section(match_actions_section).bss_bytes);
static_assert(shootout_actor::aim_offset + aim_block::size == 0x58);
static_assert(shootout_actor::kicker_frames_offset + kicker_frames::size == shootout_actor::kicker_size);

// The model of a figure the record names.
inline match_model shootout_model(const routine& r, uint32_t figure) {
    return r.view<match_model>(r.view<match_figure>(figure).model());
}

// Model flag: drawn mirrored.
constexpr uint32_t shootout_model_mirrored = 0x10;

// Brings an angle back into [0, 2 pi] by one full turn either way.
inline float wrap_angle_2pi(float a) {
    if (a < 0.0f) {
        return a + two_pi_f;
    }
    if (a > two_pi_f) {
        return a - two_pi_f;
    }
    return a;
}

// A spread of n around 0 from the console's generator: 2r - n for r = draw mod n, and 1 - n
// for r = 0, so the values run 1 - n, 2 - n, 4 - n, ..., n - 2; 0 for n = 0, without a draw.
inline int32_t shootout_random_spread(const routine& r, int32_t n) {
    if (n == 0) {
        return 0;
    }
    const int32_t draw = r.rem(static_cast<int32_t>(r.call(os::fn::sdk_random)), n);
    return draw == 0 ? 1 - n : static_cast<int32_t>(2u * static_cast<uint32_t>(draw) - static_cast<uint32_t>(n));
}

// The goalkeeper is drawn mirrored when dx points the way the goal end turns round: dx > 0
// towards the goal at -z, dx < 0 towards the goal at +z.
inline void set_keeper_mirroring(const routine& r, const shootout_state& s, float dx) {
    const match_model m = shootout_model(r, s.keeper().keeper_figure());
    const bool plus_z = (s.flags() & shootout_state::goal_at_plus_z) != 0;
    if ((dx > 0.0f && !plus_z) || (dx < 0.0f && plus_z)) {
        m.flags() |= shootout_model_mirrored;
    } else {
        m.flags() &= ~shootout_model_mirrored;
    }
}

namespace ram {
// The kind of penalty scene to play, written before the scene starts: 0 or 1 a shoot-out, 2 a
// single kick, 3 and above a single kick that forces its own ending. It shares its byte with the
// first entry of the fog colour table.
constexpr global<uint8_t> penalty_scene_kind{scene3d::ram::fog_colour_table};
} // namespace ram

} // namespace us
