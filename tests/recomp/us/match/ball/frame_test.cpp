// The ball's frame step: its order of calls and bookkeeping, the after-touch of the first 30
// frames of a kick, the spin shown on the ball model and the guard against position jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ball_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace ball_test;

class BallFrame : public BallTest {
protected:
    static constexpr uint32_t team0 = MatchState::team(0);
    uint32_t kicker = MatchState::figure(0, 9);
    uint32_t control = MatchState::control(0);

    // Puts the ball at height 5 in flight. Ground speed 3 and vertical speed 4 make a total of
    // exactly 5, and the direction 0.25 is what the after-touch tests subtract from stick angles.
    void in_flight(uint16_t since) {
        free_ball_at(0.0f, 0.0f, 5.0f);
        put_u16(ball + off::state, 2);
        put_u16(ball + off::since_kick, since);
        put_u32(ball + off::flags_a, 0);
        put_u32(ball + off::flags_b, 0);
        put_u32(ball + off::last_toucher, kicker);
        set_f(ball, off::speed, 3.0f);
        set_f(ball, off::vy, 4.0f);
        set_f(ball, off::dir, 0.25f);
    }
};

// Two frames are run: a stopped play in which each part is called, then open play with a holder,
// which takes the other branches. The second frame relies on words the first one left behind.
TEST_F(BallFrame, FrameStepRunsItsPartsInOrder) {
    support::CallLog log;
    log.add(fn::check_last_touch_turnover, "watch");
    log.add(fn::track_possession_kick_type, "track");
    log.add(fn::mark_offside_players, "mark offside");
    log.add(fn::check_offside_involvement, "offside involvement");
    log.add(fn::run_ball_aftertouch, "aftertouch");
    log.add(fn::update_ball_spin_visual, "spin visual");
    log.add(fn::ball_state_flight, "state handler");
    log.add(fn::bounce_ball_off_barriers, "barriers");
    log.add(fn::update_ball_path_table, "path");
    log.add(fn::update_assist_candidate, "assist");
    in_flight(0);
    match.phase(5); // a stopped play: the barriers too
    const std::vector<std::string> expected = {"watch", "track", "mark offside", "offside involvement", "aftertouch",
                                               "spin visual", "state handler", "barriers", "path", "assist"};
    // Each of these halfwords starts at 2 and should lose 1 in the frame. The one set to 0
    // afterwards checks that a finished countdown does not wrap to 0xFFFF.
    const uint32_t countdowns[] = {us::match::ram::pass_meeting_frames.addr,
                                   us::match::ram::kick_meeting_frames.addr,
                                   0x802DBD84,
                                   0x802DBD86,
                                   us::match::ram::open_play_word.addr,
                                   us::match::ram::second_chaser_blocked.addr,
                                   us::match::ram::free_kick_halfword.addr};
    for (uint32_t a : countdowns) {
        put_u16(a, 2);
    }
    put_u16(us::match::ram::second_chaser_blocked.addr, 0); // stays at 0
    put_u16(ball + 0xB6, 1);
    put_u16(team0 + 0x14, 3);
    put_f32(us::match::ram::drift_first.addr, 10.0f);
    put_f32(us::match::ram::drift_second.addr, 20.0f);
    put_f32(us::match::ram::drift_direction.addr, 0.5f);
    put_f32(us::match::ram::drift_speed.addr, 2.0f);
    put_u32(us::match::ram::kicker_distance.addr, 7);
    // The largest value checks that the play counter wraps to 0.
    put_u32(us::match::ram::play_counter.addr, 0xFFFFFFFF);
    put_u8(us::match::ram::struck_parts.addr, 1);
    run(fn::step_match_ball_frame);
    EXPECT_EQ(log.log(), expected);
    // The frame saves the ball's position, here x 0, y 5, z 0. The state handler is stubbed, so
    // the ball itself does not move.
    EXPECT_EQ(get_f(ball, 0x44), 0.0f);
    EXPECT_EQ(get_f(ball, 0x48), 5.0f);
    EXPECT_EQ(get_f(ball, 0x50), 0.0f);
    EXPECT_EQ(u8(us::match::ram::struck_parts.addr), 0);
    EXPECT_EQ(u16(us::match::ram::pass_meeting_frames.addr), 1);
    EXPECT_EQ(u16(us::match::ram::open_play_word.addr), 1);
    EXPECT_EQ(u16(us::match::ram::second_chaser_blocked.addr), 0);
    EXPECT_EQ(u16(us::match::ram::free_kick_halfword.addr), 1);
    EXPECT_EQ(u16(ball + 0xB6), 0);
    EXPECT_EQ(u16(team0 + 0x14), 3) << "team countdowns run in open play only";
    // The first coordinate takes the cosine and the second the sine: 10 becomes about 11.76 and 20
    // about 20.96.
    EXPECT_EQ(f32(us::match::ram::drift_first.addr), 10.0f + console_cos(0.5f) * 2.0f);
    EXPECT_EQ(f32(us::match::ram::drift_second.addr), 20.0f + console_sin(0.5f) * 2.0f);
    EXPECT_EQ(u32(us::match::ram::kicker_distance.addr), 8u);
    EXPECT_EQ(u32(us::match::ram::play_counter.addr), 0u);
    // The last toucher is remembered here, so the second frame sees the same player and does not
    // ask for a new assist candidate.
    EXPECT_EQ(u32(us::match::ram::last_passer.addr), kicker);

    // Open play, a holder, the same last toucher, an assist candidate whose timer wraps.
    support::CallLog quiet;
    for (auto f : {fn::check_last_touch_turnover, fn::track_possession_kick_type, fn::check_offside_involvement,
                   fn::run_ball_aftertouch, fn::update_ball_spin_visual, fn::update_ball_path_table}) {
        quiet.add(f, "");
    }
    support::RoutineStub idle{fn::ball_state_idle};
    auto& offside = quiet.add(fn::mark_offside_players, "mark offside");
    auto& assist_calls = quiet.add(fn::update_assist_candidate, "assist");
    match.phase(0);
    put_u16(ball + off::state, 1);
    put_u32(ball + off::holder, kicker);
    put_u32(ball + off::possessor, 0);
    put_u32(us::match::ram::assist_candidate.addr, MatchState::figure(0, 4));
    // Starting at 0, this timer passes below zero in the coming frame, which drops the candidate.
    put_u16(us::match::ram::assist_weight.addr, 0);
    // With this countdown at 0 the drifting point should stay where the first frame put it.
    put_u16(0x802DBD86, 0);
    run(fn::step_match_ball_frame);
    EXPECT_EQ(u32(ball + off::possessor), kicker);
    EXPECT_EQ(u16(team0 + 0x14), 2);
    EXPECT_EQ(offside.call_count(), 1u);
    EXPECT_EQ(assist_calls.call_count(), 0u);
    EXPECT_EQ(u32(us::match::ram::assist_candidate.addr), 0u) << "the timer wrapped";
    EXPECT_EQ(f32(us::match::ram::drift_first.addr), 10.0f + console_cos(0.5f) * 2.0f)
        << "the drifting point rests with its countdown";
    EXPECT_EQ(idle.call_count(), 1u);
}

