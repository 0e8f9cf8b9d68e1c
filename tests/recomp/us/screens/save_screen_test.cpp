// The save and load screens of scene group T: the save screen's first state and pak check as
// decision tables, its confirm handler as one table of state, choice and pak status, the frame
// step's clamp, the load screen's check and confirm handler, and the sprites of both screens
// per state and choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/pak_save_state.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s45 = us_test::s45;

// Bit 29 lies in the first byte of the flag word, so it does not overlap the expansion byte, which
// is the second byte of the same big-endian word.
constexpr uint32_t done_bit = 1u << 29;
constexpr uint32_t flag_word = us::game_state_addr + 0x10;
// This byte sits inside flag_word. Any 32-bit write to the word replaces it too, so a test that
// needs both must write the word first and the byte second.
constexpr uint32_t expansion_byte = us::game_state_addr + 0x11;
constexpr uint32_t marker = ram::last_memory_byte.addr;
constexpr uint32_t reset_type = 0x8000030C;
constexpr uint32_t last_status = ram::last_pak_status.addr;
constexpr uint32_t skip_first_check = ram::skip_first_pak_check.addr;
constexpr uint32_t return_flag = us::screens::ram::save_menu_return_flag.addr;
constexpr uint32_t layer_flags = us::frontend::shared::ram::screen_layer_flags.addr;
constexpr uint32_t menu_cursor = ram::pak_test_cursor.addr;
constexpr uint32_t pending = ram::pak_save_pending.addr;
constexpr uint32_t used_notes = us::pak_save_state::used_notes.addr, max_notes = us::pak_save_state::max_notes.addr;
constexpr uint32_t channel0_status_word = us::pak_save_state::channel_status.addr;

// Shared setup for both screens: the pak status, the free-byte service and the task and exit calls
// are stubbed, so a test picks the inputs through plain members and reads back the state bytes and
// the call log.
class SaveScreen : public us_test::GroupTTest {
protected:
    SaveScreen() {
        // The stub reads the member when it is called, not when it is installed, so a test changes
        // the result for the next run by assigning status. r2 is the MIPS return register.
        status_.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = status; });
        // Each routine is logged under a label with the given number of arguments, so one exit
        // call reads as "exit(0)" and a delayed spawn as "spawn(routine,delay)". The tables below
        // compare these exact strings.
        calls_.add_with_args(fn::begin_screen_exit, "exit", 1);
        calls_.add_with_args(fn::spawn_delayed_task, "spawn", 2);
        calls_.add_with_args(fn::spawn_task, "spawn now", 1);
        calls_.add_with_args(fn::pak_recheck_id, "recheck", 1);
        // The service has two results: the byte count goes through the pointer in the second
        // argument (r5), and the return value 0 reports success. Tests that need a failure replace
        // this behaviour.
        free_.does([this](uint8_t* rdram, recomp_context* ctx) {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r5), free_bytes);
            ctx->r2 = 0;
        });
    }
    // The state is a signed byte. The cast matters for the -1 row of the confirm table, which
    // would otherwise read back as 255.
    int8_t state() { return static_cast<int8_t>(u8(s45::ram::save_screen_state.addr)); }
    int8_t choice() { return static_cast<int8_t>(u8(s45::ram::save_screen_choice.addr)); }
    void set(int8_t s, int8_t c) {
        put_u8(s45::ram::save_screen_state.addr, static_cast<uint8_t>(s));
        put_u8(s45::ram::save_screen_choice.addr, static_cast<uint8_t>(c));
    }
    // Writes the whole flag word, so every other bit, the expansion byte included, becomes 0.
    void done(bool d) { put_u32(flag_word, d ? done_bit : 0); }

    uint32_t status = 0;
    // Less than the 0x7900 bytes a save needs, on purpose or not, still lets the check ask for a
    // note: the comparison belongs to the confirm handler, not to the check.
    uint32_t free_bytes = 0x2000;
    support::RoutineStub status_{fn::check_save_pak};
    support::RoutineStub free_{fn::pak_free_bytes};
    support::CallLog calls_;
};

