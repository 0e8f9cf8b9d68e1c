// The league's way in from the title in one run of the whole game on the synthetic image of
// release A: the player's controller script moves the title's cursor to the league item and takes
// it, the front end loads scene group Q and opens the competition save menu to resume a league,
// the script answers it from the menu's own state, and the menu leaves by its "nothing resumed"
// exit, which starts a new league: the competition set-up screen chooses its size (16 or 32
// teams), and its draw choice opens. Played on, the draw choice's first item
// draws the league's teams, the set-up makes the first round's fixtures, and the new league's
// standings show; from them the round's fixtures lead to the user's league match, or the store
// menu stores the league to the pak, from which the league item's menu resumes it. Each press is chosen from the game's state, read
// before the frame. The same way with a pak whose note of the game holds a stored league that
// fails its checks (a round past its rounds, a store stopped half way): the boot reads the note,
// the record is emptied, the menu has nothing to resume (a new league starts), and the save record
// beside it is kept. And with a pak holding a stored league whose set-up bytes are those of a match
// played in the venue's variant: the resumed league's next match is loaded in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "librecomp/memory.hpp"
#include "shell/pak_images.hpp"
#include "support/crc32_msb_first.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/save_image.hpp"

#include "synthetic_image/competition_save_menu.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "restart_taker.hpp"
#include "whole_game_competition_round.hpp"
#include "games_note_on_pak.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
using namespace games_note_on_pak;
namespace csm = synthetic_image::competition_save_menu;
namespace s39 = us::screens::s39;

constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400, d_right = 0x0100;
constexpr uint8_t league_item = 1, league_mode = 6;

constexpr uint32_t league_teams = 16, pairs_per_round = 8, large_league_teams = 32;

// The league as the standings screen shows it, read on its first frame.
struct Standings {
    bool shown = false;
    uint8_t mode = 0xFF, stage = 0xFF, user_match = 0xFF;
    int8_t round = -1, team_count = -1;
    uint8_t draw_option = 0xFF, league_size = 0xFF, legs = 0xFF;
    uint8_t user_team = 0xFF;
    uint32_t teams = 0;                 // 16 or 32, by the league's size byte
    std::vector<int8_t> team_ids;       // competition team records 0 to teams - 1
    std::vector<uint8_t> first_round;   // the round's pairs, a byte per team
    std::vector<uint8_t> order;         // standings order, a position per team
    // Each competition team record's result counters and its goals in the first round's match.
    using Counters = whole_game_competition_round::Counters;
    std::vector<Counters> counters;
    uint8_t points_rule = 0xFF;
    std::vector<int16_t> column_team, column_points, column_wins, column_losses, column_draws, column_for, column_against;
};

// What the script saw, in order.
struct Walk {
    uint16_t press = 0, pressed_last = 0;
    bool steering = false; // on the title or in the menu: the script's presses alone
    bool took_league_item = false;
    bool menu_opened = false, menu_left = false, new_league = false;
    // The competition set-up screen: the size the script chooses (0 16 teams, 1 32 teams), the
    // match mode it ran in, and the header's size byte and team count as it left them.
    int8_t size_choice = 0;
    bool setup_seen = false;
    uint8_t mode_in_setup = 0xFF, setup_size_byte = 0xFF;
    int8_t setup_team_count = -1;
    std::vector<int16_t> variants;   // each change of the menu's operation
    std::vector<uint8_t> messages;   // each change of the message it shows
    uint8_t mode_in_menu = 0xFF, mode_in_new_league = 0xFF;
    // Played on past the draw choice (its first item) to the new league's standings, and then
    // for `rounds` rounds: the standings' A, the fixtures' A, the match on the friendly's script,
    // and the standings again.
    bool play_on = false, chose_draw = false;
    int rounds = 0;
    Standings standings;                // the first standings
    std::vector<Standings> after_round; // the standings of each later visit
    // Stored from the first standings (B, the store menu's A through its questions), back on the
    // title, taken again and resumed (the resume menu's A through its questions).
    // The store is made at the standings visit `store_at_visit` (0 the new league's first).
    bool store_and_resume = false, stored = false, second_visit = false;
    size_t store_at_visit = 0;
    std::vector<uint8_t> store_messages, resume_messages;
    std::vector<int16_t> resume_variants;
    bool on_standings_last = false, left_standings = false, on_fixtures_last = false;
    int fixtures_seen = 0;
    // On the round's fixtures: down until the first row shown is 1, up until it is 0 again, then
    // on; each change of the first row and the arrows' visible bytes while the screen runs.
    bool scroll_fixtures = false, scrolled_down = false, scrolled_up = false, left_fixtures = false;
    struct Scroll {
        int16_t first_row;
        int above, below; // the arrows' visible bytes, -1 while no arrow is registered
        bool operator==(const Scroll&) const = default;
    };
    std::vector<Scroll> scrolls;
    // The fixtures' back taken on their first visit: the last round's results, their forward.
    bool back_from_fixtures = false, went_back = false, on_results_last = false;
    int results_seen = 0;
    uint8_t mode_on_results = 0xFF;
    // The league matches in play: the mode, the sides' teams, the round's first pair.
    struct Match {
        uint8_t mode = 0xFF;
        uint8_t team[2] = {0xFF, 0xFF};
        uint8_t pair[2] = {0xFF, 0xFF}; // competition team indexes
        int goals[2] = {-1, -1};        // the sides' goals when play last ran
        uint8_t entry[2] = {0xFF, 0xFF}; // each side's competition team index
        uint8_t period = 0;              // the match period byte when play last ran
    };
    std::vector<Match> matches;
    bool in_play_last = false;
    bool throw_in_press = false;
};
Walk g_walk;
void PrintTo(const Walk::Scroll& s, std::ostream* os) {
    *os << "{row " << s.first_row << ", above " << s.above << ", below " << s.below << "}";
}

