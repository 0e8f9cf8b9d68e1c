// The first animations of the action set-ups on tables the tests write: the move and turn starts,
// the idle cycled by the shared counter, the look-at angle by mode, the standing turn's
// thresholds and the goal celebrations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "locomotion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace locomotion_test;

// Fixture shared by the tests below. It fills the game's id tables with numbers that differ in
// every entry, so a returned id tells both the table and the index it was read from, and it stubs
// the three routines that judge sectors and turns, so a test decides their answers.
class SetupChoosers : public LocomotionTest {
protected:
    SetupChoosers() {
        halfwords(::us::match::ram::stop_animations.addr, {11, 12, 13, 14});
        halfwords(::us::match::ram::side_turn_animations.addr, {21, 22, 23, 24});
        halfwords(::us::match::ram::free_run_animations.addr, {31, 32, 33, 34});
        halfwords(::us::match::ram::spot_turn_animations.addr, {611, 612, 613, 614});
        halfwords(::us::match::ram::tired_run_animations.addr, {41, 42, 43, 44});
        halfwords(::us::match::ram::idle_animations.addr, {701, 702, 703});
        halfwords(::us::match::ram::celebration_animations.addr, {801, 802, 803, 804, 805});
        // Tables are halfwords, so entry n lies at 2 * n. The top bit of an entry asks for
        // mirrored play and is not part of the id: entry 3 here comes back as 203 with the mirror
        // on, while the keeper's 303 has no such bit.
        put_u16(::us::match::ram::outfield_facing_sector_animations.addr + 2 * 3, 0x8000 | 203);
        put_u16(::us::match::ram::keeper_facing_sector_animations.addr + 2 * 3, 303);
        put_u16(::us::match::ram::sprint_heading_sector_animations.addr + 2 * 6, 0x8000 | 406);
        put_u16(::us::match::ram::heading_sector_animations.addr + 2 * 6, 506);
        fig().target_angle() = 0.7f;
        // Class 2 picks the third entry of a table by class, hence 13, 23, 33, 43 and 613 in the
        // expectations.
        fig().gait_class() = 2;
    }
    uint16_t move_start() { return static_cast<uint16_t>(run(fn::choose_move_start_animation, figure())); }

    // The stubs capture this and read these members when called, so a test can change an answer
    // between two calls without installing the stubs again.
    int32_t facing_answer = 0, heading_answer = 0;
    uint32_t turn_answer = 0;
    float turn_angle = 0.0f;
    support::RoutineStub facing{fn::get_facing_sector_to_reference,
                                [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(facing_answer)); }};
    support::RoutineStub heading{fn::get_heading_sector,
                                 [this](uint8_t*, recomp_context* ctx) { ctx->r2 = static_cast<uint32_t>(heading_answer); }};
    // This routine has two results: the kind of turn in r2, and the angle written through the
    // pointer the caller passes as its third argument, r6.
    support::RoutineStub turn{fn::classify_turn_need, [this](uint8_t* rdram, recomp_context* ctx) {
                                  recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r6), turn_angle);
                                  ctx->r2 = turn_answer;
                              }};
};

