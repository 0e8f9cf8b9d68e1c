// The small league of match mode 8 in one run of the whole game on the synthetic image of release
// A, started the way the program starts it: at the title the player takes the menu's fifth item;
// the three-way match mode choice opens, on which he moves down to the small league and confirms;
// the league starts, and its size is chosen on the competition set-up screen, after which the
// league's teams are to be picked one after the other on the team choice screen. Each press is
// chosen from the game's own state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"

#include "synthetic_image/practice_and_small_league.hpp"
#include "synthetic_image/team_choice.hpp"
#include "restart_taker.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_run.hpp"
#include "games_note_on_pak.hpp"
#include "support/crc32_msb_first.hpp"
#include "support/rom_builder.hpp"
#include "us_common/save_image.hpp"

namespace {

using namespace whole_game_run;
namespace sl = synthetic_image::small_league;
namespace sfn = us::frontend::shared::fn;
namespace s44 = us::screens::s44;

constexpr uint16_t a_button = 0x8000, b_button = 0x4000, d_up = 0x0800, d_down = 0x0400, d_left = 0x0200,
                   d_right = 0x0100;
constexpr uint8_t friendly_mode = 0;
constexpr int small_league_frame_limit = 3000, whole_league_frame_limit = 120000;
// The team choice screen's entry being chosen and its flag of a pick not yet taken.
constexpr uint32_t team_screen_entry = 0x802B54C4, team_screen_confirmed = 0x802B5A4F;
// Its page, the page cursors (one a page) and the team-list index of the team under the cursor.
constexpr uint32_t team_screen_page = 0x802B531C, team_page_cursors = 0x802B5306, team_list_index = 0x802B531F;
// Its flags halfword, its random pick's running byte and the input lock of side 0.
constexpr uint32_t team_screen_flags = 0x802B5302, team_switch_active = 0x802B5321;
constexpr uint16_t r_button = 0x0010, c_up = 0x0008, c_down = 0x0004, start_button = 0x1000;

uint32_t screen_step(uint8_t* rdram) { return recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr); }
us::competition_header header(uint8_t* rdram) { return {rdram, us::ram::competition_block, "small league"}; }

// What the run asks of the competition set-up: right presses on the size row, then on the second
// half's row.
struct SetUpChoice {
    uint8_t size_steps = 0, half_steps = 0;
};

// The league's header as the set-up screen found it and as its confirm left it, and the records
// the confirm named.
struct LeagueSeen {
    int8_t teams = 0, participants = 0;
    uint8_t stage = 0xFF, size_flag = 0xFF;
    uint8_t settings_byte = 0xFF;
    std::vector<uint8_t> participant_teams, user_flags; // participant byte +0, team record byte +1
    std::vector<uint16_t> slot_map;
};

struct SmallLeagueRun {
    SetUpChoice choice;
    uint16_t press = 0;
    int last_press_frame = -100;
    bool steering = false;
    bool choice_opened = false, choice_confirmed = false;
    uint8_t cursor_at_open = 0xFF, mode_at_open = 0xFF;
    bool setup_opened = false, setup_confirmed = false;
    uint8_t mode_at_setup = 0xFF;
    uint8_t size_steps_made = 0, half_steps_made = 0;
    LeagueSeen at_setup, after_confirm;
    bool team_choice_reached = false;
};
SmallLeagueRun g_league;

// A press at least eight frames after the last, so that each is a new one.
void press_apart(uint16_t& press, int& last_press_frame, int frame, uint16_t buttons) {
    if (frame - last_press_frame >= 8) {
        press = buttons;
        last_press_frame = frame;
    }
}
void press_apart(int frame, uint16_t buttons) { press_apart(g_league.press, g_league.last_press_frame, frame, buttons); }

LeagueSeen seen(uint8_t* rdram) {
    const us::competition_header h = header(rdram);
    LeagueSeen s;
    s.teams = h.team_count();
    s.participants = h.participant_count();
    s.stage = h.stage();
    s.size_flag = h.league_size();
    s.settings_byte = recomp::load_u8(rdram, us::ram::settings_block);
    for (uint32_t i = 0; i < us::ram::participant_slots; i++) {
        s.participant_teams.push_back(recomp::load_u8(rdram, us::ram::participant_records.address_of(i)));
        s.user_flags.push_back(recomp::load_u8(rdram, us::ram::competition_team_records.address_of(i) + 1));
        s.slot_map.push_back(recomp::load_u16(rdram, us::frontend::ram::mode8_slot_map.addr + 2 * i));
    }
    return s;
}

// The team choice's go-to stands at its enter step, about to open the screen.
bool on_team_choice(uint8_t* rdram) { return screen_step(rdram) == sl::enter_team_choice; }

void steer(uint8_t* rdram, int frame) {
    SmallLeagueRun& l = g_league;
    l.press = 0;
    const uint32_t step = screen_step(rdram);
    // From the title on, until the set-up is confirmed, his presses alone reach the game (the
    // friendly's script would confirm the screens between as they stand).
    l.steering = l.steering || step == sfn::run_title_menu.addr.vram;
    if (!l.choice_confirmed && step == sfn::run_title_menu.addr.vram) {
        const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
        press_apart(frame, cursor == sl::mode_choice_item ? a_button : cursor < sl::mode_choice_item ? d_down : d_up);
        return;
    }
    if (!l.choice_confirmed && step == sfn::run_mode_choice_screen.addr.vram) {
        const uint8_t cursor = us::frontend::shared::ram::mode_choice_cursor(rdram);
        if (!l.choice_opened) {
            l.choice_opened = true;
            l.cursor_at_open = cursor;
            l.mode_at_open = us::kernel::ram::match_mode(rdram);
        }
        press_apart(frame, cursor == sl::small_league_choice ? a_button : d_down);
        l.choice_confirmed = cursor == sl::small_league_choice && l.press == a_button;
        return;
    }
    if (!l.setup_confirmed && step == s44::fn::comp_setup_frame.addr.vram) {
        if (!l.setup_opened) {
            l.setup_opened = true;
            l.mode_at_setup = us::kernel::ram::match_mode(rdram);
            l.at_setup = seen(rdram);
        }
        if (frame - l.last_press_frame < 8) {
            return;
        }
        const int8_t row = s44::ram::comp_setup_cursor(rdram);
        if (l.size_steps_made < l.choice.size_steps) {
            press_apart(frame, row == 0 ? d_right : d_up);
            l.size_steps_made += row == 0 ? 1 : 0;
        } else if (l.half_steps_made < l.choice.half_steps) {
            press_apart(frame, row == 1 ? d_right : d_down);
            l.half_steps_made += row == 1 ? 1 : 0;
        } else {
            press_apart(frame, a_button);
            l.setup_confirmed = true;
        }
        return;
    }
    if (l.setup_confirmed && !l.team_choice_reached && on_team_choice(rdram)) {
        l.steering = false;
        l.team_choice_reached = true;
        l.after_confirm = seen(rdram);
    }
}