std::vector<int16_t> column(uint8_t* rdram, uint32_t addr, uint32_t teams) {
    std::vector<int16_t> v;
    for (uint32_t i = 0; i < teams; i++) {
        v.push_back(static_cast<int16_t>(recomp::load_u16(rdram, addr + 2 * i)));
    }
    return v;
}

void read_standings(uint8_t* rdram, Standings& s) {
    const uint32_t h = us::ram::competition_block;
    s.shown = true;
    s.mode = us::kernel::ram::match_mode(rdram);
    s.stage = recomp::load_u8(rdram, h + 0x00);
    s.round = static_cast<int8_t>(recomp::load_u8(rdram, h + 0x01));
    s.user_match = recomp::load_u8(rdram, h + 0x09);
    s.team_count = static_cast<int8_t>(recomp::load_u8(rdram, h + 0x0A));
    s.league_size = recomp::load_u8(rdram, h + 0x16);
    s.draw_option = recomp::load_u8(rdram, h + 0x17);
    s.legs = recomp::load_u8(rdram, h + 0x18);
    s.user_team = recomp::load_u8(rdram, us::ram::team_records.address_of(0)); // side 0's team id
    s.teams = s.league_size != 0 ? large_league_teams : league_teams;
    for (uint32_t t = 0; t < s.teams; t++) {
        s.team_ids.push_back(static_cast<int8_t>(recomp::load_u8(rdram, us::ram::competition_team_records.address_of(t))));
        s.order.push_back(recomp::load_u8(rdram, us::engine::ram::standings_order.addr + t));
        s.counters.push_back(whole_game_competition_round::read_counters(rdram, t));
    }
    s.points_rule = us::frontend::ram::points_rule_setting(rdram);
    for (uint32_t b = 0; b < s.teams; b++) {
        s.first_round.push_back(recomp::load_u8(rdram, us::ram::round_pairs + b));
    }
    s.column_team = column(rdram, s39::ram::column_team.addr, s.teams);
    s.column_points = column(rdram, s39::ram::column_points.addr, s.teams);
    s.column_wins = column(rdram, s39::ram::column_wins.addr, s.teams);
    s.column_losses = column(rdram, s39::ram::column_losses.addr, s.teams);
    s.column_draws = column(rdram, s39::ram::column_one_point.addr, s.teams);
    s.column_for = column(rdram, s39::ram::column_goals_for.addr, s.teams);
    s.column_against = column(rdram, s39::ram::column_goals_against.addr, s.teams);
}


bool on_screen(uint8_t* rdram, uint32_t exits) { return recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr) == exits; }

