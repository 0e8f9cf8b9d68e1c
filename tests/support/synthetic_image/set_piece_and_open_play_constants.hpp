#pragma once
// Match constants of the synthetic release-A image in the 0x801D.... range: the set pieces' free-kick
// walls, corner reaction and restart taker's angles, and the open play's thresholds by level,
// width flags, behaviour-script offsets, kick angles and turn limits. Each value is the image's
// choice, taken from what the reading routine does with it; the comment beside each says why.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::open_play_constants {

namespace mram = us::match::ram;
using synthetic_image::data_rom;
using synthetic_image::put_data_f64;
using synthetic_image::put_data_u32;


inline constexpr double pi = std::numbers::pi;

// The free-kick wall: its line lies across the line from the ball to the goal (a quarter
// turn), and the size factor is 1.0, the most the rule allows.
inline void put_free_kick_walls(support::RomBuilder& rom) {
    put_data_f64(rom, mram::wall_turn.addr, pi / 2);
    put_data_f64(rom, mram::wall_size_scale.addr, 1.0);
    // The goal-line wall: five players spread evenly across the goal mouth, 12 apart.
    put_data_u8s(rom, mram::goal_line_wall_x.addr,
            {static_cast<uint8_t>(-24), static_cast<uint8_t>(-12), 0, 12, 24});
}

// The corner-variant reaction: frames before the presser is re-assigned, by level; a little
// shorter for better teams, all well above 0 so the count must run first.
inline void put_corner_reaction_delays(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::corner_reaction_delays.addr, {60, 54, 48, 42, 36, 36, 36, 36});
}

// The loose-ball challenger's reaction delays by team level (0 to 4; a higher level reacts
// sooner): the frames a team holding back adds to its base delay before it challenges a kick of
// types 25-29. Each is a few frames, short beside the touch timer's run, so every level challenges.
inline void put_challenger_reaction_delays(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::reaction_delays.addr, {4, 3, 2, 2, 1});
}

// The challenger's touch-timer limits by team level (0 to 4): past the rule's other tests, the
// chosen challenger goes for the ball once the touch timer is above his level's limit and holds
// off until then (a shot deep into his half sends him at once). A few frames, fewer for a better
// team, short beside the timer's run, so every level goes for the ball soon after the touch.
inline void put_deep_timer_limits(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::deep_timer_limits.addr, {3, 2, 2, 1, 1});
}

// The strong-footed taker's offset angle (a tenth of a turn) and the walk back's angle window
// around the way onto the pitch (about 17 degrees).
inline void put_restart_taker_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::strong_taker_offset.addr, pi / 5);
    put_data_f64(rom, mram::walk_back_angle.addr, 0.3);
}

// The pursuit's faster run: a rival's cycle value modulo 11 must exceed the level's byte, and
// the frames since the last touch stay below the second byte. Better levels (higher index)
// get the faster run more often and for longer; the top levels share the last values.
inline void put_pursuit_thresholds(support::RomBuilder& rom) {
    put_data_u8s(rom, mram::pursuit_cycle_threshold.addr, {9, 8, 7, 6, 5, 5, 5, 5});
    put_data_u8s(rom, mram::pursuit_counter_threshold.addr, {12, 16, 20, 24, 28, 28, 28, 28});
}

// Width flags OR-ed into bits 0x30 of a wide player's flag word, by width mode d (rows of
// three) and by the formation side s (x negative: first row): 0x10 on the left, 0x20 on the
// right, both for the widest mode, so each pick gives a different word.
inline void put_width_flags(support::RomBuilder& rom) {
    for (uint32_t s = 0; s < 2; s++) {
        const uint32_t side = s == 0 ? 0x10 : 0x20;
        const uint32_t row[3] = {side, side, 0x30};
        for (uint32_t d = 0; d < 3; d++) {
            put_data_u32(rom, mram::width_flags.addr + 4 * d + 12 * s, row[d]);
        }
    }
}

// The behaviour scripts: a recorded turn step of a sixteenth of a half turn, and the facing
// offsets towards the designated figure (an eighth of a turn), the focus figure (a quarter)
// and the ball bearing (a half: facing away from the ball).
inline void put_behaviour_script_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::record_turn_step.addr, pi / 16);
    put_data_f64(rom, mram::designated_facing_offset.addr, pi / 4);
    put_data_f64(rom, mram::focus_facing_offset.addr, pi / 2);
    put_data_f64(rom, mram::ball_facing_offset.addr, pi);
}

