#pragma once
// Constants of the match's overlays that the computer's play reads every match: the plan
// executor's turns and bounds, the tactic weights' scale, the ball action choice's turn limit, the
// reception's back-turn limit, the jumping ball action's damping, the switching windows, the
// keeper's guard scale, the loose-ball contender's window and receiver list A's key offset. The
// values are the image's choice (the cartridge carries the real ones); each comment says why that
// value. Angles are radians, as the routines that read them compare them with wrapped angle
// differences (0..pi) and bearings (0..2pi).
#include <cstdint>
#include <numbers>

#include "support/rom_builder.hpp"
#include "synthetic_demo_data.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_match_constants_c {

using synthetic_release_a::demo::put_data_f64;

inline void put_match_constants_c(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    constexpr double pi = std::numbers::pi;
    // The wing run turns its target an eighth of a turn in from its steering, the same to either
    // side: enough to bend the run towards the middle without sending it back.
    put_data_f64(rom, mram::wing_turn_right.addr, pi / 4);
    put_data_f64(rom, mram::wing_turn_left.addr, pi / 4);
    // The forward pass run aims a twelfth of a turn off its direction, before the random spread of
    // about +-0.58 the run adds near the middle; so the turn stays within the spread's reach.
    put_data_f64(rom, mram::forward_pass_turn.addr, pi / 6);
    // A plan whose angle has drifted more than a right angle from its kept angle is re-planned:
    // below pi, so that a drift can reach it, and well above the run's own turns.
    put_data_f64(rom, mram::drift_limit.addr, pi / 2);
    // The support figure is steered to when its ball bearing lies in one of two windows, the
    // quarter turns about either side (pi/4..3pi/4 and 5pi/4..7pi/4); the pairs are given high
    // bound first, as the executor tests (1, 0) and (3, 2).
    const double bounds[] = {3 * pi / 4, pi / 4, 7 * pi / 4, 5 * pi / 4};
    for (uint32_t i = 0; i < 4; i++) {
        put_data_f64(rom, mram::support_bearing_bounds.addr + 8 * i, bounds[i]);
    }
    // The tactic weights are kept as the tables give them: a scale of one leaves each weight's
    // whole part, so the tables' differences decide the draw.
    put_data_f64(rom, mram::tactic_weight_scale.addr, 1.0);
    // A type-3 ball action is taken when the turn to the ball is below a right angle: under the
    // 3pi/4 and 5pi/6 turns of the other types, so each type keeps a range of its own.
    put_data_f64(rom, mram::tight_turn_limit.addr, pi / 2);
    // The back reception is tried for a turn from the ball's direction above three eighths of a
    // turn: above the pi/4 of the front reception and below the largest turn, pi.
    put_data_f64(rom, mram::reception_back_angle_limit.addr, 3 * pi / 4);
    // After the contact the ball's speed keeps nine tenths each frame: below one, so it slows.
    put_data_f64(rom, mram::contact_damping.addr, 0.9);
    // The last kicker counts when its bearing lies within an eighth of a turn of the ball's.
    put_data_f64(rom, mram::kicker_bearing_window.addr, pi / 4);
    // The facing list's leader is kept while its turn to the ball is below 3pi/4 less its
    // distance's share (at most pi/4): the limit stays above that share, so it can keep.
    put_data_f64(rom, mram::leader_angle_limit.addr, 3 * pi / 4);
    // Near the goal the guard distance is R x 30 x the scale: 1/150 meets the 30 it has at
    // R = 150, where the near rule starts.
    put_data_f64(rom, mram::keeper_guard_near_scale.addr, 1.0 / 150);
    // A loose-ball contender is steered onto the ball while the control's direction lies within an
    // eighth of a turn of its bearing: a real turn, below the half turn the difference can reach.
    put_data_f64(rom, mram::contender_steer_window.addr, pi / 4);
    // List A's key is the distance x (e + 0.5), the same offset the plain list adds to its turn e:
    // above zero, so that a figure straight ahead still weighs by its distance.
    put_data_f64(rom, mram::receiver_list_a_offset, 0.5);
}

} // namespace synthetic_match_constants_c
