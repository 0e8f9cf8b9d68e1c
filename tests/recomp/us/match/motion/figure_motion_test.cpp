// Figure movement: the fall back to the ground, speed from a keyed curve, and the ball kept at
// the holder's feet with its direction and distance from the start of the frame.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "motion_test.hpp"

namespace {

using namespace motion_test;

// Curves are built in emulated memory and read back through the routine under test. BallCarry
// builds on this fixture and uses the same figure, slot 6 of side 0, as the ball's holder.
class FigureMotion : public MotionTest {
protected:
    static constexpr uint32_t curve = 0x80703000;

    // A record is 8 bytes: the key in the first byte, the value as a float at +4. No count or end
    // mark is written; a key lower than the one before it ends the curve, as the {3, 100.0f}
    // record does below. Equal keys do not end it.
    void write_curve(uint32_t at, const std::vector<std::pair<uint8_t, float>>& records) {
        for (size_t i = 0; i < records.size(); i++) {
            const uint32_t r = at + 8 * static_cast<uint32_t>(i);
            put_u32(r, 0x00ABCDEFu | (uint32_t{records[i].first} << 24)); // the three bytes after the key are not used
            put_f32(r + 4, records[i].second);
        }
    }
    float curve_at(float position, uint32_t at = curve) {
        return run<float>(fn::interpolate_keyed_curve, at, position);
    }
    us::match_figure fig() const { return match.fig(0, 6); }
    uint32_t fig_addr() const { return MatchState::figure(0, 6); }
};

// The height takes the old velocity first, then the velocity drops by 0.3125, and a height of 0 or
// less is set to 0 and reported as 1. Landing does not clear the velocity, so a resting figure
// reads -0.3125, -0.625, -0.9375 over three calls. These are exact binary fractions, which allows
// exact comparison.
TEST_F(FigureMotion, GravityLandsARestingFigureEveryCallWhileItsVelocityKeepsFalling) {
    const us::match_figure f = fig();
    put_f32(f.pos_y().addr(), 0.0f);
    put_f32(f.vel_y().addr(), 0.0f);
    for (int call = 1; call <= 3; call++) {
        EXPECT_EQ(run(fn::apply_vertical_motion_with_gravity, fig_addr()), 1u);
        EXPECT_EQ(f32(f.pos_y().addr()), 0.0f);
        EXPECT_EQ(f32(f.vel_y().addr()), -0.3125f * static_cast<float>(call));
    }

    // A jump of 2.5 a frame up from the ground: up while the height stays above 0, then landed.
    put_f32(f.vel_y().addr(), 2.5f);
    // A local copy of the jump, stepped in the routine's order: height before velocity. Swapping
    // the two lines would lose 0.3125 of height on the first frame.
    float h = 0.0f, v = 2.5f;
    int frames = 0;
    while (run(fn::apply_vertical_motion_with_gravity, fig_addr()) == 0) {
        h += v;
        v -= 0.3125f;
        ASSERT_EQ(f32(f.pos_y().addr()), h);
        ASSERT_EQ(f32(f.vel_y().addr()), v);
        // Counts the frames in the air and also ends the test if the figure does not land.
        ASSERT_LT(++frames, 40);
    }
    EXPECT_EQ(frames, 16); // 2.5 / 0.3125 = 8 frames up, 8 down; the 17th reaches 0
    EXPECT_EQ(f32(f.pos_y().addr()), 0.0f);
    // The landing call still lowered the velocity, but the loop ended before the local copy did,
    // so one more step is taken off here: -2.5 becomes -2.8125.
    EXPECT_EQ(f32(f.vel_y().addr()), v - 0.3125f);

    put_f32(f.pos_x().addr(), 10.0f);
    put_f32(f.pos_z().addr(), -3.0f);
    put_f32(f.vel_x().addr(), 0.25f);
    put_f32(f.vel_z().addr(), -1.5f);
    run(fn::apply_horizontal_velocity, fig_addr());
    EXPECT_EQ(f32(f.pos_x().addr()), 10.25f);
    EXPECT_EQ(f32(f.pos_z().addr()), -4.5f);
}

TEST_F(FigureMotion, KeyedCurveValues) {
    // The curve is looked up at q = position + 1. Position 10 gives q = 11, between keys 8 and 12:
    // 3.5 + 3 * (-1.0 - 3.5) / 4 = 0.125. The last record's key falls back to 3, so its 100.0 must
    // not show up in a result.
    write_curve(curve, {{0, 1.0f}, {4, 3.0f}, {8, 3.5f}, {12, -1.0f}, {3, 100.0f}});
    // Two records share key 2. At position 0.5, q = 1.5 is below both and the tiny divisor throws
    // the value out to about -2499; at 3.0, q = 4 lies between the second of them and key 6,
    // giving 5.25.
    write_curve(curve + 0x100, {{2, 1.0f}, {2, 1.5f}, {6, 9.0f}});
    struct Case {
        float position, expected;
        uint32_t at;
    };
    const Case cases[] = {
        {-3.0f, 1.0f, curve}, // at 0 or below, the first record
        {0.0f, 1.0f, curve},
        {1.0f, 2.0f, curve}, // q = 2 between keys 0 and 4
        {3.0f, 3.0f, curve}, // key - 1: the record's value exactly
        {5.0f, 3.25f, curve},
        {7.0f, 3.5f, curve},
        {10.0f, 0.125f, curve},
        {11.0f, -1.0f, curve},
        // Past the last ascending key the last record's value holds.
        {12.0f, -1.0f, curve},
        {200.0f, -1.0f, curve},
        // Equal keys divide by 0.0001, not by zero.
        {0.5f, 1.0f + (1.5f - 2.0f) * (1.5f - 1.0f) / 0.0001f, curve + 0x100},
        {3.0f, 1.5f + (4.0f - 2.0f) * (9.0f - 1.5f) / 4.0f, curve + 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        EXPECT_EQ(curve_at(c.position, c.at), c.expected);
    }
}

TEST_F(FigureMotion, CurveScanStopsAtItsRecordLimitAndAtTheEndOfMemory) {
    // 300 rising keys: the scan reads 256 records and no further.
    std::vector<std::pair<uint8_t, float>> long_curve;
    // Keys are one byte, so records 255 to 299 share key 255 while their values go on rising. The
    // value returned for position 260, past the last key, thus tells which record was read last:
    // 255.0 is the 256th.
    for (uint32_t i = 0; i < 300; i++) {
        long_curve.push_back({static_cast<uint8_t>(i < 255 ? i : 255), static_cast<float>(i)});
    }
    write_curve(curve, long_curve);
    EXPECT_EQ(curve_at(260.0f), 255.0f);
    EXPECT_EQ(curve_at(100.0f), 101.0f);

    // Two rising records against the end of emulated memory: the third is not there.
    const uint32_t edge = 0xA0000000u - 16;
    write_curve(edge, {{0, 1.0f}, {4, 2.0f}});
    EXPECT_EQ(curve_at(2.0f, edge), 1.75f);
    EXPECT_FATAL(curve_at(9.0f, edge), 1, "interpolate_keyed_curve");
}

TEST_F(FigureMotion, MovesByTheCurveAtTheModelsFrame) {
    write_curve(curve, {{0, 1.0f}, {4, 3.0f}, {8, 3.5f}});
    put_f32(match.fig(0, 6).pos_x().addr(), 20.0f);
    put_f32(match.fig(0, 6).pos_z().addr(), -40.0f);
    const us::match_model m(rdram, MatchState::model(0, 6), "test");
    put_f32(m.current_frame().addr(), 1.0f); // speed 2.0 from the curve
    struct Case {
        us::routine_id routine;
        bool mirrored;
        float turn;
    };
    // The mirror flag matters to the sideways routine alone, where it swaps a quarter turn one way
    // for a quarter turn the other.
    const Case cases[] = {
        {fn::move_by_animation_curve, false, 0.0f},
        {fn::move_by_animation_curve, true, 0.0f},
        {fn::move_sideways_by_animation_curve, false, 1.5707964f},
        {fn::move_sideways_by_animation_curve, true, -1.5707964f},
    };
    const float heading = 0.7f, scale = 1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine.name << " mirrored " << c.mirrored);
        put_u32(m.flags().addr(), c.mirrored ? 0x10u : 0u);
        // Read before the call because the figure is not put back between rows; each row starts
        // where the last one ended.
        const float x0 = f32(fig().pos_x().addr()), z0 = f32(fig().pos_z().addr());
        run(c.routine, fig_addr(), curve, heading, scale);
        const float h = heading + c.turn;
        const float speed = 2.0f * scale;
        EXPECT_EQ(f32(fig().heading().addr()), h);
        EXPECT_EQ(f32(fig().speed().addr()), speed);
        // Sine goes with x and cosine with z, so heading 0 points along +z. The console's own sine
        // and cosine are used because the results are compared exactly, and the position moves by
        // the new velocity in the same call.
        EXPECT_EQ(f32(fig().vel_x().addr()), speed * console_sin(h));
        EXPECT_EQ(f32(fig().vel_z().addr()), speed * console_cos(h));
        EXPECT_EQ(f32(fig().pos_x().addr()), x0 + speed * console_sin(h));
        EXPECT_EQ(f32(fig().pos_z().addr()), z0 + speed * console_cos(h));
    }
}