void league_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_league.steering) {
        buttons = controller == 0 ? g_league.press : 0;
    }
}

bool team_choice_reached(uint8_t*) { return g_league.team_choice_reached; }

class WholeGameSmallLeague : public WholeGameRun, public ::testing::WithParamInterface<SetUpChoice> {};

// From the title, the menu's fifth item opens the mode choice on the friendly; its second item starts
// the small league of match mode 8 with its records new: four teams, eight participant records,
// one half, the settings byte cleared. The set-up screen shows that league and its confirm writes
// the chosen size (2 x the size row + 4 teams) and halves into the header and names each team
// slot's participant record, the first (the user's) the only one with a participant; the teams are
// then picked on the team choice screen, before the league's progress runs again.
TEST_P(WholeGameSmallLeague, TheModeChoiceStartsTheSmallLeagueWhoseSetUpNamesItsTeamSlots) {
    g_league = {};
    g_league.choice = GetParam();
    GameRun run;
    run.stop_scene = synthetic_friendly_run::scene_match_world; // the kernel scene the front end runs in
    run.stop_when = team_choice_reached;
    run.frame_limit = small_league_frame_limit;
    run.before_frame = steer;
    run.extra_input = league_input;
    start(run, image().build());

    const SmallLeagueRun& l = g_league;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(l.choice_opened) << "the title's fifth item never opened the mode choice" << scenes_text(run);
    // The choice opens on the friendly (item 0) when entered in a mode other than 8 and 12 (the
    // title's item leaves match mode 2), with the match mode set to 0 until an item is accepted.
    EXPECT_EQ(l.cursor_at_open, sl::friendly_choice);
    EXPECT_EQ(l.mode_at_open, friendly_mode);
    ASSERT_TRUE(l.setup_opened) << "the small league never reached its set-up screen" << scenes_text(run);
    EXPECT_EQ(l.mode_at_setup, sl::small_league_mode);
    // A new league: stage 1 after its initialisation, four teams, eight participant records, one
    // half, the settings block's first byte 0, and no participant record naming a team yet.
    EXPECT_EQ(l.at_setup.stage, 1);
    EXPECT_EQ(l.at_setup.teams, 4);
    EXPECT_EQ(l.at_setup.participants, 8);
    EXPECT_EQ(l.at_setup.size_flag, 0);
    EXPECT_EQ(l.at_setup.settings_byte, 0);
    for (uint32_t i = 0; i < us::ram::participant_slots; i++) {
        EXPECT_EQ(l.at_setup.participant_teams[i], 0xFF) << i;
        EXPECT_EQ(l.at_setup.user_flags[i], 1) << i;
    }
    ASSERT_TRUE(l.team_choice_reached) << "the set-up's confirm never led to the team choice" << scenes_text(run);
    const int8_t teams = static_cast<int8_t>(2 * (l.choice.size_steps % 3) + 4);
    EXPECT_EQ(l.after_confirm.teams, teams);
    EXPECT_EQ(l.after_confirm.size_flag, l.choice.half_steps % 2);
    EXPECT_EQ(l.after_confirm.participants, 8);
    // The progress has not run since the set-up: the teams are still to be picked.
    EXPECT_EQ(l.after_confirm.stage, 1);
    for (uint32_t i = 0; i < us::ram::participant_slots; i++) {
        const bool slot = static_cast<int8_t>(i) < teams;
        EXPECT_EQ(l.after_confirm.participant_teams[i], slot ? i : 0xFFu) << i;
        EXPECT_EQ(l.after_confirm.slot_map[i], i) << i;
        EXPECT_EQ(l.after_confirm.user_flags[i], i == 0 ? 0 : 1) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeGameSmallLeague,
                         ::testing::Values(SetUpChoice{0, 0}, SetUpChoice{1, 1}, SetUpChoice{2, 0}));

// The whole league of four teams and one half: on the team choice screen the user confirms a team
// for each of the four slots (the cursor's team, the page's first), after each pick waiting until
// the screen takes the next; on the round's fixtures he confirms the fixture the screen chose
// first, the user's; the friendly's script plays the match from the pre-match menu to its full
// time. Each press is chosen from the game's own state.
struct RoundSeen {
    int8_t round = -1;
    uint8_t stage = 0xFF, cursor = 0xFF;
    std::vector<uint8_t> pairs, decided;
};
struct MatchSeen {
    uint8_t mode = 0xFF, user_match = 0xFF;
    int8_t round = -1;
    uint8_t team[2] = {0xFF, 0xFF};
    uint8_t participant[2] = {0xFF, 0xFF};
    int goals[2] = {-1, -1};
};
// A competition team record's team and its wins, losses, draws, goals for and against.
struct LeagueResults {
    uint8_t team = 0xFF;
    int won = 0, lost = 0, drawn = 0, goals_for = 0, goals_against = 0;
    bool operator==(const LeagueResults&) const = default;
    int played() const { return won + lost + drawn; }
};
std::vector<LeagueResults> league_results(uint8_t* rdram, int teams) {
    std::vector<LeagueResults> out;
    for (int t = 0; t < teams; t++) {
        const uint32_t e = us::ram::competition_team_records.address_of(static_cast<uint32_t>(t));
        out.push_back({recomp::load_u8(rdram, e), recomp::load_u8(rdram, e + 0x19A), recomp::load_u8(rdram, e + 0x19C),
                       recomp::load_u8(rdram, e + 0x19D), recomp::load_u16(rdram, e + 0x19E), recomp::load_u16(rdram, e + 0x1A0)});
    }
    return out;
}
std::ostream& operator<<(std::ostream& o, const LeagueResults& r) {
    return o << "{team " << int{r.team} << ": " << r.won << "-" << r.lost << "-" << r.drawn << ", " << r.goals_for << ":"
             << r.goals_against << "}";
}

struct WholeLeague {
    uint16_t press = 0;
    int last_press_frame = -100;
    bool steering = false, play_on = false, throw_in = false;
    bool choice_confirmed = false, setup_confirmed = false;
    int picks = 0;
    bool on_team_choice_last = false, team_choice_left = false;
    // Where on the team choice each entry's pick is taken: its page and the page's cursor (the
    // page turned by left and right, the cursor moved by up and down); the entries past the list
    // are picked at its last target. The page's first team of page 0, list index 0, unless set.
    struct PickAt {
        int8_t page = 0, cursor = 0;
    };
    std::vector<PickAt> pick_at = {PickAt{}};
    std::vector<int8_t> entries_at_pick;
    std::vector<uint8_t> list_index_at_pick;
    // Presses made on the team choice before the first entry's pick, each once the screen takes
    // presses again (no random pick running, its flags clear, side 0's input not locked); the first
    // entry is then picked where the cursor stands. With `start_mid_pick` Start is pressed again
    // once the random pick has moved the cursor. What the screen showed before the first press and
    // after each, and the cursor after each move of a random pick.
    std::vector<uint16_t> choice_presses;
    size_t choice_presses_made = 0;
    bool start_mid_pick = false, started_mid_pick = false;
    struct ChoiceState {
        int8_t page = -1, cursor = -1;
        uint8_t list_index = 0xFF, kit_block = 0xFF;
        int block_descriptor = -1; // the descriptor the entry's kit block mark shows
    };
    std::vector<ChoiceState> choice_states;
    std::vector<int8_t> pick_moves;
    uint8_t team_at_pick_start = 0xFF;
    uint8_t kit_bytes_after_pick[2] = {0xFF, 0xFF}; // the first entry's bytes 0x80130844 and 0x8017BEAC
    std::vector<RoundSeen> fixtures;
    bool on_fixtures_last = false;
    std::vector<MatchSeen> matches;
    bool in_play_last = false;
    bool final_standings = false, on_standings_last = false;
    uint8_t stage_on_standings = 0xFF;
    std::vector<uint8_t> team_ids; // competition team records 0-3, byte +0, on the final standings
    std::vector<uint8_t> team_ids_on_fixtures; // the same, when the first round's fixtures show
    std::vector<std::vector<int>> results; // their wins, losses, draws, goals for and against there
    bool back_on_title = false;
    // A store asked for on round `store_round`'s fixtures: their back opens the store menu, in
    // which A takes the store (the list, the first entry, the confirmation) and, after the pak
    // write, the closing question's first option.
    int8_t store_round = -1;
    bool store_asked = false, store_left = false, back_after_store = false;
    uint8_t stage_at_store = 0xFF;
    int8_t round_at_store = -1;
    std::vector<uint8_t> store_messages;
    // The set-up's size row stepped right this many times (4, 6 or 8 teams).
    uint8_t size_steps = 0, size_steps_made = 0;
    bool to_setup = false;
    // With nothing stored: B on each set-up the run reaches; what the mode choice opens on each
    // time, the helper's flag a on each set-up, and the title reached after the second back.
    bool back_out_of_setups = false, on_choice_last = false;
    int setup_backs = 0;
    std::vector<uint8_t> choice_cursor_at_open;
    std::vector<int16_t> flag_a_on_setup;
    bool title_after_backs = false;
    // The league resumed after the store: back on the title the player takes the small league
    // again, backs out of the new league's set-up into the saved-data check, takes its second item
    // (the stored league) and in the resume menu the first option, the entry and the confirmation.
    bool resume = false, on_save_menu_last = false;
    bool resume_setup_left = false, on_league_choice = false;
    uint8_t mode_on_league_choice = 0xFF;
    std::vector<uint8_t> resume_messages;
    std::vector<LeagueResults> at_store, at_resume, after_next_round;
    int8_t round_at_resume = -1, round_after = -1;
    uint8_t stage_at_resume = 0xFF;
    bool resumed_fixtures = false, next_round_fixtures = false;
};
WholeLeague g_whole;

void press_whole(int frame, uint16_t buttons) { press_apart(g_whole.press, g_whole.last_press_frame, frame, buttons); }

// The team choice as it stands: its page and cursor, the team under the cursor, the first entry's
// kit block, and the descriptor the kit block mark shows (a shown sprite whose picture is one of
// the blank images the block descriptors name).
WholeLeague::ChoiceState team_choice_state(uint8_t* rdram) {
    WholeLeague::ChoiceState c;
    c.page = static_cast<int8_t>(recomp::load_u8(rdram, team_screen_page));
    c.cursor = static_cast<int8_t>(recomp::load_u8(rdram, team_page_cursors + static_cast<uint32_t>(c.page)));
    c.list_index = recomp::load_u8(rdram, team_list_index);
    c.kit_block = recomp::load_u8(rdram, us::screens::s44::ram::entry_kit_block.addr);
    for (uint32_t i = 0; i < us::ram::sprite_pool.count; i++) {
        const us::sprite_record sprite(rdram, us::ram::sprite_pool.address_of(i), "team choice");
        for (uint32_t k = 0; k < std::size(sl::block_image_ids) && sprite.draw_state() != 0; k++) {
            if (sprite.image() == synthetic_image::demo::blank_images + 12 * (sl::first_block_image + k)) {
                c.block_descriptor = sl::block_image_ids[k];
            }
        }
    }
    return c;
}

void steer_whole(uint8_t* rdram, int frame) {
    WholeLeague& w = g_whole;
    w.press = 0;
    w.throw_in = restart_taker::throws_in(rdram, 0) && synthetic_friendly_run::in_press_window(frame);
    const uint32_t step = screen_step(rdram);
    const us::competition_header h = header(rdram);
    const bool title = step == sfn::run_title_menu.addr.vram;
    const bool choice = step == sfn::run_mode_choice_screen.addr.vram;
    const bool setup = step == s44::fn::comp_setup_frame.addr.vram;
    const bool team_choice = step == s44::fn::run_team_screen_frame.addr.vram;
    const bool fixtures = step == s44::fn::fixture_screen_frame.addr.vram;
    const bool standings = step == us::screens::s39::fn::standings_frame_step.addr.vram;
    const bool save_menu = step == us::screens::s40::fn::save_menu_frame_step.addr.vram;
    // The fixture screen and the standings as they open: the entry effect's last frame hands over
    // to the screen's own step, which reads that frame's buttons, so the friendly's script would
    // confirm the screen there before the player saw it.
    const us::fe_task screen_task(rdram, us::ram::fe_task_pool.address_of(1), "small league");
    const uint32_t entered = screen_task.saved_step().get().vram;
    const bool opening = step == us::engine::fn::screen_entry_wait_step.addr.vram &&
                         (entered == s44::fn::fixture_screen_frame.addr.vram ||
                          entered == us::screens::s39::fn::standings_frame_step.addr.vram);
    // From the mode choice's accept until he leaves the set-up his presses alone reach the game
    // (the friendly's script would confirm the set-up as it stands).
    w.steering = title || choice || setup || w.to_setup || team_choice || fixtures || opening || standings || save_menu;
    if (title && w.final_standings) {
        w.back_on_title = true;
        return;
    }
    const bool league_choice = step == us::gfx2d::fn::choice_screen_input.addr.vram;
    w.steering = w.steering || league_choice;
    // The message the menu shows, also as it leaves (a resume sets its message in the frame it
    // leaves in).
    if (save_menu || w.on_save_menu_last) {
        const uint8_t message = us::screens::s40::ram::save_menu_message(rdram);
        std::vector<uint8_t>& messages = w.back_after_store ? w.resume_messages : w.store_messages;
        if (messages.empty() || messages.back() != message) {
            messages.push_back(message);
        }
    }
    w.on_save_menu_last = save_menu;
    if (save_menu) {
        press_whole(frame, a_button);
        return;
    }
    if (w.store_asked && !w.store_messages.empty()) {
        w.store_left = true;
    }
    if (title && w.store_left && !w.back_after_store) {
        w.back_after_store = true;
        if (!w.resume) {
            return;
        }
    }
    if (fixtures && !w.store_asked && h.round() == w.store_round && frame - w.last_press_frame >= 8) {
        w.stage_at_store = h.stage();
        w.round_at_store = h.round();
        w.at_store = league_results(rdram, h.team_count());
        press_whole(frame, b_button);
        w.store_asked = true;
        return;
    }
    if (w.back_out_of_setups) {
        if (choice && !w.on_choice_last) {
            w.choice_cursor_at_open.push_back(us::frontend::shared::ram::mode_choice_cursor(rdram));
        }
        w.on_choice_last = choice;
        if (setup && frame - w.last_press_frame >= 8) {
            w.flag_a_on_setup.push_back(recomp::load_u16(rdram, us::frontend::ram::nav_flag_a.addr));
            press_whole(frame, b_button);
            w.setup_backs++;
            w.to_setup = false;
            return;
        }
        if (title && w.setup_backs == 2) {
            w.title_after_backs = true;
            return;
        }
    }
    if (w.back_after_store && setup && !w.resume_setup_left) {
        press_whole(frame, b_button); // the new league's back: the saved-data check
        w.resume_setup_left = w.press == b_button;
        w.to_setup = w.to_setup && !w.resume_setup_left;
        return;
    }
    if (league_choice) {
        if (!w.on_league_choice) {
            w.on_league_choice = true;
            w.mode_on_league_choice = us::kernel::ram::match_mode(rdram);
        }
        press_whole(frame, us::gfx2d::ram::choice_selection(rdram) == 1 ? a_button : d_down);
        return;
    }
    if (fixtures && w.back_after_store && !w.on_fixtures_last) {
        if (!w.resumed_fixtures) {
            w.resumed_fixtures = true;
            w.round_at_resume = h.round();
            w.stage_at_resume = h.stage();
            w.at_resume = league_results(rdram, h.team_count());
        } else if (h.round() != w.round_at_resume && !w.next_round_fixtures) {
            w.next_round_fixtures = true;
            w.round_after = h.round();
            w.after_next_round = league_results(rdram, h.team_count());
        }
    }
    if (title) {
        const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
        press_whole(frame, cursor == sl::mode_choice_item ? a_button : cursor < sl::mode_choice_item ? d_down : d_up);
    } else if (choice) {
        const uint8_t cursor = us::frontend::shared::ram::mode_choice_cursor(rdram);
        press_whole(frame, cursor == sl::small_league_choice ? a_button : d_down);
        w.to_setup = w.to_setup || w.press == a_button;
    } else if (setup) {
        // The size row stepped right (four teams and one half as the set-up opens), then A.
        if (w.size_steps_made < w.size_steps) {
            if (frame - w.last_press_frame >= 8) {
                const bool on_size_row = s44::ram::comp_setup_cursor(rdram) == 0;
                press_whole(frame, on_size_row ? d_right : d_up);
                w.size_steps_made += on_size_row ? 1 : 0;
            }
        } else {
            press_whole(frame, a_button);
            w.to_setup = w.to_setup && w.press != a_button;
        }
    } else if (team_choice) {
        const int8_t cursor_now = team_choice_state(rdram).cursor;
        if (recomp::load_u8(rdram, team_switch_active) == 1) {
            // The random pick runs: each move of the cursor, and Start again after the first.
            const int8_t last = w.pick_moves.empty() ? w.choice_states.back().cursor : w.pick_moves.back();
            if (cursor_now != last) {
                w.pick_moves.push_back(cursor_now);
            }
            if (w.start_mid_pick && !w.started_mid_pick && !w.pick_moves.empty()) {
                w.press = start_button;
                w.last_press_frame = frame;
                w.started_mid_pick = true;
            }
            return;
        }
        const bool takes_presses = recomp::load_u16(rdram, team_screen_flags) == 0 &&
                                   recomp::load_u8(rdram, us::frontend::ram::input_lock_bytes) == 0 &&
                                   recomp::load_u8(rdram, team_screen_confirmed) == 0;
        if (w.choice_presses_made < w.choice_presses.size() && takes_presses && frame - w.last_press_frame >= 8) {
            w.choice_states.push_back(team_choice_state(rdram));
            if (w.choice_presses[w.choice_presses_made] == start_button) {
                w.team_at_pick_start = synthetic_image::team_choice::team_at(w.choice_states.back().list_index);
            }
            press_whole(frame, w.choice_presses[w.choice_presses_made++]);
            return;
        }
        if (w.choice_presses_made == w.choice_presses.size() && !w.choice_presses.empty() && w.choice_states.size() == w.choice_presses.size() &&
            takes_presses && frame - w.last_press_frame >= 8) {
            w.choice_states.push_back(team_choice_state(rdram)); // after the last press
            w.pick_at = {{w.choice_states.back().page, w.choice_states.back().cursor}, {}};
        }
        // The screen takes the next entry's pick once the badge's pulse has cleared the flag.
        if (recomp::load_u8(rdram, team_screen_confirmed) == 0 && frame - w.last_press_frame >= 8 &&
            w.choice_states.size() == (w.choice_presses.empty() ? 0 : w.choice_presses.size() + 1)) {
            const int8_t entry = static_cast<int8_t>(recomp::load_u8(rdram, team_screen_entry));
            if (entry == 1 && w.kit_bytes_after_pick[0] == 0xFF) {
                w.kit_bytes_after_pick[0] = recomp::load_u8(rdram, us::frontend::ram::saved_squad_flags.addr);
                w.kit_bytes_after_pick[1] = recomp::load_u8(rdram, us::ram::competition_block + 0x0C);
            }
            const WholeLeague::PickAt at = w.pick_at[std::min<size_t>(static_cast<size_t>(entry), w.pick_at.size() - 1)];
            const int8_t page = static_cast<int8_t>(recomp::load_u8(rdram, team_screen_page));
            const int8_t cursor = static_cast<int8_t>(recomp::load_u8(rdram, team_page_cursors + static_cast<uint32_t>(page)));
            if (page != at.page) {
                press_whole(frame, page > at.page ? d_left : d_right);
            } else if (cursor != at.cursor) {
                press_whole(frame, cursor > at.cursor ? d_up : d_down);
            } else {
                w.entries_at_pick.push_back(entry);
                w.list_index_at_pick.push_back(recomp::load_u8(rdram, team_list_index));
                press_whole(frame, a_button);
            }
        }
    } else if (fixtures) {
        if (!w.on_fixtures_last) {
            if (w.fixtures.empty()) {
                for (uint32_t t = 0; t < 4; t++) {
                    w.team_ids_on_fixtures.push_back(recomp::load_u8(rdram, us::ram::competition_team_records.address_of(t)));
                }
            }
            RoundSeen& r = w.fixtures.emplace_back();
            r.round = h.round();
            r.stage = h.stage();
            r.cursor = static_cast<uint8_t>(s44::ram::fixture_cursor(rdram).get());
            for (uint32_t i = 0; i < 4; i++) {
                r.pairs.push_back(recomp::load_u8(rdram, us::ram::round_pairs + i));
            }
            for (uint32_t j = 0; j < 2; j++) {
                r.decided.push_back(recomp::load_u8(rdram, us::ram::competition_block + 0x1E + j));
            }
        }
        press_whole(frame, a_button);
    } else if (standings) {
        if (!w.on_standings_last) {
            w.final_standings = true;
            w.stage_on_standings = h.stage();
            w.team_ids.clear();
            for (uint32_t t = 0; t < 4; t++) {
                const uint32_t e = us::ram::competition_team_records.address_of(t);
                w.team_ids.push_back(recomp::load_u8(rdram, e));
                w.results.push_back({recomp::load_u8(rdram, e + 0x19A), recomp::load_u8(rdram, e + 0x19C),
                                     recomp::load_u8(rdram, e + 0x19D), recomp::load_u16(rdram, e + 0x19E),
                                     recomp::load_u16(rdram, e + 0x1A0)});
            }
        }
        press_whole(frame, a_button);
    }
    w.on_fixtures_last = fixtures;
    w.on_standings_last = standings;
    const bool in_play = us::game_state(rdram, us::game_state_addr, "small league").scene_index(3) ==
                             synthetic_friendly_run::scene_match_frame &&
                         (unsigned)us::match::ram::clock_seconds_elapsed(rdram) > 0;
    // A match's first frame of play (its second half and the frames after a break go on with it).
    if (in_play && !w.in_play_last && (w.matches.empty() || w.matches.back().round != h.round())) {
        MatchSeen& m = w.matches.emplace_back();
        m.mode = us::kernel::ram::match_mode(rdram);
        m.round = h.round();
        m.user_match = h.user_match();
        for (uint32_t side = 0; side < 2; side++) {
            m.team[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side));
            m.participant[side] = recomp::load_u8(rdram, us::frontend::ram::side_participant_indexes.addr + side);
        }
    }
    w.in_play_last = in_play;
    if (in_play) {
        for (uint32_t side = 0; side < 2; side++) {
            w.matches.back().goals[side] = recomp::load_u8(rdram, us::ram::team_records.address_of(side) + 0x0D);
        }
    }
}

