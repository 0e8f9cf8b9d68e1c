// One match of the soak: the whole game on the synthetic image of release A, started the way the
// program starts it, through the front end into a friendly played to its end, with the game's
// random word and a random player's controllers drawn from one seed. After each match frame the
// run checks what must always hold; a fatal end or a broken invariant fails the test, and the
// last line the test prints says how the match ended, for `scripts/soak` to gather.
//
// It plays only when VELMORA_SOAK_SEED names a match (a decimal number); VELMORA_SOAK_FRAMES
// caps the match frames of the run (frames of the match or of its penalty scene). Without a seed
// the test is skipped, so an ordinary run of the suite does not play it; the suite plays the start
// of one match twice, to see that a seed replays alike, and whole matches under the same checks
// with a scripted player in place of the random one, steered to the events their tests are about.
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/shootout.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "support/emulated_memory.hpp"
#include "soak_event_count.hpp"
#include "soak_mix.hpp"
#include "soak_team_shape.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/formation_setup_screen.hpp"
#include "whole_game_goal_run.hpp"
#include "pause_menu.hpp"
#include "whole_game_cup_run.hpp"
#include "whole_game_league_run.hpp"
#include "whole_game_small_league_run.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"
#include "whole_game_set_piece_run.hpp"
#include "synthetic_image/team_changes_break.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace {

using namespace whole_game_run;
using synthetic_friendly_run::scene_match_frame;
using synthetic_image::prematch::scene_front_end_return;
using synthetic_image::prematch::scene_penalty_frame;
using synthetic_image::prematch::scene_prematch;

// A match ends in phase 13, or in phase 16 once a shoot-out has decided it.
constexpr uint8_t goal_phase = 10, end_of_match_phase = 13, end_of_shoot_out_phase = 16, last_play_phase = 17;
// Every figure and the ball stay inside the stadium: well beyond the touch lines (351) and the
// goal lines, where nothing in play or walking off at a break goes. A ball that play has left
// and nobody has (a shot wide of the goal, a clearance into touch) is no longer in play: while
// play is stopped nothing but the barrier panels acts on a loose ball, and only on one that
// meets them between heights 1.4 and 9, so a ball flying over them or rolling on may go as far
// as its speed takes it until the restart places it. It must stay finite then, and be back
// inside once play runs or a figure has it.
constexpr float stadium_half_extent = 1000.0f;
// Match frames a match may take: the longest seen in 1,000 matches ran 31,651, an extra-time
// match through its shoot-out against defences that win the ball and play it out, each restart
// stopping the playing time the period's end waits for. A match stuck in a phase still ends here.
constexpr int default_soak_frames = 40000, small_league_soak_frames = 100000;
// Frame sequences a run may take for each match frame it is allowed: the front end before the
// match, the breaks and the scenes between its halves are not match frames, and a run stuck in
// them ends at this cap as one stuck in play ends at its match frames.
constexpr int frame_sequences_per_match_frame = 2;
constexpr int input_span = 12; // frame sequences a drawn input is held at least
// Frame sequences the front end takes before the match (some 3,030), with room to spare.
constexpr int front_end_frames = 6000;
// Frame sequences a match left from the pause menu goes on through the front end's path once the
// front end has taken the step its entry code names, before the run counts it as ended so.
constexpr int frames_after_leaving = 600;

// The match's set-up, drawn from its seed. On the friendly's way the player looks about the control
// choice screen at random (by draws from the seed), then chooses one player against the computer on
// the first controller, control set-up 0: controller 0 drives side 0 and the computer plays side 1
// (its control record keeps the computer's assistance and reads no controller). The second
// controller is connected in every set-up, as the pre-match menu waits for side 1's confirmation
// from it; in the match no control record reads it, so "two-players" has controller 1 pressing at
// random to no effect. In "computer-only" the player chooses the computer on both sides (the
// screen's third choice, control set-up 8, whose control lists bind both sides' records with the
// computer's assistance kept), and no controller presses in the match but to confirm a goal.
enum class MatchSetUp : uint32_t { one_player, two_players, computer_only, one_player_extra_time, count };
const char* set_up_name(MatchSetUp s) {
    static const char* const names[] = {"one-player", "two-players", "computer-only", "one-player-extra-time"};
    return names[static_cast<uint32_t>(s)];
}

// A stateless draw: the same seed, controller and span always give the same input, so a match
// replays alone from its seed whatever ran before it.
using soak_mix::mix;
using soak_mix::number_from_env;
uint64_t draw(uint64_t seed, uint64_t controller, uint64_t span) { return mix(mix(seed * 4 + controller) ^ span); }
// The draws of the player's look about the control choice screen, apart from every controller's.
constexpr uint64_t control_choice_draws = 4;
// The draws of the team categories the two sides choose on the team selection: side 0 any of the
// ten the screen's handlers reach, side 1 any of the nine others, so the sides play two different
// teams.
constexpr uint64_t team_choice_draws = 7;
// The categories a steered run's sides step to, when its test names them (else both sides keep
// the team they start on).
std::optional<std::array<uint8_t, 2>> g_steered_team_categories;
std::optional<std::array<front_end_walk::TacticPick, 2>> g_steered_tactic_picks;
// Each side's pick on the formation set-up: one of the strategy set's first five slots (the
// sixth, the empty slot, is left: filling the last empty slot brings the screen's notice) and a
// formation 1-16 of the list (none of the custom ones, which would ask for a save's formations).
constexpr uint64_t tactic_pick_draws = 8;
constexpr uint32_t pickable_slots = 5, pickable_formations = 16;
std::array<front_end_walk::TacticPick, 2> tactic_picks_of(uint64_t seed) {
    std::array<front_end_walk::TacticPick, 2> picks{};
    for (uint32_t side = 0; side < 2; side++) {
        picks[side].slot = static_cast<uint8_t>(draw(seed, tactic_pick_draws, 2 * side) % pickable_slots);
        picks[side].list_index = static_cast<uint8_t>(1 + draw(seed, tactic_pick_draws, 2 * side + 1) % pickable_formations);
    }
    return picks;
}
std::array<uint8_t, 2> team_categories_of(uint64_t seed) {
    constexpr uint32_t n = synthetic_image::team_choice::reachable_categories;
    const auto c0 = static_cast<uint8_t>(draw(seed, team_choice_draws, 0) % n);
    const auto c1 = static_cast<uint8_t>((c0 + 1 + draw(seed, team_choice_draws, 1) % (n - 1)) % n);
    return {c0, c1};
}

// What the invariants carry from one frame of a match to the next; a new match starts them afresh.
struct MatchTrack {
    int last_period = -1, last_clock = -1, last_phase = -1;
    // The pause screen's replay page (the replay viewer) was open after the last frame.
    bool in_replay_viewer = false;
    // Match frames the goal phase has lasted, 0 outside it.
    int goal_phase_frames = 0;
    uint32_t goal_phases = 0;
    uint16_t goals[2] = {0, 0};
    // Goals when extra time kicked off (its first frame of period 2), -1 before.
    int goals_at_full_time[2] = {-1, -1};
    // Free kicks given for a restart taker's second touch (the offender his side's last touch,
    // when play stopped for a free kick), and those of them taken (play went on after them), by
    // the offender's side.
    uint32_t double_touch_free_kicks[2] = {0, 0}, double_touch_free_kicks_taken[2] = {0, 0};
    // Those of them taken by the kicking team's designated free-kick taker.
    uint32_t double_touch_free_kicks_by_the_taker[2] = {0, 0};
    bool double_touch_free_kick_pending = false;
    uint32_t double_touch_side = 0;
    uint8_t double_touch_phase = 0;
    // Those of them near the goal (phases 6 and 7), and those of all such free kicks that went
    // through the screen after the replay viewer (HUD mode 4) before they were taken.
    uint32_t near_double_touch_free_kicks = 0, double_touch_screens_after_replay = 0;
    bool double_touch_screen_seen = false;
    // Frames of the second half's open play, and those of them with the ball held by the figure
    // controller 0 steers.
    uint32_t second_half_open_play_frames = 0, second_half_frames_on_the_ball = 0;
    // The restarts and the team records' counts of the match.
    soak_events::Tally events;
    // The teams' shape in open play.
    soak_shape::Tally shape;
};

// Shots of a match, by the shooter's team (as the score counts them) and by who had him:
// [team][0] the computer's, [team][1] a controller's. A figure is a controller's as the game's
// control test has it: bound to a control record without the computer's assistance (flag 0x40),
// and his team's control bytes let the controller steer him (the first byte clear, or the second
// set and he is the team's first figure). A figure bound with the assistance kept, as the computer
// side's in a set-up with one human side, is flagged human (0x1) but played by the computer.
struct Shots {
    uint32_t by[2][2] = {};
};

// A break of the match for a side's team changes, as side 0's player goes through it: the
// pre-match menu's second entry while the match is in progress, the team set-up screen its item 1
// leads to and the team tactics screen its item 2 leads to. The player leaves it to the run's
// script (which confirms the menu's first item with A, back to the match), or steers it (in the
// first break item 1, the team set-up screen, an exchange of row 9, a starter, with row 11, the
// first substitute; in the next, item 2, the team tactics screen, where a row, row 10 unless the
// run says otherwise, is given opponent slot 1 to mark; each time back to the match), or acts at
// random on each screen for a while and then goes back to the match, or stays on the menu a while
// without a press and then takes its item 0 back to the match.
enum class BreakPlay { script, exchange, random, back_after_a_while };
// Frame sequences the player of `back_after_a_while` stays on a screen of the break before he takes
// the break's menu's team tactics item once and then its item 0 back to the match.
constexpr int break_menu_stay_frames = 480;
enum class BreakScreen { none, menu, team_setup, team_tactics };
// Frame sequences the random player acts on a screen of the break before he heads back.
constexpr int random_break_frames = 480;
// Presses in a break: held for 2 frame sequences out of every 8, so that each is a new press.
constexpr int break_press_period = 8, break_press_frames = 2;
constexpr uint64_t break_draws = 5;
constexpr uint8_t exchanged_starter_row = 9, first_substitute_row = 11;
constexpr uint8_t marking_row = 10, marked_slot = 1;
constexpr uint32_t marking_targets = 0xE13; // the team record's marking target by line-up slot
struct BreakState {
    BreakScreen screen = BreakScreen::none;
    int screen_frames = 0;             // frame sequences on the screen so far
    uint16_t buttons = 0;              // controller 0's buttons for the next frame
    bool side_1_computers = false;     // the computer's team manager takes side 1's menu presses
    bool exchanged = false;            // the line-up changed in this break
    std::vector<uint8_t> lineup;       // side 0's line-up when the team set-up screen was entered
    std::vector<uint8_t> lineup_after; // and when it was left
    uint32_t team_screen_visits = 0, exchanges = 0;
    uint8_t substitutions_made = 0; // side 0's team record's count, as last seen
    uint32_t tactics_visits = 0, marking_changes = 0;
    bool marked = false;                 // the marking changed in this visit of the tactics screen
    std::vector<uint8_t> marking;        // side 0's marking targets when the tactics screen was entered
    std::vector<uint8_t> marking_after;  // and when it was left
    uint8_t marked_row = 0xFF;           // the row the steered player gave its opponent
};
// The steered player's way through the breaks: whether he makes the exchange on the team set-up
// screen before he goes to the team tactics screen, and how he comes there to the row he gives
// its opponent: the press that takes item 1's cursor off its back row, then up or down to `row`,
// or, without one, the row that press landed on.
struct BreakRoute {
    bool exchange = true;
    uint16_t off_the_back_row = 0x0800; // up
    std::optional<uint8_t> row = marking_row;
};

struct Soak {
    uint64_t seed = 0;
    MatchSetUp set_up = MatchSetUp::one_player;
    bool seeded = false;
    int match_frames = 0;
    int match_frame_limit = default_soak_frames;
    MatchTrack track;
    Shots shots;
    int last_scene = -1; // the match world's scene before the last frame
    std::string broken;  // the first broken invariant, with its frame
    int broken_frame = -1;
    bool finished = false;
    // Left from the pause menu: the quit confirmed (in a half or in the shoot-out), then the
    // frame sequence in which the front end had taken the step of the entry code the exit stored.
    bool quitting = false;
    int last_scene_before_quit = -1; // the match world's scene the quit was confirmed in
    int left_frame = -1;
    uint16_t left_entry_code = 0;
    std::vector<uint64_t>* states = nullptr; // when set, each match frame's state digest
    // When set, the scripted player in place of the random one: before each frame it sets
    // controller 0's buttons and stick from the game's own state.
    void (*script)(uint8_t* rdram) = nullptr;
    // How side 0's player goes through a break of the match for team changes, and what he holds
    // there before the next frame.
    BreakPlay break_play = BreakPlay::script;
    BreakState at_break;
    BreakRoute break_route;
    // A practice run in place of a friendly: the player takes the title's practice item and the
    // drill drawn from the seed on the four-option menu, plays the drill at random in its match
    // frames, and after `quit_after` match frames leaves it from the pause menu; the run ends
    // when the front end is back at its title's menu (or at the drill's own end).
    bool practice = false;
    whole_game_practice_run::ToDrill way;
    bool steering_to_drill = false; // on the title or the four-option menu, before the drill
    int quit_after = 0;
    bool back_at_title = false;
    // A league round in place of a friendly: the player takes the title's league item and plays
    // the new league's screens at random (whole_game_league_run), the round's match is played at
    // random as a friendly is, and the run ends when the standings show again after the round.
    bool league = false;
    whole_game_league_run::RandomLeague at_league;
    uint8_t league_entries[2] = {0xFF, 0xFF}; // each side's competition team index, as play last ran
    // A cup or a tournament in place of a friendly: the player takes the competition's item and
    // plays its screens at random (whole_game_cup_run), a match of his at random as a friendly is,
    // and the run ends when the competition is over, back at the title after its champion's card.
    bool cup = false;
    whole_game_cup_run::RandomCup at_cup;
    // A round of the small league in place of a friendly: the player takes the title's fifth item
    // and the small league, plays the league's screens at random (whole_game_small_league_run),
    // the round's match is played at random as a friendly is (or settled unplayed, when the fixture
    // chosen is between two computer teams), and the run ends when the league moves on to the next
    // round. Its match plays at the length the league's settings give (the friendly's walk sets
    // the shortest), so a run may take more match frames than a friendly.
    bool small_league = false;
    whole_game_small_league_run::RandomSmallLeague at_small_league;
    // The sides' team ids as the match plays them, and the match frames each side played with a
    // tactic drawn from its strategy set (a tactic code other than 0).
    uint8_t teams[2] = {0, 0};
    uint32_t tactic_frames[2] = {0, 0};
};
Soak g_soak;

// The drills: each seed plays drill seed mod 4, so any four seeds in a row play all of them.
constexpr uint32_t drills = 4;
// Match frames a practice run plays at random before its player quits: from 600 to 3,599 drawn
// from the seed, and the frames it may take in all, with room for the quit (some 40 frames of
// presses) and for a pause or a break the random player opened just before.
constexpr int practice_play_least = 600, practice_play_spread = 3000, default_practice_frames = 6000;
constexpr uint64_t practice_draws = 6;
// A league run's presses on its screens: how many (0 to 59, drawn from the seed), and each press.
constexpr uint64_t league_draws = 9, league_press_draws = 10;
constexpr uint32_t league_presses_spread = 60;
// A cup run's competition (the cup for an odd seed, the tournament for an even one), its presses
// on its screens (0 to 11, drawn from the seed: about half the runs play a match of the player's),
// and each press; and the settlement from which the player's settled matches are losses (in half
// the runs one of the 2nd to the 13th, drawn from the seed: the group phase has six, the second
// stage three, the knockout three or four), so that runs end knocked out at every stage.
constexpr uint64_t cup_draws = 11, cup_press_draws = 12;
constexpr uint32_t cup_presses_spread = 12, cup_settlements_lost_from = 12;

std::string run_name() {
    return g_soak.practice ? "practice-drill-" + std::to_string(g_soak.way.drill)
           : g_soak.league ? std::string("league")
           : g_soak.cup    ? std::string(g_soak.at_cup.mode == synthetic_image::group_cup::cup_mode ? "cup" : "tournament")
           : g_soak.small_league ? std::string("small-league")
                           : set_up_name(g_soak.set_up);
}

bool plays(int controller) {
    switch (g_soak.set_up) {
    case MatchSetUp::computer_only:
        return false;
    case MatchSetUp::two_players:
        return controller <= 1;
    default:
        return controller == 0;
    }
}

// A random player: stick and buttons held for random spans (a span goes on with the last draw
// half the time), the stick at rest a quarter of the time, start (the pause menu) pressed rarely;
// in the match and in the penalty scene's kicks. After a goal the match waits for START without
// Z: there the player, as a user does, lets go of Z and presses START in half the spans. A replay
// opened from the pause menu plays on until the player leaves it with START: there the player, as
// a user who has watched it does, presses START in a quarter of the spans (at the random player's
// rare START alone, the viewer held a match for thousands of frames, its clock stopped). In a
// break of the match for team changes the player presses what the break's own player gives
// (`play_the_break`).
// In a break for team changes the second controller is left at rest while the computer's team
// manager presses for side 1 (no controller works the side, as its control byte says): the
// pre-match menu reads each side's menu input from its controller's record whoever manages the
// side, so the script's A there would confirm the computer's side before its manager has made its
// changes (a confirmed side's cursor no longer moves). In the computer-only set-up the side counts
// as worked by a controller, no manager presses for it, and the second controller confirms it.
bool rests_in_a_break(int controller, uint16_t& buttons, float& x, float& y) {
    if (g_run == nullptr || controller != 1 || plays(controller) || g_soak.at_break.screen == BreakScreen::none ||
        !g_soak.at_break.side_1_computers) {
        return false;
    }
    buttons = 0;
    x = y = 0.0f;
    return true;
}

