// The planning of a computer's restart kick by play phase (aim, elevation, flight and power
// steps, the second angle, the kind of kick and where it is stored) and the free-kick pass the
// player-behaviour overlay asks for, with the neighbours recorded and the draws scripted.
#include <cmath>
#include <tuple>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace tactics_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Aim and elevation are floats and the drift state a halfword in game memory. The planner leaves
// its results there and returns nothing the tests use, so they seed these words first and read
// them back after the run.
constexpr uint32_t aim = us::match::ram::planned_kick_aim.addr;
constexpr uint32_t elevation = 0x801F3490;
constexpr uint32_t drift_state = us::match::ram::aim_drift_state.addr;
// Neither table is ever filled here: the routines that would read them, fill_polar_steps_20 and
// compute_kick_step_count, are stubbed, and what the tests check is which table address each one
// was handed.
constexpr uint32_t set_piece_table = 0x801F3430;
constexpr uint32_t free_kick_table = 0x801F33E0;
constexpr float two_pi = 6.2831855f;


// Fixture that runs the planner with its neighbours stubbed, so a test fixes the answers the
// planner gets and checks what it writes. The constructor seeds the plan with recognisable values
// (flags 0x51, partner 123, 77 steps, drift 5); one that survives a run was not written, which is
// how the phase without a case shows that no steps were planned.
class SetPiecePlanning : public us_test::MatchTest {
protected:
    SetPiecePlanning() {
        // This answer travels on into the option mask for select_teammate_by_options: the goal
        // kick's 0x29004 and the free kick's 0x8000 | 0x5003 both contain it.
        onside.returns(0x8000);
        // The random float is 0.1 whatever range is asked for; tests that care about the range
        // read it from the recorded f12 argument.
        random.does([](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.1f; });
        team().plan().plan_flags() = 0x51;
        team().plan().plan_partner() = 123;
        team().plan().plan_steps() = 77;
        put_u16(drift_state, 5);
        put_f32(elevation, 0.1f);
        put_f32(aim, 1.0f);
    }
    us::team_record team() const { return match.side(0); }
    // The teammates select_teammate_by_options hands out, one a call (0 for none).
    void teammates(std::vector<uint32_t> answers) {
        // The count lives on the heap because the callback runs after this method has returned,
        // and a non-mutable lambda could not advance a counter captured by value. Each call of
        // teammates() makes a new one, so the answers start again from the first.
        const auto next = std::make_shared<size_t>(0);
        select.does([answers, next](uint8_t*, recomp_context* ctx) {
            const size_t n = (*next)++;
            // Past the end of the list the answer is 0, the same as nobody found. The signed cast
            // keeps an address with its top bit set sign-extended when it goes into a wider
            // register.
            ctx->r2 = n < answers.size() ? static_cast<int32_t>(answers[n]) : 0;
        });
    }
    // A teammate the motion library has measured from the ball.
    uint32_t mate(uint32_t slot, float bearing, float dist) {
        // Bearing and distance are written straight into the figure, so no positions are needed:
        // the planner takes the aim from the first and judges the length of the pass by the
        // second.
        match.fig(0, slot).ball_bearing() = bearing;
        match.fig(0, slot).ball_distance() = dist;
        return MatchState::figure(0, slot);
    }
    support::FatalThrowScope fatal_throws;
    // As members, the stubs are in place before the constructor body programs two of them, and
    // they stay in force until the test ends.
    RoutineStub onside{fn::get_onside_option};
    RoutineStub select{fn::select_teammate_by_options};
    RoutineStub random{fn::get_random_float};
    RoutineStub fill{fn::fill_polar_steps_20};
    RoutineStub steps{fn::compute_kick_step_count};
    const uint32_t taker = MatchState::figure(0, 7);
};

