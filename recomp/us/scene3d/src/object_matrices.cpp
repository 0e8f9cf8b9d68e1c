// A scene object's placement fields turned into its local matrix, chosen by its flag word, then
// into its world matrix under the traversal's current parent matrix, stored in fixed point for
// the frame being built (the other frame's copy may still be on screen).
#include "us_common/addresses/scene3d.hpp"
#include "us_common/matrix.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_scene3d/routines.hpp"

namespace us::scene3d {
namespace {

namespace object_flags = scene_flags;

// An object's matrix is built in two stages. The local matrix comes from position, scale and
// either angles or a forward and up pair, with the flag word choosing the builder; a parent that
// cancels child scale passes its own scale to that builder. The world matrix is the local one
// combined with the traversal's current parent matrix, so that global must be set before the world
// routines run. The float result goes to the caller's buffer and, in fixed point, to the object's
// matrix for the current frame buffer.
struct placement {
    float px, py, pz, sx, sy, sz;
};

placement placement_of(const scene_object& o) {
    return {o.x(), o.y(), o.z(), o.scale_x(), o.scale_y(), o.scale_z()};
}

// When this holds, the parent's scale is handed to the child's matrix builder along with the
// child's own.
bool cancels_scale(const scene_object& p) { return (p.flags() & object_flags::cancels_child_scale) != 0; }

// The fixed-point matrix word of the frame being built: +0 for buffer 0, +4 for buffer 1.
uint32_t buffer_matrix(const routine& r, const mem_ref<uint32_t>& buffer_0, const mem_ref<uint32_t>& buffer_1) {
    // The choice follows the global buffer index at the time of the call; any index other than 0
    // selects the second matrix.
    return ram::frame_buffer_index(r.rdram()) == 0 ? buffer_0.get() : buffer_1.get();
}

// A basis object's local matrix under a parent that cancels its scale on the way down.
void basis_under_scaling_parent(const routine& r, const scene_object& o, const scene_object& p, uint32_t m) {
    const placement a = placement_of(o);
    // Both builders take the same arguments, the parent's scale last, so only the routine changes
    // with the flag.
    const fn_addr builder = (o.flags() & object_flags::keep_orientation) != 0 ? fn::basis_matrix_scaled_inherit
                                                                               : fn::basis_matrix_scaled_div_parent;
    r.call(builder, m, a.px, a.py, a.pz, o.forward_x().get(), o.forward_y().get(), o.forward_z().get(), o.up_x().get(),
           o.up_y().get(), o.up_z().get(), a.sx, a.sy, a.sz, p.scale_x().get(), p.scale_y().get(), p.scale_z().get());
}

// The position is a separate argument so that a caller can ask for orientation and scale alone by
// passing zeros.
void basis_scaled(const routine& r, const scene_object& o, uint32_t m, float px, float py, float pz) {
    r.call(fn::basis_matrix_scaled, m, px, py, pz, o.forward_x().get(), o.forward_y().get(), o.forward_z().get(),
           o.up_x().get(), o.up_y().get(), o.up_z().get(), o.scale_x().get(), o.scale_y().get(), o.scale_z().get());
}

// A basis object's local matrix by its parent's kind.
void basis_local(const routine& r, const scene_object& o, uint32_t parent, uint32_t m) {
    // A parent of 0 means the object has none, so it must be tested before the record is viewed.
    if (parent != 0) {
        const auto p = r.view<scene_object>(parent);
        if (cancels_scale(p)) {
            basis_under_scaling_parent(r, o, p, m);
            return;
        }
    }
    basis_scaled(r, o, m, o.x(), o.y(), o.z());
}

// The special kinds are settled first and ignore the parent; after them come angle objects, then
// basis objects. If several special flags are set, scale_only wins over orientation_apart, which
// wins over screen_anchored.
void object_local_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::object_local_matrix);
    const auto [o, m] = r.args<scene_object, float_matrix>();
    const uint32_t flags = o.flags();
    const uint32_t parent = o.parent();
    const placement a = placement_of(o);
    if ((flags & (object_flags::scale_only | object_flags::orientation_apart | object_flags::screen_anchored)) != 0) {
        if ((flags & object_flags::scale_only) != 0) {
            // Translation is in the last row, so points are row vectors: with scale 2 and position
            // (10, 0, 0), the point (1, 0, 0) goes to (12, 0, 0).
            m.set({a.sx, 0.0f, 0.0f, 0.0f, 0.0f, a.sy, 0.0f, 0.0f, 0.0f, 0.0f, a.sz, 0.0f, a.px, a.py, a.pz, 1.0f});
        } else if ((flags & object_flags::orientation_apart) != 0) {
            // m receives the translation only. Orientation and scale are built in a scratch matrix
            // and stored on their own, so the parent's matrix is never multiplied into them here.
            m.set({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, a.px, a.py, a.pz, 1.0f});
            const uint32_t scratch = ram::orientation_matrix_scratch;
            if ((flags & object_flags::angle_object) != 0) {
                // The position arguments are zero because m already carries the translation.
                r.call(fn::euler_matrix_scaled, scratch, o.word_60_float().get(), o.word_64_float().get(),
                       o.word_68_float().get(), 0.0f, 0.0f, 0.0f, a.sx, a.sy, a.sz);
            } else {
                basis_scaled(r, o, scratch, 0.0f, 0.0f, 0.0f);
            }
            // For this kind of object link_0 and link_1 hold the addresses of the two fixed-point
            // orientation matrices, one per frame buffer.
            r.call(fn::float_matrix_to_fixed, scratch, buffer_matrix(r, o.link_0(), o.link_1()));
        } else {
            r.call(fn::screen_anchored_matrix, o.addr(), m.addr());
        }
        return;
    }
    if ((flags & object_flags::angle_object) != 0) {
        const float ax = o.word_60_float();
        const float ay = o.word_64_float();
        const float az = o.word_68_float();
        if (parent != 0) {
            const auto p = r.view<scene_object>(parent);
            if (cancels_scale(p)) {
                // Angles come before position in this builder and in euler_matrix_scaled, unlike
                // the basis builders, which take position first.
                r.call(fn::euler_matrix_scaled_div_parent, m.addr(), ax, ay, az, a.px, a.py, a.pz, a.sx, a.sy, a.sz,
                       p.scale_x().get(), p.scale_y().get(), p.scale_z().get());
                return;
            }
        }
        r.call(fn::euler_matrix_scaled, m.addr(), ax, ay, az, a.px, a.py, a.pz, a.sx, a.sy, a.sz);
        return;
    }
    basis_local(r, o, parent, m.addr());
}

