// The controller-pak test screen: set-up order, the per-frame step through the game's handler
// table with the cursor held in 0-5, the actions on A, and the block wipe through the pak hooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {
namespace {

// repeat_word holds a pointer, not buttons: the tests store in it the address of the halfword that
// the step passes to the menu reader.
constexpr uint32_t cursor = us::gfx2d::ram::pak_test_cursor.addr, handlers = us::gfx2d::ram::pak_test_handlers.addr,
                   repeat_word = us::ram::setup_repeat_record.addr;
constexpr uint32_t pressed0 = 0x8013DF38;
constexpr uint32_t task = 0x80470000, object = 0x80470100;

// Neighbouring routines are replaced by recorders that append to shared lists, so one comparison
// checks both which calls were made and their order. Calls land in events, text slots with their
// positions in texts.
class PakTestScreen : public GameTest {
protected:
    // Replaces a neighbour with a recorder that logs "name(a0)" (or "name" with no argument).
    void record(recomp::fn_addr routine, const std::string& name, bool with_arg = true) {
        stubs.push_back(
            std::make_unique<support::RoutineStub>(routine, [this, name, with_arg](uint8_t*, recomp_context* ctx) {
                // Register r4 carries the first argument. It is logged as a signed decimal, so
                // addresses appear negative: -2147207244 stands for 0x800437B4.
                events.push_back(with_arg ? name + "(" + std::to_string(static_cast<int32_t>(ctx->r4)) + ")" : name);
            }));
    }
    // Text slots as "slot:text@x,y".
    void record_text_slots() {
        stubs.push_back(std::make_unique<support::RoutineStub>(fn::set_text_slot, [this](uint8_t*, recomp_context* c) {
            char line[64];
            std::snprintf(line, sizeof line, "%u:%08X@%d,%d", static_cast<uint32_t>(c->r4),
                          static_cast<uint32_t>(c->r5), static_cast<int16_t>(c->r6), static_cast<int16_t>(c->r7));
            texts.emplace_back(line);
        }));
    }