void random_player(int controller, uint16_t& buttons, float& x, float& y) {
    if (rests_in_a_break(controller, buttons, x, y)) {
        return;
    }
    if (g_run != nullptr && g_soak.league && g_soak.at_league.steering) {
        // On the title and the league's screens the league player's presses alone.
        buttons = controller == 0 ? g_soak.at_league.press : 0;
        x = y = 0.0f;
        return;
    }
    if (g_run != nullptr && g_soak.small_league && g_soak.at_small_league.steering) {
        // On the title and the small league's screens the league player's presses alone.
        buttons = controller == 0 ? g_soak.at_small_league.press : 0;
        x = y = 0.0f;
        return;
    }
    if (g_run != nullptr && g_soak.cup && g_soak.at_cup.steering) {
        // On the title and the competition's screens the cup player's presses alone (a held B of
        // a lost settlement on both controllers).
        buttons = controller == 0 || g_soak.at_cup.holding_b ? g_soak.at_cup.press : 0;
        x = y = 0.0f;
        return;
    }
    if (g_run != nullptr && g_soak.practice && g_soak.steering_to_drill) {
        // The way to the drill is the practice player's alone, on the first controller.
        buttons = controller == 0 ? g_soak.way.press : 0;
        x = y = 0.0f;
        return;
    }
    if (g_run != nullptr && controller == 0 && g_soak.at_break.screen != BreakScreen::none && plays(0)) {
        buttons = g_soak.at_break.buttons;
        x = y = 0.0f;
        return;
    }
    if (g_run == nullptr ||
        (g_run->match_world_scene != scene_match_frame && g_run->match_world_scene != scene_penalty_frame)) {
        return;
    }
    if (g_soak.practice && controller == 0 && g_soak.match_frames >= g_soak.quit_after &&
        g_run->match_world_scene == scene_match_frame) {
        buttons = g_soak.way.press;
        x = y = 0.0f;
        return;
    }
    if (!plays(controller)) {
        // The idle player confirms a goal whose count side 0 never looks at.
        buttons |=
            synthetic_friendly_run::goal_confirm_buttons(controller, g_soak.track.goal_phase_frames, g_run->frame);
        return;
    }
    uint64_t span = static_cast<uint64_t>(g_run->frame.load() / input_span);
    while (span > 0 && (draw(g_soak.seed, controller, span) & 1) != 0) {
        span--;
    }
    const uint64_t d = draw(g_soak.seed, controller, span);
    constexpr uint16_t a = 0x8000, b = 0x4000, z = 0x2000, start = 0x1000, r = 0x0010, c_buttons = 0x000F;
    uint16_t held = 0;
    held |= (d >> 1) % 3 == 0 ? a : 0;
    held |= (d >> 3) % 3 == 0 ? b : 0;
    held |= (d >> 5) % 6 == 0 ? z : 0;
    held |= (d >> 8) % 8 == 0 ? r : 0;
    held |= (d >> 11) % 8 == 0 ? static_cast<uint16_t>((d >> 14) & c_buttons) : 0;
    held |= (d >> 18) % 97 == 0 ? start : 0;
    if (g_soak.track.last_phase == goal_phase) {
        held = (d >> 46) % 2 == 0 ? start : static_cast<uint16_t>(held & ~(z | start));
    } else if (g_soak.track.in_replay_viewer && (d >> 48) % 4 == 0) {
        held = start;
    }
    buttons = held;
    if ((d >> 25) % 4 == 0) {
        x = y = 0.0f;
        return;
    }
    const double angle = static_cast<double>((d >> 28) % 3600) * (M_PI / 1800.0);
    const double push = 0.4 + 0.6 * static_cast<double>((d >> 40) % 100) / 99.0;
    x = static_cast<float>(push * std::cos(angle));
    y = static_cast<float>(push * std::sin(angle));
}

// A scripted player's controllers: the script's steering, and in a break for team changes that
// the script steers too, the break's own buttons on controller 0.
void steer_through_breaks(int controller, uint16_t& buttons, float& x, float& y) {
    if (rests_in_a_break(controller, buttons, x, y)) {
        return;
    }
    if (controller == 0 && g_soak.at_break.screen != BreakScreen::none) {
        buttons = g_soak.at_break.buttons;
        x = y = 0.0f;
        return;
    }
    whole_game_goal_run::steer_input(controller, buttons, x, y);
}

// Scripted players, for the tests that steer a match to the event they are about: each steers
// controller 0 (side 0's player; side 1 is the computer's) before a frame from the game's own
// state, through the steering `whole_game_goal_run::steer_input` gives the controller. What a
// script does in play is one of these plays.
enum class Play {
    idle,    // the stick and the buttons at rest (the run's script still takes side 0's restarts)
    attack,  // to the ball, with it to the goal side 0 attacks, and shoot there
    dribble, // to the ball, and with it at his feet about side 0's own half, never shooting
    chase,   // after the ball wherever it goes: a restart's taker goes on after the ball he played
};
constexpr uint8_t normal_time_periods = 2;

uint16_t goals_of(uint8_t* rdram, uint32_t side) {
    return us::team_record(rdram, us::ram::team_records.address_of(side), "soak").goals();
}

void steer_play(uint8_t* rdram, Play play) {
    namespace goal_run = whole_game_goal_run;
    goal_run::clear_steering();
    const goal_run::GoalSeen now = goal_run::read_goal(rdram, g_run->frame);
    if (now.scene != scene_match_frame) {
        return;
    }
    if (now.play_phase == goal_phase) {
        // After a goal the match may wait for a press of START to go on.
        goal_run::g_buttons = goal_run::goes_on_with_start(rdram, now) ? synthetic_friendly_run::start_button : 0;
        return;
    }
    if (now.play_phase == whole_game_set_piece_run::throw_in_phase) {
        // A thrower of side 0 waits for its player's choice of throw: A, three frame sequences out
        // of every 40, as a player would press it (the other side's thrower chooses by himself).
        goal_run::g_buttons =
            synthetic_friendly_run::in_press_window(g_run->frame) ? synthetic_friendly_run::a_button : 0;
        return;
    }
    const bool in_play =
        now.play_phase == whole_game_run::kick_off_phase || now.play_phase == whole_game_run::open_play_phase;
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "soak");
    if (!in_play || c.figure() == 0 || play == Play::idle) {
        return;
    }
    if (play == Play::attack) {
        const steer_to_goal::Reading r = steer_to_goal::reading(rdram, static_cast<uint32_t>(now.frame));
        goal_run::g_buttons = r.buttons;
        goal_run::g_stick_x = r.stick_x;
        goal_run::g_stick_y = r.stick_y;
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    const us::match_figure g(rdram, c.figure(), "soak");
    constexpr float at_feet = 10.0f;
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (play == Play::chase || !at_his_feet) {
        whole_game_set_piece_run::stick_towards(g, ball.pos_x(), ball.pos_z());
        return;
    }
    // The dribble: from one side of his own half to the other and back, every 90 frame sequences;
    // while a figure of the other side is near, away from him (a defender who closes down tackles a
    // holder he reaches), staying in his own half.
    constexpr float wide = 150.0f, own_half_depth = 250.0f, near = 40.0f, half_width = 300.0f;
    constexpr int leg = 90;
    const float own_end = (now.match_words[0] & 0x1) != 0 ? -1.0f : 1.0f;
    float x = (now.frame / leg) % 2 == 0 ? -wide : wide, z = own_end * own_half_depth;
    float nearest = near;
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure o(rdram, us::ram::match_figures.address_of(k), "soak");
        const float d = std::hypot(o.pos_x() - g.pos_x(), o.pos_z() - g.pos_z());
        if (o.active() != 0 && o.team() == us::ram::team_records.address_of(1) && d < nearest && d > 0) {
            nearest = d;
            x = std::clamp(g.pos_x() + (g.pos_x() - o.pos_x()) * near / d, -half_width, half_width);
            z = own_end * std::clamp(own_end * (g.pos_z() + (g.pos_z() - o.pos_z()) * near / d), 50.0f, 450.0f);
        }
    }
    whole_game_set_piece_run::stick_towards(g, x, z);
}

// In normal time side 0 levels the score: while it trails, it attacks. In extra time, where a goal
// ends the match, side 0 keeps the ball from the other side rather than stand idle: it dribbles
// about its own half, so that the other side, whose keepers now keep goal, has no ball to score
// with.
Play levelling(uint8_t* rdram, Play otherwise) {
    const bool normal_time = recomp::load_u8(rdram, us::ram::match_period.addr) < normal_time_periods;
    if (normal_time) {
        return goals_of(rdram, 0) < goals_of(rdram, 1) ? Play::attack : otherwise;
    }
    return otherwise == Play::idle ? Play::dribble : otherwise;
}

// Level at full time and through extra time's first half; in its second half side 0 attacks until
// it has scored.
void goal_in_extra_time_second_half(uint8_t* rdram) {
    constexpr uint8_t extra_time_second_half = 3;
    const bool level = goals_of(rdram, 0) == goals_of(rdram, 1);
    const bool second_half = recomp::load_u8(rdram, us::ram::match_period.addr) == extra_time_second_half;
    steer_play(rdram, levelling(rdram, second_half && level ? Play::attack : Play::idle));
}

// To the goal side 0 attacks, as in the attack, shooting there with the shot's own button (C-up on
// the synthetic image's layout) in place of B.
void attack_with_the_shot_button(uint8_t* rdram) {
    constexpr uint16_t c_up = 0x0008;
    steer_play(rdram, Play::attack);
    if ((whole_game_goal_run::g_buttons & steer_to_goal::button_b) != 0) {
        whole_game_goal_run::g_buttons = c_up;
    }
}

// The attack with the shot button until side 0's player has shot: the run ends with the match
// frame of his first shot (the soak's own frame limit, not the game's state).
void attack_until_side_0s_player_shoots(uint8_t* rdram) {
    if (g_soak.shots.by[0][1] > 0) {
        g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
    }
    attack_with_the_shot_button(rdram);
}

// Dribbles through the second half, level at full time, and no goal in extra time.
void dribbles_in_the_second_half(uint8_t* rdram) {
    constexpr uint8_t second_half = 1;
    steer_play(rdram, levelling(rdram, recomp::load_u8(rdram, us::ram::match_period.addr) == second_half ? Play::dribble
                                                                                                         : Play::idle));
}
// Side 0's player dribbles about his own half from the kick-off on (levelling while his side
// trails), so that the other side has little of the ball to score with in either half.
void dribbles_through_normal_time(uint8_t* rdram) { steer_play(rdram, levelling(rdram, Play::dribble)); }

// Steers `g` directly away from the ball: to the point beyond him, as far from him as he is from it.
void run_away_from_the_ball(const us::match_figure& g, const us::match_ball& ball) {
    whole_game_set_piece_run::stick_towards(g, 2.0f * g.pos_x() - ball.pos_x(), 2.0f * g.pos_z() - ball.pos_z());
}

// Side 0's player goes after the ball; with it at his feet he carries it `deep` into the half side 0
// attacks, and there to the touch line and over it, wide enough to be farther than 120 from the
// goal. The other side throws in there; while its thrower is the last to have touched the ball,
// controller 0's figure runs away from the ball, leaving it to the thrower, whose second touch (on
// the image whose throwers hold the ball at their feet, `throwers_hold_the_ball_at_their_feet`)
// gives side 0 an indirect free kick (unless `leave_it` is false: he then plays on after the ball as
// at any other time). A throw-in of side 0's he takes with A (3 frame sequences out of every 40).
// Once `done`, side 0's player stands aside to the end of the match.
void second_touches_of_the_other_thrower(uint8_t* rdram, float deep, bool done, bool leave_it = true) {
    constexpr uint16_t thrower_action = 15;
    constexpr float wide = 200.0f, touch_line = 351.0f, beyond = 80.0f, kick_distance = 60.0f, at_feet = 10.0f;
    // Ball flags B: a restart has been taken and no figure but its taker has touched the ball since.
    constexpr uint32_t restart_just_taken = 0x20000;
    steer_play(rdram, done ? Play::idle : Play::chase);
    if (done) {
        return;
    }
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "soak");
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "soak").taker();
    const int phase = us::kernel::ram::match_scene_mode(rdram);
    const us::team_record own(rdram, us::ram::team_records.address_of(0), "soak");
    const bool own_taker = taker != 0 && us::match_figure(rdram, taker, "soak").team() == own.addr();
    if (phase == whole_game_set_piece_run::throw_in_phase) {
        if (own_taker && us::match_figure(rdram, taker, "soak").action_id() == thrower_action &&
            synthetic_friendly_run::in_press_window(g_run->frame)) {
            whole_game_goal_run::g_buttons = synthetic_friendly_run::a_button;
        }
        return;
    }
    if (c.figure() == 0 || (phase != whole_game_run::kick_off_phase && phase != whole_game_run::open_play_phase)) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    const us::match_figure g(rdram, c.figure(), "soak");
    const bool thrown_in = (ball.flags_b() & restart_just_taken) != 0;
    if (leave_it && thrown_in && taker != 0 && !own_taker && ball.last_touch() == taker) {
        run_away_from_the_ball(g, ball);
        return;
    }
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (!at_his_feet) {
        return; // steer_play's chase runs him at the ball
    }
    const float attack_end = (own.match_word() & 0x1) != 0 ? 1.0f : -1.0f;
    const float side = g.pos_x() < 0.0f ? -1.0f : 1.0f;
    if (attack_end * g.pos_z() < deep + at_feet) {
        whole_game_set_piece_run::stick_towards(g, side * wide, attack_end * (deep + 2.0f * at_feet + beyond));
        return;
    }
    whole_game_set_piece_run::stick_towards(g, side * (touch_line + beyond), g.pos_z());
    if (std::fabs(side * touch_line - g.pos_x()) < kick_distance && g_run->frame % 8 == 0) {
        whole_game_goal_run::g_buttons = steer_to_goal::button_b;
    }
}

// Through the second half, until a free kick for a restart taker's second touch has been given and
// taken, side 0's player leaves the other side's thrower his second touch at the half-way line
// (`second_touches_of_the_other_thrower`): the free kick it gives side 0 is its free-kick taker's;
// level at full time otherwise, and no goal in extra time.
void double_touches_in_the_second_half(uint8_t* rdram) {
    constexpr uint8_t second_half = 1;
    const uint32_t* taken = g_soak.track.double_touch_free_kicks_taken;
    const bool chasing = recomp::load_u8(rdram, us::ram::match_period.addr) == second_half && taken[0] + taken[1] == 0;
    if (chasing && levelling(rdram, Play::chase) == Play::chase) {
        second_touches_of_the_other_thrower(rdram, 0.0f, false);
        return;
    }
    steer_play(rdram, levelling(rdram, Play::idle));
}

// Side 0's player carries the ball over the touch line at the half-way line, as for the other
// thrower's second touch, but plays on after the ball once it is thrown: the computer's throw-ins
// are watched from the thrower's release (the first frame of open play after the throw-in phase)
// until a figure other than the thrower touches the ball or the thrower touches it again. The run
// ends once `computer_throw_ins_watched` such throws have been followed to their next touch.
constexpr uint32_t computer_throw_ins_watched = 12;
constexpr int release_frames = 8; // frames after the release the ball's speed is taken over
struct ComputerThrow {
    float speed_after_release = 0.0f; // the ball's greatest speed in its first frames out of the hands
    // The ball in the first frame out of the hands, one flight step after the launch: its height,
    // vertical speed, speed along the ground and gravity.
    float height = 0.0f, vertical_speed = 0.0f, speed = 0.0f, gravity = 0.0f;
    bool second_touch = false; // the thrower was the next to touch the ball
};
struct ComputerThrowWatch {
    std::vector<ComputerThrow> throws;
    uint32_t thrower = 0; // the other side's thrower of the throw-in in hand, or 0
    int released_at = -1; // the match frame of the release of the throw being followed, or -1
};
ComputerThrowWatch g_computer_throws;
void watches_the_computers_throw_ins(uint8_t* rdram) {
    constexpr uint32_t restart_just_taken = 0x20000; // ball flags B, as above
    ComputerThrowWatch& w = g_computer_throws;
    const bool enough = w.throws.size() >= computer_throw_ins_watched && w.released_at < 0;
    if (enough) {
        g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
    }
    second_touches_of_the_other_thrower(rdram, 0.0f, enough, false);
    const int phase = us::kernel::ram::match_scene_mode(rdram);
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "soak").taker();
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    if (phase == whole_game_set_piece_run::throw_in_phase) {
        const bool other_side = taker != 0 && us::match_figure(rdram, taker, "soak").team() ==
                                                  us::ram::team_records.address_of(1);
        w.thrower = other_side ? taker : 0;
        w.released_at = -1;
        return;
    }
    if (w.thrower != 0 && w.released_at < 0 && phase == whole_game_run::open_play_phase) {
        w.released_at = g_soak.match_frames;
        w.throws.emplace_back();
    }
    if (w.released_at < 0) {
        return;
    }
    ComputerThrow& t = w.throws.back();
    if (g_soak.match_frames == w.released_at) {
        t.height = ball.pos_y();
        t.vertical_speed = ball.vel_y();
        t.speed = ball.speed();
        t.gravity = ball.gravity();
    }
    if (g_soak.match_frames - w.released_at <= release_frames) {
        t.speed_after_release = std::max(t.speed_after_release, static_cast<float>(ball.speed()));
    }
    const bool still_the_throwers = (ball.flags_b() & restart_just_taken) != 0 && ball.last_touch() == w.thrower;
    const bool touched_again = ball.possessor() == w.thrower && g_soak.match_frames - w.released_at > release_frames;
    if (touched_again || !still_the_throwers || phase != whole_game_run::open_play_phase) {
        t.second_touch = touched_again || (phase != whole_game_run::open_play_phase &&
                                           g_soak.track.double_touch_free_kick_pending);
        w.thrower = 0;
        w.released_at = -1;
    }
}

