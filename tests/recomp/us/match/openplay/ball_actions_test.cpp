// The ball action choice by forward position (each band's edges), the kick aim and its step
// count, the clear run and the wide test, the goal side of a shot seen from both ends, and the
// sign of the kick aim's deviation.
#include <gtest/gtest.h>

#include <bit>
#include <tuple>

#include "openplay_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace openplay_test;

// Checks what the ball player decides to do and the helpers behind that decision. The choice tests
// replace the helpers with stubs that log their calls, so the route to an answer is checked along
// with the answer; the remaining tests run the helpers themselves on placed figures. Results are
// read from the return value, the figure's direction and flags, and the flags and step count of
// its side's plan. Random draws are scripted, and the choice rows also check that none is left
// over.
class BallActions : public OpenPlayTest {
protected:
    BallActions() {
        // Side 0 attacks towards z 509 and side 1 towards z -509. For the side 0 figure used in
        // most of these tests, forward position is therefore simply z.
        match.side(1).reference_z() = 509;
        match.side(0).reference_z() = -509;
        f().control() = MatchState::control(5);
    }
    us::match_figure f() const { return fig(0, 9); }
    uint32_t flags() const { return plan(0).plan_flags(); }
};

class ChooseBallAction : public BallActions {
protected:
    ChooseBallAction() {
        // Tests change bits, clear_run, mate and wide after this constructor has run, so the stubs
        // have to answer with the value at the time of the call.
        on(fn::next_lfsr16, "lfsr", bits);
        on(fn::get_onside_option, "onside");
        on(fn::is_clear_run_to_goal, "clear run", clear_run);
        on(fn::roll_strategy_chance_b, "chance b");
        on(fn::take_on_nearest_opponent, "take on", [](recomp_context*) { return 1u; });
        // The two option words go into the log because they differ by band: 254 and 22794 in the
        // own third, 2016 and 16394 further up.
        on(fn::select_teammate_by_options,
           [](recomp_context* ctx) {
               return "select " + std::to_string(static_cast<uint32_t>(ctx->r5)) + " " + std::to_string(static_cast<uint32_t>(ctx->r6));
           },
           [this](recomp_context*) { return mate; });
        // The log keeps the pass kind alone. The target arrives as raw float bits in integer
        // registers, z in r5 and x in r6, and is stored for the cross test. The answers match
        // those of the real routine: 1 for kind 0, otherwise 4.
        on(fn::aim_kick_at_point, [](recomp_context* ctx) { return "aim " + std::to_string(static_cast<uint32_t>(ctx->r7)); },
           [this](recomp_context* ctx) {
               aim_z = std::bit_cast<float>(static_cast<uint32_t>(ctx->r5));
               aim_x = std::bit_cast<float>(static_cast<uint32_t>(ctx->r6));
               return ctx->r7 == 0 ? 1u : 4u;
           });
        on_float(fn::compute_kick_aim, "kick aim", aim);
        on(fn::is_wide_of_goal, "wide", wide);
        on(fn::mark_goal_side_of_keeper, "goal side");
        // The second entry of the opponents' distance list is set right at the pressing edge: at
        // 85.0 the player still looks for a pass, at 84.9 he kicks long.
        put_f32(match.side(1).distance_list() + 4, 85.0f);
        mate = fig(0, 7).addr();
    }
    // Emptying the log first keeps the calls of an earlier choice out of the path being compared.
    uint32_t choose(float forward, uint32_t may_take_on) {
        match.place(0, 9, 0.0f, forward);
        calls.take();
        return run(fn::choose_ball_action, f().addr(), may_take_on);
    }

    uint32_t bits = 0, clear_run = 0, mate = 0, wide = 0;
    float aim = 1.25f, aim_z = 0.0f, aim_x = 0.0f;
};

