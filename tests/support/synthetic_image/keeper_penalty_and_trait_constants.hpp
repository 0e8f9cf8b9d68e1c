#pragma once
// Play constants of the synthetic release-A image whose values change the course of a match: the
// plan executor's side and keeper turns, the computer penalty taker's shot choice, the keeper's
// rotation bars and leap factor and the team trait bytes. Each value is the image's choice (the
// cartridge carries the real ones), taken from what the reading routine does with it; the comment
// beside each says why. Angles are radians.
#include <bit>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/set_piece_and_open_play_constants.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::keeper_and_penalty {

using synthetic_image::in_section;

// The sections whose data carries the constants below (the match loads each with its code): the
// plan executor's overlay, the penalty set and the keeper and ratings code.
inline constexpr uint32_t plan_executor = 49;
inline constexpr uint32_t penalty_set = 52;
inline constexpr uint32_t keeper_section = 23;
inline constexpr uint32_t ratings_section = 24;

using synthetic_image::put_section_f64;
using synthetic_image::put_section_s16s;

namespace mram = us::match::ram;
inline constexpr double pi = std::numbers::pi;

// Plan code 54's follow run turns by the side offset (a random quarter turn or so to the
// preferred foot's side) plus a sixteenth of a turn: the run leaves clearly off straight.
inline void put_follow_run_side_turn(support::RomBuilder& rom) {
    put_section_f64(rom, plan_executor, mram::side_turn_offset.addr, pi / 8);
}

// The keeper's run with the ball (code 4, no receiver) steers along the opponents' angle from
// their reference point to the ball turned by a half turn: up the pitch, away from his goal.
inline void put_keeper_run_turn(support::RomBuilder& rom) {
    put_section_f64(rom, plan_executor, mram::keeper_run_turn.addr, pi);
}

// The computer penalty taker's choice by level 0-4: a roll above the threshold sets bit 0x8,
// else bit 0x4; better takers (higher level) take the bit-0x8 shot more often.
inline void put_penalty_shot_choice_thresholds(support::RomBuilder& rom) {
    put_section_s16s(rom, penalty_set, us::match::s52::ram::shot_choice_thresholds.addr, {70, 60, 50, 40, 30});
}

// Every set-up and side keeps a goalkeeper's control record out of the rotation in open play
// (when the team's goalkeeper setting asks for it): a real team's keeper is not switched to.
inline void put_keeper_rotation_bars(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < mram::keeper_rotation_bars.count; i++) {
        rom.put(in_section(keeper_section, mram::keeper_rotation_bars.addr + i), {1});
    }
}

// The keeper's leap scales the distance to its target into the curve factor: a tenth, so that
// the six steps of the leap's curve cover part of the way and the run of sub-state 2 the rest.
inline void put_keeper_leap_distance_factor(support::RomBuilder& rom) {
    put_section_f64(rom, keeper_section, mram::keeper_leap_distance_factor.addr, 0.1);
}

// The keeper's motion curves, {key, speed} records by frame of the animation, the image's choice.
// The leap's run-up reads frames 0 to 15 in steps of 3 (at most six steps before its flight at
// frame 17), scaled by a tenth of the distance to its target: the six steps cover a little over
// half the way, quickest in the middle; its last key (18) lies past the frames it reads.
// The run-up kick's curves, scaled by 4/3, carry him forward into the kick over the first 20
// frames and let him die away to a stand after it; the sideways curve moves him a little off the
// line towards his kicking foot. Their keys rise by 2 to frame 32.
inline constexpr open_play_constants::curve_key keeper_leap_keys[mram::keeper_leap_curve_records] = {
    {0, 0.6f}, {3, 0.9f}, {6, 1.1f}, {9, 1.2f}, {12, 1.1f}, {15, 0.9f}, {18, 0.6f}};
inline constexpr open_play_constants::curve_key keeper_kick_forward_keys[mram::keeper_kick_curve_records] = {
    {0, 0.2f},  {2, 0.3f},  {4, 0.4f},  {6, 0.5f},  {8, 0.6f},   {10, 0.65f}, {12, 0.7f}, {14, 0.7f}, {16, 0.6f},
    {18, 0.5f}, {20, 0.4f}, {22, 0.3f}, {24, 0.2f}, {26, 0.15f}, {28, 0.1f},  {30, 0.05f}, {32, 0.0f}};
