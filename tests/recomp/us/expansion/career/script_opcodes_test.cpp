// The career scripts' opcode set run by the real runner task frame by frame: flow, calls,
// compares and arithmetic against a 16-bit reference, choices and waits, and text printing into
// the text box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_script.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"

namespace {

using us_test::CareerScript;
using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t script = 0x80320000;
constexpr uint16_t pad_a = 0x8000, pad_up = 0x0800, pad_down = 0x0400;
constexpr uint8_t space = ' ';
// The prompt glyphs of the test: usual, blank and alternative.
constexpr uint8_t glyph_usual[2] = {0xF6, 0x01}, glyph_blank[2] = {0xF6, 0x02};

// A test assembles a script with CareerScript, start writes it to memory and frames lets the
// spawned runner task execute it. The helpers then read the runner, the hub record and the text
// box, so the checks see what the real routines left behind.
class ScriptMachine : public CareerTest {
protected:
    ScriptMachine() {
        load_career();
        // The game state pointer is set before the text boxes, the script runner and the hub
        // record are initialised, and the runner task is spawned last, once the window style, the
        // character tables and the stubs are ready.
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        run(xfn::create_text_boxes);
        run(xfn::init_script_runner);
        run(xfn::init_hub_record);
        // The window style with the most lines, so that no script here scrolls the window.
        run(xfn::set_script_window_style, 5);
        // Break characters: the space and four codes no test text uses.
        for (uint32_t i = 0; i < 5; i++) {
            // The entries are 8 bytes apart. The remaining four become 0xE1 to 0xE4, which keeps
            // words in the test texts from being split anywhere but at a space.
            put_u8(xram::break_characters + 8 * i, i == 0 ? space : static_cast<uint8_t>(0xE0 + i));
        }
        put_u8(xram::prompt_glyph_default, glyph_usual[0]);
        put_u8(xram::prompt_glyph_default + 1, glyph_usual[1]);
        put_u8(xram::prompt_glyph_blank, glyph_blank[0]);
        put_u8(xram::prompt_glyph_blank + 1, glyph_blank[1]);
        for (uint8_t d = 0; d < 10; d++) {
            // Digits 0 to 9 are mapped to their ASCII codes so that printed numbers can be
            // compared with ordinary strings.
            put_u8(us::gfx2d::ram::half_width_map.addr + d, static_cast<uint8_t>('0' + d));
        }
        // After the load, which installs the sections' own routines over earlier stand-ins.
        log_view_.emplace(xfn::log_view_blocked).returns(1);
        info_panel_.emplace(xfn::info_panel_blocked).returns(1);
        events.add(xfn::set_window_kind, "window", 1);
        events.add(fn::request_sound_310, "confirm");
        events.add(fn::request_sound_311, "move");
        events.add(xfn::log_new_line, "log line");
        const uint32_t task = spawn(xfn::start_script_runner);
        frames(1);
        // The word at 0x0C of the task is its current step. After one frame it has to be the
        // script step; otherwise the frame counts in the tests would be off.
        EXPECT_EQ(u32(task + 0x0C), xfn::run_script_frame.addr.vram);
    }

    void start(const CareerScript& s) {
        put_bytes(s.base(), std::string_view(reinterpret_cast<const char*>(s.bytes().data()), s.bytes().size()));
        // The labels used by the script are resolved through a table in memory, so their addresses
        // have to be stored before the runner reaches a jump. A later script reusing an id
        // overwrites the entry.
        for (const auto& [id, at] : s.targets()) {
            put_u32(us::expansion::ram::script_labels + 4u * id, at);
        }
        run(xfn::start_script, s.base());
    }
    uint32_t var_addr(uint16_t id) const { return tables.variable_base + 2u * id; }
    int16_t var(uint16_t id) const { return s16(var_addr(id)); }
    void set_var(uint16_t id, int16_t v) { put_u16(var_addr(id), static_cast<uint16_t>(v)); }
    void pad(uint16_t pressed) { put_u16(us::game_state_addr + 0xA19C, pressed); }
    // Auto mode is bit 0x02 of this halfword. The whole halfword is written, so its other bits are
    // cleared as well.
    void auto_mode(bool on) { put_u16(us::game_state_addr + 0x3E, on ? 0x02 : 0); }
    bool running() { return run<int32_t>(xfn::script_running) != 0; }
    // Frames until the script has ended, at most `limit`.
    int frames_to_end(int limit = 5000) {
        // At least one frame is run, so a script that ends in the next frame gives 1. A script
        // still running after the limit gives -1, which no expected count uses.
        for (int f = 1; f <= limit; f++) {
            frames(1);
            if (!running()) {
                return f;
            }
        }
        return -1;
    }
    // The text box's text up to its end code, a line break as '\n'.
    std::string box_text() {
        std::string out;
        const us::expansion::text_box b = box();
        // The bound leaves room for a second byte, because the codes introduced by 0xFF are two
        // bytes long.
        for (uint32_t i = 0; i + 1 < us::expansion::text_box::text_bytes; i++) {
            const uint8_t c = b.text(i);
            if (c == 0xFF && b.text(i + 1) == 0x11) {
                break;
            }
            if (c == 0xFF && b.text(i + 1) == 0x10) {
                out += '\n';
                i++;
                continue;
            }
            // Anything but the end and line break codes is passed on as raw bytes, so a prompt
            // glyph or a code such as 0xFF 0x21 appears in the string.
            out += static_cast<char>(c);
        }
        return out;
    }

