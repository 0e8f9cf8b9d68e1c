// A goal in the match world: a shot struck into the net with every match routine live on the
// synthetic image, and the match's goal stoppage that follows.
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "live_match_world.hpp"
#include "steer_to_goal.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace ram = us_test::ram;

constexpr uint8_t open_play = 0, goal_kick_phase = 3, goal_phase = 10;
constexpr uint16_t goal_stoppage = 0x20;
// No automatic restart after a goal.
constexpr uint16_t no_countdown = 0xFFFF;
constexpr uint16_t rolling_state = 3;
// The kicker's control-flag bit the kick's release sets.
constexpr uint16_t has_kicked = 0x8000;
// The ball's flag (word B) by which a kick's launch has the ball's predicted path rebuilt.
constexpr uint32_t rebuild_ball_path = 0x8000000;

// The match world with a shot struck by side 0's centre forward from 39 in front of the goal
// his side attacks, along the ground at 9 a frame towards a point of the goal line 28 off the
// middle, inside the post at 37.5, on the side the other side's keeper does not stand (he keeps
// goal 30 out and takes a shot struck at him), once the controller script on port 0 has run 300
// frames, the keeper stands 8 or more off his goal's middle (a shot along the ground from 39 out
// crosses his line 6.5 off the middle on the other side) and no figure holds the ball: the other
// side closes down and wins it now and then,
// and a figure that holds it would carry the placed shot off with him. The shot is placed as the kick's
// release leaves it: the ball rolling in the shot's direction, the figure its last toucher (the
// release records a kicker only for kick type 26, and while one is recorded no figure's contact
// is taken) and marked as having kicked (a kick action of his still under way releases the ball
// at most once, so it does not strike the placed shot again), the ball's predicted path marked
// for rebuilding as the kick's launch marks it (else the path the keepers read would stay the one
// of the ball before the shot), with no vertical speed (a bounce of the loose ball before would
// otherwise lift the shot), the ball's position saved as the frame saves it.
class MatchWorldGoal : public us_test::LiveMatchWorld {
protected:
    static constexpr uint32_t shoot_at = 300;
    static constexpr float goal_line = 509.0f;
    // How far off his goal's middle the keeper stands when the shot is struck past him (nearer
    // the middle he stands within reach of a shot 28 off it on the other side, and takes it).
    static constexpr float keeper_off_middle = 20.0f;
    // The frames are the console's: the main segment's data is in memory as the boot loads it (the
    // kernel scenes' handlers, the sound system's banks and tables, the file lists the match
    // start queues and the frame loads), and the boot left the 3D engine's heap, from which the
    // match start's reload of the stadium takes its blocks.
    explicit MatchWorldGoal(bool net_grid_table = true, bool stadium_loaded = true)
        : LiveMatchWorld(true, net_grid_table, nullptr, stadium_loaded) {
        install_rom_with_main_segment();
    }
    // The frame the shot was struck before.
    uint32_t struck_at = 0;

    // A shot along the ground: from `from` in front of the goal line's middle, towards the point
    // of the goal line `aim_x` off the middle, at `speed` a frame; the shooter stands 90 behind
    // the ball.
    struct Shot {
        float from, aim_x, speed;
        // Aimed at the side of the goal the other side's keeper does not stand on (aim_x taken
        // away from his x).
        bool past_the_keeper = false;
    };
    static constexpr Shot goal_shot{470.0f, 28.0f, 9.0f, true};

