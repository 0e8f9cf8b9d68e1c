/*
 * Checks that a figure's pose survives being packed into a 24-byte snapshot and applied again.
 * Figure, model instance and animation state are linked by the pointers the routines follow; a
 * test fills their fields, runs write_figure_snapshot, looks at the packed words or changes the
 * live fields, and runs apply_figure_snapshot. The sign of the instance's frame at 0x84 chooses
 * the format: negative is a blend in progress, zero or above is plain playback. The rotation and
 * animation routines are stubbed, so their recorded arguments are checked in place of a finished
 * pose.
 */
#include <bit>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t figure = ram::match_figures.addr;
constexpr uint32_t instance = ram::model_instances + 256 * 3;
constexpr uint32_t state = ram::anim_states + 56 * 2;
constexpr uint32_t snapshot = 0x80300000;

class OnlySnapshots : public us_test::GameTest {
protected:
    // As a base-class constructor this runs before the stub members of Snapshots are built.
    OnlySnapshots() { only_live({fn::write_figure_snapshot, fn::apply_figure_snapshot}); }
};

class Snapshots : public OnlySnapshots {
protected:
    // Both routines need three things: a nonzero halfword at 0xE0, an instance at 0x9C and a state
    // at the instance's 0xC8. UnhandledFiguresAreLeftAlone takes them away one at a time.
    Snapshots() {
        put_u16(figure + 0xE0, 1);
        put_u32(figure + 0x9C, instance);
        put_u32(instance + 0xC8, state);
        put_f64(ram::heading_scale.addr, 128.0); // the facing angle in degrees
    }
    void put_position(float x, float y, float z) {
        put_f32(instance + 0x50, x);
        put_f32(instance + 0x54, y);
        put_f32(instance + 0x58, z);
    }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }

    // The state the selection saw: the mirror bit the previous pose is evaluated with.
    uint32_t mirror_at_select = 0;
    support::RoutineStub axes{fn::make_rotation_axes_degrees};
    // The bit has to be caught during the call: selection sees the saved mirror bit, but after the
    // run the state holds the current one again.
    support::RoutineStub select{fn::select_animation, [this](uint8_t* mem, recomp_context*) {
                                    mirror_at_select = recomp::load_u32(mem, state + 0x34) & 0x8;
                                }};
    support::RoutineStub evaluate{fn::evaluate_animation};
    support::RoutineStub blend{fn::blend_to_animation};
};

TEST_F(Snapshots, NumbersPackToTheirSteps) {
    struct Case {
        float value;
        int16_t packed;
        float unpacked;
    };
    // Positions are kept in 1/32 steps, cut towards zero: 12.34 x 32 = 394.88 packs to 394 and
    // returns as 12.3125, while -0.04 x 32 = -1.28 packs to -1. Look values use 1/64 steps, so
    // half the value gives the same packed number.
    for (const Case& c : {Case{12.34f, 394, 12.3125f}, Case{-0.04f, -1, -0.03125f}, Case{0.0f, 0, 0.0f},
                          Case{-100.99f, -3231, -100.96875f}}) {
        put_position(c.value, 0.0f, 0.0f);
        put_f32(instance + 0x8C, c.value / 2.0f);
        run(fn::write_figure_snapshot, snapshot, figure);
        EXPECT_EQ(s16(snapshot), c.packed) << c.value;
        EXPECT_EQ(s16(snapshot + 0x0A), c.packed) << "look y at half the value and twice the scale";
        put_position(9.0f, 9.0f, 9.0f);
        run(fn::apply_figure_snapshot, snapshot, figure);
        EXPECT_EQ(f32(instance + 0x50), c.unpacked) << c.value;
        EXPECT_EQ(f32(instance + 0x8C), c.unpacked / 2.0f) << c.value;
    }
}

TEST_F(Snapshots, BlendProgressPacksNineBits) {
    struct Case {
        float frame, clamped, unpacked;
        uint32_t packed;
    };
    // The writer limits the frame to -1 and stores the limit back into the live instance. Packing
    // multiplies by 511 and unpacking divides by 512: -0.5 gives 255.5, cut to 255, and returns as
    // -255/512. Zero steps return as -0.0001, since a frame of 0 would count as plain playback.
    for (const Case& c : {Case{-0.5f, -0.5f, -0.498046875f, 255}, Case{-1.3f, -1.0f, -0.998046875f, 511},
                          Case{-0.001f, -0.001f, -0.0001f, 0}, Case{-1.0f, -1.0f, -0.998046875f, 511}}) {
        put_f32(instance + 0x84, c.frame);
        run(fn::write_figure_snapshot, snapshot, figure);
        EXPECT_EQ(f32(instance + 0x84), c.clamped) << c.frame;
        EXPECT_EQ(u32(snapshot + 0x14) >> 23, c.packed) << c.frame;
        EXPECT_EQ(u32(snapshot + 0x14) & 1, 1u);
        run(fn::apply_figure_snapshot, snapshot, figure);
        EXPECT_EQ(f32(instance + 0x84), c.unpacked) << c.frame;
    }
}