    us_test::Events events;
    // These are optional because they have to be created inside the constructor body, after
    // load_career. As plain members they would be installed before the load and be replaced by it.
    std::optional<support::RoutineStub> log_view_, info_panel_;
    support::RoutineStub fast_text_{fn::test_flag80148100_bit08};
};

TEST_F(ScriptMachine, FlowScriptsRunFrameByFrame) {
    struct row {
        const char* what;
        CareerScript code;
        int frames;
        std::vector<std::pair<uint16_t, int16_t>> vars;
        uint16_t lines = 0;
    };
    std::vector<row> rows;
    // Three new lines, one a frame, then the return ends the script in the fourth frame.
    rows.push_back({"1,1,1", CareerScript(script).op(1).op(1).op(1).op(8), 4, {}, 3});
    // An empty text is stepped over without a busy state: all in one frame.
    rows.push_back({"empty text", CareerScript(script).op(0).text("").op(32).var(1).u8(9).op(8), 1, {{1, 9}}});
    // Opcodes without a handler leave the next byte to be executed as an opcode.
    rows.push_back({"2 and 200", CareerScript(script).op(2).op(200).op(32).var(1).u8(5).op(8), 1, {{1, 5}}});
    // Jump, call and return, and a jump on the last answer.
    rows.push_back({"jump, call",
                    CareerScript(script)
                        .op(10).to("main")
                        .op(32).var(1).u8(99)
                        .here("main").op(11).to("sub").op(34).var(1).u8(10).op(8)
                        .here("sub").op(32).var(1).u8(1).op(8),
                    1, {{1, 11}}});
    // In the jump row the assignment of 99 is jumped over, the subroutine sets variable 1 to 1,
    // and opcode 34 adds 10 after the return, giving 11. The call depth must be back at 0 for the
    // next row.
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        start(r.code);
        EXPECT_EQ(frames_to_end(), r.frames);
        for (const auto& [id, v] : r.vars) {
            EXPECT_EQ(var(id), v) << id;
        }
        EXPECT_EQ(runner().call_depth(), 0);
        EXPECT_EQ(runner().line(), r.lines);
    }
}

// A subroutine calling itself while variable 0 is below the limit, waiting one frame at the
// deepest call, and counting its returns in variable 1.
CareerScript recursion(uint8_t limit) {
    // With a limit of 20, calls 1 to 19 find the counter below the limit and go deeper, while call
    // 20 finds 20 < 20 false and waits. The 19 inner returns land after a call in "deeper" and
    // count in variable 1; the outermost lands in the main script.
    return CareerScript(script)
        .op(11).to("sub").op(8)
        .here("sub").op(34).var(0).u8(1)
        .op(20).var(0).u8(limit).to("deeper")
        .op(4).u8(1).op(8)
        .here("deeper").op(11).to("sub").op(34).var(1).u8(1).op(8);
}

TEST_F(ScriptMachine, CallsNestTwentyDeepAndReturn) {
    start(recursion(20));
    // The nested calls do not yield, so one frame reaches the wait at the deepest level, where the
    // depth can be inspected.
    frames(1);
    EXPECT_EQ(runner().call_depth(), 20);
    EXPECT_TRUE(running());
    // The wait's frame, then all the returns in the next.
    EXPECT_EQ(frames_to_end(), 2);
    EXPECT_EQ(var(0), 20);
    EXPECT_EQ(var(1), 19);
    EXPECT_EQ(runner().call_depth(), 0);
}

TEST_F(ScriptMachine, ACallTwentyOneDeepEndsTheProgram) {
    // The limit of 21 asks for one call more than the twenty that fit, and the runner must stop
    // there, naming op_call, rather than write past its return stack.
    start(recursion(21));
    EXPECT_FATAL(frames(1), 1, "op_call");
}

TEST_F(ScriptMachine, AVariableEntryOutsideMemoryEndsNamingTheReader) {
    start(CareerScript(script).op(16).var(700).u8(1).u16(3).op(8));
    // A variable id selects a word that holds the variable's address. Replacing that word after
    // the start and before the first frame sends the compare to an address that must be refused.
    put_u32(xram::script_variables + 4 * 700, 0x7FFFFF00);
    EXPECT_FATAL(frames(1), 1, "read_script_variable");
}

TEST_F(ScriptMachine, ALabelEntryOutsideMemoryEndsNamingTheJump) {
    // The label id is written as a plain number, so start has no target for it and the test
    // supplies the table entry itself.
    start(CareerScript(script).op(10).u16(40).op(8));
    put_u32(xram::script_labels + 4 * 40, 0x7FFFFF00);
    EXPECT_FATAL(frames(1), 1, "op_jump");
}

// A loop of instant opcodes never yields: the frame ends the program naming the runner and where
// the script was, not the front end's hang; the same loop with a one-frame wait runs on.
TEST_F(ScriptMachine, AScriptThatNeverYieldsEndsTheProgram) {
    start(CareerScript(script).here("loop").op(34).var(1).u8(1).op(4).u8(1).op(10).to("loop"));
    frames(40);
    EXPECT_TRUE(running());
    // One round takes two frames, the dispatch of the wait and its single step, so 40 frames give
    // about 20 additions. The bound of 19 leaves room for a round cut off at the end.
    EXPECT_GE(var(1), 19);
    start(CareerScript(script).here("loop").op(34).var(1).u8(1).op(10).to("loop"));
    EXPECT_FATAL(frames(1), 1, "run_script_frame (0x804B26FC): the script from 0x80320000 ran 65536 opcodes");
}

// One instruction run by the dispatcher: where the pointer is afterwards.
class OneInstruction : public ScriptMachine {
protected:
    // The runner is placed just behind the opcode byte, as if it had fetched it, and the
    // dispatcher is called directly. The pointer returned afterwards shows how many operand bytes
    // were consumed or where a jump went.
    uint32_t execute(const std::vector<uint8_t>& code) {
        put_bytes(script, std::string_view(reinterpret_cast<const char*>(code.data()), code.size()));
        runner().pointer() = script + 1;
        runner().opcode() = code[0];
        run(xfn::func_804B2958_ovl_53AAB0);
        return runner().pointer();
    }
};

TEST_F(OneInstruction, ComparesJumpOnSignedSixteenBitValues) {
    constexpr uint32_t target = 0x80321000;
    put_u32(xram::script_labels + 4 * 7, target);
    const std::vector<int16_t> values{-32768, -5, -1, 0, 5, 127};
    // As signed bytes these are -5, 5 and -128. The first equals one of the variable values after
    // sign extension, which a compare with 0xFB taken as 251 would miss.
    const std::vector<uint8_t> immediates{0xFB, 0x05, 0x80};
    const auto holds = [](int op, int32_t a, int32_t b) {
        switch (op) {
        case 0: return a == b;
        case 1: return a != b;
        case 2: return a <= b;
        case 3: return a >= b;
        case 4: return a < b;
        case 5: return a > b;
        // The last compare tests for common bits. Both sides are cut to sixteen bits, so -1
        // matches whatever has a bit set.
        default: return (static_cast<uint16_t>(a) & static_cast<uint16_t>(b)) != 0;
        }
    };
    for (int k = 0; k < 7; k++) {
        for (const int16_t v : values) {
            set_var(2, v);
            for (const uint8_t imm : immediates) {
                const bool jump = holds(k, v, static_cast<int8_t>(imm));
                const uint8_t op = static_cast<uint8_t>(16 + k);
                // The instruction is six bytes: opcode, variable id, immediate byte and label id.
                // If the condition fails the pointer moves past all of them, to script + 6.
                EXPECT_EQ(execute({op, 0, 2, imm, 0, 7}), jump ? target : script + 6) << int(op) << " " << v << " " << int(imm);
            }
            for (const int16_t w : values) {
                set_var(3, w);
                const uint8_t op = static_cast<uint8_t>(23 + k);
                // With a second variable id in place of the immediate byte the instruction is one
                // byte longer, hence script + 7. These forms are opcodes 23 to 29, in the same
                // order as 16 to 22.
                EXPECT_EQ(execute({op, 0, 2, 0, 3, 0, 7}), holds(k, v, w) ? target : script + 7) << int(op) << " " << v << " " << w;
            }
        }
    }
}

