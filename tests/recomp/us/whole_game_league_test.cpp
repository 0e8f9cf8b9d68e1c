// The league's way in from the title in one run of the whole game on the synthetic image of
// release A: the player's controller script moves the title's cursor to the league item and takes
// it, the front end loads scene group Q and opens the competition save menu to resume a league,
// the script answers it from the menu's own state, and the menu leaves by its "nothing resumed"
// exit, which the image leads back to the title. Each press is chosen from the game's state, read
// before the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/competition_save_menu.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace csm = synthetic_image::competition_save_menu;

constexpr uint16_t a_button = 0x8000, d_down = 0x0400;
constexpr uint8_t league_item = 1, league_mode = 6;

// What the script saw, in order.
struct Walk {
    uint16_t press = 0, pressed_last = 0;
    bool steering = false; // on the title or in the menu: the script's presses alone
    bool took_league_item = false;
    bool menu_opened = false, menu_left = false, back_at_title = false;
    std::vector<int16_t> variants;   // each change of the menu's operation
    std::vector<uint8_t> messages;   // each change of the message it shows
    uint8_t mode_in_menu = 0xFF;
    uint8_t title_cursor_back = 0xFF;
};
Walk g_walk;

bool on_screen(uint8_t* rdram, uint32_t exits) { return recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr) == exits; }

void steer(uint8_t* rdram, int) {
    Walk& w = g_walk;
    w.press = 0;
    const bool on_title = on_screen(rdram, synthetic_image::title::title_screen_exits);
    // The menu's screen, from its load to its exit; its frame step reads the input.
    const bool on_menu = on_screen(rdram, csm::league_resume_menu_exits);
    const bool in_menu = on_menu && recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr) ==
                                        us::screens::s40::fn::save_menu_frame_step.addr.vram;
    if (in_menu) {
        w.menu_opened = true;
        w.mode_in_menu = us::kernel::ram::match_mode(rdram);
        const int16_t variant = us::screens::ram::save_menu_variant(rdram);
        const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
        if (w.variants.empty() || w.variants.back() != variant) {
            w.variants.push_back(variant);
        }
        if (w.messages.empty() || w.messages.back() != message) {
            w.messages.push_back(message);
        }
    } else if (w.menu_opened && !on_menu && !w.menu_left) {
        w.menu_left = true;
    }
    w.steering = on_title || on_menu;
    if (w.menu_left && on_title) {
        w.back_at_title = true;
        w.title_cursor_back = us::frontend::shared::ram::title_cursor(rdram);
        return;
    }
    if (w.pressed_last != 0) { // each press is a new one: a frame without one between
        w.pressed_last = 0;
        return;
    }
    if (on_title && !w.took_league_item) {
        if (us::frontend::shared::ram::title_cursor(rdram) == league_item) {
            w.press = a_button;
            w.took_league_item = true;
        } else {
            w.press = d_down;
        }
    } else if (in_menu) {
        w.press = a_button;
    }
    w.pressed_last = w.press;
}

void walk_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller == 0 && g_walk.steering && !g_walk.back_at_title) {
        buttons = g_walk.press;
    }
}
bool back_at_title(uint8_t*) { return g_walk.back_at_title; }

class WholeGameLeague : public WholeGameRun {};

// The save area as the boot leaves it holds no competition: the menu opens on its resume variant
// with nothing to resume (message 13), A leaves by exit 0, and the front end restarts to the title
// with its cursor on the league item, the mode the item chose.
TEST_F(WholeGameLeague, TheLeagueItemOpensTheCompetitionResumeMenuWhichFindsNothingAndLeavesForTheTitle) {
    g_walk = {};
    GameRun run;
    run.stop_scene = synthetic_friendly_run::scene_match_world; // the kernel scene the front end's menus run in
    run.stop_when = back_at_title;
    run.frame_limit = 2000;
    run.before_frame = steer;
    run.extra_input = walk_input;
    start(run, image().build());
    SCOPED_TRACE("scenes:" + scenes_text(run));
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    const Walk w = g_walk;
    EXPECT_LT(run.frame, run.frame_limit) << "the run did not come back to the title";
    ASSERT_TRUE(w.took_league_item);
    ASSERT_TRUE(w.menu_opened) << "the league item did not open the save menu";
    EXPECT_EQ(w.mode_in_menu, league_mode);
    EXPECT_EQ(w.variants, (std::vector<int16_t>{3})) << "resume, with nothing to resume";
    EXPECT_EQ(w.messages, (std::vector<uint8_t>{13}));
    EXPECT_TRUE(w.menu_left);
    EXPECT_TRUE(w.back_at_title) << "the menu's exit 0 did not lead back to the title";
    EXPECT_EQ(w.title_cursor_back, league_item);
}

} // namespace
