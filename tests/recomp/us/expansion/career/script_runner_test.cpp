// The script runner: its record and accessors, and the per-frame step driven by the task
// kernel against a recorder dispatcher that plays the opcode protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t script = 0x80320000;
// The recorder's opcodes: end (the return opcode with an empty call stack), instant, yield,
// and busy for the number of frames in the next byte.
constexpr uint8_t op_end = 0, op_instant = 1, op_yield = 3, op_busy = 2;

class ScriptRunner : public CareerTest {
protected:
    // Text boxes are created before the runner is initialised, so each test begins with both in
    // place but with no script started and no runner task.
    ScriptRunner() {
        load_career();
        run(xfn::create_text_boxes);
        run(xfn::init_script_runner);
    }
    // Writes the bytes without starting them. The explicit size matters because op_end is 0: a
    // view built from the pointer alone would stop at the first such byte.
    void put_script(const std::vector<uint8_t>& bytes) {
        put_bytes(script, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The runner task, stepping from the next frame on.
    void start_runner() {
        // The first frame is spent on the start routine, which hands the task over to
        // run_script_frame. The word at task + 0x0C shows the handover, so later frames can be
        // counted as steps.
        const uint32_t task = spawn(xfn::start_script_runner);
        frames(1);
        EXPECT_EQ(u32(task + 0x0C), xfn::run_script_frame.addr.vram);
    }
};

// Opcodes as the dispatcher and the continuation routine of the opcode set play them.
class RecordedRunner : public ScriptRunner {
protected:
    // A 1 as the last argument puts the call's first argument in the log, as in "random(100)";
    // without it the bare name is logged.
    RecordedRunner() {
        events.add(fn::get_random_below_u16, "random", 1);
        events.add(xfn::apply_career_changes, "apply");
        events.add(xfn::clamp_values_by_table, "clamp", 1);
        events.add(xfn::set_text_box_alpha_from_fade, "alpha");
        // Plays one opcode through the runner's own routines. op_instant matches no branch, so it
        // neither yields nor waits and the step goes on to the next opcode in the same frame.
        // op_end yields and also clears the script pointer, which makes script_running return 0.
        events.add(xfn::func_804B2958_ovl_53AAB0, "op").does([this](uint8_t* rdram, recomp_context* ctx) {
            const int16_t op = static_cast<int16_t>(u16(xram::script_runner_data + 0x0E));
            events.log.push_back("op " + std::to_string(op));
            if (op == op_end) {
                recomp::call<void>(rdram, ctx, xfn::yield_script);
                recomp::call<void>(rdram, ctx, xfn::set_script_pointer, 0u);
            } else if (op == op_yield) {
                recomp::call<void>(rdram, ctx, xfn::yield_script);
            } else if (op == op_busy) {
                // The count is taken from the script itself, which moves the pointer past it so
                // that it is not run as an opcode. It must be at least 1, because the continuation
                // decrements before comparing with 0 and the counter is unsigned.
                busy_frames_ = recomp::call<uint32_t>(rdram, ctx, xfn::next_script_byte);
                recomp::call<void>(rdram, ctx, xfn::begin_script_wait);
            }
        });
        events.add(xfn::continue_script_opcode, "continue").does([this](uint8_t* rdram, recomp_context* ctx) {
            events.log.push_back("continue");
            if (--busy_frames_ == 0) {
                recomp::call<void>(rdram, ctx, xfn::end_script_wait);
            }
        });
    }
    std::vector<std::string> frame() {
        frames(1);
        return events.take();
    }
    // The log of one opcode pass: a random draw before the opcode, then the career changes and the
    // clamp after it. A continued opcode has the same frame around "continue".
    std::vector<std::string> opcode(int op) { return {"random(100)", "op " + std::to_string(op), "apply", "clamp(0x8042740C)"}; }
    std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }

    us_test::Events events;
    // Both stubs must return 1 for opcodes to run; a 0 from either one holds the script.
    support::RoutineStub log_view_{xfn::log_view_blocked};
    support::RoutineStub info_panel_{xfn::info_panel_blocked};
    // Set by the busy opcode and counted down by the continuation. With 2, the opcode's own frame
    // is followed by two "continue" frames, and the second ends the wait.
    uint32_t busy_frames_ = 0;
};

TEST_F(RecordedRunner, InstantOpcodesRunUntilAYieldAndOneBusyStepAFrame) {
    log_view_.returns(1);
    info_panel_.returns(1);
    start_runner();
    events.take();
    EXPECT_EQ(frame(), std::vector<std::string>({"alpha"}));
    EXPECT_EQ(u16(xram::script_runner_data + 0x0E), 0xFFFF) << "idle";

    put_script({op_instant, op_instant, op_yield, op_busy, 2, op_instant, op_end});
    run(xfn::start_script, script);
    // Drops whatever start_script logged, so the next frame's log holds that frame alone.
    events.take();
    EXPECT_EQ(frame(), cat({opcode(1), opcode(1), opcode(3), {"alpha"}}));
    EXPECT_EQ(frame(), cat({opcode(2), {"alpha"}}));
    EXPECT_EQ(frame(), cat({{"random(100)", "continue", "apply", "clamp(0x8042740C)"}, {"alpha"}}));
    // The wait ends within the frame, and the opcodes after it run on.
    EXPECT_EQ(frame(), cat({{"random(100)", "continue", "apply", "clamp(0x8042740C)"}, opcode(1), opcode(0), {"alpha"}}));
    EXPECT_EQ(run<int32_t>(xfn::script_running), 0);
    EXPECT_EQ(frame(), std::vector<std::string>({"alpha"}));
    EXPECT_EQ(u16(xram::script_runner_data + 0x0E), 0xFFFF);
}

TEST_F(RecordedRunner, NothingRunsWhileTheLogViewOrTheInfoPanelIsOpen) {
    start_runner();
    put_script({op_instant, op_yield, op_end});
    run(xfn::start_script, script);
    // The three pairs with at least one 0; the remaining pair, 1 and 1, is what releases the
    // script below.
    for (const auto& [log_view, info_panel] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 0}, {0, 0}}) {
        log_view_.returns(log_view);
        info_panel_.returns(info_panel);
        events.take();
        EXPECT_EQ(frame(), std::vector<std::string>({"alpha"})) << log_view << info_panel;
        // The pointer still at the first byte shows that nothing was fetched. The opcode stays at
        // the 0 that start_script left, unlike an idle runner's 0xFFFF.
        EXPECT_EQ(u32(xram::script_runner_data), script);
        EXPECT_EQ(u16(xram::script_runner_data + 0x0E), 0) << "the opcode is kept";
    }
    log_view_.returns(1);
    info_panel_.returns(1);
    EXPECT_EQ(frame(), cat({opcode(1), opcode(3), {"alpha"}}));
    EXPECT_EQ(frame(), cat({opcode(0), {"alpha"}}));
}

