#pragma once
// The match play data of the synthetic release-A image: what the team logic, the players'
// behaviours, the plan makers and the tactics module read from the cartridge, as the image's
// choice. One set of blocks serves every user: the image's builder places them in the ROM where
// each section's loader copies them from, and the live-match fixture and the benches store them
// straight into memory.
//
// The image's teams play one line-up (the formation data of synthetic_image/prematch_screens_and_match_rules.hpp takes its
// position codes from `line_up` below): a goalkeeper (role 0), two centre backs (role 3), a
// left and a right back (roles 4 and 5, the players a throw-in's take-over looks for first), two
// centre midfielders (role 7), two wide midfielders (role 8) and two forwards (role 10). Each role
// has its own bit in the role masks, role n bit n, so that a search by a role or by a mask of
// roles finds the players who play it; the roles follow the masks the match logic tests: 1-3 the
// centre of the defence (0xE), 4, 5 and 8 the wide positions (0x130), 7 and 10 the centre of
// midfield and attack (0x480), 8-10 the attack (0x700).
#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/match_scripts.hpp"
#include "synthetic_image/match_tables.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace synthetic_image::match_play {

namespace mfn = us::match::fn;
namespace mram = us::match::ram;
namespace options = us::match::s4::tables;

// Bytes the image gives one address: the section whose image holds them (0, the main segment's,
// for the main segment's data) and the bytes as the game reads them (big-endian).
struct data_block {
    uint32_t section;
    uint32_t vram;
    std::vector<uint8_t> bytes;
};
inline constexpr uint32_t main_segment = 0, match_logic = 1, tactics_module = 4, open_play_module = 5, match_frame = 49,
                          set_pieces = 50, motion_library = 24, match_initialisation = 55;

class blocks {
public:
    void bytes(uint32_t section, uint32_t vram, std::vector<uint8_t> b) {
        out_.push_back({section, vram, std::move(b)});
    }
    void u8(uint32_t section, uint32_t vram, uint8_t v) { bytes(section, vram, {v}); }
    void u16(uint32_t section, uint32_t vram, uint16_t v) {
        bytes(section, vram, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    void u32(uint32_t section, uint32_t vram, uint32_t v) {
        bytes(section, vram,
              {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)});
    }
    void f32(uint32_t section, uint32_t vram, float v) { u32(section, vram, std::bit_cast<uint32_t>(v)); }
    void f64(uint32_t section, uint32_t vram, double v) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        u32(section, vram, static_cast<uint32_t>(bits >> 32));
        u32(section, vram + 4, static_cast<uint32_t>(bits));
    }
    std::vector<data_block> take() { return std::move(out_); }

private:
    std::vector<data_block> out_;
};

// ---- Roles ----------------------------------------------------------------------------------
inline constexpr uint32_t roles = 11;
inline constexpr uint8_t keeper_role = 0, centre_back_role = 3, left_back_role = 4, right_back_role = 5,
                         centre_midfield_role = 7, wide_midfield_role = 8, forward_role = 10;
// The line-up, slot by slot: {depth from the team's own goal line, lateral coordinate, line in
// bits 0-1 (0x40 a man-marker, 0x80 a forward position), role}: the keeper, the back four from one
// touch line to the other, the two centre backs man-markers, a midfield four whose wide players
// (wide of 150) play forward and whose centre plays midfield, and the two forwards in forward
// positions.
struct line_up_slot {
    int16_t depth, lateral;
    uint8_t line, role;
};
inline constexpr line_up_slot line_up[us::pitch_slots] = {
    {15, 0, 0, keeper_role},
    {150, -240, 1, left_back_role},
    {130, -80, 0x41, centre_back_role},
    {130, 80, 0x41, centre_back_role},
    {150, 240, 1, right_back_role},
    {300, -240, 2, wide_midfield_role},
    {280, -80, 2, centre_midfield_role},
    {280, 80, 2, centre_midfield_role},
    {300, 240, 2, wide_midfield_role},
    {450, -60, 0x83, forward_role},
    {450, 60, 0x83, forward_role},
};
// A player's position bits (`team_player` byte +0x33): 1 the goalkeeper, 2 a defender, 4 a
// midfielder, 8 a forward. The match's team set-up asks of each line (bits 0-1 of a slot's line
// byte) the bits of its players, line 0 the goalkeeper's; a player who has none of them plays out
// of position and keeps his formation zone in open play. Each member of the image's squads plays
// the line of his slot: the squad order puts member i in line-up slot i, so each of a team's
// first eleven has the bits of his slot's line, and the substitutes, members 11 to 21, those of
// the outfield slot 1 to 10 they stand in for (the image's bench has no goalkeeper: bit 0 would
// give a substitute the goalkeeper's kit).
inline constexpr uint16_t line_position_bits[4] = {0x1, 0x2, 0x4, 0x8};
inline constexpr uint8_t position_bits_of_line(uint8_t line) {
    return static_cast<uint8_t>(line_position_bits[line & 3u]);
}
inline constexpr uint8_t member_position_bits(uint32_t member) {
    constexpr uint32_t outfield_slots = us::pitch_slots - 1;
    const uint32_t slot = member < us::pitch_slots ? member : 1 + (member - us::pitch_slots) % outfield_slots;
    return position_bits_of_line(line_up[slot].line);
}
inline constexpr uint16_t role_bit(uint32_t role) { return static_cast<uint16_t>(1u << role); }
// The role masks the option tables below pick from.
inline constexpr uint16_t centre_backs = role_bit(2) | role_bit(3), full_backs = role_bit(4) | role_bit(5),
                          defenders = role_bit(1) | centre_backs | full_backs,
                          centre_midfield = role_bit(6) | role_bit(7), wide_midfield = role_bit(8),
                          midfield = centre_midfield | wide_midfield, forwards = role_bit(9) | role_bit(10),
                          outfield = 0x7FE;

