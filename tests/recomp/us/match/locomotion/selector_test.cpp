// The locomotion selector: the speed class, heading sector, turn need and families against their
// rules; the choice of every group of playing animations with the measures and choosers replaced
// (each chooser answers its own id); the ball-meeting tests of a running figure; and the start
// that keeps the stride phase.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "locomotion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace locomotion_test;

// Runs the real measure routines on a figure whose fields the tests set directly. Of the checks
// they lean on, the own-half question is replaced here, so a test picks its answer instead of
// arranging a pitch position for it.
class LocomotionMeasures : public LocomotionTest {
protected:
    uint32_t speed_class() { return run(fn::get_speed_class, figure()); }
    support::RoutineStub own_half{fn::is_in_own_half};
};

TEST_F(LocomotionMeasures, SpeedClassBySpeedSprintAndCreep) {
    struct Case {
        float speed, at_60;
        uint16_t e6;
        uint8_t behaviour;
        uint32_t expected;
    };
    // Columns are speed, the second distance, the flag word, the behaviour and the expected class.
    // A second distance just over 1.0 lifts a figure at speed 0 to class 1, and 1.0 itself does
    // not. Behaviour 65 gives class 1 even at 0.5, a speed that otherwise falls under the 0.84
    // step.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0, 0},  {0.83f, 0.0f, 0, 0, 0}, {0.84f, 0.0f, 0, 0, 1}, {1.66f, 0.0f, 0, 0, 1},
        {1.7f, 0.0f, 0, 0, 2},  {2.5f, 0.0f, 0, 0, 2},  {2.4f, 0.0f, 0, 0, 2},  {3.34f, 0.0f, 0, 0, 4},
        {0.1f, 0.0f, 0x80, 0, 3}, {2.0f, 0.0f, 0x80, 0, 3}, {0.0f, 1.01f, 0, 0, 1}, {0.0f, 1.0f, 0, 0, 0},
        {0.5f, 0.0f, 0, 65, 1}, {0.9f, 2.0f, 0, 65, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // All four inputs are written for each row, so no row depends on what the row before it
        // left in the figure.
        fig().speed() = c.speed;
        fig().screen_distance() = c.at_60;
        fig().control_flags() = c.e6;
        fig().behaviour() = c.behaviour;
        EXPECT_EQ(speed_class(), c.expected);
    }
}

TEST_F(LocomotionMeasures, GaitFlagBelowTheSprintClass) {
    fig().flags_f2() = 0x2;
    EXPECT_EQ(run(fn::check_gait_flag, figure(), 2u), 1u);
    EXPECT_EQ(run(fn::check_gait_flag, figure(), 3u), 0u);
    // 0xFFFD is the halfword with bit 0x2 alone missing. Class 0 passes the class limit, so the 0
    // here comes from the bit and not from the class.
    fig().flags_f2() = 0xFFFD;
    EXPECT_EQ(run(fn::check_gait_flag, figure(), 0u), 0u);
}

TEST_F(LocomotionMeasures, HeadingSectorAtTheEighthTurns) {
    // The limit is data the routine reads as a double, so the test supplies it. With the heading
    // at 1.0 it lets the facing go as far as 1.5, which the last gate below uses: 1.5 passes and
    // 1.51 does not.
    put_f64(::us::match::ram::heading_sector_facing_limit.addr, 0.5);
    const us::match_ball b = match.the_ball();
    b.pos_y() = 20.0f;
    fig().ball_distance() = 350.0f;
    fig().heading() = 1.0f;
    fig().facing() = 1.2f;
    // d is the signed angle from the heading to the ball's direction (bearing + pi).
    const auto set_d = [&](float d) { fig().ball_bearing() = 1.0f + d - pi_f; };
    struct Case {
        float d;
        uint32_t c, expected;
    };
    // The sector borders lie at odd multiples of pi/8: 0.393, 1.178, 1.963 and 2.749. So 1.17 is
    // sector 2 and 1.18 is sector 3. Negative angles take 6 to 9 in the same order, so -1.18 gives
    // 7. Straight behind has sectors 5 and 9 in class 2 but gives 0 in class 1, and classes 0 and
    // 3 give 0 even at 0.40.
    const Case cases[] = {
        {0.39f, 1, 1}, {0.40f, 1, 2}, {-0.40f, 1, 6}, {1.17f, 2, 2},  {1.18f, 2, 3},  {-1.18f, 2, 7},
        {1.96f, 2, 3}, {1.97f, 1, 4}, {-1.97f, 2, 8}, {2.74f, 2, 4},  {2.75f, 2, 5},  {-2.75f, 2, 9},
        {2.75f, 1, 0}, {-3.0f, 1, 0}, {0.40f, 0, 0},  {0.40f, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " class " << c.c);
        set_d(c.d);
        EXPECT_EQ(run(fn::get_heading_sector, figure(), c.c), c.expected);
    }
    // Each gate alone gives 0.
    set_d(1.5f);
    // Each gate switches one condition on and back off again. The off values of the distance, ball
    // height and facing gates sit exactly on the limit, so 350, 20 and a facing difference of 0.5
    // are shown to pass.
    const std::function<void(bool)> gates[] = {
        [&](bool on) { fig().flags_c4() = on ? 0x400 : 0; },
        [&](bool on) { fig().ball_distance() = on ? 350.01f : 350.0f; },
        [&](bool on) { b.pos_y() = on ? 19.99f : 20.0f; },
        [&](bool on) { match.phase(on ? 10 : 0); },
        [&](bool on) { fig().facing() = on ? 1.51f : 1.5f; },
    };
    for (const auto& gate : gates) {
        // An angle of 1.5 lies between 1.178 and 1.963, hence sector 3. Asking before each gate
        // closes also proves that the previous gate was fully undone, so the 0 that follows has a
        // single cause.
        EXPECT_EQ(run(fn::get_heading_sector, figure(), 2u), 3u);
        gate(true);
        EXPECT_EQ(run(fn::get_heading_sector, figure(), 2u), 0u);
        gate(false);
    }
}

