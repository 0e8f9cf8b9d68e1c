// The screen object entrance steppers as sequences of values, and the rest test with each field
// off its resting value in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared_test.hpp"

namespace {

namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint32_t object = 0x80320000;

// The tests work on one 152-byte object in emulated memory, and each routine under test receives
// its address.
class ObjectEntrance : public SharedTest {
protected:
    float f(uint32_t offset) { return us::load<float>(rdram, object + offset); }
    // Every field at rest.
    void rest() {
        // Zero is the resting value of the fields at 0x60, 0x64 and 0x68. Only the alpha and the
        // two scales need other values.
        fill_rdram(object, 0, 152);
        put_u16(object + 0x94, 255);
        put_f32(object + 0x0C, 0.01f);
        put_f32(object + 0x10, 0.01f);
    }
};

TEST_F(ObjectEntrance, SteppersReachTheirRestingValuesExactly) {
    struct Case {
        us::routine_id routine;
        uint32_t direction;
        uint32_t offset;
        float start;
        std::vector<float> steps;
    };
    // A step may pass its target, and the next call brings it back. Scale 0.00995 first becomes
    // 0.0104 and then 0.01; the angle 1420 goes to 1465 and then 1440. A repeated last value shows
    // that the field stays at rest.
    const Case cases[] = {
        {sh::fn::grow_object_scale_xy, 0, 0x0C, 0.00995f, {0.00995f + 0.00045f, 0.01f, 0.01f}},
        {sh::fn::grow_object_scale_xy, 0, 0x10, 0.02f, {0.01f}},
        {sh::fn::grow_object_scale_xy, 0, 0x10, 0.0f, {0.00045f, 0.0009f}},
        {sh::fn::step_float_64_toward_zero, 1, 0x64, -0.5f, {0.5f, 0.0f, 0.0f}},
        {sh::fn::step_float_64_toward_zero, 1, 0x64, -2.0f, {-1.0f, 0.0f}},
        {sh::fn::step_float_64_toward_zero, 0, 0x64, -3.0f, {0.0f}},
        {sh::fn::step_float_64_toward_zero_b, 0, 0x64, 1.5f, {0.5f, -0.5f, 0.0f}},
        {sh::fn::step_float_64_toward_zero_b, 0x100, 0x64, 3.0f, {3.0f - 1.0f, 1.0f, 0.0f}},
        {sh::fn::turn_object_angle_68, 1, 0x68, -1400.0f, {-1445.0f, -1440.0f, -1440.0f}},
        {sh::fn::turn_object_angle_68, 0, 0x68, 1420.0f, {1465.0f, 1440.0f}},
        {sh::fn::turn_object_angle_68, 0, 0x68, 0.0f, {45.0f, 90.0f}},
    };
    for (const Case& c : cases) {
        put_f32(object + c.offset, c.start);
        for (size_t i = 0; i < c.steps.size(); i++) {
            run(c.routine, object, c.direction);
            // Compared exactly, without a tolerance, because the rest test counts a scale of
            // 0.0100001 as still moving.
            ASSERT_EQ(f(c.offset), c.steps[i]) << c.routine.name << " from " << c.start << " step " << i;
        }
    }
    // The 0x100 direction is read as its low byte, zero: the value fell. Alpha, then both scales.
    const std::pair<int16_t, std::vector<int16_t>> alphas[] = {
        {240, {250, 255, 255}}, {300, {255}}, {-20, {-10, 0}}, {244, {254, 255}}, {245, {255}}};
    // The alpha rises by 10 and is read as signed. Starts 244 and 245 lie on either side of the
    // limit: one reaches 254 and needs another call, the other lands on 255 at once.
    for (const auto& [start, steps] : alphas) {
        put_u16(object + 0x94, static_cast<uint16_t>(start));
        for (int16_t want : steps) {
            run(sh::fn::raise_level_94, object);
            EXPECT_EQ(static_cast<int16_t>(u16(object + 0x94)), want) << start;
        }
    }
    // One call handles both scales independently: x grows from zero while y drops back from above
    // its limit.
    put_f32(object + 0x0C, 0.0f);
    put_f32(object + 0x10, 0.02f);
    run(sh::fn::grow_object_scale_xy, object);
    EXPECT_EQ(f(0x0C), 0.00045f);
    EXPECT_EQ(f(0x10), 0.01f);
}

TEST_F(ObjectEntrance, RunningUntilEveryFieldRests) {
    rest();
    EXPECT_EQ(run(sh::fn::is_object_entrance_running, object), 0u);
    // Negative zero differs from zero in its bits but compares equal as a float, so a test on the
    // raw words would report movement.
    put_f32(object + 0x64, -0.0f);
    put_f32(object + 0x68, -0.0f);
    EXPECT_EQ(run(sh::fn::is_object_entrance_running, object), 0u) << "-0.0 is at rest";
    struct Off {
        std::string field;
        uint32_t offset;
        float value; // for the alpha, the halfword
    };
    // Alpha and scales are tried both below and above rest, and 1e-30 shows that even a tiny
    // offset counts.
    const Off offs[] = {{"alpha 254", 0x94, 254}, {"alpha 256", 0x94, 256}, {"+0x60", 0x60, 1e-30f},
                        {"+0x64", 0x64, -1.0f},   {"+0x68", 0x68, 45.0f},   {"scale x", 0x0C, 0.0100001f},
                        {"scale y", 0x10, 0.0099999f}};
    for (const Off& o : offs) {
        // Restored every round, so one field alone is off rest.
        rest();
        if (o.offset == 0x94) {
            put_u16(object + 0x94, static_cast<uint16_t>(o.value));
        } else {
            put_f32(object + o.offset, o.value);
        }
        EXPECT_EQ(run(sh::fn::is_object_entrance_running, object), 1u) << o.field;
    }
    // An entrance from transparent, tiny and off to one side comes to rest.
    rest();
    put_u16(object + 0x94, 0);
    put_f32(object + 0x0C, 0.0f);
    put_f32(object + 0x10, 0.0f);
    put_f32(object + 0x64, -12.0f);
    int frames = 0;
    // The offset needs 12 steps and the scales 24, the last of these undoing the overshoot. The
    // limit of 100 turns a field that never settles into a failure instead of an endless loop.
    while (run(sh::fn::is_object_entrance_running, object) != 0 && frames < 100) {
        run(sh::fn::raise_level_94, object);
        run(sh::fn::grow_object_scale_xy, object);
        run(sh::fn::step_float_64_toward_zero, object, 1u);
        frames++;
    }
    // The alpha is the slowest: 0, 10, ... 250 in 25 steps, then 255.
    EXPECT_EQ(frames, 26);
}

} // namespace