TEST_F(OneInstruction, ArithmeticKeepsSixteenBitsAndSkipsDivisionByZero) {
    const std::vector<int16_t> values{-32768, -5, -1, 0, 5, 127};
    const std::vector<uint8_t> immediates{0xFB, 0x05, 0x80, 0x00};
    // The reference: a op b on the 16-bit value, truncating division, the remainder with the
    // sign of a, no change on 0.
    const auto reference = [](int op, int32_t a, int32_t b) -> int16_t {
        int32_t v = a;
        switch (op) {
        case 0: v = b; break;
        case 2: v = a + b; break;
        case 3: v = a - b; break;
        case 4: v = a * b; break;
        case 5: v = b == 0 ? a : static_cast<int32_t>(static_cast<double>(a) / b); break;
        // The quotient is cut toward zero, so 7 / -2 is -3. For -32768 / -1 it is 32768, which
        // does not fit sixteen bits and is stored as -32768 by the final cast.
        case 6: v = b == 0 ? a : a - b * static_cast<int32_t>(static_cast<double>(a) / b); break;
        case 12: v = a & b; break;
        case 13: v = a | b; break;
        default: break;
        }
        // Results keep their low sixteen bits: 127 * -32768 = -4161536 is stored as -32768.
        return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
    };
    // The steps left out are not immediate forms: 33 and 39 to 43 take a second variable and are
    // reached through the mapping in the inner loop below.
    for (const int k : {0, 2, 3, 4, 5, 6, 12, 13}) {
        for (const int16_t a : values) {
            for (const uint8_t imm : immediates) {
                set_var(2, a);
                const uint8_t op = static_cast<uint8_t>(32 + k);
                // 44 and 45 take the immediate's byte unsigned.
                const int32_t b = k >= 12 ? imm : static_cast<int8_t>(imm);
                EXPECT_EQ(execute({op, 0, 2, imm}), script + 4) << int(op);
                EXPECT_EQ(var(2), reference(k, a, b)) << int(op) << " " << a << " " << int(imm);
            }
            for (const int16_t w : {int16_t{-32768}, int16_t{-5}, int16_t{-1}, int16_t{0}, int16_t{5}, int16_t{127}}) {
                set_var(2, a);
                set_var(3, w);
                // 33 (a = b) and 39-43, 46, 47 with a second variable.
                const uint8_t op = static_cast<uint8_t>(k == 0 ? 33 : (k >= 12 ? 34 + k : 37 + k));
                EXPECT_EQ(execute({op, 0, 2, 0, 3}), script + 5) << int(op);
                EXPECT_EQ(var(2), reference(k, a, w)) << int(op) << " " << a << " " << w;
            }
        }
    }
    // Worked cases.
    for (const auto& [op, a, imm, result] : std::vector<std::tuple<uint8_t, int16_t, uint8_t, int16_t>>{
             {37, 7, 0x00, 7}, {37, 7, 0xFE, -3}, {38, -7, 0x03, -1}}) {
        set_var(2, a);
        execute({op, 0, 2, imm});
        EXPECT_EQ(var(2), result) << int(op);
    }
}

TEST_F(ScriptMachine, ChoiceCursorWrapsAndTheAnswerIsKept) {
    // Opcode 12 opens a choice of three, and opcode 13 jumps when the last answer equals its
    // operand. The answer is the highlighted index counted from 0, so the third entry gives 2.
    start(CareerScript(script).op(12).u8(3).op(13).u8(2).to("two").op(32).var(1).u8(1).op(8)
              .here("two").op(32).var(1).u8(2).op(8));
    frames(1);
    EXPECT_EQ(hub().choice_active(), 1);
    EXPECT_EQ(hub().choice_highlight(), -1);
    // Nothing is highlighted yet, so A has no answer to confirm and the choice must stay open.
    pad(pad_a);
    frames(1);
    EXPECT_EQ(hub().choice_highlight(), -1) << "A before any move";
    EXPECT_EQ(hub().choice_active(), 1);
    std::vector<int> seen;
    // The first press down goes from -1 to 0. Down from 2 wraps to 0 and up from 0 wraps to 2. A
    // button held across frames moves the cursor again in each frame here.
    for (const uint16_t b : {pad_down, pad_down, pad_down, pad_down, pad_up, pad_up}) {
        pad(b);
        frames(1);
        seen.push_back(hub().choice_highlight());
    }
    EXPECT_EQ(seen, std::vector<int>({0, 1, 2, 0, 2, 1}));
    pad(pad_up);
    frames(1);
    pad(pad_up);
    frames(1);
    EXPECT_EQ(hub().choice_highlight(), 2) << "up from 0 gives the last";
    // The sounds of the moves are dropped so that the confirming sound can be checked alone.
    events.take();
    pad(pad_a);
    frames(1);
    EXPECT_EQ(hub().choice_active(), 0);
    EXPECT_EQ(hub().choice_cursor_shown(), 0);
    EXPECT_EQ(events.take(), std::vector<std::string>({"confirm"}));
    // A closes the choice in its own frame. The following opcodes run in the next one, so the
    // script needs one more frame to branch and end.
    pad(0);
    EXPECT_EQ(frames_to_end(), 1);
    EXPECT_EQ(var(1), 2) << "the answer 2 chose the branch";
    EXPECT_EQ(hub().choice_highlight(), 2) << "kept after the choice";
}