// Past the other side's free-kick line seen from that side's own goal (250 on the synthetic image,
// a taker's rating only shortening it, so 300 with room): the second touch gives side 0 its free
// kick near the other side's goal (phase 6). Once such a free kick has been given and taken, side
// 0's player stands aside.
void second_touches_near_the_other_goal(uint8_t* rdram) {
    const MatchTrack& track = g_soak.track;
    second_touches_of_the_other_thrower(rdram, 300.0f,
                                        track.near_double_touch_free_kicks > 0 && !track.double_touch_free_kick_pending);
}

// At the half-way line, short of the other side's free-kick line: the second touch gives side 0 a
// free kick of phase 5, whose taker, side 0's figure, walks to the spot and puts the ball down.
// Side 0's player presses A as the placement ends, as a player eager to take it at once would; the
// kick then comes in the set-piece taker's action, on that press or the next (the run's own
// presses of A while the taker stands ready). The run ends some frames after the first such free
// kick has been taken, or once one has stood for longer than any stoppage should.
constexpr int stood_too_long = 3000, frames_after_the_free_kick = 300;
struct PressAtPlacement {
    bool placing = false;
    uint32_t presses = 0;
    int pending_since = -1, taken_at = -1;
};
PressAtPlacement g_press_at_placement;
void presses_as_side_0s_free_kick_is_placed(uint8_t* rdram) {
    constexpr uint16_t ball_placement_action = 28;
    constexpr uint8_t free_kick_phase = 5;
    const MatchTrack& track = g_soak.track;
    PressAtPlacement& p = g_press_at_placement;
    const bool done = track.double_touch_free_kicks_taken[1] > 0;
    second_touches_of_the_other_thrower(rdram, 0.0f, done);
    if (done && p.taken_at < 0) {
        p.taken_at = g_soak.match_frames;
    }
    const bool pending = track.double_touch_free_kick_pending && track.double_touch_side == 1;
    p.pending_since = pending ? (p.pending_since < 0 ? g_soak.match_frames : p.pending_since) : -1;
    if ((p.taken_at >= 0 && g_soak.match_frames >= p.taken_at + frames_after_the_free_kick) ||
        (p.pending_since >= 0 && g_soak.match_frames >= p.pending_since + stood_too_long)) {
        g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
    }
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "soak").taker();
    const bool placing = pending && us::kernel::ram::match_scene_mode(rdram) == free_kick_phase && taker != 0 &&
                         us::match_figure(rdram, taker, "soak").team() == us::ram::team_records.address_of(0) &&
                         us::match_figure(rdram, taker, "soak").action_id() == ball_placement_action;
    // The press reaches the game a frame sequence after it is given: it is given in the last frame
    // of the placement's animation (the image's script of 24 frames), and so comes in the frame
    // after the placement has handed the taker on, where his record goes on.
    constexpr float last_placement_frame = 24.0f;
    const bool putting_down =
        placing &&
        us::match_model(rdram, us::match_figure(rdram, taker, "soak").model(), "soak").current_frame() >= last_placement_frame;
    if (putting_down && !p.placing) {
        whole_game_goal_run::g_buttons = synthetic_friendly_run::a_button;
        p.presses++;
    }
    p.placing = putting_down;
}

// Level to the shoot-out; there, once every 40 frame sequences, START opens the pause menu and
// the stick's down, A, the stick's left and A choose its bottom item, open the confirmation, move
// to its left item and leave. The presses fall between the run's own presses of A in the penalty
// scene (the first 3 of every 40), which would close the menu.
void leaves_the_shoot_out_from_its_pause_menu(uint8_t* rdram) {
    if (us::game_state(rdram, us::game_state_addr, "soak").scene_index(3) != scene_penalty_frame) {
        steer_play(rdram, levelling(rdram, Play::idle));
        return;
    }
    namespace goal_run = whole_game_goal_run;
    goal_run::clear_steering();
    constexpr uint16_t presses[] = {synthetic_friendly_run::start_button, front_end_walk::d_down,
                                    synthetic_friendly_run::a_button, front_end_walk::d_left,
                                    synthetic_friendly_run::a_button};
    constexpr int first = 5, apart = 7, held = 3;
    const int at = g_run->frame % synthetic_friendly_run::press_period - first;
    if (at >= 0 && at % apart < held && at / apart < static_cast<int>(std::size(presses))) {
        goal_run::g_buttons = presses[at / apart];
    }
}

// Side 0's player chases the ball; in open play after the first 300 match frames he opens the
// pause menu with START, moves the cursor down to the team item (the stick down), asks for his
// team's changes with A, moves back up and resumes with A. The match hands over at its next
// stoppage, and the break's player makes the exchange (row 9 for row 11) on the team set-up screen;
// back in the match he asks again, and in that break gives row 10 opponent slot 1 to mark on the
// team tactics screen.
constexpr int team_request_after = 300;
// Side 0's player asks, in open play, for a break for team changes when `wanted`: START, the
// pause menu's item 1 (its team flag), and back up to item 0 to play on until the stoppage.
void ask_for_a_break(uint8_t* rdram, bool wanted) {
    namespace goal_run = whole_game_goal_run;
    namespace mram = us::match::ram;
    if (us::game_state(rdram, us::game_state_addr, "soak").scene_index(3) != scene_match_frame) {
        return;
    }
    constexpr uint32_t team_flag = 0x40;
    constexpr int8_t stick_down = -80, stick_up = 80;
    constexpr uint8_t team_item = 1;
    const us::team_record t(rdram, us::ram::team_records.address_of(0), "soak");
    const bool asked = (t.flags_ea4() & team_flag) != 0;
    const bool window = synthetic_friendly_run::in_press_window(g_run->frame);
    const bool moving = g_run->frame % synthetic_friendly_run::press_period == synthetic_friendly_run::press_frames;
    if (us::scene3d::ram::pause_flag(rdram) == 0) {
        if (!asked && wanted && us::kernel::ram::match_scene_mode(rdram) == whole_game_run::open_play_phase) {
            goal_run::clear_steering();
            goal_run::g_buttons = window ? synthetic_friendly_run::start_button : 0;
        }
        return;
    }
    goal_run::clear_steering();
    if (mram::pause_page(rdram) != 0) {
        return;
    }
    const uint8_t item = asked ? 0 : team_item;
    if (mram::menu_cursor(rdram) == item) {
        goal_run::g_buttons = window ? synthetic_friendly_run::a_button : 0;
    } else if (moving) {
        goal_run::g_stick_y = asked ? stick_up : stick_down;
    }
}
void asks_for_team_changes(uint8_t* rdram) {
    g_soak.break_play = BreakPlay::exchange;
    const bool exchange = g_soak.break_route.exchange;
    // Once the substitute is on and the marking made, the match plays on a little and the run ends.
    constexpr int frames_after_the_substitution = 300;
    if ((!exchange || g_soak.at_break.substitutions_made > 0) && g_soak.at_break.marking_changes > 0 &&
        g_soak.match_frame_limit == default_soak_frames) {
        g_soak.match_frame_limit = g_soak.match_frames + frames_after_the_substitution;
    }
    steer_play(rdram, Play::chase);
    const BreakState& at = g_soak.at_break;
    const bool wants_a_break = exchange ? at.team_screen_visits == 0 || (at.exchanges > 0 && at.tactics_visits == 0)
                                        : at.tactics_visits == 0;
    ask_for_a_break(rdram, wants_a_break && g_soak.match_frames > team_request_after);
}

// The same with one break only, for the marking: on the team tactics screen he leaves item 1's
// back row downwards and gives its opponent to the row the cursor lands on.
void asks_for_a_marking_below_the_back_row(uint8_t* rdram) {
    constexpr uint16_t down = 0x0400;
    g_soak.break_route = {false, down, std::nullopt};
    asks_for_team_changes(rdram);
}

bool finite_inside(float x, float z) {
    return std::isfinite(x) && std::isfinite(z) && std::fabs(x) <= stadium_half_extent &&
           std::fabs(z) <= stadium_half_extent;
}

void broke(const std::string& what) {
    if (g_soak.broken.empty()) {
        g_soak.broken = what;
        g_soak.broken_frame = g_run->frame;
    }
}

// The score, per team: never down, and equal to the entries of the game's own goal list credited
// to the team's side. The list holds one entry per goal of the match in scoring order, as many as
// both teams' goals together, the low four bits of its first byte the side of the figure that put
// the ball in: the scoring side, but for an own goal (its scorer byte 0xFF) the side that conceded,
// so the goal is the other side's. The classifier that counts a goal writes its entry in the same
// step, so the two agree after every frame. Returns what is wrong, or nothing; `goals` carries
// each team's goals from the last frame.
std::string score_problem(uint8_t* rdram, uint16_t (&goals)[2]) {
    std::string problem;
    uint16_t now[2] = {0, 0};
    uint8_t side_of[2] = {0, 0};
    for (uint32_t t = 0; t < 2; t++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(t), "soak");
        now[t] = team.goals();
        side_of[t] = team.side_index();
        if (now[t] < goals[t] && problem.empty()) {
            problem =
                "team " + std::to_string(t) + " goals " + std::to_string(goals[t]) + " -> " + std::to_string(now[t]);
        }
        goals[t] = now[t];
    }
    const uint32_t total = uint32_t{now[0]} + now[1];
    if (total > us::ram::goal_records.count) {
        return problem.empty() ? "score " + std::to_string(now[0]) + "-" + std::to_string(now[1]) +
                                     " past the goal list's " + std::to_string(us::ram::goal_records.count) + " entries"
                               : problem;
    }
    uint32_t credited[2] = {0, 0};
    for (uint32_t i = 0; i < total; i++) {
        const us::goal_entry entry = us::ram::goal_records(rdram, i, "soak");
        constexpr uint8_t own_goal_scorer = 0xFF;
        const uint8_t side =
            static_cast<uint8_t>((entry.period_side() & 0x0F) ^ (entry.scorer() == own_goal_scorer ? 1 : 0));
        for (uint32_t t = 0; t < 2; t++)
            credited[t] += side == side_of[t] ? 1 : 0;
    }
    for (uint32_t t = 0; t < 2 && problem.empty(); t++) {
        if (credited[t] != now[t]) {
            problem = "team " + std::to_string(t) + " (side " + std::to_string(side_of[t]) + ") has " +
                      std::to_string(now[t]) + " goals but the goal list credits its side with " +
                      std::to_string(credited[t]);
        }
    }
    return problem;
}

// What must hold after every match frame, read before the next one.
void check_invariants(uint8_t* rdram) {
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    const bool loose_dead_ball =
        us::kernel::ram::match_scene_mode(rdram) != 0 && ball.holder() == 0 && ball.possessor() == 0;
    const bool finite = std::isfinite(ball.pos_x()) && std::isfinite(ball.pos_z()) && std::isfinite(ball.pos_y());
    if (!finite || (!loose_dead_ball && !finite_inside(ball.pos_x(), ball.pos_z()))) {
        broke("ball at " + std::to_string(ball.pos_x()) + "," + std::to_string(ball.pos_y()) + "," +
              std::to_string(ball.pos_z()));
    }
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "soak");
        if (f.active() != 0 && !finite_inside(f.pos_x(), f.pos_z())) {
            broke("figure " + std::to_string(k) + " at " + std::to_string(f.pos_x()) + "," + std::to_string(f.pos_z()));
        }
    }
    const int phase = us::kernel::ram::match_scene_mode(rdram);
    if (phase > last_play_phase) {
        broke("play phase " + std::to_string(phase));
    }
    const int period = recomp::load_u8(rdram, us::ram::match_period.addr);
    const int clock = us::match::ram::clock_seconds_elapsed(rdram);
    if (period == g_soak.track.last_period && clock < g_soak.track.last_clock) {
        broke("clock " + std::to_string(g_soak.track.last_clock) + " -> " + std::to_string(clock) + " in period " +
              std::to_string(period));
    }
    if (phase == goal_phase && g_soak.track.last_phase != goal_phase) {
        g_soak.track.goal_phases++;
    }
    g_soak.track.goal_phase_frames = phase == goal_phase ? g_soak.track.goal_phase_frames + 1 : 0;
    if (const std::string problem = score_problem(rdram, g_soak.track.goals); !problem.empty()) {
        broke(problem);
    }
    g_soak.track.last_period = period;
    g_soak.track.last_clock = clock;
    g_soak.track.last_phase = phase;
    g_soak.track.in_replay_viewer =
        us::scene3d::ram::pause_flag(rdram) != 0 && us::match::ram::pause_page(rdram) == pause_menu::replay_page;
}

// What the steered tests look for in a match frame, besides the invariants: the score when extra
// time kicks off, the second half's frames on the ball of side 0's player, and the free kicks given for a restart taker's second touch (the rule names the
// offender, the figure that touched last, and gives the other side an indirect free kick: phase 5,
// 6 or 7 with the foul flags' free kick and indirect bits, 0x21) and whether play went on after
// each. A foul whose offender won the ball in it (a tackle that fouls and takes the ball) also
// names the last toucher, but gives a direct free kick: its foul flags lack the indirect bit.
constexpr uint8_t first_free_kick_phase = 5, last_indirect_free_kick_phase = 7, extra_time_first_half = 2;
constexpr uint8_t near_free_kick_phase = 6, near_goal_free_kick_phase = 7;
constexpr uint16_t second_touch_foul_flags = 0x21;
void watch_events(uint8_t* rdram) {
    MatchTrack& t = g_soak.track;
    const int phase = us::kernel::ram::match_scene_mode(rdram);
    const int period = recomp::load_u8(rdram, us::ram::match_period.addr);
    if (period == extra_time_first_half && t.goals_at_full_time[0] < 0) {
        for (uint32_t s = 0; s < 2; s++) {
            t.goals_at_full_time[s] = us::team_record(rdram, us::ram::team_records.address_of(s), "soak").goals();
        }
    }
    constexpr uint8_t second_half = 1;
    if (period == second_half && phase == whole_game_run::open_play_phase) {
        const us::control_record c(rdram, us::ram::control_records.address_of(0), "soak");
        const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
        t.second_half_open_play_frames++;
        t.second_half_frames_on_the_ball += c.figure() != 0 && ball.possessor() == c.figure() ? 1 : 0;
    }
    constexpr uint8_t screen_after_replay = 4;
    if (t.double_touch_free_kick_pending && !t.double_touch_screen_seen &&
        us::match::ram::hud_mode(rdram) == screen_after_replay) {
        t.double_touch_screen_seen = true;
        t.double_touch_screens_after_replay++;
    }
    if (phase == t.last_phase) {
        return;
    }
    if (t.double_touch_free_kick_pending && phase == whole_game_run::open_play_phase) {
        // The near free kick's taker (phases 6 and 7) is the figure of the kicking team's
        // free-kick taker slot; the far one's (phase 5) the restart set-up chooses from the
        // kicking team.
        const us::team_record kicking(rdram, us::ram::team_records.address_of(1 - t.double_touch_side), "soak");
        const uint32_t designated = kicking.first_figure() + us::match_figure::size * kicking.designated_slot(0);
        const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "soak").taker();
        const bool near =
            t.double_touch_phase == near_free_kick_phase || t.double_touch_phase == near_goal_free_kick_phase;
        const bool by_the_taker =
            near ? taker == designated : taker != 0 && us::match_figure(rdram, taker, "soak").team() == kicking.addr();
        t.double_touch_free_kicks_by_the_taker[t.double_touch_side] += by_the_taker ? 1 : 0;
        t.double_touch_free_kicks_taken[t.double_touch_side]++;
        t.double_touch_free_kick_pending = false;
    }
    const uint32_t offender = us::restart_state(rdram, us::ram::restart_state_addr, "soak").offender();
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    if (t.last_phase == whole_game_run::open_play_phase && phase >= first_free_kick_phase &&
        phase <= last_indirect_free_kick_phase && offender != 0 && offender == ball.last_touch() &&
        (ball.foul_flags() & second_touch_foul_flags) == second_touch_foul_flags) {
        const uint32_t team = us::match_figure(rdram, offender, "soak").team();
        t.double_touch_side = team == us::ram::team_records.address_of(0) ? 0 : 1;
        t.double_touch_phase = phase;
        t.double_touch_free_kicks[t.double_touch_side]++;
        t.double_touch_free_kick_pending = true;
        t.double_touch_screen_seen = false;
        t.near_double_touch_free_kicks += phase == near_free_kick_phase || phase == near_goal_free_kick_phase ? 1 : 0;
    }
}

// What the match holds before a frame, folded into one word: the frame sequence, the play phase,
// period and clock, the ball, every figure, the game's three random words and the controllers'
// held buttons and sticks.
uint64_t match_state_digest(uint8_t* rdram) {
    uint64_t h = mix(static_cast<uint64_t>(g_run->frame.load()));
    const auto fold = [&h](uint64_t v) { h = mix(h ^ v); };
    const auto fold_float = [&fold](float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        fold(bits);
    };
    fold(us::kernel::ram::match_scene_mode(rdram));
    fold(recomp::load_u8(rdram, us::ram::match_period.addr));
    fold(us::match::ram::clock_seconds_elapsed(rdram));
    const us::match_ball ball(rdram, us::ram::ball_addr, "soak");
    fold_float(ball.pos_x());
    fold_float(ball.pos_y());
    fold_float(ball.pos_z());
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "soak");
        fold_float(f.pos_x());
        fold_float(f.pos_z());
    }
    fold(us::scene3d::ram::random_state(rdram));
    fold(us::engine::ram::random_state_word(rdram));
    fold(us::engine::ram::shift_random_word(rdram));
    for (uint32_t p = 0; p < 2; p++) {
        const us::controller_input c = us::ram::controller_inputs(rdram, p, "soak");
        fold(c.held());
        fold(static_cast<uint16_t>(c.stick_x()));
        fold(static_cast<uint16_t>(c.stick_y()));
    }
    return h;
}

