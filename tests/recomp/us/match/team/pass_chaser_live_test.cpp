// The computer side's own pass in the live match world: the team in possession sends the receiver
// its rated pass marked for the ball (the loose-ball chaser's rule for a ball the team touched
// last), and the routine the image gives his code takes him to the ball, so a pass to a free
// team-mate reaches him, with every match routine live on the synthetic image. The same pass
// as the computer's give-and-go asks the ball back for no one when no controller has driven
// the passer, and the receiver plays on.
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

// The holder's action while he keeps the ball standing.
constexpr uint16_t holding_action = 5;
constexpr uint32_t passer_slot = 6, receiver_slot = 8;
// The elevation of a ground pass the release gives the rated pass (5 degrees).
constexpr float pass_elevation = 0.0872665f;
// The request the computer's plan gives with the pass it releases: the ball wanted back.
constexpr uint16_t ball_back_request = 0x8000;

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

    // Into open play; then side 1's figure holds the ball on the line z = 200 to pass it 120
    // across to a team-mate who stands free, side 0's players 400 and more away.
    void set_up_pass(uint32_t& n) {
        uint32_t at = 0;
        ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, at));
        n = at;
        const us::match_figure passer = side_1_figure(passer_slot), receiver = side_1_figure(receiver_slot);
        leave_pads_alone();
        for (uint32_t i = 1; i < us::pitch_slots; i++) {
            const us::match_figure o(rdram, t0.first_figure() + us::match_figure::size * i, "test");
            stand(o, far_z - 10.0f * static_cast<float>(i), 30.0f * static_cast<float>(i) - 150.0f, 0.0f);
        }
        const float towards_receiver = static_cast<float>(M_PI / 2); // towards +x
        stand(passer, line_z, passer_x, towards_receiver);
        stand(receiver, line_z, receiver_x, -towards_receiver);
        hold_ball(passer, line_z, passer_x + ball_ahead, holding_action);
        ASSERT_EQ(passer.action_id(), holding_action);
        receiver.ball_distance() = receiver_x - ball.pos_x();
    }

    // The pass, its kicker's requests `request`.
    void pass(uint16_t request) {
        const us::match_figure passer = side_1_figure(passer_slot);
        passer.button_events() = request;
        run(us::match::fn::launch_ball_with_rating_spread, passer.addr(), side_1_figure(receiver_slot).addr(),
            pass_elevation);
        ASSERT_EQ(ball.holder(), 0u) << "the pass left the passer's feet";
    }

    // Console frames from frame `n` until `done` holds after one, at most `frames` of them.
    template <typename Done>
    void play_until(uint32_t frames, uint32_t& n, Done&& done) {
        for (uint32_t k = 0; k < frames; k++, n++) {
            ASSERT_NO_THROW(console_frame()) << "frame " << n << ": possessor 0x" << std::hex << ball.possessor().get()
                                             << ", named for the ball back 0x" << ball.request_figure().get();
            if (done()) {
                return;
            }
        }
    }

    static constexpr float line_z = 200.0f, passer_x = -60.0f, receiver_x = 60.0f, ball_ahead = 5.0f;
    static constexpr float far_z = -300.0f;
    const us::match_ball ball{rdram, us::ram::ball_addr, "test"};
    const us::team_record t0{rdram, us::ram::team_records.address_of(0), "test"};
    const us::team_record t1{rdram, us::ram::team_records.address_of(1), "test"};
    us::match_figure side_1_figure(uint32_t slot) const {
        return {rdram, t1.first_figure() + us::match_figure::size * slot, "test"};
    }
};

// Side 1's figure holds the ball on the line z = 200 and passes it 120 across to a team-mate who
// stands free; side 0's players stand 400 and more away. The receiver is the team's chaser and
// has the ball within two seconds of match frames (the pass rolls about 40 frames).
TEST_F(PassChaserLive, AComputerSidesPassToAFreeTeamMateReachesHim) {
    constexpr uint32_t pass_frames = 120;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(set_up_pass(n));
    const us::match_figure receiver = side_1_figure(receiver_slot);
    ASSERT_NO_FATAL_FAILURE(pass(0));

    bool chaser = false, received = false;
    ASSERT_NO_FATAL_FAILURE(play_until(pass_frames, n, [&] {
        chaser = chaser || t1.designated_figure() == receiver.addr();
        received = ball.possessor() == receiver.addr();
        return received;
    }));
    EXPECT_TRUE(chaser) << "the receiver the pass marked was never his team's chaser";
    EXPECT_TRUE(received) << "the pass to a free team-mate 120 away did not reach him in " << pass_frames
                          << " frames: possessor 0x" << std::hex << ball.possessor().get()
                          << ", the receiver's target (" << std::dec << receiver.target_z().get() << ", "
                          << receiver.target_x().get() << "), behaviour " << unsigned{receiver.behaviour().get()};
}

// The same pass as the computer's give-and-go, by a figure no controller has driven: his control
// word names the match's empty record, which drives no figure, so there is no one to give the
// ball back to. The pass asks nothing back, and the receiver meets the ball and plays it on: the
// match runs on without a fatal end, the ball leaving the receiver's feet.
TEST_F(PassChaserLive, AComputerGiveAndGoWithNoControllerBehindItAsksNothingBack) {
    constexpr uint32_t play_frames = 600;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(set_up_pass(n));
    const us::match_figure passer = side_1_figure(passer_slot), receiver = side_1_figure(receiver_slot);
    ASSERT_EQ(passer.control(), us::scene3d::ram::no_control_record) << "a controller has driven the passer";
    ASSERT_EQ(us::control_record(rdram, passer.control(), "test").figure(), 0u);
    ASSERT_NO_FATAL_FAILURE(pass(ball_back_request));
    EXPECT_EQ(ball.request_figure(), 0u) << "the pass asked the ball back for no figure";
    EXPECT_EQ(ball.active_control(), 0u);

    bool received = false, played_on = false;
    ASSERT_NO_FATAL_FAILURE(play_until(play_frames, n, [&] {
        received = received || ball.last_touch() == receiver.addr();
        played_on = received && ball.possessor() != receiver.addr() && ball.speed() > 0.0f;
        return played_on;
    }));
    EXPECT_TRUE(received) << "the pass to a free team-mate 120 away never reached him";
    EXPECT_TRUE(played_on) << "the receiver kept the ball " << play_frames << " frames";
}

} // namespace