    // Runs the frames up to the shot (from frame `n`, which it advances) and strikes it once the
    // ball is loose and `ready` holds (by default, once the controller script has run `shoot_at`
    // frames); with `counter_parity`, on a match frame whose frame counter has that parity.
    void strike_shot(uint32_t& n, const Shot& shot = goal_shot, std::optional<uint32_t> counter_parity = std::nullopt,
                     const std::function<bool(uint32_t)>& ready = nullptr) {
        constexpr float shooter_behind = 90.0f;
        const float shot_from = shot.from, shooter_at = shot.from - shooter_behind, shot_speed = shot.speed;
        const us::match_ball ball(rdram, us::ram::ball_addr, "test");
        const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
        const us::match_figure shooter(rdram, us::ram::match_figures.address_of(support::LiveMatch::human_slot),
                                       "test");
        const auto other_parity = [&] {
            return counter_parity.has_value() && (us::ram::match_frame_counter(rdram) & 1u) != *counter_parity;
        };
        const auto keeper_x_now = [this] {
            const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
            return static_cast<float>(us::match_figure(rdram, t1.first_figure(), "test").pos_x());
        };
        const auto not_ready = [&] {
            return ready != nullptr ? !ready(n) : n < shoot_at || std::fabs(keeper_x_now()) < keeper_off_middle;
        };
        for (; not_ready() || ball.holder() != 0 || ball.possessor() != 0 || other_parity(); n++) {
            ASSERT_LT(n, shoot_at + 1000) << "the ball was never loose";
            support::LiveMatch::write_controller(rdram, n);
            ASSERT_NO_THROW(console_frame()) << "frame " << n;
        }
        struck_at = n;
        const float keeper_x = keeper_x_now();
        const float aim_x = shot.past_the_keeper && keeper_x > 0.0f ? -shot.aim_x : shot.aim_x;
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
        ball.kicker() = 0;
        // The release clears the receiver a rated pass marked and the team-mate it planned for
        // (while a receiver is marked, a roll near the pitch's edges is not slowed).
        ball.named_figure(0) = 0;
        ball.named_figure(1) = 0;
        ball.last_touch() = shooter.addr();
        shooter.control_flags() |= has_kicked;
        ball.state() = rolling_state;
        ball.speed() = shot_speed;
        ball.direction() = aim;
        ball.vel_x() = shot_speed * std::sin(aim);
        ball.vel_y() = 0.0f;
        ball.vel_z() = shot_speed * std::cos(aim);
        ball.flags_b() |= rebuild_ball_path;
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
// replay, until the goal sequence is confirmed: with no START pressed, once side 0's wait is over
// at the count of 450 after the goal, which both sides step, two counts a frame, so not before
// 225 frames of the goal phase (then the goal's replay moves the ball).
TEST_F(MatchWorldGoal, AShotStruckIntoTheNetIsAGoalForTheShootingSide) {
    constexpr uint32_t frames = 3000, goal_frames_limit = 1000, fewest_goal_frames = 450 / 2;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot(n, goal_shot));

    for (; n < frames && u8(ram::match_scene_mode.addr) == open_play; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase) << "the shot was no goal";
    EXPECT_LT(n, struck_at + 10);
    EXPECT_EQ(us::ram::restart_phase(rdram), goal_phase);
    EXPECT_NE(ball.stoppage_flags() & goal_stoppage, 0);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
    EXPECT_EQ(ball.conceding_team(), t1.addr());
    EXPECT_EQ(ball.restart_countdown(), no_countdown);

    uint32_t goal_frames = 0;
    for (; goal_frames < goal_frames_limit && us::match::ram::end_confirm_state(rdram) == 0; goal_frames++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
        ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase) << "frame " << n;
        ASSERT_TRUE(std::isfinite(ball.pos_z().get()) && std::isfinite(ball.pos_x().get())) << "frame " << n;
        ASSERT_GT(std::fabs(ball.pos_z()), goal_line) << "frame " << n;
    }
    EXPECT_NE(us::match::ram::end_confirm_state(rdram), 0) << "the goal sequence was never confirmed";
    EXPECT_GE(goal_frames, fewest_goal_frames);
    EXPECT_NE(t0.flags_ea4() & 0x200, 0u) << "side 0's wait was not over at the confirmation";
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
}

