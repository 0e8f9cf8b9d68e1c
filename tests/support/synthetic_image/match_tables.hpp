#pragma once
// The match's handler tables of the synthetic release-A image: the figures' actions, the ball's
// states, the line officials' steps and the players' behaviours. Which id names which routine is
// cartridge data; the image names, for each id the figures take, the routine whose description
// fits what the action set-up and the handlers give that id, and for every other action id the
// standing figure's handler, which hands the figure on to an action of its own choosing. The
// kick-off placement gives the taker id 1: the image names the timed start for it, the scripted
// wait that signals the start and hands the taker over to the kick-off pass (the waiting
// kick-off taker's handler, which never hands the taker on by itself, takes the penalty taker's
// id below). Every behaviour code takes the player's formation zone unless a row names another
// routine.
#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>

#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace synthetic_image::match_tables {

struct table_row {
    uint16_t id;
    us::routine_id routine;
};

inline constexpr uint32_t ball_state_table = 0x802D1740,
                          line_official_table = us::match::ram::line_official_handler_table.addr;
namespace mfn = us::match::fn;
inline constexpr us::routine_id default_action = mfn::step_standing_figure;
inline constexpr us::routine_id default_behaviour = mfn::take_formation_zone;

inline constexpr uint16_t second_taker_wait_action = 70;
// The penalty taker's wait at the spot (the last action of his action record): the image's choice
// of id is 68, which no routine passes and whose set-up is the kick-off taker's (id 1's), and of
// routine the waiting kick-off taker's handler: once every figure stands clear and the referee is
// ready, or its patience has run out, it starts the presentation that plays the kick.
inline constexpr uint16_t penalty_taker_wait_action = 68;
inline const table_row action_rows[] = {
    {1, mfn::run_timed_start_wait},
    {2, mfn::step_stand_until_play_resumes},
    {3, mfn::step_standing_figure},
    {4, mfn::run_move_handler},
    {5, mfn::run_shield_ball_handler},
    {6, mfn::run_dribble_handler},
    // The request handling's kick: the kick action's own per-frame routine.
    {7, mfn::run_requested_kick_action},
    {8, mfn::step_turn_with_ball_action},
    // The reception the loose-ball resolution starts: the ball-settling handler.
    {10, mfn::run_ball_settle_handler},
    {12, mfn::step_jumping_ball_action},
    {13, mfn::step_lunge_action},
    {14, mfn::step_challenge_holder_action},
    {15, mfn::func_80272198_ovl_4E23D0},
    {16, mfn::func_80272C80_ovl_4E23D0},
    {17, mfn::run_turn_with_ball_handler},
    // The sharp turn while running, whose set-up stores the bearing and the facing the step turn
    // turns.
    {18, mfn::run_step_turn_handler},
    {22, mfn::run_sharp_turn_kick_handler},
    {23, mfn::run_feint_handler},
    {25, mfn::start_back_heel_move},
    // The ball control choice's turns with the ball: the quick side kick from a stand or a
    // dribble (its set-up marks a pressed kick), the slow one from the run it starts at the
    // leading side. Without them the standing step ran, the figure walked off and the ball lay
    // where he left it, his still.
    {49, mfn::run_quick_side_kick_handler},
    {133, mfn::run_slow_side_kick_handler},
    // The ball holder's move sequence (its steps the move-step table's), the held-button moves a
    // sequence finishes into, and the holder's pivot turn round a challenger: the per-frame
    // routine of each, which its callers run once in the frame they set the action.
    {26, mfn::run_ball_holder_move_sequence},
    {27, mfn::run_held_button_move_step},
    // The ball placement the restart records start (the placement kind and the action after it
    // in the record's steps).
    {28, mfn::step_ball_placement_action},
    {31, mfn::step_keeper_stance_action},
    {32, mfn::step_keeper_jump_action},
    // The keeper's holding of a caught ball. The ids the holding handlers do not show are the
    // image's choice, read from the set-ups and hand-overs: the catch (66) starts its own catch
    // animation and needs only its end awaited, so it takes the wait for an animation's end, which
    // hands on to 33; 33 (animation 142, the holding flag, and the hold-turn's own sub-state 1
    // restarting 142) is the turn up the pitch, which hands on to 34, 35 and 36; 35 (animation
    // 416, whose end events the walk counts to 4 before it hands back to 33) is the walk with the
    // ball; 34 (the holding flag and no animation: the chain starts its own) is the chain of
    // holding animations, which hands back to 33; 36, set by the hold time-out (also at once in a
    // goal's or a period end's phases), is the drop of the ball at the keeper's feet, which hands
    // on to 5; 37, which the team-command response gives a holding keeper whose button events
    // hold a pass, kick or throw bit (0x1, 0x4, 0x8: the bits the release reads), is the release
    // (throw, roll or kick), which ends in action 3. A figure that does not hold the ball when it
    // is given 33 (a dive's end) is turned into 3 by the set-up, so 33 never runs without it.
    {33, mfn::step_keeper_hold_turn_action},
    {34, mfn::step_keeper_hold_animation_chain_action},
    {35, mfn::step_keeper_hold_walk_action},
    {36, mfn::step_keeper_drop_ball_action},
    {37, mfn::step_keeper_distribution_action},
    {38, mfn::step_keeper_guard_action},
    // The goalkeeper's actions that only the team command sets (the command's number in
    // brackets); the image names for each the handler whose description fits what the command's
    // planner makes of the ball: the punch of a high ball dropping into the goal mouth on his line
    // (9) the goal-line dive, which lifts him along the line; the high ball crossing the mouth in
    // front of him (12) the advance to the ball's path where it comes down; the slow low ball near
    // him (13) the rush to the path step near him, which searches the path from step 4 as the
    // planner's test does; the close shot's random draw (15) the short step towards the ball and
    // its other draw (27) the step out; a jump at a ball a team-mate wins in the air (24) the leap
    // to the side's prepared path step. The ball coming close along the ground (14, also the
    // planner's default) keeps the standing figure's handler: the charge at the ball, which fits
    // it, ends its run only at its own key frame, which a catch on the way replaces with the
    // catch's animation, and so would keep a keeper who caught the ball charging for ever.
    {39, mfn::step_keeper_goal_line_dive_action},
    {40, mfn::step_keeper_advance_action},
    {41, mfn::step_keeper_rush_action},
    {43, mfn::step_keeper_short_step_action},
    {87, mfn::step_keeper_leap_action},
    {117, mfn::step_keeper_step_out_action},
    // A stumble (action 46, which a body contact gives a running figure): the image's choice is
    // the slow-down handler, so that a ball holder who stumbles slows down with the ball ahead of
    // him and then stands with it, where the default, the standing step, would leave the ball
    // behind the holder it stays with.
    {46, mfn::run_brake_handler},
    {47, mfn::run_brake_handler},
    {51, mfn::run_side_flick_move},
    {53, mfn::step_spin_celebration},
    // The second taker of a direct or indirect free kick waits beside the ball in action 70 (his
    // action record's last step), the id the set-piece taker waits for before his preparation:
    // the image's choice of routine is the stand until play resumes, which keeps him there while
    // the set piece is being taken and hands him back to action 3 once play runs (the hand-over
    // of the set piece to him clears the bit 0x800 of +0xE6 that this routine sets).
    {second_taker_wait_action, mfn::step_stand_until_play_resumes},
    {penalty_taker_wait_action, mfn::step_kickoff_taker_action},
    // The second taker a free kick near the goal is handed over to while the first stands at the
    // ball (action 71, with the kick request copied to him): the image's choice is the requested
    // kick's own routine, as for the hand-over from farther off (action 7), so that he takes the
    // kick at once; the default, the standing step, would keep him and the free kick there for good.
    {71, mfn::run_requested_kick_action},
    // The keeper's catch: see the holding rows above.
    {66, mfn::wait_keeper_animation_end},
    // The turn towards the attack.
    {67, mfn::run_turn_to_attack_handler},
    {72, mfn::step_jumping_ball_action},
    // The loser of an aerial duel (action 74, which the duel gives with the winner's figure in the
    // loser's word +0xCC): the image's choice is the sideways jump, the one handler of the section
    // that takes a figure from +0xCC, turns away from it and is knocked aside through the air. The
    // default, the standing step, would leave the duel without an outcome: nobody knocked aside.
    {74, mfn::step_sideways_jump_action},
    // The close turns with the ball (82 on the spot with the ball at the feet, 83 round to a ball
    // the dribbler meets within a quarter turn), which the dribble's button moves and the
    // regained ball enter: the image's choice is the dribble handler, which plays on from the
    // turned facing with the ball at the feet, runs after it and takes it again. The default, the
    // standing step, sent a steered holder off as a figure without the ball while the ball stayed
    // his where the turn left it, out of everyone's reach, for the rest of the half.
    {82, mfn::run_dribble_handler},
    {83, mfn::run_dribble_handler},
    {84, mfn::run_shot_handler},
    {88, mfn::step_held_button_ball_action},
    // The button lunge of a human-controlled standing figure (action 89): the lunge starts base
    // animation 160 at frame 5 with speed, or 317 at frame 0 standing, and sets +0xCC to 17 or 16,
    // which are the end frames of the accelerating turn's two moves; the image's choice is that
    // handler, which ends in action 4. The default, the standing step, would keep the figure in
    // action 89 for good, and a throw-in taker who lunged before his take-over record arrived
    // would never walk to the ball, leaving the restart untaken.
    {89, mfn::run_accelerate_turn_handler},
    {90, mfn::referee_standing_step},
    {91, mfn::referee_running_step},
    {92, mfn::referee_gesture_step},
    {93, mfn::referee_running_signal_step},
    // The referee's decision state, in which a foul scene places him at the spot.
    {97, mfn::referee_decision_step},
    {104, mfn::step_focus_finale},
    // The holder of the ball in the practice set-ups (the kick-off-defending drill's opponent, the
    // shooting drill's shooter), who holds it a moment and then resumes play: the image's choice
    // of the action id those set-ups, and nothing else, give him.
    {111, mfn::hold_ball_before_resume},
    {114, mfn::step_keeper_turnaround_action},
    {115, mfn::step_keeper_block_action},
    {116, mfn::step_keeper_dive_action},
    {119, mfn::step_keeper_recover_action},
    {126, mfn::step_paired_animation_action},
    {127, mfn::step_skill_move},
    {128, mfn::run_ball_pivot_turn},
    {129, mfn::step_line_up_figure},
    // The officials' state of the pre-match scene (parked, then standing at the coin toss), in
    // which their scene animations play on: the officials' empty step.
    {132, mfn::empty_step_8023beb8},
    // The referee's state at the centre spot in the scenes of a period's end (130), in which his
    // animation plays on: the empty step of the officials' scene routines.
    {130, mfn::empty_step_8023d450},
};
inline const table_row ball_state_rows[] = {
    {0, mfn::ball_state_idle},    {1, mfn::ball_state_idle},           {2, mfn::ball_state_flight},
    {3, mfn::ball_state_rolling}, {4, mfn::ball_state_flight_to_next}, {5, mfn::ball_state_on_goal_net},
};
// The line officials' steps: standing, sidestep, stop, the two poses, the wait for an
// animation's end, turn, raise, the flag for two states, and the empty step of the last state.
inline const table_row line_official_rows[] = {
    {0, mfn::line_official_standing_step}, {1, mfn::line_official_sidestep_step},
    {2, mfn::line_official_stop_step},     {3, mfn::official_pose_step_61},
    {4, mfn::official_pose_step_50},       {5, mfn::official_wait_animation_end_a},
    {6, mfn::line_official_turn_step},     {7, mfn::line_official_raise_step},
    {8, mfn::line_official_flag_step},     {9, mfn::line_official_flag_step},
    {10, mfn::empty_step_8023beb8},
};
// The action set-up keeps a figure's action id in 2..150: the action table's words end there, and
// the overlay's data after them holds other tables (the transition emblem's motions from
// 0x801ED660).
inline constexpr uint32_t highest_action_id = 150;
// Puts a table's rows with `put(vram, word)`.
inline void put_table_rows(const auto& put, uint32_t table, const auto& rows) {
    for (const table_row& row : rows) {
        put(table + 4 * row.id, row.routine.addr.vram);
    }
}
// Puts the action handler table with `put(vram, word)`: the default action's routine for every
// action id, then the rows.
inline void put_action_handlers(const auto& put) {
    for (uint32_t id = 0; id <= highest_action_id; id++) {
        put(us::match::ram::action_handler_table.addr + 4 * id, default_action.addr.vram);
    }
    put_table_rows(put, us::match::ram::action_handler_table.addr, action_rows);
}
// Puts the tables of the ball's states and the line officials' steps with `put(vram, word)`.
inline void put_state_handlers(const auto& put) {
    put_table_rows(put, ball_state_table, ball_state_rows);
    put_table_rows(put, line_official_table, line_official_rows);
}
// Puts all three tables.
inline void put_handler_tables(const auto& put) {
    put_action_handlers(put);
    put_state_handlers(put);
}