// The player has left the match from the pause menu: the quit page's yes in a half, or the
// shoot-out's pause menu leaving the penalty scene.
bool quit_confirmed(uint8_t* rdram, uint8_t scene) {
    namespace mram = us::match::ram;
    if (scene == scene_match_frame) {
        // The quit page with its answer yes confirmed: the match leaves for the front end.
        return mram::pause_page(rdram) == pause_menu::quit_page && mram::pause_step(rdram) == pause_menu::quit_confirmed_step &&
               mram::quit_cursor(rdram) == pause_menu::answer_yes;
    }
    if (scene == scene_penalty_frame) {
        constexpr uint16_t left_paused = us::shootout_state::paused | us::shootout_state::leaving;
        return (us::shootout_state::at(rdram, "soak").flags() & left_paused) == left_paused;
    }
    return false;
}

// After the quit: once the match world is the front end's and the front end's screen task has
// taken the step that the entry table names for the entry code the exit stored, the frame
// sequence it was first seen in; -1 before.
void watch_leaving(uint8_t* rdram, uint8_t scene) {
    if (!g_soak.quitting || g_soak.left_frame >= 0 || scene != scene_front_end_return) {
        return;
    }
    const uint16_t code = us::engine::ram::fe_entry_code(rdram);
    if (code >= us::frontend::ram::fe_entry_table.count) {
        return;
    }
    const uint32_t step = us::frontend::ram::fe_entry_table(rdram, code, "soak");
    if (step != 0 && us::engine::ram::current_screen_entry(rdram).get().vram == step) {
        g_soak.left_frame = g_run->frame;
        g_soak.left_entry_code = code;
    }
}

// The shot routine as the lookup had it before the soak put its counter in front of it.
recomp_func_t* g_shot_routine = nullptr;

// Every shot of the match passes here on its way to the game's shot routine: the shooter (the
// routine's first argument) is counted by his team and by whether a controller has him.
void counting_shot(uint8_t* rdram, recomp_context* ctx) {
    const us::match_figure shooter(rdram, static_cast<uint32_t>(ctx->r4), "soak");
    const uint32_t team = shooter.team() == us::ram::team_records.address_of(1) ? 1 : 0;
    constexpr uint16_t bound_without_assistance = 0x40;
    const uint8_t side = us::team_record(rdram, shooter.team(), "soak").side_index();
    const bool controller =
        (shooter.control_flags() & bound_without_assistance) != 0 &&
        (us::match::ram::team_control_any(rdram, side, "soak") == 0 ||
         (us::match::ram::team_control_first_only(rdram, side, "soak") != 0 && shooter.slot() == 0));
    g_soak.shots.by[team][controller ? 1 : 0]++;
#if defined(VELMORA_REACH_CENSUS)
    recomp::detail::note_reached(us::match::fn::execute_shot.addr.vram, g_shot_routine);
#endif
    g_shot_routine(rdram, ctx);
}

// The match's code section registers its routines each time it is loaded: the counter goes back
// in front of the shot routine whenever a load has put the routine itself in the lookup.
void count_shots() {
    soak_events::keep_counter_in_front(static_cast<int32_t>(us::match::fn::execute_shot.addr.vram), counting_shot,
                                       g_shot_routine);
}

// The screen of a break for team changes the front end is on, if any: the pre-match menu's frame
// step while a match is in progress, or a step of the team set-up screen (section 36's code).
BreakScreen break_screen(uint8_t* rdram) {
    if (us::ram::match_in_progress(rdram) != 1) {
        return BreakScreen::none;
    }
    const uint32_t step = us::engine::ram::current_screen_entry(rdram).get().vram;
    const us::section_row& team_setup = us::section(synthetic_image::team_changes::team_setup_section);
    if (step >= team_setup.vram && step < team_setup.vram + (team_setup.rom_end - team_setup.rom_start)) {
        return BreakScreen::team_setup;
    }
    const us::section_row& tactics = us::section(synthetic_image::team_changes::tactics_section);
    if (step >= tactics.vram && step < tactics.vram + (tactics.rom_end - tactics.rom_start)) {
        return BreakScreen::team_tactics;
    }
    return step == us::screens::s34::fn::prematch_menu_frame.addr.vram ? BreakScreen::menu : BreakScreen::none;
}

std::vector<uint8_t> side_0_marking(uint8_t* rdram) {
    const us::team_record t(rdram, us::ram::team_records.address_of(0), "soak");
    std::vector<uint8_t> targets(synthetic_image::team_changes::opponent_rows);
    for (uint32_t k = 0; k < targets.size(); k++) {
        targets[k] = t.byte(marking_targets + k);
    }
    return targets;
}
// The marking the tactics screen works on (its copy of the targets, written back as it is left).
std::vector<uint8_t> tactics_work_marking(uint8_t* rdram) {
    std::vector<uint8_t> targets(synthetic_image::team_changes::opponent_rows);
    for (uint32_t k = 0; k < targets.size(); k++) {
        targets[k] = us::screens::s33::ram::marking_target(rdram, k, "soak");
    }
    return targets;
}

std::vector<uint8_t> side_0_lineup(uint8_t* rdram) {
    std::vector<uint8_t> rows(us::squad_members);
    for (uint32_t k = 0; k < us::squad_members; k++) {
        rows[k] = recomp::load_u8(rdram, us::ram::lineups.addr + k);
    }
    return rows;
}

// The team set-up screen's way back to the match: a reset's confirmation closed (B), out of the
// list (B; A from the parked list, which returns to the panel) and out of a sub panel (its item 0,
// back, and A), then the top panel's item 0, finish, and A.
uint16_t team_setup_way_out(uint8_t* rdram) {
    namespace s36 = us::screens::s36::ram;
    constexpr uint16_t a = 0x8000, b = 0x4000, up = 0x0800;
    constexpr uint8_t top_panel = 0, sub_panel = 1, parked_list = 2, exchanging = 5;
    const uint8_t level = us::frontend::ram::menu_level_1(rdram);
    if (s36::confirm_open(rdram) != 0) {
        return b;
    }
    if (level == top_panel) {
        return s36::top_item(rdram) != 0 ? up : a;
    }
    if (level == sub_panel) {
        return s36::sub_item(rdram) != 0 ? up : a;
    }
    return level == parked_list ? a : level == exchanging ? 0 : b;
}

// The exchange the steered player makes: the top panel's item 1 (change players), into the list,
// down to row 9, A, the pick cursor to the other page (R: row 11), A; the sprite scripts carry the
// exchange out.
uint16_t team_setup_exchange(uint8_t* rdram) {
    namespace s36 = us::screens::s36::ram;
    constexpr uint16_t a = 0x8000, down = 0x0400, r = 0x0010;
    constexpr uint8_t change_players = 1;
    switch (us::frontend::ram::menu_level_1(rdram)) {
    case 0:
        return s36::top_item(rdram) != change_players ? down : a;
    case 2:
        return down;
    case 3:
        return s36::list_cursor(rdram) != exchanged_starter_row ? down : a;
    case 4:
        return s36::pick_cursor(rdram) < first_substitute_row ? r : a;
    default:
        return 0;
    }
}

// The team tactics screen's states (its menu level byte): the main menu, a list item's level,
// item 1's back row, a row of item 1 chosen, item 1's opponent view.
constexpr uint8_t tactics_main = 0, tactics_list = 1, tactics_back_row = 2, tactics_row = 3, tactics_opponents = 4;
// The way back from the team tactics screen: back to its main menu (B; A on item 1's back row;
// out of the opponent view a shoulder button opened, where B does nothing, that button, R), its
// item 0 and A.
uint16_t team_tactics_way_out(uint8_t* rdram) {
    constexpr uint16_t a = 0x8000, b = 0x4000, up = 0x0800, r = 0x0010;
    constexpr uint8_t looking_at_opponent = 0x02;
    switch (us::frontend::ram::menu_level_1(rdram)) {
    case tactics_main:
        return us::screens::prematch::ram::top_choice(rdram) != 0 ? up : a;
    case tactics_back_row:
        return a;
    case tactics_opponents:
        return (us::screens::s33::ram::marking_busy(rdram) & looking_at_opponent) != 0 ? r : b;
    default:
        return b;
    }
}
// The steered marking: item 1, off the back row as the run's route says (up, to row 10, unless it
// says otherwise), A, opponent slot 1 (where the opponent view starts), A; the screen pauses and
// hands the rows back.
uint16_t team_tactics_marking(uint8_t* rdram) {
    constexpr uint16_t a = 0x8000, down = 0x0400, up = 0x0800;
    constexpr uint8_t marking_item = 1;
    namespace t = us::screens::s33::ram;
    const BreakRoute& route = g_soak.break_route;
    switch (us::frontend::ram::menu_level_1(rdram)) {
    case tactics_main:
        return us::screens::prematch::ram::top_choice(rdram) != marking_item ? down : a;
    case tactics_back_row:
        return route.off_the_back_row;
    case tactics_row: {
        const uint8_t row = t::row_cursor(rdram), wanted = route.row.value_or(row);
        if (row == wanted) {
            g_soak.at_break.marked_row = row;
            return a;
        }
        return row < wanted ? down : up;
    }
    case tactics_opponents:
        return t::opponent_row_cursor(rdram) > marked_slot ? up : t::opponent_row_cursor(rdram) < marked_slot ? down : a;
    default:
        return 0;
    }
}

// What side 0's player holds before the next frame in a break for team changes.
void play_the_break(uint8_t* rdram) {
    BreakState& at = g_soak.at_break;
    constexpr uint32_t substitutions_made_offset = 0x09;
    at.side_1_computers = recomp::load_u8(rdram, us::frontend::ram::controller_use_bytes + us::frontend::ram::controller_use_stride) == 0;
    at.substitutions_made =
        us::team_record(rdram, us::ram::team_records.address_of(0), "soak").byte(substitutions_made_offset);
    // Between the screens' own steps the front end runs its kernel's (loads, waits, fades): the
    // break stays on the screen last seen until the match is back.
    const bool in_front_end = us::game_state(rdram, us::game_state_addr, "soak").scene_index(3) == scene_front_end_return;
    BreakScreen screen = break_screen(rdram);
    if (g_soak.break_play == BreakPlay::script || !in_front_end || us::ram::match_in_progress(rdram) != 1) {
        screen = BreakScreen::none;
    } else if (screen == BreakScreen::none) {
        screen = at.screen;
    }
    if (screen != at.screen) {
        if (screen == BreakScreen::team_setup) {
            at.lineup = side_0_lineup(rdram);
            at.team_screen_visits++;
        }
        if (at.screen == BreakScreen::team_setup) {
            at.lineup_after = side_0_lineup(rdram);
            at.exchanges += at.lineup_after != at.lineup ? 1 : 0;
        }
        if (screen == BreakScreen::team_tactics) {
            at.marking = side_0_marking(rdram);
            at.marked = false;
            at.tactics_visits++;
        }
        if (at.screen == BreakScreen::team_tactics) {
            at.marking_after = side_0_marking(rdram);
            at.marking_changes += at.marking_after != at.marking ? 1 : 0;
        }
        if (at.screen == BreakScreen::none) {
            at.exchanged = false;
        }
        at.screen = screen;
        at.screen_frames = 0;
    }
    at.buttons = 0;
    if (screen == BreakScreen::none) {
        return;
    }
    at.screen_frames++;
    if (screen == BreakScreen::team_setup && side_0_lineup(rdram) != at.lineup) {
        at.exchanged = true;
    }
    if (screen == BreakScreen::team_tactics && us::frontend::ram::menu_level_1(rdram) != tactics_opponents &&
        tactics_work_marking(rdram) != at.marking) {
        at.marked = true;
    }
    if (g_run->frame % break_press_period >= break_press_frames) {
        return;
    }
    constexpr uint16_t a = 0x8000, b = 0x4000, up = 0x0800, down = 0x0400, l = 0x0020, r = 0x0010;
    if (g_soak.break_play == BreakPlay::random && at.screen_frames < random_break_frames) {
        constexpr uint16_t presses[] = {a, b, up, down, up, down, l, r, 0};
        const uint64_t d = draw(g_soak.seed, break_draws, static_cast<uint64_t>(g_run->frame.load() / break_press_period));
        at.buttons = presses[d % std::size(presses)];
        // He leaves the formation set-up alone: the image gives its viewer, value and reset pages
        // none of their data, and the break's player knows no way out of it.
        if (screen == BreakScreen::menu && at.buttons == a &&
            us::screens::s34::ram::prematch_choice(rdram, 0, "soak") == synthetic_image::formation_setup::formation_setup_item) {
            at.buttons = up;
        }
        return;
    }
    if (g_soak.break_play == BreakPlay::back_after_a_while && at.screen_frames < break_menu_stay_frames) {
        return;
    }
    const bool steered = g_soak.break_play == BreakPlay::exchange;
    if (screen == BreakScreen::team_setup) {
        at.buttons = steered && !at.exchanged ? team_setup_exchange(rdram) : team_setup_way_out(rdram);
        return;
    }
    if (screen == BreakScreen::team_tactics) {
        at.buttons = steered && !at.marked ? team_tactics_marking(rdram) : team_tactics_way_out(rdram);
        return;
    }
    // Once side 0's choice is confirmed the steered player presses nothing more in the menu: it
    // waits for the other side before it opens the screen, and a press reaches the game a frame
    // sequence after it is given, so an A given in the menu's last frame would fall on the screen
    // it opens (on the team tactics screen's item 0, the way back to the match).
    if (steered && us::screens::s34::ram::prematch_ready(rdram, 0, "soak") != 0) {
        return;
    }
    // The menu: side 0's item 1 (the team set-up screen) for the exchange, then item 2 (the team
    // tactics screen) for the marking, else item 0 (the match). The player who comes back after a
    // while visits the team tactics screen once first: the menu forwards the item the other side
    // confirmed only on its next entry, so a break left straight for the match would end before
    // the computer's side took its screen.
    const int8_t choice = us::screens::s34::ram::prematch_choice(rdram, 0, "soak");
    const bool exchange = g_soak.break_route.exchange && at.exchanges == 0 && !at.exchanged;
    const bool visits_tactics = g_soak.break_play == BreakPlay::back_after_a_while && at.tactics_visits == 0;
    const int8_t wanted = visits_tactics ? 2 : !steered ? 0 : exchange ? 1 : at.marking_changes == 0 ? 2 : 0;
    at.buttons = choice < wanted ? down : choice > wanted ? up : a;
}

// Before each frame of a practice run: the way to the drill, and once the run has played its
// match frames at random, the way out of it from the pause menu.
void practice_before_frame(uint8_t* rdram, int frame) {
    g_soak.steering_to_drill = g_soak.way.steer(rdram, frame);
    if (g_soak.way.option_confirmed && g_soak.match_frames >= g_soak.quit_after) {
        g_soak.way.press = whole_game_practice_run::quit_press(rdram, frame);
    }
}

// Before each frame of a league run: the league player's press on the title and the league's
// screens.
void league_before_frame(uint8_t* rdram, int frame) {
    g_soak.at_league.steer(rdram, frame, [](uint32_t k) { return draw(g_soak.seed, league_press_draws, k); });
}

// Before each frame of a small league run: the league player's press on the title and the
// league's screens.
void small_league_before_frame(uint8_t* rdram, int frame) {
    g_soak.at_small_league.steer(rdram, frame, [](uint32_t k) { return draw(g_soak.seed, league_press_draws, k); });
}

// Before each frame of a cup run: the cup player's press on the title and the competition's
// screens; once a match of his has ended he plays no more at random.
void cup_before_frame(uint8_t* rdram, int frame) {
    g_soak.at_cup.match_played = g_soak.at_cup.match_played || g_soak.finished;
    g_soak.at_cup.steer(rdram, frame, [](uint32_t k) { return draw(g_soak.seed, cup_press_draws, k); });
}

// Once a cup run's competition is over: its group phase complete when its second stage's card
// showed, its knockout rounds each decided and their winners gone on through the bracket, its
// champion one of the finalists, or the user's team out of the round the model screen showed; a
// competition stored between its knockout rounds resumed as it was stored (whole_game_cup_run).
// Returns what is wrong, or nothing.
std::string cup_problem() {
    const whole_game_cup_run::RandomCup& c = g_soak.at_cup;
    if (c.store_at != 0 && c.store_visits > c.store_at && !c.resumed) {
        return "the competition stored at the store menu's visit " + std::to_string(c.store_at) + " was not resumed";
    }
    return !c.group_problem.empty()    ? c.group_problem
           : !c.champion_problem.empty() ? c.champion_problem
           : !c.resume_problem.empty()   ? c.resume_problem
                                         : c.knocked_out_problem;
}

