// The build-up plan makers, for a team attacking +z and one attacking -z: the run down the wing,
// the lateral reshaping by team variant, the last player behind the opponents' line, the hold
// distance, the skill roll and the forward's plan at the edges of its zones.
#include <gtest/gtest.h>

#include "plans_test.hpp"
#include <tuple>

#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace plans_test;

// The two words are what the recorded neighbours answer: last for find_last_player_behind_line,
// first_opponent for get_first_ranked_opponent. The hooks read them at call time, so a row sets
// them before its run.
class BuildUpPlans : public PlansTest {
protected:
    uint32_t last = 0, first_opponent = 0;
};

// The expected points all fit wing lines at x 311 and -311. From 300 there are 11 to go, so the
// point is 302; from 0.5 it is 311 / 5 = 62. An x of exactly 0 goes to the negative wing. From
// 320, already outside, -9 / 5 is cut to -1 and the point lies at 319, where rounding down would
// give 318.
TEST_F(BuildUpPlans, TheRunDownTheWingGoesAFifthOfTheWayOut) {
    struct Row {
        float x;
        int16_t point_x;
    };
    // A fifth of 11 (or -11) is 2 on integers, rounding towards zero.
    const Row rows[] = {{300.0f, 302}, {-300.0f, -302}, {0.5f, 62}, {0.0f, -62}, {320.0f, 319}};
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.x << " side " << s);
            match.place(s, 9, row.x, towards(s, 100.0f));
            run(fn::plan_run_down_wing, holder(s).addr());
            EXPECT_EQ(cur(s).code(), 21);
            EXPECT_EQ(cur(s).point_x(), row.point_x);
            // The point lies 30 ahead of the holder's 100 in the attacking direction, whichever
            // wing is taken.
            EXPECT_EQ(cur(s).point_z(), towards(s, 130));
            EXPECT_EQ(cur(s).count(), 0);
        }
    }
}

// Variants 9 and 10 are mirror images: 9 turns 100 into 70 and 10 turns -100 into -70. Changing
// the attacking direction mirrors them too, so 9 takes 200 to 92 for one side and -200 to -92 for
// the other. The results of variant 11 fit six tenths cut towards zero, -91 giving -54 and 5
// giving 3, the same for both sides; 12 and 0 leave x alone.
TEST_F(BuildUpPlans, TheLateralShapeByVariant) {
    struct Row {
        uint8_t variant;
        int32_t x;
        int32_t plus_z, minus_z; // the results for a team attacking +z and -z
    };
    const Row rows[] = {
        {9, 100, 70, 130},  {9, 200, 92, 150},   {9, -200, -150, -92}, {10, -100, -70, -130}, {10, -200, -92, -150},
        {10, 200, 150, 92}, {11, -91, -54, -54}, {11, 5, 3, 3},        {12, -91, -91, -91},   {0, 400, 400, 400},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << int{row.variant} << " " << row.x << " side " << s);
            match.side(s).team_mode() = row.variant;
            EXPECT_EQ(run<int32_t>(fn::shape_x_for_team, holder(s).addr(), row.x), s == 0 ? row.plus_z : row.minus_z);
        }
    }
}

TEST_F(BuildUpPlans, TheLastPlayerBehindTheLine) {
    support::FatalThrowScope fatal;
    // The figure's address arrives in r4 and the float answer goes back in f0. The sign of z is
    // turned for the second team, so both sides see the same forward distances and the
    // expectations need no case for the side.
    calls.add_with_args(fn::get_forward_position, "forward position", 0, 0, [this](recomp_context* c) {
        const us::match_figure f(rdram, static_cast<uint32_t>(c->r4), "test");
        c->f0.fl = f.pos_z() * (f.team() == MatchState::team(0) ? 1.0f : -1.0f);
    });
    for (const uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(s);
        const us::team_record t = match.side(s);
        match.side(1 - s).last_line() = -300; // our line at 300
        // Rearmost first: slots 2, 5, 9 at forward 100, 250, 350.
        const uint32_t slots[] = {2, 5, 9};
        const float forwards[] = {100.0f, 250.0f, 350.0f};
        for (uint32_t n = 0; n < 3; n++) {
            // A list entry is 8 bytes with the slot number in its first halfword.
            // position_list_last is the index of the last entry, not a count, so three entries
            // need 2 there.
            put_u16(t.position_list() + 8 * n, static_cast<uint16_t>(slots[n]));
            match.place(s, slots[n], 0.0f, towards(s, forwards[n]));
        }
        t.position_list_last() = 2;
        // The furthest forward of those still short of the line is wanted: at 300 the 250 of slot
        // 5 qualifies and the 350 of slot 9 does not.
        EXPECT_EQ(run(fn::find_last_player_behind_line, t.addr()), fig(s, 5).addr());
        match.side(1 - s).last_line() = -250; // level is not behind
        EXPECT_EQ(run(fn::find_last_player_behind_line, t.addr()), fig(s, 2).addr());
        match.side(1 - s).last_line() = -100;
        EXPECT_EQ(run(fn::find_last_player_behind_line, t.addr()), 0u);
        // An empty list reads nothing; no teammate means none in line either.
        t.position_list_last() = 0xFF;
        // The log already holds the forward positions read above, so it must be emptied for the
        // check below to show that neither call read one. The ball depth of 250 gets
        // has_forward_teammate_in_line past its own limit of 180, so its 0 comes from the empty
        // list.
        calls.take();
        EXPECT_EQ(run(fn::find_last_player_behind_line, t.addr()), 0u);
        match.side(s).ball_forward_z() = 250;
        EXPECT_EQ(run(fn::has_forward_teammate_in_line, holder(s).addr()), 0u);
        EXPECT_EQ(calls.take(), Log{});
        t.position_list_last() = 11;
        EXPECT_FATAL(run(fn::find_last_player_behind_line, t.addr()), 1, "find_last_player_behind_line");
        t.position_list_last() = 10;
        // A slot number of 0xFFFF in the entry at the last index is fatal as well, with the same
        // function named in the message.
        put_u16(t.position_list() + 8 * 10, 0xFFFF);
        match.side(1 - s).last_line() = -600;
        EXPECT_FATAL(run(fn::find_last_player_behind_line, t.addr()), 1, "find_last_player_behind_line");
    }
}

