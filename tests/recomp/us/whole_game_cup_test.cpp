// The cup of match mode 13 and the tournament of match mode 7 in one run of the whole game each on
// the synthetic image of release A: the player's controller script moves the title's cursor to the
// competition's item and takes it, the progress clears its records and sets it up (its 48 teams
// drawn into twelve groups of four from its pots, the first round's group fixtures made), and the
// group standings show. Played on,
// the group standings lead to the user's group match, played to its end on the friendly's script,
// whose result settles the round: the other 23 matches of the round by the simulation, and the
// group standings show again. Each press is chosen from the game's state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <utility>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/save_image.hpp"

#include "games_note_on_pak.hpp"
#include "restart_taker.hpp"
#include "support/crc32_msb_first.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/cup_knockout.hpp"
#include "synthetic_image/group_cup.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "whole_game_competition_round.hpp"
#include "whole_game_cup_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace cup = synthetic_image::group_cup;
namespace knockout = synthetic_image::cup_knockout;

constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_down = 0x0400;
// A competition of the title with a group phase: its item and match mode, and the pots of its draw
// (the team ids of each, in order) with the pots each group's four teams come from.
struct Competition {
    const char* name;
    uint8_t item, mode;
    std::vector<std::vector<uint8_t>> pots;
    std::vector<std::vector<int>> group_pots; // by group, the number of its teams from each pot
};
void PrintTo(const Competition& c, std::ostream* os) { *os << c.name; }
std::vector<uint8_t> pot_teams(uint8_t (*team)(uint32_t, uint32_t), uint32_t pot, uint32_t entries) {
    std::vector<uint8_t> ids;
    for (uint32_t k = 0; k < entries; k++) {
        ids.push_back(team(pot, k));
    }
    return ids;
}
// The cup's draw: a team of pot 1 at each group's head, one of pot 2 and two of pot 3 beside it.
Competition the_cup() {
    return {"Cup", 3, cup::cup_mode, {pot_teams(cup::pot_team, 0, 12), pot_teams(cup::pot_team, 1, 12), pot_teams(cup::pot_team, 2, 27)},
            std::vector<std::vector<int>>(cup::groups, {1, 1, 2})};
}
// The tournament's draw: groups 0 to 3 a team of pot 1 and three of pot 2, group 4 a team of pot 1
// and pot 3's three, groups 5 and 6 pot 4's teams, group 7 pot 5's, groups 8 and 9 pot 6's, groups
// 10 and 11 pot 7's.
Competition the_tournament() {
    Competition c{"Tournament", 2, cup::tournament_mode, {}, {}};
    for (uint32_t p = 0; p < std::size(cup::tournament_pot_entries); p++) {
        c.pots.push_back(pot_teams(cup::tournament_pot_team, p, cup::tournament_pot_entries[p]));
    }
    const auto from = [](std::initializer_list<std::pair<int, int>> counts) {
        std::vector<int> v(std::size(cup::tournament_pot_entries), 0);
        for (const auto& [pot, n] : counts) {
            v[static_cast<size_t>(pot)] = n;
        }
        return v;
    };
    for (uint32_t g = 0; g < cup::groups; g++) {
        c.group_pots.push_back(g < 4 ? from({{0, 1}, {1, 3}}) : g == 4 ? from({{0, 1}, {2, 3}}) : g < 7 ? from({{3, 4}})
                               : g == 7 ? from({{4, 4}}) : g < 10 ? from({{5, 4}}) : from({{6, 4}}));
    }
    return c;
}
constexpr uint32_t teams = cup::group_teams, group_size = cup::teams_per_group, pairs = teams / 2;
constexpr uint32_t bracket_slots = us::engine::ram::bracket_slots.addr;

// The cup as the group standings show it, read on their first frame.
struct Table {
    uint8_t mode = 0xFF;
    int8_t stage = -1, round = -1, team_count = -1;
    uint8_t user_team = 0xFF;
    std::vector<int8_t> team_ids; // competition team records 0-47
    std::vector<uint8_t> pairs;   // the round's pairs, 48 bytes
    std::vector<whole_game_competition_round::Counters> counters;
    std::vector<std::vector<uint8_t>> round_goals; // by team, its goals in each group round
    std::vector<uint8_t> order;                    // the standings order, group after group
};
void read_table(uint8_t* rdram, Table& t) {
    const uint32_t h = us::ram::competition_block;
    t.mode = us::kernel::ram::match_mode(rdram);
    t.stage = static_cast<int8_t>(recomp::load_u8(rdram, h + 0x00));
    t.round = static_cast<int8_t>(recomp::load_u8(rdram, h + 0x01));
    t.team_count = static_cast<int8_t>(recomp::load_u8(rdram, h + 0x0A));
    t.user_team = recomp::load_u8(rdram, us::ram::team_records.address_of(0));
    for (uint32_t i = 0; i < teams; i++) {
        const uint32_t e = us::ram::competition_team_records.address_of(i);
        t.team_ids.push_back(static_cast<int8_t>(recomp::load_u8(rdram, e)));
        t.pairs.push_back(recomp::load_u8(rdram, us::ram::round_pairs + i));
        t.counters.push_back(whole_game_competition_round::read_counters(rdram, i));
        std::vector<uint8_t>& goals = t.round_goals.emplace_back();
        for (uint32_t r = 0; r < cup::group_rounds; r++) {
            goals.push_back(recomp::load_u8(rdram, e + 0xE1 + 3 * r));
        }
        t.order.push_back(recomp::load_u8(rdram, us::engine::ram::standings_order.addr + i));
    }
}

struct Walk {
    uint16_t press = 0, pressed_last = 0;
    uint8_t item = 0xFF;
    bool steering = false, took_cup_item = false, throw_in_press = false;
    int rounds = 0;        // rounds to go through from the first group standings
    int played_rounds = 0; // of them, the first ones played: the others the user skips (B)
    std::vector<Table> tables;
    std::vector<Table> cards; // the competition as each title card between its stages shows it
    std::vector<uint8_t> slots; // the bracket slots when the last standings showed
    // The knockout: the competition and its bracket slots as each knockout round screen showed
    // them on its first frame, and the bracket slots when the last title card showed.
    std::vector<Table> knockout_screens;
    std::vector<std::vector<uint8_t>> knockout_slots, knockout_scores;
    std::vector<uint8_t> card_slots, card_scores;
    int knockout_played = 0; // of the knockout rounds, the first ones the user plays (A)
    int stop_at_knockout = 0; // the run stops once this many knockout round screens showed
    bool on_knockout_last = false, back_on_title = false;
    // From this many group standings shown on, the user's matches are settled unplayed as losses:
    // B is held from the standings' press until the skip step has run (0: never).
    int lose_from_table = 0;
    bool holding_b = false, on_model_last = false;
    std::vector<Table> model_screens; // the competition as the model screen showed it, on its first frame
    std::vector<uint8_t> model_slots, model_scores; // and its bracket slots and their scores
    bool back_on_title_after_model = false;
    // The press that leaves the model screen once its model's motion is over, and the exit code
    // and the jingle byte as the screen last showed them (after that press's handler).
    uint16_t model_press = 0x8000;
    uint8_t model_exit_code = 0xFF, model_jingle = 0xFF;
    // From this knockout round screen shown on (1 the first), the user's matches are settled
    // unplayed as losses: B is held from the screen's press on (0: never).
    int lose_from_knockout = 0;
    // The store menu after each knockout round but the final: the messages of each visit. The store
    // is made at the visit `store_at_visit` (1 the first; 0 never); with `quit_after_store` the
    // closing question that follows the pak write is answered with its second option, for the
    // title, whose cup item is then taken again (its resume menu resumes the cup).
    std::vector<std::vector<uint8_t>> store_visits;
    int store_at_visit = 0;
    bool quit_after_store = false, on_store_last = false;
    Table stored; // the competition as the store visit's first frame showed it
    std::vector<uint8_t> stored_slots, stored_scores;
    // The cup's or the tournament's resume menu: the messages of each visit; the title's item is
    // taken `items` times.
    std::vector<std::vector<uint8_t>> resume_visits;
    bool on_resume_last = false;
    int items = 1, items_taken = 0;
    // The tournament's two-way choice: the item taken at each visit (0 the first, a new tournament;
    // 1 the second, its resume), and the item to take at the visit after a store's quit.
    std::vector<int16_t> choices;
    std::vector<int16_t> choice_plan; // when given, the item to take at each visit, the title's item again after each
    int choice_visits = 0;
    bool on_choice_last = false;
    bool on_standings_last = false, on_card_last = false, in_play_last = false;
    int matches = 0; // each start of play (a period's kick-off starts the clock again)
    int goals[2] = {-1, -1};
    uint8_t entry[2] = {0xFF, 0xFF}, period = 0, match_mode = 0xFF;
    uint8_t last_period = 0; // the latest period play ran in
    int shootout_frames = 0; // frames of the penalty scene
};
Walk g_walk;

