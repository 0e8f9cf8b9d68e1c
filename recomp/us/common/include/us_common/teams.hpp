#pragma once
// The team and player records every area shares: the 56-byte `player_data` of the player
// database, the 76-byte member records `team_player` inside the two sides' `team_record`s,
// the squad table, the edit teams kept in the save images, and the line-up arrays.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us {

constexpr uint32_t sides = 2;
constexpr uint32_t squad_members = 22;
constexpr uint32_t team_count = 114;     // team ids with a squad table entry
constexpr uint32_t database_teams = 106; // team ids 0-105 have player records
constexpr uint32_t pitch_slots = 11;     // slots 0-10 are on the pitch
constexpr uint32_t formation_count = 17;

struct player_data : record_view<player_data> {
    static constexpr uint32_t size = 56;
    using record_view::record_view;

    mem_ref<uint32_t> word_00() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> flags_04() const { return field<uint32_t, 0x04>(); }
    // One bit per position 1-9, bits 0x380 for position 10.
    mem_ref<uint16_t> position_bits() const { return field<uint16_t, 0x08>(); }
    // Bits 0-5: the squad byte (item 31); bits 6-15 a player number.
    mem_ref<uint16_t> half_0a() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> half_0c() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint8_t> packed_11() const { return field<uint8_t, 0x11>(); }
    mem_ref<uint8_t> appearance() const { return field<uint8_t, 0x14>(); }
    mem_ref<uint8_t> height_byte() const { return field<uint8_t, 0x2D>(); }
    mem_ref<uint8_t> build_byte() const { return field<uint8_t, 0x2E>(); }
    mem_ref<uint8_t> position_flags() const { return field<uint8_t, 0x33>(); }
    mem_ref<uint8_t> team_byte() const { return field<uint8_t, 0x34>(); }
    // Any byte of the record by offset, for the item tables.
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
};

// The 8-byte block of per-match values after a member's player data.
struct attribute_block : record_view<attribute_block> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
};

struct team_player : record_view<team_player> {
    static constexpr uint32_t size = 76;
    static constexpr uint32_t attributes_offset = 0x38;
    using record_view::record_view;

    player_data data() const { return player_data(rdram(), addr(), who()); }
    attribute_block attributes() const { return attribute_block(rdram(), addr() + attributes_offset, who()); }
    // Byte +61: the line-up mark bits 0x01, 0x02 and 0x04 (attribute block byte 5).
    mem_ref<uint8_t> marks() const { return field<uint8_t, 0x3D>(); }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
    // The match's reading of a member: skill flags, flags, ratings, level and stamina.
    mem_ref<uint32_t> skill_flags() const { return field<uint32_t, 0x00>(); }
    // The position set the team tactics count bits of; bit 15 of +0x0C marks a restricted player.
    mem_ref<uint16_t> position_set() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> restriction_half() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint32_t> match_flags() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint8_t> name_cue() const { return field<uint8_t, 0x0B>(); }
    // Rating bytes +0x20..+0x3B, by offset from +0x20.
    mem_ref<uint8_t> rating(uint32_t i) const { return element<uint8_t, 0x20, 28>(i); }
    mem_ref<uint8_t> foot_trait() const { return field<uint8_t, 0x2A>(); }
    mem_ref<uint8_t> wing_factor() const { return field<uint8_t, 0x31>(); }
    mem_ref<uint8_t> keeper_byte() const { return field<uint8_t, 0x33>(); }
    // Bits 5-7: the player's level.
    mem_ref<uint8_t> level_byte() const { return field<uint8_t, 0x3C>(); }
    // Bits 0x88: the player cannot come on or take a position.
    mem_ref<uint8_t> unavailable_bits() const { return field<uint8_t, 0x3A>(); }
    mem_ref<int32_t> stamina() const { return field<int32_t, 0x40>(); }
};