TEST_F(Snapshots, BlendingKeepsNineBitsOfIdsAndFramesAndPlainPlayKeepsTwentyEight) {
    put_f32(instance + 0x84, -0.25f);
    put_u32(instance + 0x80, 0x3FF);
    put_u16(state + 0x2C, 0x2345);
    put_f32(state + 0x30, 600.7f);
    run(fn::write_figure_snapshot, snapshot, figure);
    // In a blend, bits 23-31 hold the progress, 13-21 the previous animation, 4-12 its whole
    // frame, and bit 0 is set. Larger values lose their upper bits silently: 0x2345 keeps 0x145
    // and frame 600 keeps 88. The target animation has the halfword at 0x10.
    const uint32_t word = u32(snapshot + 0x14);
    EXPECT_EQ((word >> 13) & 0x1FF, 0x145u);
    EXPECT_EQ((word >> 4) & 0x1FF, 600u & 0x1FF);
    EXPECT_EQ(u16(snapshot + 0x10), 0x3FF);
    put_f32(instance + 0x84, 12.5f);
    put_u32(instance + 0x80, 0x0ABCDEF1);
    run(fn::write_figure_snapshot, snapshot, figure);
    // Plain playback reuses the same bytes: the float frame sits at 0x10 and the animation in the
    // upper 28 bits of this word, so the format must be settled before either is read.
    EXPECT_EQ(u32(snapshot + 0x14) >> 4, 0x0ABCDEF1u);
    EXPECT_EQ(f32(snapshot + 0x10), 12.5f);
    put_u32(instance + 0x80, 0);
    run(fn::apply_figure_snapshot, snapshot, figure);
    EXPECT_EQ(u32(instance + 0x80), 0x0ABCDEF1u);
}

TEST_F(Snapshots, UnhandledFiguresAreLeftAlone) {
    struct Case {
        uint16_t handled;
        uint32_t model, anim;
    };
    for (const Case& c : {Case{0, instance, state}, Case{1, 0, state}, Case{1, instance, 0}}) {
        put_u16(figure + 0xE0, c.handled);
        put_u32(figure + 0x9C, c.model);
        put_u32(instance + 0xC8, c.anim);
        // The pattern shows that nothing was written, then serves as the snapshot to apply: if the
        // figure were not skipped, x would become 0x5A5A / 32 = 722.8125.
        fill_rdram(snapshot, 0x5A, 24);
        put_position(1.0f, 2.0f, 3.0f);
        run(fn::write_figure_snapshot, snapshot, figure);
        EXPECT_EQ(bytes(snapshot, 24), std::vector<uint8_t>(24, 0x5A));
        run(fn::apply_figure_snapshot, snapshot, figure);
        EXPECT_EQ(f32(instance + 0x50), 1.0f);
    }
    EXPECT_EQ(axes.call_count(), 0u);
}

