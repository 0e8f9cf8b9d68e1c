// Animation playback: each animated model's `anim_state` chooses one of the game's animations,
// fetches the decoded key poses around a frame from the animation cache and interpolates them
// into its pose buffer, linearly (optionally mirrored) or along a cubic curve through four keys;
// a blend fades from the pose held to a new animation over the frames -1 to 0.
#include "us_scene3d/routines.hpp"

#include <bit>
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/anim_cache.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "anim_ids.hpp"

namespace us::scene3d {
namespace {

// A record is three f32 components, so offsets step by 12 and a linear pose of 41 records takes
// 492 bytes.
constexpr uint32_t record_bytes = 12;
constexpr uint32_t linear_records = 41;
constexpr uint32_t linear_pose_bytes = linear_records * record_bytes;
// The cubic path skips the decoded records 2 and 3 (the leading vectors' second half).
constexpr uint32_t cubic_skipped_bytes = 2 * record_bytes;
// Given as a bit pattern, so that the factor is exactly the f32 nearest to 1/6 and the curve
// results keep their last bits.
constexpr float one_sixth = std::bit_cast<float>(0x3E2AAAABu);

// Puts a record into the state that the other routines take as empty. The id -1 lies below the
// clamped ids, so the next select_animation does its full setup, and buffer_size 0 makes it
// allocate for any positive size. The old pose and blend addresses are dropped here without being
// released.
void reset_anim_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_anim_state);
    const auto s = r.arg<anim_state>();
    s.anim_id() = -1;
    s.previous_key() = -1;
    s.current_key() = -1;
    s.next_key() = -1;
    s.after_key() = -1;
    s.buffer_size() = 0;
    s.pose() = 0;
    s.frame() = 0.0f;
    s.previous_pose() = 0;
    s.current_pose() = 0;
    s.next_pose() = 0;
    s.after_pose() = 0;
    s.blend_from() = 0;
    s.blend_to() = 0;
    s.previous_anim_frame() = 0.0f;
    s.flags() = 0;
    s.previous_anim() = 0;
}

// Clears the whole pool and rewinds the allocator to its start. Records given out earlier will be
// given out again, so a holder of an old address must ask for a new one.
void reset_anim_states(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_anim_states);
    for (uint32_t i = 0; i < ram::anim_state_count; i++) {
        r.call(fn::reset_anim_state, ram::anim_states + anim_state::size * i);
    }
    ram::next_anim_state(rdram) = ram::anim_states;
    r.call(fn::reset_model_instances);
}

// The game hands records out without a bound; one past the pool would be another table's memory.
void alloc_anim_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_anim_state);
    const uint32_t next = ram::next_anim_state(rdram);
    const uint32_t end = ram::anim_states + anim_state::size * ram::anim_state_count;
    // The pointer lives in game memory, so both ends of the pool are tested. A pointer equal to
    // end means that the last record has gone out.
    if (next < ram::anim_states || next >= end) {
        r.fatal("all %u playback records are taken (next 0x%08X)\n", ram::anim_state_count, next);
    }
    ram::next_anim_state(rdram) = next + anim_state::size;
    r.ret(next);
}

void get_anim_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_pose);
    r.ret(r.arg<anim_state>().pose().get());
}

// Gives the bytes of one interpolated pose. Mode 1 has the fixed 492; otherwise the stored size is
// divided by 5, truncating, before it is multiplied, so 100 stored bytes give 18 * 20 - 48 = 312,
// which is 26 records. A very small stored size gives a negative result, which is why
// select_animation compares as signed.
void get_anim_pose_buffer_size(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_anim_pose_buffer_size);
    const uint32_t id = r.arg<uint32_t>();
    if (r.call(fn::get_anim_mode, id) == 1) {
        r.ret(linear_pose_bytes);
        return;
    }
    const auto pose_bytes = static_cast<int32_t>(r.call(fn::get_anim_pose_size, id));
    r.ret(18 * (pose_bytes / 5) - 48);
}

