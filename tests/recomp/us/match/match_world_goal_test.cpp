// A goal in the match world: a shot struck into the net with every match routine live on the
// synthetic image, and the match's goal stoppage that follows.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "live_match_world.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

constexpr uint8_t open_play = 0, goal_phase = 10;
constexpr uint16_t goal_stoppage = 0x20;
// No automatic restart after a goal.
constexpr uint16_t no_countdown = 0xFFFF;
constexpr uint16_t rolling_state = 3;

// The match world with a shot struck by side 0's centre forward from 39 in front of the goal
// his side attacks, along the ground at 9 a frame towards a point of the goal line 28 off the
// middle, inside the post at 37.5, after the controller script on port 0 has run 300 frames.
// The controller cannot steer him there: after the kick-off the play phase keeps the kick-off's
// restart until somebody meets the ball, and until then the control step steers every figure
// with the computer's assistance. So the shot is placed as the kick's release leaves it: the
// ball rolling in the shot's direction, the figure its kicker and last toucher, the ball's
// position saved as the frame saves it.
class MatchWorldGoal : public us_test::LiveMatchWorld {
protected:
    static constexpr uint32_t shoot_at = 300;
    static constexpr float goal_line = 509.0f;
    explicit MatchWorldGoal(bool net_grid_table = true) : LiveMatchWorld(true, net_grid_table) {}

    // Runs the frames up to the shot (from frame `n`, which it advances) and strikes it.
    void strike_shot(uint32_t& n) {
        constexpr float shot_from = 470.0f, shooter_at = 380.0f, aim_x = 28.0f, shot_speed = 9.0f;
        const us::match_ball ball(rdram, us::ram::ball_addr, "test");
        const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
        const us::match_figure shooter(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot), "test");
        for (; n < shoot_at; n++) {
            support::LiveMatch::write_controller(rdram, n);
            ASSERT_NO_THROW(frame()) << "frame " << n;
        }
        ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play);
        // Side 0 attacks the goal at +z when bit 0x1 of its match word is set.
        const float toward = (t0.match_word() & 0x1) != 0 ? 1.0f : -1.0f;
        shooter.pos_z() = shooter_at * toward;
        shooter.pos_x() = 0.0f;
        ball.holder() = 0;
        ball.possessor() = 0;
        ball.pos_z() = shot_from * toward;
        ball.pos_x() = 0.0f;
        ball.pos_y() = 1.4f;
        const float aim = std::atan2(aim_x, (goal_line - shot_from) * toward);
        shooter.facing() = aim;
        ball.kicker() = shooter.addr();
        ball.last_touch() = shooter.addr();
        ball.state() = rolling_state;
        ball.speed() = shot_speed;
        ball.direction() = aim;
        ball.vel_x() = shot_speed * std::sin(aim);
        ball.vel_z() = shot_speed * std::cos(aim);
        run(us::match::fn::save_ball_position);
    }
};

class MatchWorldGoalWithoutNetGrids : public MatchWorldGoal {
protected:
    MatchWorldGoalWithoutNetGrids() : MatchWorldGoal(false) {}
};

// The shot crosses the line between the posts under the bar: the stoppage is a goal, side 0's
// score goes to 1, the play phase and the restart kind become the goal (10), the team conceding
// the restart is side 1, the goal waits with no countdown, and the match frame goes on in the
// goal phase with the score kept: the ball stays a number behind the goal line (in the net, off
// the image's goal records, bounce tables and barrier panels) while the goal is recorded for its
// replay.
TEST_F(MatchWorldGoal, AShotStruckIntoTheNetIsAGoalForTheShootingSide) {
    constexpr uint32_t frames = 3000, goal_frames = 400;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot(n));

    for (; n < frames && u8(ram::match_scene_mode.addr) == open_play; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase) << "the shot was no goal";
    EXPECT_LT(n, shoot_at + 10);
    EXPECT_EQ(us::ram::restart_phase(rdram), goal_phase);
    EXPECT_NE(ball.stoppage_flags() & goal_stoppage, 0);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
    EXPECT_EQ(ball.conceding_team(), t1.addr());
    EXPECT_EQ(ball.restart_countdown(), no_countdown);

    for (uint32_t k = 0; k < goal_frames; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(frame()) << "frame " << n;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
        ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase) << "frame " << n;
        ASSERT_TRUE(std::isfinite(ball.pos_z().get()) && std::isfinite(ball.pos_x().get())) << "frame " << n;
        ASSERT_GT(std::fabs(ball.pos_z()), goal_line) << "frame " << n;
    }
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
}

// An image whose match section names no table of the goal nets' vertex grids: the goal is
// scored, and the ball's first contact with the net ends the match frame with the game's fatal
// message naming the net's bulge routine and the address it read.
TEST_F(MatchWorldGoalWithoutNetGrids, TheBallInTheNetEndsNamingTheBulgeRoutine) {
    constexpr uint32_t frames = 400;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot(n));
    for (; n < frames && u8(ram::match_scene_mode.addr) == open_play; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase);
    EXPECT_EQ(us::team_record(rdram, us::ram::team_records.address_of(0), "test").goals(), 1u);
    // The frames up to the net contact run; the contact's frame ends with the fatal message.
    std::string message;
    for (; n < frames && message.empty(); n++) {
        support::LiveMatch::write_controller(rdram, n);
        try {
            frame();
        } catch (const support::FatalError& e) {
            EXPECT_EQ(e.status, 1);
            message = e.message;
        }
    }
    ASSERT_FALSE(message.empty()) << "the ball in the net read no grid table";
    EXPECT_NE(message.find("bulge_goal_net (0x80248AF0): game address 0x00000000 + 0xC lies outside emulated memory"),
              std::string::npos)
        << message;
}

} // namespace
