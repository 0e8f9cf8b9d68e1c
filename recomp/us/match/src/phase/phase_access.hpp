#pragma once
// What the play-phase routines share: the phase values, the flag bits of the match state words
// and of the team words they test, and the small steps every closing action is built from.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::match::phase {

// Play phases (the match scene mode).
namespace phases {
constexpr uint8_t open_play = 0;
constexpr uint8_t kick_off = 1;
constexpr uint8_t penalty_kick = 9;
constexpr uint8_t goal = 10;
constexpr uint8_t half_time = 11;
constexpr uint8_t level_period_end = 12;
constexpr uint8_t match_end = 13;
constexpr uint8_t practice_restart = 14;
constexpr uint8_t post_match = 15;
constexpr uint8_t post_match_scores = 16;
} // namespace phases

// Match modes that change the phase control.
namespace modes {
constexpr uint8_t quick_end = 3;
constexpr uint8_t drills = 4;
constexpr uint8_t featured = 5;
constexpr uint8_t two_leg = 6;
constexpr uint8_t practice = 9;
} // namespace modes

// `match_state_flags`.
constexpr uint32_t state_end_running = 0x1;
constexpr uint32_t state_period_over = 0x20;
constexpr uint32_t state_penalty_pending = 0x100;
constexpr uint32_t state_goal_fades = 0x800;
constexpr uint32_t state_drill_set_up = 0x1000;
constexpr uint32_t state_end_bits = 0x2020;
constexpr uint32_t state_abort_allowed = 0x2000000;
constexpr uint32_t state_abort_continued = 0x800000;
// `match_state_flags_b`.
constexpr uint32_t state_b_abort_request = 0x400;
constexpr uint32_t state_b_match_ends = 0x20;
// `team_state` (team record +0xEA4).
constexpr uint32_t team_period_over = 0x4;
constexpr uint32_t team_abort_bits = 0x800040;
constexpr uint32_t team_proceeds = 0x200;
constexpr uint32_t team_abort_watch = 0x1000;
constexpr uint32_t team_leaves_bits = 0x5000;
constexpr uint32_t team_leaves_now = 0x4000000;
// `side_flags` (team record +0xEA8).
constexpr uint32_t side_swap_bits = 0x11;
constexpr uint32_t side_leaves_early = 0x80;
constexpr uint32_t side_post_match = 0x1000;
// Practice flags: a practice attempt.
constexpr uint16_t practice_attempt = 0x2;
// Controller buttons.
constexpr uint16_t button_start = 0x1000;
constexpr uint16_t button_z = 0x2000;
// The global flag byte: the bits every closing step clears.
constexpr uint8_t scene_flag_bits = 0x23;
constexpr uint8_t camera_bit = 0x20;

// Sound-driver commands and sounds of the phase control.
constexpr uint32_t sound_stop_all = 1;
constexpr uint32_t sound_confirm = 10;
constexpr uint32_t sound_practice_confirm = 8;
constexpr uint32_t sound_half_time = 542;
constexpr uint32_t sound_period_end = 540;

// Frames between the first fade frame and the closing action.
constexpr uint16_t fade_frames = 17;
constexpr uint16_t practice_fade_frames = 25;

constexpr auto draw_rule = frontend::ram::match_options_byte16;

// Adds 1 to a counter in memory; its value before.
template <typename T>
T post_increment(const mem_ref<T>& m) {
    const T old = m.get();
    m = static_cast<T>(old + 1);
    return old;
}

inline team_record side_record(const routine& r, uint32_t side) { return r.at(ram::team_records, side); }

inline uint32_t team_state_of_both(const routine& r) {
    return side_record(r, 0).flags_ea4() | side_record(r, 1).flags_ea4();
}
inline bool any_side_aborts(const routine& r) { return (team_state_of_both(r) & team_abort_bits) != 0; }

inline bool practice_attempt_running(const routine& r) {
    return kernel::ram::match_mode(r.rdram()) == modes::practice &&
           (ram::practice_flags(r.rdram()) & practice_attempt) != 0;
}

inline void play(const routine& r, uint32_t id) { r.call(fn::request_sound_if_nonzero, id); }

inline void clear_scene_flags(const routine& r) {
    kernel::ram::global_flags(r.rdram()) &= static_cast<uint8_t>(~scene_flag_bits);
}

inline void reset_scene(const routine& r) {
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_effect_table);
}

// Stops the rumble patterns of both sides and the controller rumble.
inline void stop_rumble(const routine& r) {
    r.call(fn::release_team_list_nodes);
    r.call(gfx2d::fn::reset_rumble);
}

// Nothing shown or said is still running: the score display, the commentary queue and the sound
// driver are quiet.
inline bool display_and_sound_quiet(const routine& r) {
    return ram::score_display_idle(r.rdram()) != 0 && r.call(fn::get_queued_cue_total) == 0 &&
           r.call(::us::sound::fn::get_sound_busy_flags) == 0;
}

} // namespace us::match::phase