void whole_input(int controller, uint16_t& buttons, float&, float&) {
    if (controller <= 1 && g_whole.steering) {
        buttons = controller == 0 ? g_whole.press : 0;
    }
    if (controller == 0 && g_whole.throw_in) {
        buttons |= a_button;
    }
}

bool league_over(uint8_t*) { return g_whole.back_on_title; }

// A run from power-on on the player's presses of `steer_whole`, until `stop` holds.
void set_up_whole_run(GameRun& run, bool (*stop)(uint8_t*)) {
    run.stop_scene = synthetic_friendly_run::scene_match_world;
    run.stop_when = stop;
    run.frame_limit = whole_league_frame_limit;
    run.before_frame = steer_whole;
    run.extra_input = whole_input;
}

class WholeGameSmallLeaguePlayed : public WholeGameRun {};

// A new league of four teams and one half: the team choice takes a pick for each of the four slots
// one after the other (the next only once the pick's badge pulse is over) and leaves for the
// league's progress, which sets the teams up and makes round 0's fixtures. Each round the fixture
// screen opens on the user's fixture (slot 0's), whose match is played by the match code in match
// mode 8; after it the progress settles the round's other fixture and makes the next round's. By
// the league's rule the first half's three rounds are followed by one more round (the league is
// at its last round from round 3 on), after which the final standings show the finished league
// and the front end returns to the title.
TEST_F(WholeGameSmallLeaguePlayed, FourTeamsPickedOnTheTeamChoicePlayTheirRoundsToTheFinalStandings) {
    g_whole = {};
    GameRun run;
    set_up_whole_run(run, league_over);
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(w.entries_at_pick, (std::vector<int8_t>{0, 1, 2, 3})) << "one pick per slot, in order";
    ASSERT_EQ(w.fixtures.size(), 4u) << "the round fixtures shown" << scenes_text(run);
    ASSERT_EQ(w.matches.size(), 4u) << "the user's matches played";
    // Round r's pairs are the image's four-team rows (home and away exchanged from round 3, the
    // second half's rule), slot i the competition team record i.
    for (uint32_t r = 0; r < 4; r++) {
        SCOPED_TRACE("round " + std::to_string(r));
        const RoundSeen& f = w.fixtures[r];
        EXPECT_EQ(f.round, static_cast<int8_t>(r));
        EXPECT_EQ(f.stage, r < 3 ? 2 : 6);
        const uint8_t* row = sl::four_team_fixtures[r % 3];
        const std::vector<uint8_t> pairs = r < 3 ? std::vector<uint8_t>(row, row + 4)
                                                 : std::vector<uint8_t>{row[1], row[0], row[3], row[2]};
        EXPECT_EQ(f.pairs, pairs);
        EXPECT_EQ(f.decided, (std::vector<uint8_t>{0, 0}));
        const uint8_t user_fixture = (pairs[0] == 0 || pairs[1] == 0) ? 0 : 1;
        EXPECT_EQ(f.cursor, user_fixture) << "the screen opens on the user's fixture";
        const MatchSeen& m = w.matches[r];
        EXPECT_EQ(m.mode, sl::small_league_mode);
        EXPECT_EQ(m.round, static_cast<int8_t>(r));
        EXPECT_EQ(m.user_match, user_fixture);
        EXPECT_EQ(m.participant[0], 0) << "the user's slot plays as side 0";
        EXPECT_EQ(m.participant[1], pairs[2 * user_fixture] == 0 ? pairs[2 * user_fixture + 1] : pairs[2 * user_fixture]);
    }
    ASSERT_TRUE(w.final_standings) << scenes_text(run);
    EXPECT_EQ(w.stage_on_standings, 7) << "the league finished";
    // Each slot's team is the one the user picked for it, the page's first (team list index 0).
    EXPECT_EQ(w.team_ids, std::vector<uint8_t>(4, synthetic_image::team_choice::team_at(0)));
    // Every team played once a round, four rounds: its wins, losses and draws count four, and over
    // the league the wins and losses, the goals for and against, balance.
    ASSERT_EQ(w.results.size(), 4u);
    int wins = 0, losses = 0, goals_for = 0, goals_against = 0;
    for (uint32_t t = 0; t < 4; t++) {
        const std::vector<int>& c = w.results[t];
        EXPECT_EQ(c[0] + c[1] + c[2], 4) << "team record " << t;
        wins += c[0];
        losses += c[1];
        goals_for += c[3];
        goals_against += c[4];
    }
    EXPECT_EQ(wins, losses);
    EXPECT_EQ(goals_for, goals_against);
    ASSERT_TRUE(w.back_on_title);
}

