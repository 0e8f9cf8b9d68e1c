#pragma once
// The match contest data of the synthetic release-A image: what the ratings, the kicks and shots,
// the ball flight, the goalkeeper, the fouls and cards and the referee's signals read from the
// cartridge, as the image's choice, from the layouts the routines read. One set of blocks serves
// every user, as the match play data's does (synthetic_image/team_play.hpp): the image's builder
// places them where each section's loader copies them from, and the live-match fixture stores
// them straight into memory. The players' attribute values live in the front end's player
// database, which only the image holds (`player_database_blocks`).
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "support/match_scripts.hpp"
#include "synthetic_image/team_play.hpp"
#include "synthetic_image/match_tables.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace synthetic_image::match_contest {

namespace mram = us::match::ram;
using match_play::blocks;
using match_play::data_block;

// The section whose image holds `vram` among those the match loads (the main segment's data,
// the player section, the frame loop, the control and goalkeeping overlay, the motion library,
// the match logic, the set-piece and reception overlays, the match initialisation).
inline uint32_t section_of(uint32_t vram) {
    const us::section_row& main = us::section(us::main_segment);
    if (vram >= main.vram && vram < main.bss) {
        return us::main_segment;
    }
    for (const uint32_t n : {1u, 2u, 23u, 24u, 49u, 50u, 51u, 55u}) {
        const us::section_row& s = us::section(n);
        if (vram >= s.vram && vram < s.bss) {
            return n;
        }
    }
    return us::main_segment;
}
inline void u8(blocks& b, uint32_t vram, uint8_t v) { b.u8(section_of(vram), vram, v); }
inline void u16(blocks& b, uint32_t vram, uint16_t v) { b.u16(section_of(vram), vram, v); }
inline void f32(blocks& b, uint32_t vram, float v) { b.f32(section_of(vram), vram, v); }
inline void f64(blocks& b, uint32_t vram, double v) { b.f64(section_of(vram), vram, v); }

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double degree = pi / 180.0;

// ---- Ratings ----------------------------------------------------------------------------------
// The base value of each attribute value 0..99 (the table runs up to the alternation byte): the
// value itself, so that a player's rating follows his attribute byte.
inline constexpr uint32_t attribute_values = 100;
inline constexpr uint8_t rating_base(uint32_t v) { return static_cast<uint8_t>(v); }
// The sprint-scale attribute by the low 4 bits of a player's byte +0x0E: 30 to 60, so that a
// figure may sprint for about 50 to 100 of its base speed's steps (the allowance is the base speed
// times 1.714 a rating point).
inline constexpr uint8_t sprint_attribute(uint32_t i) { return static_cast<uint8_t>(30 + 2 * i); }

// The players' attribute values (player database bytes +0x20..+0x2C, the bytes the match's
// ratings read): each by the player's place in the squad (squad member i plays slot i of the
// line-up, the second eleven the same places) and varied by team and player, so that no two
// players are alike. Byte order: +0x20 shot accuracy, +0x21 shot power, +0x22 (left 0), +0x23
// speed, +0x24 acceleration, +0x25 stamina, +0x26 jumping, +0x27 challenging, +0x28 holding the
// ball, +0x29 kicking, +0x2A the foot (0 left .. 100 right), +0x2B and +0x2C the goalkeeper's
// saving and handling of fast balls.
inline constexpr uint32_t attribute_first = 0x20, attribute_bytes = 13, foot_byte = 0x2A, unused_byte = 0x22;
struct place_attributes {
    uint8_t v[attribute_bytes];
};
// Keeper, defender, midfielder, forward.
inline constexpr place_attributes place_base[4] = {
    {{35, 45, 0, 50, 50, 70, 70, 40, 40, 60, 0, 78, 70}},
    {{45, 55, 0, 62, 60, 72, 68, 72, 55, 58, 0, 20, 15}},
    {{60, 62, 0, 66, 66, 76, 58, 60, 70, 72, 0, 20, 15}},
    {{72, 74, 0, 72, 70, 68, 62, 50, 68, 66, 0, 20, 15}},
};
inline constexpr uint32_t place_of_slot(uint32_t slot) {
    const uint32_t s = slot % us::pitch_slots;
    return s == 0 ? 0 : s <= 4 ? 1 : s <= 8 ? 2 : 3;
}
inline constexpr uint8_t player_attribute(uint32_t team, uint32_t player, uint32_t k) {
    if (attribute_first + k == unused_byte) {
        return 0;
    }
    if (attribute_first + k == foot_byte) {
        return static_cast<uint8_t>((team * 29 + player * 41 + 60) % 101);
    }
    const int32_t spread = static_cast<int32_t>((team * 37 + player * 11 + k * 7) % 17) - 8;
    const int32_t v = place_base[place_of_slot(player)].v[k] + spread;
    return static_cast<uint8_t>(v < 1 ? 1 : v > 95 ? 95 : v);
}