class BallCarry : public FigureMotion {
protected:
    BallCarry() {
        match.place(0, 6, 30.0f, -60.0f);
        match.give_ball(0, 6);
        const us::match_ball b = match.the_ball();
        // The ball's place at the start of the frame.
        put_f32(b.reference_x().addr(), 33.0f);
        put_f32(b.reference_z().addr(), -56.0f);
        put_f32(b.direction().addr(), 1.25f);
        // This and direction 1.25 are marker values: a test can tell from them whether a routine
        // wrote the field or left it alone.
        put_u16(b.half_dc().addr(), 0x7777);
    }
    float ball_x() const { return f32(match.the_ball().pos_x().addr()); }
    float ball_z() const { return f32(match.the_ball().pos_z().addr()); }
    float carry() const { return f32(match.the_ball().held_offset_distance().addr()); }
    int16_t moved() const { return static_cast<int16_t>(u16(match.the_ball().reference_distance().addr())); }
    float direction() const { return f32(match.the_ball().direction().addr()); }
};

TEST_F(BallCarry, TheBallSitsFiveAheadPlusTheShrinkingCarryOffset) {
    const us::match_ball b = match.the_ball();
    put_f32(b.held_offset_angle().addr(), 2.0f);
    const float heading = 0.3f;
    struct Row {
        float carry_before, carry_after;
    };
    // The carry shrinks by 1 before it is used and stops at 0, so 3.0 places the ball with an
    // offset of 2.0, and 0.5 with none. The offset's angle, 2.0, is taken as it is and not added
    // to the heading.
    for (const Row& row : {Row{3.0f, 2.0f}, Row{0.5f, 0.0f}, Row{0.0f, 0.0f}}) {
        SCOPED_TRACE(row.carry_before);
        put_f32(b.held_offset_distance().addr(), row.carry_before);
        run(fn::place_ball_ahead_of_holder, fig_addr(), heading);
        EXPECT_EQ(carry(), row.carry_after);
        const float z = -60.0f + 5.0f * console_cos(heading);
        const float x = 30.0f + 5.0f * console_sin(heading);
        EXPECT_EQ(ball_z(), z + console_cos(2.0f) * row.carry_after);
        EXPECT_EQ(ball_x(), x + console_sin(2.0f) * row.carry_after);
        EXPECT_EQ(u16(b.half_dc().addr()), 0u);
    }

    // The last row left the carry at 0, so the expected place is just the holder's position plus
    // 2.5 along the heading.
    run(fn::place_ball_at_distance_from_holder, fig_addr(), 2.5f, heading);
    EXPECT_EQ(ball_z(), -60.0f + 2.5f * console_cos(heading));
    EXPECT_EQ(ball_x(), 30.0f + 2.5f * console_sin(heading));
}

