// The ball-holder decision, stage by stage: every neighbour recorded in one log, so each row
// shows which stage made the plan and which draws and rolls came before it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "tactics_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace tactics_test;

// Runs the real decision routine with its neighbours replaced by stubs that append their name to
// one shared log and hand back a prepared answer. A test sets the answers and the match state,
// calls decide() and compares the log with the expected order. The stubs write nothing but the log
// and the return register, so a plan field asserted after a run was not filled in by them.
class HolderDecision : public TacticsTest {
protected:
    HolderDecision() {
        // Read through this at call time, so a test can change bits between two decide() calls.
        logged(fn::next_lfsr16, "lfsr", [this](recomp_context*) { return bits; });
        logged(fn::cancel_saved_plan, "cancel");
        logged(fn::get_onside_option, "onside");
        logged(fn::next_lcg_random, "lcg", [](recomp_context*) { return 1u; });
        logged(fn::roll_team_setting_chance, "roll", [this](recomp_context* ctx) {
            const uint32_t shift = static_cast<uint32_t>(ctx->r5);
            calls.note("field " + std::to_string(shift));
            // Indexing creates an empty queue for a field that no test scripted, and an empty
            // queue answers 0, a failed roll. With rolls[3] = {1, 1} the first two rolls of field
            // 3 succeed and a third would fail.
            std::deque<uint32_t>& q = rolls[shift];
            const uint32_t v = q.empty() ? 0 : q.front();
            if (!q.empty()) {
                q.pop_front();
            }
            return v;
        });
        // The answer 0 puts the point inside the area; the default of 1 keeps the area pass out of
        // the other tests.
        logged(fn::classify_point_against_side_rect, "side rect", [this](recomp_context*) { return outside_area; });
        logged(fn::pick_teammate_aiming_into_rect, "aiming", [this](recomp_context*) { return aiming; });
        logged(fn::plan_pass_or_hold, "pass or hold");
        logged(fn::find_near_pass_target, "near target", [this](recomp_context*) { return mate(); });
        // Succeeds only when a receiver arrives as second argument, so a lost result of the
        // near-target search would show up as a failed through ball.
        logged(fn::plan_through_pass, "through", [](recomp_context* ctx) { return ctx->r5 != 0 ? 1u : 0u; });
        logged(fn::select_teammate_by_options, "select", [this](recomp_context*) { return selected; });
        logged(fn::test_player_data_mask, "data mask", [this](recomp_context*) { return skilled; });
        logged(fn::place_record_point_ahead_of_figure, "point");
        logged(fn::plan_look_for_pass, "long ball");
        logged(fn::pick_from_option_table, "pick");
        logged(fn::plan_direct_pass, "direct");
        logged(fn::plan_forward_pass, "forward");
        logged(fn::set_pass_from_option_table, "pass", [this](recomp_context* ctx) {
            // The table is logged as a decimal offset from 0x801F3000: 0x801F3130 appears as
            // "table 304".
            calls.note("table " + std::to_string(static_cast<uint32_t>(ctx->r5) - 0x801F3000));
            const auto it = tables.find(static_cast<uint32_t>(ctx->r5));
            return it == tables.end() ? 0u : it->second;
        });
        logged(fn::is_recent_passer, "recent");
        logged(fn::roll_strategy_option, "strategy option");
        logged(fn::get_strategy_pass_options, "strategy options");
        logged(fn::try_pass_by_ball_line, "by line");
        logged(fn::maybe_plan_through_run, "through run");
        logged(fn::roll_team_attack_chance, "attack");
        logged(fn::roll_pass_skill, "skill", [this](recomp_context*) { return skill; });
        logged(fn::roll_strategy_chance_b, "chance b");
        logged(fn::try_pass_deep_tables, "deep");
        logged(fn::roll_strategy_table_chance, "table chance");
        logged(fn::is_clear_of_figures_within, "clear", [](recomp_context*) { return 1u; });
        // The holder in midfield, the ball at its feet; nothing of the later stages applies.
        match.give_ball(0, 9);
        put_u8(f().position_record() + 5, 11);
        match.side(0).team_mode() = 1;
        match.side(1).last_line() = -400;
        bits = 0x0180;
    }
    // Logs the bare name, without arguments, and puts the answer into r2. The sign extension
    // matters for figure addresses: the recompiled code keeps 32-bit values sign-extended in
    // 64-bit registers.
    void logged(recomp::fn_addr routine, std::string name, std::function<uint32_t(recomp_context*)> answer = {}) {
        calls.add_with_args(routine, std::move(name), 0, 0, [answer = std::move(answer)](recomp_context* ctx) {
            ctx->r2 = answer ? recomp::sext64(answer(ctx)) : 0;
        });
    }
    us::match_figure f() const { return fig(0, 9); }
    uint32_t mate() const { return fig(0, 7).addr(); }
    uint32_t decide(uint32_t flags) {
        // Drops whatever an earlier run left in the log, so a later take() sees this decision
        // alone.
        calls.take();
        return run(fn::func_801EF3D8_ovl_29F940, f().addr(), flags);
    }

    // aiming and selected hold a figure's address, or 0 for no teammate found; skilled and skill
    // are plain yes or no answers.
    uint32_t bits = 0, outside_area = 1, aiming = 0, selected = 0, skilled = 0, skill = 0;
    std::map<uint32_t, std::deque<uint32_t>> rolls;
    // Keyed by the full table address; the value is the receiver that table yields, and a missing
    // table yields none.
    std::map<uint32_t, uint32_t> tables;
};

