/*
 * Plays packed animations through the game's routines and compares the resulting pose with one
 * computed on the host. The fixture packs two linear animations and one cubic one, installs the
 * ROM, sets up the cache and resets one playback record. A test then selects or blends to an
 * animation, evaluates a frame and reads the pose through the address in that record. What a frame
 * gives can depend on the keys and the pose left by earlier calls, so the order of calls within a
 * test matters. Floats are compared exactly, which makes the order of the host's operations part
 * of the expectation.
 */
#include <gtest/gtest.h>
#include <vector>

#include "anim_fixture.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using anim_test::PackedRecord;

// The first 56-byte record of the pool. The tests read it by offset: +0 the animation id, +2 to +8
// four key frames (previous, current, next and the one after), +0x0A the pose buffer size, +0x0C
// the address of the resulting pose, +0x10 the stored frame, +0x14 to +0x20 the four key poses,
// +0x34 the mode with flag bits.
constexpr uint32_t state = ram::anim_states;
constexpr uint32_t linear_id = 30;
constexpr uint32_t other_id = 32;
constexpr uint32_t cubic_id = 31;

struct Vec {
    float x, y, z;
};

Vec lerp(Vec a, Vec b, float t) { return {(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z}; }

// A cubic Bezier curve multiplied out in powers of t, giving p0 at t = 0. Another grouping of the
// terms could round differently and break the exact comparisons.
float bezier(float t, float p0, float b1, float b2, float p3) {
    const float t2 = t * t, t3 = t * t2;
    const float cubic = (p3 + ((3.0f * b1 - p0) - 3.0f * b2)) * t3;
    const float quad = ((3.0f * p0 - 6.0f * b1) + 3.0f * b2) * t2;
    const float lin = t * (3.0f * b1 - 3.0f * p0);
    return ((cubic + quad) + lin) + p0;
}

// Runs from c at t = 0 to n at t = 1, with p and a shaping the slopes. The bit pattern is the
// float nearest to 1/6. For p, c, n, a = 0, 1, 2, 3 the inner control points are about 1.33 and
// 1.67, which gives a straight line.
float catmull(float t, float p, float c, float n, float a) {
    const float c6 = std::bit_cast<float>(0x3E2AAAABu);
    return bezier(t, c, (n - p) * c6 + c, (c - a) * c6 + n, n);
}

class Playback : public anim_test::Anim {
protected:
    Playback() {
        // Linear animations: 41 vector records per key; key k's record i is (i + 100k, -i, 3i + k).
        auto linear_pose = [](uint32_t k, uint32_t salt) {
            std::vector<PackedRecord> pose;
            for (uint32_t i = 0; i < 41; i++) {
                // Negative y values are stored as 12-bit two's complement: i = 40 packs as 0xFD8,
                // which is -40. The salt changes x alone and so tells the animations apart.
                pose.push_back({(i + 100 * k + salt) & 0xFFF, (0u - i) & 0xFFF, 3 * i + k, false});
            }
            return pose;
        };
        // 41 records of five bytes make the 205 bytes of a pose.
        add_anim(linear_id, 1, {0, 10}, 10, {linear_pose(0, 0), linear_pose(1, 0)}, 205);
        add_anim(other_id, 1, {0, 4}, 4, {linear_pose(0, 7), linear_pose(1, 9)}, 205);
        // A cubic animation: four leading vectors, then vector and rotation pairs.
        std::vector<std::vector<PackedRecord>> cubic;
        for (uint32_t k = 0; k < 4; k++) {
            cubic.push_back({{k, 2 * k, 3, false},
                             {5 * k, 1, 2, false},
                             {7, 7, 7, false},
                             {8, 8, 8, false},
                             {10 + k, 20, 30, false},
                             {0x100 * k, 0x80, 0x40, true},
                             {40, 50 + k, 60, false},
                             {0x10 + k, 0x200, 0x7FF, true}});
        }
        add_anim(cubic_id, 2, {0, 5, 10, 15}, 15, cubic, 40);
        install_rom();
        init_cache();
        run(fn::reset_anim_state, state);
    }

    Vec pose_record(uint32_t pose, uint32_t i) const {
        return {f32(pose + 12 * i), f32(pose + 12 * i + 4), f32(pose + 12 * i + 8)};
    }
    // The host's view of what linear_pose packed, after sign extension; k, i and salt must match
    // those used for packing.
    static Vec key_record(uint32_t k, uint32_t i, uint32_t salt = 0) {
        return {static_cast<float>(anim_test::Anim::signed12((i + 100 * k + salt) & 0xFFF)),
                static_cast<float>(-static_cast<int32_t>(i)), static_cast<float>(3 * i + k)};
    }
    void evaluate(float frame) { run(fn::evaluate_animation, state, frame); }
    void expect_record(uint32_t i, Vec v, const char* what) const {
        // The address is read from the playback record for each check, so the comparison follows
        // the buffer in use at that moment.
        const Vec got = pose_record(u32(state + 0x0C), i);
        EXPECT_EQ(got.x, v.x) << what << " record " << i;
        EXPECT_EQ(got.y, v.y) << what << " record " << i;
        EXPECT_EQ(got.z, v.z) << what << " record " << i;
    }
};

TEST_F(Playback, LinearAnimationsInterpolateEveryRecord) {
    run(fn::select_animation, state, linear_id);
    // 41 vectors of three floats take 41 * 12 = 492 bytes.
    EXPECT_EQ(u16(state + 0x0A), 492u);
    EXPECT_EQ(u32(state + 0x34), 1u);
    struct Case {
        float frame, stored, t;
    };
    // Frame 12 lies past the last frame, 10, and is stored as 10.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{2.5f, 2.5f, 0.25f}, Case{7.0f, 7.0f, 0.7f},
                          Case{10.0f, 10.0f, 1.0f}, Case{12.0f, 10.0f, 1.0f}}) {
        evaluate(c.frame);
        EXPECT_EQ(f32(state + 0x10), c.stored);
        for (uint32_t i = 0; i < 41; i++) {
            // At frame 10 the expected pose is the last key itself, with no interpolation.
            const Vec expected = c.stored == 10.0f ? key_record(1, i) : lerp(key_record(0, i), key_record(1, i),
                                                                            (c.stored - 0.0f) / (10.0f - 0.0f));
            expect_record(i, expected, "linear");
        }
    }
    EXPECT_EQ(static_cast<int16_t>(u16(state + 4)), 10) << "the last key is current and next";
    EXPECT_EQ(static_cast<int16_t>(u16(state + 6)), 10);
    // Below -1 plays -1, fetching nothing: the keys in place give t = 1.
    evaluate(-3.0f);
    EXPECT_EQ(f32(state + 0x10), -1.0f);
    expect_record(5, key_record(1, 5), "below -1");
}

