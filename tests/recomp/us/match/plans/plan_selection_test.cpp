// The ball-holder plan choice: what it leaves alone, what its reset keeps (a figure without a
// control record included), the ordered immediate pass, the early tries, the deep-attack override
// and the role dispatch with every plan maker recorded; and the small helpers every plan maker
// writes a plan with.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "plans_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace plans_test;

// Fixture for the ball-holder choice. The routines the choice calls are replaced by stubs that log
// a name and return whatever the matching field holds, so a test sets the fields, calls choose()
// and reads the path taken as an ordered Log. The plan records themselves are real memory and are
// checked directly.
class PlanChoice : public PlansTest {
protected:
    PlanChoice() {
        // This stub bypasses the log, so the control check never shows up in an expected Log. The
        // value is sign-extended because a 32-bit result sits in a 64-bit register that way.
        control_state = std::make_unique<support::RoutineStub>(
            fn::check_player_control_state,
            [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(controlled); });
        logged(fn::try_pass_under_pressure, "pressure", [this](recomp_context*) { return pressure; });
        logged(fn::try_attacking_zone_plan, "zone", [this](recomp_context*) { return zone; });
        logged(fn::plan_deep_attack, "deep");
        // The second argument, the plan code, is noted as an entry of its own, so one call leaves
        // two entries, such as "at figure" then "code 2".
        logged(fn::set_plan_at_figure, "at figure", [this](recomp_context* ctx) {
            calls.note("code " + std::to_string(ctx->r5));
            return 0u;
        });
        // The addresses of these two stubs are kept so that tests can also check the arguments
        // they were called with.
        pass = &logged(fn::set_pass_from_option_table, "pass", [this](recomp_context*) { return ordered_receiver; });
        pick = &logged(fn::pick_from_option_table, "pick", [this](recomp_context*) { return keeper_receiver; });
        logged(fn::plan_hold_ball, "hold");
        logged(fn::plan_midfield_play, "midfield");
        logged(fn::plan_forward_play, "forward");
        logged(fn::plan_wide_run, "wide");
        logged(fn::plan_drive_into_box, "drive");
        logged(fn::roll_player_skill, "skill", [this](recomp_context*) { return skill; });
        // Starting state: figure 9 of side 0 holds the ball at x 20, z 100 with no random bits for
        // the frame. Tests change only what their case needs.
        match.give_ball(0, 9);
        match.place(0, 9, 20.0f, 100.0f);
        match.side(0).ball_forward_z() = 0;
        put_u16(frame_random, 0);
    }
    us::match_figure f() const { return fig(0, 9); }
    // The role is byte 5 of the position record and the place flags are byte 4. The dispatch rows
    // use 0x80 there for a forward place.
    void role(uint8_t r, uint8_t flags = 0) {
        put_u8(f().position_record() + 5, r);
        put_u8(f().position_record() + 4, flags);
    }
    // The log is emptied first, so calls left by the setup or by an earlier choice cannot leak
    // into the result.
    Log choose() {
        calls.take();
        run(fn::func_8024ED6C_ovl_4A9360, f().addr());
        return calls.take();
    }

    std::unique_ptr<support::RoutineStub> control_state;
    support::RoutineStub* pass = nullptr;
    support::RoutineStub* pick = nullptr;
    // Zero means not controlled, an early try that did not plan, or no receiver, so by default the
    // choice runs on to the role dispatch.
    uint32_t controlled = 0, pressure = 0, zone = 0, ordered_receiver = 0, keeper_receiver = 0;
    uint32_t skill = 0;
};

TEST_F(PlanChoice, ControlledFiguresLatePhasesAndModeNineAreLeftAlone) {
    struct Row {
        const char* name;
        uint32_t controlled;
        uint8_t phase, mode;
        bool chosen;
    };
    const Row rows[] = {
        {"a controlled figure", 0x0001, 0, 0, false},
        {"only the low halfword counts", 0x10000, 0, 0, true},
        {"phase 10", 0, 10, 0, false},
        {"phase 9", 0, 9, 0, true},
        {"mode 9", 0, 0, 9, false},
    };
    // Role 11 has no plan maker, so a choice that goes ahead logs the two early tries and nothing
    // more.
    role(11);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        controlled = row.controlled;
        match.phase(row.phase).mode(row.mode);
        // The three seeds differ from the reset's values of 10, 0 and 2.28, which lets the checks
        // below tell a reset figure from an untouched one.
        f().arrival_radius() = 33.0f;
        plan(0).plan_partner() = 0x1234u;
        cur(0).speed_factor() = 1.0f;
        const Log log = choose();
        EXPECT_EQ(f().arrival_radius() == 10.0f, row.chosen);
        EXPECT_EQ(plan(0).plan_partner() == 0u, row.chosen);
        EXPECT_EQ(cur(0).speed_factor() == 2.28f, row.chosen);
        EXPECT_EQ(log, (row.chosen ? Log{"pressure", "zone"} : Log{}));
    }
}