// A plan of the team plan block: what the figure the plan is for does next.
struct plan_record : record_view<plan_record> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    // Bit 0: the step ends when the figure faces the plan angle. Cleared whenever a plan point
    // is placed.
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x00>(); }
    // The runner's speed factor (2.28 by default, the holder's own for fast plans).
    mem_ref<float> speed_factor() const { return field<float, 0x04>(); }
    // The angle from the ball to the plan point.
    mem_ref<float> angle() const { return field<float, 0x08>(); }
    // 0 none; the match logic executes the codes.
    mem_ref<uint16_t> code() const { return field<uint16_t, 0x0C>(); }
    // Frames, steps or tries of the plan; 0 until the point is reached.
    mem_ref<uint16_t> count() const { return field<uint16_t, 0x0E>(); }
    mem_ref<int16_t> point_z() const { return field<int16_t, 0x10>(); }
    mem_ref<int16_t> point_x() const { return field<int16_t, 0x12>(); }
    // The point read as one word: 0 when the plan has none.
    mem_ref<uint32_t> point_word() const { return field<uint32_t, 0x10>(); }
};

// The team plan block (team_record +0xF00..+0xF7B): the plans of the computer's ball holder and
// the state the tactics and open-play modules and the match logic's plan makers and executor
// keep per team. The word after it (+0xF7C) is the team condition factor, no part of the plans.
struct ball_holder_plan : record_view<ball_holder_plan> {
    static constexpr uint32_t offset = 0xF00;
    static constexpr uint32_t size = 0x7C;
    static constexpr uint32_t move_notes = 4;
    using record_view::record_view;

    // The plan in hand: `plan_code`, `plan_count`, the point `plan_z`/`plan_x`, `plan_angle` and
    // `plan_speed_factor`.
    plan_record current() const { return plan_record(rdram(), addr(), who()); }
    // A copy of the plan in hand, or the follow-up plan the executor writes; support runs and
    // the held kick keep their state here too.
    plan_record saved_plan() const { return plan_record(rdram(), addr() + 0x14, who()); }
    // The figure the plan is about (the pass receiver); 0 for none.
    mem_ref<uint32_t> plan_partner() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint32_t> plan_flags() const { return field<uint32_t, 0x2C>(); }
    mem_ref<uint32_t> plan_flags_2() const { return field<uint32_t, 0x30>(); }
    // The step count of a movement of the plan; a planned set piece keeps its kick flight steps
    // (at most 19) here and its power steps in the turn count.
    mem_ref<uint16_t> plan_steps() const { return field<uint16_t, 0x34>(); }
    mem_ref<uint16_t> turn_count() const { return field<uint16_t, 0x36>(); }
    mem_ref<int16_t> holder_countdown() const { return field<int16_t, 0x38>(); }
    // The turn rate of a turn plan; the elevation a computer's chipped shot is kicked at.
    mem_ref<float> turn_rate() const { return field<float, 0x3C>(); }
    mem_ref<uint32_t> off_ball_requester() const { return field<uint32_t, 0x40>(); }
    // The steering angle a turn aims at; a set piece's spin or facing angle.
    mem_ref<float> turn_target() const { return field<float, 0x44>(); }
    // Move notes {u8 code, u8 figure id, u16 frame stamp, u32 angle}.
    mem_ref<uint8_t> note_code(uint32_t i) const { return element<uint8_t, 0x48, 8 * move_notes>(8 * i); }
    mem_ref<uint8_t> note_figure(uint32_t i) const { return element<uint8_t, 0x48, 8 * move_notes>(8 * i + 1); }
    mem_ref<uint16_t> note_stamp(uint32_t i) const { return element<uint16_t, 0x48, 4 * move_notes>(4 * i + 1); }
    mem_ref<uint32_t> note_angle(uint32_t i) const { return element<uint32_t, 0x48, 2 * move_notes>(2 * i + 1); }
    mem_ref<uint32_t> driven_figure() const { return field<uint32_t, 0x68>(); }
    mem_ref<int16_t> aggression_countdown() const { return field<int16_t, 0x6C>(); }
    mem_ref<int16_t> pressing_frames() const { return field<int16_t, 0x6E>(); }
    mem_ref<uint16_t> kicks_done() const { return field<uint16_t, 0x70>(); }
    // 0 when a plan is set; the executor marks its stages (it is also cleared when a plan
    // execution raised a request).
    mem_ref<uint16_t> plan_stage() const { return field<uint16_t, 0x74>(); }
    mem_ref<float> move_start_angle() const { return field<float, 0x78>(); }
};