TEST_F(ScriptMachine, WaitThreeIsCutByAAndWaitFourIsNot) {
    for (const uint8_t op : {uint8_t{3}, uint8_t{4}}) {
        SCOPED_TRACE(int(op));
        pad(0);
        start(CareerScript(script).op(op).u8(60).op(8));
        frames(5);
        pad(pad_a);
        // The wait ends in the frame of A (opcode 3) or of its 60th step; the return follows.
        EXPECT_EQ(frames_to_end(), op == 3 ? 2 : 57);
    }
    pad(0);
    auto_mode(true);
    start(CareerScript(script).op(4).u8(60).op(8));
    // The three frames are the dispatch, the one step that auto mode allows, and the return.
    EXPECT_EQ(frames_to_end(), 3) << "auto mode ends a wait in its first step";
}

TEST_F(ScriptMachine, TextFitsTheRestOfTheLineOrMovesOrBreaksHard) {
    // A line holds 32 characters. Ten more from column 25 would reach 35, so the word moves to a
    // new line; from column 20 they end at 30 and fit. A run of 40 without a break character is
    // cut at 32, and in the other long text the space stays at the end of the first line.
    const std::string ten = "ABCDEFGHIJ";
    const std::string forty = std::string(32, 'a') + std::string(8, 'b');
    const std::string kept = std::string(32, 'a') + " " + std::string(7, 'b');
    struct row {
        uint16_t column;
        std::string text;
        std::string shown;
    };
    for (const row& r : std::vector<row>{
             {25, ten, "\n" + ten},
             {20, ten, ten},
             {0, forty, std::string(32, 'a') + "\n" + std::string(8, 'b')},
             {0, kept, std::string(32, 'a') + " \n" + std::string(7, 'b')},
             {0, "\xFF\x10XY", "\nXY"},
         }) {
        SCOPED_TRACE(r.shown);
        run(xfn::reset_script_runner);
        // With A held the text is printed in a single step, which makes the expected total three
        // frames: dispatch, text and return.
        pad(pad_a);
        start(CareerScript(script).op(0).text(r.text).op(8));
        // The column is set after the start and before the first frame, so the text finds the line
        // already partly used.
        runner().column() = r.column;
        EXPECT_EQ(frames_to_end(), 3);
        EXPECT_EQ(box_text(), r.shown);
    }
}

TEST_F(ScriptMachine, CharactersPerFrameFollowAAutoModeSpeedAndDelay) {
    struct row {
        const char* what;
        uint16_t pad;
        bool automatic;
        uint32_t fast;
        uint8_t delay;
        // Length of the box text after each of the four frames that follow the dispatch of the
        // text opcode.
        std::vector<size_t> lengths;
    };
    for (const row& r : std::vector<row>{
             {"one a frame", 0, false, 0, 1, {1, 2, 3, 4}},
             {"A held", pad_a, false, 0, 1, {6, 6, 6, 6}},
             {"auto mode", 0, true, 0, 1, {6, 6, 6, 6}},
             {"doubled", 0, false, 1, 1, {2, 4, 6, 6}},
             {"delay 3", 0, false, 0, 3, {0, 0, 1, 1}},
         }) {
        SCOPED_TRACE(r.what);
        run(xfn::reset_script_runner);
        pad(r.pad);
        auto_mode(r.automatic);
        fast_text_.returns(r.fast);
        // Opcode 79 sets the delay between characters. With a delay of 3 the first character
        // appears in the third frame, giving 0, 0, 1, 1. Opcode 5 then waits for a button, so the
        // script does not run out while the lengths are taken.
        start(CareerScript(script).op(79).u8(r.delay).op(0).text("ABCDEF").op(5).op(8));
        frames(1);
        std::vector<size_t> lengths;
        for (int f = 0; f < 4; f++) {
            frames(1);
            lengths.push_back(box_text().size());
        }
        EXPECT_EQ(lengths, r.lengths);
    }
}

TEST_F(ScriptMachine, PagePromptBlinksUntilAAndTurnsBlankAfterItsLongWait) {
    pad(pad_a);
    start(CareerScript(script).op(0).text("AB").op(5).op(7).op(8));
    frames(2);
    EXPECT_EQ(box_text(), "AB");
    // A is released before opcode 5 is dispatched; a button still held would end the page wait at
    // its first step.
    pad(0);
    frames(1);
    ASSERT_TRUE(running());
    EXPECT_EQ(runner().opcode(), 5);
    // After the frame of the dispatch, 2049 prompt frames show the glyph and the next the blank.
    for (int f = 1; f <= 2049; f++) {
        frames(1);
    }
    // The runner keeps the current prompt glyph as a two-byte text of its own. It is checked here
    // as well as in the box, where it follows the two letters.
    EXPECT_EQ(runner().text_byte(4), glyph_usual[0]);
    EXPECT_EQ(runner().text_byte(5), glyph_usual[1]);
    EXPECT_EQ(box().text(2), glyph_usual[0]) << "drawn after the text";
    frames(1);
    EXPECT_EQ(runner().text_byte(4), glyph_blank[0]);
    EXPECT_EQ(runner().text_byte(5), glyph_blank[1]);
    pad(pad_a);
    frames(1);
    EXPECT_EQ(runner().busy(), 0) << "A ends opcode 5";
    // A clears the busy state in one frame, and the next opcode is dispatched in the frame after
    // it.
    frames(1);
    EXPECT_EQ(runner().opcode(), 7);
    // The prompt glyph was drawn behind the letters, so the comparison is limited to the first two
    // characters.
    EXPECT_EQ(box_text().substr(0, 2), "AB");
    events.take();
    frames(1);
    EXPECT_EQ(box_text(), "") << "opcode 7 clears the box";
    EXPECT_EQ(events.take(), std::vector<std::string>({"log line"})) << "the column was not 0";
    EXPECT_EQ(frames_to_end(), 1);
}

