// A player who plays a cup or a tournament from the title at random, for the soak: at the title he
// moves the menu's cursor to the competition's item and takes it; on the competition's own screens
// (the group standings, the title cards between its stages, the knockout round screens) he presses
// at random, a press drawn from A, B, the D-pad, L, Z, R and none every eighth frame sequence,
// until his draws are spent or a match of his has been played; from then on he settles each of
// his matches unplayed (B on the standings and the knockout round screens) and takes each card on
// (A). On the control choice he takes his match (A); the match and the screens around it are the
// soak's. Each press is chosen from the game's own state, read before the frame. The run is over
// once the title shows again after the competition's champion's card.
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

#include "synthetic_image/cup_knockout.hpp"
#include "synthetic_image/group_cup.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "whole_game_league_run.hpp"

namespace whole_game_cup_run {

inline constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400;
inline constexpr uint16_t d_left = 0x0200, d_right = 0x0100, l_button = 0x0020, r_button = 0x0010, z_button = 0x2000;

enum class Screen { other, title_menu, standings, card, knockout, control_choice, count };
inline const char* screen_name(Screen s) {
    static const char* const names[] = {"other", "title", "standings", "card", "knockout", "control-choice"};
    static_assert(std::size(names) == static_cast<size_t>(Screen::count));
    return names[static_cast<uint32_t>(s)];
}

// The screen the front end stands on: by its exit table from its loading on (so that nothing but
// this player's presses reaches it), and for a press by its frame step.
inline Screen screen_of(uint8_t* rdram) {
    namespace cup = synthetic_image::group_cup;
    namespace ko = synthetic_image::cup_knockout;
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    if (exits == synthetic_image::title::title_screen_exits) {
        return step == us::frontend::shared::fn::run_title_menu.addr.vram ? Screen::title_menu : Screen::other;
    }
    if (exits == cup::cup_standings_exits) {
        return Screen::standings;
    }
    if (exits == cup::second_stage_card_exits || exits == ko::knockout_card_exits || exits == ko::champion_card_exits) {
        return Screen::card;
    }
    for (const uint32_t table : ko::knockout_round_exits) {
        if (exits == table) {
            return Screen::knockout;
        }
    }
    return exits == synthetic_image::league_season::league_control_choice_exits ? Screen::control_choice : Screen::other;
}
// The screen's frames have begun: its frame step runs.
inline bool taking_presses(uint8_t* rdram, Screen s) {
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    switch (s) {
    case Screen::title_menu:
        return true;
    case Screen::standings:
        return step == us::screens::s39::fn::standings_frame_step.addr.vram;
    case Screen::card:
        return step == us::screens::s43::fn::title_card_frame_step.addr.vram;
    case Screen::knockout:
        return step == us::screens::s40::fn::knockout_frame_step.addr.vram;
    case Screen::control_choice:
        return true;
    default:
        return false;
    }
}

inline std::string knockout_problem(uint8_t* rdram, uint8_t mode);
inline std::string group_phase_problem(uint8_t* rdram);

struct RandomCup : whole_game_league_run::SpacedPresses {
    uint8_t item = 0, mode = 0;  // the title's item and the competition's match mode
    uint32_t random_presses = 0; // draws left for the competition's screens
    bool match_played = false;   // a match of his has been played: no more random presses
    bool steering = false; // on the title or a competition screen: his presses alone
    Screen screen = Screen::other;
    uint32_t presses_made = 0, cards = 0;
    bool took_item = false, champion_card = false, over = false;
    std::string group_problem;    // the group phase as the second stage's card found it
    std::string champion_problem; // the bracket as the champion's card found it
    std::string path; // the competition's screens in the order they were entered

