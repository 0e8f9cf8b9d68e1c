// A goal in the friendly chosen in the front end, on the synthetic image of release A started the
// way the program starts it: once the match has kicked off, the first controller plays side 0
// through the runtime's input callback, as a player gives the stick and the buttons, takes the
// figure it controls to the ball, to the goal, and shoots. After the goal the game's own
// after-goal sequence runs: the side in possession goes on after its count, the goal's replay,
// the match-start scene, which reloads the stadium, and the conceding side's kick-off. Each stage
// is read from the game's own state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using synthetic_friendly_run::scene_match_frame;
using synthetic_friendly_run::scene_match_start;

constexpr uint8_t goal_phase = 10;
constexpr uint16_t goal_stoppage = 0x20;
constexpr uint32_t kicks_off = 0x2; // a team's match word while it is the side to kick off
constexpr uint32_t team_proceeds = 0x200;
constexpr uint8_t replay_page = 1;
// The figures of side 0 come first, 14 of them, then side 1's.
constexpr uint32_t first_of_side_1 = us::ram::match_figures.address_of(us::match_figure_count / 2);
constexpr int run_frame_limit = 20000;

// The match as the goal's tests see it before a frame.
struct GoalSeen {
    int frame;
    uint8_t scene, play_phase, restart_kind;
    uint16_t goals[2];
    uint32_t match_words[2];
    uint16_t stoppage_flags;
    uint32_t conceding, possessor, last_touch, controlled;
    float ball_x, ball_z, ball_speed;
    uint32_t proceeds[2];       // each team's word +0xEA4, bit 0x200: the side goes on after the goal
    bool replay;                // the match paused on the replay page
    uint8_t skip_load;          // the match-start loader's skip flag
    uint32_t cloth_block;       // the cloth objects' file as the stadium's mesh stage loaded it
    uint16_t shot;              // the buttons the first controller's steering gives in this frame
};
std::vector<GoalSeen> g_seen;

GoalSeen read_goal(uint8_t* rdram, int frame) {
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    GoalSeen s{frame,
               us::game_state(rdram, us::game_state_addr, "test").scene_index(3),
               us::kernel::ram::match_scene_mode(rdram),
               us::ram::restart_phase(rdram),
               {},
               {},
               ball.stoppage_flags(),
               ball.conceding_team(),
               ball.possessor(),
               ball.last_touch(),
               c.figure(),
               ball.pos_x(),
               ball.pos_z(),
               ball.speed(),
               {},
               us::scene3d::ram::pause_flag(rdram) != 0 && us::match::ram::pause_page(rdram) == replay_page,
               us::kernel::ram::loader_skip_flag(rdram),
               us::scene3d::ram::cloth_file_block(rdram),
               0};
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
        s.goals[side] = t.goals();
        s.match_words[side] = t.match_word();
        s.proceeds[side] = t.flags_ea4() & team_proceeds;
    }
    return s;
}

// What the first controller gives the runtime's input callback in the next frame sequence, set
// by the watcher from the game's state before each frame.
std::atomic<uint16_t> g_buttons{0};
std::atomic<int16_t> g_stick_x{0}, g_stick_y{0};
void clear_steering() {
    g_buttons = 0;
    g_stick_x = 0;
    g_stick_y = 0;
}
// The stick as a player holds it for the reading the game's controller record is to get: the
// runtime's stick shaping keeps the direction, and a full push reads about 82 on an axis.
constexpr float full_push = 82.0f;
std::atomic<bool> g_toss_call{false};
void steer_input(int controller, uint16_t& buttons, float& x, float& y) {
    if (controller != 0) {
        if (g_toss_call) {
            buttons = 0;
        }
        return;
    }
    buttons = g_toss_call ? g_buttons.load() : static_cast<uint16_t>(buttons | g_buttons.load());
    x = static_cast<float>(g_stick_x.load()) / full_push;
    y = static_cast<float>(g_stick_y.load()) / full_push;
}

bool goal_scored(const GoalSeen& s) { return s.goals[0] + s.goals[1] > 0; }

// The toss of the pre-match scene: side 0 calls on the first controller (the friendly's control
// set-up is below 4), the stick moving the cursor between the two calls and A confirming. The
// result is 1 when the match frame counter is even, and that counter stands still through the
// pre-match scene, so the player calls what the counter gives, wins the toss and, as its winner,
// takes the kick-off. While side 0 calls, only this steering reaches the controllers.
constexpr uint8_t toss_call_step = 8;
bool call_the_toss(uint8_t* rdram) {
    namespace mram = us::match::ram;
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const bool calling = gs.scene_index(3) == synthetic_prematch_data::scene_prematch_script &&
                         mram::prematch_step(rdram) == toss_call_step && mram::chooser_is_computer(rdram) == 0 &&
                         mram::chooser_side(rdram) == 0;
    g_toss_call = calling;
    if (calling) {
        const uint8_t call = (gs.match_frame_counter() & 1) == 0 ? 1 : 0;
        const bool on_the_call = mram::toss_cursor(rdram) == call;
        g_stick_y = on_the_call ? 0 : static_cast<int16_t>(steer_to_goal::deflection);
        g_buttons = on_the_call && g_run->frame % 2 == 0 ? synthetic_friendly_run::a_button : 0;
    }
    return calling;
}