    std::vector<std::string> events, texts;
    // Stubs are kept in the order they were recorded, and the tests index this vector to reach
    // later arguments. Adding a record call in the middle shifts those indexes.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
};

TEST_F(PakTestScreen, EntryAndSetUpInOrder) {
    record(fn::wait_frames_then, "wait_frames_then");
    run(fn::enter_pak_test_screen);
    EXPECT_EQ(events, (std::vector<std::string>{"wait_frames_then(-2147207244)"}));
    EXPECT_EQ(stubs[0]->calls()[0].arg(1), 6u);

    // This clears the log but not the stubs, so wait_frames_then keeps index 0 and the recorders
    // below start at index 1.
    events.clear();
    record(fn::reset_side0_setup, "reset_side0_setup", false);
    record(fn::reset_front_end_screen, "reset_front_end_screen");
    record(fn::set_input_repeat, "set_input_repeat");
    // The label is free text that the expected list must repeat. It differs from the routine's own
    // name.
    record(fn::load_save_file_from_pak, "find_or_create_pak_file");
    record(fn::create_sprite_task, "create_sprite_task");
    record(us::frontend::shared::fn::reset_draw_states_0_4, "reset_draw_states_0_4", false);
    record(us::frontend::shared::fn::setup_screen_layer_0, "setup_screen_layer_0", false);
    record(fn::finish_screen_entry_effect, "finish_screen_entry_effect", false);
    record(fn::begin_screen_entry, "begin_screen_entry");
    // A nonzero cursor beforehand makes the final check for 0 prove that set-up resets it.
    put_u16(cursor, 3);
    run(fn::setup_pak_test_screen);
    EXPECT_EQ(events, (std::vector<std::string>{"reset_side0_setup", "reset_front_end_screen(-2146923856)",
                                                "set_input_repeat(3840)", "find_or_create_pak_file(0)",
                                                "create_sprite_task(-2146923844)", "reset_draw_states_0_4",
                                                "setup_screen_layer_0", "finish_screen_entry_effect",
                                                "begin_screen_entry(-2147207128)"}));
    // Index 3 is set_input_repeat, counting the recorder left over from the first half of the
    // test.
    EXPECT_EQ(stubs[3]->calls()[0].arg(1), 18u);
    EXPECT_EQ(stubs[3]->calls()[0].arg(2), 4u);
    EXPECT_EQ(stubs.back()->calls()[0].arg(1), 40u);
    EXPECT_EQ(u16(cursor), 0u);
}

TEST_F(PakTestScreen, StepHoldsTheCursorAndShowsTheLines) {
    // Strict: only the step, its helpers and the handlers the table names are live.
    only_live({fn::pak_test_screen_frame, fn::pak_test_cursor_up, fn::pak_test_cursor_down, fn::pak_test_show_text_a,
               fn::pak_test_input_nop_a, fn::pak_test_nop_b, fn::clamp_int, fn::clear_text_slot});
    record_text_slots();
    support::RoutineStub menu{fn::read_menu_input6};
    // The whole table gets a handler that does nothing, so any low byte of a menu code leads to a
    // live routine. The three handlers under test then replace entries 1 to 3.
    for (uint32_t code = 0; code < 256; code++) {
        put_u32(handlers + 4 * code, fn::pak_test_input_nop_a.addr.vram);
    }
    put_u32(handlers + 4 * 1, fn::pak_test_cursor_up.addr.vram);
    put_u32(handlers + 4 * 2, fn::pak_test_cursor_down.addr.vram);
    put_u32(handlers + 4 * 3, fn::pak_test_show_text_a.addr.vram);
    put_u32(repeat_word, us::frontend::ram::pressed_buttons);
    put_u16(us::frontend::ram::pressed_buttons, 0x0800);
    put_u16(cursor, 0);
    // With no button pressed here, the actions on A stay out of this test. Their routines are not
    // in the live set.
    put_u16(pressed0, 0);

    // The rows are consecutive frames on one cursor, so each expected value depends on the rows
    // before it. Reordering them changes the results.
    const struct {
        uint32_t code;
        int16_t cursor;
        std::vector<std::string> feedback;
    } frames[] = {
        {1, 0, {"2:8009F860@96,176"}}, // up from 0 stays at 0
        {0x102, 1, {"2:8009F868@96,176"}}, // only the low byte names the handler
        {2, 2, {"2:8009F868@96,176"}}, {2, 3, {"2:8009F868@96,176"}}, {2, 4, {"2:8009F868@96,176"}},
        {2, 5, {"2:8009F868@96,176"}}, {2, 5, {"2:8009F868@96,176"}}, // down at 5 stays at 5
        {3, 5, {"2:8009F874@96,176"}}, {0, 5, {}}, {1, 4, {"2:8009F860@96,176"}},
    };
    for (const auto& k : frames) {
        texts.clear();
        menu.returns(k.code);
        run(fn::pak_test_screen_frame, task, object);
        EXPECT_EQ(static_cast<int16_t>(u16(cursor)), k.cursor) << k.code;
        // The handler runs after the two heading lines and before the menu lines, so its feedback
        // sits between them. Feedback uses slot 2, which the first menu line then sets again in
        // the same frame.
        std::vector<std::string> expected = {"0:8009F7AC@96,128", "1:8009F7B8@96,136"};
        expected.insert(expected.end(), k.feedback.begin(), k.feedback.end());
        const std::vector<std::string> lines = {"2:8009F7CC@96,168", "3:8009F7E4@96,176", "4:8009F804@96,184",
                                                "5:8009F818@96,192", "6:8009F830@96,200"};
        expected.insert(expected.end(), lines.begin(), lines.end());
        // The cursor mark moves 8 pixels a step from y = 160: cursor 1 gives 168, level with the
        // first menu line, and cursor 5 gives 200, level with the last.
        expected.push_back("7:8009F83C@80," + std::to_string(160 + 8 * k.cursor));
        EXPECT_EQ(texts, expected) << k.code;
    }
    // The menu reader receives the halfword found through the repeat record's pointer, not the
    // pointer itself.
    EXPECT_EQ(menu.calls()[0].arg(0), 0x0800u);
}

// Each case sets its own cursor and buttons, so rows are independent. Button 0x8000 triggers the
// action under the cursor, while 0x4000 or no button triggers nothing.
TEST_F(PakTestScreen, ActionsOnA) {
    record(fn::read_menu_input6, "menu", false);
    record(fn::set_text_slot, "text", false);
    record(fn::pak_test_nop_a, "nop_a", false);
    record(fn::pak_test_nop_b, "nop_b", false);
    record(fn::write_save_file_to_pak, "open");
    record(fn::reset_save_item_a, "reset_item_a");
    record(fn::reset_save_item4, "reset_item_b");
    record(fn::reset_save_slot_defaults, "reset_slot");
    record(fn::wipe_pak_blocks, "wipe", false);
    // The menu recorder sets no result, so the code that reaches the table is not chosen by the
    // test. Filling all 256 entries keeps whatever arrives harmless.
    for (uint32_t code = 0; code < 256; code++) {
        put_u32(handlers + 4 * code, fn::pak_test_input_nop_b.addr.vram);
    }
    put_u32(repeat_word, us::frontend::ram::pressed_buttons);
    const struct {
        int16_t cursor;
        uint16_t pressed;
        std::vector<std::string> actions;
    } cases[] = {
        {0, 0x8000, {}},
        {1, 0x8000, {"nop_a", "open(0)"}},
        {2, 0x8000, {"reset_item_a(0)", "open(0)"}},
        {3, 0x8000, {"reset_item_b(0)", "open(0)"}},
        {4, 0x8000, {"wipe"}},
        {5, 0x8000, {"reset_slot(0)", "open(0)"}},
        {5, 0x4000, {}},
        {4, 0x0000, {}},
    };
    for (const auto& k : cases) {
        events.clear();
        put_u16(cursor, static_cast<uint16_t>(k.cursor));
        put_u16(pressed0, k.pressed);
        run(fn::pak_test_screen_frame, task, object);
        std::vector<std::string> expected = {"text", "text", "menu"};
        // Six text calls follow the menu read: five menu lines and the cursor mark. The action
        // comes after the drawing and before the closing nop_b.
        expected.insert(expected.end(), 6, "text");
        expected.insert(expected.end(), k.actions.begin(), k.actions.end());
        expected.push_back("nop_b");
        EXPECT_EQ(events, expected) << k.cursor;
    }
}

TEST_F(PakTestScreen, ExitFreesTheSlotsAndLeavesWithCodeZero) {
    record(fn::clear_text_slots, "clear_all", false);
    record(fn::set_text_slot, "text");
    record(fn::pak_test_nop_c, "nop_c", false);
    record(fn::begin_screen_exit, "exit");
    put_u8(us::ram::competition_block, 9);
    run(fn::pak_test_exit, task, object);
    // The slots are cleared before the exit text is set. In the other order the clearing would
    // remove that text.
    EXPECT_EQ(events, (std::vector<std::string>{"clear_all", "text(2)", "nop_c", "exit(0)"}));
    EXPECT_EQ(stubs[1]->calls()[0].arg(1), us::gfx2d::ram::pak_test_exit_text);
    // The byte was set to 9 above, so 0 shows that the exit clears it.
    EXPECT_EQ(u8(us::ram::competition_block), 0u);
}

// Code 7 picks a table entry whose address belongs to no routine. The step does not check the
// entry itself, so the failure carries the lookup's message with that address.
TEST_F(PakTestScreen, HandlerNamingNoRoutineEndsWithTheLookupsMessage) {
    record_text_slots();
    support::RoutineStub menu{fn::read_menu_input6};
    menu.returns(7u);
    put_u32(handlers + 4 * 7, 0x80123450);
    put_u32(repeat_word, us::frontend::ram::pressed_buttons);
    EXPECT_FATAL(run(fn::pak_test_screen_frame, task, object), 1, "Failed to find function at 0x80123450");
}

// The pak hooks as the shell installs them, recording what reaches them.
struct hook_call {
    std::string kind;
    uint32_t port, block;
    std::vector<uint8_t> bytes;
};
// The hooks are free functions with no fixture to write to, so their record lives at namespace
// scope and has to be cleared before use.
std::vector<hook_call> pak_calls;
// Port, block and data address arrive in r5, r6 and r7. The 32 bytes are copied during the call
// because the caller may reuse its buffer for the next block. The 0 in r2 is the result handed
// back.
void write_hook(uint8_t* rdram, recomp_context* c) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < 32; i++) {
        bytes.push_back(recomp::load_u8(rdram, static_cast<uint32_t>(c->r7) + i));
    }
    pak_calls.push_back({"write", static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6), bytes});
    c->r2 = 0;
}
void flush_hook(uint8_t*, recomp_context*) { pak_calls.push_back({"flush", 0, 0, {}}); }

