// The career in one run of the whole game on the synthetic image of release A, started the way the
// program starts it: at the title the player's controller script moves the menu's cursor to the
// career's item and confirms. The item's exit leads to the front-end kernel's start step of the
// career, which sets match mode 5 (the career's matches) and loads the career's sections and data
// blocks from the ROM; the career's main screen is entered through its go-to, goes through its
// loading steps and its set-up and hands over to its entry dispatch, which starts the career's
// opening; the opening's page stands at its prompt. On the way, the slot screen's empty slot leads
// through the player-creation flow, whose commit starts the created player's career. Other runs
// answer the prompt with A and go on through the career's first week to its menu, take an
// activity there and quit, the career stored in its save entry. One run, on an image whose slot
// screen skips the creation flow, starts a career with no player, which its first week's review
// ends. Others answer the week's stage question for the match day, whose match the match code plays
// in match mode 5, and come back to the week's menu (through the closing text under the opening's
// flag, and with the result recorded after it). Each press is chosen from the game's own state,
// read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/save_image.hpp"
#include "us_expansion/career_records.hpp"

#include "soak_mix.hpp"
#include "synthetic_image/career_entry.hpp"
#include "synthetic_image/career_match_day.hpp"
#include "synthetic_image/creation_flow.hpp"
#include "synthetic_image/layout.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace xfn = us::expansion::fn;
namespace ffn = us::frontend::fn;
using whole_game_practice_run::ToDrill;

constexpr int career_frame_limit = 4000;
constexpr uint16_t b_button = 0x4000, d_right = 0x0100, c_right = 0x0001, r_button_press = 0x0010;
// The created-player record's halfword +0x1CC (the commit sets it to 2, +0x1CE behind it to 100 and
// a draw below 40).
constexpr uint32_t created_player_record_1cc = us::created_player_record_addr + 0x1CC;
// Frames the run watches the career's screen after its entry dispatch first runs.
constexpr int frames_after_dispatch = 120;

// The steps of the career's way in that a task stands on for a frame or more, in the order they
// chain (the start steps run in the frame of the screen's exit before them, a screen's entry in
// that of its go-to: each names its successor there): the start screen's frame, which waits for
// START, the slot screen's, which waits for the slot's choice, and the career's own up to the step
// that waits for the opening's end.
const us::routine_id* const way_in[] = {&xfn::start_screen_frame,       &xfn::run_slot_screen,
                                        &ffn::step_expansion_branch_c,
                                        &ffn::step_expansion_load_c,     &ffn::step_expansion_enter_c,
                                        &xfn::load_career_step_1,
                                        &xfn::load_career_step_2,        &xfn::load_career_step_3,
                                        &xfn::load_career_step_4,        &xfn::setup_career_screen,
                                        &xfn::begin_career_screen,       &xfn::func_80410C84_ovl_519050,
                                        &xfn::finish_opening_script};
constexpr size_t way_in_steps = sizeof(way_in) / sizeof(way_in[0]);
constexpr size_t dispatch_step = way_in_steps - 2;

// The steps of the first week after the opening, in the order they chain: the stage dispatch (the
// opening's date with the career's flag A standing is stage 0, whose question is answered at once),
// the stage's question and the week's first report, the week's event (none while the flag stands),
// the week's review, which goes on for a created player (a fatigue counter above 0), the next
// week's text, the week's start and its menu, whose text waits at its prompt.
const us::routine_id* const first_week[] = {&xfn::func_80411DFC_ovl_519050, &xfn::start_stage_question,
                                            &xfn::finish_stage_question,    &xfn::start_week_report_script,
                                            &xfn::wait_week_report_script,  &xfn::pick_week_event,
                                            &xfn::advance_week_step,        &xfn::wait_next_week_script,
                                            &xfn::start_week_script,        &xfn::start_week_menu,
                                            &xfn::wait_week_menu_script};
constexpr size_t event_step = 5, next_week_step = 7, week_menu_step = 10;
constexpr size_t first_week_steps = sizeof(first_week) / sizeof(first_week[0]);
// The first week of a career whose record holds no player, after the opening: the stage dispatch
// (the record's date code of 0 is no stage date: straight on to the week's event), the week's event
// (none under flag A), the week's review,
// whose outcome ends the career (its fatigue counter is 0), the text that announces the end, the
// third ending's start and cue steps (its closing text starts at the closing cue with A), and the
// front-end kernel's exit step that restarts the front end (its first exit step, which brings the
// library back, runs in the frame of the screen's exit and names it).
const us::routine_id* const no_player_week[] = {&xfn::func_80411DFC_ovl_519050, &xfn::pick_week_event,
                                                &xfn::advance_week_step,        &xfn::start_week_end_script,
                                                &xfn::finish_week_end_script,   &xfn::start_ending_c,
                                                &xfn::ending_c_step_1,          &xfn::ending_c_step_2,
                                                &xfn::ending_c_step_3,          &ffn::step_expansion_exit_files};
constexpr size_t no_player_steps = std::size(no_player_week);
constexpr size_t ending_start_step = 5, closing_step = 7;
// The steps of the week a player made at random on the slot screen starts at (entry kind 2): the
// week's start text and its wait, the week's menu (where the career is stored in its save entry)
// and the wait for its text, which rests at the text's prompt.
const us::routine_id* const random_player_week[] = {&xfn::start_week_script, &xfn::wait_week_script,
                                                    &xfn::start_week_menu, &xfn::wait_week_menu_script};
constexpr size_t random_week_steps = std::size(random_player_week);
// Frames the run watches the week menu's text.
constexpr int frames_at_week_menu = 60;

// The player-creation flow an empty slot leads to: each stage's per-frame input step, by the stage
// byte, and the presses the script makes on it (every visit of a stage takes the next presses of
// its list). Stage 0: R jumps to the second group (item 4), two downs, A: item 6. The picker: L
// turns to the second page (column 0), two rights, A: item 12. The first text: A enters the grid,
// A types 'A', right and down move to 'G', A types it, START jumps to the accept button, A: "AG".
// The second: A enters the grid, down to 'F', A, START, A: "F". The variant: two rights, A: 2.
// The appearance values: A on each of its three pages. The presets: A. The list: two downs, A:
// item 2. The number: up by 1 and by 5 from 175, A: 181. The choice: B goes back to the number,
// whose value comes back from the draft, A there again; then left, A: choice 0. The summary:
// left selects the first answer, A commits.
constexpr uint16_t l_button = 0x0020, r_button = 0x0010;
// The save entries of the career's two slots, three bytes each: in use, the first packed byte, the
// match counter's low byte.
constexpr uint32_t career_save_entries = 0x8016EB70;
namespace wp = whole_game_practice_run;
const us::routine_id* const creation_frame_steps[] = {
    &xfn::run_stage0_input,          &xfn::picker_frame_step,    &xfn::text_stage_frame_step_t1,
    &xfn::text_stage_frame_step_t2,  &xfn::variant_frame_step,   &xfn::appearance_stage_frame,
    &xfn::preset_stage_frame,        &xfn::list_stage_frame,     &xfn::number_stage_frame,
    &xfn::choice_stage_frame,        &xfn::summary_stage_frame};
constexpr size_t creation_stages = std::size(creation_frame_steps);
const std::vector<uint16_t> creation_script[creation_stages] = {
    {r_button, wp::d_down, wp::d_down, wp::a_button},
    {l_button, d_right, d_right, wp::a_button},
    {wp::a_button, wp::a_button, d_right, wp::d_down, wp::a_button, wp::start_button, wp::a_button},
    {wp::a_button, wp::d_down, wp::a_button, wp::start_button, wp::a_button},
    {d_right, d_right, wp::a_button},
    {wp::a_button, wp::a_button, wp::a_button},
    {wp::a_button},
    {wp::d_down, wp::d_down, wp::a_button},
    {wp::d_up, d_right, wp::a_button, wp::a_button},
    {b_button, wp::d_left, wp::a_button},
    {wp::d_left, wp::a_button}};
// The way from the week to the match day and into its match: the stage question's second answer
// leaves the main screen (exit 1) for the match menu screen, whose first item's A leaves it for the
// match day; its introduction ends at once, its talk's first answer plays the match, and the match
// day leaves for the front end's exit to the match, which sets the teams up.
const us::routine_id* const to_match_day[] = {
    &xfn::leave_after_stage_question, &xfn::set_up_match_menu_screen, &xfn::match_menu_enter_step,
    &xfn::match_menu_step,            &xfn::match_day_load_step_1,    &xfn::setup_match_day_screen,
    &xfn::match_day_pre_entry,        &xfn::begin_match_day_screen,   &xfn::start_intro_script,
    &xfn::start_main_script,          &xfn::finish_main_script,       &xfn::leave_match_day_for_match,
    &us::engine::fn::front_end_exit_team_step};
constexpr size_t to_match_day_steps = std::size(to_match_day);
constexpr size_t match_menu_input_step = 3;
// The match menu's items 1 to 3 and the panels they open over it: the settings panel, the album
// and the page, the byte of the hub record each panel is open by and the value the menu writes
// there, the panel's input step, and the presses the script makes on it. The settings: down to the
// button configuration, right (the next configuration), down to setting 1, left (its value before),
// down twice to OK and A there, which stores the values and closes the panel. The album: R turns
// from the summary to the first page, B closes it. The page: A closes it.
constexpr size_t match_menu_panels = 3, settings_panel = 0, album_panel = 1;
constexpr uint16_t panel_value[match_menu_panels] = {2, 2, 1};
const us::routine_id* const panel_input[match_menu_panels] = {&xfn::step_settings_input, &xfn::step_album_input,
                                                              &xfn::step_wait_confirm};
const std::vector<uint16_t> panel_script[match_menu_panels] = {
    {whole_game_practice_run::d_down, d_right, whole_game_practice_run::d_down, whole_game_practice_run::d_left,
     whole_game_practice_run::d_down, whole_game_practice_run::d_down, whole_game_practice_run::a_button},
    {r_button_press, b_button},
    {whole_game_practice_run::a_button}};
uint8_t panel_byte(const us::expansion::hub_record& hub, size_t panel) {
    switch (panel) {
    case 0:
        return hub.settings_open();
    case 1:
        return hub.album_open();
    default:
        return hub.match_day_byte(1);
    }
}
// The three settings the panel stores (the button configuration of player 1, setting 1 as its
// value + 1, setting 2) and the career record's copies of them.
constexpr uint32_t stored_settings[match_menu_panels] = {
    us::frontend::ram::side_control_bytes, us::engine::ram::five_config_bytes, us::engine::ram::side_e00_bytes};
