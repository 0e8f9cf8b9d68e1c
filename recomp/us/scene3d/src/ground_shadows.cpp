// Ground shadows of the players: a flat mesh beside each instance's skeleton, rebuilt every frame
// from the joints the model just wrote. Single shadows project each joint obliquely onto the
// ground (half its height towards -x and +z) as limbs, an outline or one oval by detail; the
// floodlight style casts four soft wedges towards the diagonals, faded along the pitch.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t vertex_count = 80;
// One frame's share of the buffer: 640 bytes are 40 vertices of 16 bytes, and two shares make up
// the 80. The ten limbs with four vertices each fill a share exactly, so another limb would need a
// larger buffer.
constexpr uint32_t half_buffer = 640;
constexpr uint32_t joint_bytes = 12;
constexpr uint32_t limbs = 10;
constexpr uint32_t outline_joints = 11;
constexpr float min_length = 12.0f;
// Below this a segment counts as having no direction, which keeps it from being divided by its own
// length.
constexpr float no_length = 1e-8f;

constexpr uint32_t drawn = 0x4000;
constexpr uint32_t single_bits = 0x2840;
constexpr uint32_t floodlight_bits = 0x842;
constexpr uint32_t floodlight_mode = 2;

// The shadow's 64-byte sub-record.
struct shadow_record : record_view<shadow_record> {
    static constexpr uint32_t size = 64;
    using record_view::record_view;
    // Start of the whole two-frame buffer. The object's data pointer, by contrast, moves to the
    // half in use each frame.
    mem_ref<uint32_t> vertices() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x04>(); }
    mem_ref<float> position(uint32_t axis) const { return element<float, 0x08, 3>(axis); }
    // The instance that casts the shadow; its depth key chooses the level of detail.
    mem_ref<uint32_t> owner() const { return field<uint32_t, 0x14>(); }
};

// A ground point in pitch units.
struct ground {
    float x, z;
};

// Scales joint units by 10 and shifts the point by half its scaled height. A joint at (2, 4, 1)
// lands at x = 20 - 20 = 0 and z = 10 + 20 = 30, while a joint at height 0 lands directly beneath
// itself.
ground joint_on_ground(const routine& r, uint32_t joints, uint32_t index) {
    const mem_span<float> j = r.span<float>(joints + joint_bytes * index, 3);
    const float x = j[0];
    const float y = j[1];
    const float z = j[2];
    return {10.0f * x - 5.0f * y, 10.0f * z + 5.0f * y};
}

mem_span<int16_t> vertex(const routine& r, uint32_t at) { return r.span<int16_t>(at, vertex_bytes / 2); }

// Leaves the height in halfword 1 alone: create_player_shadow set it to 0, and that keeps the mesh
// flat.
void put_xz(const routine& r, uint32_t at, int32_t x, int32_t z) {
    const mem_span<int16_t> v = vertex(r, at);
    v[0] = static_cast<int16_t>(x);
    v[2] = static_cast<int16_t>(z);
}

// The alpha is the last of the vertex's four colour bytes, so the colour itself stays as it was
// created.
void put_alpha(const routine& r, uint32_t at, int32_t alpha) { r.span<uint8_t>(at + 15, 1)[0] = static_cast<uint8_t>(alpha); }

// Builds a rectangle around the segment from (x0, z0) to (x1, z1), lengthened at both ends, and
// writes its four vertices at the given address. It does not move the shared write pointer; that
// is left to the caller.
void emit_shadow_quad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_shadow_quad);
    auto [x0, z0, x1, z1, half_width, behind, ahead, at] =
        r.args<float, float, float, float, float, float, float, uint32_t>();
    float dx = x1 - x0;
    float dz = z1 - z0;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A segment with no length has no direction to stretch along, so it is laid out along +x at
    // the minimum length.
    if (length < no_length) {
        x1 = x0 + min_length;
        z1 = z0;
    } else if (length < min_length) {
        // The first end stays put and the second moves out: a (3, 4) segment of length 5 is scaled
        // by 12 / 5 = 2.4 to (7.2, 9.6), which has length 12.
        x1 = x0 + dx * (min_length / length);
        z1 = z0 + dz * (min_length / length);
    }
    dx = x1 - x0;
    dz = z1 - z0;
    const float new_length = std::sqrt(dx * dx + dz * dz);
    const float divisor = new_length > no_length ? new_length : no_length;
    // The segment turned by a quarter and scaled to half_width, which gives the offset from the
    // centre line to either long side.
    const float px = -dz / divisor * half_width;
    const float pz = dx / divisor * half_width;
    // The overhangs are fractions of the segment, not distances: 0.2 on a segment 100 long adds 20
    // at that end.
    const float back_x = x0 - behind * dx;
    const float back_z = z0 - behind * dz;
    const float front_x = x1 + ahead * dx;
    const float front_z = z1 + ahead * dz;
    // The back pair comes first, then the front pair, each with the minus side before the plus
    // side. The vertices therefore zigzag rather than run round the outline.
    const float corners[4][2] = {
        {back_x - px, back_z - pz},
        {back_x + px, back_z + pz},
        {front_x - px, front_z - pz},
        {front_x + px, front_z + pz},
    };
    for (uint32_t i = 0; i < 4; i++) {
        put_xz(r, at + vertex_bytes * i, trunc_w(corners[i][0]), trunc_w(corners[i][1]));
    }
}

