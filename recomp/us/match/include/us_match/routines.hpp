#pragma once
// The match area's translated routines, one table per source file; each names its section.
#include <span>

#include "librecomp/sections.hpp"
#include "us_common/routine_table.hpp"

namespace us::match {

// Section 24, the match motion library.
routine_table geometry_routines();
routine_table region_routines();
routine_table ordering_routines();
// Figure motion, turning, animation, speed control, facing tests and ball-line geometry.
routine_table figure_motion_routines();
routine_table speed_control_routines();
routine_table turning_routines();
routine_table facing_test_routines();
routine_table animation_routines();
routine_table formation_target_routines();
routine_table ball_line_routines();
// Player ratings, condition factors, stamina and running speed, rumble and control state.
routine_table condition_routines();
routine_table player_rating_routines();
routine_table stamina_routines();
routine_table rumble_routines();
routine_table contact_routines();
routine_table challenge_routines();
routine_table knock_routines();
// Ball flight: frame step and path table, physics, landing prediction, meeting and dribble
// touches, launch set-up and possession.
routine_table ball_frame_routines();
routine_table ball_physics_routines();
routine_table landing_routines();
routine_table ball_meeting_routines();
routine_table launch_routines();
routine_table possession_routines();
// Match sound requests, the button hold counter and pitch bounds, and the barrier bounces.
routine_table match_sound_routines();
routine_table pitch_bounds_routines();
routine_table barrier_routines();
routine_table frame_hit_routines();
routine_table goal_frame_routines();
routine_table stoppage_routines();
routine_table penalty_kick_routines();
// Kick launches, pass accuracy and the challenger, shot aim and execution, the ball-flight
// planner and kick randomness.
routine_table launch_family_routines();
routine_table pass_accuracy_routines();
routine_table shot_aim_routines();
routine_table shot_routines();
routine_table flight_planner_routines();
routine_table kick_random_routines();
// Attack zones and the partner's play target.
routine_table attack_zone_routines();
// The kick direction and the pass target figure.
routine_table kick_direction_routines();
// Receiver choice and the receiver marker.
routine_table receiver_choice_routines();
// The impulse kick and the flick.
routine_table touch_kick_routines();
// The set-piece kick.
routine_table set_piece_kick_routines();
// Deflections and clearances.
routine_table clearance_routines();
// Passes to a receiver: lead, requested and through passes.
routine_table receiver_pass_routines();

// Section 2, the match frame loop.
routine_table figure_handler_routines();
// The rating modifiers the motion library's ratings apply.
routine_table rating_modifier_routines();
// The match logic step: one match frame in its fixed order.
routine_table logic_step_routines();
routine_table loose_ball_routines();
routine_table scripted_handler_routines();
// The match HUD: the sprite routines, the dispatcher, the clock, the team and player panels,
// the banners and the figure sprite codes.
routine_table hud_sprite_routines();
routine_table match_clock_routines();
routine_table team_panel_routines();
routine_table player_panel_routines();
routine_table banner_routines();
routine_table figure_sprite_code_routines();
routine_table hud_dispatcher_routines();
// The action replay (section 2): the frame recorder, the restore and the playback.
routine_table replay_frame_routines();
// The pause toggle, the pause screen's menu and its pages (section 2).
routine_table pause_toggle_routines();
routine_table pause_menu_routines();
// The player card and the HUD-mode screens' helpers (section 2).
routine_table player_card_routines();
routine_table return_to_play_routines();
// The goal score sequence, the substitution display and the transition emblem (section 2).
routine_table goal_score_sequence_routines();
routine_table substitution_display_routines();
routine_table transition_emblem_routines();
routine_table match_palette_routines();
routine_table pause_page_routines();
// The replay viewer, its set-up and exit (section 2).
routine_table replay_viewer_routines();
routine_table replay_view_routines();
// Section 49: the match logic's part of playing a recorded frame.
routine_table recording_playback_routines();
// Section 49: the action set-up dispatcher.
routine_table action_setup_routines();
// Section 49: the ball-holder plans (the choice by role, the attacking and pressure plan makers,
// the build-up plan makers) and the team tactic choice.
routine_table plan_selection_routines();
routine_table attacking_plan_routines();
routine_table build_up_plan_routines();
routine_table team_tactic_routines();
// Section 49: the receiver and turn plans and the plan executor.
routine_table receiver_plan_routines();
routine_table plan_executor_routines();
// Section 49: the player requests and the responses of controlled figures.
routine_table player_request_routines();
routine_table player_response_routines();
// Section 49: the ball-action aim and type of a controlled figure.
routine_table ball_action_aim_routines();
// Section 49: the ball holder's held-button moves and pivot turn.
routine_table holder_move_routines();
routine_table move_sequence_routines();
// Section 49: the penalty scene's state and scoring.
routine_table shootout_state_routines();
// Section 49: the penalty scene's figures, camera, sprites and pause menu.
routine_table shootout_figure_routines();
routine_table shootout_camera_routines();
routine_table shootout_sprite_routines();
// Section 53: the shoot-out's controller binding, aim input and aim marker.
routine_table shootout_control_routines();
// Section 52: the shoot-out's commentary cues, crowd sounds and rumble.
routine_table shootout_cue_routines();
// Section 53: the kick's preparation, the penalty ratings and the kicker's run-up.
routine_table shootout_kicker_routines();
// Section 52: the shoot-out panel.
routine_table shootout_panel_routines();
// Section 52: the computer kicker and the computer players' steering.
routine_table shootout_computer_routines();
routine_table shootout_ball_routines();
routine_table shootout_outcome_routines();
// Section 54: the goalkeeper's set-up, input, dive and reaction.
routine_table shootout_keeper_routines();
// Match props (section 49): the goal nets, the pooled pitch effects, the trail images and pitch
// markers, and the frame particle effect.
routine_table goal_net_routines();
routine_table pooled_effect_routines();
routine_table trail_marker_routines();
routine_table frame_effect_routines();

// Commentary: the speech queue and its task list (section 1).
routine_table cue_queue_routines();
routine_table cue_task_routines();
// Commentary: cue requests and team rumble patterns (section 49).
routine_table cue_request_routines();
routine_table rumble_pattern_routines();
// Commentary of the match's course: period and match-time remarks, clock and score cues
// (section 49).
routine_table period_remark_routines();
routine_table clock_score_cue_routines();
// Commentary's play watchers: attacking play, turnovers, loose balls and team play, restarts
// and stoppages, and the event cue entry points (section 49).
routine_table attack_watcher_routines();
routine_table turnover_watcher_routines();
routine_table restart_cue_routines();
routine_table event_cue_routines();
// Commentary on take-overs and kicks, shots, corners, ball contacts and spells of possession
// (section 49).
routine_table kick_watcher_routines();
routine_table shot_watch_routines();
routine_table spell_cue_routines();
// The featured player's event tallies (section 49).
routine_table featured_tally_routines();
// The goal-scene module's commentary cues at a goal (section 9).
routine_table goal_cue_routines();
// Section 9: the goal scene's shared tests.
routine_table scene_result_routines();
// Section 7: the paged presentation screen; section 8: its team graphics loader.
routine_table presentation_screen_routines();
routine_table team_screen_graphics_routines();
// Section 57: the mode title screen.
routine_table mode_title_screen_routines();
// Section 23: the closing picture pages.
routine_table closing_page_routines();
// Section 9: the goal scene's snapshot of the pitch.
routine_table goal_snapshot_routines();
// Section 9: the scene set-ups of the sides other than a goal's scorer, and the line-up.
routine_table scene_setup_routines();
// Section 9: the goal celebration choice and the team-mates' slots.
routine_table celebration_routines();
// Section 9: the scenes' target callbacks.
routine_table scene_target_routines();
// Section 9: the celebration's action handlers and the other scene handlers.
routine_table celebration_handler_routines();
routine_table scene_handler_routines();
// Section 12: the period-end camera.
routine_table period_end_camera_routines();
// Section 11: the goal camera's set-up.
routine_table goal_camera_routines();
// Behaviour routines (section 1): target helpers, zone positioning, goal-line, wide and
// set-piece spots, marking and pressing, ball-path targets.
routine_table behaviour_target_helper_routines();
routine_table zone_positioning_routines();
routine_table set_piece_spot_routines();
routine_table marking_routines();
routine_table ball_path_target_routines();
// Run speeds and rating helpers of the behaviour handler, and the steering past the official.
routine_table run_speed_routines();
routine_table official_steering_routines();
routine_table behaviour_handler_routines();
routine_table action_record_routines();
// Section 49: the player behaviour step.
routine_table behaviour_step_routines();

// The match camera (section 49): the per-frame update, the phase set-ups and scripted moves, the
// fixed-view move after a goal and the camera geometry.
routine_table match_camera_routines();
routine_table camera_script_routines();
routine_table fixed_view_move_routines();
routine_table camera_geometry_routines();

// The match officials and the scene figures (section 49): the referee, the line officials, the
// referee's signals, the officials of the pre-match, coin-toss and break scenes, and the scene
// figures.
routine_table referee_routines();
routine_table line_official_routines();
routine_table referee_signal_routines();
routine_table prematch_official_routines();
routine_table scene_figure_routines();

// Controller input of the control records (section 1).
routine_table control_input_routines();
// The per-figure control step (section 1).
routine_table control_step_routines();
// Ball-action requests of a figure: the aerial run, the receiver's line and speed (section 1).
routine_table request_routines();
// Ball contests (section 1): the short action handlers and the contact list, the contest
// selection, the possession hand-over, challenges and knock-downs, fouls and cards.
routine_table short_handler_routines();
routine_table contest_selection_routines();
routine_table possession_handover_routines();
routine_table contest_challenge_routines();
routine_table foul_routines();
// Strike flights and kick variants (section 1).
routine_table strike_flight_routines();
// The kick release (section 1).
routine_table kick_release_routines();
// The contact handler and its helpers (section 1).
routine_table contact_handler_routines();
// The figure handlers' shared routines (section 1): control requests and small ball routines,
// and body contact.
routine_table control_request_routines();
routine_table body_contact_routines();
// The first touch of a controlled player and the dribble restart (section 1).
routine_table first_touch_routines();
// The running, braking, shielding and turning handlers (section 1).
routine_table running_handler_routines();
// The dribble handler, its turns, button moves and lean, and the kick moves with stepped
// animations (section 1).
routine_table dribble_handler_routines();
routine_table dribble_turn_routines();
routine_table kick_move_routines();
routine_table special_move_routines();
// Locomotion (section 1): the animation choosers, the per-frame selector, the ball-arrival checks
// and the opponent pressure value, the action set-ups' first animations and the standing figure.
routine_table locomotion_chooser_routines();
routine_table locomotion_selector_routines();
routine_table ball_arrival_routines();
routine_table setup_chooser_routines();
routine_table standing_figure_routines();
// The requested kick action (section 1).
routine_table requested_kick_routines();
// The move-sequence kick, the flick up and the touch sequence (section 1).
routine_table touch_sequence_routines();
} // namespace us::match

