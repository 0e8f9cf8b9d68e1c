#pragma once
// Match constants of the synthetic release-A image in the 0x801D.... range: the set pieces' free-kick
// walls, corner reaction and restart taker's angles, and the open play's thresholds by level,
// width flags, behaviour-script offsets, kick angles and turn limits. Each value is the image's
// choice, taken from what the reading routine does with it; the comment beside each says why.
#include <cstdint>
#include <initializer_list>
#include <numbers>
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