// Stays at the first joint for the limb, oval and floodlight shapes, which index from it. Only
// emit_outline_shadow moves it.
uint32_t joints_in_use(uint8_t* rdram) { return ram::shadow_joint_cursor(rdram); }

void emit_limb_shadow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_limb_shadow);
    const auto [a, b, half_width, behind, ahead] = r.args<uint32_t, uint32_t, float, float, float>();
    const ground p = joint_on_ground(r, joints_in_use(rdram), a);
    const ground q = joint_on_ground(r, joints_in_use(rdram), b);
    r.call(fn::emit_shadow_quad, p.x, p.z, q.x, q.z, half_width, behind, ahead, ram::shadow_write_pointer(rdram).get());
}

// Each 20-byte table entry holds two joint indices followed by the half width and the overhangs
// behind and ahead.
void emit_limb_shadows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_limb_shadows);
    for (uint32_t i = 0; i < limbs; i++) {
        const uint32_t entry = ram::limb_table + 20 * i;
        const mem_span<uint32_t> ends = r.span<uint32_t>(entry, 2);
        const mem_span<float> sizes = r.span<float>(entry + 8, 3);
        r.call(fn::emit_limb_shadow, ends[0].get(), ends[1].get(), sizes[0].get(), sizes[1].get(), sizes[2].get());
        // Four vertices of 16 bytes. The advance has to happen here, because emit_limb_shadow
        // writes at the pointer without moving it; without it every limb would overwrite the
        // first.
        ram::shadow_write_pointer(rdram) += 64u;
    }
}

// Covers the whole player with one quad from joint 1 to joint 9. The write pointer is not
// advanced, as nothing follows this quad in the frame.
void emit_blob_shadow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_blob_shadow);
    const ground p = joint_on_ground(r, joints_in_use(rdram), 1);
    const ground q = joint_on_ground(r, joints_in_use(rdram), 9);
    r.call(fn::emit_shadow_quad, p.x, p.z, q.x, q.z, 22.0f, 0.2f, 0.2f, ram::shadow_write_pointer(rdram).get());
}

// Takes n vertices at the write pointer.
uint32_t take_vertices(uint8_t* rdram, uint32_t n) {
    const uint32_t at = ram::shadow_write_pointer(rdram);
    ram::shadow_write_pointer(rdram) = at + vertex_bytes * n;
    return at;
}

// Emits a triangle with its apex at (tx, tz) and its base centred on (bx, bz). The apex carries
// the given alpha and both base corners carry 0, so the shadow fades out towards the base.
void emit_soft_shadow_wedge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_soft_shadow_wedge);
    const auto [tx, tz, bx, bz, alpha] = r.args<float, float, float, float, int32_t>();
    const float ex = tx - bx;
    const float ez = bz - tz;
    const double length = ram::wedge_length_scale(rdram) * static_cast<double>(std::sqrt(ex * ex + ez * ez));
    // (ez, ex) is perpendicular to the line from apex to base. Dividing by the scaled length
    // cancels the distance, so the base reaches 1 / scale to either side however long the wedge
    // is: a scale of 0.1 gives 10 units.
    const double sx = static_cast<double>(ez) / length;
    const double sz = static_cast<double>(ex) / length;
    const uint32_t at = take_vertices(rdram, 3);
    put_xz(r, at, trunc_w(tx), trunc_w(tz));
    put_alpha(r, at, alpha);
    put_xz(r, at + vertex_bytes, trunc_w(bx + sx), trunc_w(bz + sz));
    put_alpha(r, at + vertex_bytes, 0);
    put_xz(r, at + 2 * vertex_bytes, trunc_w(bx - sx), trunc_w(bz - sz));
    put_alpha(r, at + 2 * vertex_bytes, 0);
}

