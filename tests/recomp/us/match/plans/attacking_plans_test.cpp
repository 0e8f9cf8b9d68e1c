// The attacking and pressure plan makers, each case for a team attacking +z and one attacking
// -z: the pass under pressure, the attacking zone by its thresholds, the cut-in's limits, the
// drive into the box, the goal mouth, the deep attack and the shot checks.
#include <gtest/gtest.h>

#include "plans_test.hpp"
#include "support/fatal.hpp"

namespace {

using namespace plans_test;

// Runs each plan maker on a prepared match and checks its result and the plan it leaves: code,
// point, speed, flags and arrival radius. Helper routines are replaced by logged stubs, so the
// call log shows which path was taken, and random draws are scripted so that points come out
// exact. Tables give positions in the attacking team's own direction and towards() turns them for
// the side, which lets one table serve both. Match state carries over between rows, so a loop must
// set again whatever the next run reads or adds to.
class AttackingPlans : public PlansTest {
protected:
    AttackingPlans() {
        logged(fn::roll_strategy_chance_b, "variant");
        // The stub reads the member when it is called, so a row can change the answer without
        // registering the stub again.
        logged(fn::get_preferred_side, "foot", [this](recomp_context*) { return foot; });
        for (uint32_t s = 0; s < 2; s++) {
            match.side(s).ball_forward_z() = 0;
        }
    }
    // The opponents' n-th rearmost player at `forward` in side s's forward coordinate.
    void opponents_rear(uint32_t s, uint32_t n, float forward) {
        // An entry is eight bytes with the depth at +4. The opponents' list is kept in their own
        // direction, hence the minus: n = 2 and forward 150 stores -150 at offset 20.
        put_f32(match.side(1 - s).position_list() + 8 * n + 4, -forward);
    }

    // Answers for stubs that individual tests register; they are read at the moment of the call.
    uint32_t foot = 1, receiver = 0, in_area = 0, free_run = 0;
    float to_line = 0.0f;
};

TEST_F(AttackingPlans, ThePassUnderPressure) {
    // The reference is kept because the arguments of the first call are checked after the loops.
    auto& pass = logged(fn::set_pass_from_option_table, "pass", [this](recomp_context*) { return receiver; });
    logged(fn::set_plan_at_figure, "at figure");
    struct Row {
        const char* name;
        int16_t pressed;
        int16_t depth;
        float nearest;
        uint32_t receiver;
        uint32_t result;
        Log log;
    };
    // The pairs of rows fix the limits: the ball must be at -345 or deeper and the nearest
    // opponent closer than 70. With no receiver the maker still returns 1, but falls back to the
    // plan at the figure.
    const Row rows[] = {
        {"a receiver", 1, -345, 69.9f, 1, 1, {"pass"}}, {"no receiver", 1, -400, 10.0f, 0, 1, {"pass", "at figure"}},
        {"ball at -344", 1, -344, 10.0f, 1, 0, {}},     {"nearest at 70", 1, -345, 70.0f, 1, 0, {}},
        {"no pressure", 0, -345, 10.0f, 1, 0, {}},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            // Pressure is read from the other side's data: its second possession and its distance
            // list.
            match.side(1 - s).second_possession() = row.pressed;
            match.side(s).ball_forward_z() = row.depth;
            put_f32(match.side(1 - s).distance_list() + 4, row.nearest);
            // The stub has to return a figure's address, or 0 for nobody, so the row's 1 is turned
            // into player 7 of the same side.
            receiver = row.receiver != 0 ? fig(s, 7).addr() : 0;
            plan(s).plan_flags() = 0u;
            calls.take();
            EXPECT_EQ(run(fn::try_pass_under_pressure, holder(s).addr()), row.result);
            EXPECT_EQ(calls.take(), row.log);
            // The flag marks a pass that found its receiver; the fallback also returns 1 but must
            // leave the flags at 0.
            EXPECT_EQ(plan(s).plan_flags(), row.result != 0 && row.receiver != 0 ? 0x80000u : 0u);
        }
    }
    // The front call is the first row of side 0, so its holder is the one expected. The stub's own
    // record is separate from the log that calls.take() empties.
    EXPECT_EQ((pass.calls().front().args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()),
              std::make_tuple(holder(0).addr(), 0x801F312Cu, 1u, 1u, 0x5900u));
}

