// The career main screen's entry dispatch and week flow as frame tables: the screen task runs
// one step a frame through the task kernel, the texts are scripts whose run the test times, and
// the mode's routines around the flow are recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "timed_scripts.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// Drives the career screen's steps through the task kernel and compares, frame by frame, which
// routines were called and which step the task was left on. Recorders and timed texts all write
// into one log, so the order across them is checked too. A test plants inputs in memory or in the
// fixture's return values, starts the task at a chosen step, and reads back the log, the last step
// and the changed fields. The recorders do not advance the task, so a step that ends in one keeps
// calling it each frame.
constexpr uint32_t entry_kind = us::frontend::ram::hub_entry_kind.addr;
constexpr uint32_t position = 0x8012B74E;
constexpr uint32_t stage_values = 0x8012B844;
// Zero leads the stage dispatch to the question, any other value to the report; the sign then
// selects the report's text.
constexpr uint32_t report_selector = 0x8012B9FA;
constexpr uint32_t stage_answer = 0x8012BA94;
constexpr uint32_t stage_answer_copy = 0x8012BA96;
constexpr uint32_t after_match_text = 0x8012BAB8;
constexpr uint32_t answer = 0x8012BB3E;
// -1 means that there is no note to show after an action.
constexpr uint32_t result_note = 0x8012BB54;
// 0 continues the week; 1 and 2 each have their own text and both lead to the same ending.
constexpr uint32_t dismissal = 0x8012BB58;
constexpr uint32_t stage_value = 0x8012BB5C;
constexpr uint32_t stage_byte = 0x8012BB5E;
constexpr uint32_t week_stage = us::engine::ram::career_week_stage.addr;
constexpr uint32_t review = xram::review_outcome.addr;
constexpr uint32_t match_kind = us::engine::ram::sub_mode.addr;
constexpr uint32_t pending_class = 0x8012BEF6;
constexpr uint32_t week_class = xram::week_position_class.addr;
constexpr uint32_t slot = xram::chosen_slot.addr;
constexpr uint32_t flag_a = xram::career_flag_a.addr;
// A byte, unlike the halfword answers above, so it is written with put_u8.
constexpr uint32_t late_answer_kept = 0x8042E0E4;
constexpr uint16_t start_button = 0x1000;

using us_test::script;