// The team choice's cursor and pages pick each slot's team: the screen opens on the page and
// cursor the option bytes keep, and for each of the four entries the user turns the page with
// left and right and moves its cursor with up and down before he confirms (slot 0 the third team
// of page 0, slot 1 the first of page 1, slot 2 the fourth of page 1, slot 3 the second of page
// 3). The team confirmed is the one under the cursor, at the page's first list index plus the
// cursor; each slot's competition team record holds the team picked for it, and the user's first
// match is played by slot 0's team against its opponent's in match mode 8.
bool first_round_played(uint8_t*) { return g_whole.fixtures.size() >= 2; }
TEST_F(WholeGameSmallLeaguePlayed, TeamsPickedOffThePagesFirstOnTheTeamChoicePlayTheLeague) {
    g_whole = {};
    g_whole.pick_at = {{0, 2}, {1, 0}, {1, 3}, {3, 1}};
    // The first list index of pages 0-3 (the pages' runs of the team list).
    constexpr uint8_t page_first[] = {0, 14, 24, 37};
    std::vector<uint8_t> indexes, teams;
    for (const WholeLeague::PickAt& at : g_whole.pick_at) {
        indexes.push_back(static_cast<uint8_t>(page_first[at.page] + at.cursor));
        teams.push_back(synthetic_image::team_choice::team_at(indexes.back()));
    }
    GameRun run;
    set_up_whole_run(run, first_round_played);
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(w.entries_at_pick, (std::vector<int8_t>{0, 1, 2, 3})) << "one pick per slot, in order";
    EXPECT_EQ(w.list_index_at_pick, indexes) << "the team under the cursor at each confirm";
    ASSERT_EQ(w.team_ids_on_fixtures.size(), 4u) << "the first round's fixtures never showed" << scenes_text(run);
    EXPECT_EQ(w.team_ids_on_fixtures, teams) << "each slot's team record holds its pick";
    ASSERT_GE(w.matches.size(), 1u) << "the user's first match was not played" << scenes_text(run);
    const MatchSeen& m = w.matches[0];
    EXPECT_EQ(m.mode, sl::small_league_mode);
    EXPECT_EQ(m.participant[0], 0);
    ASSERT_LT(m.participant[1], 4);
    EXPECT_EQ(m.team[0], teams[0]) << "slot 0's pick plays as side 0";
    EXPECT_EQ(m.team[1], teams[m.participant[1]]) << "its opponent's pick plays as side 1";
    ASSERT_EQ(w.fixtures.size(), 2u);
    EXPECT_EQ(w.fixtures[1].round, 1) << "the round was settled after the match";
}