TEST_F(AttackingPlans, TheAttackingZoneStartsAt100) {
    for (const uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(s);
        set_holder(s, 30.0f, 100.0f);
        holder(s).top_speed_with_ball() = 3.5f;
        data = 1;
        for (const int16_t c : {int16_t{99}, int16_t{100}}) {
            match.side(s).ball_forward_z() = c;
            // Leaves room of 50 ahead of the ball, so that at 100 only the depth decides whether a
            // plan is made.
            opponents_rear(s, 2, c + 50.0f);
            plan(s).plan_flags() = 0u;
            cur(s).code() = 0;
            calls.take();
            // Below the zone no draw may be taken. At 100 the cut-in uses two, and the check of
            // draws_left() below catches one left over.
            match.script_draws(c < 100 ? std::initializer_list<uint32_t>{} : std::initializer_list<uint32_t>{0, 0});
            EXPECT_EQ(run(fn::try_attacking_zone_plan, holder(s).addr()), c < 100 ? 0u : 1u);
            EXPECT_EQ(calls.take(), c < 100 ? Log{} : Log{"data mask"});
            if (c >= 100) {
                // The cut-in of depth 250 towards the holder's side of the middle.
                EXPECT_EQ(cur(s).code(), 3);
                // With both draws 0 the depth is 250 + 20 = 270 and the lateral point is 30 - 20 =
                // 10.
                EXPECT_EQ(cur(s).point_z(), towards(s, 270));
                EXPECT_EQ(cur(s).point_x(), towards(s, 10));
                EXPECT_EQ(cur(s).speed_factor(), 3.5f);
                // Here plan_cut_in really runs and adds 0x10000000. The next test replaces it with
                // a stub and sees only the 0x4000 of the zone plan.
                EXPECT_EQ(plan(s).plan_flags(), 0x10004000u);
            }
            EXPECT_EQ(match.draws_left(), 0u);
        }
    }
}

