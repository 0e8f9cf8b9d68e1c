// Scene group R's eight-item menu in a run of the whole game on the synthetic image of release A,
// started the way the program starts it: at the title the player's controller script moves the
// menu's cursor to the title's sixth item and confirms. The item's exit loads scene group R and
// enters section 27's eight-item menu, whose cursor the script moves with the D-pad and B (to the
// first item) and whose confirmed item, remembered as the menu's last choice, leaves for the front
// end's restart, back to the title; the title's new session clears that choice, so a second visit
// starts on the first item again. Each press is chosen from the game's own state, read before the
// frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/eight_item_menu.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using whole_game_practice_run::ToDrill;
namespace wp = whole_game_practice_run;
namespace s27 = us::screens::s27;

constexpr int menu_frame_limit = 3000;
constexpr uint16_t b_button = 0x4000;
// Frames the run watches the title once it stands again after the second visit.
constexpr int frames_back_at_title = 30;

// The presses of each visit, one every eighth frame while the menu's step runs. The first visit:
// up from the first item wraps to the last, B goes back to the first, down to the second, up
// twice wraps to the last again, and A confirms it. The second visit moves down once and confirms.
const uint16_t first_visit[] = {wp::d_up, b_button, wp::d_down, wp::d_up, wp::d_up, wp::a_button};
const uint16_t second_visit[] = {wp::d_down, wp::a_button};

struct MenuRun {
    uint16_t press = 0;
    int last_press_frame = -100;
    bool reached_title = false;
    int visit = -1;       // the menu's visit under way (0, 1), -1 before the first
    bool on_menu = false; // the menu's step ran last frame
    size_t presses = 0;   // presses made in this visit
    // The cursor before each press of a visit, and after its last press once the menu is left.
    std::vector<int> cursors[2];
    int title_frames[2] = {-1, -1}; // the first frame on the title's menu after each visit
    // The menu's last choice in the first frame after the menu's step, and on the title after it.
    uint8_t last_choice_on_leaving[2] = {0xFF, 0xFF};
    uint8_t last_choice_at_title[2] = {0xFF, 0xFF};
};
MenuRun g_menu;

bool on_menu_step(uint8_t* rdram) {
    return wp::screen_step(rdram) == s27::fn::step_eight_item_menu.addr.vram;
}

void steer(uint8_t* rdram, int frame) {
    MenuRun& m = g_menu;
    m.press = 0;
    m.reached_title = m.reached_title || ToDrill::at_title(rdram);
    const bool on_menu = on_menu_step(rdram);
    if (on_menu && !m.on_menu) {
        m.visit++;
        m.presses = 0;
    }
    if (!on_menu && m.on_menu && m.visit >= 0 && m.visit < 2) {
        m.last_choice_on_leaving[m.visit] = s27::ram::menu8_last_choice(rdram);
    }
    m.on_menu = on_menu;
    if (ToDrill::on_title_menu(rdram)) {
        if (m.visit >= 0 && m.visit < 2 && m.title_frames[m.visit] < 0) {
            m.title_frames[m.visit] = frame;
            m.last_choice_at_title[m.visit] = s27::ram::menu8_last_choice(rdram);
        }
        if (m.visit < 1 && frame - m.last_press_frame >= 8) {
            const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
            constexpr uint8_t item = synthetic_image::eight_item_menu::menu_title_item;
            m.press = cursor == item ? wp::a_button : cursor < item ? wp::d_down : wp::d_up;
            m.last_press_frame = frame;
        }
        return;
    }
    if (!on_menu || m.visit < 0 || m.visit > 1) {
        return;
    }
    const uint16_t* presses = m.visit == 0 ? first_visit : second_visit;
    const size_t count = m.visit == 0 ? std::size(first_visit) : std::size(second_visit);
    if (m.presses < count && frame - m.last_press_frame >= 8) {
        m.cursors[m.visit].push_back(s27::ram::menu8_cursor(rdram));
        m.press = presses[m.presses++];
        m.last_press_frame = frame;
    }
}

void menu_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_menu.reached_title) {
        buttons = controller == 0 ? g_menu.press : 0;
    }
}

bool back_at_title_twice(uint8_t*) {
    return g_menu.title_frames[1] >= 0 && g_run->frame >= g_menu.title_frames[1] + frames_back_at_title;
}

std::string cursors_text(const std::vector<int>& cursors) {
    std::string text;
    for (const int c : cursors) {
        text += " " + std::to_string(c);
    }
    return text;
}

class WholeGameEightItemMenu : public WholeGameRun {};

// From the title's sixth item the eight-item menu stands with its cursor on its first item; up
// from the first item gives the last, B puts the cursor back on the first, down moves to the
// second, up twice wraps to the last, and A confirms it: the menu remembers the item, its exit's
// route restarts the front end and the title stands again, its new session clearing the
// remembered item. Taking the title's item again enters the menu on the first item; down and A
// there confirm the second item and lead back to the title once more.
TEST_F(WholeGameEightItemMenu, TheTitlesSixthItemEntersTheMenuWhoseConfirmedItemLeadsBackToTheTitleWhoseNewSessionClearsIt) {
    g_menu = {};
    GameRun run;
    run.stop_scene = synthetic_friendly_run::scene_match_world; // the front end's scene after its intro
    run.stop_when = back_at_title_twice;
    run.frame_limit = menu_frame_limit;
    run.before_frame = steer;
    run.extra_input = menu_input;
    start(run, image().build());

    const MenuRun& m = g_menu;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_GE(m.visit, 1) << "the menu was entered " << m.visit + 1 << " times; cursors:" << cursors_text(m.cursors[0])
                          << scenes_text(run);
    const std::vector<int> first_cursors = {0, 7, 0, 1, 0, 7};
    EXPECT_EQ(m.cursors[0], first_cursors) << "cursors:" << cursors_text(m.cursors[0]);
    const std::vector<int> second_cursors = {0, 1};
    EXPECT_EQ(m.cursors[1], second_cursors) << "cursors:" << cursors_text(m.cursors[1]);
    const uint8_t confirmed[2] = {7, 1};
    for (int visit = 0; visit < 2; visit++) {
        ASSERT_GE(m.title_frames[visit], 0) << "the title never stood after visit " << visit << scenes_text(run);
        EXPECT_EQ(m.last_choice_on_leaving[visit], confirmed[visit]) << "visit " << visit;
        EXPECT_EQ(m.last_choice_at_title[visit], 0) << "visit " << visit;
    }
    EXPECT_GE(run.frame.load(), m.title_frames[1] + frames_back_at_title) << "the run stopped early";
}

} // namespace
