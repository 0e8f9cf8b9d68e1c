#pragma once
// The 3D engine's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::scene3d {

routine_table formation_routines();
routine_table build_curve_routines();
routine_table engine_memory_routines();
routine_table scene_object_routines();
routine_table random_routines();
routine_table file_cache_routines();
routine_table image_routines();
routine_table model_routines();
routine_table texture_slot_routines();
routine_table anim_cache_routines();
routine_table anim_playback_routines();
routine_table model_instance_routines();
routine_table detail_level_routines();
routine_table instance_update_routines();

} // namespace us::scene3d
