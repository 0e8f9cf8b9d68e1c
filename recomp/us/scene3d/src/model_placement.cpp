// Helpers that put models and simple objects into the scene: placement of animated models with
// their playback flags and frame step by model id, single display-list objects with a small
// hook, the listed objects that fade by distance and viewing angle, and image helpers that
// patch texture cells for the figure objects of the front end.
#include "us_scene3d/routines.hpp"

#include <bit>
#include <cmath>

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "object_setup.hpp"

namespace us::scene3d {
namespace {

// Routines here take their arguments from the recompiled context through a routine view, work on
// records in game memory and hand back object addresses with r.ret. Model placements load the
// file, instantiate it and then adjust the playback state of the new root, in that order. Listed
// objects are built by one shared helper, which installs a hook that recomputes alpha and
// visibility from camera 0 on each run. The figure setup fills an object's image fields and
// composes a private image buffer from a base image and two cells laid over it.
constexpr uint32_t third = 0x3EAAAAAB;
// These hold the f32 bit patterns of 1/3 and 1/6, because the frame step is written to the state
// and passed to commands as a raw word.
constexpr uint32_t sixth = 0x3E2AAAAB;
// The f32 bit pattern of 0.1, in the raw form that set_uniform_scale takes.
constexpr uint32_t scale_tenth = 0x3DCCCCCD;
constexpr uint32_t visible = 0x4000;
constexpr uint32_t two_cameras = 0x2;
constexpr uint32_t release_at_last_frame = 12;
constexpr uint32_t set_frame_step = 4;

// A linear search, enough for the short id lists below; an empty list gives false.
bool listed(uint32_t id, std::initializer_list<uint32_t> ids) {
    for (const uint32_t i : ids) {
        if (i == id) {
            return true;
        }
    }
    return false;
}

// What a placement keeps and sets of the model flags, and the frame step (f32 bits).
struct model_setting {
    // The new flags are (old & keep) | set, so a bit outside keep is cleared unless set turns it
    // on again.
    uint32_t keep, set, step;
};

// Loading comes first because the instance is built from the loaded file, and load_model returns
// at once if the model is already in memory. The flags and step are written after instantiation,
// so they override whatever the new instance started with. The result is the root object's
// address.
uint32_t place_model(const routine& r, uint32_t id, const model_setting& s, bool ambient) {
    r.call(fn::load_model, id);
    const uint32_t root = r.call(fn::instantiate_model, id);
    const auto state = r.view<model_state>(r.view<scene_object>(root).object_block());
    // With keep 0xFFC1 and set 0x30, flags of 0x003F become 0x0001 and then 0x0031: bits 1 to 5
    // are cleared, bits 4 and 5 are set, and the rest pass through.
    state.flags() = static_cast<uint16_t>((state.flags() & s.keep) | s.set);
    state.step_bits() = s.step;
    if (ambient) {
        r.call(fn::set_ambient_colour, 200u, 200u, 200u);
    }
    return root;
}

void place_model_with_resolution_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_model_with_resolution_step);
    const uint32_t id = r.arg<uint32_t>();
    // The step is 1.0 in high resolution and 0.5 otherwise, given as f32 bits.
    const uint32_t step = high_resolution(r) ? 0x3F800000 : 0x3F000000;
    // Only models 9, 35 and 36 also set the ambient colour. The root is not passed on to the
    // caller here.
    place_model(r, id, {0xFFC1, 0x30, step}, listed(id, {9, 35, 36}));
}

void place_model_step_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_model_step_by_id);
    const uint32_t id = r.arg<uint32_t>();
    // The step list and the ambient list below are independent: model 13 is in both, 12 only steps
    // by a third, and 35 steps by a sixth with the ambient colour set.
    const uint32_t step = listed(id, {12, 13, 14, 32, 33, 34, 37, 38, 39}) ? third : sixth;
    r.ret(place_model(r, id, {0xFEE1, 0x110, step}, listed(id, {13, 14, 35, 36})));
}