namespace us::match::meeting {
// The loose-ball meeting handler and its reception routines (section 1).
routine_table loose_ball_meeting_routines();
} // namespace us::match::meeting

namespace us::match::stadium {
// Section 16: the stadium set-up entry and its model, corner, team and listed-object builders.
routine_table stadium_setup_routines();
} // namespace us::match::stadium

namespace us::match::control {
// Controller gestures and the set-piece hand-over (section 1).
routine_table gesture_routines();
} // namespace us::match::control

namespace us::match {
// The team event tally (section 2) and the competition decider checks (section 24).
routine_table event_tally_routines();
routine_table competition_decider_routines();
routine_table offside_routines();
// Team positioning (section 1): the team step, frame marks and defaults, player selection and
// draws, the marking assignment, the open-play defence and the team in possession.
routine_table team_positioning_routines();
routine_table team_frame_mark_routines();
routine_table team_selection_routines();
routine_table marking_assignment_routines();
routine_table open_play_defence_routines();
routine_table team_possession_routines();
// Restarts: the team without the ball by restart phase, the set pieces of the team in possession.
routine_table restart_defence_routines();
routine_table set_piece_attack_routines();
// The loose-ball chaser of the team in possession.
routine_table loose_ball_chaser_routines();
// The loose-ball challenger of the team without possession.
routine_table loose_ball_challenger_routines();
// Restart set-ups of both teams, the foul decision, the foul scene and the set-piece places.
routine_table restart_taking_routines();
routine_table foul_decision_routines();
routine_table foul_scene_routines();
routine_table set_piece_place_routines();

} // namespace us::match