// Stores the world matrix in the object's fixed-point matrix of the frame being built.
void store_world(const routine& r, const scene_object& o, uint32_t w) {
    const uint32_t fixed = buffer_matrix(r, o.matrix_0(), o.matrix_1());
    // A zero address would send the conversion to address 0, so it is reported with the object and
    // the buffer it lacks.
    if (fixed == 0) {
        r.fatal("scene object 0x%08X has no world matrix for frame buffer %u\n", o.addr(),
                ram::frame_buffer_index(r.rdram()).get());
    }
    r.call(fn::float_matrix_to_fixed, w, fixed);
}

// For basis objects with a parent: o.parent() is viewed without a test for 0, and neither the
// special kinds nor angles are considered.
void object_world_matrix_basis(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::object_world_matrix_basis);
    const auto [o, w] = r.args<scene_object, uint32_t>();
    const auto p = r.view<scene_object>(o.parent());
    // 64 bytes for a 4x4 float matrix, taken from the game's stack because the called routines
    // need a game address to write to.
    const recomp::StackFrame frame(ctx, 64);
    const uint32_t local = frame.addr(0);
    if (cancels_scale(p)) {
        basis_under_scaling_parent(r, o, p, local);
    } else {
        basis_scaled(r, o, local, o.x(), o.y(), o.z());
    }
    // A child that keeps its orientation under such a parent has only its translation row
    // transformed by the parent matrix; multiplying fully would turn it with the parent.
    const bool origin_only = cancels_scale(p) && (o.flags() & object_flags::keep_orientation) != 0;
    r.call(origin_only ? fn::transform_translation_row : fn::mul_affine_matrices, local,
           ram::current_parent_matrix(rdram).get(), w);
    store_world(r, o, w);
}

void object_world_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::object_world_matrix);
    const auto [o, w] = r.args<scene_object, uint32_t>();
    const uint32_t current = ram::current_parent_matrix(rdram);
    // Under the root matrix the local matrix already is the world matrix, so it is built directly
    // in w and no product is taken.
    if (current == ram::root_matrix) {
        r.call(fn::object_local_matrix, o.addr(), w);
    } else {
        // Set before the local matrix is built, so the routines called below can see which object
        // is being worked on. The root case leaves it unchanged.
        ram::current_matrix_object(rdram) = o.addr();
        const recomp::StackFrame frame(ctx, 64);
        const uint32_t local = frame.addr(0);
        r.call(fn::object_local_matrix, o.addr(), local);
        const uint32_t flags = o.flags();
        // Unlike the basis version, this does not look at the parent's flags. A scale_only object
        // always gets the full product, even with keep_orientation set.
        const bool origin_only =
            (flags & object_flags::scale_only) == 0 && (flags & object_flags::keep_orientation) != 0;
        r.call(origin_only ? fn::transform_translation_row : fn::mul_affine_matrices, local, current, w);
    }
    store_world(r, o, w);
}

