// The set-piece kick: the dipping drive, the planned flight and the power kick, with the
// bookkeeping all three share, and a kicker that does not take the kick.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// The tests launch with control record 2, which the constructor points at team-mate 7, so placing
// figure 7 places the target. Its speed of 0 lets them work out distances and bearings from the
// place alone.
class SetPieceTest : public KickTest {
protected:
    SetPieceTest() {
        put_u32(MatchState::control(2) + 0x38, MatchState::figure(side, 7));
        match.fig(side, 7).speed() = 0.0f;
        // Step 0.05 and offset 0.1 turn a draw of 0 to 4 into a turn between -0.1 and 0.1 around
        // the kicker's facing; draw 2 leaves it straight.
        put_f64(us::match::ram::power_kick_heading_step, 0.05);
        put_f64(us::match::ram::power_kick_heading_offset, 0.1);
        put_f32(us::match::ram::power_kick_near_base, 5.0f);
        put_f32(us::match::ram::power_kick_near_slope, 0.2f);
        put_f32(us::match::ram::power_kick_far_base, 4.5f);
        put_f32(us::match::ram::power_kick_far_slope, 0.08f);
        put_f32(us::match::ram::power_kick_far_vertical, 2.9f);
    }
    // Runs before each launch, because a kick releases the ball and clears flags that the next row
    // must find set. Several words pair bits the kick removes with bits it must keep.
    void prepare() {
        match.give_ball(side, slot);
        put_u32(ball + off::flags_a, 0x180 | 0x1000);
        put_u32(ball + off::flags_b, 0);
        kicker().control_flags() = 0x800 | 0x1;
        kicker().flags_e8() = 0x3;
        kicker().flags_c8() = 0x3;
        // All bits set on the kicker's team show exactly which ones the mask 0x60540418 lets
        // through; the other team's single 0x2 shows that its word keeps what it had.
        put_u32(MatchState::team(side) + 0xF2C, 0xFFFFFFFF);
        put_u32(MatchState::team(1) + 0xF2C, 0x2);
        put_u32(us::match::ram::match_state_flags_b.addr, 0x1);
        put_u16(us::match::ram::dead_ball_frames.addr, 77);
    }
    // What every style leaves.
    void expect_bookkeeping(bool both_teams_marked) {
        EXPECT_EQ(u16(ball + off::kick_type), 19);
        EXPECT_EQ(u16(ball + off::kick_flags), 16);
        EXPECT_EQ(u16(ball + off::dip), 100);
        EXPECT_EQ(u32(ball + off::flags_a) & 0x180, 0u);
        EXPECT_EQ(u32(us::match::ram::match_state_flags_b.addr), 0x10001u);
        EXPECT_EQ(u16(us::match::ram::dead_ball_frames.addr), 0);
        EXPECT_EQ(kicker().flags_e8(), 0x1);
        EXPECT_EQ(kicker().control_flags() & 0x800, 0);
        EXPECT_EQ(kicker().flags_c8() & 0x1, 0u);
        // The kicker's team is masked; the release clears 0x1000, which drives and planned
        // flights set again on both teams.
        const uint32_t mark = both_teams_marked ? 0x1000u : 0u;
        EXPECT_EQ(u32(MatchState::team(side) + 0xF2C), 0x60540418u | mark);
        EXPECT_EQ(u32(MatchState::team(1) + 0xF2C), 0x2u | mark);
    }
    // Calls the limiter itself for the expected heading, so the tests prove that a kick passes its
    // heading through it, not where the edges of the cone lie.
    float inward(float heading) { return run<float>(fn::limit_heading_to_inward_cone, kicker_addr(), heading); }

    support::RoutineStub cue{fn::set_cue_flag_4_watch};
    support::RoutineStub predict{fn::predict_ball_landing};
};

TEST_F(SetPieceTest, DippingDriveComesDownAtTheTarget) {
    struct row {
        float target_z;
        float ball_y;
    };
    for (const row& c : {row{320.0f, 1.4f}, row{400.0f, 1.4f}, row{250.0f, 1.4f}, row{220.0f, 6.0f}, row{290.0f, 6.0f}}) {
        SCOPED_TRACE(testing::Message() << c.target_z << " " << c.ball_y);
        prepare();
        match.place(side, 7, 10.0f, c.target_z);
        set_f(ball, off::y, c.ball_y);
        run(fn::launch_set_piece_kick, kicker_addr(), 2, 0, 0x4);
        const double d = c.target_z - 200.0;
        // The downward speed shrinks with distance: 20 units give -0.8, 50 give -0.5, and from 100
        // on the drive leaves level.
        const double vz = std::min(d * 0.01 - 1.0, 0.0);
        const double a = -rest_gravity / 2.0, cc = c.ball_y - 1.4f;
        // As a is negative, the root with the minus sign is the fall time that is not negative.
        // For the target at 220 and height 6, a gravity of 1/9 gives a time of about 4.4 and a
        // speed near 4.5; the target at 290 would need about 10.9 and meets the 5.4 limit.
        const double t = (-vz - std::sqrt(vz * vz - 4.0 * a * cc)) / (2.0 * a);
        // A ball at ground level has no time to fall: the top speed, never an infinite one.
        const double expected = t > 0.0 ? std::min(5.4, d / t) : 5.4;
        EXPECT_NEAR(get_f(ball, off::vy), vz, 1e-6);
        EXPECT_LE(get_f(ball, off::speed), 5.4f);
        EXPECT_NEAR(get_f(ball, off::speed), expected, 1e-3);
        // Ball and target share x = 10, hence a bearing of 0 before the limiter.
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), inward(0.0f));
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_EQ(u32(ball + off::holder), 0u);
        expect_bookkeeping(true);
    }
    EXPECT_EQ(cue.call_count(), 5u);
    EXPECT_EQ(predict.call_count(), 5u);
}