// The offenders' gathering: the view looks back at the point from the far side (a half turn),
// and the gathering group stands a quarter turn round from the point's direction.
inline void put_gathering_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::view_angle_offset.addr, pi);
    put_data_f64(rom, mram::gathering_offset.addr, pi / 2);
}

// Kick animations: side 0 takes the wide row above 0.5; a kick within 0.2 of straight ahead
// is a straight one.
inline void put_kick_animation_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::kick_angle_side_0.addr, 0.5);
    put_data_f64(rom, mram::kick_angle_side_1.addr, -0.5);
    put_data_f64(rom, mram::kick_angle_by_side_0.addr, -1.2);
    put_data_f64(rom, mram::kick_angle_by_side_1.addr, 1.2);
    put_data_f64(rom, mram::kick_angle_wide_a.addr, 0.5);
    put_data_f64(rom, mram::kick_angle_wide_b.addr, 0.6);
    put_data_f64(rom, mram::kick_angle_straight.addr, 0.2);
    // The touch sequence's reach, divided by the size (17.5 for a figure of standard size): 10.
    put_data_f64(rom, mram::touch_reach.addr, 175.0);
}

// The kick animation tables' rows (the run-up, the start of the kick, the one after contact): one
// animation id for each row, the same in its three columns, every row's its own, so that the
// animation a kicker plays names his kick's family and row. The ids are the image's choice: from
// 300 up, passing over every id another routine starts or tests by number (the keeper's stance
// 449, his dive 482, the kick's own turn test 484, the curve step's 490 and the figures' own 666
// to 687 among them), all of them playing the one shared script, whose contact and release marks
// the kicks run by. With one id to a row a kick plays its animation from the run-up through the
// contact without a restart of the script, the timing the shared script gives every kick.
inline constexpr uint16_t named_animation_ids[] = {
    309, 317, 318, 333, 334, 339, 340, 343, 344, 354, 368, 371, 372, 373, 376, 380, 408, 409, 412, 416, 417,
    427, 449, 451, 457, 459, 460, 461, 463, 479, 482, 484, 486, 487, 490, 504, 526, 527, 528, 542, 543, 544,
    545, 546, 547, 548, 549, 551, 552, 553, 560, 562, 564, 566, 569, 570, 590, 602, 603, 604, 610, 615, 616,
    617, 624, 626, 627, 630, 631, 635, 636, 637, 641, 655, 662, 663, 664, 665};
enum class kick_family { b, c, a };
inline constexpr uint32_t kick_family_rows[] = {mram::kick_table_b_rows, mram::kick_table_c_rows,
                                                mram::kick_table_a_rows};
inline constexpr uint32_t kick_family_tables[] = {mram::kick_table_b.addr, mram::kick_table_c.addr,
                                                  mram::kick_table_a.addr};
// The animation of row `row` of a family's table (each of its three columns).
inline constexpr uint16_t kick_row_animation(kick_family family, uint32_t row) {
    uint32_t n = row;
    for (uint32_t f = 0; f < static_cast<uint32_t>(family); f++) {
        n += kick_family_rows[f];
    }
    uint16_t id = 300;
    for (uint32_t skipped = 0;; id++) {
        bool named = false;
        for (const uint16_t x : named_animation_ids) {
            named = named || x == id;
        }
        if (!named && skipped++ == n) {
            return id;
        }
    }
}
static_assert(kick_row_animation(kick_family::a, mram::kick_table_a_rows - 1) < 666,
              "the kick rows' ids end before the figures' own animations");
inline void put_kick_animation_tables(support::RomBuilder& rom) {
    for (const kick_family family : {kick_family::b, kick_family::c, kick_family::a}) {
        const uint32_t f = static_cast<uint32_t>(family);
        std::vector<uint8_t> bytes;
        for (uint32_t row = 0; row < kick_family_rows[f]; row++) {
            const uint16_t id = kick_row_animation(family, row);
            for (uint32_t column = 0; column < 3; column++) {
                bytes.push_back(static_cast<uint8_t>(id >> 8));
                bytes.push_back(static_cast<uint8_t>(id));
            }
        }
        rom.put(data_rom(kick_family_tables[f]), bytes);
    }
}

