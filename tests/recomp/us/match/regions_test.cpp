// Pitch orientation, halves, penalty-area rectangles, the team's bearing to the ball and the
// ball-path step at a height.
#include <gtest/gtest.h>

#include <cmath>

#include "../match_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// The area rectangles and the ball path are read from emulated memory, so each test starts with
// known rectangles and writes its own path where it needs one.
class MatchRegions : public us_test::MatchTest {
protected:
    // Each rectangle is stored as maximum before minimum, z pair first. The -z area therefore
    // starts with -344, not -509; with the two swapped, no z could lie inside.
    MatchRegions() {
        // {z max, z min, x max, x min} of the +z area, then the -z area.
        match.write_floats(ram::penalty_area_plus_z, {509, 344, 165, -165});
        match.write_floats(ram::penalty_area_minus_z, {-344, -509, 165, -165});
    }
    // Overwrites the heights from step 0 on and leaves later steps as they were, so a short list
    // is followed by whatever an earlier write put there.
    void path_heights(std::initializer_list<float> heights) {
        uint32_t k = 0;
        for (float h : heights) {
            put_f32(ram::ball_path_table.address_of(k++) + 4, h);
        }
    }
};

// Both figures stand on the same spot, so a difference in the result comes from the side alone:
// side 0 keeps its signs, side 1 has both axes negated.
TEST_F(MatchRegions, PositionsTurnIntoTheFrameOfTheAttackedEnd) {
    match.place(0, 6, 30.0f, 100.0f).place(1, 6, 30.0f, 100.0f);
    const uint32_t own = MatchState::figure(0, 6), other = MatchState::figure(1, 6);
    EXPECT_EQ(run<float>(fn::get_forward_position, own), 100.0f);
    EXPECT_EQ(run<float>(fn::get_forward_position, other), -100.0f);
    EXPECT_EQ(run<float>(fn::get_sideways_position, own), 30.0f);
    EXPECT_EQ(run<float>(fn::get_sideways_position, other), -30.0f);
    for (us::routine_id orient : {fn::orient_coordinate_for_team, fn::orient_coordinate_for_team_2}) {
        EXPECT_EQ(run<float>(orient, own, 2.5f), 2.5f) << orient;
        EXPECT_EQ(run<float>(orient, other, 2.5f), -2.5f) << orient;
    }
    // Truncated toward zero, then turned.
    const uint32_t value = 0x80701000;
    // The offset is taken from the figure's x of 30: 29.1 gives -0.9, which becomes 0, and 20.5
    // gives -9.5, which becomes -9. Rounding down would give -1 and -10.
    put_f32(value, 29.1f);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_oriented_x_offset, own, value)), 0);
    put_f32(value, 20.5f);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_oriented_x_offset, own, value)), -9);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_oriented_x_offset, other, value)), 9);
    EXPECT_FATAL(run(fn::get_oriented_x_offset, own, 0x10u), 1, "get_oriented_x_offset");
}

// Side 0 owns negative z and side 1 positive z, both by a strict comparison. At z = 0 both answers
// are 0, so one side's answer can't be had by inverting the other's.
TEST_F(MatchRegions, HalvesLeaveTheHalfWayLineToNeither) {
    struct Case {
        float z;
        uint32_t side0, side1;
    } cases[] = {{-0.5f, 1, 0}, {0.0f, 0, 0}, {0.5f, 0, 1}, {-509.0f, 1, 0}};
    for (const Case& c : cases) {
        match.place(0, 2, 0.0f, c.z).place(1, 2, 0.0f, c.z);
        EXPECT_EQ(run(fn::is_in_own_half, MatchState::figure(0, 2)), c.side0) << c.z;
        EXPECT_EQ(run(fn::is_in_own_half, MatchState::figure(1, 2)), c.side1) << c.z;
    }
}

