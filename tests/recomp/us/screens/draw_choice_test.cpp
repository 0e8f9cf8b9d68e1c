// The draw choice: the cursor between its two items through the menu grid, the moved mark and
// the cursor sound only for a real move, both ways out writing the option byte and the default
// teams, and the cells that follow the cursor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s38 = us_test::s38;

// Game memory that the routines under test work on. The tests seed it before a run and read it
// back afterwards, because these routines hand over their results in memory and through calls.
constexpr uint32_t pad = us::frontend::ram::pressed_buttons;
constexpr uint32_t cursor = us::gfx2d::ram::pak_test_cursor.addr;
constexpr uint32_t moved = ::us::screens::s38::ram::draw_choice_moved.addr;
constexpr uint32_t grid = ::us::screens::s38::ram::draw_choice_menu_grid;
constexpr uint32_t handlers = ::us::screens::s38::ram::draw_choice_handlers.addr;
constexpr uint32_t header = us::ram::competition_block;

// Lays out in game memory the tables the frame step works from and puts the routines around it
// under a call log, so a test can check which of them were called, in what order and with what
// arguments.
class DrawChoice : public us_test::ScreensTest {
protected:
    DrawChoice() {
        us::install_routines(us::section_routines(22));
        // The record's first word is given the address of the pressed buttons. A reader that goes
        // through the record then finds the same halfword that frame() writes for each case.
        put_u32(us::ram::setup_repeat_record.addr, pad);
        const us::routine_id* table[] = {&s38::fn::draw_choice_confirm,        &s38::fn::draw_choice_back,
                                         &s38::fn::draw_choice_up,             &s38::fn::draw_choice_down,
                                         &s38::fn::draw_choice_no_action_left, &s38::fn::draw_choice_no_action_right,
                                         &s38::fn::draw_choice_no_action_none};
        // The handler table holds seven consecutive 32-bit routine addresses, so the order of the
        // list above is part of the data: entry 0 confirms, entry 1 goes back, entries 2 and 3
        // move, and the last three do nothing.
        for (uint32_t i = 0; i < 7; i++) {
            put_u32(handlers + 4 * i, table[i]->addr.vram);
        }
        // Two items: up from either is item 0, down from either is item 1.
        for (uint32_t item = 0; item < 2; item++) {
            // Each item has a row of five bytes, item 0 at the grid's start and item 1 at 5 bytes
            // past it. Bytes 1 and 2 hold the targets for up and down; bytes 3 and 4 hold the
            // item's own number, a target that means no move.
            const uint32_t at = grid + 5 * item;
            put_u8(at, 1);
            put_u8(at + 1, 0);
            put_u8(at + 2, 1);
            put_u8(at + 3, static_cast<uint8_t>(item));
            put_u8(at + 4, static_cast<uint8_t>(item));
        }
        // The number after each name is how many arguments the log writes out: with 0 the entry is
        // the bare name, with 1 the exit reads "exit(1)" or "exit(0)".
        log.add_all({{us::frontend::shared::fn::scroll_screen_layers_3_4, "scroll", 0},
                     {us::frontend::shared::fn::update_screen_layers_1_2, "layers", 0},
                     {fn::request_sound_257, "sound 257", 0},
                     {fn::request_sound_256, "sound 256", 0},
                     {fn::begin_screen_exit, "exit", 1}});
    }
    // Runs one frame with the given buttons and returns the calls it made. The log is emptied
    // first, so calls from an earlier frame or from the set-up do not count towards this one.
    std::vector<std::string> frame(uint16_t buttons) {
        put_u16(pad, buttons);
        log.take();
        run(s38::fn::draw_choice_frame_step, 0u, 0u);
        std::vector<std::string> l = log.take();
        // The two layer updates are dropped because they say nothing about the buttons; what is
        // left is sounds and exits, in call order.
        std::erase_if(l, [](const std::string& s) { return s == "scroll" || s == "layers"; });
        return l;
    }
    support::CallLog log;
};

TEST_F(DrawChoice, TheCursorMovesOnlyWhenThereIsAnItemToMoveTo) {
    struct move_case {
        int16_t from;
        uint16_t buttons;
        int16_t to;
        uint16_t moved;
    };
    // A move that leads back to the same item counts as none: up on item 0 and down on item 1
    // leave the mark at 0. A real step down marks 1024, a real step up 2048.
    const move_case cases[] = {
        {0, us_test::pad_up, 0, 0},
        {0, us_test::pad_down, 1, 1024},
        {1, us_test::pad_down, 1, 0},
        {1, us_test::pad_up, 0, 2048},
        {1, us_test::pad_left, 1, 0},
        {0, 0, 0, 0},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.buttons);
        put_u16(cursor, static_cast<uint16_t>(c.from));
        // Starting from 0xFFFF shows that the frame itself writes the mark, also when it writes 0
        // for no move.
        put_u16(moved, 0xFFFF);
        const std::vector<std::string> l = frame(c.buttons);
        EXPECT_EQ(static_cast<int16_t>(u16(cursor)), c.to);
        EXPECT_EQ(u16(moved), c.moved);
        // The sound is expected exactly when the item changes, so from 0 to 1 gives one entry and
        // from 1 to 1 gives an empty list.
        EXPECT_EQ(l, c.to != c.from ? std::vector<std::string>({"sound 257"}) : std::vector<std::string>{});
    }
}