TEST_F(Playback, ChoosingTheSameAnimationChangesNothing) {
    run(fn::select_animation, state, linear_id);
    evaluate(2.5f);
    // Comparing all 56 bytes shows that choosing the same id again leaves the frame, keys and
    // buffer addresses as they were.
    const auto before = bytes(state, 56);
    const uint32_t top = u32(ram::engine_heap_top.addr);
    run(fn::select_animation, state, linear_id);
    EXPECT_EQ(bytes(state, 56), before);
    run(fn::select_animation, state, other_id);
    EXPECT_EQ(u32(ram::engine_heap_top.addr), top) << "an equal size keeps the buffers";
    // Changing the animation resets the previous key to -1 even though the buffers stay.
    EXPECT_EQ(static_cast<int16_t>(u16(state + 2)), -1);
    run(fn::select_animation, state, cubic_id); // 18 * 8 - 48 = 96: smaller, kept
    EXPECT_EQ(u16(state + 0x0A), 492u);
    EXPECT_EQ(u32(state + 0x34), 2u);
    // Ids are clamped to 0 to 527: -5 becomes 0 and 900 becomes 527.
    run(fn::select_animation, state, -5);
    EXPECT_EQ(u16(state), 0u);
    run(fn::select_animation, state, 900);
    EXPECT_EQ(u16(state), 527u);
}

TEST_F(Playback, AFixedRootKeepsRecordZeroWhilePlayingForward) {
    put_u32(ram::anim_attributes + 4 * linear_id, 0x27100000);
    run(fn::select_animation, state, linear_id);
    const uint32_t pose = u32(state + 0x0C);
    // A marker that survives only if record 0 isn't written; interpolation at frame 5 would make x
    // 50.
    put_f32(pose, 99.0f);
    evaluate(5.0f);
    EXPECT_EQ(f32(pose), 99.0f);
    EXPECT_EQ(u32(ram::anim_root_flag.addr), 0u);
    expect_record(1, lerp(key_record(0, 1), key_record(1, 1), 0.5f), "fixed root");
    // One less than the word above, which pins the change from fixed to free root between these
    // two values.
    put_u32(ram::anim_attributes + 4 * linear_id, 0x270FFFFF);
    evaluate(5.0f);
    expect_record(0, lerp(key_record(0, 0), key_record(1, 0), 0.5f), "free root");
}