// The behaviour code of the restart taker's walk to the restart spot: the image's code for it is
// not known; the synthetic image gives it code 141, which the behaviour handler runs at 1.5 to
// within 2 of the target and no other table row uses.
inline constexpr uint8_t restart_spot_behaviour = 141;
// The behaviour code the team logic gives the special receiver of a restart (the thrower of a
// throw-in, after his throw). The image's choice of routine for it is the walk onto the pitch,
// the behaviour routine that ends the special receiver's role once he is on the pitch.
inline constexpr uint8_t special_receiver_behaviour = 52;
// The behaviour code of the second free-kick taker's walk to his place beside the ball: not
// known; the synthetic image gives it code 142, which no other row uses, and names for it the
// place 12 beside the restart spot on the side of the taker's foot.
inline constexpr uint8_t second_taker_behaviour = 142;
// The restarts' own behaviour codes (the open play's are in synthetic_image/team_play.hpp).
inline const table_row behaviour_rows[] = {
    {restart_spot_behaviour, mfn::place_at_restart_spot},
    {second_taker_behaviour, mfn::place_beside_spot_by_taker_foot},
};

// The throw-in taker's action record of the match scene (set-piece section data): the walk to
// the restart spot (operation 1), on arrival the ball placement of kind 0 (operation 4, whose
// following step is the action after it: 0, the thrower's action), then the end (operation 0).
inline constexpr uint32_t throw_in_record = ::us::match::ram::throw_in_scene_record;
// Its two words as the game reads them: the steps' bytes {1, behaviour, 4, 0} and {0, 0, 0, 0}.
inline constexpr uint32_t throw_in_record_words[2] = {
    uint32_t{1} << 24 | uint32_t{restart_spot_behaviour} << 16 | 4 << 8, 0};