// ---- Kicks and shots -------------------------------------------------------------------------
// A driven shot rises (error + 3 + power) degrees, the error from the shooter's accuracy; the
// search keeps it under the bar in steps of half a degree. A power shot needs the shooter turned
// within 30 degrees of the goal; a controlled chip rises 0.05 radians and 0.01 more a point of
// the control value.
inline constexpr float shot_base_elevation_units = 3.0f;
inline constexpr double shot_elevation_step = 0.5 * degree, power_shot_window = 30.0 * degree;
inline constexpr double shot_control_scale = 0.01, shot_control_offset = 0.05;
// The packed kicks' elevation codes are degrees (256 a degree): every scale is a degree in
// radians.
inline constexpr double elevation_code_scale = degree;
// A packed kick: its elevation in degrees and its speed, as the planner reads them (256 a unit).
struct packed_kick {
    double elevation_degrees, speed;
};
inline constexpr uint32_t kick_entries = 7;
// The release's lofted kicks by power 0..6: 18 to 30 degrees, 3.5 to 6.5 a frame, each further
// than the one before; a held kick (the figure's hold bit) goes higher and shorter.
inline constexpr packed_kick release_kick(uint32_t power) { return {18.0 + 2.0 * power, 3.5 + 0.5 * power}; }
inline constexpr packed_kick held_release_kick(uint32_t power) { return {30.0 + 2.5 * power, 3.0 + 0.45 * power}; }
// The approach run's step table (the plan executor's code 26): shallow balls of 8 to 14 degrees
// and 3.0 to 6.0 a frame.
inline constexpr packed_kick approach_kick(uint32_t power) { return {8.0 + power, 3.0 + 0.5 * power}; }
// The strikes' planner tables by the striker's index (0..12; a clearance from his own half takes
// 12), each kick further than the one before: the placed strike played on keeps the ball low (3 to
// 9 degrees, 2.0 to 5.6 a frame) and its ball to a team-mate is lofted (18 to 30 degrees, 2.5 to
// 6.1 a frame); the clearance's table, which the power strike's ball to a team-mate takes too,
// rises from 12 to 24 degrees at 3.0 to 6.6 a frame, and the power strike played on goes up
// steeper (24 to 36 degrees) at the same speeds. The set-piece aims count their kick steps over
// the clearance's table (the lower kick) and the power strike's (the lofted one), whose first
// entries fall short of their last.
inline constexpr packed_kick placed_strike_kick(uint32_t i) { return {3.0 + 0.5 * i, 2.0 + 0.3 * i}; }
inline constexpr packed_kick placed_lofted_kick(uint32_t i) { return {18.0 + i, 2.5 + 0.3 * i}; }
inline constexpr packed_kick clearance_kick(uint32_t i) { return {12.0 + i, 3.0 + 0.3 * i}; }
inline constexpr packed_kick power_strike_kick(uint32_t i) { return {24.0 + i, 3.0 + 0.3 * i}; }

