// A friendly left from the pause menu, in one run of the whole game on the synthetic image of
// release A started the way the program starts it, the image's pause permissions letting open
// play pause (the image allows none in a half): in the first half's open play controller 0
// pauses, moves the menu's cursor to the quit item, opens the quit page, answers yes and confirms.
// The match world's exit stores its entry code and hands over to the front end, whose entry
// dispatch takes the step the image's entry table names for that code and goes on to the result
// screen. Each stage is read from the game's own state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "pause_menu.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"

#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace spd = synthetic_image::prematch;
using synthetic_friendly_run::scene_match_frame;

using pause_menu::answer_yes, pause_menu::quit_item, pause_menu::quit_page;
constexpr uint16_t a_button = 0x8000, start_button = 0x1000, d_up = 0x0800, d_left = 0x0200;
constexpr int open_play_frames_before_pause = 60;
// Frame sequences the run goes on once the result screen runs.
constexpr int result_screen_frames = 120;
constexpr int quit_frame_limit = 6000;

struct QuitRun {
    int open_play_frames = 0;
    // The pause as the last watch saw it, which the player's presses follow.
    bool paused = false;
    uint8_t page = 0, cursor = 0, quit_cursor = 1, step = 0;
    bool confirmed = false;
    // The match when it was left, the entry code the front end found and the screen steps it
    // went through, in order, from the hand-over on.
    int left_frame = -1;
    uint8_t left_period = 0xFF, left_phase = 0xFF;
    uint16_t entry_code = 0xFFFF;
    std::vector<uint32_t> steps;
    int result_frame = -1;
};
QuitRun g_quit;

bool watch(uint8_t* rdram) {
    namespace mram = us::match::ram;
    const uint8_t scene = us::game_state(rdram, us::game_state_addr, "test").scene_index(3);
    const int frame = g_run->frame;
    if (scene == scene_match_frame) {
        g_quit.open_play_frames += us::kernel::ram::match_scene_mode(rdram) == open_play_phase ? 1 : 0;
        g_quit.paused = us::scene3d::ram::pause_flag(rdram) != 0;
        g_quit.page = mram::pause_page(rdram);
        g_quit.cursor = mram::menu_cursor(rdram);
        g_quit.quit_cursor = mram::quit_cursor(rdram);
        g_quit.step = mram::pause_step(rdram);
        g_quit.confirmed = g_quit.confirmed || (g_quit.page == quit_page && g_quit.step == 1);
        g_quit.left_period = recomp::load_u8(rdram, us::ram::match_period.addr);
        g_quit.left_phase = us::kernel::ram::match_scene_mode(rdram);
        return false;
    }
    if (scene != spd::scene_front_end_return || !g_quit.confirmed) {
        return false;
    }
    if (g_quit.left_frame < 0) {
        g_quit.left_frame = frame;
        g_quit.entry_code = us::engine::ram::fe_entry_code(rdram);
    }
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    if (g_quit.steps.empty() || g_quit.steps.back() != step) {
        g_quit.steps.push_back(step);
    }
    if (g_quit.result_frame < 0 && step == us::screens::s31::fn::match_result_frame_step.addr.vram) {
        g_quit.result_frame = frame;
    }
    return g_quit.result_frame >= 0 && frame >= g_quit.result_frame + result_screen_frames;
}

// Controller 0, once open play has gone on a while: a new press every fourth frame sequence, of
// START to pause, up to take the cursor from resume round to the quit item, A to open the quit
// page, left to its yes and A to confirm; nothing once confirmed.
void quit_player(int controller, uint16_t& buttons, float&, float&) {
    if (controller != 0 || g_run->match_world_scene != scene_match_frame || g_quit.confirmed ||
        g_quit.open_play_frames < open_play_frames_before_pause || g_run->frame % 4 != 0) {
        return;
    }
    if (!g_quit.paused) {
        buttons = start_button;
    } else if (g_quit.page == 0) {
        buttons = g_quit.cursor == quit_item ? a_button : d_up;
    } else if (g_quit.page == quit_page) {
        buttons = g_quit.quit_cursor == answer_yes ? a_button : d_left;
    }
}

class WholeGamePauseQuit : public WholeGameRun {};

// Left from the pause menu in a friendly (match mode 0), the match hands over with entry code 11;
// the front end takes the entry table's step for it (the image's: the full time's go-to) and runs
// the result screen, and the game goes on with no error.
TEST_F(WholeGamePauseQuit, AFirstHalfLeftFromThePauseMenuReachesTheResultScreenThroughTheEntryTable) {
    g_quit = {};
    GameRun run;
    run.frame_limit = quit_frame_limit;
    run.extra_input = quit_player;
    run.stop_when = watch;
    start(run, image().build());

    ASSERT_TRUE(run.fatal.empty()) << run.fatal;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(g_quit.confirmed) << "the quit was never confirmed";
    ASSERT_GE(g_quit.left_frame, 0) << "the match never handed over to the front end";
    EXPECT_EQ(g_quit.left_period, 0) << "left in the first half";
    EXPECT_EQ(g_quit.left_phase, open_play_phase);
    EXPECT_EQ(g_quit.entry_code, spd::quit_entry_code);
    // The screen steps from the hand-over: the match world's own until the entry dispatch, then
    // the table's step for code 11, then (after the go-to's loads) the result screen.
    const auto at = [](uint32_t step) {
        for (size_t i = 0; i < g_quit.steps.size(); i++) {
            if (g_quit.steps[i] == step) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int go_to = at(spd::full_time_result_go_to);
    const int result = at(us::screens::s31::fn::match_result_frame_step.addr.vram);
    ASSERT_GE(go_to, 0) << "the front end never took the entry table's step for the quit";
    ASSERT_GT(result, go_to) << "the result screen did not follow the entry's step";
    EXPECT_GE(run.frame.load(), g_quit.result_frame + result_screen_frames) << "the run stopped early";
}

} // namespace