// The match, once the front end has left for it: each frame before the goal, controller 0 steers
// its figure to the goal and shoots; from the goal on its controller is left alone. `stop` says,
// from what has been seen, whether the run has seen enough.
bool (*g_stop)(const std::vector<GoalSeen>&) = nullptr;
bool goal_watch(uint8_t* rdram) {
    if (recomp::load_u8(rdram, us::ram::match_in_progress.addr) == 0) {
        return false;
    }
    if (call_the_toss(rdram)) {
        return false;
    }
    const GoalSeen now = read_goal(rdram, g_run->frame);
    if (g_seen.empty() && now.scene != scene_match_frame) {
        return false;
    }
    const bool playing = now.scene == scene_match_frame && (now.play_phase == kick_off_phase || now.play_phase == open_play_phase);
    if (playing && !goal_scored(now)) {
        const steer_to_goal::Reading r = steer_to_goal::reading(rdram, static_cast<uint32_t>(now.frame));
        g_buttons = r.buttons;
        g_stick_x = r.stick_x;
        g_stick_y = r.stick_y;
    } else {
        clear_steering();
    }
    g_seen.push_back(now);
    g_seen.back().shot = g_buttons;
    return g_stop(g_seen);
}

std::string seen_text() {
    std::string text;
    for (size_t i = 0; i < g_seen.size(); i++) {
        const GoalSeen& s = g_seen[i];
        if (i == 0 || s.scene != g_seen[i - 1].scene || s.play_phase != g_seen[i - 1].play_phase ||
            s.restart_kind != g_seen[i - 1].restart_kind || i + 1 == g_seen.size()) {
            text += " [" + std::to_string(s.frame) + ": s" + std::to_string(s.scene) + " phase " +
                    std::to_string(s.play_phase) + " kind " + std::to_string(s.restart_kind) + " score " +
                    std::to_string(s.goals[0]) + "-" + std::to_string(s.goals[1]) + " ball " + std::to_string(s.ball_x) +
                    "," + std::to_string(s.ball_z) + "]";
        }
    }
    return text;
}

class WholeGameGoal : public WholeGameRun {
protected:
    void SetUp() override {
        WholeGameRun::SetUp();
        g_seen.clear();
        clear_steering();
        g_toss_call = false;
    }
    void TearDown() override {
        g_stop = nullptr;
        clear_steering();
        g_toss_call = false;
        WholeGameRun::TearDown();
    }

    void run_match(GameRun& run, bool (*stop)(const std::vector<GoalSeen>&), const std::vector<uint8_t>& rom) {
        g_stop = stop;
        run.frame_limit = run_frame_limit;
        run.stop_when = goal_watch;
        run.extra_input = steer_input;
        start(run, rom);
    }

    // A stand-in for the start of a goal replay's commentary cues, which no routine of the image
    // is known for: the image holds no speech, so it starts none.
    support::RoutineStub goal_replay_cues_{us::match::fn::start_goal_replay_cues, [](uint8_t*, recomp_context*) {}};
};

// The first frame of the goal phase.
bool stop_at_goal(const std::vector<GoalSeen>& seen) { return seen.back().play_phase == goal_phase; }

// Side 0 wins the toss and kicks off; controller 0 takes the team-mate who meets the kick-off
// pass to the goal side 0 attacks and shoots (B); the shot is a goal for side 0: the score 1-0,
// the goal phase and the goal as the restart in force, the goal bit of the stoppage flags, side 1
// conceding, the goal's last touch by the controlled figure of side 0.
TEST_F(WholeGameGoal, ControllerInputScoresAGoalForSide0) {
    GameRun run;
    run_match(run, stop_at_goal, image().build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_FALSE(g_seen.empty());
    const GoalSeen& kick_off = g_seen.front();
    EXPECT_EQ(kick_off.play_phase, kick_off_phase);
    EXPECT_EQ(kick_off.match_words[0] & kicks_off, kicks_off) << "side 0 won the toss and kicks off";
    EXPECT_EQ(kick_off.match_words[1] & kicks_off, 0u);
    const GoalSeen& goal = g_seen.back();
    ASSERT_EQ(goal.play_phase, goal_phase) << "no goal";
    EXPECT_EQ(goal.restart_kind, goal_phase);
    EXPECT_NE(goal.stoppage_flags & goal_stoppage, 0);
    EXPECT_EQ(goal.goals[0], 1);
    EXPECT_EQ(goal.goals[1], 0);
    EXPECT_EQ(goal.conceding, us::ram::team_records.address_of(1));
    ASSERT_NE(goal.controlled, 0u);
    EXPECT_EQ(goal.last_touch, goal.controlled);
    EXPECT_LT(goal.controlled, first_of_side_1) << "the controlled figure is one of side 0's";
    EXPECT_TRUE(std::any_of(g_seen.begin(), g_seen.end(), [](const GoalSeen& s) { return (s.shot & steer_to_goal::button_b) != 0; }))
        << "the goal came without a shot";
}

} // namespace