// Answer 1 is what the selector turns into a stop and answer 2 into a side turn. The routine also
// hands back the signed angle through its third argument, and that is checked beside the answer.
TEST_F(LocomotionMeasures, TurnNeedAndThePossessorsPointOnTheMiddleLine) {
    const uint32_t out = scratch;
    const auto need = [&](uint32_t c) {
        // The output starts at 99 so that a call which leaves it unwritten is told apart from one
        // that stores an angle, including the 0 the gates store.
        put_f32(out, 99.0f);
        return run(fn::classify_turn_need, figure(), c, out);
    };
    // a is the signed angle from the bearing (+0x44) to the target angle.
    fig().ball_bearing() = 0.2f;
    struct Case {
        float target;
        uint32_t c, expected;
    };
    // Offsets from the bearing of 0.2. Below pi/4 (0.785) a slow figure gets 1: 0.78 does and 0.79
    // does not, and class 2 gets 0 at 0.7. The wider band gives 2 in classes 1 and 2: 1.2 and -1.9
    // are in it and 1.97 is past its end. Classes 0 and 3 get no side turn at 1.5.
    const Case cases[] = {
        {0.2f + 0.78f, 1, 1}, {0.2f + 0.79f, 1, 0}, {0.2f - 0.7f, 0, 1}, {0.2f + 0.7f, 2, 0},
        {0.2f + 1.2f, 2, 2},  {0.2f - 1.9f, 1, 2},  {0.2f + 1.97f, 2, 0}, {0.2f + 1.5f, 3, 0}, {0.2f + 1.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fig().target_angle() = c.target;
        EXPECT_EQ(need(c.c), c.expected);
        // The angle is expected for rows that answer 0 too: an angle that asks for no turn is
        // still reported, unlike a closed gate, which reports 0.
        EXPECT_NEAR(f32(out), c.target - 0.2f, 1e-6);
    }
    // The gates: each returns 0 with the angle 0.
    fig().target_angle() = 0.2f + 1.5f;
    // The off state of the first gate is phase 8, not 0, so phase 8 is shown to allow a turn and
    // phase 9 to forbid it. The later gates then run in phase 8, because nothing here puts the
    // phase back to 0 before the celebration part.
    const std::function<void(bool)> gates[] = {
        [&](bool on) { match.phase(on ? 9 : 8); },
        [&](bool on) { fig().slot() = on ? 11 : 5; },
        [&](bool on) { fig().flags_c4() = on ? 0x400 : 0; },
        [&](bool on) { put_u32(us::match::ram::match_state_flags.addr, on ? 0x8 : 0); },
    };
    for (const auto& gate : gates) {
        EXPECT_EQ(need(2), 2u);
        gate(true);
        EXPECT_EQ(need(2), 0u);
        EXPECT_EQ(f32(out), 0.0f);
        gate(false);
    }
    // An action record with the turn request still turns.
    fig().flags_c4() = 0x400;
    // Flag 0x400 on its own closed a gate above. Request bit 0x200 lifts that, and the angle of
    // 1.5 in class 2 gives 2 again.
    fig().request_flags() = 0x200;
    EXPECT_EQ(need(2), 2u);
    fig().flags_c4() = 0;
    // The goal scene's celebration walk, close to its target, below class 2.
    match.phase(10);
    // The target is still 1.5 off the bearing. Class 2 turned at that angle in phase 8 but gives 0
    // in this scene, and class 1 gives the stop answer, although an angle this wide is outside the
    // stop band of open play.
    fig().celebration() = 42;
    fig().target_distance() = 59.0f;
    EXPECT_EQ(need(1), 1u);
    EXPECT_EQ(need(2), 0u);
    match.phase(0);

    // The possessor outside its own half and wider than 250 turns against the point (0, z clamped).
    match.give_ball(side, slot);
    // At z 400 the point is clamped to z 350, so the figure looks for the point (0, 350) from
    // (300, 400), which is -300 across and -50 along.
    match.place(side, slot, 300.0f, 400.0f);
    own_half.returns(0);
    const float to_point = std::atan2(-300.0f, 350.0f - 400.0f); // towards (x 0, z 350)
    fig().target_angle() = static_cast<float>(to_point + 1.3);
    // The bearing is set 1.5 away from the target angle, enough for a side turn under the ordinary
    // rule. The angle reported is nevertheless -1.3, from the target angle back to the point,
    // which shows which reference was used.
    fig().ball_bearing() = static_cast<float>(to_point + 1.3 - 1.5);
    EXPECT_EQ(need(2), 2u);
    EXPECT_NEAR(f32(out), -1.3, 2e-3);
    // Now the point is 0.5 off while the bearing remains 1.5 off. The answer 0 shows that the
    // bearing does not count for a possessor in this position.
    fig().target_angle() = static_cast<float>(to_point + 0.5);
    fig().ball_bearing() = static_cast<float>(to_point + 0.5 - 1.5);
    EXPECT_EQ(need(2), 0u);
    // A width of exactly 250 is not wider than the limit. The possessor gets 0 although the
    // bearing is 1.5 off, so it does not fall back to the ordinary rule. The own-half case below
    // ends the same way.
    match.place(side, slot, -250.0f, 400.0f);
    EXPECT_EQ(need(2), 0u);
    match.place(side, slot, 300.0f, 400.0f);
    own_half.returns(1);
    EXPECT_EQ(need(2), 0u);
}

// The second argument tells the playing animation (1) from the one about to start (0). Some ids
// belong to family 1 only while playing, so a stride can be carried out of them but not into them.
TEST_F(LocomotionMeasures, LocomotionFamilies) {
    const auto family = [&](uint16_t id, uint32_t flag) { return run(fn::get_locomotion_family, uint32_t{id}, flag); };
    for (const uint16_t id : {33, 35, 36, 37, 38, 44, 369, 370, 371, 372, 373, 491, 492, 644, 650, 653}) {
        EXPECT_EQ(family(id, 0), 1u) << id;
        EXPECT_EQ(family(id, 1), 1u) << id;
    }
    for (const uint16_t id : {635, 636, 637}) {
        EXPECT_EQ(family(id, 0), 2u) << id;
    }
    for (const uint16_t id : {27, 47, 48, 50, 374, 375, 376}) {
        EXPECT_EQ(family(id, 1), 1u) << id;
        EXPECT_EQ(family(id, 0), 0u) << id;
    }
    // These ids border the accepted ones, such as 34 between 33 and 35, or 368 and 377 on either
    // side of 369 to 376. They are asked with flag 1, the wider of the two memberships for family
    // 1.
    for (const uint16_t id : {0, 28, 32, 34, 39, 43, 45, 49, 368, 377, 490, 493, 634, 638, 643, 654}) {
        EXPECT_EQ(family(id, 1), 0u) << id;
    }
}

TEST_F(LocomotionMeasures, ContactAnimationHeldUntilItsMarker) {
    // Status 18 is the marker that lets go. Flag 0x2000 keeps the animation held even at that
    // status, and status 17 holds it without the flag.
    model().status() = 18;
    EXPECT_EQ(run(fn::is_contact_animation_held, figure()), 0u);
    fig().flags_c4() = 0x2000;
    EXPECT_EQ(run(fn::is_contact_animation_held, figure()), 1u);
    fig().flags_c4() = 0;
    model().status() = 17;
    EXPECT_EQ(run(fn::is_contact_animation_held, figure()), 1u);
}

// The per-frame choice with every measure and chooser replaced: each chooser answers its own id.
class LocomotionSelector : public LocomotionTest {
protected:
    // Ids that match none of the animations tested here, so the id started tells which chooser
    // answered.
    static constexpr uint16_t gait_id = 901, heading_id = 902, facing_id = 903, stop_id = 904, side_id = 905,
                              run_id = 906, turn_id = 907, alternating_id = 908;

    LocomotionSelector() {
        // The spot turns are read from this table by class with no chooser in between, so its
        // entries need recognisable ids of their own: class 0 is 611 and class 1 is 612.
        halfwords(::us::match::ram::spot_turn_animations.addr, {611, 612, 613, 614});
        fig().request_timer() = 1; // no ball-meeting tests unless a test asks
        put_u16(us::ram::match_frame_counter.addr, 0);
    }

    struct Frame {
        // The answers the replaced measures give for one frame. The defaults describe a figure at
        // class 2 with no sector, gait or turn asked, so a test sets just the answer it is about.
        // The sectors are signed because a facing sector may be negative, such as -2.
        uint32_t c = 2;
        int32_t facing_sector = 0, heading_sector = 0;
        bool gait = false;
        uint32_t turn = 0;
        float turn_angle = 0.0f;
    };
    // The replacements read this when they are called, not when they are built, so a test can
    // change it between two frames.
    Frame in;

    // Runs one frame on the playing animation v; the id started, if any.
    std::optional<uint16_t> select(uint16_t v) {
        // Starts are recorded and not carried out, so the figure would keep its old animation.
        // Writing the id on each call makes every frame begin from the animation the test names.
        fig().animation() = v;
        started_ids.clear();
        last_a = run<float>(fn::select_locomotion_animation, figure());
        if (started_ids.empty()) {
            return std::nullopt;
        }
        // One frame may start one animation at most. A second start would replace the first
        // unnoticed if only the last id were looked at.
        EXPECT_EQ(started_ids.size(), 1u);
        return started_ids.front();
    }

    // r2 is the register in which a MIPS routine returns an integer, so writing it is all a
    // replacement needs to do to answer.
    static void answer(recomp_context* ctx, uint32_t v) { ctx->r2 = v; }
    support::RoutineStub cls{fn::get_speed_class, [this](uint8_t*, recomp_context* ctx) { answer(ctx, in.c); }};
    // A negative sector has to reach the caller sign-extended to the 64-bit register. Without
    // that, -2 would arrive as a large positive number and the caller's comparisons would go the
    // other way.
    support::RoutineStub facing{fn::get_facing_sector_to_reference,
                                [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(in.facing_sector)); }};
    support::RoutineStub heading{fn::get_heading_sector,
                                 [this](uint8_t*, recomp_context* ctx) { answer(ctx, static_cast<uint32_t>(in.heading_sector)); }};
    support::RoutineStub gait{fn::check_gait_flag, [this](uint8_t*, recomp_context* ctx) { answer(ctx, in.gait ? 1 : 0); }};
    // The third argument, in r6, is the address where the real routine leaves its angle. The
    // replacement must store something there too, or the selector would go on with whatever that
    // memory held.
    support::RoutineStub turn{fn::classify_turn_need, [this](uint8_t* rdram, recomp_context* ctx) {
                                  recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r6), in.turn_angle);
                                  answer(ctx, in.turn);
                              }};
    support::RoutineStub gait_chooser{fn::choose_gait_animation, [](uint8_t*, recomp_context* ctx) { answer(ctx, gait_id); }};
    support::RoutineStub heading_chooser{fn::choose_heading_sector_animation,
                                         [](uint8_t*, recomp_context* ctx) { answer(ctx, heading_id); }};
    support::RoutineStub facing_chooser{fn::choose_facing_sector_animation,
                                        [](uint8_t*, recomp_context* ctx) { answer(ctx, facing_id); }};
    support::RoutineStub stop_chooser{fn::choose_stop_animation, [](uint8_t*, recomp_context* ctx) { answer(ctx, stop_id); }};
    support::RoutineStub side_chooser{fn::choose_side_turn_animation, [](uint8_t*, recomp_context* ctx) { answer(ctx, side_id); }};
    support::RoutineStub run_chooser{fn::choose_run_animation, [](uint8_t*, recomp_context* ctx) { answer(ctx, run_id); }};
    support::RoutineStub turn_chooser{fn::choose_turn_animation, [](uint8_t*, recomp_context* ctx) { answer(ctx, turn_id); }};
    // Held in a member, unlike the fixed answers of the other choosers, so that a test can make it
    // 0xFFFF, the answer for no entry.
    uint32_t alternating_answer = alternating_id;
    support::RoutineStub alternating_chooser{fn::choose_alternating_turn_animation,
                                             [this](uint8_t*, recomp_context* ctx) { answer(ctx, alternating_answer); }};
    // r5 carries the second argument, the id. The figure and its model stay as they were, which
    // lets a test run further frames from a known state.
    support::RoutineStub starts{fn::start_locomotion_animation,
                                [this](uint8_t*, recomp_context* ctx) { started_ids.push_back(static_cast<uint16_t>(ctx->r5)); }};
    support::RoutineStub touchline{fn::check_touchline_hold};
    support::RoutineStub towards_attack{fn::is_target_towards_attack};
    support::RoutineStub celebration{fn::start_goal_celebration};
    std::vector<uint16_t> started_ids;
    float last_a = 0.0f;
};