TEST_F(Playback, MirroredPlaybackSwapsBlocksAndFlipsSigns) {
    // Output record: {source record, negated axes (1 = x, 2 = y, 4 = z)}.
    struct Row {
        uint32_t source, flips;
    };
    std::vector<Row> table = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 6},  {5, 1},  {6, 4},
                              {7, 3}, {8, 4}, {9, 3}, {10, 4}, {11, 3}, {12, 4}};
    // Records 13 to 26 and 27 to 40 trade places. Odd outputs negate x and y, even ones z.
    for (uint32_t out = 13; out <= 40; out++) {
        table.push_back({out <= 26 ? out + 14 : out - 14, out % 2 == 1 ? 3u : 4u});
    }
    run(fn::select_animation, state, linear_id);
    // The flag is added with OR so that the mode in the low bits stays.
    put_u32(state + 0x34, u32(state + 0x34) | 8);
    evaluate(4.0f);
    for (uint32_t out = 0; out < 41; out++) {
        Vec v = lerp(key_record(0, table[out].source), key_record(1, table[out].source), 0.4f);
        // Negating a zero gives -0, which EXPECT_EQ treats as equal to 0.
        v.x = table[out].flips & 1 ? -v.x : v.x;
        v.y = table[out].flips & 2 ? -v.y : v.y;
        v.z = table[out].flips & 4 ? -v.z : v.z;
        expect_record(out, v, "mirrored");
    }
    EXPECT_EQ(table[27].source, 13u);
    EXPECT_EQ(table[27].flips, 3u);
}

TEST_F(Playback, CubicAnimationsFollowTheCurveThroughFourKeys) {
    run(fn::select_animation, state, cubic_id);
    // Of the eight packed records, four leading vectors decode to four 12-byte records, and each
    // vector and rotation pair decodes to three, as a rotation takes six floats. That makes ten;
    // two are skipped, leaving 8 * 12 = 96 bytes.
    const uint32_t size = 18 * 8 - 48;
    EXPECT_EQ(run(fn::get_anim_pose_buffer_size, cubic_id), size);
    EXPECT_EQ(u16(state + 0x0A), size);
    evaluate(7.0f);
    // Read after evaluate, which puts the keys in place. Frame 7 lies between keys 5 and 10, so
    // the four poses are those of keys 0, 5, 10 and 15, and t is 0.4.
    const uint32_t poses[4] = {u32(state + 0x14), u32(state + 0x18), u32(state + 0x1C), u32(state + 0x20)};
    EXPECT_EQ(static_cast<int16_t>(u16(state + 2)), 0);
    EXPECT_EQ(static_cast<int16_t>(u16(state + 8)), 15);
    const float t = (7.0f - 5.0f) / (10.0f - 5.0f);
    for (uint32_t out = 0; out < size / 12; out++) {
        const uint32_t in = out < 2 ? out : out + 2; // decoded records 2 and 3 are skipped
        Vec p[4];
        for (int k = 0; k < 4; k++) {
            p[k] = pose_record(poses[k], in);
        }
        expect_record(out,
                      {catmull(t, p[0].x, p[1].x, p[2].x, p[3].x), catmull(t, p[0].y, p[1].y, p[2].y, p[3].y),
                       catmull(t, p[0].z, p[1].z, p[2].z, p[3].z)},
                      "cubic");
    }
    // Decoded record 4 is the vector with x = 10 + k, and poses[1] belongs to key 1.
    EXPECT_EQ(pose_record(poses[1], 4).x, 11.0f) << "the curve runs through real key data";
}