// While a page waits, C-up and C-down step the speaker and the name plate follows; in auto mode
// the buttons do nothing.
TEST_F(ScriptMachine, CButtonsPageTheSpeakersWhileAPageWaits) {
    constexpr uint16_t pad_c_up = 0x0008, pad_c_down = 0x0004;
    constexpr uint32_t speakers = xram::speaker_record_data;
    run(xfn::init_speaker_slot);
    run(xfn::init_name_slot);
    pad(0);
    start(CareerScript(script).op(0).text("AB").op(5).op(8));
    // The text runs at normal speed without a button, so the number of frames is not fixed here.
    // The limit keeps the loop finite, and the assertion after it reports a script that did not
    // get to the page wait.
    for (int f = 0; f < 200 && runner().opcode() != 5; f++) {
        frames(1);
    }
    ASSERT_EQ(runner().opcode(), 5);
    // The frame that dispatches opcode 5 does not read the buttons yet; the wait handles them from
    // the next frame on.
    frames(1);
    struct row {
        uint16_t buttons;
        uint8_t speaker;
    };
    // The speakers form a ring in which 99 sits between 35 and 0: down from 0 gives 99, down again
    // gives 35, and up returns to 99. With neither button or both pressed the speaker stays.
    for (const row c : {row{pad_c_up, 0}, row{pad_c_up, 1}, row{pad_c_down, 0}, row{pad_c_down, 99},
                        row{pad_c_down, 35}, row{pad_c_up, 99}, row{0, 99}, row{pad_c_up | pad_c_down, 99}}) {
        pad(c.buttons);
        frames(1);
        EXPECT_EQ(u8(speakers), c.speaker) << c.buttons;
        EXPECT_EQ(u8(speakers + 6), c.speaker) << c.buttons;
    }
    ASSERT_TRUE(running());
    // From 99 a step up gives 0, so the check shows that the speaker is still moved in the frame
    // in which A ends the page.
    pad(pad_a | pad_c_up);
    frames(1);
    EXPECT_EQ(u8(speakers + 6), 0) << "C-up in the frame of A";
    pad(0);
    EXPECT_NE(frames_to_end(), -1);
    // C-up stays pressed for the whole script. The speaker was left at 0, so a single accepted
    // press would move it to 1.
    auto_mode(true);
    pad(pad_c_up);
    start(CareerScript(script).op(0).text("AB").op(5).op(8));
    EXPECT_NE(frames_to_end(), -1);
    EXPECT_EQ(u8(speakers + 6), 0) << "auto mode";
}

TEST_F(ScriptMachine, NumbersPrintTheirDigitsAndStayInsideZeroTo999) {
    // Leading zeros are left out but inner and trailing ones are printed, as 105 and 70 show.
    // Values outside the range are limited before printing, so -3 shows 0 and 1234 shows 999.
    for (const auto& [v, digits] : std::vector<std::pair<int16_t, std::string>>{
             {0, "0"}, {7, "7"}, {70, "70"}, {100, "100"}, {105, "105"}, {-3, "0"}, {1234, "999"}}) {
        SCOPED_TRACE(v);
        run(xfn::reset_script_runner);
        set_var(4, v);
        pad(pad_a);
        start(CareerScript(script).op(48).var(4).op(8));
        EXPECT_EQ(frames_to_end(), 3);
        EXPECT_EQ(box_text(), digits);
    }
}

} // namespace

namespace {

// The text-selecting opcodes: which text each starts, by its tables.
TEST_F(ScriptMachine, LookedUpTextsComeFromTheirTables) {
    constexpr uint32_t texts = 0x80340000;
    // A text has to end with the two-byte code 0xFF 0x11, or printing would run on into the next
    // one.
    const auto put_text = [&](uint32_t at, const std::string& chars) {
        put_bytes(at, chars + "\xFF\x11");
    };
    // Entry 2: A = 1, B = 3, C = 4.
    put_u16(record + 0xE4 + 4, 0x0001);
    put_u16(record + 0x12C + 4, 0x0003);
    put_u16(record + 0x174 + 4, 0x0004);
    // The name table is indexed by both values, with six words per A: A = 1 and B = 3 select the
    // word at 24 + 12 = 36.
    put_u32(us::expansion::ram::preset_images + 24 * 1 + 4 * 3, texts);
    put_text(texts, "NAME");
    put_u32(us::frontend::ram::expansion_table_words + 4 * 1, texts + 0x10);
    put_text(texts + 0x10, "TEAM");
    put_u32(us::expansion::ram::list_large_images.addr + 4 * 4, texts + 0x20);
    put_text(texts + 0x20, "CLUB");
    struct row {
        const char* what;
        CareerScript code;
        std::string shown;
    };
    std::vector<row> rows;
    rows.push_back({"65", CareerScript(script).op(65).u8(2).op(8), "NAME"});
    rows.push_back({"67", CareerScript(script).op(67).u8(2).op(8), "TEAM"});
    rows.push_back({"88", CareerScript(script).op(88).u8(2).op(8), "CLUB"});
    // Opcode 9 puts a control code into the text, which box_text returns as its two raw bytes.
    rows.push_back({"9", CareerScript(script).op(9).u8(0x21).op(8), "\xFF\x21"});
    for (uint32_t index = 0; index < 6; index++) {
        put_u32(xram::standing_texts.addr + 4 * index, texts + 0x40 + 0x10 * index);
        put_text(texts + 0x40 + 0x10 * index, std::string(1, static_cast<char>('a' + index)));
    }
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        run(xfn::reset_script_runner);
        pad(pad_a);
        start(r.code);
        EXPECT_NE(frames_to_end(), -1);
        EXPECT_EQ(box_text(), r.shown);
    }
    // The standing selects one of six texts: 0 and 1 share the first, 5 and 6 share the fifth, 7
    // goes back to the first and 9 takes the last.
    for (const auto& [standing, index] : std::vector<std::pair<uint16_t, uint32_t>>{
             {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 0}, {9, 5}}) {
        SCOPED_TRACE(standing);
        put_u16(record + 0x476, standing);
        run(xfn::reset_script_runner);
        start(CareerScript(script).op(160).op(8));
        // A is still pressed from the loop above, so the text is printed in one step and the count
        // is three.
        EXPECT_EQ(frames_to_end(), 3);
        EXPECT_EQ(box_text(), std::string(1, static_cast<char>('a' + index)));
    }
}

// B = -1 names the career's compacted second name in the hub record.
TEST_F(ScriptMachine, OpcodeSixtyFiveWithBMinusOneShowsTheSecondName) {
    // The field is a halfword, but its low byte 0xFF already counts as -1.
    put_u16(record + 0x12C + 2, 0x00FF);
    put_bytes(hub().addr() + 0x16, std::string("ZED\xFF\x11", 5));
    pad(pad_a);
    start(CareerScript(script).op(65).u8(1).op(8));
    EXPECT_EQ(frames_to_end(), 3);
    EXPECT_EQ(box_text(), "ZED");
}