// The way back after the first match day's match, which the career's flag A from the opening still
// stands over: the front end comes back to the career's main screen with its closing text (entry
// kind 1), which waits for A at its page and clears the flag; its exit enters the main screen again
// at the week's start (entry kind 2), and on to the week's menu.
const us::routine_id* const back_from_match[] = {&xfn::finish_closing_script, &xfn::start_week_script,
                                                 &xfn::start_week_menu, &xfn::wait_week_menu_script};
constexpr size_t back_steps = std::size(back_from_match);
// The way back from a match day's match once the flag is clear: the career's start step goes on to
// the match day's screen after a match, which records the result and rates it, plays the result's
// text and leaves for the main screen; that enters as after a match (entry kind 4), whose text goes
// on to the week's event and review, the next week and its menu.
const us::routine_id* const back_from_recorded_match[] = {
    &xfn::match_day_load_step_1, &xfn::start_result_script,     &xfn::finish_result_script,
    &xfn::wait_after_match_script, &xfn::pick_week_event,      &xfn::advance_week_step,
    &xfn::start_week_script,     &xfn::start_week_menu,         &xfn::wait_week_menu_script};
constexpr size_t recorded_back_steps = std::size(back_from_recorded_match);
constexpr size_t after_result_step = 3;
// The play phase of a decided match's end.
constexpr uint8_t match_end_phase = 13;
// The match world's scene of the closing pages, which a match decided in advance shows; the
// pages' state byte (4 fading in, 5 waiting for A, 6 fading out), next-page byte and caption
// buffer.
constexpr int closing_pages_scene = synthetic_image::career_match_day::scene_closing_pages;
constexpr uint32_t closing_state = 0x802B83A8, closing_next_page = 0x802B83A9, caption_buffer = 0x802B9E50;
constexpr uint8_t closing_waits_for_a = 5, closing_fading_out = 6;
// Frames the run watches the title once it stands again.
constexpr int frames_back_at_title = 30;

struct CareerRun {
    uint16_t press = 0;
    int last_press_frame = -100;
    bool reached_title = false;
    bool confirmed = false;
    int confirm_frame = -1;
    // What the script presses on the slot screen: A, on the first slot (empty), or the hidden
    // C-right that makes a random player.
    uint16_t slot_press = whole_game_practice_run::a_button;
    uint8_t scene_at_screen = 0xFF;
    // The script runner's script pointer and current opcode late in the watch.
    uint32_t script_at_page = 0;
    int16_t opcode_at_page = -1;
    uint8_t mode_on_confirm = 0xFF;
    // The first frame each step of the way in stood as some task's step (or its step after a wait).
    int first_seen[way_in_steps];
    uint8_t mode_at_screen = 0xFF;
    uint32_t career_active_at_screen = 0, loaded_at_screen = 0;
    int dispatch_frame = -1;
    // The second run's: whether it answers the opening's prompt, the frame it pressed A there, the
    // first frame each step of the first week stood, the career's flag A at the week's event, the
    // review's outcome and the career's active word at the ending, the frame and cue of A at the
    // ending's close, and the career's active word back at the title.
    bool answers_opening = false;
    int prompt_press_frame = -1;
    // The soak's: when set, once the career's item is confirmed every eighth frame a press drawn
    // from the seed stands in for the scripted ones.
    bool random = false;
    uint64_t seed = 0;
    uint32_t presses = 0;
    int week_seen[first_week_steps];
    int random_week_seen[random_week_steps];
    int16_t kind_at_dispatch = -1;
    // Two halfwords of the created-player record at the entry dispatch: +0x1CC and +0x1CE.
    uint16_t record_1cc_at_dispatch = 0, record_1ce_at_dispatch = 0;
    int week_menu_frame = -1, back_at_title_frame = -1;
    uint8_t flag_a_at_event = 0xFF;
    int16_t outcome_at_review = -1, date_at_week_menu = -1;
    uint32_t career_active_at_title = 0xFF;
    // The creation flow's: the presses made on each stage, the first frame each stage's input
    // step stood, the number stage's value when it was entered the second time, and the draft and
    // created-player record as the commit left them (read when the career's start step stood).
    size_t creation_presses[creation_stages] = {};
    int stage_seen[creation_stages];
    int16_t number_on_return = -1;
    bool number_left = false;
    int committed_frame = -1;
    uint8_t last_stage = 0xFF;
    std::vector<uint8_t> record_at_commit;
    // The week menu's: whether the run plays it (an activity at the first menu, the quit at the
    // second) and then loads the stored career back from the slot screen, the menus shown, the
    // fatigue counter at the first menu and at the second, the frames of the activity's text, the
    // quit's question and its end, the save entry of slot 0 back at the title, and the second
    // visit's entry kind and its week menu.
    bool plays_week_menu = false;
    bool input_step_stood = false;
    int menu_visits = 0;
    size_t menu_presses = 0;
    int16_t fatigue_at_menu[2] = {-1, -1};
    int activity_frame = -1, quit_frame = -1, quit_end_frame = -1;
    uint8_t entry_in_use_at_title = 0xFF, entry_count_at_title = 0xFF;
    bool loading_back = false;
    int second_title_frame = -1;
    uint32_t changed_items_at_title = 0;
    // The load's: whether the run takes the career's item again at the title after the quit and
    // picks the stored slot, the frames of the second confirm, the slot's load and the loaded
    // career's week menu, and the entry kind, match mode and fatigue counter there.
    bool loads_back = false;
    bool confirmed_again = false;
    int loaded_frame = -1, loaded_menu_frame = -1;
    int16_t kind_on_load = -1, fatigue_on_load = -1;
    uint8_t mode_on_load = 0xFF, packed_byte_at_title = 0;
    // The run of a career with no player: the first frame each step of its first week stood, the
    // review's outcome, the date and the career's active word when the ending started, and the
    // frame and scene cue of the last A pressed at the ending's closing step.
    int no_player_seen[no_player_steps];
    int16_t outcome_at_ending = -1, date_at_ending = -1, cue_at_closing_press = -1, date_at_dispatch = -1;
    uint32_t career_active_at_ending = 0xFF;
    int closing_press_frame = -1;
    // The match day's: the answer the script gives the stage question (the week goes on unless the
    // run goes to the match day), the presses on the match menu screen, and the first frame each
    // step of the way to the match stood.
    int16_t stage_question_answer = synthetic_image::career_match_day::week_goes_on_answer;
    int16_t talk_answer = synthetic_image::career_match_day::play_match_answer;
    int match_day_seen[to_match_day_steps];
    // The match's: the first frame of its match frames, the match mode, the featured player and
    // side 0's figures then, the goals of both sides at its first frame and when it was decided
    // (phase 13), the first frame each step of the way back stood, and at the week's menu the
    // career's flag A, its entry kind, its matches played and the team records' goals.
    int match_frame = -1, decided_frame = -1;
    uint8_t mode_in_match = 0xFF;
    uint32_t featured = 0, side0_figures = 0;
    // The venue the match was played at and the stadium's set-up steps its start loaded (to the
    // list's terminator).
    uint8_t venue_in_match = 0;
    std::vector<uint16_t> stage_steps_in_match;
    uint16_t goals_at_start[2] = {0xFFFF, 0xFFFF}, goals_at_end[2] = {0xFFFF, 0xFFFF};
    int back_seen[back_steps];
    uint8_t flag_a_at_menu = 0xFF;
    int16_t kind_at_menu = -1, matches_at_menu = -1;
    uint16_t goals_at_menu[2] = {0xFFFF, 0xFFFF};
    // The second match day's: whether the run plays its weeks on to it (A on the week menu's
    // activity at every menu), the matches the run saw decided, the first frame each step of the
    // way back from the second stood, the career record's result fields when the result's text
    // had ended (read on the main screen after it), and at the week's menu after it the entry kind
    // and the date code.
    bool plays_to_second_match = false;
    int matches_decided = 0;
    bool in_decided_match = false;
    int recorded_seen[recorded_back_steps];
    int16_t played_after = -1, won_after = -1, last_result_after = -1, rating_after = -1, counter_after = -1,
            stage_after = -1, kind_after_menu = -1, date_after_menu = -1;
    uint16_t goals_second[2] = {0xFFFF, 0xFFFF};
    // The decided matches' (the talk's second answer): the closing pages run so far, and for each
    // of the first two the match mode and control set-up at the scene's start, the goals and event
    // list the talk decided, the pages' captions as shown, and the frame the pages ended; the team
    // records' goals when the second's result had been recorded.
    int closings = 0, match_scene_entries = 0, match_frames = 0;
    bool in_closing = false;
    uint8_t mode_at_closing[2] = {0xFF, 0xFF}, setup_at_closing[2] = {0xFF, 0xFF};
    uint16_t decided_goals[2][2] = {{0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF}};
    std::vector<int16_t> decided_events[2];
    std::vector<std::string> captions[2];
    uint8_t last_next_page = 0;
    int closing_end_frame[2] = {-1, -1};
    uint16_t goals_after[2] = {0xFFFF, 0xFFFF};
    int world_scene_last = -1, closing_state_last = -1;
    // The match menu's panels': whether the run takes items 1 to 3 before the first, the panel it
    // is at, the presses made on it so far, and for each panel the first frame its byte held the
    // menu's value, the first frame its input step stood after that (and whether the menu was shown
    // then), the frame its byte was 0 again, and the first frame the menu's input step stood after
    // that (with the menu's visibility and cursor then); the stored settings when the settings panel
    // opened and when it had closed, with the career record's copies then; the album's page when it
    // closed.
    bool visits_panels = false;
    size_t panel = 0, panel_presses = 0;
    int panel_open[match_menu_panels] = {-1, -1, -1}, panel_input_frame[match_menu_panels] = {-1, -1, -1};
    int panel_closed[match_menu_panels] = {-1, -1, -1}, panel_back[match_menu_panels] = {-1, -1, -1};
    int16_t visible_in_panel[match_menu_panels] = {-1, -1, -1}, visible_back[match_menu_panels] = {-1, -1, -1};
    int16_t cursor_back[match_menu_panels] = {-1, -1, -1};
    uint8_t settings_before[match_menu_panels] = {}, settings_after[match_menu_panels] = {};
    uint16_t settings_copies[match_menu_panels] = {};
    int16_t album_page_at_close = -1;
    // The soak's: the panels the match menu screen opened (each byte's change from 0), and the bytes
    // as the last frame saw them.
    int panels_opened = 0;
    uint8_t panel_bytes_last[match_menu_panels] = {};
    // The soak's: the front-end task steps that stood at the last look (every 256 frames), which a
    // run that did not come back names.
    std::string steps_late;
    CareerRun() {
        std::fill(std::begin(recorded_seen), std::end(recorded_seen), -1);
        std::fill(std::begin(back_seen), std::end(back_seen), -1);
        std::fill(std::begin(match_day_seen), std::end(match_day_seen), -1);
        std::fill(std::begin(no_player_seen), std::end(no_player_seen), -1);
        std::fill(std::begin(stage_seen), std::end(stage_seen), -1);
        std::fill(std::begin(first_seen), std::end(first_seen), -1);
        std::fill(std::begin(week_seen), std::end(week_seen), -1);
        std::fill(std::begin(random_week_seen), std::end(random_week_seen), -1);
    }
};
CareerRun g_career;