TEST_F(PlanChoice, TheResetKeepsTheCodePointAndAngle) {
    role(11);
    const us::ball_holder_plan p = plan(0);
    const us::control_record c(rdram, f().control(), "test");
    // Bit 0x80000 is the one the reset must drop; bit 0x1 is there to show that the rest of the
    // word stays.
    c.flags() = 0x80001u;
    p.plan_flags() = 0xFFFFFFFFu;
    p.plan_flags_2() = 0xFFu;
    p.saved_plan().flags() = 7u;
    p.saved_plan().code() = 55;
    p.saved_plan().count() = 9;
    p.saved_plan().point_z() = 12;
    cur(0).code() = 21;
    cur(0).count() = 4;
    cur(0).point_z() = 100;
    cur(0).point_x() = -50;
    cur(0).angle() = 1.5f;
    cur(0).flags() = 1u;
    put_u16(marks, 0xFF);
    EXPECT_EQ(choose(), (Log{"pressure", "zone"}));
    // Starting from all ones exposes the masks: the reset clears 0xB403EBE7 in the first word and
    // 0x1C in the second, and leaves the other bits set.
    EXPECT_EQ(p.plan_flags(), 0x4BFC1418u);
    EXPECT_EQ(p.plan_flags_2(), 0xE3u);
    EXPECT_EQ(p.saved_plan().flags(), 0u);
    EXPECT_EQ(p.saved_plan().code(), 0);
    EXPECT_EQ(p.saved_plan().count(), 0);
    // Only flags, code and count of the saved plan are zeroed; its point is left as it was.
    EXPECT_EQ(p.saved_plan().point_z(), 12);
    // The current plan keeps its code, point and angle, and loses its count and flags.
    EXPECT_EQ(cur(0).code(), 21);
    EXPECT_EQ(cur(0).count(), 0);
    EXPECT_EQ(cur(0).point_z(), 100);
    EXPECT_EQ(cur(0).point_x(), -50);
    EXPECT_EQ(cur(0).angle(), 1.5f);
    EXPECT_EQ(cur(0).flags(), 0u);
    // Of the shared marks only the low two bits go: 0xFF becomes 0xFC.
    EXPECT_EQ(u16(marks), 0xFC);
    EXPECT_EQ(c.flags(), 1u);
}

// A figure without a control record (one no controller has driven yet) still gets the reset and
// the choice; only the control record's bit is left, there being none.
TEST_F(PlanChoice, AFigureWithoutAControlRecordIsResetAndChosenFor) {
    role(11);
    f().control() = 0u;
    plan(0).plan_partner() = 0x1234u;
    cur(0).count() = 4;
    EXPECT_EQ(choose(), (Log{"pressure", "zone"}));
    EXPECT_EQ(plan(0).plan_partner(), 0u);
    EXPECT_EQ(cur(0).count(), 0);
    EXPECT_EQ(cur(0).speed_factor(), 2.28f);
}

TEST_F(PlanChoice, TheOrderedImmediatePass) {
    role(11);
    // Bit 0x4 is the order to pass at once. Bit 0x1 plays no part and must survive.
    put_u32(state_flags_b, 0x4 | 0x1);
    ordered_receiver = fig(0, 7).addr();
    // A receiver ends the choice here, before the early tries and the role dispatch.
    EXPECT_EQ(choose(), Log{"pass"});
    // 0x5 becomes 0x9: the order is used up, 0x8 records that the pass was played, and 0x1 is
    // kept.
    EXPECT_EQ(u32(state_flags_b), 0x8u | 0x1u);
    const support::RecordedCall& call = pass->calls().back();
    EXPECT_EQ((call.args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()),
              std::make_tuple(f().addr(), 0x801F314Cu, 1u, 1u, 0x20000u));
    // Played before, the 0x8 bit stays; no receiver clears the order and the choice goes on.
    put_u32(state_flags_b, 0x4 | 0x8);
    ordered_receiver = 0;
    EXPECT_EQ(choose(), (Log{"pass", "pressure", "zone"}));
    EXPECT_EQ(u32(state_flags_b), 0x8u);
}