// Bit 0x1000 opens the tracking; without it nothing changes. Held mask 4 adds 0x4000 and mask 1
// adds 0x8000, with 4 winning when both are held. With nothing held, 0x2000 flips: 0x1000 to
// 0x3000, 0x5000 to 0x7000, 0xB000 to 0x9000. Another button, as in 0x8000, leaves the word alone.
TEST_F(BallFrame, AftertouchButtonStepsFollowTheHeldMasks) {
    struct Case {
        uint32_t a_before;
        uint16_t held;
        uint32_t a_after;
    };
    const Case cases[] = {
        {0x1000, 0x0004, 0x5000}, {0x5000, 0x0000, 0x7000}, {0x1000, 0x0001, 0x9000}, {0x3000, 0x0001, 0x9000},
        {0xB000, 0x0000, 0x9000}, {0x1000, 0x0000, 0x3000}, {0x1000, 0x8000, 0x1000}, {0x1000, 0x0005, 0x5000},
        {0x9000, 0x0004, 0xD000}, {0x0000, 0x0004, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a_before << " held " << c.held);
        in_flight(5);
        put_u32(ball + off::possessor, kicker); // the rest is skipped
        put_u32(ball + off::flags_a, c.a_before);
        put_u32(ball + off::kicker_control, control);
        put_u16(control + 0x68, c.held);
        run(fn::run_ball_aftertouch);
        EXPECT_EQ(u32(ball + off::flags_a), c.a_after);
        // The frame count rises even when a possessor cuts the rest of the step short.
        EXPECT_EQ(u16(ball + off::since_kick), 6);
    }
}