void select_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_animation);
    const auto [s, requested] = r.args<anim_state, int32_t>();
    const auto count = static_cast<int32_t>(r.call(fn::get_anim_count));
    const int32_t id = requested < 0 ? 0 : (requested >= count ? count - 1 : requested);
    // An unchanged id leaves keys, flags and buffers alone, so repeating a request does not
    // disturb the animation being played.
    if (id == s.anim_id()) {
        r.ret(0);
        return;
    }
    // The keys are frame numbers of the old animation and mean nothing in the new one.
    s.after_key() = -1;
    s.next_key() = -1;
    s.current_key() = -1;
    s.previous_key() = -1;
    // The old mode is taken out before the new one is or-ed in, or the bits of two modes would
    // mix. Flags outside mode_bits are kept.
    s.flags() &= ~anim_state::mode_bits;
    s.anim_id() = static_cast<int16_t>(id);
    s.flags() |= r.call(fn::get_anim_mode, id);
    const auto size = static_cast<int32_t>(r.call(fn::get_anim_pose_buffer_size, id));
    // A smaller animation goes on using the buffers it finds; a larger one takes three fresh
    // blocks. They have one size because blend_to_animation copies whole poses from the first into
    // the other two.
    if (size > s.buffer_size()) {
        s.buffer_size() = static_cast<int16_t>(size);
        s.pose() = r.call(fn::alloc_bump_memory, size);
        s.blend_from() = r.call(fn::alloc_bump_memory, size);
        s.blend_to() = r.call(fn::alloc_bump_memory, size);
    }
    r.ret(0);
}

// Limits the frame to the range from -1 to the last frame, chooses the key poses and hands over to
// compute_anim_pose. From 0 on, the keys come from the animation; below 0 they stay as
// blend_to_animation set them, so the result lies between its two saved poses.
void evaluate_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::evaluate_animation);
    auto [s, frame] = r.args<anim_state, float>();
    const int32_t id = s.anim_id();
    const auto last = static_cast<float>(r.call(fn::get_anim_last_frame, id));
    if (last < frame) {
        frame = last;
    } else if (static_cast<double>(frame) < -1.0) {
        frame = -1.0f;
    }
    s.frame() = frame;
    if (frame >= 0.0f) {
        {
            const recomp::StackFrame local(ctx, 8);
            // find_anim_keys is handed the addresses of four neighbouring halfwords from byte 2 of
            // the record, and eight bytes of stack that are given up at the end of this block. It
            // has to run before pose_of, which works on the keys read back from the record.
            const uint32_t keys = s.addr() + 2;
            r.call(fn::find_anim_keys, id, trunc_w(frame), keys, keys + 2, keys + 4, keys + 6, local.addr());
        }
        // The record holds the addresses of the cache's buffers, not copies of the poses.
        auto pose_of = [&](int32_t key) {
            return r.view<anim_cache_entry>(r.call(fn::get_anim_key_pose, id, key)).buffer().get();
        };
        // Linear mode needs the two keys around the frame. previous_pose and after_pose keep their
        // old values, which compute_anim_pose does not read in that mode.
        if (s.flags() & anim_state::linear) {
            s.current_pose() = pose_of(s.current_key());
            s.next_pose() = pose_of(s.next_key());
        } else {
            s.previous_pose() = pose_of(s.previous_key());
            s.current_pose() = pose_of(s.current_key());
            s.next_pose() = pose_of(s.next_key());
            s.after_pose() = pose_of(s.after_key());
        }
    }
    // With a fixed root the linear path leaves record 0 of the pose as it was. In a blend the
    // frame is below 0, so record 0 fades with the rest. The flag is one word shared by all
    // playback records, so it has to be set for this one just before compute_anim_pose.
    const bool fixed_root = r.call(fn::get_anim_attribute, id) >= ram::fixed_root_attribute && frame >= 0.0f;
    ram::anim_root_flag(rdram) = fixed_root ? 0 : 1;
    r.call(fn::compute_anim_pose, s.addr());
}