// Sets up playback through animation commands on the root instead of editing the state's flags and
// step directly, so the flag masks of place_model do not apply here.
void place_model_third_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_model_third_step);
    const uint32_t id = r.arg<uint32_t>();
    r.call(fn::load_model, id);
    const uint32_t root = r.call(fn::instantiate_model, id);
    r.call(fn::apply_animation_command, root, release_at_last_frame, 0u, 0u, 0u, 0u);
    r.call(fn::apply_animation_command, root, set_frame_step, 0u, 0u, 0u, third);
    r.ret(root);
}

// Runs as the hook of the object from create_model_object_23, so any rotation given to that object
// is put back to zero when the hook runs.
void clear_object_rotation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_object_rotation);
    set_rotation(r.arg<scene_object>(), 0.0f, 0.0f, 0.0f);
}

void set_object_rotation_x90(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_rotation_x90);
    set_rotation(r.arg<scene_object>(), 90.0f, 0.0f, 0.0f);
}

// Overwrites the whole position as well as the rotation, so an object using this cannot be moved
// by writing its coordinates beforehand.
void set_object_pose_370_270(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_object_pose_370_270);
    const auto o = r.arg<scene_object>();
    o.x() = 0.0f;
    o.y() = 370.0f;
    o.z() = 0.0f;
    set_rotation(o, 0.0f, 0.0f, 270.0f);
}

// Shared by the two creators below, which differ in the display-list file and the hook. The hook
// is a game address (vram), not a host function pointer, because the object record lives in game
// memory.
scene_object create_model_object(const routine& r, uint32_t file, uint32_t hook) {
    r.call(fn::set_light_direction, 0u, 0u, 100u);
    const auto o = r.view<scene_object>(r.call(fn::create_scene_object));
    o.x() = 0.0f;
    o.y() = 0.0f;
    o.z() = -300.0f;
    o.display_list() = r.call(gfx2d::fn::load_display_list_file, file);
    o.hook() = hook;
    // The flags are ORed in, so bits that create_scene_object has already set survive.
    o.flags() |= 0x0400008D;
    set_uniform_scale(o, scale_tenth);
    return o;
}

void create_model_object_23(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_model_object_23);
    r.ret(create_model_object(r, 23, fn::clear_object_rotation.addr.vram).addr());
}

void create_model_object_24(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_model_object_24);
    const scene_object o = create_model_object(r, 24, fn::set_object_rotation_x90.addr.vram);
    // object_local_matrix reads this word as the first angle of an angle object, so the 90 degrees
    // are in place without waiting for the hook.
    o.word_60_float() = 90.0f;
    r.ret(o.addr());
}

void create_scene_object_wrapper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_scene_object_wrapper);
    r.ret(r.call(fn::create_scene_object));
}

void do_nothing_8003a588(uint8_t*, recomp_context*) {}

void load_sine_table_and_fixed_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_sine_table_and_fixed_models);
    r.call(fn::load_sine_table);
    r.call(fn::load_model_file_457_fixed);
}

// 0, and nothing written, when the object pool is full.
uint32_t make_listed_object(const routine& r) {
    // The record is tested before a view is made of it, so a full pool never leads to writes at
    // address 0.
    const uint32_t record = r.call(fn::create_scene_object);
    if (record == 0) {
        return 0;
    }
    const auto o = r.view<scene_object>(record);
    o.flags() |= 0x24090142;
    o.alpha() = 255;
    o.display_list() = ram::listed_object_list;
    o.hook() = fn::listed_object_hook.addr.vram;
    o.object_data() = r.call(fn::get_image, 1162u);
    // The box is a cube of 180 units centred on the object, from -90 to 90 on each axis.
    for (uint32_t axis = 0; axis < 3; axis++) {
        o.box_min(axis) = -90;
        o.box_max(axis) = 90;
    }
    set_uniform_scale(o, scale_hundredth);
    o.x() = 0.0f;
    o.y() = 0.0f;
    o.z() = 0.0f;
    return o.addr();
}

void create_listed_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_listed_object);
    r.ret(make_listed_object(r));
}

// Builds a listed object at the origin first, then replaces its first six words with the caller's
// values. A full pool gives 0 and writes nothing.
void spawn_listed_object_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_listed_object_at);
    const auto [x, y, z, sx, sy, sz] = r.args<float, float, uint32_t, uint32_t, uint32_t, uint32_t>();
    const uint32_t o = make_listed_object(r);
    if (o == 0) {
        r.ret(0u);
        return;
    }
    // The arguments cover the first 24 bytes of the record. x and y arrive as floats and the other
    // four as raw words, so x and y are cast to their bits and all six are stored unchanged,
    // without any numeric conversion.
    const mem_span<uint32_t> words = r.span<uint32_t>(o, 6);
    const uint32_t values[] = {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), z, sx, sy, sz};
    for (uint32_t i = 0; i < 6; i++) {
        words[i] = values[i];
    }
    r.ret(o);
}