// The step turn's run animation by speed class (the run it hands over to once its turn is done):
// the image's choice, id 1 for every class. The image's runs, stops and turns all play one
// standard run (its locomotion tables below name id 1 too), and 1 is the other id of the
// locomotion selector's standard group (0 and 1), so a figure that leaves the step turn runs on under the
// same rule as every other runner, whatever its class.
inline constexpr uint16_t standard_run_animation = 1;
inline void put_run_animations_by_class(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::run_animation_by_class.addr,
                  {standard_run_animation, standard_run_animation, standard_run_animation, standard_run_animation});
}

// The locomotion choosers' tables: the image's choice, the standard run (id 1) for every class
// and sector, the sector tables' mirror bit clear. The image has one standard run and plays the
// shared script for every id, so its runs, stops, turns, sector and dribble runs and idle
// variants all keep a figure in the locomotion selector's standard group (0 and 1, family 0),
// under one rule; id 0 would do the same, and 1 is the group's id that is not zero, as the step
// turn's run by class is. The alternating turns are none (0xFFFF) for every class: the image's
// figures play no running stride, from which alone they are asked for.
inline constexpr uint16_t no_alternating_turn = 0xFFFF;
inline void put_locomotion_animations(support::RomBuilder& rom) {
    const auto fill = [&rom](uint32_t table, uint32_t count, uint16_t id) {
        for (uint32_t i = 0; i < count; i++) {
            put_data_s16s(rom, table + 2 * i, {static_cast<int16_t>(id)});
        }
    };
    for (const auto& t : {mram::stop_animations, mram::side_turn_animations, mram::free_run_animations,
                          mram::spot_turn_animations, mram::tired_run_animations, mram::dribble_run_animations,
                          mram::pressed_dribble_run_animations, mram::tired_dribble_run_animations,
                          mram::running_turn_animations, mram::dribble_turn_animations}) {
        fill(t.addr, t.count, standard_run_animation);
    }
    for (const auto& t : {mram::outfield_facing_sector_animations, mram::keeper_facing_sector_animations,
                          mram::sprint_heading_sector_animations, mram::heading_sector_animations}) {
        fill(t.addr, t.count, standard_run_animation);
    }
    fill(mram::idle_variant_animations.addr, mram::idle_variant_animations.count, standard_run_animation);
    for (const auto& t : {mram::alternating_turn_animations, mram::alternating_turn_animations_odd}) {
        fill(t.addr, t.count, no_alternating_turn);
    }
}

// Doubles of the section's data, each at its address.
inline void put_data_doubles(support::RomBuilder& rom, std::initializer_list<std::pair<uint32_t, double>> doubles) {
    for (const auto& [at, value] : doubles) {
        put_data_f64(rom, at, value);
    }
}

// The cycle length of each base animation, in frames: the image's choice, the shared script's 24
// for every base animation. Every script of the image plays the engine's animation 0 (the shared
// one) or 1 (the thrower's hands), each 24 frames at one frame a frame, so a dribbler's other
// foot leads from frame 12 on, and a keeper landing from a jump plays his landing to frame 23
// before he takes up his next stance.
inline constexpr uint8_t base_animation_frames = 24;
inline void put_cycle_lengths(support::RomBuilder& rom) {
    rom.put(data_rom(mram::cycle_lengths.addr), std::vector<uint8_t>(mram::cycle_lengths.count, base_animation_frames));
}

// The tired standing figure's two breath animations, the image's choice: ids of the shared script
// that no routine starts, tests or groups by number.
inline constexpr int16_t breath_animation_ids[mram::breath_animations.count] = {125, 126};
inline void put_breath_animations(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::breath_animations.addr, {breath_animation_ids[0], breath_animation_ids[1]});
}