inline constexpr open_play_constants::curve_key keeper_kick_sideways_keys[mram::keeper_kick_curve_records] = {
    {0, 0.02f}, {2, 0.04f}, {4, 0.06f}, {6, 0.08f}, {8, 0.1f},  {10, 0.1f}, {12, 0.08f}, {14, 0.06f}, {16, 0.04f},
    {18, 0.02f}, {20, 0.0f}, {22, 0.0f}, {24, 0.0f}, {26, 0.0f}, {28, 0.0f}, {30, 0.0f},  {32, 0.0f}};
inline void put_keeper_curves(support::RomBuilder& rom) {
    open_play_constants::put_keyed_curve(rom, mram::keeper_leap_curve, keeper_leap_keys);
    open_play_constants::put_keyed_curve(rom, mram::keeper_kick_forward_curve, keeper_kick_forward_keys);
    open_play_constants::put_keyed_curve(rom, mram::keeper_kick_sideways_curve, keeper_kick_sideways_keys);
}

// The keeper's wait for a ball whose kicker shapes his reaction: he stands while the ball reaches
// the crossing step later than X = 8 frames, plus a twentieth of the kicker's distance, half a
// frame per unit of height above 1.4 and a tenth of the crossing point's distance (and the
// skill's random part), the image's choice.
inline void put_keeper_stand_values(support::RomBuilder& rom) {
    put_data_u32(rom, mram::keeper_stand_base.addr, 8);
    put_data_f32(rom, mram::keeper_stand_release_weight.addr, 0.05f);
    put_data_f32(rom, mram::keeper_stand_height_weight.addr, 0.5f);
    put_data_f32(rom, mram::keeper_stand_distance_weight.addr, 0.1f);
}

// The team traits, one byte per team id (the condition factor's reading; the goal history
// reads the table as halfwords, whose low byte is then the next team's byte, so bits 2-7 of
// each byte serve it): bytes that differ between teams, from the 104 ids before the period
// length tables, so that teams differ in condition and morale.
inline void put_team_trait_bytes(support::RomBuilder& rom) {
    std::vector<uint8_t> traits;
    for (uint32_t t = 0; t < 104; t++) {
        traits.push_back(static_cast<uint8_t>((t * 0x9D + 0x5A) & 0xFF));
    }
    rom.put(in_section(ratings_section, mram::team_trait_bytes), traits);
}

// The guard action's reaction delay by keeper level t (team byte +0xE42, 0 to 12, a better keeper
// higher): the range of the drawn delay in frames, 8 for level 0 down to 2 for level 12, and two
// more against a ball with flag 0x400 (the second table); the least delay a draw gives, one
// frame; the {base, spread} pair of the paired-byte delay, two frames and a spread of 4 down to
// 1; and the step spread a keeper with the trait takes off the ball's crossing step, 3 steps.
inline constexpr int16_t guard_delay(uint32_t t) { return static_cast<int16_t>(8 - t / 2); }
inline constexpr int16_t guard_delay_spinning(uint32_t t) { return static_cast<int16_t>(guard_delay(t) + 2); }
inline constexpr int16_t guard_delay_minimum = 1;
inline constexpr int8_t guard_delay_base = 2;
inline constexpr int8_t guard_delay_spread(uint32_t t) { return static_cast<int8_t>(4 - t / 4); }
inline constexpr uint8_t guard_step_spread = 3;
inline void put_keeper_guard_delays(support::RomBuilder& rom) {
    std::vector<uint8_t> delays, minimums, spinning, pairs, spreads;
    const auto s16 = [](std::vector<uint8_t>& v, int16_t x) {
        v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
        v.push_back(static_cast<uint8_t>(x));
    };
    for (uint32_t t = 0; t < mram::keeper_level_count; t++) {
        s16(delays, guard_delay(t));
        s16(minimums, guard_delay_minimum);
        s16(spinning, guard_delay_spinning(t));
        pairs.push_back(static_cast<uint8_t>(guard_delay_base));
        pairs.push_back(static_cast<uint8_t>(guard_delay_spread(t)));
        spreads.push_back(guard_step_spread);
    }
    rom.put(in_section(keeper_section, mram::keeper_guard_delays.addr), delays);
    rom.put(in_section(keeper_section, mram::keeper_guard_delay_minimums.addr), minimums);
    rom.put(in_section(keeper_section, mram::keeper_guard_delays_spinning.addr), spinning);
    rom.put(in_section(keeper_section, mram::keeper_guard_delay_pairs.addr), pairs);
    rom.put(in_section(keeper_section, mram::keeper_guard_step_spreads.addr), spreads);
}