TEST_F(BallFrame, AftertouchFromAControllerAndFromTheTeam) {
    support::RoutineStub spin{fn::apply_aftertouch_spin};
    put_u32(control + 0x38, kicker);
    put_f32(control + 0x04, 1.0f);
    put_f32(control + 0x14, 40.0f);
    // First frame: the strength from the ball speed (5 x 0.2 = 1.0), landed balls scaled.
    struct Strength {
        uint16_t state;
        float speed;
        float strength;
    };
    // The total speed, vertical part included, is scaled by 0.2 and capped at 1.8: speed 12 gives
    // 12.65 x 0.2 = 2.53, so 1.8. A ball already rolling, state 3, gets half.
    const Strength strengths[] = {{2, 3.0f, 1.0f}, {2, 12.0f, 1.8f}, {3, 3.0f, 0.5f}};
    for (const Strength& s : strengths) {
        in_flight(0);
        put_u16(ball + off::state, s.state);
        set_f(ball, off::speed, s.speed);
        run(fn::run_ball_aftertouch);
        EXPECT_EQ(f32(0x802D17FC), std::min(std::sqrt(s.speed * s.speed + 16.0f) * 0.2f, 1.8f) * (s.state == 3 ? 0.5f : 1.0f));
    }
    // A controller's stick steers while one of 0x2020 is held, until frame 31.
    struct Steer {
        uint16_t since;
        uint16_t held;
        bool holder;
        bool steers;
    };
    // The count is raised before the limit is tested, so 29 becomes 30 and still steers, while 30
    // becomes 31 and does not. A ball with a holder is not steered.
    const Steer steers[] = {{10, 0x20, false, true}, {10, 0x2000, false, true}, {10, 0x8000, false, false},
                            {10, 0x20, true, false}, {29, 0x20, false, true},   {30, 0x20, false, false}};
    for (const Steer& c : steers) {
        SCOPED_TRACE(c.since);
        in_flight(c.since);
        put_u32(ball + off::steer_control, control);
        put_u16(control + 0x68, c.held);
        put_u32(ball + off::holder, c.holder ? kicker : 0u);
        // The strength is computed on a kick's first frame and then reused, so a value written
        // here must reach the spin routine unchanged.
        put_f32(0x802D17FC, 1.5f);
        const size_t before = spin.call_count();
        run(fn::run_ball_aftertouch);
        ASSERT_EQ(spin.call_count(), before + (c.steers ? 1 : 0));
        // New spin makes the predicted path stale, so steering also sets the bit that has it
        // rebuilt.
        EXPECT_EQ((u32(ball + off::flags_b) & 0x8000000) != 0, c.steers);
        if (c.steers) {
            const auto [f, a, m, s] = spin.calls().back().args<uint32_t, float, float, float>();
            EXPECT_EQ(f, kicker);
            // The stick angle is passed relative to the ball's direction: 1.0 - 0.25 = 0.75.
            EXPECT_EQ(a, 1.0f - 0.25f);
            EXPECT_EQ(m, 40.0f);
            EXPECT_EQ(s, 1.5f);
        }
    }
    // A self-steering team: its countdown ends the after-touch before frame 31.
    put_u32(team0 + 0xF2C, 1);
    // The countdown loses 1 per call and steers while it is still above zero, so 3 gives two
    // steered frames, at 2 and 1, and four calls end at -1.
    put_u16(team0 + 0xF36, 3);
    put_f32(team0 + 0xF44, 2.0f);
    in_flight(3);
    const size_t before = spin.call_count();
    for (uint16_t kick : {uint16_t{3}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) {
        put_u16(ball + off::kick_type, kick);
        run(fn::run_ball_aftertouch);
    }
    ASSERT_EQ(spin.call_count(), before + 2);
    // With kick type 3 the team's angle is passed as it is; with type 0 the ball's direction is
    // subtracted from it. The stick strength is a fixed 61.
    EXPECT_EQ(std::get<1>(spin.calls()[before].args<uint32_t, float, float, float>()), 2.0f);
    EXPECT_EQ(std::get<1>(spin.calls()[before + 1].args<uint32_t, float, float, float>()), 2.0f - 0.25f);
    EXPECT_EQ(std::get<2>(spin.calls()[before + 1].args<uint32_t, float, float, float>()), 61.0f);
    EXPECT_EQ(static_cast<int16_t>(u16(team0 + 0xF36)), -1);
}

TEST_F(BallFrame, AftertouchSpinIsClampedToTheKickersLimit) {
    support::RoutineStub rating{fn::compute_player_rating};
    rating.returns(60);
    support::RoutineStub foot{fn::get_side_trait_factor,
                              [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.9f); }};
    in_flight(4);
    // The ball holds a spin of 500, yet the model below starts from 0: with bit 0x1000 still
    // clear, the first after-touch drops the earlier spin.
    put_u16(ball + off::dip, 500);
    put_u16(ball + off::curve, 500);
    const float s = 1.8f;
    // The rating times the foot factor is cut to an integer first: 60 x 0.9 gives 54, and 54 x
    // 3200 x 0.00952381 x 1.8 is about 2962.
    const float limit = static_cast<float>(static_cast<int32_t>(60.0f * 0.9f) * 3200) * 0.00952381f * s;
    float dip = 0.0f, curve = 0.0f;
    for (int i = 0; i < 4; i++) {
        run(fn::apply_aftertouch_spin, kicker, 0.5f, 61.0f, s);
        // The sum is truncated on each call, so fractions do not carry over. The dip grows by
        // about 964 a call and meets the limit on the fourth; the curve grows by about 526 and
        // stays below it.
        dip = std::clamp(std::trunc(dip + console_cos(0.5f) * 10.0f * 61.0f * s), -limit, limit);
        curve = std::clamp(std::trunc(curve + console_sin(0.5f) * 10.0f * 61.0f * s), -limit, limit);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(dip));
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::curve)), static_cast<int16_t>(curve));
    }
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(std::trunc(limit))) << "clamped at +L";
    EXPECT_EQ(u32(ball + off::flags_b) & 0x1000, 0x1000u);
    EXPECT_EQ(std::get<1>(rating.calls().back().args<uint32_t, uint8_t, uint16_t>()),
              u8(u32(kicker + 0xB0) + 0x22));
    EXPECT_EQ(std::get<2>(rating.calls().back().args<uint32_t, uint8_t, uint16_t>()), 4);
    // Steering away clamps at -L.
    for (int i = 0; i < 8; i++) {
        run(fn::apply_aftertouch_spin, kicker, pi_f, 61.0f, s);
    }
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(std::trunc(-limit)));
}