// The ball handlers' rating scales and turns, the image's choice: the side kicks' and the
// back-heel's rating parts of their frame steps at their full weight (1.0; the image's rating
// steps after them are 0, so their frames run at their base steps whatever the rating); a shot's
// second touch runs on faster once the kick turned more than an eighth of a turn off the facing;
// the second touch's angle a right angle off the facing, to the right plain and to the left
// mirrored.
inline void put_ball_handler_scales(support::RomBuilder& rom) {
    put_data_doubles(rom, {{mram::quick_side_kick_rating_scale.addr, 1.0},
                           {mram::slow_side_kick_rating_scale.addr, 1.0},
                           {mram::back_heel_rating_scale.addr, 1.0},
                           {mram::shot_run_on_turn.addr, pi / 4},
                           {mram::second_touch_angle.addr, -pi / 2},
                           {mram::second_touch_angle_mirrored.addr, pi / 2}});
}

// The standing turns, the image's choice: a figure in the 0x2 stance starts its turn
// (29) once the look-at angle is more than a sixteenth of a turn off its facing and stands again
// (143) once within the plain turn's pi/20; the look-at of modes 9 and 10 a twelfth of a turn
// past the figure it looks at.
inline void put_standing_turn_limits(support::RomBuilder& rom) {
    put_data_doubles(rom, {{mram::stance_turn_end_limit.addr, pi / 20},
                           {mram::stance_turn_start_limit.addr, pi / 8},
                           {mram::look_at_designated_turn.addr, pi / 6},
                           {mram::look_at_focus_turn.addr, pi / 6}});
}

// The turn of the first-ranked figure of a restart (in action 4) that faces away from the ball, the
// image's choice: more than a third of a whole turn (120 degrees) between its facing and the
// ball's bearing. With the threshold 0 every such figure facing the least off the ball was given
// action 85; the image's action table still gives that action the default standing step.
inline void put_facing_away_threshold(support::RomBuilder& rom) {
    put_data_f64(rom, mram::facing_away_threshold.addr, 2 * pi / 3);
}

// The curve step's speed curve by frame of its animation (490): the image's choice, a short step
// that picks up to 1.2 by frame 8 and dies away to a stand by frame 20, within the shared
// script's 24 frames, after which the figure stands (the last record's 0.0 holds). The first
// record's 0.1 is the step's first push. Records {key, value}.
struct curve_key {
    uint8_t key;
    float value;
};
inline constexpr curve_key step_curve_keys[mram::step_curve_records] = {
    {0, 0.1f}, {2, 0.5f}, {4, 0.9f}, {6, 1.1f}, {8, 1.2f}, {10, 1.1f},
    {12, 0.9f}, {14, 0.6f}, {16, 0.4f}, {18, 0.2f}, {20, 0.0f}};
template <uint32_t Count>
inline void put_keyed_curve(support::RomBuilder& rom, const us::rom_table<8, Count>& table, const curve_key (&keys)[Count]) {
    for (uint32_t i = 0; i < Count; i++) {
        const uint32_t at = table.address_of(i);
        put_data_u32(rom, at, uint32_t{keys[i].key} << 24);
        put_data_f32(rom, at + 4, keys[i].value);
    }
}
inline void put_step_curve(support::RomBuilder& rom) { put_keyed_curve(rom, mram::step_curve, step_curve_keys); }

// The curve kick's speed curve by frame of its animation, scaled by 3.4 where it is read: the
// image's choice, the run-up at 1.7 a frame (0.5) easing to 0.7 at the strike (the shared script's
// contact at frame 8, release at 16), then a follow-through that dies away to a stand by frame 22,
// within the script's 24 frames. Its keys rise to 22 and the step curve after it starts again at
// 0, where the curve's scan stops.
inline constexpr curve_key curve_kick_curve_keys[mram::curve_kick_curve.count] = {
    {0, 0.5f}, {4, 0.45f}, {8, 0.3f}, {12, 0.25f}, {16, 0.2f}, {18, 0.15f}, {20, 0.1f}, {21, 0.05f}, {22, 0.0f}};
inline void put_curve_kick_curve(support::RomBuilder& rom) {
    put_keyed_curve(rom, mram::curve_kick_curve, curve_kick_curve_keys);
}