// The jump-time tables: the ball-path steps (frames) a keeper of level A t (0 to 12, a better
// keeper higher) takes for each unit of his distance to the point he goes up at. He runs about
// 2.2 to 2.4 a frame (the speed line's 2.0 and 0.004 a rating point), so about 0.45 frames a
// unit: half a frame at level 0, a hundredth less a level. The second float of each level's pair
// (a keeper with the player word's trait bit 0x4000) is 0.05 less, a quicker keeper; a spinning
// ball (0x400) and a set piece kicked by a taker with the trait (0x10000000) each cost him 0.05
// more, so that he goes up later for them.
inline constexpr float jump_time(uint32_t t, bool quick, bool spinning, bool set_piece) {
    return 0.5f - 0.01f * static_cast<float>(t) - (quick ? 0.05f : 0.0f) + (spinning ? 0.05f : 0.0f) +
           (set_piece ? 0.05f : 0.0f);
}
inline void put_keeper_jump_times(support::RomBuilder& rom) {
    const struct {
        uint32_t addr;
        bool spinning, set_piece;
    } tables[] = {{mram::keeper_jump_times.addr, false, false},
                  {mram::keeper_jump_times_spinning.addr, true, false},
                  {mram::keeper_jump_times_set_piece.addr, false, true},
                  {mram::keeper_jump_times_spinning_set_piece.addr, true, true}};
    for (const auto& table : tables) {
        for (uint32_t t = 0; t < mram::keeper_level_count; t++) {
            for (const bool quick : {false, true}) {
                rom.put_u32(in_section(keeper_section, table.addr + 8 * t + (quick ? 4 : 0)),
                            std::bit_cast<uint32_t>(jump_time(t, quick, table.spinning, table.set_piece)));
            }
        }
    }
}

// The save choosers' margins, in ball-path steps added to the keeper's jump reach: he commits to
// a jump whose step comes within his reach and the margin. The plain jump at a high ball (command
// 2) has the rules' own 7.5; the jump at a long-stepped high ball (command 8) takes the same 7.5;
// the line save (command 7, in both the near chooser and the high-ball tests) 5, as it is made on
// the line, late; the jump at a ball a team-mate wins in the air (command 24, both places) 6,
// between the two. A ball slower than 2.5 a frame (the planner's own slow ball) that he reaches
// in time is left to the planner by the far chooser. The height of the ball path's peak is
// scaled by 17.5 over his reach, as the near chooser scales a height.
inline constexpr double plain_jump_margin = 7.5, line_save_margin = 5.0, header_jump_margin = 6.0;
inline constexpr double far_ball_speed = 2.5, far_peak_scale = 17.5;
inline void put_keeper_save_margins(support::RomBuilder& rom) {
    put_section_f64(rom, keeper_section, mram::keeper_header_reach.addr, header_jump_margin);
    put_section_f64(rom, keeper_section, mram::keeper_line_save_reach.addr, line_save_margin);
    put_section_f64(rom, keeper_section, mram::keeper_far_ball_speed.addr, far_ball_speed);
    put_section_f64(rom, keeper_section, mram::keeper_far_peak_scale.addr, far_peak_scale);
    put_section_f64(rom, keeper_section, mram::keeper_near_reach_8.addr, plain_jump_margin);
    put_section_f64(rom, keeper_section, mram::keeper_near_reach_7.addr, line_save_margin);
    put_section_f64(rom, keeper_section, mram::keeper_near_reach_24.addr, header_jump_margin);
}

} // namespace synthetic_image::keeper_and_penalty