TEST_F(RecordedRunner, ACursorLineBelowTheWindowScrollsIt14PixelsIn7Frames) {
    log_view_.returns(1);
    info_panel_.returns(1);
    start_runner();
    run(xfn::set_script_window_style, 1);
    // With yields alone, a free frame runs exactly one opcode, so the count of "op 3" tells
    // whether the scroll held the script in that frame.
    put_script(std::vector<uint8_t>(40, op_yield));
    run(xfn::start_script, script);
    const us::expansion::text_box b = box();
    ASSERT_EQ(b.y(), 140) << "placed by style 1";
    // Style 1 shows 4 lines: line 4 is one past the last.
    runner().line() = 4;
    b.line_number() = 4;
    events.take();
    std::vector<int> ys;
    std::vector<size_t> ops;
    // The first frame runs its opcode and also moves the box from 140 to 138. Six more steps of 2
    // reach 126, one further frame stays there without an opcode, and the ninth runs opcodes
    // again. The blocked frame is extra and is not recorded in ys or ops.
    for (int f = 0; f < 9; f++) {
        // A frame with the message log open in the middle holds the scroll.
        if (f == 3) {
            log_view_.returns(0);
            frame();
            EXPECT_EQ(b.y(), 134);
            log_view_.returns(1);
        }
        const std::vector<std::string> log = frame();
        ops.push_back(static_cast<size_t>(std::count(log.begin(), log.end(), "op 3")));
        ys.push_back(b.y());
    }
    EXPECT_EQ(ys, std::vector<int>({138, 136, 134, 132, 130, 128, 126, 126, 126}));
    EXPECT_EQ(ops, std::vector<size_t>({1, 0, 0, 0, 0, 0, 0, 0, 1})) << "the opcodes wait for the scroll";
    // The finished scroll brings the line number back to the last visible line, 3, while y stays
    // at 126.
    EXPECT_EQ(b.line_number(), 3);
    EXPECT_EQ(b.x(), 24);
}