// Pose records as the interpolators take them: three floats.
struct vec3 {
    float x, y, z;
};

// A record whose range the caller has checked.
vec3 load_record(const uint8_t* rdram, uint32_t at) {
    return {recomp::load_f32(rdram, at), recomp::load_f32(rdram, at + 4), recomp::load_f32(rdram, at + 8)};
}
void store_record(uint8_t* rdram, uint32_t at, vec3 v) {
    recomp::store_f32(rdram, at, v.x);
    recomp::store_f32(rdram, at + 4, v.y);
    recomp::store_f32(rdram, at + 8, v.z);
}

vec3 record_at(const routine& r, uint32_t pose, uint32_t index) {
    const mem_span<float> v = r.span<float>(pose + record_bytes * index, 3);
    return {v[0], v[1], v[2]};
}


// Which components of a mirrored output record change sign.
constexpr uint32_t flip_x = 1, flip_y = 2, flip_z = 4;

// Takes the number of the output record, not of the source. From 7 on the parity decides: 7 flips
// x and y, 8 flips z. The swap of the two blocks moves a record by 14, so its parity stays the
// same.
uint32_t mirrored_flips(uint32_t out) {
    if (out <= 3 || out == 5) {
        return flip_x;
    }
    if (out == 4) {
        return flip_y | flip_z;
    }
    if (out == 6) {
        return flip_z;
    }
    return out % 2 == 1 ? flip_x | flip_y : flip_z;
}

// Output record for a source record: the two blocks of 14 (13-26 and 27-40) trade places.
uint32_t mirrored_target(uint32_t source) { return source <= 12 ? source : (source <= 26 ? source + 14 : source - 14); }

// At t = 1 this is (b - a) + a, which f32 rounding can leave slightly off b. The value of t is not
// limited here.
vec3 lerp(float t, vec3 a, vec3 b) { return {(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z}; }

void lerp3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lerp3);
    const auto [t, ax, ay, az, bx, by, bz, out] = r.args<float, float, float, float, float, float, float, uint32_t>();
    const vec3 v = lerp(t, {ax, ay, az}, {bx, by, bz});
    const mem_span<float> o = r.span<float>(out, 3);
    o[0] = v.x;
    o[1] = v.y;
    o[2] = v.z;
}

float bezier(float t, float p0, float b1, float b2, float p3) {
    const float t2 = t * t;
    const float t3 = t * t2;
    const float cubic = (p3 + ((3.0f * b1 - p0) - 3.0f * b2)) * t3;
    const float quad = ((3.0f * p0 - 6.0f * b1) + 3.0f * b2) * t2;
    const float lin = t * (3.0f * b1 - 3.0f * p0);
    return ((cubic + quad) + lin) + p0;
}

void eval_bezier3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::eval_bezier3);
    const auto [p0x, p0y, p0z, b1x, b1y, b1z, b2x, b2y, b2z, p3x, p3y, p3z, t, ox, oy, oz] =
        r.args<float, float, float, float, float, float, float, float, float, float, float, float, float, uint32_t,
               uint32_t, uint32_t>();
    r.span<float>(ox, 1)[0] = bezier(t, p0x, b1x, b2x, p3x);
    r.span<float>(oy, 1)[0] = bezier(t, p0y, b1y, b2y, p3y);
    r.span<float>(oz, 1)[0] = bezier(t, p0z, b1z, b2z, p3z);
}

// The Bezier control points of a Catmull-Rom segment from cur to next.
float control_after(float previous, float cur, float next) { return (next - previous) * one_sixth + cur; }
// Takes cur - after, so that the control point falls on the near side of next. For the keys 0, 6,
// 12, 18 control_after gives 12 / 6 + 6 = 8 and this gives -12 / 6 + 12 = 10, so the Bezier points
// are 6, 8, 10, 12 and the motion is even.
float control_before(float cur, float next, float after) { return (cur - after) * one_sixth + next; }

