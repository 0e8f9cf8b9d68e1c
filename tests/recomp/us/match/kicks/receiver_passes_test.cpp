// Passes to a receiver: the step estimate, the scatter of the aim point, the lead pass, the
// requested pass lofted and driven, and the through pass with its speed roll, scatter and path
// step.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Tests the passes played to a chosen receiver, from the helpers that estimate steps and scatter
// the aim to the three launches built on them. The fixture replaces the predicted bearing, the
// challenger and the featured-kick watches with stubs, so a launch works from a known bearing of
// 0.2 and a distance the test sets. Each launch is then judged by the ball's speed, vertical speed
// and dip, and by the flags and records it leaves. The helpers are tested first in their own
// right, and the through pass later stubs them to control its branches.
class PassToReceiverTest : public KickTest {
protected:
    PassToReceiverTest() {
        // The fraction is deliberate: the lead pass has to hand on 12 whole frames, not 13.
        put_f32(us::match::ram::lead_pass_frames, 12.7f);
        put_f32(us::match::ram::lead_pass_flight_time, 30.0f);
        put_f32(us::match::ram::lead_pass_height_factor, 0.01f);
        put_f32(us::match::ram::lofted_pass_height_allowance, 0.5f);
        put_f32(us::match::ram::kind_1_through_vertical, 0.4f);
        put_f32(us::match::ram::kind_1_through_speed_limit, 3.0f);
        // One cap for each kind from 0 to 2: 4, 5 and 6 for the requested pass, 3.5, 4.5 and 5.5
        // for the through pass. The tables differ, so a launch reading the wrong one gives a wrong
        // speed.
        for (uint32_t k = 0; k < 3; k++) {
            put_f32(::us::match::ram::requested_pass_speed_caps + 4 * k, 4.0f + k);
            put_f32(::us::match::ram::through_pass_speed_caps + 4 * k, 3.5f + k);
        }
        kicker().facing() = 0.0f;
    }
    uint32_t receiver() const { return MatchState::figure(side, 7); }
    // The predicted bearing answers (0.2, distance) and records its frame count and speed.
    float predicted_distance = 120.0f;
    support::RoutineStub predicted{fn::get_bearing_to_predicted_teammate, [this](uint8_t* mem, recomp_context* ctx) {
                                       // The output pointer is the fifth argument. The first four
                                       // take the 16 bytes at the bottom of the stack frame, so it
                                       // is read from the stack at +16 and not from a register.
                                       const uint32_t out = recomp::load_u32(mem, static_cast<uint32_t>(ctx->r29) + 16);
                                       recomp::store_f32(mem, out, 0.2f);
                                       recomp::store_f32(mem, out + 4, predicted_distance);
                                       recomp::write_result(ctx, predicted_distance);
                                   }};
    support::RoutineStub challenger_stub{fn::choose_kick_challenger};
    support::RoutineStub featured_pass{fn::start_interception_watch_b};
    support::RoutineStub featured_through{fn::start_marked_kick_watch_b};
};

// The estimate starts at the given first step, counts up until the run distance exceeds the
// distance to the point, and adds 1. A figure that has to turn round needs 6 more.
TEST_F(PassToReceiverTest, StepsToAPoint) {
    support::RoutineStub run_distance{fn::get_run_distance_in_steps, [](uint8_t*, recomp_context* ctx) {
                                          recomp::write_result(ctx, 2.0f * static_cast<float>(static_cast<int32_t>(ctx->r5)));
                                      }};
    struct row {
        float facing;
        float z;
        int32_t first;
        uint32_t steps;
    };
    // 2 units a frame; the kicker at (10, 200).
    for (const row& c : {row{0.0f, 210.0f, 15, 16}, row{0.0f, 250.0f, 3, 27}, row{pi_f, 210.0f, 15, 22}, row{0.0f, 230.0f, 15, 17}}) {
        // At 2 units a step, 15 steps cover 30. For z 210 that exceeds the 10 needed, so the
        // result is 15 + 1 = 16. For z 230 it only equals the 30 needed, so one more step is
        // counted: 16 + 1 = 17. For z 250, 26 steps are the first to pass 50, which gives 27.
        // Facing away turns the first 16 into 22.
        kicker().facing() = c.facing;
        EXPECT_EQ(run(fn::estimate_steps_to_point, kicker_addr(), c.z, 10.0f, c.first), c.steps) << c.facing << " " << c.z;
    }
}