bool step_stands(uint8_t* rdram, const us::routine_id& id) {
    for (uint32_t t = 0; t < us::ram::fe_task_pool.count; t++) {
        const us::fe_task task(rdram, us::ram::fe_task_pool.addr + us::fe_task::size * t, "test");
        if (task.step().get().vram == id.addr.vram || task.saved_step().get().vram == id.addr.vram) {
            return true;
        }
    }
    return false;
}

// On the title's menu: down or up towards the career's item, A on it.
uint16_t press_towards_career_item(uint8_t* rdram) {
    const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
    constexpr uint8_t item = synthetic_image::career::career_item;
    return cursor == item  ? whole_game_practice_run::a_button
           : cursor < item ? whole_game_practice_run::d_down
                           : whole_game_practice_run::d_up;
}

// Whether some front-end task runs the step this frame (not only holds it for after a wait).
bool step_runs(uint8_t* rdram, const us::routine_id& id) {
    for (uint32_t t = 0; t < us::ram::fe_task_pool.count; t++) {
        const us::fe_task task(rdram, us::ram::fe_task_pool.addr + us::fe_task::size * t, "test");
        if (task.step().get().vram == id.addr.vram) {
            return true;
        }
    }
    return false;
}

// On the match menu screen, the script's way through items 1 to 3 and then the first: down to
// the item, A on it; in its panel, the panel's presses once its input step stands; back on the
// menu, on to the next item.
void steer_match_menu_panels(uint8_t* rdram, int frame, CareerRun& c) {
    namespace xram = us::expansion::ram;
    const us::expansion::hub_record hub(rdram, xram::hub_record_data, "test");
    const bool on_menu = step_runs(rdram, *to_match_day[match_menu_input_step]);
    if (c.panel < match_menu_panels) {
        const size_t p = c.panel;
        const uint8_t byte = panel_byte(hub, p);
        if (c.panel_open[p] < 0 && byte == panel_value[p]) {
            c.panel_open[p] = frame;
            for (size_t k = 0; k < match_menu_panels && p == settings_panel; k++) {
                c.settings_before[k] = recomp::load_u8(rdram, stored_settings[k]);
            }
        }
        const bool in_panel = step_runs(rdram, *panel_input[p]);
        if (c.panel_open[p] >= 0 && c.panel_input_frame[p] < 0 && in_panel) {
            c.panel_input_frame[p] = frame;
            c.visible_in_panel[p] = xram::match_menu_visible(rdram);
        }
        if (c.panel_input_frame[p] >= 0 && c.panel_closed[p] < 0 && byte == 0) {
            c.panel_closed[p] = frame;
            for (size_t k = 0; k < match_menu_panels && p == settings_panel; k++) {
                c.settings_after[k] = recomp::load_u8(rdram, stored_settings[k]);
                c.settings_copies[k] = us::created_player_record(rdram, us::created_player_record_addr, "test")
                                           .front_end_copy(static_cast<uint32_t>(k));
            }
            if (p == album_panel) {
                c.album_page_at_close = xram::album_page(rdram);
            }
        }
        if (c.panel_closed[p] >= 0 && c.panel_back[p] < 0 && on_menu) {
            c.panel_back[p] = frame;
            c.visible_back[p] = xram::match_menu_visible(rdram);
            c.cursor_back[p] = xram::match_menu_cursor(rdram);
            c.panel++;
            c.panel_presses = 0;
        }
        if (c.panel_input_frame[p] >= 0 && c.panel_closed[p] < 0 && in_panel && frame - c.last_press_frame >= 8 &&
            c.panel_presses < panel_script[p].size()) {
            c.press = panel_script[p][c.panel_presses++];
            c.last_press_frame = frame;
        }
    }
    if (on_menu && frame - c.last_press_frame >= 8) {
        const int16_t item = c.panel < match_menu_panels ? static_cast<int16_t>(c.panel + 1) : int16_t{0};
        c.press = xram::match_menu_cursor(rdram) == item ? whole_game_practice_run::a_button
                                                         : whole_game_practice_run::d_down;
        c.last_press_frame = frame;
    }
}

