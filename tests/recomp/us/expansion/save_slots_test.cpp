// The created-player save-slot screen: the mode machine as one table, dispatched through input
// and per-mode tables the test writes, the hidden random player, and the steps around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The used flags are two bytes, one per slot, with slot 1 at used + 1. The other three are single
// bytes.
constexpr uint32_t cursor = us::expansion::ram::slot_cursor.addr, answer = us::expansion::ram::slot_answer.addr,
                   mode = us::expansion::ram::slot_mode.addr, used = us::expansion::ram::slot_used.addr;
// The working record through which both slots pass: a load fills it, and its 2018 bytes are then
// copied out to the slot's own buffer.
constexpr uint32_t record = us::created_player_record_addr;

// The values are indexes into the input table, so their order must match the handler list in the
// fixture. No input is also a code, 6, with a handler of its own.
enum code : uint32_t { A = 0, B = 1, up = 2, down = 3, left = 4, right = 5, none = 6 };

// Writes the dispatch tables into memory and replaces the menu, sound and step routines with
// recorders. One call to frame then takes an input code through the input table and, for A, B, up
// and down, on through the table for the current mode.
class SlotTest : public ExpansionTest {
protected:
    SlotTest() {
        only_sections();
        // Left and right map straight to the yes and no answers and have no row in the mode tables
        // below.
        const recomp::fn_addr inputs[7] = {xfn::slot_input_a, xfn::slot_input_b, xfn::slot_input_up, xfn::slot_input_down,
                                           xfn::answer_yes,   xfn::answer_no,    xfn::slot_input_none};
        for (uint32_t i = 0; i < 7; i++) {
            put_u32(us::expansion::ram::slot_input_table.addr + 4 * i, inputs[i].vram);
        }
        // Rows are A, B, up and down; columns are modes 0 (main menu), 1 (choosing a slot to
        // clear) and 2 (yes or no).
        const recomp::fn_addr by_mode[4][3] = {
            {xfn::pick_slot_item, xfn::ask_clear_slot, xfn::confirm_clear_slot},
            {xfn::leave_slot_screen, xfn::cancel_clear_slot, xfn::cancel_clear_answer},
            {xfn::slot_cursor_up_main, xfn::slot_cursor_up_clear, xfn::slot_ignore_up},
            {xfn::slot_cursor_down_main, xfn::slot_cursor_down_clear, xfn::slot_ignore_down}};
        for (uint32_t k = 0; k < 4; k++) {
            for (uint32_t m = 0; m < 3; m++) {
                // A row is three 4-byte pointers, so up in mode 1 sits at 12 * 2 + 4 * 1 = 28.
                // Mode 3 would run into the next row: for A it gives 12, the entry for B in mode
                // 0.
                put_u32(us::expansion::ram::slot_mode_tables + 12 * k + 4 * m, by_mode[k][m].vram);
            }
        }
        // A stub with its own body is not logged by itself, so "menu" and "paks" appear in no
        // expected list. The body reads code_ when it is called, so frame can change the input
        // between runs.
        events.add(fn::map_pad_to_menu_code6, "menu", 0).does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = code_; });
        events.add(fn::load_menu_grid, "grid", 2);
        events.add(fn::disable_menu_grid_items, "disable", 2);
        // The last number is the fixed result the stub returns. That is why the cursor is 1 after
        // each up or down in modes 0 and 1, whatever it was before.
        events.add(fn::move_menu_cursor_snd311, "cursor", 3, 1);
        events.add(fn::request_sound_310, "sound 310");
        events.add(fn::request_sound_311, "sound 311");
        events.add(fn::request_sound, "sound", 1);
        events.add(fn::set_exit_parameters, "params", 2);
        events.add(fn::begin_screen_exit, "exit", 1);
        events.add(fn::wait_frames_then, "wait", 2);
        events.add(fn::set_next_step, "next", 1);
        events.add(fn::create_sprite_task, "sprites", 1);
        events.add(xfn::randomise_and_commit_draft, "random player");
        events.add(xfn::load_slot_into_record, "load", 1);
        events.add(fn::init_paks_check_channel0, "paks").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = paks_; });
    }
    // Sets the whole state of the screen in one go, so nothing is carried over from the case
    // before.
    void state(uint8_t m, uint8_t c, uint8_t a, uint8_t used_0, uint8_t used_1) {
        put_u8(mode, m);
        put_u8(cursor, c);
        put_u8(answer, a);
        put_u8(used, used_0);
        put_u8(used + 1, used_1);
    }
    // Runs one frame with a menu code and, separately, the raw buttons pressed. The buttons
    // default to 0 and are written each time, so an earlier press cannot leak into the next frame.
    void frame(uint32_t c, uint16_t pressed_1 = 0) {
        code_ = c;
        put_u16(0x8013DF38, pressed_1);
        run(xfn::run_slot_screen, 0x80200000u, 0x80200100u);
    }
    Events events;
    uint32_t code_ = none;
    uint32_t paks_ = 0;
};

