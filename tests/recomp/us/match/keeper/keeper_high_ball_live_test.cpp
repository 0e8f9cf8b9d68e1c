// A high ball at the goal in the live match world: the keeper's planning meets a lob over the
// bar before any ball has been on its way into the goal, with every match routine live on the
// synthetic image.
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
    static constexpr uint32_t lob_at = 300;
};

// Side 0's centre forward lobs the ball from 89 in front of the goal his side attacks, straight
// at it, rising over the bar as it reaches the goal line (5 a frame at an elevation of 0.6435,
// the ball's rest gravity, the kick marked lofted), with the goal-line step record still empty,
// once the controller script has run 300 frames and no figure holds the ball (the other side
// closes down and wins it now and then, and a holder would carry the placed lob off with him).
// The match goes on without a fatal end and without a goal, the ball above the bar when it
// passes the goal line.
TEST_F(KeeperHighBallLive, ALobOverTheBarBeforeAnyGoalBoundShotEndsNothing) {
    constexpr uint32_t frames_after_the_lob = 200;
    constexpr float lob_from = 420.0f, speed = 5.0f, elevation = 0.6435f;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const us::match_figure shooter(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
    uint32_t n = 0;
    for (; n < lob_at || ball.holder() != 0 || ball.possessor() != 0; n++) {
        ASSERT_LT(n, lob_at + 1000) << "the ball was never loose";
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play);
    ASSERT_EQ(u32(us::match::ram::keeper_plan_goal_record.addr), 0u) << "no path has left by the goal yet";
    const float toward = (t0.match_word() & 0x1) != 0 ? 1.0f : -1.0f;
    shooter.pos_z() = (lob_from - 5.0f) * toward;
    shooter.pos_x() = 0.0f;
    ball.pos_z() = lob_from * toward;
    ball.pos_x() = 0.0f;
    ball.pos_y() = 1.4f;
    ball.holder() = shooter.addr();
    ball.possessor() = shooter.addr();
    const float direction = toward > 0.0f ? 0.0f : static_cast<float>(M_PI);
    shooter.facing() = direction;
    run(us::match::fn::launch_ball_from_player, shooter.addr(), speed, direction, elevation, the_games_gravity);
    ball.flags_a() |= lofted_kick;
    ball.kicker() = shooter.addr();
    ball.last_touch() = shooter.addr();
    run(us::match::fn::save_ball_position);

    bool crossed = false;
    for (const uint32_t frames = n + frames_after_the_lob; n < frames; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(frame()) << "frame " << n;
        ASSERT_TRUE(std::isfinite(ball.pos_z().get()) && std::isfinite(ball.pos_y().get())) << "frame " << n;
        if (!crossed && std::fabs(ball.pos_z()) > goal_line) {
            crossed = true;
            EXPECT_GT(ball.pos_y(), bar_height) << "the lob passes over the bar";
        }
    }
    EXPECT_TRUE(crossed) << "the lob never reached the goal line";
    EXPECT_EQ(t0.goals(), 0u);
    EXPECT_EQ(t1.goals(), 0u);
}

} // namespace