// The team choice's other presses before the first entry's pick, each from the title with the
// first entry then picked where the cursor stands. The kit toggle (R) flips the entry's kit block
// between 0 and 1 and its mark shows the block's picture (descriptor 44 for block 0, 46 for block
// 1, the list form's of match mode 8), the cursor staying; the pick keeps the entry's block (the
// toggled one, or the one the screen opened with) in the entry's byte of 0x80130844 and in the
// competition header's (+0x0C). The arrows (C-down, C-up) turn the
// page forward and back from the page the screen opens on (5), the kit shown again publishing the
// team under the cursor, so the next press is taken. The random pick (Start) moves the cursor of
// the page at random: by the image's phase tables fourteen moves (one more when the fourteenth
// lands on the starting team), each to another position below the page's count, and never ends on
// the team it started from; Start during the pick ends it at once, where the cursor stands.
struct ChoicePresses {
    const char* name;
    std::vector<uint16_t> presses;
    bool start_mid_pick;
};
void PrintTo(const ChoicePresses& c, std::ostream* os) { *os << c.name; }
class WholeGameTeamChoicePresses : public WholeGameSmallLeaguePlayed, public ::testing::WithParamInterface<ChoicePresses> {};
bool first_fixtures_shown(uint8_t*) { return !g_whole.fixtures.empty(); }
// The first list index of each page (the pages' runs of the team list).
uint8_t page_first_index(int8_t page) {
    uint32_t first = 0;
    for (int8_t p = 0; p < page; p++) {
        first += sl::team_page_sizes[p];
    }
    return static_cast<uint8_t>(first);
}
TEST_P(WholeGameTeamChoicePresses, TakenBeforeTheFirstPickDoWhatTheScreenGivesThem) {
    const ChoicePresses& c = GetParam();
    g_whole = {};
    g_whole.choice_presses = c.presses;
    g_whole.start_mid_pick = c.start_mid_pick;
    GameRun run;
    set_up_whole_run(run, first_fixtures_shown);
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(w.choice_states.size(), c.presses.size() + 1) << "the presses were not all taken" << scenes_text(run);
    using State = WholeLeague::ChoiceState;
    const std::vector<State>& at = w.choice_states;
    EXPECT_EQ(at[0].page, 5) << "the page the option bytes keep";
    for (size_t k = 0; k < at.size(); k++) {
        SCOPED_TRACE("after press " + std::to_string(k));
        EXPECT_EQ(at[k].list_index, page_first_index(at[k].page) + at[k].cursor) << "the team published is the one under the cursor";
        EXPECT_EQ(at[k].block_descriptor, at[k].kit_block == 0 ? 44 : 46) << "the kit block mark";
    }
    const int8_t start_cursor = at[0].cursor;
    if (c.presses[0] == r_button) {
        ASSERT_LE(at[0].kit_block, 1);
        for (size_t k = 0; k < at.size(); k++) {
            EXPECT_EQ(at[k].kit_block, at[0].kit_block ^ (k % 2)) << "the kit block after " << k << " toggles";
            EXPECT_EQ(at[k].page, at[0].page);
            EXPECT_EQ(at[k].cursor, start_cursor);
        }
    } else if (c.presses[0] == c_down) {
        const std::vector<int8_t> pages = {5, 6, 7, 6};
        for (size_t k = 0; k < at.size(); k++) {
            EXPECT_EQ(at[k].page, pages[k]) << "after press " << k;
            EXPECT_EQ(at[k].kit_block, at[0].kit_block);
        }
    } else {
        const uint32_t count = sl::team_page_sizes[at[0].page];
        int8_t before = start_cursor;
        for (const int8_t m : w.pick_moves) {
            EXPECT_NE(m, before) << "a move to the position the cursor stood on";
            EXPECT_GE(m, 0);
            EXPECT_LT(static_cast<uint32_t>(m), count) << "a move past the page's teams";
            before = m;
        }
        ASSERT_FALSE(w.pick_moves.empty()) << "the random pick did not move the cursor";
        EXPECT_EQ(at.back().cursor, w.pick_moves.back()) << "the pick ends where its last move left the cursor";
        if (c.start_mid_pick) {
            EXPECT_EQ(w.pick_moves.size(), 1u) << "Start ended the pick after its first move";
        } else {
            uint32_t moves = 0;
            for (uint32_t phase = 1; phase <= 5; phase++) {
                moves += static_cast<uint32_t>(sl::switch_moves[phase]) + 1;
            }
            const bool ended_on_start = w.pick_moves.size() > moves;
            EXPECT_EQ(w.pick_moves.size(), ended_on_start ? moves + 1 : moves);
            if (ended_on_start) {
                EXPECT_EQ(w.pick_moves[moves - 1], start_cursor) << "a move past the phases off a position other than the start";
            }
            EXPECT_NE(synthetic_image::team_choice::team_at(at.back().list_index), w.team_at_pick_start)
                << "the pick ended on the team it started from";
        }
    }
    EXPECT_EQ(w.kit_bytes_after_pick[0], at.back().kit_block) << "the entry's saved-squad byte";
    EXPECT_EQ(w.kit_bytes_after_pick[1], at.back().kit_block) << "the competition header's byte of the entry";
    ASSERT_FALSE(w.list_index_at_pick.empty());
    EXPECT_EQ(w.list_index_at_pick[0], at.back().list_index) << "the first entry's pick";
    EXPECT_EQ(w.entries_at_pick, (std::vector<int8_t>{0, 1, 2, 3})) << "one pick per slot, in order";
    ASSERT_EQ(w.team_ids_on_fixtures.size(), 4u) << "the first round's fixtures never showed" << scenes_text(run);
    EXPECT_EQ(w.team_ids_on_fixtures[0], synthetic_image::team_choice::team_at(at.back().list_index)) << "slot 0's team record";
}
INSTANTIATE_TEST_SUITE_P(Presses, WholeGameTeamChoicePresses,
                         ::testing::Values(ChoicePresses{"KitToggle", {r_button, r_button, r_button}, false},
                                           ChoicePresses{"PageArrows", {c_down, c_down, c_up}, false},
                                           ChoicePresses{"RandomPick", {start_button}, false},
                                           ChoicePresses{"RandomPickEndedByStart", {start_button}, true}),
                         [](const ::testing::TestParamInfo<ChoicePresses>& i) { return std::string(i.param.name); });