// A figure whose run covers nothing (a speed line of zeros) never reaches the point: the
// estimate ends the program rather than counting for ever.
TEST_F(PassToReceiverTest, StepsToAPointThatIsNeverCoveredEnd) {
    support::FatalThrowScope fatal;
    support::RoutineStub run_distance{fn::get_run_distance_in_steps, [](uint8_t*, recomp_context* ctx) {
                                          recomp::write_result(ctx, 0.0f);
                                      }};
    // The message names the distance not covered, 250 - 200 = 50.
    EXPECT_FATAL(run(fn::estimate_steps_to_point, kicker_addr(), 250.0f, 10.0f, 3), 1, "never covers 50.0");
}

// Each axis is moved by 50 minus its roll, and by nothing once the roll reaches 50, so a higher
// accuracy, which is the limit of both rolls, makes a true aim more likely. The signs come from
// two bits of the last toucher's halfword at +0xFC: 0x10 for z and 0x20 for x, added when set and
// subtracted when clear.
TEST_F(PassToReceiverTest, ScatterAtMostFiftyPerAxis) {
    put_u32(ball + off::last_toucher, MatchState::figure(1, 2));
    struct row {
        uint16_t bits;
        int32_t accuracy;
        std::vector<uint32_t> draws;
        int16_t z;
        int16_t x;
    };
    // First row: 280 + 50 = 330 and 10 - 50 = -40. Second: 280 - (50 - 9) = 239 and 10 + 50 = 60.
    // In the third the rolls 60 and 51 leave both axes alone. Fourth: 280 - (50 - 20) = 250, x
    // unchanged.
    for (const row& c : {row{0x10, 10, {0, 0}, 330, -40}, row{0x20, 10, {9, 0}, 239, 60}, row{0x30, 70, {60, 51}, 280, 10},
                         row{0x00, 70, {20, 69}, 250, 10}}) {
        put_u16(MatchState::figure(1, 2) + 0xFC, c.bits);
        // The scatter changes the aim point in place, so it is written afresh for each row.
        put_u16(play_record_0 + 0x5E, 280); // 80 ahead of the ball
        put_u16(play_record_0 + 0x60, 10);
        bounds.clear();
        draws(c.draws);
        run(fn::scatter_aim_point, kicker_addr(), c.accuracy);
        EXPECT_EQ(bounds, (std::vector<uint32_t>(2, static_cast<uint32_t>(c.accuracy))));
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x5E)), c.z);
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x60)), c.x);
    }
}

// The horizontal speed is the predicted distance, plus the drag over the flight, divided by the 30
// frames of the flight, and is limited to 6. The vertical speed comes from the distance by itself.
TEST_F(PassToReceiverTest, LeadPassNeverAboveSix) {
    support::RoutineStub high{fn::predict_ball_landing_high};
    match.fig(side, 7).top_speed_with_ball() = 1.6f;
    // At 120 the speed is 4 plus the drag and stays under the limit; at 300 it would be over 10
    // and becomes 6. The vertical speed is not limited with it: 30 * 2.2 / 18 is about 3.67, and
    // 30 * 4 / 18 about 6.67.
    for (const auto& [d, h] : {std::pair{120.0f, (120.0f + 30.0f * rest_drag) / 30.0f}, std::pair{300.0f, 6.0f}}) {
        match.give_ball(side, slot);
        predicted_distance = d;
        run(fn::launch_lead_pass, kicker_addr(), receiver());
        const auto [z, x, f, n, out, speed] = predicted.calls().back().args<float, float, uint32_t, uint32_t, uint32_t, float>();
        EXPECT_EQ(f, receiver());
        EXPECT_EQ(n, 12u);
        EXPECT_EQ(speed, 1.6f);
        EXPECT_FLOAT_EQ(get_f(ball, off::speed), h);
        EXPECT_FLOAT_EQ(get_f(ball, off::vy), 30.0f * (d * 0.01f + 1.0f) * 0.055555556f);
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.2f);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), -400);
        EXPECT_EQ(u16(ball + off::kick_type), 12);
        EXPECT_NE(u32(ball + off::flags_b) & 0x1000, 0u);
        EXPECT_NE(u32(ball + off::flags_a) & 0x800000, 0u);
        EXPECT_EQ(u16(kicker_addr() + 0xF0), 15);
    }
    EXPECT_EQ(high.call_count(), 2u);
    EXPECT_EQ(challenger_stub.calls()[0].arg(1), receiver());
}