TEST_F(BallFrame, SpinVisualAxisAndRate) {
    struct Case {
        int16_t dip, curve;
        int32_t rate;
        int axis; // 0: -pi/2, 1: A - pi/2, 2: pi/2 - A
    };
    // The rate is 64 times the larger of the two magnitudes. It takes the sign of the curve, or of
    // the dip when the curve is 0. Equal signs use axis 1 and opposite signs axis 2: dip 300 with
    // curve 100 gives A of about 0.32 and an axis near -1.25.
    const Case cases[] = {{300, 0, 300 * 64, 0},     {-300, 0, -300 * 64, 0},   {300, 100, 300 * 64, 1},
                          {-300, -100, -300 * 64, 1}, {300, -100, -300 * 64, 2}, {-100, 300, 300 * 64, 2},
                          {0, 200, 200 * 64, 1},      {100, -300, -300 * 64, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dip << ", " << c.curve);
        in_flight(3);
        put_u16(ball + off::dip, static_cast<uint16_t>(c.dip));
        put_u16(ball + off::curve, static_cast<uint16_t>(c.curve));
        run(fn::update_ball_spin_visual);
        const float a = atan2_table(static_cast<float>(std::abs(c.curve)), static_cast<float>(std::abs(c.dip)));
        const float axis = c.axis == 0 ? -1.5707964f : c.axis == 1 ? a - 1.5707964f : 1.5707964f - a;
        EXPECT_EQ(get_f(ball, off::spin_axis), axis);
        EXPECT_EQ(static_cast<int32_t>(u32(ball + off::spin_rate)), c.rate);
        EXPECT_EQ(get_f(ball, 0x54), 0.25f);
    }
    // A free ball with no speed loses its spin.
    in_flight(3);
    // The vertical speed of 4 from in_flight() remains, so it is the ground speed that decides.
    set_f(ball, off::speed, 0.0f);
    put_u16(ball + off::dip, 300);
    run(fn::update_ball_spin_visual);
    EXPECT_EQ(u16(ball + off::dip), 0);
    EXPECT_EQ(u32(ball + off::spin_rate), 0u);
}

