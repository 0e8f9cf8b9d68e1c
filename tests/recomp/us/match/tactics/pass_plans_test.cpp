// Pass plans: what each plan routine writes into the team's current plan (receiver, code,
// point, counter, speed), the through pass's x by position and strategy, the one-two and the
// hold plans, and the option tables the pass tries reach.
#include <gtest/gtest.h>

#include "tactics_test.hpp"

namespace {

using namespace tactics_test;

// Four doubles forming two windows of a lower and an upper bound for the opponents' angle.
constexpr uint32_t hold_windows = 0x801F3198;
constexpr uint32_t team_areas = 0x801F3150;

// Runs the plan routines for figure 9 of side 0 with figure 7 as the usual receiver, and reads the
// results from the team's current plan. Stubs for the neighbours log their calls and, where a
// routine builds on what they leave in the plan, write those fields too.
class PassPlans : public TacticsTest {
protected:
    uint32_t picked = 0;
    PassPlans() {
        // Checks that the receiver's bearing arrives as raw float bits in the third argument, and
        // clears the counter. A routine that set its counter before this call would lose it.
        calls.add_with_args(fn::place_record_point_ahead_of_figure, "point along", 2, 0, [this](recomp_context* ctx) {
            EXPECT_EQ(ctx->r6, recomp::sext64(recomp::abi::bits64(fig(0, 7).ball_bearing().get())));
            plan(0).current().count() = 0;
        });
        calls.add(fn::set_plan_angle_from_ball, "aim");
        calls.add(fn::cancel_saved_plan, "cancel saved");
        // Leaves code 3 and counter 3, the values from which plan_pass_or_hold works out its own
        // counter.
        calls.add_with_args(fn::plan_shot_at_goal, "keep ball", 0, 0, [this](recomp_context*) {
            plan(0).current().code() = 3;
            plan(0).current().count() = 3;
        });
        fig(0, 7).ball_bearing() = 0.75f;
        // Neither hold window contains anything by default.
        for (uint32_t i = 0; i < 4; i++) {
            // Bounds from 10 to 13 lie beyond a full turn in radians, out of reach of the angles
            // used here.
            put_f64(hold_windows + 8 * i, 10.0 + i);
        }
    }
    us::match_figure f() const { return fig(0, 9); }
    us::plan_record cur() const { return plan(0).current(); }
};

// The counter is 1 for a first-time pass and 5 otherwise. Level 4 gives 1 even with far opponents;
// at level 2 they must be nearer than 400, and then option bit 0 or a successful skill roll gives
// 1.
TEST_F(PassPlans, OptionTablePassCounters) {
    answering(fn::pick_from_option_table, "pick", picked);
    support::RoutineStub rating{fn::compute_player_rating};
    rating.returns(0); // the skill roll fails
    struct Row {
        uint8_t level;
        float opponents;
        uint16_t random_bits;
        uint16_t counter;
        size_t draws;
    };
    const Row rows[] = {
        {2, 400.0f, 0, 5, 0}, {4, 400.0f, 0, 1, 0}, {2, 450.0f, 1, 5, 0}, // far opponents: no skill roll
        {2, 399.0f, 0, 5, 1}, {2, 399.0f, 1, 1, 0},                       // near: bit 0 or the skill roll
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int{row.level} << " " << row.opponents << " " << row.random_bits);
        match.side(0).level() = row.level;
        match.side(1).reference_ball_distance() = row.opponents;
        f().random_bits() = row.random_bits;
        picked = fig(0, 7).addr();
        // Scripted anew for every row. A row that needs no skill roll must leave the 50 unused,
        // which the draws column checks.
        match.script_draws({50});
        EXPECT_EQ(run(fn::set_pass_from_option_table, f().addr(), 0x801F30C4u, 2u, 18u, 0x123u), picked);
        EXPECT_EQ(match.draws_left(), 1u - row.draws);
        EXPECT_EQ(plan(0).plan_partner(), picked);
        EXPECT_EQ(cur().code(), 18);
        EXPECT_EQ(cur().count(), row.counter);
    }
    // With no receiver found the routine returns 0 and leaves the plan alone, so the code 7 set
    // here survives.
    picked = 0;
    cur().code() = 7;
    EXPECT_EQ(run(fn::set_pass_from_option_table, f().addr(), 0x801F30C4u, 2u, 18u, 0x123u), 0u);
    EXPECT_EQ(cur().code(), 7);
}

