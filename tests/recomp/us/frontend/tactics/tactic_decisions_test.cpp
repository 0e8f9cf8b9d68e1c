// Computer formation and strategy decisions: the step thresholds before and during a match, the
// rating factor, the strategy's 45-and-10 rule, manual sides, and what the screens apply.
#include <gtest/gtest.h>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/match.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Scores written by a scoring routine into the two halfwords it is handed.
support::RoutineStub::Behaviour writes_scores(const int16_t& a, const int16_t& b) {
    // Holds references, so the stub writes whatever the two variables contain when it is called. A
    // test sets new scores by plain assignment, and the variables must live as long as the stub.
    // r5 and r6 are the second and third arguments, the addresses for the first and second score.
    return [&a, &b](uint8_t* rdram, recomp_context* c) {
        recomp::store_u16(rdram, static_cast<uint32_t>(c->r5), static_cast<uint16_t>(a));
        recomp::store_u16(rdram, static_cast<uint32_t>(c->r6), static_cast<uint16_t>(b));
    };
}

class Decisions : public TacticsTest {
protected:
    // Sets every multiplier to 1 and the prematch scores to 0, so that a decided score can be
    // worked out by hand from the values a test assigns. Each test then moves the one input it is
    // about.
    Decisions()
        : prematch(fn::score_formation_prematch, writes_scores(zero, zero)), matchup(fn::score_formation_matchup, writes_scores(ma, mb)),
          in_match_scores(fn::score_formation_in_match, writes_scores(ia, ib)),
          strategy_scores(fn::score_strategy_in_match, writes_scores(sa, sb)), factor(fn::get_team_tactic_factor),
          too_soon(fn::tactic_change_too_soon), scene11(fn::test_scene_mode_11_period), scene12(fn::test_scene_mode_12_period),
          in_match(fn::is_match_scene_mode_set), category(fn::get_mode_category), draw(fn::get_random_below),
          left(fn::clamp_team_value_by_attr7), next_kind(fn::next_formation_kind), next_index(fn::next_strategy_index) {
        // The routine answers in a floating-point register, so the stub sets f0 directly instead
        // of using returns.
        factor.does([](uint8_t*, recomp_context* c) { c->f0.fl = 1.0f; });
        // Both scene tests answer 1 for the normal state; the tests below switch one to 0 to
        // create a break.
        scene11.returns(1);
        scene12.returns(1);
        // Neither of the special categories, so 50 is added to both scores before a match.
        category.returns(5);
        // Selects entry 3 of the substitution factors, the one changed in the in-match formation
        // test.
        left.returns(3);
        next_kind.returns(3);
        next_index.returns(1);
        // Draws that make the random weight exactly 1: 300 of 800, 500 of 500, 800 of 1600.
        draw.does(answer([](const uint32_t* a) { return a[0] == 800 ? 300 : a[0] == 500 ? 500 : 800; }));
        for (uint32_t i = 0; i < 5; i++) put_f32(ram::rating_factors + 4 * i, 1.0f);
        for (uint32_t i = 0; i < 4; i++) put_f32(ram::substitutions_left_factors + 4 * i, 1.0f);
    }
    int8_t step(uint32_t side = 0) { return static_cast<int8_t>(u8(ram::decided_formation_steps.addr + side)); }
    int8_t direction(uint32_t side = 0) { return static_cast<int8_t>(u8(ram::decided_formation_directions.addr + side)); }
    // Scores are halfwords, two bytes per side, whereas steps and directions take one byte each.
    int16_t score(uint32_t side = 0) { return static_cast<int16_t>(u16(ram::decided_formation_scores.addr + 2 * side)); }
    // Change flags of the side: 0x02 asks for a formation change and 0x04 for a strategy change.
    uint8_t changed(uint32_t side = 0) { return u8(team(side) + 0x11D4); }

    // The scoring stubs are bound to these fields by reference, so assigning one is enough to
    // change what the routine reports.
    int16_t zero = 0, ma = 0, mb = 0, ia = 0, ib = 0, sa = 0, sb = 0;
    support::RoutineStub prematch, matchup, in_match_scores, strategy_scores, factor, too_soon, scene11, scene12, in_match, category,
        draw, left, next_kind, next_index;
};