TEST_F(AttackingPlans, TheAttackingZoneDeepAndForTheReceiver) {
    logged(fn::plan_shot_at_goal, "shot");
    logged(fn::plan_cut_in, "cut in");
    logged(fn::plan_drive_into_box, "drive");
    logged(fn::plan_deep_attack, "deep");
    logged(fn::is_goalward_run_free, "free", [this](recomp_context*) { return free_run; });
    logged(fn::classify_point_against_side_rect, "in area", [this](recomp_context*) { return in_area; });
    // c is the ball's depth, second the depth of opponent entry 1, and room the distance from the
    // ball to opponent entry 2. The data, in_area and free_run columns are the stubs' answers.
    struct Row {
        const char* name;
        int16_t c;
        float room;
        bool receiver;
        float x, second;
        uint32_t data, in_area, keeper_flags, free_run;
        float keeper_x, reference_distance;
        uint32_t result, flags;
        Log log;
    };
    // The first rows that fit decide the path. Room of 50 at depth 300 asks the data mask, and a
    // refusal ends there without any shot check. Room of 40 goes to the shot checks instead, where
    // a distance of 149 or a keeper 36 to the side shoots, while 150 with 35.9 does not. Before
    // 250 there are no shot checks, and room must exceed 40.
    const Row rows[] = {
        {"a cut-in of 344 with room",
         300,
         50.0f,
         false,
         30.0f,
         301.0f,
         1,
         0,
         0,
         0,
         0.0f,
         300.0f,
         1,
         0x4000,
         {"data mask", "cut in"}},
        {"no cut-in without the data", 300, 50.0f, false, 30.0f, 301.0f, 0, 0, 0, 0, 0.0f, 300.0f, 0, 0, {"data mask"}},
        {"past 343 the area: the keeper coming",
         344,
         50.0f,
         false,
         30.0f,
         345.0f,
         1,
         1,
         2,
         0,
         0.0f,
         300.0f,
         1,
         0x10004000,
         {"in area", "shot"}},
        {"in the area, the keeper at home",
         344,
         50.0f,
         false,
         30.0f,
         345.0f,
         1,
         1,
         0,
         0,
         0.0f,
         300.0f,
         0,
         0,
         {"in area"}},
        {"outside: the ball near the keeper",
         300,
         40.0f,
         false,
         30.0f,
         301.0f,
         1,
         0,
         0,
         0,
         0.0f,
         149.0f,
         1,
         0x10000000,
         {"in area", "shot"}},
        {"outside: the keeper off his line",
         300,
         40.0f,
         false,
         30.0f,
         301.0f,
         1,
         0,
         0,
         0,
         -36.0f,
         150.0f,
         1,
         0x10000000,
         {"in area", "shot"}},
        {"outside: no shot", 300, 40.0f, false, 30.0f, 301.0f, 1, 0, 0, 0, 35.9f, 150.0f, 0, 0, {"in area"}},
        {"before 250 the data mask of 8",
         249,
         41.0f,
         false,
         30.0f,
         250.0f,
         1,
         0,
         0,
         0,
         0.0f,
         300.0f,
         1,
         0x4000,
         {"data mask", "cut in"}},
        {"before 250 without room", 249, 40.0f, false, 30.0f, 250.0f, 1, 0, 0, 0, 0.0f, 300.0f, 0, 0, {}},
        {"the receiver drives in", 200, 0.0f, true, -199.0f, 199.0f, 0, 0, 0, 0, 0.0f, 300.0f, 1, 0, {"drive"}},
        {"the receiver level with the line: a free run at 140",
         200,
         0.0f,
         true,
         140.0f,
         200.0f,
         0,
         0,
         0,
         1,
         0.0f,
         300.0f,
         1,
         0,
         {"free", "deep"}},
        {"the receiver's run blocked goes on",
         200,
         50.0f,
         true,
         250.0f,
         199.0f,
         1,
         0,
         0,
         0,
         0.0f,
         300.0f,
         1,
         0x4000,
         {"free", "data mask", "cut in"}},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            set_holder(s, row.x, 100.0f);
            match.side(s).ball_forward_z() = row.c;
            opponents_rear(s, 1, row.second);
            opponents_rear(s, 2, row.c + row.room);
            // Comparing this word with the holder is what opens the receiver's paths; 0 makes sure
            // an earlier row's receiver does not.
            put_u32(last_receiver, row.receiver ? holder(s).addr() : 0u);
            data = row.data;
            in_area = row.in_area;
            free_run = row.free_run;
            fig(1 - s, 0).control_flags() = static_cast<uint16_t>(row.keeper_flags);
            // The keeper stands at depth 500 in the attackers' direction, so only his sideways
            // offset varies between the rows.
            match.place(1 - s, 0, towards(s, row.keeper_x), towards(s, 500.0f));
            match.side(1 - s).reference_ball_distance() = row.reference_distance;
            plan(s).plan_flags() = 0u;
            calls.take();
            EXPECT_EQ(run(fn::try_attacking_zone_plan, holder(s).addr()), row.result);
            EXPECT_EQ(calls.take(), row.log);
            EXPECT_EQ(plan(s).plan_flags(), row.flags);
        }
    }
}

