#pragma once
// The 3D preview of the created player that the appearance, preset and summary stages show: model
// set 106 on the 3D engine's first model instance, facing a fixed camera.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::expansion::preview {

// The 3D engine's first model instance.
constexpr uint32_t instance = scene3d::ram::model_instances;
constexpr uint32_t model_set = 106;
constexpr uint32_t callback_data = 0x8057FB70;
constexpr uint32_t whole_model = 0xC0000000;
constexpr uint32_t level_form = 2;

// The full 3D reset: scene objects, sine table, model instances, the model file, base detail.
inline void reset_scene(const routine& r) {
    r.call(engine::fn::reset_screen_object_pools);
    r.call(scene3d::fn::load_sine_table);
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, uint32_t{0});
}

// Camera 0 looking down -z with +y up.
inline void aim_camera(const routine& r) {
    r.call(scene3d::fn::set_camera_lookat, uint32_t{0}, uint32_t{0}, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
}

inline void set_up_model(const routine& r, uint32_t variant, uint32_t flags) {
    r.call(scene3d::fn::setup_model_instance, instance, model_set, variant, flags);
}

// The camera, and the instance set up for the model set.
inline void set_up_instance(const routine& r, uint32_t variant) {
    aim_camera(r);
    set_up_model(r, variant, 0);
}

// The instance's place words (+0x50, +0x54, +0x58) and +0x64 = -1.0.
inline void place(const routine& r, float x, float y, float z) {
    const mem_span<float> words = r.span<float>(instance, 0x68 / 4);
    words[0x50 / 4] = x;
    words[0x54 / 4] = y;
    words[0x58 / 4] = z;
    words[0x64 / 4] = -1.0f;
}

// The values of one set on channel 0, in the game's order: a2, a3, then stack words 5 to 8.
inline void apply_channel_values(const routine& r, uint32_t set, const int32_t (&v)[6]) {
    r.call(scene3d::fn::apply_level_table_to_channel, uint32_t{0}, set, v[0], v[1], v[2], v[3], v[4], v[5]);
}

inline void update(const routine& r, uint32_t variant, uint32_t flags) {
    r.call(scene3d::fn::apply_instance_appearance, instance, model_set, variant, flags);
}

inline void start(const routine& r, uint32_t variant) {
    r.call(scene3d::fn::start_instance_script, instance, callback_data);
    update(r, variant, whole_model);
}

// The model placed, both value sets applied and started, and the engine told that the model
// changed (bit 0x1 of its word 0x800A0814).
inline void show_both_sets(const routine& r, float x, float y, float z, const int32_t (&first)[6],
                           const int32_t (&second)[6], uint32_t variant) {
    place(r, x, y, z);
    apply_channel_values(r, 0, first);
    apply_channel_values(r, 1, second);
    start(r, variant);
    const mem_ref<uint32_t> flags = r.span<uint32_t>(us::scene3d::ram::shadow_hide_word.addr, 1)[0];
    flags |= 0x1;
}

} // namespace us::expansion::preview