// ---- Knocks ----------------------------------------------------------------------------------
// The knock tables (the motion library's bytes, one per normal form status 0..7), the image's
// choice. A knock leaves a lasting mark only while the knock's strength (the player's high
// nibble of +0x44) exceeds the player's stamina sixths plus the severity entry: 1 for a player
// of no severity flag, so a fresh player (level 12, two sixths) takes a lasting mark only from a
// strength of 4 or more; 2 for one of flag 0x10000, who shrugs off one more step; 0 would be a
// zero entry, so the one of flag 0x20000, the frailest, takes -1. The drawn severity may reach
// one step past the margin (range 1), and a temporary knock lasts five frames for every point of
// resistance above 2 (at least one point), a short drop of form rather than a match-long one.
inline constexpr int8_t knock_severity_normal = 1, knock_severity_sturdy = 2, knock_severity_frail = -1;
inline constexpr uint8_t knock_range_extra = 1;
inline constexpr int8_t knock_resistance_reduction = 2;
inline void put_knocks(blocks& b) {
    for (uint32_t status = 0; status < mram::knock_statuses; status++) {
        u8(b, us::match::s24::ram::knock_severity.addr + status, static_cast<uint8_t>(knock_severity_normal));
        u8(b, mram::knock_severity_10000.addr + status, static_cast<uint8_t>(knock_severity_sturdy));
        u8(b, mram::knock_severity_20000.addr + status, static_cast<uint8_t>(knock_severity_frail));
        u8(b, mram::knock_range.addr + status, knock_range_extra);
        u8(b, mram::knock_resistance.addr + status, static_cast<uint8_t>(knock_resistance_reduction));
    }
}

// ---- Fouls and cards -------------------------------------------------------------------------
// Repeated challenges on one holder that make a foul, by the referee's strictness: three to two
// in the other side's rectangle, one more outside it.
inline constexpr uint8_t challenge_foul_count[mram::strictness_levels] = {3, 3, 2, 2};
inline constexpr uint8_t challenge_foul_count_outside[mram::strictness_levels] = {4, 4, 3, 3};
// The facing window of a challenge from behind that the referee gives as a foul (the motion
// library's floats, one by strictness 0..2, the second three for a challenger with the rough trait
// 0x2000): the challenger comes from behind the holder and faces within that angle of the
// holder's facing. A stricter referee gives a wider window: 30, 40 and 50 degrees, 15 degrees
// more for a rough challenger; a clean challenger (his skill bit 0x400) has 10 degrees less.
// Windows of zero gave no challenge from behind as a foul.
inline constexpr float challenge_window[6] = {static_cast<float>(30.0 * degree), static_cast<float>(40.0 * degree),
                                              static_cast<float>(50.0 * degree), static_cast<float>(45.0 * degree),
                                              static_cast<float>(55.0 * degree), static_cast<float>(65.0 * degree)};
inline constexpr double challenge_window_reduction = 10.0 * degree;
// A player of skill flag 0x800 met by an opponent in action 8 gains 20 to 39 points in the
// challenge while his heading lies within 30 degrees of the bearing from that opponent to him
// (he runs on away from him).
inline constexpr double challenge_bonus_angle = 30.0 * degree;
// The named challenger's drawn touch limit by team level (cycle counter modulo the divisor) and
// the random digit a team's level must pass: a higher level challenges sooner and more often.
inline constexpr int16_t challenge_divisor[5] = {24, 20, 16, 14, 12};
inline constexpr int16_t challenge_random_limit[5] = {7, 6, 5, 4, 3};

// ---- The goalkeeper --------------------------------------------------------------------------
// Kick-type flags: 0x1 the kick counts as the team's own (a pass to the keeper he may not take in
// his hands), 0x2 a pass that marks the players offside, 0x4 a touch that keeps the marks. The
// passes: the held pass (2: A held and let go, the player's pass into space or to the
// team-mate nearest its landing), the ground pass (3), the lead pass (12), the pass (19), the
// lob (23) and the passed-on ball (24) mark; the short corner (1) and the throw-in (20) count as
// the team's own but do not mark; the dribble and the restart's touch (16) keep the marks.
// With the held pass left unmarked no pass a player made with A ever marked anyone, and no
// offside was ever called on his side.
inline constexpr uint32_t kick_types = 36;
inline constexpr uint8_t kick_type_flag(uint32_t kind) {
    switch (kind) {
    case 2:
    case 3:
    case 12:
    case 19:
    case 23:
    case 24:
        return 0x3;
    case 1:
    case 20:
        return 0x1;
    case 16:
        return 0x5;
    default:
        return 0;
    }
}
// The keeper's reach: he saves near for a ball within 12 and 0.12 a unit of the release
// distance (at most 40) on the ground, 10 and 0.1 (at most 32) in the air, and dives for one
// further away.
inline constexpr float reach_low_base = 12.0f, reach_low_slope = 0.12f, reach_low_cap = 40.0f;
inline constexpr float reach_high_base = 10.0f, reach_high_slope = 0.1f, reach_high_cap = 32.0f;
// A skilled keeper narrows the angle from 200 out and within 40 of the goal mouth, aiming at the
// ball path's tenth step.
inline constexpr float narrowing_goal_distance = 200.0f, narrowing_mouth_distance = 40.0f;
inline constexpr int32_t narrowing_aim_step = 10;
// A ball slower than 2.5 a frame is a slow ball he comes for when he reaches it within 8 steps.
inline constexpr double slow_ball_speed = 2.5, slow_ball_steps = 8.0;
// The keeper's defence against a shot by level A: 150 and 12 a level (the flagged keepers' table 10
// more), against an attack of the shooter's accuracy, 12 a unit of ball speed and the nearness.
inline constexpr int16_t defence(uint32_t level) { return static_cast<int16_t>(150 + 12 * level); }
inline constexpr int16_t flagged_defence(uint32_t level) { return static_cast<int16_t>(160 + 12 * level); }