// A shot struck at the goal from 210 out, 6 inside the middle of the goal line, along the ground
// at 7 a frame, once the ball is loose in open play (the kick-off's restart over) within 700 of
// side 1's goal by his team's record of the ball's distance: side 1's goalkeeper, whom the
// computer plays, then guards his goal 30 out (further off, with his side on the ball, he would
// guard 70 out), so his target is in front of his goal's middle, within the posts; he stands
// between the ball and his goal, meets the ball and saves it: his team counts the save, the ball
// is his (he holds it or it was his last touch), and neither side scores.
TEST_F(MatchWorldGoal, TheComputersKeeperSavesAShotStruckAtHisGoal) {
    constexpr uint32_t frames = 120;
    constexpr float goal_mouth = 37.5f, in_goal = 40.0f, guards_near = 700.0f;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const auto saves = [&] { return recomp::load_u16(rdram, t1.addr() + 0xEE6); };
    uint32_t n = 0;
    const auto ball_near_his_goal = [&](uint32_t) {
        return u8(ram::match_scene_mode.addr) == open_play && us::ram::restart_phase(rdram) == 0 &&
               t1.reference_ball_distance() < guards_near;
    };
    ASSERT_NO_FATAL_FAILURE(strike_shot(n, Shot{300.0f, -6.0f, 7.0f}, std::nullopt, ball_near_his_goal));
    const us::match_figure keeper(rdram, t1.first_figure(), "test");
    // He keeps goal: his guard position in front of his goal's middle, within the posts, and he
    // stands between the ball and the goal line.
    EXPECT_LT(goal_line - std::fabs(static_cast<float>(keeper.target_z())), in_goal);
    EXPECT_LT(std::fabs(static_cast<float>(keeper.target_x())), goal_mouth);
    EXPECT_GT(std::fabs(keeper.pos_z()), std::fabs(ball.pos_z()));
    EXPECT_LT(std::fabs(keeper.pos_z()), goal_line);
    const uint16_t saves_before = saves();
    bool saved = false;
    for (uint32_t k = 0; k < frames && !saved; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        ASSERT_NE(u8(ram::match_scene_mode.addr), goal_phase) << "the shot went in at frame " << n;
        saved = saves() != saves_before;
    }
    ASSERT_TRUE(saved) << "the keeper made no save";
    EXPECT_EQ(saves(), saves_before + 1);
    EXPECT_TRUE(ball.holder() == keeper.addr() || ball.last_touch() == keeper.addr());
    EXPECT_EQ(t0.goals(), 0u);
    EXPECT_EQ(t1.goals(), 0u);
}

