// A keeper's catch in the live match world: a ball played along the ground into the keeper's
// arms is caught, held and released again, with every match routine live on the synthetic image.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

constexpr float goal_line = 509.0f;
constexpr float the_games_gravity = 1.0f / 9.0f;
// The keeper's actions: the catch, the holding turn the catch's end hands on to and the release
// the hold time-out sets, and the standing action the release ends in.
constexpr uint16_t catch_action = 66, standing_action = 3;
// The hold time-out in open play: the 181st counted frame of holding sets the release.
constexpr uint32_t hold_time_out = 181;
// The kick type a keeper's release gives the ball.
constexpr uint16_t keeper_release_kick = 23;

class KeeperCatchLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    KeeperCatchLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t play_at = 300;
};

// Side 0's centre forward plays the ball along the ground, slowly, straight at the keeper of the
// goal his side attacks, from 15 in front of him. The keeper catches it (action 66, the ball his),
// and play goes on: the ball leaves his hands again by the release of a held ball (kick type 23)
// before the hold time-out's 181 frames and the animations around them are long over, and the
// keeper stands again, with the ball no longer his.
TEST_F(KeeperCatchLive, AKeeperWhoCatchesTheBallReleasesItAndPlayGoesOn) {
    constexpr uint32_t frames = play_at + 2 * hold_time_out + 300;
    constexpr float in_front = 3.0f, speed = 6.0f, chest_height = 8.0f;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::match_figure shooter(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
    const us::match_figure keeper(rdram, us::ram::match_figures.address_of(us::match_figure_count / 2), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(play_at, n));
    const float toward = (t0.match_word() & 0x1) != 0 ? 1.0f : -1.0f;
    // The keeper stands in his area, 40 in front of his goal; the shot from side 0's centre
    // forward arrives at his chest, 3 in front of him, and his catch test takes it as the
    // loose-ball meeting calls it.
    keeper.pos_z() = (goal_line - 40.0f) * toward;
    keeper.pos_x() = 0.0f;
    const float direction = toward > 0.0f ? 0.0f : static_cast<float>(M_PI);
    shooter.pos_z() = keeper.pos_z() - 60.0f * toward;
    shooter.pos_x() = keeper.pos_x();
    shooter.facing() = direction;
    ball.pos_z() = keeper.pos_z() - in_front * toward;
    ball.pos_x() = keeper.pos_x();
    ball.pos_y() = chest_height;
    ball.holder() = shooter.addr();
    ball.possessor() = shooter.addr();
    run(us::match::fn::launch_ball_from_player, shooter.addr(), speed, direction, 0.0f, the_games_gravity);
    ball.kicker() = shooter.addr();
    ball.last_touch() = shooter.addr();
    run(us::match::fn::save_ball_position);
    ASSERT_TRUE(keeper.action_id() == standing_action || keeper.action_id() == 4) << keeper.action_id();
    ASSERT_EQ(run(us::match::fn::try_goalkeeper_catch, keeper.addr()), 1u) << "the keeper takes the shot";

    int caught_at = -1, released_at = -1;
    for (; n < frames && released_at < 0; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        if (caught_at < 0 && keeper.action_id() == catch_action) {
            caught_at = static_cast<int>(n);
            EXPECT_EQ(ball.holder(), keeper.addr()) << "the catch gives the keeper the ball";
        }
        if (caught_at >= 0 && ball.holder() != keeper.addr()) {
            released_at = static_cast<int>(n);
            EXPECT_EQ(ball.kick_type(), keeper_release_kick) << "the ball leaves his hands by a release";
        }
    }
    ASSERT_GE(caught_at, 0) << "the keeper never caught the ball";
    ASSERT_GE(released_at, 0) << "the keeper still holds the ball " << (n - static_cast<uint32_t>(caught_at))
                              << " frames after his catch, in action " << keeper.action_id();
    EXPECT_LE(static_cast<uint32_t>(released_at - caught_at), 2 * hold_time_out);
    for (uint32_t k = 0; k < 120 && keeper.action_id() != standing_action; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    EXPECT_EQ(keeper.action_id(), standing_action) << "the release ends in the standing action";
    EXPECT_NE(ball.holder(), keeper.addr());
}

} // namespace