// The save selection's random spreads (divisors of a random value, by keeper level and by the
// keeper's flag): the image's choice, the shot contest's limit below 30 (the limit without the
// spread), a stand of up to 4 steps more, a wait of up to 3 frames more, and at a restart a
// reaction within 12 steps (4 to 11 for a ball played fast).
inline constexpr int8_t contest_divisor = 30;
inline constexpr uint8_t stand_divisor = 5;
inline constexpr int16_t wait_divisor = 4;
inline constexpr int32_t restart_divisor = 12, restart_divisor_fast = 8, restart_base = 4;
// The save choosers' limits by keeper level B, the image's choice, alike for every level (the
// image's keepers differ by their ratings, not by these): a ball path's step of more than 6
// units is a fast ball he jumps for (a shot's step; a pass rolls at 2 to 4 a frame, below it),
// a ball is early in its flight for 12 steps after the kick (about a fifth of a second); a ball
// beyond his reach is one he goes for at once from its second step of flight on, and he waits
// where he stands only through the kick's own step (before the random spread of up to 3 more)
// before he leaves for the crossing point: a keeper who reads the shot off the boot. None is 0:
// at 0 every step would be fast and no ball early, and he would go for a ball, and leave, on the
// kick's own step.
inline constexpr float step_length_limit = 6.0f;
inline constexpr int16_t near_flight_limit = 12;
inline constexpr uint16_t far_flight_limit = 1, wait_limit = 1;

// The contact a keeper's jump and guard save offer for the contest selection (the list words of
// their phases): the image's choice, his hands about his body, a radius of 8 round a point 9 up
// his body (scaled by his size) and 12 above or below it, so that in the air he reaches a ball
// from his feet to above his head; contact kind 18, the catch of a ball he can hold and the push aside of one he cannot.
// It touches the ball (0x80) but not while a team-mate has it (0x04). The record stands in the
// set-piece section's list room after the challenge kinds' record, the last of the turn's and the
// challenges' records there (in the place of either the keeper offered a
// challenge of the ball, and a shot straight at him went on under his hands).
inline constexpr uint32_t keeper_contact_record =
    match_tables::challenge_kind_record + sizeof(match_tables::challenge_kind_bytes);
static_assert(keeper_contact_record + 7 <= mram::corner_variants.addr);
inline constexpr uint8_t keeper_catch_or_push_aside = 18, touches_ball = 0x80, not_from_team_mate = 0x04;
inline constexpr uint8_t keeper_contact[7] = {
    0, 0, 8, 9, 12, keeper_catch_or_push_aside, touches_ball | not_from_team_mate};

// The guard save's phase records, all phases alike: the image's choice, the keeper's contact
// three times (the three list words), his hands about his body (no offset across or along, the
// hand height 10 parts in 17.5 of his reach), the animation number 0; he moves from frame 2, takes
// off at frame 6, slides after frame 14, holds frame 19 in the air and ends at frame 30. His way
// to the hand point is kept while it turns less than a quarter turn from his way to the ball.
// The held frame lies past the slide frame: a catch in the run-up moves the pose on to the slide
// frame, so the take-off's step runs the frame back, and only a frame past the slide frame in the
// flight sets the step forward again (a held frame before it kept the keeper in his guard, holding
// the ball, for good).
inline constexpr float guard_hand_height = 10.0f;
inline constexpr uint8_t guard_frames[5] = {2, 6, 14, 20, 30}; // move, take-off, slide, held + 1, end
inline constexpr double guard_turn_limit = pi / 2;