// Holds the task, the shared log and the values that recorders return. Tests change the value
// members between runs and the recorders pick them up at the next call.
class WeekFlow : public CareerTest {
protected:
    WeekFlow() {
        load_career();
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        // The timed texts log into the same list as the recorders, so a text's start has its place
        // among the other calls.
        scripts.install(events);
        // Each entry gives the routine, its name in the log and how many arguments are logged.
        // With 0 the log shows the bare name; with 1 or 2 the values follow in brackets, as in
        // "exit u16(4,10)". Expected lists and the end list in run_flat spell these names exactly.
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&xfn::set_fade_level_full, "fade full", 0}, {&xfn::set_script_window_style, "style", 1},
                 {&xfn::set_hub_byte_46, "byte 46", 1}, {&xfn::set_hub_byte_58, "byte 58", 1},
                 {&xfn::set_option_byte_bf71, "flag 71", 1}, {&xfn::set_screen_selector, "entry kind", 1},
                 {&fn::begin_screen_entry, "entry", 2}, {&fn::begin_screen_exit, "exit", 1},
                 {&fn::begin_screen_exit_u16, "exit u16", 2}, {&fn::wait_frames_then, "wait", 2},
                 {&xfn::set_music_index, "music index", 1}, {&xfn::play_season_music, "season music", 0},
                 {&xfn::set_script_log_echo, "echo", 1}, {&xfn::func_804146AC_ovl_519050, "month flags", 0},
                 {&xfn::store_career_to_save, "store", 1}, {&xfn::store_event_chances, "chances", 0},
                 {&xfn::open_hub_menu, "open menu", 0}, {&xfn::start_career_match, "career match", 0},
                 {&fn::leave_career_mode, "leave", 0}, {&xfn::set_exit_transition, "exit transition", 0},
                 {&xfn::clear_menu_choice, "clear choice", 0}, {&xfn::set_menu_resume, "resume", 1},
                 {&fn::request_sound_7, "sound 7", 0}, {&xfn::apply_listed_gains, "gains", 0},
                 {&xfn::add_result_points, "points", 0}, {&xfn::try_learn_skill_after_match, "skill", 0},
                 {&xfn::draw_after_loss, "loss draw", 0}, {&xfn::recount_record_flags, "tally", 0},
                 {&xfn::roll_after_match_event, "roll event", 0}, {&xfn::apply_career_match_result, "match result", 0},
                 {&xfn::advance_week, "advance", 0},
                 {&xfn::func_804166A0_ovl_519050, "month music", 0}, {&xfn::set_hub_half_5a, "half 5a", 0},
                 {&xfn::pick_week_event, "event", 0}, {&xfn::start_ending_a, "ending a", 0},
                 {&xfn::start_ending_b, "ending b", 0}, {&xfn::start_ending_c, "ending c", 0},
                 {&xfn::start_ending_d, "ending d", 0}}) {
            events.add(*id, name, args);
        }
        // The task starts idle, so frames run before a test picks a step do nothing on this
        // screen.
        screen_task = spawn(fn::step_idle);
        // These routines return values that decide the flow, so they are bound to the members
        // below instead of to a fixed result.
        valued(xfn::func_80417E2C_ovl_519050, "class", position_class, 1);
        valued(xfn::get_career_stage, "stage", stage, 0);
        valued(xfn::get_stage_table_byte, "table byte", table_byte, 0);
        valued(xfn::weekly_review, "review", outcome, 0);
        // The menu's resolution: names `action_step` as the next step when set.
        scripts_.push_back(std::make_unique<support::RoutineStub>(
            xfn::func_804110AC_ovl_519050, [this](uint8_t*, recomp_context*) {
                events.log.push_back("resolve");
                // With no action chosen the recorder leaves the task's step alone, which is how
                // the menu stays on its own step.
                if (action_step != nullptr) {
                    // The word at 0x0C of the task is its next step; run_task writes and reads the
                    // same word.
                    put_u32(screen_task + 0x0C, action_step->addr.vram);
                }
            }));
    }

    // A recorder that returns `value` as it is at the call, logging "name" or "name(a0)".
    void valued(const us::routine_id& id, std::string name, const int32_t& value, unsigned args) {
        // The lambda keeps a reference to value, not a copy, so the variable must outlive the
        // stub. Members qualify; a literal would bind to a temporary and dangle.
        scripts_.push_back(std::make_unique<support::RoutineStub>(
            id, [this, name, &value, args](uint8_t*, recomp_context* ctx) {
                // args acts as a yes or no here: any non-zero number logs the first argument
                // alone, read as signed.
                events.log.push_back(args ? name + "(" + std::to_string(static_cast<int32_t>(ctx->r4)) + ")" : name);
                ctx->r2 = value;
            }));
    }

    struct frame {
        calls called;
        uint32_t step; // the task's step after the frame
    };
    // Runs the screen task from `first` for n frames, then idles it.
    std::vector<frame> run_task(const us::routine_id& first, int n) {
        // Overwrites the step directly, so a test can enter the flow anywhere without playing
        // through what comes before.
        put_u32(screen_task + 0x0C, first.addr.vram);
        std::vector<frame> out;
        for (int i = 0; i < n; i++) {
            frames(1);
            // take() empties the log, so each element holds the calls of its own frame. The step
            // is read after the frame ran, so it is the one the next frame will execute.
            out.push_back({events.take(), u32(screen_task + 0x0C)});
        }
        // Parks the task again, so a later run starts from a step of its own choosing.
        put_u32(screen_task + 0x0C, fn::step_idle.addr.vram);
        return out;
    }
    // The calls of every frame in one list up to the first frame that reaches a recorder of the
    // flow's further steps (which would otherwise repeat every frame), and the step the task
    // ends on.
    calls run_flat(const us::routine_id& first, int n, uint32_t* last_step = nullptr) {
        // The names must match the log text with its arguments: "exit(0)" ends the list, while an
        // exit with another argument would not.
        static const std::vector<std::string> ends{"event",   "ending a", "ending b",       "ending c",
                                                   "ending d", "exit(0)",  "exit(1)",        "exit u16(4,10)",
                                                   "career match"};
        calls all;
        uint32_t step = 0;
        // All n frames run first and the list is cut afterwards. Memory therefore reflects all n
        // frames, while the returned calls and step stop at the first end frame.
        for (const frame& f : run_task(first, n)) {
            // The end frame's calls are added before the test for an end, so the end recorder is
            // the last frame's part of the result.
            all.insert(all.end(), f.called.begin(), f.called.end());
            step = f.step;
            if (std::any_of(f.called.begin(), f.called.end(),
                            [](const std::string& c) { return std::find(ends.begin(), ends.end(), c) != ends.end(); })) {
                break;
            }
        }
        // With null the caller is interested in the calls alone.
        if (last_step) {
            *last_step = step;
        }
        return all;
    }

    us_test::Events events;
    uint32_t screen_task = 0;
    us_test::TimedScripts scripts;
    // Defaults for a test that sets none: stage 0, review outcome 0, and a position class of 1.
    int32_t position_class = 1, stage = 0, table_byte = 0, outcome = 0;
    // Null means that the menu has no chosen action; a test sets it to make the resolution move
    // the task.
    const us::routine_id* action_step = nullptr;