TEST_F(PlanChoice, TheEarlyTriesComeOnlyWithoutTheActionSetUpBit) {
    role(2);
    pressure = 1;
    // The first try that succeeds ends the choice, so the zone try is not reached.
    EXPECT_EQ(choose(), Log{"pressure"});
    pressure = 0;
    zone = 1;
    // The zone try succeeds here, which is why role 2 does not get as far as "hold".
    EXPECT_EQ(choose(), (Log{"pressure", "zone"}));
    // With bit 0x40 set neither try is made, although zone would still succeed, and the role
    // decides.
    f().flags_e8() = 0x40;
    EXPECT_EQ(choose(), Log{"hold"});
}

TEST_F(PlanChoice, TheDeepAttackOverride) {
    // The first two rows meet every condition, one on each side of the pitch; each later row
    // breaks exactly one. The limits are a ball depth above 304 and a distance from the middle
    // that 201 passes and 200.9 does not.
    struct Row {
        const char* name;
        uint8_t latched;
        uint32_t state;
        uint32_t scene_figure;
        int16_t depth;
        float x;
        bool deep;
    };
    const Row rows[] = {
        {"all conditions", 4, 0x10000, 1, 305, 201.0f, true},   {"on the left", 4, 0x10000, 1, 305, -201.9f, true},
        {"latched phase 3", 3, 0x10000, 1, 305, 201.0f, false}, {"no state bit", 4, 0xFFFEFFFF, 1, 305, 201.0f, false},
        {"no scene figure", 4, 0x10000, 0, 305, 201.0f, false}, {"ball at 304", 4, 0x10000, 1, 304, 201.0f, false},
        {"x 200.9", 4, 0x10000, 1, 305, 200.9f, false},
    };
    // Role 11 together with the 0x40 bit leaves nothing else to log, so a failed condition shows
    // as an empty log.
    role(11);
    f().flags_e8() = 0x40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put_u8(us::ram::restart_phase.addr, row.latched);
        put_u32(state_flags, row.state);
        put_u32(scene_figure_word, row.scene_figure);
        match.side(0).ball_forward_z() = row.depth;
        match.place(0, 9, row.x, 100.0f);
        EXPECT_EQ(choose(), row.deep ? Log{"deep"} : Log{});
    }
}