// An image whose match section names no table of the goal nets' vertex grids: the goal is
// scored, and the ball's first contact with the net ends the match frame with the game's fatal
// message naming the net's bulge routine and the address it read.
TEST_F(MatchWorldGoalWithoutNetGrids, TheBallInTheNetEndsNamingTheBulgeRoutine) {
    constexpr uint32_t frames_after_the_shot = 100;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot(n));
    const uint32_t frames = struck_at + frames_after_the_shot;
    for (; n < frames && u8(ram::match_scene_mode.addr) == open_play; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase);
    EXPECT_EQ(us::team_record(rdram, us::ram::team_records.address_of(0), "test").goals(), 1u);
    // The frames up to the net contact run; the contact's frame ends with the fatal message.
    std::string message;
    for (; n < frames && message.empty(); n++) {
        support::LiveMatch::write_controller(rdram, n);
        try {
            console_frame();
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

// The match world whose image carries the score display's step table (the synthetic image's
// steps) and names the image's plain kind for a goal kick in the kind table by play phase (the
// world's image takes the plain kind out of the phases of the kick-off and the ball out of play).
class MatchWorldGoalKickWithScoreDisplay : public MatchWorldGoal {
protected:
    static constexpr uint32_t kind_table = us::match::ram::score_display_kind_table.addr,
                              goal_kick_kind = synthetic_image::prematch::plain_score_display_kind;
    MatchWorldGoalKickWithScoreDisplay() {
        for (uint32_t k = 0; k < synthetic_image::prematch::score_display_step_count; k++) {
            const us::routine_id& step = *synthetic_image::prematch::score_display_steps_in_order[k];
            put_data_u32(synthetic_image::prematch::score_display_steps + 4 * k, step.addr.vram);
            put_u32(synthetic_image::prematch::score_display_steps + 4 * k, step.addr.vram);
        }
        // Phases 0 to 3 share a word; the goal kick's phase is its last byte.
        put_data_u32(kind_table, goal_kick_kind);
        put_u32(kind_table, goal_kick_kind);
        install_rom();
    }
    // Struck from where the goal shot is, along the ground at the same speed, towards a point of
    // the goal line 70 off the middle, well wide of the post at 37.5 on the side the keeper does
    // not stand on: the ball leaves over the goal line off the shooter, whose side attacks that
    // end, so the restart is a goal kick and no goal's camera takes over the screen.
    static constexpr Shot wide_shot{470.0f, 70.0f, 9.0f, true};
};

// A goal kick's stoppage shows its banner from the match frame: on the stoppage the HUD's play
// frame starts the sequence of the goal kick's kind (HUD mode 1, step 0, the timer at 24, the
// banners' bit of the match state cleared), and each later frame runs the step the table names:
// 24 frames of waiting, the banner shown at x 240 with alpha 0, its slide to 160 in 8 frames with
// alpha 31 a frame and then 255, 40 frames held, the slide out by 10 a frame with alpha 21 less
// until x is 48 or less, where it is hidden, and the decision, which hands the screen back while
// the goal kick is still to be taken; the stoppage's sounds went through the sound queue, which
// each audio frame emptied.
TEST_F(MatchWorldGoalKickWithScoreDisplay, TheBannerSlidesInAndOutStepByStepFromTheMatchFrame) {
    constexpr uint32_t hud_mode = ram::hud_mode.addr, display_idle = ram::score_display_idle.addr,
                       display_step = ram::score_display_step.addr;
    constexpr uint32_t display_kind = ram::event_banner_code.addr, display_timer = ram::score_display_timer.addr,
                       banners_bit = 0x2000;
    constexpr uint32_t banner = 0x8013EF5C + 60 * 107;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot(n, wide_shot));
    for (; n < struck_at + 20 && u8(hud_mode) == 0; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(hud_mode), 1u) << "the goal kick started no score display";
    EXPECT_EQ(u8(ram::match_scene_mode.addr), goal_kick_phase);
    EXPECT_EQ(u8(display_kind), goal_kick_kind);
    EXPECT_EQ(u8(display_idle), 0u);
    EXPECT_EQ(u8(display_step), 0u);
    EXPECT_EQ(u16(display_timer), 24u);
    EXPECT_EQ(u32(us::match::ram::match_state_flags.addr) & banners_bit, 0u);
    const auto x = [&] { return static_cast<int16_t>(u16(banner + 0x20)); };
    const auto alpha = [&] { return u8(banner + 0x11); };
    const auto shown = [&] { return u8(banner + 0x04) != 0; };
    const auto next = [&] {
        support::LiveMatch::write_controller(rdram, n);
        console_frame();
        n++;
        ASSERT_EQ(u8(hud_mode), 1u) << "frame " << n;
    };
    for (uint32_t k = 1; k < 24; k++) {
        ASSERT_NO_FATAL_FAILURE(next());
        ASSERT_EQ(u8(display_step), 0u) << k;
        ASSERT_EQ(u16(display_timer), 24u - k);
        ASSERT_FALSE(shown());
    }
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_EQ(u8(display_step), 1u);
    ASSERT_TRUE(shown());
    EXPECT_EQ(x(), 240);
    EXPECT_EQ(alpha(), 0u);
    for (int i = 1; i <= 8; i++) {
        ASSERT_NO_FATAL_FAILURE(next());
        EXPECT_EQ(x(), 240 - 10 * i);
        EXPECT_EQ(alpha(), 31u * i);
        ASSERT_EQ(u8(display_step), 1u);
    }
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_EQ(x(), 160);
    EXPECT_EQ(alpha(), 255u);
    ASSERT_EQ(u8(display_step), 2u);
    EXPECT_EQ(u16(display_timer), 40u);
    for (uint32_t k = 1; k < 40; k++) {
        ASSERT_NO_FATAL_FAILURE(next());
        ASSERT_EQ(u8(display_step), 2u) << k;
    }
    ASSERT_NO_FATAL_FAILURE(next());
    ASSERT_EQ(u8(display_step), 3u);
    int16_t expected_x = 160;
    uint8_t expected_alpha = 255;
    while (expected_x > 48) {
        ASSERT_NO_FATAL_FAILURE(next());
        expected_x = static_cast<int16_t>(expected_x - 10);
        expected_alpha = static_cast<uint8_t>(expected_alpha - 21);
        EXPECT_EQ(x(), expected_x);
        EXPECT_EQ(alpha(), expected_alpha);
        ASSERT_EQ(u8(display_step), 3u);
        ASSERT_TRUE(shown());
    }
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_FALSE(shown());
    ASSERT_EQ(u8(display_step), 4u);
    // The decision: with no decision shown (bit 0x1 of the decision flags clear) the screen goes
    // back to play and the display is idle.
    ASSERT_EQ(us::match_ball(rdram, us::ram::ball_addr, "test").foul_flags() & 0x1, 0);
    support::LiveMatch::write_controller(rdram, n);
    ASSERT_NO_THROW(console_frame());
    EXPECT_EQ(u8(hud_mode), 0u);
    EXPECT_EQ(u8(display_idle), 1u);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), goal_kick_phase);
    expect_sound_queue_drained();
}