float catmull_rom(float t, float previous, float cur, float next, float after) {
    return bezier(t, cur, control_after(previous, cur, next), control_before(cur, next, after), next);
}

// The points come as current, next, previous, after, not in order of time, and two unused words
// stand between t and the output addresses. The curve runs from current to next; the outer two
// shape its bend.
void eval_catmull_rom3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::eval_catmull_rom3);
    const auto [cx, cy, cz, nx, ny, nz, px, py, pz, ax, ay, az, t, unused_52, unused_56, ox, oy, oz] =
        r.args<float, float, float, float, float, float, float, float, float, float, float, float, float, uint32_t,
               uint32_t, uint32_t, uint32_t, uint32_t>();
    const vec3 b1{control_after(px, cx, nx), control_after(py, cy, ny), control_after(pz, cz, nz)};
    const vec3 b2{control_before(cx, nx, ax), control_before(cy, ny, ay), control_before(cz, nz, az)};
    r.call(fn::eval_bezier3, cx, cy, cz, b1.x, b1.y, b1.z, b2.x, b2.y, b2.z, nx, ny, nz, t, ox, oy, oz);
}

// Interpolating a pose takes 41 calls of the interpolator; while the routines at their
// addresses are still these (no mod replaced them, no test stands in), the same f32 operations
// run here without the lookup.
bool routine_is(fn_addr address, recomp_func_t* own) {
    return recomp::get_function(static_cast<int32_t>(address.vram)) == own;
}