// Flag 0x2000 on the ball asks for a driven pass, otherwise it is lofted. The driven one gets its
// speed from the curve fit, the lofted one from distance and the cap of its kind.
TEST_F(PassToReceiverTest, RequestedPassLoftedOrDriven) {
    support::RoutineStub fit{fn::fit_ball_speed_curve};
    support::RoutineStub predict{fn::predict_ball_landing};
    // The receiver is not an argument: he is the figure driven by the control record stored in the
    // ball, so this link has to exist before the launch.
    put_u32(MatchState::control(4) + 0x38, receiver());
    struct row {
        const char* name;
        uint32_t driven;
        uint32_t team_f2c;
        int32_t kind;
        float distance;
        float kicker_z;
        uint32_t frames;
        float h;
        float v;
    };
    const float c = rest_drag;
    // The frames passed to the prediction tell the branches apart: 47 lofted, 40 driven, 20 driven
    // with the kicker at z 300. At 120 the lofted vertical speed is 1.06 * 2.2222223, about 2.36,
    // and kind 1 takes off 1.4 * 0.5 = 0.7. At 300 the cap of 4 holds the horizontal speed, but
    // the vertical one still grows. The last row asks for a drive, and 0x8000 in the team's word
    // gives the lofted values.
    const row rows[] = {
        {"lofted", 0, 0, 0, 120.0f, 200.0f, 47, std::min((120.0f + 40.0f * c) * 0.025f, 4.0f), (1.0f + 0.06f) * 2.2222223f},
        {"lofted, capped", 0, 0, 0, 300.0f, 200.0f, 47, 4.0f, (1.0f + 0.15f) * 2.2222223f},
        {"lofted kind 1 minus the height allowance", 0, 0, 1, 120.0f, 200.0f, 47, std::min((120.0f + 40.0f * c) * 0.025f, 5.0f),
         (1.0f + 0.06f) * 2.2222223f - 1.4f * 0.5f},
        {"driven", 0x2000, 0, 0, 120.0f, 200.0f, 40, 3.0f, 3.0f * 0.087488f},
        {"driven into the goal mouth: 20 frames", 0x2000, 0, 0, 120.0f, 300.0f, 20, 3.0f, 3.0f * 0.087488f},
        {"the team's word turns a drive into a lob", 0x2000, 0x8000, 0, 120.0f, 200.0f, 47,
         std::min((120.0f + 40.0f * c) * 0.025f, 4.0f), (1.0f + 0.06f) * 2.2222223f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        match.place(side, slot, 10.0f, r.kicker_z);
        match.give_ball(side, slot);
        put_u32(ball + off::kicker_control, MatchState::control(4));
        put_u32(ball + off::flags_a, r.driven);
        put_u32(MatchState::team(side) + 0xF2C, r.team_f2c);
        // The curve fit is a stub that writes nothing, so a driven pass keeps this 3.0 and its
        // vertical speed follows from it: 3 * 0.087488, about 0.262.
        set_f(ball, off::speed, 3.0f);
        predicted_distance = r.distance;
        put_u16(us::match::ram::play_state.addr, 0);
        run(fn::launch_pass_to_requested_receiver, kicker_addr(), r.kind);
        EXPECT_EQ(std::get<3>(predicted.calls().back().args<float, float, uint32_t, uint32_t, uint32_t, float>()), r.frames);
        EXPECT_NEAR(get_f(ball, off::speed), r.h, 1e-5f);
        EXPECT_NEAR(get_f(ball, off::vy), r.v, 1e-5f);
        EXPECT_EQ(u16(ball + off::kick_type), 24);
        EXPECT_NE(u16(ball + off::kick_flags) & 0x100, 0);
        EXPECT_EQ(u32(us::match::ram::marked_runner.addr), receiver());
        EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x4, 0x4);
        // The aim is kept twice, as a halfword in the play record and as a float; the float must
        // hold the whole number, not the unrounded one.
        EXPECT_EQ(f32(us::match::ram::aim_point_z.addr),
                  static_cast<float>(static_cast<int16_t>(u16(play_record_0 + 0x5E))));
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), r.frames == 47 ? -400 : 1000);
        if (r.frames != 47) {
            const auto [n, d, extra] = fit.calls().back().args<int32_t, float, float>();
            EXPECT_EQ(n, static_cast<int32_t>(r.frames));
            EXPECT_EQ(extra, 10.0f);
        }
    }
    EXPECT_EQ(cue_player.calls().back().arg(1), us::match::fn::watch_featured_kick_d.addr.vram);
    EXPECT_EQ(featured_pass.call_count(), std::size(rows));
    support::FatalThrowScope fatal;
    match.give_ball(side, slot);
    put_u32(ball + off::kicker_control, MatchState::control(4));
    // Both words are cleared so that the run takes the lofted branch, where kind 3 lies beyond the
    // three kinds the fixture fills and must end in a fatal error.
    put_u32(ball + off::flags_a, 0);
    put_u32(MatchState::team(side) + 0xF2C, 0);
    EXPECT_FATAL(run(fn::launch_pass_to_requested_receiver, kicker_addr(), 3), 1, "launch_pass_to_requested_receiver");
}