// With expansion 1, a marker other than 201 gives state 14 and is set to 201. Once it is 201, the
// reset type, the done bit and the last status decide: reset 5 with done and last status 3 gives
// 0, while last status 2 gives 15. With expansion 0 the marker is left as found, so 17 stays 17,
// and these rows give 0 or 15 only.
TEST_F(SaveScreen, FirstStateTable) {
    struct Case {
        uint8_t expansion, marker;
        uint32_t reset;
        bool done;
        uint8_t last;
        int8_t state;
        uint8_t marker_after;
    };
    const Case cases[] = {
        {1, 0, 0, false, 0, 14, 201},   {1, 0, 3, true, 0, 14, 201},    {1, 201, 0, false, 0, 14, 201},
        {1, 201, 0, true, 0, 0, 201},   {1, 201, 0, true, 7, 15, 201},  {1, 201, 0, true, 2, 15, 201},
        {1, 201, 5, false, 0, 15, 201}, {1, 201, 5, true, 3, 0, 201},   {1, 201, 5, true, 2, 15, 201},
        {0, 0, 0, false, 0, 15, 0},     {0, 17, 0, true, 1, 0, 17},     {0, 0, 0, true, 7, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expansion " << int(c.expansion) << " marker " << int(c.marker) << " reset "
                                        << c.reset << " done " << c.done << " last " << int(c.last));
        // Must come before the expansion byte is written, because this store clears it.
        done(c.done);
        put_u8(expansion_byte, c.expansion);
        put_u8(marker, c.marker);
        put_u32(reset_type, c.reset);
        put_u8(last_status, c.last);
        // Starts at 0 so that the 1 expected afterwards for expansion 1 can only come from the
        // routine.
        put_u8(skip_first_check, 0);
        set(7, 1);
        // Nonzero start values for the state, the choice and the cursor make the expected zeros
        // proof of a write.
        put_u16(menu_cursor, 3);
        run(s45::fn::init_save_screen_state);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(u8(marker), c.marker_after);
        EXPECT_EQ(u8(skip_first_check), c.expansion == 1 ? 1 : 0);
        EXPECT_EQ(choice(), 0);
        EXPECT_EQ(u16(menu_cursor), 0);
        EXPECT_EQ(u8(layer_flags), 5);
    }
}

// The check's table by the done bit, the state it finds and the status: a number is the new
// state, u leaves it, A asks to create the note (state 4 with the free bytes), L leaves the
// screen.
TEST_F(SaveScreen, PakCheckTable) {
    // Column order of the outcome strings below: outcome[i] belongs to statuses[i]. The last entry
    // is a value far above the small codes, to show how the check treats a status it has no own
    // case for.
    const uint32_t statuses[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x8003};
    struct Row {
        bool done;
        int8_t state;
        const char* outcome[10];
    };
    // Reading example: done clear, state 2, status 2 is the third column of the fifth row, "15".
    // The same status with done set gives state 3, so the done bit alone changes the answer.
    const Row rows[] = {
        {true, 15, {"0", "0", "3", "0", "0", "0", "9", "9", "0", "0"}},
        {true, 4, {"u", "u", "3", "u", "u", "u", "9", "9", "u", "u"}},
        {true, 2, {"0", "A", "3", "0", "A", "0", "9", "9", "u", "u"}},
        {false, 15, {"L", "0", "3", "L", "0", "L", "9", "9", "0", "0"}},
        {false, 2, {"L", "A", "15", "L", "u", "L", "9", "15", "u", "u"}},
        {false, 4, {"L", "A", "15", "L", "u", "L", "9", "15", "u", "u"}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < 10; i++) {
            const std::string outcome = row.outcome[i];
            SCOPED_TRACE(testing::Message() << "done " << row.done << " state " << int(row.state) << " status "
                                            << statuses[i]);
            status = statuses[i];
            done(row.done);
            set(row.state, 0);
            // 0xEEEE marks both words as untouched. Only outcome A may replace them, and the last
            // line of the loop checks the free-byte word for the numeric and "u" outcomes.
            put_u32(s45::ram::pak_free_bytes.addr, 0xEEEE);
            put_u32(s45::ram::pak_needed_bytes.addr, 0xEEEE);
            // The layer flags and the pending byte start nonzero because leaving must clear both,
            // and the other outcomes must keep the pending byte.
            put_u8(layer_flags, 5);
            put_u8(pending, 1);
            // The check clears the note choices whatever the outcome, so this is asserted before
            // the outcomes split.
            put_u16(us::pak_save_state::note_choices.addr, 9);
            // Empties the log, so the comparison after the run sees this row's calls alone.
            calls_.take();
            run(s45::fn::func_802B6A14_ovl_484420);
            EXPECT_EQ(u16(us::pak_save_state::note_choices.addr), 0);
            // Leaving occurs only in rows where done is clear. It sets the done bit, drops the
            // pending save and hides the layers, but leaves the state byte as it was.
            if (outcome == "L") {
                EXPECT_EQ(calls_.take(), std::vector<std::string>{"exit(0)"});
                EXPECT_EQ(u32(flag_word) & done_bit, done_bit);
                EXPECT_EQ(u8(pending), 0);
                EXPECT_EQ(u8(layer_flags), 0);
                EXPECT_EQ(state(), row.state);
                continue;
            }
            EXPECT_EQ(calls_.take(), std::vector<std::string>{});
            EXPECT_EQ(u8(pending), 1);
            // Asking for a note stores the two numbers the confirm handler later compares: the
            // free bytes from the service, here 0x2000, and the fixed need of 0x7900. The check
            // itself moves to state 4 even though 0x2000 is too small.
            if (outcome == "A") {
                EXPECT_EQ(state(), 4);
                EXPECT_EQ(u32(s45::ram::pak_free_bytes.addr), free_bytes);
                EXPECT_EQ(u32(s45::ram::pak_needed_bytes.addr), 0x7900u);
                continue;
            }
            // Only numeric strings reach stoi, since "L" and "A" have already continued and "u" is
            // handled by the condition.
            EXPECT_EQ(state(), outcome == "u" ? row.state : std::stoi(outcome));
            EXPECT_EQ(u32(s45::ram::pak_free_bytes.addr), 0xEEEEu);
        }
    }
    // A leave after a store handed over by the save menu reports code 2.
    put_u8(return_flag, 1);
    // Status 0 with done clear in state 2 is an "L" row of the table above, so the return flag is
    // the one input that turns exit(0) into exit(2).
    status = 0;
    done(false);
    set(2, 0);
    run(s45::fn::func_802B6A14_ovl_484420);
    EXPECT_EQ(calls_.take(), std::vector<std::string>{"exit(2)"});
}