TEST_F(PakTestScreen, WipeWritesBlocksZeroToThirtyNineThenFlushes) {
    support::RoutineStub serial{fn::init_controllers};
    pak_calls.clear();
    recomp::set_game_hook(recomp::GameHook::pak_write_block, write_hook);
    recomp::set_game_hook(recomp::GameHook::pak_flush, flush_hook);
    run(fn::wipe_pak_blocks);
    // Hooks outlive the test, so they are removed right after the run. Doing it before the checks
    // matters, since a failing ASSERT returns early and would leave them installed.
    recomp::set_game_hook(recomp::GameHook::pak_write_block, nullptr);
    recomp::set_game_hook(recomp::GameHook::pak_flush, nullptr);
    EXPECT_EQ(serial.call_count(), 1u);
    // Forty writes and one flush. This is an ASSERT because the loop below indexes the list and
    // would read past the end of a shorter one.
    ASSERT_EQ(pak_calls.size(), 41u);
    for (uint32_t b = 0; b < 40; b++) {
        EXPECT_EQ(pak_calls[b].kind, "write");
        EXPECT_EQ(pak_calls[b].port, 0u);
        EXPECT_EQ(pak_calls[b].block, b);
        EXPECT_EQ(pak_calls[b].bytes, std::vector<uint8_t>(32, 0xFF)) << b;
    }
    EXPECT_EQ(pak_calls.back().kind, "flush");
}

} // namespace
} // namespace us_test