TEST_F(SlotTest, ModeMachine) {
    // In the answer fields 0 means yes and 1 means no. Asking starts on no: the row that enters
    // mode 2 with answer 0 ends with 1.
    struct step {
        const char* what;
        uint8_t mode, cursor, answer, used_0, used_1;
        uint32_t input;
        uint8_t new_mode, new_cursor, new_answer, new_used_0;
        strings events;
    };
    const std::string grid = "grid(0x80583DB4,3)";
    // In the clear grid, item 2 and the empty slots are disabled and the cursor goes to the first
    // used slot. With flags 0 and 1 that gives disable(0,0), disable(2,2) and cursor 1. Answering
    // no with A loads this grid again, while B sets the mode and the answer without loading it.
    const step steps[] = {
        {"A on a used slot loads it two frames later", 0, 0, 1, 1, 0, A, 0, 0, 1, 1,
         {"sound 310", "params(1,5)", "wait(0xC0821150,2)"}},
        {"A on an empty slot continues at once", 0, 1, 1, 1, 0, A, 0, 1, 1, 1, {"sound 310", "params(1,5)", "next(0xC0821140)"}},
        {"A on the clear item: clear grid, first used slot", 0, 2, 1, 1, 1, A, 1, 0, 1, 1, {"sound 310", grid, "disable(2,2)"}},
        {"clear grid disables empty slots", 0, 2, 1, 0, 1, A, 1, 1, 1, 0,
         {"sound 310", grid, "disable(0,0)", "disable(2,2)"}},
        {"B leaves with code 0", 0, 1, 1, 1, 0, B, 0, 1, 1, 1, {"params(1,48)", "exit(0)"}},
        {"up in the main menu", 0, 2, 1, 1, 0, up, 0, 1, 1, 1, {"cursor(2,0x80130927,0)"}},
        {"down in the main menu", 0, 0, 1, 1, 0, down, 0, 1, 1, 1, {"cursor(0,0x80130927,1)"}},
        {"left in the main menu does nothing", 0, 0, 1, 1, 0, left, 0, 0, 1, 1, {}},
        {"right in the main menu does nothing", 0, 0, 0, 1, 0, right, 0, 0, 0, 1, {}},
        {"A on a used slot asks, answer no", 1, 0, 0, 1, 0, A, 2, 0, 1, 1, {"sound 310"}},
        {"A on an empty slot in mode 1 does nothing", 1, 1, 0, 1, 0, A, 1, 1, 0, 1, {}},
        {"B in mode 1 returns to the main menu on item 2", 1, 0, 1, 1, 0, B, 0, 2, 1, 1, {grid}},
        {"up in mode 1", 1, 1, 1, 1, 1, up, 1, 1, 1, 1, {"cursor(1,0x80130927,0)"}},
        {"left in mode 1 does nothing", 1, 0, 1, 1, 0, left, 1, 0, 1, 1, {}},
        {"left in mode 2 answers yes", 2, 0, 1, 1, 0, left, 2, 0, 0, 1, {"sound 311"}},
        {"left on yes stays", 2, 0, 0, 1, 0, left, 2, 0, 0, 1, {}},
        {"right in mode 2 answers no", 2, 0, 0, 1, 0, right, 2, 0, 1, 1, {"sound 311"}},
        {"up and down in mode 2 do nothing", 2, 0, 0, 1, 0, up, 2, 0, 0, 1, {}},
        {"down in mode 2", 2, 0, 0, 1, 0, down, 2, 0, 0, 1, {}},
        {"A on no goes back to choosing", 2, 0, 1, 1, 0, A, 1, 0, 1, 1, {"sound 310", grid, "disable(1,1)", "disable(2,2)"}},
        {"A on yes empties the slot; item 2 off when none is left", 2, 0, 0, 1, 0, A, 0, 0, 0, 0,
         {"sound 310", grid, "disable(2,2)", "wait(0xC0821180,2)"}},
        {"B in mode 2 goes back to choosing", 2, 0, 0, 1, 0, B, 1, 0, 1, 1, {}},
        {"no input", 2, 0, 0, 1, 0, none, 2, 0, 0, 1, {}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        state(s.mode, s.cursor, s.answer, s.used_0, s.used_1);
        // A nonzero start value, so that the clearing checked at the end of the loop can be seen.
        put_u8(0x80130738, 7);
        frame(s.input);
        EXPECT_EQ(u8(mode), s.new_mode);
        EXPECT_EQ(u8(cursor), s.new_cursor);
        EXPECT_EQ(u8(answer), s.new_answer);
        EXPECT_EQ(u8(used), s.new_used_0);
        EXPECT_EQ(events.take(), s.events);
        // Only leaving the main menu with B is checked for clearing this byte; B in modes 1 and 2
        // merely steps back.
        if (s.input == B && s.mode == 0) {
            EXPECT_EQ(u8(0x80130738), 0);
        }
    }
}

TEST_F(SlotTest, HiddenButtonMakesARandomPlayerInAnyMode) {
    for (uint8_t m = 0; m < 3; m++) {
        SCOPED_TRACE(int(m));
        state(m, 1, 1, 1, 0);
        // Reset on each pass, so the 2 expected below must have been written in this mode and not
        // left by the one before.
        put_u16(us::frontend::ram::hub_entry_kind.addr, 0);
        // Mode 2 also gets a left press. The answer starts on no, so left changes it and adds
        // sound 311 to the log after the exit, showing that the frame goes on to the menu input.
        frame(m == 2 ? left : none, 0x0001);
        std::vector<std::string> expected = {"random player", "sound(36)", "exit(1)"};
        if (m == 2) {
            expected.push_back("sound 311"); // the menu input of the frame is still handled
        }
        EXPECT_EQ(events.take(), expected);
        // The chosen slot is the one under the cursor, which state put on 1.
        EXPECT_EQ(u8(us::expansion::ram::chosen_slot.addr), 1);
        EXPECT_EQ(u16(us::frontend::ram::hub_entry_kind.addr), 2);
    }
    state(0, 0, 1, 1, 0);
    // Other buttons without bit 0 must not set off the random player.
    frame(none, 0x8000 | 0x1000);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(SlotTest, PickingEndsTheScreen) {
    struct pick_case {
        const char* what;
        uint8_t used_0;
        uint32_t paks;
        strings finish;
    };
    // With a used slot the pak check decides: ready shows a message and waits, not ready leaves
    // with code 1. An empty slot without a pak leaves with code 2.
    const pick_case cases[] = {
        {"used slot, pak ready", 1, 1, {"sprites(0x801E5904)", "wait(0xC0821170,16)"}},
        {"used slot, no pak", 1, 0, {"exit(1)"}},
        {"empty slot, no pak", 0, 0, {"exit(2)"}},
    };
    for (const pick_case& c : cases) {
        SCOPED_TRACE(c.what);
        state(0, 0, 1, c.used_0, 0);
        paks_ = c.paks;
        put_u8(us::expansion::ram::chosen_slot.addr, 0);
        put_u16(us::frontend::ram::hub_entry_kind.addr, 0);
        // An empty slot goes from the menu directly to step 0xC0821140, the same step
        // load_picked_slot queues when it is done, so only a used slot has a load first.
        if (c.used_0) {
            run(xfn::load_picked_slot);
            EXPECT_EQ(events.take(), (strings{"load(0)", "next(0xC0821140)"}));
            EXPECT_EQ(u16(us::frontend::ram::hub_entry_kind.addr), 3);
        }
        run(xfn::finish_slot_pick);
        EXPECT_EQ(events.take(), c.finish);
    }
    put_u8(used, 1);
    // 0x4000 is the B button and must not close the message; 0x8000, the A button, does.
    put_u16(us::frontend::ram::pressed_buttons, 0x4000);
    run(xfn::wait_slot_message_a);
    EXPECT_TRUE(events.take().empty());
    put_u16(us::frontend::ram::pressed_buttons, 0x8000);
    run(xfn::wait_slot_message_a);
    EXPECT_EQ(events.take(), (strings{"sound 310", "exit(1)"}));
}

TEST_F(SlotTest, OpeningReadsBothSlotsAndBuildsTheirTexts) {
    events.add(xfn::queue_mode_files_a, "files a");
    events.add(xfn::queue_mode_files_b, "files b");
    events.add(fn::reset_side0_setup, "side 0");
    events.add(fn::reset_front_end_screen, "screen reset", 1);
    events.add(fn::set_input_repeat, "repeat", 3);
    events.add(fn::begin_screen_entry, "entry", 2);
    // The canned mask 0x2 has only bit 1 set, so slot 0 must be marked empty and slot 1 used.
    events.add(fn::get_saved_things_mask, "used mask", 1, 0x2);
    // Really zeroes the record, since the copies checked later depend on its contents. A stub with
    // a body has to add its own log entry.
    events.add(xfn::clear_player_record, "clear").does([this](uint8_t*, recomp_context*) {
        events.log.push_back("clear");
        fill_rdram(record, 0, 2018);
    });
    // Drops whatever has been logged so far, so the list below starts with the opening itself.
    events.take();
    put_u8(us::expansion::ram::career_flag_a.addr, 9);
    put_u8(us::expansion::ram::career_flag_b.addr, 9);
    run(xfn::open_slot_screen);
    EXPECT_EQ(events.take(), (strings{"files a", "files b", "side 0", "screen reset(0)", "repeat(3840,18,4)",
                                      "used mask(3)", "grid(0x80583DB4,3)", "next(0x80583374)"}));
    EXPECT_EQ(u8(us::expansion::ram::career_flag_a.addr), 0);
    EXPECT_EQ(u8(us::expansion::ram::career_flag_b.addr), 0);
    EXPECT_EQ(u32(us::expansion::ram::slot_copy_pointers.addr), us::expansion::ram::slot_copy_0);
    EXPECT_EQ(u32(0x805853FC), us::expansion::ram::slot_copy_1);
    // Reads the three neighbouring bytes from the cursor on. The middle 1 is the same start value
    // the clear question uses for its answer.
    EXPECT_EQ(bytes(cursor, 3), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(bytes(used, 2), (std::vector<uint8_t>{0, 1}));

    // Slot 1's save data, as the loader would unpack it.
    events.add(xfn::load_slot_into_record, "load", 1).does([this](uint8_t*, recomp_context* ctx) {
        const std::string name = "NAMEONE!", second = "SECOND TEXT!";
        // Characters are halfwords. The 0x41 in the high byte must survive in the copied record
        // but be dropped when the screen's text is built.
        for (uint32_t i = 0; i < 8; i++) put_u16(record + 2 * i, static_cast<uint8_t>(name[i]) | 0x4100);
        for (uint32_t i = 0; i < 12; i++) put_u16(record + 0x14 + 2 * i, static_cast<uint8_t>(second[i]));
        // Marks the last halfword with the slot number: slot 1 gives 0x0701. Finding it at offset
        // 2016 of the copy shows that the record was copied to its very end.
        put_u16(record + 2018 - 2, static_cast<uint16_t>(ctx->r4 + 0x700));
        events.log.push_back("load(" + std::to_string(ctx->r4) + ")");
    });
    // Fills both copies, which lie next to each other, with a value that is neither zero nor
    // loaded data. The zeros in slot 0's copy must therefore come from copying the cleared record.
    fill_rdram(us::expansion::ram::slot_copy_0, 0xEE, 2 * 2018);
    run(xfn::load_slot0_copy);
    run(xfn::load_slot1_copy);
    // Both slots clear the record first, but only slot 1, the used one, is loaded. Without the
    // clear an unused slot would copy whatever the record last held.
    EXPECT_EQ(events.take(), (strings{"clear", "next(0x80583464)", "clear", "load(1)", "next(0x80583554)"}));
    EXPECT_EQ(bytes(us::expansion::ram::slot_copy_0, 2018), std::vector<uint8_t>(2018, 0));
    EXPECT_EQ(bytes(us::expansion::ram::slot_copy_1, 2), (std::vector<uint8_t>{0x41, 'N'}));
    EXPECT_EQ(bytes(us::expansion::ram::slot_copy_1 + 2016, 2), (std::vector<uint8_t>{0x07, 0x01}));

    run(xfn::build_slot_screen);
    EXPECT_EQ(events.take(), (strings{"sprites(0x80584374)", "wait(0x80583688,5)"}));
    // A first text takes 10 bytes, eight characters and the two closing bytes 255 and 17, so slot
    // 1 starts at 10. The second text has twelve characters, which makes 14 bytes.
    EXPECT_EQ(bytes(us::expansion::ram::slot_text_1 + 10, 10),
              (std::vector<uint8_t>{'N', 'A', 'M', 'E', 'O', 'N', 'E', '!', 255, 17}));
    EXPECT_EQ(bytes(us::expansion::ram::slot_text_2 + 14, 14),
              (std::vector<uint8_t>{'S', 'E', 'C', 'O', 'N', 'D', ' ', 'T', 'E', 'X', 'T', '!', 255, 17}));
    // An empty slot still gets its closing bytes, after eight zeros from the cleared record.
    EXPECT_EQ(bytes(us::expansion::ram::slot_text_1, 10), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 255, 17}));

    // An intro flag of 1 puts sound 25 ahead of the screen entry; with 0 the entry comes alone.
    for (const uint8_t intro : {0, 1}) {
        put_u8(us::expansion::ram::start_intro_flag.addr, intro);
        run(xfn::start_slot_screen);
        strings expected = {"entry(0x805836C4,40)"};
        if (intro == 1) {
            expected.insert(expected.begin(), "sound(25)");
        }
        EXPECT_EQ(events.take(), expected);
    }
}

TEST_F(SlotTest, ModePastTheTablesEnds) {
    support::FatalThrowScope fatal;
    // The tables have columns for modes 0 to 2, so 3 is the first value past them. It must stop
    // with a fatal error in slot_input_a and not call a neighbouring entry.
    state(3, 0, 0, 1, 0);
    EXPECT_FATAL(frame(A), 1, "slot_input_a");
}

} // namespace
} // namespace us_test