// The stub fills in a count and still reports failure 4, which proves that the return value is
// tested and the count is dropped. The failure code is kept in the status word of channel 0, and
// the next success sets it back to 0.
TEST_F(SaveScreen, FreeBytesOfAFailingServiceAreZero) {
    free_.does([](uint8_t* rdram, recomp_context* ctx) {
        recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r5), 0x1234);
        ctx->r2 = 4;
    });
    EXPECT_EQ(run<int32_t>(s45::fn::read_pak_free_bytes, 0), 0);
    EXPECT_EQ(u32(channel0_status_word), 4u);
    // 0x17900 does not fit in 16 bits: the result keeps 0x7900, and the upper part is lost.
    free_.does([](uint8_t* rdram, recomp_context* ctx) {
        recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r5), 0x17900);
        ctx->r2 = 0;
    });
    EXPECT_EQ(run<int32_t>(s45::fn::read_pak_free_bytes, 0), 0x7900) << "the low 16 bits";
    EXPECT_EQ(u32(channel0_status_word), 0u);
}

// The pak check is replaced by a log entry here, so every state in the after column is set by the
// confirm handler itself. That is why rows with a "check" call often keep their state.
TEST_F(SaveScreen, ConfirmTable) {
    struct Case {
        int8_t state, choice;
        uint32_t status;
        bool done;
        int8_t state_after, choice_after;
        std::vector<std::string> calls;
        std::vector<uint32_t> sounds;
        // Defaults describe a pak with exactly enough room and free notes, so a row names these
        // only when it tests them.
        uint8_t last = 0;
        uint32_t free = 0x7900, used = 3;
    };
    // The log prints arguments as signed decimals. A routine address of 0x802B6BC8 is negative as
    // an int32_t, so the expected text needs the same conversion.
    const std::string store = "spawn(" + std::to_string(int32_t(s45::fn::func_802B6BC8_ovl_484420.addr.vram)) + ",2)";
    const std::string create = "spawn(" + std::to_string(int32_t(s45::fn::create_pak_file_then_store.addr.vram)) + ",1)";
    const std::vector<std::string> none, check{"check"}, leave{"exit(0)"}, leave1{"exit(1)"};
    // State 4 shows the limits. Free 0x78FF is one byte short of 0x7900 and gives 6; free 0x7900
    // is enough, and then 15 used notes of 16 give 5 and the create task, while 16 of 16 give 8.
    // State 14 decides by the last status: 0 and 3 leave, 2 runs the check.
    const Case cases[] = {
        {0, 1, 0, true, 13, 1, none, {256}},
        {0, 0, 0, true, 1, 0, {store}, {256}},
        {0, 0, 3, true, 1, 0, {store}, {256}},
        {0, 0, 1, true, 0, 0, check, {337}},
        {0, 0, 8, true, 0, 0, check, {337}},
        {0, 0, 1, false, 4, 0, check, {337}}, // the prompt becomes the note question
        {1, 0, 0, true, 1, 0, none, {}},
        {5, 0, 0, true, 5, 0, none, {}},
        {7, 0, 0, true, 7, 0, none, {}},
        {16, 0, 0, true, 16, 0, none, {}},
        {-1, 0, 0, true, -1, 0, none, {}},
        {2, 0, 0, true, 2, 0, leave, {256}},
        {3, 1, 0, true, 3, 1, leave, {256}},
        {3, 0, 0, true, 15, 0, none, {256}},
        {4, 1, 0, false, 13, 1, none, {256}},
        {4, 0, 0, false, 6, 0, check, {256}, 0, 0x78FF},
        {4, 0, 0, false, 5, 0, {"check", create}, {256}, 0, 0x7900, 15},
        {4, 0, 0, false, 8, 0, check, {256}, 0, 0x7900, 16},
        {6, 1, 0, true, 6, 1, leave, {256}},
        {6, 0, 0, true, 6, 0, check, {256}},
        {8, 1, 0, true, 8, 1, leave, {256}},
        {8, 0, 0, true, 8, 0, check, {256}},
        {9, 0, 0, true, 10, 1, none, {256}},
        {9, 1, 0, true, 12, 1, none, {256}},
        {9, 2, 0, true, 13, 1, none, {256}},
        {10, 1, 0, true, 9, 0, none, {256}},
        {10, 0, 0, true, 11, 1, none, {256}},
        {11, 1, 0, true, 9, 0, none, {256}},
        {11, 0, 6, true, 11, 0, {"recheck(0)", "exit(1)"}, {256}},
        {11, 0, 7, false, 11, 0, leave1, {256}},
        {12, 1, 0, true, 9, 1, none, {256}},
        {12, 0, 0, false, 12, 0, leave1, {256}},
        {13, 0, 0, true, 13, 0, leave, {256}},
        {13, 1, 0, true, 13, 1, check, {256}},
        {14, 0, 0, true, 14, 0, leave, {256}, 0},
        {14, 0, 0, true, 14, 0, leave, {256}, 3},
        {14, 0, 0, true, 14, 0, check, {256}, 2},
        {15, 0, 0, true, 15, 0, check, {256}},
    };
    // Added in this test and not in the fixture, because the pak check table has to run the real
    // routine.
    calls_.add(s45::fn::func_802B6A14_ovl_484420, "check");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " choice " << int(c.choice) << " status "
                                        << c.status << " done " << c.done);
        set(c.state, c.choice);
        status = c.status;
        done(c.done);
        put_u8(last_status, c.last);
        put_u8(return_flag, 0);
        // The check that normally fills these two words is stubbed, so the test supplies them.
        put_u32(s45::ram::pak_free_bytes.addr, c.free);
        put_u32(s45::ram::pak_needed_bytes.addr, 0x7900);
        put_u32(used_notes, c.used);
        put_u32(max_notes, 16);
        // Built anew for each case, so the list of sound ids starts empty and holds this run's
        // requests only.
        support::SoundRequestLog sounds(fn::request_sound);
        calls_.take();
        run(s45::fn::func_802B7020_ovl_484420, 0u, 0u);
        EXPECT_EQ(state(), c.state_after);
        EXPECT_EQ(choice(), c.choice_after);
        EXPECT_EQ(calls_.take(), c.calls);
        EXPECT_EQ(sounds.ids(), c.sounds);
    }
}