// One row: the measures, the figure's state and what the frame chooses.
struct GroupCase {
    const char* what;
    uint16_t v;
    // Runs after the state has been reset and just before the frame, so it overrides the defaults.
    // It may be empty for a row that tests the defaults themselves.
    std::function<void()> set;
    // Empty means that the playing animation goes on.
    std::optional<uint16_t> chosen;
    // The window record expected in the contact list, or 0 when the frame must add nothing to it.
    uint32_t contact_record = 0;
};

class LocomotionGroups : public LocomotionSelector {
protected:
    // Puts the figure back to a plain state before each row, then runs one frame. Stamina, the
    // frame counter, ball possession and the answers given to replaced checks are not part of that
    // reset: a caller that changes them has to restore them, or later rows inherit them.
    void check(const std::vector<GroupCase>& cases) {
        for (const GroupCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " (" << c.v << ")");
            in = Frame{};
            // Equal to the default class of the frame, so a row counts as "same class" unless it
            // changes one of the two.
            fig().gait_class() = 2;
            fig().hold_counter() = 0;
            fig().facing_sector() = 0;
            fig().heading_sector() = 0;
            fig().flags_c4() = 0;
            fig().flags_c8() = 0;
            fig().control_flags() = 0;
            fig().target_angle() = 0.0f;
            fig().facing() = 0.0f;
            model().status() = 0;
            model().current_frame() = 0.0f;
            model().flags() = 0x10;
            const size_t contacts = contact_list.call_count();
            if (c.set) {
                c.set();
            }
            EXPECT_EQ(select(c.v), c.chosen);
            // The class is stored whether or not a new animation starts, and a change sets the
            // counter to 3, which blocks further choices for the next frames. Without a change the
            // counter stays at 0 and does not go below it.
            EXPECT_EQ(fig().gait_class(), in.c);
            EXPECT_EQ(fig().hold_counter(), c.chosen ? 3 : 0);
            // Stops the check on a mismatch, because the lines below take the last recorded call
            // and there may be none.
            ASSERT_EQ(contact_list.call_count(), contacts + (c.contact_record != 0 ? 1 : 0));
            if (c.contact_record != 0) {
                EXPECT_EQ(contact_list.calls().back().arg(1), c.contact_record);
            }
        }
    }
    // The order of precedence: gait, heading sector, facing sector, then the turn need, then the
    // run. The first three rows also set a request of lower rank, so they fail if the order
    // changes. The flag says whether a stop needs a class other than the stored one.
    void standard(uint16_t v, bool stop_needs_new_class) {
        check({
            {"gait", v, [&] { in.gait = true; in.heading_sector = 3; }, gait_id},
            {"heading sector", v, [&] { in.heading_sector = 3; in.facing_sector = 2; }, heading_id},
            {"facing sector", v, [&] { in.facing_sector = -2; in.turn = 1; }, facing_id},
            {"stop", v, [&] { in.turn = 1; fig().gait_class() = 1; }, stop_id},
            {"stop in the same class", v, [&] { in.turn = 1; },
             stop_needs_new_class ? std::nullopt : std::optional<uint16_t>(stop_id)},
            {"side turn", v, [&] { in.turn = 2; }, side_id},
            {"run", v, nullptr, run_id},
        });
    }
};

