#pragma once
// Constants of the match's overlays that the computer's play reads every match: the plan
// executor's turns and bounds, the tactic weights' scale, the ball action choice's turn limit, the
// reception's back-turn limit, the jumping ball action's damping, the switching windows, the
// keeper's guard scale, the loose-ball contender's window and receiver list A's key offset. The
// values are the image's choice (the cartridge carries the real ones); each comment says why that
// value. Angles are radians, as the routines that read them compare them with wrapped angle
// differences (0..pi) and bearings (0..2pi).
#include <bit>
#include <cstdint>
#include <numbers>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::plan_and_tactics {

using synthetic_image::put_data_f64;
using synthetic_image::put_section_f64;
using synthetic_image::put_section_s16s;

// The tactics module's data comes with the module (section 4, which the match's mode modules load).
inline constexpr uint32_t tactics_module = 4;
// The restart kick's planning: decoys, pass scales, spins, the free kick's shot and point kick, the
// corner's elevation and the kick bend.
inline void put_set_piece_constants(support::RomBuilder& rom) {
    namespace sram = us::match::s4::ram;
    constexpr double pi = std::numbers::pi;
    const struct {
        uint32_t addr;
        double value;
    } constants[] = {
        // The decoy aim lies a twelfth of a turn beyond the random 0..30 degrees on either side, so
        // the aim visibly swings away (15..45 degrees) before it settles; the decoy elevation goes 5
        // degrees beyond its random part, and the 0..25 degree clamp keeps it a kick's elevation.
        {sram::decoy_aim_up.addr, pi / 12},
        {sram::decoy_aim_down.addr, pi / 12},
        {sram::decoy_elevation_up.addr, pi / 36},
        {sram::decoy_elevation_down.addr, pi / 36},
        // The short passes' steps are scale x distance + 5 (or + 3), capped at 19: one step per 20
        // units, so a pass to a mate 100 away takes 10 steps and the cap is met near 300, the longest
        // pass a restart plays short.
        {sram::free_kick_pass_scale.addr, 0.05},
        {sram::wide_pass_scale.addr, 0.05},
        {sram::receiver_pass_scale.addr, 0.05},
        // A free kick at goal rises 15 degrees (three times in four) to clear the wall, or 5 degrees
        // as a low drive, plus up to 3 at random; from more than 250 out it rises 5 more to carry the
        // distance. Every shot stays below the 25 degree clamp (at most 23).
        {sram::shot_elevation_high.addr, pi / 12},
        {sram::shot_elevation_low.addr, pi / 36},
        {sram::shot_elevation_far.addr, pi / 36},
        // The lob limit of 14 degrees parts the two kinds: the raised shots (15..23 degrees) are
        // struck with steps by their distance, the low drives (5..13) with the full 19.
        {sram::shot_lob_limit.addr, 7 * pi / 90},
        // A shot bends one to one and a half times a pass's bend (the pass's factor is 1): the taker
        // curls it round the wall, and the bend stays a few degrees.
        {sram::shot_power_base.addr, 1.0},
        {sram::shot_power_spread.addr, 0.5},
        // A free kick played to a point rises 10 degrees plus up to 7 at random: a lofted ball into
        // the area, inside the corner's range (5..25) and under its clamp; its steps are the
        // set-piece table's for the distance, unscaled.
        {sram::point_elevation_base.addr, pi / 18},
        {sram::point_steps_scale.addr, 1.0},
        // The free kick's and the goal kick's spin direction lies a quarter turn off the aim (before
        // the random +-20 degrees), to one side as the other restarts' side amplitudes (pi/4, 2pi/3).
        {sram::free_kick_pass_spin.addr, pi / 2},
        {sram::goal_kick_spin.addr, pi / 2},
        // The wide restart kicks along the other team's reference angle, as the goal kick does, turned
        // a twenty-fourth of a turn: up the pitch and a little off the line.
        {sram::wide_restart_turn.addr, pi / 12},
        // A corner rises 5 degrees plus up to 20 or 25 (the clamp stops it at 25); below 15 degrees the
        // flatter ball is given the four more steps it needs to reach the same point.
        {sram::corner_elevation_base.addr, pi / 36},
        {sram::corner_low_limit.addr, pi / 12},
        // The kick bend is an angle the aim moves by: 0.005 per skill level step (levels 1..9 give
        // (v + 3) of 4..12, 1..3.5 degrees), 0.01 for a taker rated below 55, plus one degree, so a
        // better taker bends the ball more and every bend stays a few degrees.
        {sram::power_factor_per_level.addr, 0.005},
        {sram::power_factor_unskilled.addr, 0.01},
        {sram::power_offset.addr, pi / 180},
        // A set-piece taker's random side turn is s x (base + a random part below pi/2), to his
        // preferred foot's side: a base of a sixteenth of a turn puts the turn between pi/8 and
        // 5pi/8, never straight on and never back towards his own goal.
        {sram::side_turn_base.addr, pi / 8},
    };
    for (const auto& c : constants) {
        put_section_f64(rom, tactics_module, c.addr, c.value);
    }
}