// The flag byte of the throw-in's ball placement (kind 0) in the placement flag table
// (set-piece section data): the image gives it 0x4, so that once the thrower has the ball the
// restart countdown's end leaves it with him (bit 0x8 of ball flags B) and he throws it in.
inline constexpr uint32_t placement_flags = us::match::ram::ball_placement_flags.addr;
inline constexpr uint8_t throw_in_placement_kind = 0, throw_in_placement_flags = 0x4;

// The free-kick taker's action record of the match scene (set-piece section data, the record
// the restart set-up gives the taker of a free kick of phase 5 in the match scene): the walk to the
// restart spot (operation 1), on arrival the ball placement of kind 1 (operation 4, whose
// following step is the action after it: 3, a value with no case of its own, which gives action 5,
// whose set-up stands a taker who does not hold the ball), then the wait for his arrival once the placement has
// handed him on (operation 1, which holds only in actions 3 to 5 and so lets the placement play
// out), on arrival the set-piece taker's action (operation 2 with the action id), which aims and
// strikes the kick, then the end (operation 0).
// Not the after-value 1: it keeps the ball in the taker's model (bit 0x2 of +0xE8) and sends him
// on in action 4, the move to his target, so a record that goes on from there has the ball follow
// him in his run-up, and one that ends there leaves him walking with it until the restart time
// limit sends him on, some 1,000 frames of a stopped match with its clock running.
// Not the after-value 2 either: it opens the quick kick to a human taker's press in free kick 5
// (bit 0x400 of +0xEA), and a press in the frame the record gives the set-piece taker's action
// takes the ball while that action's first step clears the quick kick's mark (0x800 of +0xEA), so
// the kick leaves the ball's "restart not taken" bit set and play never resumes.
inline constexpr uint32_t free_kick_record = 0x80276DD0;
inline constexpr uint8_t free_kick_placement_kind = 1, after_placement_stand_by_ball = 3;
inline constexpr uint8_t set_piece_taker_action = 16;
// Its three words as the game reads them: the steps' bytes {1, behaviour, 4, 1},
// {0, 3, 1, behaviour} and {2, 16, 0, 0}.
inline constexpr uint32_t free_kick_record_words[3] = {
    uint32_t{1} << 24 | uint32_t{restart_spot_behaviour} << 16 | 4 << 8 | free_kick_placement_kind,
    uint32_t{after_placement_stand_by_ball} << 16 | 1 << 8 | restart_spot_behaviour,
    uint32_t{2} << 24 | uint32_t{set_piece_taker_action} << 16};