TEST_F(Decisions, BeforeAMatchTheScoreGivesStepsAt420And520) {
    // Other categories add 50 to both scores; the matchup's first score sets the rest.
    struct Case {
        int16_t s;
        int8_t step;
    };
    // Values just below and exactly on both limits.
    for (const Case& c : {Case{419, 0}, Case{420, 1}, Case{519, 1}, Case{520, 2}}) {
        // Cleared so that bit 0x02 can only come from the current case.
        put_u8(team(0) + 0x11D4, 0);
        // Takes off the 50 the category adds: 370 + 50 lands on 420.
        ma = static_cast<int16_t>(c.s - 50);
        mb = 0;
        run(fn::decide_formation_change, int8_t{0});
        EXPECT_EQ(score(), c.s);
        EXPECT_EQ(step(), c.step) << c.s;
        // Direction 0 means that the first score was the larger one; the larger of the two is also
        // the one stored.
        EXPECT_EQ(direction(), 0);
        EXPECT_EQ(changed() & 0x02, c.step > 0 ? 0x02 : 0) << c.s;
    }
    ma = 0;
    mb = 500;
    run(fn::decide_formation_change, int8_t{0});
    EXPECT_EQ(direction(), 1) << "the second score is larger";
    EXPECT_EQ(score(), 550);
}

TEST_F(Decisions, TheRatingSelectsItsFactorBySteps) {
    // Factors 2 to 6, all different, so the score shows which entry was used.
    for (uint32_t i = 0; i < 5; i++) put_f32(ram::rating_factors + 4 * i, static_cast<float>(i + 2));
    ma = 50; // A = 100
    struct Case {
        uint8_t rating;
        int16_t s;
    };
    // Ratings below 100 share the first factor, and from there a new one starts every 50 points:
    // 149 gives 100 × 3 and 150 gives 100 × 4. 255 stays on the last entry, so the index never
    // leaves the table of five.
    for (const Case& c : {Case{0, 200}, Case{99, 200}, Case{100, 300}, Case{149, 300}, Case{150, 400}, Case{250, 600}, Case{255, 600}}) {
        put_u8(team(0) + 0x0A, c.rating);
        run(fn::decide_formation_change, int8_t{0});
        EXPECT_EQ(score(), c.s) << int(c.rating);
    }
}

TEST_F(Decisions, InAMatchAChangeNeedsMoreThan109AboveTheStoredScore) {
    in_match.returns(1);
    // Halves the sum, so the score is (4 × first matchup score + 10 × in-match score) / 2.
    put_f32(ram::substitutions_left_factors + 4 * 3, 0.5f);
    struct Case {
        int16_t stored;
        int16_t a4, b10; // matchup first score (×4), in-match first score (×10)
        int16_t s;
        int8_t step;
    };
    // For example, 402 and 1 give (1608 + 10) / 2 = 809, which is 109 above 700 and refused, while
    // 405 and 0 give 810 and pass. With nothing stored, 659 fails and 660 passes, so a lower limit
    // applies as well; 820 earns two steps. A stored 900 blocks even 820.
    const Case cases[] = {
        {700, 402, 1, 809, 0}, {700, 405, 0, 810, 1}, {0, 410, 0, 820, 2}, {0, 327, 1, 659, 0}, {0, 330, 0, 660, 1}, {900, 410, 0, 820, 0},
    };
    for (const Case& c : cases) {
        put_u16(team(0) + 0x11DA, static_cast<uint16_t>(c.stored));
        ma = c.a4;
        ia = c.b10;
        run(fn::decide_formation_change, int8_t{0});
        EXPECT_EQ(score(), c.s);
        EXPECT_EQ(step(), c.step) << c.stored << " " << c.s;
        EXPECT_EQ(u16(team(0) + 0x11DA), static_cast<uint16_t>(c.stored)) << "nothing applied yet";
    }
    // A break lowers the stored score by 110 and adds 33 to the new one.
    scene12.returns(0);
    put_u16(team(0) + 0x11DA, 810);
    ma = 388; // A = 1552; the 33 comes before the substitutions factor halves it
    ia = 0;
    run(fn::decide_formation_change, int8_t{0});
    // The stored score itself is rewritten, 810 - 110 = 700, which makes a change easier to reach.
    EXPECT_EQ(u16(team(0) + 0x11DA), 700);
    // (1552 + 33) / 2 is 792 after truncation. Adding the 33 after the halving would give 809.
    EXPECT_EQ(score(), (4 * 388 + 33) / 2);
}