// State 4's confirm stops silently when its check moved the screen on.
TEST_F(SaveScreen, TheNoteQuestionStopsWhenItsCheckMovedOn) {
    // The stub moves the state from 4 to 9 while the handler is in the middle of its work. The
    // handler has to read the state again after the check; going on with the old one would play a
    // sound, and could spawn the create task or overwrite state 9.
    support::RoutineStub check(s45::fn::func_802B6A14_ovl_484420, [this](uint8_t*, recomp_context*) { set(9, 0); });
    set(4, 0);
    support::SoundRequestLog sounds(fn::request_sound);
    run(s45::fn::func_802B7020_ovl_484420, 0u, 0u);
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{});
    EXPECT_EQ(check.call_count(), 1u);
    EXPECT_EQ(calls_.take(), std::vector<std::string>{});
}

// The handlers move the choice without bounds; the frame step clamps it and sounds 257 only on a
// change. The table binds A, B and the D-pad as the game data does.
TEST_F(SaveScreen, FrameStepClampsTheChoice) {
    // The record holds a pointer to the buttons, so it is aimed at the halfword that the loop
    // writes for each case.
    put_u32(ram::setup_repeat_record.addr, ram::pressed_buttons);
    // The order is the table's slot order: confirm, a null handler for B, up, down, left, right
    // and a last null handler. Swapping entries would bind a button to another routine.
    const us::routine_id* handlers[] = {&s45::fn::func_802B7020_ovl_484420, &s45::fn::save_screen_null_handler_1,
                                        &s45::fn::save_screen_choice_up,    &s45::fn::save_screen_choice_down,
                                        &s45::fn::save_screen_choice_left,  &s45::fn::save_screen_choice_right,
                                        &s45::fn::save_screen_null_handler_2};
    for (uint32_t k = 0; k < 7; k++) {
        // The table holds 32-bit guest addresses, hence the step of 4 bytes and the vram value
        // rather than a host pointer.
        put_u32(s45::ram::save_screen_handlers.addr + 4 * k, handlers[k]->addr.vram);
    }
    support::RoutineStub scroll(us::frontend::shared::fn::scroll_screen_layers_3_4);
    struct Case {
        int8_t state, choice;
        uint16_t pad;
        int8_t after;
        bool sound;
    };
    // State 0 with choice 1 and down goes to 2 and is clamped back to 1, so nothing changed and no
    // sound is due. State 9 allows up to 2. State 3 answers to right but not to down, and state 0
    // the other way round; state 1 has no choice and stays at 0.
    const Case cases[] = {
        {0, 0, us_test::pad_down, 1, true},  {0, 1, us_test::pad_down, 1, false}, {0, 0, us_test::pad_up, 0, false},
        {9, 1, us_test::pad_down, 2, true},  {9, 2, us_test::pad_down, 2, false}, {3, 0, us_test::pad_right, 1, true},
        {3, 0, us_test::pad_down, 0, false}, {0, 0, us_test::pad_right, 0, false}, {6, 1, us_test::pad_left, 0, true},
        {8, 1, us_test::pad_right, 1, false}, {13, 1, us_test::pad_up, 0, true},   {1, 0, us_test::pad_down, 0, false},
        {14, 0, us_test::pad_b, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " choice " << int(c.choice) << " pad " << c.pad);
        set(c.state, c.choice);
        put_u16(ram::pressed_buttons, c.pad);
        support::SoundRequestLog sounds(fn::request_sound);
        run(s45::fn::run_save_screen_frame, 0u, 0u);
        EXPECT_EQ(choice(), c.after);
        EXPECT_EQ(sounds.ids(), c.sound ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
    }
    // The layers scroll once in every frame, also when no choice moved.
    EXPECT_EQ(scroll.call_count(), std::size(cases));
    // A handler word that names no routine ends through the lookup.
    put_u32(s45::ram::save_screen_handlers.addr + 4 * 6, 0x80000000);
    // With no button pressed, the bad word in the last slot is still looked up, so that slot runs
    // without input. The error names the address found in the table.
    put_u16(ram::pressed_buttons, 0);
    EXPECT_FATAL(run(s45::fn::run_save_screen_frame, 0u, 0u), 1, "Failed to find function at 0x80000000");
}

// Reuses the status, call log and exit stubs of the save screen, but has its own state and choice
// bytes, so set() and lset() do not affect each other.
class LoadScreen : public SaveScreen {
protected:
    int8_t lstate() { return static_cast<int8_t>(u8(s45::ram::load_screen_state.addr)); }
    int8_t lchoice() { return static_cast<int8_t>(u8(s45::ram::load_screen_choice.addr)); }
    void lset(int8_t s, int8_t c) {
        put_u8(s45::ram::load_screen_state.addr, static_cast<uint8_t>(s));
        put_u8(s45::ram::load_screen_choice.addr, static_cast<uint8_t>(c));
    }
};

// The arrays run in parallel: status 7 gives state 5, and status 6 gives state 6, the one with
// three choices. Several statuses share a state, such as 1 and 4, which both give 4.
TEST_F(LoadScreen, PakCheckSetsTheStateByStatus) {
    const uint32_t statuses[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x8000};
    const int8_t expected[] = {0, 4, 3, 0, 4, 0, 6, 5, 9, 9};
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(testing::Message() << "status " << statuses[i]);
        status = statuses[i];
        lset(9, 0);
        run(s45::fn::func_802B7C7C_ovl_484420);
        EXPECT_EQ(lstate(), expected[i]);
    }
}

