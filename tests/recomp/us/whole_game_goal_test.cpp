// A goal in the friendly chosen in the front end, on the synthetic image of release A started the
// way the program starts it: once the match has kicked off, the first controller plays side 0
// through the runtime's input callback, as a player gives the stick and the buttons, takes the
// figure it controls to the ball, to the goal, and shoots. After the goal the game's own
// after-goal sequence runs: the wait until play may go on (confirmed by the first controller's
// START), the goal's replay, the match-start scene, which reloads the stadium, and the conceding
// side's kick-off. Each stage is read from the game's own state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/display_list.hpp"
#include "librecomp/memory.hpp"
#include "support/display_list.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using namespace whole_game_goal_run;
using synthetic_friendly_run::scene_match_frame;
using synthetic_friendly_run::scene_match_start;

constexpr uint16_t goal_stoppage = 0x20;
constexpr uint32_t kicks_off = 0x2; // a team's match word while it is the side to kick off
// The match-start loader's state while it builds a stadium piece, and its finished state.
constexpr int32_t loader_piece_state = 5, loader_finished = 7;
// The figures of side 0 come first, 14 of them, then side 1's.
constexpr uint32_t first_of_side_1 = us::ram::match_figures.address_of(us::match_figure_count / 2);
constexpr int run_frame_limit = 20000;

std::vector<GoalSeen> g_seen;

// The commands of the overlay objects' three lists, read in the first frame in which the
// transition emblem's display object is live: by then its creation has copied the data block from
// the ROM. Each list is read up to the block's end.
struct BlockLists {
    bool seen = false;
    uint32_t main_list = 0;
    std::vector<recomp::gfx::command> lists[3];
};
BlockLists g_block;
constexpr uint32_t block_lists[] = {us::scene3d::ram::overlay_list_b, us::scene3d::ram::overlay_list_a,
                                    us::scene3d::ram::overlay_child_list_a};
void note_block_lists(uint8_t* rdram) {
    namespace s3 = us::scene3d::ram;
    if (g_block.seen || s3::overlay_display_live(rdram) == 0 || s3::overlay_hook_object(rdram) == 0) {
        return;
    }
    g_block.seen = true;
    // The counting object's block (its pointer at +0x80) keeps the main display object in its
    // second word; the object's display list is its word +0x24.
    const auto word = [rdram](uint32_t vram) { return recomp::load_u32(rdram, vram); };
    const uint32_t block = word(s3::overlay_hook_object(rdram) + 0x80);
    g_block.main_list = block != 0 ? word(word(block + 4) + 0x24) : 0;
    for (size_t i = 0; i < std::size(block_lists); i++) {
        g_block.lists[i] = support::read_display_list(rdram, block_lists[i], s3::overlay_data + s3::overlay_data_bytes);
    }
}

// The match, once the front end has left for it: each frame before the goal, controller 0 steers
// its figure to the goal and shoots; from the goal on its controller is left alone. `stop` says,
// from what has been seen, whether the run has seen enough.
bool (*g_stop)(const std::vector<GoalSeen>&) = nullptr;
bool goal_watch(uint8_t* rdram) {
    if (!before_the_frame(rdram)) {
        return false;
    }
    GoalSeen now = read_goal(rdram, g_run->frame);
    if (g_seen.empty() && now.scene != scene_match_frame) {
        return false;
    }
    steer(rdram, now);
    note_block_lists(rdram);
    g_seen.push_back(now);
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
        g_block = {};
        end_of_run();
    }
    void TearDown() override {
        g_stop = nullptr;
        end_of_run();
        WholeGameRun::TearDown();
    }

    void run_match(GameRun& run, bool (*stop)(const std::vector<GoalSeen>&), const std::vector<uint8_t>& rom) {
        g_stop = stop;
        run.frame_limit = run_frame_limit;
        run.stop_when = goal_watch;
        run.extra_input = steer_input;
        start(run, rom);
        end_of_run();
    }

};

// The first frame of the goal phase.
bool stop_at_goal(const std::vector<GoalSeen>& seen) { return seen.back().play_phase == goal_phase; }

// Where the run's frames stand: before the goal, after it, after the match-start scene's restart
// and once play is open again (the kick-off's restart ended by a player meeting its pass).
enum class Stage { before_goal, after_goal, restarted, playing_again };
Stage stage_of(const std::vector<GoalSeen>& seen, size_t& since) {
    Stage stage = Stage::before_goal;
    since = 0;
    for (size_t i = 0; i < seen.size(); i++) {
        const GoalSeen& s = seen[i];
        const Stage next = stage == Stage::before_goal && s.play_phase == goal_phase               ? Stage::after_goal
                           : stage == Stage::after_goal && s.scene == scene_match_start            ? Stage::restarted
                           : stage == Stage::restarted && s.scene == scene_match_frame && s.play_phase == open_play_phase &&
                                   s.restart_kind == open_play_phase                              ? Stage::playing_again
                                                                                                   : stage;
        if (next != stage) {
            stage = next;
            since = i;
        }
    }
    return stage;
}
constexpr size_t frames_of_play_again = 300;
bool stop_in_play_again(const std::vector<GoalSeen>& seen) {
    size_t since = 0;
    return stage_of(seen, since) == Stage::playing_again && seen.size() - since >= frames_of_play_again;
}