// Bits of the plan flags (ball_holder_plan::plan_flags) that the tactics and open-play modules
// and the match logic share.
namespace plan_flags {
constexpr uint32_t kick_plan_armed = 0x1;
constexpr uint32_t turning_back = 0x2;
constexpr uint32_t button_mode = 0x4;
constexpr uint32_t request_waiting = 0x10;
// An uncontrolled figure of the team heads towards the end it attacks.
constexpr uint32_t heads_forward = 0x20;
constexpr uint32_t near_goal = 0x100;
constexpr uint32_t run_started = 0x200;
constexpr uint32_t run_ended = 0x400;
constexpr uint32_t one_two_planned = 0x800;
constexpr uint32_t answered = 0x1000;
// The cut-in plans set it too.
constexpr uint32_t area_plan_tried = 0x4000;
constexpr uint32_t hold_mode = 0x8000;
constexpr uint32_t support_run_armed = 0x10000;
constexpr uint32_t support_run = 0x20000;
// Also: the pass under pressure was ordered.
constexpr uint32_t return_pass_pair = 0x80000;
constexpr uint32_t close_challenge = 0x100000;
constexpr uint32_t new_decision = 0x200000;
// The next hold is shortened (and the bit cleared by it).
constexpr uint32_t short_hold = 0x400000;
constexpr uint32_t await_return_pass = 0x800000;
constexpr uint32_t dribble_turn = 0x1000000;
constexpr uint32_t keep_pressure = 0x2000000;
constexpr uint32_t steer_to_saved = 0x4000000;
constexpr uint32_t pressing_window = 0x8000000;
// A fast plan: the area dribble started, the holder runs at its own speed.
constexpr uint32_t area_dribble = 0x10000000;
constexpr uint32_t reception_bit = 0x20000000;
constexpr uint32_t control_request = 0x40000000;
constexpr uint32_t reception_pending = 0x80000000;
// The bits a fresh plan choice keeps.
constexpr uint32_t kept_by_new_plan = 0x4BFC1418;
} // namespace plan_flags
// Plan codes (ball_holder_plan::current().code() and the saved plan's), which the match logic's
// plan executor carries out, and which the tactics and open-play modules and the match logic's
// plan makers write.
namespace plan_code {
constexpr uint16_t pass = 1;
constexpr uint16_t stand = 2;
// Towards or into the goal: the run at goal, the cut-in and the shot.
constexpr uint16_t at_goal = 3;
constexpr uint16_t keeper_throw_wide = 4;
constexpr uint16_t keeper_throw = 5;
// Also the deep attack's cross from the wing point.
constexpr uint16_t hold_and_turn = 6;
// The executor's dodge past the blocker ahead.
constexpr uint16_t dodge = 9;
constexpr uint16_t carry = 10;
constexpr uint16_t forward_pass = 11;
constexpr uint16_t look_for_pass = 12;
constexpr uint16_t near_post_run = 14;
constexpr uint16_t support_turn = 15;
constexpr uint16_t byline_run = 16;
constexpr uint16_t direct_pass = 17;
constexpr uint16_t long_pass = 18;
constexpr uint16_t through_pass = 19;
// What a released pass leaves in the plan.
constexpr uint16_t pass_released = 20;
constexpr uint16_t down_the_wing = 21;
constexpr uint16_t through_run = 22;
constexpr uint16_t drive_into_box = 24;
constexpr uint16_t wide_run = 25;
constexpr uint16_t wing_cut_back = 27;
constexpr uint16_t midfield_run = 28;
// The follow-up dribbles the executor writes into the saved plan: on with the ball, the side
// step and the step after it, the swerve, the pressed dribble, the goalward dribble, the wait
// for a shot, the end of a shield and the end of a hold.
constexpr uint16_t dribble_on = 31;
constexpr uint16_t side_step = 33;
constexpr uint16_t after_side_step = 34;
constexpr uint16_t swerve = 37;
constexpr uint16_t pressed_dribble = 46;
constexpr uint16_t goalward_dribble = 48;
constexpr uint16_t shot_wait = 49;
constexpr uint16_t shield_end = 51;
constexpr uint16_t hold_end = 53;
constexpr uint16_t last_try = 41;
// The plans after a pass choice: the receiver's hold and run, and the turn plan.
constexpr uint16_t receiver_hold = 42;
constexpr uint16_t receiver_run = 43;
constexpr uint16_t turn = 44;
} // namespace plan_code
// Bits of the second flag word.
namespace plan_flags_2 {
constexpr uint32_t button_request_applied = 0x2;
// Cleared by a fresh plan choice.
constexpr uint32_t cleared_by_new_plan = 0x1C;
} // namespace plan_flags_2