// Bit 0x1 means above the first maximum, 0x2 below the first minimum, 0x4 below the second minimum
// and 0x8 above the second maximum. Outside on both axes the bits add up: (600, -200) gives 0x1 |
// 0x4 = 0x5.
TEST_F(MatchRegions, RectangleMasksCountTheBorderInside) {
    struct Case {
        float u, v;
        uint32_t mask;
    } cases[] = {{400, 0, 0},     {509, 165, 0},  {344, -165, 0}, {509.01f, 0, 0x1}, {343.9f, 0, 0x2},
                 {400, 165.1f, 0x8}, {400, -166, 0x4}, {0, 200, 0xA},  {600, -200, 0x5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        EXPECT_EQ(run(fn::classify_point_against_rect, c.u, c.v, ram::penalty_area_plus_z), c.mask);
        EXPECT_EQ(run(fn::classify_point_against_chosen_rect, c.u, c.v, 0), c.mask);
        // Mirroring u turns "above the maximum" into "below the minimum", so bits 0x1 and 0x2
        // trade places while the v bits stay. For (600, -200) the mask 0x5 becomes 0x6.
        EXPECT_EQ(run(fn::classify_point_against_chosen_rect, -c.u, c.v, 1),
                  (c.mask & 0xC) | ((c.mask & 1) << 1) | ((c.mask & 2) >> 1));
        // Side 0 attacks the +z area; its own area is the -z one.
        EXPECT_EQ(run(fn::classify_point_against_side_rect, MatchState::figure(0, 1), c.u, c.v), c.mask);
        EXPECT_EQ(run(fn::classify_point_against_other_side_rect, MatchState::figure(1, 1), c.u, c.v), c.mask);
    }
    EXPECT_EQ(run(fn::classify_point_against_side_rect, MatchState::figure(1, 1), -400.0f, 0.0f), 0u);
    EXPECT_EQ(run(fn::classify_point_against_other_side_rect, MatchState::figure(0, 1), -400.0f, 0.0f), 0u);
}

// The goal lines lie at z = -509 and z = 509, so a ball at z = -200 is 309 ahead of side 0's line
// and 709 from side 1's.
TEST_F(MatchRegions, TeamBallBearingIsMeasuredFromItsOwnGoalLine) {
    const us::match_ball b = match.the_ball();
    b.pos_x() = 30.0f;
    b.pos_z() = -200.0f;
    run(fn::update_team_ball_bearing, MatchState::team(0));
    run(fn::update_team_ball_bearing, MatchState::team(1));
    EXPECT_FLOAT_EQ(match.side(0).reference_ball_distance(), std::sqrt(309.0f * 309.0f + 900.0f));
    EXPECT_FLOAT_EQ(match.side(1).reference_ball_distance(), std::sqrt(709.0f * 709.0f + 900.0f));
    EXPECT_NEAR(match.side(0).reference_ball_angle(), std::atan2(30.0, 309.0), 2e-3);
    // The bearing stays in pitch coordinates: for side 1 the z difference is -709 and x keeps its
    // sign, unlike the turned positions above.
    EXPECT_NEAR(match.side(1).reference_ball_angle(), std::atan2(30.0, -709.0), 2e-3);
}

TEST_F(MatchRegions, BallStepAtHeightIsNeverTheFirstOrLastStep) {
    std::vector<float> rising(60);
    for (uint32_t k = 0; k < 60; k++) {
        rising[k] = static_cast<float>(k);
    }
    for (uint32_t k = 0; k < 60; k++) {
        put_f32(us::ram::ball_path_table.address_of(k) + 4, rising[k]);
    }
    // All the heights, 0 to 59, are below 100, so a height comparison alone would find a step; the
    // missing fall is what gives -1.
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_step_at_height, 100.0f)), -1) << "never falling";

    // Falling from the first step on: step 0 is never the answer, step 1 the earliest.
    path_heights({10, 9, 8, 7});
    // The path passes 9.5 between steps 0 and 1 already, yet the search answers 1.
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_step_at_height, 9.5f)), 1);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_step_at_height, 100.0f)), 1);
    // A fall only between steps 58 and 59: step 58, never 59.
    for (uint32_t k = 0; k < 60; k++) {
        put_f32(us::ram::ball_path_table.address_of(k) + 4, k < 59 ? 5.0f : 1.0f);
    }
    // The step before the drop is reported: height 5 at step 58, then 1 at step 59, which is below
    // 2. Landing exactly on the wanted height, as with 1.0, does not count.
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_step_at_height, 2.0f)), 58);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_step_at_height, 1.0f)), -1) << "not below the height";
}

TEST_F(MatchRegions, RotatedSlotsAndActiveCounts) {
    put_u16(match.side(0).timing_bits().addr(), 0xFFFF);
    // 65535 + 7 = 65542, which leaves 4 when divided by 11. A sum cut to 16 bits would wrap to 6
    // and give 6 instead.
    EXPECT_EQ(run(fn::get_rotated_slot_index, MatchState::figure(0, 7)), (0xFFFFu + 7) % 11);
    EXPECT_EQ(run(fn::get_rotated_slot_index, MatchState::figure(1, 7)), 7u);
    EXPECT_EQ(run(fn::count_active_team_figures, MatchState::team(1)), 11u);
    // Two of the eleven counted slots go inactive, leaving 9; the active slot 12 must not raise
    // that to 10.
    match.active(1, 0, false).active(1, 10, false).active(1, 12, true);
    EXPECT_EQ(run(fn::count_active_team_figures, MatchState::team(1)), 9u) << "only slots 0-10 count";
}

} // namespace