TEST_F(SetPieceTest, PlannedFlightThroughPolarSteps) {
    prepare();
    match.place(side, 7, 60.0f, 300.0f);
    support::RoutineStub plan{fn::plan_ball_flight_default};
    run(fn::launch_set_piece_kick, kicker_addr(), 2, 5, 0x1);
    ASSERT_EQ(plan.call_count(), 1u);
    const auto [k, heading, index, steps] = plan.calls()[0].args<uint32_t, float, int32_t, uint32_t>();
    EXPECT_EQ(k, kicker_addr());
    EXPECT_FLOAT_EQ(heading, inward(atan2_table(50.0f, 100.0f)));
    EXPECT_EQ(index, 5);
    // The length of (3, 1.25) is 3.25, held in units of 1/256 as 832.
    EXPECT_EQ(static_cast<int16_t>(u16(steps + 2)), static_cast<int16_t>(std::sqrt(9.0f + 1.5625f) * 256.0f));
    EXPECT_NE(kicker().flags_c4() & 0x8, 0u);
    expect_bookkeeping(true);
}

TEST_F(SetPieceTest, PowerKickBySkillAndSpeedSet) {
    struct row {
        const char* name;
        uint32_t skill;
        uint16_t far;
        std::vector<uint32_t> draws;
        int32_t power;
        float horizontal;
        float vertical;
    };
    // Horizontal speed is (power + second draw) * slope + base. The skilled rows take slope and
    // base from the values set in the constructor: power 10 with draw 1 gives 11 * 0.2 + 5 = 7.2.
    const row rows[] = {
        {"unskilled, power 10, lowest draw", 0, 0, {0, 0}, 10, 10 * 0.1f + 4.8f, 3.16f},
        {"unskilled, power 10, highest draw", 0, 0, {4, 2}, 10, 12 * 0.1f + 4.8f, 3.16f},
        {"unskilled, second set", 0, 1, {1, 1}, 10, 11 * 0.05f + 4.0f, 2.6f},
        {"skilled", 0x20000, 0, {3, 1}, 10, 11 * 0.2f + 5.0f, 3.16f},
        {"skilled, second set", 0x20000, 1, {3, 2}, 4, 6 * 0.08f + 4.5f, 2.9f},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        prepare();
        kicker_player().skill_flags() = c.skill;
        put_u16(kicker_addr() + 0xD6, c.far);
        kicker().facing() = 0.3f;
        bounds.clear();
        draws(c.draws);
        run(fn::launch_set_piece_kick, kicker_addr(), 2, c.power, 0);
        // The order of the draws matters: the first, below 5, turns the heading, and the second,
        // below 3, adds to the power.
        EXPECT_EQ(bounds, (std::vector<uint32_t>{5, 3}));
        EXPECT_NEAR(get_f(ball, off::speed), c.horizontal, 1e-5f);
        EXPECT_FLOAT_EQ(get_f(ball, off::vy), c.vertical);
        const float aim = static_cast<float>(0.3f - 0.1 + c.draws[0] * 0.05);
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), inward(aim));
        EXPECT_EQ((u32(ball + off::flags_b) & 0x10000000) != 0, c.skill != 0);
        expect_bookkeeping(false);
    }
}

TEST_F(SetPieceTest, KickerNotTakingTheKickChangesNothing) {
    prepare();
    kicker().control_flags() = 0x8000 | 0x800;
    // The whole ball record is compared word by word, so a write to a field that no other check
    // names would show too.
    std::vector<uint32_t> before;
    for (uint32_t o = 0; o < us::match_ball::size; o += 4) {
        before.push_back(u32(ball + o));
    }
    run(fn::launch_set_piece_kick, kicker_addr(), 2, 10, 0x4);
    for (uint32_t o = 0; o < us::match_ball::size; o += 4) {
        EXPECT_EQ(u32(ball + o), before[o / 4]) << o;
    }
    EXPECT_EQ(kicker().control_flags(), 0x8800);
    EXPECT_EQ(kicker().flags_c8(), 0x3u);
    EXPECT_EQ(u32(MatchState::team(side) + 0xF2C), 0xFFFFFFFFu);
    EXPECT_EQ(cue.call_count(), 0u);
    // Record number 16 must end the run with an error that names the routine.
    kicker().control_flags() = 0;
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::launch_set_piece_kick, kicker_addr(), 16, 10, 0x4), 1, "launch_set_piece_kick");
}

} // namespace