void emit_shadow_vertex(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_shadow_vertex);
    // The alpha arrives in the fifth argument slot, so callers have to fill the two slots before
    // it.
    const auto [x, z, unused_a2, unused_a3, alpha] = r.args<float, float, uint32_t, uint32_t, int32_t>();
    const uint32_t at = take_vertices(rdram, 1);
    put_xz(r, at, trunc_w(x), trunc_w(z));
    put_alpha(r, at, alpha);
}

// Takes two of the four points that lie s away from (x, z) along the axes; the pattern says which
// two, so the outline can follow the direction of the body at that joint. With x = 100, z = 50 and
// s = 8, pattern 1 gives (100, 58) and (92, 50).
void emit_outline_vertex_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_outline_vertex_pair);
    const auto [x, z, s, pattern] = r.args<int32_t, int32_t, int32_t, uint32_t>();
    struct pair {
        int32_t x0, z0, x1, z1;
    };
    const pair pairs[4] = {
        {x + s, z, x, z - s},
        {x, z + s, x - s, z},
        {x, z + s, x, z - s},
        {x + s, z, x - s, z},
    };
    // The test comes before any vertices are taken, so an unknown pattern leaves no gap and later
    // pairs move up.
    if (pattern >= 4) {
        return;
    }
    const uint32_t at = take_vertices(rdram, 2);
    put_xz(r, at, pairs[pattern].x0, pairs[pattern].z0);
    put_xz(r, at + vertex_bytes, pairs[pattern].x1, pairs[pattern].z1);
}

void emit_outline_shadow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::emit_outline_shadow);
    for (uint32_t i = 0; i < outline_joints; i++) {
        const uint32_t joint = ram::shadow_joint_cursor(rdram);
        // Moving the shared cursor makes each joint index 0 in turn and leaves it 11 joints on, so
        // it must be reset before the next shadow.
        ram::shadow_joint_cursor(rdram) = joint + joint_bytes;
        const ground p = joint_on_ground(r, joint, 0);
        const mem_span<uint32_t> entry = r.span<uint32_t>(ram::outline_table + 8 * i, 2);
        // The table stores the pattern first and the size second, the reverse of the argument
        // order.
        r.call(fn::emit_outline_vertex_pair, trunc_w(p.x), trunc_w(p.z), entry[1].get(), entry[0].get());
    }
}

// Prepares joints 0, 5 and 3 for emit_floodlight_group. Positions are scaled by 10, but heights by
// 1 for joints 0 and 3 and by 20 for joint 5, because a height here is the distance the point
// shifts along each diagonal axis. At height 3, joint 0 shifts by 3 and joint 5 by 60.
void derive_floodlight_shadow_axes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::derive_floodlight_shadow_axes);
    const uint32_t joints = joints_in_use(rdram);
    const mem_span<float> j0 = r.span<float>(joints, 3);
    const mem_span<float> j3 = r.span<float>(joints + 3 * joint_bytes, 3);
    const mem_span<float> j5 = r.span<float>(joints + 5 * joint_bytes, 3);
    const mem_span<float> axes = r.span<float>(ram::floodlight_axes, 12);
    const float values[12] = {
        10.0f * j0[0], j0[1].get(), 10.0f * j0[2], 10.0f * j5[0], 20.0f * j5[1], 10.0f * j5[2],
        10.0f * j3[0], j3[1].get(), 10.0f * j3[2], 10.0f * j5[0], 20.0f * j5[1], 10.0f * j5[2],
    };
    for (uint32_t i = 0; i < 12; i++) {
        axes[i] = values[i];
    }
}

// The wedge and tip vertex of one diagonal, from the derived axes.
void emit_floodlight_group(const routine& r, float sx, float sz) {
    const mem_span<float> a = r.span<float>(ram::floodlight_axes, 12);
    // The alpha depends only on the z direction, so the two diagonals on the same side of the
    // player always fade together.
    const int32_t alpha = sz > 0.0f ? ram::shadow_alpha_plus_z(r.rdram()) : ram::shadow_alpha_minus_z(r.rdram());
    const float tip_y = a[1];
    const float base_y = a[4];
    const float foot_y = a[7];
    // The wedge runs from the shifted joint 0 to the shifted joint 5. Joint 3 then supplies a
    // fourth vertex, which makes four per diagonal.
    r.call(fn::emit_soft_shadow_wedge, a[0] + sx * tip_y, a[2] + sz * tip_y, a[3] + sx * base_y, a[5] + sz * base_y,
           alpha);
    r.call(fn::emit_shadow_vertex, a[6] + sx * foot_y, a[8] + sz * foot_y, 0u, 0u, alpha);
}