TEST_F(ChooseBallAction, BandsByForwardPosition) {
    struct Row {
        const char* name;
        float forward;
        uint32_t may_take_on;
        uint32_t bits;
        uint32_t answer;
        Log path;
        uint32_t flags;
    };
    const std::string middle_select = "select 2016 16394", own_select = "select 254 22794";
    // In the own and middle thirds the pass kind is the low two bits of the draw: 0x6 gives 2, 0x4
    // gives 0 and 0x7 gives 3. In the attacking band the same 0x7 gives kind 0. Plan flag 0x10
    // marks a waiting request: kinds 2 and 3 and the shots set it, and so does a kind 0 pass from
    // the attacking band.
    const Row rows[] = {
        {"own third: a free pass with the drawn kind", -305.0f, 1, 0x6, 4, {"lfsr", "onside", own_select, "aim 2"}, 0x10},
        {"own third: kind 0 leaves no request waiting", -305.0f, 1, 0x4, 1, {"lfsr", "onside", own_select, "aim 0"}, 0},
        {"-304 is the middle third, too deep for the take-on", -304.0f, 1, 0x7, 4,
         {"lfsr", "onside", "clear run", "chance b", middle_select, "aim 3"}, 0x10},
        {"the middle third takes on from the halfway line", 1.0f, 1, 0x4, 1, {"lfsr", "onside", "clear run", "chance b", "take on"}, 0},
        {"but not without leave", 263.0f, 0, 0x4, 1, {"lfsr", "onside", "clear run", "chance b", middle_select, "aim 0"}, 0},
        {"264 is the attacking band: bit 0x8 only, a kind 0 pass waits", 264.0f, 1, 0x7, 1,
         {"lfsr", "onside", "clear run", "chance b", middle_select, "aim 0"}, 0x10},
        {"343 takes on with bit 0x8", 343.0f, 1, 0x8, 1, {"lfsr", "onside", "clear run", "chance b", "take on"}, 0},
        {"344 is level with the area: a shot", 344.0f, 0, 0x0, 8, {"lfsr", "onside", "wide", "goal side"}, 0x10},
        {"a take-on near the goal", 344.0f, 1, 0x0, 1, {"lfsr", "onside", "wide", "take on"}, 0},
        {"a draw with bits 0x18 shoots instead", 344.0f, 1, 0x10, 8, {"lfsr", "onside", "wide", "goal side"}, 0x10},
    };
    put_u16(0x801FB088, 400); // the take-on depth of strategy 0
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bits = row.bits;
        plan(0).plan_flags() = 0x10000000;
        f().control_flags() = 0;
        // Own-third passes and shots use one scripted draw and the other rows none; the draws_left
        // check below fails if a draw is left unused.
        if (row.answer == 8 || row.forward < -304.0f) {
            match.script_draws({row.forward < -304.0f ? 3u : 12u});
        }
        EXPECT_EQ(choose(row.forward, row.may_take_on), row.answer);
        EXPECT_EQ(calls.take(), row.path);
        // The bit seeded before the call is masked out, so the comparison covers just the flags
        // the choice adds.
        EXPECT_EQ(flags() & ~0x10000000u, row.flags);
        EXPECT_EQ(f().control_flags() & 0x4, 0x4);
        EXPECT_EQ(match.draws_left(), 0u);
    }
    // The last row is a shot, so its draw of 12 is still in the plan, taken as it is. The long
    // kick of the next test stores its draw plus one.
    EXPECT_EQ(plan(0).plan_steps(), 12); // the shot's draw
}

TEST_F(ChooseBallAction, TheOwnThirdKicksLongWhenPressedOrAtARestart) {
    // The long kick takes its direction from the stubbed kick aim, 1.25, and turns a draw of 6
    // into 7 steps.
    const auto long_kick = [&] {
        match.script_draws({6});
        EXPECT_EQ(choose(-400.0f, 1), 8u);
        EXPECT_EQ(calls.take(), (Log{"lfsr", "onside", "kick aim"}));
        EXPECT_EQ(f().direction(), 1.25f);
        EXPECT_EQ(plan(0).plan_steps(), 7);
    };
    put_f32(match.side(1).distance_list() + 4, 84.9f);
    long_kick();
    // At 300 nobody presses, so the restart phase alone has to cause this long kick.
    put_f32(match.side(1).distance_list() + 4, 300.0f);
    put_u8(us::ram::restart_phase.addr, 1);
    long_kick();
    // With no teammate free the long kick too.
    put_u8(us::ram::restart_phase.addr, 0);
    // The teammate search still runs and shows in the log; its answer of 0 is what leads to the
    // kick.
    mate = 0;
    match.script_draws({6});
    EXPECT_EQ(choose(-400.0f, 1), 8u);
    EXPECT_EQ(calls.take(), (Log{"lfsr", "onside", "select 254 22794", "kick aim"}));
}

