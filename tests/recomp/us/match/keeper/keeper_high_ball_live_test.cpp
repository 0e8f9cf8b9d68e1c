// A high ball at the goal in the live match world: the keeper's planning meets a lob over the
// bar and a cross over the goal mouth before any ball has been on its way into the goal, with
// every match routine live on the synthetic image.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

constexpr uint8_t open_play = 0;
constexpr float goal_line = 509.0f, bar_height = 26.0f;
constexpr float the_games_gravity = 1.0f / 9.0f;
// The ball's flag of a lofted kick, which a lob's kick sets.
constexpr uint32_t lofted_kick = 0x1;

class KeeperHighBallLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    KeeperHighBallLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t lob_at = 300;
    static constexpr float elevation = 0.6435f;

    // Runs the controller script for 300 frames and on until no figure holds the ball (the other
    // side closes down and wins it now and then, and a holder would carry the placed kick off with
    // him), in open play with the goal-line step record still empty.
    void play_until_the_ball_is_loose() {
        for (; n < lob_at || ball.holder() != 0 || ball.possessor() != 0; n++) {
            ASSERT_LT(n, lob_at + 1000) << "the ball was never loose";
            support::LiveMatch::write_controller(rdram, n);
            ASSERT_NO_THROW(console_frame()) << "frame " << n;
        }
        ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play);
        ASSERT_EQ(u32(us::match::ram::keeper_plan_goal_record.addr), 0u) << "no path has left by the goal yet";
    }
    // +1 when side 0 attacks the goal at +z, else -1.
    float toward() const { return (t0.match_word() & 0x1) != 0 ? 1.0f : -1.0f; }
    // Side 0's human figure kicks the ball from (z, x) along `direction` at the lob's elevation and
    // `speed`, the ball's rest gravity, the kick marked lofted, standing 5 behind it.
    void loft_from(float z, float x, float direction, float speed) {
        kicker.pos_z() = z - 5.0f * std::cos(direction);
        kicker.pos_x() = x - 5.0f * std::sin(direction);
        ball.pos_z() = z;
        ball.pos_x() = x;
        ball.pos_y() = 1.4f;
        ball.holder() = kicker.addr();
        ball.possessor() = kicker.addr();
        kicker.facing() = direction;
        run(us::match::fn::launch_ball_from_player, kicker.addr(), speed, direction, elevation, the_games_gravity);
        ball.flags_a() |= lofted_kick;
        ball.kicker() = kicker.addr();
        ball.last_touch() = kicker.addr();
        run(us::match::fn::save_ball_position);
    }
    // One more frame of the match with the controller script, its ball finite.
    void play_frame() {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        ASSERT_TRUE(std::isfinite(ball.pos_z().get()) && std::isfinite(ball.pos_y().get())) << "frame " << n;
        n++;
    }

    support::FatalThrowScope fatal;
    const us::match_ball ball{rdram, us::ram::ball_addr, "test"};
    const us::team_record t0{rdram, us::ram::team_records.address_of(0), "test"};
    const us::team_record t1{rdram, us::ram::team_records.address_of(1), "test"};
    const us::match_figure kicker{rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test"};
    uint32_t n = 0;
};

// Side 0's centre forward lobs the ball from 89 in front of the goal his side attacks, straight
// at it, rising over the bar as it reaches the goal line (5 a frame), with the goal-line step
// record still empty. The match goes on without a fatal end and without a goal, the ball above
// the bar when it passes the goal line.
TEST_F(KeeperHighBallLive, ALobOverTheBarBeforeAnyGoalBoundShotEndsNothing) {
    constexpr uint32_t frames_after_the_lob = 200;
    constexpr float lob_from = 420.0f, speed = 5.0f;
    ASSERT_NO_FATAL_FAILURE(play_until_the_ball_is_loose());
    loft_from(lob_from * toward(), 0.0f, toward() > 0.0f ? 0.0f : static_cast<float>(M_PI), speed);
    bool crossed = false;
    for (const uint32_t frames = n + frames_after_the_lob; n < frames;) {
        ASSERT_NO_FATAL_FAILURE(play_frame());
        if (!crossed && std::fabs(ball.pos_z()) > goal_line) {
            crossed = true;
            EXPECT_GT(ball.pos_y(), bar_height) << "the lob passes over the bar";
        }
    }
    EXPECT_TRUE(crossed) << "the lob never reached the goal line";
    EXPECT_EQ(t0.goals(), 0u);
    EXPECT_EQ(t1.goals(), 0u);
}

// Side 0's human figure crosses the ball high over the goal mouth of the goal his side attacks,
// from 180 left of the middle and 100 out to 180 right and 50 out (6.5 a frame). The cross passes
// high through the goal mouth's zone (more than 344 from the halfway line, within 200 of the
// middle) and leaves by the side line, so no path leaves by the goal and the goal-line step record
// stays empty while the other side's keeper plans for the high ball: the planning's high-ball
// steps read that record only once a path step near the goal line calls for it. The keeper's
// planning meets the cross (he prepares for it: behaviour 42), and the match goes on without a
// fatal end and without a goal.
TEST_F(KeeperHighBallLive, ACrossOverTheGoalMouthBeforeAnyGoalBoundShotEndsNothing) {
    constexpr uint32_t frames_after_the_cross = 200;
    constexpr float from_z = 409.0f, from_x = -180.0f, to_z = 459.0f, to_x = 180.0f, speed = 6.5f;
    constexpr uint8_t prepared_behaviour = 42;
    ASSERT_NO_FATAL_FAILURE(play_until_the_ball_is_loose());
    const us::match_figure keeper(rdram, t1.first_figure(), "test");
    loft_from(from_z * toward(), from_x, std::atan2(to_x - from_x, (to_z - from_z) * toward()), speed);
    bool prepared = false;
    for (const uint32_t frames = n + frames_after_the_cross; n < frames;) {
        ASSERT_NO_FATAL_FAILURE(play_frame());
        EXPECT_LE(std::fabs(ball.pos_z()), goal_line) << "the cross never leaves by the goal line, frame " << n;
        prepared = prepared || keeper.behaviour() == prepared_behaviour;
    }
    EXPECT_EQ(u32(us::match::ram::keeper_plan_goal_record.addr), 0u) << "no path left by the goal";
    EXPECT_TRUE(prepared) << "the keeper's planning never prepared for the cross";
    EXPECT_EQ(t0.goals(), 0u);
    EXPECT_EQ(t1.goals(), 0u);
}

} // namespace