TEST_F(BallCarry, AFigureThatDoesNotHoldTheBallChangesNothing) {
    const us::match_ball b = match.the_ball();
    // With a carry above 0, even the shrinking step would show up in the byte comparison of the
    // whole ball record.
    put_f32(b.held_offset_distance().addr(), 3.0f);
    const std::vector<uint8_t> before = bytes(MatchState::ball, us::match_ball::size);
    const uint32_t other = MatchState::figure(0, 7);
    run(fn::place_ball_ahead_of_holder, other, 0.3f);
    run(fn::place_ball_at_distance_from_holder, other, 2.0f, 0.3f);
    EXPECT_EQ(bytes(MatchState::ball, us::match_ball::size), before);
}

TEST_F(BallCarry, DirectionAndDistanceFromTheReferencePoint) {
    const us::match_ball b = match.the_ball();
    struct Row {
        float dz, dx;
        int16_t moved;
        bool turns;
    };
    // Distance is stored in hundredths: a move of (3, 4) is 5 units, so 500. Moves too small to
    // count store 0 and leave the direction alone, yet still clear half_dc.
    const Row rows[] = {
        {0.0f, 0.0f, 0, false},   {0.0005f, 0.0005f, 0, false}, // 0.0007 moved: not above 0.001
        {0.001f, 0.0f, 0, false}, {3.0f, 4.0f, 500, true},
        {-0.25f, 0.0f, 25, true}, {-120.0f, 250.5f, 27775, true}, // 277.759 units, truncated
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dz << ", " << row.dx);
        // Both markers are written again for each row, since a row that turns the ball replaces
        // the direction and the call clears half_dc.
        put_f32(b.direction().addr(), 1.25f);
        put_u16(b.half_dc().addr(), 0x7777);
        put_f32(b.pos_z().addr(), -56.0f + row.dz);
        put_f32(b.pos_x().addr(), 33.0f + row.dx);
        run(fn::update_ball_direction_from_reference);
        EXPECT_EQ(moved(), row.moved);
        EXPECT_EQ(u16(b.half_dc().addr()), 0u);
        // The expected angle comes from the game's own routine, from the reference point to the
        // ball with z before x, so the comparison can be exact. What is checked is which points
        // are used, not the angle's accuracy.
        const float angle =
            run<float>(fn::get_angle_to_point, -56.0f, 33.0f, f32(b.pos_z().addr()), f32(b.pos_x().addr()));
        EXPECT_EQ(direction(), row.turns ? angle : 1.25f);
    }
}

} // namespace