TEST_F(ChooseBallAction, CrossesFromWideAndKeepsRunning) {
    wide = 1;
    match.side(1).second_reference_z() = 480;
    // The kind is bit 0 of the frame counter.
    put_u16(us::ram::match_frame_counter.addr, 2);
    // Counter 2 has bit 0 clear, giving kind 0 and answer 1; counter 3 gives kind 1 and answer 4.
    // The cross is aimed at the second reference line, z 480, in the middle of the pitch at x 0.
    EXPECT_EQ(choose(400.0f, 1), 1u);
    EXPECT_EQ(calls.take(), (Log{"lfsr", "onside", "wide", "aim 0"}));
    EXPECT_EQ(aim_z, 480.0f);
    EXPECT_EQ(aim_x, 0.0f);
    put_u16(us::ram::match_frame_counter.addr, 3);
    EXPECT_EQ(choose(400.0f, 1), 4u);
    // A clear run to goal keeps the ball.
    clear_run = 1;
    // The clear run is tried from z 0 because the rows near the goal never ask for it. Answer 0
    // means no pass, shot or take-on was chosen.
    EXPECT_EQ(choose(0.0f, 1), 0u);
    EXPECT_EQ(calls.take(), (Log{"lfsr", "onside", "clear run"}));
}

TEST_F(BallActions, AimKickAtPointByKind) {
    std::vector<std::tuple<float, uint32_t, uint32_t, uint32_t>> seen;
    stubs.emplace_back(fn::compute_kick_step_count, [&seen](uint8_t*, recomp_context* ctx) {
        seen.emplace_back(ctx->f12.fl, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7));
        ctx->r2 = 9;
    });
    match.place(0, 9, 0.0f, 100.0f);
    const uint32_t answers[] = {1, 4, 4, 4};
    for (uint32_t kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        // From z 100, x 0 to z 130, x 40 is 30 forward and 40 across: distance 50, direction
        // atan2(40, 30), about 0.93.
        EXPECT_EQ(run(fn::aim_kick_at_point, f().addr(), 130.0f, 40.0f, kind), answers[kind]);
        EXPECT_NEAR(f().direction(), std::atan2(40.0f, 30.0f), 2e-3f);
        EXPECT_EQ(plan(0).plan_steps(), 9);
        ASSERT_EQ(seen.size(), kind + 1);
        EXPECT_FLOAT_EQ(std::get<0>(seen[kind]), 50.0f);
        EXPECT_EQ(std::get<1>(seen[kind]), 12u);
        // Kind 0 passes one pair of addresses and kinds 1 to 3 share another. Both pairs lie 0x30
        // bytes apart, twelve 4-byte words, the same number as the 12 in r5.
        EXPECT_EQ(std::get<2>(seen[kind]), kind == 0 ? 0x8027F96Cu : 0x8027F9A0u);
        EXPECT_EQ(std::get<3>(seen[kind]), kind == 0 ? 0x8027F99Cu : 0x8027F9D0u);
    }
}