private:
    // Declared last and so destroyed first, while the log and the value members that the lambdas
    // refer to still exist.
    std::vector<std::unique_ptr<support::RoutineStub>> scripts_;
};

// Every entry starts with the fade and window style, and then the kind decides between an entry
// transition and a timed wait.
TEST_F(WeekFlow, EntryDispatchByKind) {
    struct row {
        uint16_t kind;
        calls then;
    };
    const calls kind_0_1{"fade full", "byte 46(1)", "byte 58(1)", "flag 71(1)"};
    // Takes the list by value, so the shared prefix is not changed by appending the row's own last
    // call.
    auto with = [](calls a, const std::string& last) {
        a.push_back(last);
        return a;
    };
    // Kinds 0 to 2 begin a screen entry with 40, each with its own step. Kinds 4 and 5 wait for
    // steps of their own, while 3, 6, 7 and 0xFFFF share one, so an unlisted kind is treated like
    // 3.
    for (const row& r : std::vector<row>{
             {0, with(kind_0_1, "entry(0x80410DB8,40)")},
             {1, with(kind_0_1, "entry(0x80410E38,40)")},
             {2, {"fade full", "music index(0)", "entry(0x80410EB4,40)"}},
             {3, {"fade full", "season music", "wait(0x80410FB0,5)"}},
             {4, {"fade full", "season music", "wait(0x8041212C,5)"}},
             {5, {"fade full", "season music", "wait(0x80412250,5)"}},
             {6, {"fade full", "season music", "wait(0x80410FB0,5)"}},
             {7, {"fade full", "season music", "wait(0x80410FB0,5)"}},
             {0xFFFF, {"fade full", "season music", "wait(0x80410FB0,5)"}},
         }) {
        SCOPED_TRACE(r.kind);
        put_u16(entry_kind, r.kind);
        run(xfn::func_80410C84_ovl_519050);
        // The fade appears here and again in each row's list, as the dispatch and the branch each
        // set it.
        calls expected{"fade full", "style(0)"};
        expected.insert(expected.end(), r.then.begin(), r.then.end());
        EXPECT_EQ(events.take(), expected);
    }
}

TEST_F(WeekFlow, OpeningLeadsToTheStageDispatchAndClosingLeaves) {
    scripts.frames = 2;
    // 17 lies above the last stage with a question, so the dispatch goes straight on to the week's
    // event.
    stage = 17;
    uint32_t step = 0;
    // Started, running for two frames, finished in the fourth.
    EXPECT_EQ(run_flat(xfn::start_opening_script, 5, &step),
              calls({"echo(1)", script(0x8042E148), "entry kind(1)", "flag 71(1)", "stage"}));
    // The fifth frame runs the dispatch, which only names the event step; its recorder would first
    // be called in a sixth frame and so is absent from the list.
    EXPECT_EQ(step, xfn::pick_week_event.addr.vram);
    scripts.frames = 1;
    const std::vector<frame> closing = run_task(xfn::start_closing_script, 3);
    EXPECT_EQ(closing[0].called, calls({"echo(1)", script(0x8042E14C)}));
    EXPECT_EQ(closing[1].called, calls{});
    // The closing text is followed by the exit, and the selector and the flag are set in the same
    // frame, after it.
    EXPECT_EQ(closing[2].called, calls({"exit u16(4,10)", "entry kind(2)", "flag 71(0)"}));
}

