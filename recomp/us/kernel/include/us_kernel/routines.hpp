#pragma once
// The kernel's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::kernel {

routine_table sequence_step_routines();
routine_table cart_rom_routines();
routine_table rom_file_routines();
routine_table overlay_loader_routines();
routine_table expansion_loader_routines();
// Player attribute lookups.
routine_table attribute_lookup_routines();
// Graphics frames, the scheduler, the frame lists and the text slots.
routine_table gfx_frame_routines();
routine_table scheduler_routines();
routine_table frame_list_routines();
routine_table text_slot_routines();
// Controller reading.
routine_table controller_routines();
// Boot, the game's threads and the frame loop.
routine_table boot_routines();
routine_table frame_loop_routines();
// The performance meter.
routine_table perf_meter_routines();
// The formatted debug print.
routine_table debug_print_routines();
// Marking assignment and team role bookkeeping.
routine_table marking_routines();
// Controller-pak and rumble-pak services.
routine_table pak_service_routines();
// The scene state, the scene handler dispatch and the demo-match flag.
routine_table scene_state_routines();
// The kernel scene handlers and the boot overlay loaders.
routine_table scene_handler_routines();

// The boot overlays: section 13's splash, section 14's picture, section 15's opening scene.
routine_table boot_splash_routines();
routine_table boot_picture_routines();
routine_table opening_scene_routines();
// The controller-pak manager screen.
routine_table pak_manager_routines();
// The animation and lighting viewer scene.
routine_table viewer_scene_routines();
// The match-world dispatcher, its scene handlers and the match-scene state bytes.
routine_table match_world_routines();
} // namespace us::kernel