// The special moves' data, the image's choice. The drag-back's speed curves by frame of its
// animation, scaled by its frame step where they are read: the forward curve pulls the ball back,
// the figure stepping back (negative) until the kick frame (28 for 460, 30 for 459) and running
// on out of the turn after it; the sideways curve carries him a little off the line while he
// turns. Each curve's keys rise past frame 44, the last frame the handler reads (its move ends
// above 43), and the last record's value holds beyond them.
inline constexpr curve_key drag_back_460_forward_keys[mram::drag_back_460_move_records] = {
    {0, -0.2f}, {4, -0.5f}, {8, -0.6f}, {12, -0.5f}, {16, -0.4f}, {20, -0.3f},
    {24, -0.1f}, {28, 0.0f}, {32, 0.3f}, {36, 0.6f}, {40, 0.8f}, {48, 1.0f}};
inline constexpr curve_key drag_back_460_sideways_keys[mram::drag_back_460_move_records] = {
    {0, 0.05f}, {4, 0.1f}, {8, 0.2f}, {12, 0.3f}, {16, 0.3f}, {20, 0.2f},
    {24, 0.1f}, {28, 0.0f}, {32, 0.0f}, {36, 0.0f}, {40, 0.0f}, {48, 0.0f}};
inline constexpr curve_key drag_back_459_forward_keys[mram::drag_back_459_move_records] = {
    {0, -0.2f}, {3, -0.4f}, {6, -0.6f}, {10, -0.6f}, {14, -0.5f}, {18, -0.4f}, {22, -0.2f},
    {26, -0.1f}, {30, 0.0f}, {34, 0.3f}, {38, 0.6f}, {42, 0.8f}, {48, 1.0f}};
inline constexpr curve_key drag_back_459_sideways_keys[mram::drag_back_459_move_records] = {
    {0, 0.05f}, {3, 0.1f}, {6, 0.2f}, {10, 0.3f}, {14, 0.4f}, {18, 0.3f}, {22, 0.2f},
    {26, 0.1f}, {30, 0.0f}, {34, 0.0f}, {38, 0.0f}, {42, 0.0f}, {48, 0.0f}};
// The turn curves, {frame key, value} halfword pairs in thousandths of a radian (the curve turn's
// scale 0.001), read from (0, 0) before the first: the figure turns most in the middle of the move and not at all once the ball is
// played, the wider drag-back (459) the more; their last key (60) lies past every frame the move
// reaches, so the curve's reader always finds one.
inline constexpr int16_t drag_back_460_turn_pairs[2 * mram::drag_back_460_turn_pairs] = {
    4, 15, 8, 30, 16, 60, 24, 30, 32, 0, 60, 0};
inline constexpr int16_t drag_back_459_turn_pairs[2 * mram::drag_back_459_turn_pairs] = {
    4, 20, 8, 40, 16, 80, 24, 40, 32, 0, 44, 0, 60, 0};
inline constexpr double curve_turn_scale = 0.001;
// The drag-back turns away by 459 from an opponent more than a quarter turn off the line behind
// the figure when he is more than 30 away, or more than three eighths of a turn off it at any
// distance.
inline constexpr double drag_back_near_turn = pi / 2, drag_back_far_turn = 3 * pi / 4;
// The feint's five animations and the look and turn's first two: ids of the image's own that no
// routine starts, tests or groups by number, each playing the shared script. The third look and
// turn is the tired figure's dribble run of the slowest class, which starts there (the locomotion
// tables write it). The look and turn faces half a turn off the ball's bearing: the figure looks
// at the ball and turns his back on it.
inline constexpr uint16_t feint_animation_ids[mram::feint_animations.count] = {645, 646, 647, 648, 649};
inline constexpr uint16_t look_turn_animation_ids[] = {628, 629};
static_assert(mram::look_turn_animations.addr + 2 * std::size(look_turn_animation_ids) ==
              mram::tired_dribble_run_animations.addr);