TEST_F(LocomotionGroups, StandingStartsTakeTheStandardChoice) {
    standard(0, true);
    standard(1, true);
}

TEST_F(LocomotionGroups, TrapsAndStepsRegisterTheirContactWindows) {
    // A frame inside the window and one at either end. Both ends are exclusive: for 5, frame 15
    // registers and frames 10 and 20 do not. A negative start marks a window already open at frame
    // 0.
    struct Window {
        uint16_t v;
        float inside, before, after;
        uint32_t record;
    };
    // A frame inside the window, and frames on its edges.
    const Window windows[] = {{5, 15.0f, 10.0f, 20.0f, ::us::match::ram::foot_trap_contact_window}, {265, 0.0f, -1.0f, 12.0f, ::us::match::ram::step_contact_window},
                              {643, 5.0f, 2.0f, 10.0f, ::us::match::ram::wide_trap_contact_window}, {656, 11.0f, -1.0f, 12.0f, ::us::match::ram::chest_trap_contact_window}};
    for (const Window& w : windows) {
        check({
            {"ended", w.v, [&] { model().status() = 1; }, run_id},
            {"inside the window", w.v, [&, w] { model().current_frame() = w.inside; }, std::nullopt, w.record},
            {"inside, but bit 0x4", w.v,
             [&, w] {
                 // The same frame as the row above, so the missing entry is due to bit 0x4 alone.
                 model().current_frame() = w.inside;
                 fig().control_flags() = 0x4;
             },
             std::nullopt},
            {"at its end", w.v, [&, w] { model().current_frame() = w.after; }, std::nullopt},
        });
        // A window open from frame 0 has no earlier frame to test.
        if (w.before >= 0.0f) {
            check({{"at its start", w.v, [&, w] { model().current_frame() = w.before; }, std::nullopt}});
        }
    }
    // The chest trap turns the facing towards the target by pi/5 a frame.
    fig().facing() = 0.0f;
    // The target is further away than one step of 0.628, so the facing must end on the step and
    // not on the target.
    fig().target_angle() = 1.0f;
    fig().animation() = 656;
    model().status() = 0;
    model().current_frame() = 20.0f;
    run<float>(fn::select_locomotion_animation, figure());
    EXPECT_FLOAT_EQ(fig().facing(), 0.62831855f);
}

TEST_F(LocomotionGroups, RunningStridesTurnStopOrKeepRunning) {
    // For these ids a stop or a turn is taken in the same class too, unlike the stop of a standing
    // figure. The run needs a new class, as restarting it each frame would break the stride. The
    // 0.4 used for turning is just past pi/8, which is 0.393.
    for (const uint16_t v : {27, 28, 35, 36, 37, 40, 41, 42, 43, 45, 46, 47, 48, 50, 53, 635, 636, 637}) {
        check({
            {"gait", v, [&] { in.gait = true; }, gait_id},
            {"heading", v, [&] { in.heading_sector = 1; }, heading_id},
            {"facing", v, [&] { in.facing_sector = 4; }, facing_id},
            {"stop", v, [&] { in.turn = 1; }, stop_id},
            {"side turn", v, [&] { in.turn = 2; }, side_id},
            {"turning more than pi/8", v, [&] { fig().target_angle() = 0.4f; }, turn_id},
            {"turning, class 0", v,
             [&] {
                 fig().target_angle() = 0.4f;
                 in.c = 0;
             },
             run_id},
            {"a new class", v, [&] { fig().gait_class() = 1; }, run_id},
            {"nothing new", v, nullptr, std::nullopt},
            {"alternating turn asked", v, [&] { fig().flags_c8() = 0x100; }, alternating_id},
        });
    }
    // No alternating turn for the possessor, or when its table has none.
    const size_t asked = alternating_chooser.call_count();
    in = Frame{};
    // The flag asks for the alternating turn, but the figure now holds the ball. The call count
    // shows that the chooser is not even asked, which the empty result alone could not.
    match.give_ball(side, slot);
    fig().flags_c8() = 0x100;
    fig().gait_class() = 2;
    fig().hold_counter() = 0;
    fig().target_angle() = 0.0f;
    EXPECT_EQ(select(27), std::nullopt);
    EXPECT_EQ(alternating_chooser.call_count(), asked);
    match.give_ball(1, 4);
    // With an opponent on the ball the chooser is asked and has no entry. The frame then carries
    // on to the later rules, where the stored class 1 against the measured 2 brings the run.
    alternating_answer = 0xFFFF;
    fig().gait_class() = 1;
    fig().hold_counter() = 0;
    EXPECT_EQ(select(27), run_id);
    EXPECT_EQ(alternating_chooser.call_count(), asked + 1);
    // The sector bookkeeping goes even while the hold counts down.
    fig().facing_sector() = 3;
    fig().hold_counter() = 2;
    EXPECT_EQ(select(27), std::nullopt);
    EXPECT_EQ(fig().facing_sector(), 0);
    EXPECT_EQ(fig().hold_counter(), 1);
}