// Each camera array holds one float per camera, so the array's own address is camera 0's element.
float camera0(uint8_t* rdram, uint32_t axis_word) { return load<float>(rdram, axis_word); }

// Computes an alpha from the object's direction and its distance to camera 0, then shows or hides
// it. Direction is the cosine c between the object's position, taken from the world origin, and
// the camera's back vector: c near -1 means the object lies the way the camera looks.
void listed_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::listed_object_hook);
    const auto o = r.arg<scene_object>();
    // The fade is worked out for camera 0 alone, so with two cameras the object is simply made
    // visible and its alpha is left as it was.
    if ((ram::scene_change_flags(rdram) & two_cameras) != 0) {
        o.flags() |= visible;
        return;
    }
    const float p[3] = {o.x(), o.y(), o.z()};
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    float c = 0.0f;
    float d2 = 0.0f;
    for (uint32_t i = 0; i < 3; i++) {
        // p is divided by its length, so c depends only on direction; distance enters separately
        // through d2, measured from the camera's eye.
        c += p[i] / length * camera0(rdram, ram::cameras.back[i]);
        const float e = p[i] - camera0(rdram, ram::cameras.eye[i]);
        d2 += e * e;
    }
    const float d = std::sqrt(d2);
    int32_t t = 0;
    if (c < -0.6f) {
        // Alpha rises with distance: 500 gives 85, 700 or more gives 255, and anything nearer than
        // 400 goes negative and is clamped to 0 below.
        t = d >= 700.0f ? 255 : trunc_w((d - 400.0f) * 0.85f);
    } else {
        // Alpha falls as the object turns away from the view direction: c = -0.6 gives 255, c =
        // -0.3 gives 127 and c = 0 gives 0.
        t = trunc_w(255.0f - (c + 0.6f) * 425.0f);
        // Clamped before the distance factor is applied, so that factor scales a value between 0
        // and 255.
        t = t < 0 ? 0 : (t > 255 ? 255 : t);
        if (d < 700.0f) {
            // The factor is (d - 400) / 300, running from 0 at 400 to 1 at 700. An angle alpha of
            // 127 at distance 550 becomes 63.
            t = trunc_w(static_cast<float>(t) * (d - 400.0f) * 0.0033333334f);
        }
    }
    t = t < 0 ? 0 : (t > 255 ? 255 : t);
    o.alpha() = static_cast<uint16_t>(t);
    // An alpha of 0 also clears the visible flag, so a fully faded object is hidden and not merely
    // transparent. The flag is set again as soon as neither condition holds.
    if (c - 0.6f > ram::listed_object_threshold(rdram) || t == 0) {
        o.flags() &= ~visible;
    } else {
        o.flags() |= visible;
    }
}

// A cell is 32 bytes, read as 16 halfwords, so cell 3 starts 96 bytes into the image. A zero
// halfword means transparent and leaves the destination as it is. Cell numbers are not checked
// here; callers must keep them inside their images.
void blit_cell(const routine& r, uint32_t source, uint32_t source_cell, uint32_t dest, uint32_t dest_cell) {
    const mem_span<uint16_t> from = r.span<uint16_t>(source + 32 * source_cell, 16);
    const mem_span<uint16_t> to = r.span<uint16_t>(dest + 32 * dest_cell, 16);
    for (uint32_t i = 0; i < 16; i++) {
        const uint16_t v = from[i];
        if (v != 0) {
            to[i] = v;
        }
    }
}

void blit_cell_transparent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blit_cell_transparent);
    const auto [source, source_cell, dest, dest_cell] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    blit_cell(r, source, source_cell, dest, dest_cell);
}