namespace us::match {
// The dead-ball module's restart cameras (section 6): set-ups, goal-kick and corner programs,
// free-kick programs, throw-in and alternative programs, and the restart views.
routine_table restart_setup_routines();
routine_table goal_corner_camera_routines();
routine_table free_kick_camera_routines();
routine_table throw_in_camera_routines();
routine_table restart_view_routines();
// The kick aim steering by the human and the computer kicker (section 6).
routine_table aim_steering_routines();
// The kick aim marker: its three objects, their hooks and the pitch-map aim line (section 6).
routine_table aim_marker_routines();
// The tactics module's kick geometry for set pieces (section 4).
routine_table kick_geometry_routines();
routine_table set_piece_planning_routines();
// Stoppage classification, the restart countdown and spot, the goal history and team morale
// (section 24).
routine_table restart_countdown_routines();
routine_table stoppage_classification_routines();
routine_table goal_history_routines();
// The ball-speed service of the control-switching and goalkeeping overlay (section 23).
routine_table ball_speed_routines();
// Match props (section 23): the ball sprite objects and the match radar.
routine_table ball_sprite_routines();
routine_table match_radar_routines();
} // namespace us::match

namespace us::match {
// The handlers the frame loop's action-handler table names for known action ids, bound to the
// addresses the ROM's table holds for them.
std::span<const recomp::TableBinding> action_table_bindings();
} // namespace us::match