// The flag byte of the free kick's ball placement (kind 1): the image gives it none of the flags,
// so that the ball lies at the spot through the placement and the set-piece taker's action takes
// it for the kick. With 0x1 (the ball given) the record's after-value leaves the taker holding the
// ball in action 5, whose set-up hands a possessor bound to a controller on a side left to the
// computer to the open play's planners (`decide_for_controlled_possessor`), whose routines lie in
// the open play's section, which a stoppage does not hold (after a replay its slot holds the
// other mode module): the match ends at a call into a section that is not there.
inline constexpr uint8_t free_kick_placement_flags = 0x0;

// The free-kick record the set-piece code gives a taker it sends on (set-piece section data, the
// record the restart time limit installs on a free-kick taker who has not taken the kick): the
// walk to the restart spot (operation 1), on arrival the set-piece taker's action (operation 2 with
// the action id), then the end (operation 0).
inline constexpr uint32_t free_kick_send_record = ::us::match::ram::free_kick_record;
// Its two words as the game reads them: the steps' bytes {1, behaviour, 2, 16} and {0, 0, 0, 0}.
inline constexpr uint32_t free_kick_send_record_words[2] = {
    uint32_t{1} << 24 | uint32_t{restart_spot_behaviour} << 16 | 2 << 8 | set_piece_taker_action, 0};