// The tactics module's areas, windows, percents, thresholds and turns.
// A team's tactics setting word: field k (shift 3k) of team t is (5t + 3k) mod 8, the 2-bit field
// (shift 30) t mod 4.
inline constexpr uint32_t team_setting_word(uint32_t team) {
    constexpr uint32_t three_bit_fields = 10, two_bit_shift = 30;
    uint32_t word = (team % 4) << two_bit_shift;
    for (uint32_t k = 0; k < three_bit_fields; k++) {
        word |= ((5 * team + 3 * k) % 8) << (3 * k);
    }
    return word;
}
// One team's tactics setting word written over the image's own (for a run steered on that team's
// decision chances: a word of 0 sets every field to its lowest threshold).
inline void put_team_setting_word(support::RomBuilder& rom, uint32_t team, uint32_t word) {
    rom.put_u32(synthetic_image::in_main(us::match::ram::team_setting_words.addr + 4 * team), word);
}
// Every team at the lowest threshold of every decision chance of the computer's (each tactics
// setting word 0, each chance 4 in 64 or 8 in 64). The runs that steer one course of play to their
// event through the computer's decisions take it, so that the course they are steered on does not
// move with the image's own words (which the other rows play on). A change of the image, to be made
// through the image's map.
inline void every_team_at_its_lowest_settings(support::RomBuilder& rom) {
    for (uint32_t team = 0; team < us::match::ram::team_setting_words.count; team++) {
        put_team_setting_word(rom, team, 0);
    }
}
inline void put_tactics_constants(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    constexpr double pi = std::numbers::pi;
    // The team's area is the shooting zone before the goal it attacks, {upper z, lower z, upper x,
    // lower x} as the other rectangles: from the goal line at 509 out to 400 (short of the penalty
    // spot), 120 to either side of the goal's middle (the goal area and a little more). Inside it
    // the holder mostly plans a shot instead of answering pressure and a receiver sets a shot up
    // at once; a zone that took in the whole penalty area and beyond would leave the area's
    // defenders no holder to challenge, so no foul in it would ever give a penalty, and would set
    // shots up from 26 metres out.
    const float area_plus_z[4] = {509.0f, 400.0f, 120.0f, -120.0f};
    const float area_minus_z[4] = {-400.0f, -509.0f, 120.0f, -120.0f};
    for (uint32_t i = 0; i < 4; i++) {
        rom.put_u32(synthetic_image::in_section(tactics_module, mram::team_area_plus_z + 4 * i),
                    std::bit_cast<uint32_t>(area_plus_z[i]));
        rom.put_u32(synthetic_image::in_section(tactics_module, mram::team_area_minus_z + 4 * i),
                    std::bit_cast<uint32_t>(area_minus_z[i]));
    }
    // A candidate's bearing counts in the quarter turns about either side, D0 < b < D1 or
    // D2 < b < D3: pi/4..3pi/4 and 5pi/4..7pi/4.
    const double candidate_windows[] = {pi / 4, 3 * pi / 4, 5 * pi / 4, 7 * pi / 4};
    // The hold plan turns when the other team's angle to the ball lies in the narrower windows
    // pi/3..2pi/3 and 4pi/3..5pi/3, across the pitch: other than the candidates' so the two
    // tests are told apart.
    const double hold_windows[] = {pi / 3, 2 * pi / 3, 4 * pi / 3, 5 * pi / 3};
    for (uint32_t i = 0; i < 4; i++) {
        put_section_f64(rom, tactics_module, mram::candidate_bearing_windows.addr + 8 * i, candidate_windows[i]);
        put_section_f64(rom, tactics_module, mram::hold_turn_windows.addr + 8 * i, hold_windows[i]);
    }
    // A near opponent covers a candidate within a sixteenth of a turn of its bearing: narrower
    // than the candidate windows, so that only a chaser in the line covers.
    put_section_f64(rom, tactics_module, mram::chaser_cover_angle.addr, pi / 8);
    // The percent tables by strategy: percents in 10..70 that differ from one strategy to the next
    // (the step 13 and 11 walk the range), so that the strategy changes the chance.
    for (uint32_t i = 0; i < mram::strategy_table_percents.count; i++) {
        put_section_s16s(rom, tactics_module, mram::strategy_table_percents.addr + 2 * i, {static_cast<int16_t>(10 + (13 * i) % 61)});
    }
    for (uint32_t i = 0; i < mram::strategy_b_percents.count; i++) {
        put_section_s16s(rom, tactics_module, mram::strategy_b_percents.addr + 2 * i, {static_cast<int16_t>(15 + (11 * i) % 51)});
    }
    // A setting field's threshold t gives the chance (t + 1) / 64: a higher field value rolls more
    // often, spread evenly over 0..63 (2-bit: quarters, 3-bit: eighths, each at its middle).
    const int16_t two_bit[4] = {7, 23, 39, 55};
    const int16_t three_bit[8] = {3, 11, 19, 27, 35, 43, 51, 59};
    for (uint32_t i = 0; i < 4; i++) {
        put_section_s16s(rom, tactics_module, mram::two_bit_setting_thresholds.addr + 2 * i, {two_bit[i]});
    }
    for (uint32_t i = 0; i < 8; i++) {
        put_section_s16s(rom, tactics_module, mram::three_bit_setting_thresholds.addr + 2 * i, {three_bit[i]});
    }
    // Each team's tactics setting word: its ten 3-bit fields and its 2-bit field walk their range
    // from one team to the next and from one field to the next (steps 5 and 3), so that every team
    // has some decisions it takes often and some it takes seldom, and no two neighbouring teams
    // alike. A word of 0 set every field to its lowest threshold, a chance of 4 in 64 for every kind
    // of decision of every team.
    for (uint32_t team = 0; team < mram::team_setting_words.count; team++) {
        put_team_setting_word(rom, team, team_setting_word(team));
    }
    // The dribble holds only when the stick turns the figure more than an eighth of a turn, and
    // when the stick points in the quarter turns about either side, D0 < s < D1 or D3 < s < D2.
    put_section_f64(rom, tactics_module, mram::dribble_turn_limit.addr, pi / 4);
    const double stick_bounds[] = {pi / 4, 3 * pi / 4, 7 * pi / 4, 5 * pi / 4};
    for (uint32_t i = 0; i < 4; i++) {
        put_section_f64(rom, tactics_module, mram::dribble_stick_bounds.addr + 8 * i, stick_bounds[i]);
    }
    // After his kick the taker runs on 30 to 54 towards his preferred foot's side (the random side
    // angle); the offset turns that run a sixteenth of a turn further round, as the plan
    // executor's follow run turns past its side offset.
    put_section_f64(rom, tactics_module, mram::run_up_side_angle.addr, pi / 8);
}