namespace us::match::reception {
// Section 51: the interception and meeting-point searches, and the animation-driven ball-action
// handlers.
routine_table interception_routines();
routine_table ball_action_handler_routines();
// Section 51: the reception techniques and their approach.
routine_table reception_technique_routines();
// Section 51: the reception decision and the request it commits.
routine_table reception_decision_routines();
// Section 51: the jumping and held-button ball actions, and the turn, lunge and challenge
// actions.
routine_table contact_action_routines();
routine_table holder_challenge_routines();
} // namespace us::match::reception

namespace us::match::phase {
// Section 49: the match team files and the two team images.
routine_table team_file_routines();
routine_table team_image_routines();
// The play phases: the period end and the closing actions, the phase sequences and the penalty
// scene's frame, the match outcome.
routine_table phase_control_routines();
routine_table phase_sequence_routines();
routine_table match_outcome_routines();
// The score-display sequence of a stoppage.
routine_table score_display_routines();
} // namespace us::match::phase

namespace us::match::keeper {
// Section 23: the goalkeeper's shared action routines and simple handlers, and its levels and
// shot contests.
routine_table keeper_frame_routines();
routine_table keeper_handler_routines();
routine_table keeper_level_routines();
// Section 23: the reaction planning with its save selection and high balls, and the commands
// and positioning.
routine_table keeper_planning_routines();
routine_table keeper_command_routines();
// Section 23: the stance and the stance step, the guard action, the jumps and blocks, the dives
// and run-outs, and the catch, the holding and the release of the ball.
routine_table keeper_stance_routines();
routine_table keeper_jump_routines();
routine_table keeper_guard_routines();
routine_table keeper_dive_routines();
routine_table keeper_holding_routines();
} // namespace us::match::keeper