// The bracket slots 0-63.
std::vector<uint8_t> read_slots(uint8_t* rdram) {
    std::vector<uint8_t> slots;
    for (uint32_t i = 0; i < 64; i++) {
        slots.push_back(recomp::load_u8(rdram, bracket_slots + i));
    }
    return slots;
}

// Each bracket slot's goals and shoot-out goals of its last match (0xFF before it).
std::vector<uint8_t> read_scores(uint8_t* rdram) {
    std::vector<uint8_t> scores;
    for (uint32_t i = 0; i < 128; i++) {
        scores.push_back(recomp::load_u8(rdram, us::frontend::ram::slot_scores.addr + i));
    }
    return scores;
}

void steer(uint8_t* rdram, int frame) {
    Walk& w = g_walk;
    w.press = 0;
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    const uint32_t entry = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const bool on_title = exits == synthetic_image::title::title_screen_exits;
    const bool on_standings = entry == us::screens::s39::fn::standings_frame_step.addr.vram;
    if (on_standings && !w.on_standings_last && w.holding_b) {
        w.holding_b = false;
        w.pressed_last = b_button; // let go for a frame, so that the next press is a new one
    }
    if (on_standings && !w.on_standings_last) {
        read_table(rdram, w.tables.emplace_back());
        w.slots.clear();
        for (uint32_t i = 0; i < 32; i++) {
            w.slots.push_back(recomp::load_u8(rdram, bracket_slots + i));
        }
    }
    w.on_standings_last = on_standings;
    const bool on_card = entry == us::screens::s43::fn::title_card_frame_step.addr.vram;
    if (on_card && !w.on_card_last) {
        read_table(rdram, w.cards.emplace_back());
        w.card_slots = read_slots(rdram);
        w.card_scores = read_scores(rdram);
    }
    const bool on_knockout = entry == us::screens::s40::fn::knockout_frame_step.addr.vram;
    if (on_knockout && !w.on_knockout_last) {
        read_table(rdram, w.knockout_screens.emplace_back());
        w.knockout_slots.push_back(read_slots(rdram));
        w.knockout_scores.push_back(read_scores(rdram));
    }
    w.on_knockout_last = on_knockout;
    const bool model_screen = exits == knockout::model_screen_exits;
    const bool on_model = entry == us::screens::s43::fn::model_screen_frame_step.addr.vram;
    if (model_screen && !w.on_model_last) {
        w.holding_b = false;
        read_table(rdram, w.model_screens.emplace_back());
        w.model_slots = read_slots(rdram);
        w.model_scores = read_scores(rdram);
    }
    w.on_model_last = model_screen;
    if (model_screen) {
        w.model_exit_code = us::engine::ram::exit_code(rdram);
        w.model_jingle = us::frontend::ram::sound_2306_playing(rdram);
    }
    const uint32_t save_menu_step = us::screens::s40::fn::save_menu_frame_step.addr.vram;
    const bool store_screen = exits == knockout::checked_store_menu_exits;
    const bool on_store = store_screen && entry == save_menu_step;
    if (store_screen && !w.on_store_last) {
        w.holding_b = false;
        w.store_visits.emplace_back();
    }
    w.on_store_last = store_screen;
    const bool resume_screen = exits == cup::cup_resume_menu_exits || exits == cup::tournament_resume_menu_exits;
    const bool on_resume = resume_screen && entry == save_menu_step;
    if (resume_screen && !w.on_resume_last) {
        w.resume_visits.emplace_back();
    }
    w.on_resume_last = resume_screen;
    const bool choice_screen = exits == cup::tournament_choice_exits;
    const bool on_choice = choice_screen && entry == us::gfx2d::fn::choice_screen_input.addr.vram;
    if (choice_screen && !w.on_choice_last) {
        w.choice_visits++;
    }
    w.on_choice_last = choice_screen;
    for (const auto& [on, visits] : {std::pair{on_store, &w.store_visits}, std::pair{on_resume, &w.resume_visits}}) {
        const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
        if (on && (visits->back().empty() || visits->back().back() != message)) {
            visits->back().push_back(message);
        }
    }
    const int store_visit = static_cast<int>(w.store_visits.size());
    if (on_store && store_visit == w.store_at_visit && w.store_visits.back().size() == 1) {
        w.stored = {};
        read_table(rdram, w.stored);
        w.stored_slots = read_slots(rdram);
        w.stored_scores = read_scores(rdram);
    }
    w.back_on_title_after_model = w.took_cup_item && on_title && !w.model_screens.empty();
    w.back_on_title = w.took_cup_item && on_title && !w.cards.empty() && w.cards.size() >= 3;
    w.on_card_last = on_card;
    const bool in_play = us::game_state(rdram, us::game_state_addr, "cup walk").scene_index(3) ==
                             synthetic_friendly_run::scene_match_frame &&
                         (unsigned)us::match::ram::clock_seconds_elapsed(rdram) > 0;
    if (in_play && !w.in_play_last) {
        w.matches++;
        w.match_mode = us::kernel::ram::match_mode(rdram);
    }
    w.in_play_last = in_play;
    if (us::game_state(rdram, us::game_state_addr, "cup walk").scene_index(3) == synthetic_image::prematch::scene_penalty_frame) {
        w.shootout_frames++;
    }
    if (in_play) {
        w.last_period = std::max(w.last_period, whole_game_competition_round::match_period(rdram));
        for (uint32_t side = 0; side < 2; side++) {
            w.goals[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side) + 0x0D);
            w.entry[side] = recomp::load_u8(rdram, us::ram::competition_block + 0x14 + side);
        }
        w.period = whole_game_competition_round::match_period(rdram);
    }
    // In the cup match side 0 is the user's: at his side's throw-in he throws with A.
    w.throw_in_press = restart_taker::throws_in(rdram, 0) && synthetic_friendly_run::in_press_window(frame);
    const bool more_rounds = static_cast<int>(w.tables.size()) <= w.rounds;
    // The walk holds the controller on the competition's own screens from their loading on (the
    // friendly's script presses nothing there), and presses once each has begun its frames.
    const bool standings_screen = exits == cup::cup_standings_exits;
    const bool knockout_screen = std::find(std::begin(knockout::knockout_round_exits), std::end(knockout::knockout_round_exits), exits) !=
                                 std::end(knockout::knockout_round_exits);
    const bool card_screen =
        exits == cup::second_stage_card_exits || exits == knockout::knockout_card_exits || exits == knockout::champion_card_exits;
    w.steering = on_title || card_screen || knockout_screen || model_screen || store_screen || resume_screen || choice_screen ||
                 (standings_screen && more_rounds);
    if (w.pressed_last != 0) { // each press is a new one: a frame without one between
        w.pressed_last = 0;
        return;
    }
    const bool title_menu = on_title && entry == us::frontend::shared::fn::run_title_menu.addr.vram;
    // The item again once the store's closing question has left for the title.
    const bool take_item = w.items_taken == 0 || (w.quit_after_store && store_visit > w.store_at_visit) ||
                           (!w.choice_plan.empty() && w.choice_visits == w.items_taken);
    if (title_menu && w.items_taken < w.items && take_item) {
        if (us::frontend::shared::ram::title_cursor(rdram) == w.item) {
            w.press = a_button;
            w.took_cup_item = true;
            w.items_taken++;
        } else {
            w.press = d_down;
        }
    } else if (on_choice) {
        // A new tournament, or its resume once a store has left for the title.
        const auto visit = static_cast<size_t>(w.choice_visits - 1);
        const int16_t wanted = visit < w.choice_plan.size()                              ? w.choice_plan[visit]
                               : w.quit_after_store && store_visit > w.store_at_visit ? int16_t{1}
                                                                                        : int16_t{0};
        const int16_t selection = us::gfx2d::ram::choice_selection(rdram);
        w.press = selection < wanted ? d_down : a_button;
        if (w.press == a_button && static_cast<int>(w.choices.size()) < w.choice_visits) {
            w.choices.push_back(selection);
        }
    } else if (on_resume) {
        w.press = a_button; // nothing to resume: a new cup; else the list, the entry, the confirmation
    } else if (on_store) {
        const bool quitting = w.quit_after_store && w.store_at_visit > 0 && store_visit == w.store_at_visit + 1;
        w.press = whole_game_cup_run::store_menu_press(rdram, store_visit == w.store_at_visit, !quitting);
    } else if (on_card) {
        w.press = a_button; // on to the next stage
    } else if (on_knockout) {
        // On to the user's knockout match, or its settlement unplayed.
        const int shown = static_cast<int>(w.knockout_screens.size());
        w.press = shown <= w.knockout_played ? a_button : b_button;
        w.holding_b = w.press == b_button && w.lose_from_knockout > 0 && shown >= w.lose_from_knockout;
    } else if (on_model) {
        w.press = w.model_press; // the model's motion is over: leave
    } else if (on_standings && more_rounds) {
        // On to the user's match, or its settlement unplayed.
        w.press = static_cast<int>(w.tables.size()) <= w.played_rounds ? a_button : b_button;
        w.holding_b = w.press == b_button && w.lose_from_table > 0 && static_cast<int>(w.tables.size()) >= w.lose_from_table;
    }
    w.pressed_last = w.press;
}
void walk_input(int controller, uint16_t& buttons, float&, float&) {
    if (g_walk.steering) { // the other controller presses nothing there
        buttons = controller == 0 ? g_walk.press : 0;
    }
    if (controller == 0 && g_walk.throw_in_press) {
        buttons |= a_button;
    }
    if (g_walk.holding_b) { // held on both controllers until the settlement has read it
        buttons = b_button;
    }
}
bool tables_shown(uint8_t*) { return static_cast<int>(g_walk.tables.size()) > g_walk.rounds; }
bool back_on_title(uint8_t*) { return g_walk.back_on_title; }
bool back_on_title_after_model(uint8_t*) { return g_walk.back_on_title_after_model; }
bool knockout_shown(uint8_t*) { return static_cast<int>(g_walk.knockout_screens.size()) >= g_walk.stop_at_knockout; }
bool knockout_or_model_shown(uint8_t* rdram) { return knockout_shown(rdram) || !g_walk.model_screens.empty(); }