// Walks from the week's text to the open menu one frame at a time, then covers the Start button
// and its clash with a chosen action.
TEST_F(WeekFlow, WeekStartSavesOpensTheMenuAndStartAsksUnlessAnActionIsChosen) {
    put_u16(position, 7);
    put_u8(slot, 2);
    // Planted non-zero, like the 9 in the week class below, so that the zeros expected after the
    // first frame prove a write.
    put_u8(xram::hub_record_data + 0x50, 1);
    position_class = 0;
    put_u16(week_class, 9);
    const std::vector<frame> week = run_task(xfn::start_week_script, 7);
    EXPECT_EQ(week[0].called, calls({"month flags", "byte 46(0)", "byte 58(0)", "echo(1)", "class(7)", script(0x8042E15C)}));
    // The hub byte is cleared and the position's class stored in the same frame that starts the
    // text, not when the text ends.
    EXPECT_EQ(u8(xram::hub_record_data + 0x50), 0);
    EXPECT_EQ(u16(week_class), 0);
    EXPECT_EQ(week[1].called, calls{}) << "the week's text still runs";
    EXPECT_EQ(week[2].step, xfn::start_week_menu.addr.vram);
    // The career is stored to the chosen slot, 2, before the second text starts. The menu opens
    // two frames later, when that text has finished.
    EXPECT_EQ(week[3].called, calls({"store(2)", "echo(1)", script(0x8042E160)}));
    EXPECT_EQ(week[4].called, calls{});
    EXPECT_EQ(week[5].called, calls({"chances", "open menu"}));
    EXPECT_EQ(week[6].called, calls({"resolve"}));
    // With no action chosen and no button pressed, the menu step stays on itself.
    EXPECT_EQ(week[6].step, xfn::step_week_menu.addr.vram);

    // Start: its text, then back to the menu.
    put_u16(us::game_state_addr + 0x40, start_button);
    std::vector<frame> start = run_task(xfn::step_week_menu, 1);
    put_u16(us::game_state_addr + 0x40, 0);
    const std::vector<frame> more = run_task(xfn::start_start_button_script, 3);
    EXPECT_EQ(start[0].called, calls({"resolve"}));
    // The menu is still resolved in the frame of the press; as it names no step, Start takes
    // effect.
    EXPECT_EQ(start[0].step, xfn::start_start_button_script.addr.vram);
    EXPECT_EQ(more[0].called, calls({script(0x8042E144)}));
    EXPECT_EQ(more[2].step, xfn::step_week_menu.addr.vram);

    // Start in the frame in which an action is chosen: the action's step wins.
    put_u16(us::game_state_addr + 0x40, start_button | 0x8000);
    // The resolution names after_action in the task, and the Start check must not overwrite it.
    // Without that order the chosen action would be lost.
    action_step = &xfn::after_action;
    EXPECT_EQ(run_task(xfn::step_week_menu, 1)[0].step, xfn::after_action.addr.vram);
}

