#pragma once
// The match's handler tables of the synthetic release-A image: the figures' actions, the ball's
// states, the line officials' steps and the players' behaviours. Which id names which routine is
// cartridge data; the image names, for each id the figures take, the routine whose description
// fits what the action set-up and the handlers give that id, and for every other action id the
// standing figure's handler, which hands the figure on to an action of its own choosing. The
// kick-off placement gives the taker id 1: the image names the timed start for it, the scripted
// wait that signals the start and hands the taker over to the kick-off pass (the waiting
// kick-off taker's handler, which never hands the taker on by itself, has no id here). Every
// behaviour code takes the player's formation zone unless a row names another routine.
#include <cstdint>

#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace synthetic_release_a::match_tables {

struct table_row {
    uint16_t id;
    us::routine_id routine;
};

inline constexpr uint32_t ball_state_table = 0x802D1740, line_official_table = 0x8026822C;
namespace mfn = us::match::fn;
inline constexpr us::routine_id default_action = mfn::step_standing_figure;
inline constexpr us::routine_id default_behaviour = mfn::take_formation_zone;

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
    {22, mfn::run_sharp_turn_kick_handler},
    {23, mfn::run_feint_handler},
    {25, mfn::start_back_heel_move},
    {31, mfn::step_keeper_stance_action},
    {32, mfn::step_keeper_jump_action},
    {38, mfn::step_keeper_guard_action},
    {47, mfn::run_brake_handler},
    {51, mfn::run_side_flick_move},
    {53, mfn::step_spin_celebration},
    {72, mfn::step_jumping_ball_action},
    {84, mfn::run_shot_handler},
    {88, mfn::step_held_button_ball_action},
    {90, mfn::referee_standing_step},
    {91, mfn::referee_running_step},
    {92, mfn::referee_gesture_step},
    {93, mfn::referee_running_signal_step},
    {104, mfn::step_focus_finale},
    {114, mfn::step_keeper_turnaround_action},
    {115, mfn::step_keeper_block_action},
    {116, mfn::step_keeper_dive_action},
    {119, mfn::step_keeper_recover_action},
    {126, mfn::step_paired_animation_action},
    {127, mfn::step_skill_move},
    {129, mfn::step_line_up_figure},
};
inline const table_row ball_state_rows[] = {
    {0, mfn::ball_state_idle},    {1, mfn::ball_state_idle},           {2, mfn::ball_state_flight},
    {3, mfn::ball_state_rolling}, {4, mfn::ball_state_flight_to_next}, {5, mfn::ball_state_on_goal_net},
};
inline const table_row line_official_rows[] = {
    {0, mfn::line_official_standing_step}, {1, mfn::line_official_sidestep_step}, {2, mfn::line_official_stop_step},
    {6, mfn::line_official_turn_step},     {7, mfn::line_official_raise_step},
};
inline const table_row behaviour_rows[] = {
    {8, mfn::take_compressed_zone},           {14, mfn::take_support_spot_beside_ball},
    {17, mfn::hold_behind_ball_line_or_zone}, {26, mfn::mark_assigned_opponent},
    {47, mfn::take_zone_ahead_of_rear_line},
};

} // namespace synthetic_release_a::match_tables
