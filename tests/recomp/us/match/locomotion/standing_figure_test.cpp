// The standing figure's handler frame by frame, reached through the handler table as the frame
// loop reaches it: breath, turns on the spot, the sidestep from a passing dribbler, the standing
// trap, the hand-over to moving and turning, and the lunge.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "locomotion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace locomotion_test;

constexpr uint16_t standing_action = 3;

class StandingFigureStep : public LocomotionTest {
protected:
    StandingFigureStep() {
        // The handler table entry of the standing action names the routine.
        put_u32(::us::match::ram::action_handler_table.addr + 4 * standing_action, fn::step_standing_figure.addr.vram);
        fig().action_id() = standing_action;
        halfwords(::us::match::ram::breath_animations.addr, {401, 402});
        halfwords(::us::match::ram::idle_animations.addr, {701, 702, 703});
        halfwords(::us::match::ram::turn_end_animations, {501, 502, 503});
        put_f64(::us::match::ram::lunge_ahead_limit.addr, 0.5);
        put_f64(::us::match::ram::passing_dribbler_angle.addr, 2.0);
        put_f64(::us::match::ram::standing_trap_angle.addr, 2.5);
        fig().ball_distance() = 100.0f;
    }
    // One frame of the frame loop for this figure: the handler by the action id's table entry.
    void frame(bool loop_flag = true) {
        if (loop_flag) {
            fig().control_flags() |= 0x8;
        } else {
            fig().control_flags() &= static_cast<uint16_t>(~0x8);
        }
        // As the match frame loop calls it: the figure's handler through the table.
        const uint32_t handler = u32(::us::match::ram::action_handler_table.addr + 4 * fig().action_id());
        run(recomp::fn_addr{handler}, figure());
    }
    std::vector<uint32_t> actions() const {
        std::vector<uint32_t> codes;
        for (const auto& c : dispatcher.calls()) {
            codes.push_back(c.arg(1));
        }
        return codes;
    }

    int32_t sector = 0;
    support::RoutineStub sectors{fn::get_facing_sector_to_reference,
                                 [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(sector)); }};
    support::RoutineStub dispatcher{fn::dispatch_action_setup, [](uint8_t* rdram, recomp_context* ctx) {
                                        recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0xE2,
                                                          static_cast<uint16_t>(ctx->r5));
                                    }};
    support::RoutineStub flag8{fn::set_model_flag_8};
    support::FatalThrowScope fatal_throws;
};

TEST_F(StandingFigureStep, TiredFigureCatchesItsBreath) {
    tired();
    fig().facing() = 0.0f;
    fig().look_mode() = 2; // looks along its facing: no turn
    std::vector<int> breaths;
    int playing_since = -1;
    match.script_draws({1, 0, 1});
    for (int n = 1; n <= 200; n++) {
        // A breath animation plays 20 frames and then gives its end marker 14.
        if (playing_since >= 0 && n - playing_since == 20) {
            model().status() = 14;
            playing_since = -1;
        }
        const size_t before = animation.call_count();
        frame();
        if (animation.call_count() > before) {
            EXPECT_EQ(animation.call_count(), before + 1);
            breaths.push_back(n);
            EXPECT_EQ(started().back(), breaths.size() == 2 ? 401 : 402);
            playing_since = n;
        }
    }
    // At 31, then 61 frames after each end.
    EXPECT_EQ(breaths, (std::vector<int>{31, 112, 193}));
    EXPECT_TRUE(actions().empty());
    // A fresh figure does not breathe.
    put_u32(match.member(side, slot) + 0x40, 16000000);
    fig().action_params(0) = 0;
    for (int n = 0; n < 100; n++) {
        frame();
    }
    EXPECT_EQ(started().size(), 3u);
}