TEST_F(SetupChoosers, MoveStartBySectorTurnAndGait) {
    struct Case {
        const char* what;
        std::function<void()> set;
        uint16_t expected;
        bool mirror;
        // The whole flag word expected after the call, compared exactly, so a stray bit also fails
        // the case.
        uint16_t e8_set;
    };
    // The rows also pin the precedence. The third one answers both sectors and expects the facing
    // table's 203, so facing wins over heading. The ids 30 and 108 stand in none of the fixture's
    // tables. The tired table is used only without the 0x400 flag and outside phase 10; otherwise
    // the entry comes from the free run table.
    const Case cases[] = {
        {"the 0x2 stance: the turn on the spot", [&] { fig().flags_e8() = 0x2; }, 613, false, 0x2},
        {"the 0x2 stance, class 0 and tired", [&] { fig().flags_e8() = 0x2; fig().gait_class() = 0; tired(); }, 30, false, 0x2},
        {"a facing sector of an outfield player", [&] { facing_answer = 3; heading_answer = 6; }, 203, true, 0},
        {"a facing sector of the keeper", [&] { facing_answer = 3; fig().slot() = 0; }, 303, false, 0},
        {"a heading sector, class 2", [&] { heading_answer = 6; }, 406, true, 0},
        {"a heading sector, class 1", [&] { heading_answer = 6; fig().gait_class() = 1; }, 506, false, 0},
        {"a stop", [&] { turn_answer = 1; }, 13, false, 0x404},
        {"a side turn to the left", [&] { turn_answer = 2; turn_angle = -0.5f; }, 23, false, 0x800},
        {"a side turn to the right", [&] { turn_answer = 2; turn_angle = 0.5f; }, 23, true, 0x800},
        {"the gait", [&] { fig().flags_f2() = 0x2; }, 108, false, 0},
        {"a tired run", [&] { tired(); }, 43, false, 0},
        {"tired with an action record: the free run", [&] { tired(); fig().flags_c4() = 0x400; }, 33, false, 0},
        {"the goal scene: the free run", [&] { tired(); match.phase(10); }, 33, false, 0},
        {"a fresh run", nullptr, 33, false, 0},
    };
    // The figure is shared by all the cases and the chooser writes to it, so every field a case or
    // the chooser may change is set again first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        facing_answer = heading_answer = 0;
        turn_answer = 0;
        fig().flags_e8() = 0;
        fig().flags_f2() = 0;
        fig().flags_c4() = 0;
        fig().slot() = slot;
        fig().gait_class() = 2;
        fig().heading() = 0.0f;
        // 9 is an answer no case gives, so a sector left unwritten shows up even where the
        // expected value is 0.
        fig().facing_sector() = 9;
        fig().heading_sector() = 9;
        put_u32(match.member(side, slot) + 0x40, 20000000);
        match.phase(0);
        model().flags() = 0x10;
        // An empty std::function tests false; calling it would throw, so cases without a set-up
        // skip the call.
        if (c.set) {
            c.set();
        }
        EXPECT_EQ(move_start(), c.expected);
        EXPECT_EQ(mirrored(), c.mirror);
        EXPECT_EQ(fig().flags_e8(), c.e8_set);
        // The heading takes the target angle the constructor set, in the 0x2 stance too.
        EXPECT_EQ(fig().heading(), 0.7f);
        // The sectors are not checked in the 0x2 stance. Elsewhere the facing sector must be
        // stored, but the heading sector is compared only when the facing answer was 0, because a
        // facing sector settles the choice first.
        if (c.e8_set != 0x2) {
            EXPECT_EQ(fig().facing_sector(), facing_answer);
            if (facing_answer == 0) {
                EXPECT_EQ(fig().heading_sector(), heading_answer);
            }
        }
    }
}

// A move started with the class of a speed past the running rules (the keeper's dive a penalty
// hands on keeps 3.3466 a frame into his next action change, class 4): the tables by class give
// their last entry.
TEST_F(SetupChoosers, MoveStartPastTheSprintClassTakesTheLastEntry) {
    struct Case {
        const char* what;
        std::function<void()> set;
        uint16_t expected;
    };
    // The tables have four entries, for classes 0 to 3. Class 4 must read index 3, giving 34, 44
    // and 614, and not the halfword behind the table. Tiredness makes no difference to the stance
    // here, unlike the class 0 case above that gives 30.
    const Case cases[] = {
        {"a fresh run", nullptr, 34},
        {"a tired run", [&] { tired(); }, 44},
        {"the 0x2 stance: the turn on the spot", [&] { fig().flags_e8() = 0x2; }, 614},
        {"the 0x2 stance, tired", [&] { fig().flags_e8() = 0x2; tired(); }, 614},
    };
    const support::FatalThrowScope fatal_throws;
    for (const float speed : {3.3466f, 6.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << speed);
            fig().flags_e8() = 0;
            put_u32(match.member(side, slot) + 0x40, 20000000);
            fig().speed() = speed;
            // The class comes from the game's own routine, so the speed has to be written first.
            fig().gait_class() = static_cast<uint8_t>(run(fn::get_speed_class, figure()));
            if (c.set) {
                c.set();
            }
            // Declared outside the macro so that the value outlives it; if the call throws, the id
            // stays 0 and the comparison fails as well.
            uint16_t id = 0;
            EXPECT_NO_THROW(id = move_start());
            EXPECT_EQ(id, c.expected);
        }
    }
}