// The stance's phase records and stance steps, all phases alike: the image's choice, the keeper
// sidesteps to the ball's crossing point (track flag set), plays his set stance (animation 449)
// with no second animation and offers the keeper's contact (the list word); every phase's step
// considers a dive, a new reaction and a break-off (bit 0x4000) and restarts the same stance.
// His animations play at one frame a frame at every level.
inline constexpr uint16_t stance_tracks_crossing = 1, stance_animation = 449, stance_step_reacts = 0x4000;
inline constexpr float keeper_animation_speed = 1.0f;

// The rectangles the keeper moves in: the image's choice, his penalty area (a step that would
// take him out of it is taken back), the first for the keeper of a team that attacks -z.
inline constexpr const float (&keeper_box_goal_plus_z)[4] = match_play::penalty_area_goal_plus_z;
inline constexpr const float (&keeper_box_goal_minus_z)[4] = match_play::penalty_area_goal_minus_z;

// The keeper's dive along the goal line plays this animation (the handler's own number); the image
// gives it a script of its own (synthetic_image/match_loading_and_title_demo.hpp).
inline constexpr uint16_t goal_line_dive_animation = 482;
// The lift of the dive along the goal line by tenth of the keeper's rating from 50: the image's
// choice, half a unit more a tenth.
inline constexpr float goal_line_lift[5] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
// The dives at a low ball, all three records alike: the image's choice, the keeper's contact (the
// list word) about his body, animation 480, the launch at frame 2 and the flight to frame 10,
// where he meets the ball's step and from which he slows and offers his hands, up to frame 20.
// He dives at a ball whose seventeenth step comes within 40 of him, at most 3 a frame.
inline constexpr uint16_t dive_animation = 480;
inline constexpr uint8_t dive_launch_frame = 2, dive_flight_frames = 10, dive_end_frame = 20;
inline constexpr float dive_distance = 40.0f, dive_speed_limit = 3.0f;
// The contact records of the run-outs, the steps, the leap and the block: the image's choice,
// the keeper's hands as in his stance, jump and guard. The actions that end in the holding
// action (the charge, the rush, the steps and the leap) catch a ball they can hold; the block and
// the advance, which end standing (action 3), parry it away along its path (contact kind 17),
// so that a keeper never stands holding the ball in an action that does not hold it.
inline constexpr uint32_t catching_contacts[] = {mram::keeper_charge_contact, mram::keeper_rush_contact,
                                                 mram::keeper_step_out_contact, mram::keeper_leap_contact,
                                                 mram::keeper_short_step_contact};
inline constexpr uint32_t parrying_contacts[] = {mram::keeper_advance_contact, mram::keeper_block_contact};
inline constexpr uint8_t keeper_parry_from_path = 17;
inline constexpr uint8_t keeper_parry_contact[7] = {
    0, 0, 8, 9, 12, keeper_parry_from_path, touches_ball | not_from_team_mate};

// The jump's animation of every phase: the image's choice, one animation number no other move
// plays, whose script has the take-off event (the image's animation table names it,
// synthetic_image/match_loading_and_title_demo.hpp).
inline constexpr uint16_t keeper_jump_animation = 700;

// ---- The referee -----------------------------------------------------------------------------
// The referee's gesture of each signal kind (an animation id, bit 0x4000 the first prop, bit
// 0x8000 the card): the image's choice, gestures 120..131 with the card shown for the follow-up
// kinds 6 and 7 (486, 487, the card poses), the table's 587 for kind 10 (the code turns it into
// the pointing gestures), both styles alike.
inline constexpr uint16_t signal_gesture[mram::referee_signal_kinds] = {120,          121,          122, 123, 124, 125,
                                                                        486 | 0x8000, 487 | 0x4000, 128, 129, 587, 131};