TEST_F(LocomotionGroups, TurnsOnTheSpotAndTheTouchlineRun) {
    for (const uint16_t v : {29, 30, 38, 39}) {
        check({
            {"same class", v, nullptr, std::nullopt},
            {"class 1", v, [&] { in.c = 1; }, 612},
            {"class 0, fresh", v, [&] { in.c = 0; }, 611},
            {"class 0, tired", v,
             [&] {
                 in.c = 0;
                 tired();
             },
             30},
        });
        // The last row tired the figure and the reset between rows leaves stamina alone. Without
        // this the fresh class 0 row of the next id would get 30 instead of 611.
        put_u32(match.member(side, slot) + 0x40, 20000000);
    }
    // While the hold answers yes, the run along the line plays on and the ball offset is not
    // measured. Once it answers no, the offset is measured once, the halfword is cleared and the
    // run is chosen.
    touchline.returns(1);
    check({{"held along the touch line", 44, nullptr, std::nullopt}});
    EXPECT_EQ(ball_offset.call_count(), 0u);
    touchline.returns(0);
    put_u16(us::match::ram::action_6_halfword.addr, 7);
    check({{"leaves the touch line", 44, nullptr, run_id}});
    EXPECT_EQ(ball_offset.call_count(), 1u);
    EXPECT_EQ(u16(us::match::ram::action_6_halfword.addr), 0);
    EXPECT_EQ(touchline.calls().back().arg(1), 2u);
    // The float follows two integer arguments, so it travels as raw bits in an integer register
    // and has to be turned back before it is compared.
    EXPECT_FLOAT_EQ(recomp::abi::from_bits<float>(touchline.calls().back().arg(2)), 150.0f);
}

TEST_F(LocomotionGroups, SectorRunsAndGait) {
    // With a facing sector present, these runs change only if the sector differs from the stored
    // one and the frame has the right parity. With none, the choice goes on to the heading sector,
    // the turn need and the run.
    for (const uint16_t v : {57, 58, 59, 60, 61}) {
        check({
            {"gait", v, [&] { in.gait = true; }, gait_id},
            {"no facing sector: heading", v, [&] { in.heading_sector = 2; }, heading_id},
            {"no facing sector: stop", v, [&] { in.turn = 1; }, stop_id},
            {"no facing sector: run", v, nullptr, run_id},
            // Slot 5: an even frame counter is a parity frame.
            {"a new facing sector on a parity frame", v,
             [&] {
                 in.facing_sector = 2;
                 put_u16(us::ram::match_frame_counter.addr, 2);
             },
             facing_id},
            {"a new facing sector off parity", v,
             [&] {
                 in.facing_sector = 2;
                 put_u16(us::ram::match_frame_counter.addr, 1);
             },
             std::nullopt},
            {"the same facing sector", v,
             [&] {
                 in.facing_sector = 2;
                 fig().facing_sector() = 2;
                 put_u16(us::ram::match_frame_counter.addr, 2);
             },
             std::nullopt},
        });
        put_u16(us::ram::match_frame_counter.addr, 0);
    }
    // The mirror flag goes before a choice without a facing sector.
    in = Frame{};
    fig().hold_counter() = 0;
    // The choosers are replaced and touch no flags, so it is the selector itself that must drop
    // the mirror here.
    model().flags() = 0x10;
    fig().animation() = 57;
    run<float>(fn::select_locomotion_animation, figure());
    EXPECT_FALSE(mirrored());

    check({
        {"gait keeps the gait", 108, [&] { in.gait = true; }, std::nullopt},
        {"gait, then the sectors", 108, [&] { in.facing_sector = 1; }, facing_id},
        {"gait, then the run", 108, nullptr, run_id},
    });
    // A heading sector is taken anew if it changed on a parity frame or if the class changed.
    for (const uint16_t v : {644, 648, 653}) {
        check({
            {"gait", v, [&] { in.gait = true; }, gait_id},
            {"a new heading sector on a parity frame", v,
             [&] {
                 in.heading_sector = 4;
                 put_u16(us::ram::match_frame_counter.addr, 2);
             },
             heading_id},
            {"a new heading sector off parity, same class", v,
             [&] {
                 in.heading_sector = 4;
                 put_u16(us::ram::match_frame_counter.addr, 1);
             },
             std::nullopt},
            {"the same heading sector, a new class", v,
             [&] {
                 // The frame counter is still 1 from the row above, an off-parity frame. The new
                 // class is therefore shown to be enough without a new sector and without parity.
                 in.heading_sector = 4;
                 fig().heading_sector() = 4;
                 fig().gait_class() = 1;
             },
             heading_id},
            {"no heading sector: facing", v, [&] { in.facing_sector = 3; }, facing_id},
            {"no heading sector: side turn", v, [&] { in.turn = 2; }, side_id},
        });
        put_u16(us::ram::match_frame_counter.addr, 0);
    }
}

TEST_F(LocomotionGroups, ContactSidestepAndReceptionAnimations) {
    check({
        {"shoulder charge held", 218, nullptr, std::nullopt},
        {"shoulder charge released", 218, [&] { model().status() = 18; }, run_id},
        {"charge released: sectors first", 218,
         [&] {
             model().status() = 18;
             in.heading_sector = 5;
         },
         heading_id},
        {"219 before frame 4", 219, [&] { model().current_frame() = 3.9f; }, std::nullopt},
        {"219 from frame 4", 219, [&] { model().current_frame() = 4.0f; }, run_id},
        {"sidestep playing", 220, nullptr, std::nullopt},
        {"sidestep ended", 220, [&] { model().status() = 1; }, run_id},
        {"reception playing", 657, nullptr, std::nullopt},
        {"reception ended", 657, [&] { model().status() = 1; }, run_id},
        {"638 plays on", 638, [&] { model().status() = 1; }, std::nullopt},
        {"an id of no group", 100, [&] { model().status() = 1; }, std::nullopt},
    });
    // 219 holds while the figure has contact, the ball is settled and the marked point is within 10.
    const uint32_t point = scratch + 0x40;
    // The marker is reached through a pointer, with x at +0 and z at +8 of the place it names. The
    // figure stands at (10, 20), so a z of 29.9 is 9.9 away and holds, while 30.0 is exactly 10
    // away and lets go.
    put_u32(::us::match::ram::ball_marker.addr, point);
    match.place(side, slot, 10.0f, 20.0f);
    put_f32(point + 0, 10.0f);
    put_f32(point + 8, 29.9f);
    const auto hold = [&] {
        // Frame 5 is past the release at frame 4, so without the contact and the settled ball the
        // animation would end here.
        model().current_frame() = 5.0f;
        fig().flags_c4() = 0x2000;
        match.the_ball().flags_a() = 0x1;
    };
    check({{"219 held", 219, hold, std::nullopt}});
    put_f32(point + 8, 30.0f);
    check({{"219 at 10 from the point", 219, hold, run_id}});
}