TEST_F(WeekFlow, AfterAnActionDismissalNoteOrStageDispatch) {
    stage = 17;
    struct row {
        uint16_t dismissal;
        int16_t note;
        calls expected;
        uint32_t last;
    };
    // A dismissal is looked at before the note: the last row has both, and only the dismissal's
    // text 0x8042E258 runs. With a note alone, its text comes first and the stage dispatch
    // follows; with neither, the dispatch comes at once.
    for (const row& r : std::vector<row>{
             {0, -1, {"stage", "event"}, xfn::pick_week_event.addr.vram},
             {0, 3, {"echo(1)", script(0x8042E250), "stage", "event"}, xfn::pick_week_event.addr.vram},
             {1, -1, {script(0x8042E254), "ending d"}, xfn::start_ending_d.addr.vram},
             {2, 3, {script(0x8042E258), "ending d"}, xfn::start_ending_d.addr.vram},
         }) {
        SCOPED_TRACE(r.dismissal * 100 + r.note);
        put_u16(dismissal, r.dismissal);
        put_u16(result_note, static_cast<uint16_t>(r.note));
        // Set in every row, as the run before has used it up; no expected call may come before
        // that text has ended.
        scripts.left = 1; // the action's text still runs in the first frame
        uint32_t step = 0;
        EXPECT_EQ(run_flat(xfn::after_action, 8, &step), r.expected);
        EXPECT_EQ(step, r.last);
    }
}

// The stage dispatch against the rule: stages above 16 go to the event; 0-2 set the answer to 1;
// 13-16 clear its copy when the data's flag is 0; the copy is then (answer == 1); the report
// selector chooses report or question.
TEST_F(WeekFlow, StageDispatchOverEveryStage) {
    // Eight distinct values, 100 to 107, so the value stored later shows which entry was read.
    for (uint32_t i = 0; i < 8; i++) {
        put_u16(stage_values + 2 * i, static_cast<uint16_t>(100 + i));
    }
    // 0 to 18 covers both sides of each limit in the rule and two stages beyond the last one with
    // a question.
    for (int32_t s = 0; s <= 18; s++) {
        for (const int16_t selector : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
            for (const uint8_t kept : {uint8_t{0}, uint8_t{1}}) {
                SCOPED_TRACE(std::to_string(s) + " " + std::to_string(selector) + " " + std::to_string(kept));
                stage = s;
                // Keeps the table byte within the eight planted entries; stage 13, for example,
                // gives byte 5 and so value 105.
                table_byte = s % 8;
                put_u16(report_selector, static_cast<uint16_t>(selector));
                put_u8(late_answer_kept, kept);
                // 2 and 7 are values the routine does not write here, and the 0xAAAA and 0xBBBB
                // fills do the same job for the two outputs, so an untouched field can be told
                // from a written one.
                put_u16(stage_answer, 2);
                put_u16(stage_answer_copy, 7);
                put_u16(stage_value, 0xAAAA);
                put_u16(stage_byte, 0xBBBB);
                const std::vector<frame> f = run_task(xfn::func_80411DFC_ovl_519050, 1);
                // The stage is stored even when it is above 16, before the two paths part.
                EXPECT_EQ(u16(week_stage), s);
                // For these stages the table byte is not asked for, and the answer, its copy and
                // the stage value keep what was planted; the report selector is ignored.
                if (s > 16) {
                    EXPECT_EQ(f[0].called, calls({"stage"}));
                    EXPECT_EQ(f[0].step, xfn::pick_week_event.addr.vram);
                    EXPECT_EQ(u16(stage_answer), 2);
                    EXPECT_EQ(u16(stage_answer_copy), 7);
                    EXPECT_EQ(u16(stage_value), 0xAAAA);
                    continue;
                }
                // Stages 0 to 2 count as answered in advance; from 3 on the planted 2 stays.
                const uint16_t answer_now = s <= 2 ? 1 : 2;
                EXPECT_EQ(f[0].called, calls({"stage", "table byte"}));
                EXPECT_EQ(u16(stage_answer), answer_now);
                // The final copy follows from the answer alone, so both settings of kept expect
                // the same result: stage 14 with answer 2 ends with 0 whether or not the copy was
                // cleared on the way.
                EXPECT_EQ(u16(stage_answer_copy), answer_now == 1 ? 1 : 0);
                EXPECT_EQ(u16(stage_byte), s % 8);
                EXPECT_EQ(u16(stage_value), 100 + s % 8);
                // -1 also selects the report, so the test is for non-zero and not for positive.
                EXPECT_EQ(f[0].step, selector != 0 ? xfn::start_week_report_script.addr.vram : xfn::start_stage_question.addr.vram);
            }
        }
    }
}