TEST_F(PlanChoice, TheRoleDispatch) {
    // One dispatch case: the role and place flags, an optional change to the starting state, and
    // the calls expected after any early tries.
    struct Row {
        const char* name;
        uint8_t role;
        uint8_t place_flags = 0;
        std::function<void()> setup = {};
        Log makers;
    };
    // One bit of the 0xC00 pair is enough to make role 1 hold.
    const auto hold_flags = [this] { match.side(0).timing_bits() = 0x400; };
    // Several rows sit on either side of a limit. Role 1 holds with the ball at -50 and plays at
    // -49; role 10 plays forward at |x| 151 but at 150 goes through role 9's checks. Negative x
    // values show that the distance counts, not the sign.
    const Row rows[] = {
        {"1 plays midfield", 1, 0x80, {}, {"midfield"}},
        {"6 plays midfield", 6, 0x80, {}, {"midfield"}},
        {"1 holds under team flags 0xC00", 1, 0x80, hold_flags, {"hold"}},
        {"1 holds off the forward place with random bits", 1, 0, [this] { f().random_bits() = 0x100; }, {"hold"}},
        {"1 off the forward place without them", 1, 0, {}, {"midfield"}},
        {"1 holds at |x| 200", 1, 0x80, [this] { match.place(0, 9, -200.0f, 100.0f); }, {"hold"}},
        {"1 holds with the ball at -50", 1, 0x80, [this] { match.side(0).ball_forward_z() = -50; }, {"hold"}},
        {"1 at -49 plays", 1, 0x80, [this] { match.side(0).ball_forward_z() = -49; }, {"midfield"}},
        {"1 holds with halfword +0x10 at 2", 1, 0x80, [this] { match.side(0).set_piece_side() = 2; }, {"hold"}},
        {"2 holds", 2, 0x80, {}, {"hold"}},
        {"3 holds", 3, 0, {}, {"hold"}},
        {"4 in a forward place plays forward", 4, 0x80, {}, {"forward"}},
        {"5 holds otherwise", 5, 0, {}, {"hold"}},
        {"8 plays forward", 8, 0, {}, {"forward"}},
        {"10 at |x| 151 plays forward", 10, 0, [this] { match.place(0, 9, -151.0f, 100.0f); }, {"forward"}},
        {"10 at |x| 150 is a 9",
         10,
         0,
         [this] { match.place(0, 9, 150.0f, 100.0f); },
         {"setting", "data mask", "style", "drive"}},
        {"9 from 204 runs wide with trait 1",
         9,
         0,
         [this] {
             // From a depth of 204 role 9 goes straight to the style check; the setting and data
             // mask checks seen at depth 0 are skipped.
             match.side(0).ball_forward_z() = 204;
             style = 1;
         },
         {"style", "wide"}},
        {"9 from 204 drives with trait 2",
         9,
         0,
         [this] {
             match.side(0).ball_forward_z() = 204;
             style = 2;
         },
         {"style", "drive"}},
        {"9 with a setting roll and the lcg at 1 plays as a 7",
         9,
         0,
         [this] {
             // A generator value of 1 is not a multiple of eight, so the striker does not step
             // back but goes on as a role 7, where a skill result of 1 leads to midfield. Results
             // of 0 and 2 hold.
             setting = 1;
             script_lcg({1});
             skill = 1;
         },
         {"setting", "lcg", "skill", "midfield"}},
        {"9 with the data mask below -49 plays as a 7",
         9,
         0,
         [this] {
             data = 1;
             match.side(0).ball_forward_z() = -50;
         },
         {"setting", "data mask", "skill", "hold"}},
        {"7 with step bits plays midfield", 7, 0, [this] { put_u16(frame_random, 0x2); }, {"midfield"}},
        {"7 with step bit 0 only rolls the skill", 7, 0, [this] { put_u16(frame_random, 0x1); }, {"skill", "hold"}},
        {"7 with skill 2 holds", 7, 0, [this] { skill = 2; }, {"skill", "hold"}},
        {"11 chooses nothing", 11, 0, {}, {}},
        {"255 chooses nothing", 255, 0, {}, {}},
    };
    // Every row runs twice, since the 0x40 bit may only remove the early tries and must not change
    // which maker is picked.
    for (const bool set_up_bit : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (set_up_bit ? ", action set-up bit" : ""));
            // The rows share one match and their setups alter it, so everything a setup can touch
            // is put back before each row.
            match.place(0, 9, 20.0f, 100.0f);
            match.side(0).ball_forward_z() = 0;
            match.side(0).timing_bits() = 0;
            match.side(0).set_piece_side() = 0;
            f().random_bits() = 0;
            f().flags_e8() = set_up_bit ? 0x40 : 0;
            put_u16(frame_random, 0);
            skill = setting = data = style = 0;
            role(row.role, row.place_flags);
            // The setup has to run after the defaults, or they would overwrite it. An empty
            // function means that the starting state is enough.
            if (row.setup) {
                row.setup();
            }
            Log expected = set_up_bit ? Log{} : Log{"pressure", "zone"};
            expected.insert(expected.end(), row.makers.begin(), row.makers.end());
            EXPECT_EQ(choose(), expected);
            // Each scripted generator value must be used up, or it would be handed to a later row.
            EXPECT_TRUE(lcg_values.empty());
        }
    }
}

