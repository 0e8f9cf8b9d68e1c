// Emptying the 3D world at a scene change: the engine heap and every module that kept blocks of
// it or state of one scene, the scene-object pools, and the camera, view, light, reflection and
// colour defaults every scene starts from.
#include "us_scene3d/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "object_setup.hpp"

namespace us::scene3d {
namespace {

constexpr float default_near = 10.0f;
constexpr float default_far = 2600.0f;
constexpr float default_aspect = 1.3333334f;
constexpr float default_fovy = 15.0f;
constexpr float default_reflection_step = 0.05f;
constexpr float record_scale = 0.1f;
constexpr float default_fade_radius_squared = 4.0e8f;
// The traversal reads bit 0 of the same word as a request to rescan the roots and bit 1 as the
// two-camera switch, so 1 asks for a rescan and has depth measured from camera 0 alone.
constexpr uint32_t first_camera_only = 1;

// An empty heap has its top equal to its base. The base is stored before the modules are reset
// because that reset copies it back into the top.
void init_engine_heap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_engine_heap);
    const auto [base, size] = r.args<uint32_t, uint32_t>();
    ram::engine_heap_base(rdram) = base;
    ram::engine_heap_top(rdram) = base;
    ram::engine_heap_size(rdram) = size;
    r.call(fn::reset_engine_modules);
}

// The heap top goes back first, so the animation cache's block is always the heap's first.
void reset_engine_modules(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_engine_modules);
    ram::engine_heap_top(rdram) = ram::engine_heap_base(rdram).get();
    // The calls run in list order, so init_anim_cache must stay at the head to get that first
    // block.
    for (const fn_addr module : {fn::init_anim_cache, fn::reset_anim_states, fn::reset_file_cache_and_slots,
                                 fn::reset_texture_cache, fn::reset_effect_table, fn::reset_grid_state,
                                 fn::reset_model_table, fn::reset_match_start_loader}) {
        r.call(module);
    }
}

void reset_draw_grid_modules(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_draw_grid_modules);
    r.call(fn::clear_grid_cells);
    r.call(fn::reset_grid_nodes);
    r.call(fn::init_draw_records);
}

// Clearing entry 0 is enough to empty the step list here; later entries keep their old contents.
void reset_match_start_loader(uint8_t* rdram, recomp_context*) {
    ram::stage_step_list(rdram, 0, "reset_match_start_loader") = 0;
    ram::match_start_state(rdram) = 0;
}

// The heap base must already have been stored by init_engine_heap, since the module reset rewinds
// the top to it.
void reset_scene_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_scene_objects);
    r.call(fn::reset_object_pools);
    r.call(fn::reset_engine_modules);
    r.call(fn::reset_draw_grid_modules);
}

// Zeroing the flags word drops the in-use bit that the traversal tests. The other fields of each
// record stay stale.
template <typename Record>
void clear_pool_flags(const routine& r, uint32_t pool, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        r.view<Record>(pool + Record::size * i).flags() = 0;
    }
}

void reset_object_pools(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_object_pools);
    ram::frame_buffer_index(rdram) = 0;
    // Each pool's flags are zero before its free stack is rebuilt, so no record of the old scene
    // still counts as in use at that point.
    clear_pool_flags<scene_object>(r, ram::object_pool, ram::object_pool_count);
    r.call(fn::rebuild_object_free_stack);
    clear_pool_flags<scene_node>(r, ram::node_pool, ram::node_pool_count);
    r.call(fn::rebuild_node_free_stack);
    r.call(fn::init_object_block_pool);

    // The depth code reads both clips: with these values an object nearer than 10 gets the key
    // 9998, and the two-camera search starts from 2600 + 1000 = 3600.
    ram::near_clip(rdram) = default_near;
    ram::far_clip(rdram) = default_far;
    ram::aspect_ratio(rdram) = default_aspect;
    r.call(fn::set_camera_fovy, default_fovy);
    r.call(fn::set_camera_aspect, default_aspect);
    r.call(fn::build_fixed_projection);

    r.call(fn::set_light_direction, 0u, 0u, 30u);
    r.call(fn::set_ambient_colour, 30u, 30u, 30u);

    const bool high = high_resolution(r);
    // Both cameras get the same view from the origin along negative z with y up, and a viewport
    // covering the full screen, 640 by 480 or 320 by 240.
    for (uint32_t i = 0; i < 2; i++) {
        r.call(fn::set_camera_lookat, i, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
        r.call(fn::set_viewport, i, 0u, 0u, high ? 640u : 320u, high ? 480u : 240u);
        r.call(fn::set_view_colour, i, 0u, 0u, 0u);
    }

    ram::reflection_angle(rdram) = 0.0f;
    ram::reflection_step(rdram) = default_reflection_step;
    {
        // The call needs somewhere to write its first result, which is dropped with this 64-byte
        // guest stack frame. What is kept is the pair of 32-byte records, one for each frame
        // buffer.
        const recomp::StackFrame frame(ctx, 64);
        for (uint32_t buffer = 0; buffer < 2; buffer++) {
            r.call(os::fn::reflection_lookat, frame.addr(0), ram::reflection_lookats + 32 * buffer, 0.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        }
    }

    const mem_span<float> m = r.span<float>(ram::record_scale_float_matrix, 16);
    // Multiples of 5 are the diagonal of a 4 by 4 matrix: 0, 5 and 10 get 0.1 and 15 gets 1, a
    // uniform scale without translation. It has to be filled before the fixed-point conversion
    // below.
    for (uint32_t i = 0; i < 16; i++) {
        m[i] = i % 5 != 0 ? 0.0f : (i == 15 ? 1.0f : record_scale);
    }
    r.call(fn::float_matrix_to_fixed, ram::record_scale_float_matrix, ram::record_scale_matrix);

    ram::scene_change_flags(rdram) = first_camera_only;
    r.call(gfx2d::fn::set_colour_scale, 255u, 255u, 255u);
    ram::fade_centre_x(rdram) = 0.0f;
    // The value is already squared: 4.0e8 is a radius of 20000.
    ram::fade_radius_squared(rdram) = default_fade_radius_squared;
}

} // namespace

routine_table scene_reset_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_engine_heap),         US_ROUTINE(reset_engine_modules), US_ROUTINE(reset_draw_grid_modules),
        US_ROUTINE(reset_match_start_loader), US_ROUTINE(reset_scene_objects),  US_ROUTINE(reset_object_pools),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