// The real status mapping is not simply reused on confirm. Status 1 maps to state 4 in the check
// but starts loading here, and status 8 maps to 9 there but leaves state 0 in place with sound
// 337.
TEST_F(LoadScreen, ConfirmTable) {
    struct Case {
        int8_t state, choice;
        uint32_t status;
        int8_t state_after, choice_after;
        std::vector<std::string> calls;
        std::vector<uint32_t> sounds;
        // Only leaving from states 2 and 5 clears the layer flags; the exits from states 0, 8, 9
        // and 10 keep them at 5.
        uint8_t layers_after = 5;
    };
    // The read uses the immediate spawn, with no delay argument, and the load uses the delayed one
    // with 60. The order in the expected list is also the order of the calls.
    const std::string read = "spawn now(" + std::to_string(int32_t(s45::fn::read_pak_file_for_load.addr.vram)) + ")";
    const std::string load = "spawn(" + std::to_string(int32_t(s45::fn::load_save_items_from_slot.addr.vram)) + ",60)";
    const std::vector<std::string> none;
    const Case cases[] = {
        {0, 1, 0, 0, 1, {"exit(0)"}, {256}},
        {0, 0, 0, 1, 0, {read, load}, {256}},
        {0, 0, 1, 1, 0, {read, load}, {256}}, // status 1 still loads
        {0, 0, 3, 1, 0, {read, load}, {256}},
        {0, 0, 2, 3, 0, none, {337}},
        {0, 0, 4, 4, 0, none, {337}},
        {0, 0, 6, 6, 0, none, {337}},
        {0, 0, 8, 0, 0, none, {337}},
        {1, 0, 0, 1, 0, none, {}},
        {2, 0, 0, 2, 0, {"exit(0)"}, {256}, 0},
        {5, 1, 0, 5, 1, {"exit(0)"}, {256}, 0},
        {6, 0, 0, 7, 1, none, {256}},
        {6, 1, 0, 9, 1, none, {256}},
        {6, 2, 0, 10, 1, none, {256}},
        {7, 1, 0, 6, 0, none, {256}},
        {7, 0, 0, 8, 1, none, {256}},
        {8, 1, 0, 6, 0, none, {256}},
        {8, 0, 6, 8, 0, {"recheck(0)", "exit(1)"}, {256}},
        {8, 0, 0, 8, 0, {"exit(1)"}, {256}},
        {9, 0, 0, 9, 0, {"exit(1)"}, {256}},
        {9, 1, 0, 6, 1, none, {256}},
        {10, 0, 0, 10, 0, {"exit(0)"}, {256}},
        {10, 1, 0, 6, 2, none, {256}},
        {11, 0, 0, 11, 0, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " choice " << int(c.choice) << " status " << c.status);
        lset(c.state, c.choice);
        status = c.status;
        // Set again for each case, since some rows clear it.
        put_u8(layer_flags, 5);
        support::SoundRequestLog sounds(fn::request_sound);
        calls_.take();
        run(s45::fn::func_802B78E4_ovl_484420, 0u, 0u);
        EXPECT_EQ(lstate(), c.state_after);
        EXPECT_EQ(lchoice(), c.choice_after);
        EXPECT_EQ(calls_.take(), c.calls);
        EXPECT_EQ(sounds.ids(), c.sounds);
        EXPECT_EQ(u8(layer_flags), c.layers_after);
    }
}

