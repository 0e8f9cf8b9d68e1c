// A figure that goes in for the ball of a holder who stands still, in the live match world: the
// contact it offers while it turns to the ball reaches the holder's ball, and the contact handler
// plays the tackle on him, with every match routine live on the synthetic image.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

// The holder's action while he keeps the ball standing, the challenger's turn to the ball, and
// the action the contact handler gives a holder an opponent's contact reaches (its kinds 0 and
// 7: the holder is tackled, whoever wins the duel).
constexpr uint16_t holding_action = 5, turn_to_ball_action = 8, tackled_action = 26;
constexpr uint32_t challenger_slot = 7;

class ChallengeContactLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    ChallengeContactLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t warm_up_frames = 300;
};

// Side 0's figure under the first pad holds the ball 5 ahead of him and stands still in open play;
// an outfield figure of side 1 stands 7 beyond the ball, square to it, and turns to the ball. Within
// the turn its contact reaches the held ball and the holder is tackled (whoever wins the duel).
TEST_F(ChallengeContactLive, AFigureTurningToTheBallOfAHolderWhoStandsStillTacklesHim) {
    constexpr float holder_z = 100.0f, ball_ahead = 5.0f, beyond_ball = 7.0f;
    constexpr uint32_t turn_frames = 30;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const us::match_figure holder(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, n));
    leave_pads_alone();
    const us::match_figure challenger(rdram, t1.first_figure() + us::match_figure::size * challenger_slot, "test");

    hold_ball_standing(holder, holder_z, ball_ahead, holding_action);
    ASSERT_EQ(holder.action_id(), holding_action);

    challenger.pos_z() = holder_z - ball_ahead - beyond_ball;
    challenger.pos_x() = 0.0f;
    challenger.facing() = static_cast<float>(M_PI / 2);
    challenger.heading() = challenger.facing().get();
    challenger.speed() = 0.0f;
    run(us::match::fn::dispatch_action_setup, challenger.addr(), uint32_t{turn_to_ball_action});
    run(us::match::fn::step_turn_with_ball_action, challenger.addr());
    ASSERT_EQ(challenger.action_id(), turn_to_ball_action);

    bool tackled = false;
    for (uint32_t k = 0; k < turn_frames && !tackled; k++, n++) {
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        tackled = holder.action_id() == tackled_action || ball.holder() != holder.addr();
    }
    EXPECT_TRUE(tackled) << "the holder who stands still kept the ball through the turn of a figure 7 from it";
}

} // namespace
