// The figure handlers' small shared routines: the kick strength factors, the requests collected
// into the control record, the dribble resumed with its pending requests, the angle to a path step
// and the shielding reset.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Each test sets up figure 5 of side 0 as a human player in phase 0, calls one routine through
// run, and reads the result back from game memory. The neighbouring game routines that a test
// names in a RoutineStub are replaced, so only the routine under test decides what is called and
// with which arguments.
class ControlRequests : public us_test::MatchTest {
protected:
    ControlRequests() {
        match.phase(0);
        match.human(0, 5, 1);
    }
    us::control_record k() const { return {rdram, f.control(), "test"}; }
    const us::match_figure f = match.fig(0, 5);
};

TEST_F(ControlRequests, KickStrengthFactors) {
    constexpr uint32_t out = 0x80712000;
    // The three bits from bit 23 lower the first factor by 0.06 a step from 0.8: a field of 2
    // gives 0.68 and 7 gives 0.38. The second factor depends on bit 0x1 alone. Bit 26 lies just
    // above the field, and the last row shows that it must not leak into it.
    struct Row {
        uint32_t word;
        float first, second;
    } const rows[] = {
        {0x1 | (7u << 23), 0.38f, 1.25f},
        {0x1, 0.8f, 1.25f},
        {0x1 | (2u << 23), 0.68f, 1.25f},
        {7u << 23, 1.0f, 1.0f}, // without bit 0x1 the field counts for nothing
        {0x1 | (7u << 23) | (1u << 26), 0.38f, 1.25f},
    };
    for (const Row& row : rows) {
        put_u32(f.player(), row.word);
        run(fn::get_kick_strength_factors, f.addr(), out);
        EXPECT_FLOAT_EQ(f32(out), row.first) << std::hex << row.word;
        EXPECT_EQ(f32(out + 4), row.second) << std::hex << row.word;
    }
    put_u32(f.player(), 0);
    run(fn::get_kick_strength_factors, f.addr(), out);
    EXPECT_EQ(f32(out), 1.0f);
}

TEST_F(ControlRequests, CollectedRequestsAndTheirHoldCount) {
    // The stub captures this variable by reference and reads it at call time, so the loop can
    // switch between human and computer control without a new stub.
    uint32_t controlled = 1;
    RoutineStub control_state{fn::check_player_control_state, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = controlled; }};
    RoutineStub buttons{fn::collect_button_requests};
    buttons.returns(0x10);
    RoutineStub tactics{fn::run_tactics_for_figure};
    tactics.returns(0x4);
    RoutineStub hold{fn::advance_player_hold_counter};
    // Collected bits are merged into those already there: 0x1 with the buttons' 0x10 gives 0x11,
    // and with the tactics' 0x4 gives 0x5. In phase 3 even the earlier 0x1 is lost.
    struct Case {
        uint32_t controlled;
        uint8_t phase;
        uint16_t e6, before, after;
    } const cases[] = {
        {1, 0, 0x6, 0x1, 0x11}, // the buttons
        {0, 0, 0x6, 0x1, 0x5},  // the computer's choice in open play
        {0, 3, 0x6, 0x1, 0x0},  // dropped outside open play
        {1, 0, 0x4, 0x1, 0x1},  // nothing to collect: kept
    };
    for (const Case& c : cases) {
        controlled = c.controlled;
        match.phase(c.phase);
        f.control_flags() = static_cast<uint16_t>(0x1 | c.e6);
        k().collected_requests() = c.before;
        const size_t holds = hold.call_count();
        run(fn::collect_control_requests, f.addr());
        EXPECT_EQ(k().collected_requests(), c.after) << c.controlled << " " << int{c.phase};
        // Bit 0x2 lets the collection run, and the run clears 0x4. In the last case 0x2 is
        // missing, so 0x4 stays set.
        EXPECT_EQ((f.control_flags() & 0x4) != 0, (c.e6 & 0x2) == 0);
        // The stub's count grows over all cases, so the difference is compared. It has to be an
        // ASSERT, because calls().back() below needs a recorded call.
        ASSERT_EQ(hold.call_count(), holds + (c.after != 0 ? 1 : 0));
        if (c.after != 0) {
            const auto [who, counter, mask, limit] = hold.calls().back().args<uint32_t, uint32_t, uint32_t, uint32_t>();
            EXPECT_EQ(who, f.addr());
            EXPECT_EQ(counter, f.control() + 0x92);
            EXPECT_EQ(mask, c.after);
            EXPECT_EQ(limit, 6u);
        }
    }
}