void steer(uint8_t* rdram, int frame) {
    CareerRun& c = g_career;
    c.press = 0;
    c.reached_title = c.reached_title || ToDrill::at_title(rdram);
    if (!c.confirmed && ToDrill::on_title_menu(rdram)) {
        if (frame - c.last_press_frame >= 8) {
            c.press = press_towards_career_item(rdram);
            c.last_press_frame = frame;
            if (c.press == whole_game_practice_run::a_button) {
                c.confirm_frame = frame;
                c.confirmed = true;
                c.mode_on_confirm = us::kernel::ram::match_mode(rdram);
            }
        }
    }
    bool on_start_screen = false, on_slot_screen = false;
    for (uint32_t t = 0; t < us::ram::fe_task_pool.count; t++) {
        const us::fe_task task(rdram, us::ram::fe_task_pool.addr + us::fe_task::size * t, "test");
        for (const uint32_t step : {task.step().get().vram, task.saved_step().get().vram}) {
            on_start_screen = on_start_screen || step == xfn::start_screen_frame.addr.vram;
            on_slot_screen = on_slot_screen || step == xfn::run_slot_screen.addr.vram ||
                             step == xfn::wait_slot_message_a.addr.vram;
            for (size_t k = 0; k < way_in_steps; k++) {
                if (step == way_in[k]->addr.vram && c.first_seen[k] < 0) {
                    c.first_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < random_week_steps; k++) {
                if (step == random_player_week[k]->addr.vram && c.random_week_seen[k] < 0) {
                    c.random_week_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < first_week_steps; k++) {
                if (step == first_week[k]->addr.vram && c.week_seen[k] < 0) {
                    c.week_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < to_match_day_steps; k++) {
                if (step == to_match_day[k]->addr.vram && c.match_day_seen[k] < 0) {
                    c.match_day_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < back_steps; k++) {
                if (step == back_from_match[k]->addr.vram && c.back_seen[k] < 0 && (c.decided_frame >= 0 || c.closing_end_frame[0] >= 0)) {
                    c.back_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < recorded_back_steps; k++) {
                if (step == back_from_recorded_match[k]->addr.vram && c.recorded_seen[k] < 0 && (c.matches_decided >= 2 || c.closing_end_frame[1] >= 0) &&
                    (k == 0 || c.recorded_seen[0] >= 0)) {
                    c.recorded_seen[k] = frame;
                }
            }
            for (size_t k = 0; k < no_player_steps; k++) {
                if (step == no_player_week[k]->addr.vram && c.no_player_seen[k] < 0) {
                    c.no_player_seen[k] = frame;
                }
            }
        }
    }
    // START on the start screen, then the slot's choice on the slot screen (and A at its message).
    if (!c.random && c.confirmed && (on_start_screen || on_slot_screen) && frame - c.last_press_frame >= 8) {
        c.press = on_start_screen ? whole_game_practice_run::start_button
                  : step_stands(rdram, xfn::wait_slot_message_a) ? whole_game_practice_run::a_button
                                                                 : c.slot_press;
        c.last_press_frame = frame;
    }
    if (c.random && c.confirmed && frame - c.confirm_frame > 8) {
        c.press = 0;
        if (frame - c.last_press_frame >= 8) {
            namespace wp = whole_game_practice_run;
            // A twice as often as the others, so that the creation flow's eleven stages, which B
            // steps back through, are mostly gone forward through; C-right makes a random player on
            // the slot screen.
            static constexpr uint16_t buttons[] = {wp::a_button, wp::a_button, b_button, wp::start_button, wp::d_up,
                                                   wp::d_down,   wp::d_left,   d_right,  c_right,           0};
            c.press = buttons[soak_mix::mix(soak_mix::mix(c.seed) ^ c.presses) % std::size(buttons)];
            c.presses++;
            c.last_press_frame = frame;
        }
    }
    if (c.first_seen[1] >= 0 && c.week_seen[0] < 0) {
        c.last_stage = us::expansion::ram::stage_byte(rdram);
    }
    // The creation flow's stages, by the script.
    if (!c.random && c.committed_frame < 0) {
        const uint8_t stage = us::expansion::ram::stage_byte(rdram);
        if (stage < creation_stages && step_stands(rdram, *creation_frame_steps[stage])) {
            if (c.stage_seen[stage] < 0) {
                c.stage_seen[stage] = frame;
            }
            if (stage == synthetic_image::creation::number_stage && c.number_left && c.number_on_return < 0) {
                c.number_on_return = us::expansion::ram::number(rdram);
            }
            size_t& next = c.creation_presses[stage];
            if (frame - c.last_press_frame >= 8 && next < creation_script[stage].size()) {
                c.press = creation_script[stage][next++];
                c.last_press_frame = frame;
                c.number_left = c.number_left || stage == synthetic_image::creation::choice_stage;
            }
        }
    }
    if (c.committed_frame < 0 && c.stage_seen[creation_stages - 1] >= 0 && step_stands(rdram, ffn::step_expansion_branch_c)) {
        c.committed_frame = frame;
        c.record_at_commit.clear();
        for (uint32_t k = 0; k < us::created_player_record::size; k++) {
            c.record_at_commit.push_back(recomp::load_u8(rdram, us::created_player_record_addr + k));
        }
    }
    // The week's menu: A on the activity at its first showing; down and A on the quit at its second.
    if (c.plays_week_menu && !c.loading_back) {
        const bool input = step_stands(rdram, xfn::func_8041AED0_ovl_519050);
        if (input && !c.input_step_stood) {
            if (c.menu_visits < 2) {
                c.fatigue_at_menu[c.menu_visits] = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x1CE));
            }
            c.menu_visits++;
            c.menu_presses = 0;
        }
        c.input_step_stood = input;
        // The menu's text waits at its page prompt for A.
        if (step_stands(rdram, xfn::wait_week_menu_script) && frame - c.last_press_frame >= 8) {
            c.press = wp::a_button;
            c.last_press_frame = frame;
        }
        static const std::vector<uint16_t> menu_script[2] = {{wp::a_button}, {wp::d_down, wp::a_button}};
        if (input && c.menu_visits <= 2 && frame - c.last_press_frame >= 8 &&
            c.menu_presses < menu_script[c.menu_visits - 1].size()) {
            c.press = menu_script[c.menu_visits - 1][c.menu_presses++];
            c.last_press_frame = frame;
        }
        if (c.activity_frame < 0 && step_stands(rdram, xfn::after_action)) {
            c.activity_frame = frame;
        }
        if (c.quit_frame < 0 && step_stands(rdram, xfn::finish_quit_question)) {
            c.quit_frame = frame;
        }
        if (c.quit_frame >= 0 && c.quit_end_frame < 0 && !step_stands(rdram, xfn::finish_quit_question)) {
            c.quit_end_frame = frame;
        }
    }
    // Back at the title after the quit: slot 0's save entry and the changed save items.
    if (c.plays_week_menu && !c.loading_back && c.quit_end_frame >= 0 && ToDrill::on_title_menu(rdram)) {
        c.loading_back = true;
        c.second_title_frame = frame;
        c.entry_in_use_at_title = recomp::load_u8(rdram, career_save_entries);
        c.entry_count_at_title = recomp::load_u8(rdram, career_save_entries + 2);
        c.changed_items_at_title = recomp::load_u32(rdram, us::ram::changed_save_items.addr);
        c.career_active_at_title = us::engine::ram::career_active(rdram);
        c.packed_byte_at_title = recomp::load_u8(rdram, career_save_entries + 1);
    }
    // The title's career item again, then (by the slot screen's presses above) A on slot 0, which
    // now holds the stored career.
    if (c.loads_back && c.loading_back) {
        if (!c.confirmed_again && ToDrill::on_title_menu(rdram) && frame - c.last_press_frame >= 8) {
            c.press = press_towards_career_item(rdram);
            c.last_press_frame = frame;
            c.confirmed_again = c.press == whole_game_practice_run::a_button;
        }
        if (c.loaded_frame < 0 && step_stands(rdram, xfn::load_picked_slot)) {
            c.loaded_frame = frame;
        }
        if (c.loaded_frame >= 0 && c.loaded_menu_frame < 0 && step_stands(rdram, xfn::wait_week_menu_script)) {
            c.loaded_menu_frame = frame;
            c.kind_on_load = static_cast<int16_t>(us::frontend::ram::hub_entry_kind(rdram).get());
            c.mode_on_load = us::kernel::ram::match_mode(rdram);
            c.fatigue_on_load = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x1CE));
        }
    }
    // A choice of the career's texts: the stage question by the run's answer, the match day's talk
    // by the run's (the first plays the match). The first down highlights the first answer. The
    // soak's random player answers both with its own presses: its weeks go on or come to the match
    // day, whose match is played or decided in advance.
    if (!c.random) {
        namespace md = synthetic_image::career_match_day;
        const us::expansion::hub_record hub(rdram, us::expansion::ram::hub_record_data, "test");
        const uint32_t at = us::expansion::script_runner(rdram, us::expansion::ram::script_runner_data, "test").pointer();
        const bool talk = at >= md::talk_body && at < md::talk_body + 0x10;
        if (hub.choice_active() == 1 && frame - c.last_press_frame >= 8) {
            const int16_t target = talk ? c.talk_answer : c.stage_question_answer;
            c.press = hub.choice_highlight() == target ? whole_game_practice_run::a_button : whole_game_practice_run::d_down;
            c.last_press_frame = frame;
        }
    }
    if (!c.random && c.visits_panels) {
        steer_match_menu_panels(rdram, frame, c);
    }
    {
        const us::expansion::hub_record hub(rdram, us::expansion::ram::hub_record_data, "test");
        for (size_t p = 0; p < match_menu_panels; p++) {
            const uint8_t byte = panel_byte(hub, p);
            c.panels_opened += byte == panel_value[p] && c.panel_bytes_last[p] == 0 && hub.match_day_byte(0) == 1;
            c.panel_bytes_last[p] = byte;
        }
    }
    if (!c.random) {
        // The match menu screen's first item, and the closing text's page after the match: A.
        if (((!c.visits_panels && step_stands(rdram, *to_match_day[match_menu_input_step])) ||
             step_stands(rdram, xfn::finish_closing_script)) &&
            frame - c.last_press_frame >= 8) {
            c.press = whole_game_practice_run::a_button;
            c.last_press_frame = frame;
        }
    }
    // The match as the run sees it: its first frame, and the frame its end was decided.
    const auto goals = [&](uint16_t (&out)[2]) {
        for (uint32_t side = 0; side < 2; side++) {
            out[side] = recomp::load_u16(rdram, us::ram::team_records.address_of(side) + 0x0C);
        }
    };
    if (g_run->match_world_scene == synthetic_friendly_run::scene_match_frame) {
        c.match_frames++;
        if (c.match_frame < 0) {
            c.match_frame = frame;
            c.mode_in_match = us::kernel::ram::match_mode(rdram);
            c.featured = recomp::load_u32(rdram, us::ram::event_tallies_addr);
            c.side0_figures = recomp::load_u32(rdram, us::ram::team_records.address_of(0) + 0x18);
            c.venue_in_match = us::scene3d::ram::match_venue(rdram);
            for (uint32_t i = 0; i < us::scene3d::ram::stage_step_list.count; i++) {
                const uint16_t id = us::scene3d::ram::stage_step_list(rdram, i, "the stadium's set-up steps");
                if (id == 0) {
                    break;
                }
                c.stage_steps_in_match.push_back(id);
            }
            goals(c.goals_at_start);
        }
        if (g_run->match_world_scene != c.world_scene_last) {
            c.match_scene_entries++;
        }
        if (c.decided_frame < 0 && us::kernel::ram::match_scene_mode(rdram) == match_end_phase) {
            c.decided_frame = frame;
            goals(c.goals_at_end);
        }
        const bool decided = us::kernel::ram::match_scene_mode(rdram) == match_end_phase;
        if (decided && !c.in_decided_match) {
            c.matches_decided++;
            if (c.matches_decided == 2) {
                goals(c.goals_second);
            }
        }
        c.in_decided_match = decided;
    } else {
        c.in_decided_match = false;
    }
    // The closing pages of a decided match: what the talk decided as the pages start, each page's
    // caption as it is shown, and (but for the random player, whose own presses turn them) A every
    // eighth frame while the pages wait for it.
    const bool closing = g_run->match_world_scene == closing_pages_scene;
    if (closing && !c.in_closing) {
        if (c.closings < 2) {
            const auto k = static_cast<size_t>(c.closings);
            c.mode_at_closing[k] = us::kernel::ram::match_mode(rdram);
            c.setup_at_closing[k] = us::match::ram::control_layout(rdram);
            c.decided_goals[k][0] = us::expansion::ram::preset_goals_side0(rdram);
            c.decided_goals[k][1] = us::expansion::ram::preset_goals_side1(rdram);
            for (uint32_t i = 0; i < us::expansion::ram::match_event_list.count; i++) {
                c.decided_events[k].push_back(us::expansion::ram::match_event_list(rdram, i, "test"));
            }
        }
        c.closings++;
        c.last_next_page = 0;
    }
    if (closing && c.closings <= 2) {
        const auto k = static_cast<size_t>(c.closings - 1);
        const uint8_t next = recomp::load_u8(rdram, closing_next_page);
        const uint8_t state = recomp::load_u8(rdram, closing_state);
        if (next != c.last_next_page && state != closing_fading_out) {
            std::string text;
            for (uint32_t i = 0; i < 64; i++) {
                const uint8_t b = recomp::load_u8(rdram, caption_buffer + i);
                if (b == 0xFF) {
                    break;
                }
                text.push_back(static_cast<char>(b));
            }
            c.captions[k].push_back(text);
        }
        c.last_next_page = next;
        if (state == closing_fading_out && c.closing_end_frame[k] < 0) {
            c.closing_end_frame[k] = frame;
        }
        if (!c.random && state == closing_waits_for_a && frame - c.last_press_frame >= 8) {
            c.press = whole_game_practice_run::a_button;
            c.last_press_frame = frame;
        }
    }
    c.in_closing = closing;
    if (c.random && (frame & 255) == 0) {
        std::vector<uint32_t> steps;
        for (uint32_t t = 0; t < us::ram::fe_task_pool.count; t++) {
            const us::fe_task task(rdram, us::ram::fe_task_pool.addr + us::fe_task::size * t, "test");
            const uint32_t step = task.step().get().vram;
            if (step != 0 && std::find(steps.begin(), steps.end(), step) == steps.end()) {
                steps.push_back(step);
            }
        }
        char text[16];
        c.steps_late = "scene " + std::to_string(g_run->match_world_scene.load()) + ", steps";
        for (const uint32_t step : steps) {
            std::snprintf(text, sizeof(text), " %08X", step);
            c.steps_late += text;
        }
    }
    c.world_scene_last = g_run->match_world_scene;
    c.closing_state_last = recomp::load_u8(rdram, closing_state);
    // After the first match: A on the week menu's text and on its first row (the activity) at every
    // menu, until the second match day.
    if (c.plays_to_second_match && c.back_seen[back_steps - 1] >= 0 && c.matches_decided + c.closings < 2 &&
        (step_stands(rdram, xfn::wait_week_menu_script) || step_stands(rdram, xfn::func_8041AED0_ovl_519050)) &&
        frame - c.last_press_frame >= 8) {
        c.press = whole_game_practice_run::a_button;
        c.last_press_frame = frame;
    }
    if (c.recorded_seen[after_result_step] >= 0 && c.played_after < 0) {
        const auto half = [&](uint32_t offset) {
            return static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + offset));
        };
        c.played_after = half(0x380);
        c.won_after = half(0x382);
        c.last_result_after = half(0x44A);
        c.rating_after = half(0x466);
        c.counter_after = half(0x412);
        c.stage_after = half(0x448);
        goals(c.goals_after);
    }
    if (c.recorded_seen[recorded_back_steps - 1] >= 0 && c.kind_after_menu < 0) {
        c.kind_after_menu = static_cast<int16_t>(us::frontend::ram::hub_entry_kind(rdram).get());
        c.date_after_menu = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x422));
    }
    if (c.back_seen[back_steps - 1] >= 0 && c.flag_a_at_menu == 0xFF) {
        c.flag_a_at_menu = us::expansion::ram::career_flag_a(rdram);
        c.kind_at_menu = static_cast<int16_t>(us::frontend::ram::hub_entry_kind(rdram).get());
        c.matches_at_menu = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x380));
        goals(c.goals_at_menu);
    }
    // The opening's page prompt is answered with A, once, when it stands there.
    if (c.answers_opening && c.dispatch_frame >= 0 && c.prompt_press_frame < 0) {
        const us::expansion::script_runner runner(rdram, us::expansion::ram::script_runner_data, "test");
        if (runner.opcode().get() == synthetic_image::career::script_page_prompt &&
            runner.pointer().get() == synthetic_image::career::opening_script + 5) {
            c.press = whole_game_practice_run::a_button;
            c.prompt_press_frame = frame;
        }
    }
    if (c.flag_a_at_event == 0xFF && c.week_seen[event_step] >= 0) {
        c.flag_a_at_event = us::expansion::ram::career_flag_a(rdram);
    }
    if (c.outcome_at_ending < 0 && c.no_player_seen[ending_start_step] >= 0) {
        c.outcome_at_ending = us::expansion::ram::review_outcome(rdram);
        c.career_active_at_ending = us::engine::ram::career_active(rdram);
        c.date_at_ending = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x422));
    }
    // At the ending's closing step, A every other frame until the closing text has started.
    if (c.answers_opening && !c.random && c.no_player_seen[closing_step] >= 0 && c.no_player_seen[closing_step + 1] < 0 &&
        (frame & 1) == 0) {
        c.press = whole_game_practice_run::a_button;
        c.closing_press_frame = frame;
        c.cue_at_closing_press = us::frontend::ram::fe_stage(rdram);
    }
    if (c.outcome_at_review < 0 && c.week_seen[next_week_step] >= 0) {
        c.outcome_at_review = us::expansion::ram::review_outcome(rdram);
    }
    if (c.date_at_week_menu < 0 && c.week_seen[week_menu_step] >= 0) {
        c.date_at_week_menu = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x422));
        c.week_menu_frame = frame;
    }
    if (c.back_at_title_frame < 0 && c.first_seen[0] >= 0 && ToDrill::on_title_menu(rdram)) {
        c.back_at_title_frame = frame;
        c.career_active_at_title = us::engine::ram::career_active(rdram);
    }
    if (c.dispatch_frame >= 0 && frame == c.dispatch_frame + frames_after_dispatch - 1) {
        const us::expansion::script_runner runner(rdram, us::expansion::ram::script_runner_data, "test");
        c.script_at_page = runner.pointer().get();
        c.opcode_at_page = runner.opcode().get();
    }
    if (c.dispatch_frame < 0 && c.first_seen[dispatch_step] >= 0) {
        c.dispatch_frame = frame;
        c.mode_at_screen = us::kernel::ram::match_mode(rdram);
        c.scene_at_screen = recomp::load_u8(rdram, us::game_state_addr + 0x2E);
        c.career_active_at_screen = us::engine::ram::career_active(rdram);
        c.kind_at_dispatch = static_cast<int16_t>(us::frontend::ram::hub_entry_kind(rdram).get());
        c.record_1cc_at_dispatch = recomp::load_u16(rdram, created_player_record_1cc);
        c.record_1ce_at_dispatch = recomp::load_u16(rdram, created_player_record_1cc + 2);
        c.date_at_dispatch = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x422));
        c.loaded_at_screen = us::kernel::ram::expansion_group_word(rdram);
    }
}