inline constexpr double look_turn_offset = pi;
inline void put_special_moves(support::RomBuilder& rom) {
    put_keyed_curve(rom, mram::drag_back_460_forward, drag_back_460_forward_keys);
    put_keyed_curve(rom, mram::drag_back_460_sideways, drag_back_460_sideways_keys);
    put_keyed_curve(rom, mram::drag_back_459_forward, drag_back_459_forward_keys);
    put_keyed_curve(rom, mram::drag_back_459_sideways, drag_back_459_sideways_keys);
    for (uint32_t i = 0; i < std::size(drag_back_460_turn_pairs); i++) {
        put_data_s16s(rom, mram::drag_back_460_turn.addr + 2 * i, {drag_back_460_turn_pairs[i]});
    }
    for (uint32_t i = 0; i < std::size(drag_back_459_turn_pairs); i++) {
        put_data_s16s(rom, mram::drag_back_459_turn.addr + 2 * i, {drag_back_459_turn_pairs[i]});
    }
    put_data_f64(rom, mram::curve_turn_scale.addr, curve_turn_scale);
    put_data_f64(rom, mram::drag_back_near_turn.addr, drag_back_near_turn);
    put_data_f64(rom, mram::drag_back_far_turn.addr, drag_back_far_turn);
    for (uint32_t i = 0; i < std::size(feint_animation_ids); i++) {
        put_data_s16s(rom, mram::feint_animations.addr + 2 * i, {static_cast<int16_t>(feint_animation_ids[i])});
    }
    for (uint32_t i = 0; i < std::size(look_turn_animation_ids); i++) {
        put_data_s16s(rom, mram::look_turn_animations.addr + 2 * i, {static_cast<int16_t>(look_turn_animation_ids[i])});
    }
    put_data_f64(rom, mram::look_turn_offset.addr, look_turn_offset);
}

// The short handlers' turns, the image's choice: the turn back (the ball more than a right angle
// behind the facing) turns the figure round, its heading half a turn off the facing; the turn
// away from the marker leaves the marker 120 degrees off the new facing, on either side, and turns
// at a twelfth of the whole turn a frame, so that it is done by frame 12 of its 24; the turn
// animation (255) leaves the figure facing a right angle off, one way plain and the other way
// mirrored.
inline constexpr double turn_back_heading_offset = 3.14159265358979;
inline constexpr double marker_turn_offset = 2.0943951023932; // 2 pi / 3
inline constexpr double marker_turn_rate = 1.0 / 12.0;
inline constexpr double turn_animation_turn = 1.5707963267949; // pi / 2
inline void put_short_handler_turns(support::RomBuilder& rom) {
    put_data_f64(rom, mram::turn_back_offset.addr, turn_back_heading_offset);
    put_data_f64(rom, mram::marker_turn_mirrored.addr, marker_turn_offset);
    put_data_f64(rom, mram::marker_turn_plain.addr, marker_turn_offset);
    put_data_f64(rom, mram::marker_turn_rate.addr, marker_turn_rate);
    put_data_f64(rom, mram::turn_animation_plain.addr, -turn_animation_turn);
    put_data_f64(rom, mram::turn_animation_mirrored.addr, turn_animation_turn);
}

// Animation ids of the image's own for the ball actions' and the juggle's tables: ids that no
// routine starts, tests or groups by number (none of them is in a locomotion group, a play-out
// handler's or a kick row's), every one playing the shared script (its contact mark at frame 8,
// its release at 16, its end at 24), so that an action's animation names its table, row and
// entry.
inline constexpr uint16_t spare_animation_ids[] = {571, 572, 573, 574, 575, 577, 580, 581, 583, 584, 586,
                                                   591, 593, 594, 597, 598, 599, 607, 612, 618, 619, 620,
                                                   621, 622, 689, 690, 691, 692, 693, 694, 697, 698, 699};