TEST_F(BallFrame, JumpGuardPutsBackJumpsOverTwentyUnits) {
    support::RoutineStub rest{fn::reset_ball_motion};
    struct Case {
        float dx;
        uint8_t phase;
        uint32_t flags_b;
        uint8_t pause, hud;
        bool put_back;
    };
    // A jump of exactly 20 is allowed. Phase 2, flag 0x40, a pause and display mode 3 each switch
    // the guard off, while mode 2 does not.
    const Case cases[] = {{20.0f, 0, 0, 0, 0, false}, {20.5f, 0, 0, 0, 0, true},    {20.5f, 2, 0, 0, 0, false},
                          {20.5f, 0, 0x40, 0, 0, false}, {20.5f, 0, 0, 1, 0, false}, {20.5f, 0, 0, 0, 3, false},
                          {20.5f, 0, 0, 0, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " phase " << int{c.phase});
        free_ball_at(100.0f, 50.0f, 3.0f);
        run(fn::save_ball_position);
        // The saved words are in the order z, x, y, unlike the shown ball below, which is x, y, z.
        EXPECT_EQ(f32(0x802DB740), 50.0f);
        EXPECT_EQ(f32(0x802DB744), 100.0f);
        EXPECT_EQ(f32(0x802DB748), 3.0f);
        set_f(ball, off::x, 100.0f + c.dx);
        // Height changes as well, by 4. In the row with 20.0 that would make a distance of 20.4 if
        // it counted, yet the ball stays, so height does not trigger the guard; a put-back
        // restores it all the same.
        set_f(ball, off::y, 7.0f);
        match.phase(c.phase);
        put_u32(ball + off::flags_b, c.flags_b);
        put_u8(us::scene3d::ram::pause_flag.addr, c.pause);
        put_u8(us::match::ram::hud_mode.addr, c.hud);
        const size_t before = rest.call_count();
        run(fn::guard_ball_position_jump);
        EXPECT_EQ(rest.call_count(), before + (c.put_back ? 1 : 0));
        EXPECT_EQ(get_f(ball, off::x), c.put_back ? 100.0f : 100.0f + c.dx);
        EXPECT_EQ(get_f(ball, off::y), c.put_back ? 3.0f : 7.0f);
        if (c.put_back) {
            EXPECT_EQ(f32(shown_ball), 100.0f);
            EXPECT_EQ(f32(shown_ball + 4), 3.0f);
            EXPECT_EQ(f32(shown_ball + 8), 50.0f);
        }
        // After a put-back the saved x is the old one, and otherwise the new one, so an allowed
        // jump is not measured again next time.
        EXPECT_EQ(f32(0x802DB744), get_f(ball, off::x)) << "saved in every case";
    }
}

TEST_F(BallFrame, PossessionAndKickTypeAreTrackedInOpenPlay) {
    struct Case {
        uint8_t phase;
        uint16_t kick;
        bool tracked;
    };
    const Case cases[] = {{0, 0x0105, true}, {0, 16, false}, {2, 5, false}};
    for (const Case& c : cases) {
        // Both targets start at 1, a value no tracked row writes, so an untouched word can be told
        // from a copied one.
        put_u16(0x802DBDD4, 1);
        put_u8(0x802DBE03, 1);
        match.phase(c.phase);
        put_u16(ball + 0xE0, 77);
        put_u16(ball + off::kick_type, c.kick);
        run(fn::track_possession_kick_type);
        EXPECT_EQ(u16(0x802DBDD4), c.tracked ? 77 : 1);
        // Only the low byte of the kick type is kept: 0x0105 is stored as 5. Kick type 16 and a
        // phase other than open play leave both targets alone.
        EXPECT_EQ(u8(0x802DBE03), c.tracked ? (c.kick & 0xFF) : 1);
    }
}

} // namespace