// The second free-kick taker's action record (set-piece section data, the record the restart
// set-up gives the second taker of a free kick of phase 6 or 7): the image's choice, the walk to
// his place beside the ball, on arrival the wait beside it (operation 2 with action 70, the id the
// set-piece taker waits for), then the end (operation 0). The walk's step is operation 28, whose
// arrival test always holds, not operation 1, which holds only in actions 3 to 5: a free kick
// that starts afresh after a scene that replaced the match (a card's) has the restart set-up put
// him on his place in action 0, where he stands for good and the taker waits for him for ever.
inline constexpr uint32_t second_taker_record = 0x80276DF0;
inline constexpr uint8_t second_taker_walk_operation = 28;
// Its two words as the game reads them: the steps' bytes {28, behaviour, 2, 70} and {0, 0, 0, 0}.
inline constexpr uint32_t second_taker_record_words[2] = {
    uint32_t{second_taker_walk_operation} << 24 | uint32_t{second_taker_behaviour} << 16 | 2 << 8 |
        second_taker_wait_action,
    0};

// The corner's and the goal kick's taker records (set-piece section data, the records the restart
// set-up gives the taker of phases 4 and 3, and the restart time limit gives a taker who has not
// taken the kick): the image's choice, the walk to the restart spot (operation 1), on arrival the
// set-piece taker's action (operation 2 with the action id), then the end (operation 0), as the
// free-kick record it sends on.
inline constexpr uint32_t corner_record = ::us::match::ram::corner_record, goal_kick_record = ::us::match::ram::goal_kick_record;
inline constexpr const uint32_t (&corner_record_words)[2] = free_kick_send_record_words;
inline constexpr const uint32_t (&goal_kick_record_words)[2] = free_kick_send_record_words;
// The penalty taker's two action records of the match scene (set-piece section data, the records
// the restart set-up gives the taker of a penalty, by bit 0 of the frame's random halfword): the
// image's choice, both alike, the walk to the restart spot (operation 1), on arrival the wait at the
// spot (operation 2 with the action id), then the end (operation 0).
inline constexpr uint32_t penalty_record_a = 0x802771B8, penalty_record_b = 0x802771D0;
// Its two words as the game reads them: the steps' bytes {1, behaviour, 2, 68} and {0, 0, 0, 0}.
inline constexpr uint32_t penalty_record_words[2] = {
    uint32_t{1} << 24 | uint32_t{restart_spot_behaviour} << 16 | 2 << 8 | penalty_taker_wait_action, 0};
// The code of the image's action records that walk a player back to his formation zone: code 0
// keeps the target as it stands, so the records name 112, which no routine gives and whose speed
// rule is the default jog as 0's is.
inline constexpr uint8_t zone_walk_behaviour = 112;
// The stance code that keeps the target point its giver set (the behaviour routine that does
// nothing).
inline constexpr uint8_t held_target_behaviour = 42;
// The records of the restart hand-over for the taker who gives the kick up to the second taker
// (set-piece section data): the image's choice. Standing at the ball, he plays it short and runs
// on to the point 50 ahead that the hand-over gives him (operation 1 with the code that keeps
// that point); farther from it, he leaves the kick to the second taker and goes back to his
// formation zone (operation 1 with the code of the walk back to the zone). On arrival each record
// ends (operation 0), and the team logic has him again.
inline constexpr uint32_t hand_over_direct_record_words[2] = {uint32_t{1} << 24 | uint32_t{zone_walk_behaviour} << 16,
                                                              0};
inline constexpr uint32_t hand_over_short_record_words[2] = {uint32_t{1} << 24 | uint32_t{held_target_behaviour} << 16,
                                                             0};
