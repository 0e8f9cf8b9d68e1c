#pragma once
// The engine library's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::engine {

routine_table game_state_routines();
routine_table sprite_routines();
routine_table math_routines();
routine_table random_routines();
routine_table sorting_routines();
routine_table draw_list_routines();
routine_table byte_block_routines();
routine_table screen_object_routines();
routine_table task_call_routines();
routine_table compressed_file_routines();
// Team records, squads, player records, line-ups and player data.
routine_table team_record_routines();
routine_table player_record_routines();
routine_table lineup_routines();
routine_table player_data_routines();
// Screen fades.
routine_table fade_routines();

// Section 25, the decompressor overlay: not part of the main segment.
routine_table decompressor_routines();

} // namespace us::engine