// The limits are strict: the ball deeper than 180, the teammate more than 60 and less than 100
// from the ball, the bearings less than 0.5 apart. 1.5 and 1.0 are exact in binary, so their
// difference meets the limit exactly and that row does test equality.
TEST_F(BuildUpPlans, ATeammateInLine) {
    logged(fn::find_last_player_behind_line, "last", [this](recomp_context*) { return last; });
    put_f64(us::match::ram::teammate_in_line_angle.addr, 0.5);
    struct Row {
        const char* name;
        uint32_t slot;
        int16_t depth;
        float distance, bearing;
        uint32_t result;
    };
    const Row rows[] = {
        {"in line", 7, 181, 60.5f, 1.4f, 1},     {"the holder itself", 9, 181, 60.5f, 1.4f, 0},
        {"ball at 180", 7, 180, 60.5f, 1.4f, 0}, {"at 60", 7, 181, 60.0f, 1.4f, 0},
        {"at 100", 7, 181, 100.0f, 1.4f, 0},     {"angle 0.5 off", 7, 181, 70.0f, 1.5f, 0},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            last = fig(s, row.slot).addr();
            match.side(s).ball_forward_z() = row.depth;
            holder(s).ball_bearing() = 1.0f;
            fig(s, 7).ball_distance() = row.distance;
            fig(s, 7).ball_bearing() = row.bearing;
            EXPECT_EQ(run(fn::has_forward_teammate_in_line, holder(s).addr()), row.result);
        }
    }
}

// The short hold needs bit 0x400000, an odd linear draw, and either the setting or a ball depth of
// 245 or more; it gives 3 instead of 11. Being clear of opponents adds 16, and the rating 10 more
// while set_piece_side is 0: 11 + 16 + 10 = 37. The trait adds 16 alone.
TEST_F(BuildUpPlans, TheHoldAlwaysClearsItsShortBit) {
    struct Row {
        const char* name;
        uint32_t flags;
        uint32_t lcg;
        int16_t depth;
        uint32_t setting, clear, style;
        uint16_t set_piece_side;
        float distance;
    };
    // Base 0 + 4 + the draw 7 = 11.
    const Row rows[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 11.0f},
        {"short bit, lcg even", 0x400000, 2, 300, 1, 0, 0, 0, 11.0f},
        {"short bit, far up", 0x400000, 1, 245, 0, 0, 0, 0, 3.0f},
        {"short bit, before 245 without the roll", 0x400000, 1, 244, 0, 0, 0, 0, 11.0f},
        {"short bit with the roll", 0x400000, 1, 0, 1, 0, 0, 0, 3.0f},
        {"clear of opponents: 16 and the rating", 0, 0, 0, 0, 1, 0, 0, 37.0f},
        {"clear of opponents off the halfword", 0, 0, 0, 0, 1, 0, 1, 27.0f},
        {"the trait", 0, 0, 0, 0, 0, 1, 0, 27.0f},
    };
    put_u16(us::match::ram::hold_distance_ranges.addr + 2 * MatchState::default_team_level, 20);
    put_f64(us::match::ram::hold_direction_turn.addr, 0.125);
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            // Rating byte +0x27 of 90 gives (90 - 50) >> 2 = 10.
            put_u8(holder(s).player() + 0x27, 90);
            // The angle is read from the other side's record. 1.0 plus the turn of 0.125 is exact
            // in a float, so the check can ask for equality.
            match.side(1 - s).reference_ball_angle() = 1.0f;
            match.side(s).ball_forward_z() = row.depth;
            match.side(s).set_piece_side() = row.set_piece_side;
            // Bit 0x1 rides along: the flags must end as exactly 0x1, so clearing the short bit
            // may touch no other.
            plan(s).plan_flags() = row.flags | 0x1u;
            setting = row.setting;
            clear = row.clear;
            style = row.style;
            match.script_draws({7});
            // With the short bit set the linear draw is used up even at depth 244, where the hold
            // stays long. Without the bit no draw is made, so none is scripted.
            if (row.flags != 0) {
                script_lcg({row.lcg});
            }
            run(fn::plan_hold_ball, holder(s).addr(), 0);
            EXPECT_EQ(plan(s).plan_flags(), 0x1u);
            EXPECT_EQ(bounded_distance, row.distance);
            EXPECT_EQ(bounded_angle, 1.125f);
            EXPECT_EQ(cur(s).code(), 10);
            EXPECT_EQ(cur(s).speed_factor(), 2.28f);
            EXPECT_EQ(plan(s).plan_stage(), 0);
            EXPECT_TRUE(lcg_values.empty());
        }
    }
}