// Puts the throw-in's, the corner's, the goal kick's and the penalty's taker records and the
// hand-over's records with `put(vram, word)`.
inline void put_restart_taker_records(const auto& put) {
    const struct {
        uint32_t at;
        const uint32_t (&words)[2];
    } records[] = {{throw_in_record, throw_in_record_words},
                   {corner_record, corner_record_words},
                   {goal_kick_record, goal_kick_record_words},
                   {penalty_record_a, penalty_record_words},
                   {penalty_record_b, penalty_record_words},
                   {us::match::ram::hand_over_direct_record, hand_over_direct_record_words},
                   {us::match::ram::hand_over_short_record, hand_over_short_record_words}};
    for (const auto& record : records) {
        for (uint32_t i = 0; i < std::size(record.words); i++) {
            put(record.at + 4 * i, record.words[i]);
        }
    }
}

// The frame particle effect's screen area (right, bottom, left, top): the image's choice, the
// whole 320 x 240 picture. The effect the camera scripts arm after a goal places its particles
// modulo the area's width and height, which an area of zeros would make a division by zero.
inline constexpr int16_t frame_effect_area[4] = {320, 240, 0, 0};

// The ratings section's speed line (its doubles D0, D1, D2): a figure's base speed is 0.004 a
// speed-rating point over 2.0 (2.28 at a rating of 70), its speed with the ball 0.003 a point over
// 2.0. Without it every figure's speed with the ball is 0, and a computer holder whose plan runs at
// that speed never reaches its plan's point.
inline constexpr double speed_line[3] = {0.004, 0.003, 2.0};
// Puts the speed line's doubles with `put(vram, word)`, each double's high word first.
inline void put_speed_line(const auto& put) {
    for (uint32_t i = 0; i < std::size(speed_line); i++) {
        const uint64_t bits = std::bit_cast<uint64_t>(speed_line[i]);
        put(us::match::ram::speed_line.addr + 8 * i, static_cast<uint32_t>(bits >> 32));
        put(us::match::ram::speed_line.addr + 8 * i + 4, static_cast<uint32_t>(bits));
    }
}

// The holder's turn with the ball: 0.1 radians a frame and 0.001 more a rating point (the player
// section's doubles of scale 1.0 and 0.001 beside the main data's floats 0.1 and 1.0). Without it
// the turn's rate is 0, and a computer holder who turns with the ball stands turning for ever.
inline constexpr double ball_turn_rate_scale = 1.0, ball_turn_rating_scale = 0.001;
inline constexpr float ball_turn_rate = 0.1f, ball_turn_rating_rate = 1.0f;
// Puts the turn's doubles and floats with `put(vram, word)`, each double's high word first.
inline void put_ball_turn_rates(const auto& put) {
    for (const auto& [addr, value] : {std::pair{us::match::ram::ball_turn_rate_scale.addr, ball_turn_rate_scale},
                                      std::pair{us::match::ram::ball_turn_rating_scale.addr, ball_turn_rating_scale}}) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        put(addr, static_cast<uint32_t>(bits >> 32));
        put(addr + 4, static_cast<uint32_t>(bits));
    }
    put(us::match::ram::ball_turn_rate.addr, std::bit_cast<uint32_t>(ball_turn_rate));
    put(us::match::ram::ball_turn_rating_rate.addr, std::bit_cast<uint32_t>(ball_turn_rating_rate));
}

// The release's doubles (the player section's data), the image's choice. A dead-ball kick's spread
// and a played-on kick's are 0.0019156053 a point of the kicker's strength over 0.08726646, as the
// first release kind's spread is; an aimed dead ball's elevation is raised to 0.14835298 below
// 0.14835298. A goal kick's power factor is 1144 (the other dead balls' factor) and 4 more a point
// of the kicker's rating (scale 4 and base 2336, less the 1192 the release takes off). Without
// them a goal kick's factor is -1192 and the ball leaves the taker's foot at walking pace, so that
// the keeper who took it meets it again: a second touch, an indirect free kick by his own goal.
inline constexpr double least_dead_ball_spread = 0.14835298;
inline constexpr double kick_spread_scale = 0.0019156053, kick_spread_base = 0.08726646;
inline constexpr double goal_kick_power_scale = 4.0, goal_kick_power_base = 2336.0;

// The computer's shot aim by aim style (the motion section's halfword tables of moduli and
// minimums, six styles): every style aims between 5 and 29 parts in 37.5 of the post's distance
// from the goal's centre (a kicker's random halfword modulo 30, at least 5). A modulus of 0 would
// end the first computer shot in a division by zero.
inline constexpr uint32_t shot_aim_moduli = ::us::match::ram::shot_aim_style_moduli, shot_aim_minimums = ::us::match::ram::shot_aim_style_minimums, shot_aim_styles = 6;
inline constexpr uint16_t shot_aim_modulus = 30, shot_aim_minimum = 5;
// Puts both tables with `put(vram, word)`, two styles' halfwords to a word.
inline void put_shot_aims(const auto& put) {
    for (uint32_t style = 0; style < shot_aim_styles; style += 2) {
        put(shot_aim_moduli + 2 * style, uint32_t{shot_aim_modulus} << 16 | shot_aim_modulus);
        put(shot_aim_minimums + 2 * style, uint32_t{shot_aim_minimum} << 16 | shot_aim_minimum);
    }
}