// Frames of the goal sequence on the console's own frames, until the match world's scene byte
// leaves the match frame (from frame `n`, which it advances) or `limit` is reached. Records the
// frame the goal sequence is confirmed in and the side states then, and the count after the goal
// at the end of the frame in which side 0's wait was first over.
struct goal_sequence_run {
    uint32_t confirmed_at = 0;
    uint32_t side0_state = 0, side1_state = 0;
    uint16_t goal_count = 0;
    uint16_t side0_over_at_count = 0;
    bool replay_seen = false;
};

class MatchWorldAfterGoal : public MatchWorldGoal {
protected:
    explicit MatchWorldAfterGoal(bool stadium_loaded = true) : MatchWorldGoal(true, stadium_loaded) {}
    static constexpr uint32_t team_proceeds = 0x200;
    static constexpr uint8_t replay_page = 1;

    // The shot of `strike_shot`, struck on a match frame whose frame counter has the parity
    // `counter_parity` (odd by default). Both sides step the one count after a goal, two counts a
    // frame, in an order the counter's parity swaps every frame; the placed shot, rolling and
    // slowed near the goal line, crosses it in its sixth frame, and struck on an odd frame its goal
    // comes in a frame from which the 450th count falls to side 0's own step; struck on an even
    // frame, it falls to side 1's, and side 0's own step passes it a frame later.
    void strike_shot_for_the_count(uint32_t& n, uint32_t counter_parity = 1) {
        strike_shot(n, goal_shot, counter_parity);
    }

    goal_sequence_run run_goal_sequence(uint32_t& n, uint32_t limit) {
        goal_sequence_run g;
        const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
        const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
        for (; n < limit && u8(scene_byte) == scene_match_frame; n++) {
            support::LiveMatch::write_controller(rdram, n);
            // The player lets go of the pad while the goal's replay plays: the viewer takes a
            // held stick as a playback direction, and backwards the replay stops at its oldest
            // frame and never ends.
            if (us::scene3d::ram::pause_flag(rdram) != 0) {
                leave_pads_alone();
            }
            console_frame();
            if (g.side0_over_at_count == 0 && (t0.flags_ea4() & team_proceeds) != 0) {
                g.side0_over_at_count = us::match::ram::goal_counter(rdram);
            }
            if (g.confirmed_at == 0 && us::match::ram::end_confirm_state(rdram) != 0) {
                g.confirmed_at = n;
                g.side0_state = t0.flags_ea4();
                g.side1_state = t1.flags_ea4();
                g.goal_count = us::match::ram::goal_counter(rdram);
            }
            g.replay_seen = g.replay_seen || (us::scene3d::ram::pause_flag(rdram) != 0 &&
                                              us::match::ram::pause_page(rdram) == replay_page);
        }
        return g;
    }
};