// After a league's first round: each of its `teams` has played one match, and the goals for and
// against over the league agree, as do its wins and losses. A match won on shoot-out goals counts
// as a win and as a one-point result in the winner's record (the loser's counts a loss), so a team
// whose one match was such a win shows both, beside the shoot-out goals of its first round.
// Returns what is wrong, or nothing.
std::string first_round_problem(uint8_t* rdram, uint32_t teams, const std::string& league) {
    namespace lr = whole_game_league_run;
    uint32_t goals_for = 0, goals_against = 0, wins = 0, losses = 0;
    for (uint32_t t = 0; t < teams; t++) {
        const lr::TeamResults r = lr::team_results(rdram, t);
        const bool shootout_win = r.wins == 1 && r.draws == 1 && r.losses == 0 && r.first_round_shootout_goals > 0;
        const uint32_t matches = r.played - (shootout_win ? 1 : 0);
        if (matches != 1) {
            return "team record " + std::to_string(t) + " has " + std::to_string(r.wins) + " wins, " + std::to_string(r.losses) +
                   " losses and " + std::to_string(r.draws) + " one-point results after one round";
        }
        goals_for += r.goals_for;
        goals_against += r.goals_against;
        wins += r.wins;
        losses += r.losses;
    }
    if (goals_for != goals_against) {
        return "the " + league + "'s goals for (" + std::to_string(goals_for) + ") and against (" +
               std::to_string(goals_against) + ") differ after the round";
    }
    if (wins != losses) {
        return "the " + league + "'s wins (" + std::to_string(wins) + ") and losses (" + std::to_string(losses) +
               ") differ after the round";
    }
    return {};
}

// Once the small league's progress has moved on to the next round: its teams (4, 6 or 8, as the
// set-up chose) each played one match and the goals agree.
std::string small_league_round_problem(uint8_t* rdram) {
    const uint32_t teams = whole_game_league_run::league_teams(rdram);
    if (teams != 4 && teams != 6 && teams != 8) {
        return "a small league of " + std::to_string(teams) + " teams";
    }
    return first_round_problem(rdram, teams, "small league");
}

// Once the standings show after the round: each of the league's teams has played one match, the
// goals for and against over the league agree, and the user's pair's goals are those the match's
// sides scored, as its last frame showed them. Returns what is wrong, or nothing.
std::string league_round_problem(uint8_t* rdram) {
    namespace lr = whole_game_league_run;
    const uint32_t teams = lr::league_teams(rdram);
    if (teams != 16 && teams != 32) {
        return "a league of " + std::to_string(teams) + " teams";
    }
    if (std::string problem = first_round_problem(rdram, teams, "league"); !problem.empty()) {
        return problem;
    }
    for (uint32_t side = 0; side < 2; side++) {
        const uint8_t entry = g_soak.league_entries[side];
        if (entry >= teams) {
            return "side " + std::to_string(side) + "'s competition team index " + std::to_string(entry);
        }
        const lr::TeamResults r = lr::team_results(rdram, entry);
        if (r.goals_for != g_soak.track.goals[side]) {
            return "side " + std::to_string(side) + " scored " + std::to_string(g_soak.track.goals[side]) +
                   " but its team record counts " + std::to_string(r.goals_for);
        }
    }
    return {};
}

bool soak_watch(uint8_t* rdram) {
    if (!g_soak.seeded) {
        // The game's random word, once, from the match's seed.
        us::scene3d::ram::random_state(rdram) = static_cast<uint32_t>(mix(g_soak.seed) | 1);
        g_soak.seeded = true;
    }
    count_shots();
    soak_events::count_stoppages(g_soak.track.events);
    soak_shape::count_searches(g_soak.track.shape);
    if (g_soak.script != nullptr) {
        g_soak.script(rdram);
    }
    play_the_break(rdram);
    const uint8_t scene = us::game_state(rdram, us::game_state_addr, "soak").scene_index(3);
    const int last_scene = g_soak.last_scene;
    g_soak.last_scene = scene;
    if (!g_soak.quitting && quit_confirmed(rdram, scene)) {
        g_soak.quitting = true;
        g_soak.last_scene_before_quit = scene;
    }
    watch_leaving(rdram, scene);
    if (g_soak.league && g_soak.at_league.round_settled) {
        if (const std::string problem = league_round_problem(rdram); !problem.empty()) {
            broke(problem);
        }
        return true;
    }
    if (g_soak.small_league && g_soak.at_small_league.round_settled) {
        if (const std::string problem = small_league_round_problem(rdram); !problem.empty()) {
            broke(problem);
        }
        return true;
    }
    if (g_soak.cup && g_soak.at_cup.over) {
        if (const std::string problem = cup_problem(); !problem.empty()) {
            broke(problem);
        }
        return true;
    }
    if (g_soak.practice && g_soak.quitting) {
        // A drill left from the pause menu ends at the title.
        g_soak.back_at_title = whole_game_practice_run::ToDrill::on_title_menu(rdram);
        return g_soak.back_at_title;
    }
    if (g_soak.left_frame >= 0) {
        return g_run->frame >= g_soak.left_frame + frames_after_leaving;
    }
    if (scene == scene_prematch && g_soak.match_frames > 0) {
        g_soak.track = {}; // a new match: its score and clock start again
    }
    const bool match_frame = scene == scene_match_frame || scene == scene_penalty_frame;
    if (match_frame && g_soak.match_frames >= g_soak.match_frame_limit) {
        return true;
    }
    if (scene == scene_penalty_frame) {
        // The shoot-out's frames are the match's too: what must hold in play holds there.
        g_soak.match_frames++;
        watch_events(rdram);
        check_invariants(rdram);
        if (g_soak.states != nullptr) {
            g_soak.states->push_back(match_state_digest(rdram));
        }
    }
    if (scene != scene_match_frame) {
        // A match that ends in the frame that leaves the match frame (a deciding goal's end
        // hands over to the front end at once) is seen in the front end's first frame.
        const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
        if (last_scene == scene_match_frame && !g_soak.quitting &&
            (phase == end_of_match_phase || phase == end_of_shoot_out_phase)) {
            g_soak.finished = true;
        }
        return (g_soak.finished && !g_soak.league && !g_soak.cup && !g_soak.small_league) || !g_soak.broken.empty();
    }
    g_soak.match_frames++;
    watch_events(rdram);
    check_invariants(rdram);
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "soak");
        g_soak.teams[side] = t.team_id();
        g_soak.tactic_frames[side] += t.tactic_code() != 0 ? 1 : 0;
    }
    if (g_soak.league) {
        for (uint32_t side = 0; side < 2; side++) {
            g_soak.league_entries[side] = whole_game_league_run::side_entry(rdram, side);
        }
    }
    g_soak.track.events.note_frame(rdram);
    g_soak.track.shape.note_frame(rdram);
    if (g_soak.states != nullptr) {
        g_soak.states->push_back(match_state_digest(rdram));
    }
    const uint8_t phase = us::kernel::ram::match_scene_mode(rdram);
    if (phase == end_of_match_phase || phase == end_of_shoot_out_phase) {
        g_soak.finished = true;
    }
    return (g_soak.finished && !g_soak.league && !g_soak.cup && !g_soak.small_league) || !g_soak.broken.empty();
}

// The friendly's match-length setting (1) with periods of one clock second: a small change over
// the image's period lengths (a halfword per setting for the halves, and four entries on one per
// setting for the later periods). A period that short ends some 30 frames into its play, before
// a ball kicked off at the centre spot can reach either goal line 509 away, so no goal falls in it
// whatever the play.
constexpr uint32_t friendly_length_setting = 1;
void put_period_length(support::RomBuilder& rom, uint32_t vram, uint16_t clock_seconds) {
    rom.put(synthetic_image::in_main(vram + 2 * friendly_length_setting),
            {static_cast<uint8_t>(clock_seconds >> 8), static_cast<uint8_t>(clock_seconds)});
}
void halves_of_a_clock_second(support::RomBuilder& rom) {
    put_period_length(rom, us::frontend::ram::period_lengths, 1);
}
void every_period_of_a_clock_second(support::RomBuilder& rom) {
    halves_of_a_clock_second(rom);
    put_period_length(rom, us::gfx2d::ram::late_period_lengths, 1);
}

// The throwers' animations on the shared script, whose animation's pose is all zeros, in place of
// their own on the animation of the thrower's hands: a thrower then holds the ball at his feet, and
// the computer's drive from there finds no time for the ball to come down (the fall-time quadratic
// has no root) and leaves his hands at a speed near 0, for him to touch again before anyone else.
// The runs about the second-touch rule use it to have the computer's throwers touch their
// throw-ins twice (the image's own throwers hold the ball up and throw it away).
void throwers_hold_the_ball_at_their_feet(support::RomBuilder& rom) {
    namespace demo = synthetic_image::demo;
    for (const uint16_t id : demo::thrower_animations) {
        synthetic_image::put_data_u32(rom, us::match::ram::animation_table.addr + 4 * id, demo::animation_script);
    }
}

// The computer's toggles of its choices in the toss, one more each: the computer, which calls the
// toss and chooses for both sides, comes to the other end for side 0 in the first half. The
// front end's way takes the same frames in every run, so the toss falls alike in each: the soak
// plays half its computer-only matches (by a draw from the seed) with the toggles one more, so
// that each side attacks either end first in half of them.
void one_more_toss_toggle(support::RomBuilder& rom) {
    namespace prematch = synthetic_image::prematch;
    for (uint32_t k = 0; k < std::size(prematch::computer_ends_toggles); k++) {
        rom.put(synthetic_image::in_section(prematch::prematch_scene_section,
                                            us::match::ram::computer_ends_toggles.addr + 2 * k),
                {0, static_cast<uint8_t>(prematch::computer_ends_toggles[k] + 1)});
    }
}

class WholeGameSoak : public WholeGameRun {
protected:
    // What the next `play` plays: a friendly, a practice drill or a league round.
    enum class Mode { friendly, practice, league, cup, small_league };
    Mode mode_ = Mode::friendly;
    // A run starts from an empty data folder with no pak image loaded, as a soak match in a
    // process of its own does: a controller pak an earlier run formatted would take it along
    // another way through the start.
    void empty_data_folder() {
        vlm::set_pak_folder({});
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(data_.path())) {
            std::filesystem::remove_all(e.path());
        }
        vlm::set_pak_folder(data_.path());
    }
    // Plays the match of `seed` for at most `match_frames` match frames; `states`, when set,
    // gathers each match frame's state digest; `set_up`, when given, is the match's set-up in place
    // of the seed's, and `script`, when given, plays in place of the random player.
    void play(GameRun& run, uint64_t seed, int match_frames, std::vector<uint64_t>* states = nullptr,
              std::optional<MatchSetUp> set_up = std::nullopt, void (*script)(uint8_t* rdram) = nullptr,
              void (*change_image)(support::RomBuilder& rom) = nullptr) {
        g_soak = {};
        g_soak.seed = seed;
        g_soak.match_frame_limit = match_frames;
        g_soak.set_up =
            set_up.value_or(static_cast<MatchSetUp>(mix(seed ^ 0x5E7) % static_cast<uint32_t>(MatchSetUp::count)));
        g_soak.states = states;
        g_soak.script = script;
        g_soak.break_play = script != nullptr ? BreakPlay::script : BreakPlay::random;
        g_match.clear();
        // Practice and the league are played by one player on the first controller against the
        // computer.
        const bool practice = mode_ == Mode::practice;
        g_soak.practice = practice;
        g_soak.league = mode_ == Mode::league;
        g_soak.small_league = mode_ == Mode::small_league;
        if (g_soak.small_league) {
            g_soak.set_up = MatchSetUp::one_player;
            g_soak.at_small_league.random_presses =
                static_cast<uint32_t>(draw(seed, league_draws, 0) % league_presses_spread);
        }
        g_soak.cup = mode_ == Mode::cup;
        if (g_soak.cup) {
            namespace cup = synthetic_image::group_cup;
            const bool the_cup = draw(seed, cup_draws, 0) % 2 != 0;
            g_soak.set_up = MatchSetUp::one_player;
            g_soak.at_cup.item = static_cast<uint8_t>(the_cup ? cup::cup_item_exit : cup::tournament_item_exit);
            g_soak.at_cup.mode = static_cast<uint8_t>(the_cup ? cup::cup_mode : cup::tournament_mode);
            g_soak.at_cup.random_presses = static_cast<uint32_t>(draw(seed, cup_draws, 1) % cup_presses_spread);
            const uint64_t losing = draw(seed, cup_draws, 2) % (2 * cup_settlements_lost_from);
            g_soak.at_cup.lose_from = losing < cup_settlements_lost_from ? 0 : static_cast<uint32_t>(losing - cup_settlements_lost_from + 2);
            // A third of the runs store after their first knockout round and resume, a third after the second.
            g_soak.at_cup.store_at = static_cast<uint32_t>(draw(seed, cup_draws, 3) % 3);
        }
        if (g_soak.league) {
            g_soak.set_up = MatchSetUp::one_player;
            g_soak.at_league.seed = seed;
            g_soak.at_league.random_presses = static_cast<uint32_t>(draw(seed, league_draws, 0) % league_presses_spread);
        }
        if (practice) {
            g_soak.set_up = MatchSetUp::one_player;
            g_soak.way.drill = static_cast<uint8_t>(seed % drills);
            g_soak.quit_after =
                practice_play_least + static_cast<int>(draw(seed, practice_draws, 0) % practice_play_spread);
        }
        run.frame_limit = frame_sequences_per_match_frame * match_frames + front_end_frames;
        run.extra_input = script != nullptr ? steer_through_breaks : random_player;
        run.stop_when = soak_watch;
        // Every set-up walks the front end; all but the extra-time one have the player end a level
        // match at full time on the settings screen first, the extra-time one leaves the rule at
        // its default.
        run.walk_front_end = mode_ == Mode::friendly;
        run.keeps_extra_time = g_soak.set_up == MatchSetUp::one_player_extra_time;
        if (practice) {
            run.before_frame = practice_before_frame;
        } else if (g_soak.league) {
            run.before_frame = league_before_frame;
        } else if (g_soak.cup) {
            run.before_frame = cup_before_frame;
        } else if (g_soak.small_league) {
            run.before_frame = small_league_before_frame;
        } else {
            run.control_draw = [](uint32_t window) {
                return static_cast<uint32_t>(draw(g_soak.seed, control_choice_draws, window));
            };
            run.control_choice = g_soak.set_up == MatchSetUp::computer_only ? front_end_walk::control_computer_only : 0;
            // The random runs choose two teams; the steered runs keep the team both sides start on.
            if (script == nullptr && run.walk_front_end) {
                run.team_categories = team_categories_of(seed);
                run.tactic_picks = tactic_picks_of(seed);
            } else if (script != nullptr && run.walk_front_end) {
                run.team_categories = g_steered_team_categories;
                run.tactic_picks = g_steered_tactic_picks;
            }
        }
        // The console's count register from a value drawn from the seed too.
        run.count_start = mix(seed ^ 0xC0C0u);
        if (script == nullptr && change_image == nullptr && g_soak.set_up == MatchSetUp::computer_only &&
            (mix(seed ^ 0xE4D5u) & 1) != 0) {
            change_image = one_more_toss_toggle;
        }
        support::RomBuilder rom = script != nullptr ? synthetic_friendly_run::image_without_tackles() : image();
        if (change_image != nullptr) {
            synthetic_image::release_a_map().apply(rom, "the steered run's change of the image", change_image);
        }
        start(run, rom.build());
    }
    // Plays a match alone to the soak's own frame limit (or `match_frames`), as `scripts/soak` plays
    // one, and checks that it met no fatal end, no error message and no broken invariant. Without a
    // set-up and a script it is the soak's match of that seed, with its random player.
    void play_alone(GameRun& run, uint64_t seed, std::optional<MatchSetUp> set_up = std::nullopt,
                    void (*script)(uint8_t* rdram) = nullptr, int match_frames = default_soak_frames,
                    void (*change_image)(support::RomBuilder& rom) = nullptr) {
        empty_data_folder();
        whole_game_goal_run::end_of_run();
        play(run, seed, match_frames, nullptr, set_up, script, change_image);
        whole_game_goal_run::end_of_run();
        ASSERT_TRUE(run.fatal.empty()) << run.fatal;
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_TRUE(g_soak.broken.empty()) << g_soak.broken << " (frame " << g_soak.broken_frame << ")";
    }
    // A match of the set-up `set_up` with `script` in place of the random player, on the image
    // `change_image` changes when given. The seed gives only the game's random word and the
    // console's count start: the script and the image steer the match to its event.
    void play_steered(GameRun& run, MatchSetUp set_up, void (*script)(uint8_t* rdram),
                      int match_frames = default_soak_frames, void (*change_image)(support::RomBuilder& rom) = nullptr) {
        play_alone(run, 1, set_up, script, match_frames, change_image);
    }
    // Plays one match of `script` in the set-up that goes on to extra time at a level score, and
    // expects it ended as the match's rules end one, whatever its course: at full time with one
    // side ahead; or, level at full time, in extra time by the goal that decides it (the match
    // frame's last phase the goal's, one side a goal up on the full-time score) or by the
    // shoot-out's end (level after extra time's second half).
    // One run of the soak, of the seed VELMORA_SOAK_SEED names: its last line says how it ended.
    // A friendly ends well at its end or left from the pause menu, a drill at the title after
    // its quit or at its own end.
    void soak_run(Mode mode) {
        std::optional<uint64_t> seed;
        soak_mix::take_soak_seed(seed);
        if (!seed) {
            return;
        }
        const std::optional<uint64_t> frames = number_from_env("VELMORA_SOAK_FRAMES");
        if (std::getenv("VELMORA_SOAK_FRAMES") != nullptr) {
            ASSERT_TRUE(frames.has_value() && *frames > 0 && *frames <= 1000000) << "frames out of range";
        }
        GameRun run;
        const auto t0 = std::chrono::steady_clock::now();
        mode_ = mode;
        const bool practice = mode == Mode::practice, league = mode == Mode::league, cup = mode == Mode::cup;
        const bool small_league = mode == Mode::small_league;
        play(run, *seed,
             frames.has_value() ? static_cast<int>(*frames)
             : practice         ? default_practice_frames
             : small_league     ? small_league_soak_frames
                                : default_soak_frames);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        std::string end = practice ? "drill-end" : league ? "league-round" : cup ? "competition-over" : small_league ? "small-league-round" : "full-time";
        std::string message;
        if (!run.fatal.empty()) {
            end = "fatal";
            message = run.fatal;
        } else if (!run.errors.empty()) {
            end = "fatal";
            message = run.errors.front();
        } else if (!g_soak.broken.empty()) {
            end = "invariant";
            message = g_soak.broken + " (frame " + std::to_string(g_soak.broken_frame) + ")";
        } else if (practice && g_soak.back_at_title) {
            end = "quit-to-title";
            message = "after " + std::to_string(g_soak.quit_after) + " match frames of play";
        } else if (league && g_soak.at_league.round_settled) {
            message = "screens " + g_soak.at_league.path;
        } else if (cup && g_soak.at_cup.over) {
            message = "screens " + g_soak.at_cup.path;
        } else if (small_league && g_soak.at_small_league.round_settled) {
            message = "screens " + g_soak.at_small_league.path;
        } else if (!practice && !g_soak.finished && g_soak.left_frame >= 0) {
            end = "left-from-pause-menu";
            message = "the front end took entry " + std::to_string(g_soak.left_entry_code) + " at frame " +
                      std::to_string(g_soak.left_frame);
        } else if (small_league) {
            end = "frame-limit";
            message = "the round was not settled within " + std::to_string(run.frame_limit) + " frame sequences (" +
                      std::to_string(g_soak.match_frames) + " of them match frames); screens " +
                      g_soak.at_small_league.path;
        } else if (cup) {
            end = "frame-limit";
            message = "the competition was not over within " + std::to_string(run.frame_limit) + " frame sequences (" +
                      std::to_string(g_soak.match_frames) + " of them match frames); screens " + g_soak.at_cup.path;
        } else if (league) {
            end = "frame-limit";
            message = (g_soak.finished ? "the round was not settled after its match; screens "
                                       : "no end of the league's match within " + std::to_string(run.frame_limit) +
                                             " frame sequences (" + std::to_string(g_soak.match_frames) +
                                             " of them match frames); screens ") +
                      g_soak.at_league.path;
        } else if (!g_soak.finished) {
            end = "frame-limit";
            message = practice && !g_soak.way.option_confirmed ? "the drill was never chosen"
                      : practice && g_soak.quitting            ? "not back at the title after the quit"
                      : g_soak.match_frames >= g_soak.match_frame_limit
                          ? "no end of match within " + std::to_string(g_soak.match_frame_limit) + " match frames"
                          : "no end of match within " + std::to_string(run.frame_limit) + " frame sequences (" +
                                std::to_string(g_soak.match_frames) + " of them match frames)";
        }
        if (league && end != "league-round" && end != "frame-limit") {
            message += "; screens " + g_soak.at_league.path;
        }
        if (small_league && end != "small-league-round" && end != "frame-limit") {
            message += "; screens " + g_soak.at_small_league.path;
        }
        std::printf(
            "soak-result seed=%llu set-up=%s end=%s frames=%d match-frames=%d score=%u-%u period=%d phase=%d "
            "clock=%d shots=%u-%u computer-shots=%u-%u second-touches=%u-%u%s%s team-screens=%u line-up-changes=%u "
            "substitutions=%u teams=%u-%u tactic-frames=%u-%u seconds=%.2f%s%s\n",
            static_cast<unsigned long long>(*seed), run_name().c_str(), end.c_str(), run.frame.load(),
            g_soak.match_frames, g_soak.track.goals[0], g_soak.track.goals[1], g_soak.track.last_period,
            g_soak.track.last_phase, g_soak.track.last_clock, g_soak.shots.by[0][0] + g_soak.shots.by[0][1],
            g_soak.shots.by[1][0] + g_soak.shots.by[1][1], g_soak.shots.by[0][0], g_soak.shots.by[1][0],
            g_soak.track.double_touch_free_kicks[0], g_soak.track.double_touch_free_kicks[1],
            soak_events::result_fields(g_soak.track.events).c_str(),
            soak_shape::result_fields(g_soak.track.shape).c_str(), g_soak.at_break.team_screen_visits,
            g_soak.at_break.exchanges, unsigned{g_soak.at_break.substitutions_made}, unsigned{g_soak.teams[0]},
            unsigned{g_soak.teams[1]}, g_soak.tactic_frames[0], g_soak.tactic_frames[1], seconds,
            message.empty() ? "" : " message=", message.c_str());
        std::fflush(stdout);
        EXPECT_TRUE(practice ? end == "drill-end" || end == "quit-to-title"
                    : league ? end == "league-round" || end == "left-from-pause-menu"
                    : cup    ? end == "competition-over" || end == "left-from-pause-menu"
                    : small_league ? end == "small-league-round" || end == "left-from-pause-menu"
                             : end == "full-time" || end == "left-from-pause-menu")
            << end << ": " << message << "\nkernel scenes:" << scenes_text(run);
    }

    void expect_the_match_to_end_by_its_rules(void (*script)(uint8_t* rdram),
                                              void (*change_image)(support::RomBuilder& rom) = nullptr) {
        constexpr int extra_time_second_half = 3;
        GameRun run;
        ASSERT_NO_FATAL_FAILURE(
            play_steered(run, MatchSetUp::one_player_extra_time, script, default_soak_frames, change_image));
        const MatchTrack& t = g_soak.track;
        ASSERT_TRUE(g_soak.finished) << "no end of the match within " << default_soak_frames << " match frames (period "
                                     << t.last_period << ", phase " << t.last_phase << ")";
        EXPECT_FALSE(g_soak.quitting);
        if (t.goals_at_full_time[0] < 0) {
            EXPECT_EQ(t.last_period, normal_time_periods - 1) << "the match ended before its second half's end";
            EXPECT_EQ(t.last_phase, end_of_match_phase);
            EXPECT_NE(t.goals[0], t.goals[1]) << "a level match ended at full time in the set-up with extra time";
            return;
        }
        EXPECT_EQ(t.goals_at_full_time[0], t.goals_at_full_time[1]) << "extra time after a match with a winner";
        const int extra_goals[2] = {t.goals[0] - t.goals_at_full_time[0], t.goals[1] - t.goals_at_full_time[1]};
        if (t.last_phase == goal_phase) {
            EXPECT_GE(t.last_period, extra_time_first_half);
            EXPECT_EQ(extra_goals[0] + extra_goals[1], 1) << "extra time went on after a goal, or ended with none";
            return;
        }
        EXPECT_EQ(t.last_period, extra_time_second_half);
        EXPECT_EQ(t.last_phase, end_of_shoot_out_phase);
        EXPECT_EQ(extra_goals[0], 0);
        EXPECT_EQ(extra_goals[1], 0);
    }
};