TEST_F(SetPiecePlanning, AGoalKickGoesLongWithARandomSpin) {
    put_f64(0x801F32C0, 0.5);
    match.side(1).reference_ball_angle() = 1.0f;
    struct goal_kick_case {
        bool mate;
        float distance;
        float aim;
    };
    // The order matters: the first case leaves 2.0 in the aim word, so the 1.0 after the second
    // must have been stored from the opponents' reference angle. A mate at 450 is far enough to
    // aim at, while one at 400 is passed over just as if nobody had been found.
    for (const goal_kick_case c : {goal_kick_case{true, 450.0f, 2.0f}, {true, 400.0f, 1.0f}, {false, 0.0f, 1.0f}}) {
        match.phase(3);
        teammates({c.mate ? mate(9, 2.0f, c.distance) : 0});
        // Each run takes 0x10 out of the flags, so they are set again here. Bit 0 is dropped on
        // entry as well and returns only with a planned kick, as the 0x40 left by the phase
        // without a case shows.
        team().plan().plan_flags() = 0x51;
        match.script_draws({5, 2});
        run(fn::func_801F0998_ovl_29F940, taker, 0u);
        EXPECT_FLOAT_EQ(f32(aim), c.aim) << c.distance;
        EXPECT_EQ(team().plan().plan_steps(), 15);
        EXPECT_EQ(team().plan().turn_count(), 3);
        // The offset is the 0.5 stored at 0x801F32C0: aim 2.0 gives a target of 1.5, aim 1.0 gives
        // 0.5.
        EXPECT_NEAR(team().plan().turn_target(), c.aim - 0.5f, 1e-6);
        EXPECT_EQ(match.fig(0, 7).button_events(), 1);
        EXPECT_EQ(team().plan().plan_flags(), 0x41u) << "0x10 cleared, the plan armed";
        EXPECT_EQ(team().plan().plan_partner(), 0u);
        EXPECT_EQ(u16(drift_state), 0);
        EXPECT_FLOAT_EQ(f32(elevation), 0.4363323f);
        EXPECT_EQ(select.calls().back().arg(1), 0x7E0u);
        EXPECT_EQ(select.calls().back().arg(2), 0x29004u);
        EXPECT_FLOAT_EQ(random.calls().back().arg_f12(), 0.34906584f);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

// Phases 5 and 8 share these rules. With the ball line at 1 a short pass is looked for first and a
// long one only if that finds nobody; at -300 the short search is skipped. The count of select
// calls tells the two routes apart.
TEST_F(SetPiecePlanning, WideRestartsPassByTheBallLine) {
    put_f64(0x801F3268, 0.25);
    put_f64(0x801F3270, 0.05);
    match.side(1).reference_ball_angle() = 1.0f;
    steps.returns(12);
    match.human(0, 7, 0);
    struct wide_case {
        uint8_t phase;
        int16_t line;
        std::vector<uint32_t> mates;
        float aim;
        uint16_t steps, type;
        size_t calls;
    };
    const uint32_t near = mate(9, 2.0f, 200.0f);
    const uint32_t far = mate(10, 3.0f, 1000.0f);
    const wide_case cases[] = {
        {5, 1, {near}, 2.0f, 15, 4, 1},          // 0.05 x 200 + 5
        {8, 1, {far}, 3.0f, 19, 4, 1},           // 55 capped
        {5, 1, {0, near}, 2.0f, 12, 1, 2},       // the long pass by the step table
        {8, -300, {near}, 2.0f, 12, 1, 1},       // behind the line: only the long pass
        {5, -300, {0}, 1.25f, 19, 1, 1},         // nobody: towards the opponents' angle
    };
    for (const wide_case& c : cases) {
        // The stubs count over the whole test, so each case compares against the totals from
        // before its own run.
        const size_t before = select.call_count();
        const size_t fills = fill.call_count();
        match.phase(c.phase);
        team().ball_forward_z() = c.line;
        teammates(c.mates);
        // With the second argument 1 the kind of kick goes to the control record. The 9 is a
        // marker in the place used when that argument is 0, and it must survive the run.
        match.fig(0, 7).button_events() = 9;
        run(fn::func_801F0998_ovl_29F940, taker, 1u);
        EXPECT_FLOAT_EQ(f32(aim), c.aim) << int(c.phase) << " " << c.line;
        EXPECT_EQ(team().plan().plan_steps(), c.steps) << c.line;
        // Nothing clears this field between cases, so the step from 4 to 1 shows that the kind is
        // stored over the old value and not ORed in, which would give 5.
        EXPECT_EQ(us::control_record(rdram, MatchState::control(0), "test").pressed(), c.type) << "flags: the control record";
        EXPECT_EQ(match.fig(0, 7).button_events(), 9);
        EXPECT_EQ(select.call_count() - before, c.calls);
        // Twelve is the stubbed step count, so this picks the long passes to a found mate. The
        // kick towards the opponents' angle is also of kind 1 but has 19 steps and is left out.
        if (c.type == 1 && c.steps == 12) {
            EXPECT_EQ(fill.call_count(), fills + 1);
            EXPECT_EQ(fill.calls().back().arg(4), set_piece_table);
            EXPECT_EQ(steps.calls().back().arg(1), 19u);
            // 0x4C is 4 x 19, which matches the limit of 19 in argument 1 for entries of four
            // bytes.
            EXPECT_EQ(steps.calls().back().arg(3), set_piece_table + 0x4C);
        }
    }
}

TEST_F(SetPiecePlanning, APhaseWithoutACaseOnlyWraps) {
    match.phase(9);
    // A negative aim makes the wrap visible: -1.0 becomes about 5.283. The wrap runs even though
    // this phase plans nothing.
    put_f32(aim, -1.0f);
    run(fn::func_801F0998_ovl_29F940, taker, 0u);
    EXPECT_NEAR(f32(aim), two_pi - 1.0f, 1e-6);
    EXPECT_EQ(match.fig(0, 7).button_events(), 0);
    EXPECT_EQ(team().plan().plan_steps(), 77) << "no steps planned";
    EXPECT_EQ(team().plan().plan_flags(), 0x40u);
    EXPECT_EQ(select.call_count(), 0u);
}

TEST_F(SetPiecePlanning, AFreeKickAtGoalCurlsAwayFromTheSpin) {
    RoutineStub shot{fn::decide_shot_attempt};
    RoutineStub angle{fn::get_angle_to_point, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 1.2f; }};
    RoutineStub dist{fn::get_distance_2d, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 185.0f; }};
    RoutineStub lcg{fn::next_lcg_random};
    // The fraction comes back as a double (f0 and f1), as the random routine gives it; read as a
    // single it would be its low half, here 0, and any fraction with a low half would make the
    // shot's bend factor a wild number.
    RoutineStub fraction{fn::get_random_fraction, [](uint8_t*, recomp_context* ctx) { ctx->f0.d = 0.5; }};
    RoutineStub power{fn::compute_kick_power, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.2f; }};
    RoutineStub side{fn::get_preferred_side};
    put_f64(0x801F3280, 0.0);
    put_f64(0x801F3288, 0.1);
    put_f64(0x801F3290, 0.05);
    put_f64(0x801F3298, 0.2);
    put_f64(0x801F32A0, 0.5);
    put_f64(0x801F32A8, 1.0);
    shot.returns(1);
    // Turns up unchanged as the z of the point aimed at.
    match.side(1).reference_z() = 509;
    match.fig(0, 7).random_bits() = 0x1;
    struct shot_case {
        uint32_t lcg, foot;
        float distance, elevation;
        uint16_t steps;
        float spin, aim;
    };
    // A quarter of pi, 45 degrees. Spin and aim move to opposite sides of the 1.2 from the angle
    // stub: when the spin adds this much the aim loses 0.25, and the other way round.
    constexpr float quarter = 0.7853982f;
    const shot_case cases[] = {
        // high: 0.1 + 0.1 + 0.05 (far), steps (185 - 85) / 10 + 1; spin to the right, aim 1.2 - 0.25
        {1, 1, 300.0f, 0.25f, 11, 1.2f + quarter, 0.95f},
        // low: 0 + 0.1, below the lob limit: 19 steps; the other foot turns the spin, aim 1.2 + 0.25
        {4, 0, 100.0f, 0.1f, 19, 1.2f - quarter, 1.45f},
    };
    for (const shot_case& c : cases) {
        match.phase(6);
        lcg.returns(c.lcg);
        side.returns(c.foot);
        match.side(1).reference_ball_distance() = c.distance;
        match.script_draws({2});
        run(fn::func_801F0998_ovl_29F940, taker, 0u);
        EXPECT_NEAR(f32(elevation), c.elevation, 1e-6);
        EXPECT_EQ(team().plan().plan_steps(), c.steps);
        EXPECT_EQ(team().plan().turn_count(), 10);
        EXPECT_NEAR(team().plan().turn_target(), c.spin, 1e-6);
        EXPECT_NEAR(f32(aim), c.aim, 1e-6);
        EXPECT_EQ(match.fig(0, 7).button_events(), 8);
        EXPECT_NE(team().plan().plan_flags() & 1u, 0u);
        // The routine takes z before x, and the last pair is the target: 509 along the pitch and
        // 37.5 across it.
        const auto [bz, bx, z, x] = angle.calls().back().args<float, float, float, float>();
        EXPECT_EQ(z, 509.0f);
        EXPECT_EQ(x, 37.5f) << "bit 0 of the random halfword: the right post";
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

// Three ways of taking the corner are run in turn on one match, so each part has to undo or
// override what the part before it set up.
TEST_F(SetPiecePlanning, ACornerGoesToTheRoleFigureTheNearPostOrATargetPoint) {
    RoutineStub angle{fn::get_angle_to_point, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.9f; }};
    RoutineStub roll{fn::roll_team_setting_chance};
    RoutineStub rating{fn::compute_player_rating};
    RoutineStub power{fn::compute_kick_power, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.2f; }};
    put_f64(0x801F32C8, 0.05);
    put_f64(0x801F32D0, 0.2);
    steps.returns(7);
    match.phase(4);
    // A named role figure while the match state asks for it: a short pass to it.
    match.place(0, 9, 100.0f, 400.0f);
    put_u32(us::match::ram::corner_role_figure_a.addr, MatchState::figure(0, 9));
    // ORed in so that the other state flags stay as they were. The bit is taken out again below
    // while the role figure's address stays, so it is the bit that sends the corner to that
    // figure.
    put_u32(us::match::ram::match_state_flags.addr, u32(us::match::ram::match_state_flags.addr) | 0x10000);
    run(fn::func_801F0998_ovl_29F940, taker, 0u);
    EXPECT_NEAR(f32(aim), 0.9f, 1e-6);
    EXPECT_EQ(team().plan().plan_steps(), 4);
    EXPECT_EQ(match.fig(0, 7).button_events(), 4);
    EXPECT_EQ(fill.calls().back().arg(4), set_piece_table);
    // Plain auto copies the recorded arguments into local variables, which lets the later parts
    // assign to them through std::tie without touching the record.
    auto [bz, bx, z, x] = angle.calls().back().args<float, float, float, float>();
    EXPECT_EQ(z, 400.0f);
    EXPECT_EQ(x, 100.0f);
    put_u32(us::match::ram::match_state_flags.addr, u32(us::match::ram::match_state_flags.addr) & ~0x10000u);
    // Bit 0 of the random halfword: curled to a point 370..410 out, low, spin by the side.
    match.fig(0, 7).random_bits() = 0x1;
    // The draw of 10 puts the point at 400, inside the 370..410 range.
    match.script_draws({10, 2});
    run(fn::func_801F0998_ovl_29F940, taker, 0u);
    std::tie(bz, bx, z, x) = angle.calls().back().args<float, float, float, float>();
    EXPECT_EQ(z, 400.0f) << "oriented for a team attacking +z";
    EXPECT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(f32(elevation), 0.2617994f);
    EXPECT_EQ(team().plan().plan_steps(), 13);
    EXPECT_EQ(team().plan().turn_count(), 5);
    EXPECT_NEAR(team().plan().turn_target(), two_pi, 1e-6) << "0, wrapped into (0, 2 pi]";
    EXPECT_EQ(match.fig(0, 7).button_events(), 8);
    // Otherwise one of the team's four packed points; bit 1 adds power and turns the aim.
    match.fig(0, 7).random_bits() = 0x2;
    const uint32_t group = 0x80708000;
    // Two lookups lead to the points: a byte table with three variants per team id gives list 5,
    // and entry 5 of a table of four-byte pointers gives the group's address.
    put_u8(::us::match::ram::corner_variants.addr + 3 * team().team_id() + team().set_piece_variant(), 5);
    put_u32(::us::match::ram::corner_attack_lists_flagged.addr + 4 * 5, group);
    // A point takes three bytes, so offset 3 is point 1, the one drawn. Its first byte 100 becomes
    // z = 100 - 509 = -409 and its second is x as it stands.
    put_u8(group + 3, 100);
    put_u8(group + 4, 20);
    put_u8(group + 5, 0);
    rating.returns(80);
    match.script_draws({1, 1});
    run(fn::func_801F0998_ovl_29F940, taker, 0u);
    std::tie(bz, bx, z, x) = angle.calls().back().args<float, float, float, float>();
    EXPECT_EQ(z, -409.0f);
    EXPECT_EQ(x, 20.0f);
    EXPECT_FLOAT_EQ(random.calls().back().arg_f12(), 0.4363323f) << "setting 15 did not roll";
    EXPECT_FLOAT_EQ(f32(elevation), 0.15f);
    // The 7 is the stubbed step count; the rest is added on top of it.
    EXPECT_EQ(team().plan().plan_steps(), 7 + 5 + 2);
    EXPECT_EQ(team().plan().turn_count(), 6) << "below 7 - (80 - 70) / 5, plus 5";
    EXPECT_NEAR(f32(aim), 1.1f, 1e-6) << "away from the spin at 0";
    EXPECT_EQ(match.fig(0, 7).button_events(), 1);
    EXPECT_EQ(match.draws_left(), 0u);
}

