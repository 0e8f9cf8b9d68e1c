// The player's way from the title to a practice drill, for the runs that play practice (match
// mode 4): at the title he moves the menu's cursor to the practice item and confirms; on the
// four-option menu that opens he moves down to the drill and confirms. Each press is chosen from
// the game's own state, read before the frame. The way out is his too: from the pause menu's
// quit page, answered yes.
#pragma once

#include <cstdint>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

#include "pause_menu.hpp"
#include "synthetic_image/practice_and_small_league.hpp"

namespace whole_game_practice_run {

inline constexpr uint16_t a_button = 0x8000, start_button = 0x1000, d_up = 0x0800, d_down = 0x0400, d_left = 0x0200;
inline constexpr uint8_t practice_mode = 4;
using namespace pause_menu;

inline uint32_t screen_step(uint8_t* rdram) {
    return recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
}

// The way to one drill, and what the player saw on it.
struct ToDrill {
    uint8_t drill = 0;
    uint16_t press = 0; // controller 0's buttons for the next frame
    int last_press_frame = -100;
    bool reached_title = false;
    bool options_opened = false, option_pressed = false, option_confirmed = false;
    uint8_t mode_at_options = 0xFF;

    // A new press every eighth frame sequence, held for one: each is a fresh press for the menus.
    void press_apart(int frame, uint16_t buttons) {
        if (frame - last_press_frame >= 8) {
            press = buttons;
            last_press_frame = frame;
        }
    }
    // The title's step the front end stands in: from the title's entry to its cursor's move.
    static bool at_title(uint8_t* rdram) {
        namespace sfn = us::frontend::shared::fn;
        const uint32_t step = screen_step(rdram);
        return step >= sfn::enter_title_screen.addr.vram && step <= sfn::move_title_cursor.addr.vram;
    }
    static bool on_title_menu(uint8_t* rdram) {
        return screen_step(rdram) == us::frontend::shared::fn::run_title_menu.addr.vram;
    }
    // Before a frame, until the drill is confirmed: sets `press` on the title's menu and on the
    // four-option menu (0 elsewhere). True while the player steers these screens alone (from the
    // title on, until the drill is confirmed).
    bool steer(uint8_t* rdram, int frame) {
        namespace s28 = us::screens::s28;
        press = 0;
        reached_title = reached_title || at_title(rdram);
        if (option_confirmed) {
            return false;
        }
        if (on_title_menu(rdram)) {
            const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
            const uint8_t item = synthetic_image::practice::practice_item;
            press_apart(frame, cursor == item ? a_button : cursor < item ? d_down : d_up);
        } else if (screen_step(rdram) == s28::fn::option_menu_frame.addr.vram) {
            if (!options_opened) {
                options_opened = true;
                mode_at_options = us::kernel::ram::match_mode(rdram);
            }
            const bool on_drill = static_cast<uint8_t>(s28::ram::option_page(rdram).get()) == drill;
            press_apart(frame, on_drill ? a_button : d_down);
            option_pressed = option_pressed || (on_drill && press == a_button);
        } else if (option_pressed) {
            option_confirmed = true;
        }
        return reached_title && !option_confirmed;
    }
};

// The press that takes a match frame's player out of the drill, one every fourth frame sequence:
// START to pause; on the menu up to its quit item and A; on the quit page left to yes and A; from
// the replay viewer START and from the camera page A, both back to the menu. 0 between presses.
// The drill's set pieces cannot be paused: unpaused, he also presses A three frame sequences out
// of every 40, which takes a set piece and lets play (and the pause) go on.
inline uint16_t quit_press(uint8_t* rdram, int frame) {
    namespace mram = us::match::ram;
    const bool paused = us::scene3d::ram::pause_flag(rdram) != 0;
    if (!paused && frame % 40 < 3) {
        return a_button;
    }
    if (frame % 4 != 0) {
        return 0;
    }
    if (!paused) {
        return start_button;
    }
    switch (mram::pause_page(rdram)) {
    case 0:
        return mram::menu_cursor(rdram) == quit_item ? a_button : d_up;
    case replay_page:
        return start_button;
    case camera_page:
        return a_button;
    case quit_page:
        return mram::pause_step(rdram) != 0 ? 0 : mram::quit_cursor(rdram) == answer_yes ? a_button : d_left;
    default:
        return 0;
    }
}

} // namespace whole_game_practice_run