// Covers the free run just inside the limit: 139.5 heads straight for the goal line, while the row
// at 140 in the test above goes to the deep attack.
TEST_F(AttackingPlans, TheReceiversRunIn) {
    logged(fn::is_goalward_run_free, "free", [](recomp_context*) { return 1u; });
    for (const uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(s);
        set_holder(s, 139.5f, 300.0f);
        match.side(s).ball_forward_z() = 300;
        // The opponent at 400 is ahead of the ball at 300, which keeps the drive into the box from
        // being chosen first.
        opponents_rear(s, 1, 400.0f);
        put_u32(last_receiver, holder(s).addr());
        holder(s).top_speed_with_ball() = 3.0f;
        EXPECT_EQ(run(fn::try_attacking_zone_plan, holder(s).addr()), 1u);
        EXPECT_EQ(holder(s).arrival_radius(), 80.0f);
        EXPECT_EQ(cur(s).code(), 3);
        EXPECT_EQ(cur(s).count(), 0);
        EXPECT_EQ(cur(s).speed_factor(), 3.0f);
        EXPECT_EQ(cur(s).point_z(), towards(s, 509));
        // The fraction is dropped towards zero on both sides: 139.5 gives 139 and -139.5 gives
        // -139.
        EXPECT_EQ(cur(s).point_x(), static_cast<int16_t>(towards(s, 139)));
        // Only this bit is compared, because the flags were not cleared before the run.
        EXPECT_EQ(plan(s).plan_flags() & 0x10000000u, 0x10000000u);
    }
}

TEST_F(AttackingPlans, TheCutInStaysAheadAndWithin200) {
    struct Row {
        float x, forward;
        int32_t depth;
        uint32_t depth_draw, lateral_draw;
        int16_t z, point_x;
    };
    // Depth is the argument plus 20 minus the first draw, but not behind the holder: 250 + 20 - 10
    // = 260. Sideways the point moves 20 plus the second draw towards the middle, 100 - 20 - 5 =
    // 75, and is held within 200: 350 - 20 = 330 becomes 200.
    const Row rows[] = {
        {350.0f, 400.0f, 344, 0, 0, 400, 200},    // 364 lies behind the holder: its own 400
        {-350.0f, 100.0f, 344, 39, 0, 325, -200}, // 344 + 20 - 39
        {100.0f, 100.0f, 250, 10, 5, 260, 75},
        {0.0f, 100.0f, 250, 10, 24, 260, 44}, // x 0 is not right of the middle
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.x << " side " << s);
            set_holder(s, row.x, row.forward);
            match.script_draws({row.depth_draw, row.lateral_draw});
            run(fn::plan_cut_in, holder(s).addr(), row.depth);
            // From exactly 0 the move goes to +x in pitch coordinates whichever way the team
            // attacks, 0 + 20 + 24 = 44, so that row is not mirrored.
            const int16_t expected_x = s == 0 || row.x == 0.0f ? row.point_x : static_cast<int16_t>(-row.point_x);
            EXPECT_EQ(cur(s).point_z(), towards(s, int32_t{row.z}));
            EXPECT_EQ(cur(s).point_x(), expected_x);
            EXPECT_EQ(cur(s).code(), 3);
            EXPECT_EQ(holder(s).arrival_radius(), 10.0f);
        }
    }
}

