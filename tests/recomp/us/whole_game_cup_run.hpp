// A player who plays a cup or a tournament from the title at random, for the soak: at the title he
// moves the menu's cursor to the competition's item and takes it; on the competition's own screens
// (the group standings, the title cards between its stages, the knockout round screens) he presses
// at random, a press drawn from A, B, the D-pad, L, Z, R and none every eighth frame sequence,
// until his draws are spent or a match of his has been played; from then on he settles each of
// his matches unplayed (B on the standings and the knockout round screens) and takes each card on
// (A); from his settlement `lose_from` on (1 his first; 0 never) he holds B on both controllers
// until the settlement has read it, which settles his match as a loss, so that he may be knocked
// out in the groups, the second stage or the knockout. On the control choice he takes his match (A); the match and the screens around it are the
// soak's. The cup's resume menu (nothing to resume) he leaves with A, and the tournament's two-way
// choice with A on its first item (a new tournament); the store menu between
// knockout rounds he answers without storing (the opening question's second option, then the
// closing question's first: on to the next round), but at its visit `store_at` (1 the first; 0
// never) he stores the competition and, once the store menu is back at its closing question after
// the pak write, leaves for the title by its second option; there he takes the competition's item
// again and resumes it (on the tournament's choice its second item, on the resume menu A), and
// the competition as its next knockout round screen shows it must be the one stored. The model
// screen a team knocked out sees he leaves with A. Each press is chosen from the game's own state,
// read before the frame. The run is over once the title shows again after the competition's
// champion's card, or after the model screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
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

enum class Screen { other, title_menu, standings, card, knockout, control_choice, resume_menu, store_menu, model, choice, count };
inline const char* screen_name(Screen s) {
    static const char* const names[] = {"other",          "title",       "standings",  "card",  "knockout",
                                        "control-choice", "resume-menu", "store-menu", "model", "choice"};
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
    if (exits == cup::cup_resume_menu_exits || exits == cup::tournament_resume_menu_exits) {
        return Screen::resume_menu;
    }
    if (exits == cup::tournament_choice_exits) {
        return Screen::choice;
    }
    if (exits == ko::checked_store_menu_exits) {
        return Screen::store_menu;
    }
    if (exits == ko::model_screen_exits) {
        return Screen::model;
    }
    return exits == synthetic_image::league_season::league_control_choice_exits ? Screen::control_choice : Screen::other;
}

// The press that answers the competition save menu's store variant by the message it shows: with
// `store` the opening question's first option, the list's entry and the confirmation's first
// option store the competition; without, the opening question's second option goes to the closing
// question; there the first option (`go_on`) leaves by exit 1, the second by exit 2. Left and right
// move the two-way choice.
inline uint16_t store_menu_press(uint8_t* rdram, bool store, bool go_on) {
    const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
    int16_t wanted;
    switch (message) {
    case 4: // the opening question
        wanted = store ? 0 : 1;
        break;
    case 5: // the list
        return a_button;
    case 6: // the confirmation
    case 7:
        wanted = 0;
        break;
    case 9: // the closing question
        wanted = go_on ? 0 : 1;
        break;
    default:
        return 0;
    }
    const int16_t choice = us::gfx2d::ram::choice_selection(rdram);
    return choice < wanted ? d_right : choice > wanted ? d_left : a_button;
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
    case Screen::resume_menu:
    case Screen::store_menu:
        return step == us::screens::s40::fn::save_menu_frame_step.addr.vram;
    case Screen::model:
        return step == us::screens::s43::fn::model_screen_frame_step.addr.vram;
    case Screen::choice:
        return step == us::gfx2d::fn::choice_screen_input.addr.vram;
    default:
        return false;
    }
}

inline std::string knockout_problem(uint8_t* rdram, uint8_t mode);
// The knockout as it stands: the stage, the round, the bracket slots and their scores.
inline std::vector<uint8_t> knockout_state(uint8_t* rdram) {
    std::vector<uint8_t> state = {recomp::load_u8(rdram, us::ram::competition_block), recomp::load_u8(rdram, us::ram::competition_block + 1)};
    for (uint32_t i = 0; i < 64; i++) {
        state.push_back(recomp::load_u8(rdram, us::engine::ram::bracket_slots.addr + i));
    }
    for (uint32_t i = 0; i < 128; i++) {
        state.push_back(recomp::load_u8(rdram, us::frontend::ram::slot_scores.addr + i));
    }
    return state;
}
inline std::string group_phase_problem(uint8_t* rdram);
inline std::string knocked_out_problem(uint8_t* rdram, uint8_t mode);