// The script's presses replace the friendly's from the title on (before it, the friendly's script
// takes the boot and the intro on to the title).
void career_input(int controller, uint16_t& buttons, float&, float&) {
    // In a match the friendly's player plays on (he takes his side's restarts, ends a goal's wait).
    if (g_run->match_world_scene == synthetic_friendly_run::scene_match_frame) {
        return;
    }
    if (controller <= 1 && g_career.reached_title) {
        buttons = controller == 0 ? g_career.press : 0;
    }
}

bool career_watched(uint8_t*) {
    return g_career.dispatch_frame >= 0 && g_run->frame >= g_career.dispatch_frame + frames_after_dispatch;
}

bool back_at_title_watched(uint8_t*) {
    return g_career.back_at_title_frame >= 0 && g_run->frame >= g_career.back_at_title_frame + frames_back_at_title;
}

// The first frames of a list of steps, as a failure's message shows them.
std::string frames_text(const int* seen, size_t steps) {
    std::string text;
    for (size_t k = 0; k < steps; k++) {
        text += " " + std::to_string(seen[k]);
    }
    return text;
}

class WholeGameCareer : public WholeGameRun {
protected:
    // A new run's script that answers the opening's prompt and the stage question for the match day.
    static void start_for_the_match_day() {
        g_career = {};
        g_career.answers_opening = true;
        g_career.stage_question_answer = synthetic_image::career_match_day::match_day_answer;
    }
    // The run from power-on with the career's controller script, until `stop` holds.
    void run_career(GameRun& run, bool (*stop)(uint8_t*), int frame_limit = career_frame_limit) {
        run_career_on(image(), run, stop, frame_limit);
    }
    void run_career_on(const support::RomBuilder& rom, GameRun& run, bool (*stop)(uint8_t*),
                       int frame_limit = career_frame_limit) {
        run.stop_scene = synthetic_friendly_run::scene_match_world; // the front end's scene after its intro
        run.stop_when = stop;
        run.frame_limit = frame_limit;
        run.before_frame = steer;
        run.extra_input = career_input;
        start(run, rom.build());
    }
    // Every step of a list stood, each no earlier than the one before it.
    static void expect_in_order(const int* seen, size_t steps, const char* what, const std::string& text,
                                const GameRun& run) {
        for (size_t k = 0; k < steps; k++) {
            ASSERT_GE(seen[k], 0) << what << " never reached step " << k << "; steps first seen:" << text
                                  << scenes_text(run);
            if (k > 0) {
                EXPECT_GE(seen[k], seen[k - 1]) << "step " << k << " came before step " << k - 1
                                                << "; steps first seen:" << text;
            }
        }
    }
};

// The title's career item sets off the career's start: match mode 5, the career's sections loaded,
// and the main screen entered, loaded and set up up to its entry dispatch and the opening's page.
TEST_F(WholeGameCareer, TheTitlesCareerItemLoadsTheCareerAndEntersItsMainScreenUpToItsOpeningsPage) {
    g_career = {};
    GameRun run;
    run_career(run, career_watched);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.first_seen, way_in_steps);
    seen += " (confirmed at " + std::to_string(c.confirm_frame) + ", scene " + std::to_string(c.scene_at_screen) + ")";
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(c.confirmed) << "the title's career item was never confirmed" << scenes_text(run);
    expect_in_order(c.first_seen, way_in_steps, "the way in", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    // The career's start step chooses match mode 5, whatever the title's item chose.
    EXPECT_EQ(c.mode_at_screen, 5);
    EXPECT_EQ(c.career_active_at_screen, 1u);
    // Overlay 62 (bit 1), its data block (bit 2) and overlay 63 (bit 4) stand loaded.
    EXPECT_EQ(c.loaded_at_screen & 0x7u, 0x7u);
    // A new career (entry kind 0) starts its opening after the entry effect: the image's opening,
    // one page, stands at its page prompt (opcode 7), the script pointer on the return behind it.
    EXPECT_EQ(c.opcode_at_page, synthetic_image::career::script_page_prompt);
    EXPECT_EQ(c.script_at_page, synthetic_image::career::opening_script + 5);
    EXPECT_GE(run.frame.load(), c.dispatch_frame + frames_after_dispatch) << "the run stopped early";
}

// An empty slot chosen on the slot screen leads to the player-creation flow. The script goes
// through its eleven stages in order (and once back from the choice to the number), and the
// summary's first answer commits the draft into the created-player record, which ends the flow's
// screen with exit code 0: the career's start step, whose career starts as a new one (screen
// selector 0) with its opening.
TEST_F(WholeGameCareer, AnEmptySlotLeadsThroughThePlayerCreationFlowWhoseCommitStartsTheCreatedPlayersCareer) {
    g_career = {};
    GameRun run;
    run_career(run, career_watched);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.stage_seen, creation_stages);
    seen += " (presses by stage:";
    for (const size_t n : c.creation_presses) {
        seen += " " + std::to_string(n);
    }
    seen += ")";
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; stages first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    expect_in_order(c.stage_seen, creation_stages, "the creation flow", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    for (size_t stage = 0; stage < creation_stages; stage++) {
        EXPECT_EQ(c.creation_presses[stage], creation_script[stage].size()) << "stage " << stage << "; " << seen;
    }
    ASSERT_GE(c.committed_frame, 0) << "the commit never led to the career's start step; " << seen;
    ASSERT_EQ(c.record_at_commit.size(), us::created_player_record::size);
    const auto half = [&](uint32_t offset) {
        return static_cast<int16_t>((c.record_at_commit[offset] << 8) | c.record_at_commit[offset + 1]);
    };
    // The record's halfwords by the commit's rules, from the script's choices.
    struct Field {
        uint32_t offset;
        int16_t value;
        const char* why;
    };
    static const Field fields[] = {
        {0x030, 6, "stage 0: group forward from item 0 goes to the group at 4, two rows down"},
        {0x032, 0, "the class of stage-0 choices 0 to 13"},
        {0x034, 12, "the picker: the second page's third column"},
        {0x000, 'A', "text 1, one character a halfword"},
        {0x002, 'G', "text 1's second character"},
        {0x004, 0, "text 1 filled with the padding byte"},
        {0x014, 'F', "text 2"},
        {0x016, 0, "text 2 filled with the padding byte"},
        {0x038, 2, "the variant"},
        {0x036, 2, "the list item"},
        {0x1C2, 2, "the list item again"},
        {0x1C4, 1, "the list item's group (values 1 to 4)"},
        {0x1C6, 1, "the group again"},
        {0x1EC, 181 - 100, "the number, 175 + 1 + 5, less 100"},
        {0x1BC, 0, "the commit's fixed values"},
        {0x1BE, 8, "the commit's fixed values"},
        {0x1C0, 0, "the commit's fixed values"},
        {0x422, 1091, "the date code they give"},
        {0x1CC, 2, "the commit's fixed value"},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(half(f.offset), f.value) << "+0x" << std::hex << f.offset << ": " << f.why;
    }
    // The number was kept in the draft when the choice went back to it.
    EXPECT_EQ(c.number_on_return, 181);
    // The choice 0: no 67 added to +0x1E6, 25 added to +0x1F2's draw; the fatigue counter's draw.
    EXPECT_LT(half(0x1E6), 33);
    EXPECT_GE(half(0x1F2), 25);
    EXPECT_LT(half(0x1F2), 50);
    EXPECT_GE(half(0x1CE), 100);
    EXPECT_LT(half(0x1CE), 140);
    // The career starts as a new one: match mode 5, its opening's page at its prompt.
    EXPECT_EQ(c.kind_at_dispatch, 0);
    EXPECT_EQ(c.mode_at_screen, 5);
    EXPECT_EQ(c.opcode_at_page, synthetic_image::career::script_page_prompt);
    EXPECT_EQ(c.script_at_page, synthetic_image::career::opening_script + 5);
}