TEST_F(WholeGameSoak, RandomFriendlyPlaysToItsEndWithEveryInvariantHeld) { soak_run(Mode::friendly); }

// A practice run of the soak: the drill of its seed, chosen from the title through the
// four-option menu, played at random and left from the pause menu back to the title.
TEST_F(WholeGameSoak, RandomPracticeDrillPlaysToItsQuitWithEveryInvariantHeld) { soak_run(Mode::practice); }

// A league run of the soak: from the title the league item, the new league's screens at random,
// the round's match played at random to its end, and the round settled in the standings.
TEST_F(WholeGameSoak, RandomLeagueRoundPlaysFromTheTitleToItsStandingsWithEveryInvariantHeld) { soak_run(Mode::league); }

// A cup run of the soak: from the title the cup's or the tournament's item, its screens at random,
// a match of the player's played at random to its end, the others settled, to the competition's
// champion and back to the title.
TEST_F(WholeGameSoak, RandomCupPlaysFromTheTitleToItsEndWithEveryInvariantHeld) { soak_run(Mode::cup); }

// A small league run of the soak: from the title the fifth item and the mode choice's small league,
// the league's set-up, team choice and fixtures at random, the round's match played at random to
// its end (or settled unplayed), and the round settled when the league moves on to the next.
TEST_F(WholeGameSoak, RandomSmallLeagueRoundPlaysFromTheTitleToItsNextRoundWithEveryInvariantHeld) {
    soak_run(Mode::small_league);
}

// A match with a random player plays the same from its seed every time: its state, frame by frame
// from the first match frame, is the same in two runs of one seed. A short stretch is enough, as
// the game seeds its random words in the front end from the console's count register.
TEST_F(WholeGameSoak, ARandomPlayerSeedReplaysAlike) {
    constexpr uint64_t seed = 11; // one controller held by the random player
    constexpr int frames = 370;   // match frames, after the front end
    std::vector<uint64_t> runs[2];
    for (std::vector<uint64_t>& states : runs) {
        empty_data_folder();
        GameRun run;
        play(run, seed, frames, &states);
        ASSERT_TRUE(run.fatal.empty()) << run.fatal;
        ASSERT_TRUE(run.errors.empty()) << run.errors.front();
        ASSERT_TRUE(g_soak.broken.empty()) << g_soak.broken;
    }
    ASSERT_EQ(set_up_name(g_soak.set_up), std::string("one-player"));
    ASSERT_EQ(runs[0].size(), static_cast<size_t>(frames)) << "the run did not play its match frames";
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); i++) {
        ASSERT_EQ(runs[0][i], runs[1][i]) << "the runs part at match frame " << i;
    }
}

// A goal that decides extra time ends the match in the goal's own sequence, which hands over to
// the front end in the frame that sets the end of the match, so the match frame never shows that
// phase: the run sees the end in the front end's first frame and stops there with the match's
// score, rather than playing on into the next match, whose kick-off would read as the score
// going back to 0-0. Side 0's player keeps the score level to full time and attacks in extra
// time's second half; the goal that decides extra time may be either side's, in either half (the
// computer's side scores too when its shots go in).
TEST_F(WholeGameSoak, AMatchDecidedByAGoalInExtraTimeEndsWithTheGoal) {
    // Side 0's player cannot keep every match level against shots that go in: the image's halves
    // last a clock second, too short for a goal from the kick-off, so every match is level at
    // full time, and extra time's periods as long as the image's own. What the goal's end of the
    // match is, is checked below.
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player_extra_time, goal_in_extra_time_second_half,
                                         default_soak_frames, halves_of_a_clock_second));
    ASSERT_TRUE(g_soak.finished) << "no end of the match within " << default_soak_frames << " match frames (period "
                                 << g_soak.track.last_period << ", phase " << g_soak.track.last_phase << ")";
    EXPECT_FALSE(g_soak.quitting);
    EXPECT_EQ(run.match_world_scene, scene_front_end_return);
    ASSERT_GE(g_soak.track.goals_at_full_time[0], 0) << "extra time never kicked off";
    EXPECT_EQ(g_soak.track.goals_at_full_time[0], g_soak.track.goals_at_full_time[1]);
    EXPECT_GE(g_soak.track.last_period, extra_time_first_half);
    EXPECT_EQ(g_soak.track.last_phase, goal_phase);
    const int extra_goals[2] = {g_soak.track.goals[0] - g_soak.track.goals_at_full_time[0],
                                g_soak.track.goals[1] - g_soak.track.goals_at_full_time[1]};
    EXPECT_EQ(extra_goals[0] + extra_goals[1], 1) << "the match went on after extra time's first goal";
}

// Side 0's ball holder is the figure controller 0 steers, so its shots are the controller's: the
// layout gives a button the shot (logical 0x8), and side 0's player who takes the ball to the goal
// and presses it there shoots (the shot routine counts one of side 0's by a controller). When he
// first has the ball near goal is the match's course: the other side may keep the ball from him
// for a whole half (with the image's play data the computer's side wins it back in the first half
// before he reaches the other goal), so he has the match, both halves and both ends, and the run
// ends at his first shot.
TEST_F(WholeGameSoak, Side0sPlayerShootsWithTheShotButton) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player, attack_until_side_0s_player_shoots));
    EXPECT_GT(g_soak.shots.by[0][1], 0u) << "side 0's player never shot (period " << g_soak.track.last_period
                                         << ", phase " << g_soak.track.last_phase << ", " << g_soak.match_frames
                                         << " match frames)";
}

// The friendly the computer plays on both sides, as the control choice screen's third choice sets
// it up: before each frame of play the run counts the figures a controller steers (bound to a
// control record without the computer's assistance, flag 0x40) and the sides flagged a human's
// (bit 0x80 of the side word), and plays on to the second half's first frame; no controller
// presses, but START once a goal's count is past the point where the match waits for it.
struct ComputerOnlySeen {
    uint32_t frames = 0, steered_figures = 0, human_sides = 0;
    bool second_half = false;
    int first_half_end = -1; // bit 0x1 of side 0's side word in the first frame of play
    uint8_t layout = 0xFF, options[2] = {0xFF, 0xFF};
};
ComputerOnlySeen g_computer_only;
void computer_only_to_the_second_half(uint8_t* rdram) {
    namespace goal_run = whole_game_goal_run;
    goal_run::clear_steering();
    const goal_run::GoalSeen now = goal_run::read_goal(rdram, g_run->frame);
    if (now.scene != scene_match_frame) {
        return;
    }
    goal_run::g_buttons = goal_run::goes_on_with_start(rdram, now) ? synthetic_friendly_run::start_button : 0;
    ComputerOnlySeen& seen = g_computer_only;
    if (seen.frames++ == 0) {
        seen.first_half_end =
            static_cast<int>(us::team_record(rdram, us::ram::team_records.address_of(0), "soak").match_word() & 0x1);
    }
    seen.layout = us::match::ram::control_layout(rdram);
    for (uint32_t side = 0; side < 2; side++) {
        seen.options[side] = us::match::ram::team_control_any(rdram, side, "soak");
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "soak");
        constexpr uint32_t human_side = 0x80;
        seen.human_sides += (t.match_word() & human_side) != 0 ? 1 : 0;
    }
    for (uint32_t k = 0; k < us::match_figure_count; k++) {
        const us::match_figure f(rdram, us::ram::match_figures.address_of(k), "soak");
        constexpr uint16_t bound_without_assistance = 0x40;
        seen.steered_figures += f.active() != 0 && (f.control_flags() & bound_without_assistance) != 0 ? 1 : 0;
    }
    if (recomp::load_u8(rdram, us::ram::match_period.addr) == 1) {
        seen.second_half = true;
        g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
    }
}

// On the control choice screen the player chooses the computer on both sides, and the friendly
// is played in the control set-up that choice stores (8), with side 0 at either end in the first
// half (the ends as the toss gives them, and the other way round when the computer's choices in
// the toss take one toggle more): no figure of either side is a controller's, neither side is
// flagged a human's and both sides' options to leave a side to the computer stand as the settings
// left them (0), so that both sides are played by one rule whichever end each attacks. (Before,
// side 0 was handed to the computer by setting its option alone, and side 1 kept the human side's
// flags.) The image once held no data for that set-up: its control lists had no end and the
// computer's call of the toss ran on for longer than a match.
TEST_F(WholeGameSoak, TheComputerOnBothSidesChosenOnTheControlChoiceScreenPlaysBothSidesAlikeAtEitherEnd) {
    const struct {
        const char* ends;
        void (*change_image)(support::RomBuilder& rom);
    } rows[] = {{"as the toss gives them", nullptr}, {"the other way round", one_more_toss_toggle}};
    int ends[2] = {-1, -1};
    for (size_t i = 0; i < std::size(rows); i++) {
        SCOPED_TRACE(rows[i].ends);
        g_computer_only = {};
        GameRun run;
        ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::computer_only, computer_only_to_the_second_half,
                                             default_soak_frames, rows[i].change_image));
        const ComputerOnlySeen& seen = g_computer_only;
        ASSERT_GT(seen.frames, 0u) << "no frame of play";
        EXPECT_TRUE(seen.second_half) << "the second half was not reached: " << g_soak.match_frames
                                      << " match frames, period " << g_soak.track.last_period << ", phase "
                                      << g_soak.track.last_phase;
        EXPECT_EQ(seen.layout, 8u) << "the control set-up the third choice stores";
        EXPECT_EQ(seen.steered_figures, 0u) << "figure-frames steered by a controller";
        EXPECT_EQ(seen.human_sides, 0u) << "side-frames flagged a human's";
        EXPECT_EQ(seen.options[0], 0u);
        EXPECT_EQ(seen.options[1], 0u);
        ends[i] = seen.first_half_end;
    }
    EXPECT_NE(ends[0], ends[1]) << "side 0 attacked the same end in the first half in both rows";
}