TEST_F(SetupChoosers, TurnStartByTurnNeed) {
    fig().gait_class() = 1;
    model().flags() = 0x10;
    turn_answer = 2;
    turn_angle = 0.1f;
    EXPECT_EQ(run(fn::choose_turn_start_animation, figure()), 22u);
    EXPECT_TRUE(mirrored());
    // The flags are not cleared between the three calls, so they add up: 0x800 from the side turn,
    // then 0x404 from the stop makes 0xC04.
    EXPECT_EQ(fig().flags_e8(), 0x800);
    EXPECT_EQ(fig().heading(), 0.7f);
    turn_answer = 1;
    EXPECT_EQ(run(fn::choose_turn_start_animation, figure()), 12u);
    // The stop has to drop the mirror that the side turn before it left on.
    EXPECT_FALSE(mirrored());
    EXPECT_EQ(fig().flags_e8(), 0xC04);
    turn_answer = 0;
    EXPECT_EQ(run(fn::choose_turn_start_animation, figure()), 32u);
    EXPECT_EQ(turn.calls().back().arg(1), 1u);
}

TEST_F(SetupChoosers, IdleCyclesByTheSharedCounter) {
    put_u16(us::match::ram::step_random.addr, 0);
    const us::match_figure other = match.fig(1, 3);
    // 40 itself still counts as near, so this figure takes the two-id cycle and the other, at 41,
    // the three-id one.
    fig().ball_distance() = 40.0f;
    other.ball_distance() = 41.0f;
    // Within 40 of the ball two ids alternate, farther off three cycle; the counter is shared, so
    // figures picking one after the other get different ids.
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; i++) {
        ids.push_back(run(fn::pick_cycled_id_by_distance, figure()));
    }
    for (int i = 0; i < 4; i++) {
        ids.push_back(run(fn::pick_cycled_id_by_distance, other.addr()));
    }
    // The counter is read before it is advanced. Counts 0 to 3 mod 2 give entries 0, 1, 0, 1;
    // counts 4 to 7 mod 3 give 1, 2, 0, 1, which is why the second figure starts at 702.
    EXPECT_EQ(ids, (std::vector<uint32_t>{701, 702, 701, 702, 702, 703, 701, 702}));
    EXPECT_EQ(u16(us::match::ram::step_random.addr), 8);
    // The goal scene: 75, the counter still advances.
    match.phase(10);
    EXPECT_EQ(run(fn::pick_cycled_id_by_distance, figure()), 75u);
    EXPECT_EQ(u16(us::match::ram::step_random.addr), 9);
    // The halfword wraps: 65535 mod 3 = 0.
    put_u16(us::match::ram::step_random.addr, 0xFFFF);
    // Without leaving the goal scene the call would answer 75 and the wrap would not show in the
    // id.
    match.phase(0);
    EXPECT_EQ(run(fn::pick_cycled_id_by_distance, other.addr()), 701u);
    EXPECT_EQ(u16(us::match::ram::step_random.addr), 0);
}