// After the goal the match waits with no countdown until the side due to go on may: the first
// controller's side (controller set-up 0), side 0, the side in possession, whose team logic counts
// the frames after the goal (both sides count into one counter while a restart is set up) and
// lets it go on at the count of 450 (a friendly). The controller script presses no START, so
// that count confirms the sequence; the goal's tear-down opens the replay viewer on its replay
// page, and the viewer, once the goal's replay and the screen transition are over, leaves for the
// match-start scene (3), which sets up the conceding side's kick-off. The score stays 1-0.
class MatchWorldAfterGoalByParity : public MatchWorldAfterGoal, public testing::WithParamInterface<uint32_t> {};

// Both frame parities of the shot: whichever side's step brings the count to 450, side 0's wait
// is over at its own first step at or past it, within the frame after the count reached it (the
// count at the end of that frame 450 to 452), and never before (a wait over only at exactly 450
// would, on side 1's step, be over only once the goal's scene is, at a count of about 880).
TEST_P(MatchWorldAfterGoalByParity, TheSideInPossessionGoesOnAfterItsCountAndTheReplayLeavesForTheMatchStart) {
    constexpr uint32_t frames_after_the_shot = 1700;
    constexpr uint16_t friendly_count = 450, both_steps_of_a_frame = 2;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot_for_the_count(n, GetParam()));
    support::FatalThrowScope fatal;
    goal_sequence_run g;
    ASSERT_NO_THROW(g = run_goal_sequence(n, struck_at + frames_after_the_shot)) << "frame " << n;
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    EXPECT_NE(t0.possession(), 0);
    ASSERT_NE(g.confirmed_at, 0u) << "the goal sequence was never confirmed";
    EXPECT_NE(g.side0_state & team_proceeds, 0u);
    EXPECT_GE(g.goal_count, friendly_count);
    EXPECT_GE(g.side0_over_at_count, friendly_count);
    EXPECT_LE(g.side0_over_at_count, friendly_count + both_steps_of_a_frame);
    EXPECT_TRUE(g.replay_seen) << "no replay after the goal";
    ASSERT_EQ(u8(scene_byte), scene_match_start) << "frame " << n;
    EXPECT_EQ(u8(ram::match_scene_mode.addr), goal_phase);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
}

// Struck on an odd frame the 450th count is side 0's own step; on an even frame it is side 1's.
INSTANTIATE_TEST_SUITE_P(FrameCounterParity, MatchWorldAfterGoalByParity, testing::Values(1u, 0u),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                             return i.param == 1u ? std::string("SideZerosOwnStep") : std::string("SideOnesStep");
                         });

// The match world whose image holds no model files of the stadium it plays at (the friendly's,
// venue 0): the file table's entries of its pieces are empty (so no pre-match scene loaded it).
class MatchWorldAfterGoalWithoutStadium : public MatchWorldAfterGoal {
protected:
    MatchWorldAfterGoalWithoutStadium() : MatchWorldAfterGoal(false) {
        namespace kram = us::kernel::ram;
        EXPECT_EQ(u8(us::scene3d::ram::match_venue.addr), 0u);
        for (const auto& f : synthetic_image::prematch::friendly_stadium_files) {
            for (const uint32_t table : {kram::rom_file_table, kram::unpacked_extent_table}) {
                rom.put_u32(synthetic_image::in_main(table + 8 * f.id), 0);
                rom.put_u32(synthetic_image::in_main(table + 8 * f.id + 4), 0);
            }
        }
        install_rom_with_main_segment();
    }
};