struct team_record : record_view<team_record> {
    static constexpr uint32_t size = 4584;
    static constexpr uint32_t members_offset = 0x28;
    static constexpr uint32_t formations_offset = 0x7F4;
    static constexpr uint32_t formation_entry_size = 6;
    static constexpr uint32_t summary_size = 5;
    using record_view::record_view;

    mem_ref<uint8_t> team_id() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> formation_index() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint32_t> first_figure() const { return field<uint32_t, 0x18>(); }
    team_player member(uint32_t i) const {
        require_index(i, squad_members, "squad member", who());
        return team_player(rdram(), addr() + members_offset + team_player::size * i, who());
    }
    mem_ref<uint8_t> squad_source(uint32_t i) const { return element<uint8_t, 0x6B0, 2 * squad_members>(2 * i); }
    mem_ref<uint8_t> squad_index(uint32_t i) const { return element<uint8_t, 0x6B0, 2 * squad_members>(2 * i + 1); }
    mem_ref<uint8_t> squad_byte(uint32_t i) const { return element<uint8_t, 0x6B0, 2 * squad_members>(i); }
    mem_ref<uint8_t> order(uint32_t slot) const { return element<uint8_t, 0x6DC, squad_members>(slot); }
    // Entry `slot` of formation `block`.
    uint32_t formation_entry(uint32_t block, uint32_t slot) const {
        require_index(slot, pitch_slots, "formation slot", who());
        require_index(block, formation_count, "formation", who());
        return addr() + formations_offset + formation_entry_size * (slot + pitch_slots * block);
    }
    mem_ref<uint8_t> slot_byte(uint32_t i) const { return element<uint8_t, 0xE13, pitch_slots>(i); }
    mem_ref<uint8_t> byte_e3f() const { return field<uint8_t, 0xE3F>(); }
    // Non-zero: the team tactic is not updated.
    mem_ref<uint8_t> tactic_frozen() const { return field<uint8_t, 0xE01>(); }
    // The squad slots of the designated players 0-3; player 4's is +0xE48.
    mem_ref<uint8_t> designated_slot(uint32_t i) const { return element<uint8_t, 0xE43, 4>(i); }
    mem_ref<uint8_t> designated_slot_4() const { return field<uint8_t, 0xE48>(); }
    mem_ref<uint32_t> flags_ea4() const { return field<uint32_t, 0xEA4>(); }
    mem_ref<uint32_t> match_word() const { return field<uint32_t, 0xEA8>(); }
    mem_ref<uint8_t> summary(uint32_t member, uint32_t i) const {
        require_index(member, squad_members, "squad member", who());
        return element<uint8_t, 0xF84, summary_size * squad_members>(summary_size * member + i);
    }
    mem_ref<uint8_t> change_pair_byte(uint32_t i) const { return element<uint8_t, 0x11C0, 6>(i); }
    // The match's fields: sides, lists, lines, bearings and the figures the team names.
    mem_ref<uint8_t> set_piece_variant() const { return field<uint8_t, 0x02>(); }
    // The team tactic: its code (0 none), the candidate slot it came from (255 none), the ball
    // zone class of the last update and the updates since it was applied.
    mem_ref<uint8_t> tactic_code() const { return field<uint8_t, 0x03>(); }
    mem_ref<uint8_t> team_mode() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> tactic_slot() const { return field<uint8_t, 0x06>(); }
    mem_ref<uint8_t> tactic_zone() const { return field<uint8_t, 0x07>(); }
    mem_ref<uint8_t> side_index() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint8_t> chance() const { return field<uint8_t, 0x0A>(); }
    mem_ref<uint16_t> goals() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint16_t> shootout_goals() const { return field<uint16_t, 0x0E>(); }
    mem_ref<uint16_t> set_piece_side() const { return field<uint16_t, 0x10>(); }
    mem_ref<uint32_t> opponent_figures() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint32_t> opponent_team() const { return field<uint32_t, 0x24>(); }
    static constexpr uint32_t distance_list_offset = 0x6F4;
    static constexpr uint32_t position_list_offset = 0x79C;
    uint32_t distance_list() const { return addr() + distance_list_offset; }
    uint32_t position_list() const { return addr() + position_list_offset; }
    mem_ref<uint8_t> marking_snapshot(uint32_t i) const { return element<uint8_t, 0xD5E, 2 * pitch_slots>(i); }
    mem_ref<uint8_t> man_marked_slot(uint32_t k) const { return element<uint8_t, 0xE1E, pitch_slots>(k); }
    mem_ref<uint8_t> level() const { return field<uint8_t, 0xE47>(); }
    mem_ref<uint8_t> position_list_last() const { return field<uint8_t, 0xE49>(); }
    mem_ref<uint8_t> presser_candidate() const { return field<uint8_t, 0xE4A>(); }
    mem_ref<uint8_t> presser() const { return field<uint8_t, 0xE4B>(); }
    mem_ref<uint8_t> previous_presser() const { return field<uint8_t, 0xE4C>(); }
    mem_ref<int16_t> possession() const { return field<int16_t, 0xE88>(); }
    mem_ref<int16_t> ball_forward_z() const { return field<int16_t, 0xE8A>(); }
    mem_ref<int16_t> last_line() const { return field<int16_t, 0xE8C>(); }
    mem_ref<int16_t> second_possession() const { return field<int16_t, 0xE8E>(); }
    mem_ref<int16_t> reference_z() const { return field<int16_t, 0xE90>(); }
    // The second reference z: what a cross into the area the team defends aims at.
    mem_ref<int16_t> second_reference_z() const { return field<int16_t, 0xE92>(); }
    mem_ref<int16_t> forward_line() const { return field<int16_t, 0xE94>(); }
    // The other team's line offset, mirrored.
    mem_ref<int16_t> other_line_offset() const { return field<int16_t, 0xE9A>(); }
    mem_ref<int16_t> rear_line() const { return field<int16_t, 0xE9C>(); }
    mem_ref<int16_t> last_defender_z() const { return field<int16_t, 0xE9E>(); }
    mem_ref<int16_t> base_line() const { return field<int16_t, 0xEA0>(); }
    mem_ref<float> reference_ball_distance() const { return field<float, 0xEAC>(); }
    mem_ref<float> reference_ball_angle() const { return field<float, 0xEB0>(); }
    mem_ref<float> width_factor() const { return field<float, 0xEB4>(); }
    mem_ref<float> pull_factor() const { return field<float, 0xEB8>(); }
    mem_ref<float> depth_factor() const { return field<float, 0xEBC>(); }
    mem_ref<uint32_t> designated_figure() const { return field<uint32_t, 0xEC0>(); }
    mem_ref<uint32_t> flagged_ball_figure() const { return field<uint32_t, 0xEC4>(); }
    // Control switching: the rotation index into the control list (s16 entries, the low four bits a
    // control record, a negative entry its end), the goalkeeper control setting (non-zero lets a
    // human steer the goalkeeper, 2 also hands him to a controller at a penalty), the penalty
    // taker's figure index and the outfield players facing the play, ordered by key.
    static constexpr uint32_t facing_list_offset = 0x74C;
    uint32_t facing_list() const { return addr() + facing_list_offset; }
    mem_ref<uint16_t> control_rotation() const { return field<uint16_t, 0x12>(); }
    mem_ref<uint32_t> control_list() const { return field<uint32_t, 0x20>(); }
    mem_ref<uint8_t> keeper_control() const { return field<uint8_t, 0xE00>(); }
    mem_ref<uint8_t> penalty_taker_slot() const { return field<uint8_t, 0xE46>(); }
    mem_ref<uint32_t> designated_runner() const { return field<uint32_t, 0xEC8>(); }
    mem_ref<uint32_t> designated_receiver() const { return field<uint32_t, 0xED8>(); }
    mem_ref<int16_t> pass_point_z() const { return field<int16_t, 0xEDC>(); }
    mem_ref<int16_t> pass_point_x() const { return field<int16_t, 0xEDE>(); }
    // Set-piece timing bits; also the rotation of the slot numbering.
    mem_ref<uint16_t> timing_bits() const { return field<uint16_t, 0xEE4>(); }
    // The team's gathering point in a scene.
    mem_ref<int16_t> team_point_z() const { return field<int16_t, 0xEE8>(); }
    mem_ref<int16_t> team_point_x() const { return field<int16_t, 0xEEA>(); }
    mem_ref<uint16_t> tactic_age() const { return field<uint16_t, 0xEEC>(); }
    // Any byte of the record by offset, for the set-up routines' fixed fields.
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
    ball_holder_plan plan() const { return ball_holder_plan(rdram(), addr() + ball_holder_plan::offset, who()); }
    // The team condition factor the stamina drain scales by, and the team's sound index.
    mem_ref<float> team_factor() const { return field<float, 0xF7C>(); }
    // A computer substitution waiting for the match code: (position to vacate << 16) | bench position.
    mem_ref<uint32_t> substitution_request() const { return field<uint32_t, 0xF80>(); }
    mem_ref<uint8_t> sound_index() const { return field<uint8_t, 0x16>(); }
    // One 3-byte record per player index from +0xDBE; its first byte is the player's tally.
    mem_ref<uint8_t> tally(uint32_t k) const { return element<uint8_t, 0xDBE, 3 * 256>(3 * k); }
    // Team tactics: the six strategy entries kept split into value bits 0-5 and flag bits 6-7,
    // the running match time of each substitution, the kinds of change the computer decided
    // (changed flags) and those set off the team's default before a match (0x01 substitution,
    // 0x02 formation, 0x04 strategy, 0x08 marking), and the last formation, strategy and
    // marking changes with their times and scores. The team rating is the byte the match reads
    // as `chance`, the fielded count `byte_e3f`.
    mem_ref<uint8_t> strategy_value(uint32_t i) const { return element<uint8_t, 0xE03, 6>(i); }
    mem_ref<uint8_t> strategy_flags(uint32_t i) const { return element<uint8_t, 0xE09, 6>(i); }
    mem_ref<int16_t> substitution_time(uint32_t i) const { return element<int16_t, 0x11C6, 4>(i); }
    mem_ref<uint8_t> changed_flags() const { return field<uint8_t, 0x11D4>(); }
    mem_ref<uint8_t> off_default_flags() const { return field<uint8_t, 0x11D6>(); }
    mem_ref<uint16_t> formation_change_time() const { return field<uint16_t, 0x11D8>(); }
    mem_ref<int16_t> formation_score() const { return field<int16_t, 0x11DA>(); }
    mem_ref<int8_t> formation_kind() const { return field<int8_t, 0x11DC>(); }
    mem_ref<uint16_t> strategy_change_time() const { return field<uint16_t, 0x11DE>(); }
    mem_ref<int16_t> strategy_score() const { return field<int16_t, 0x11E0>(); }
    mem_ref<int8_t> strategy_index() const { return field<int8_t, 0x11E2>(); }
    mem_ref<uint16_t> marking_change_time() const { return field<uint16_t, 0x11E4>(); }
    mem_ref<uint8_t> marking_goals() const { return field<uint8_t, 0x11E6>(); }
    // The layout of formation `block`: its eleven position entries.
    uint32_t formation_layout(uint32_t block) const { return formation_entry(block, 0); }
    // Behaviour routines: the rear line's offset, the formation depth that maps onto the rear
    // line, the set-piece lanes of each set-piece slot with each lane's depth limit, and the
    // team's designated wide player.
    mem_ref<int16_t> rear_line_offset() const { return field<int16_t, 0xE96>(); }
    mem_ref<int16_t> reference_depth() const { return field<int16_t, 0xE98>(); }
    mem_ref<uint8_t> set_piece_lane(uint32_t s) const { return element<uint8_t, 0xE53, pitch_slots>(s); }
    mem_ref<uint8_t> set_piece_line_lane(uint32_t s) const { return element<uint8_t, 0xE5E, pitch_slots>(s); }
    mem_ref<int16_t> lane_depth_limit(uint32_t k) const { return element<int16_t, 0xE6A, 11>(k); }
    mem_ref<uint32_t> wide_player() const { return field<uint32_t, 0xED4>(); }
    // Run speeds: a team counter that lets a backward run go at full speed from 4.
    mem_ref<uint16_t> half_dbc() const { return field<uint16_t, 0xDBC>(); }
    // The behaviour handler's run thresholds by zone row, in possession and out of it.
    mem_ref<uint16_t> run_threshold_in(uint32_t i) const { return element<uint16_t, 0xEEE, 3>(i); }
    mem_ref<uint16_t> run_threshold_out(uint32_t i) const { return element<uint16_t, 0xEF6, 3>(i); }
    // Goalkeeping: the base level and levels A and B (0-12) redrawn at every release of the
    // ball, the narrowing countdown of the keeper's position, and the keeper's command slots (the
    // command, non-zero while one is to be carried out, and the one pending after it).
    mem_ref<uint8_t> keeper_base_level() const { return field<uint8_t, 0xE40>(); }
    mem_ref<uint8_t> keeper_level_a() const { return field<uint8_t, 0xE41>(); }
    mem_ref<uint8_t> keeper_level_b() const { return field<uint8_t, 0xE42>(); }
    mem_ref<uint8_t> keeper_narrowing_countdown() const { return field<uint8_t, 0xE50>(); }
    mem_ref<uint16_t> keeper_command() const { return field<uint16_t, 0xEE0>(); }
    mem_ref<uint16_t> keeper_pending_command() const { return field<uint16_t, 0xEE2>(); }
    // The four jump-meeting slots {u32 figure (0 free), s16 z, s16 x}.
    static constexpr uint32_t jump_meeting_slots_offset = 0xD74;
    static constexpr uint32_t jump_meeting_slot_count = 4;
    uint32_t jump_meeting_slot(uint32_t i) const {
        require_index(i, jump_meeting_slot_count, "jump-meeting slot", who());
        return addr() + jump_meeting_slots_offset + 8 * i;
    }
};