TEST_F(SetupChoosers, LookAtAngleByMode) {
    match.place(side, slot, 0.0f, 0.0f);
    // The four angles differ, so the result shows which field a mode reads. The bearing is used
    // turned by half a circle: 0.25 gives 0.25 + pi.
    fig().ball_bearing() = 0.25f;
    fig().facing() = 1.25f;
    fig().direction() = 2.5f;
    fig().direction_2() = 2.75f;
    // Figures placed along known directions from the figure (angle 0 along +z, pi/2 along +x).
    match.place(1, 1, 0.0f, 50.0f);   // the focus figure: 0
    match.place(1, 2, 50.0f, 0.0f);   // the designated figure: pi/2
    match.place(1, 3, -50.0f, 0.0f);  // the word 0x801A6D80: -pi/2 (3 pi/2)
    match.place(1, 4, 0.0f, -50.0f);  // the word 0x801A6D7C: pi
    put_u32(us::match::ram::scene_focus_figure.addr, MatchState::figure(1, 1));
    match.side(side).designated_figure() = MatchState::figure(1, 2);
    put_u32(us::match::ram::scene_partner_figure.addr, MatchState::figure(1, 3));
    put_u32(us::match::ram::concerned_figure.addr, MatchState::figure(1, 4));
    match.the_ball().restart_z() = 50;
    match.the_ball().restart_x() = 50; // the look-at point: pi/4
    // These turns are added to the angles of modes 3 and 6: mode 9 expects 0 + 0.125 and mode 10
    // expects pi/2 - 0.0625.
    put_f64(::us::match::ram::look_at_focus_turn.addr, 0.125);
    put_f64(::us::match::ram::look_at_designated_turn.addr, -0.0625);
    footedness.does([](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 3.0f); });
    struct Case {
        uint16_t mode;
        double expected;
        // Whether open play without an action record puts the stored mode back to 0.
        bool resets;
    };
    const double ball = 0.25 + pi;
    const Case cases[] = {
        {0, ball, false},          {1, pi / 4, true},         {2, 1.25, false},
        {3, 0.0, true},            {4, 1.25, false},          {5, 2.5, true},
        {6, pi / 2, true},         {7, 3 * pi / 2, true},     {8, pi, true},
        {9, 0.125, true},          {10, pi / 2 - 0.0625, true}, {11, ball, false},
        {12, 2.75, true},          {13, 1.25, false},         {200, 1.25, false},
    };
    const auto look = [&] { return run<float>(fn::func_801C8B3C_ovl_25D3D0, figure()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Outside open play, or with an action record, the mode stays.
        for (const auto& [phase, record] : {std::pair{1, 0u}, std::pair{0, 0x80276000u}}) {
            match.phase(static_cast<uint8_t>(phase));
            fig().action_record() = record;
            // The call may rewrite the mode, so it is set again before every look.
            fig().look_mode() = c.mode;
            // The remainder folds whole turns away, so -pi/2 and 3 pi/2 count as the same
            // direction. Mode 11 turns into 0 in every phase as long as the figure is not the one
            // the ball word names.
            EXPECT_NEAR(std::remainder(look() - c.expected, 2 * pi), 0.0, 2e-3);
            EXPECT_EQ(fig().look_mode(), c.mode == 11 ? 0 : c.mode);
        }
        // Open play without one: the modes that follow a scripted look fall back to the ball.
        match.phase(0);
        fig().action_record() = 0;
        fig().look_mode() = c.mode;
        // The resetting call still answers with its mode's own angle; only the stored mode
        // changes, so the ball is looked at from the next call on. Modes 9 and 10 lose their extra
        // turn at once: 0.125 becomes 0, and pi/2 - 0.0625 becomes pi/2.
        const double after_reset = c.mode == 9 ? 0.0 : c.mode == 10 ? pi / 2 : c.expected;
        EXPECT_NEAR(std::remainder(look() - after_reset, 2 * pi), 0.0, 2e-3);
        EXPECT_EQ(fig().look_mode(), c.resets || c.mode == 11 ? 0 : c.mode);
    }
    // Mode 11 for the figure the ball word names: the footedness angle, the mode kept.
    put_u32(0x800C4318, figure());
    fig().look_mode() = 11;
    EXPECT_EQ(look(), 3.0f);
    EXPECT_EQ(fig().look_mode(), 11);
}

