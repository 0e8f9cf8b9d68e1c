#pragma once
// The engine library's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::engine {

routine_list game_state_routines();
routine_list sprite_routines();
routine_list math_routines();
routine_list random_routines();
routine_list sorting_routines();
routine_list draw_list_routines();
routine_list byte_block_routines();
routine_list screen_object_routines();
routine_list task_call_routines();
routine_list compressed_file_routines();

// Section 25, the decompressor overlay: not part of the main segment.
routine_list decompressor_routines();

} // namespace us::engine