// ---- Behaviours -----------------------------------------------------------------------------
// Each role's default behaviour code (the low byte of its halfword): the goalkeeper plays his own
// positioning (the reaction planner, the rush and the guard position in front of his goal); the
// back line holds its zone behind the ball; the centre midfielders take their zone from the ball
// line, the wide midfielders theirs on the wing; the forwards their zone without the cap at the
// halfway line, so that they stay forward.
inline constexpr uint8_t keeper_positioning = 9, zone_from_ball_line = 1, zone_below_ball_line = 2,
                         zone_between_lines = 3, narrow_zone = 4, zone_behind_ball = 5, wing_zone = 6,
                         uncapped_zone = 11;
inline constexpr uint8_t default_behaviour[roles] = {
    keeper_positioning, zone_behind_ball,    zone_behind_ball, zone_behind_ball, zone_behind_ball, zone_behind_ball,
    zone_between_lines, zone_from_ball_line, wing_zone,        uncapped_zone,    uncapped_zone,
};

using match_tables::zone_walk_behaviour;

struct behaviour_row {
    uint8_t code;
    us::routine_id routine;
};
// The behaviour routine of each code the team logic and the set-piece code give (every other code
// keeps the formation zone). The routines that test their own code
// have it: 19 and 46 the set-piece attack spot, 26 and 55 the marking of the assigned opponent,
// 54 the drop before the ball's height of 25. For the rest the image names the routine whose
// description fits what the code's giver makes of the player.
inline const behaviour_row behaviour_rows[] = {
    // The zones of the default behaviours.
    {zone_from_ball_line, mfn::take_zone_relative_to_ball_line},
    {zone_below_ball_line, mfn::take_formation_zone_below_ball_line},
    {zone_between_lines, mfn::take_formation_zone_between_lines},
    {narrow_zone, mfn::take_formation_zone_narrow},
    {zone_behind_ball, mfn::take_formation_zone_behind_ball},
    {wing_zone, mfn::take_compressed_zone_on_wing},
    // The goalkeeper's code: his positioning routine, which the game reaches only through its
    // data, with the keeper as its one argument like every behaviour routine; each frame it lets
    // the reaction planner set up a save or sets his guard position between the ball and the goal.
    {keeper_positioning, mfn::step_keeper_positioning},
    // The codes the keeper's planning and positioning give him with his target (the crossing
    // point, the hold, the narrowing of the angle, the crossing of a ground pass, the rush, the
    // back-to-line and restart places): his positioning again, so that on the frames the team
    // logic leaves his code as it is he plans anew and keeps a target of his planning, where the
    // formation zone would pull him out of his goal every other frame. The planning's stance code
    // 42, which the reception decision gives an outfield receiver too, keeps the target the giver
    // set.
    {29, mfn::step_keeper_positioning},
    {37, mfn::step_keeper_positioning},
    {53, mfn::step_keeper_positioning},
    {99, mfn::step_keeper_positioning},
    {100, mfn::step_keeper_positioning},
    {107, mfn::step_keeper_positioning},
    {129, mfn::step_keeper_positioning},
    {131, mfn::step_keeper_positioning},
    {match_tables::held_target_behaviour, mfn::do_nothing_behaviour},
    // Code 0 keeps the target its giver set: the keeper's planning stands him on his own position
    // with it, the kick-off placement leaves every player on his kick-off spot with it, and the
    // goal, the foul scene and the end of an action record hand it out with the player where he
    // is; the team logic gives a released player his next code on the following frame.
    {0, mfn::do_nothing_behaviour},
    // The walk back to the formation zone of the image's action records.
    {zone_walk_behaviour, mfn::take_formation_zone},
    {uncapped_zone, mfn::take_formation_zone_uncapped},
    // The walk-off at a period's end (the scene module's break record).
    {support::period_break_behaviour, mfn::take_formation_zone},
    // The team in possession's chaser of its own pass: the loose-ball chaser names the receiver a
    // rated pass marked (the ball's word +0x8C) with code 7, and the open-play driver gives 7 to
    // the passer who goes for the return pass; both go for the ball, so 7 takes the team's pass
    // point the pass wrote and meets the ball when waiting there no longer fits.
    {7, mfn::receive_team_pass},
    // The team in possession: the wide outlets, the midfield by the ball's x, the attacking
    // midfielder and winger, the option, the holding forwards, the overlapping runners and the
    // wide focus, the designated receivers.
    {8, mfn::take_compressed_zone},
    {10, mfn::take_compressed_zone_on_wing},
    {12, mfn::take_wide_spot},
    {13, mfn::take_compressed_zone_inside_ball},
    {14, mfn::take_support_spot_beside_ball},
    {15, mfn::take_formation_zone_uncapped},
    {16, mfn::take_wide_spot},
    {17, mfn::hold_behind_ball_line_or_zone},
    {18, mfn::take_formation_zone_narrow},
    {19, mfn::take_set_piece_attack_spot},
    {46, mfn::take_set_piece_attack_spot},
    {44, mfn::receive_pass_as_designated_receiver},
    {62, mfn::receive_team_pass},
    {57, mfn::take_formation_zone_uncapped},
    // The team without the ball: the pressers, the ball-side cover, zone and man marking, the
    // cover of the line to goal, the first and second closers, the step-up behind the ball, the
    // runner's marker, the kicker's follower and the receiver's marker.
    {20, mfn::press_ball_carrier},
    {21, mfn::press_ball_carrier},
    {22, mfn::take_compressed_zone_inside_ball},
    {23, mfn::close_down_from_position},
    {26, mfn::mark_assigned_opponent},
    {55, mfn::mark_assigned_opponent_tight},
    {28, mfn::cut_line_to_goal},
    {47, mfn::take_zone_ahead_of_rear_line},
    {48, mfn::guard_ball_figure},
    {56, mfn::hold_behind_ball_line},
    {35, mfn::intercept_figure_run},
    {146, mfn::track_assigned_opponent},
    {147, mfn::mark_receiving_point},
    // The chasers of a loose or flying ball: the meeting run and its variants.
    {24, mfn::target_ball_at_height_1_4},
    {25, mfn::run_to_ball_meeting_step},
    {32, mfn::target_ball_at_reach_height},
    {38, mfn::run_to_meeting_step_then_guard},
    {43, mfn::target_ball_low_then_guard},
    {50, mfn::target_ball_for_receiver},
    {54, mfn::target_ball_before_height_25},
    {58, mfn::run_to_ball_meeting_step},
    {59, mfn::run_to_meeting_step_bent},
    {60, mfn::target_ball_at_random_height},
    {61, mfn::run_to_ball_meeting_step},
    {128, mfn::run_to_ball_meeting_step},
    {130, mfn::target_ball_at_height_1_4},
    {133, mfn::run_to_ball_meeting_step},
    {134, mfn::guard_goal_side_when_ball_slow},
    {148, mfn::target_ball_at_reach_height},
    // Restarts: the throw-in receivers and guards, the corner's markers and spots, the goal
    // cover, the thrower's walk back onto the pitch, the scene after a goal.
    {27, mfn::take_throw_in_spot},
    // Code 30 keeps the restart place its giver set: the restart set-up runs each player's
    // routine once to set his target and then gives him 30, and the throw-in guard and the
    // players moved clear of a fouled player get it with their target.
    {30, mfn::do_nothing_behaviour},
    {31, mfn::mark_receiving_point},
    {36, mfn::take_wide_spot},
    {40, mfn::take_spot_on_ball_circle},
    {41, mfn::take_set_piece_run_spot},
    {52, mfn::walk_onto_pitch},
    {90, mfn::do_nothing_behaviour},
    {132, mfn::guard_goal_line},
    {149, mfn::take_compressed_zone_on_wing},
    // Code 151 is the penalty's spots: each frame of the penalty the set-ups of both sides send
    // their players to the spot records with 151 and the spot's point for target, and the player
    // goes there until he has arrived (then 0). Its routine keeps that target, as 30's does.
    {151, mfn::do_nothing_behaviour},
    // The short-corner helper: at a corner the team in possession gives 94 to the team-mate the
    // taker calls over (the first-ranked team-mate, named when the taker toggles the short corner)
    // while the set-piece timer is young. Its routine is the place on the corner's own side, 49 in
    // from the goal line and 69 in from the touchline, about 85 from the corner: the nearest of
    // the corner's fixed places a short pass can reach, out of the run-up (at the flag) and the
    // goal-mouth places the defence takes.
    {94, mfn::place_at_corner_defence_far},
};