// The question and the report are separate steps that both end in the week's event unless the
// question is answered with something other than 1.
TEST_F(WeekFlow, StageQuestionAndWeekReport) {
    struct row {
        int16_t selector;
        uint16_t answer;
        calls expected;
        uint32_t last;
    };
    // Answer 1 goes on to a second text and the event. 0 and 2 both play the sound and leave the
    // screen, so 1 is the one accepting answer.
    for (const row& r : std::vector<row>{
             {0, 1, {script(0x8042E25C), script(0x8042E264), "event"}, xfn::pick_week_event.addr.vram},
             {0, 0, {script(0x8042E25C), "sound 7", "exit(1)"}, xfn::leave_after_stage_question.addr.vram},
             {0, 2, {script(0x8042E25C), "sound 7", "exit(1)"}, xfn::leave_after_stage_question.addr.vram},
         }) {
        SCOPED_TRACE(r.answer);
        put_u16(report_selector, static_cast<uint16_t>(r.selector));
        // The timed text does not ask anything, so the value planted here is what the step finds
        // as the answer once the text has finished.
        put_u16(stage_answer, r.answer);
        uint32_t step = 0;
        EXPECT_EQ(run_flat(xfn::start_stage_question, 10, &step), r.expected);
        EXPECT_EQ(step, r.last);
    }
    // Positive selectors share one text whatever their size, as 1 and 5 show. -1 gives the text
    // that also follows an accepted question.
    for (const auto& [selector, text] : std::vector<std::pair<int16_t, uint32_t>>{{1, 0x8042E260}, {5, 0x8042E260}, {-1, 0x8042E264}}) {
        const uint32_t expected_text = text;
        put_u16(report_selector, static_cast<uint16_t>(selector));
        EXPECT_EQ(run_flat(xfn::start_week_report_script, 4), calls({script(expected_text), "event"}));
    }
}

TEST_F(WeekFlow, QuitAnswers) {
    put_u8(slot, 1);
    const calls leave{"leave", "exit transition", "exit(0)"};
    struct row {
        uint16_t answer;
        calls expected;
        uint32_t last;
    };
    // Answer 0 stores to slot 1 before leaving and 1 leaves without storing. Answer 2 clears the
    // choice and sets the menu to resume before going back to it. Answer 3 matches none of these,
    // so the task stays on the finishing step and keeps waiting.
    for (const row& r : std::vector<row>{
             {0, {script(0x8042E200), "store(1)", "leave", "exit transition", "exit(0)"}, xfn::finish_quit_question.addr.vram},
             {1, {script(0x8042E200), "leave", "exit transition", "exit(0)"}, xfn::finish_quit_question.addr.vram},
             {2, {script(0x8042E200), "clear choice", "resume(1)", "resolve"}, xfn::step_week_menu.addr.vram},
             {3, {script(0x8042E200)}, xfn::finish_quit_question.addr.vram},
         }) {
        SCOPED_TRACE(r.answer);
        put_u16(answer, r.answer);
        uint32_t step = 0;
        EXPECT_EQ(run_flat(xfn::start_quit_question, 4, &step), r.expected);
        EXPECT_EQ(step, r.last);
    }
}

// Starts at the finishing step, so the text is made to run for one more frame before the answer is
// read.
TEST_F(WeekFlow, SpecialItemAnswerStartsTheMatchOrReturnsToTheMenu) {
    // 0 and 1 both lead to the match. 2 returns through the start of the week menu, so the career
    // is stored again and the menu's text replayed.
    for (const auto& [a, expected] : std::vector<std::pair<uint16_t, calls>>{
             {0, {"career match"}}, {1, {"career match"}}, {2, {"store(0)", "echo(1)", script(0x8042E160)}}}) {
        const calls want = expected;
        put_u16(answer, a);
        scripts.left = 1;
        EXPECT_EQ(run_flat(xfn::finish_special_item_script, 3), want);
        // The row that returns to the menu starts another text within its three frames, so the
        // remaining time is reset rather than carried on.
        scripts.left = 0;
    }
}