// The loading steps: the read first, then 60 frames later every item and the loaded state.
TEST_F(LoadScreen, LoadingStepsReadThenLoad) {
    // One log takes the calls of both steps, so the final comparison also proves their order
    // across the two runs. Each step ends its own task, hence the two "end" entries.
    support::CallLog log;
    log.add_with_args(fn::load_save_file_from_pak, "read", 1);
    log.add_with_args(s45::fn::load_null_hook, "hook", 1);
    log.add_with_args(fn::load_all_save_items, "load", 1);
    log.add(fn::end_current_task, "end");
    lset(1, 0);
    put_u16(us::pak_save_state::note_choices.addr, 5);
    run(s45::fn::read_pak_file_for_load, 0u, 0u);
    EXPECT_EQ(u16(us::pak_save_state::note_choices.addr), 0);
    // The read alone does not finish the loading: the state stays 1 until the items are loaded,
    // and then becomes 2.
    EXPECT_EQ(lstate(), 1);
    run(s45::fn::load_save_items_from_slot, 0u, 0u);
    EXPECT_EQ(lstate(), 2);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"read(0)", "hook(0)", "end", "load(0)", "end"}));
}

// Sprites: a sprite task with its element, the tables filled with values that tell entries
// apart, and every step run per state and choice.
class PakScreenSprites : public us_test::GroupTTest {
protected:
    // Fixed guest addresses for the fake objects, 0x100 bytes apart, so that the fields written by
    // the sprite steps do not run into the next object.
    static constexpr uint32_t task = 0x80380000, element = 0x80380100, sprite = 0x80380200, motion = 0x80380300;
    static constexpr uint32_t words = 0x80381000;
    PakScreenSprites() {
        // These links are what the steps follow: from the task to its element, and from the sprite
        // through its motion record back to the task.
        put_u32(task + 0x5C, element);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        // The frame images are read from single words, so the image value is stored directly,
        // without the extra pointer that the message and mark tables have.
        put_u32(s45::ram::two_row_frame_image_word, 0x803B0000);
        put_u32(s45::ram::two_column_frame_image_word, 0x803B1000);
        put_u32(s45::ram::three_way_frame_image_word, 0x803B2000);
        // Base 0 for the save tables and 0x400 for the load tables keep the pointed-to words apart
        // and make the images differ, so a step that reads the other screen's table fails the
        // test.
        fill<16>(s45::ram::save_message_image_words.addr, s45::ram::save_message_x.addr, s45::ram::save_message_y.addr,
                 s45::ram::save_choice_mark_image_words.addr, s45::ram::save_choice_cursor_x.addr, 0);
        fill<11>(s45::ram::load_message_image_words.addr, s45::ram::load_message_x.addr, s45::ram::load_message_y.addr,
                 s45::ram::load_choice_mark_image_words.addr, s45::ram::load_choice_cursor_x.addr, 0x400);
    }
    // Message s: image 0x80390000 + 16 s (+ base), x 10 + s, y 100 + s; mark c: image
    // 0x803A0000 + c (+ base), cursor x 50 + 20 c.
    template <uint32_t States>
    void fill(uint32_t images, uint32_t xs, uint32_t ys, uint32_t marks, uint32_t cursor_xs, uint32_t base) {
        // The table entry points to a word, and that word holds the image. For state 3 with base
        // 0, entry 3 points to words + 12, which holds 0x80390030, with x 13 and y 103.
        for (uint32_t s = 0; s < States; s++) {
            put_u32(images + 4 * s, words + base + 4 * s);
            put_u32(words + base + 4 * s, 0x80390000 + base + 16 * s);
            put_u8(xs + s, static_cast<uint8_t>(10 + s));
            put_u8(ys + s, static_cast<uint8_t>(100 + s));
        }
        // The mark words start 0x100 past the message words, beyond the last of the 16 states
        // (offset 0x3C). Choice 2 gets image 0x803A0002 and cursor x 90.
        for (uint32_t c = 0; c < 3; c++) {
            put_u32(marks + 4 * c, words + base + 0x100 + 4 * c);
            put_u32(words + base + 0x100 + 4 * c, 0x803A0000 + base + c);
            put_u8(cursor_xs + c, static_cast<uint8_t>(50 + 20 * c));
        }
    }
    // Runs a step with the element and the sprite reset; gives the element's shown byte.
    uint8_t step(const us::routine_id& id) {
        // The 40 bytes cover the shown byte, the position and the image, so a field the step did
        // not write reads as 0xEE bytes. This is how the tests tell "hidden and not filled" from
        // "hidden but filled".
        fill_rdram(element, 0xEE, 40);
        put_u8(sprite + 4, 0xEE);
        put_u32(sprite + 0x20, 0);
        put_u32(sprite + 0x24, 0);
        run(id, task, sprite);
        return u8(element + 4);
    }
    uint32_t image() { return u32(element + 0x14); }
    int16_t ex() { return static_cast<int16_t>(u16(element + 0x0E)); }
    int16_t ey() { return static_cast<int16_t>(u16(element + 0x10)); }
    uint8_t shown() { return u8(sprite + 4); }
    // The position is a 32-bit word, and its upper half is the whole-pixel value compared here;
    // step() clears the full word first.
    int16_t sx() { return static_cast<int16_t>(u16(sprite + 0x20)); }
    int16_t sy() { return static_cast<int16_t>(u16(sprite + 0x24)); }

    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub group_entry_{fn::set_sprite_by_group_entry};
};

