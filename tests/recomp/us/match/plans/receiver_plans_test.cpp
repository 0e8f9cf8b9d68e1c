// The receiver and turn plans: the pass decision with its ordered-pass conjunction, the receiver
// plan's bookkeeping, the alternation of the turn plan, the turn counts' limits and the plan
// point kept ahead of the holder.
#include <gtest/gtest.h>

#include "plans_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace plans_test;

// Runs the receiver and turn plan routines on a scripted match and checks what they leave in the
// plan record, the figure and the call log. The fixture puts side 0's ball holder in slot 9 and
// its planned partner in slot 7, and answers neighbouring routines from fields that a test sets
// before the run. Calls build up in the log across runs, so a test drains it with take() before it
// compares a later run.
constexpr uint32_t ring_index = us::match::ram::pass_ring_index.addr;
constexpr uint32_t samples = us::match::ram::pass_samples;
constexpr uint32_t alternation = ::us::match::ram::move_repeat_count.addr;

class ReceiverPlans : public PlansTest {
protected:
    ReceiverPlans() {
        logged(fn::record_pass_sample, "record");
        logged(fn::is_pass_history_repeating, "repeating", [this](recomp_context*) { return repeating; });
        logged(fn::classify_point_in_team_area, "area", [this](recomp_context*) { return outside; });
        logged(fn::compute_player_rating, "rating", [this](recomp_context*) { return rating; });
        logged(fn::is_recent_passer, "recent", [this](recomp_context*) { return recent; });
        logged(fn::roll_player_skill, "skill", [this](recomp_context*) { return skill; });
        logged(fn::func_8024ED6C_ovl_4A9360, "choice");
        logged(fn::get_preferred_side, "foot");
        logged(fn::compute_kick_power, "step angle", [](recomp_context* ctx) {
            ctx->f0.fl = 0.1f;
            return 0u;
        });
        match.give_ball(0, 9);
        place_forward(0, 9, 20.0f, 100.0f);
        place_forward(0, 7, -40.0f, 200.0f);
        fig(0, 7).ball_bearing() = 0.6f;
        // The partner is stored as an address, and 0 stands for no partner. Its ball bearing of
        // 0.6 is the direction the holder is later expected to take.
        plan(0).plan_partner() = fig(0, 7).addr();
    }
    us::match_figure f() const { return fig(0, 9); }
    us::match_figure mate() const { return fig(0, 7); }

    uint32_t repeating = 0, outside = 1, rating = 200, recent = 0, skill = 0;
};

// With the area answer 0 the run ends after three calls, so no roll is scripted. The old plan
// flags 0x3 are gone and only 0x10000 and 0x800 remain; the order bit 0x80000 stays clear, yet the
// routine still returns 4.
TEST_F(ReceiverPlans, APartnerInsideTheTeamAreaIsNeverOrdered) {
    outside = 0;
    plan(0).plan_flags() = 0x3u;
    EXPECT_EQ(run(fn::try_pass_to_planned_receiver, f().addr()), 4u);
    EXPECT_EQ(calls.take(), (Log{"record", "repeating", "area"}));
    EXPECT_EQ(plan(0).plan_flags(), 0x10000u | 0x800u);
    EXPECT_EQ(f().direction(), 0.6f);
    EXPECT_EQ(f().control_flags() & 0x4, 0x4);
    // A repeated pass goes no further; no partner gives 0 at once.
    repeating = 1;
    EXPECT_EQ(run(fn::try_pass_to_planned_receiver, f().addr()), 0u);
    plan(0).plan_partner() = 0u;
    calls.take();
    EXPECT_EQ(run(fn::try_pass_to_planned_receiver, f().addr()), 0u);
    EXPECT_EQ(calls.take(), Log{});
}