TEST_F(AttackingPlans, TheDriveIntoTheBoxAlwaysClearsTheLastReceiver) {
    logged(fn::aim_at_goal_mouth, "goal mouth");
    struct Row {
        const char* name;
        bool receiver;
        uint32_t flags;
        float x, forward;
        std::initializer_list<uint32_t> draws;
        int16_t z;
        int16_t x0, x1; // side 0's point x, side 1's
        float move_speed;
        Log log;
    };
    // The depth is 324 plus the first draw: 324 + 50 = 374. When that lies behind the holder a
    // third draw is added to his own depth: 334 is behind 460, so 460 + 5 = 465. Sideways the
    // second draw is used as it is on the +x half and less 92 on the other: 30 or 30 - 92 = -62.
    const Row rows[] = {
        // The lateral draw is taken on the holder's half of the pitch, not turned for the side.
        {"not the receiver", false, 0, 20.0f, 100.0f, {50, 30}, 374, 30, -62, 10.0f, {"variant"}},
        {"on the left half", false, 0, -20.0f, 100.0f, {0, 30}, 324, -62, 30, 10.0f, {"variant"}},
        {"wide plans clamp the depth", false, 0x200, 20.0f, 100.0f, {0, 91}, 399, 91, -1, 10.0f, {"clear", "variant"}},
        {"a point behind the holder moves ahead", false, 0, 20.0f, 460.0f, {10, 46, 5}, 465, 46, -46, 10.0f, {"probe"}},
        {"the receiver aims at the goal mouth",
         true,
         0,
         20.0f,
         100.0f,
         {0, 20},
         509,
         7,
         -7,
         130.0f,
         {"goal mouth", "variant"}},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            set_holder(s, row.x, row.forward);
            holder(s).top_speed_with_ball() = 3.0f;
            // A holder who is not the receiver gets another player's address here, not 0, so the
            // check for 0 after the run proves that the word was cleared.
            put_u32(last_receiver, row.receiver ? holder(s).addr() : fig(s, 7).addr());
            plan(s).plan_flags() = row.flags;
            // The goal mouth stub only logs, so the point it would set is put in beforehand. The
            // other rows must overwrite it.
            cur(s).point_z() = static_cast<int16_t>(towards(s, 509));
            cur(s).point_x() = static_cast<int16_t>(s == 0 ? 7 : -7);
            match.script_draws(row.draws);
            calls.take();
            run(fn::plan_drive_into_box, holder(s).addr());
            EXPECT_EQ(calls.take(), row.log);
            EXPECT_EQ(u32(last_receiver), 0u);
            EXPECT_EQ(cur(s).code(), 24);
            EXPECT_EQ(cur(s).point_z(), towards(s, int32_t{row.z}));
            EXPECT_EQ(cur(s).point_x(), s == 0 ? row.x0 : row.x1);
            // The column named move_speed holds the expected arrival radius: 10 normally, 130 for
            // the receiver's run at the goal mouth.
            EXPECT_EQ(holder(s).arrival_radius(), row.move_speed);
            // A short drive with no blocker goes at the holder's own speed.
            EXPECT_EQ(cur(s).speed_factor(), row.log == Log{"probe"} ? 3.0f : 2.28f);
            EXPECT_EQ(match.draws_left(), 0u);
        }
    }
}

TEST_F(AttackingPlans, TheGoalMouth) {
    struct Row {
        const char* name;
        uint16_t random_bits;
        float reference_distance;
        uint32_t foot;
        std::initializer_list<uint32_t> draws;
        int16_t x;
    };
    // With both bits clear the point is the middle, yet the two draws are still taken. Near the
    // goal the first draw is subtracted from the second: 3 - 7 = -4 and 45 - 7 = 38. Farther out
    // one draw is enough, and the same 7 gives -8 or 22 depending on the foot.
    const Row rows[] = {
        {"bits 3 and 4 clear: the middle", 0x0, 100.0f, 1, {7, 3}, 0},
        {"near the goal, strong foot", 0x8, 100.0f, 1, {7, 3}, -4},
        {"near the goal, other foot", 0x10, 100.0f, 0, {7, 45}, 38},
        {"farther: towards the far post", 0x18, 120.0f, 1, {7}, -8},
        {"farther, other foot", 0x18, 120.0f, 0, {7}, 22},
    };
    for (const uint32_t s : {0u, 1u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " side " << s);
            set_holder(s, 30.0f, 400.0f);
            holder(s).random_bits() = row.random_bits;
            // The distance is read from the defending side's record; 100 counts as near and 120 as
            // farther.
            match.side(1 - s).reference_ball_distance() = row.reference_distance;
            foot = row.foot;
            match.script_draws(row.draws);
            run(fn::aim_at_goal_mouth, holder(s).addr());
            EXPECT_EQ(cur(s).point_z(), towards(s, 509));
            // Unlike the sideways draw of the drive into the box, this point is turned for the
            // side.
            EXPECT_EQ(cur(s).point_x(), static_cast<int16_t>(towards(s, int32_t{row.x})));
            EXPECT_EQ(match.draws_left(), 0u);
        }
    }
}