TEST_F(PakScreenSprites, SaveScreenFollowsStateAndChoice) {
    for (int8_t s = 0; s <= 15; s++) {
        // State 9 is the one with three choices, so it alone is also run with choice 2.
        for (int8_t c = 0; c <= (s == 9 ? 2 : 1); c++) {
            SCOPED_TRACE(testing::Message() << "state " << int(s) << " choice " << int(c));
            put_u8(s45::ram::save_screen_state.addr, static_cast<uint8_t>(s));
            put_u8(s45::ram::save_screen_choice.addr, static_cast<uint8_t>(c));
            // The two message steps divide the states between them: the first shows the message
            // outside 9 to 13, the second inside that range, so one message is visible at a time.
            const bool three_way = s == 9, asks = s >= 9 && s <= 13;
            if (step(s45::fn::save_screen_sprite_message) != 0) {
                EXPECT_EQ(image(), 0x80390000u + 16 * s);
                EXPECT_EQ(ex(), 10 + s);
                EXPECT_EQ(ey(), 100 + s);
                EXPECT_FALSE(asks);
            } else {
                EXPECT_TRUE(asks);
                EXPECT_EQ(image(), 0xEEEEEEEEu) << "not filled";
            }
            EXPECT_EQ(u8(element + 4), asks ? 0 : 2);
            // This step reports through the sprite's shown byte, not the element's, while the
            // image still goes into the element.
            step(s45::fn::save_screen_sprite_message_b);
            EXPECT_EQ(shown(), asks ? 1 : 0);
            if (asks) {
                EXPECT_EQ(image(), 0x80390000u + 16 * s);
            }
            EXPECT_EQ(step(s45::fn::save_screen_sprite_state9), three_way ? 2 : 0);
            EXPECT_EQ(image(), three_way ? 0x803B2000u : 0xEEEEEEEEu);
            if (three_way) {
                EXPECT_EQ(ex(), 77);
                EXPECT_EQ(ey(), 132);
            }
            // Rows are the states whose choices lie one above the other, columns those with
            // choices side by side. This agrees with the frame step, where state 0 reacts to up
            // and down and states 3, 6 and 8 to left and right.
            const bool rows = s == 0 || s == 4 || (s >= 10 && s <= 13), columns = s == 3 || s == 6 || s == 8;
            EXPECT_EQ(step(s45::fn::save_screen_sprite_frame), rows ? 1 : 0);
            // Both frame steps fill in their image even when the frame is hidden, so the expected
            // value does not depend on the state.
            EXPECT_EQ(image(), 0x803B0000u);
            EXPECT_EQ(step(s45::fn::save_screen_sprite_frame_b), columns ? 1 : 0);
            EXPECT_EQ(image(), 0x803B1000u);
            step(s45::fn::save_screen_sprite_choice_mark);
            EXPECT_EQ(shown(), three_way ? 1 : 0);
            EXPECT_EQ(image(), three_way ? 0x803A0000u + c : 0xEEEEEEEEu);
            step(s45::fn::save_screen_sprite_choice_cursor);
            EXPECT_EQ(shown(), three_way ? 1 : 0);
            EXPECT_EQ(sx(), three_way ? 50 + 20 * c : 0);
            EXPECT_EQ(sy(), three_way ? 135 : 0);
            // This step and the next look only at whether the choice is nonzero, not at the state,
            // so they are checked without a state condition.
            step(s45::fn::save_screen_sprite_choice_x);
            EXPECT_EQ(sx(), c != 0 ? 178 : 113);
            EXPECT_EQ(sy(), 131);
            step(s45::fn::save_screen_sprite_choice_cursor_b);
            EXPECT_EQ(sx(), 84);
            EXPECT_EQ(sy(), c != 0 ? 152 : 140);
            step(s45::fn::save_screen_sprite_button_a);
            step(s45::fn::save_screen_sprite_button_b);
            // Guards the index below: with fewer than two recorded calls, size() - 2 would wrap
            // around. The list grows over the whole loop, so the two latest calls are taken from
            // its end, button A before button B.
            ASSERT_GE(group_entry_.call_count(), 2u);
            const auto& calls = group_entry_.calls();
            EXPECT_EQ(calls[calls.size() - 2].arg(1), 76u);
            EXPECT_EQ(calls[calls.size() - 2].arg(2), columns ? 69u : 18u);
            EXPECT_EQ(calls.back().arg(2), columns ? 68u : 17u);
        }
    }
    // The element goes in as the second argument here, unlike in step(), which passes the task and
    // the sprite.
    put_u8(element + 4, 2);
    run(s45::fn::hide_element, 0u, element);
    EXPECT_EQ(u8(element + 4), 0);
    // State 16 is the first value past the 16 filled entries. The step must stop with an error
    // that names it instead of reading beyond the table.
    put_u8(s45::ram::save_screen_state.addr, 16);
    EXPECT_FATAL(step(s45::fn::save_screen_sprite_message), 1, "save_screen_sprite_message");
}