TEST_F(ScriptRunner, StartResetsTheRunnerAndKeepsTheWindowSettings) {
    us_test::Events events;
    events.add(xfn::reset_text_boxes, "reset boxes");
    events.add(xfn::place_text_box, "place", 1);
    // The 0xAA fill separates bytes that start_script leaves alone from those it clears. The
    // window id is set after the fill so that it has a known value to pass to place_text_box.
    fill_rdram(xram::script_runner_data, 0xAA, us::expansion::script_runner::size);
    runner().window_id() = 3;
    run(xfn::start_script, script);
    EXPECT_EQ(events.take(), std::vector<std::string>({"reset boxes", "place(3)"}));
    // Starts from all zeros, so any byte not listed below is expected to be cleared.
    std::vector<uint8_t> want(us::expansion::script_runner::size, 0);
    // The script address 0x80320000, high byte first; its two low bytes are already 0.
    want[0x00] = 0x80, want[0x01] = 0x32;
    for (const uint32_t kept : {0x10u, 0x11u, 0x12u, 0x13u, 0x1Au, 0x1Bu, 0x1Cu, 0x1Du, 0x20u, 0x21u, 0x80u}) {
        want[kept] = 0xAA;
    }
    // The kept window id, 3, as a halfword at 0x10 and 0x11, replacing the 0xAA set by the loop.
    want[0x11] = 3;
    want[0x10] = 0;
    // Each of these halfwords is reset to 0xFF11.
    for (const uint32_t end : {0x1Eu, 0x22u, 0x24u}) {
        want[end] = 0xFF;
        want[end + 1] = 0x11;
    }
    // Bytes the table leaves unnamed.
    for (const uint32_t gap : {0x09u, 0x26u, 0x27u, 0x28u, 0x29u, 0x2Au, 0x2Bu}) {
        want[gap] = 0xAA;
    }
    want[0x81] = 1;
    want[0x82] = 1;
    EXPECT_EQ(bytes(xram::script_runner_data, us::expansion::script_runner::size), want);
    EXPECT_EQ(run<int32_t>(xfn::script_running), 1);
    put_u8(script, 0x5C);
    EXPECT_EQ(run<int32_t>(xfn::next_script_byte), 0x5C);
    EXPECT_EQ(u32(xram::script_runner_data), script + 1);

    // Beginning a wait counts up, but ending it clears the count: one end takes 2 straight to 0.
    run(xfn::begin_script_wait);
    run(xfn::begin_script_wait);
    EXPECT_EQ(runner().busy(), 2);
    run(xfn::end_script_wait);
    EXPECT_EQ(runner().busy(), 0);
    run(xfn::yield_script);
    EXPECT_EQ(runner().yield(), 1);
    // Echo is on for exactly 1; a 2 reads back as off, not as any nonzero value would.
    for (const uint8_t echo : {uint8_t{1}, uint8_t{0}, uint8_t{2}}) {
        run(xfn::set_script_log_echo, echo);
        EXPECT_EQ(run<int32_t>(xfn::script_log_echo_on), echo == 1 ? 1 : 0);
    }
    // The style is read back as a signed halfword, so 0xFFFF returns as -1.
    run(xfn::set_script_window_style, 0xFFFF);
    EXPECT_EQ(run<int32_t>(xfn::get_script_window_style), -1);
}

TEST_F(ScriptRunner, InitPointsTheWordAtTheRecordAndClearsTheWindowAndTheUpperVariables) {
    // The fixture has already run the initialiser, so its results are overwritten first; otherwise
    // the checks would pass on the earlier run.
    put_u32(xram::script_runner_pointer.addr, 0);
    put_u16(record + 0x41E, 0);
    // Variables are halfwords, so number 401 lies 802 bytes past the base.
    put_u16(tables.variable_base + 2 * 401, 5);
    // Twelve bytes cover 0x10 to 0x1B, which takes in the three halfwords checked below.
    fill_rdram(xram::script_runner_data + 0x10, 0xAA, 12);
    run(xfn::init_script_runner);
    EXPECT_EQ(u32(xram::script_runner_pointer.addr), xram::script_runner_data);
    EXPECT_EQ(u16(xram::script_runner_data + 0x10), 0);
    EXPECT_EQ(u16(xram::script_runner_data + 0x12), 0);
    EXPECT_EQ(u16(xram::script_runner_data + 0x1A), 0);
    EXPECT_EQ(u16(record + 0x41E), 2);
    EXPECT_EQ(u16(tables.variable_base + 2 * 401), 0);
}

TEST_F(ScriptRunner, AWindowStyleBeyondTheLayoutTablesEndsNamingTheRoutine) {
    // Setting style 6 succeeds; the fatal exit comes when the scroll or the placement uses it.
    run(xfn::set_script_window_style, 6);
    runner().line() = 9;
    EXPECT_FATAL(run(xfn::scroll_script_window), 1, "scroll_script_window");
    EXPECT_FATAL(run(xfn::place_text_box, 0), 1, "place_text_box");
}

} // namespace