void emit_floodlight_groups(const routine& r, bool plus_z, bool minus_z) {
    // The axes are shared scratch values and must be derived from the current joints before any
    // group reads them.
    r.call(fn::derive_floodlight_shadow_axes);
    const struct {
        float sx, sz;
    } diagonals[] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    for (const auto& d : diagonals) {
        // Skipped diagonals take no vertices, so the kept ones always start at the front of the
        // buffer: 8 vertices for one side, 16 for both.
        if (d.sz > 0.0f ? plus_z : minus_z) {
            emit_floodlight_group(r, d.sx, d.sz);
        }
    }
}

void emit_floodlight_shadows(uint8_t* rdram, recomp_context* ctx) {
    emit_floodlight_groups(routine(rdram, ctx, fn::emit_floodlight_shadows), true, true);
}

void emit_floodlight_shadows_minus_z(uint8_t* rdram, recomp_context* ctx) {
    emit_floodlight_groups(routine(rdram, ctx, fn::emit_floodlight_shadows_minus_z), false, true);
}

void emit_floodlight_shadows_plus_z(uint8_t* rdram, recomp_context* ctx) {
    emit_floodlight_groups(routine(rdram, ctx, fn::emit_floodlight_shadows_plus_z), true, false);
}

bool shadow_hidden(uint8_t* rdram, const scene_object& o) {
    const uint8_t scene = ram::scene_number(rdram);
    // The test on the previous object also protects update_player_shadow, which reads the pitch
    // position through that link.
    return o.previous() == 0 || (ram::shadow_hide_word(rdram) & 1) != 0 || (scene >= 6 && scene <= 8);
}

// The single shadow's shape by detail: its display lists for mode 1 and mode 0 and its vertices.
struct single_shape {
    uint32_t list_mode_1, list_mode_0;
    routine_id emit;
};
constexpr single_shape near_shape{ram::near_shadow_list_mode_1, ram::near_shadow_list_mode_0, fn::emit_limb_shadows};
constexpr single_shape middle_shape{ram::middle_shadow_list_mode_1, ram::middle_shadow_list_mode_0,
                                    fn::emit_outline_shadow};
constexpr single_shape far_shape{ram::far_shadow_list_mode_1, ram::far_shadow_list_mode_0, fn::emit_blob_shadow};

const single_shape& shape_for(uint8_t* rdram, bool mode_1, int32_t depth) {
    // Past 600 the oval wins whatever the mode or base level.
    if (depth > 600) {
        return far_shape;
    }
    // Limbs are drawn up to depth 200 in mode 1 and up to 400 otherwise, and not at all at base
    // level 2. A depth of 300 therefore gives the outline in mode 1 but limbs in mode 0.
    if (ram::base_lod_level(rdram) != 2 && depth < (mode_1 ? 201 : 401)) {
        return near_shape;
    }
    return middle_shape;
}

// Falls from 100 to 0 over 300 units: z = 90 gives 100 - 30 = 70. It reaches 0 just where
// update_player_shadow stops drawing that side, so the wedges do not vanish abruptly.
int32_t fade(float z) {
    const int32_t alpha = 100 - trunc_w(z * 0.33333334f);
    return alpha < 0 ? 0 : alpha;
}