// The booked offender's action record: the walk back to his zone, on arrival the referee's card
// signal (operation 13, kind 6), then the end.
inline constexpr uint8_t card_signal_kind = 6;
inline constexpr uint8_t decided_offender_steps[6] = {1, match_play::zone_walk_behaviour, 13, card_signal_kind, 0, 0};
// The offender's record in the foul scene by variation code (a word per code): the image's choice,
// the booked offender's record for every code, so that the scene that follows a card or a word
// has the referee give his signal.

// ---- Blocks ----------------------------------------------------------------------------------
inline void put_ratings(blocks& b) {
    for (uint32_t v = 0; v < attribute_values; v++) {
        u8(b, mram::rating_base_table + v, rating_base(v));
    }
    for (uint32_t i = 0; i < mram::sprint_attribute_table.count; i++) {
        u8(b, mram::sprint_attribute_table.addr + i, sprint_attribute(i));
    }
}

inline void put_packed(blocks& b, uint32_t table, packed_kick (*kick)(uint32_t), uint32_t entries = kick_entries) {
    for (uint32_t i = 0; i < entries; i++) {
        const packed_kick k = kick(i);
        u16(b, table + 4 * i, static_cast<uint16_t>(std::lround(k.elevation_degrees * 256.0)));
        u16(b, table + 4 * i + 2, static_cast<uint16_t>(std::lround(k.speed * 256.0)));
    }
}

inline void put_kicks(blocks& b) {
    f32(b, mram::shot_base_elevation_units.addr, shot_base_elevation_units);
    f64(b, mram::shot_elevation_unit.addr, degree);
    f64(b, mram::shot_elevation_step.addr, shot_elevation_step);
    f64(b, mram::power_shot_window.addr, power_shot_window);
    f64(b, mram::shot_control_scale.addr, shot_control_scale);
    f64(b, mram::shot_control_offset.addr, shot_control_offset);
    for (const uint32_t scale :
         {mram::ground_elevation_scale.addr, mram::launch_elevation_scale.addr, mram::flight_elevation_scale.addr}) {
        f64(b, scale, elevation_code_scale);
    }
    put_packed(b, mram::release_table, [](uint32_t i) { return release_kick(i); });
    put_packed(b, mram::release_table_held, [](uint32_t i) { return held_release_kick(i); });
    put_packed(b, mram::approach_steps_first, [](uint32_t i) { return approach_kick(i); });
    constexpr uint32_t strikes = mram::strike_table_entries;
    put_packed(b, mram::placed_strike_table, [](uint32_t i) { return placed_strike_kick(i); }, strikes);
    put_packed(b, mram::placed_strike_table_b, [](uint32_t i) { return placed_lofted_kick(i); }, strikes);
    put_packed(b, mram::clearance_strike_table, [](uint32_t i) { return clearance_kick(i); }, strikes);
    put_packed(b, mram::power_strike_table, [](uint32_t i) { return power_strike_kick(i); }, strikes);
}

inline void put_fouls(blocks& b) {
    for (uint32_t s = 0; s < mram::strictness_levels; s++) {
        u8(b, mram::challenge_foul_counts.addr + s, challenge_foul_count[s]);
        u8(b, mram::challenge_foul_counts.addr + mram::strictness_levels + s, challenge_foul_count_outside[s]);
    }
    for (uint32_t i = 0; i < mram::challenge_windows.count; i++) {
        f32(b, mram::challenge_windows.addr + 4 * i, challenge_window[i]);
    }
    f64(b, mram::challenge_window_reduction.addr, challenge_window_reduction);
    f64(b, mram::challenge_bonus_angle.addr, challenge_bonus_angle);
    for (uint32_t level = 0; level < std::size(challenge_divisor); level++) {
        u16(b, mram::challenge_divisors.addr + 2 * level, static_cast<uint16_t>(challenge_divisor[level]));
        u16(b, mram::challenge_random_limits.addr + 2 * level, static_cast<uint16_t>(challenge_random_limit[level]));
    }
}