void compute_anim_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_anim_pose);
    const auto s = r.arg<anim_state>();
    const auto cur = static_cast<float>(s.current_key().get());
    const auto next = static_cast<float>(s.next_key().get());
    // Keys are frame numbers: keys 10 and 14 with frame 11 give 0.25. Equal keys would divide by
    // zero, so they take t = 1. In a blend the keys are -1 and 0, which makes t equal to frame +
    // 1.
    const float t = cur == next ? 1.0f : (s.frame() - cur) / (next - cur);
    const uint32_t out = s.pose();
    const uint32_t flags = s.flags();
    const bool root = ram::anim_root_flag(rdram) != 0;
    if (flags & anim_state::linear) {
        const uint32_t from = s.current_pose();
        const uint32_t to = s.next_pose();
        // A blend sets current_key to -1. Its poses are copies of finished pose buffers, where any
        // mirroring has been done, so mirroring them again would undo it.
        const bool mirrored = (flags & anim_state::mirrored) && s.current_key() >= 0;
        const bool own_lerp = routine_is(fn::lerp3, &lerp3);
        // The three poses are checked once; the records are then read and written directly.
        constexpr uint32_t pose_bytes = record_bytes * linear_records;
        r.require(from, pose_bytes);
        r.require(to, pose_bytes);
        r.require(out, pose_bytes);
        for (uint32_t source = root ? 0 : 1; source < linear_records; source++) {
            // Source 13 goes to 27 and source 27 to 13. Inputs are read by source number and the
            // output is written by target number, so a mirrored pose must not be built in a buffer
            // it is read from.
            const uint32_t target = mirrored ? mirrored_target(source) : source;
            const uint32_t at = out + record_bytes * target;
            const vec3 va = load_record(rdram, from + record_bytes * source);
            const vec3 vb = load_record(rdram, to + record_bytes * source);
            if (own_lerp) {
                vec3 v = lerp(t, va, vb);
                if (mirrored) {
                    const uint32_t flips = mirrored_flips(target);
                    v.x = flips & 1 ? -v.x : v.x;
                    v.y = flips & 2 ? -v.y : v.y;
                    v.z = flips & 4 ? -v.z : v.z;
                }
                store_record(rdram, at, v);
                continue;
            }
            // The signs are changed in memory after the call, so the result of a replaced lerp3 is
            // mirrored too. Bit 0 of flips stands for x, bit 1 for y and bit 2 for z, as in the
            // direct branch above.
            r.call(fn::lerp3, t, va.x, va.y, va.z, vb.x, vb.y, vb.z, at);
            if (mirrored) {
                const uint32_t flips = mirrored_flips(target);
                const mem_span<float> o = r.span<float>(at, 3);
                for (uint32_t axis = 0; axis < 3; axis++) {
                    if (flips & (1u << axis)) {
                        o[axis] = -o[axis].get();
                    }
                }
            }
        }
        return;
    }
    const uint32_t poses[4] = {s.previous_pose(), s.current_pose(), s.next_pose(), s.after_pose()};
    // eval_catmull_rom3 itself calls eval_bezier3, so replacing either of them must send the work
    // through the calls.
    const bool own_curve = routine_is(fn::eval_catmull_rom3, &eval_catmull_rom3) && routine_is(fn::eval_bezier3, &eval_bezier3);
    auto cubic_record = [&](uint32_t input, uint32_t output) {
        const vec3 p = record_at(r, poses[0], input), c = record_at(r, poses[1], input);
        const vec3 n = record_at(r, poses[2], input), a = record_at(r, poses[3], input);
        const uint32_t at = out + record_bytes * output;
        if (own_curve) {
            const mem_span<float> o = r.span<float>(at, 3);
            o[0] = catmull_rom(t, p.x, c.x, n.x, a.x);
            o[1] = catmull_rom(t, p.y, c.y, n.y, a.y);
            o[2] = catmull_rom(t, p.z, c.z, n.z, a.z);
        } else {
            r.call(fn::eval_catmull_rom3, c.x, c.y, c.z, n.x, n.y, n.z, p.x, p.y, p.z, a.x, a.y, a.z, t, 0u, 0u, at,
                   at + 4, at + 8);
        }
    };
    // Records 0 and 1 keep their numbers. Neither the root flag nor the mirrored flag is looked at
    // on this path.
    cubic_record(0, 0);
    cubic_record(1, 1);
    const auto size = static_cast<int32_t>(s.buffer_size().get());
    uint32_t output = 2;
    // Counts in bytes, starting behind the two records already done. A buffer_size of 312 writes
    // records 2 to 25 from the source records 4 to 27.
    for (int32_t written = 2 * record_bytes; written < size; written += record_bytes, output++) {
        cubic_record(output + cubic_skipped_bytes / record_bytes, output);
    }
}

void blend_to_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blend_to_animation);
    auto [s, requested, frame] = r.args<anim_state, int32_t, float>();
    const int32_t id = clamp_anim_id(requested);
    const auto last = static_cast<float>(r.call(fn::get_anim_last_frame, id));
    // A negative frame becomes 0, so evaluate_animation fetches keys and blend_to receives a pose
    // of the new animation.
    frame = frame < 0.0f ? 0.0f : (frame > last ? last : frame);
    // A named copy: lambdas may not capture structured bindings on every compiler we build with.
    const anim_state& state = s;
    auto copy_pose = [&](uint32_t to) {
        // Whole words while the byte offset is below the size.
        const int32_t size = state.buffer_size();
        // Rounds up to whole words: 490 and 492 bytes both copy 123. A size of 0 or less copies
        // nothing.
        const uint32_t words = size > 0 ? (static_cast<uint32_t>(size) + 3) / 4 : 0;
        const mem_span<uint32_t> from = r.span<uint32_t>(state.pose(), words);
        const mem_span<uint32_t> dest = r.span<uint32_t>(to, words);
        for (uint32_t i = 0; i < words; i++) {
            dest[i] = from[i].get();
        }
    };
    // The pose held has to be saved before evaluate_animation writes the new one.
    copy_pose(s.blend_from());
    r.call(fn::select_animation, s.addr(), id);
    r.call(fn::evaluate_animation, s.addr(), frame);
    copy_pose(s.blend_to());
    s.anim_id() = static_cast<int16_t>(id);
    // Has to follow evaluate_animation, which writes the same fields. Frames from -1 to just below
    // 0 then fade between the two copies, and the first evaluation at 0 or later puts the
    // animation's own keys back.
    s.current_key() = -1;
    s.next_key() = 0;
    s.current_pose() = s.blend_from().get();
    s.next_pose() = s.blend_to().get();
}