TEST_F(DrawChoice, BothWaysOutWriteTheOptionByteAndTheDefaultTeams) {
    struct exit_case {
        uint16_t buttons;
        int16_t at;
        std::vector<std::string> calls;
        uint8_t kind_after, option;
    };
    // Confirming plays a sound, exits with 1 and leaves the first header byte at 4. Going back
    // exits with 0, plays no sound and clears that byte. In both, the option is the item under the
    // cursor, so B on item 1 still writes 1.
    const exit_case cases[] = {
        {us_test::pad_a, 1, {"sound 256", "exit(1)"}, 4, 1},
        {us_test::pad_a, 0, {"sound 256", "exit(1)"}, 4, 0},
        {us_test::pad_b, 1, {"exit(0)"}, 0, 1},
    };
    for (const exit_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " " << c.at);
        put_u8(header, 4);
        // 0xEE is neither of the two options, so reading 0 or 1 afterwards proves that the exit
        // wrote the byte.
        put_u8(header + 0x17, 0xEE);
        // The first bytes of the two team records start at 1 and 2, which makes the change to 61
        // and 69 visible on every way out.
        put_u8(us::ram::team_records.address_of(0), 1);
        put_u8(us::ram::team_records.address_of(1), 2);
        put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 7);
        put_u16(cursor, static_cast<uint16_t>(c.at));
        EXPECT_EQ(frame(c.buttons), c.calls);
        EXPECT_EQ(u8(header), c.kind_after);
        EXPECT_EQ(u8(header + 0x17), c.option);
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), 61);
        EXPECT_EQ(u8(us::ram::team_records.address_of(1)), 69);
        EXPECT_EQ(bytes(us::frontend::shared::ram::match_option_bytes, 4), std::vector<uint8_t>({0, 1, 5, 5}));
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    }
    // The set-up: match mode 6, the layer effects, a fade in, the cursor on item 0.
    put_u16(cursor, 1);
    // The last exit left the layer flags at 0 and the cursor was just put on item 1, so the 7 and
    // the 0 checked below must come from this routine.
    run(s38::fn::prepare_draw_choice);
    EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 6);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_state.addr), 1);
    EXPECT_EQ(u16(cursor), 0);
}

TEST_F(DrawChoice, TheCellsFollowTheCursor) {
    // Two item sprites with their motion records; the item number is the motion's parameter.
    const uint32_t sprites[2] = {us::ram::sprite_pool.address_of(10), us::ram::sprite_pool.address_of(11)};
    const uint32_t motions[2] = {0x80330000, 0x80330100};
    for (uint32_t i = 0; i < 2; i++) {
        // A sprite reaches its motion record through the pointer at +0x38, and the record carries
        // the item number at +0x20. Both have to be in place before a cell routine runs, as that
        // is how it learns which item it draws.
        put_u32(sprites[i] + 0x38, motions[i]);
        put_u16(motions[i] + 0x20, static_cast<uint16_t>(i));
    }
    put_u16(::us::screens::s38::ram::draw_choice_item_heights.addr, 90);
    // This is the height expected for the cursor on item 1: the placement below ends in 130, not
    // in the 90 stored for the first item.
    put_u16(0x802B2222, 130);
    log.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log.add_with_args(fn::start_sprite_motion_script, "motion", 2);
    log.add_with_args(fn::start_sprite_script, "script", 2);
    log.add_with_args(us::gfx2d::fn::set_sprite_palette, "palette", 3);
    log.add_with_args(us::frontend::shared::fn::set_sprite_palette_by_mode, "mode palette", 1);
    log.add(us::frontend::shared::fn::step_sprite_alpha_fade, "fade");
    log.add(fn::update_sprite, "update");
    // The log prints arguments as signed 32-bit decimals, and addresses from 0x80000000 up come
    // out negative: 0x80330000 would read -2144141312. The script addresses below are brought to
    // the same form by subtracting 0x100000000.
    const std::string s0 = std::to_string(static_cast<int32_t>(sprites[0]));
    const std::string s1 = std::to_string(static_cast<int32_t>(sprites[1]));
    put_u16(cursor, 1);
    put_u16(moved, 0);
    run(s38::fn::draw_choice_cursor_cell, 0u, sprites[0]);
    EXPECT_EQ(log.take(), std::vector<std::string>({"update"})) << "still while the cursor stays";
    // With a move marked, the cell places the sprite at the cursor's item and starts its motion
    // script again before the usual update.
    put_u16(moved, 2048);
    run(s38::fn::draw_choice_cursor_cell, 0u, sprites[0]);
    EXPECT_EQ(log.take(),
              std::vector<std::string>(
                  {"at(" + s0 + ",64,130)",
                   "motion(" + s0 + "," +
                       std::to_string(us::frontend::shared::ram::menu_cursor_motion_script - 0x100000000ll) + ")",
                   "update"}));
    // The cursor is still on item 1, so item 0 takes the unselected look and item 1 the selected
    // one. The log is taken once after the loop, so the expected list runs item by item, each with
    // its label cell before its animation cell.
    for (uint32_t i = 0; i < 2; i++) {
        run(s38::fn::draw_choice_item_cell, 0u, sprites[i]);
        run(s38::fn::draw_choice_item_anim_cell, 0u, sprites[i]);
    }
    EXPECT_EQ(log.take(),
              std::vector<std::string>(
                  {"mode palette(" + s0 + ")", "fade", "update",
                   "script(" + s0 + "," +
                       std::to_string(us::frontend::shared::ram::choice_label_available_script - 0x100000000ll) + ")",
                   "update", "palette(" + s1 + ",32,165)", "fade", "update",
                   "script(" + s1 + "," +
                       std::to_string(us::frontend::shared::ram::choice_label_selected_script - 0x100000000ll) + ")",
                   "update"}));
}

} // namespace