void steer(uint8_t* rdram, int frame) {
    Walk& w = g_walk;
    // In the league match side 0 is the user's: at his side's throw-in he throws with A.
    w.throw_in_press = restart_taker::throws_in(rdram, 0) && synthetic_friendly_run::in_press_window(frame);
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
    const bool on_store_menu = on_screen(rdram, synthetic_image::league_season::league_store_menu_exits);
    const bool in_store_menu = on_store_menu && recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr) ==
                                                    us::screens::s40::fn::save_menu_frame_step.addr.vram;
    if (in_store_menu) {
        const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
        if (w.store_messages.empty() || w.store_messages.back() != message) {
            w.store_messages.push_back(message);
        }
    } else if (!w.store_messages.empty() && !on_store_menu && !w.stored) {
        w.stored = true; // the store menu has left
    }
    if (w.stored && on_title && !w.second_visit) {
        w.second_visit = true;
        w.took_league_item = false;
    }
    if (w.second_visit && in_menu) {
        const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
        const int16_t variant = us::screens::ram::save_menu_variant(rdram);
        if (w.resume_messages.empty() || w.resume_messages.back() != message) {
            w.resume_messages.push_back(message);
        }
        if (w.resume_variants.empty() || w.resume_variants.back() != variant) {
            w.resume_variants.push_back(variant);
        }
    }
    const uint32_t entry = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const bool on_setup = w.menu_left && entry == us::screens::s44::fn::comp_setup_frame.addr.vram;
    if (on_setup) {
        w.setup_seen = true;
        w.mode_in_setup = us::kernel::ram::match_mode(rdram);
    }
    const bool on_draw_choice = w.menu_left && entry == us::screens::s38::fn::draw_choice_frame_step.addr.vram;
    if (on_draw_choice && !w.new_league) {
        w.new_league = true;
        w.setup_size_byte = recomp::load_u8(rdram, us::ram::competition_block + 0x16);
        w.setup_team_count = static_cast<int8_t>(recomp::load_u8(rdram, us::ram::competition_block + 0x0A));
        w.mode_in_new_league = us::kernel::ram::match_mode(rdram);
    }
    const bool on_standings = entry == us::screens::s39::fn::standings_frame_step.addr.vram;
    if (on_standings && !w.on_standings_last) { // a visit's first frame
        if (!w.standings.shown) {
            read_standings(rdram, w.standings);
        } else {
            read_standings(rdram, w.after_round.emplace_back());
        }
    }
    w.on_standings_last = on_standings;
    const bool on_fixtures = entry == us::screens::s38::fn::fixtures_frame_step.addr.vram;
    if (on_fixtures && !w.on_fixtures_last) {
        w.fixtures_seen++;
    }
    if (!on_fixtures && w.on_fixtures_last) {
        w.left_fixtures = true;
    }
    w.on_fixtures_last = on_fixtures;
    const bool on_results = entry == us::screens::s38::fn::results_frame_step.addr.vram;
    if (on_results && !w.on_results_last) {
        w.results_seen++;
        w.mode_on_results = us::kernel::ram::match_mode(rdram);
    }
    w.on_results_last = on_results;
    if (on_fixtures && w.scroll_fixtures) {
        const auto visible = [rdram](uint32_t word) {
            const uint32_t sprite = recomp::load_u32(rdram, word);
            return sprite == 0 ? -1 : int{recomp::load_u8(rdram, sprite + 0x04)};
        };
        // The screen keeps its first row shown in the front end's halfword at 0x800A06F0.
        const Walk::Scroll now{us::gfx2d::ram::pak_test_cursor(rdram).get(), visible(us::screens::s38::ram::fixtures_more_above_arrow.addr),
                visible(us::screens::s38::ram::fixtures_more_below_arrow.addr)};
        if (w.scrolls.empty() || !(w.scrolls.back() == now)) {
            w.scrolls.push_back(now);
        }
        w.scrolled_down = w.scrolled_down || now.first_row == 1;
        w.scrolled_up = w.scrolled_up || (w.scrolled_down && now.first_row == 0);
    }
    // The league match, read at its first frame of play.
    const bool in_play = us::game_state(rdram, us::game_state_addr, "league walk").scene_index(3) ==
                             synthetic_friendly_run::scene_match_frame &&
                         (unsigned)us::match::ram::clock_seconds_elapsed(rdram) > 0;
    if (in_play && !w.in_play_last) {
        Walk::Match& m = w.matches.emplace_back();
        m.mode = us::kernel::ram::match_mode(rdram);
        for (uint32_t side = 0; side < 2; side++) {
            m.team[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side)); // the team id
            m.pair[side] = recomp::load_u8(rdram, us::ram::round_pairs + side);
        }
    }
    w.in_play_last = in_play;
    if (in_play && !w.matches.empty()) {
        for (uint32_t side = 0; side < 2; side++) {
            w.matches.back().goals[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side) + 0x0D);
            w.matches.back().entry[side] = recomp::load_u8(rdram, us::ram::competition_block + 0x14 + side);
        }
        w.matches.back().period = whole_game_competition_round::match_period(rdram);
    }
    const bool more_rounds = static_cast<int>(w.after_round.size()) < w.rounds;
    // On the league's screens the script's presses alone; elsewhere (before the title, in the
    // match and the screens around it) the friendly's script.
    w.steering = on_title || on_menu || on_store_menu || on_setup ||
                 (w.play_on && w.menu_left && (on_draw_choice || on_standings || on_fixtures || on_results));
    if (w.new_league && !w.play_on) {
        return;
    }
    if (w.pressed_last != 0) { // each press is a new one: a frame without one between
        w.pressed_last = 0;
        return;
    }
    // The title's menu takes its input once its entry is over.
    const bool title_menu = on_title && recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr) ==
                                            us::frontend::shared::fn::run_title_menu.addr.vram;
    if (title_menu && !w.took_league_item) {
        if (us::frontend::shared::ram::title_cursor(rdram) == league_item) {
            w.press = a_button;
            w.took_league_item = true;
        } else {
            w.press = d_down;
        }
    } else if (in_menu) {
        w.press = a_button;
    } else if (on_setup) {
        // The size row's value to the size chosen, then confirm.
        w.press = us::screens::s44::ram::comp_setup_size(rdram) != w.size_choice ? d_right : a_button;
    } else if (on_draw_choice && !w.chose_draw) {
        w.press = a_button; // the first item: the teams drawn from the pots
        w.chose_draw = true;
    } else if (on_standings && w.store_and_resume && !w.stored && w.after_round.size() == w.store_at_visit) {
        w.press = b_button; // to the store menu
    } else if (in_store_menu) {
        w.press = a_button; // store: the list, the first entry, the confirmation
    } else if (on_fixtures && w.back_from_fixtures && !w.went_back) {
        w.press = b_button;
        w.went_back = true;
    } else if (on_results) {
        w.press = a_button; // forward
    } else if (on_fixtures && w.scroll_fixtures && !w.scrolled_up) {
        w.press = w.scrolled_down ? d_up : d_down;
    } else if ((on_standings || on_fixtures) && more_rounds) {
        w.press = a_button; // on to the round's fixtures, and on to its match
    }
    w.pressed_last = w.press;
}

void walk_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller == 0 && g_walk.steering && (g_walk.play_on || !g_walk.new_league)) {
        buttons = g_walk.press;
    }
    if (controller == 0 && g_walk.throw_in_press) {
        buttons |= a_button;
    }
}
bool new_league(uint8_t*) { return g_walk.new_league; }
bool standings_shown(uint8_t*) { return g_walk.standings.shown; }
bool league_match_in_play(uint8_t*) { return !g_walk.matches.empty(); }
bool standings_shown_again(uint8_t*) { return !g_walk.after_round.empty(); }

class WholeGameLeague : public WholeGameRun {
protected:
    // Plays the run on the image; it holds when the run ended with no error and no fatal end.
    ::testing::AssertionResult played(GameRun& run) {
        start(run, image().build());
        return whole_game_competition_round::ended_cleanly(run);
    }
    // Played on from the new league's standings for `rounds` rounds until `stop` holds, in a league
    // of the size chosen on the set-up screen.
    ::testing::AssertionResult played_rounds(GameRun& run, int rounds, bool (*stop)(uint8_t*), int frame_limit,
                                             int8_t size_choice = 0);
    void expect_new_league_shown(int8_t size_choice);
    void expect_round_settled(int8_t size_choice);
};

// A run from power-on steered by the league's script, in the kernel scene the front end's menus
// run in, until `stop` holds.
void steer_league_run(GameRun& run, bool (*stop)(uint8_t*), int frame_limit) {
    run.stop_scene = synthetic_friendly_run::scene_match_world;
    run.stop_when = stop;
    run.frame_limit = frame_limit;
    run.before_frame = steer;
    run.extra_input = walk_input;
}

::testing::AssertionResult WholeGameLeague::played_rounds(GameRun& run, int rounds, bool (*stop)(uint8_t*), int frame_limit,
                                                          int8_t size_choice) {
    g_walk = {};
    g_walk.play_on = true;
    g_walk.rounds = rounds;
    g_walk.size_choice = size_choice;
    steer_league_run(run, stop, frame_limit);
    return played(run);
}

void put_be32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (uint32_t i = 0; i < 4; i++) {
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}
// The save image's check word of an item: the CRC over its bytes.
void seal(std::vector<uint8_t>& image, uint32_t item) {
    const us::save_item_info& i = us::save_item(item);
    put_be32(image, 0x0C + 4 * (item - 1), support::crc32_msb_first(image.data() + i.offset, i.size));
}


