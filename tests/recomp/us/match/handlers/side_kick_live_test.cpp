// The ball control choice's turn with the ball in the live match world: a holder who turns more
// than an eighth of a turn away from his facing plays the ball to that side and turns after it,
// with every match routine live on the synthetic image (its action table names the move's
// per-frame routine).
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

// The holder's action while he keeps the ball standing; the side turn the choice enters for a
// turn between an eighth and seven eighths of a half turn from a stand, the back-heel turn beyond.
constexpr uint16_t holding_action = 5, side_turn_action = 49, back_heel_action = 25;

class SideKickLive : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it.
    SideKickLive() { install_rom_with_main_segment(); }
    static constexpr uint32_t warm_up_frames = 300;
    static constexpr float holder_z = 100.0f, ball_ahead = 5.0f;

    // After the warm-up into open play, with both pads let go, side 0's figure under the first pad
    // holds the ball 5 ahead of him, standing at z 100, facing -z; `n` counts the frames played.
    void hold_after_warm_up() {
        ASSERT_NO_FATAL_FAILURE(play_script_into_open_play(warm_up_frames, n));
        leave_pads_alone();
        hold_ball_standing(holder, holder_z, ball_ahead, holding_action);
        ASSERT_EQ(holder.action_id(), holding_action);
    }

    support::FatalThrowScope fatal;
    const us::match_ball ball{rdram, us::ram::ball_addr, "test"};
    const us::match_figure holder{rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test"};
    uint32_t n = 0;
};

// Side 0's figure under the first pad holds the ball 5 ahead of him, standing, facing -z, and is
// to turn a quarter turn (towards -x). The choice enters the side turn; within it the ball is
// played out along the new direction and the holder turns after it: the ball does not lie where
// it was while he walks off.
TEST_F(SideKickLive, AHolderTurningAQuarterTurnPlaysTheBallToThatSide) {
    constexpr uint32_t move_frames = 45;
    constexpr float top_speed_limit = 3.3333f;
    ASSERT_NO_FATAL_FAILURE(hold_after_warm_up());

    const float turn_to = static_cast<float>(3 * M_PI / 2); // towards -x
    holder.target_angle() = turn_to;
    run(us::match::fn::choose_ball_control_action, holder.addr());
    ASSERT_EQ(holder.action_id(), side_turn_action);

    const float start_z = ball.pos_z(), start_x = ball.pos_x();
    float along = 0.0f;
    bool ended = false;
    float facing_at_end = 0.0f;
    for (uint32_t k = 0; k < move_frames && !ended; k++, n++) {
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        // Distance the ball went along the new direction (sine along x, cosine along z).
        along = (ball.pos_z() - start_z) * std::cos(turn_to) + (ball.pos_x() - start_x) * std::sin(turn_to);
        if (holder.action_id() == side_turn_action) {
            // After the kick the kicker speeds up towards the move's top speed (between 1.6666
            // and 3.3333 by his rating), never past it.
            EXPECT_LE(holder.speed(), top_speed_limit) << "the kicker ran on past the move's top speed, frame " << n;
        } else {
            ended = true;
            facing_at_end = holder.facing();
        }
    }
    EXPECT_GT(along, 5.0f) << "the ball stayed near its spot (z " << ball.pos_z().get() << ", x "
                           << ball.pos_x().get() << ") through the side turn";
    ASSERT_TRUE(ended) << "the side turn never ended";
    // The quick kick's turn ends once the facing has arrived at the new direction.
    EXPECT_NEAR(std::remainder(facing_at_end - turn_to, 2.0f * static_cast<float>(M_PI)), 0.0f, 1e-3f)
        << "the side turn ended with the facing at " << facing_at_end;
    const float d = std::hypot(holder.pos_z() - ball.pos_z(), holder.pos_x() - ball.pos_x());
    if (ball.possessor() == holder.addr()) {
        EXPECT_LT(d, 30.0f) << "the holder kept the ball's possession " << d << " from it";
    }
}

// The same holder is to turn a half turn (towards +z, behind him). The choice enters the back-heel
// turn: its held animation steps on by the image's frame step to its kick, the ball goes off behind
// him with his heel and he turns after it; the move ends within a second, and the holder does not
// stand on the ball to the end of the half.
TEST_F(SideKickLive, AHolderTurningAHalfTurnPlaysTheBallBehindHimWithHisHeelAndTurnsAfterIt) {
    constexpr uint32_t move_frames = 60;
    ASSERT_NO_FATAL_FAILURE(hold_after_warm_up());

    const float turn_to = 0.0f; // towards +z, behind a holder facing -z
    holder.target_angle() = turn_to;
    run(us::match::fn::choose_ball_control_action, holder.addr());
    ASSERT_EQ(holder.action_id(), back_heel_action);

    const float start_z = ball.pos_z();
    bool ended = false;
    float farthest_behind = 0.0f;
    for (uint32_t k = 0; k < move_frames && !ended; k++, n++) {
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        farthest_behind = std::max(farthest_behind, ball.pos_z() - start_z);
        ended = holder.action_id() != back_heel_action;
    }
    ASSERT_TRUE(ended) << "the back-heel turn never ended: the holder stood at z " << holder.pos_z().get()
                       << " with the ball at z " << ball.pos_z().get();
    EXPECT_GT(farthest_behind, 5.0f) << "the ball was not played behind the holder (z " << ball.pos_z().get() << ")";
}

// The same holder, facing where he is steered (within an eighth of a half turn of it), takes the
// ball again with a close turn: the ball at his feet, he turns on the spot and plays on with it.
// While the ball is his he never goes on as a figure without the ball, walking off and leaving it
// lying where the turn left it, held by him and out of everyone else's reach; he keeps it for at
// least a second.
TEST_F(SideKickLive, AHolderTakingTheBallWithACloseTurnPlaysOnWithTheBallAtHisFeet) {
    constexpr uint32_t move_frames = 90;
    constexpr uint16_t close_turn_action = 82, stand_action = 3, move_action = 4;
    constexpr uint32_t move_asked = 0x40, close_turn_allowed = 0x1000000; // +0xC4
    constexpr uint16_t idle_flag = 0x8;                                     // +0xE6
    constexpr int8_t steer_push = 80;
    constexpr uint32_t least_kept_frames = 60;
    ASSERT_NO_FATAL_FAILURE(hold_after_warm_up());
    holder.target_angle() = holder.facing();
    holder.flags_c4() |= move_asked | close_turn_allowed;
    holder.control_flags() &= static_cast<uint16_t>(~idle_flag);
    run(us::match::fn::act_on_regained_ball, holder.addr());
    ASSERT_EQ(holder.action_id(), close_turn_action);

    // The first pad's stick pushed fully one way: the holder is steered on.
    const us::pad_record pad(rdram, us::ram::pad_records, "test");
    uint32_t kept = 0;
    for (uint32_t k = 0; k < move_frames; k++, n++) {
        pad.stick_y() = steer_push;
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        if (ball.possessor() != holder.addr()) {
            break;
        }
        kept++;
        const uint16_t a = holder.action_id();
        ASSERT_TRUE(a != stand_action && a != move_action)
            << "frame " << n << ": the holder went on in action " << a << " with the ball his, "
            << std::hypot(holder.pos_z() - ball.pos_z(), holder.pos_x() - ball.pos_x()) << " from it";
    }
    EXPECT_GE(kept, least_kept_frames) << "the holder kept the ball only " << kept << " frames after the turn";
}

} // namespace