// The entry steps and the steps behind them are run separately, because the recorded entry
// transition does not move the task on.
TEST_F(WeekFlow, AfterMatchEntries) {
    // The order is part of the check: gains, points and the rest are applied before any text
    // starts, in every row, also when flag A suppresses the text.
    const calls effects{"gains", "points", "skill", "loss draw", "tally", "echo(1)"};
    struct row {
        uint8_t flag;
        uint16_t text, kind;
        std::vector<std::string> script;
    };
    // Texts 1 and 2 have scripts of their own. The rows with 0 and 3 also differ in match kind:
    // kind 1 gives 0x8042E274 and kind 0 gives 0x8042E270. With flag A set, text 1 is skipped and
    // the event follows directly.
    for (const row& r : std::vector<row>{{0, 1, 0, {script(0x8042E268)}},
                                         {0, 2, 1, {script(0x8042E26C)}},
                                         {0, 0, 1, {script(0x8042E274)}},
                                         {0, 3, 0, {script(0x8042E270)}},
                                         {1, 1, 0, {}}}) {
        SCOPED_TRACE(r.text * 10 + r.kind + 100 * r.flag);
        put_u8(flag_a, r.flag);
        put_u16(after_match_text, r.text);
        put_u16(match_kind, r.kind);
        calls expected = {"entry(0x80412150,40)"};
        EXPECT_EQ(run_flat(xfn::enter_after_match_hub, 1), expected);
        expected = effects;
        expected.insert(expected.end(), r.script.begin(), r.script.end());
        expected.push_back("event");
        EXPECT_EQ(run_flat(xfn::start_after_match_script, 6), expected);
    }
    EXPECT_EQ(run_flat(xfn::enter_after_career_match, 1), calls({"entry(0x80412274,40)"}));
    // After a career match the event roll comes before the result is applied, and both before the
    // text. Answer 0 has its own text; 1 and 2 share the other.
    for (const auto& [a, text] : std::vector<std::pair<uint16_t, uint32_t>>{{0, 0x8042E27C}, {1, 0x8042E278}, {2, 0x8042E278}}) {
        const uint32_t expected_text = text;
        put_u16(answer, a);
        EXPECT_EQ(run_flat(xfn::start_after_career_match_script, 6),
                  calls({"roll event", "match result", "echo(1)", script(expected_text), "event"}));
    }
}

// The review's outcome: 0 is the next week; 1 and 2 move the calendar first; each ending's text
// then its ending (2 and 5 share b; 3, 4 and others c).
TEST_F(WeekFlow, ReviewOutcomesToTheNextWeekOrAnEnding) {
    struct row {
        int32_t outcome;
        calls expected;
        uint32_t last;
    };
    // Added for this test alone, so that its place in the order is visible; the routine's own
    // arithmetic is tested unrecorded further down.
    events.add(xfn::apply_weekly_entry_change, "entry change");
    // Outcome 0 applies the entry change before the week advances, then runs on into the new week,
    // whose text is still running after six frames. Outcomes 1 and 2 advance without the entry
    // change or month music, and 3 and up do not advance at all. 5 plays the same text as 4 but
    // leads to ending b.
    for (const row& r : std::vector<row>{
             {0, {"review", "entry change", "advance", "month music", "half 5a", "echo(1)", script(0x8042E180),
                  "month flags", "byte 46(0)", "byte 58(0)", "echo(1)", "class(0)", script(0x8042E15C)},
              xfn::wait_week_script.addr.vram},
             {1, {"review", "advance", "half 5a", script(0x8042E19C), "echo(1)", "ending a"}, xfn::start_ending_a.addr.vram},
             {2, {"review", "advance", "half 5a", script(0x8042E1A0), "echo(1)", "ending b"}, xfn::start_ending_b.addr.vram},
             {3, {"review", script(0x8042E1A4), "echo(1)", "ending c"}, xfn::start_ending_c.addr.vram},
             {4, {"review", script(0x8042E1A8), "echo(1)", "ending c"}, xfn::start_ending_c.addr.vram},
             {5, {"review", script(0x8042E1A8), "echo(1)", "ending b"}, xfn::start_ending_b.addr.vram},
             {-1, {"review", script(0x8042E1A8), "echo(1)", "ending c"}, xfn::start_ending_c.addr.vram},
             {0x1FF, {"review", script(0x8042E1A8), "echo(1)", "ending c"}, xfn::start_ending_c.addr.vram},
         }) {
        SCOPED_TRACE(r.outcome);
        outcome = r.outcome;
        // The event's text counts as finished, so the review is reached in the first frame.
        scripts.left = 0;
        uint32_t step = 0;
        EXPECT_EQ(run_flat(xfn::wait_event_script, 6, &step), r.expected);
        EXPECT_EQ(step, r.last);
        // Only the low byte of the outcome is kept, with its sign: 0x1FF has the low byte 0xFF and
        // is stored as -1, which is why its row matches the one for -1.
        EXPECT_EQ(s16(review), static_cast<int8_t>(r.outcome));
    }
}