TEST_F(LocomotionGroups, RunningTurnsAndTheirEnds) {
    // Already turning, these ids choose another turn only in a new class, where a plain stride
    // turns in the same class too. Within pi/8 (0.39 against 0.393) the turn is finished and the
    // run follows.
    for (const uint16_t v : {369, 370, 371, 372}) {
        check({
            {"sectors first", v, [&] { in.facing_sector = 1; }, facing_id},
            {"within pi/8", v, [&] { fig().target_angle() = 0.39f; }, run_id},
            {"class 0", v,
             [&] {
                 fig().target_angle() = 0.5f;
                 in.c = 0;
                 fig().gait_class() = 0;
             },
             run_id},
            {"same class", v, [&] { fig().target_angle() = 0.5f; }, std::nullopt},
            {"new class", v,
             [&] {
                 fig().target_angle() = -0.5f;
                 fig().gait_class() = 3;
             },
             turn_id},
        });
    }
    // Here the stop is taken in the same class and the side turn needs a new one.
    for (const uint16_t v : {491, 492}) {
        check({
            {"no turn", v, nullptr, run_id},
            {"stop", v, [&] { in.turn = 1; }, stop_id},
            {"side turn in the same class", v, [&] { in.turn = 2; }, std::nullopt},
            {"side turn in a new class", v,
             [&] {
                 in.turn = 2;
                 fig().gait_class() = 1;
             },
             side_id},
        });
    }
    // The choosers get the class and the signed angles: D from the target angle to the facing.
    fig().animation() = 369;
    fig().target_angle() = 1.0f;
    fig().facing() = 0.25f;
    fig().gait_class() = 3;
    fig().hold_counter() = 0;
    in = Frame{};
    EXPECT_EQ(select(369), turn_id);
    const auto [g, c, d] = turn_chooser.calls().back().args<uint32_t, uint32_t, float>();
    EXPECT_EQ(g, figure());
    EXPECT_EQ(c, 2u);
    // Facing 0.25 less target 1.0 gives -0.75 for the chooser. The frame's own result is the same
    // angle taken the other way, 0.75, so the two signs must not be confused.
    EXPECT_FLOAT_EQ(d, -0.75f);
    EXPECT_FLOAT_EQ(last_a, 0.75f);
}

TEST_F(LocomotionGroups, RunsWithTheBall) {
    for (const uint16_t v : {530, 531, 532, 536, 537}) {
        check({
            {"a new class", v, [&] { fig().gait_class() = 1; }, run_id},
            {"status 23", v, [&] { model().status() = 23; }, run_id},
            {"towards the attack", v, [&] { towards_attack.returns(1); }, std::nullopt},
            {"away from the attack", v, [&] { towards_attack.returns(0); }, run_id},
            {"the designated figure", v,
             [&] {
                 // Facing the attack would normally keep the run going, so the new choice comes
                 // from the figure being the designated one.
                 towards_attack.returns(1);
                 match.side(side).designated_figure() = figure();
             },
             run_id},
        });
        // Neither this nor the answer below is reset between rows. A designated figure left behind
        // would make the next id's "towards the attack" row start a run.
        match.side(side).designated_figure() = 0;
        towards_attack.returns(1);
    }
    // The possessor keeps choosing towards the attack, and may change again two frames after a
    // change.
    match.give_ball(side, slot);
    fig().gait_class() = 2;
    fig().hold_counter() = 0;
    model().status() = 0;
    in = Frame{};
    EXPECT_EQ(select(530), run_id);
    // A possessor's counter starts at 2 and not 3. It is counted down before it is tested: the
    // next frame brings it to 1 and chooses nothing, the one after brings it to 0, chooses, and
    // sets it to 2 again.
    EXPECT_EQ(fig().hold_counter(), 2);
    EXPECT_EQ(select(530), std::nullopt);
    EXPECT_EQ(fig().hold_counter(), 1);
    EXPECT_EQ(select(530), run_id);
    EXPECT_EQ(fig().hold_counter(), 2);
}

TEST_F(LocomotionSelector, FrozenFigureAndTheCelebration) {
    fig().flags_e8() = 0x10;
    fig().hold_counter() = 2;
    fig().gait_class() = 0;
    EXPECT_EQ(select(0), std::nullopt);
    // A frozen figure leaves the selector before anything is counted or measured: the counter
    // stays 2, the stored class stays 0, the angle returned is 0 and the class is not asked for.
    EXPECT_EQ(fig().hold_counter(), 2);
    EXPECT_EQ(fig().gait_class(), 0);
    EXPECT_EQ(last_a, 0.0f);
    EXPECT_EQ(cls.call_count(), 0u);
    fig().flags_e8() = 0;
    // The goal's focus figure: a started celebration ends the frame with nothing stored.
    put_u32(us::match::ram::scene_focus_figure.addr, figure());
    match.phase(10);
    celebration.returns(1);
    fig().target_angle() = 1.0f;
    EXPECT_EQ(select(0), std::nullopt);
    // The measured class is 2 but the stored one stays 0, so the celebration ends the frame before
    // the class is written. The hold counter has already gone from 2 to 1 by then.
    EXPECT_EQ(fig().gait_class(), 0);
    EXPECT_EQ(fig().hold_counter(), 1);
    EXPECT_EQ(celebration.calls().back().arg(1), 2u);
    celebration.returns(0);
    EXPECT_EQ(select(0), run_id);
    EXPECT_EQ(fig().gait_class(), 2);
    EXPECT_FLOAT_EQ(last_a, 1.0f);
}

