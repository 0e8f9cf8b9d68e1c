// A player who plays a league round from the title at random, for the soak: at the title he moves
// the menu's cursor to the league item and takes it; on the league's own screens (the resume
// menu, the competition set-up with the league's size, the draw choice, the standings, the round's fixtures, the last round's results, the store
// menu, the control choice) he presses at random, a press drawn from A, B, the D-pad and none
// every eighth frame sequence, until his draws are spent; from then on he takes each screen
// forward: A, and on the save menu's questions its first option. The match and the screens around
// it are the soak's. Each press is chosen from the game's own state, read before the frame. The
// round is settled once the standings show again after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"

#include "synthetic_image/competition_save_menu.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace whole_game_league_run {

inline constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400;
inline constexpr uint16_t d_left = 0x0200, d_right = 0x0100;
inline constexpr uint8_t league_item = 1, league_mode = 6;
// The league's teams (16 or 32, as the competition set-up chose).
inline uint32_t league_teams(uint8_t* rdram) { return recomp::load_u8(rdram, us::ram::competition_block + 0x0A); }

enum class Screen {
    other,
    title_menu,
    resume_menu,
    competition_setup,
    draw_choice,
    standings,
    fixtures,
    results,
    store_menu,
    control_choice,
    count
};
inline const char* screen_name(Screen s) {
    static const char* const names[] = {"other",    "title",    "resume-menu", "competition-set-up", "draw-choice",
                                        "standings", "fixtures", "results",     "store-menu",         "control-choice"};
    static_assert(std::size(names) == static_cast<size_t>(Screen::count));
    return names[static_cast<uint32_t>(s)];
}

// The screen the front end stands on, by its frame step (and for the menus that share one, by the
// exit table they were entered with).
inline Screen screen_of(uint8_t* rdram) {
    namespace ls = synthetic_image::league_season;
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    if (exits == synthetic_image::title::title_screen_exits) {
        return step == us::frontend::shared::fn::run_title_menu.addr.vram ? Screen::title_menu : Screen::other;
    }
    if (step == us::screens::s40::fn::save_menu_frame_step.addr.vram) {
        return exits == synthetic_image::competition_save_menu::league_resume_menu_exits ? Screen::resume_menu
               : exits == ls::league_store_menu_exits                                    ? Screen::store_menu
                                                                                         : Screen::other;
    }
    if (step == us::screens::s44::fn::comp_setup_frame.addr.vram) {
        return Screen::competition_setup;
    }
    if (step == us::screens::s38::fn::draw_choice_frame_step.addr.vram) {
        return Screen::draw_choice;
    }
    if (step == us::screens::s39::fn::standings_frame_step.addr.vram) {
        return Screen::standings;
    }
    if (step == us::screens::s38::fn::fixtures_frame_step.addr.vram) {
        return Screen::fixtures;
    }
    if (step == us::screens::s38::fn::results_frame_step.addr.vram) {
        return Screen::results;
    }
    return exits == ls::league_control_choice_exits ? Screen::control_choice : Screen::other;
}

// A menu player's presses, a new one at most every eighth frame sequence, held for one: each is a
// fresh press for the menus.
struct SpacedPresses {
    uint16_t press = 0; // controller 0's buttons for the next frame
    int last_press_frame = -100;
    void press_apart(int frame, uint16_t buttons) {
        if (frame - last_press_frame >= 8) {
            press = buttons;
            last_press_frame = frame;
        }
    }
};

struct RandomLeague : SpacedPresses {
    uint64_t seed = 0;
    uint32_t random_presses = 0; // draws left for the league's screens
    bool steering = false; // on the title or a league screen: his presses alone
    Screen screen = Screen::other;
    uint32_t title_visits = 0, presses_made = 0;
    uint32_t visits[static_cast<size_t>(Screen::count)] = {};
    bool round_played = false; // the league's round counter has moved past the first round
    bool round_settled = false; // and the standings show again after it
    std::string path;          // the league screens in the order they were entered

    // Before a frame: sets `press`; `draw(k)` gives the k-th draw of the run's seed.
    template <class Draw>
    void steer(uint8_t* rdram, int frame, Draw draw) {
        press = 0;
        const Screen now = screen_of(rdram);
        if (now != screen) {
            screen = now;
            if (now != Screen::other) {
                visits[static_cast<uint32_t>(now)]++;
                title_visits += now == Screen::title_menu ? 1 : 0;
                path += std::string(path.empty() ? "" : ",") + screen_name(now);
            }
        }
        const int8_t round = static_cast<int8_t>(recomp::load_u8(rdram, us::ram::competition_block + 0x01));
        round_played = round_played || (us::kernel::ram::match_mode(rdram) == league_mode && round >= 1);
        round_settled = round_settled || (round_played && now == Screen::standings);
        steering = now != Screen::other;
        switch (now) {
        case Screen::other:
            return;
        case Screen::title_menu: {
            const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
            press_apart(frame, cursor == league_item ? a_button : cursor < league_item ? d_down : d_up);
            return;
        }
        default:
            break;
        }
        if (random_presses == 0 && (now == Screen::resume_menu || now == Screen::store_menu)) {
            // Forward on the save menu is its first option: a question (every phase but the list)
            // that stands on its second (a store over a stored league) is first turned to the first.
            constexpr int16_t list_phase = 1;
            const bool question = us::frontend::ram::fe_stage(rdram) != list_phase;
            press_apart(frame, question && us::gfx2d::ram::choice_selection(rdram) != 0 ? d_left : a_button);
            return;
        }
        if (random_presses == 0) {
            press_apart(frame, a_button);
            return;
        }
        if (frame - last_press_frame < 8) {
            return;
        }
        static constexpr uint16_t presses[] = {a_button, b_button, d_up, d_down, d_left, d_right, 0};
        press_apart(frame, presses[draw(presses_made) % std::size(presses)]);
        presses_made++;
        random_presses--;
    }
};

// Each team's results after the rounds played: wins, draws and losses, goals for and against.
// A team's counters: wins, losses and one-point results (draws and shoot-out wins), their sum,
// the goals, and its shoot-out goals of the first round.
struct TeamResults {
    uint32_t wins = 0, losses = 0, draws = 0, played = 0, goals_for = 0, goals_against = 0, first_round_shootout_goals = 0;
};
inline TeamResults team_results(uint8_t* rdram, uint32_t entry) {
    const uint32_t e = us::ram::competition_team_records.address_of(entry);
    TeamResults t;
    t.wins = recomp::load_u8(rdram, e + 0x19A);
    t.losses = recomp::load_u8(rdram, e + 0x19C);
    t.draws = recomp::load_u8(rdram, e + 0x19D);
    t.played = t.wins + t.losses + t.draws;
    t.first_round_shootout_goals = recomp::load_u8(rdram, e + 0xE2);
    t.goals_for = recomp::load_u16(rdram, e + 0x19E);
    t.goals_against = recomp::load_u16(rdram, e + 0x1A0);
    return t;
}
// The competition team index of each side of the league match.
inline uint8_t side_entry(uint8_t* rdram, uint32_t side) {
    return recomp::load_u8(rdram, us::ram::competition_block + 0x14 + side);
}

} // namespace whole_game_league_run