TEST_F(ControlRequests, ResumedDribbleReplaysThePendingRequestsWithNoHolder) {
    match.give_ball(0, 5);
    RoutineStub dribble{fn::start_dribble_at_speed, [this](uint8_t*, recomp_context*) { f.action_id() = 6; }};
    // Starts at 1 so that the 0 expected later can only come from the stub having run with the
    // holder cleared. The holder is back in place when the routine returns, so it must be sampled
    // during the call.
    uint32_t holder_seen = 1;
    RoutineStub requests{fn::handle_player_request_flags,
                         [&](uint8_t*, recomp_context*) { holder_seen = match.the_ball().holder(); }};
    f.speed() = 1.5f;
    f.heading() = 0.25f;
    // Of 0x3, the flag 0x80000 takes out the plain request 0x2, which leaves the 0x1 expected in
    // the replay. The hold counter of 4 becomes the kick power.
    k().collected_requests() = 0x3;
    k().hold_counter() = 4;
    k().flags() = 0x80000; // the plain request is not replayed
    run(fn::resume_dribble_with_requests, f.addr());
    ASSERT_EQ(dribble.call_count(), 1u);
    const auto [who, speed, heading] = dribble.calls()[0].args<uint32_t, float, float>();
    EXPECT_EQ(who, f.addr());
    EXPECT_EQ(speed, 1.5f);
    EXPECT_EQ(heading, 0.25f);
    ASSERT_EQ(requests.call_count(), 1u);
    EXPECT_EQ(us_test::a1(requests.calls()[0]), 0x1u);
    EXPECT_EQ(holder_seen, 0u);
    EXPECT_EQ(match.the_ball().holder(), f.addr());
    EXPECT_EQ(f.kick_power(), 4u);
    EXPECT_NE(f.flags_c4() & 0x1, 0u);
    // Not the last toucher, or only the plain request with the flag: nothing replayed.
    for (uint32_t toucher : {0u, f.addr()}) {
        match.the_ball().last_touch() = toucher;
        // Each pass fails for one reason: 0x3 would leave 0x1 to replay but the toucher is wrong,
        // while 0x2 has the right toucher but nothing left once the flag is applied.
        k().collected_requests() = toucher == 0 ? 0x3 : 0x2;
        run(fn::resume_dribble_with_requests, f.addr());
    }
    EXPECT_EQ(requests.call_count(), 1u);
}

TEST_F(ControlRequests, PathStepAngleAndShieldReset) {
    const us::ball_path_step s(rdram, us::ram::ball_path_table.address_of(7), "test");
    match.place(0, 5, 2.0f, 3.0f);
    s.x() = 3.0f;
    s.z() = 4.0f; // one step along +x and one along +z: a quarter of pi
    EXPECT_NEAR(run<float>(fn::get_angle_to_path_step, f.addr(), 7), std::atan2(1.0, 1.0), 2e-3);
    // Non-zero values are planted first, so the zeros read afterwards prove that the reset wrote
    // them. The word at 0x801DCA54 is not cleared but takes the figure's facing, which is also the
    // return value.
    put_u32(0x801DCA50, f.addr());
    put_f32(0x801DCA58, 7.0f);
    put_u16(0x801DCA5C, 9);
    f.facing() = 1.25f;
    EXPECT_EQ(run<float>(fn::reset_shield_state, f.addr()), 1.25f);
    EXPECT_EQ(u32(0x801DCA50), 0u);
    EXPECT_EQ(f32(0x801DCA58), 0.0f);
    EXPECT_EQ(u16(0x801DCA5C), 0u);
    EXPECT_EQ(f32(0x801DCA54), 1.25f);
}

} // namespace