// Opcodes 66 and 82 print the career's wording of a profile item's value: from set A or set B
// by item and value, or both joined by the separator into one buffer rebuilt at every call.
TEST_F(ScriptMachine, ProfileItemTextsOfOpcodesSixtySixAndEightyTwo) {
    constexpr uint32_t texts = 0x80341000, lists = 0x80342000;
    constexpr uint32_t set_a = 0x804EAF44, set_b = us::expansion::ram::name_lists;
    const auto put_text = [&](uint32_t at, const std::string& chars) { put_bytes(at, chars + "\xFF\x11"); };
    // Item n's list in each set; entry c names a text "<set><n>.<c>".
    uint32_t next_text = texts;
    const auto put_entry = [&](uint32_t set, uint32_t n, uint32_t c) {
        // The lists are 0x100 bytes apart and the two sets 0x4000 apart. The largest item and
        // value used, 30 and 22, stay inside these spaces, so no list overwrites another.
        const uint32_t list = lists + (set == set_a ? 0 : 0x4000) + 0x100 * n;
        put_u32(set + 4 * n, list);
        // Value c is found behind a leading word of the list, at 4 + 4 * c.
        put_u32(list + 4 + 4 * c, next_text);
        put_text(next_text, std::string(set == set_a ? "A" : "B") + std::to_string(n) + "." + std::to_string(c));
        // The longest text, such as "A12.21" with its end code, takes eight bytes, so 16 per text
        // is enough.
        next_text += 0x10;
    };
    const auto item = [&](uint32_t n, uint8_t c) { put_u16(record + 0xE4 + 2 * n, c); };
    for (const uint32_t n : {1u, 5u, 12u, 22u, 29u, 30u}) {
        for (const uint32_t c : {3u, 20u, 21u, 22u}) {
            put_entry(set_a, n, c);
            put_entry(set_b, n, c);
        }
    }
    put_text(0x804E892C, "-");
    // Item 0 has no list in either table here: both opcodes take its text from the hub record,
    // whatever its value.
    put_bytes(hub().addr() + 0x02, std::string("JO\xFF\x11", 4));
    struct row {
        uint8_t opcode, n, c;
        std::string shown;
    };
    // The choice of set depends on item and value: item 5 uses B at 20 but A at 21. Opcode 82
    // starts with the set it picks and appends the other, so item 12 at 20 shows B first and item
    // 5 at 22 shows A first.
    for (const row& r : std::vector<row>{{66, 0, 3, "JO"},          {82, 0, 3, "JO"},
                                         {66, 5, 21, "A5.21"},      {66, 5, 20, "B5.20"},
                                         {66, 1, 3, "A1.3"},        {66, 12, 21, "A12.21"},
                                         {66, 22, 3, "B22.3"},      {66, 29, 21, "B29.21"},
                                         {66, 30, 3, "B30.3"},      {82, 5, 22, "A5.22-B5.22"},
                                         {82, 12, 20, "B12.20-A12.20"}, {82, 22, 21, "A22.21-B22.21"}}) {
        SCOPED_TRACE(std::to_string(r.opcode) + " " + std::to_string(r.n) + " " + std::to_string(r.c));
        item(r.n, r.c);
        run(xfn::reset_script_runner);
        pad(pad_a);
        start(CareerScript(script).op(r.opcode).u8(r.n).op(8));
        EXPECT_NE(frames_to_end(), -1);
        EXPECT_EQ(box_text(), r.shown);
    }
    // Two items one after the other: the buffer holds the last one.
    item(5, 3);
    item(12, 21);
    run(xfn::reset_script_runner);
    pad(pad_a);
    // The first text is already printed when the second call rebuilds the buffer, so the box shows
    // both although they used the same memory.
    start(CareerScript(script).op(82).u8(5).op(82).u8(12).op(8));
    EXPECT_NE(frames_to_end(), -1);
    EXPECT_EQ(box_text(), "B5.3-A5.3A12.21-B12.21");
    // The returned address is the shared buffer, so a caller has to use the text before asking for
    // another one.
    EXPECT_EQ(run(xfn::text_for_opcode_82, 12), 0x8042E0F0u);
    std::string buffer;
    for (uint32_t i = 0; u8(0x8042E0F0 + i) != 0xFF; i++) {
        buffer += static_cast<char>(u8(0x8042E0F0 + i));
    }
    EXPECT_EQ(buffer, "A12.21-B12.21");
    // Past the tables' 36 items.
    EXPECT_FATAL(run(xfn::func_804142D0_ovl_519050, 36), 1, "func_804142D0_ovl_519050");
    EXPECT_FATAL(run(xfn::text_for_opcode_82, 0xFF), 1, "text_for_opcode_82");
}

TEST_F(ScriptMachine, PositionGroupTextAndTableWord) {
    // The groups are position 0, 1 to 4, 5 to 7, and 8 upwards. The last also takes values beyond
    // the eleven positions, up to 0xFFFF.
    for (const auto& [position, text] : std::vector<std::pair<uint16_t, uint32_t>>{
             {0, 0x804E8214}, {1, 0x804E8220}, {4, 0x804E8220}, {5, 0x804E822C}, {7, 0x804E822C},
             {8, 0x804E8238}, {10, 0x804E8238}, {11, 0x804E8238}, {0xFFFF, 0x804E8238}}) {
        put_u16(record + 0x36, position);
        EXPECT_EQ(run(xfn::get_position_group_text), text) << position;
    }
    put_u32(us::frontend::ram::expansion_table_words + 4 * 7, 0x80345678);
    EXPECT_EQ(run(xfn::get_text_804ee07c, 0x107), 0x80345678u) << "the index's low byte";
}