// The league stored to the pak in the middle of its season: after round 0's match the next
// round's fixtures are shown, and their back opens the competition save menu on its store
// variant. The store (opening question, list, confirmation of a stored kind) and, after the front
// end's restart has written the game's note to the pak, the closing question bring the run back
// to the title. The pak's note then holds the league as its competition record: the small
// league's kind (5, the match mode's category, which the saved-data check of its resume looks for), at the stage and
// round its fixtures showed, under a check word that matches it.
class WholeGameSmallLeagueWithPak : public WholeGameSmallLeaguePlayed {
protected:
    std::filesystem::path pak_file() const { return pak_.file; }
    games_note_on_pak::ServedPak pak_{data_.path()};
};

bool back_after_store(uint8_t*) { return g_whole.back_after_store; }
constexpr uint8_t small_league_kind = 5;

TEST_F(WholeGameSmallLeagueWithPak, TheLeagueIsStoredFromItsNextRoundsFixturesToThePak) {
    g_whole = {};
    g_whole.store_round = 1;
    GameRun run;
    set_up_whole_run(run, back_after_store);
    run.devices = games_note_on_pak::pak_in_the_first;
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(w.matches.size(), 1u) << "round 0's match";
    ASSERT_TRUE(w.store_asked) << "round 1's fixtures were not shown" << scenes_text(run);
    EXPECT_EQ(w.round_at_store, 1);
    EXPECT_EQ(w.stage_at_store, 2) << "the first half";
    EXPECT_EQ(w.store_messages, (std::vector<uint8_t>{4, 5, 6, 9}))
        << "opening, list, confirmation of a stored kind, and after the pak write the closing question";
    ASSERT_TRUE(w.back_after_store) << "the store did not come back to the title" << scenes_text(run);
    EXPECT_LT(run.frame, run.frame_limit);

    const std::vector<uint8_t> note = games_note_on_pak::games_note(support::read_file(pak_file()));
    ASSERT_GE(note.size(), us::save_slot_image::size) << "no note of the game on the pak";
    const us::save_item_info& item = us::save_item(5);
    EXPECT_EQ(note[item.offset], small_league_kind) << "the stored competition's kind";
    EXPECT_EQ(note[item.offset + 1], w.stage_at_store);
    EXPECT_EQ(static_cast<int8_t>(note[item.offset + 2]), w.round_at_store);
    EXPECT_EQ(games_note_on_pak::be32(note, 0x0C + 4 * (5 - 1)), support::crc32_msb_first(note.data() + item.offset, item.size))
        << "the stored league's check word does not match it";
}