TEST_F(PlanChoice, TheStrikerStepsBackOneTimeInEight) {
    role(9);
    setting = 1;
    f().flags_e8() = 0x40;
    match.side(0).ball_forward_z() = -49;
    // The value 8 has its low three bits clear, which is the one case in eight that steps back.
    script_lcg({8});
    match.script_draws({5});
    f().top_speed_with_ball() = 4.0f;
    EXPECT_EQ(choose(), (Log{"setting", "lcg", "orient int"}));
    EXPECT_EQ(cur(0).code(), 10);
    // The count is 12 plus the scripted draw: 12 + 5 = 17 here, and 12 + 0 = 12 for the other side
    // below.
    EXPECT_EQ(cur(0).count(), 17);
    EXPECT_EQ(cur(0).point_x(), 20);
    EXPECT_EQ(cur(0).point_z(), 50); // 50 back towards its own goal at -509
    EXPECT_EQ(cur(0).speed_factor(), 2.28f);
    EXPECT_EQ(plan(0).plan_stage(), 0);
    EXPECT_EQ(match.draws_left(), 0u);
    // The other side steps back towards +z.
    const us::match_figure g = fig(1, 9);
    // role() and choose() work on side 0's figure, so side 1 has its role written and the routine
    // run directly.
    put_u8(g.position_record() + 5, 9);
    g.flags_e8() = 0x40;
    match.give_ball(1, 9).place(1, 9, -20.0f, -100.0f);
    match.side(1).ball_forward_z() = 0;
    script_lcg({0});
    match.script_draws({0});
    run(fn::func_8024ED6C_ovl_4A9360, g.addr());
    EXPECT_EQ(cur(1).point_z(), -50);
    EXPECT_EQ(cur(1).count(), 12);
}

TEST_F(PlanChoice, TheGoalkeeper) {
    role(0);
    const us::match_figure k = f();
    match.side(1).reference_ball_angle() = 0.5f;
    // With no receiver the keeper's angle is the other side's reference angle plus this turn: 0.5
    // + 0.25 = 0.75.
    put_f64(us::match::ram::keeper_plan_turn.addr, 0.25);
    // Without the action set-up's bit: the plan at its own position, receiver or not.
    keeper_receiver = fig(0, 4).addr();
    // The option table is not consulted on this path, so the receiver set above has no effect.
    EXPECT_EQ(choose(), (Log{"pressure", "zone", "at figure", "code 2"}));
    k.flags_e8() = 0x40;
    struct Row {
        uint32_t receiver;
        uint8_t receiver_class;
        uint16_t code;
        float angle;
        Log log;
    };
    fig(0, 4).ball_bearing() = 0.0f;
    // The receiver's class decides the code: 3 gives 4 and 1 gives 5. Without a receiver the code
    // is 4 and the angle is the computed one, which also takes a "wrap" call.
    const Row rows[] = {
        {fig(0, 4).addr(), 3, 4, 0.0f, {"pick"}},
        {fig(0, 4).addr(), 1, 5, 0.0f, {"pick"}},
        {0, 0, 4, 0.75f, {"pick", "wrap"}},
    };
    for (const Row& row : rows) {
        keeper_receiver = row.receiver;
        put_u8(fig(0, 4).position_record() + 4, row.receiver_class);
        // Two rows expect code 4, so the code is cleared to prove that each row writes its own.
        cur(0).code() = 0;
        EXPECT_EQ(choose(), row.log);
        EXPECT_EQ(cur(0).code(), row.code);
        EXPECT_EQ(cur(0).count(), 10);
        EXPECT_EQ(plan(0).plan_partner(), row.receiver);
        EXPECT_FLOAT_EQ(cur(0).angle(), row.angle);
        // The point lies ten units from the keeper along the angle, cosine on z and sine on x, cut
        // to whole numbers. For 0.75 that is z 107 (from 107.3) and x 26 (from 26.8).
        EXPECT_EQ(cur(0).point_z(), static_cast<int16_t>(std::trunc(100.0f + 10.0f * std::cos(row.angle))));
        EXPECT_EQ(cur(0).point_x(), static_cast<int16_t>(std::trunc(20.0f + 10.0f * std::sin(row.angle))));
    }
    // The first choice in this test never reached the table, so the front call belongs to the
    // first row.
    const support::RecordedCall& first = pick->calls().front();
    EXPECT_EQ((first.args<uint32_t, uint32_t, uint32_t, uint32_t>()),
              std::make_tuple(k.addr(), 0x801F3080u, 4u, 0x20000u));
}

// Here the helpers themselves run, including set_plan_at_figure, which PlanChoice replaces with a
// stub.
class PlanHelpers : public PlansTest {};