// The presentation opcodes hand their operand on to the panels' setters and records.
TEST_F(ScriptMachine, PresentationOpcodesSetTheScene) {
    events.add(xfn::set_speaker, "speaker", 1);
    events.add(xfn::set_name_speaker, "name", 1);
    events.add(xfn::set_backdrop, "backdrop", 1);
    events.add(fn::request_sound, "sound", 1);
    events.add(fn::set_rumble, "rumble", 3);
    run(xfn::init_emblem_slot);
    struct row {
        const char* what;
        CareerScript code;
        std::vector<std::string> calls;
    };
    std::vector<row> rows;
    // Opcode 64 sets two things from one operand, the speaker and the name, so both calls are
    // expected, in this order.
    rows.push_back({"64", CareerScript(script).op(64).u8(7).op(8), {"speaker(7)", "name(7)"}});
    rows.push_back({"69", CareerScript(script).op(69).u8(40).op(8), {"backdrop(40)"}});
    // The operand is a big-endian halfword: 0x1234 is logged as 4660.
    rows.push_back({"71", CareerScript(script).op(71).u16(0x1234).op(8), {"sound(4660)"}});
    // Opcodes 75 and 76 make the same call and differ in its last argument, 0 or 1.
    rows.push_back({"75", CareerScript(script).op(75).u8(9).op(8), {"rumble(0,9,0)"}});
    rows.push_back({"76", CareerScript(script).op(76).u8(9).op(8), {"rumble(0,9,1)"}});
    rows.push_back({"81 99", CareerScript(script).op(81).u8(99).op(8), {"window(99)"}});
    rows.push_back({"81 5", CareerScript(script).op(81).u8(5).op(8), {"window(1)"}});
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        run(xfn::reset_script_runner);
        // Calls logged by the reset or left from the previous row are dropped, so the comparison
        // covers this script alone.
        events.take();
        start(r.code);
        EXPECT_NE(frames_to_end(), -1);
        EXPECT_EQ(events.take(), r.calls);
    }
    // 69 waits for the next frame before the rest of the script.
    run(xfn::reset_script_runner);
    start(CareerScript(script).op(69).u8(1).op(70).u8(3).op(8));
    // The emblem byte is still 0 after the frame of opcode 69, which shows that opcode 70 did not
    // run in it.
    frames(1);
    EXPECT_EQ(u8(us::expansion::ram::emblem_slot_data), 0);
    frames(1);
    EXPECT_EQ(u8(us::expansion::ram::emblem_slot_data), 3);
    run(xfn::reset_script_runner);
    // Opcodes 73 and 77 store their operands in the hub record, 129 has no operand and sets its
    // field to 1, and 162 writes its operand to the career record.
    start(CareerScript(script).op(73).u8(5).op(77).u8(6).op(129).op(162).u8(44).op(8));
    EXPECT_NE(frames_to_end(), -1);
    EXPECT_EQ(hub().half_5c(), 5);
    EXPECT_EQ(hub().picture(), 6);
    EXPECT_EQ(hub().half_5a(), 1);
    EXPECT_EQ(u16(record + 0x47C), 44);
}

TEST_F(ScriptMachine, LaterSoundPlaysSixtyFourFramesOnAfterTheScriptEnded) {
    events.add(fn::request_sound, "sound", 1);
    events.add(fn::request_sound_9, "sound 9");
    start(CareerScript(script).op(72).u16(300).op(8));
    frames(1);
    // One sound is requested at once, and the sound of the operand comes from a separate task,
    // which must go on although the script is already over.
    EXPECT_EQ(events.take(), std::vector<std::string>({"sound 9"}));
    EXPECT_FALSE(running());
    // The waiting task runs behind the runner from the opcode's own frame on, so that frame is
    // the first of the 64.
    for (int f = 1; f <= 66; f++) {
        // The loop runs three frames past the expected one, so a sound that came late or was
        // repeated would be noticed.
        frames(1);
        const std::vector<std::string> got = events.take();
        EXPECT_EQ(got, f == 63 ? std::vector<std::string>({"sound(300)"}) : std::vector<std::string>{}) << f;
    }
}

TEST_F(ScriptMachine, WindowSpriteFollowsItsMotionUntilDone) {
    constexpr uint32_t task = 0x80705000, sprite = 0x80705100, motion = 0x80705200;
    events.add(fn::set_element_flag_300, "flag 300", 2);
    events.add(fn::clear_element_flag_300, "clear 300", 1);
    // The last argument is what the stub returns, so the opcode treats the test's memory block as
    // the new sprite task.
    events.add(fn::create_sprite_task, "sprite task", 1, task);
    events.add(fn::update_sprite, "update", 2);
    events.add(fn::get_sprite_position, "position", 2);
    events.add(fn::end_current_task, "end");
    const uint32_t element = u32(xram::text_box_0);
    start(CareerScript(script).op(74).op(8));
    EXPECT_NE(frames_to_end(), -1);
    char e[16];
    std::snprintf(e, sizeof e, "0x%08X", element);
    EXPECT_EQ(events.take(), std::vector<std::string>({"flag 300(" + std::string(e) + ",4)", "sprite task(0x804F5724)"}));
    // The opcode leaves the text box element in the new task at 0x24. The sprite's step reads it
    // back at the end, when it clears the flag set on that element.
    EXPECT_EQ(u32(task + 0x24), element);
    put_u32(sprite + 0x38, motion);
    // One below 0x0800 the motion is still running: the sprite is updated and its position copied
    // to the game state. At 0x0800 the step releases the element and ends the task without another
    // update.
    put_u32(motion + 0x1C, 0x07FF);
    run(xfn::step_window_sprite, task, sprite);
    char dest[16];
    std::snprintf(dest, sizeof dest, "0x%08X", us::game_state_addr + 0xFA4);
    EXPECT_EQ(events.take(), std::vector<std::string>({"update(0x80705100,0x80705200)",
                                                       "position(0x80705100," + std::string(dest) + ")"}));
    put_u32(motion + 0x1C, 0x0800);
    run(xfn::step_window_sprite, task, sprite);
    EXPECT_EQ(events.take(), std::vector<std::string>({"clear 300(" + std::string(e) + ")", "end"}));
}