TEST_F(StandingFigureStep, WaitingFigureTurnsOnceThenRotates) {
    fig().facing() = 0.0f;
    fig().target_angle() = 2.0f;
    fig().ball_bearing() = 1.0f; // the target is not within pi/4 of the bearing: no stop
    std::vector<float> facings;
    for (int n = 0; n < 10 && actions().empty(); n++) {
        frame(false);
        facings.push_back(fig().facing());
    }
    // One turn animation, 160 in open play, then pi/10 a frame until the facing arrives.
    EXPECT_EQ(started(), std::vector<uint16_t>{160});
    EXPECT_EQ(fig().flags_c8() & 0x4000, 0x4000u);
    ASSERT_EQ(facings.size(), 7u);
    for (size_t i = 0; i + 1 < facings.size(); i++) {
        EXPECT_NEAR(facings[i], 0.31415927 * (i + 1), 1e-5);
    }
    EXPECT_FLOAT_EQ(facings.back(), 2.0f);
    EXPECT_EQ(actions(), std::vector<uint32_t>{4});

    // Outside open play the turn is 27, or 29 in the 0x2 stance, and only when the facing is still
    // more than pi/20 off after this frame's turn of pi/10.
    match.phase(1);
    for (const auto& [stance, target, expected] :
         {std::tuple{false, 0.5f, 27}, std::tuple{true, 0.5f, 29}, std::tuple{false, 0.45f, 0}}) {
        SCOPED_TRACE(target);
        const size_t before = animation.call_count();
        fig().action_id() = standing_action;
        fig().flags_e8() = stance ? 0x2 : 0;
        fig().flags_c8() = 0;
        put_u16(fig().addr() + 0xD2, 0);
        fig().facing() = 0.0f;
        fig().target_angle() = target;
        fig().ball_bearing() = target + 1.0f;
        model().status() = 0;
        frame(false);
        if (expected != 0) {
            ASSERT_EQ(animation.call_count(), before + 1);
            EXPECT_EQ(started().back(), expected);
            EXPECT_EQ(u16(fig().addr() + 0xD2), 1);
        } else {
            EXPECT_EQ(animation.call_count(), before);
        }
    }
}

TEST_F(StandingFigureStep, HandOversOfAWaitingFigure) {
    fig().facing() = 0.0f;
    fig().target_angle() = 2.5f;
    fig().ball_bearing() = 2.5f; // within pi/4 of the target: a stop of class 0 means moving
    frame(false);
    EXPECT_EQ(actions(), std::vector<uint32_t>{4});
    // A facing sector, or the figure the sector test names, moves at once.
    fig().action_id() = standing_action;
    fig().ball_bearing() = 0.0f;
    sector = 2;
    fig().facing_sector() = 2;
    frame(false);
    EXPECT_EQ(actions().back(), 4u);
    sector = 0;
    // Turned away by more than 2 pi/3 right after a sprint: the turn action 18, for an outfield
    // player or a controlled keeper.
    fig().action_id() = standing_action;
    fig().facing_sector() = 0;
    fig().facing() = 0.0f;
    fig().control_flags() = 0x80;
    put_u16(fig().addr() + 0xD6, 1);
    put_u16(fig().addr() + 0xD4, 1);
    fig().target_angle() = 2.1f;
    frame(false);
    EXPECT_EQ(actions().back(), 18u);
    fig().action_id() = standing_action;
    put_u16(fig().addr() + 0xD4, 2); // counted up to 3 by this frame
    fig().facing() = 0.0f;
    const size_t set = actions().size();
    frame(false);
    EXPECT_EQ(actions().size(), set);
}

TEST_F(StandingFigureStep, KickOffTouchOfTheNamedFigure) {
    put_u32(us::match::ram::sector_test_figure.addr, figure());
    put_u32(us::ram::ball_pointer.addr, MatchState::ball);
    support::RoutineStub velocity{fn::set_ball_velocity_from_direction};
    const us::match_ball b = match.the_ball();
    b.flags_b() = 0x100000;
    b.steps_since_kick() = 3;
    fig().target_angle() = 1.25f;
    fig().control_flags() = 0x80;
    frame(false);
    EXPECT_EQ(b.direction(), 1.25f);
    EXPECT_EQ(b.speed(), 2.5f);
    EXPECT_EQ(b.flags_b(), 0x8100000u);
    ASSERT_EQ(velocity.call_count(), 1u);
    EXPECT_EQ(velocity.calls()[0].arg(0), MatchState::ball);
    EXPECT_EQ(actions(), std::vector<uint32_t>{4});
    // Four steps after the kick it is too late.
    fig().action_id() = standing_action;
    b.steps_since_kick() = 4;
    b.speed() = 0.0f;
    frame(false);
    EXPECT_EQ(b.speed(), 0.0f);
}