// A stored league that fails its checks, brought on the pak's note with the save record of the
// list's second item in use beside it.
struct BroughtLeague {
    const char* name;
    int8_t round;
    bool half_written;
};
void PrintTo(const BroughtLeague& b, std::ostream* os) { *os << b.name; }
// A run with a pak in port 0, kept in the test's folder.
class WholeGameLeagueWithPak : public WholeGameLeague {
protected:
    std::filesystem::path pak_file() const { return pak_.file; }
    // A league of the set-up's size `size_choice` played for `rounds` rounds, stored from the
    // standings shown after them, and resumed from the title, until `stop` holds.
    ::testing::AssertionResult stored_and_resumed(GameRun& run, int rounds, int8_t size_choice, bool (*stop)(uint8_t*),
                                                  int frame_limit) {
        g_walk = {};
        g_walk.play_on = true;
        g_walk.rounds = rounds;
        g_walk.size_choice = size_choice;
        g_walk.store_and_resume = true;
        g_walk.store_at_visit = static_cast<size_t>(rounds);
        steer_league_run(run, stop, frame_limit);
        run.devices = pak_in_the_first;
        return played(run);
    }
    games_note_on_pak::ServedPak pak_{data_.path()};
};
class WholeGameLeagueBadRecord : public WholeGameLeagueWithPak, public ::testing::WithParamInterface<BroughtLeague> {};
inline std::vector<uint8_t> g_read_back;
void read_save_image(uint8_t* rdram, recomp_context*) {
    g_read_back.assign(us::save_slot_image::size, 0);
    for (uint32_t i = 0; i < us::save_slot_image::size; i++) {
        g_read_back[i] = recomp::load_u8(rdram, us::ram::save_images.addr + i);
    }
}

// The note's league is a sealed 16-team league at round 40, past its rounds, or one whose store
// stopped half way (its second half the bytes before, its check word no longer matching). The
// boot reads the note and loads its items: a record that fails its checks is emptied there, so
// the league item's menu finds nothing to resume and a new league starts; the save record beside
// it comes through unchanged.
TEST_P(WholeGameLeagueBadRecord, TheBootEmptiesTheStoredLeagueAndTheResumeMenuFindsNothingWithTheRecordBesideItKept) {
    const BroughtLeague& b = GetParam();
    std::vector<uint8_t> image(us::save_slot_image::size, 0);
    put_be32(image, 0, 0x51A3F00D); // the note's stamp
    const uint32_t record = us::save_item(5).offset;
    image[record] = 0;                                   // a 16-team league
    image[record + 1] = 2;                               // in its first half
    image[record + 2] = static_cast<uint8_t>(b.round);
    image[record + 0x0C] = 16;
    image[record + 0x29DC] = 1;                          // complete
    seal(image, 5);
    if (b.half_written) {
        std::fill(image.begin() + record + 10720 / 2, image.begin() + record + 10720, uint8_t{0});
    }
    const uint32_t save_record = us::save_item(7).offset;
    for (uint32_t i = 0; i < 40; i++) {
        image[save_record + i] = static_cast<uint8_t>(0x11 + i);
    }
    seal(image, 7);
    const vlm::PakImage brought = pak_with_the_games_note(image);
    ASSERT_TRUE(support::write_file(pak_file(), std::vector<uint8_t>(brought.begin(), brought.end())));

    g_walk = {};
    g_read_back.clear();
    GameRun run;
    steer_league_run(run, new_league, 2000);
    run.devices = pak_in_the_first;
    run.at_stop = read_save_image;
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    EXPECT_LT(run.frame, run.frame_limit) << "no new league was started";
    const Walk w = g_walk;
    ASSERT_TRUE(w.menu_opened) << "the league item did not open the save menu";
    EXPECT_EQ(w.variants, (std::vector<int16_t>{3})) << "resume, with nothing to resume";
    EXPECT_EQ(w.messages, (std::vector<uint8_t>{13}));
    EXPECT_TRUE(w.new_league);
    ASSERT_EQ(g_read_back.size(), image.size());
    EXPECT_EQ(g_read_back[record], 0xFF) << "the stored league is emptied";
    EXPECT_EQ(std::vector<uint8_t>(g_read_back.begin() + save_record, g_read_back.begin() + save_record + 40),
              std::vector<uint8_t>(image.begin() + save_record, image.begin() + save_record + 40));
}
INSTANTIATE_TEST_SUITE_P(BroughtLeagues, WholeGameLeagueBadRecord,
                         ::testing::Values(BroughtLeague{"PastItsRounds", 40, false}, BroughtLeague{"HalfWritten", 5, true}),
                         [](const ::testing::TestParamInfo<BroughtLeague>& i) { return std::string(i.param.name); });

// The save area as the boot leaves it holds no competition: the menu opens on its resume variant
// with nothing to resume (message 13), A leaves by exit 0, and a new league of match mode 6 starts
// with its draw choice.
TEST_F(WholeGameLeague, TheLeagueItemOpensTheCompetitionResumeMenuWhichFindsNothingAndStartsANewLeague) {
    g_walk = {};
    GameRun run;
    steer_league_run(run, new_league, 2000);
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    EXPECT_LT(run.frame, run.frame_limit) << "no new league was started";
    ASSERT_TRUE(w.took_league_item);
    ASSERT_TRUE(w.menu_opened) << "the league item did not open the save menu";
    EXPECT_EQ(w.mode_in_menu, league_mode);
    EXPECT_EQ(w.variants, (std::vector<int16_t>{3})) << "resume, with nothing to resume";
    EXPECT_EQ(w.messages, (std::vector<uint8_t>{13}));
    EXPECT_TRUE(w.menu_left);
    EXPECT_TRUE(w.new_league) << "the menu's exit 0 did not start a new league";
    EXPECT_EQ(w.mode_in_new_league, league_mode);
}

