// A player who plays a round of the small league from the title at random, for the soak: at the
// title he moves the menu's cursor to the fifth item and takes it, and on the three-way mode choice
// he takes the small league; on the league's own screens (the competition set-up, the team choice,
// the round's fixtures, the final standings) he presses at random, a press drawn from those the
// screen's handlers take every eighth frame sequence, until his draws are spent; from then on he
// takes each screen forward with A. The match and the screens around it are the soak's. Each
// press is chosen from the game's own state, read before the frame. The round is settled once the
// league's progress has moved on to the next round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"

#include "synthetic_image/practice_and_small_league.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace whole_game_small_league_run {

inline constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400;
inline constexpr uint16_t d_left = 0x0200, d_right = 0x0100, l_button = 0x0020, r_button = 0x0010, z_button = 0x2000;

enum class Screen { other, title, title_menu, mode_choice, competition_setup, team_choice, fixtures, standings, count };
inline const char* screen_name(Screen s) {
    static const char* const names[] = {"other",       "title-entry", "title",    "mode-choice", "competition-set-up",
                                        "team-choice", "fixtures",    "standings"};
    static_assert(std::size(names) == static_cast<size_t>(Screen::count));
    return names[static_cast<uint32_t>(s)];
}

// The screen the front end stands on, by its frame step; the title's entry and exit by the exit
// table its steps run with.
inline Screen screen_of(uint8_t* rdram) {
    namespace s44 = us::screens::s44;
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    return step == us::frontend::shared::fn::run_title_menu.addr.vram          ? Screen::title_menu
           : exits == synthetic_image::title::title_screen_exits               ? Screen::title
           : step == us::frontend::shared::fn::run_mode_choice_screen.addr.vram ? Screen::mode_choice
           : step == s44::fn::comp_setup_frame.addr.vram                       ? Screen::competition_setup
           : step == s44::fn::run_team_screen_frame.addr.vram                  ? Screen::team_choice
           : step == s44::fn::fixture_screen_frame.addr.vram                   ? Screen::fixtures
           : step == us::screens::s39::fn::standings_frame_step.addr.vram      ? Screen::standings
                                                                               : Screen::other;
}

inline constexpr uint16_t c_up = 0x0008, c_down = 0x0004, start_button = 0x1000;

// The presses each screen's handlers take (the image's handler tables), none among them: on the
// team choice also the kit toggle (R), the arrows (C-up, C-down) and the random pick (Start).
inline constexpr uint16_t setup_presses[] = {a_button, b_button, d_up, d_down, d_left, d_right, 0};
inline constexpr uint16_t team_choice_presses[] = {a_button, b_button, d_up,     d_down, d_left,       d_right, l_button,
                                                   z_button, r_button, c_up, c_down, start_button, 0};
inline constexpr uint16_t fixtures_presses[] = {a_button, b_button, d_up, d_down, d_left, d_right, l_button, r_button, 0};

struct RandomSmallLeague {
    uint32_t random_presses = 0; // draws left for the league's screens
    uint16_t press = 0;          // controller 0's buttons for the next frame
    int last_press_frame = -100;
    bool steering = false; // on the title or a league screen: his presses alone
    Screen screen = Screen::other;
    int screen_since = 0; // the frame the front end came to the screen
    static constexpr int title_settle_frames = 16;
    uint32_t presses_made = 0;
    bool round_settled = false; // the league's round counter has moved past the first round
    std::string path;           // the league's screens in the order they were entered

    void press_apart(int frame, uint16_t buttons) {
        if (frame - last_press_frame >= 8) {
            press = buttons;
            last_press_frame = frame;
        }
    }
    template <size_t N>
    void random_press(int frame, const uint16_t (&presses)[N], uint64_t drawn) {
        if (frame - last_press_frame < 8) {
            return;
        }
        press_apart(frame, presses[drawn % N]);
        presses_made++;
        random_presses--;
    }
    // Before a frame: sets `press`; `draw(k)` gives the k-th draw of the run's seed.
    template <class Draw>
    void steer(uint8_t* rdram, int frame, Draw draw) {
        namespace sl = synthetic_image::small_league;
        press = 0;
        const Screen now = screen_of(rdram);
        if (now != screen) {
            screen = now;
            screen_since = frame;
            if (now != Screen::other) {
                path += std::string(path.empty() ? "" : ",") + screen_name(now);
            }
        }
        const int8_t round = static_cast<int8_t>(recomp::load_u8(rdram, us::ram::competition_block + 0x01));
        // The progress moves the round on only once every match of the round is decided.
        round_settled = round_settled || (us::kernel::ram::match_mode(rdram) == sl::small_league_mode && round >= 1);
        steering = now != Screen::other;
        switch (now) {
        case Screen::other:
        case Screen::title: // his presses alone, none until the menu takes them
            return;
        case Screen::title_menu: {
            // The menu's cursor goes to the item of the last match mode in its first frames: he
            // takes the item once the cursor has stood a while.
            const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
            const bool settled = frame - screen_since >= title_settle_frames;
            press_apart(frame, cursor != sl::mode_choice_item ? (cursor < sl::mode_choice_item ? d_down : d_up)
                               : settled                      ? a_button
                                                              : 0);
            return;
        }
        case Screen::mode_choice: {
            const uint8_t cursor = us::frontend::shared::ram::mode_choice_cursor(rdram);
            press_apart(frame, cursor == sl::small_league_choice ? a_button : d_down);
            return;
        }
        default:
            break;
        }
        if (random_presses == 0) {
            press_apart(frame, a_button);
            return;
        }
        const uint64_t drawn = draw(presses_made);
        switch (now) {
        case Screen::team_choice:
            random_press(frame, team_choice_presses, drawn);
            break;
        case Screen::fixtures:
            random_press(frame, fixtures_presses, drawn);
            break;
        default:
            random_press(frame, setup_presses, drawn);
            break;
        }
    }
};

} // namespace whole_game_small_league_run