// The rows fit a test of the draw's low three bits against k - 1. For 8 the limit is 7, so 6
// passes and 7 fails; for 9 it is 8, so even 0xFF, whose low bits are 7, passes. With 0 no draw
// can succeed.
TEST_F(BuildUpPlans, TheSkillRoll) {
    for (const auto& [k, draw, result] : std::initializer_list<std::tuple<uint32_t, uint32_t, uint32_t>>{
             {0, 0, 0}, {2, 0, 1}, {2, 1, 0}, {8, 6, 1}, {8, 7, 0}, {9, 0xFF, 1}}) {
        data = k;
        script_lcg({draw});
        EXPECT_EQ(run(fn::roll_player_skill, holder(0).addr()), result) << k << " " << draw;
    }
}

TEST_F(BuildUpPlans, TheForwardAtTheEdgesOfItsZones) {
    logged(fn::get_onside_option, "onside");
    logged(fn::get_first_ranked_opponent, "first", [this](recomp_context*) { return first_opponent; });
    logged(fn::plan_run_down_wing, "wing");
    logged(fn::plan_deep_attack, "deep");
    logged(fn::plan_cut_in, "cut in");
    logged(fn::plan_look_for_pass, "look");
    logged(fn::plan_hold_ball, "hold");
    logged(fn::select_teammate_by_options, "select");
    logged(fn::roll_strategy_chance_b, "variant");
    // The wing plan is made before the zone decides anything, so a row lists just the calls that
    // come after these four.
    const Log opening = {"onside", "hook", "first", "wing"};
    const auto with = [&](const Log& tail) {
        Log l = opening;
        l.insert(l.end(), tail.begin(), tail.end());
        return l;
    };
    struct Row {
        int16_t c;
        uint32_t data, clear, setting, lcg;
        Log log;
    };
    // At 344 the deep attack is chosen outright. At 343 and 264 the data mask is asked first, then
    // clear or the setting and an odd linear draw lead to cutting in, looking for a pass or the
    // deep attack. At 99 the wing plan is made a second time and a teammate selected; at -1
    // nothing follows.
    const Row rows[] = {
        {344, 0, 0, 0, 0, {"deep"}},
        {343, 0, 0, 0, 0, {"data mask", "setting", "deep"}},
        {343, 1, 1, 0, 0, {"data mask", "clear", "cut in"}},
        {264, 0, 0, 1, 1, {"data mask", "setting", "lcg", "look"}},
        {-1, 0, 0, 0, 0, {}},
        {99, 0, 0, 0, 0, {"wing", "select"}},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.c << " side " << s);
            const uint32_t other = 1 - s;
            first_opponent = fig(other, 3).addr();
            fig(other, 3).ball_distance() = 50.0f;
            set_holder(s, 20.0f, 100.0f);
            match.side(s).ball_forward_z() = row.c;
            // With entries of 8 bytes, +20 is the float at offset 4 of the third entry.
            put_f32(match.side(other).position_list() + 20, -400.0f);
            data = row.data;
            clear = row.clear;
            setting = row.setting;
            // The linear draw is used only when the setting opens the roll inside this zone.
            // Scripting it for other rows would leave a value over and fail the check for an empty
            // script.
            if (row.c >= 264 && row.c < 344 && row.setting != 0) {
                script_lcg({row.lcg});
            }
            holder(s).random_bits() = 0;
            calls.take();
            run(fn::plan_forward_play, holder(s).addr());
            EXPECT_EQ(calls.take(), with(row.log));
            EXPECT_TRUE(lcg_values.empty());
            if (row.c >= 100) {
                EXPECT_EQ(cur(s).point_x(), static_cast<int16_t>(towards(s, 291)));
            }
        }
    }
}

} // namespace
