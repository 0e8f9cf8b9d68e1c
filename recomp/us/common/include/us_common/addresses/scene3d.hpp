#pragma once
// Game addresses of the 3D engine that other areas call.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d::fn {

US_FN(set_camera_lookat, 0x80024A10);
US_FN(init_engine_heap, 0x80027BA0);
US_FN(reset_scene_objects, 0x8002A8E0);
US_FN(reset_object_pools, 0x8002A90C);
US_FN(seed_random, 0x8002E220);
US_FN(create_grid_scene_object, 0x80039124);
US_FN(reset_grid_state, 0x800392B0);
US_FN(setup_grid_meshes, 0x8003931C);
US_FN(bind_object_data54, 0x80039498);


// Formations, default squads, designated players, kit flags and player build curves.
US_FN(find_default_squad_slot, 0x8002C990);
US_FN(set_team_slot_bytes, 0x8002C9D8);
US_FN(build_squad_byte_pairs, 0x8002CCA0);
US_FN(copy_default_formation, 0x8002D090);
US_FN(copy_default_formations_both_sides, 0x8002D114);
US_FN(apply_team_formation, 0x8002D138);
US_FN(get_team_kit_flags, 0x8002D9DC);
US_FN(get_player_byte2d_class, 0x8002DCE4);
US_FN(interpolate_anchor_rows, 0x8002DD1C);
US_FN(map_percent_to_value, 0x8002DE08);
US_FN(map_value_to_percent_b, 0x8002DED0);

} // namespace us::scene3d::fn

namespace us::scene3d::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// The view frustum's horizontal slope and its horizontal half extent at the far distance.
constexpr global<float> frustum_slope_horizontal{0x800A0984};
constexpr global<float> far_half_extent_horizontal{0x800AA104};

// The 3D engine's bump heap for model data, set up at boot.
constexpr uint32_t bump_heap_base = 0x80356000;
constexpr uint32_t bump_heap_bytes = 0xAA000;

// Formation and squad tables of the game's data.
constexpr uint32_t standard_formations = 0x801E2E90;
constexpr uint32_t team_formations = 0x801E32F4;
constexpr uint32_t team_formation_rows = 109; // team ids 0-108
constexpr uint32_t team_setup_entries = 0x801E4F10;
// Build curves: anchor rows U, M and W, and the doubles D1, D2 and D3.
constexpr uint32_t anchor_row_upper = 0x8007DB84;
constexpr uint32_t anchor_row_middle = 0x8007DB90;
constexpr uint32_t anchor_row_lower = 0x8007DB9C;
constexpr global<double> curve_lower_anchor{0x8009F1F0};
constexpr global<double> curve_lower_slope{0x8009F1F8};
constexpr global<double> curve_upper_slope{0x8009F200};

} // namespace us::scene3d::ram