TEST_F(PakScreenSprites, LoadScreenFollowsStateAndChoice) {
    for (int8_t s = 0; s <= 10; s++) {
        for (int8_t c = 0; c <= (s == 6 ? 2 : 1); c++) {
            SCOPED_TRACE(testing::Message() << "state " << int(s) << " choice " << int(c));
            put_u8(s45::ram::load_screen_state.addr, static_cast<uint8_t>(s));
            put_u8(s45::ram::load_screen_choice.addr, static_cast<uint8_t>(c));
            // The load screen splits its messages at one point: states 0 to 5 use the element's
            // step and 6 to 10 the sprite's. State 6 plays the part that state 9 has on the save
            // screen.
            const bool three_way = s == 6, plain = s <= 5;
            EXPECT_EQ(step(s45::fn::load_screen_sprite_message), plain ? 2 : 0);
            // The offset 0x400 proves that the load table was read: state 2 expects 0x80390420,
            // where the save table would give 0x80390020.
            EXPECT_EQ(image(), plain ? 0x80390400u + 16 * s : 0xEEEEEEEEu);
            step(s45::fn::load_screen_sprite_message_b);
            EXPECT_EQ(shown(), plain ? 0 : 1);
            EXPECT_EQ(image(), plain ? 0xEEEEEEEEu : 0x80390400u + 16 * s);
            if (!plain) {
                EXPECT_EQ(ex(), 10 + s);
                EXPECT_EQ(ey(), 100 + s);
            }
            EXPECT_EQ(step(s45::fn::load_screen_sprite_state6), three_way ? 2 : 0);
            // The row frame belongs to state 0 and to states 7 to 10. State 6 shows the three-way
            // frame instead, and states 1 to 5 show neither.
            EXPECT_EQ(step(s45::fn::load_screen_sprite_frame), s == 0 || s >= 7 ? 1 : 0);
            step(s45::fn::load_screen_sprite_choice_mark);
            EXPECT_EQ(shown(), three_way ? 1 : 0);
            EXPECT_EQ(image(), three_way ? 0x803A0400u + c : 0xEEEEEEEEu);
            step(s45::fn::load_screen_sprite_choice_cursor);
            // A hidden cursor is not moved, so x keeps the 0 from the reset; in state 6, choice 1
            // gives 50 + 20 = 70.
            EXPECT_EQ(sx(), three_way ? 50 + 20 * c : 0);
            step(s45::fn::load_screen_sprite_choice_x);
            EXPECT_EQ(sx(), c != 0 ? 178 : 113);
        }
    }
}

} // namespace
