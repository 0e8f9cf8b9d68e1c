// Scene objects placed like 2D items: created at a pixel position, a fixed depth and a small
// scale; plus the scale and flag setters on scene objects and the screens' default view.
#include "us_engine/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/calls.hpp"
#include "us_common/numbers.hpp"
#include "us_common/scene_object.hpp"

namespace us {
namespace {

constexpr float screen_object_depth = -200.0f;
constexpr float screen_object_scale = 0.01f;
constexpr double screen_centre_x = 160.0;
constexpr double screen_centre_y = 120.0;

constexpr uint32_t flag_4000 = 0x4000;
constexpr uint32_t flag_80 = 0x80;

scene_object object_arg(uint8_t* rdram, const recomp_context* ctx, const char* who) {
    return scene_object(rdram, recomp::arg_u32(ctx, 0), who);
}

void set_flag(uint8_t* rdram, recomp_context* ctx, uint32_t bit, bool on, const char* who) {
    const scene_object o = object_arg(rdram, ctx, who);
    o.flags() = on ? (o.flags() | bit) : (o.flags() & ~bit);
}

void write_scale_bits(const scene_object& o, uint32_t x, uint32_t y, uint32_t z) {
    o.scale_x_bits() = x;
    o.scale_y_bits() = y;
    o.scale_z_bits() = z;
}

} // namespace

void create_screen_object(uint8_t* rdram, recomp_context* ctx) {
    const int32_t model = recomp::arg_s8(ctx, 0);
    const int32_t x = recomp::arg_s16(ctx, 1);
    const int32_t y = recomp::arg_s16(ctx, 2);
    const uint32_t addr = call(rdram, ctx, fn::create_grid_scene_object, model);
    call(rdram, ctx, fn::set_object_screen_position, addr, x, y);
    const scene_object o(rdram, addr, __func__);
    o.z() = screen_object_depth;
    o.scale_x() = screen_object_scale;
    o.scale_y() = screen_object_scale;
    o.scale_z() = screen_object_scale;
    o.word_60() = 0;
    o.word_64() = 0;
    o.word_68() = 0;
    recomp::ret_u32(ctx, addr);
}

void set_object_screen_position(uint8_t* rdram, recomp_context* ctx) {
    const scene_object o = object_arg(rdram, ctx, __func__);
    const double x = recomp::arg_s16(ctx, 1);
    const double y = recomp::arg_s16(ctx, 2);
    const double ks = ram::screen_scale_ks(rdram);
    o.x() = static_cast<float>(ram::screen_offset_kx(rdram) + (x - screen_centre_x) * ks);
    o.y() = static_cast<float>((screen_centre_y - y) * ks - ram::screen_offset_ky(rdram));
}

void set_object_scale(uint8_t* rdram, recomp_context* ctx) {
    write_scale_bits(object_arg(rdram, ctx, __func__), recomp::arg_u32(ctx, 1), recomp::arg_u32(ctx, 2),
                     recomp::arg_u32(ctx, 3));
}

void set_object_uniform_scale(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t s = recomp::arg_u32(ctx, 1);
    write_scale_bits(object_arg(rdram, ctx, __func__), s, s, s);
}

void set_object_scale_by_index(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t object = recomp::arg_u32(ctx, 0);
    const int32_t index = recomp::arg_s8(ctx, 1);
    const uint32_t s = bits_of(call_f32(rdram, ctx, fn::get_object_scale_entry, index));
    call(rdram, ctx, fn::set_object_scale, object, s, s, s);
}

void get_object_scale_entry(uint8_t* rdram, recomp_context* ctx) {
    int32_t index = recomp::arg_s8(ctx, 0);
    // Ten entries; an index past them takes the first.
    if (index >= static_cast<int32_t>(ram::object_scale_table.count)) {
        index = 0;
    }
    recomp::ret_f32(ctx, ram::object_scale_table(rdram, static_cast<uint32_t>(index), __func__));
}

void attach_object_model(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t object = recomp::arg_u32(ctx, 0);
    const uint32_t model = recomp::arg_u8(ctx, 1);
    call(rdram, ctx, fn::bind_object_data54, object, model);
}

void set_object_flag_4000(uint8_t* rdram, recomp_context* ctx) { set_flag(rdram, ctx, flag_4000, true, __func__); }
void clear_object_flag_4000(uint8_t* rdram, recomp_context* ctx) { set_flag(rdram, ctx, flag_4000, false, __func__); }
void set_object_flag_80(uint8_t* rdram, recomp_context* ctx) { set_flag(rdram, ctx, flag_80, true, __func__); }
void clear_object_flag_80(uint8_t* rdram, recomp_context* ctx) { set_flag(rdram, ctx, flag_80, false, __func__); }

void reset_screen_object_pools(uint8_t* rdram, recomp_context* ctx) {
    call(rdram, ctx, fn::reset_scene_objects);
    call(rdram, ctx, fn::reset_grid_mesh_state);
    call(rdram, ctx, fn::setup_grid_meshes);
    // Camera 0 at the origin, looking along its default axes: the screens' view.
    call(rdram, ctx, fn::set_camera_lookat, 0, 0, 0, 0, 0, bits_of(0.0f), bits_of(1.0f), bits_of(0.0f),
         bits_of(1.0f), bits_of(0.0f));
}

routine_table screen_object_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_screen_object),      US_ROUTINE(set_object_screen_position),
        US_ROUTINE(set_object_scale),          US_ROUTINE(set_object_uniform_scale),
        US_ROUTINE(set_object_scale_by_index), US_ROUTINE(get_object_scale_entry),
        US_ROUTINE(attach_object_model),       US_ROUTINE(set_object_flag_4000),
        US_ROUTINE(clear_object_flag_4000),    US_ROUTINE(set_object_flag_80),
        US_ROUTINE(clear_object_flag_80),      US_ROUTINE(reset_screen_object_pools),
    };
    return {main_segment, table};
}

} // namespace us
