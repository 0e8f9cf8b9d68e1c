// Practice (match mode 4) in one run of the whole game on the synthetic image of release A,
// started the way the program starts it: at the title the player's controller script moves the
// menu's cursor down to the practice item and confirms; the four-option menu opens, the script
// moves to the drill it plays and confirms; the friendly's way leads on through the pre-match menu
// into the match world, which plays the drill in match mode 4 (no clock) from the drill's set
// piece into open play; after a while of open play the player pauses and quits, and the front end
// returns to its title. Each press is chosen from the game's own state, read before
// the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"

#include "synthetic_image/practice_and_small_league.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace spd = synthetic_image::prematch;
using synthetic_friendly_run::scene_fe_tasks;
using synthetic_friendly_run::scene_match_frame;

namespace practice_run = whole_game_practice_run;
using practice_run::practice_mode;
// The play phase each drill starts in: kick-off (1), free kick (6), corner (4), kick-off.
constexpr uint8_t drill_start_phase[] = {1, 6, 4, 1};
// Open play the run watches before the player pauses.
constexpr int open_play_before_pause = 120;
constexpr int title_frames_after_return = 60;
constexpr int practice_frame_limit = 12000;

struct PracticeRun {
    practice_run::ToDrill way;
    bool steering = false; // on the screens the script steers alone
    uint8_t mode_in_match = 0xFF, drill_in_match = 0xFF;
    std::vector<uint8_t> phases; // each play phase of the match, in order
    int open_play_after = 0;
    bool confirmed = false;
    bool left_match = false;
    int title_again_frame = -1;
    uint8_t cursor_on_return = 0xFF;
    uint16_t most_clock = 0;
};
PracticeRun g_practice;

void press_every(int frame, uint16_t buttons) {
    if (frame % 40 < 3) {
        g_practice.way.press = buttons;
    }
}

void steer(uint8_t* rdram, int frame) {
    namespace mram = us::match::ram;
    PracticeRun& p = g_practice;
    if (p.left_match) {
        p.way.press = 0;
        p.steering = p.way.reached_title;
        if (practice_run::ToDrill::on_title_menu(rdram) && p.title_again_frame < 0) {
            p.title_again_frame = frame;
            p.cursor_on_return = us::frontend::shared::ram::title_cursor(rdram);
        }
        return;
    }
    p.steering = p.way.steer(rdram, frame);
    const uint8_t kernel_scene = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
    const uint8_t world_scene = us::game_state(rdram, us::game_state_addr, "test").scene_index(3);
    if (!p.way.option_confirmed || world_scene != scene_match_frame ||
        kernel_scene != synthetic_friendly_run::scene_match_world) {
        return;
    }
    p.mode_in_match = us::kernel::ram::match_mode(rdram);
    p.drill_in_match = mram::practice_drill(rdram);
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    p.most_clock = std::max(p.most_clock, us::match::ram::clock_seconds_elapsed(rdram).get());
    if (p.phases.empty() || p.phases.back() != phase) {
        p.phases.push_back(phase);
    }
    if (phase == open_play_phase) {
        p.open_play_after++;
    }
    p.confirmed = p.confirmed || (mram::pause_page(rdram) == pause_menu::quit_page && mram::pause_step(rdram) == pause_menu::quit_confirmed_step);
    p.left_match = p.confirmed;
    if (p.open_play_after == 0 && phase != open_play_phase) {
        // The drill's set piece: the player takes it with A, pressed anew every 40 frames.
        press_every(frame, practice_run::a_button);
        return;
    }
    if (p.confirmed || p.open_play_after < open_play_before_pause) {
        return;
    }
    p.way.press = practice_run::quit_press(rdram, frame);
}

// The script's presses replace the friendly's on the screens the script steers alone (the title
// and the four-option menu); elsewhere (the pre-match menu) the friendly's confirms go on, and in
// the match the script's presses are added on the first controller.
void practice_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_practice.steering) {
        buttons = controller == 0 ? g_practice.way.press : 0;
    } else if (controller == 0 && g_practice.way.press != 0) {
        buttons = g_practice.way.press;
    }
}

bool back_at_title(uint8_t*) {
    return g_practice.title_again_frame >= 0 && g_run->frame >= g_practice.title_again_frame + title_frames_after_return;
}

class WholeGamePractice : public WholeGameRun, public ::testing::WithParamInterface<uint8_t> {};

// Each drill of the four-option menu, chosen from the title, is played in match mode 4 from its
// set piece into open play, left from the pause menu, and the front end is back at its title.
TEST_P(WholeGamePractice, TheTitlesPracticeItemPlaysTheChosenDrillFromItsSetPieceIntoOpenPlayAndQuitsToTheTitle) {
    g_practice = {};
    g_practice.way.drill = GetParam();
    GameRun run;
    run.stop_scene = synthetic_friendly_run::scene_match_world;
    run.stop_when = back_at_title;
    run.frame_limit = practice_frame_limit;
    run.before_frame = steer;
    run.extra_input = practice_input;
    start(run, image().build());

    const PracticeRun& p = g_practice;
    std::string phases;
    for (const uint8_t phase : p.phases) {
        phases += " " + std::to_string(phase);
    }
    ASSERT_TRUE(run.fatal.empty()) << run.fatal;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(p.way.options_opened) << "the title's practice item never opened the four-option menu"
                                      << scenes_text(run);
    EXPECT_EQ(p.way.mode_at_options, practice_mode) << "the title's practice item chooses match mode 4";
    ASSERT_TRUE(p.way.option_confirmed) << "the drill was never confirmed";
    ASSERT_FALSE(p.phases.empty()) << "the match was never played" << scenes_text(run);
    EXPECT_EQ(p.mode_in_match, practice_mode);
    EXPECT_EQ(p.drill_in_match, p.way.drill) << "the option confirmed is the drill played";
    // The drill decides the play phase the practice starts in: a kick-off for drills 0 and 3, a
    // free kick for drill 1, a corner for drill 2; open play follows.
    ASSERT_GE(p.phases.size(), 2u) << "phases:" << phases;
    EXPECT_EQ(p.phases[0], drill_start_phase[p.way.drill]) << "phases:" << phases;
    EXPECT_NE(std::find(p.phases.begin(), p.phases.end(), open_play_phase), p.phases.end()) << "phases:" << phases;
    EXPECT_GE(p.open_play_after, open_play_before_pause);
    // Match mode 4 shows no clock, and its clock does not tick.
    EXPECT_EQ(p.most_clock, 0);
    ASSERT_TRUE(p.confirmed) << "the quit was never confirmed; phases:" << phases;
    ASSERT_GE(p.title_again_frame, 0) << "the front end never returned to its title" << scenes_text(run);
    // The title opens on the item of the match mode last played.
    EXPECT_EQ(p.cursor_on_return, synthetic_image::practice::practice_item);
    EXPECT_GE(run.frame.load(), p.title_again_frame + title_frames_after_return) << "the run stopped early";
}

INSTANTIATE_TEST_SUITE_P(Drills, WholeGamePractice, ::testing::Values(uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}));

} // namespace
