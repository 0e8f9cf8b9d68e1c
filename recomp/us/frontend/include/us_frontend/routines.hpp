#pragma once
// The front-end kernel's translated routines (section 17), one table per source file.
#include "us_common/routine_table.hpp"

namespace us::frontend {

routine_table task_routines();
routine_table work_block_routines();
routine_table flag_word_routines();
routine_table menu_input_routines();
routine_table menu_grid_routines();
routine_table sound_cue_routines();
routine_table palette_animation_routines();
routine_table sprite_routines();
routine_table sprite_motion_routines();
routine_table sprite_wait_routines();
routine_table team_emblem_routines();
routine_table team_model_routines();

} // namespace us::frontend