    // Before a frame: sets `press`; `draw(k)` gives the k-th draw of the run's seed.
    template <class Draw>
    void steer(uint8_t* rdram, int frame, Draw draw) {
        press = 0;
        const Screen now = screen_of(rdram);
        const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
        if (now != screen) {
            screen = now;
            if (now != Screen::other) {
                path += std::string(path.empty() ? "" : ",") + screen_name(now);
            }
            if (now == Screen::card) {
                cards++;
                if (exits == synthetic_image::group_cup::second_stage_card_exits && group_problem.empty()) {
                    group_problem = group_phase_problem(rdram);
                }
                if (!champion_card && exits == synthetic_image::cup_knockout::champion_card_exits) {
                    champion_card = true;
                    champion_problem = knockout_problem(rdram, mode);
                }
            }
        }
        over = over || (champion_card && now == Screen::title_menu);
        steering = now != Screen::other;
        if (now == Screen::other || !taking_presses(rdram, now)) {
            return;
        }
        if (now == Screen::title_menu) {
            if (!took_item) {
                const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
                press_apart(frame, cursor == item ? a_button : cursor < item ? d_down : d_up);
                took_item = press == a_button;
            }
            return;
        }
        if (now == Screen::control_choice) {
            press_apart(frame, a_button);
            return;
        }
        if (random_presses == 0 || match_played) {
            press_apart(frame, now == Screen::card ? a_button : b_button);
            return;
        }
        if (frame - last_press_frame < 8) {
            return;
        }
        static constexpr uint16_t presses[] = {a_button, b_button, d_up,     d_down,   d_left,
                                               d_right,  l_button, z_button, r_button, 0};
        press_apart(frame, presses[draw(presses_made) % std::size(presses)]);
        presses_made++;
        random_presses--;
    }
};

// The knockout's matches as the bracket holds them once the final is settled: for each match of
// each round (the bracket rows' pairs: the cup's, or in match mode 7 the tournament's), both slots
// played, the score not level (the goals, or else the shoot-out goals, differ), and its winner in
// the slot the next row names, the final's in the champion's. Returns what is wrong, or nothing.
inline std::string knockout_problem(uint8_t* rdram, uint8_t mode) {
    namespace ko = synthetic_image::cup_knockout;
    const bool cup = mode == synthetic_image::group_cup::cup_mode;
    const uint32_t rounds = cup ? 3 : 4;
    const auto row = [cup](uint32_t k, uint32_t i) {
        return static_cast<uint32_t>(cup ? ko::knockout_rows[k][i] : ko::tournament_knockout_rows[k][i]);
    };
    const auto slot = [rdram](uint32_t s) { return recomp::load_u8(rdram, us::engine::ram::bracket_slots.addr + s); };
    const auto score = [rdram](uint32_t s, uint32_t k) { return recomp::load_u8(rdram, us::frontend::ram::slot_scores.addr + 2 * s + k); };
    for (uint32_t k = 0; k < rounds; k++) {
        const uint32_t matches = cup ? ko::knockout_round_matches[k] : ko::tournament_round_matches[k];
        for (uint32_t j = 0; j < matches; j++) {
            const uint32_t a = row(k, 2 * j), b = row(k, 2 * j + 1);
            const std::string match = "knockout round " + std::to_string(k) + " match " + std::to_string(j);
            if (score(a, 0) == 0xFF || score(b, 0) == 0xFF) {
                return match + " was not played";
            }
            if (score(a, 0) == score(b, 0) && score(a, 1) == score(b, 1)) {
                return match + " ended level, " + std::to_string(score(a, 0)) + "-" + std::to_string(score(b, 0));
            }
            const bool a_won = score(a, 0) > score(b, 0) || (score(a, 0) == score(b, 0) && score(a, 1) > score(b, 1));
            const uint32_t to = row(k + 1, j);
            if (slot(to) != slot(a_won ? a : b)) {
                return match + "'s winner (team record " + std::to_string(slot(a_won ? a : b)) + ") is not in slot " +
                       std::to_string(to);
            }
        }
    }
    return {};
}

// Each team's results after the group phase: six matches each, and the goals for and against over
// the 48 teams agree. Returns what is wrong, or nothing.
inline std::string group_phase_problem(uint8_t* rdram) {
    uint32_t goals_for = 0, goals_against = 0;
    for (uint32_t t = 0; t < synthetic_image::group_cup::group_teams; t++) {
        const uint32_t e = us::ram::competition_team_records.address_of(t);
        const uint32_t played = uint32_t{recomp::load_u8(rdram, e + 0x19A)} + recomp::load_u8(rdram, e + 0x19C) +
                                recomp::load_u8(rdram, e + 0x19D);
        if (played != synthetic_image::group_cup::group_rounds) {
            return "team record " + std::to_string(t) + " has " + std::to_string(played) + " results after the group phase";
        }
        goals_for += recomp::load_u16(rdram, e + 0x19E);
        goals_against += recomp::load_u16(rdram, e + 0x1A0);
    }
    if (goals_for != goals_against) {
        return "the goals for (" + std::to_string(goals_for) + ") and against (" + std::to_string(goals_against) + ") differ";
    }
    return {};
}

} // namespace whole_game_cup_run