// The point's x is the holder's own when he is wide, beyond 200, and short of 344; otherwise the
// strategy picks 50 to one side, or 0. Strategy 9 takes the holder's side, 10 the opposite one and
// 11 the centre. Strategy 3, with the two on opposite sides, lets frame bit 5 choose.
TEST_F(PassPlans, ThroughPassX) {
    struct Row {
        const char* name;
        uint8_t strategy;
        float fx, fz, tx;
        uint16_t frame_random;
        int16_t x;
    };
    const Row rows[] = {
        {"wide and short of the box: straight on", 1, 250.0f, 300.0f, -40.0f, 0, 250},
        {"wide but at forward position 344: the strategy rule", 1, 250.0f, 344.0f, 40.0f, 0, 50},
        {"200 is not wide", 1, -200.0f, 0.0f, -40.0f, 0, -50},
        {"strategy 9 on the right", 9, 30.0f, 0.0f, -40.0f, 0, 50},
        {"strategy 9 on the left", 9, -30.0f, 0.0f, 40.0f, 0, -50},
        {"strategy 10 on the right", 10, 30.0f, 0.0f, 40.0f, 0, -50},
        {"strategy 11", 11, 30.0f, 0.0f, 40.0f, 0, 0},
        {"opposite sides, frame bit 5 clear", 3, 30.0f, 0.0f, -40.0f, 0xFFDF, 50},
        {"opposite sides, frame bit 5 set", 3, 30.0f, 0.0f, -40.0f, 0x20, -50},
        {"strategy 12 from the centre keeps the old x", 12, 0.0f, 0.0f, 40.0f, 0, 77},
        {"a receiver on the centre line keeps the old x", 2, 30.0f, 0.0f, 0.0f, 0, 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.side(0).team_mode() = row.strategy;
        match.place(0, 9, row.fx, row.fz);
        match.place(0, 7, row.tx, 100.0f);
        put_u16(frame_random, row.frame_random);
        // A marker for the rows in which no rule sets x: they must find 77 still there.
        cur().point_x() = 77;
        f().full_speed() = 3.25f;
        calls.take();
        EXPECT_EQ(run(fn::plan_through_pass, f().addr(), fig(0, 7).addr()), 1u);
        EXPECT_EQ(cur().point_x(), row.x);
        EXPECT_EQ(cur().point_z(), 504); // 5 short of the attacked goal line
        EXPECT_EQ(cur().code(), 19);
        EXPECT_EQ(cur().count(), 10);
        EXPECT_EQ(cur().speed_factor(), 3.25f);
        EXPECT_EQ(plan(0).plan_partner(), fig(0, 7).addr());
        EXPECT_EQ(calls.take(), (std::vector<std::string>{"aim", "cancel saved"}));
    }
    // Without a receiver the routine refuses and returns 0.
    EXPECT_EQ(run(fn::plan_through_pass, f().addr(), 0u), 0u);
    // The other side attacks -z: its goal line is -509 and the point 5 short of it.
    calls.take();
    EXPECT_EQ(run(fn::plan_through_pass, fig(1, 9).addr(), fig(1, 7).addr()), 1u);
    EXPECT_EQ(plan(1).current().point_z(), -504);
}

TEST_F(PassPlans, PassOrHold) {
    support::RoutineStub area{fn::classify_point_against_side_rect};
    for (uint32_t slot = 0; slot < 11; slot++) {
        // Marks and moves the whole opposing side out of the way, so that the one figure placed
        // next decides who is covered.
        fig(1, slot).ordering_mark() = 1;
        match.place(1, slot, 300.0f, -300.0f);
    }
    match.place(0, 9, 0.0f, 400.0f);
    match.place(0, 7, 40.0f, 470.0f);
    // About 22 from the holder at (0, 400) and 58 from the mate at (40, 470): the holder is
    // marked, the mate is free.
    match.place(1, 2, 10.0f, 420.0f); // within 40 of the holder, not of the mate
    // One-two: the mate in the area and free, the holder marked, no flag 0x100.
    plan(0).plan_flags() = 0x1u;
    run(fn::plan_pass_or_hold, f().addr(), fig(0, 7).addr());
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"point along(" + std::to_string(static_cast<int32_t>(f().addr())) + "," +
                                                      std::to_string(static_cast<int32_t>(cur().addr())) + ")"}));
    EXPECT_EQ(cur().code(), 1);
    EXPECT_EQ(cur().count(), 1);
    EXPECT_EQ(cur().speed_factor(), 2.28f);
    EXPECT_EQ(plan(0).plan_flags(), 0x801u);
    EXPECT_EQ(plan(0).plan_partner(), fig(0, 7).addr());

    // Near the goal (0x100) the one-two is off; the opponents' angle in a window: hold and turn.
    plan(0).plan_flags() = 0x100u;
    // The second window now runs from 1.0 to 2.0 and the angle 1.5 falls inside it.
    put_f64(hold_windows + 16, 1.0);
    put_f64(hold_windows + 24, 2.0);
    match.side(1).reference_ball_angle() = 1.5f;
    // Set so that the hold plan can be seen to clear it.
    cur().flags() = 1u;
    run(fn::plan_pass_or_hold, f().addr(), fig(0, 7).addr());
    EXPECT_EQ(calls.take(), std::vector<std::string>{});
    EXPECT_EQ(cur().code(), 6);
    EXPECT_EQ(cur().flags(), 0u);
    EXPECT_EQ(cur().count(), 1);
    match.side(1).reference_ball_angle() = 2.0f; // bounds are strict

    // Otherwise the keep-ball plan, its counter doubled plus 6 outside the team's area.
    for (const auto& [inside, counter] : {std::pair<bool, uint16_t>{true, 1}, {false, 12}}) {
        // With lo at 1000 the first pair of bounds closes up and no longer contains the holder.
        const float lo = inside ? -1000.0f : 1000.0f;
        match.write_floats(team_areas, {1000.0f, lo, 1000.0f, -1000.0f});
        run(fn::plan_pass_or_hold, f().addr(), fig(0, 7).addr());
        EXPECT_EQ(calls.take(), std::vector<std::string>{"keep ball"});
        EXPECT_EQ(cur().code(), 3);
        EXPECT_EQ(cur().count(), counter);
    }
    // A mate outside the area never gets the one-two.
    area.returns(1);
    plan(0).plan_flags() = 0u;
    run(fn::plan_pass_or_hold, f().addr(), fig(0, 7).addr());
    EXPECT_EQ(calls.take(), std::vector<std::string>{"keep ball"});
}