// Side 0 attacks towards +z and side 1 towards -z, so the limit is passed as a positive number and
// mirrored for side 1. At -300 with limit 424, "at least" gives -424 and "at most" leaves -300.
TEST_F(PlanHelpers, ForwardLimitsBySide) {
    struct Row {
        uint32_t side;
        int32_t coordinate, limit, at_least, at_most;
    };
    const Row rows[] = {
        {0, 300, 424, 424, 300},
        {0, 450, 424, 450, 424},
        {1, -300, 424, -424, -300},
        {1, -450, 424, -450, -424},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coordinate);
        const uint32_t f = fig(row.side, 9).addr();
        EXPECT_EQ(run<int32_t>(fn::at_least_forward, f, row.coordinate, row.limit), row.at_least);
        EXPECT_EQ(run<int32_t>(fn::at_most_forward, f, row.coordinate, row.limit), row.at_most);
    }
    struct Magnitude {
        int32_t value, limit, expected;
    };
    // The clamp limits the size and keeps the sign: -250 becomes -200, while -30 is within the
    // limit and stays.
    for (const Magnitude& m :
         {Magnitude{-250, 200, -200}, Magnitude{250, 200, 200}, Magnitude{-30, 200, -30}, Magnitude{0, 200, 0}}) {
        EXPECT_EQ(run<int32_t>(fn::clamp_int_magnitude, m.value, m.limit), m.expected);
    }
}

TEST_F(PlanHelpers, PointsAndAngles) {
    const us::match_figure f = fig(0, 9);
    match.place(0, 9, 10.0f, 20.0f);
    const us::plan_record p = cur(0);
    // Marks, count and flags start non-zero so that the clearing done by the helper can be seen.
    // It drops only mark bit 0x2, leaving 0x1.
    put_u16(marks, 0x3);
    p.count() = 9;
    p.flags() = 1u;
    run(fn::place_record_point_ahead_of_figure, f.addr(), p.addr(), 1.0f, 40.0f);
    EXPECT_EQ(p.point_z(), 41); // 20 + 40 cos 1 = 41.6, truncated
    EXPECT_EQ(p.point_x(), 43); // 10 + 40 sin 1 = 43.7
    EXPECT_EQ(p.angle(), 1.0f);
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.flags(), 0u);
    EXPECT_EQ(u16(marks), 0x1);
    // The angle from the ball to the point.
    match.the_ball().pos_x() = 0.0f;
    match.the_ball().pos_z() = 0.0f;
    put_u16(marks, 0x2);
    p.flags() = 1u;
    p.point_z() = 100;
    p.point_x() = 100;
    run(fn::set_plan_angle_from_ball, p.addr());
    // With the ball at the origin and the point at 100, 100 the angle is a quarter of pi. Setting
    // it also clears the flags and mark bit 0x2.
    EXPECT_NEAR(p.angle(), 0.7853982f, 1e-4f);
    EXPECT_EQ(p.flags(), 0u);
    EXPECT_EQ(u16(marks), 0u);
}

TEST_F(PlanHelpers, APlanAtTheFigure) {
    support::RoutineStub control{fn::check_player_control_state};
    const us::match_figure f = fig(1, 4);
    match.place(1, 4, -12.5f, 33.9f);
    // A controlled figure gets a plan only if its team's byte is set; an uncontrolled one gets it
    // with the byte at 0.
    struct Case {
        uint32_t controlled;
        uint8_t team_byte;
        bool planned;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}}) {
        const bool planned = c.planned;
        control.returns(c.controlled);
        // The byte array is indexed by side, so + 1 is the entry for the side of the figure under
        // test.
        put_u8(us::match::ram::team_control_any.addr + 1, c.team_byte);
        cur(1).code() = 0;
        cur(1).count() = 3;
        calls.take();
        run(fn::set_plan_at_figure, f.addr(), 2u);
        EXPECT_EQ(cur(1).code(), planned ? 2 : 0);
        // The "hook" call is made only when a plan is written, so a refused plan leaves the log
        // empty.
        EXPECT_EQ(calls.take(), planned ? Log{"hook"} : Log{});
        if (planned) {
            // Coordinates are cut towards zero: 33.9 gives 33 and -12.5 gives -12, where rounding
            // down would give -13.
            EXPECT_EQ(cur(1).point_z(), 33);
            EXPECT_EQ(cur(1).point_x(), -12);
            EXPECT_EQ(cur(1).count(), 0);
        }
    }
}

} // namespace