namespace mram = us::match::ram;
inline constexpr double pi = std::numbers::pi;

// The wing run turns its target an eighth of a turn in from its steering, the same to either
// side: enough to bend the run towards the middle without sending it back.
inline void put_wing_turns(support::RomBuilder& rom) {
    put_data_f64(rom, mram::wing_turn_right.addr, pi / 4);
    put_data_f64(rom, mram::wing_turn_left.addr, pi / 4);
}

// The forward pass run aims a twelfth of a turn off its direction, before the random spread of
// about +-0.58 the run adds near the middle; so the turn stays within the spread's reach.
inline void put_forward_pass_turn(support::RomBuilder& rom) {
    put_data_f64(rom, mram::forward_pass_turn.addr, pi / 6);
}

// A plan whose angle has drifted more than a right angle from its kept angle is re-planned:
// below pi, so that a drift can reach it, and well above the run's own turns.
inline void put_drift_limit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::drift_limit.addr, pi / 2);
}

// The support figure is steered to when its ball bearing lies in one of two windows, the
// quarter turns about either side (pi/4..3pi/4 and 5pi/4..7pi/4); the pairs are given high
// bound first, as the executor tests (1, 0) and (3, 2).
inline void put_support_bearing_bounds(support::RomBuilder& rom) {
    const double bounds[] = {3 * pi / 4, pi / 4, 7 * pi / 4, 5 * pi / 4};
    for (uint32_t i = 0; i < 4; i++) {
        put_data_f64(rom, mram::support_bearing_bounds.addr + 8 * i, bounds[i]);
    }
}