// The ball-meeting tests of a running figure, with the checks replaced.
class LocomotionBallMeeting : public LocomotionSelector {
protected:
    LocomotionBallMeeting() {
        // Undoes the request timer the base sets to keep these tests off. The stored class matches
        // the measured one, so a plain frame of 27 starts nothing and a start must come from the
        // ball. A distance of 59 is just inside the 60 at which the traps are skipped, and 7, 5
        // and 3.5 are distinct so that each can be recognised where it is used.
        fig().request_timer() = 0;
        fig().active() = 1;
        fig().gait_class() = 2;
        fig().ball_distance() = 59.0f;
        put_u32(us::match::ram::reception_step.addr, 7);
        put_u32(us::match::ram::wide_trap_first_step.addr, 5);
        put_f32(us::match::ram::wide_trap_lead.addr, 3.5f);
    }
    support::RoutineStub controlled{fn::check_player_control_state};
    support::RoutineStub sidestep{fn::find_sidestep_to_ball};
    support::RoutineStub reception{fn::check_pass_reception_reach};
    support::RoutineStub chest{fn::check_chest_trap_reach};
    support::RoutineStub foot{fn::check_foot_trap_reach};
    support::RoutineStub marker{fn::check_marker_clearance};
};

TEST_F(LocomotionBallMeeting, SidestepForAControlledFigureOnALooseBall) {
    controlled.returns(1);
    match.the_ball().state() = 3;
    // The answer also carries the side: 2 sets the mirror flag and 1 clears it, with animation 265
    // for both.
    sidestep.returns(2);
    model().flags() = 0;
    EXPECT_EQ(select(27), 265);
    EXPECT_TRUE(mirrored());
    sidestep.returns(1);
    // The start before left the counter at 3, which would block this frame's choice.
    fig().hold_counter() = 0;
    EXPECT_EQ(select(27), 265);
    EXPECT_FALSE(mirrored());
    // Not in the air and not landed: a low bouncing ball still asks.
    match.the_ball().state() = 2;
    put_u16(0x802DBD7A, 1);
    put_f32(0x802DB844, 11.9f);
    fig().hold_counter() = 0;
    EXPECT_EQ(select(27), 265);
    put_f32(0x802DB844, 12.0f);
    fig().hold_counter() = 0;
    // At a height of 12.0 the ball no longer counts as low. The distance of 60 keeps the traps out
    // as well, so nothing else can start an animation.
    fig().ball_distance() = 60.0f;
    EXPECT_EQ(select(27), std::nullopt);
    // No sidestep with a ball holder, in restart phase 1 or for a figure not controlled.
    const size_t asked = sidestep.call_count();
    put_f32(0x802DB844, 0.0f);
    match.give_ball(1, 3);
    EXPECT_EQ(select(27), std::nullopt);
    match.the_ball().holder() = 0;
    put_u8(us::ram::restart_phase.addr, 1);
    EXPECT_EQ(select(27), std::nullopt);
    put_u8(us::ram::restart_phase.addr, 0);
    controlled.returns(0);
    EXPECT_EQ(select(27), std::nullopt);
    // An empty result could have other causes, so the unchanged call count is what shows that the
    // sidestep was not asked in any of the three cases.
    EXPECT_EQ(sidestep.call_count(), asked);
    // The tests run only in open play, without a request timer, for a figure the frame loop runs.
    controlled.returns(1);
    for (const auto& off : std::vector<std::function<void(bool)>>{
             [&](bool on) { fig().request_timer() = on ? 1 : 0; },
             [&](bool on) { match.phase(on ? 1 : 0); },
             [&](bool on) { fig().active() = on ? 2 : 1; },
         }) {
        off(true);
        EXPECT_EQ(select(27), std::nullopt);
        off(false);
    }
    EXPECT_EQ(sidestep.call_count(), asked);
    // With the conditions restored the sidestep starts again, so the empty results above came from
    // the conditions and not from some leftover state.
    EXPECT_EQ(select(27), 265);
}

TEST_F(LocomotionBallMeeting, OneTouchReceptionOfALandedBall) {
    match.the_ball().state() = 3;
    reception.returns(1);
    fig().look_state() = 9;
    fig().look_counter() = 9;
    model().flags() = 0x80000;
    fig().facing() = 1.0f;
    // Equal angles give the mirrored reception, and a bearing of 0.9 against a facing of 1.0 gives
    // the plain one.
    fig().ball_bearing() = 1.0f;
    EXPECT_EQ(select(27), 657);
    EXPECT_EQ(fig().touch_countdown(), 7);
    EXPECT_EQ(fig().look_state(), 0);
    EXPECT_EQ(fig().look_counter(), 0);
    // The old bit 0x80000 is gone and the mirror bit is the one left.
    EXPECT_EQ(model().flags(), 0x10u);
    fig().hold_counter() = 0;
    fig().ball_bearing() = 0.9f;
    EXPECT_EQ(select(27), 657);
    EXPECT_FALSE(mirrored());
    // Out of reach: the running choice goes on, with no trap test of a landed ball.
    reception.returns(0);
    fig().hold_counter() = 0;
    fig().gait_class() = 1;
    // The facing is still 1.0 from above, so this target leaves no angle to turn. The stored class
    // 1 against the measured 2 then gives the run and not a turn.
    fig().target_angle() = 1.0f;
    EXPECT_EQ(select(27), run_id);
    EXPECT_EQ(chest.call_count(), 0u);
}

TEST_F(LocomotionBallMeeting, TrapsOfABallInTheAir) {
    match.the_ball().state() = 2;
    chest.returns(1);
    // The chest trap is tried before the foot trap; the foot is reached below only once the chest
    // answers no.
    EXPECT_EQ(select(27), 656);
    EXPECT_EQ(chest.calls().back().arg(1), 4u);
    chest.returns(0);
    fig().hold_counter() = 0;
    foot.returns(1);
    EXPECT_EQ(select(27), 5);
    auto [g, k0, lead] = foot.calls().back().args<uint32_t, uint32_t, float>();
    EXPECT_EQ(k0, 4u);
    EXPECT_EQ(lead, 10.0f);
    // The wide trap: its own first step and lead, the marker and a ball from the side.
    fig().random_bits() = 0x80;
    marker.returns(1);
    // The figure faces 0, and 1.05 is just past pi/3 (1.047) while the 1.04 used further down is
    // just short of it. That alone decides whether the ball comes far enough from the side.
    match.the_ball().direction() = 1.05f;
    fig().hold_counter() = 0;
    EXPECT_EQ(select(27), 643);
    std::tie(g, k0, lead) = foot.calls().back().args<uint32_t, uint32_t, float>();
    EXPECT_EQ(k0, 5u);
    EXPECT_EQ(lead, 3.5f);
    // A reachable ball that is not for the wide trap ends the frame without a change.
    match.the_ball().direction() = 1.04f;
    fig().hold_counter() = 0;
    // A new class and a target 1.0 away would normally bring a turn. Nothing starts, because a
    // reachable ball ends the choice, yet the class is still stored as 2.
    fig().gait_class() = 1;
    fig().target_angle() = 1.0f;
    EXPECT_EQ(select(27), std::nullopt);
    EXPECT_EQ(fig().gait_class(), 2);
    // A far ball skips the traps.
    fig().ball_distance() = 60.0f;
    // The previous frame stored class 2, so the new class is set up again. With the traps skipped
    // at 60, the same angle now brings the turn.
    fig().gait_class() = 1;
    EXPECT_EQ(select(27), turn_id);
}