TEST_F(AttackingPlans, TheDeepAttack) {
    logged(fn::aim_at_wing_point, "wing point");
    logged(fn::keep_plan_ahead_of_receiver, "ahead");
    for (const uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(s);
        set_holder(s, 100.0f, 350.0f);
        holder(s).top_speed_with_ball() = 3.0f;
        // The byline run of a trait-4 player.
        style = 1;
        match.script_draws({5, 9});
        calls.take();
        run(fn::plan_deep_attack, holder(s).addr());
        // The style answer settles the choice, so the setting is not asked for at all.
        EXPECT_EQ(calls.take(), (Log{"style", "hook"}));
        EXPECT_EQ(cur(s).code(), 16);
        EXPECT_EQ(cur(s).point_x(), static_cast<int16_t>(towards(s, 195)));
        EXPECT_EQ(cur(s).point_z(), towards(s, 480));
        EXPECT_EQ(cur(s).speed_factor(), 3.0f);
        // Without the trait and the setting roll: the cross from the wing, turned sharply.
        style = 0;
        setting = 0;
        // The heading differs by side because the sides attack in opposite directions; a single
        // value would be a sharp turn for only one of them.
        holder(s).heading() = s == 0 ? 3.1f : 0.0f;
        // Cleared first, so that the 0x2 found afterwards comes from this run.
        put_u16(marks, 0);
        run(fn::plan_deep_attack, holder(s).addr());
        EXPECT_EQ(calls.take(), (Log{"style", "setting", "wing point", "ahead", "hook"}));
        EXPECT_EQ(cur(s).code(), 6);
        EXPECT_EQ(u16(marks), 0x2);
        // The near-post run.
        setting = 1;
        // The style answer is still 0 from the step before, so the setting alone leads to this
        // run, which takes a single draw.
        match.script_draws({9});
        run(fn::plan_deep_attack, holder(s).addr());
        EXPECT_EQ(cur(s).code(), 14);
        EXPECT_EQ(cur(s).point_z(), towards(s, 420));
        EXPECT_EQ(cur(s).point_x(), static_cast<int16_t>(towards(s, 90)));
        calls.take();
    }
}

TEST_F(AttackingPlans, TheShotNearTheGoalLineWaitsForItsCoin) {
    logged(fn::plan_shot_at_goal, "shot");
    // The routine returns a float, so the stub answers in f0 and not in the integer result
    // register.
    support::RoutineStub line{fn::get_distance_to_end_line_segment,
                              [this](uint8_t*, recomp_context* ctx) { ctx->f0.fl = to_line; }};
    for (const uint32_t s : {0u, 1u}) {
        SCOPED_TRACE(s);
        set_holder(s, 200.0f, 480.0f);
        cur(s).code() = 24;
        // An arbitrary depth that shows, when unchanged, that the waiting look left the plan
        // alone.
        cur(s).point_z() = 77;
        holder(s).random_bits() = 0x10;
        to_line = 149.0f;
        match.script_draws({0x54321});
        calls.take();
        EXPECT_EQ(run(fn::try_shot_plan_near_goal_line, holder(s).addr()), 0u);
        // The draw is stored in a halfword, so 0x54321 keeps only 0x4321. These new bits are what
        // the next look tests.
        EXPECT_EQ(holder(s).random_bits(), 0x4321);
        EXPECT_EQ(cur(s).code(), 24);
        EXPECT_EQ(cur(s).point_z(), 77);
        EXPECT_EQ(calls.take(), Log{});
        // The next look shoots, with a copy of the plan kept.
        plan(s).plan_flags() = 0u;
        EXPECT_EQ(run(fn::try_shot_plan_near_goal_line, holder(s).addr()), 1u);
        EXPECT_EQ(calls.take(), Log{"shot"});
        EXPECT_EQ(plan(s).plan_flags(), 0x10000000u);
        EXPECT_EQ(cur(s).count(), 1);
        // The shot maker is a stub and does not replace the plan, so the saved copy can be
        // compared with the drive, code 24.
        EXPECT_EQ(plan(s).saved_plan().code(), 24);
        EXPECT_EQ(plan(s).saved_plan().count(), 1);
        // Too far from the line, or another plan: nothing.
        to_line = 150.0f;
        // 149 was near enough and 150 is not. The next check is well inside the distance, so there
        // the plan code 25 is what stops the shot.
        EXPECT_EQ(run(fn::try_shot_plan_near_goal_line, holder(s).addr()), 0u);
        to_line = 10.0f;
        cur(s).code() = 25;
        EXPECT_EQ(run(fn::try_shot_plan_near_goal_line, holder(s).addr()), 0u);
        EXPECT_EQ(calls.take(), Log{});
    }
}