// Entry k moves by its step while the entry is on (1) and not held; a sum with bit 15 set is 0.
TEST_F(WeekFlow, WeeklyEntryChange) {
    struct row {
        uint16_t active, held, k;
        int16_t entry, step, expected;
    };
    // 100 + 5 gives 105. 10 - 10 is a plain 0, while 100 - 120 and -5 + 3 are negative and become
    // 0. 32767 + 1 is 0x8000 in 16 bits, so an overflow also ends at 0 instead of staying at the
    // top. Active 0 and 2 and a held entry leave 100 as it was.
    for (const row& r : std::vector<row>{{1, 0, 3, 100, 5, 105},
                                         {1, 0, 0, 10, -10, 0},
                                         {1, 0, 3, 100, -120, 0},
                                         {1, 0, 5, 32767, 1, 0},
                                         {1, 0, 2, -5, 3, 0},
                                         {0, 0, 3, 100, 5, 100},
                                         {2, 0, 3, 100, 5, 100},
                                         {1, 1, 3, 100, 5, 100}}) {
        SCOPED_TRACE(std::to_string(r.active) + " " + std::to_string(r.held) + " " + std::to_string(r.step));
        // Neighbours get 50 with a step of 1, so moving the wrong entry, or all of them, would
        // show as 51.
        for (uint32_t i = 0; i < 8; i++) {
            put_u16(0x8012BA48 + 2 * i, 50);
            put_u16(0x8042A930 + 2 * i, 1);
        }
        put_u16(0x8012BA40, r.active);
        put_u16(0x8012BB52, r.held);
        put_u16(0x8012BA42, r.k);
        put_u16(0x8012BA48 + 2 * r.k, static_cast<uint16_t>(r.entry));
        put_u16(0x8042A930 + 2 * r.k, static_cast<uint16_t>(r.step));
        run(xfn::apply_weekly_entry_change);
        // Checks all eight entries, not just k, since the routine must move one entry and leave
        // the others.
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(s16(0x8012BA48 + 2 * i), i == r.k ? r.expected : 50) << i;
        }
    }
}

// Two small routines: one hands out a pending class once, the other turns the menu's answer into a
// flag.
TEST_F(WeekFlow, PendingPositionClassAndChoiceClear) {
    put_u16(position, 4);
    put_u16(pending_class, 0);
    // With nothing pending the result is -1 and the class is not even looked up, as the empty log
    // shows.
    EXPECT_EQ(run<int32_t>(xfn::take_pending_position_class), -1);
    EXPECT_EQ(events.take(), calls{});
    // The looked-up class is returned as it is, so -1 can also come from a pending request; the
    // cleared field and the logged call tell the two cases apart.
    for (const int32_t c : {2, 0, -1}) {
        position_class = c;
        put_u16(pending_class, 3);
        EXPECT_EQ(run<int32_t>(xfn::take_pending_position_class), c);
        // Taking the class clears the request, so a second call would report that nothing is
        // pending.
        EXPECT_EQ(u16(pending_class), 0);
        EXPECT_EQ(events.take(), calls({"class(4)"}));
    }
    // Answer 0 alone counts as clear; 1 and 2 both give 0.
    for (const auto& [a, clear] : std::vector<std::pair<uint16_t, int32_t>>{{0, 1}, {1, 0}, {2, 0}}) {
        put_u16(answer, a);
        EXPECT_EQ(run<int32_t>(xfn::week_choice_clear), clear) << a;
    }
}

} // namespace