TEST_F(Snapshots, RandomStatesRoundTripWithinTheirSteps) {
    std::mt19937 rng(130);
    // Gives whole multiples of the step from -range to +range. They pack without loss, so the
    // checks below can ask for equality; 20000 steps are 625 units and fit a signed halfword.
    const auto step = [&](float unit, int range) {
        return static_cast<float>(static_cast<int>(rng() % (2 * range + 1)) - range) * unit;
    };
    for (int round = 0; round < 200; round++) {
        const bool blending = round % 2 == 0;
        const float position[3] = {step(1.0f / 32, 20000), step(1.0f / 32, 3000), step(1.0f / 32, 20000)};
        const float look[3] = {step(1.0f / 64, 64), step(1.0f / 64, 64), step(1.0f / 64, 64)};
        // Values reach 46079, so a reader taking them as signed halfwords would turn angles from
        // 256 degrees up negative.
        const uint32_t heading = rng() % 46080; // 360 degrees in 1/128 steps
        const uint32_t mirror = rng() & 0x8;
        // The instance's mirror flag follows the animation state's.
        const uint32_t flags = (rng() & 0x80008) | 0x4 | (mirror ? 0x10 : 0);
        const uint32_t saved_mirror = rng() & 1;
        const uint32_t anim = blending ? rng() % 493 : rng() & 0x0FFFFFFF;
        const uint32_t previous = rng() % 512;
        const uint32_t previous_frame = rng() % 512;
        const uint32_t length = rng() & 0xFFFF;
        // Blend frames run from -1 to -1/511 and never reach 0, which belongs to plain playback.
        const float frame = blending ? -static_cast<float>(rng() % 511 + 1) / 511.0f : static_cast<float>(rng() % 1000) * 0.37f;
        for (uint32_t a = 0; a < 3; a++) {
            put_f32(instance + 0x50 + 4 * a, position[a]);
            put_f32(instance + 0x88 + 4 * a, look[a]);
        }
        put_f32(figure + 0x48, static_cast<float>(heading) / 128.0f);
        put_u32(instance + 0x74, flags);
        put_u32(state + 0x34, mirror);
        put_u32(instance + 0xFC, saved_mirror);
        put_u32(instance + 0x80, anim);
        put_f32(instance + 0x84, frame);
        put_u16(state + 0x2C, static_cast<uint16_t>(previous));
        // The added quarter must be dropped: evaluation gets the whole frame only.
        put_f32(state + 0x30, static_cast<float>(previous_frame) + 0.25f);
        put_u32(instance + 0xE0, length);
        run(fn::write_figure_snapshot, snapshot, figure);

        // Scramble what the snapshot restores, then apply it.
        fill_rdram(instance + 0x50, 0x3F, 12);
        fill_rdram(instance + 0x80, 0x3F, 8);
        fill_rdram(instance + 0x88, 0x3F, 12);
        // Flips the three bits the snapshot has to bring back, 0x8, 0x10 and 0x80000; 0x4 stays
        // set.
        put_u32(instance + 0x74, flags ^ 0x80018);
        put_u32(state + 0x34, mirror ^ 0x8);
        put_u32(instance + 0xE0, 0);
        const size_t selects = select.call_count();
        run(fn::apply_figure_snapshot, snapshot, figure);
        const std::string what = "round " + std::to_string(round);
        for (uint32_t a = 0; a < 3; a++) {
            ASSERT_EQ(f32(instance + 0x50 + 4 * a), position[a]) << what;
            ASSERT_EQ(f32(instance + 0x88 + 4 * a), look[a]) << what;
        }
        const support::RecordedCall& turn = axes.calls().back();
        ASSERT_EQ(turn.arg_f14(), static_cast<float>(heading) / 128.0f) << what;
        ASSERT_EQ(turn.arg(3), instance + 0x5C);
        ASSERT_EQ(turn.stack_args[3], instance + 0x6C);
        EXPECT_EQ(u32(instance + 0x74), flags) << what;
        EXPECT_EQ(u32(state + 0x34), mirror) << what;
        // Plain playback restores the animation and frame directly and must not start a selection.
        if (!blending) {
            EXPECT_EQ(u32(instance + 0x80), anim) << what;
            EXPECT_EQ(f32(instance + 0x84), frame) << what;
            EXPECT_EQ(select.call_count(), selects);
            continue;
        }
        EXPECT_EQ(u32(instance + 0x80), anim) << what;
        EXPECT_EQ(u32(instance + 0xE0), length) << what;
        ASSERT_EQ(select.call_count(), selects + 1);
        EXPECT_EQ(select.calls().back().arg(1), previous) << what;
        EXPECT_EQ(mirror_at_select, saved_mirror ? 0x8u : 0u) << what;
        // Floats in integer argument slots arrive as raw bits, so they are reinterpreted and not
        // converted.
        EXPECT_EQ(std::bit_cast<float>(evaluate.calls().back().arg(1)), static_cast<float>(previous_frame));
        EXPECT_EQ(blend.calls().back().arg(1), anim);
        EXPECT_EQ(std::bit_cast<float>(blend.calls().back().arg(2)), static_cast<float>(length));
        EXPECT_EQ(f32(instance + 0xD4), -1.0f);
        EXPECT_EQ(f32(instance + 0xD8), -0.000001f);
        // -511 x frame truncated is one step below the frame's own 511ths.
        const auto steps = static_cast<uint32_t>(-511.0 * static_cast<double>(frame));
        float expected = static_cast<float>(-static_cast<double>(steps) / 512.0);
        // A frame near -1/511 can truncate to zero steps; this cap keeps the result negative, so
        // the figure stays in its blend.
        expected = expected >= -0.0001f ? -0.0001f : expected;
        EXPECT_EQ(f32(instance + 0x84), expected) << what;
    }
}

} // namespace