inline void put_keeper(blocks& b) {
    for (uint32_t kind = 0; kind < kick_types; kind++) {
        u8(b, mram::kick_type_flags.addr + kind, kick_type_flag(kind));
    }
    f32(b, mram::keeper_reach_low_base.addr, reach_low_base);
    f32(b, mram::keeper_reach_low_slope.addr, reach_low_slope);
    f32(b, mram::keeper_reach_low_cap.addr, reach_low_cap);
    f32(b, mram::keeper_reach_high_base.addr, reach_high_base);
    f32(b, mram::keeper_reach_high_slope.addr, reach_high_slope);
    f32(b, mram::keeper_reach_high_cap.addr, reach_high_cap);
    f32(b, mram::keeper_narrowing_goal_distance.addr, narrowing_goal_distance);
    f32(b, mram::keeper_narrowing_mouth_distance.addr, narrowing_mouth_distance);
    b.u32(section_of(mram::keeper_narrowing_aim_step.addr), mram::keeper_narrowing_aim_step.addr,
          static_cast<uint32_t>(narrowing_aim_step));
    f64(b, mram::keeper_slow_ball_speed.addr, slow_ball_speed);
    f64(b, mram::keeper_slow_ball_steps.addr, slow_ball_steps);
    for (uint32_t level = 0; level < mram::keeper_level_count; level++) {
        u16(b, mram::keeper_defence_table.addr + 2 * level, static_cast<uint16_t>(defence(level)));
        u16(b, mram::keeper_defence_table_flagged.addr + 2 * level, static_cast<uint16_t>(flagged_defence(level)));
    }
    for (uint32_t i = 0; i < mram::keeper_contest_divisors.count; i++) {
        u8(b, mram::keeper_contest_divisors.addr + i, static_cast<uint8_t>(contest_divisor));
        u8(b, mram::keeper_stand_divisors.addr + i, stand_divisor);
    }
    for (uint32_t level = 0; level < mram::keeper_wait_divisors.count; level++) {
        u16(b, mram::keeper_wait_divisors.addr + 2 * level, static_cast<uint16_t>(wait_divisor));
    }
    for (uint32_t level = 0; level < mram::keeper_level_count; level++) {
        f32(b, mram::keeper_step_length_limits.addr + 4 * level, step_length_limit);
        u16(b, mram::keeper_near_flight_limits.addr + 2 * level, static_cast<uint16_t>(near_flight_limit));
        u16(b, mram::keeper_far_flight_limits.addr + 2 * level, far_flight_limit);
        u16(b, mram::keeper_wait_limits.addr + 2 * level, wait_limit);
    }
    for (const auto& [vram, value] : {std::pair{mram::keeper_restart_divisor.addr, restart_divisor},
                                      std::pair{mram::keeper_restart_divisor_fast.addr, restart_divisor_fast},
                                      std::pair{mram::keeper_restart_base.addr, restart_base}}) {
        b.u32(section_of(vram), vram, static_cast<uint32_t>(value));
    }
    for (uint32_t phase = 0; phase < mram::keeper_guard_phase_count; phase++) {
        const uint32_t rec = mram::keeper_guard_phase_table + 32 * phase;
        for (uint32_t word = 0; word < 3; word++) {
            b.u32(section_of(rec), rec + 4 * word, keeper_contact_record);
        }
        f32(b, rec + 0x10, guard_hand_height);
        b.bytes(section_of(rec), rec + 0x1A, {std::begin(guard_frames), std::end(guard_frames)});
    }
    f64(b, mram::keeper_guard_turn_limit.addr, guard_turn_limit);
    b.bytes(section_of(keeper_contact_record), keeper_contact_record,
            {std::begin(keeper_contact), std::end(keeper_contact)});
    for (uint32_t phase = 0; phase < mram::keeper_stance_phase_count; phase++) {
        const uint32_t rec = mram::keeper_stance_phase_table + 12 * phase;
        u16(b, rec, stance_tracks_crossing);
        u16(b, rec + 2, stance_animation);
        b.u32(section_of(rec), rec + 8, keeper_contact_record);
    }
    for (uint32_t phase = 0; phase < mram::keeper_stance_step_table.count; phase++) {
        u16(b, mram::keeper_stance_step_table.addr + 2 * phase, stance_step_reacts | stance_animation);
    }
    for (uint32_t level = 0; level < mram::keeper_speed_table.count; level++) {
        f32(b, mram::keeper_speed_table.addr + 4 * level, keeper_animation_speed);
    }
    for (const uint32_t contact : catching_contacts) {
        b.bytes(section_of(contact), contact, {std::begin(keeper_contact), std::end(keeper_contact)});
    }
    for (const uint32_t contact : parrying_contacts) {
        b.bytes(section_of(contact), contact, {std::begin(keeper_parry_contact), std::end(keeper_parry_contact)});
    }
    for (uint32_t i = 0; i < std::size(goal_line_lift); i++) {
        f32(b, mram::keeper_goal_line_lift_table.addr + 4 * i, goal_line_lift[i]);
    }
    for (uint32_t d = 0; d < mram::keeper_dive_record_count; d++) {
        const uint32_t rec = mram::keeper_dive_records + mram::keeper_dive_record_size * d;
        b.u32(section_of(rec), rec, keeper_contact_record);
        u16(b, rec + 0x10, dive_animation);
        b.bytes(section_of(rec), rec + 0x12, {dive_launch_frame});
        b.bytes(section_of(rec), rec + 0x14, {dive_flight_frames, dive_end_frame});
    }
    f32(b, mram::keeper_dive_distance.addr, dive_distance);
    f32(b, mram::keeper_dive_speed_limit.addr, dive_speed_limit);
    {
        const std::vector<uint32_t> rush = support::keeper_rush_script_words();
        for (uint32_t i = 0; i < rush.size(); i++) {
            b.u32(section_of(mram::keeper_rush_header.addr), mram::keeper_rush_header.addr + 4 * i, rush[i]);
        }
    }
    for (uint32_t i = 0; i < 4; i++) {
        f32(b, mram::keeper_move_box_minus_z + 4 * i, keeper_box_goal_plus_z[i]);
        f32(b, mram::keeper_move_box_plus_z + 4 * i, keeper_box_goal_minus_z[i]);
    }
    for (uint32_t phase = 0; phase < mram::keeper_jump_list_words.count; phase++) {
        b.u32(section_of(mram::keeper_jump_list_words.addr), mram::keeper_jump_list_words.addr + 4 * phase,
              keeper_contact_record);
        u16(b, mram::keeper_jump_animations.addr + 2 * phase, keeper_jump_animation);
    }
}