// Every team id a pot of the image holds.
std::set<int8_t> pot_teams() {
    std::set<int8_t> ids;
    uint32_t id = 0;
    for (const us::frontend::ram::league_pot& pot : us::frontend::ram::league_pots) {
        for (uint32_t k = 0; k < pot.pot.entries; k++) {
            ids.insert(static_cast<int8_t>(id++));
        }
    }
    return ids;
}

// A new league of the size chosen on the competition set-up screen (0 16 teams, 1 32 teams) played
// from the title to its first standings: the set-up runs in match mode 6 and leaves the size in
// the header, the draw choice's first item draws the league's teams from the pots with the user's
// team among them, the first round's fixtures pair every team once with the user's match first,
// and the standings show a row per team at no games played.
void WholeGameLeague::expect_new_league_shown(int8_t size_choice) {
    const uint32_t teams = size_choice != 0 ? large_league_teams : league_teams;
    g_walk = {};
    g_walk.play_on = true;
    g_walk.size_choice = size_choice;
    GameRun run;
    steer_league_run(run, standings_shown, 3000);
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.menu_opened);
    ASSERT_TRUE(w.setup_seen) << "the new league's set-up screen did not open";
    EXPECT_EQ(w.mode_in_setup, league_mode);
    EXPECT_EQ(w.setup_size_byte, size_choice != 0 ? 1 : 0);
    EXPECT_EQ(w.setup_team_count, static_cast<int8_t>(teams));
    ASSERT_TRUE(w.new_league) << "the set-up's confirm did not lead to the draw choice";
    EXPECT_EQ(w.mode_in_new_league, league_mode);
    ASSERT_TRUE(w.standings.shown) << "the league's standings were not shown";
    const Standings& s = w.standings;
    EXPECT_EQ(s.mode, league_mode);
    EXPECT_EQ(s.stage, 2) << "set up, in the first half of the season";
    EXPECT_EQ(s.round, 0);
    EXPECT_EQ(s.user_match, 0);
    EXPECT_EQ(s.league_size, size_choice != 0 ? 1 : 0);
    ASSERT_EQ(s.teams, teams);
    EXPECT_EQ(s.draw_option, 0) << "the draw's first item";

    // Different teams, each from a pot, the user's team among them.
    const std::set<int8_t> pots = pot_teams();
    const std::set<int8_t> drawn(s.team_ids.begin(), s.team_ids.end());
    EXPECT_EQ(drawn.size(), teams) << "a team drawn twice";
    EXPECT_TRUE(drawn.count(static_cast<int8_t>(s.user_team))) << "the user's team is not in the league";
    for (const int8_t id : s.team_ids) {
        EXPECT_TRUE(pots.count(id) || id == static_cast<int8_t>(s.user_team)) << "team " << int(id) << " is in no pot";
    }
    // The first round: a pair of competition team indexes per two teams, every team in exactly one.
    std::vector<uint8_t> paired = s.first_round;
    std::sort(paired.begin(), paired.end());
    std::vector<uint8_t> all(teams);
    for (uint32_t t = 0; t < teams; t++) {
        all[t] = static_cast<uint8_t>(t);
    }
    EXPECT_EQ(paired, all) << "the first round does not pair each team once";
    for (uint32_t p = 0; p < teams / 2; p++) {
        EXPECT_NE(s.first_round[2 * p], s.first_round[2 * p + 1]);
    }
    // The user's match comes first in the round.
    const int8_t user_index = static_cast<int8_t>(std::find(s.team_ids.begin(), s.team_ids.end(), static_cast<int8_t>(s.user_team)) - s.team_ids.begin());
    EXPECT_TRUE(s.first_round[0] == user_index || s.first_round[1] == user_index) << "the user's match is not the round's first";
    // The standings: each row its standings entry's team, nothing played, no points.
    for (uint32_t i = 0; i < teams; i++) {
        SCOPED_TRACE("standings position " + std::to_string(i));
        ASSERT_LT(s.order[i], teams);
        EXPECT_EQ(s.column_team[i], s.team_ids[s.order[i]]);
        EXPECT_EQ(s.column_points[i], 0);
        EXPECT_EQ(s.column_wins[i], 0);
        EXPECT_EQ(s.column_losses[i], 0);
        EXPECT_EQ(s.column_draws[i], 0);
        EXPECT_EQ(s.column_for[i], 0);
        EXPECT_EQ(s.column_against[i], 0);
    }
}

// The league item with nothing to resume starts a new league: the set-up's first size, 16 teams.
TEST_F(WholeGameLeague, ANewLeagueFromTheTitleDrawsItsTeamsMakesItsFixturesAndShowsItsStandings) {
    expect_new_league_shown(0);
}

// The set-up's second size: 32 teams drawn from the pots, sixteen pairs in the first round, 32 rows.
TEST_F(WholeGameLeague, ANew32TeamLeagueChosenOnTheSetUpScreenDrawsItsTeamsMakesItsFixturesAndShowsItsStandings) {
    expect_new_league_shown(1);
}

} // namespace