// Side 0 wins the toss and kicks off; controller 0 takes the team-mate who meets the kick-off
// pass to the goal side 0 attacks and shoots (B); the shot is a goal for side 0: the score 1-0,
// the goal phase and the goal as the restart in force, the goal bit of the stoppage flags, side 1
// conceding, the goal's last touch by the controlled figure of side 0.
TEST_F(WholeGameGoal, ControllerInputScoresAGoalForSide0) {
    GameRun run;
    run_match(run, stop_at_goal, synthetic_friendly_run::image_without_tackles().build());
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
    EXPECT_TRUE(std::any_of(g_seen.begin(), g_seen.end(), [](const GoalSeen& s) { return (s.buttons_given & steer_to_goal::button_b) != 0; }))
        << "the goal came without a shot";
}

// After the goal side 0 celebrates and the sequence is confirmed (once side 0's scene is over, or
// by controller 0's START once the count is past 450), the goal's replay plays, and its exit asks
// for the match-start scene (3), which reloads the stadium (the skip flag clear; the cloth objects' file loaded) and starts the match as the
// conceding side's kick-off: the match frame opens in the kick-off phase with the kick-off as the
// restart in force, the ball at rest on the centre spot and the kick-off bit on side 1 only;
// side 1's kick-off pass then opens play, and play goes on, the score 1-0 throughout.
TEST_F(WholeGameGoal, TheConcedingSideKicksOffAfterTheGoalAndPlayGoesOn) {
    GameRun run;
    run_match(run, stop_in_play_again, image().build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    size_t since = 0;
    ASSERT_EQ(stage_of(g_seen, since), Stage::playing_again);
    const auto goal = std::find_if(g_seen.begin(), g_seen.end(), [](const GoalSeen& s) { return s.play_phase == goal_phase; });
    const auto restart = std::find_if(goal, g_seen.end(), [](const GoalSeen& s) { return s.scene == scene_match_start; });
    ASSERT_NE(restart, g_seen.end());
    const auto confirmed = std::find_if(goal, restart, [](const GoalSeen& s) { return s.confirmed; });
    ASSERT_NE(confirmed, restart) << "the goal sequence was never confirmed";
    EXPECT_TRUE(std::any_of(confirmed, restart, [](const GoalSeen& s) { return s.replay; })) << "no replay after the goal";
    // The celebration before the confirmation: the scorer (the scene's focus, a figure of side 0)
    // plays the opening celebration and team-mates round the gathering point theirs; side 0's
    // scene bits rise in the celebration's order, the celebration under way (0x100) before it is
    // done (0x400), and the scene is over (0x200) by the frame the sequence is confirmed: with
    // one controller side 0 is the side due to go on, and it goes on by that bit.
    ASSERT_NE(goal->focus, 0u);
    EXPECT_LT(goal->focus, first_of_side_1) << "the scorer is one of side 0's";
    EXPECT_TRUE(std::any_of(goal, confirmed, [](const GoalSeen& s) {
        return s.focus_action == synthetic_image::celebration::celebration_action;
    })) << "the scorer never played his opening celebration";
    EXPECT_TRUE(std::any_of(goal, confirmed, [](const GoalSeen& s) { return s.mates_celebrating > 0; }))
        << "no team-mate played an opening celebration";
    const auto under_way = std::find_if(goal, confirmed, [](const GoalSeen& s) { return (s.scene_bits[0] & focus_celebrating) != 0; });
    const auto done = std::find_if(goal, confirmed, [](const GoalSeen& s) { return (s.scene_bits[0] & celebration_done) != 0; });
    ASSERT_NE(under_way, confirmed) << "side 0's celebration never got under way";
    ASSERT_NE(done, confirmed) << "side 0's celebration was never done";
    EXPECT_LE(under_way->frame, done->frame);
    EXPECT_EQ(goal->scene_bits[0], 0u) << "the goal's set-up clears the scene bits";
    EXPECT_NE(confirmed->scene_bits[0] & scene_over, 0u) << "side 0's scene was not over when play went on";
    for (auto s = goal; s != restart; ++s) {
        SCOPED_TRACE("frame " + std::to_string(s->frame));
        ASSERT_EQ(s->scene, scene_match_frame);
        ASSERT_EQ(s->play_phase, goal_phase);
    }
    EXPECT_EQ(restart->skip_load, 0) << "the stadium was not to be reloaded";
    EXPECT_EQ(restart->cloth_block, 0u) << "the match's tear-down left the cloth objects' file";
    const auto kick_off = std::find_if(restart, g_seen.end(), [](const GoalSeen& s) { return s.scene == scene_match_frame; });
    ASSERT_NE(kick_off, g_seen.end());
    // The reload: the loader's stadium pieces one a frame (the friendly's five and the list's
    // end), to its finished state, and the cloth objects' file loaded again.
    std::vector<int32_t> pieces;
    for (auto s = restart; s != kick_off; ++s) {
        if (s->loader_state == loader_piece_state && (pieces.empty() || pieces.back() != s->piece_index)) {
            pieces.push_back(s->piece_index);
        }
    }
    EXPECT_EQ(pieces, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(kick_off[-1].loader_state, loader_finished);
    EXPECT_NE(kick_off->cloth_block, 0u) << "the stadium was not reloaded";
    EXPECT_EQ(kick_off->play_phase, kick_off_phase);
    EXPECT_EQ(kick_off->restart_kind, kick_off_phase);
    EXPECT_EQ(kick_off->match_words[1] & kicks_off, kicks_off);
    EXPECT_EQ(kick_off->match_words[0] & kicks_off, 0u);
    EXPECT_EQ(kick_off->ball_x, 0.0f);
    EXPECT_EQ(kick_off->ball_z, 0.0f);
    EXPECT_EQ(kick_off->ball_speed, 0.0f);
    const auto opened = std::find_if(kick_off, g_seen.end(), [](const GoalSeen& s) { return s.play_phase == open_play_phase; });
    ASSERT_NE(opened, g_seen.end());
    ASSERT_NE(opened->last_touch, 0u);
    EXPECT_GE(opened->last_touch, first_of_side_1) << "side 0 took the kick-off";
    for (auto s = goal; s != g_seen.end(); ++s) {
        SCOPED_TRACE("frame " + std::to_string(s->frame));
        ASSERT_EQ(s->goals[0], 1);
        ASSERT_EQ(s->goals[1], 0);
        if (s >= opened) {
            ASSERT_EQ(s->scene, scene_match_frame);
            ASSERT_TRUE(std::isfinite(s->ball_x) && std::isfinite(s->ball_z));
        }
    }
}

// The transition emblem that covers the change into the goal's replay is drawn by the display
// lists of the data block its creation copies from the ROM: the emblem's object draws the block's
// list 0x80234D68, and each of the block's three lists draws its vertices within the block and
// ends there.
bool stop_once_the_emblem_is_drawn(const std::vector<GoalSeen>&) { return g_block.seen; }
TEST_F(WholeGameGoal, TheTransitionEmblemDrawsTheListsOfTheDataBlockItsCreationCopies) {
    GameRun run;
    run_match(run, stop_once_the_emblem_is_drawn, image().build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_TRUE(g_block.seen) << "no transition emblem after the goal";
    EXPECT_EQ(g_block.main_list, us::scene3d::ram::overlay_list_a);
    namespace op = recomp::gfx::opcodes;
    namespace s3 = us::scene3d::ram;
    for (size_t i = 0; i < std::size(block_lists); i++) {
        SCOPED_TRACE("list " + std::to_string(i));
        bool ended = false, vertices = false, triangles = false;
        for (const recomp::gfx::command& c : g_block.lists[i]) {
            const auto opcode = static_cast<uint8_t>(c.w0 >> 24);
            if (opcode == op::end_display_list) {
                ended = true;
                break;
            }
            if (opcode == op::vertex) {
                vertices = true;
                const uint32_t at = c.w1 | 0x80000000u;
                EXPECT_GE(at, s3::overlay_data);
                EXPECT_LT(at, s3::overlay_data + s3::overlay_data_bytes) << "vertices outside the block";
            }
            // One triangle or two.
            triangles = triangles || ((opcode == 0x05 || opcode == 0x06) && vertices);
        }
        EXPECT_TRUE(ended) << "the list runs past the block";
        EXPECT_TRUE(triangles) << "the list draws nothing";
    }
}

// The transition emblem that covers the change into the goal's replay runs its motion by the
// handler the match logic's table names: an image whose table names no routine ends the run there,
// after the goal and before the replay, with the game's own message naming the emblem's step, and
// the host goes on.
TEST_F(WholeGameGoal, AnImageWithoutTheEmblemMotionsEndsBeforeTheReplayInTheGamesFatalMessage) {
    GameRun run;
    support::RomBuilder rom = synthetic_friendly_run::image_without_tackles();
    synthetic_image::release_a_map().apply(rom, "without the emblem motions", [](support::RomBuilder& r) {
        for (uint32_t k = 0; k < us::match::ram::emblem_handlers.count; k++) {
            synthetic_image::put_data_u32(r, us::match::ram::emblem_handlers.addr + 4 * k, 0);
        }
    });
    run_match(run, stop_in_play_again, rom.build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    const std::string names = "step_transition_emblem (0x801EB800): the handler 0x00000000 of motion variant ";
    EXPECT_EQ(run.fatal.substr(0, names.size()), names) << run.fatal;
    EXPECT_NE(run.fatal.find(" is not a loaded routine\n"), std::string::npos) << run.fatal;
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().scene, scene_match_frame);
    EXPECT_EQ(g_seen.back().play_phase, goal_phase);
    EXPECT_EQ(g_seen.back().goals[0], 1);
    EXPECT_EQ(run.current_scene, synthetic_friendly_run::scene_match_world);
}

} // namespace