struct RandomCup : whole_game_league_run::SpacedPresses {
    uint8_t item = 0, mode = 0;  // the title's item and the competition's match mode
    uint32_t random_presses = 0; // draws left for the competition's screens
    bool match_played = false;   // a match of his has been played: no more random presses
    uint32_t lose_from = 0;      // his settlements from this one on (1 the first) are losses; 0 none
    uint32_t settlements = 0;    // the matches he has settled with B
    bool holding_b = false;      // B held for a lost settlement while its screen stands
    bool steering = false; // on the title or a competition screen: his presses alone
    Screen screen = Screen::other;
    uint32_t presses_made = 0, cards = 0;
    bool took_item = false, champion_card = false, model_screen = false, over = false;
    std::string group_problem;    // the group phase as the second stage's card found it
    std::string champion_problem; // the bracket as the champion's card found it
    std::string knocked_out_problem; // the bracket as the model screen found it
    uint32_t store_at = 0, store_visits = 0; // the store menu's visit that stores (0 none), and the visits so far
    bool resuming = false, resumed = false; // on the way back into the stored competition, and back in it
    std::vector<uint8_t> stored;            // the competition as the storing visit found it (`knockout_state`)
    std::string resume_problem;             // the resumed competition as its knockout round screen showed it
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
            if (now == Screen::model && !model_screen) {
                model_screen = true;
                knocked_out_problem = whole_game_cup_run::knocked_out_problem(rdram, mode);
            }
            if (now == Screen::store_menu) {
                store_visits++;
                if (store_visits == store_at) {
                    stored = knockout_state(rdram);
                }
            }
            if (now == Screen::knockout && resuming) {
                resuming = false;
                resumed = true;
                if (knockout_state(rdram) != stored) {
                    resume_problem = "the resumed competition's stage, round, bracket slots or scores differ from the stored ones";
                }
            }
        }
        over = over || ((champion_card || model_screen) && now == Screen::title_menu);
        steering = now != Screen::other;
        if (holding_b) {
            holding_b = now == Screen::standings || now == Screen::knockout;
            if (holding_b) {
                press = b_button;
                return;
            }
        }
        if (now == Screen::other || !taking_presses(rdram, now)) {
            return;
        }
        if (now == Screen::title_menu) {
            if (store_at != 0 && store_visits == store_at + 1 && !resuming && !resumed) {
                resuming = true; // back from the store: the item again, to resume the competition
                took_item = false;
            }
            if (!took_item) {
                const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
                press_apart(frame, cursor == item ? a_button : cursor < item ? d_down : d_up);
                took_item = press == a_button;
            }
            return;
        }
        if (now == Screen::choice) {
            const bool second = resuming && us::gfx2d::ram::choice_selection(rdram) == 0;
            press_apart(frame, second ? d_down : a_button);
            return;
        }
        if (now == Screen::control_choice || now == Screen::resume_menu || now == Screen::model) {
            press_apart(frame, a_button);
            return;
        }
        if (now == Screen::store_menu) {
            press_apart(frame, store_menu_press(rdram, store_visits == store_at, store_visits != store_at + 1 || store_at == 0));
            return;
        }
        if (random_presses == 0 || match_played) {
            press_apart(frame, now == Screen::card ? a_button : b_button);
            if (press == b_button) {
                settlements++;
                holding_b = lose_from != 0 && settlements >= lose_from;
            }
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

// The user's team out once the model screen shows in the knockout (its stage 13 or later): in
// none of the slots of the round the header has moved on to (the cup's or in match mode 7 the
// tournament's slot ranges). Returns what is wrong, or nothing.
inline std::string knocked_out_problem(uint8_t* rdram, uint8_t mode) {
    namespace ko = synthetic_image::cup_knockout;
    const auto stage = static_cast<int8_t>(recomp::load_u8(rdram, us::ram::competition_block));
    if (stage <= static_cast<int8_t>(ko::knockout_set_up)) {
        return {}; // out after the second stage: the knockout's card found no user's team
    }
    const bool cup = mode == synthetic_image::group_cup::cup_mode;
    const auto round = static_cast<uint32_t>(recomp::load_u8(rdram, us::ram::competition_block + 1));
    const uint32_t rounds = cup ? std::size(ko::knockout_round_slots) : std::size(ko::tournament_round_slots);
    if (round >= rounds) {
        return "the model screen after the knockout's last round (round " + std::to_string(round) + ")";
    }
    const uint32_t first = cup ? ko::knockout_round_first_slot[round] : ko::tournament_round_first_slot[round];
    const uint32_t count = cup ? ko::knockout_round_slots[round] : ko::tournament_round_slots[round];
    const uint8_t user = recomp::load_u8(rdram, us::ram::participant_records.address_of(0));
    for (uint32_t k = first; k < first + count; k++) {
        if (recomp::load_u8(rdram, us::engine::ram::bracket_slots.addr + k) == user) {
            return "the model screen with the user's team in slot " + std::to_string(k) + " of round " + std::to_string(round);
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