// ---- Team logic ------------------------------------------------------------------------------
// The man-marking pairs drawn at match start (main segment data): the candidate marker slots,
// entry i names slot i + 1 (every outfield player may be drawn).
inline constexpr uint32_t marker_slot_entries = 10;
// The marking slots: entry i names slot i + 1, every outfield player may mark.
inline constexpr uint32_t marking_slot_count = 10;
// The play phases in which man marking is allowed: open play, corners and free kicks.
inline constexpr uint8_t marking_phases[] = {0, 4, 5, 6, 7};
inline constexpr uint32_t marking_phase_count = 16;
// The set-piece lanes drawn for each team: the ten lanes, the middle one twice (eleven entries),
// then a twelfth byte the draw copies but never takes.
inline constexpr uint8_t lane_entries[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 0};
// The lanes' x at depth 350, 60 apart across the pitch, and at depth 489, the goal line, half as
// wide (a run along a lane narrows towards the goal).
inline constexpr int16_t lane_x_350(uint32_t k) { return static_cast<int16_t>(-270 + 60 * static_cast<int32_t>(k)); }
inline constexpr int16_t lane_x_489(uint32_t k) { return static_cast<int16_t>(lane_x_350(k) / 2); }
// Each formation splits the drawn lanes after its fourth entry (the back four's lanes first).
inline constexpr uint8_t formation_split = 3;
inline constexpr uint32_t formation_count_entries = 20;
// The forward runners by strategy: with a split of 3 a strategy's count of 6 sends two runners.
inline constexpr int8_t runner_count_by_strategy = 6;
inline constexpr uint32_t strategies = 24;
// The roles that may run forward: the full backs, the forwards and the wide midfielders.
inline constexpr uint8_t runner_role[roles] = {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
// The followers' and the receiver markers' level masks (against a player's cycle bits): more
// players follow at a higher level.
inline constexpr uint16_t level_mask(uint32_t level) { return static_cast<uint16_t>((1u << (2 * level + 2)) - 1); }
inline constexpr uint32_t levels = 8;
// A new presser presses for 12 frames before the team may name another.
inline constexpr int32_t press_cooldown = 12;
// A direct free kick given against a side within 250 of its own goal line (its line on the ball
// at -250 or deeper) is the near free kick, with a wall; farther out it is the far one.
inline constexpr int32_t free_kick_line = 250;
// The limit of a behaviour's target {upper z, lower z, upper x, lower x}: the pitch inside the
// lines.
inline constexpr float target_limit[4] = {499.0f, -499.0f, 341.0f, -341.0f};
// Marking: a class-2 marker keeps half of his distance beyond 100 of the ball's x on each side;
// the marking distance falls from 20 at 250 from the goal to 10 at the goal (0.004 a unit of ten).
inline constexpr double marking_width_factor = 0.5, marking_distance_factor = 0.004;

// ---- Plan makers (match frame) ---------------------------------------------------------------
// The hold distance's random range by decision row (levels 0..4): a longer hold at a higher level.
inline constexpr int16_t hold_distance_ranges[5] = {20, 30, 40, 50, 60};
// The pass roll's extra range by decision row (levels 0..4): the roll is drawn below 100 plus it,
// so a lower level orders fewer of its passes; the highest level rolls below the rule's 100 alone.
inline constexpr int16_t pass_roll_range[5] = {25, 20, 15, 10, 5};
// A teammate counts as in line within 0.3 radians; the hold direction and the goalkeeper's kick
// without a receiver turn the other team's goal-to-ball angle by half a turn, towards that goal.
inline constexpr double teammate_in_line_angle = 0.3, upfield_turn = 3.14159265358979323846;
// The receiver and turn plans (match frame): the turn plan's target lies an eighth of a turn off
// the steering on the side it turns to (right, left); the turn plan turns 30 to 60 degrees (the
// base of 30 plus the rule's random 30); the turn towards space steps back (-2) while the heading
// lies within a quarter turn of the ball's reference angle, forward (+2) beyond it.
inline constexpr double turn_target_offset[2] = {3.14159265358979323846 / 4, 3.14159265358979323846 / 4};
inline constexpr double turn_plan_offset_base = 3.14159265358979323846 / 6;
inline constexpr double space_heading_limit = 3.14159265358979323846 / 2;
// The executor's shot-chance delay (code 49) by the player's style bits (0..3): the random range
// of the frames a player waits on before he shoots, 4 for the quickest style to 10 for the most
// patient.
inline constexpr uint8_t shot_delay_ranges[4] = {4, 6, 8, 10};
// The support rectangle of a team attacking +z (and -z) {upper z, lower z, upper x, lower x}: the
// width of the penalty area in front of the goal it attacks.
inline constexpr float support_rect_plus_z[4] = {509.0f, 300.0f, 200.0f, -200.0f};
inline constexpr float support_rect_minus_z[4] = {-300.0f, -509.0f, 200.0f, -200.0f};
// The penalty areas {upper z, lower z, upper x, lower x}: 164 deep from the goal line, 200 to each
// side of the goal's middle. The team command's rectangles are the goalkeeper's own area: side
// 0's when its side bit is clear (its goal at +z), side 1's when set (its goal at -z).
inline constexpr float penalty_area_goal_plus_z[4] = {509.0f, 345.0f, 200.0f, -200.0f};
inline constexpr float penalty_area_goal_minus_z[4] = {-345.0f, -509.0f, 200.0f, -200.0f};

// ---- Tactics module: the pass option tables ---------------------------------------------------
// Option words (the tactics module's filter bits): 0x2 the first candidate, 0x4 a random one, 0x8
// at least 50 from the ball, 0x10 across the pitch, 0x20 at least 200 from the ball, 0x40 on the
// ball's side, 0x100 level or ahead, 0x200 at least 250 from the ball, 0x8000 onside.
inline constexpr uint16_t first = 0x2, any = 0x4, off_ball = 0x8, across = 0x10, far = 0x20, ball_side = 0x40,
                          ahead = 0x100, farther = 0x200, onside = 0x8000;
struct option_entry {
    uint16_t roles, options;
};
struct option_rows {
    options::option_table table;
    option_entry entries[4];
};
inline constexpr option_rows option_tables[] = {
    // The goalkeeper's throw and first pass: the full backs, the centre backs, then the midfield.
    {options::keeper_throw,
     {{full_backs, any | off_ball}, {centre_backs, any | off_ball}, {midfield, any | far}, {forwards, any | far}}},
    {options::keeper_first, {{full_backs, first | off_ball}, {midfield, any | far}}},
    {options::keeper_repeat, {{centre_backs, first}, {full_backs, first}}},
    // The back line: wide, ahead, deep into the other half, short.
    {options::back_wide, {{wide_midfield, any | ball_side}, {full_backs, any | ball_side}, {midfield, any | off_ball}}},
    {options::back_ahead, {{midfield, any | ahead}}},
    {options::line_deep, {{forwards, any | ahead}, {midfield, any | ahead}, {wide_midfield, any | ball_side}}},
    {options::back_short, {{defenders, first | off_ball}}},
    // The midfield.
    {options::midfield_across, {{midfield, any | across}}},
    {options::midfield_first, {{forwards, any | ahead}, {wide_midfield, any | ahead}}},
    {options::wide_first, {{forwards, any | ahead}, {centre_midfield, any}}},
    {options::midfield_long, {{forwards, any | farther}, {wide_midfield, any | far}}},
    {options::midfield_far, {{forwards, any | far}, {wide_midfield, any | far}}},
    {options::midfield_second, {{midfield, any | off_ball}}},
    {options::midfield_ahead, {{forwards, any | ahead | onside}, {wide_midfield, any | ahead}}},
    {options::midfield_centre, {{centre_midfield, any | off_ball}, {forwards, any | ahead}}},
    {options::midfield_back, {{defenders, any | off_ball}}},
    // The forwards.
    {options::forward_first, {{forwards, any | onside}, {wide_midfield, any | ahead}}},
    {options::forward_last, {{midfield, any | off_ball}}},
    {options::forward_ahead, {{forwards, any | ahead | onside}, {wide_midfield, any | onside}}},
    {options::forward_long, {{forwards, any | farther}}},
    {options::forward_second, {{forwards, any | off_ball}}},
    {options::forward_pressed, {{midfield, first | off_ball}}},
    {options::centre_forward,
     {{forwards, any | onside}, {wide_midfield, any | ahead}, {centre_midfield, any | off_ball}}},
    // The fallbacks, the deep passes, the direct passes and the ordered pass: anyone free.
    {options::fallback_first, {{outfield, any | off_ball}}},
    {options::fallback_last, {{outfield, first}}},
    {options::deep_first, {{forwards, any | onside}}},
    {options::deep_second, {{wide_midfield, any | ahead}}},
    {options::fallback_long, {{outfield, any | farther}}},
    {options::direct, {{forwards, any | onside}, {wide_midfield, any | onside}}},
    {options::wide_direct, {{wide_midfield, any | ball_side}}},
    {options::ordered_pass, {{outfield, any | off_ball}}},
};

// ---- Open-play module -----------------------------------------------------------------------
// Angles are the match's bearings: 0 towards +z, growing towards +x, kept in (0, 2 pi].
inline constexpr double pi = 3.14159265358979323846;
inline constexpr uint32_t team_levels = 6, strategy_bytes = 22;
// The off-ball step's row of each team level: the speed of a figure out of its cover window; the
// first frames after a kick or a change of play in which the figures run faster (20 and 20, with
// an arrival radius of 20, 40 once figure and ball player are settled); the frames after which a
// marker closes in (sooner at a higher level); and the slow-down of a figure ahead of the ball and
// of a close marker ahead of it (100 and 40 from the target, from a run of 1.6 and 1.8 down to 1.0).
struct level_row {
    float uncovered_speed;
    uint16_t fast_run_play_frames, fast_run_kick_frames, marking_play_frames, marking_kick_frames;
    int16_t fast_run_radius, settled_radius;
    uint16_t ahead_slow_down;
    float ahead_speed, ahead_min_speed;
    uint16_t marking_slow_down;
    float marking_speed, marking_min_speed;
};
inline constexpr level_row level_row_of(uint32_t level) {
    const uint16_t sooner = static_cast<uint16_t>(20 * level);
    return {1.8f + 0.08f * static_cast<float>(level),
            20,
            20,
            static_cast<uint16_t>(200 - sooner),
            static_cast<uint16_t>(160 - sooner),
            20,
            40,
            100,
            1.6f,
            1.0f,
            40,
            1.8f,
            1.0f};
}
// No challenge is tried while the point lies in the challenger's own penalty area (the team whose
// side bit is clear defends the goal at +z); the challenge threshold's addend by the setting byte.
inline constexpr uint32_t challenge_threshold_addend[3] = {0, 32, 64};
// The tackle chances by level (against 0..7 and 0..8 of the ball player's random bits).
inline constexpr uint8_t tackle_from_behind_limit[team_levels] = {1, 1, 2, 2, 3, 3};
inline constexpr uint8_t sliding_holder_tackle_limit[team_levels] = {2, 3, 4, 5, 6, 7};
// The team pass plan is allowed in the own half at every strategy.
inline constexpr uint8_t own_half_pass = 1;
// The playing rectangle of plan points {upper z, lower z, upper x, lower x}: inside the lines.
inline constexpr float plan_point_rect[4] = {499.0f, -499.0f, 341.0f, -341.0f};
// The ball-holder decision: wide of goal beyond 0.45 off the goal axis; a figure that may take on
// keeps the ball near the goal below 400; the lowest ball heights of a reception (lower at a
// higher level); the act-now threshold (higher at a higher level, 10 more with the ball).
inline constexpr double wide_of_goal_angle = 0.45;
inline constexpr int16_t take_on_depth = 400;
inline constexpr int16_t reception_min_height[team_levels] = {20, 19, 18, 17, 16, 15};
inline constexpr uint16_t act_threshold_base[team_levels] = {40, 50, 60, 70, 80, 90};
inline constexpr uint16_t act_threshold_addend_with_ball = 10;
// The dribble-turn: within pi/4 of the opponent a turn of up to 2 pi / 3 either way off the facing,
// farther a turn of up to 3 pi / 4 either way off the opponent's bearing.
inline constexpr double dribble_turn_window = pi / 4, dribble_turn_facing_offset = -2 * pi / 3,
                        dribble_turn_bearing_offset = -3 * pi / 4;
// The facing windows of meeting the ball, of meeting a loose ball and of close marking take every
// facing (the gap to the ball bearing is at most pi).
inline constexpr double every_facing = 3.2;
// The challenger search: the random mode's chance by level, the bounds of a challenge from the
// front (B1 below B2: 0.79 and 1.57 in the own half, 0.35 and 0.79 beyond it), the turn of a
// figure in action 13 or 8, the closing-in bounds.
inline constexpr int16_t random_challenge_chance[team_levels] = {20, 30, 40, 50, 60, 70};
inline constexpr double challenge_bounds[4] = {pi / 4, pi / 2, 0.35, pi / 6};
inline constexpr double closing_in_bounds[3] = {pi / 6, pi / 4, 0.35};
// The escape turns in pairs by the sense of the turn (0.35, 0.4, 0.3, 0.5), the bearing bound of
// the bearing-based escape (2.6) and the last pair (0.6).
inline constexpr double escape_offsets[11] = {0.35, 0.35, 0.4, 0.4, 0.3, 0.3, 0.5, 0.5, 2.6, 0.6, 0.6};
// The free lane's offsets, the move allowances by style bits, the plan's speed window, the
// pressure score by level, the side sector (within pi/3 either side of +z, towards the near
// touch line), the side-step, swerve and feint offsets, the moves by style bits (8 the plain
// take-on), the two nearest opponents' bound, the heading windows (the diagonal quarters), the
// largest deviation from the plan, the repeat bound, the side limits (heading within pi/2 of the
// attacked goal) and the step's facing bound.
inline constexpr double free_lane_offset = 0.35;
inline constexpr uint16_t move_allowance[4] = {3, 4, 5, 6};
inline constexpr double plan_angle_speed_window = pi / 6;
inline constexpr uint16_t pressure_score_base[team_levels] = {40, 50, 60, 70, 80, 90};
inline constexpr double side_sector_minus_x = 2 * pi - pi / 3, side_sector_plus_x = pi / 3;
inline constexpr double side_step_offset = pi / 6, swerve_offset = 0.26, feint_offset = 0.7;
inline constexpr uint16_t moves_by_style[4] = {8, 1, 2, 5};
inline constexpr double near_pair_angle = pi / 6;
inline constexpr double side_heading_windows[4] = {3 * pi / 4, pi / 4, 5 * pi / 4, 7 * pi / 4};
inline constexpr double plan_deviation_limit = pi / 3, repeat_angle_bound = 0.35;
inline constexpr double side_limits[4] = {pi / 2, 3 * pi / 2, pi / 2, 3 * pi / 2};
inline constexpr double step_facing_bound = pi / 6;
// The off-ball step: a challenge only facing the ball (its gap to the ball bearing above pi/2); the
// pressing chance by level; the marker's block and reach angles; the unseen move limits by trait
// class; the cover window's gate and its two windows (the figure to either side of the ball);
// the close-marking frame limit by level; the facing window of no tackle from behind (within
// pi/4 of +z); the turn of a ball-less challenge (half a turn: from the ball's bearing of the
// figure to the figure's way to the ball).
inline constexpr double challenge_facing_limit = pi / 2;
inline constexpr int16_t pressing_chance_base[team_levels] = {8, 12, 16, 20, 24, 28};
inline constexpr double marking_block_angle = 2 * pi / 3, marking_reach_angle = pi / 4;
inline constexpr int16_t unseen_move_limit[4] = {64, 96, 128, 160};
inline constexpr double cover_gate_limit = 0.1;
inline constexpr double cover_windows[4] = {5 * pi / 6, pi / 6, 11 * pi / 6, 7 * pi / 6};
inline constexpr int16_t close_marking_frame_limit[team_levels] = {60, 70, 80, 90, 100, 110};
inline constexpr double tackle_facing_window[2] = {0.0, pi / 4};
inline constexpr double loose_challenge_turn = pi;

// ---- The blocks ------------------------------------------------------------------------------
inline void put_rect(blocks& b, uint32_t section, uint32_t vram, const float (&rect)[4]) {
    for (uint32_t i = 0; i < 4; i++) {
        b.f32(section, vram + 4 * i, rect[i]);
    }
}

inline void put_roles_and_behaviours(blocks& b) {
    for (uint32_t line = 0; line < std::size(line_position_bits); line++) {
        b.u16(match_initialisation, mram::line_position_bits.addr + 2 * line, line_position_bits[line]);
    }
    for (uint32_t role = 0; role < roles; role++) {
        b.u16(main_segment, mram::position_flags_by_index.addr + 2 * role, role_bit(role));
        b.u16(match_logic, mram::position_default_behaviour.addr + 2 * role, default_behaviour[role]);
        b.u8(match_logic, mram::runner_roles.addr + role, runner_role[role]);
    }
    for (uint32_t code = 0; code < mram::behaviour_code_count; code++) {
        b.u32(set_pieces, mram::behaviour_table.addr + 4 * code, mfn::take_formation_zone.addr.vram);
    }
    for (const behaviour_row& row : behaviour_rows) {
        b.u32(set_pieces, mram::behaviour_table.addr + 4 * row.code, row.routine.addr.vram);
    }
    // The restarts' own codes (the walk to the restart spot, the second taker's place).
    for (const match_tables::table_row& row : match_tables::behaviour_rows) {
        b.u32(set_pieces, mram::behaviour_table.addr + 4 * row.id, row.routine.addr.vram);
    }
}

// The throw-in's take-over record (set-piece section data): the team-mate who takes the throw over
// walks to the restart spot and takes the ball there as the thrower, as the first thrower's own
// record has it.
inline void put_throw_in_take_over(blocks& b) {
    for (uint32_t i = 0; i < std::size(match_tables::throw_in_record_words); i++) {
        b.u32(set_pieces, mram::throw_in_taker_record + 4 * i, match_tables::throw_in_record_words[i]);
    }
}

inline void put_team_logic(blocks& b) {
    for (uint32_t i = 0; i < marker_slot_entries; i++) {
        b.u8(main_segment, us::kernel::ram::marker_slot_list + i, static_cast<uint8_t>(i + 1));
    }
    for (uint32_t i = 0; i < marking_slot_count; i++) {
        b.u32(match_logic, mram::marking_slots.addr + 4 * i, i + 1);
    }
    for (uint32_t phase = 0; phase < marking_phase_count; phase++) {
        bool on = false;
        for (const uint8_t p : marking_phases) {
            on = on || p == phase;
        }
        b.u8(match_logic, mram::marking_phases.addr + phase, on ? 1 : 0);
    }
    b.bytes(match_logic, mram::lane_entries, {std::begin(lane_entries), std::end(lane_entries)});
    for (uint32_t k = 0; k < mram::set_piece_lanes; k++) {
        b.u16(match_logic, mram::set_piece_lane_x_350.addr + 2 * k, static_cast<uint16_t>(lane_x_350(k)));
        b.u16(match_logic, mram::set_piece_lane_x_489.addr + 2 * k, static_cast<uint16_t>(lane_x_489(k)));
    }
    for (uint32_t i = 0; i < formation_count_entries; i++) {
        b.u8(match_logic, mram::formation_counts.addr + i, formation_split);
    }
    for (uint32_t i = 0; i < strategies; i++) {
        b.u8(match_logic, mram::runner_counts.addr + i, static_cast<uint8_t>(runner_count_by_strategy));
    }
    for (uint32_t level = 0; level < levels; level++) {
        b.u16(match_logic, mram::follower_level_masks.addr + 2 * level, level_mask(level));
        b.u16(match_logic, mram::receiver_marker_level_masks.addr + 2 * level, level_mask(level));
    }
    b.u32(main_segment, mram::press_cooldown.addr, static_cast<uint32_t>(press_cooldown));
    b.u32(main_segment, mram::free_kick_distance.addr, static_cast<uint32_t>(free_kick_line));
    put_rect(b, match_logic, mram::target_limit_rect, target_limit);
    b.f64(match_logic, mram::marking_width_factor_right.addr, marking_width_factor);
    b.f64(match_logic, mram::marking_width_factor_left.addr, marking_width_factor);
    b.f64(match_logic, mram::marking_distance_factor.addr, marking_distance_factor);
}

inline void put_plan_data(blocks& b) {
    for (uint32_t i = 0; i < std::size(hold_distance_ranges); i++) {
        b.u16(match_frame, mram::hold_distance_ranges.addr + 2 * i, static_cast<uint16_t>(hold_distance_ranges[i]));
    }
    b.f64(match_frame, mram::teammate_in_line_angle.addr, teammate_in_line_angle);
    b.f64(match_frame, mram::hold_direction_turn.addr, upfield_turn);
    b.f64(match_frame, mram::keeper_plan_turn.addr, upfield_turn);
    for (uint32_t i = 0; i < mram::turn_target_offsets.count; i++) {
        b.f64(match_frame, mram::turn_target_offsets.addr + 8 * i, turn_target_offset[i]);
    }
    static_assert(std::size(pass_roll_range) == mram::pass_roll_ranges.count);
    for (uint32_t i = 0; i < mram::pass_roll_ranges.count; i++) {
        b.u16(match_frame, mram::pass_roll_ranges.addr + 2 * i, static_cast<uint16_t>(pass_roll_range[i]));
    }
    b.f64(match_frame, mram::turn_plan_offset_base.addr, turn_plan_offset_base);
    b.f64(match_frame, mram::space_heading_limit.addr, space_heading_limit);
    for (uint32_t i = 0; i < mram::delay_ranges.count; i++) {
        b.u8(match_frame, mram::delay_ranges.addr + i, shot_delay_ranges[i]);
    }
    put_rect(b, match_frame, mram::support_rect_plus_z, support_rect_plus_z);
    put_rect(b, match_frame, mram::support_rect_minus_z, support_rect_minus_z);
    put_rect(b, motion_library, mram::team_command_rect_side_0, penalty_area_goal_plus_z);
    put_rect(b, motion_library, mram::team_command_rect_side_1, penalty_area_goal_minus_z);
    put_rect(b, motion_library, mram::penalty_area_plus_z, penalty_area_goal_plus_z);
    put_rect(b, motion_library, mram::penalty_area_minus_z, penalty_area_goal_minus_z);
}

inline void put_option_tables(blocks& b) {
    for (const option_rows& rows : option_tables) {
        for (uint32_t i = 0; i < rows.table.entries; i++) {
            const uint32_t at = rows.table.addr + options::option_entry_bytes * i;
            b.u16(tactics_module, at, rows.entries[i].roles);
            b.u16(tactics_module, at + 2, rows.entries[i].options);
        }
    }
}

inline void put_open_play_data(blocks& b) {
    const uint32_t m = open_play_module;
    for (uint32_t level = 0; level < team_levels; level++) {
        const level_row row = level_row_of(level);
        const uint32_t at = mram::open_play_level_rows + 40 * level;
        b.f32(m, at + 0x00, row.uncovered_speed);
        b.u16(m, at + 0x04, row.fast_run_play_frames);
        b.u16(m, at + 0x06, row.fast_run_kick_frames);
        b.u16(m, at + 0x08, row.marking_play_frames);
        b.u16(m, at + 0x0A, row.marking_kick_frames);
        b.u16(m, at + 0x0C, static_cast<uint16_t>(row.fast_run_radius));
        b.u16(m, at + 0x0E, static_cast<uint16_t>(row.settled_radius));
        b.u16(m, at + 0x10, row.ahead_slow_down);
        b.f32(m, at + 0x14, row.ahead_speed);
        b.f32(m, at + 0x18, row.ahead_min_speed);
        b.u16(m, at + 0x1C, row.marking_slow_down);
        b.f32(m, at + 0x20, row.marking_speed);
        b.f32(m, at + 0x24, row.marking_min_speed);
        b.u8(m, mram::tackle_from_behind_limits.addr + level, tackle_from_behind_limit[level]);
        b.u8(m, mram::sliding_holder_tackle_limits.addr + level, sliding_holder_tackle_limit[level]);
        b.u16(m, mram::reception_min_heights.addr + 2 * level, static_cast<uint16_t>(reception_min_height[level]));
        b.u16(m, mram::act_threshold_bases.addr + 2 * level, act_threshold_base[level]);
        b.u16(m, mram::random_challenge_chances.addr + 2 * level,
              static_cast<uint16_t>(random_challenge_chance[level]));
        b.u16(m, mram::pressure_score_bases.addr + 2 * level, pressure_score_base[level]);
        b.u16(m, mram::pressing_chance_bases.addr + 2 * level, static_cast<uint16_t>(pressing_chance_base[level]));
        b.u16(m, mram::close_marking_frame_limits.addr + 2 * level,
              static_cast<uint16_t>(close_marking_frame_limit[level]));
    }
    put_rect(b, m, mram::challenge_area_minus_z, penalty_area_goal_plus_z);
    put_rect(b, m, mram::challenge_area_plus_z, penalty_area_goal_minus_z);
    for (uint32_t i = 0; i < std::size(challenge_threshold_addend); i++) {
        b.u32(m, mram::challenge_threshold_addends.addr + 4 * i, challenge_threshold_addend[i]);
    }
    for (uint32_t st = 0; st < strategy_bytes; st++) {
        b.u8(m, mram::own_half_pass_by_strategy.addr + st, own_half_pass);
        b.u16(m, mram::take_on_depth_by_strategy.addr + 2 * st, static_cast<uint16_t>(take_on_depth));
        b.u16(m, mram::act_threshold_addends.addr + 2 * (strategy_bytes + st), act_threshold_addend_with_ball);
    }
    put_rect(b, m, mram::plan_point_rect, plan_point_rect);
    const auto f64s = [&](uint32_t at, const double* v, uint32_t n) {
        for (uint32_t i = 0; i < n; i++) {
            b.f64(m, at + 8 * i, v[i]);
        }
    };
    b.f64(m, mram::wide_of_goal_angle.addr, wide_of_goal_angle);
    b.f64(m, mram::dribble_turn_window.addr, dribble_turn_window);
    b.f64(m, mram::dribble_turn_facing_offset.addr, dribble_turn_facing_offset);
    b.f64(m, mram::dribble_turn_bearing_offset.addr, dribble_turn_bearing_offset);
    b.f64(m, mram::ball_meeting_window.addr, every_facing);
    f64s(mram::challenge_bounds.addr, challenge_bounds, 4);
    f64s(mram::escape_offsets.addr, escape_offsets, 11);
    f64s(mram::closing_in_bounds.addr, closing_in_bounds, 3);
    b.f64(m, mram::free_lane_offset_minus.addr, free_lane_offset);
    b.f64(m, mram::free_lane_offset_plus.addr, free_lane_offset);
    for (uint32_t i = 0; i < 4; i++) {
        b.u16(m, mram::move_allowances.addr + 2 * i, move_allowance[i]);
        b.u16(m, mram::moves_by_style.addr + 2 * i, moves_by_style[i]);
        b.u16(m, mram::unseen_move_limits.addr + 2 * i, static_cast<uint16_t>(unseen_move_limit[i]));
    }
    b.f64(m, mram::plan_angle_speed_window.addr, plan_angle_speed_window);
    b.f64(m, mram::side_sector_minus_x.addr, side_sector_minus_x);
    b.f64(m, mram::side_sector_plus_x.addr, side_sector_plus_x);
    b.f64(m, mram::side_step_offset.addr, side_step_offset);
    b.f64(m, mram::swerve_offset.addr, swerve_offset);
    b.f64(m, mram::feint_offset.addr, feint_offset);
    b.f64(m, mram::near_pair_angle.addr, near_pair_angle);
    f64s(mram::side_heading_windows.addr, side_heading_windows, 4);
    b.f64(m, mram::plan_deviation_limit.addr, plan_deviation_limit);
    b.f64(m, mram::repeat_angle_bound.addr, repeat_angle_bound);
    f64s(mram::side_limits.addr, side_limits, 4);
    b.f64(m, mram::step_facing_bound.addr, step_facing_bound);
    b.f64(m, mram::challenge_facing_limit.addr, challenge_facing_limit);
    b.f64(m, mram::marking_block_angle.addr, marking_block_angle);
    b.f64(m, mram::marking_reach_angle.addr, marking_reach_angle);
    b.f64(m, mram::loose_ball_facing_window.addr, every_facing);
    b.f64(m, mram::cover_gate_limit.addr, cover_gate_limit);
    f64s(mram::cover_windows.addr, cover_windows, 4);
    f64s(mram::tackle_facing_window.addr, tackle_facing_window, 2);
    b.f64(m, mram::loose_challenge_turn.addr, loose_challenge_turn);
    b.f64(m, mram::close_marking_facing_window.addr, every_facing);
}

// Every block of the match play data.
inline std::vector<data_block> match_play_blocks() {
    blocks b;
    put_roles_and_behaviours(b);
    put_team_logic(b);
    put_plan_data(b);
    put_option_tables(b);
    put_open_play_data(b);
    put_throw_in_take_over(b);
    return b.take();
}

} // namespace synthetic_image::match_play