// The attribute's level moves by the script amount, capped at 16 for attribute 0 and 99 for the
// others and never below 0: the raw value is stepped until its level (here raw / 10, and never
// moving for attribute 6) reaches the target, the distance goes to the pending change and the
// raw value is restored.
TEST_F(ScriptMachine, AttributeLevelChangesArePendingDistances) {
    support::RoutineStub level(xfn::func_804153C8_ovl_519050, [](uint8_t* rdram, recomp_context* ctx) {
        // The argument arrives in r4 and the result goes back in r2. The raw value is read from
        // memory at each call, so the stub follows the routine as it steps that value.
        const uint32_t i = static_cast<uint32_t>(ctx->r4) & 0xFF;
        const int16_t raw = static_cast<int16_t>(recomp::load_u16(rdram, us::created_player_record_addr + 0x1D0 + 2 * i));
        ctx->r2 = i == 6 ? 0 : raw / 10;
    });
    struct row {
        uint32_t i;
        int16_t cur, raw, d, pending;
    };
    // In the second row the target is 5 - 2 = 3. Going down from 55 the first raw value of level 3
    // is 39, so the distance is -16. In the fifth the target is held at 0, reached at 9, giving
    // -11. For attribute 6 the level does not move, and the search gives up at 501.
    for (const row& r : std::vector<row>{{2, 5, 50, 3, 30},    {2, 5, 55, -2, -16}, {0, 15, 150, 5, 10},
                                         {4, 98, 980, 10, 10}, {4, 2, 20, -5, -11}, {3, 99, 990, 4, 0},
                                         {6, 5, 50, 1, 501},   {12, 40, 400, 1, 10}}) {
        SCOPED_TRACE(r.i);
        put_u16(record + 0x4AE + 2 * r.i, static_cast<uint16_t>(r.cur));
        put_u16(record + 0x1D0 + 2 * r.i, static_cast<uint16_t>(r.raw));
        put_u16(record + 0x434, static_cast<uint16_t>(r.d));
        // The field gets a value no row expects, so a pending change of 0 has to be written and
        // cannot be left over.
        put_u16(record + 0x4E0 + 2 * r.i, 0x7777);
        run(xfn::adjust_attribute_level, r.i);
        EXPECT_EQ(s16(record + 0x4E0 + 2 * r.i), r.pending);
        EXPECT_EQ(s16(record + 0x1D0 + 2 * r.i), r.raw);
    }
}

// Weeks of absence: the base by the first set field in its order, one more for any set
// add-week field, halved when asked (not below 1), two or one more when the absence ends in the
// first or second week of month 7; the calendar comes back, the date code is the one N weeks on
// (as the calendar's own week step gives it: four weeks a month, the season from month 8).
TEST_F(ScriptMachine, AbsenceWeeks) {
    struct date {
        int16_t season, month, week;
    };
    // Counts n weeks on from a date with zero-based fields. The season advances on entering month
    // 8 and not at the turn of the year, so month 11 leads to month 0 of the same season.
    const auto ahead = [](date d, int n) {
        for (int k = 0; k < n; k++) {
            if (++d.week >= 4) {
                d.week = 0;
                if (++d.month >= 12) {
                    d.month = 0;
                }
                if (d.month == 8) {
                    d.season++;
                }
            }
        }
        return d;
    };
    struct row {
        std::vector<uint32_t> set;
        date today;
        // weeks is the length stored in the record, and moved_weeks is how far the date code lies
        // ahead. They differ where weeks are added for month 7 after the date was worked out, and
        // with the flag set, when the date stays at today.
        uint16_t weeks, moved_weeks;
        uint8_t flag_a;
    };
    // With field 0x2A2 the base is 1, and from month 6, week 3 the absence ends in the first week
    // of month 7, so two more are added: 3 weeks, with the date 1 week ahead. With 0x2A4 from week
    // 2 the base 3 ends in its second week, which adds one: 4.
    for (const row& r : std::vector<row>{
             {{}, {0, 3, 1}, 2, 2, 0},
             {{0x2A0, 0x290, 0x272}, {0, 3, 1}, 1, 1, 0},
             {{0x2A4}, {0, 3, 1}, 3, 3, 0},
             {{0x2A2, 0x2A4}, {0, 3, 1}, 1, 1, 0},
             {{0x2B0, 0x2AE}, {0, 3, 1}, 10, 10, 0},
             {{0x2AE}, {0, 3, 1}, 8, 8, 0},
             {{0x2AC, 0x29E}, {0, 3, 1}, 9, 9, 0},
             {{0x2AA, 0x272}, {0, 3, 1}, 3, 3, 0},
             {{0x2A2, 0x272}, {0, 3, 1}, 1, 1, 0},
             {{}, {0, 7, 3}, 2, 2, 0},
             {{0x2A2}, {0, 6, 3}, 3, 1, 0},
             {{0x2A4}, {0, 6, 2}, 4, 3, 0},
             {{}, {1, 11, 3}, 2, 2, 0},
             {{}, {0, 3, 1}, 2, 0, 1},
             {{}, {0, 7, 0}, 4, 0, 1},
         }) {
        SCOPED_TRACE(std::to_string(r.today.month) + "/" + std::to_string(r.today.week) + " " + std::to_string(r.set.size()));
        // The fields that decide the length are cleared first, so a row depends on the ones it
        // sets and not on the loaded career or the row before.
        for (uint32_t at = 0x272; at <= 0x2B0; at += 2) {
            put_u16(record + at, 0);
        }
        for (const uint32_t at : r.set) {
            put_u16(record + at, 1);
        }
        // The field starts at 5 so that the 0 expected afterwards has to come from the opcode.
        put_u16(record + 0x2E4, 5);
        put_u8(us::expansion::ram::career_flag_a.addr, r.flag_a);
        put_u16(record + 0x1BC, static_cast<uint16_t>(r.today.season));
        put_u16(record + 0x1BE, static_cast<uint16_t>(r.today.month));
        put_u16(record + 0x1C0, static_cast<uint16_t>(r.today.week));
        run(xfn::reset_script_runner);
        start(CareerScript(script).op(68).op(8));
        EXPECT_NE(frames_to_end(), -1);
        EXPECT_EQ(u16(record + 0x2E2), r.weeks);
        EXPECT_EQ(u16(record + 0x2E4), 0);
        // The routine works on the career's own calendar to find the end date, so the three fields
        // have to be back at today when the script is over.
        EXPECT_EQ(s16(record + 0x1BC), r.today.season);
        EXPECT_EQ(s16(record + 0x1BE), r.today.month);
        EXPECT_EQ(s16(record + 0x1C0), r.today.week);
        const date then = ahead(r.today, r.moved_weeks);
        // Season, month and week are counted from 1 in the code. Two weeks on from season 0, month
        // 3, week 1 is week 3 of that month, which gives 1000 + 40 + 4 = 1044; from season 1,
        // month 11, week 3 it is 2000 + 10 + 2 = 2012.
        EXPECT_EQ(s16(record + 0x422), 1000 * (then.season + 1) + 10 * (then.month + 1) + then.week + 1);
    }
}

} // namespace