// Angles wrap: when two values lie further apart than the axis's threshold, the smaller is
// raised before interpolating and the result brought back below the wrap value.
void lerp_angles3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lerp_angles3);
    const auto [t, ax, ay, az, bx, by, bz, out] = r.args<float, float, float, float, float, float, float, uint32_t>();
    const float a[3] = {ax, ay, az};
    const float b[3] = {bx, by, bz};
    // Four doubles per axis: the threshold, what is added to from, what is added to to, and the
    // wrap value. Were they 180, 360, 360 and 360, going from 350 to 10 at t = 0.5 would raise the
    // target to 370 and give 360, which comes back as 0.
    const mem_span<double> k = r.span<double>(ram::angle_lerp_constants, 12);
    const mem_span<float> o = r.span<float>(out, 3);
    for (uint32_t axis = 0; axis < 3; axis++) {
        float from = a[axis];
        float to = b[axis];
        const float d = to - from;
        if (std::fabs(static_cast<double>(d)) >= k[4 * axis]) {
            if (to > from) {
                from = static_cast<float>(static_cast<double>(from) + k[4 * axis + 1]);
            } else {
                to = static_cast<float>(static_cast<double>(to) + k[4 * axis + 2]);
            }
            float result = (to - from) * t + from;
            if (static_cast<double>(result) >= k[4 * axis + 3]) {
                result = static_cast<float>(static_cast<double>(result) - k[4 * axis + 3]);
            }
            o[axis] = result;
        } else {
            o[axis] = d * t + from;
        }
    }
}

// The offsets are bytes from the address in the routine's first argument: 0 is x, 4 is y and 8 is
// z.
void negate_floats(const routine& r, std::initializer_list<uint32_t> offsets) {
    const uint32_t at = r.arg<uint32_t>();
    for (uint32_t offset : offsets) {
        const mem_ref<float>& v = r.span<float>(at + offset, 1)[0];
        v = -v.get();
    }
}

void negate_xz(uint8_t* rdram, recomp_context* ctx) { negate_floats(routine(rdram, ctx, fn::negate_xz), {0, 8}); }
void negate_xy(uint8_t* rdram, recomp_context* ctx) { negate_floats(routine(rdram, ctx, fn::negate_xy), {0, 4}); }
void negate_z(uint8_t* rdram, recomp_context* ctx) { negate_floats(routine(rdram, ctx, fn::negate_z), {8}); }
// Does the same as negate_z but answers to a function address of its own, so both need an entry in
// the table.
void negate_z_b(uint8_t* rdram, recomp_context* ctx) { negate_floats(routine(rdram, ctx, fn::negate_z_b), {8}); }

} // namespace

routine_table anim_playback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(negate_xz),          US_ROUTINE(get_anim_pose_buffer_size),
        US_ROUTINE(eval_bezier3),       US_ROUTINE(eval_catmull_rom3),
        US_ROUTINE(lerp3),              US_ROUTINE(lerp_angles3),
        US_ROUTINE(negate_z),           US_ROUTINE(negate_xy),
        US_ROUTINE(negate_z_b),         US_ROUTINE(compute_anim_pose),
        US_ROUTINE(reset_anim_state),   US_ROUTINE(select_animation),
        US_ROUTINE(evaluate_animation), US_ROUTINE(get_anim_pose),
        US_ROUTINE(blend_to_animation), US_ROUTINE(reset_anim_states),
        US_ROUTINE(alloc_anim_state),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