// The match world's image holds no model files of the stadium: the match-start scene after the
// goal reloads the stadium (the pre-match scene's load is no longer skipped), and the first piece
// of the friendly's stadium, the corner objects of file 505, gets its 21808-byte block from the
// engine's heap but nothing from the empty file. The first guard to meet the missing data ends the
// run: the preparation of the file's display lists walks its part table at offset 0x5260 of the
// block, which holds only what the heap held before, and ends with the game's fatal message
// naming that table. (Whether a relocation of one of the table's stale lists would meet a
// missing end command first depends on what earlier frames left in the heap, so the test pins
// the table's own guard and the table's address, not the relocation.)
TEST_F(MatchWorldAfterGoalWithoutStadium, AnImageWithoutStadiumFilesEndsTheMatchStartNamingTheFilesPartTable) {
    constexpr uint32_t frames_after_the_shot = 1700, start_frames = 100;
    constexpr uint32_t corner_file_block = 21808, corner_file_table = 0x5260;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot_for_the_count(n));
    support::FatalThrowScope fatal;
    ASSERT_NO_THROW(run_goal_sequence(n, struck_at + frames_after_the_shot)) << "frame " << n;
    ASSERT_EQ(u8(scene_byte), scene_match_start);
    std::string message;
    for (uint32_t k = 0; k < start_frames && message.empty(); k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        try {
            console_frame();
        } catch (const support::FatalError& e) {
            EXPECT_EQ(e.status, 1);
            message = e.message;
        }
    }
    ASSERT_FALSE(message.empty()) << "the match start read no stadium file";
    // The block is the last the heap gave out.
    const uint32_t block = us::scene3d::ram::engine_heap_top(rdram) - corner_file_block;
    char table[16];
    std::snprintf(table, sizeof table, "0x%08X", block + corner_file_table);
    EXPECT_NE(message.find(std::string("prepare_model_display_lists (0x800276D4): the table at ") + table +
                           " has no end entry"),
              std::string::npos)
        << message;
}

// The match world whose image also holds the stadium the match-start scene reloads after a goal.
class MatchWorldAfterGoalWithStadium : public MatchWorldAfterGoal {
protected:
    MatchWorldAfterGoalWithStadium() { put_match_start_stadium(); }
};