namespace us::match::switching {
// Human control switching (section 23): the assignment operations and the rotation, the per-step
// driver and its policies, automatic switching, the teammate searches and the loose-ball switch.
routine_table control_assignment_routines();
routine_table control_policy_routines();
routine_table auto_switch_routines();
routine_table teammate_search_routines();
routine_table loose_ball_switch_routines();
// The initial control assignment of the match initialisation (section 55).
routine_table initial_control_routines();
} // namespace us::match::switching

namespace us::match {
// The tactics module (section 4): the per-frame driver and the team plan block.
routine_table tactics_frame_routines();
// The pass history, the module's slot entry.
routine_table pass_history_routines();
// Team setting rolls and player trait tests.
routine_table tactics_roll_routines();
// Teammate selection and the lane tests.
routine_table teammate_selection_routines();
// Pass, through-pass and one-two plans.
routine_table pass_plan_routines();
// The ball-holder decision.
routine_table holder_decision_routines();
// Support runs and the computer's buttons.
routine_table support_run_routines();
// The open-play module (section 5): the decision of the active figure, ball actions and kick
// aiming, the pass follow-up, the off-ball step, the challenge tests and closing down.
routine_table open_play_decision_routines();
routine_table ball_action_routines();
routine_table pass_follow_up_routines();
routine_table off_ball_step_routines();
routine_table challenge_test_routines();
routine_table closing_down_routines();
// Its ball holder's half: the step, the decision chain, the challenger assessment, the pressure
// response, the move selection and set-up, the move directions and the plan set-ups.
routine_table holder_step_routines();
routine_table holder_chain_routines();
routine_table challenger_routines();
routine_table pressure_routines();
routine_table move_selection_routines();
routine_table move_setup_routines();
routine_table move_direction_routines();
routine_table plan_setup_routines();
} // namespace us::match

namespace us::match::init {
// The match initialisation (section 55): team and figure set-up, kick-off placement, the restart
// set-up with its substitutions, and the start sequence with its small steps.
routine_table team_setup_routines();
routine_table kickoff_placement_routines();
routine_table restart_set_up_routines();
routine_table match_start_routines();
// Scene snapshots, face textures and colour blocks (section 55).
routine_table scene_asset_routines();
} // namespace us::match::init

namespace us::match::lines {
// The team lines of the set-piece overlay (section 50): the line state machine and the per-step
// lines, tactics and zone values.
routine_table line_state_routines();
routine_table team_line_routines();
} // namespace us::match::lines

namespace us::match::set_pieces {
// The set-piece overlay's takers (section 50): the free-kick, corner and goal-kick taker and the
// thrower.
routine_table set_piece_taker_routines();
routine_table throw_in_taker_routines();
// The stoppage handlers: the kick-off taker, the ball placement, the wall jump and the waiting
// handlers; and the paired and scripted animation handlers with their cue helpers.
routine_table stoppage_handler_routines();
routine_table paired_animation_routines();
} // namespace us::match::set_pieces

namespace us::match::practice {
// The practice and special-mode starts of the match initialisation (section 55).
routine_table practice_start_routines();
// The practice HUD, the drill timer and the result marker (section 10).
routine_table practice_hud_routines();
// The marking drill (section 10).
routine_table marking_drill_routines();
// The shooting drill: the target board, the wall of dummies and the judging of a shot (section 10).
routine_table shooting_drill_routines();
// The kicking drill: the five targets and the kicker's handler (section 10).
routine_table kicking_drill_routines();
} // namespace us::match::practice