// One position of a formation layout; a layout is eleven, entry 0 the goalkeeper's.
struct formation_position : record_view<formation_position> {
    static constexpr uint32_t size = 6;
    static constexpr uint32_t layout_size = size * pitch_slots;
    using record_view::record_view;

    mem_ref<int16_t> along() const { return field<int16_t, 0x00>(); }
    // Stored negated in the teams' default layouts.
    mem_ref<int16_t> across() const { return field<int16_t, 0x02>(); }
    // Bits 0-5 the line (1 defence, 2 midfield, 3 attack, 0 the goalkeeper), bit 6 the line
    // pattern's mark, bit 7 the position flag.
    mem_ref<uint8_t> role_byte() const { return field<uint8_t, 0x04>(); }
    // 1-4 defence, 5-7 midfield, 8-10 attack.
    mem_ref<int8_t> role_code() const { return field<int8_t, 0x05>(); }
    uint32_t line() const { return role_byte() & 0x3F; }
    bool flagged() const { return (role_byte() & 0x80) != 0; }
};

// A team's 22 squad members as {source team id, player index}.
struct squad_entry : record_view<squad_entry> {
    static constexpr uint32_t size = 44;
    using record_view::record_view;

    mem_ref<uint8_t> source(uint32_t i) const { return element<uint8_t, 0, size>(2 * i); }
    mem_ref<uint8_t> index(uint32_t i) const { return element<uint8_t, 0, size>(2 * i + 1); }
    mem_ref<uint8_t> byte(uint32_t i) const { return element<uint8_t, 0, size>(i); }
};