TEST_F(SetupChoosers, StandingTurnThresholds) {
    const uint32_t out = scratch;
    fig().look_mode() = 5; // the look-at angle is float +0x84
    // Phase 1 keeps look mode 5 in place; open play without an action record would reset it to 0
    // after the first call, and the later ones would look at the ball.
    match.phase(1);
    fig().facing() = 1.0f;
    put_f64(::us::match::ram::stance_turn_end_limit.addr, 0.05);
    put_f64(::us::match::ram::stance_turn_start_limit.addr, 0.5);
    // The facing stays at 1.0, so a direction of 1.0 + e leaves exactly the turn e to make. The
    // look-at angle is also written to the out address.
    const auto turn_for = [&](float e) {
        fig().direction() = 1.0f + e;
        return run(fn::choose_standing_turn_animation, figure(), out);
    };
    struct Case {
        const char* what;
        std::function<void()> set;
        float e;
        uint32_t expected;
        bool turning;
    };
    // The angles sit close around the limits: pi/20 is about 0.1571, pi/80 about 0.0393 and 2 pi/3
    // about 2.094. A set facing sector selects the tighter limit. 0xFFFF means no new turn and
    // 0xFFFE that the wanted one already plays; the size of the angle counts, not its sign, as
    // -0.158 shows.
    const Case cases[] = {
        {"within pi/20", nullptr, 0.157f, 0xFFFF, false},
        {"beyond pi/20, fresh", nullptr, 0.158f, 27, true},
        {"beyond pi/20, tired", [&] { tired(); }, -0.158f, 28, true},
        {"the gait", [&] { fig().flags_f2() = 0x2; }, 0.5f, 108, true},
        {"the wanted turn already plays", [&] { fig().animation() = 27; }, 0.5f, 0xFFFE, true},
        {"a turn running", [&] { fig().flags_c8() = 0x4000; }, 3.0f, 0xFFFF, true},
        {"a facing sector, within pi/80", [&] { fig().facing_sector() = 2; }, 0.039f, 0xFFFF, false},
        {"a facing sector, beyond pi/80", [&] { fig().facing_sector() = 2; }, 0.04f, 160, true},
        {"a facing sector, beyond 2 pi/3", [&] { fig().facing_sector() = 2; }, 2.1f, 161, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig().flags_c8() = 0;
        fig().flags_f2() = 0;
        fig().facing_sector() = 0;
        fig().animation() = 3;
        put_u32(match.member(side, slot) + 0x40, 20000000);
        if (c.set) {
            c.set();
        }
        EXPECT_EQ(turn_for(c.e), c.expected);
        EXPECT_EQ((fig().flags_c8() & 0x4000) != 0, c.turning);
        EXPECT_FLOAT_EQ(f32(out), 1.0f + c.e);
        // Here the chooser only returns the id and starts nothing itself. In the 0x2 stance below
        // it is the reverse: the animation is started inside and the return is 0xFFFF throughout.
        EXPECT_TRUE(animation.calls().empty());
    }
    // The 0x2 stance: 143 once the turn 29 is within its end limit, 29 beyond the start limit.
    fig().flags_c8() = 0;
    fig().facing_sector() = 0;
    fig().flags_e8() = 0x2;
    fig().animation() = 29;
    EXPECT_EQ(turn_for(0.06f), 0xFFFFu);
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(turn_for(0.04f), 0xFFFFu);
    fig().animation() = 3;
    // The start limit is exclusive: 0.5 exactly starts nothing, 0.51 starts 29. Together with 143
    // from the 0.04 call, that gives the two entries checked at the end.
    EXPECT_EQ(turn_for(0.5f), 0xFFFFu);
    EXPECT_EQ(turn_for(0.51f), 0xFFFFu);
    EXPECT_EQ(started(), (std::vector<uint16_t>{143, 29}));
}

TEST_F(SetupChoosers, GoalCelebrationsByClassKindAndBase) {
    struct Case {
        const char* what;
        // The class passed as the second argument; a celebration that starts also stores it as the
        // figure's gait class.
        uint32_t c;
        uint8_t kind;
        std::function<void()> set;
        uint16_t expected; // 0: none
    };
    // In the first row the scripted draw 2 selects the third entry of the celebration table, 803.
    // Class 2 ids depend on the kind, and kinds 12, 13 and 33 also need the base animation 144.
    // The later rows each hold one condition that refuses a start.
    const Case cases[] = {
        {"class 3: a drawn one", 3, 0, [&] { match.script_draws({2}); }, 803},
        {"class 3, kind 34", 3, 34, nullptr, 0},
        {"class 3, cycle bit 0x1", 3, 0, [&] { fig().random_bits() = 0x1; }, 0},
        {"class 2, kind 12 from the base 144", 2, 12, [&] { model().base_animation() = 144; }, 723},
        {"class 2, kind 13 from the base 144", 2, 13, [&] { model().base_animation() = 144; }, 722},
        {"class 2, kind 33 from the base 144", 2, 33, [&] { model().base_animation() = 144; }, 748},
        {"class 2, kind 12 from another base", 2, 12, nullptr, 0},
        {"class 2, kind 36", 2, 36, nullptr, 751},
        {"class 2, kind 35", 2, 35, nullptr, 750},
        {"class 2, kind 1", 2, 1, nullptr, 0},
        {"class 2, not far from the target", 2, 36, [&] { fig().target_distance() = 80.0f; }, 0},
        {"class 1", 1, 36, nullptr, 0},
        {"kind 42", 2, 42, nullptr, 0},
        {"restart step 6", 2, 36, [&] { put_u16(us::match::ram::restart_step.addr, 6); }, 0},
        {"celebrating already", 3, 0, [&] { fig().flags_c8() = 0x1000; }, 0},
        {"the team's bit 0x100", 2, 36, [&] { match.side(side).flags_ea4() = 0x100; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig().celebration() = c.kind;
        // Just past the limit: 80.5 counts as far from the target, 80.0 does not.
        fig().target_distance() = 80.5f;
        fig().random_bits() = 0;
        fig().gait_class() = 0;
        // A refused call must leave the flags as they were, and only this case begins with 0x1000
        // set. The std::string makes the comparison one of text and not of pointers.
        const uint32_t c8 = c.what == std::string("celebrating already") ? 0x1000 : 0;
        fig().flags_c8() = 0;
        model().base_animation() = 0;
        put_u16(us::match::ram::restart_step.addr, 0);
        match.side(side).flags_ea4() = 0;
        if (c.set) {
            c.set();
        }
        // The recorded calls pile up over the cases, so a refusal is proved by an unchanged count
        // and not by an empty list.
        const size_t before = animation.call_count();
        EXPECT_EQ(run(fn::start_goal_celebration, figure(), c.c), c.expected != 0 ? 1u : 0u);
        if (c.expected != 0) {
            EXPECT_EQ(started().back(), c.expected);
            EXPECT_EQ(fig().gait_class(), c.c);
            EXPECT_EQ(fig().flags_c8(), 0x1000u);
        } else {
            EXPECT_EQ(animation.call_count(), before);
            EXPECT_EQ(fig().flags_c8(), c8);
        }
    }
    // The model's status 25 starts the lead-in 36, which alone is no celebration.
    model().status() = 25;
    fig().flags_c8() = 0x1000;
    EXPECT_EQ(run(fn::start_goal_celebration, figure(), 3u), 0u);
    EXPECT_EQ(started().back(), 36);
    model().status() = 25;
    // Kind 42 holds back even the lead-in: same status, same class, but no animation call is
    // added.
    fig().celebration() = 42;
    const size_t before = animation.call_count();
    EXPECT_EQ(run(fn::start_goal_celebration, figure(), 3u), 0u);
    EXPECT_EQ(animation.call_count(), before);
}

} // namespace