inline void put_referee(blocks& b) {
    for (uint32_t kind = 0; kind < mram::referee_signal_kinds; kind++) {
        u16(b, mram::referee_signal_table.addr + 2 * kind, signal_gesture[kind]);
        u16(b, mram::referee_second_signal_table.addr + 2 * kind, signal_gesture[kind]);
    }
    b.bytes(section_of(mram::decided_offender_record), mram::decided_offender_record,
            {std::begin(decided_offender_steps), std::end(decided_offender_steps)});
    for (uint32_t code = 0; code < mram::variation_records.count; code++) {
        b.u32(section_of(mram::variation_records.addr), mram::variation_records.addr + 4 * code,
              mram::decided_offender_record);
    }
}

// Every block of the match contest data.
inline std::vector<data_block> match_contest_blocks() {
    blocks b;
    put_ratings(b);
    put_knocks(b);
    put_kicks(b);
    put_fouls(b);
    put_keeper(b);
    put_referee(b);
    return b.take();
}

// The match play data and the match contest data, every block a match reads.
inline std::vector<data_block> match_data_blocks() {
    std::vector<data_block> out = match_play::match_play_blocks();
    for (data_block& block : match_contest_blocks()) {
        out.push_back(std::move(block));
    }
    return out;
}

// The player database's attribute values (the front end's kernel data, record 22 t + p of 56
// bytes for the database teams), which the match copies into its players' records.
inline std::vector<data_block> player_database_blocks() {
    std::vector<data_block> out;
    for (uint32_t team = 0; team < us::database_teams; team++) {
        for (uint32_t player = 0; player < us::squad_members; player++) {
            const uint32_t at =
                us::ram::player_database.address_of(team * us::squad_members + player) + attribute_first;
            std::vector<uint8_t> bytes(attribute_bytes);
            for (uint32_t k = 0; k < attribute_bytes; k++) {
                bytes[k] = player_attribute(team, player, k);
            }
            out.push_back({us::front_end_kernel_section, at, std::move(bytes)});
        }
    }
    return out;
}

} // namespace synthetic_image::match_contest