// The stored league resumed from the menu with its results. After the store at round 1's
// fixtures (as above), back on the title the player takes the small league again; the new league
// the mode choice starts clears the league's records, and its set-up's back goes to the saved-data
// check, which finds the stored league (kind 5) and offers the two-way choice in match mode 8. Its
// second item loads the resume menu, whose opening question, list and confirmation restore the
// league (messages 0, 1, 2 and 3) and leave by the exit of a restored small league; the league's
// progress then shows the stored round's fixtures with every team's results as stored. The
// round's match is played, and the progress settles the round: the next round's fixtures show
// every team one match more, and the league's wins and losses, goals for and against balance.
// Played at each size the set-up offers (4, 6 and 8 teams), the teams picked on the team choice.
class WholeGameSmallLeagueResumed : public WholeGameSmallLeagueWithPak, public ::testing::WithParamInterface<uint8_t> {};

bool next_round_after_resume(uint8_t*) { return g_whole.next_round_fixtures; }

TEST_P(WholeGameSmallLeagueResumed, TheStoredLeagueIsResumedFromTheMenuWithItsResultsAndPlaysOn) {
    g_whole = {};
    g_whole.store_round = 1;
    g_whole.resume = true;
    g_whole.size_steps = GetParam();
    const int teams = 4 + 2 * GetParam();
    GameRun run;
    set_up_whole_run(run, next_round_after_resume);
    run.devices = games_note_on_pak::pak_in_the_first;
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(w.store_asked) << "round 1's fixtures were not shown" << scenes_text(run) << " frame " << run.frame
                               << ", picks " << w.entries_at_pick.size() << ", fixtures " << w.fixtures.size()
                               << ", matches " << w.matches.size();
    ASSERT_EQ(w.at_store.size(), static_cast<size_t>(teams)) << "the league's size";
    for (const LeagueResults& r : w.at_store) {
        EXPECT_EQ(r.played(), 1) << r << ": round 0 played by every team";
    }
    ASSERT_TRUE(w.back_after_store) << scenes_text(run);
    ASSERT_TRUE(w.resume_setup_left) << "the new league's set-up was not reached again" << scenes_text(run);
    ASSERT_TRUE(w.on_league_choice) << "the saved-data check did not offer the stored league" << scenes_text(run);
    EXPECT_EQ(w.mode_on_league_choice, sl::small_league_mode);
    EXPECT_EQ(w.resume_messages, (std::vector<uint8_t>{0, 1, 2, 3}))
        << "opening question, list, confirmation, the resume carried out";
    ASSERT_TRUE(w.resumed_fixtures) << "the resume did not lead to the league's fixtures" << scenes_text(run);
    EXPECT_EQ(w.round_at_resume, w.round_at_store);
    EXPECT_EQ(w.stage_at_resume, w.stage_at_store);
    EXPECT_EQ(w.at_resume, w.at_store) << "the results as stored";
    ASSERT_TRUE(w.next_round_fixtures) << "the resumed round was not played on" << scenes_text(run);
    EXPECT_EQ(w.round_after, w.round_at_store + 1);
    ASSERT_EQ(w.after_next_round.size(), static_cast<size_t>(teams));
    int wins = 0, losses = 0, goals_for = 0, goals_against = 0;
    for (int t = 0; t < teams; t++) {
        const LeagueResults& r = w.after_next_round[t];
        EXPECT_EQ(r.team, w.at_store[t].team) << t;
        EXPECT_EQ(r.played(), 2) << r;
        wins += r.won;
        losses += r.lost;
        goals_for += r.goals_for;
        goals_against += r.goals_against;
    }
    EXPECT_EQ(wins, losses);
    EXPECT_EQ(goals_for, goals_against);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeGameSmallLeagueResumed, ::testing::Values(uint8_t{0}, uint8_t{1}, uint8_t{2}),
                         [](const ::testing::TestParamInfo<uint8_t>& info) { return std::to_string(4 + 2 * info.param) + "Teams"; });

