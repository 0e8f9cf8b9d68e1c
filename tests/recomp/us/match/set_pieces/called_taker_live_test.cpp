// A human side's free kick whose taker calls a team-mate in, in the live match world with every
// match routine live on the synthetic image: the Z press hands the kick to the team's set-piece
// taker, whose free-kick record walks him to the spot and gives him the set-piece taker's action,
// and his side's press there strikes the kick and play resumes.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr uint16_t set_piece_taker_action = 16, requested_kick_action = 7, dribble_action = 6;
constexpr uint16_t human = 0x1;               // figure +0xE6
constexpr uint32_t restart_not_taken = 0x80;  // ball flags A
constexpr uint16_t foul_stoppage = 0x10;      // the ball's stoppage flags: play stopped for a foul
constexpr uint32_t kick_started = 0x2;        // match flags A
constexpr uint32_t match_held = 0xD;          // match flags A: the taker waits where he stands
constexpr uint32_t preparation_wait = 0xD6;   // the set-piece taker's frames left to wait
constexpr uint16_t a_button = 0x8000, z_button = 0x2000;
constexpr uint8_t helper_slot = 7;            // side 0's set-piece taker for the row
constexpr float spot_z = 60.0f, spot_x = 40.0f, helper_away = 50.0f;
constexpr uint32_t warm_up_frames = 300, kick_frame_limit = 900;

class CalledTakerLive : public us_test::LiveMatchWorld, public ::testing::WithParamInterface<uint8_t> {
protected:
    CalledTakerLive() { install_rom_with_main_segment(); }

    void pads(uint16_t buttons, uint16_t previous) {
        leave_pads_alone();
        const us::pad_record p(rdram, us::ram::pad_records, "test");
        p.held() = buttons;
        p.pressed() = buttons & static_cast<uint16_t>(~previous);
    }

    // Play stops for side 0's free kick of the phase at the spot: the figure controller 0 plays
    // stands there in the set-piece taker's action, the ball his, the restart not yet taken, its
    // countdown run out and both bytes that skip the preparation wait set (the offside's restart
    // takes one back). A request the warm-up's presses left him (a kick pressed while he ran to a
    // loose ball) is over, as the stoppage's frames before the restart run it down: given the
    // ball with it still running, he would play it as the requested kick on the first frame.
    void stop_for_the_free_kick(uint8_t phase, const us::match_figure& taker) {
        const us::match_ball ball(rdram, us::ram::ball_addr, "test");
        run(us::match::fn::clear_figure_request_state, taker.addr());
        // The stoppage's module in the mode modules' slot, as the stoppage's classification loads it.
        run(us::kernel::fn::load_overlay_6);
        us::kernel::ram::match_scene_mode(rdram) = phase;
        us::ram::restart_phase(rdram) = phase;
        const us::restart_state rs(rdram, us::ram::restart_state_addr, "test");
        rs.taker() = taker.addr();
        // The figure the stoppage concerns (an offside's offender, whom its camera follows): side 1's
        // centre forward.
        rs.offender() = us::ram::match_figures.address_of(us::figures_per_side + support::LiveMatch::human_slot);
        us::match::ram::match_state_flags(rdram) &= ~(kick_started | match_held);
        put_u8(us::match::ram::score_display_idle.addr, 1);
        put_u8(us::match::ram::restart_camera_ready.addr, 1);
        ball.stoppage_flags() = foul_stoppage;
        ball.restart_countdown() = 0;
        ball.flags_a() |= restart_not_taken;
        ball.restart_z() = static_cast<int16_t>(spot_z);
        ball.restart_x() = static_cast<int16_t>(spot_x);
        ball.pos_z() = spot_z;
        ball.pos_x() = spot_x;
        ball.pos_y() = 1.4f;
        ball.speed() = 0.0f;
        ball.holder() = 0;
        ball.possessor() = taker.addr();
        ball.last_touch() = taker.addr();
        taker.pos_z() = spot_z - 2.0f;
        taker.pos_x() = spot_x;
        run(us::match::fn::dispatch_action_setup, taker.addr(), uint32_t{set_piece_taker_action});
    }
};