// After the goal the skip flag is clear, so the match-start scene reloads the stadium from the
// image, then starts the match as a kick-off: the match frame opens in the kick-off phase (1)
// with the kick-off as the restart in force, the ball record zeroed onto the centre spot, and the
// side whose kick-off bit (match word 0x2) is set the one that conceded, side 1; that side's
// kick-off pass then opens play (phase 0), the kick-off's restart ends once a player meets the
// pass, and the score stays 1-0; every sound of the run went through the sound queue, which
// each audio frame emptied.
TEST_F(MatchWorldAfterGoalWithStadium, TheConcedingSideKicksOffAndPlayResumes) {
    constexpr uint32_t frames_after_the_shot = 1700, start_frames = 200, kick_off_frames = 600;
    constexpr uint8_t kick_off = 1;
    constexpr uint32_t kicks_off = 0x2;
    uint32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(strike_shot_for_the_count(n));
    support::FatalThrowScope fatal;
    ASSERT_NO_THROW(run_goal_sequence(n, struck_at + frames_after_the_shot)) << "frame " << n;
    ASSERT_EQ(u8(scene_byte), scene_match_start);
    ASSERT_EQ(u8(us::kernel::ram::loader_skip_flag.addr), 0) << "the stadium was not to be reloaded";
    // The first entry skipped the load, so the cloth objects' file, which the loader's mesh stage
    // loads, is not yet loaded.
    ASSERT_EQ(us::scene3d::ram::cloth_file_block(rdram), 0u);
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const auto play_frame = [&] {
        support::LiveMatch::write_controller(rdram, n);
        console_frame();
    };

    for (uint32_t k = 0; k < start_frames && u8(scene_byte) == scene_match_start; k++, n++) {
        ASSERT_NO_THROW(play_frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(scene_byte), scene_match_frame) << "the match start never ended";
    EXPECT_NE(us::scene3d::ram::cloth_file_block(rdram), 0u) << "the stadium was not reloaded";
    EXPECT_EQ(u8(ram::match_scene_mode.addr), kick_off);
    EXPECT_EQ(us::ram::restart_phase(rdram), kick_off);
    EXPECT_EQ(t1.match_word() & kicks_off, kicks_off);
    EXPECT_EQ(t0.match_word() & kicks_off, 0u);
    EXPECT_EQ(ball.pos_x(), 0.0f);
    EXPECT_EQ(ball.pos_z(), 0.0f);
    EXPECT_EQ(ball.speed(), 0.0f);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);

    for (uint32_t k = 0; k < kick_off_frames && u8(ram::match_scene_mode.addr) == kick_off; k++, n++) {
        ASSERT_NO_THROW(play_frame()) << "frame " << n;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play) << "the kick-off was never taken";
    ASSERT_NE(ball.last_touch(), 0u);
    EXPECT_EQ(us::match_figure(rdram, ball.last_touch(), "test").team(), t1.addr()) << "side 0 took the kick-off";
    // The kick-off's restart stays in force until a player meets the pass.
    for (uint32_t k = 0; k < kick_off_frames && us::ram::restart_phase(rdram) == kick_off; k++, n++) {
        ASSERT_NO_THROW(play_frame()) << "frame " << n;
        ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play) << "frame " << n;
    }
    EXPECT_EQ(us::ram::restart_phase(rdram), open_play) << "nobody met the kick-off pass";
    EXPECT_NE(ball.possessor(), 0u);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
    expect_sound_queue_drained();
}

// From the kick-off, with every match routine live and no placed ball: the kick-off pass is met
// by the team-mate the team logic sends after the loose ball (the kick-off's restart then ends and
// play is open), controller 0 takes that figure over, runs it with the ball to the goal its side
// attacks and shoots, and the shot is a goal for side 0: score 1-0, the goal phase, the goal bit,
// side 1 conceding, the goal's last touch by the controlled figure.
TEST_F(MatchWorldGoal, AGoalScoredByControllerInput) {
    constexpr uint32_t frames = 3000;
    // The chip comes down about 50 on: shot from within 50 of the goal line it comes down over the
    // line, not in front of it, where the keeper who keeps goal between the ball and the goal's
    // middle meets it.
    constexpr float chip_range = 50.0f;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const us::control_record c(rdram, support::MatchState::control(0), "test");
    bool play_opened = false;
    uint32_t n = 0;
    for (; n < frames && u8(ram::match_scene_mode.addr) != goal_phase; n++) {
        steer_to_goal::write_reading(rdram, n, chip_range);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        play_opened = play_opened || (u8(ram::match_scene_mode.addr) == open_play &&
                                      us::ram::restart_phase(rdram) == 0 && ball.possessor() != 0);
    }
    EXPECT_TRUE(play_opened) << "nobody met the kick-off pass";
    ASSERT_EQ(u8(ram::match_scene_mode.addr), goal_phase) << "no goal in " << frames << " frames";
    EXPECT_EQ(us::ram::restart_phase(rdram), goal_phase);
    EXPECT_NE(ball.stoppage_flags() & goal_stoppage, 0);
    EXPECT_EQ(t0.goals(), 1u);
    EXPECT_EQ(t1.goals(), 0u);
    EXPECT_EQ(ball.conceding_team(), t1.addr());
    ASSERT_NE(c.figure(), 0u);
    EXPECT_EQ(ball.last_touch(), c.figure());
    EXPECT_EQ(us::match_figure(rdram, c.figure(), "test").team(), t0.addr());
}

} // namespace