// The start of a chosen animation: the stride phase carried within a family.
class StridePhase : public LocomotionTest {
protected:
    static constexpr uint32_t entries = scratch + 0x100;
    static constexpr uint32_t buffer = scratch + 0x400;

    StridePhase() {
        fig().animation_buffer() = buffer;
        // A carried start goes through this id, which plays from the figure's own buffer, and the
        // figure's animation is set to the chosen id afterwards. So 774 in the list of starts
        // means the stride was carried.
        fig().held_animation() = 774;
        // Animation 36 (family 1): base 40 after one step of a larger word; animation 37 likewise.
        entry(36, entries, {0x80123456, 40});
        entry(37, entries + 0x80, {40});
        for (uint32_t i = 0; i < 20; i++) {
            // The 20 words after the base pair, which ends at +16, are the 10 pairs handed to the
            // copy. The copy itself is replaced, so the test sees its arguments and not moved
            // data.
            put_u32(entries + 16 + 4 * i, 0x1000 + i);
        }
        // Cycle lengths are looked up by base animation: 30 frames for the new one (40) and 20 for
        // the old one (12). The old frame is scaled by 30 / 20.
        put_u8(::us::match::ram::cycle_lengths.addr + 40, 30);
        put_u8(::us::match::ram::cycle_lengths.addr + 12, 20);
        model().base_animation() = 12;
        model().current_frame() = 10.0f;
        model().flags() = 0;
        fig().model_flags_copy() = 0;
        fig().animation() = 35;
    }
    void entry(uint16_t id, uint32_t at, std::initializer_list<uint32_t> words) {
        // The table holds one address per id. The words of an entry lie 8 bytes apart, since it is
        // a list of pairs and the base is looked for in the first word of each.
        put_u32(::us::match::ram::animation_table.addr + 4 * id, at);
        for (const uint32_t w : words) {
            put_u32(at, w);
            at += 8;
        }
    }
    void start(uint16_t id) { run(fn::start_locomotion_animation, figure(), uint32_t{id}); }
    // The start frame is the upper half of the buffer's second word.
    uint32_t start_frame() const { return u32(buffer + 4) >> 16; }

    support::RoutineStub copy{fn::copy_word_pairs};
    support::FatalThrowScope fatal_throws;
};

TEST_F(StridePhase, SameFamilyContinuesTheStride) {
    start(36);
    EXPECT_EQ(started(), std::vector<uint16_t>{774});
    EXPECT_EQ(fig().animation(), 36);
    EXPECT_EQ(u32(buffer), 40u);
    EXPECT_EQ(u32(buffer + 4), 18u << 16); // (10 + 2) x 30 / 20
    ASSERT_EQ(copy.call_count(), 1u);
    EXPECT_EQ(copy.calls()[0].arg(0), entries + 16);
    EXPECT_EQ(copy.calls()[0].arg(1), buffer);
    EXPECT_EQ(copy.calls()[0].arg(2), 10u);
    // The other foot leads: half a cycle on, wrapped by 28: 33 - 28.
    model().flags() = 0x10;
    // The replaced start leaves the model's base animation and frame alone, so each further start
    // scales from the same old cycle unless the test changes the frame.
    start(36);
    EXPECT_EQ(start_frame(), 5u);
    // A phase past the cycle less two wraps once: frame 17 gives 28 - 28.
    model().flags() = 0;
    // The fraction is dropped before scaling. Keeping it would give (17.9 + 2) x 30 / 20 = 29.85,
    // and less 28 the start would be frame 1 instead of 0.
    model().current_frame() = 17.9f;
    start(36);
    EXPECT_EQ(start_frame(), 0u); // (17 + 2) x 30 / 20 = 28, less 28
    // The other foot without a wrap: 6 + 15.
    model().flags() = 0x10;
    model().current_frame() = 2.0f;
    start(36);
    EXPECT_EQ(start_frame(), 21u);
}

TEST_F(StridePhase, OtherFamiliesAndKeepersStartPlainly) {
    fig().animation() = 635; // family 2
    start(36);
    fig().animation() = 27; // family 1 only as the playing id; 47 as the new one is family 0
    put_u32(::us::match::ram::animation_table.addr + 4 * 47, entries);
    start(47);
    fig().animation() = 35;
    // 35 to 36 is a pair within one family and would carry the stride for an outfield slot, so the
    // plain start comes from the slot.
    fig().slot() = 11;
    start(36);
    // The chosen ids themselves are started, not 774, and no pairs are copied.
    EXPECT_EQ(started(), (std::vector<uint16_t>{36, 47, 36}));
    EXPECT_EQ(copy.call_count(), 0u);
}

TEST_F(StridePhase, AnOldCycleOfNoLengthStartsAtFrameZero) {
    // The scaling divides by this length, so 0 has to be caught first. The mirror flag is set to
    // show that half a cycle is not added either: the frame is 0, not 15.
    put_u8(::us::match::ram::cycle_lengths.addr + 12, 0);
    model().flags() = 0x10;
    start(37);
    EXPECT_EQ(u32(buffer), 40u);
    EXPECT_EQ(u32(buffer + 4), 0u);
}

TEST_F(StridePhase, AnEntryWithoutABaseAnimationIsBadData) {
    const uint32_t runaway = scratch + 0x1000;
    put_u32(::us::match::ram::animation_table.addr + 4 * 37, runaway);
    for (uint32_t k = 0; k < 256; k++) {
        // Fills 256 pairs with a first word too large to be a base animation, the whole distance
        // the search goes before it gives up.
        put_u32(runaway + 8 * k, 0x10000);
    }
    EXPECT_FATAL(start(37), 1, "start_locomotion_animation");
    // A base in the last of the 256 pairs is still found, which fixes the limit from the other
    // side.
    put_u32(runaway + 8 * 255, 40);
    start(37);
    EXPECT_EQ(u32(buffer), 40u);
}

} // namespace
