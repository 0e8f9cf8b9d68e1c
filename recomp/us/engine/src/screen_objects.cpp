// Scene objects placed like 2D items: created at a pixel position, a fixed depth and a small
// scale; plus the scale and flag setters on scene objects and the screens' default view.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::engine {
namespace {

// Callers give pixel positions on a 320 by 240 screen, and these routines turn them into the
// coordinates and scales of 3D scene objects. create_screen_object builds on
// set_object_screen_position and returns the object's address, which the other setters take as
// their first argument. The scale setters all end in write_scale_bits and the flag setters in
// set_flag, so each kind of field is written in one place.
constexpr float screen_object_depth = -200.0f;
constexpr float screen_object_scale = 0.01f;
constexpr double screen_centre_x = 160.0;
constexpr double screen_centre_y = 120.0;

constexpr uint32_t flag_4000 = 0x4000;
constexpr uint32_t flag_80 = 0x80;

// Reads the object from the first argument of the routine that calls it, so that routine must not
// take anything else there. The other flag bits keep their values.
void set_flag(const routine& r, uint32_t bit, bool on) {
    const auto o = r.arg<scene_object>();
    if (on) {
        o.flags() |= bit;
    } else {
        o.flags() &= ~bit;
    }
}

// The scales travel as the bit patterns of their floats: copied, never converted.
void write_scale_bits(const scene_object& o, uint32_t x, uint32_t y, uint32_t z) {
    o.scale_x_bits() = x;
    o.scale_y_bits() = y;
    o.scale_z_bits() = z;
}

void create_screen_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_screen_object);
    const auto [model, x, y] = r.args<int8_t, int16_t, int16_t>();
    // The model is read as a signed byte and widened with its sign, so 0xFF is passed on as -1.
    const uint32_t addr = r.call(scene3d::fn::create_grid_scene_object, int32_t{model});
    r.call(fn::set_object_screen_position, addr, int32_t{x}, int32_t{y});
    const auto o = r.view<scene_object>(addr);
    // The position call above writes only x and y, so depth and scale have to be filled in here.
    // The address goes back to the caller, who needs it for later changes.
    o.z() = screen_object_depth;
    o.scale_x() = screen_object_scale;
    o.scale_y() = screen_object_scale;
    o.scale_z() = screen_object_scale;
    o.word_60() = 0;
    o.word_64() = 0;
    o.word_68() = 0;
    r.ret(addr);
}

void set_object_screen_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_screen_position);
    const auto [o, x, y] = r.args<scene_object, int16_t, int16_t>();
    const double ks = ram::screen_scale_ks(rdram);
    // The screen centre maps to the offsets alone: pixel 160, 120 gives x = kx and y = -ky. Pixel
    // 200, 100 gives kx + 40 * ks and 20 * ks - ky. The sum is made in double and rounded to float
    // once.
    o.x() = static_cast<float>(ram::screen_offset_kx(rdram) + (x - screen_centre_x) * ks);
    // Pixel rows count downwards and scene y upwards, hence centre minus y here but x minus centre
    // above.
    o.y() = static_cast<float>((screen_centre_y - y) * ks - ram::screen_offset_ky(rdram));
}

void set_object_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_scale);
    // The object comes first, so under the MIPS calling convention the floats after it arrive in
    // integer registers. Reading them as uint32_t takes the bits as they are; reading them as
    // float arguments would look in the wrong registers.
    const auto [o, x, y, z] = r.args<scene_object, uint32_t, uint32_t, uint32_t>();
    write_scale_bits(o, x, y, z);
}

void set_object_uniform_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_uniform_scale);
    const auto [o, s] = r.args<scene_object, uint32_t>();
    write_scale_bits(o, s, s, s);
}

void set_object_scale_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_scale_by_index);
    const auto [object, index] = r.args<uint32_t, int8_t>();
    const float s = r.call<float>(fn::get_object_scale_entry, int32_t{index});
    // The scale is passed as a float, and the object ahead of it places it in the integer
    // registers that set_object_scale reads.
    r.call(fn::set_object_scale, object, s, s, s);
}

void get_object_scale_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_object_scale_entry);
    int32_t index = r.arg<int8_t>();
    // Ten entries; an index past them takes the first.
    if (index >= static_cast<int32_t>(ram::object_scale_table.count)) {
        // Index 9 reads the last entry, while 10 reads entry 0 again.
        index = 0;
    }
    r.ret(r.at(ram::object_scale_table, static_cast<uint32_t>(index)).get());
}

void attach_object_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_object_model);
    // The model is an unsigned byte here, so 0xFF stays 255, unlike the signed model number of
    // create_screen_object.
    const auto [object, model] = r.args<uint32_t, uint8_t>();
    r.call(scene3d::fn::bind_object_data54, object, uint32_t{model});
}

void set_object_flag_4000(uint8_t* rdram, recomp_context* ctx) {
    set_flag(routine(rdram, ctx, fn::set_object_flag_4000), flag_4000, true);
}
void clear_object_flag_4000(uint8_t* rdram, recomp_context* ctx) {
    set_flag(routine(rdram, ctx, fn::clear_object_flag_4000), flag_4000, false);
}
void set_object_flag_80(uint8_t* rdram, recomp_context* ctx) {
    set_flag(routine(rdram, ctx, fn::set_object_flag_80), flag_80, true);
}
void clear_object_flag_80(uint8_t* rdram, recomp_context* ctx) {
    set_flag(routine(rdram, ctx, fn::clear_object_flag_80), flag_80, false);
}

// The grid state is reset before the meshes are set up again, and the camera is placed last. It
// takes no arguments and touches no object directly.
void reset_screen_object_pools(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_screen_object_pools);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_grid_state);
    r.call(scene3d::fn::setup_grid_meshes);
    // Camera 0 at the origin, looking along its default axes: the screens' view. The camera
    // number comes first, so every float after it travels in an integer register or on the stack.
    r.call(scene3d::fn::set_camera_lookat, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

} // namespace

// set_flag and write_scale_bits are plain helpers and have no entry here. The table is static, so
// it outlives the call that returns it.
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

} // namespace us::engine