struct edit_team_record : record_view<edit_team_record> {
    static constexpr uint32_t size = 1300;
    static constexpr uint32_t players_offset = 0x44;
    using record_view::record_view;

    // 0xFF marks an empty slot.
    mem_ref<uint8_t> marker(uint32_t i) const { return element<uint8_t, 0, squad_members>(i); }
    uint32_t player_address(uint32_t i) const {
        require_index(i, squad_members, "edit-team player", who());
        return addr() + players_offset + player_data::size * i;
    }
};

// The player editor's work area: the header bytes a slot takes and the player being edited.
struct player_edit_work : record_view<player_edit_work> {
    static constexpr uint32_t player_offset = 0x18;
    static constexpr uint32_t size = player_offset + player_data::size;
    using record_view::record_view;

    // 255 marks an empty slot.
    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> second_byte() const { return field<uint8_t, 0x03>(); }
    player_data player() const { return player_data(rdram(), addr() + player_offset, who()); }
};

// The layouts other areas rely on.
static_assert(player_data::size == 56 && team_player::size == 76 && team_record::size == 4584);
static_assert(plan_record::size == 20 && ball_holder_plan::offset + ball_holder_plan::size <= 0xF7C);
static_assert(squad_entry::size == 2 * squad_members && edit_team_record::size == 1300);
static_assert(team_player::attributes_offset == player_data::size);
static_assert(team_record::members_offset + squad_members * team_player::size == 0x6B0, "the squad pairs follow the members");
static_assert(team_record::formations_offset + formation_count * pitch_slots * team_record::formation_entry_size <= 0xE13);
// The match's two ordered lists of 11 keyed pairs lie between the squad pairs and the formations.
static_assert(team_record::distance_list_offset >= 0x6DC + squad_members && team_record::position_list_offset + 88 <= team_record::formations_offset);
static_assert(edit_team_record::players_offset + squad_members * player_data::size <= edit_team_record::size);