TEST_F(StandingFigureStep, LungeOfAControlledFigure) {
    fig().control() = MatchState::control(2);
    fig().control_flags() = 0x1;
    put_u32(MatchState::control(2), 0x80000);
    support::RoutineStub rating{fn::compute_player_rating, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 60; }};
    support::RoutineStub velocity{fn::set_velocity_from_heading};
    const auto lunge = [&] { return run(fn::start_button_lunge, figure()); };
    struct Refusal {
        const char* what;
        std::function<void(bool)> set;
    };
    const Refusal refusals[] = {
        {"an action record", [&](bool on) { fig().action_record() = on ? 0x80276000 : 0; }},
        {"its flag", [&](bool on) { fig().flags_c4() = on ? 0x400 : 0; }},
        {"a request timer", [&](bool on) { fig().request_timer() = on ? 3 : 0; }},
        {"the recorded kicker", [&](bool on) { put_u32(us::match::ram::recorded_kicker.addr, on ? figure() : 0); }},
        {"no request", [&](bool on) { put_u32(MatchState::control(2), on ? 0 : 0x80000); }},
        {"not controlled", [&](bool on) { fig().control_flags() = on ? 0 : 1; }},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        c.set(true);
        EXPECT_EQ(lunge(), 0u);
        c.set(false);
    }
    EXPECT_TRUE(actions().empty());
    // Nearly straight ahead: the running lunge at frame 5 with a speed by the rating.
    fig().facing() = 1.0f;
    fig().target_angle() = 1.4f;
    model().flags() = 0x11;
    EXPECT_EQ(lunge(), 1u);
    EXPECT_EQ(actions(), std::vector<uint32_t>{89});
    EXPECT_EQ(model().base_animation(), 160u);
    EXPECT_EQ(model().current_frame(), 5.0f);
    EXPECT_EQ(model().flags(), 0x10u);
    EXPECT_EQ(fig().heading(), 1.4f);
    EXPECT_EQ(u16(fig().addr() + 0xCC), 17);
    EXPECT_EQ(rating.calls().back().arg(2), 16u);
    const auto [g, speed, heading] = velocity.calls().back().args<uint32_t, float, float>();
    EXPECT_FLOAT_EQ(speed, 60 * 0.015866667f + 1.666f);
    EXPECT_EQ(heading, 1.4f);
    // Wide: the standing lunge 317, mirrored to the side of the turn.
    fig().target_angle() = 0.4f;
    EXPECT_EQ(lunge(), 1u);
    EXPECT_EQ(model().base_animation(), 317u);
    EXPECT_EQ(model().current_frame(), 0.0f);
    EXPECT_EQ(u16(fig().addr() + 0xCC), 16);
    EXPECT_FALSE(mirrored());
    EXPECT_EQ(std::get<1>(velocity.calls().back().args<uint32_t, float, float>()), 0.0f);
    fig().target_angle() = 1.6f + 0.5f;
    EXPECT_EQ(lunge(), 1u);
    EXPECT_TRUE(mirrored());
    // The handler starts it before anything else.
    fig().action_id() = standing_action;
    frame();
    EXPECT_EQ(actions().back(), 89u);
    EXPECT_TRUE(started().empty());
    // A controlled figure without its control record is bad data.
    fig().control() = 0;
    EXPECT_FATAL(lunge(), 1, "start_button_lunge");
}