bool first_week_menu_watched(uint8_t*) {
    return g_career.week_menu_frame >= 0 && g_run->frame >= g_career.week_menu_frame + frames_at_week_menu;
}

// A pressed at the opening's page prompt ends the opening, and the created player's first week
// runs from its stage dispatch through stage 0's question and the first report to its review,
// which goes on (the player's fatigue counter is above 0), and on to the next week's start and its
// menu, where the career is stored in its save entry. While the career's flag A stands from the
// opening, no event is picked and the calendar stays on the opening's date.
TEST_F(WholeGameCareer, AAtTheOpeningsPromptEndsItAndTheCreatedPlayersFirstWeekGoesOnToItsMenu) {
    g_career = {};
    g_career.answers_opening = true;
    GameRun run;
    run_career(run, first_week_menu_watched);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.week_seen, first_week_steps);
    seen += " (dispatch at " + std::to_string(c.dispatch_frame) + ", A at the prompt at " +
            std::to_string(c.prompt_press_frame) + ")";
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; week steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_GE(c.prompt_press_frame, 0) << "the opening's page prompt never stood" << scenes_text(run);
    expect_in_order(c.week_seen, first_week_steps, "the first week", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    // The opening waits at its prompt: nothing of the week runs before A.
    EXPECT_GT(c.week_seen[0], c.prompt_press_frame) << "the week ran before A at the prompt";
    EXPECT_EQ(c.flag_a_at_event, 1) << "the opening leaves the career's flag A set";
    EXPECT_EQ(c.outcome_at_review, 0) << "a created player's career goes on at its first review";
    EXPECT_EQ(c.date_at_week_menu, 1091) << "the calendar moves while the career's flag A stands";
    EXPECT_GE(run.frame.load(), c.week_menu_frame + frames_at_week_menu) << "the run stopped early";
}

// A career that starts with no player: on an image whose slot screen sends an empty slot straight
// to the career's start step, not through the player-creation flow, the career's record holds no
// player (its fatigue counter and date code are 0). A at the opening's prompt ends the opening, and
// the first week runs from its stage dispatch (no stage on that date) to its review, which ends a
// career with a fatigue counter of 0 (outcome 3) on any date but the last. The outcome's text
// announces the end, the calendar stays, and the third ending follows: its scene's first cue moves
// on to 0x300 by the ending's own step, its closing text starts at the closing cue 0x900 with A,
// and once it has ended the career is left and the front end goes back to its title.
TEST_F(WholeGameCareer, ACareerStartedWithNoPlayerEndsAtItsFirstWeeksReviewWithTheThirdEndingBackToTheTitle) {
    g_career = {};
    g_career.answers_opening = true;
    support::RomBuilder rom = image();
    rom.put_u32(synthetic_image::in_section(synthetic_image::front_end_kernel,
                           synthetic_image::career::slot_screen_exits + 4 * synthetic_image::career::slot_exit_new),
                ffn::step_expansion_entry_c.addr.vram);
    GameRun run;
    run_career_on(rom, run, back_at_title_watched);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.no_player_seen, no_player_steps);
    seen += " (dispatch at " + std::to_string(c.dispatch_frame) + ", A at the prompt at " +
            std::to_string(c.prompt_press_frame) + ")";
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; week steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_GE(c.prompt_press_frame, 0) << "the opening's page prompt never stood" << scenes_text(run);
    // No creation stage ran: the career's record was never filled.
    EXPECT_LT(c.stage_seen[0], 0) << "the creation flow ran";
    EXPECT_EQ(c.record_1ce_at_dispatch, 0) << "the career's fatigue counter";
    expect_in_order(c.no_player_seen, no_player_steps, "the first week", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_GT(c.no_player_seen[0], c.prompt_press_frame) << "the week ran before A at the prompt";
    EXPECT_EQ(c.outcome_at_ending, 3) << "a fatigue counter of 0 ends the career at the review";
    EXPECT_EQ(c.date_at_dispatch, 0);
    EXPECT_EQ(c.date_at_ending, c.date_at_dispatch) << "outcome 3 does not advance the calendar";
    EXPECT_EQ(c.career_active_at_ending, 1u) << "the ending's scene stands within the career";
    // The closing text starts only at the closing cue, with A.
    EXPECT_EQ(c.cue_at_closing_press, synthetic_image::career::cue_closing);
    EXPECT_GT(c.no_player_seen[closing_step + 1], c.closing_press_frame - 2);
    // Back at the title, after the kernel's exit step: the career is left.
    ASSERT_GE(c.back_at_title_frame, 0) << "the front end never came back to its title" << scenes_text(run);
    EXPECT_GT(c.back_at_title_frame, c.no_player_seen[no_player_steps - 1]);
    EXPECT_EQ(c.career_active_at_title, 0u);
    EXPECT_GE(run.frame.load(), c.back_at_title_frame + frames_back_at_title) << "the run stopped early";
}

bool back_at_week_menu_watched(uint8_t*) {
    return g_career.back_seen[back_steps - 1] >= 0 && g_run->frame >= g_career.back_seen[back_steps - 1] + frames_at_week_menu;
}