// Two different teams chosen on the team selection and a tactic of each side's chosen on the
// formation set-up: each side steps its category cursor to its own category and confirms the team
// the category's first item names there; on the pre-match menu both take the formation set-up,
// where side 0's player puts a formation into one slot of his team's strategy set (side 1, the
// computer's in this set-up, is refused there with the screen's notice); and the two
// players play the friendly to the second half's first frame (START once a goal's count lets the match go
// on, and A on both controllers while a restart waits for its taker, as the players take them).
// In every frame of play each side's team record holds its team and the six entries of the
// strategy set the team selection's match set-up loads (set 2 of the team, its entries of 23 the
// team's default entry of variant 0, as the set is loaded before the match), value and flags
// apart, but side 0's picked slot, which holds the picked formation with both options as the slots page's
// assignment gives it, and the empty slot, which takes both options when the page is left; its
// tactic code is 0 or one of those entries' values; and each side plays a tactic of its set for a
// share of its frames. (Before, every friendly was team 61 against team 61 with six entries 0.)
struct TeamsSeen {
    uint32_t frames = 0, bad_team = 0, bad_entries = 0, bad_tactic = 0, tactic_frames[2] = {0, 0};
    uint8_t team[2] = {0, 0};
    int8_t strategy_index[2] = {-1, -1};
    bool second_half = false;
};
TeamsSeen g_teams_seen;
constexpr std::array<uint8_t, 2> chosen_categories = {3, 7};
constexpr uint32_t loaded_set_index = 2;
// The formation each side's player puts into a slot of its set on the formation set-up (the
// slot value list shows formation i at index i).
constexpr std::array<front_end_walk::TacticPick, 2> chosen_tactics = {{{1, 9}, {3, 14}}};
constexpr uint8_t both_options = 0xC0;
// The set-up plays side 1 by the computer (one controller plays, side 0): the formation set-up
// refuses a side no controller operates with its notice, so side 1's pick is never made and its
// set stays as loaded.
constexpr std::array<bool, 2> picks_made = {true, false};
void two_teams_to_the_second_half(uint8_t* rdram) {
    namespace goal_run = whole_game_goal_run;
    namespace tc = synthetic_image::team_choice;
    goal_run::clear_steering();
    const goal_run::GoalSeen now = goal_run::read_goal(rdram, g_run->frame);
    if (now.scene != scene_match_frame) {
        return;
    }
    const bool restart_waits = us::kernel::ram::match_scene_mode(rdram) != 0 && g_run->frame % 40 < 3;
    goal_run::g_buttons = goal_run::goes_on_with_start(rdram, now) ? synthetic_friendly_run::start_button
                          : restart_waits                           ? synthetic_friendly_run::a_button
                                                                    : 0;
    TeamsSeen& seen = g_teams_seen;
    seen.frames++;
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "soak");
        const uint8_t id = tc::category_team(chosen_categories[side]);
        seen.team[side] = t.team_id();
        seen.strategy_index[side] = t.strategy_index();
        seen.bad_team += t.team_id() != id ? 1 : 0;
        const uint32_t set = tc::set_of_team(id, loaded_set_index);
        bool entries_hold = true, tactic_is_an_entry = t.tactic_code() == 0;
        for (uint32_t i = 0; i < tc::entries_per_set; i++) {
            const uint8_t b = tc::loaded_entry(id, set, i, 0);
            const bool picked = picks_made[side] && i == chosen_tactics[side].slot;
            const uint8_t value = picked ? chosen_tactics[side].list_index : static_cast<uint8_t>(b & 0x3F);
            // A slot given a formation and an empty slot left on the slots page take both options.
            const bool page_left = picks_made[side];
            const uint8_t flags =
                picked || (page_left && value == tc::empty_slot) ? both_options : static_cast<uint8_t>(b & 0xC0);
            entries_hold = entries_hold && t.strategy_value(i) == value && t.strategy_flags(i) == flags;
            tactic_is_an_entry = tactic_is_an_entry || t.tactic_code() == t.strategy_value(i);
        }
        seen.bad_entries += entries_hold ? 0 : 1;

        seen.bad_tactic += tactic_is_an_entry ? 0 : 1;
        seen.tactic_frames[side] += t.tactic_code() != 0 ? 1 : 0;
    }
    if (recomp::load_u8(rdram, us::ram::match_period.addr) == 1) {
        seen.second_half = true;
        g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
    }
}
TEST_F(WholeGameSoak, TwoTeamsAndTacticsChosenOnTheFrontEndsScreensPlayTheirStrategySetsToTheSecondHalf) {
    namespace tc = synthetic_image::team_choice;
    const uint8_t teams[2] = {tc::category_team(chosen_categories[0]), tc::category_team(chosen_categories[1])};
    ASSERT_NE(teams[0], teams[1]);
    ASSERT_NE(teams[0], synthetic_image::title::chosen_team);
    g_teams_seen = {};
    g_steered_team_categories = chosen_categories;
    g_steered_tactic_picks = chosen_tactics;
    GameRun run;
    play_steered(run, MatchSetUp::two_players, two_teams_to_the_second_half);
    g_steered_team_categories.reset();
    g_steered_tactic_picks.reset();
    ASSERT_FALSE(HasFatalFailure());
    const TeamsSeen& seen = g_teams_seen;
    ASSERT_GT(seen.frames, 0u) << "no frame of play";
    EXPECT_TRUE(seen.second_half) << "the second half was not reached: " << g_soak.match_frames << " match frames, period "
                                  << g_soak.track.last_period << ", phase " << g_soak.track.last_phase;
    EXPECT_EQ(seen.bad_team, 0u) << "side-frames with another team (last seen " << unsigned{seen.team[0]} << "-"
                                 << unsigned{seen.team[1]} << ", chosen " << unsigned{teams[0]} << "-"
                                 << unsigned{teams[1]} << ")";
    EXPECT_EQ(seen.bad_entries, 0u) << "side-frames whose strategy entries are not the team's set "
                                    << loaded_set_index << " (strategy indexes " << int{seen.strategy_index[0]}
                                    << ", " << int{seen.strategy_index[1]} << ")";
    EXPECT_EQ(seen.bad_tactic, 0u) << "side-frames with a tactic code none of the side's entries";
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_GT(seen.tactic_frames[side], 0u) << "side " << side << " never played a tactic of its set";
    }
}

// Each side's kit from its team's colour codes: on the team selection each side that changes its
// team takes the kit that keeps its colours from clashing with the other side's (its second when
// its first colours clash with the colours the other side shows and its second do not), and the
// match set-up carries the sides' kits into their team records. Two friendlies whose sides step
// to their categories' teams: teams whose first colour codes, 5 and 6, are a clashing pair of the
// kernel's tests, and teams whose codes do not clash. In the first frame of play the kit bit of each team record (0x200 of +0xEA8) is the
// side's stored kit choice; the colours the two sides show do not clash; and a side wears its
// second kit exactly when the two first colour sets clash, one side then and the other in its
// first. Before, every team's codes were 0 and no side ever changed its kit.
bool colour_codes_clash(uint8_t a, uint8_t b) {
    const auto pair = [a, b](uint8_t x, uint8_t y) { return (a == x && b == y) || (a == y && b == x); };
    return a == b || pair(9, 0) || pair(9, 3) || pair(5, 6) || pair(0, 7) || pair(0, 8);
}
struct KitsSeen {
    bool seen = false;
    uint8_t team[2] = {0, 0};
    bool second_kit[2] = {false, false};
    uint8_t stored_choice[2] = {0, 0};
};
KitsSeen g_kits;
void kits_at_kick_off(uint8_t* rdram) {
    namespace goal_run = whole_game_goal_run;
    goal_run::clear_steering();
    const goal_run::GoalSeen now = goal_run::read_goal(rdram, g_run->frame);
    if (g_kits.seen || now.scene != scene_match_frame || now.play_phase != whole_game_run::kick_off_phase) {
        return;
    }
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "soak");
        g_kits.team[side] = t.team_id();
        g_kits.second_kit[side] = (t.match_word() & 0x200) != 0;
        g_kits.stored_choice[side] = recomp::load_u8(rdram, us::frontend::ram::second_colour_bytes + side);
    }
    g_kits.seen = true;
    g_soak.match_frame_limit = std::min(g_soak.match_frame_limit, g_soak.match_frames);
}
TEST_F(WholeGameSoak, EachSideWearsTheKitOfItsTeamThatDoesNotClashWithTheOthers) {
    namespace tc = synthetic_image::team_choice;
    struct Row {
        const char* name;
        std::array<uint8_t, 2> categories;
        bool first_colours_clash;
    };
    const Row rows[] = {{"first colours a clashing pair", std::array<uint8_t, 2>{1, 4}, true},
                        {"first colours apart", chosen_categories, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_kits = {};
        g_steered_team_categories = row.categories;
        GameRun run;
        play_steered(run, MatchSetUp::one_player, kits_at_kick_off);
        g_steered_team_categories.reset();
        ASSERT_FALSE(HasFatalFailure());
        const KitsSeen& seen = g_kits;
        ASSERT_TRUE(seen.seen) << "no kick-off";
        for (uint32_t side = 0; side < 2; side++) {
            const uint8_t want = tc::category_team(row.categories[side]);
            EXPECT_EQ(seen.team[side], want) << "side " << side;
            EXPECT_EQ(seen.second_kit[side], seen.stored_choice[side] != 0) << "side " << side << "'s kit bit";
        }
        const auto shown = [&seen](uint32_t side) {
            return seen.second_kit[side] ? tc::second_colour_code(seen.team[side]) : tc::first_colour_code(seen.team[side]);
        };
        ASSERT_EQ(colour_codes_clash(tc::first_colour_code(seen.team[0]), tc::first_colour_code(seen.team[1])),
                  row.first_colours_clash);
        EXPECT_FALSE(colour_codes_clash(shown(0), shown(1)))
            << "colours " << int{shown(0)} << " and " << int{shown(1)} << " shown";
        EXPECT_EQ(int{seen.second_kit[0]} + int{seen.second_kit[1]}, row.first_colours_clash ? 1 : 0)
            << "sides in their second kits: " << seen.second_kit[0] << ", " << seen.second_kit[1];
    }
}

// The computer side's review of its team in a break of a running match: side 0's player attacks,
// running round a tackler in his way, until one side leads by two, and then keeps the ball about
// his own half so that the margin holds; in the second half, once the
// computer's side 1 leads or trails by two goals (its marking job then rates both sides' players
// by the image's weights), side 0's player goes after the ball, asks for a break and, on the
// pre-match menu, takes the team tactics screen and then the match. Side 1 is the computer's in the
// set-up (no controller plays it, as the image's table of computer sides says), so while the menu
// takes input (its input phase 1) the computer's team manager for side 1 goes through its jobs,
// formation, substitution, strategy and marking, one a visit. Two goals apart in the second half
// its strategy score passes the change threshold: the manager moves side 1's cursor with D-down
// presses to the menu's strategy page (item 3) and confirms there; the menu forwards side 1's item
// once side 0's screen is done, and the formation set-up, refusing a side no controller works,
// carries out the decided change: side 1's strategy index moves one step and its team record
// holds its team's strategy set of that index. Then the manager goes on to its marking job. The
// second controller rests in the break (side 1 has no player); before, its A confirmed side 1 on
// the menu before the manager's jobs, so the manager's presses never moved its cursor, and the
// image's break menu sent the strategy item straight back to the menu, so the change was never
// carried out: the index stayed and the row asked for break after break.
struct ReviewSeen {
    uint32_t breaks = 0, input_frames = 0, players_frames = 0;
    uint8_t last_job = 0;
    bool in_break = false;
    int second_half_from = -1;
    int8_t index_before = -1, index_after = -1;
    int8_t side1_furthest_item = 0;
    uint32_t changes = 0;
    uint8_t team = 0;
    std::array<uint8_t, synthetic_image::team_choice::entries_per_set> entries{}, entry_flags{};
};
ReviewSeen g_review;
constexpr uint8_t manager_jobs_done = 4;
constexpr int8_t strategy_page = 3;
void asks_for_a_break_in_the_second_half(uint8_t* rdram) {
    g_soak.break_play = BreakPlay::back_after_a_while;
    ReviewSeen& seen = g_review;
    constexpr uint32_t team_flag = 0x40;
    const bool asked =
        (us::team_record(rdram, us::ram::team_records.address_of(0), "soak").flags_ea4() & team_flag) != 0;
    const bool in_front_end = us::game_state(rdram, us::game_state_addr, "soak").scene_index(3) == scene_front_end_return;
    // A front-end visit while the match is in progress and side 0's request stands (half time is a
    // visit of its own, without the request).
    const bool in_break = in_front_end && us::ram::match_in_progress(rdram) == 1 && (seen.in_break || asked);
    seen.breaks += in_break && !seen.in_break ? 1 : 0;
    if (in_break && us::frontend::ram::input_context(rdram) == 1) {
        seen.input_frames++;
        seen.players_frames += recomp::load_u8(rdram, us::frontend::ram::controller_use_bytes + 18) != 0 ? 1 : 0;
        seen.last_job = std::max(seen.last_job, us::frontend::ram::manager_jobs(rdram, 1, "soak").get());
        if (break_screen(rdram) == BreakScreen::menu) {
            seen.side1_furthest_item =
                std::max(seen.side1_furthest_item, us::screens::s34::ram::prematch_choice(rdram, 1, "soak").get());
        }
    }
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "soak");
    if (in_break && !seen.in_break) {
        seen.index_before = t1.strategy_index();
    }
    if (!in_break && seen.in_break && t1.strategy_index() != seen.index_before) {
        seen.changes++;
        seen.index_after = t1.strategy_index();
        seen.team = t1.team_id();
        for (uint32_t i = 0; i < seen.entries.size(); i++) {
            seen.entries[i] = t1.strategy_value(i);
            seen.entry_flags[i] = t1.strategy_flags(i);
        }
        if (g_soak.match_frame_limit == default_soak_frames) {
            g_soak.match_frame_limit = g_soak.match_frames + team_request_after;
        }
    }
    seen.in_break = in_break;
    const int margin = std::abs(int{goals_of(rdram, 0)} - int{goals_of(rdram, 1)});
    const bool second_half = recomp::load_u8(rdram, us::ram::match_period.addr) == 1;
    if (second_half && seen.second_half_from < 0) {
        seen.second_half_from = g_soak.match_frames;
    }
    const bool wanted =
        second_half && seen.changes == 0 && margin >= 2 && us::match::ram::play_seconds_elapsed(rdram) > 40;
    // Two goals apart before the break is wanted, he keeps the ball about his own half, away from the
    // other side's figures, so that the margin lasts; once it is wanted, and after the change, he
    // goes after the ball, so that play stops (the break comes at a stoppage).
    steer_play(rdram, margin < 2 ? Play::attack : wanted || seen.changes > 0 ? Play::chase : Play::dribble);
    if (margin < 2 && us::kernel::ram::match_scene_mode(rdram) == whole_game_run::open_play_phase) {
        whole_game_set_piece_run::run_round_the_tackler(rdram);
    }
    ask_for_a_break(rdram, wanted);
}
TEST_F(WholeGameSoak, TheComputersTeamManagerChangesItsStrategyInABreakOfTheSecondHalf) {
    namespace tc = synthetic_image::team_choice;
    g_review = {};
    GameRun run;
    g_steered_team_categories = chosen_categories;
    play_steered(run, MatchSetUp::one_player, asks_for_a_break_in_the_second_half);
    g_steered_team_categories.reset();
    ASSERT_FALSE(HasFatalFailure());
    const ReviewSeen& seen = g_review;
    ASSERT_GE(seen.breaks, 1u) << "no break two goals apart in the second half (" << g_soak.match_frames
                               << " match frames, period " << g_soak.track.last_period << ")";
    ASSERT_GT(seen.input_frames, 0u) << "the pre-match menu never took input in the break";
    EXPECT_EQ(seen.players_frames, 0u) << "frames of the break in which side 1 counted as a player's";
    EXPECT_EQ(seen.side1_furthest_item, strategy_page) << "side 1's cursor on the break's menu";
    ASSERT_EQ(seen.changes, 1u) << "side 1's strategy index stayed " << int{seen.index_before} << " through "
                                << seen.breaks << " breaks";
    EXPECT_EQ(seen.breaks, 1u) << "the change did not come in the first break";
    EXPECT_EQ(std::abs(seen.index_after - seen.index_before), 1)
        << "strategy index " << int{seen.index_before} << " -> " << int{seen.index_after};
    EXPECT_EQ(seen.team, tc::category_team(chosen_categories[1]));
    const uint32_t set = tc::set_of_team(seen.team, static_cast<uint32_t>(seen.index_after));
    for (uint32_t i = 0; i < tc::entries_per_set; i++) {
        // A set's default entry stands for one of the team's two defaults, by the match's state.
        const uint8_t b0 = tc::loaded_entry(seen.team, set, i, 0), b1 = tc::loaded_entry(seen.team, set, i, 1);
        const bool value_holds = seen.entries[i] == (b0 & 0x3F) || seen.entries[i] == (b1 & 0x3F);
        const bool flags_hold = seen.entry_flags[i] == (b0 & 0xC0) || seen.entry_flags[i] == (b1 & 0xC0);
        EXPECT_TRUE(value_holds && flags_hold) << "entry " << i << " of side 1 after the change: value "
                                               << int{seen.entries[i]} << " flags " << int{seen.entry_flags[i]}
                                               << ", set " << set << " gives " << int{b0} << " or " << int{b1};
    }
    EXPECT_EQ(seen.last_job, manager_jobs_done) << "side 1's manager stopped before its marking job";
    EXPECT_GT(g_soak.match_frames, seen.second_half_from + team_request_after) << "the match did not go on after the break";
}

// A figure's move copies animation data into the header of the figure's own animation id, so
// each figure needs a header of its own: with the figures' headers one shared script, a dribble
// late in the second half wrote over the script every animation plays, the kicks' contact marker
// with it, and extra time's kick-off was never taken (the taker's kick ended without contact and
// he held the ball in the kick-off phase while the clock ran out). Side 0's player dribbles about
// his own half through the second half and keeps the score level: extra time kicks off and is
// played to an end the match's rules give it (its deciding goal, or the shoot-out's end).
// The run is steered on every team at its lowest settings: on the team's own words side 0's
// player had the ball in 1,382 of the second half's 3,555 frames of open play, and the score did
// not stay level into extra time.
TEST_F(WholeGameSoak, ExtraTimeKicksOffAfterASecondHalfOfDribbles) {
    ASSERT_NO_FATAL_FAILURE(expect_the_match_to_end_by_its_rules(dribbles_through_normal_time,
                                                                 synthetic_image::plan_and_tactics::every_team_at_its_lowest_settings));
    EXPECT_GE(g_soak.track.goals_at_full_time[0], 0) << "extra time never kicked off";
    EXPECT_GT(2 * g_soak.track.second_half_frames_on_the_ball, g_soak.track.second_half_open_play_frames)
        << "side 0's player had the ball in " << g_soak.track.second_half_frames_on_the_ball << " of the second half's "
        << g_soak.track.second_half_open_play_frames << " frames of open play";
}