// The set-piece section's room for its spot lists and the records that stand beside them: the
// stretch of its data from the end of the free kicks' defence pointer table to the corner variant
// table, which no table of the documents names (the pointer tables name the lists in it). The
// corner's spot lists come first, as many as there are set-piece variants: the attackers' lists
// (`corner_attack_list_bytes` apart), then the defenders' (`corner_defence_list_bytes` apart).
inline constexpr uint32_t set_piece_list_room =
    us::match::ram::free_kick_defence_lists.addr + 4 * us::match::ram::free_kick_defence_lists.count;
inline constexpr uint32_t corner_list_variants = 3;
inline constexpr uint32_t corner_attack_list_bytes = 16, corner_defence_list_bytes = 28;
inline constexpr uint32_t corner_attack_list(uint32_t v) { return set_piece_list_room + corner_attack_list_bytes * v; }
inline constexpr uint32_t corner_defence_list(uint32_t v) {
    return corner_attack_list(corner_list_variants) + corner_defence_list_bytes * v;
}
// A contact record of zeros: a contact that touches nothing. It follows the corner's lists.
inline constexpr uint32_t turn_contact_record = corner_defence_list(corner_list_variants);
// The contact a figure offers the ball while it turns to it (before the turn's first touch and at
// each touch, one word per turn row) and at a challenge's touch (one word per challenge kind): the
// image's choice, one record for all of them, a tackle on the ball just ahead of the figure that
// also reaches a ball an opponent holds. Bytes: reach 6 (times the figure's size) along the turn,
// no extra angle, radius 4, height 1 with a tolerance of 3 (a ball on the ground), kind 0 (the
// first touch, and against a holder the tackle duel), flags 0x80 (touches the ball), 0x20 (even a
// held one) and 0x04 (never while a team-mate has it). With the zero record in their place, a
// figure that goes in for the ball of a holder who stands still never wins it. It follows the zero
// record in the same tail.
inline constexpr uint32_t challenge_contact_record = turn_contact_record + 8;
inline constexpr uint8_t challenge_contact_bytes[8] = {6, 0, 4, 1, 3, 0, 0x80 | 0x20 | 0x04, 0};
// The contact a challenge offers at its strike (one word per challenge kind): the image's choice,
// one record for all five kinds, a poke at the ball that also challenges the opponent it meets.
// Bytes: reach 8 along the challenger's facing, no extra angle, radius 12, height 0 with a
// tolerance of 8, kind 1 (the poke: against a holder the referee's look at a challenge from behind,
// then the holder falls and the challenger has the ball), flags 0x80 (touches the ball), 0x40
// (challenges the opponent it meets), 0x20 (even a held ball) and 0x04 (never while a team-mate has
// it). Without the challenge flag no challenge ever comes before the referee. It follows the turn's
// record in the same tail.
inline constexpr uint32_t challenge_kind_record = challenge_contact_record + 8;
inline constexpr uint8_t challenge_kind_bytes[8] = {8, 0, 12, 0, 8, 1, 0x80 | 0x40 | 0x20 | 0x04, 0};
static_assert(challenge_kind_record + sizeof(challenge_kind_bytes) <= us::match::ram::corner_variants.addr);
// The lunge (action 13), the tackle a figure without the ball goes in with: its three reception
// types (45 straight, 46 side, 47 front) and the contact its frames list (word 0x80276680). The
// image's choice: with the reception rows' end frame of 0 a lunge ended as it started and offered
// no contact, so no lunge of the computer's or a player's ever reached the ball's possessor, and
// the referee judged only the few pokes of the challenge action: about two fouls in a hundred
// matches, none severe, and no caution or sending-off in a soak of hundreds. The lunge runs to
// its contact in 6 frames and ends 6 frames later (+0x12 end frame 18, +0x14 the frames after the
// contact, +0x17 the contact frame); its contact is a poke (contact kind 1) at the possessor within
// 20 (flag 0x40: it challenges the opponent it meets). A lunge from the front takes the ball
// cleanly; one from behind the holder, within the referee's angle window, is a foul of severity 1
// or 2 (one more while the tackler's side has bit 0x1 of +0xEA4), as is a lunge at a possessor
// who has let the ball run off him (severity 2 or 3).
inline constexpr uint32_t lunge_contact_record = ::us::match::ram::lunge_list_record;
inline constexpr uint8_t lunge_contact_bytes[8] = {0, 0, 20, 0, 0, 1, 0x40, 0};
inline constexpr uint32_t first_lunge_type = 45, last_lunge_type = 47;
inline constexpr uint8_t lunge_timing_bytes[6] = {0, 18, 0, 6, 0, 6};
inline constexpr uint32_t lunge_timing_offset = 0x12;
// The reception types' contact records: every type's (the first word of its 28-byte entry) is
// the zero record too, so that every type offers a contact the frame can read; the reception
// rows' and the contact records' builders give the types that touch the ball records of their own.
inline constexpr uint32_t reception_types = 61, reception_type_bytes = 28;
// The offender's reactions after a foul (three action records, one drawn at random): the image's
// choice, no reaction, the same zero bytes, a record whose first step (operation 0) ends it.
inline constexpr uint32_t foul_reaction_record = turn_contact_record;
// Writes a contact record's eight bytes as two big-endian words through `put(vram, value)`.
template <typename Put>
void put_contact_record(Put put, uint32_t record, const uint8_t (&bytes)[8]) {
    for (uint32_t i = 0; i < sizeof(bytes); i += 4) {
        put(record + i,
            uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 | bytes[i + 3]);
    }
}
// Writes the turn's and the challenge's records, gives every turn row's word the first and every
// challenge kind's word the second, every reception type's word the zero record, and every foul
// reaction's word its record, through `put(vram, value)`.
template <typename Put>
void put_contact_records(Put put) {
    put_contact_record(put, challenge_contact_record, challenge_contact_bytes);
    put_contact_record(put, challenge_kind_record, challenge_kind_bytes);
    for (uint32_t i = 0; i < us::match::ram::reaction_records.count; i++) {
        put(us::match::ram::reaction_records.addr + 4 * i, foul_reaction_record);
    }
    for (uint32_t type = 0; type < reception_types; type++) {
        put(us::match::ram::reception_type_table + reception_type_bytes * type, turn_contact_record);
    }
    for (uint32_t row = 0; row < us::match::ram::turn_approach_records.count; row++) {
        put(us::match::ram::turn_approach_records.addr + 4 * row, challenge_contact_record);
        put(us::match::ram::turn_touch_records.addr + 4 * row, challenge_contact_record);
    }
    for (uint32_t kind = 0; kind < us::match::ram::challenge_records.count; kind++) {
        put(us::match::ram::challenge_records.addr + 4 * kind, challenge_kind_record);
    }
}