namespace {

// The first round's match from the new league's standings: A on the standings, A on the round's
// fixtures, the control choice and the pre-match screens on the friendly's script, and the match
// starts in match mode 6 between the round's first pair, the user's team on side 0.
TEST_F(WholeGameLeague, TheStandingsAndTheRoundsFixturesLeadToTheUsersLeagueMatchBetweenTheRoundsFirstPair) {
    GameRun run;
    ASSERT_TRUE(played_rounds(run, 1, league_match_in_play, 6000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.standings.shown);
    EXPECT_EQ(w.fixtures_seen, 1);
    ASSERT_EQ(w.matches.size(), 1u) << "the user's league match did not start";
    const Walk::Match& m = w.matches[0];
    const Standings& s = w.standings;
    EXPECT_EQ(m.mode, league_mode);
    // The round's first pair, as the set-up made it, is the match; the user's team on side 0.
    EXPECT_EQ(m.pair[0], s.first_round[0]);
    EXPECT_EQ(m.pair[1], s.first_round[1]);
    const uint8_t home = static_cast<uint8_t>(s.team_ids[s.first_round[0]]), away = static_cast<uint8_t>(s.team_ids[s.first_round[1]]);
    EXPECT_EQ(m.team[0], s.user_team) << "the user's team is not on side 0";
    EXPECT_EQ(m.team[1], m.team[0] == home ? away : home) << "side 1 is not the user's opponent of the round";
    EXPECT_NE(m.team[0], m.team[1]);
}

bool fixtures_left(uint8_t*) { return g_walk.left_fixtures; }

// The round's fixtures of a new 16-team league scrolled: its eight pairings show seven rows at a
// time, so the first row shown goes from 0 to 1 and no further. The arrows of hidden rows come up
// as the screen's display starts them, the one of rows above hidden at row 0 and the one of rows
// below shown; the scroll down shows the first and hides the second at the 16-team league's row
// limit of 1, the scroll up back to row 0 shows the second and hides the first again.
TEST_F(WholeGameLeague, TheRoundsFixturesScrollTheirEightPairingsByARowAndTheArrowsOfHiddenRowsFollow) {
    g_walk = {};
    g_walk.play_on = true;
    g_walk.rounds = 1;
    g_walk.scroll_fixtures = true;
    GameRun run;
    steer_league_run(run, fixtures_left, 6000);
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_EQ(w.fixtures_seen, 1) << "the round's fixtures were not shown";
    EXPECT_TRUE(w.left_fixtures) << "the fixtures screen was not left (frame " << run.frame.load() << ")";
    using S = Walk::Scroll;
    // Before the display has run, no arrow is registered yet.
    std::vector<S> seen = w.scrolls;
    if (!seen.empty() && seen.front() == S{0, -1, -1}) {
        seen.erase(seen.begin());
    }
    EXPECT_EQ(seen, (std::vector<S>{{0, 0, 1}, {1, 1, 0}, {0, 0, 1}}));
}

// The round's fixtures left by their back on the first visit: the last round's results show (the
// front end starts a new session with their byte clear), in match mode 6, and their forward leads
// to the standings; the standings' A shows the fixtures again, and their forward leads on to the
// user's match between the round's first pair.
TEST_F(WholeGameLeague, TheFixturesBackShowsTheLastRoundsResultsWhoseForwardLeadsBackToTheStandingsAndTheMatch) {
    g_walk = {};
    g_walk.play_on = true;
    g_walk.rounds = 2; // the standings' visit after the results counts as a visit after a round
    g_walk.back_from_fixtures = true;
    GameRun run;
    steer_league_run(run, league_match_in_play, 20000);
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.went_back) << "the round's fixtures were not shown";
    EXPECT_EQ(w.results_seen, 1) << "the fixtures' back did not show the last round's results";
    EXPECT_EQ(w.mode_on_results, league_mode);
    EXPECT_EQ(w.fixtures_seen, 2) << "the fixtures were not shown again from the standings";
    EXPECT_TRUE(w.standings.shown);
    ASSERT_EQ(w.matches.size(), 1u) << "the user's league match did not start (frame " << run.frame.load() << ")";
    EXPECT_EQ(w.matches[0].mode, league_mode);
    EXPECT_EQ(w.matches[0].pair[0], w.standings.first_round[0]);
    EXPECT_EQ(w.matches[0].pair[1], w.standings.first_round[1]);
    EXPECT_EQ(w.matches[0].team[0], w.standings.user_team);
}

// The pak's note of the game holds a league of `kind` (0 16 teams, 1 32 teams) at `stage` and
// `round` as its competition record, under a check word that matches it.
void expect_note_holds_league(const std::vector<uint8_t>& pak, uint8_t kind, uint8_t stage, int8_t round) {
    const std::vector<uint8_t> note = games_note(pak);
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    const us::save_item_info& item = us::save_item(5);
    EXPECT_EQ(note[item.offset], kind) << "the league's kind";
    EXPECT_EQ(note[item.offset + 1], stage);
    EXPECT_EQ(static_cast<int8_t>(note[item.offset + 2]), round);
    EXPECT_EQ(be32(note, 0x0C + 4 * (5 - 1)), support::crc32_msb_first(note.data() + item.offset, item.size))
        << "the stored league's check word does not match it";
}

// The new league is stored from its standings through the store menu (the opening question's
// first option, the first entry, the confirmation), the front end's restart writes it to the
// pak, and from the title the league item's resume menu lists it, restores it and shows its
// standings: the same sixteen teams in the same records, at the same stage and round.
TEST_F(WholeGameLeagueWithPak, TheNewLeagueIsStoredToThePakFromItsStandingsAndResumedFromTheLeagueItem) {
    GameRun run;
    ASSERT_TRUE(stored_and_resumed(run, 0, 0, standings_shown_again, 12000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.standings.shown);
    EXPECT_EQ(w.store_messages, (std::vector<uint8_t>{4, 5, 6, 9}))
        << "opening, list, confirmation of a stored kind, and after the pak write the closing question";
    ASSERT_TRUE(w.stored) << "the store menu did not leave";
    ASSERT_TRUE(w.second_visit) << "the store did not come back to the title";
    EXPECT_LT(run.frame, run.frame_limit);
    EXPECT_EQ(w.resume_variants, (std::vector<int16_t>{1})) << "a league to resume";
    EXPECT_EQ(w.resume_messages, (std::vector<uint8_t>{0, 1, 2})) << "opening, list, confirmation";
    ASSERT_EQ(w.after_round.size(), 1u) << "the resumed league's standings did not show";
    const Standings& before = w.standings;
    const Standings& after = w.after_round[0];
    EXPECT_EQ(after.mode, league_mode);
    EXPECT_EQ(after.stage, before.stage);
    EXPECT_EQ(after.round, before.round);
    EXPECT_EQ(after.team_ids, before.team_ids) << "the resumed league's teams";
    EXPECT_EQ(after.first_round, before.first_round) << "the resumed league's round";
    EXPECT_EQ(after.column_points, before.column_points);

    // The pak holds the game's note, whose competition record is the stored league, sealed.
    expect_note_holds_league(support::read_file(pak_file()), 0, before.stage, before.round);
}

// The match loader of the pre-match scene, read each frame until it has finished (its state 7):
// the match mode, the venue and its variant byte, and the stadium's pieces.
struct LeagueMatchLoader {
    int32_t state = -1, variant = -1, venue = -1, mode = -1;
    std::vector<uint16_t> pieces;
};
LeagueMatchLoader g_league_loader;
constexpr int32_t loader_finished = 7;
bool league_match_loader_finished(uint8_t* rdram) {
    namespace s3 = us::scene3d::ram;
    if (us::game_state(rdram, us::game_state_addr, "league loader").scene_index(3) != synthetic_image::prematch::scene_prematch) {
        return false;
    }
    LeagueMatchLoader& l = g_league_loader;
    l.state = s3::match_start_state(rdram);
    l.variant = s3::match_variant(rdram);
    l.venue = s3::match_venue(rdram);
    l.mode = us::kernel::ram::match_mode(rdram);
    l.pieces.clear();
    for (uint32_t k = 0; k <= static_cast<uint32_t>(s3::stage_step_index(rdram)); k++) {
        l.pieces.push_back(recomp::load_u16(rdram, s3::stage_step_list.addr + 2 * k));
    }
    return l.state == loader_finished;
}
bool back_on_the_title_after_the_store(uint8_t*) { return g_walk.second_visit; }

// A stored league's set-up byte of the venue's variant (the conditions' draw gives the variant one
// match in four), and the stadium's pieces its next match loads: venue 0's stand, fixed models and
// team objects after the corner objects (19, 132, 4, 115), then the fair weather's piece (10) or the
// variant's (144) in its place, and the list's end.
struct StoredVariant {
    const char* name;
    uint8_t variant;
    uint16_t last_piece;
};
void PrintTo(const StoredVariant& v, std::ostream* os) { *os << v.name; }
class WholeGameLeagueStoredVariant : public WholeGameLeagueWithPak, public ::testing::WithParamInterface<StoredVariant> {};

// The league as the game stores it from its standings, its record's set-up bytes then those of a
// league whose last match was played in fair weather, outside or in the variant: the pak the
// player brings. From the title the league item's resume menu restores the league, and its next
// match, set up from the restored records (a resumed league draws no new conditions), is loaded
// in the stored variant: the loader builds venue 0's pieces with the weather's or the variant's
// last and finishes.
TEST_P(WholeGameLeagueStoredVariant, TheResumedLeaguesNextMatchLoadsTheStadiumInTheStoredVariant) {
    const StoredVariant& v = GetParam();
    GameRun store_run;
    ASSERT_TRUE(stored_and_resumed(store_run, 0, 0, back_on_the_title_after_the_store, 12000));
    ASSERT_TRUE(g_walk.second_visit) << "the store did not come back to the title";
    std::vector<uint8_t> note = games_note(support::read_file(pak_file()));
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    note.resize(us::save_slot_image::size);
    // The record's set-up bytes of the conditions (+0x16) and of the variant (+0x17).
    const uint32_t conditions_byte = us::save_item(5).offset + 0x16, variant_byte = conditions_byte + 1;
    EXPECT_EQ(note[variant_byte], 0) << "the new league's set-up byte of the variant";
    note[conditions_byte] = 0; // fair weather
    note[variant_byte] = v.variant;
    seal(note, 5);
    const vlm::PakImage brought = pak_with_the_games_note(note);
    pak_.store.serve_from_memory(0, std::span<const uint8_t>(brought.data(), brought.size()));

    g_walk = {};
    g_walk.play_on = true;
    g_walk.rounds = 1;
    g_league_loader = {};
    GameRun run;
    steer_league_run(run, league_match_loader_finished, 12000);
    run.devices = pak_in_the_first;
    ASSERT_TRUE(played(run));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    EXPECT_EQ(g_walk.variants, (std::vector<int16_t>{1})) << "a league to resume";
    ASSERT_TRUE(g_walk.standings.shown) << "the resumed league's standings did not show";
    const LeagueMatchLoader& l = g_league_loader;
    ASSERT_EQ(l.state, loader_finished) << "the league match's loader did not finish";
    EXPECT_EQ(l.mode, league_mode);
    EXPECT_EQ(l.venue, 0);
    EXPECT_EQ(l.variant, v.variant);
    EXPECT_EQ(l.pieces, (std::vector<uint16_t>{19, 132, 4, 115, v.last_piece, 0}));
}
INSTANTIATE_TEST_SUITE_P(StoredConditions, WholeGameLeagueStoredVariant,
                         ::testing::Values(StoredVariant{"FairWeather", 0, 10}, StoredVariant{"InTheVariant", 1, 144}),
                         [](const ::testing::TestParamInfo<StoredVariant>& i) { return std::string(i.param.name); });

} // namespace


namespace {

// One round of a league counted: `before` the standings of the new league, `after` those after its
// first round, `m` the user's match as play last showed it. The match's goals are the user's pair's
// goals of the round, every other pair of the round is settled too, and each team's counters and
// its row follow from its goals and its opponent's: a win counts one win, a draw one result of one
// point, a loss one loss; a win decided beyond the regular periods also counts as such a win: the
// user's when his match went beyond them, a settled pair's only as the one goal that decides a
// level score after extra time. A league's points are 3 for a win in the regular periods, 2 for a
// win beyond them, 1 for a draw. The goals for and against are the match's; the rows are in order
// of points, each team once.
void expect_first_round_counted(const Standings& before, const Standings& after, const Walk::Match& m) {
    const uint32_t teams = before.teams;
    EXPECT_EQ(after.mode, league_mode);
    EXPECT_EQ(after.round, 1) << "one round played";
    ASSERT_EQ(after.teams, teams);
    EXPECT_EQ(after.team_ids, before.team_ids);

    // The user's match, the round's first pair: each side's goals, as play last showed them, are
    // its team's goals of the round.
    EXPECT_EQ(std::minmax(m.entry[0], m.entry[1]), std::minmax(before.first_round[0], before.first_round[1]));
    for (uint32_t side = 0; side < 2; side++) {
        ASSERT_LT(m.entry[side], teams);
        EXPECT_EQ(after.counters[m.entry[side]].first_round_goals, m.goals[side]) << "side " << side;
    }

    // Every pair of the round: each side's counters from the two sides' goals.
    const std::vector<int> points = whole_game_competition_round::expect_first_round_pairs_counted(before.first_round, after.counters, m.period);
    // The rows: each its standings entry's team with that team's results, in order of points.
    for (uint32_t i = 0; i < teams; i++) {
        SCOPED_TRACE("standings position " + std::to_string(i));
        const uint8_t e = after.order[i];
        ASSERT_LT(e, teams);
        EXPECT_EQ(after.column_team[i], after.team_ids[e]);
        EXPECT_EQ(after.column_points[i], points[e]);
        EXPECT_EQ(after.column_for[i], after.counters[e].first_round_goals);
        if (i > 0) {
            EXPECT_LE(after.column_points[i], after.column_points[i - 1]) << "a row with more points below one with fewer";
        }
    }
    std::vector<uint8_t> order = after.order;
    std::sort(order.begin(), order.end());
    std::vector<uint8_t> all(teams);
    for (uint32_t t = 0; t < teams; t++) {
        all[t] = static_cast<uint8_t>(t);
    }
    EXPECT_EQ(order, all) << "the standings do not hold each team once";
}

// A league round played: from the new league's standings, the round's fixtures, the user's match
// played to its end on the friendly's script, the result screen and the standings again, which
// count the round.
void WholeGameLeague::expect_round_settled(int8_t size_choice) {
    GameRun run;
    ASSERT_TRUE(played_rounds(run, 1, standings_shown_again, 20000, size_choice));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_TRUE(w.standings.shown);
    ASSERT_FALSE(w.matches.empty()) << "the user's league match did not start";
    EXPECT_EQ(w.matches.back().mode, league_mode);
    ASSERT_EQ(w.after_round.size(), 1u) << "the standings did not show after the round (frame " << run.frame.load() << ")";
    expect_first_round_counted(w.standings, w.after_round[0], w.matches.back());
}

TEST_F(WholeGameLeague, TheUsersLeagueMatchPlayedToItsEndSettlesTheRoundAndTheStandingsCountItsResults) {
    expect_round_settled(0);
}

// In the 32-team league the round is over once all sixteen pairs are settled: the user's match and
// the fifteen others.
TEST_F(WholeGameLeague, In32TeamLeagueTheUsersMatchPlayedToItsEndSettlesTheRoundsSixteenPairsAndTheStandingsCountThem) {
    expect_round_settled(1);
}

bool standings_shown_resumed(uint8_t*) { return g_walk.after_round.size() >= 2; }

// The round-by-round save: a 32-team league's first round played, the standings after it offer the
// store (B), the store menu stores the league and the front end's restart writes it to the pak; from
// the title the league item's resume menu lists it and restores it at the round it was stored: the
// same teams, round and counters, its standings the same rows, and the pak's note holds the league
// at that round, sealed.
TEST_F(WholeGameLeagueWithPak, A32TeamLeagueStoredAfterItsFirstRoundIsResumedAtTheNextRoundWithTheRoundsResults) {
    GameRun run;
    ASSERT_TRUE(stored_and_resumed(run, 1, 1, standings_shown_resumed, 30000));
    SCOPED_TRACE("scenes:" + scenes_text(run));
    const Walk w = g_walk;
    ASSERT_FALSE(w.matches.empty()) << "the user's league match did not start";
    ASSERT_GE(w.after_round.size(), 1u) << "the standings did not show after the round";
    EXPECT_EQ(w.store_messages, (std::vector<uint8_t>{4, 5, 6, 9}))
        << "opening, list, confirmation of a stored kind, and after the pak write the closing question";
    ASSERT_TRUE(w.second_visit) << "the store did not come back to the title";
    EXPECT_EQ(w.resume_variants, (std::vector<int16_t>{1})) << "a league to resume";
    EXPECT_EQ(w.resume_messages, (std::vector<uint8_t>{0, 1, 2})) << "opening, list, confirmation";
    ASSERT_EQ(w.after_round.size(), 2u) << "the resumed league's standings did not show";
    const Standings& stored = w.after_round[0];
    const Standings& resumed = w.after_round[1];
    expect_first_round_counted(w.standings, stored, w.matches.back());
    EXPECT_EQ(resumed.mode, league_mode);
    EXPECT_EQ(resumed.league_size, 1) << "32 teams";
    EXPECT_EQ(resumed.stage, stored.stage);
    EXPECT_EQ(resumed.round, 1);
    EXPECT_EQ(resumed.team_ids, stored.team_ids) << "the resumed league's teams";
    EXPECT_EQ(resumed.order, stored.order) << "the resumed league's standings order";
    EXPECT_EQ(resumed.first_round, stored.first_round) << "the resumed league's next round";
    for (uint32_t t = 0; t < large_league_teams; t++) {
        SCOPED_TRACE("team record " + std::to_string(t));
        const Standings::Counters &a = stored.counters[t], &b = resumed.counters[t];
        // (A league's record keeps the counters, not each round's goals.)
        EXPECT_EQ(std::tuple(b.wins, b.bonus_wins, b.losses, b.draws, b.goals_for, b.goals_against),
                  std::tuple(a.wins, a.bonus_wins, a.losses, a.draws, a.goals_for, a.goals_against));
    }
    EXPECT_EQ(resumed.column_team, stored.column_team);
    EXPECT_EQ(resumed.column_points, stored.column_points);
    EXPECT_EQ(resumed.column_for, stored.column_for);
    EXPECT_EQ(resumed.column_against, stored.column_against);

    // The pak holds the game's note, whose competition record is the league at round 1, sealed.
    expect_note_holds_league(support::read_file(pak_file()), 1, stored.stage, 1);
}

} // namespace
