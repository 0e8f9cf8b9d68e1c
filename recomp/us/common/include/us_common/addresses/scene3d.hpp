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

// The views and layer passes the frame's scene passes call.
US_FN(select_view, 0x80024E0C);
US_FN(draw_object_layers, 0x8002AEEC);
US_FN(emit_view_setup, 0x8002AFB8);
US_FN(draw_view_layer, 0x8002B354);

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

} // namespace us::scene3d::ram
