#pragma once
// What the locomotion routines share: the animation ids they compare, the flag masks of the
// choosers, the mirror flag, a figure's freshness, the opponent nearest the ball and the angle
// thresholds, which the game holds as single-precision multiples of pi.
#include <cstdint>

#include "../match_access.hpp"
#include "../motion/motion_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match::locomotion {

// A chooser's "no animation", and the standing turn's "the wanted turn already plays".
constexpr uint16_t no_animation = 0xFFFF;
constexpr uint16_t turn_already_playing = 0xFFFE;

constexpr float eighth_pi = 0.3926991f;
constexpr float quarter_pi = 0.7853982f;
constexpr float three_eighths_pi = 1.1780972f;
constexpr float five_eighths_pi = 1.9634954f;
constexpr float seven_eighths_pi = 2.7488935f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float five_sixths_pi = 2.6179938f;
constexpr float third_pi = 1.0471976f;
constexpr float fifth_pi = 0.62831855f;
constexpr float ninth_pi = 0.34906584f;
constexpr float tenth_pi = 0.31415927f;
constexpr float twentieth_pi = 0.15707964f;
constexpr float eightieth_pi = 0.03926991f;
constexpr float ten_degrees = 0.17453292f;

// Every chooser drops the kind bits of the last choice before it sets its own: +0xE8 loses the
// stop (0x4, 0x400), the side turn (0x800) and 0x100, +0xE6 both running-turn sides.
constexpr uint16_t chooser_e8_mask = 0xF2FB;
constexpr uint16_t chooser_e6_mask = 0xCFFF;
constexpr uint16_t stop_e8_bits = 0x404;
constexpr uint16_t side_turn_e8_bit = 0x800;
constexpr uint16_t turning_non_negative = 0x1000;
constexpr uint16_t turning_negative = 0x2000;
// +0xC8: 0x100 and 0x200 the turn-on-the-spot bookkeeping, 0x4000 a standing turn running.
constexpr uint32_t spot_turn_bits = 0x300;
constexpr uint32_t spot_turn_asked = 0x100;
constexpr uint32_t spot_turn_started = 0x200;
constexpr uint32_t standing_turn_running = 0x4000;
constexpr uint32_t celebrating = 0x1000;
constexpr uint32_t action_record_set = 0x400;
constexpr uint16_t human_controlled = 0x1;
constexpr uint16_t stance_bit = 0x2; // +0xE8: the figure stands in the 0x2 stance
constexpr uint16_t gait_bit = 0x2;   // +0xF2: the gait animation 108

// A dribble result: 0x4000 asks the caller to set the mirror flag from 0x8000; the id is the
// low 14 bits.
constexpr uint16_t dribble_mirror_given = 0x4000;
constexpr uint16_t dribble_mirrored = 0x8000;
constexpr uint16_t dribble_id_mask = 0x3FFF;
// A sector-table entry: bit 15 asks for the mirrored animation; the id is the low 15 bits.
constexpr uint16_t sector_mirrored = 0x8000;
constexpr uint16_t sector_id_mask = 0x7FFF;

constexpr int32_t fresh_stamina = 16000000;
constexpr uint8_t goal_scene = 10;

using motion::abs_difference;
using motion::console_cos;
using motion::console_sin;
using motion::model_of;
// The signed angle from the first to the second, wrapped into [-pi, pi].
using motion::wrapped_difference;

// The entry of a table by speed class that class c reads. A speed of 3.3334 or more gives a class
// past the sprint's, and the game's own running keeps below it, but a figure can be handed a
// faster one from outside (the keeper's dive that a penalty carries on into live play); such a
// class takes the last entry, the sprint's, instead of reading past the four. The dive's own
// rules give such speeds whatever the keeper's data: a late dive covers its distance at 3 a
// frame in whole frames, rounded down and at least 5, so one of 15 to 27 units goes at up to 3.6
// when the ball arrives sooner, and a dive in time takes only the ball's remaining steps.
inline uint32_t class_entry(uint32_t c) { return c < ram::speed_classes ? c : ram::speed_classes - 1; }

// A figure is fresh while its stamina is 16,000,000 or more.
inline bool is_tired(const routine& r, const match_figure& f) {
    return r.view<team_player>(f.player()).stamina() < fresh_stamina;
}

inline void set_mirror(const routine& r, const match_figure& f) { r.call(fn::set_model_flag_0x10, f.addr()); }
inline void clear_mirror(const routine& r, const match_figure& f) { r.call(fn::clear_model_flag_0x10, f.addr()); }
// The mirror flag cleared, then set when `on`.
inline void mirror_when(const routine& r, const match_figure& f, bool on) {
    clear_mirror(r, f);
    if (on) {
        set_mirror(r, f);
    }
}

// The featured player's cues of match mode 5 that a figure on foot raises.
inline void raise_featured_player_cues(const routine& r, const match_figure& f) {
    for (const recomp::fn_addr cue :
         {fn::start_return_watch, fn::start_window_watch, fn::start_target_run_watch, fn::start_approach_watch}) {
        r.call(cue, f.addr());
    }
}

inline void start_animation(const routine& r, const match_figure& f, uint16_t id) {
    r.call(fn::set_animation, f.addr(), uint32_t{id});
}

inline bool is_possessor(const routine& r, const match_figure& f) { return ball(r).possessor() == f.addr(); }

// The opponent nearest the ball: the head of the opposing team's ball-distance list.
inline match_figure nearest_opponent(const routine& r, const match_figure& f) {
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const uint16_t slot = r.view<keyed_pair>(opponents.distance_list()).index();
    return listed_figure(r, opponents, slot);
}

// A frame on which a figure of this slot may switch its sector animation: the frame counter's
// bit 0 differs from the slot's.
inline bool parity_frame(const routine& r, const match_figure& f) {
    return ((ram::match_frame_counter(r.rdram()) ^ f.slot()) & 1) != 0;
}

// The angle from the figure to the point (z, x), through a pair in emulated stack.
inline float angle_to_point(const routine& r, const match_figure& f, float z, float x) {
    const recomp::StackFrame frame(r.ctx(), 8);
    r.call(fn::get_angle_and_distance_from_position, f.addr(), z, x, frame.addr());
    return r.span<float>(frame.addr(), 2)[0];
}
inline float angle_to_figure(const routine& r, const match_figure& f, const match_figure& g) {
    return angle_to_point(r, f, g.pos_z(), g.pos_x());
}

// classify_turn_need with its angle read back.
struct turn_need {
    uint32_t kind;
    float angle;
};
inline turn_need classify_turn(const routine& r, const match_figure& f, uint32_t c) {
    const recomp::StackFrame frame(r.ctx(), 8);
    const uint32_t kind = r.call(fn::classify_turn_need, f.addr(), c, frame.addr());
    return {kind, r.span<float>(frame.addr(), 1)[0]};
}

} // namespace us::match::locomotion