TEST_F(AttackingPlans, TheBlockerProbeLooksAlongTheAngle) {
    // The routine lends its angle to the figure for the length of the probe: the stub must see the
    // new angle, and the old one must be back afterwards.
    const us::match_figure f = holder(1);
    f.target_angle() = 0.5f;
    blocker = fig(0, 3).addr();
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    float seen = 0.0f;
    // Starts at 1 so that the 0 read inside the stub proves the routine cleared the word before
    // passing its address.
    uint32_t first_word = 1;
    support::RoutineStub probe{fn::find_challenging_opponent, [&](uint8_t*, recomp_context* c) {
                                   seen = f.target_angle();
                                   first_word = u32(static_cast<uint32_t>(c->r5));
                                   // Fills the second output word as a real probe might; the
                                   // result must still be the blocker, and the stack pointer must
                                   // come back unchanged.
                                   put_u32(static_cast<uint32_t>(c->r6), 0xFFFFFFFF);
                                   // Registers are 64 bits wide and hold a 32-bit address
                                   // sign-extended, so the stub has to return it in that form.
                                   c->r2 = recomp::sext64(blocker);
                               }};
    EXPECT_EQ(run(fn::find_blocker_along_angle, f.addr(), 3.1415927f), blocker);
    EXPECT_EQ(seen, 3.1415927f);
    EXPECT_EQ(first_word, 0u);
    EXPECT_EQ(f.target_angle(), 0.5f);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp);
}

} // namespace

TEST_F(AttackingPlans, AMissingGoalkeeperOrFirstOpponentEndsTheProgram) {
    support::FatalThrowScope fatal;
    set_holder(0, 30.0f, 300.0f);
    // A zero list address stands for a missing keeper; the shot check must stop with its message
    // before it reads a figure through it.
    match.side(0).opponent_figures() = 0u;
    EXPECT_FATAL(run(fn::try_shot_plan_on_keeper, holder(0).addr()), 1,
                 "try_shot_plan_on_keeper (0x8024FAC8): the opposing goalkeeper");
    // The list is put back so that the second case fails on the first-ranked opponent and not on
    // the goalkeeper again.
    match.side(0).opponent_figures() = fig(1, 0).addr();
    // No answer function is given for this stub, since the case under test is the one where no
    // first-ranked opponent is found.
    logged(fn::get_first_ranked_opponent, "first");
    logged(fn::find_last_player_behind_line, "last");
    match.side(0).ball_forward_z() = 100;
    EXPECT_FATAL(run(fn::plan_midfield_play, holder(0).addr()), 1, "plan_midfield_play (0x8024E824): the first-ranked opponent");
}
