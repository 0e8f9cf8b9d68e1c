// The computer side's own pass in the live match world: the team in possession sends the receiver
// its rated pass marked for the ball (the loose-ball chaser's rule for a ball the team touched
// last), and the routine the image gives his code takes him to the ball, so a pass to a free
// team-mate reaches him, with every match routine live on the synthetic image.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

// The holder's action while he keeps the ball standing.
constexpr uint16_t holding_action = 5;
constexpr uint32_t passer_slot = 6, receiver_slot = 8;
// The elevation of a ground pass the release gives the rated pass (5 degrees).
constexpr float pass_elevation = 0.0872665f;

class PassChaserLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    PassChaserLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t warm_up_frames = 300;

    static void stand(const us::match_figure& f, float z, float x, float facing) {
        f.pos_z() = z;
        f.pos_x() = x;
        f.facing() = facing;
        f.heading() = facing;
        f.speed() = 0.0f;
        f.vel_x() = 0.0f;
        f.vel_z() = 0.0f;
    }
};

// Side 1's figure holds the ball on the line z = 200 and passes it 120 across to a team-mate who
// stands free; side 0's players stand 400 and more away. The receiver is the team's chaser and
// has the ball within two seconds of match frames (the pass rolls about 40 frames).
TEST_F(PassChaserLive, AComputerSidesPassToAFreeTeamMateReachesHim) {
    constexpr float line_z = 200.0f, passer_x = -60.0f, receiver_x = 60.0f, ball_ahead = 5.0f;
    constexpr float far_z = -300.0f;
    constexpr uint32_t pass_frames = 120;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, n));
    leave_pads_alone();
    for (uint32_t i = 1; i < us::pitch_slots; i++) {
        const us::match_figure o(rdram, t0.first_figure() + us::match_figure::size * i, "test");
        stand(o, far_z - 10.0f * static_cast<float>(i), 30.0f * static_cast<float>(i) - 150.0f, 0.0f);
    }
    const us::match_figure passer(rdram, t1.first_figure() + us::match_figure::size * passer_slot, "test");
    const us::match_figure receiver(rdram, t1.first_figure() + us::match_figure::size * receiver_slot, "test");
    const float towards_receiver = static_cast<float>(M_PI / 2); // towards +x
    stand(passer, line_z, passer_x, towards_receiver);
    stand(receiver, line_z, receiver_x, -towards_receiver);
    hold_ball(passer, line_z, passer_x + ball_ahead, holding_action);
    ASSERT_EQ(passer.action_id(), holding_action);

    receiver.ball_distance() = receiver_x - ball.pos_x();
    run(us::match::fn::launch_ball_with_rating_spread, passer.addr(), receiver.addr(), pass_elevation);
    ASSERT_EQ(ball.holder(), 0u) << "the pass left the passer's feet";

    bool chaser = false, received = false;
    for (uint32_t k = 0; k < pass_frames && !received; k++, n++) {
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        chaser = chaser || t1.designated_figure() == receiver.addr();
        received = ball.possessor() == receiver.addr();
    }
    EXPECT_TRUE(chaser) << "the receiver the pass marked was never his team's chaser";
    EXPECT_TRUE(received) << "the pass to a free team-mate 120 away did not reach him in " << pass_frames
                          << " frames: possessor 0x" << std::hex << ball.possessor().get()
                          << ", the receiver's target (" << std::dec << receiver.target_z().get() << ", "
                          << receiver.target_x().get() << "), behaviour " << unsigned{receiver.behaviour().get()};
}

} // namespace