TEST_F(StandingFigureStep, SidestepOnlyForTheOtherSidesDribbler) {
    const us::match_figure dribbler = opponent(8);
    match.place(side, slot, 0.0f, 0.0f);
    match.place(1, 8, 0.0f, 10.0f);
    fig().ball_distance() = 39.0f;
    fig().look_mode() = 2;
    dribbler.facing() = 3.0f; // running at the figure
    dribbler.speed() = 1.5f;
    match.the_ball().last_touch() = dribbler.addr();
    model().flags() = 0x10;
    frame();
    EXPECT_EQ(started(), std::vector<uint16_t>{220});
    EXPECT_FALSE(mirrored());
    // While it plays the figure turns after the dribbler's facing and goes back to its idle.
    fig().facing() = 1.0f;
    frame();
    EXPECT_NEAR(fig().facing(), 1.0f + 0.34906584f, 1e-6);
    model().status() = 1;
    frame();
    EXPECT_EQ(started().back(), 701);
    // A dribbler of its own side, a slow one, a far one or a far ball: no sidestep.
    const std::function<void(bool)> refusals[] = {
        [&](bool on) { match.the_ball().last_touch() = on ? MatchState::figure(side, 8) : dribbler.addr(); },
        [&](bool on) { dribbler.speed() = on ? 0.9f : 1.5f; },
        [&](bool on) { match.place(1, 8, 0.0f, on ? 20.0f : 10.0f); },
        [&](bool on) { fig().ball_distance() = on ? 40.0f : 39.0f; },
        [&](bool on) { match.phase(on ? 1 : 0); },
    };
    for (const auto& refusal : refusals) {
        fig().animation() = 3;
        fig().facing() = 0.0f;
        const size_t before = animation.call_count();
        refusal(true);
        match.place(side, slot, 0.0f, 0.0f);
        frame();
        EXPECT_EQ(animation.call_count(), before);
        refusal(false);
    }
    fig().animation() = 3;
    frame();
    EXPECT_EQ(started().back(), 220);
}

TEST_F(StandingFigureStep, StandingTrapOfTheDesignatedFigure) {
    support::RoutineStub marker{fn::check_marker_clearance};
    support::RoutineStub foot{fn::check_foot_trap_reach};
    match.side(side).designated_figure() = figure();
    match.the_ball().flags_a() = 0x1;
    fig().look_mode() = 2;
    fig().facing() = 0.0f;
    fig().ball_bearing() = 2.6f; // more than 2.5 from the facing
    marker.returns(1);
    foot.returns(1);
    frame();
    EXPECT_EQ(started(), std::vector<uint16_t>{655});
    ASSERT_EQ(contact_list.call_count(), 1u);
    EXPECT_EQ(contact_list.calls()[0].arg(1), ::us::match::ram::standing_trap_contact_window);
    const auto [g, k0, lead] = foot.calls()[0].args<uint32_t, uint32_t, float>();
    EXPECT_EQ(k0, 4u);
    EXPECT_EQ(lead, 6.0f);
    // While the trap's base animation 451 plays its window stays open below frame 20.
    model().base_animation() = 451;
    model().current_frame() = 19.5f;
    frame();
    EXPECT_EQ(contact_list.call_count(), 2u);
    model().current_frame() = 20.0f;
    frame();
    EXPECT_EQ(contact_list.call_count(), 2u);
    EXPECT_EQ(animation.call_count(), 1u);
    model().base_animation() = 0;
    // Each condition alone refuses it.
    const std::function<void(bool)> refusals[] = {
        [&](bool on) { match.side(side).designated_figure() = on ? 0 : figure(); },
        [&](bool on) { match.the_ball().flags_a() = on ? 0 : 1; },
        [&](bool on) { fig().ball_bearing() = on ? 2.5f : 2.6f; },
        [&](bool on) { marker.returns(on ? 0 : 1); },
        [&](bool on) { foot.returns(on ? 0 : 1); },
    };
    for (const auto& refusal : refusals) {
        refusal(true);
        frame();
        refusal(false);
    }
    EXPECT_EQ(started(), std::vector<uint16_t>{655});
    // Without the frame loop's flag (a figure of the second array) there is no trap.
    frame(false);
    EXPECT_EQ(started().size(), 1u);
}