TEST_F(Decisions, StrategyNeeds45And10AboveTheStoredScore) {
    in_match.returns(1);
    struct Case {
        int16_t stored;
        int16_t s;
        bool change;
    };
    // Both conditions must hold: 49 passes 45 but is only 9 above 40, and 45 is far below a stored
    // 60. Reaching a limit exactly is enough, as 45 over 0 and 50 over 40 show.
    const Case cases[] = {{0, 44, false}, {0, 45, true}, {40, 49, false}, {40, 50, true}, {60, 45, false}};
    for (const Case& c : cases) {
        put_u8(team(1) + 0x11D4, 0);
        put_u16(team(1) + 0x11E0, static_cast<uint16_t>(c.stored));
        // With the first score at 0 the second decides, so an accepted change has direction 1; a
        // refused one has direction 2.
        sa = 0;
        sb = c.s;
        run(fn::decide_strategy_change, int8_t{1});
        // The score is recorded for a refused change too.
        EXPECT_EQ(static_cast<int16_t>(u16(ram::decided_strategy_scores.addr + 2)), c.s);
        EXPECT_EQ(changed(1) & 0x04, c.change ? 0x04 : 0) << c.stored << " " << c.s;
        EXPECT_EQ(static_cast<int8_t>(u8(ram::decided_strategy_directions.addr + 1)), c.change ? 1 : 2);
    }
    // A low score still asks for the strategy screen in a first-period break of scene 11.
    scene11.returns(0);
    // The first period is number 0. The last case above was refused, so bit 0x04 is still clear
    // and its appearance below belongs to this run.
    put_u8(ram::match_period.addr, 0);
    put_u16(team(1) + 0x11E0, 0);
    sb = 20;
    run(fn::decide_strategy_change, int8_t{1});
    EXPECT_EQ(changed(1) & 0x04, 0x04);
    // The screen is requested but the direction stays 2, so no other strategy is chosen: 24 is
    // still below 45.
    EXPECT_EQ(static_cast<int8_t>(u8(ram::decided_strategy_directions.addr + 1)), 2);
    EXPECT_EQ(u16(ram::decided_strategy_scores.addr + 2), 24u) << "4 added in the break";
}

TEST_F(Decisions, OutsideAMatchTheStrategyOnlyResets) {
    put_u16(team(0) + 0x11E0, 33);
    run(fn::decide_strategy_change, int8_t{0});
    EXPECT_EQ(u8(ram::decided_strategy_directions.addr), 2);
    // The decided score is taken from the stored one, so applying it later would not alter the
    // value.
    EXPECT_EQ(u16(ram::decided_strategy_scores.addr), 33);
    // No random number is drawn on this path, which matters for anything that depends on the order
    // of draws.
    EXPECT_EQ(draw.call_count(), 0u);
    EXPECT_EQ(strategy_scores.call_count(), 0u);
}

TEST_F(Decisions, AManualSideGetsNoDecisionAndTheScreensApplyNothing) {
    support::RoutineStub reorganise(fn::reorganise_cpu_team);
    next_kind.does(answer([](const uint32_t* a) { return a[1] == 2 ? -1 : 3; }));
    set_manual(1, 1);
    in_match.returns(1);
    // Both scores are high enough to cause a change for a computer side, so the manual setting
    // alone is what blocks it.
    ma = 500;
    sb = 90;
    put_u16(team(1) + 0x11DA, 77);
    run(fn::decide_formation_change, int8_t{1});
    run(fn::decide_strategy_change, int8_t{1});
    EXPECT_EQ(step(1), 0);
    EXPECT_EQ(direction(1), 2);
    EXPECT_EQ(u8(ram::decided_strategy_directions.addr + 1), 2);
    EXPECT_EQ(changed(1), 0);
    // The manual check comes before the scoring, so the random sequence is not advanced.
    EXPECT_EQ(draw.call_count(), 0u);

    // Direction 2 has no formation to shift to and gets -1, which is how the apply routine learns
    // that there is nothing to do.
    support::RoutineStub shift_kind(fn::shift_formation_kind, answer([](const uint32_t* a) { return a[1] == 2 ? -1 : 3; }));
    support::RoutineStub shift_index(fn::shift_strategy_index);
    run(fn::apply_decided_formation, int8_t{1});
    run(fn::apply_decided_strategy, int8_t{1});
    // 0x02 and 0x04 together: both screens leave their mark even when they apply nothing.
    EXPECT_EQ(u8(ram::tactics_screen_markers.addr + 1), 0x06);
    EXPECT_EQ(reorganise.call_count(), 0u);
    EXPECT_EQ(u16(team(1) + 0x11DA), 77);
    // Stops the test if the call is missing, since its arguments are read next.
    ASSERT_EQ(shift_index.call_count(), 1u);
    EXPECT_EQ(std::get<1>(shift_index.calls()[0].args<int8_t, uint8_t>()), 2) << "direction 2 reloads the current set";

    // A decided change is carried out: the score stored and the side reorganised.
    put_u8(ram::decided_formation_directions.addr + 1, 0);
    put_u8(ram::decided_formation_steps.addr + 1, 1);
    // Side 1's halfword, two bytes into the table.
    put_u16(ram::decided_formation_scores.addr + 2, 640);
    put_u8(ram::decided_strategy_directions.addr + 1, 1);
    put_u16(ram::decided_strategy_scores.addr + 2, 55);
    run(fn::apply_decided_formation, int8_t{1});
    run(fn::apply_decided_strategy, int8_t{1});
    EXPECT_EQ(u16(team(1) + 0x11DA), 640);
    EXPECT_EQ(u16(team(1) + 0x11E0), 55);
    // The count covers the whole test. It was 0 before, so the two apply calls together reorganise
    // the side once.
    EXPECT_EQ(reorganise.call_count(), 1u);
}

} // namespace