// Sets up a human taker for whom the gates shown here are open, apart from the chance draw each
// test scripts. The timer at 33 is the witness: a planned pass resets it to 0, a refused one
// leaves it.
class FreeKickPass : public SetPiecePlanning {
protected:
    FreeKickPass() {
        match.phase(5).human(0, 7, 0);
        put_u16(role_entry(), 0x10);
        put_f64(0x801F3240, 0.1);
        put_f64(0x801F3248, 0.5);
        put_u16(us::match::ram::challenge_timer.addr, 33);
    }
    us::control_record control() const { return {rdram, MatchState::control(0), "test"}; }
    // The taker's entry of the role table, by its position record's role byte.
    uint32_t role_entry() {
        // Entries are halfwords, hence the factor 2. Byte 5 of the position record is the index,
        // so writing the entry changes the flags for that role and not for the taker alone.
        return us::match::ram::position_flags_by_index.addr + 2 * u8(match.fig(0, 7).position_record() + 5);
    }
    RoutineStub controlled{fn::check_player_control_state};
    RoutineStub coin{fn::roll_team_setting_chance, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 1; }};
};

TEST_F(FreeKickPass, AShortPassOrALongOneByTheLine) {
    const uint32_t t = mate(9, 0.7f, 100.0f);
    steps.returns(9);
    // Ahead of -75: the short pass, the support run armed.
    team().ball_forward_z() = 0;
    team().plan().plan_flags() = 0x23;
    teammates({t});
    match.script_draws({0});
    run(fn::plan_free_kick_pass, taker);
    EXPECT_FLOAT_EQ(match.fig(0, 7).direction(), 0.7f);
    // 0.1 x 100 + 5, with the factor stored at 0x801F3240.
    EXPECT_EQ(team().plan().plan_steps(), 15);
    EXPECT_EQ(control().pressed(), 4);
    // Bits 0 and 1 go, 0x20 stays and 0x10000 is added, the request that update_support_run later
    // acts on.
    EXPECT_EQ(team().plan().plan_flags(), 0x10020u);
    EXPECT_EQ(u16(us::match::ram::challenge_timer.addr), 0);
    EXPECT_EQ(select.calls().back().arg(2), 0x8000u | 0x5003u);
    // Far behind: the long pass by the free-kick table, with a power and a spin.
    team().ball_forward_z() = -300;
    // A button already pressed closes the gate, so the 4 left by the short pass has to go before
    // the second run.
    control().pressed() = 0;
    team().plan().plan_flags() = 0x20;
    put_u16(us::match::ram::challenge_timer.addr, 33);
    teammates({t});
    // The 0 passes the chance gate and the 2 becomes a turn count of 3. The short pass above takes
    // the gate draw alone.
    match.script_draws({0, 2});
    run(fn::plan_free_kick_pass, taker);
    EXPECT_EQ(fill.calls().back().arg(4), free_kick_table);
    EXPECT_EQ(steps.calls().back().arg(2), free_kick_table);
    EXPECT_EQ(team().plan().plan_steps(), 9);
    EXPECT_EQ(control().pressed(), 1);
    EXPECT_EQ(team().plan().plan_flags(), 0x21u);
    EXPECT_EQ(team().plan().turn_count(), 3);
    EXPECT_NEAR(team().plan().turn_target(), 0.7f - 0.5f, 1e-6);
    EXPECT_EQ(select.calls().back().arg(2), 0x8000u | 0x20004u);
    EXPECT_EQ(u16(us::match::ram::challenge_timer.addr), 0);
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(FreeKickPass, NothingIsPlannedWhenAGateCloses) {
    teammates({mate(9, 0.7f, 100.0f)});
    team().ball_forward_z() = 0;
    // One draw in ten passes.
    match.script_draws({3});
    run(fn::plan_free_kick_pass, taker);
    // One gate is closed at a time and opened again before the next: a pressed button, then the
    // wrong phase, then role flags of 0xE. The only scripted draw went to the first run, so these
    // three must return without drawing.
    control().pressed() = 0x4;
    run(fn::plan_free_kick_pass, taker);
    control().pressed() = 0;
    match.phase(6);
    run(fn::plan_free_kick_pass, taker);
    match.phase(5);
    put_u16(role_entry(), 0xE);
    run(fn::plan_free_kick_pass, taker);
    EXPECT_EQ(select.call_count(), 0u);
    EXPECT_EQ(control().pressed(), 0);
    EXPECT_EQ(u16(us::match::ram::challenge_timer.addr), 33);
    EXPECT_EQ(match.draws_left(), 0u);
}

// Its caller asks for every taker before testing for a human one: a computer taker, with no
// control record, plans nothing (and reads no record through address 0).
TEST_F(FreeKickPass, AComputerTakerPlansNothing) {
    teammates({mate(9, 0.7f, 100.0f)});
    team().ball_forward_z() = 0;
    match.fig(0, 7).control() = 0;
    match.script_draws({0});
    run(fn::plan_free_kick_pass, taker);
    EXPECT_EQ(select.call_count(), 0u);
    EXPECT_EQ(u16(us::match::ram::challenge_timer.addr), 33);
    // The draw is still there, so the missing control record is noticed before the chance is
    // rolled.
    EXPECT_EQ(match.draws_left(), 1u);
}

} // namespace
} // namespace tactics_test