TEST_F(ReceiverPlans, TheOrderedPassConjunction) {
    put_u16(us::match::ram::pass_roll_ranges.addr + 2 * MatchState::default_team_level, 20);
    struct Row {
        const char* name;
        uint32_t draw, rating, state_bits, recent, clear, lcg, setting, skill, style;
        int16_t depth;
        bool ordered;
    };
    // Each row departs from the first in the inputs its name gives. Some pairs sit on a limit: a
    // depth of -101 needs no setting roll while -100 does, and a skill answer of 1 needs the trait
    // answer 1, as 2 is nonzero and still fails.
    const Row rows[] = {
        {"all hold", 50, 60, 0, 0, 0, 9, 0, 0, 0, -101, true},
        {"the roll fails", 60, 60, 0, 0, 0, 9, 0, 0, 0, -101, false},
        {"a pass state bit", 50, 60, 0x8, 0, 0, 9, 0, 0, 0, -101, false},
        {"a recent partner", 50, 60, 0, 1, 0, 9, 0, 0, 0, -101, false},
        {"a free partner with an odd lcg", 50, 60, 0, 0, 1, 1, 0, 0, 0, -101, true},
        {"a free partner with an even lcg", 50, 60, 0, 0, 1, 2, 0, 0, 0, -101, false},
        {"ahead of -101 with the setting roll", 50, 60, 0, 0, 0, 9, 1, 0, 0, -100, true},
        {"ahead of -101 without it", 50, 60, 0, 0, 0, 9, 0, 0, 0, -100, false},
        {"skilled with the partner's trait", 50, 60, 0, 0, 0, 9, 0, 1, 1, -101, true},
        {"skilled without it", 50, 60, 0, 0, 0, 9, 0, 1, 2, -101, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.script_draws({row.draw});
        rating = row.rating;
        put_u32(state_flags_b, row.state_bits);
        recent = row.recent;
        clear = row.clear;
        // The linear draw is expected only for a free partner. In the other rows the queue is
        // empty, so a stray draw fails in the fixture.
        if (row.clear != 0) {
            script_lcg({row.lcg});
        }
        setting = row.setting;
        skill = row.skill;
        style = row.style;
        match.side(0).ball_forward_z() = row.depth;
        plan(0).plan_flags() = 0u;
        EXPECT_EQ(run(fn::try_pass_to_planned_receiver, f().addr()), 4u);
        EXPECT_EQ((plan(0).plan_flags() & 0x80000u) != 0, row.ordered);
        lcg_values.clear();
    }
}

TEST_F(ReceiverPlans, ModeOneAlwaysPlansTheRunAfterTheBookkeeping) {
    const us::control_record c(rdram, f().control(), "test");
    put_u8(ring_index, 2);
    // Samples are 12 bytes each, so this is byte 9 of entry 2, the one the ring index selects. The
    // run must add 0x80 and keep the rest: 0x05 becomes 0x85.
    put_u8(samples + 12 * 2 + 9, 0x05);
    c.held() = 0x30;
    c.held_copy() = 0x30;
    put_u16(::us::match::ram::dribble_counter.addr, 9);
    // Starting from all ones shows which bits are cleared: of the mask tested below, 0x00110013
    // goes and 0x20000000 is left.
    plan(0).plan_flags() = 0xFFFFFFFFu;
    match.script_draws({0});
    EXPECT_EQ(run(fn::update_receiver_plan, f().addr(), 1u), 0x4000u);
    EXPECT_EQ(cur(0).code(), 43);
    EXPECT_EQ(plan(0).plan_flags() & 0x20110013u, 0x20000000u); // the run sets 0x20000000 again
    EXPECT_EQ(u8(samples + 12 * 2 + 9), 0x85);
    EXPECT_EQ(c.held(), 0);
    EXPECT_EQ(c.held_copy(), 0);
    EXPECT_EQ(u16(::us::match::ram::dribble_counter.addr), 0);
    EXPECT_EQ(f().direction(), 0.6f);
    EXPECT_EQ(bounded_distance, 20.0f);
}

TEST_F(ReceiverPlans, TheTurnPlanAlternatesWithStageOne) {
    put_u16(alternation, 0);
    plan(0).plan_stage() = 1;
    // The turn plan's offset draws from the linear generator.
    const Log turn = {"foot", "lcg", "wrap", "bounded point"};
    const Log expected[] = {{"choice"}, turn, {"choice"}, turn};
    for (const Log& want : expected) {
        cur(0).code() = 0;
        // Only the turn branch draws, so the value is scripted for it alone and must be used up by
        // the end of the pass.
        if (want == turn) {
            script_lcg({0});
        }
        calls.take();
        run(fn::alternate_turn_plan, f().addr());
        EXPECT_EQ(calls.take(), want);
        EXPECT_EQ(cur(0).code(), want == turn ? 44 : 0);
        EXPECT_TRUE(lcg_values.empty());
    }
    // Another stage always chooses afresh.
    plan(0).plan_stage() = 0;
    for (int i = 0; i < 2; i++) {
        calls.take();
        run(fn::alternate_turn_plan, f().addr());
        EXPECT_EQ(calls.take(), Log{"choice"});
    }
}

TEST_F(ReceiverPlans, TurnCountsStayWithinTheirLimits) {
    struct Row {
        uint32_t rating;
        int32_t base;
        uint32_t draw;
        uint16_t count;
    };
    // base + 3 + the draw + (rating - 70) / 5 rounding towards zero, within 0..40.
    const Row rows[] = {{255, 10, 3, 40}, {70, 0, 0, 3}, {0, -10, 0, 0}, {66, 0, 1, 4}, {100, 20, 3, 32}};
    // Rating 66 shows the rounding: -4 / 5 gives 0, so the count is 0 + 3 + 1 = 4, where rounding
    // down would give 3. Rating 255 gives 10 + 3 + 3 + 37 = 53, held to 40, and rating 0 gives
    // -21, raised to 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rating);
        rating = row.rating;
        match.script_draws({row.draw});
        run(fn::set_turn_plan, f().addr(), row.base);
        EXPECT_EQ(plan(0).turn_count(), row.count);
        EXPECT_EQ(plan(0).plan_flags() & 1u, 1u);
    }
    // The turn towards space narrows it to 1..4.
    logged(fn::pick_teammate_aiming_into_rect, "support");
    logged(fn::compute_kick_step_count, "steps", [](recomp_context*) { return 3u; });
    for (const auto& [r, expected] : {std::pair{255u, uint16_t{4}}, std::pair{0u, uint16_t{1}}}) {
        rating = r;
        match.script_draws({10, 0});
        EXPECT_EQ(run(fn::plan_turn_towards_space, f().addr()), 1u);
        EXPECT_EQ(plan(0).turn_count(), expected);
        EXPECT_EQ(plan(0).plan_steps(), 3);
    }
}

TEST_F(ReceiverPlans, ThePlanPointIsKeptAheadOnlyNearTheMiddle) {
    struct Row {
        uint32_t side;
        float z;
        int16_t point, kept;
    };
    // A point up to 5 behind the holder stays, and one further back moves to 10 ahead: with the
    // holder at 100, 95 stays and 94 becomes 110. With the holder past 450 the point is left
    // alone, while 450 itself still counts. Side 1 mirrors the signs.
    const Row rows[] = {
        {0, 100.0f, 94, 110},    {0, 100.0f, 95, 95},    {0, 451.0f, 0, 0},  {0, 450.0f, 0, 460},
        {1, -100.0f, -94, -110}, {1, -100.0f, -95, -95}, {1, -460.0f, 0, 0}, {1, -450.0f, 0, -460},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.side << " " << row.z);
        match.place(row.side, 9, 0.0f, row.z);
        cur(row.side).point_z() = row.point;
        run(fn::keep_plan_z_ahead, fig(row.side, 9).addr(), match.side(row.side).addr());
        EXPECT_EQ(cur(row.side).point_z(), row.kept);
    }
}

} // namespace