TEST_F(BallActions, ClearRunToGoal) {
    // The opponents are parked far behind and to the side of the runner, so until a row moves one
    // of them the distance to the goal decides alone.
    for (uint32_t slot = 0; slot < 11; slot++) {
        match.place(1, slot, 300.0f, -300.0f);
    }
    const auto clear = [&](float z) {
        match.place(0, 9, 0.0f, z);
        return run(fn::is_clear_run_to_goal, f().addr());
    };
    // At least 150 must be left to the goal line: z 360 leaves 149 and fails, z 359 leaves 150 and
    // passes.
    EXPECT_EQ(clear(509.0f - 149.0f), 0u);
    EXPECT_EQ(clear(509.0f - 150.0f), 1u);
    const struct {
        const char* name;
        float x, z;
        bool active;
        uint32_t clear;
    } rows[] = {
        {"an inactive opponent next to the runner", 0.0f, 364.0f, false, 1},
        {"an opponent within 30", 0.0f, 329.5f, true, 0},
        {"an opponent within 60 on the way", 20.0f, 400.0f, true, 0},
        {"an opponent within 60 behind", 20.0f, 320.0f, true, 1},
        {"an opponent 60 away on the way", 0.0f, 419.0f, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        match.place(1, 5, row.x, row.z);
        match.active(1, 5, row.active);
        EXPECT_EQ(clear(359.0f), row.clear);
    }
}

TEST_F(BallActions, WideOfGoal) {
    uint32_t roll = 0, lcg = 0;
    on(fn::roll_team_setting_chance, "roll", roll);
    on(fn::next_lcg_random, "lcg", lcg);
    put_f64(0x801FB080, 0.5);
    const struct {
        const char* name;
        float x, z;
        uint32_t roll, lcg, keeper_flags;
        uint32_t wide;
    } rows[] = {
        {"straight in front", 0.0f, 400.0f, 1, 0, 0, 0},
        {"beyond x 92", 93.0f, 300.0f, 1, 0, 0, 1},
        {"off the goal's axis", 60.0f, 480.0f, 1, 0, 0, 1},
        {"x 92 is not wide", 92.0f, 300.0f, 1, 0, 0, 0},
        {"the keeper is down", 93.0f, 300.0f, 1, 0, 0x2, 0},
        {"no roll and a draw of 0 mod 4", 93.0f, 300.0f, 0, 4, 0, 0},
        {"no roll and another draw", 93.0f, 300.0f, 0, 5, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        roll = row.roll;
        lcg = row.lcg;
        fig(1, 0).control_flags() = static_cast<uint16_t>(row.keeper_flags);
        match.place(0, 9, row.x, row.z);
        EXPECT_EQ(run(fn::is_wide_of_goal, f().addr()), row.wide);
    }
}

TEST_F(BallActions, GoalSideOfTheKeeperFromBothEnds) {
    struct Row {
        uint32_t side;
        float x;
        uint32_t flag;
    };
    const Row rows[] = {{0, 10.0f, 0x80}, {0, -10.0f, 0x40}, {1, 10.0f, 0x80}, {1, -10.0f, 0x40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "side " << row.side << " x " << row.x);
        // Scaling by 509 puts the keeper at 500, the shooter at 400 and the aim at 480, mirrored
        // for side 1. The flag follows the sign of x at both ends and isn't mirrored: 10 gives
        // 0x80, -10 gives 0x40.
        const float goal = row.side == 0 ? 509.0f : -509.0f;
        match.place(1 - row.side, 0, 0.0f, goal * 500.0f / 509.0f);
        match.place(row.side, 9, 0.0f, goal * 400.0f / 509.0f);
        plan(row.side).plan_flags() = 0x40000000;
        run(fn::mark_goal_side_of_keeper, fig(row.side, 9).addr(), goal * 480.0f / 509.0f, row.x);
        EXPECT_EQ(plan(row.side).plan_flags(), 0x40000000u | row.flag);
    }
    // The other bit stays.
    plan(0).plan_flags() = 0x40;
    run(fn::mark_goal_side_of_keeper, f().addr(), 480.0f, 10.0f);
    EXPECT_EQ(plan(0).plan_flags(), 0xC0u);
}

TEST_F(BallActions, KickAimDeviatesTowardsTheCentre) {
    const float jitter = 0.1f;
    on_float(fn::get_random_float, "jitter", jitter);
    const struct {
        uint32_t side;
        float x, z;
        float aim;
    } rows[] = {
        {0, 0.0f, -100.0f, wrap_rule(0.0f + 0.1f)},  // on the centre line: not negated
        {0, 10.0f, 10.0f, wrap_rule(0.0f - 0.1f)},    // same signs: negated
        {0, -10.0f, -10.0f, wrap_rule(0.0f - 0.1f)},
        {0, 10.0f, -10.0f, wrap_rule(0.0f + 0.1f)},
        {1, -10.0f, 10.0f, wrap_rule(pi + 0.1f)},
        {1, 10.0f, 10.0f, wrap_rule(pi - 0.1f)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.side << " " << row.x << " " << row.z);
        match.place(row.side, 9, row.x, row.z);
        EXPECT_FLOAT_EQ(run<float>(fn::compute_kick_aim, fig(row.side, 9).addr()), row.aim);
    }
}

} // namespace
