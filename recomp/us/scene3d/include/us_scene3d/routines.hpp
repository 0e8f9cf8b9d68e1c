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
// Matrix and vector math and the scene objects' matrices.
routine_table matrix_routines();
routine_table object_matrix_routines();
// Cameras and projection, frustum slices and view-frustum culling.
routine_table camera_routines();
routine_table frustum_slice_routines();
routine_table culling_routines();
// Render state commands.
routine_table render_state_routines();
// Appearance textures, instance appearance and props, ground shadows, instance set-up and
// release, figure snapshots.
routine_table appearance_texture_routines();
routine_table instance_appearance_routines();
routine_table instance_prop_routines();
routine_table ground_shadow_routines();
routine_table instance_setup_routines();
routine_table figure_snapshot_routines();
// Draw records of static display lists and the static geometry's cell grid.
routine_table draw_record_routines();
routine_table static_grid_routines();
// Views, per-frame scene drawing and the scene traversal.
routine_table view_routines();
routine_table scene_drawing_routines();
routine_table scene_traversal_routines();
// Waving grids, team images and cloth, the panorama, screen particles and their settings.
routine_table waving_grid_routines();
routine_table team_image_routines();
routine_table panorama_routines();
routine_table screen_particle_routines();
routine_table match_presentation_routines();
// Weighted variant picks for the stadium displays.
routine_table weighted_pick_routines();
// Timed overlay objects and their hooks.
routine_table overlay_object_routines();
// Model placement, listed objects and small object helpers.
routine_table model_placement_routines();
// Model instantiation and held models, stadium display hooks, end situation flags.
routine_table held_model_routines();
routine_table stadium_display_routines();
routine_table end_situation_routines();
// Module initialisers and the scene reset, the match-start loader.
routine_table scene_reset_routines();
routine_table match_start_loader_routines();
// Team kit flags and the match's random appearance choices.
routine_table team_kit_routines();
// Match set-up of teams and figures.
routine_table match_setup_routines();
// 2D element initialisers.
routine_table element_setup_routines();
// The free-flight model test scene.
routine_table model_test_scene_routines();
// Loading the saves from the controller paks at start.
routine_table pak_save_loading_routines();

} // namespace us::scene3d