// With nothing stored the set-up's back finds no league to resume: the saved-data check falls
// back to the mode choice, which opens on the small league (entered in match mode 8) with the
// helper's flag a set; the small league taken again opens the new league's set-up, whose back,
// entered with the flag set, returns to the title instead of asking again (no way round between
// the check and the mode choice). No two-way choice and no resume menu is shown.
bool title_after_backs(uint8_t*) { return g_whole.title_after_backs; }

TEST_F(WholeGameSmallLeaguePlayed, WithNothingStoredTheSetUpsBackFallsBackToTheModeChoiceAndThenToTheTitle) {
    g_whole = {};
    g_whole.back_out_of_setups = true;
    GameRun run;
    set_up_whole_run(run, title_after_backs);
    run.frame_limit = small_league_frame_limit;
    start(run, image().build());
    const WholeLeague& w = g_whole;
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(w.title_after_backs) << "backs taken " << w.setup_backs << scenes_text(run);
    EXPECT_EQ(w.choice_cursor_at_open, (std::vector<uint8_t>{sl::friendly_choice, sl::small_league_choice}));
    EXPECT_EQ(w.flag_a_on_setup, (std::vector<int16_t>{0, 1}));
    EXPECT_FALSE(w.on_league_choice);
    EXPECT_TRUE(w.resume_messages.empty() && w.store_messages.empty());
}

} // namespace