// Copies the base image to dest, then lays the overlay on top one 4-bit pixel at a time, where
// pixel value 0 is transparent. The overlay must not share memory with dest, because the copy
// would replace it before it is read.
void overlay_nibble_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::overlay_nibble_image);
    const auto [dest, base, overlay] = r.args<uint32_t, uint32_t, uint32_t>();
    constexpr uint32_t bytes = 768;
    const mem_span<uint8_t> to = r.span<uint8_t>(dest, bytes);
    const mem_span<uint8_t> from = r.span<uint8_t>(base, bytes);
    const mem_span<uint8_t> over = r.span<uint8_t>(overlay, bytes);
    for (uint32_t i = 0; i < bytes; i++) {
        to[i] = from[i].get();
    }
    for (uint32_t i = 0; i < bytes; i++) {
        const uint32_t o = over[i];
        uint32_t v = to[i];
        // The two pixels of a byte are tested separately: base 0x12 under overlay 0x30 gives 0x32.
        if ((o & 0x0F) != 0) {
            v = (v & 0xF0) | (o & 0x0F);
        }
        if ((o & 0xF0) != 0) {
            v = (v & 0x0F) | (o & 0xF0);
        }
        to[i] = static_cast<uint8_t>(v);
    }
}

// Limits v to 0..hi, both ends included, so hi is the last valid index and not a count.
int32_t clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Every selector is clamped before use, so an out-of-range choice picks the nearest valid image or
// cell. The object's block must already hold, in its first word, the address of a buffer large
// enough for image 658.
void setup_figure_object_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_figure_object_images);
    const auto [o, variant, first, second, cell_a, cell_b] =
        r.args<scene_object, int32_t, int32_t, int32_t, int32_t, int32_t>();
    const auto v = static_cast<uint32_t>(clamp(variant, 9));
    o.display_list() =
        r.call(gfx2d::fn::load_display_list_file, r.span<uint32_t>(ram::figure_display_list_files + 4 * v, 1)[0].get());
    const uint32_t a = r.call(fn::get_image, 1264u);
    const uint32_t b = r.call(fn::get_image, 1265u);
    // With the clamps, first selects images 1268 to 1317 and second selects 1119 to 1123.
    o.object_data() = r.call(fn::get_image, 1268u + static_cast<uint32_t>(clamp(first, 49)));
    o.segment_6() = r.call(fn::get_image, 1119u + static_cast<uint32_t>(clamp(second, 4)));
    const uint32_t buffer = r.span<uint32_t>(o.object_block(), 1)[0];
    // The base image has to be loaded before the two cells are laid over it, since loading fills
    // the buffer they are drawn into.
    r.call(fn::load_image, 658u, buffer);
    o.segment_15() = buffer;
    // Both overlays land in cell 1. The one from b is drawn second, so its nonzero halfwords win
    // over those from a.
    r.call(fn::blit_cell_transparent, a, static_cast<uint32_t>(clamp(cell_a, 15)), buffer, 1u);
    r.call(fn::blit_cell_transparent, b, static_cast<uint32_t>(clamp(cell_b, 15)), buffer, 1u);
    // Offset 0x20 is the first halfword of cell 1, the cell just overlaid. Its lowest bit is
    // cleared last because either overlay could have set it.
    r.span<uint16_t>(buffer + 0x20, 1)[0] &= static_cast<uint16_t>(~1u);
    r.ret(o.addr());
}

} // namespace

// Only routines with the recompiled signature are listed; place_model, create_model_object,
// make_listed_object and blit_cell are plain helpers called directly.
routine_table model_placement_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_model_with_resolution_step), US_ROUTINE(place_model_step_by_id),
        US_ROUTINE(place_model_third_step),           US_ROUTINE(clear_object_rotation),
        US_ROUTINE(set_object_rotation_x90),          US_ROUTINE(set_object_pose_370_270),
        US_ROUTINE(create_model_object_23),           US_ROUTINE(create_model_object_24),
        US_ROUTINE(create_scene_object_wrapper),      US_ROUTINE(do_nothing_8003a588),
        US_ROUTINE(load_sine_table_and_fixed_models), US_ROUTINE(create_listed_object),
        US_ROUTINE(spawn_listed_object_at),           US_ROUTINE(listed_object_hook),
        US_ROUTINE(blit_cell_transparent),            US_ROUTINE(overlay_nibble_image),
        US_ROUTINE(setup_figure_object_images),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