// The created player's first week: the stage question's second answer leaves the main screen for the
// match menu screen, whose first item leads to the match day. Its talk's first answer plays the
// match (match kind 0), and the match day leaves the career for the front end's exit to the match,
// which the match code plays in match mode 5 with the featured player: the career player's figure
// of side 0. The stage's match record starts it late in the second half, side 0 leading 1:0 and
// taking a free kick with 20 seconds left; the friendly's player takes side 0's restarts. When the
// clock runs out the match is decided (phase 13) and goes back to the front end, which comes back to
// the career. The opening's flag A still stands, so the match day's way out named the closing text
// (entry kind 1) for the way back and no result is recorded in the career: the closing text clears
// the flag and its exit starts the week again, on to its menu; the score stays in the team records.
TEST_F(WholeGameCareer, TheStageQuestionLeadsToTheMatchDayWhoseMatchOfModeFiveIsPlayedWithTheFeaturedPlayerBackToTheWeeksMenu) {
    namespace md = synthetic_image::career_match_day;
    start_for_the_match_day();
    GameRun run;
    run_career(run, back_at_week_menu_watched, 3 * career_frame_limit);

    const CareerRun& c = g_career;
    const std::string seen = frames_text(c.match_day_seen, to_match_day_steps) + "; match at " +
                             std::to_string(c.match_frame) + ", decided at " + std::to_string(c.decided_frame) +
                             "; back:" + frames_text(c.back_seen, back_steps);
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    expect_in_order(c.match_day_seen, to_match_day_steps, "the way to the match", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    // The match: mode 5, the featured player one of side 0's eleven, the stage record's score.
    ASSERT_GT(c.match_frame, c.match_day_seen[to_match_day_steps - 1]) << seen << scenes_text(run);
    EXPECT_EQ(c.mode_in_match, md::career_match_mode);
    // At the venue the stage's conditions word names (its setting code), in that venue's stadium:
    // first the corner objects of a mode-5 match, then venue 1's own steps and the fair weather's.
    EXPECT_EQ(c.venue_in_match, md::stage_venue);
    EXPECT_EQ(c.stage_steps_in_match, (std::vector<uint16_t>{16, 145, 4, 109, 10}));
    ASSERT_NE(c.side0_figures, 0u);
    EXPECT_GE(c.featured, c.side0_figures) << "the featured player is not of side 0";
    EXPECT_LT(c.featured, c.side0_figures + 11 * us::match_figure::size) << "the featured player is not of side 0";
    EXPECT_EQ((c.featured - c.side0_figures) % us::match_figure::size, 0u);
    EXPECT_EQ(c.goals_at_start[0], md::stage_goals[0]);
    EXPECT_EQ(c.goals_at_start[1], md::stage_goals[1]);
    // Played to its end: decided with the sides' goals apart.
    ASSERT_GT(c.decided_frame, c.match_frame) << "the match was never decided; " << seen;
    EXPECT_NE(c.goals_at_end[0], c.goals_at_end[1]);
    EXPECT_GE(c.goals_at_end[0], md::stage_goals[0]);
    // Back to the career's closing text and on through the week to its menu.
    expect_in_order(c.back_seen, back_steps, "the way back", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(c.flag_a_at_menu, 0) << "the closing text clears the career's flag A";
    EXPECT_EQ(c.kind_at_menu, 2) << "the closing text's exit starts the week";
    EXPECT_EQ(c.matches_at_menu, 0) << "a match under flag A is not recorded in the career";
    EXPECT_EQ(c.goals_at_menu[0], c.goals_at_end[0]);
    EXPECT_EQ(c.goals_at_menu[1], c.goals_at_end[1]);
    EXPECT_GE(run.frame.load(), c.back_seen[back_steps - 1] + frames_at_week_menu) << "the run stopped early";
}

bool match_day_set_up_watched(uint8_t*) {
    constexpr size_t set_up_step = 5;
    return g_career.match_day_seen[set_up_step] >= 0 && g_run->frame >= g_career.match_day_seen[set_up_step] + 8;
}

// The match menu screen's items 1 to 3 open their panels over it, each run by the task the screen
// made for it, and each panel closes itself back to the menu: the settings panel (its byte 2) takes
// the next button configuration and setting 1's value before, and its OK stores the three settings
// (setting 1 as its value + 1) with the career record's copies; the album (byte 2) turns from its
// summary to its first page and closes on B; the page (byte 1) closes on A. While a panel is open
// the menu is hidden; it comes back shown with the cursor on the item, and its first item then
// leads on to the match day.
TEST_F(WholeGameCareer, TheMatchMenusItemsOpenTheSettingsAlbumAndPagePanelsWhichCloseBackToTheMenuBeforeTheMatchDay) {
    start_for_the_match_day();
    g_career.visits_panels = true;
    GameRun run;
    run_career(run, match_day_set_up_watched, 2 * career_frame_limit);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.match_day_seen, to_match_day_steps) + "; panels:";
    for (size_t p = 0; p < match_menu_panels; p++) {
        seen += " [" + std::to_string(c.panel_open[p]) + " " + std::to_string(c.panel_input_frame[p]) + " " +
                std::to_string(c.panel_closed[p]) + " " + std::to_string(c.panel_back[p]) + "]";
    }
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    static const char* const names[match_menu_panels] = {"settings panel", "album", "page"};
    for (size_t p = 0; p < match_menu_panels; p++) {
        SCOPED_TRACE(names[p]);
        ASSERT_GE(c.panel_open[p], 0) << "never opened; " << seen << scenes_text(run);
        ASSERT_GE(c.panel_input_frame[p], c.panel_open[p]) << "its input never ran; " << seen;
        ASSERT_GT(c.panel_closed[p], c.panel_input_frame[p]) << "never closed; " << seen;
        ASSERT_GT(c.panel_back[p], c.panel_closed[p]) << "the menu never came back; " << seen;
        EXPECT_EQ(c.visible_in_panel[p], 0) << "the menu shows under the panel";
        EXPECT_EQ(c.visible_back[p], 1);
        EXPECT_EQ(c.cursor_back[p], static_cast<int16_t>(p + 1));
        if (p > 0) {
            EXPECT_GT(c.panel_open[p], c.panel_back[p - 1]);
        }
    }
    // The settings as the panel stored them: the next configuration (after 2 comes 0), setting 1's
    // value before (before 0 comes 2), setting 2 unchanged.
    ASSERT_LT(c.settings_before[0], 3) << "the stored configuration is none of the panel's three";
    ASSERT_GE(c.settings_before[1], 1);
    ASSERT_LE(c.settings_before[1], 3) << "the stored setting 1 is none of the panel's three";
    ASSERT_LT(c.settings_before[2], 3);
    const uint8_t expected[match_menu_panels] = {static_cast<uint8_t>((c.settings_before[0] + 1) % 3),
                                                 static_cast<uint8_t>((c.settings_before[1] - 1 + 2) % 3 + 1),
                                                 c.settings_before[2]};
    for (size_t k = 0; k < match_menu_panels; k++) {
        EXPECT_EQ(c.settings_after[k], expected[k]) << "stored setting " << k;
        EXPECT_EQ(c.settings_copies[k], expected[k]) << "the career record's copy of setting " << k;
    }
    EXPECT_EQ(c.album_page_at_close, 1) << "R on the summary turns to the first page";
    // Then the first item: on to the match day.
    for (size_t k = match_menu_input_step + 1; k <= 5; k++) {
        ASSERT_GT(c.match_day_seen[k], c.panel_back[match_menu_panels - 1]) << "step " << k << "; " << seen;
    }
}

bool second_match_watched(uint8_t*) {
    const int menu = g_career.recorded_seen[recorded_back_steps - 1];
    return menu >= 0 && g_run->frame >= menu + frames_at_week_menu;
}

// After the first match day the career's flag A is clear and the calendar moves: the run takes the
// week menu's activity week by week up to the next stage date (1013, stage 1), whose question's
// second answer leads to the match day again. Its match is played as the first; with the flag clear
// the match day's way out named the after-match entry (kind 4), so the front end comes back to the
// match day's screen after a match, which records the result by the two team records' goals:
// matches played and won go up by one, the last result is a win (1), and the win of a normal match
// without a shoot-out rates 15. The result's text ends with the match-day counter back at 0, the
// main screen is entered as after a match, and the week goes on from its event to the next week's
// menu.
TEST_F(WholeGameCareer, AMatchDayAfterTheOpeningsFlagRecordsItsMatchsResultInTheCareerAndGoesOnToTheNextWeeksMenu) {
    namespace md = synthetic_image::career_match_day;
    start_for_the_match_day();
    g_career.plays_to_second_match = true;
    GameRun run;
    run_career(run, second_match_watched, 5 * career_frame_limit);

    const CareerRun& c = g_career;
    const std::string seen = "matches decided " + std::to_string(c.matches_decided) + "; back:" +
                             frames_text(c.back_seen, back_steps) + "; recorded:" +
                             frames_text(c.recorded_seen, recorded_back_steps);
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; " << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(c.matches_decided, 2) << seen << scenes_text(run);
    expect_in_order(c.recorded_seen, recorded_back_steps, "the way back from the second match", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_GT(c.goals_second[0], c.goals_second[1]) << "the stage record's lead was kept";
    EXPECT_EQ(c.stage_after, 1) << "the second match day is stage 1's";
    EXPECT_EQ(c.played_after, 1) << "matches played";
    EXPECT_EQ(c.won_after, 1) << "matches won";
    EXPECT_EQ(c.last_result_after, 1) << "a win";
    EXPECT_EQ(c.rating_after, 15) << "a normal match won without a shoot-out";
    EXPECT_EQ(c.counter_after, 0) << "the match-day counter after the result";
    EXPECT_EQ(c.kind_after_menu, 4) << "the main screen entered as after a match";
    EXPECT_GT(c.date_after_menu, 1013) << "the week after the match day";
    EXPECT_GE(run.frame.load(), c.recorded_seen[recorded_back_steps - 1] + frames_at_week_menu) << "the run stopped early";
}

bool quit_to_title_watched(uint8_t*) {
    return g_career.second_title_frame >= 0 && g_run->frame >= g_career.second_title_frame + frames_back_at_title;
}

// The created player's week menu: A on its first row takes the activity, whose text leads through
// the week (its stage dispatch, report and review) to the menu again; down and A there take the
// quit, whose question is answered with saving: the career is stored in its save entry (save item
// 12, marked changed for the next write of the game's note to the pak) and left, back to the title.
TEST_F(WholeGameCareer, TheWeeksMenuTakesAnActivityAndItsQuitStoresTheCareerInItsSaveEntryBackToTheTitle) {
    g_career = {};
    g_career.answers_opening = true;
    g_career.plays_week_menu = true;
    GameRun run;
    run_career(run, quit_to_title_watched);

    const CareerRun& c = g_career;
    const std::string seen = "menus " + std::to_string(c.menu_visits) + ", activity at " + std::to_string(c.activity_frame) +
                             ", quit at " + std::to_string(c.quit_frame) + "-" + std::to_string(c.quit_end_frame) +
                             ", title again at " + std::to_string(c.second_title_frame) + "; week steps:" +
                             frames_text(c.week_seen, first_week_steps);
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; " << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_GE(c.menu_visits, 2) << seen << scenes_text(run);
    ASSERT_GE(c.activity_frame, 0) << seen;
    ASSERT_GE(c.quit_frame, c.activity_frame) << seen;
    // The activity is a text of the week: the fatigue counter goes down by one (it is 3 or more).
    ASSERT_GE(c.fatigue_at_menu[0], 3);
    EXPECT_EQ(c.fatigue_at_menu[1], c.fatigue_at_menu[0] - 1);
    // Stored and left: slot 0's entry is in use with a match count of 0, save item 12 is marked
    // changed, and the career is no longer active.
    ASSERT_GE(c.second_title_frame, 0) << "the quit never led back to the title; " << seen << scenes_text(run);
    EXPECT_EQ(c.entry_in_use_at_title, 1);
    EXPECT_EQ(c.entry_count_at_title, 0);
    EXPECT_NE(c.changed_items_at_title & (1u << 12), 0u);
    EXPECT_EQ(c.career_active_at_title, 0u);
    EXPECT_GE(run.frame.load(), c.second_title_frame + frames_back_at_title) << "the run stopped early";
}

bool loaded_week_menu_watched(uint8_t*) {
    return g_career.loaded_menu_frame >= 0 && g_run->frame >= g_career.loaded_menu_frame + frames_at_week_menu;
}

// After the quit the title takes the controller again: its cursor goes down to the career's item
// and A takes it; START on the start screen and A on the slot screen's first slot, which now holds
// the stored career, load it back: the career is entered as a loaded one (entry kind 3) in match
// mode 5 at its week's menu, with the fatigue counter the save entry's packed byte keeps as it was
// when the career was stored.
TEST_F(WholeGameCareer, AfterTheQuitTheTitlesCareerItemLoadsTheStoredCareerBackFromItsSlotAtItsWeeksMenu) {
    g_career = {};
    g_career.answers_opening = true;
    g_career.plays_week_menu = true;
    g_career.loads_back = true;
    GameRun run;
    run_career(run, loaded_week_menu_watched, 2 * career_frame_limit);

    const CareerRun& c = g_career;
    const std::string seen = "quit at " + std::to_string(c.quit_frame) + ", title again at " +
                             std::to_string(c.second_title_frame) + ", career item again: " +
                             (c.confirmed_again ? "yes" : "no") + ", slot loaded at " + std::to_string(c.loaded_frame) +
                             ", week menu at " + std::to_string(c.loaded_menu_frame);
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; " << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_GE(c.second_title_frame, 0) << seen << scenes_text(run);
    ASSERT_EQ(c.entry_in_use_at_title, 1) << seen;
    // The stored byte is the fatigue counter as the quit found it (the one packed field).
    ASSERT_GE(c.fatigue_at_menu[1], 0) << seen;
    EXPECT_EQ(c.packed_byte_at_title, c.fatigue_at_menu[1]);
    ASSERT_TRUE(c.confirmed_again) << "the title took no input after the career was left; " << seen;
    ASSERT_GT(c.loaded_frame, c.second_title_frame) << seen << scenes_text(run);
    ASSERT_GT(c.loaded_menu_frame, c.loaded_frame) << seen << scenes_text(run);
    EXPECT_EQ(c.kind_on_load, 3) << "a loaded career enters at its week's menu";
    EXPECT_EQ(c.mode_on_load, 5);
    EXPECT_EQ(c.fatigue_on_load, c.fatigue_at_menu[1]);
    EXPECT_GE(run.frame.load(), c.loaded_menu_frame + frames_at_week_menu) << "the run stopped early";
}

bool week_menu_watched(uint8_t*) {
    const int menu = g_career.random_week_seen[random_week_steps - 1];
    return menu >= 0 && g_run->frame >= menu + frames_at_week_menu;
}

// The hidden C-right on the slot screen makes a random player and goes on to the career, whose
// main screen is entered as a player's (entry kind 2): no opening, the week's start text, then the
// week's menu, whose text stands at its prompt.
TEST_F(WholeGameCareer, CRightOnTheSlotScreenMakesARandomPlayerWhoseCareerStartsAtItsWeeksMenu) {
    g_career = {};
    g_career.slot_press = c_right;
    GameRun run;
    run_career(run, week_menu_watched);

    const CareerRun& c = g_career;
    std::string seen = frames_text(c.random_week_seen, random_week_steps);
    seen += " (way in:" + frames_text(c.first_seen, way_in_steps) + ")";
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; steps first seen:" << seen;
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    expect_in_order(c.first_seen, dispatch_step + 1, "the way in", seen, run);
    expect_in_order(c.random_week_seen, random_week_steps, "the week", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(c.kind_at_dispatch, 2) << "the random player enters the career at its week";
    EXPECT_EQ(c.mode_at_screen, 5);
    // The commit of the random draft filled the record the career plays.
    EXPECT_EQ(c.record_1cc_at_dispatch, 2);
    EXPECT_GE(c.record_1ce_at_dispatch, 100);
    EXPECT_LT(c.record_1ce_at_dispatch, 140);
    EXPECT_GT(c.random_week_seen[0], c.dispatch_frame);
    // No opening: the opening's wait never stands.
    EXPECT_LT(c.first_seen[way_in_steps - 1], 0) << "the opening ran for a random player";
    EXPECT_GE(run.frame.load(), c.random_week_seen[random_week_steps - 1] + frames_at_week_menu) << "the run stopped early";
}

// The career played at random, for the soak (`scripts/soak --career N`): the title's career item
// taken as above, then every eighth frame sequence a press drawn from the seed (VELMORA_SOAK_SEED)
// among A (twice as likely), B, Start, the D-pad, C-right and none, on every screen the career shows, until the front end is
// back at its title. The presses answer the stage question and the match day's talk too, so a week
// may come to the match day, whose match is played (the friendly's player takes the career side's
// restarts) or decided in advance (the presses turn its pages, which must show each event once and
// end). The run must come back within its frame limit with no error and no fatal end,
// through the career's way in in order and out of the career. Without a seed the test is skipped;
// its last line says how the run ended.
TEST_F(WholeGameCareer, RandomPressesFromTheTitlesCareerItemPlayTheCareerBackToTheTitle) {
    std::optional<uint64_t> named;
    soak_mix::take_soak_seed(named);
    if (!named) {
        return;
    }
    const uint64_t seed = *named;
    g_career = {};
    g_career.random = true;
    g_career.seed = seed;
    GameRun run;
    run.count_start = soak_mix::mix(seed ^ 0xCA4EE4u);
    run.frame_limit = 24000;
    run.stop_scene = synthetic_friendly_run::scene_match_world;
    run.stop_when = back_at_title_watched;
    run.before_frame = steer;
    run.extra_input = career_input;
    start(run, image().build());

    const CareerRun& c = g_career;
    std::string ended = "back-at-title", message;
    bool in_order = true;
    for (size_t k = 0; k < way_in_steps; k++) {
        // A run may leave on the way in (B on the slot screen): the steps it reached come in order.
        in_order = in_order && (c.first_seen[k] < 0 || (k == 0 || (c.first_seen[k - 1] >= 0 && c.first_seen[k] >= c.first_seen[k - 1])));
    }
    if (!run.fatal.empty()) {
        ended = "fatal";
        message = run.fatal;
    } else if (!run.errors.empty()) {
        ended = "fatal";
        message = run.errors.front();
    } else if (!in_order) {
        ended = "invariant";
        message = "the career's way in ran out of order:" + frames_text(c.first_seen, way_in_steps);
    } else if (c.back_at_title_frame >= 0 && c.first_seen[dispatch_step] < 0 && c.first_seen[1] < 0) {
        ended = "invariant";
        message = "back at the title before the slot screen";
    } else if (c.back_at_title_frame < 0) {
        ended = "frame-limit";
        message = "not back at the title (creation stage " + std::to_string(c.last_stage) + ", week steps" +
                  frames_text(c.week_seen, first_week_steps) + "; " + c.steps_late + ")";
    } else if (c.career_active_at_title != 0) {
        ended = "invariant";
        message = "back at the title with the career still active";
    }
    // Each decided match's pages show its events, one page each, and end.
    for (size_t k = 0; ended == "back-at-title" && k < static_cast<size_t>(std::min(c.closings, 2)); k++) {
        const auto events = static_cast<size_t>(
            std::find(c.decided_events[k].begin(), c.decided_events[k].end(), int16_t{-1}) - c.decided_events[k].begin());
        if (c.captions[k].size() != events || c.closing_end_frame[k] < 0) {
            ended = "invariant";
            message = "decided match " + std::to_string(k + 1) + " showed " + std::to_string(c.captions[k].size()) +
                      " pages of its " + std::to_string(events) + " events" +
                      (c.closing_end_frame[k] < 0 ? " and never ended" : "");
        }
    }
    std::printf("soak-result seed=%llu set-up=career end=%s frames=%d match-frames=%d presses=%u match-scene-entries=%d "
                "decided-matches=%d match-menu-panels=%d%s%s\n",
                static_cast<unsigned long long>(seed), ended.c_str(), run.frame.load(), c.match_frames, c.presses,
                c.match_scene_entries, c.closings, c.panels_opened, message.empty() ? "" : " message=", message.c_str());
    std::fflush(stdout);
    EXPECT_EQ(ended, "back-at-title") << message << "\nscenes:" << scenes_text(run);
}

// The talk's second answer decides each match day's match in advance (match kind 1): the front
// end hands the match world scene 20 with control set-up 4, which sets the match up without playing
// it and starts the closing pages (scene 21). Each page shows one of the events the talk decided (a
// scene snapshot and its caption, id - 45 of the caption table) until the list's end: the list holds
// six events, four drawn from the first two event tables and two from the third, and its seventh
// slot ends it; A turns each page, and after the last the match world goes back to the front end.
// The first match day stands under the opening's flag, so its way back is the closing text and no
// result is recorded; the weeks go on to the second match day, decided too, whose way back records
// the decided score in the team records and the career by its rules: played 1, a win when side 0's
// decided goals are more (a decided match never ends level), rated by the goal margin.
TEST_F(WholeGameCareer, ATalksSecondAnswerDecidesTheMatchInAdvanceWhosePagesShowItsEventsAndTheCareerRecordsTheDecidedScore) {
    namespace md = synthetic_image::career_match_day;
    start_for_the_match_day();
    g_career.talk_answer = 1;
    g_career.plays_to_second_match = true;
    GameRun run;
    run_career(run, second_match_watched, 5 * career_frame_limit);

    const CareerRun& c = g_career;
    const std::string seen = "closings " + std::to_string(c.closings) + ", pages " + std::to_string(c.captions[0].size()) +
                             "+" + std::to_string(c.captions[1].size()) + ", pages ended at " +
                             std::to_string(c.closing_end_frame[0]) + " " + std::to_string(c.closing_end_frame[1]) +
                             ", last frame " + std::to_string(run.frame.load()) + " in scene " +
                             std::to_string(c.world_scene_last) + " state " + std::to_string(c.closing_state_last) + "; to the match day:" +
                             frames_text(c.match_day_seen, to_match_day_steps) + "; back:" +
                             frames_text(c.back_seen, back_steps) + "; recorded:" +
                             frames_text(c.recorded_seen, recorded_back_steps);
    ASSERT_TRUE(run.fatal.empty()) << run.fatal << "; " << seen << scenes_text(run);
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(c.match_frame, -1) << "a decided match is not played";
    ASSERT_EQ(c.closings, 2) << seen << scenes_text(run);
    for (size_t k = 0; k < 2; k++) {
        SCOPED_TRACE("decided match " + std::to_string(k + 1));
        EXPECT_EQ(c.mode_at_closing[k], md::career_match_mode);
        EXPECT_EQ(c.setup_at_closing[k], md::decided_match_control_setup);
        EXPECT_NE(c.decided_goals[k][0], c.decided_goals[k][1]) << "a decided match never ends level";
        const std::vector<int16_t>& events = c.decided_events[k];
        ASSERT_EQ(events.size(), us::expansion::ram::match_event_list.count);
        size_t from_first_two = 0, from_third = 0;
        for (size_t i = 0; i < 6; i++) {
            const int16_t e = events[i];
            ASSERT_GE(e, md::event_code(0, 0)) << "event " << i;
            ASSERT_LE(e, md::event_code(2, md::other_events - 1)) << "event " << i;
            (e < md::event_code(2, 0) ? from_first_two : from_third)++;
        }
        EXPECT_EQ(from_first_two, 4u);
        EXPECT_EQ(from_third, 2u);
        EXPECT_EQ(events[6], -1) << "the seventh slot ends the list";
        // One page per event, each with its event's caption; the pages end after the last.
        std::vector<std::string> expected;
        for (size_t i = 0; i < 6; i++) {
            expected.emplace_back(md::event_captions[static_cast<size_t>(events[i] - md::first_event_code)]);
        }
        EXPECT_EQ(c.captions[k], expected);
        EXPECT_GE(c.closing_end_frame[k], 0) << "the pages never ended";
    }
    // The first: back through the closing text (flag A), nothing recorded.
    expect_in_order(c.back_seen, back_steps, "the way back from the first", seen, run);
    expect_in_order(c.recorded_seen, recorded_back_steps, "the way back from the second", seen, run);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_GT(c.back_seen[0], c.closing_end_frame[0]);
    EXPECT_GT(c.recorded_seen[0], c.closing_end_frame[1]);
    EXPECT_EQ(c.matches_at_menu, 0) << "a match under flag A is not recorded in the career";
    // The second: the decided score in the team records and the career's result by it.
    const uint16_t g0 = c.decided_goals[1][0], g1 = c.decided_goals[1][1];
    EXPECT_EQ(c.goals_after[0], g0);
    EXPECT_EQ(c.goals_after[1], g1);
    const bool won = g0 > g1;
    const int margin = won ? g0 - g1 : g1 - g0;
    const int16_t rating = won ? (margin <= 1 ? 6 : margin == 2 ? 8 : margin == 3 ? 10 : 12)
                               : (margin <= 1 ? 3 : margin == 2 ? 1 : 0);
    EXPECT_EQ(c.stage_after, 1);
    EXPECT_EQ(c.played_after, 1);
    EXPECT_EQ(c.won_after, won ? 1 : 0);
    EXPECT_EQ(c.last_result_after, won ? 1 : 2);
    EXPECT_EQ(c.rating_after, rating) << g0 << ":" << g1;
    EXPECT_EQ(c.counter_after, 0) << "the match-day counter after the result";
    EXPECT_EQ(c.kind_after_menu, 4) << "the main screen entered as after a match";
    EXPECT_GT(c.date_after_menu, 1013) << "the week after the match day";
    EXPECT_GE(run.frame.load(), c.recorded_seen[recorded_back_steps - 1] + frames_at_week_menu) << "the run stopped early";
}

} // namespace