void update_player_shadow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_player_shadow);
    const auto o = r.arg<scene_object>();
    if (shadow_hidden(rdram, o)) {
        // A hidden shadow loses its display list as well as its drawn bits, and its vertices are
        // left untouched.
        o.display_list() = 0;
        o.flags() &= ~drawn;
        return;
    }
    o.flags() |= drawn;
    const auto s = r.view<shadow_record>(o.object_block());
    // The half follows the frame buffer index, so the vertices written for the other frame buffer
    // are not disturbed while they may still be in use.
    const uint32_t buffer = s.vertices() + half_buffer * ram::frame_buffer_index(rdram);
    o.object_data() = buffer;
    // The emitters take their target and joints from shared state rather than arguments, so this
    // pointer and the joint cursor must both be set before one is called.
    ram::shadow_write_pointer(rdram) = buffer;
    const mem_span<float> joint_10 = r.span<float>(ram::shadow_joints + 10 * joint_bytes, 3);
    for (uint32_t axis = 0; axis < 3; axis++) {
        s.position(axis) = joint_10[axis].get();
    }
    ram::shadow_joint_cursor(rdram) = ram::shadow_joints;
    const uint32_t mode = ram::shadow_mode(rdram);
    if (mode != floodlight_mode) {
        o.flags() |= single_bits;
        const bool mode_1 = mode == 1;
        // Detail follows the depth of the player who casts the shadow, not that of the shadow
        // object.
        const single_shape& shape = shape_for(rdram, mode_1, r.view<scene_object>(s.owner()).depth_key());
        o.display_list() = mode_1 ? shape.list_mode_1 : shape.list_mode_0;
        r.call(shape.emit);
        return;
    }
    o.flags() |= floodlight_bits;
    const float z = r.view<scene_object>(o.previous()).z();
    // Beyond 300 on the +z side only the wedges towards -z remain, at the full alpha of 100, and
    // the display list must be the one for a single side. The next branch mirrors this.
    if (z > 300.0f) {
        ram::shadow_alpha_minus_z(rdram) = 100;
        o.display_list() = ram::floodlight_one_end_list;
        r.call(fn::emit_floodlight_shadows_minus_z);
    } else if (z < -300.0f) {
        ram::shadow_alpha_plus_z(rdram) = 100;
        o.display_list() = ram::floodlight_one_end_list;
        r.call(fn::emit_floodlight_shadows_plus_z);
    } else {
        // Nearer the middle both sides are drawn: the pair towards the centre stays at 100 and the
        // pair towards the near end fades with the distance. At z = 0 both are 100.
        if (z > 0.0f) {
            ram::shadow_alpha_minus_z(rdram) = 100;
            ram::shadow_alpha_plus_z(rdram) = fade(z);
        } else {
            ram::shadow_alpha_plus_z(rdram) = 100;
            ram::shadow_alpha_minus_z(rdram) = fade(-z);
        }
        o.display_list() = ram::floodlight_shadows_list;
        r.call(fn::emit_floodlight_shadows);
    }
}

// Allocates the shadow object, its record and the vertex buffer once, and returns the object.
// Running out of objects or blocks is fatal, so the caller gets no null result to handle.
void create_player_shadow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_player_shadow);
    const uint32_t owner = r.arg<uint32_t>();
    const uint32_t object = r.call(fn::create_scene_object);
    if (object == 0) {
        r.fatal("no free scene object for the shadow of 0x%08X\n", owner);
    }
    const auto o = r.view<scene_object>(object);
    const uint32_t block = r.call(fn::attach_object_block, object);
    if (block == 0) {
        r.fatal("no free object block for the shadow of 0x%08X\n", owner);
    }
    const auto s = r.view<shadow_record>(block);
    const uint32_t buffer = r.call(fn::alloc_bump_memory, 2 * half_buffer);
    s.vertices() = buffer;
    o.object_data() = buffer;
    o.kind() |= 0x2;
    s.flags() |= 0x800;
    // The hook holds the routine's address in game memory, not a host function pointer.
    o.hook() = fn::update_player_shadow.addr.vram;
    s.owner() = owner;
    // Prepares both halves at once, since the per-frame code rewrites only x, z and, for
    // floodlights, alpha.
    for (uint32_t i = 0; i < vertex_count; i++) {
        const mem_span<int16_t> v = vertex(r, buffer + vertex_bytes * i);
        for (uint32_t h = 0; h < 6; h++) {
            v[h] = 0;
        }
        // Two halfwords of -1 set all four colour bytes to 255, so a vertex whose alpha is not
        // written later is fully opaque.
        v[6] = -1;
        v[7] = -1;
    }
    r.ret(object);
}

// Stores the processor's running counter in a numbered slot. The counter wraps at 32 bits, so an
// interval between two slots needs an unsigned subtraction.
void store_cycle_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_cycle_count);
    const uint32_t slot = r.arg<uint32_t>();
    r.span<uint32_t>(ram::cycle_count_slots + 4 * slot, 1)[0] = r.call(os::fn::osGetCount);
}

void empty_routine_b(uint8_t*, recomp_context*) {}

} // namespace

routine_table ground_shadow_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(emit_shadow_quad),
        US_ROUTINE(emit_limb_shadow),
        US_ROUTINE(emit_limb_shadows),
        US_ROUTINE(emit_blob_shadow),
        US_ROUTINE(emit_soft_shadow_wedge),
        US_ROUTINE(emit_shadow_vertex),
        US_ROUTINE(emit_outline_vertex_pair),
        US_ROUTINE(emit_outline_shadow),
        US_ROUTINE(derive_floodlight_shadow_axes),
        US_ROUTINE(emit_floodlight_shadows),
        US_ROUTINE(emit_floodlight_shadows_minus_z),
        US_ROUTINE(emit_floodlight_shadows_plus_z),
        US_ROUTINE(update_player_shadow),
        US_ROUTINE(create_player_shadow),
        US_ROUTINE(store_cycle_count),
        US_ROUTINE(empty_routine_b),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