// The set-up with extra time walks the front end as the friendly's does, the level-score rule left
// at its default: the two teams chosen on the team selection play the match, and side 0's player,
// dribbling about his own half through the second half, keeps it level into extra time, which they
// play to an end the match's rules give it. (Before, that set-up took every screen as it stood,
// team 61 against team 61.) The run is steered on every team at its lowest settings: on the teams'
// own words, once back-heels and close turns played on, the other side was 4-3 up at full time.
TEST_F(WholeGameSoak, TheExtraTimeSetUpsTwoTeamsAreChosenOnTheTeamSelectionAndPlayOnIntoExtraTime) {
    namespace tc = synthetic_image::team_choice;
    const uint8_t teams[2] = {tc::category_team(chosen_categories[0]), tc::category_team(chosen_categories[1])};
    ASSERT_NE(teams[0], teams[1]);
    g_steered_team_categories = chosen_categories;
    struct Reset {
        ~Reset() { g_steered_team_categories.reset(); }
    } reset;
    ASSERT_NO_FATAL_FAILURE(expect_the_match_to_end_by_its_rules(
        dribbles_in_the_second_half, synthetic_image::plan_and_tactics::every_team_at_its_lowest_settings));
    EXPECT_GE(g_soak.track.goals_at_full_time[0], 0)
        << "extra time never kicked off: " << g_soak.track.goals[0] << "-" << g_soak.track.goals[1] << " at full time";
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(g_soak.teams[side], teams[side]) << "side " << side;
    }
}

// A free kick or a corner is taken by the team's designated player (its free-kick and corner
// taker slots; an indirect free kick's taker is the figure of the free-kick taker slot): with
// every designated slot the goalkeeper's, each double-touch free kick of the second half had the
// keeper walk the length of the pitch to take it, the random player then dribbled him about the
// dead ball, and the second half ran out of frames in stoppages while playing time was owed.
// On the image whose throwers hold the ball at their feet, side 0's player goes after the ball in
// the second half, playing it over the touch line at the half-way line and leaving the ball to the
// other side's thrower, until that thrower has touched the ball again before anyone else and the
// free kick that gives side 0 has been taken; every such
// free kick is taken by the kicking side's free-kick taker and the match plays on to an end its
// rules give it (the other side may still win, at full time or with extra time's deciding goal).
TEST_F(WholeGameSoak, FreeKicksAfterDoubleTouchesAreTakenAndTheMatchEnds) {
    ASSERT_NO_FATAL_FAILURE(
        expect_the_match_to_end_by_its_rules(double_touches_in_the_second_half, throwers_hold_the_ball_at_their_feet));
    const MatchTrack& t = g_soak.track;
    EXPECT_GT(t.double_touch_free_kicks[0] + t.double_touch_free_kicks[1], 0u) << "no free kick for a second touch";
    EXPECT_EQ(t.double_touch_free_kicks_taken[0], t.double_touch_free_kicks[0]);
    EXPECT_EQ(t.double_touch_free_kicks_taken[1], t.double_touch_free_kicks[1]);
    // Each is an indirect free kick as the classifier latched it.
    EXPECT_GE(t.events.of(soak_events::Restart::indirect_free_kick),
              t.double_touch_free_kicks[0] + t.double_touch_free_kicks[1]);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(t.double_touch_free_kicks_by_the_taker[side], t.double_touch_free_kicks_taken[side])
            << "a free kick for a second touch of side " << side << "'s not taken by the other side's free-kick taker";
    }
}

// A throw-in deep in the thrower's own half, beyond his side's free-kick line, whose thrower
// touches the ball again before anyone else gives the other side a free kick near the thrower's
// goal (phase 6): side 0's player plays the ball over the touch line there, on the image whose
// throwers hold the ball at their feet (the other side's thrower then touches his throw again). The
// free kick restarts its banner, which slides in, holds and slides out, and the score display ends
// back in play: no replay and no foul scene come, so the screen after the replay viewer, which
// waits for the referee's decision mark, is not entered. The free kick is taken and the match
// plays on to full time.
TEST_F(WholeGameSoak, FreeKicksNearGoalForSecondTouchesComeBackToPlayWhenTheirRestartedBannerEnds) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player, second_touches_near_the_other_goal,
                                         default_soak_frames, throwers_hold_the_ball_at_their_feet));
    const MatchTrack& t = g_soak.track;
    ASSERT_GT(t.near_double_touch_free_kicks, 0u) << "no free kick near the goal for a second touch";
    EXPECT_EQ(t.double_touch_screens_after_replay, 0u) << "a free kick for a second touch went through the screen after the replay viewer";
    EXPECT_EQ(t.double_touch_free_kicks_taken[0] + t.double_touch_free_kicks_taken[1],
              t.double_touch_free_kicks[0] + t.double_touch_free_kicks[1]);
    EXPECT_TRUE(g_soak.finished) << "no end of the match within " << default_soak_frames << " match frames (period "
                                 << t.last_period << ", phase " << t.last_phase << ")";
}

// The computer's throw-in leaves the thrower's hands with speed, the ball held up in his hands by
// the pose of his animations: from a ball at his feet the drive found no time for the ball to come
// down and left at a speed near 0, and the thrower touched it again some frames later, for an
// indirect free kick against his side. A throw struck as the set-piece kick's dipping drive (it
// leaves without rising) leaves from above the 1.4 its fall is timed to, at the drive's speed
// along the ground: min(5.4, d / t), with d the target's distance (its vertical speed is
// d * 0.01 - 1 below 100, 0 from there) and t the larger root of
// -(g/2) t^2 + vz t + (height - 1.4) = 0, so a throw to a near team-mate may leave slowly (0.9
// for one 11 away); a throw of the kick's other styles rises and leaves faster than 1. The ball lay at his feet while his pose was all zeros or
// scaled to nothing by the body shapes' root, and while the drawing never reached him (a far
// thrower, past the frame's matrix space with every figure drawn, in view or not, or every root
// culled by a frustum of no width), as the pose of a figure not reached is never worked out. Side
// 0's player plays the ball out at the half-way line and goes after it again once it is thrown.
TEST_F(WholeGameSoak, TheComputersThrowInsLeaveTheThrowersHandsMovingAndBringNoSecondTouch) {
    GameRun run;
    g_computer_throws = {};
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player, watches_the_computers_throw_ins));
    const std::vector<ComputerThrow>& throws = g_computer_throws.throws;
    ASSERT_GE(throws.size(), computer_throw_ins_watched) << "the computer threw in " << throws.size() << " times";
    for (size_t i = 0; i < throws.size(); i++) {
        SCOPED_TRACE("throw " + std::to_string(i));
        const ComputerThrow& c = throws[i];
        // The launch, one flight step (position by speed, then gravity) before the frame seen.
        const double vz = double{c.vertical_speed} + c.gravity, height = double{c.height} - vz;
        if (vz > 1e-4) {
            EXPECT_GT(c.speed_after_release, 1.0f) << "the ball leaves the thrower's hands without speed";
        } else {
            ASSERT_GT(height, 1.4) << "the drive leaves from below the height its fall is timed to";
            const double g = c.gravity;
            const double t = (vz + std::sqrt(vz * vz + 2.0 * g * (height - 1.4))) / g;
            const double d = vz < -1e-4 ? (vz + 1.0) * 100.0 : 100.0;
            const double drive = std::min(5.4, d / t);
            if (vz < -1e-4) {
                EXPECT_NEAR(c.speed, drive, 0.02 * drive + 0.01) << "a drive to a target " << d << " away";
            } else {
                EXPECT_GE(c.speed, drive - 0.01) << "a drive to a target 100 or more away";
            }
        }
        EXPECT_FALSE(throws[i].second_touch) << "the thrower is the next to touch his throw";
    }
    EXPECT_EQ(g_soak.track.double_touch_free_kicks[1], 0u) << "a free kick for the computer thrower's second touch";
}

// A free kick of phase 5 for the other side's second touch (on the image whose throwers hold the
// ball at their feet, at the half-way line), taken by side 0's player who presses A as soon as its
// taker has put the ball down: his kick restarts play. A record that leaves the ball
// loose for the quick kick (the placement's after-value 2) and goes on to the set-piece taker's
// action lets that press take the ball through the quick kick in the very frame the action's first
// step clears the quick kick's mark (bit 0x800 of +0xEA): the kick then leaves the ball's "restart
// not taken" bit set, and the free kick stands to the end of the match's time.
TEST_F(WholeGameSoak, Side0sFreeKickIsTakenWhenItsPlayerPressesAsTheBallIsPutDown) {
    GameRun run;
    g_press_at_placement = {};
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player, presses_as_side_0s_free_kick_is_placed,
                                         default_soak_frames, throwers_hold_the_ball_at_their_feet));
    const MatchTrack& t = g_soak.track;
    ASSERT_GT(t.double_touch_free_kicks[1], 0u) << "no free kick for side 0 for a second touch";
    EXPECT_GT(g_press_at_placement.presses, 0u) << "side 0's player never pressed as the ball was put down";
    EXPECT_GT(t.double_touch_free_kicks_taken[1], 0u)
        << "side 0's free kick stood from match frame " << g_press_at_placement.pending_since << " to "
        << g_soak.match_frames << " (phase " << t.last_phase << ")";
    EXPECT_EQ(t.double_touch_free_kicks_by_the_taker[1], t.double_touch_free_kicks_taken[1]);
}

// Team changes in breaks of the match: side 0's player asks for his team's changes from the pause
// menu and the match hands over to the front end at the next stoppage. In the first case the
// pre-match menu's second entry (in the match) takes him to the team set-up screen, where he
// exchanges row 9, a starter, with row 11, the first substitute, and the front end goes back into
// the match: the line-up changes by the exchange alone, and the restart brings the substitute on
// (his team counts one substitution made); he asks again. In a break the menu's item 2 takes him
// to the team tactics screen, where he gives a row opponent slot 1 to mark: leaving writes it, and
// nothing else, into his team record's marking targets. The run ends a little after that.
// Whichever way the cursor leaves item 1's back row, it lands on one of the line-up's slots
// (0-10): the back row (11) is never taken for slot 11, the first substitute's.
struct BreakCase {
    const char* name;
    void (*script)(uint8_t* rdram);
    bool exchange;
    std::optional<uint8_t> row; // the row the marking goes to, or none for the one the cursor lands on
};
class WholeGameSoakBreaks : public WholeGameSoak, public ::testing::WithParamInterface<BreakCase> {};
TEST_P(WholeGameSoakBreaks, TeamChangesMadeInBreaksOfTheMatchTakeEffect) {
    const BreakCase& c = GetParam();
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player, c.script));
    const BreakState& at = g_soak.at_break;
    if (c.exchange) {
        ASSERT_EQ(at.team_screen_visits, 1u) << "the team set-up screen was not reached";
        ASSERT_EQ(at.lineup_after.size(), at.lineup.size()) << "the team set-up screen was not left";
        std::vector<uint8_t> exchanged = at.lineup;
        std::swap(exchanged[exchanged_starter_row], exchanged[first_substitute_row]);
        EXPECT_EQ(at.lineup_after, exchanged) << "rows 9 and 11, and no other, change places";
        EXPECT_EQ(at.substitutions_made, 1) << "the substitute did not come on";
    } else {
        EXPECT_EQ(at.team_screen_visits, 0u);
        EXPECT_EQ(at.substitutions_made, 0);
    }
    ASSERT_EQ(at.tactics_visits, 1u) << "the team tactics screen was not reached";
    ASSERT_EQ(at.marking_after.size(), at.marking.size()) << "the team tactics screen was not left";
    ASSERT_LT(at.marked_row, first_substitute_row) << "the marking was given to a row outside the line-up";
    if (c.row.has_value()) {
        EXPECT_EQ(at.marked_row, *c.row);
    }
    std::vector<uint8_t> marked = at.marking;
    marked[at.marked_row] = marked_slot;
    EXPECT_EQ(at.marking_after, marked) << "row " << int{at.marked_row} << " marks slot 1, and no other target changes";
}
const BreakCase break_cases[] = {
    {"ASubstitutionThenRowTenMarkedUpFromTheBackRow", asks_for_team_changes, true, marking_row},
    {"TheRowDownFromTheBackRowMarked", asks_for_a_marking_below_the_back_row, false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Routes, WholeGameSoakBreaks, ::testing::ValuesIn(break_cases),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// A shoot-out the player leaves from its pause menu (kind 1: the match world's exit with entry
// code 11 in a friendly) reaches the front end's screen through the image's entry table, the full
// time's go-to, and the run goes on through the front end's path with no fatal end; the soak
// counts it as left from the pause menu. The score is level to the shoot-out.
TEST_F(WholeGameSoak, AShootOutLeftFromThePauseMenuGoesOnThroughTheFrontEnd) {
    // The computer's side scores when its shots go in, and in extra time a goal by either side ends
    // the match before the shoot-out: the image's halves and extra time's periods last a clock
    // second each, too short for a goal from a kick-off, so the match stays level to its
    // shoot-out.
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(play_steered(run, MatchSetUp::one_player_extra_time,
                                         leaves_the_shoot_out_from_its_pause_menu, default_soak_frames,
                                         every_period_of_a_clock_second));
    ASSERT_TRUE(g_soak.quitting) << "the shoot-out was not left from the pause menu (period "
                                 << g_soak.track.last_period << ", phase " << g_soak.track.last_phase << ", scene "
                                 << g_soak.last_scene << ")";
    EXPECT_EQ(g_soak.last_scene_before_quit, scene_penalty_frame) << "the match was left before its shoot-out";
    ASSERT_GE(g_soak.left_frame, 0) << "the front end never took the entry of the exit's code";
    EXPECT_FALSE(g_soak.finished);
    EXPECT_EQ(g_soak.left_entry_code, synthetic_image::prematch::quit_entry_code);
    EXPECT_GE(run.frame.load(), g_soak.left_frame + frames_after_leaving)
        << "the run stopped before its frames after the exit";
}

} // namespace

namespace {

// The per-team score check against the game's own goal list, on match records built by hand: a
// goal credited to the side that did not score, a goal with no entry and a score that goes down
// each fail it; the period in an entry's high bits, sides swapped at half time and an own goal
// (entered with the conceding side and no scorer, counted for the other side) do not.
class SoakScoreCheck : public support::EmulatedMemoryTest {};

TEST_F(SoakScoreCheck, EachTeamsGoalsMustMatchTheGoalListsEntriesForItsSide) {
    constexpr uint8_t own = 0xFF; // an own goal's scorer byte
    struct Entry {
        uint8_t period_side; // period << 4 | side
        uint8_t scorer;
    };
    struct Case {
        const char* what;
        uint8_t sides[2];           // each team's side index
        uint16_t before[2], now[2]; // goals in the last frame and in this one
        std::vector<Entry> entries; // the goal list's entries
        const char* problem;        // empty: the check holds
    };
    const Case cases[] = {
        {"two goals and one, each credited to its side", {0, 1}, {2, 0}, {2, 1}, {{0x00, 3}, {0x01, 7}, {0x10, 9}}, ""},
        {"sides swapped at half time", {1, 0}, {0, 0}, {1, 0}, {{0x11, 4}}, ""},
        {"no goal yet", {0, 1}, {0, 0}, {0, 0}, {}, ""},
        {"an own goal of side 0 is side 1's", {0, 1}, {1, 0}, {1, 1}, {{0x00, 5}, {0x00, own}}, ""},
        {"an own goal of side 1 after half time is side 0's", {1, 0}, {0, 0}, {0, 1}, {{0x11, own}}, ""},
        {"a goal credited to the wrong side",
         {0, 1},
         {0, 0},
         {1, 0},
         {{0x01, 2}},
         "team 0 (side 0) has 1 goals but the goal list credits its side with 0"},
        {"the wrong side after half time",
         {1, 0},
         {0, 0},
         {0, 1},
         {{0x11, 2}},
         "team 0 (side 1) has 0 goals but the goal list credits its side with 1"},
        {"an own goal counted for the side that put it in",
         {0, 1},
         {0, 0},
         {1, 0},
         {{0x00, own}},
         "team 0 (side 0) has 1 goals but the goal list credits its side with 0"},
        {"a goal with no entry of its own",
         {0, 1},
         {0, 0},
         {0, 1},
         {},
         "team 1 (side 1) has 1 goals but the goal list credits its side with 0"},
        {"a score that goes down", {0, 1}, {1, 0}, {0, 0}, {}, "team 0 goals 1 -> 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t t = 0; t < 2; t++) {
            const us::team_record team(rdram, us::ram::team_records.address_of(t), "test");
            team.side_index() = c.sides[t];
            team.goals() = c.now[t];
        }
        for (uint32_t i = 0; i < us::ram::goal_records.count; i++) {
            const us::goal_entry entry = us::ram::goal_records(rdram, i, "test");
            entry.period_side() = i < c.entries.size() ? c.entries[i].period_side : 0xFF;
            entry.scorer() = i < c.entries.size() ? c.entries[i].scorer : own;
        }
        uint16_t goals[2] = {c.before[0], c.before[1]};
        EXPECT_EQ(score_problem(rdram, goals), c.problem);
        EXPECT_EQ(goals[0], c.now[0]);
        EXPECT_EQ(goals[1], c.now[1]);
    }
}

} // namespace