using Log = std::vector<std::string>;
// The entries with which the full-log expectations begin. A roll leaves two entries, its name and
// the field it was asked for.
const Log opening = {"lfsr", "cancel", "onside", "roll", "field 3"};

// Takes head by value, so the shared opening stays unchanged.
Log with(Log head, const Log& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(HolderDecision, TheAreaPassComesBeforeAnyLaterRoll) {
    outside_area = 0;
    aiming = mate();
    // One success for the roll in the opening and one for the second roll of field 3, which is
    // followed by the lcg draw. In the second run the queue is empty, the opening roll fails, and
    // both the second roll and the draw disappear from the log.
    rolls[3] = {1, 1};
    EXPECT_EQ(decide(0), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"roll", "field 3", "lcg", "side rect", "aiming", "pass or hold"}));
    EXPECT_EQ(f().arrival_radius(), 10.0f);
    EXPECT_EQ(plan(0).current().speed_factor(), 2.28f);
    // Without a mate aiming into the area the through-ball roll follows.
    aiming = 0;
    decide(0);
    const Log log = calls.take();
    EXPECT_EQ(Log(log.begin(), log.begin() + 9), with(opening, {"side rect", "aiming", "roll", "field 21"}));
}

TEST_F(HolderDecision, TheThroughBallOfStrategy2WaitsForBits7And8) {
    match.side(0).team_mode() = 2;
    match.place(0, 9, 0.0f, 100.0f);
    match.side(0).ball_forward_z() = 100;
    match.side(1).last_line() = -300; // the opponents' line at 300
    put_f32(MatchState::team(1) + 0x7B0, -200.0f); // room 100
    bits = 0x0000;
    EXPECT_EQ(decide(0), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"side rect", "roll", "field 21", "near target", "through"}));
    // Bit 8 alone is enough to skip the stage. The field 21 roll answers 0 in both runs, so the
    // difference comes from bits.
    bits = 0x0100;
    decide(0);
    const Log log = calls.take();
    // Entries 0 to 4 are the opening, 5 is the side rect and 6 to 7 the field 21 roll; entry 8 is
    // the first call after the skipped through ball.
    EXPECT_EQ(log.at(8), "data mask");
}

TEST_F(HolderDecision, TheSkilledLongPassAt251UsesTheHoldersOwnAngle) {
    skilled = 1;
    selected = mate();
    match.side(0).ball_forward_z() = 251;
    f().target_angle() = 0.5f;
    EXPECT_EQ(decide(0), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"side rect", "roll", "field 21", "data mask", "select", "point"}));
    EXPECT_EQ(plan(0).current().code(), 18);
    EXPECT_EQ(plan(0).current().count(), 1);
    EXPECT_EQ(plan(0).plan_partner(), mate());
}

TEST_F(HolderDecision, LongBallAndDirectPass) {
    match.side(0).ball_forward_z() = 300;
    match.give_ball(0, 9);
    ball().pos_x() = 252.0f;
    bits = 0x0181;
    rolls[9] = {1};
    // The first 0 answers the roll in the opening, the second the later roll of field 3 just
    // before the long ball. The long-ball stub itself answers 0, yet the decision returns 1.
    rolls[3] = {0, 0};
    EXPECT_EQ(decide(0), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"side rect", "roll", "field 21", "data mask", "roll", "field 9", "roll", "field 3",
                                           "long ball"}));
}

TEST_F(HolderDecision, ARoleOf11GoesStraightToTheFallback) {
    match.side(0).ball_forward_z() = 0;
    // Table 300 has no entry and fails, and the table chance answers 0; the second table, 0x130 or
    // 304, then supplies the receiver.
    tables[0x801F3130] = mate();
    EXPECT_EQ(decide(1), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"side rect", "roll", "field 21", "data mask", "roll", "field 3", "pass", "table 300",
                                           "table chance", "pass", "table 304"}));
}

TEST_F(HolderDecision, ASkilledHolderKeepsTheBallUntilTheKickerCountReaches240) {
    skill = 1;
    tables[0x801F312C] = mate();
    match.side(0).ball_forward_z() = 0;
    // At 239 the decision stops after the skill roll and returns 0 with no pass tried; at 240 the
    // same holder goes on to table 300 and passes.
    for (const auto& [count, result] : {std::pair<uint32_t, uint32_t>{239, 0}, {240, 1}}) {
        put_u32(us::match::ram::kicker_distance.addr, count);
        EXPECT_EQ(decide(0), result);
        const Log log = calls.take();
        EXPECT_EQ(log.back(), result == 0 ? "skill" : "table 300");
    }
}

TEST_F(HolderDecision, KeeperAndBacksPassAgainstTheRecentPasser) {
    put_u8(f().position_record() + 5, 2);
    // 0x90 is the "table 144" of the log. The recent-passer stub answers 0, so the receiver found
    // in this table is kept.
    tables[0x801F3090] = mate();
    EXPECT_EQ(decide(0), 1u);
    EXPECT_EQ(calls.take(), with(opening, {"side rect", "roll", "field 21", "data mask", "roll", "field 3", "pass", "table 144",
                                           "recent"}));
}

} // namespace
