// The small league of match mode 8 in one run of the whole game on the synthetic image of release
// A, started the way the program starts it: at the title the player takes the menu's fifth item;
// the three-way match mode choice opens, on which he moves down to the small league and confirms;
// the league starts, and its size is chosen on the competition set-up screen, after which the
// league's teams are to be picked one after the other on the team choice screen. Each press is
// chosen from the game's own state, read before the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

#include "synthetic_image/practice_and_small_league.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace sl = synthetic_image::small_league;
namespace sfn = us::frontend::shared::fn;
namespace s44 = us::screens::s44;

constexpr uint16_t a_button = 0x8000, d_up = 0x0800, d_down = 0x0400, d_right = 0x0100;
constexpr uint8_t friendly_mode = 0;
constexpr int small_league_frame_limit = 3000;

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

void press_apart(int frame, uint16_t buttons) {
    if (frame - g_league.last_press_frame >= 8) {
        g_league.press = buttons;
        g_league.last_press_frame = frame;
    }
}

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

} // namespace