inline constexpr uint32_t turn_animation_first = 0;
inline constexpr uint32_t challenge_animation_first = turn_animation_first + mram::turn_animation_table.count;
inline constexpr uint32_t kick_out_animation_first = challenge_animation_first + mram::challenge_animation_table.count;
inline constexpr uint32_t juggle_animation_first = kick_out_animation_first + mram::kick_out_animation_table.count;
static_assert(juggle_animation_first + mram::request_16_animations.count == std::size(spare_animation_ids));
// The turn with the ball's animations by row (0 near the ball's path, 1 beyond 12 of it) and turn
// sector (0 straight on to 4 about turned), the challenge's five (0 and 1 from beside or behind
// the last toucher, 2 to 4 from in front of him), the lunge's kick-outs by variant (straight,
// side, front) and side (left, right, ahead), and the juggling touch's by trick index (0 the
// first touch, 1 to 6 the stick's tricks, 7 and 8 the button's): one id of its own each.
inline constexpr uint16_t turn_animation(uint32_t row, uint32_t sector) {
    return spare_animation_ids[turn_animation_first + mram::turn_sectors * row + sector];
}
inline constexpr uint16_t challenge_animation(uint32_t kind) {
    return spare_animation_ids[challenge_animation_first + kind];
}
inline constexpr uint16_t kick_out_animation(uint32_t i) { return spare_animation_ids[kick_out_animation_first + i]; }
inline constexpr uint16_t juggle_animation(uint32_t trick) { return spare_animation_ids[juggle_animation_first + trick]; }
// The frame of a challenge's run at which the challenger stops speeding up and brakes: after the
// shared script's contact mark (frame 8), sooner for the challenges from beside or behind (0 and
// 1), which go in low, than for those from in front.
inline constexpr uint16_t challenge_frame_marks[mram::challenge_kinds] = {10, 10, 12, 12, 12};
inline void put_u16s(support::RomBuilder& rom, uint32_t vram, uint32_t count, auto value_of) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; i++) {
        const uint16_t v = value_of(i);
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
    }
    rom.put(data_rom(vram), bytes);
}
inline void put_ball_action_animations(support::RomBuilder& rom) {
    put_u16s(rom, mram::turn_animation_table.addr, mram::turn_animation_table.count, [](uint32_t i) {
        return turn_animation(i / mram::turn_sectors, i % mram::turn_sectors);
    });
    put_u16s(rom, mram::challenge_animation_table.addr, mram::challenge_animation_table.count, challenge_animation);
    put_u16s(rom, mram::challenge_frame_marks.addr, mram::challenge_frame_marks.count,
             [](uint32_t i) { return challenge_frame_marks[i]; });
    put_u16s(rom, mram::kick_out_animation_table.addr, mram::kick_out_animation_table.count, kick_out_animation);
}
inline void put_juggle_animations(support::RomBuilder& rom) {
    put_u16s(rom, mram::request_16_animations.addr, mram::request_16_animations.count, juggle_animation);
}

// The run-and-slow action's speed drop at its slowing event, the image's choice: half a unit a
// frame off the run's speed (of at least 1.0), so it slows without stopping dead.
inline void put_run_slow_speed_drop(support::RomBuilder& rom) { put_data_f64(rom, mram::run_slow_speed_drop.addr, 0.5); }

// The sideways jump's speed curves by frame of its animation (11, the shared script's 24 frames),
// the image's choice: the loser of an aerial duel is carried off to the side, quickest as he
// leaves the ground and dying away by his landing, with a little drift forwards. Keys rise by 2
// to frame 24.
inline constexpr curve_key sideways_jump_forward_keys[mram::sideways_jump_curve_records] = {
    {0, 0.3f}, {2, 0.3f}, {4, 0.25f}, {6, 0.25f}, {8, 0.2f}, {10, 0.2f}, {12, 0.15f},
    {14, 0.1f}, {16, 0.1f}, {18, 0.05f}, {20, 0.05f}, {22, 0.0f}, {24, 0.0f}};
inline constexpr curve_key sideways_jump_side_keys[mram::sideways_jump_curve_records] = {
    {0, 0.8f}, {2, 0.8f}, {4, 0.7f}, {6, 0.6f}, {8, 0.5f}, {10, 0.4f}, {12, 0.3f},
    {14, 0.2f}, {16, 0.15f}, {18, 0.1f}, {20, 0.05f}, {22, 0.0f}, {24, 0.0f}};
inline void put_sideways_jump_curves(support::RomBuilder& rom) {
    put_keyed_curve(rom, mram::sideways_jump_forward_curve, sideways_jump_forward_keys);
    put_keyed_curve(rom, mram::sideways_jump_side_curve, sideways_jump_side_keys);
}

// The sharp turn with the ball turns the kick a quarter turn; the dribble's first-time touch
// starts when the turn exceeds 1.0.
inline void put_turn_with_ball_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::sharp_turn_kick_offset.addr, pi / 2);
    put_data_f64(rom, mram::dribble_first_time_turn.addr, 1.0);
}