// After a touch by another figure, a first roll decides whether the aim is scattered; a second one
// raises the rating for the speed. The scale of the speed profile has one line for a good pass and
// another for a scattered one.
TEST_F(PassToReceiverTest, ThroughPassSpeedScatterAndPathStep) {
    support::RoutineStub fit{fn::fit_ball_speed_curve, [](uint8_t* mem, recomp_context*) { recomp::store_f32(mem, ball + 0xEC, 1.2f); }};
    support::RoutineStub predict{fn::predict_ball_landing};
    support::RoutineStub scatter{fn::scatter_aim_point};
    support::RoutineStub error{fn::set_pass_kick_error};
    // Captured by reference below, so each row can set the step estimate without a new stub.
    uint32_t steps = 30;
    support::RoutineStub estimate{fn::estimate_steps_to_point, [&steps](uint8_t*, recomp_context* ctx) { ctx->r2 = steps; }};
    const uint32_t partner = MatchState::figure(side, 6);
    struct row {
        const char* name;
        int32_t rating;
        uint32_t toucher;
        float incoming;
        uint32_t estimated;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        bool scattered;
        float scale;
        uint16_t path_step;
    };
    // A fast ball lowers the accuracy: from an opponent by 50, 105 to 55, and from a team-mate by
    // 20, to 85. A slow one costs nothing, so 60 stays 60. The second roll is limited by 106 minus
    // the rating: 1 at 105, and 46 at 60, where a roll of 45 brings the rating to 105 as well.
    // That is why the good rows share the scale 105 * 0.0033018868 + 0.75, about 1.097. The path
    // step is the estimate, held at 59 when that is 80.
    const row rows[] = {
        {"rating 105 after the own touch: one value", 105, kicker_addr(), 3.0f, 30, {0}, {1}, false, 105 * 0.0033018868f + 0.75f, 30},
        {"a long pass: the path step stops at 59", 105, kicker_addr(), 3.0f, 80, {0}, {1}, false, 105 * 0.0033018868f + 0.75f, 59},
        {"fast from an opponent: scattered", 105, MatchState::figure(1, 3), 3.0f, 30, {10, 0}, {55, 1}, true,
         105 * 0.0051886793f + 0.55f, 30},
        {"fast from a team-mate, a good roll", 105, MatchState::figure(side, 3), 3.0f, 30, {50, 0}, {85, 1}, false,
         105 * 0.0033018868f + 0.75f, 30},
        {"slow from an opponent", 60, MatchState::figure(1, 3), 1.0f, 30, {55, 45}, {60, 46}, false, 105 * 0.0033018868f + 0.75f, 30},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        put_u32(ball + off::last_toucher, c.toucher);
        set_f(ball, off::speed, c.incoming);
        // The launch takes the partner out of the play record and stores him in the team's record,
        // leaving 0 here, so he must be put back for each row.
        put_u32(play_record_0 + 0x44, partner);
        put_u16(play_record_0 + 0x5E, 300);
        put_u16(play_record_0 + 0x60, 40);
        match.fig(side, 6).flags_c0() = 0x208001;
        put_u32(ball + off::flags_a, 0);
        rating = c.rating;
        steps = c.estimated;
        bounds.clear();
        draws(c.draws);
        const size_t scatters = scatter.call_count();
        run(fn::launch_through_pass, kicker_addr(), 0);
        EXPECT_EQ(bounds, c.bounds);
        ASSERT_EQ(scatter.call_count() - scatters, c.scattered ? 1u : 0u);
        if (c.scattered) {
            EXPECT_EQ(std::get<1>(scatter.calls().back().args<uint32_t, int32_t>()), 55) << "the accuracy after the penalty";
        }
        // This is the flag with which set_pass_kick_error stores an error of exactly 0, so a pass
        // already scattered gets no kick error on top.
        EXPECT_EQ((u32(ball + off::flags_a) & 0x40000000) != 0, c.scattered);
        EXPECT_FLOAT_EQ(get_f(ball, koff::profile_scale), c.scale);
        EXPECT_EQ(u16(us::match::ram::receiver_path_step.addr), c.path_step);
        EXPECT_NE(u32(ball + off::flags_a) & 0x20000, 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), 1000);
        EXPECT_EQ(match.fig(side, 6).flags_c0(), 0x1u);
        EXPECT_EQ(u32(MatchState::team(side) + 0xED8), partner);
        EXPECT_EQ(u32(play_record_0 + 0x44), 0u);
        EXPECT_NE(u16(ball + off::kick_flags) & 0x40, 0);
        EXPECT_EQ(u16(MatchState::team(side) + 0xEDC), 300);
    }
    EXPECT_EQ(error.call_count(), std::size(rows));
    EXPECT_EQ(featured_through.call_count(), std::size(rows));
    // A lofted through pass: the target moves ahead by the frames to spare times the speed factor.
    match.give_ball(side, slot);
    put_u32(play_record_0 + 0x44, partner);
    put_u16(play_record_0 + 0x5E, 300);
    put_u16(play_record_0 + 0x60, 10);
    // Request flag 0x40 makes the through pass lofted. The aim has the kicker's x of 10, so the
    // distance lies along z alone.
    kicker().request_flags() = 0x40;
    kicker().full_speed() = 2.0f;
    match.human(side, slot, 0);
    put_u32(ball + off::last_toucher, kicker_addr());
    steps = 30;
    rating = 60;
    run(fn::launch_through_pass, kicker_addr(), 0);
    // The 20 units fit 10 spare frames at a full speed of 2.0, the flight taking 40 frames and the
    // receiver 30. The speed below is worked out from the moved target, 320 - 200 = 120, and
    // limited by the cap of 3.5 for kind 0.
    EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x5E)), 320);
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), -400);
    EXPECT_NE(u32(MatchState::control(0)) & 0x02000000, 0u);
    EXPECT_NEAR(get_f(ball, off::speed), std::min((120.0f + 40.0f * rest_drag) * 0.025f, 3.5f), 1e-4f);
}

} // namespace