namespace ram {
constexpr record_pool<team_record, sides> team_records{0x801A80CC};
constexpr record_pool<squad_entry, team_count> squad_table{0x80127CC0};
static_assert(team_records.address_of(1) == 0x801A92B4 && squad_table.bytes == 5016);
// Database teams 0-105, 22 players each.
constexpr record_pool<player_data, database_teams * squad_members> player_database{0x801C2200};
constexpr uint32_t default_player_data = 0x80079F30; // teams 106-108 and players that do not exist
constexpr uint32_t team114_player_data = 0x80079F68;
constexpr uint32_t player23_data = 0x80130B00;
// The player editor's work area, whose player is `player23_data`.
constexpr uint32_t player_edit_work = player23_data - player_edit_work::player_offset;
// The five edit teams: one set inside each save image.
constexpr record_pool<edit_team_record, 5> edit_teams_image0{0x8016A0AC};
constexpr record_pool<edit_team_record, 5> edit_teams_image1{0x801719AC};
constexpr global<uint8_t> squad_source_byte{0x8013100D};
// Working line-ups: 22 member indices per side; their saved copies 44 bytes on.
constexpr global_array<uint8_t, sides * squad_members> lineups{0x801308B7};
constexpr global_array<uint8_t, sides * squad_members> saved_lineups{0x801308E3};
// Default squad order: 22 player indices per team.
constexpr uint32_t default_squad_order = 0x8007D020;
} // namespace ram

// The many pairs that run a per-side routine for side 0, then side 1.
inline void call_for_both_sides(const routine& r, fn_addr per_side) {
    r.call(per_side, uint8_t{0});
    r.call(per_side, uint8_t{1});
}

} // namespace us