TEST_F(Playback, BlendsFadeFromTheHeldPoseToTheNewAnimation) {
    run(fn::select_animation, state, linear_id);
    evaluate(10.0f);
    run(fn::blend_to_animation, state, other_id, 2.0f);
    // Current key -1 and next key 0 turn the blend into an interval one frame long, so t is frame
    // + 1.
    EXPECT_EQ(static_cast<int16_t>(u16(state + 4)), -1);
    EXPECT_EQ(u16(state + 6), 0u);
    EXPECT_EQ(u32(state + 0x18), u32(state + 0x24));
    EXPECT_EQ(u32(state + 0x1C), u32(state + 0x28));
    for (float frame : {-1.0f, -0.75f, 0.0f}) {
        evaluate(frame);
        EXPECT_EQ(u32(ram::anim_root_flag.addr), 1u);
        const float t = frame + 1.0f;
        for (uint32_t i : {0u, 1u, 40u}) {
            // The new pose at frame 2 of its keys 0 and 4, record 0 included while blending.
            const Vec target = lerp(key_record(0, i, 7), key_record(1, i, 9), 0.5f);
            // For record 0 at frame -0.75, x goes a quarter of the way from the held 100 to the
            // target 58, giving 89.5.
            if (frame < 0.0f) {
                expect_record(i, lerp(key_record(1, i), target, t), "blend");
            } else {
                // At frame 0 the new animation plays from its own first key: x of record 0 is 7,
                // not the blend's target of 58.
                expect_record(i, key_record(0, i, 7), "after the blend");
            }
        }
    }
}

TEST_F(Playback, PoseBufferSizesFollowTheMode) {
    struct Case {
        uint8_t mode;
        uint16_t pose_bytes;
        uint32_t size;
    };
    // Mode 1 gives 492 whatever the pose size. Modes 2 and 3 give 18 * (bytes / 5) - 48 with the
    // division cut down: 104 bytes are 20 records and 312 bytes. Two records give -12, which wraps
    // to 0xFFFFFFF4.
    for (const Case& c : {Case{1, 5, 492}, Case{1, 1000, 492}, Case{2, 40, 96}, Case{3, 104, 312}, Case{2, 10, 0xFFFFFFF4}}) {
        put_u8(ram::anim_modes + 60, c.mode);
        put_u16(ram::anim_pose_sizes + 2 * 60, c.pose_bytes);
        EXPECT_EQ(run(fn::get_anim_pose_buffer_size, 60), c.size) << int{c.mode} << " " << c.pose_bytes;
    }
}

TEST_F(Playback, PoolAndHelpers) {
    support::RoutineStub instances(fn::reset_model_instances);
    // Dirties the last of the 78 records, so a reset that stops short is noticed.
    put_u32(ram::anim_states + 56 * 77 + 0x0C, 0x1234);
    run(fn::reset_anim_states);
    EXPECT_EQ(instances.call_count(), 1u);
    EXPECT_EQ(u32(ram::anim_states + 56 * 77 + 0x0C), 0u);
    EXPECT_EQ(u16(ram::anim_states + 56 * 77), 0xFFFFu);
    // Records are handed out in address order; the call after the 78th is fatal.
    for (uint32_t i = 0; i < 78; i++) {
        ASSERT_EQ(run(fn::alloc_anim_state), ram::anim_states + 56 * i);
    }
    EXPECT_FATAL(run(fn::alloc_anim_state), 1, "alloc_anim_state (0x8002A37C): all 78 playback records are taken");

    constexpr uint32_t out = 0x80300000;
    const double k[12] = {180, 360, 360, 360, 1, 2, 3, 4, 1000, 0, 0, 1e9};
    for (uint32_t i = 0; i < 12; i++) {
        put_f64(ram::angle_lerp_constants + 8 * i, k[i]);
    }
    // The arguments are the fraction, the first angles (350, 0, 10), the second angles (10, 4, 20)
    // and the output address.
    run(fn::lerp_angles3, 0.5f, 350.0f, 0.0f, 10.0f, 10.0f, 4.0f, 20.0f, out);
    EXPECT_EQ(f32(out), 0.0f);     // 350 and 370 meet at 360, brought back to 0
    EXPECT_EQ(f32(out + 4), 3.0f); // y: 0 raised by 2, then halfway to 4
    EXPECT_EQ(f32(out + 8), 15.0f);
    put_f32(out, 1.0f);
    put_f32(out + 4, 2.0f);
    put_f32(out + 8, 3.0f);
    // The vector goes from (1, 2, 3) to (-1, 2, -3), then (1, -2, -3), then (1, -2, 3).
    run(fn::negate_xz, out);
    run(fn::negate_xy, out);
    run(fn::negate_z, out);
    EXPECT_EQ(f32(out), 1.0f);
    EXPECT_EQ(f32(out + 4), -2.0f);
    EXPECT_EQ(f32(out + 8), 3.0f);
}

} // namespace