TEST_F(PassPlans, TablesTriedByTheBallLine) {
    // Collects the tables in the order tried. While answer is 0 every try fails, which makes the
    // routine show its whole list; a receiver makes it stop at the first.
    std::vector<uint32_t> tried;
    uint32_t answer = 0;
    support::RoutineStub pass{fn::set_pass_from_option_table, [&](uint8_t*, recomp_context* ctx) {
                                  tried.push_back(static_cast<uint32_t>(ctx->r5));
                                  ctx->r2 = answer;
                              }};
    // Up to 200 two tables are tried, from 201 on a single different one.
    const std::pair<int16_t, std::vector<uint32_t>> rows[] = {{200, {0x801F30BC, 0x801F30A0}}, {201, {0x801F30B0}}};
    for (const auto& [line, tables] : rows) {
        tried.clear();
        match.side(0).ball_forward_z() = line;
        EXPECT_EQ(run(fn::try_pass_by_ball_line, f().addr(), 0x40u), 0u);
        EXPECT_EQ(tried, tables);
    }
    tried.clear();
    EXPECT_EQ(run(fn::try_pass_deep_tables, f().addr(), 0u), 0u);
    EXPECT_EQ(tried, (std::vector<uint32_t>{0x801F3134, 0x801F3138}));
    // Now the first table succeeds, so the second one of the short-line list must not be tried.
    answer = fig(0, 7).addr();
    tried.clear();
    match.side(0).ball_forward_z() = 0;
    EXPECT_EQ(run(fn::try_pass_by_ball_line, f().addr(), 0x40u), 1u);
    EXPECT_EQ(tried, std::vector<uint32_t>{0x801F30BC});
}

TEST_F(PassPlans, ForwardDirectAndThroughRun) {
    uint32_t selected = fig(0, 7).addr();
    uint32_t options = 0;
    // Keeps the option word of the last call for the test to check, and answers with whatever
    // selected holds at that moment.
    support::RoutineStub select{fn::select_teammate_by_options, [&](uint8_t*, recomp_context* ctx) {
                                    EXPECT_EQ(static_cast<uint32_t>(ctx->r5), 0x700u);
                                    options = static_cast<uint32_t>(ctx->r6);
                                    ctx->r2 = selected;
                                }};
    support::RoutineStub onside{fn::get_onside_option};
    onside.returns(0x8000);
    EXPECT_EQ(run(fn::plan_forward_pass, f().addr()), 1u);
    // The onside option 0x8000 is merged into the routine's own 0x20024.
    EXPECT_EQ(options, 0x28024u);
    EXPECT_EQ(cur().code(), 11);
    EXPECT_EQ(cur().count(), 5);
    // A failed search must leave the plan's code untouched.
    selected = 0;
    cur().code() = 0;
    EXPECT_EQ(run(fn::plan_forward_pass, f().addr()), 0u);
    EXPECT_EQ(cur().code(), 0);

    run(fn::plan_direct_pass, f().addr(), fig(0, 7).addr());
    EXPECT_EQ(cur().code(), 17);
    EXPECT_EQ(cur().count(), 5);
    EXPECT_EQ(plan(0).plan_partner(), fig(0, 7).addr());

    // The through run: flag bit 0, then the setting roll (always drawn) or free option bits.
    support::RoutineStub through{fn::plan_through_pass};
    through.returns(1);
    // Chosen so that the setting roll fails even on a draw of 0, which leaves the option bits to
    // decide: 0x2000 refuses the run and 0x4000 allows it.
    thresholds({-1, -1, -1, -1, -1, -1, -1, -1});
    setting(0, 0);
    // With flag bit 0 clear the routine gives up before the roll, so no draw is scripted.
    EXPECT_EQ(run(fn::maybe_plan_through_run, f().addr(), 0u), 0u);
    f().random_bits() = 0x2000;
    match.script_draws({0});
    EXPECT_EQ(run(fn::maybe_plan_through_run, f().addr(), 1u), 0u);
    f().random_bits() = 0x4000;
    match.script_draws({0});
    EXPECT_EQ(run(fn::maybe_plan_through_run, f().addr(), 1u), 1u);
    // selected is 0 by now, so this receiver does not come from the select stub.
    EXPECT_EQ(through.calls().back().arg(1), fig(0, 7).addr());
    EXPECT_EQ(match.draws_left(), 0u);
}

} // namespace