void object_basis_matrix_under_parent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::object_basis_matrix_under_parent);
    const auto [o, m] = r.args<scene_object, uint32_t>();
    basis_under_scaling_parent(r, o, r.view<scene_object>(o.parent()), m);
}

// Treats the object's x and y as screen-relative and its z as depth along camera 0's axes, turns
// position, up and forward into world space, then builds a basis matrix at the eye plus that
// offset.
void screen_anchored_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::screen_anchored_matrix);
    const auto [o, m] = r.args<scene_object, uint32_t>();
    const float fovy = ram::field_of_view(rdram);
    const float t = r.call<float>(fn::tangent, static_cast<float>(static_cast<double>(fovy) * ram::fovy_to_radians(rdram)));
    // z is negative in front of the camera, so k is positive there and grows with depth. With t =
    // 0.5 and z = -100, k is 50; at z = -200 it is 100, which keeps the object at the same place
    // on the screen.
    const float k = t * -o.z();
    const float aspect = ram::aspect_ratio(rdram);
    // Camera 0's right, up and back vectors as the rows of a 3x3 matrix.
    float axes[9];
    for (uint32_t i = 0; i < 3; i++) {
        // The arrays are indexed by axis and start with camera 0, so reading the first element of
        // each gives camera 0's vector.
        axes[i] = r.span<float>(ram::cameras.right[i], 1)[0];
        axes[3 + i] = r.span<float>(ram::cameras.up[i], 1)[0];
        axes[6 + i] = r.span<float>(ram::cameras.back[i], 1)[0];
    }
    const recomp::StackFrame frame(ctx, 40);
    const uint32_t out = frame.addr(0);
    // Rotates one vector by the camera axes and writes the three results as consecutive floats
    // from at.
    auto turn = [&](float x, float y, float z, uint32_t at) {
        r.call(fn::rotate_point_3x3, x, y, z, axes[0], axes[1], axes[2], axes[3], axes[4], axes[5], axes[6], axes[7],
               axes[8], at, at + 4, at + 8);
    };
    // The y offset is divided by the aspect ratio: with k = 50 and an aspect of 4/3, x = 1 moves
    // 50 units sideways and y = 1 moves 37.5 up.
    turn(o.x() * k, o.y() * (k / aspect), o.z(), out);
    turn(o.up_x(), o.up_y(), o.up_z(), out + 12);
    turn(o.forward_x(), o.forward_y(), o.forward_z(), out + 24);
    const mem_span<float> v = r.span<float>(out, 9);
    float eye[3];
    for (uint32_t i = 0; i < 3; i++) {
        eye[i] = r.span<float>(ram::cameras.eye[i], 1)[0];
    }
    // v holds position, up and forward in that order, but the builder takes forward before up,
    // hence 6 to 8 ahead of 3 to 5. Only the position gets the eye added, as the other two are
    // directions.
    r.call(fn::basis_matrix, m, v[0] + eye[0], v[1] + eye[1], v[2] + eye[2], v[6].get(), v[7].get(), v[8].get(),
           v[3].get(), v[4].get(), v[5].get());
    // Scale is applied to the finished matrix, so it changes the object's size without moving its
    // anchor point.
    r.call(fn::scale_matrix_rows, o.scale_x().get(), o.scale_y().get(), o.scale_z().get(), m);
}

void scene_object_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scene_object_index);
    const uint32_t o = r.arg<uint32_t>();
    // Address 0 gives index 0, the same as the first object of the pool, so the result alone
    // cannot tell the two apart. Other addresses must point into the pool.
    r.ret(o == 0 ? 0u : (o - ram::object_pool) / scene_object::size);
}

void get_word_3c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_word_3c);
    const uint32_t a = r.arg<uint32_t>();
    r.ret(r.span<uint32_t>(a + 0x3C, 1)[0].get());
}

} // namespace

routine_table object_matrix_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(screen_anchored_matrix),
        US_ROUTINE(get_word_3c),
        US_ROUTINE(object_basis_matrix_under_parent),
        US_ROUTINE(object_local_matrix),
        US_ROUTINE(object_world_matrix_basis),
        US_ROUTINE(object_world_matrix),
        US_ROUTINE(scene_object_index),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