// The logical button of each configurable controller button (match logic section data, in the
// order of the control record's button masks: the default masks give C-right, C-up, C-down, A, B
// and C-left). A gives 0x1, which the set-piece taker's action and the ball holder's kick read as
// the kick; the C buttons give what they give in the live match's layout: C-up the shot (0x8),
// C-down 0x2, C-left 0x4000, C-right 0x8000. B is left without one, so the whole-game runs that
// press it to run the ball on play as they always have.
inline constexpr uint32_t button_layout = us::match::ram::button_layout_bits.addr;
inline constexpr uint32_t layout_buttons = us::match::ram::button_layout_bits.count;
inline constexpr uint16_t button_layout_logical[layout_buttons] = {0x8000, 0x0008, 0x0002, 0x0001, 0x0000, 0x4000};

// The goal nets' vertex grids (the match logic's data, section 49), which a ball in a net bulges:
// the word that names their table, and the table of four grids. The image's choice: every grid
// empty (its last row byte 0xFF, negative), so that a ball in the net pulls no vertex; the table
// lies in the 48 bytes before the word.
inline constexpr uint32_t net_grids = 4, net_grid_bytes = 12;
inline constexpr uint32_t net_grid_table = us::match::ram::net_grid_table.addr - net_grids * net_grid_bytes;
inline constexpr uint8_t empty_grid_rows = 0xFF;
// Puts the word and the grids with `put(vram, word)` (a grid's word at +8 holds its last row and
// last column bytes).
inline void put_goal_net_grid_words(const auto& put) {
    put(us::match::ram::net_grid_table.addr, net_grid_table);
    for (uint32_t g = 0; g < net_grids; g++) {
        put(net_grid_table + net_grid_bytes * g + 8, uint32_t{empty_grid_rows} << 24 | uint32_t{empty_grid_rows} << 16);
    }
}

} // namespace synthetic_image::match_tables