// A run of the walk set up in `g_walk`, until `stop` holds.
class CompetitionWalk : public WholeGameRun {
protected:
    ::testing::AssertionResult walk(GameRun& run, bool (*stop)(uint8_t*), int frame_limit,
                                   void (*change)(support::RomBuilder&) = nullptr) {
        run.stop_scene = synthetic_friendly_run::scene_match_world;
        run.stop_when = stop;
        run.frame_limit = frame_limit;
        run.before_frame = steer;
        run.extra_input = walk_input;
        support::RomBuilder rom = image();
        if (change != nullptr) {
            change(rom);
        }
        start(run, rom.build());
        return whole_game_competition_round::ended_cleanly(run);
    }
};

class WholeGameCup : public CompetitionWalk, public ::testing::WithParamInterface<Competition> {
protected:
    ::testing::AssertionResult played(GameRun& run, int rounds, int frame_limit, int played_rounds = -1) {
        g_walk = {};
        g_walk.item = GetParam().item;
        g_walk.rounds = rounds;
        g_walk.played_rounds = played_rounds < 0 ? rounds : played_rounds;
        return walk(run, tables_shown, frame_limit);
    }
};

// Which of a competition's pots holds a team id, or -1.
int pot_of(const Competition& c, int8_t id) {
    for (size_t p = 0; p < c.pots.size(); p++) {
        if (std::find(c.pots[p].begin(), c.pots[p].end(), static_cast<uint8_t>(id)) != c.pots[p].end()) {
            return static_cast<int>(p);
        }
    }
    return -1;
}

// The competition's item starts it in its match mode; its draw fills twelve groups of four from the
// pots, each group's teams from the pots the draw gives it, 48 different teams, the user's team
// among them at the head of its group; the first round pairs the four of each group in two
// matches, the user's match first.
TEST_P(WholeGameCup, TheItemDrawsTwelveGroupsOfFourFromThePotsAndMakesTheFirstRoundsGroupFixtures) {
    const Competition& c = GetParam();
    GameRun run;
    ASSERT_TRUE(played(run, 0, 3000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.took_cup_item);
    ASSERT_EQ(w.tables.size(), 1u) << "the cup's group standings were not shown";
    const Table& t = w.tables[0];
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.stage, 2) << "set up, in the group phase";
    EXPECT_EQ(t.round, 0);
    EXPECT_EQ(t.team_count, static_cast<int8_t>(teams));
    const std::set<int8_t> drawn(t.team_ids.begin(), t.team_ids.end());
    EXPECT_EQ(drawn.size(), teams) << "a team drawn twice";
    const auto user = std::find(t.team_ids.begin(), t.team_ids.end(), static_cast<int8_t>(t.user_team));
    ASSERT_NE(user, t.team_ids.end()) << "the user's team is not in the cup";
    const uint32_t user_index = static_cast<uint32_t>(user - t.team_ids.begin());
    EXPECT_EQ(user_index % group_size, 0u) << "the user's team is not at the head of its group";
    for (uint32_t g = 0; g < cup::groups; g++) {
        SCOPED_TRACE("group " + std::to_string(g));
        std::vector<int> from(c.pots.size(), 0);
        for (uint32_t p = 0; p < group_size; p++) {
            const int pot = pot_of(c, t.team_ids[group_size * g + p]);
            ASSERT_GE(pot, 0) << "team " << int(t.team_ids[group_size * g + p]) << " is in no pot";
            from[static_cast<uint32_t>(pot)]++;
        }
        EXPECT_EQ(from, c.group_pots[g]) << "a group's teams by pot";
    }
    // The first round: two pairs per group, of its own four teams, by the first fixture row; the
    // user's pair first.
    std::multiset<std::pair<uint8_t, uint8_t>> expected, got;
    for (uint32_t g = 0; g < cup::groups; g++) {
        for (uint32_t j = 0; j < 2; j++) {
            expected.insert({static_cast<uint8_t>(group_size * g + cup::group_fixture_rows[0][2 * j]),
                             static_cast<uint8_t>(group_size * g + cup::group_fixture_rows[0][2 * j + 1])});
        }
    }
    for (uint32_t k = 0; k < pairs; k++) {
        got.insert({t.pairs[2 * k], t.pairs[2 * k + 1]});
    }
    EXPECT_EQ(got, expected) << "the round's pairs are not the groups' first fixtures";
    EXPECT_TRUE(t.pairs[0] == user_index || t.pairs[1] == user_index) << "the user's match is not the round's first";
}