TEST_F(StandingFigureStep, StandingTurnEndsInAnIdle) {
    fig().look_mode() = 5;
    fig().action_record() = 0x80276000; // keeps the look-at mode in open play
    fig().facing() = 0.0f;
    fig().direction() = 1.0f;
    frame();
    EXPECT_EQ(started(), std::vector<uint16_t>{27});
    EXPECT_EQ(fig().flags_c8() & 0x4000, 0x4000u);
    // The turn plays: the facing follows pi/20 a frame; arrived with the turn's marker 26, the idle.
    for (int n = 0; n < 6; n++) {
        frame();
    }
    EXPECT_NEAR(fig().facing(), 6 * 0.15707964f, 1e-5);
    model().status() = 26;
    frame();
    EXPECT_FLOAT_EQ(fig().facing(), 1.0f);
    EXPECT_EQ(fig().flags_c8() & 0x4000, 0u);
    EXPECT_EQ(started().back(), 701);
    // The set-piece taker in phase 2 turns pi/10 a frame; with an action record the idle is 79,
    // or 75 for behaviour 115.
    put_u32(us::ram::restart_state_addr, figure());
    match.phase(2);
    fig().action_record() = 0x80276000;
    fig().flags_c4() = 0x400;
    fig().behaviour() = 115;
    fig().direction() = 2.0f;
    frame();
    EXPECT_EQ(started().back(), 27);
    frame();
    EXPECT_NEAR(fig().facing(), 1.0f + 0.31415927f, 1e-5);
    sector = 4;
    fig().facing_sector() = 4;
    for (int n = 0; n < 3; n++) {
        frame();
    }
    model().status() = 26;
    frame();
    EXPECT_EQ(started().back(), 75);
    EXPECT_EQ(fig().facing_sector(), 0);
    EXPECT_EQ(flag8.call_count(), 0u);
    fig().flags_e8() = 0x2;
    frame();
    EXPECT_EQ(flag8.call_count(), 1u);
}

TEST_F(StandingFigureStep, FeaturedPlayerCuesInMatchMode5) {
    std::vector<uint32_t> order;
    const auto record = [&order](uint32_t which) {
        return [&order, which](uint8_t*, recomp_context*) { order.push_back(which); };
    };
    support::RoutineStub ball_cue{fn::start_return_watch, record(1)};
    support::RoutineStub window_cue{fn::start_window_watch, record(2)};
    support::RoutineStub zone_cue{fn::start_target_run_watch, record(3)};
    support::RoutineStub duel_cue{fn::start_approach_watch, record(4)};
    fig().look_mode() = 2;
    frame();
    EXPECT_TRUE(order.empty());
    match.mode(5);
    frame();
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(StandingFigureStep, IdleAndFacingSectorAnimations) {
    fig().look_mode() = 2;
    // A sector appears: 54 once, the sector kept up to date; it goes: 56.
    sector = -2;
    frame();
    sector = 3;
    frame();
    EXPECT_EQ(fig().facing_sector(), 3);
    sector = 0;
    frame();
    EXPECT_EQ(started(), (std::vector<uint16_t>{54, 56}));
    EXPECT_EQ(fig().facing_sector(), 0);
    // The idle's end marker 23 restarts an idle; a spot turn asked for plays its end animation.
    model().status() = 23;
    fig().flags_c8() = 0x300;
    frame();
    EXPECT_EQ(started().back(), 701);
    fig().mark() = 2;
    fig().flags_c8() = 0x100;
    fig().ball_bearing() = 0.0f;
    fig().target_angle() = 0.5f;
    frame();
    EXPECT_EQ(started().back(), 503);
    EXPECT_TRUE(mirrored());
    EXPECT_EQ(fig().flags_c8(), 0x300u);
}

} // namespace
