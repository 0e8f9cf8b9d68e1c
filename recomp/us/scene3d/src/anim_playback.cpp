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

constexpr uint32_t record_bytes = 12;
constexpr uint32_t linear_records = 41;
constexpr uint32_t linear_pose_bytes = linear_records * record_bytes;
// The cubic path skips the decoded records 2 and 3 (the leading vectors' second half).
constexpr uint32_t cubic_skipped_bytes = 2 * record_bytes;
constexpr float one_sixth = std::bit_cast<float>(0x3E2AAAABu);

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
    if (id == s.anim_id()) {
        r.ret(0);
        return;
    }
    s.after_key() = -1;
    s.next_key() = -1;
    s.current_key() = -1;
    s.previous_key() = -1;
    s.flags() &= ~anim_state::mode_bits;
    s.anim_id() = static_cast<int16_t>(id);
    s.flags() |= r.call(fn::get_anim_mode, id);
    const auto size = static_cast<int32_t>(r.call(fn::get_anim_pose_buffer_size, id));
    if (size > s.buffer_size()) {
        s.buffer_size() = static_cast<int16_t>(size);
        s.pose() = r.call(fn::alloc_bump_memory, size);
        s.blend_from() = r.call(fn::alloc_bump_memory, size);
        s.blend_to() = r.call(fn::alloc_bump_memory, size);
    }
    r.ret(0);
}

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
            const uint32_t keys = s.addr() + 2;
            r.call(fn::find_anim_keys, id, trunc_w(frame), keys, keys + 2, keys + 4, keys + 6, local.addr());
        }
        auto pose_of = [&](int32_t key) {
            return r.view<anim_cache_entry>(r.call(fn::get_anim_key_pose, id, key)).buffer().get();
        };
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
    const bool fixed_root = r.call(fn::get_anim_attribute, id) >= ram::fixed_root_attribute && frame >= 0.0f;
    ram::anim_root_flag(rdram) = fixed_root ? 0 : 1;
    r.call(fn::compute_anim_pose, s.addr());
}

// Pose records as the interpolators take them: three floats.
struct vec3 {
    float x, y, z;
};

vec3 record_at(const routine& r, uint32_t pose, uint32_t index) {
    const mem_span<float> v = r.span<float>(pose + record_bytes * index, 3);
    return {v[0], v[1], v[2]};
}

void lerp_record(const routine& r, float t, uint32_t from, uint32_t to, uint32_t index, uint32_t out) {
    const vec3 a = record_at(r, from, index);
    const vec3 b = record_at(r, to, index);
    r.call(fn::lerp3, t, a.x, a.y, a.z, b.x, b.y, b.z, out);
}

// Which components of a mirrored output record change sign.
constexpr uint32_t flip_x = 1, flip_y = 2, flip_z = 4;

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

void compute_anim_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_anim_pose);
    const auto s = r.arg<anim_state>();
    const auto cur = static_cast<float>(s.current_key().get());
    const auto next = static_cast<float>(s.next_key().get());
    const float t = cur == next ? 1.0f : (s.frame() - cur) / (next - cur);
    const uint32_t out = s.pose();
    const uint32_t flags = s.flags();
    const bool root = ram::anim_root_flag(rdram) != 0;
    if (flags & anim_state::linear) {
        const uint32_t from = s.current_pose();
        const uint32_t to = s.next_pose();
        const bool mirrored = (flags & anim_state::mirrored) && s.current_key() >= 0;
        for (uint32_t source = root ? 0 : 1; source < linear_records; source++) {
            const uint32_t target = mirrored ? mirrored_target(source) : source;
            const uint32_t at = out + record_bytes * target;
            lerp_record(r, t, from, to, source, at);
            if (mirrored) {
                const uint32_t flips = mirrored_flips(target);
                const mem_span<float> v = r.span<float>(at, 3);
                for (uint32_t axis = 0; axis < 3; axis++) {
                    if (flips & (1u << axis)) {
                        v[axis] = -v[axis].get();
                    }
                }
            }
        }
        return;
    }
    const uint32_t poses[4] = {s.previous_pose(), s.current_pose(), s.next_pose(), s.after_pose()};
    auto cubic_record = [&](uint32_t input, uint32_t output) {
        const vec3 p = record_at(r, poses[0], input), c = record_at(r, poses[1], input);
        const vec3 n = record_at(r, poses[2], input), a = record_at(r, poses[3], input);
        const uint32_t at = out + record_bytes * output;
        r.call(fn::eval_catmull_rom3, c.x, c.y, c.z, n.x, n.y, n.z, p.x, p.y, p.z, a.x, a.y, a.z, t, 0u, 0u, at, at + 4,
               at + 8);
    };
    cubic_record(0, 0);
    cubic_record(1, 1);
    const auto size = static_cast<int32_t>(s.buffer_size().get());
    uint32_t output = 2;
    for (int32_t written = 2 * record_bytes; written < size; written += record_bytes, output++) {
        cubic_record(output + cubic_skipped_bytes / record_bytes, output);
    }
}

void lerp3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lerp3);
    const auto [t, ax, ay, az, bx, by, bz, out] = r.args<float, float, float, float, float, float, float, uint32_t>();
    const mem_span<float> o = r.span<float>(out, 3);
    o[0] = (bx - ax) * t + ax;
    o[1] = (by - ay) * t + ay;
    o[2] = (bz - az) * t + az;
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

void eval_catmull_rom3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::eval_catmull_rom3);
    const auto [cx, cy, cz, nx, ny, nz, px, py, pz, ax, ay, az, t, unused_52, unused_56, ox, oy, oz] =
        r.args<float, float, float, float, float, float, float, float, float, float, float, float, float, uint32_t,
               uint32_t, uint32_t, uint32_t, uint32_t>();
    const vec3 b1{(nx - px) * one_sixth + cx, (ny - py) * one_sixth + cy, (nz - pz) * one_sixth + cz};
    const vec3 b2{(cx - ax) * one_sixth + nx, (cy - ay) * one_sixth + ny, (cz - az) * one_sixth + nz};
    r.call(fn::eval_bezier3, cx, cy, cz, b1.x, b1.y, b1.z, b2.x, b2.y, b2.z, nx, ny, nz, t, ox, oy, oz);
}

void blend_to_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::blend_to_animation);
    auto [s, requested, frame] = r.args<anim_state, int32_t, float>();
    const int32_t id = clamp_anim_id(requested);
    const auto last = static_cast<float>(r.call(fn::get_anim_last_frame, id));
    frame = frame < 0.0f ? 0.0f : (frame > last ? last : frame);
    auto copy_pose = [&](uint32_t to) {
        // Whole words while the byte offset is below the size.
        const int32_t size = s.buffer_size();
        const uint32_t words = size > 0 ? (static_cast<uint32_t>(size) + 3) / 4 : 0;
        const mem_span<uint32_t> from = r.span<uint32_t>(s.pose(), words);
        const mem_span<uint32_t> dest = r.span<uint32_t>(to, words);
        for (uint32_t i = 0; i < words; i++) {
            dest[i] = from[i].get();
        }
    };
    copy_pose(s.blend_from());
    r.call(fn::select_animation, s.addr(), id);
    r.call(fn::evaluate_animation, s.addr(), frame);
    copy_pose(s.blend_to());
    s.anim_id() = static_cast<int16_t>(id);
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
