// The career in one run of the whole game on the synthetic image of release A, started the way the
// program starts it: at the title the player's controller script moves the menu's cursor to the
// career's item and confirms. The item's exit leads to the front-end kernel's start step of the
// career, which sets match mode 5 (the career's matches) and loads the career's sections and data
// blocks from the ROM; the career's main screen is entered through its go-to, goes through its
// loading steps and its set-up and hands over to its entry dispatch, which starts the career's
// opening; the opening's page stands at its prompt. A second run answers the prompt with A and
// goes on through the career's first week to its menu, where the career is stored in its save
// entry. Each press is chosen from the game's own state, read before the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "us_common/created_player.hpp"
#include "us_common/fe_task.hpp"
#include "us_expansion/career_records.hpp"

#include "soak_mix.hpp"
#include "synthetic_image/career_entry.hpp"
#include "whole_game_practice_run.hpp"
#include "whole_game_run.hpp"

namespace {

using namespace whole_game_run;
namespace xfn = us::expansion::fn;
namespace ffn = us::frontend::fn;
using whole_game_practice_run::ToDrill;

constexpr int career_frame_limit = 4000;
constexpr uint16_t b_button = 0x4000, d_right = 0x0100, c_right = 0x0001;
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

// The steps of the first week after the opening, in the order they chain: the stage dispatch (a
// date the stage table does not list goes straight to the week's event), the week's event (none
// while the career's flag A stands from the opening), the week's review, whose outcome ends a career
// whose record holds no player (a fatigue counter of 0), the announcement of the end, the ending's
// scene with its cues and its closing text after A, and the front-end kernel's exit step that
// restarts the front end (its first exit step, which brings the library back, runs in the frame of
// the screen's exit and names it).
const us::routine_id* const first_week[] = {&xfn::func_80411DFC_ovl_519050, &xfn::pick_week_event,
                                            &xfn::advance_week_step,        &xfn::start_week_end_script,
                                            &xfn::finish_week_end_script,   &xfn::start_ending_c,
                                            &xfn::ending_c_step_1,          &xfn::ending_c_step_2,
                                            &xfn::ending_c_step_3,          &ffn::step_expansion_exit_files};
constexpr size_t closing_step = 7;
constexpr size_t first_week_steps = sizeof(first_week) / sizeof(first_week[0]);
// The steps of the week a player made at random on the slot screen starts at (entry kind 2): the
// week's start text and its wait, the week's menu (where the career is stored in its save entry)
// and the wait for its text, which rests at the text's prompt.
const us::routine_id* const random_player_week[] = {&xfn::start_week_script, &xfn::wait_week_script,
                                                    &xfn::start_week_menu, &xfn::wait_week_menu_script};
constexpr size_t random_week_steps = std::size(random_player_week);
// Frames the run watches the week menu's text.
constexpr int frames_at_week_menu = 60;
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
    int ending_frame = -1, closing_press_frame = -1, back_at_title_frame = -1;
    uint8_t flag_a_at_event = 0xFF;
    int16_t outcome_at_ending = -1, cue_at_closing_press = -1;
    uint32_t career_active_at_ending = 0xFF, career_active_at_title = 0xFF;
    CareerRun() {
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

void steer(uint8_t* rdram, int frame) {
    CareerRun& c = g_career;
    c.press = 0;
    c.reached_title = c.reached_title || ToDrill::at_title(rdram);
    if (!c.confirmed && ToDrill::on_title_menu(rdram)) {
        const uint8_t cursor = us::frontend::shared::ram::title_cursor(rdram);
        constexpr uint8_t item = synthetic_image::career::career_item;
        if (frame - c.last_press_frame >= 8) {
            c.press = cursor == item ? whole_game_practice_run::a_button
                                     : cursor < item ? whole_game_practice_run::d_down : whole_game_practice_run::d_up;
            c.last_press_frame = frame;
            if (cursor == item) {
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
            static constexpr uint16_t buttons[] = {wp::a_button, b_button, wp::start_button, wp::d_up, wp::d_down,
                                                   wp::d_left, d_right, 0};
            c.press = buttons[soak_mix::mix(soak_mix::mix(c.seed) ^ c.presses) % std::size(buttons)];
            c.presses++;
            c.last_press_frame = frame;
        }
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
    if (c.flag_a_at_event == 0xFF && c.week_seen[1] >= 0) {
        c.flag_a_at_event = us::expansion::ram::career_flag_a(rdram);
    }
    if (c.ending_frame < 0 && c.week_seen[closing_step - 1] >= 0) {
        c.ending_frame = frame;
        c.outcome_at_ending = us::expansion::ram::review_outcome(rdram);
        c.career_active_at_ending = us::engine::ram::career_active(rdram);
    }
    // At the ending's closing step, A every other frame until the closing text starts.
    if (c.answers_opening && !c.random && c.week_seen[closing_step] >= 0 && c.week_seen[closing_step + 1] < 0 && (frame & 1) == 0) {
        c.press = whole_game_practice_run::a_button;
        c.closing_press_frame = frame;
        c.cue_at_closing_press = us::frontend::ram::fe_stage(rdram);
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
        c.loaded_at_screen = us::kernel::ram::expansion_group_word(rdram);
    }
}

// The script's presses replace the friendly's from the title on (before it, the friendly's script
// takes the boot and the intro on to the title).
void career_input(int controller, uint16_t& buttons, float&, float&) {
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
    // The run from power-on with the career's controller script, until `stop` holds.
    void run_career(GameRun& run, bool (*stop)(uint8_t*)) {
        run.stop_scene = synthetic_friendly_run::scene_match_world; // the front end's scene after its intro
        run.stop_when = stop;
        run.frame_limit = career_frame_limit;
        run.before_frame = steer;
        run.extra_input = career_input;
        start(run, image().build());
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

// A pressed at the opening's page prompt ends the opening, and the career's first week runs from
// its stage dispatch to its review. The career's record holds no player (none was created on the
// way in): its fatigue counter of 0 ends the career at the review (outcome 3), whose announcement
// leads to the third ending's scene. A at its closing cue starts the closing text, after which the
// career is left and the front end goes back to its title.
TEST_F(WholeGameCareer, AAtTheOpeningsPromptEndsItAndTheFirstWeeksReviewEndsACareerWithNoPlayerBackToTheTitle) {
    g_career = {};
    g_career.answers_opening = true;
    GameRun run;
    run_career(run, back_at_title_watched);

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
    EXPECT_EQ(c.outcome_at_ending, 3) << "a fatigue counter of 0 ends the career at the review";
    EXPECT_EQ(c.career_active_at_ending, 1u) << "the ending's scene stands within the career";
    // The closing text starts only at the closing cue, with A.
    EXPECT_EQ(c.cue_at_closing_press, synthetic_image::career::cue_closing);
    EXPECT_GT(c.week_seen[closing_step + 1], c.closing_press_frame - 2);
    // Back at the title, after the kernel's exit step: the career is left.
    ASSERT_GE(c.back_at_title_frame, 0) << "the front end never came back to its title" << scenes_text(run);
    EXPECT_GT(c.back_at_title_frame, c.week_seen[first_week_steps - 1]);
    EXPECT_EQ(c.career_active_at_title, 0u);
    EXPECT_GE(run.frame.load(), c.back_at_title_frame + frames_back_at_title) << "the run stopped early";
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
// among A, B, Start, the D-pad and none, on every screen the career shows, until the front end is
// back at its title. The run must come back within its frame limit with no error and no fatal end,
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
    run.frame_limit = 8000;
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
        message = "not back at the title";
    } else if (c.career_active_at_title != 0) {
        ended = "invariant";
        message = "back at the title with the career still active";
    }
    std::printf("soak-result seed=%llu set-up=career end=%s frames=%d match-frames=0 presses=%u%s%s\n",
                static_cast<unsigned long long>(seed), ended.c_str(), run.frame.load(), c.presses,
                message.empty() ? "" : " message=", message.c_str());
    std::fflush(stdout);
    EXPECT_EQ(ended, "back-at-title") << message << "\nscenes:" << scenes_text(run);
}

} // namespace