// The tactic weights are kept as the tables give them: a scale of one leaves each weight's
// whole part, so the tables' differences decide the draw.
inline void put_tactic_weight_scale(support::RomBuilder& rom) {
    put_data_f64(rom, mram::tactic_weight_scale.addr, 1.0);
}

// A type-3 ball action is taken when the turn to the ball is below a right angle: under the
// 3pi/4 and 5pi/6 turns of the other types, so each type keeps a range of its own.
inline void put_tight_turn_limit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::tight_turn_limit.addr, pi / 2);
}

// The back reception is tried for a turn from the ball's direction above three eighths of a
// turn: above the pi/4 of the front reception and below the largest turn, pi.
inline void put_reception_back_angle_limit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::reception_back_angle_limit.addr, 3 * pi / 4);
}

// After the contact the ball's speed keeps nine tenths each frame: below one, so it slows.
inline void put_contact_damping(support::RomBuilder& rom) {
    put_data_f64(rom, mram::contact_damping.addr, 0.9);
}

// The last kicker counts when its bearing lies within an eighth of a turn of the ball's.
inline void put_kicker_bearing_window(support::RomBuilder& rom) {
    put_data_f64(rom, mram::kicker_bearing_window.addr, pi / 4);
}

// The facing list's leader is kept while its turn to the ball is below 3pi/4 less its
// distance's share (at most pi/4): the limit stays above that share, so it can keep.
inline void put_leader_angle_limit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::leader_angle_limit.addr, 3 * pi / 4);
}

// Near the goal the guard distance is R x 30 x the scale: 1/150 meets the 30 it has at
// R = 150, where the near rule starts.
inline void put_keeper_guard_near_scale(support::RomBuilder& rom) {
    put_data_f64(rom, mram::keeper_guard_near_scale.addr, 1.0 / 150);
}

// A loose-ball contender is steered onto the ball while the control's direction lies within an
// eighth of a turn of its bearing: a real turn, below the half turn the difference can reach.
inline void put_contender_steer_window(support::RomBuilder& rom) {
    put_data_f64(rom, mram::contender_steer_window.addr, pi / 4);
}

// The receiver choice's keys: lists A and B and the stick's list 1 key a figure by its distance x
// (e + 0.5), the same offset the plain list adds to its turn e: above zero, so that a figure
// straight ahead still weighs by its distance. List 1 takes the figures within 60 degrees of the
// stick's direction, the plain list's window. The marker the camera ray places is scaled by the
// angle under which 100 stands at the hit distance times 1.2: at the nearest open-play camera
// distance of 450 (an angle of about 0.22) it is about the plain marker's 0.25, smaller further off.
inline constexpr double receiver_key_offset = 0.5, receiver_list1_window = std::numbers::pi / 3,
                        receiver_ray_scale = 1.2;
inline void put_receiver_choice_keys(support::RomBuilder& rom) {
    put_data_f64(rom, mram::receiver_list_a_offset.addr, receiver_key_offset);
    put_data_f64(rom, mram::receiver_list_b_offset.addr, receiver_key_offset);
    put_data_f64(rom, mram::receiver_list1_window.addr, receiver_list1_window);
    put_data_f64(rom, mram::receiver_list1_offset.addr, receiver_key_offset);
    put_data_f64(rom, mram::receiver_ray_scale.addr, receiver_ray_scale);
}

// The facing list takes the figures whose bearing from the ball lies within a quarter turn of
// the team's angle from its own goal line to the ball turned by a half turn: the figures goal
// side of the ball, which face it as it comes towards their goal.
inline void put_facing_angle_offset(support::RomBuilder& rom) {
    put_data_f64(rom, mram::facing_angle_offset.addr, pi);
}

} // namespace synthetic_image::plan_and_tactics