// Side 0's taker, under controller 0, presses Z and lets go: the team's set-piece taker (slot 7)
// becomes the restart's taker, with the free-kick record, and the caller stands. The helper walks
// to the spot and takes the set-piece taker's action there. The caller, still running after a
// ball he pushed ahead in the dribble, far from it, as a player who steered him off with the stick
// and pressed leaves him, loses the ball to nobody: his run does not take the helper's possession.
// Controller 0 then presses A: the helper turns, runs up and kicks (the requested kick, action
// 7), the ball leaves the spot and play resumes with the helper the last to touch it.
TEST_P(CalledTakerLive, TheCalledTeamMateTakesTheHumanSidesFreeKick) {
    const uint8_t phase = GetParam();
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, n));
    leave_pads_alone();
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    ASSERT_NE(c.figure(), 0u);
    const us::match_figure taker(rdram, c.figure(), "test");
    const us::team_record team(rdram, taker.team().get(), "test");
    ASSERT_EQ(team.addr(), us::ram::team_records.address_of(0));
    ASSERT_NE(taker.slot(), helper_slot);
    team.designated_slot(0) = helper_slot;
    const us::match_figure helper(rdram, us::ram::match_figures.address_of(helper_slot), "test");
    helper.pos_z() = spot_z + helper_away;
    helper.pos_x() = spot_x;
    stop_for_the_free_kick(phase, taker);

    // The taker's set-up frame, then Z pressed and let go while he waits at the spot.
    uint16_t previous = 0;
    const auto step = [&](uint16_t buttons) {
        pads(buttons, previous);
        previous = buttons;
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        n++;
    };
    ASSERT_NO_FATAL_FAILURE(step(0));
    ASSERT_EQ(taker.action_id(), set_piece_taker_action);
    // The taker reads presses once play is not held (match flags A 0xD) and his preparation wait
    // is over, or skipped: the offside's restart takes the skip back and waits its 450 frames.
    const auto ready = [&] {
        const bool skipped = u8(us::match::ram::score_display_idle.addr) != 0 &&
                             u8(us::match::ram::restart_camera_ready.addr) != 0;
        return (us::match::ram::match_state_flags(rdram) & match_held) == 0 &&
               (skipped || u16(taker.addr() + preparation_wait) == 0);
    };
    for (uint32_t k = 0; k < kick_frame_limit && !ready(); k++) {
        ASSERT_NO_FATAL_FAILURE(step(0));
    }
    ASSERT_TRUE(ready()) << "the taker never waits for a press";
    ASSERT_NO_FATAL_FAILURE(step(z_button));
    ASSERT_NO_FATAL_FAILURE(step(0));
    const us::restart_state rs(rdram, us::ram::restart_state_addr, "test");
    ASSERT_EQ(rs.taker(), helper.addr()) << "the Z press calls no team-mate in";
    EXPECT_EQ(helper.action_record(), ::us::match::ram::free_kick_record);
    EXPECT_NE(taker.action_id(), set_piece_taker_action);

    // The helper's walk to the spot, until his set-piece action has set itself up.
    uint32_t walk = 0;
    while (!(helper.action_id() == set_piece_taker_action && helper.action_step() != 0) && walk < kick_frame_limit) {
        ASSERT_NO_FATAL_FAILURE(step(0));
        walk++;
    }
    ASSERT_EQ(helper.action_id(), set_piece_taker_action) << "the called taker never reaches the spot";
    ASSERT_EQ(ball.possessor(), helper.addr()) << "the set-piece action gives the called taker the ball";

    // The caller, off the stick's control now, still runs after a ball pushed ahead of him: 150
    // from the spot, facing away from it.
    taker.control_flags() &= static_cast<uint16_t>(~human);
    taker.pos_z() = spot_z - 150.0f;
    taker.pos_x() = spot_x;
    taker.facing() = static_cast<float>(M_PI);
    taker.heading() = static_cast<float>(M_PI);
    taker.ball_distance() = 150.0f;
    run(us::match::fn::dispatch_action_setup, taker.addr(), uint32_t{dribble_action});

    // A held for three frames out of every 16 while play stands.
    bool kicked = false;
    uint32_t resumed_after = 0;
    for (uint32_t k = 0; k < kick_frame_limit && us::kernel::ram::match_scene_mode(rdram) == phase; k++) {
        ASSERT_NO_FATAL_FAILURE(step(k % 16 < 3 ? a_button : 0));
        kicked = kicked || helper.action_id() == requested_kick_action;
        if (helper.action_id() == set_piece_taker_action && helper.action_step() == 1) {
            ASSERT_EQ(ball.possessor(), helper.addr()) << "the called taker lost the ball before his kick, frame " << n;
        }
        resumed_after = k + 1;
    }
    EXPECT_TRUE(kicked) << "the called taker's kick never reaches the requested kick";
    ASSERT_EQ(us::kernel::ram::match_scene_mode(rdram), 0) << "play never resumes; the taker is in action "
                                                           << helper.action_id() << " after " << resumed_after;
    EXPECT_EQ(ball.last_touch(), helper.addr());
    EXPECT_EQ(ball.flags_a() & restart_not_taken, 0u);
    for (uint32_t k = 0; k < 20; k++) {
        ASSERT_NO_FATAL_FAILURE(step(0));
    }
    EXPECT_GT(std::hypot(ball.pos_z() - spot_z, ball.pos_x() - spot_x), 10.0f) << "the ball stays at the spot";
}

// The free kicks whose taker may call the team's set-piece taker in: phases 5, 7 and 8 (offside).
INSTANTIATE_TEST_SUITE_P(FreeKicks, CalledTakerLive, ::testing::Values(uint8_t{5}, uint8_t{7}, uint8_t{8}),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "Phase" + std::to_string(info.param);
                         });

} // namespace