// The setting value a release stores from the opposing team's level: around the 72 the other
// releases store, a little higher for each level.
inline void put_team_setting_values(support::RomBuilder& rom) {
    std::vector<uint8_t> settings;
    for (uint8_t level = 0; level < 16; level++) {
        settings.push_back(static_cast<uint8_t>(64 + 4 * level));
    }
    rom.put(data_rom(mram::team_setting_values.addr), settings);
}

// A contact record's extra angle is in degrees.
inline void put_contact_angle_unit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::contact_angle_unit.addr, pi / 180);
}

// A first-time strike near goal is a plain one when the facing is more than 1.0 off the goal.
inline void put_first_time_goal_turn(support::RomBuilder& rom) {
    put_data_f64(rom, mram::first_time_goal_turn.addr, 1.0);
}

// The loose-ball chaser's touch-timer thresholds by level 0-4, in frames: all above 2 (the
// rule takes 2 off), shorter for better teams, which react sooner.
inline void put_chaser_timer_thresholds(support::RomBuilder& rom) {
    put_data_s16s(rom, mram::chaser_timer_thresholds.addr, {24, 20, 16, 12, 8});
}

// The flagged ball's challenger: the limit the ball's value +0x24 is compared with.
inline void put_flagged_ball_height(support::RomBuilder& rom) {
    put_data_f64(rom, mram::flagged_ball_height.addr, 3.0);
}

// The reference of the chance values: a setting below the middle of the byte's range is
// lowered by as much again.
inline void put_chance_references(support::RomBuilder& rom) {
    put_data_f64(rom, mram::chance_reference.addr, 128.0);
    put_data_f64(rom, mram::team_threshold_reference.addr, 128.0);
}

// The bent run to the meeting step bends once the ball's curve differs from the bearing by
// more than 0.5; the target lies towards the attack within a quarter turn of its direction.
inline void put_meeting_run_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::meeting_bend_threshold.addr, 0.5);
    put_data_f64(rom, mram::attack_direction_limit.addr, pi / 2);
}

// The lunge runs straight ahead within 0.4 of the heading; the sidestep takes a side when the
// ball lies between 0.3 and 1.2 off the facing.
inline void put_lunge_and_sidestep_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::lunge_ahead_limit.addr, 0.4);
    put_data_f64(rom, mram::sidestep_angle_low.addr, 0.3);
    put_data_f64(rom, mram::sidestep_angle_high.addr, 1.2);
}

// A running figure takes his stride by the ball's side of his run (the heading sectors) while
// he faces within an eighth turn of where he runs; turned further, his stride is the plain one.
inline void put_heading_sector_facing_limit(support::RomBuilder& rom) {
    put_data_f64(rom, mram::heading_sector_facing_limit.addr, pi / 4);
}

// A passing dribbler is reacted to when he comes from more than 2.0 off his facing; the
// standing trap needs the ball more than 1.5 off the facing.
inline void put_reaction_angles(support::RomBuilder& rom) {
    put_data_f64(rom, mram::passing_dribbler_angle.addr, 2.0);
    put_data_f64(rom, mram::standing_trap_angle.addr, 1.5);
}

// Knocks and miscues: the ball leaves along the facing plus a random spread less the double;
// 5 degrees centres a spread of up to 10 degrees, a little wider for the tackle.
inline void put_knock_spreads(support::RomBuilder& rom) {
    put_data_f64(rom, mram::knock_spread.addr, 5 * pi / 180);
    put_data_f64(rom, mram::poke_miscue_spread.addr, 5 * pi / 180);
    put_data_f64(rom, mram::tackle_knock_spread.addr, 6 * pi / 180);
    put_data_f64(rom, mram::trap_miscue_spread.addr, 5 * pi / 180);
}

// A pushed-over figure turns a quarter turn, the other way when mirrored.
inline void put_push_turns(support::RomBuilder& rom) {
    put_data_f64(rom, mram::push_turn_plain.addr, pi / 2);
    put_data_f64(rom, mram::push_turn_mirrored.addr, -pi / 2);
}

// The flick-on leaves 1.0 faster than the player runs.
inline void put_flick_on_speed(support::RomBuilder& rom) {
    put_data_f64(rom, mram::flick_on_speed.addr, 1.0);
}

} // namespace synthetic_image::open_play_constants
