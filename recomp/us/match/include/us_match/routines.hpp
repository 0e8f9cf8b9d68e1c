#pragma once
// The match area's translated routines, one table per source file; each names its section.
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

// Section 2, the match frame loop.
routine_table figure_handler_routines();
// The rating modifiers the motion library's ratings apply.
routine_table rating_modifier_routines();
// The match logic step: one match frame in its fixed order.
routine_table logic_step_routines();
routine_table loose_ball_routines();
routine_table scripted_handler_routines();
// Section 49: the action set-up dispatcher.
routine_table action_setup_routines();

} // namespace us::match