// The first group round played: the user's match to its end, and the round's other 23 matches
// settled: every team of the cup has played once, its counters follow from its goals and its
// opponent's (a win after the regular periods is a settled draw's deciding goal, or the user's
// match beyond them), and the round is over.
TEST_P(WholeGameCup, TheUsersFirstGroupMatchPlayedToItsEndSettlesTheRoundsTwentyFourMatches) {
    const uint8_t mode = GetParam().mode;
    GameRun run;
    ASSERT_TRUE(played(run, 1, 25000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_GE(w.matches, 1) << "the user's group match did not start";
    EXPECT_EQ(w.match_mode, mode);
    ASSERT_EQ(w.tables.size(), 2u) << "the group standings did not show after the round (frame " << run.frame.load() << ")";
    const Table& before = w.tables[0];
    const Table& after = w.tables[1];
    EXPECT_EQ(after.mode, mode);
    EXPECT_EQ(after.round, 1);
    EXPECT_EQ(after.stage, 3) << "the group phase's second round";
    EXPECT_EQ(after.team_ids, before.team_ids);
    EXPECT_EQ(std::minmax(w.entry[0], w.entry[1]), std::minmax(before.pairs[0], before.pairs[1]));
    for (uint32_t side = 0; side < 2; side++) {
        ASSERT_LT(w.entry[side], teams);
        EXPECT_EQ(after.counters[w.entry[side]].first_round_goals, w.goals[side]) << "side " << side;
    }
    whole_game_competition_round::expect_first_round_pairs_counted(before.pairs, after.counters, w.period);
}

// The whole group phase with the user's matches settled unplayed: six rounds from the group
// standings' B, each with the user's match settled by the skip step with no button held (a clear
// win of the user's side) and the other 23 by the simulation. At its end each team has played six
// matches, two against each team of its group, once by each fixture row of the round; its counters
// add up its rounds' goals; the user's team has won all six and heads its group; the phase's last
// round leaves the stage at the group phase's last. The competition then shows its second stage's
// title card and seeds the second stage: its bracket slots (the cup's sixteen, the tournament's 32)
// are the group tables' places the seeding table names, and its first round pairs the slots of
// each of its groups (four, eight) by the first fixture row.
TEST_P(WholeGameCup, SixGroupRoundsWithTheUsersMatchesSettledUnplayedCompleteTheGroupPhase) {
    const bool is_cup = GetParam().mode == cup::cup_mode;
    GameRun run;
    ASSERT_TRUE(played(run, static_cast<int>(cup::group_rounds), 8000, 0));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    EXPECT_EQ(w.matches, 0) << "a match was played";
    ASSERT_EQ(w.tables.size(), cup::group_rounds + 1) << "the group standings did not show after each round (frame " << run.frame.load() << ")";
    const Table& first = w.tables.front();
    ASSERT_EQ(w.cards.size(), 1u) << "the second stage's title card";
    // The group phase as it ended, at the card.
    const Table& last = w.cards[0];
    for (uint32_t r = 1; r < cup::group_rounds; r++) {
        EXPECT_EQ(w.tables[r].round, static_cast<int8_t>(r));
    }
    EXPECT_EQ(last.round, static_cast<int8_t>(cup::group_rounds));
    // The card's go-to has set the second stage's set-up stage.
    EXPECT_EQ(last.stage, static_cast<int8_t>(cup::second_stage_set_up)) << "the stage";
    EXPECT_EQ(last.team_ids, first.team_ids);
    const auto user = std::find(first.team_ids.begin(), first.team_ids.end(), static_cast<int8_t>(first.user_team));
    ASSERT_NE(user, first.team_ids.end());
    const uint32_t user_index = static_cast<uint32_t>(user - first.team_ids.begin());
    for (uint32_t t = 0; t < teams; t++) {
        SCOPED_TRACE("team record " + std::to_string(t));
        const whole_game_competition_round::Counters& c = last.counters[t];
        uint32_t scored = 0, conceded = 0;
        for (uint32_t r = 0; r < cup::group_rounds; r++) {
            // The team's opponent of round r: its place's partner in the round's fixture row.
            const uint32_t group = t / group_size, place = t % group_size;
            const uint8_t* row = cup::group_fixture_rows[r];
            uint32_t opponent = 0;
            for (uint32_t j = 0; j < 4; j++) {
                if (row[j] == place) {
                    opponent = group_size * group + row[j ^ 1];
                }
            }
            scored += last.round_goals[t][r];
            conceded += last.round_goals[opponent][r];
        }
        EXPECT_EQ(c.wins + c.losses + c.draws, cup::group_rounds) << "six matches";
        EXPECT_EQ(c.goals_for, scored);
        EXPECT_EQ(c.goals_against, conceded);
    }
    EXPECT_EQ(last.counters[user_index].wins, cup::group_rounds) << "the user's side wins each match settled unplayed";
    EXPECT_EQ(last.order[group_size * (user_index / group_size)], user_index) << "the user's team does not head its group";
    const Table& second = w.tables.back();
    const uint32_t slot_count = is_cup ? 16 : 32;
    EXPECT_EQ(second.stage, static_cast<int8_t>(cup::second_stage_set_up + 1)) << "the second stage, set up";
    EXPECT_EQ(second.round, 0);
    EXPECT_EQ(second.team_count, static_cast<int8_t>(slot_count));
    EXPECT_EQ(second.team_ids, first.team_ids) << "the competition's teams";
    ASSERT_EQ(w.slots.size(), 32u);
    for (uint32_t i = 0; i < slot_count; i++) {
        const int8_t seed = is_cup ? cup::second_stage_seeds[i] : cup::tournament_second_stage_seed(i);
        EXPECT_EQ(w.slots[i], last.order[static_cast<uint32_t>(seed)]) << "slot " << i;
    }
    EXPECT_EQ(std::set<uint8_t>(w.slots.begin(), w.slots.begin() + slot_count).size(), slot_count) << "a team seeded twice";
    std::multiset<std::pair<uint8_t, uint8_t>> expected, got;
    for (uint32_t d = 0; d < slot_count / 4; d++) {
        for (uint32_t j = 0; j < 2; j++) {
            expected.insert({w.slots[4 * d + cup::second_stage_fixture_rows[0][2 * j]], w.slots[4 * d + cup::second_stage_fixture_rows[0][2 * j + 1]]});
        }
    }
    for (uint32_t k = 0; k < slot_count / 2; k++) {
        got.insert({second.pairs[2 * k], second.pairs[2 * k + 1]});
    }
    EXPECT_EQ(got, expected) << "the second stage's first round";
    for (uint32_t t = 0; t < teams; t++) {
        EXPECT_EQ(second.counters[t].wins + second.counters[t].losses + second.counters[t].draws, 0) << "team record " << t << " kept a result";
    }
}

// A competition's knockout as the image holds it: its rounds, bracket rows (pairs of slots, a
// round's row after the last naming the champion's slot), matches a round, seeding table (the
// slot of each second-stage group's winner and runner-up), and the stage of its final.
struct Knockout {
    const char* name;
    Competition competition;
    uint32_t rounds, teams, final_stage;
    std::vector<std::vector<int8_t>> rows;
    std::vector<uint8_t> matches;
    std::vector<int8_t> seeds;
};
void PrintTo(const Knockout& k, std::ostream* os) { *os << k.name; }
Knockout cup_knockout() {
    Knockout k{"Cup", the_cup(), 3, knockout::knockout_teams, knockout::final_stage, {}, {}, {}};
    for (const auto& row : knockout::knockout_rows) {
        k.rows.emplace_back(std::begin(row), std::end(row));
    }
    k.matches.assign(std::begin(knockout::knockout_round_matches), std::end(knockout::knockout_round_matches));
    k.seeds.assign(std::begin(knockout::knockout_seeds), std::end(knockout::knockout_seeds));
    return k;
}
Knockout tournament_knockout() {
    Knockout k{"Tournament", the_tournament(), 4, knockout::tournament_knockout_teams, knockout::tournament_final_stage, {}, {}, {}};
    for (const auto& row : knockout::tournament_knockout_rows) {
        k.rows.emplace_back(std::begin(row), std::end(row));
    }
    k.matches.assign(std::begin(knockout::tournament_round_matches), std::end(knockout::tournament_round_matches));
    for (uint32_t i = 0; i < 16; i++) {
        k.seeds.push_back(knockout::tournament_knockout_seed(i));
    }
    return k;
}

// The competition's whole course from the title with the user's matches settled unplayed: after
// the group phase and the second stage's three rounds, the knockout's title card, then the
// knockout round screen before each of its rounds; its slots are the second stage's group winners
// and runners-up where the seeding table puts them, each round's pairs its bracket row's slots, no
// match ends level (the goals, or else the shoot-out goals, decide it) and its winner goes on to the
// slot the next row names, the final's to the champion's slot; the user's team, whose matches the
// skip step settles as its wins, is the champion; between the rounds the checked go-to finds the
// user's team still in and offers the store, left without one; after the final the champion's
// title card (match mode 11) leads back to the title.
// A walk from the title through the group phase and the second stage with the user's matches
// settled unplayed, on to the knockout, whose first `knockout_played` rounds the user plays, until
// `stop` holds.
class KnockoutWalk : public CompetitionWalk {
protected:
    ::testing::AssertionResult walked(GameRun& run, uint8_t item, int knockout_played, bool (*stop)(uint8_t*), int frame_limit,
                                     void (*change)(support::RomBuilder&) = nullptr) {
        g_walk.item = item;
        g_walk.rounds = static_cast<int>(cup::group_rounds) + 3;
        g_walk.played_rounds = 0;
        g_walk.knockout_played = knockout_played;
        return walk(run, stop, frame_limit, change);
    }
};
class WholeGameCupKnockout : public KnockoutWalk, public ::testing::WithParamInterface<Knockout> {};
class WholeGameCupKnockoutPlayed : public KnockoutWalk {};
TEST_P(WholeGameCupKnockout, TheKnockoutRoundsSettledUnplayedCrownTheUsersTeamAndLeadBackToTheTitle) {
    const Knockout& k = GetParam();
    g_walk = {};
    GameRun run;
    ASSERT_TRUE(walked(run, k.competition.item, 0, back_on_title, 20000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    EXPECT_EQ(w.matches, 0) << "a match was played";
    ASSERT_EQ(w.cards.size(), 3u) << "the second stage's, the knockout's and the champion's title cards (frame " << run.frame.load() << ")";
    ASSERT_EQ(w.knockout_screens.size(), k.rounds) << "a knockout round screen before each round";
    EXPECT_TRUE(w.back_on_title) << "the champion's card does not lead back to the title";
    const Table& first = w.tables.front();
    const auto user = std::find(first.team_ids.begin(), first.team_ids.end(), static_cast<int8_t>(first.user_team));
    ASSERT_NE(user, first.team_ids.end());
    const auto user_index = static_cast<uint8_t>(user - first.team_ids.begin());
    // The second stage's end, as its last round left the group tables: the knockout's card's go-to
    // has set the knockout's set-up stage.
    const Table& second_stage = w.cards[1];
    EXPECT_EQ(second_stage.stage, static_cast<int8_t>(knockout::knockout_set_up));
    EXPECT_EQ(second_stage.round, 3) << "the second stage's three rounds";
    for (uint32_t g = 0; g < k.teams / 2; g++) {
        for (uint32_t p = 0; p < 2; p++) {
            EXPECT_EQ(w.knockout_slots[0][static_cast<uint32_t>(k.seeds[2 * g + p])], second_stage.order[4 * g + p])
                << "group " << g << " place " << p;
        }
    }
    for (uint32_t r = 0; r < k.rounds; r++) {
        SCOPED_TRACE("knockout round " + std::to_string(r));
        const Table& t = w.knockout_screens[r];
        const std::vector<uint8_t>& slots = w.knockout_slots[r];
        // The slots and scores once the round is over: the next round's screen's, or the
        // champion's card's after the final.
        const bool last_round = r + 1 == k.rounds;
        const std::vector<uint8_t>& later = last_round ? w.card_slots : w.knockout_slots[r + 1];
        const std::vector<uint8_t>& scores = last_round ? w.card_scores : w.knockout_scores[r + 1];
        EXPECT_EQ(t.mode, k.competition.mode);
        EXPECT_EQ(t.stage, static_cast<int8_t>(knockout::first_knockout_round + r));
        EXPECT_EQ(t.round, static_cast<int8_t>(r));
        EXPECT_EQ(t.team_count, static_cast<int8_t>(k.teams));
        const std::vector<int8_t>& row = k.rows[r];
        const std::vector<int8_t>& next = k.rows[r + 1];
        bool user_in = false;
        for (uint32_t j = 0; j < k.matches[r]; j++) {
            SCOPED_TRACE("match " + std::to_string(j));
            const auto a = static_cast<uint32_t>(row[2 * j]), b = static_cast<uint32_t>(row[2 * j + 1]);
            EXPECT_EQ(t.pairs[2 * j], slots[a]);
            EXPECT_EQ(t.pairs[2 * j + 1], slots[b]);
            user_in = user_in || slots[a] == user_index || slots[b] == user_index;
            const uint8_t ga = scores[2 * a], sa = scores[2 * a + 1], gb = scores[2 * b], sb = scores[2 * b + 1];
            ASSERT_NE(ga, 0xFF) << "slot " << a << " was not played";
            EXPECT_TRUE(ga != gb || sa != sb) << "a level knockout match, " << int(ga) << "-" << int(gb);
            const uint32_t winner = ga > gb || (ga == gb && sa > sb) ? a : b;
            EXPECT_EQ(later[static_cast<uint32_t>(next[j])], slots[winner]) << "the winner's next slot";
        }
        EXPECT_TRUE(user_in) << "the user's team is out";
    }
    EXPECT_EQ(w.card_slots[62], user_index) << "the champion's slot";
    // After each round but the final the checked go-to found the user's team in the next round and
    // opened the store menu, left without a store by the opening question's second option and the
    // closing question's first; the cup's item first opened its resume menu with nothing to resume.
    EXPECT_EQ(w.store_visits, std::vector<std::vector<uint8_t>>(k.rounds - 1, {4, 9}));
    EXPECT_EQ(w.resume_visits, (k.competition.mode == cup::cup_mode ? std::vector<std::vector<uint8_t>>{{13}}
                                                                    : std::vector<std::vector<uint8_t>>{}));
    // The tournament's item opened its two-way choice, whose first item started a new tournament.
    EXPECT_EQ(w.choices, (k.competition.mode == cup::cup_mode ? std::vector<int16_t>{} : std::vector<int16_t>{0}));
    const Table& champion = w.cards[2];
    EXPECT_EQ(champion.stage, static_cast<int8_t>(k.final_stage + 1)) << "the final settled";
    EXPECT_EQ(champion.mode, 11) << "the champion's card's match mode";
}
// A knockout round as the bracket holds it once it is over (`slots` before it, `later` and
// `scores` after it): each of its matches played, none level (the goals, or else the shoot-out
// goals, decide it), its winner in the slot the next row names. Gives the winning slot of each.
std::vector<uint32_t> expect_round_decided(const Knockout& k, uint32_t r, const std::vector<uint8_t>& slots,
                                           const std::vector<uint8_t>& later, const std::vector<uint8_t>& scores) {
    std::vector<uint32_t> winners;
    for (uint32_t j = 0; j < k.matches[r]; j++) {
        SCOPED_TRACE("match " + std::to_string(j));
        const auto a = static_cast<uint32_t>(k.rows[r][2 * j]), b = static_cast<uint32_t>(k.rows[r][2 * j + 1]);
        const uint8_t ga = scores[2 * a], sa = scores[2 * a + 1], gb = scores[2 * b], sb = scores[2 * b + 1];
        EXPECT_NE(ga, 0xFF) << "slot " << a << " was not played";
        EXPECT_TRUE(ga != gb || sa != sb) << "a level knockout match, " << int(ga) << "-" << int(gb);
        const uint32_t winner = ga > gb || (ga == gb && sa > sb) ? a : b;
        EXPECT_EQ(later[static_cast<uint32_t>(k.rows[r + 1][j])], slots[winner]) << "the winner's next slot";
        winners.push_back(winner);
    }
    return winners;
}

// The cup's quarter-finals once the walk has seen them over: whether the model screen followed
// them (the user's team out), their scores after them, checked as any round is
// (`expect_round_decided`), and the user's match (side 0 is the user's): its slots and whether
// the user's team won it.
struct QuarterFinals {
    bool user_out = false, user_played = false, user_won = false;
    uint32_t a = 0, b = 0; // the user's match's slots
    std::vector<uint8_t> slots, scores;
};
QuarterFinals quarter_finals(const Walk& w, const Knockout& k) {
    QuarterFinals q;
    q.user_out = !w.model_screens.empty();
    q.slots = w.knockout_slots[0];
    const std::vector<uint8_t>& later = q.user_out ? w.model_slots : w.knockout_slots[1];
    q.scores = q.user_out ? w.model_scores : w.knockout_scores[1];
    const std::vector<uint32_t> winners = expect_round_decided(k, 0, q.slots, later, q.scores);
    for (uint32_t j = 0; j < k.matches[0]; j++) {
        const auto a = static_cast<uint32_t>(k.rows[0][2 * j]), b = static_cast<uint32_t>(k.rows[0][2 * j + 1]);
        if (q.slots[a] == w.entry[0] || q.slots[b] == w.entry[0]) {
            q.user_played = true;
            q.a = a;
            q.b = b;
            q.user_won = q.slots[winners[j]] == w.entry[0];
        }
    }
    return q;
}

// The cup's quarter-final played: from its knockout round screen's A the user's match is played
// to its end by the match code in match mode 13; its score, in the bracket, is not level (a level
// score goes beyond the regular periods), the side ahead goes on to the semi-final's slot, and the
// round's other three matches are settled. The checked go-to after the round then follows the
// user's team: still in, the store menu (left without a store) and the semi-finals' screen; out,
// the model screen and no further round.
TEST_F(WholeGameCupKnockoutPlayed, TheUsersQuarterFinalPlayedToItsEndDecidesWhoGoesOn) {
    g_walk = {};
    g_walk.stop_at_knockout = 2;
    GameRun run;
    ASSERT_TRUE(walked(run, the_cup().item, 1, knockout_or_model_shown, 40000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_GE(w.matches, 1) << "the user's quarter-final did not start";
    EXPECT_EQ(w.match_mode, cup::cup_mode);
    ASSERT_TRUE(w.knockout_screens.size() == 2 || !w.model_screens.empty())
        << "neither the semi-finals' screen nor the model screen (frame " << run.frame.load() << ")";
    const QuarterFinals q = quarter_finals(w, cup_knockout());
    const bool user_out = q.user_out;
    ASSERT_TRUE(q.user_played) << "the match played was no pair of the quarter-finals";
    // The user's match: the bracket's score is the one the match ended with, and its loser sees
    // the model screen.
    const uint32_t side_a = q.slots[q.a] == w.entry[0] ? 0 : 1;
    EXPECT_EQ(q.slots[side_a == 0 ? q.b : q.a], w.entry[1]) << "the other side";
    EXPECT_EQ(q.scores[2 * q.a], w.goals[side_a]);
    EXPECT_EQ(q.scores[2 * q.b], w.goals[1 - side_a]);
    EXPECT_EQ(user_out, !q.user_won) << (user_out ? "the user's team won but is out" : "the user's team lost but goes on");
    EXPECT_EQ(w.knockout_screens[0].stage, static_cast<int8_t>(knockout::first_knockout_round));
    if (user_out) {
        EXPECT_EQ(w.knockout_screens.size(), 1u) << "a knockout round screen with the user's team out";
        EXPECT_TRUE(w.store_visits.empty()) << "the store menu with the user's team out";
    } else {
        EXPECT_EQ(w.store_visits, (std::vector<std::vector<uint8_t>>{{4, 9}})) << "the store menu between the rounds";
    }
}

// Every period of every match length one clock second long: a small change over the image's
// period lengths (a halfword per length setting for the halves, one for the later periods). A
// period that short ends some 30 frames into its play, before a ball kicked off at the centre spot
// can reach either goal line, so no goal falls in it whatever the play.
void every_period_of_a_clock_second(support::RomBuilder& rom) {
    constexpr uint32_t length_settings = 4;
    for (const uint32_t table : {us::frontend::ram::period_lengths, us::gfx2d::ram::late_period_lengths}) {
        for (uint32_t setting = 0; setting < length_settings; setting++) {
            rom.put(synthetic_image::in_main(table + 2 * setting), {0, 1});
        }
    }
}

// The cup's quarter-final played level: with periods too short for a goal the user's match is
// level after the regular periods, goes on into extra time (periods 2 and 3), level again, and is
// decided by its shoot-out in the penalty scene. The bracket holds the level goals and the
// differing shoot-out goals, the side with more goes on, and the user's team record counts the
// result as the Part's rule has it: a win on shoot-out goals as a win and as a one-point result,
// a loss as a loss alone. The checked go-to then follows the user's team as after any round.
TEST_F(WholeGameCupKnockoutPlayed, TheUsersQuarterFinalLevelAfterExtraTimeIsDecidedByItsShootOut) {
    g_walk = {};
    g_walk.stop_at_knockout = 2;
    GameRun run;
    ASSERT_TRUE(walked(run, the_cup().item, 1, knockout_or_model_shown, 60000, every_period_of_a_clock_second));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_GE(w.matches, 1) << "the user's quarter-final did not start";
    ASSERT_TRUE(w.knockout_screens.size() == 2 || !w.model_screens.empty())
        << "neither the semi-finals' screen nor the model screen (frame " << run.frame.load() << ", period "
        << int(w.last_period) << ", " << w.shootout_frames << " shoot-out frames)";
    EXPECT_EQ(w.last_period, 3) << "extra time's second half";
    EXPECT_GT(w.shootout_frames, 0) << "no shoot-out";
    EXPECT_EQ(w.goals[0], 0);
    EXPECT_EQ(w.goals[1], 0);
    const QuarterFinals q = quarter_finals(w, cup_knockout());
    const bool user_out = q.user_out;
    ASSERT_TRUE(q.user_played) << "the user's team is in no quarter-final";
    EXPECT_EQ(q.scores[2 * q.a], q.scores[2 * q.b]) << "the goals of a match decided by its shoot-out";
    EXPECT_NE(q.scores[2 * q.a + 1], q.scores[2 * q.b + 1]) << "the shoot-out goals";
    EXPECT_EQ(user_out, !q.user_won);
    const uint8_t user = w.entry[0];
    const whole_game_competition_round::Counters& before = w.knockout_screens[0].counters[user];
    const whole_game_competition_round::Counters& after = (user_out ? w.model_screens[0] : w.knockout_screens[1]).counters[user];
    EXPECT_EQ(after.wins - before.wins, q.user_won ? 1 : 0);
    EXPECT_EQ(after.draws - before.draws, q.user_won ? 1 : 0) << "a win on shoot-out goals also counts a one-point result";
    EXPECT_EQ(after.losses - before.losses, q.user_won ? 0 : 1);
    EXPECT_EQ(after.bonus_wins, before.bonus_wins) << "a shoot-out win is no win beyond the regular periods";
    EXPECT_EQ(w.store_visits.size(), user_out ? 0u : 1u);
}

// The user's team knocked out: through the group phase with its matches settled as wins, then its
// three second-stage matches settled unplayed with B held at the settlement (a clear win of side 1,
// the user's opponent), so it ends its second-stage group below the first two. The knockout's
// title card then finds no user's team going on: no knockout round screen shows, the model screen
// shows instead, and its A leads back to the title.
TEST_P(WholeGameCupKnockout, TheUsersTeamKnockedOutInTheSecondStageSeesTheModelScreenAndGoesBackToTheTitle) {
    const Knockout& k = GetParam();
    g_walk = {};
    g_walk.lose_from_table = static_cast<int>(cup::group_rounds) + 1;
    GameRun run;
    ASSERT_TRUE(walked(run, k.competition.item, 0, back_on_title_after_model, 20000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    EXPECT_EQ(w.matches, 0) << "a match was played";
    EXPECT_TRUE(w.knockout_screens.empty()) << "a knockout round screen showed with the user's team out";
    EXPECT_EQ(w.cards.size(), 1u) << "a title card after the second stage's with the user's team out";
    ASSERT_EQ(w.model_screens.size(), 1u) << "the model screen (frame " << run.frame.load() << ")";
    ASSERT_EQ(w.tables.size(), cup::group_rounds + 3) << "the group phase's and the second stage's standings";
    EXPECT_TRUE(w.back_on_title_after_model);
    const Table& first = w.tables.front();
    const auto user = std::find(first.team_ids.begin(), first.team_ids.end(), static_cast<int8_t>(first.user_team));
    ASSERT_NE(user, first.team_ids.end());
    const auto user_index = static_cast<uint8_t>(user - first.team_ids.begin());
    // The second stage as it ended: the user's team in one of its groups, there in neither of the
    // first two places, having lost its three matches.
    const Table& end = w.model_screens[0];
    const std::vector<uint8_t>& slots = w.slots; // the second stage's, as its last standings showed them
    const auto at = std::find(slots.begin(), slots.begin() + static_cast<long>(2 * k.teams), user_index);
    ASSERT_NE(at, slots.begin() + static_cast<long>(2 * k.teams)) << "the user's team is in no second-stage slot";
    const uint32_t group = static_cast<uint32_t>(at - slots.begin()) / 4;
    for (uint32_t p = 0; p < 2; p++) {
        EXPECT_NE(end.order[4 * group + p], user_index) << "the user's team placed " << p + 1 << " of its group";
    }
    const whole_game_competition_round::Counters& c = end.counters[user_index];
    EXPECT_EQ(c.losses, 3) << "the user's second-stage matches settled as losses";
    EXPECT_EQ(c.wins + c.draws, 0);
}

// The user's team knocked out in the knockout: through the group phase and the second stage with
// its matches settled as wins, then its first knockout match settled unplayed with B held at the
// settlement (a clear win of the user's opponent). The progress settles the rest of the round; the
// checked go-to after it finds no user's team among the next round's slots and goes on to the
// model screen instead of the store menu, whose A leads back to the title.
TEST_P(WholeGameCupKnockout, TheUsersTeamKnockedOutInTheFirstKnockoutRoundSeesTheModelScreenAndGoesBackToTheTitle) {
    const Knockout& k = GetParam();
    g_walk = {};
    g_walk.lose_from_knockout = 1;
    GameRun run;
    ASSERT_TRUE(walked(run, k.competition.item, 0, back_on_title_after_model, 20000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    EXPECT_EQ(w.matches, 0) << "a match was played";
    ASSERT_EQ(w.knockout_screens.size(), 1u) << "the first knockout round's screen alone";
    ASSERT_EQ(w.model_screens.size(), 1u) << "the model screen (frame " << run.frame.load() << ")";
    EXPECT_TRUE(w.store_visits.empty()) << "the store menu with the user's team out";
    EXPECT_EQ(w.cards.size(), 2u) << "the second stage's and the knockout's title cards, no champion's";
    EXPECT_TRUE(w.back_on_title_after_model);
    // A leaves by exit 0 and clears the jingle byte the screen's music set.
    EXPECT_EQ(w.model_exit_code, 0);
    EXPECT_EQ(w.model_jingle, 0);
    const Table& first = w.tables.front();
    const auto user = std::find(first.team_ids.begin(), first.team_ids.end(), static_cast<int8_t>(first.user_team));
    ASSERT_NE(user, first.team_ids.end());
    const auto user_index = static_cast<uint8_t>(user - first.team_ids.begin());
    const std::vector<uint8_t>& slots = w.knockout_slots[0];
    const std::vector<uint32_t> winners = expect_round_decided(k, 0, slots, w.model_slots, w.model_scores);
    bool user_in = false;
    for (uint32_t j = 0; j < k.matches[0]; j++) {
        const auto a = static_cast<uint32_t>(k.rows[0][2 * j]), b = static_cast<uint32_t>(k.rows[0][2 * j + 1]);
        if (slots[a] == user_index || slots[b] == user_index) {
            user_in = true;
            EXPECT_NE(slots[winners[j]], user_index) << "the user's team won its first knockout match";
        }
    }
    EXPECT_TRUE(user_in) << "the user's team is in no match of the first knockout round";
    // The model screen's competition: the first round over, the second one's slots without the
    // user's team.
    const Table& end = w.model_screens[0];
    EXPECT_EQ(end.stage, static_cast<int8_t>(knockout::first_knockout_round + 1));
    EXPECT_EQ(end.round, 1);
    for (uint32_t j = 0; j < 2 * k.matches[1]; j++) {
        EXPECT_NE(w.model_slots[static_cast<uint32_t>(k.rows[1][j])], user_index) << "the user's team in the next round";
    }
}

// The model screen left by B: the user's team knocked out in the first knockout round as above,
// and once the model's motion is over B leaves the screen by exit 1, which keeps the jingle byte
// the screen's music set at 1 (only A's exit clears it), and that exit too leads back to the title.
TEST_P(WholeGameCupKnockout, TheModelScreensBLeavesByItsSecondExitKeepingTheJingleByteBackToTheTitle) {
    const Knockout& k = GetParam();
    g_walk = {};
    g_walk.lose_from_knockout = 1;
    g_walk.model_press = b_button;
    GameRun run;
    ASSERT_TRUE(walked(run, k.competition.item, 0, back_on_title_after_model, 20000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_EQ(w.model_screens.size(), 1u) << "the model screen (frame " << run.frame.load() << ")";
    EXPECT_EQ(w.model_exit_code, 1);
    EXPECT_EQ(w.model_jingle, 1);
    EXPECT_TRUE(w.back_on_title_after_model);
}

// A competition stored to the pak between its knockout rounds and resumed from its item: after
// the first knockout round, settled unplayed, the store menu's opening question, its entry and its
// confirmation store it; the front end's restart writes it to the pak and comes back to the step
// the checked go-to recorded, whose store menu opens at its closing question; its second option
// leaves for the title. The competition's item then leads to its resume menu, which lists the
// stored competition, restores it and shows its knockout round screen at the same stage and round,
// with the same bracket slots and scores; the rest of it is played on from there to its champion,
// the user's team, and back to the title. The pak's note holds it as its competition record: the
// knockout's kind (the cup's 6, the tournament's 4: the mode category it was stored in), its stage
// and round, under a check word that matches it.
class WholeGameCupWithPak : public KnockoutWalk {
protected:
    ::testing::AssertionResult stored_and_resumed(GameRun& run, const Knockout& k) {
        g_walk = {};
        g_walk.store_at_visit = 1;
        g_walk.quit_after_store = true;
        g_walk.items = 2;
        run.devices = games_note_on_pak::pak_in_the_first;
        return walked(run, k.competition.item, 0, back_on_title, 40000);
    }
    void expect_stored_and_resumed(const Knockout& k, uint8_t kind) const {
        const Walk& w = g_walk;
        EXPECT_EQ(w.matches, 0) << "a match was played";
        ASSERT_EQ(w.store_visits.size(), k.rounds)
            << "the store menus after the first knockout round (the store, its return) and each later one but the final";
        EXPECT_EQ(w.store_visits[0], (std::vector<uint8_t>{4, 5, 6})) << "opening, list, confirmation";
        EXPECT_EQ(w.store_visits[1], (std::vector<uint8_t>{9})) << "after the pak write, the closing question";
        for (size_t v = 2; v < w.store_visits.size(); v++) {
            EXPECT_EQ(w.store_visits[v], (std::vector<uint8_t>{4, 9})) << "store visit " << v;
        }
        EXPECT_EQ(w.items_taken, 2);
        ASSERT_EQ(w.knockout_screens.size(), k.rounds) << "a knockout round screen before each round";
        const Table& stored = w.stored;
        EXPECT_EQ(stored.stage, static_cast<int8_t>(knockout::first_knockout_round + 1));
        EXPECT_EQ(stored.round, 1);
        // The resumed competition as its knockout round screen shows it.
        const Table& resumed = w.knockout_screens[1];
        EXPECT_EQ(resumed.mode, k.competition.mode);
        EXPECT_EQ(resumed.stage, stored.stage);
        EXPECT_EQ(resumed.round, stored.round);
        EXPECT_EQ(resumed.team_ids, stored.team_ids);
        EXPECT_EQ(std::vector<uint8_t>(w.knockout_slots[1].begin(), w.knockout_slots[1].begin() + 32),
                  std::vector<uint8_t>(w.stored_slots.begin(), w.stored_slots.begin() + 32))
            << "the bracket slots";
        EXPECT_EQ(std::vector<uint8_t>(w.knockout_scores[1].begin(), w.knockout_scores[1].begin() + 64),
                  std::vector<uint8_t>(w.stored_scores.begin(), w.stored_scores.begin() + 64))
            << "the bracket slots' scores";
        for (uint32_t r = 1; r < k.rounds; r++) {
            SCOPED_TRACE("knockout round " + std::to_string(r));
            const bool last_round = r + 1 == k.rounds;
            expect_round_decided(k, r, w.knockout_slots[r], last_round ? w.card_slots : w.knockout_slots[r + 1],
                                 last_round ? w.card_scores : w.knockout_scores[r + 1]);
        }
        const Table& first = w.tables.front();
        const auto user = std::find(first.team_ids.begin(), first.team_ids.end(), static_cast<int8_t>(first.user_team));
        ASSERT_NE(user, first.team_ids.end());
        EXPECT_EQ(w.card_slots[62], static_cast<uint8_t>(user - first.team_ids.begin())) << "the champion's slot";
        ASSERT_EQ(w.cards.size(), 3u);
        EXPECT_EQ(w.cards[2].mode, 11) << "the champion's card's match mode";

        const std::vector<uint8_t> note = games_note_on_pak::games_note(support::read_file(pak_.file));
        ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
        const us::save_item_info& item = us::save_item(5);
        EXPECT_EQ(note[item.offset], kind) << "the stored competition's kind";
        EXPECT_EQ(static_cast<int8_t>(note[item.offset + 1]), stored.stage);
        EXPECT_EQ(static_cast<int8_t>(note[item.offset + 2]), stored.round);
        EXPECT_EQ(games_note_on_pak::be32(note, 0x0C + 4 * (5 - 1)), support::crc32_msb_first(note.data() + item.offset, item.size))
            << "the stored competition's check word does not match it";
    }
    games_note_on_pak::ServedPak pak_{data_.path()};
};
// The cup's item opens its resume menu: with nothing stored it starts a new cup, and once the cup
// is stored it resumes it.
TEST_F(WholeGameCupWithPak, TheCupStoredBetweenItsKnockoutRoundsToThePakIsResumedFromTheCupItemAndPlayedToItsChampion) {
    const Knockout k = cup_knockout();
    GameRun run;
    ASSERT_TRUE(stored_and_resumed(run, k));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    expect_stored_and_resumed(k, 6);
    ASSERT_EQ(g_walk.resume_visits.size(), 2u);
    EXPECT_EQ(g_walk.resume_visits[0], (std::vector<uint8_t>{13})) << "a new cup: nothing to resume";
    EXPECT_EQ(g_walk.resume_visits[1], (std::vector<uint8_t>{0, 1, 2})) << "opening, list, confirmation";
    EXPECT_TRUE(g_walk.choices.empty()) << "the cup's item has no two-way choice";
}
// The tournament's item opens the two-way choice: its first item starts a new tournament, and once
// the tournament is stored its second item opens the tournament's resume menu, which resumes it.
TEST_F(WholeGameCupWithPak, TheTournamentStoredBetweenItsKnockoutRoundsToThePakIsResumedThroughItsItemsChoiceAndPlayedToItsChampion) {
    const Knockout k = tournament_knockout();
    GameRun run;
    ASSERT_TRUE(stored_and_resumed(run, k));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    EXPECT_EQ(g_walk.choices, (std::vector<int16_t>{0, 1})) << "the choice's first item, then its second";
    EXPECT_EQ(g_walk.resume_visits, (std::vector<std::vector<uint8_t>>{{0, 1, 2}})) << "opening, list, confirmation";
    expect_stored_and_resumed(k, 4);
}

// The tournament's two-way choice with nothing stored: its second item goes to the tournament's
// resume menu's go-to, which finds no stored tournament and restarts the front end: back at the
// title, with no resume menu shown and nothing set up. The item taken again, the choice's first
// item starts a new tournament, whose group standings show.
TEST_F(WholeGameCupWithPak, WithNothingStoredTheTournamentChoicesSecondItemLeadsBackToTheTitle) {
    g_walk = {};
    g_walk.item = the_tournament().item;
    g_walk.items = 2;
    g_walk.choice_plan = {1, 0};
    GameRun run;
    ASSERT_TRUE(walk(run, tables_shown, 6000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk& w = g_walk;
    EXPECT_EQ(w.choices, (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(w.items_taken, 2) << "the title's item again after the second item";
    EXPECT_TRUE(w.resume_visits.empty()) << "a resume menu with nothing to resume";
    ASSERT_EQ(w.tables.size(), 1u) << "the new tournament's group standings";
    EXPECT_EQ(w.tables[0].mode, cup::tournament_mode);
    EXPECT_EQ(w.tables[0].stage, 2) << "set up, in the group phase";
}

INSTANTIATE_TEST_SUITE_P(Competitions, WholeGameCupKnockout, ::testing::Values(cup_knockout(), tournament_knockout()),
                         [](const ::testing::TestParamInfo<Knockout>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Competitions, WholeGameCup, ::testing::Values(the_cup(), the_tournament()),
                         [](const ::testing::TestParamInfo<Competition>& i) { return std::string(i.param.name); });

} // namespace

