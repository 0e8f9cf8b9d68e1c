// The pak menu as a boot reaches it (scene group T loaded from the ROM, the D-pad wrapping the
// cursor both ways, confirm and back leaving with the row's code), its sprites, the small
// routines of the save scene's overlay and the variant patch of the group.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s45 = us_test::s45;
namespace s60 = us_test::s60;
namespace scr = us_test::scr;

constexpr uint32_t menu_cursor = ram::pak_test_cursor.addr;
constexpr uint32_t layer_flags = us::frontend::shared::ram::screen_layer_flags.addr;

// Fixture that drives the menu through the harness frame by frame with pad input. Routines that
// would create sprites or queue files are stubbed, and the events list records calls together with
// the frame they came in.
class PakMenuScreen : public us_test::ScreenHarness {
protected:
    PakMenuScreen() {
        // The position in this list is the handler's slot in the table: confirm, back, cursor
        // back, cursor next, then the three that do nothing.
        put_handlers(s45::section, s45::ram::pak_menu_handlers.addr,
                     {s45::fn::confirm_pak_menu, s45::fn::cancel_pak_menu, s45::fn::pak_menu_cursor_back,
                      s45::fn::pak_menu_cursor_next, s45::fn::pak_menu_null_handler_1, s45::fn::pak_menu_null_handler_2,
                      s45::fn::pak_menu_null_handler_3});
        load_group(fn::load_scene_group_t, {44, 45, 60});
        // The section-60 overlay arrives two frames after the group's last other load.
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        note_calls(road_.sprites, "sprites");
    }
    // The cursor is read as a signed halfword, so a step below row 0 that failed to wrap would
    // show as -1 and not as 65535.
    int16_t cursor() { return static_cast<int16_t>(u16(menu_cursor)); }
    uint16_t moved() { return u16(s45::ram::pak_menu_cursor_moved.addr); }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{us::frontend::shared::fn::queue_pak_screen_files_a};
    support::RoutineStub lists_b_{us::frontend::shared::fn::queue_pak_screen_files_b};
};

// Enters the menu three times: once to wrap the cursor and confirm row 0, once to confirm row 1,
// and once to go back.
TEST_F(PakMenuScreen, CursorWrapsBothWaysAndRowsLeaveWithTheirCodes) {
    enter(s45::fn::enter_pak_menu_screen);
    EXPECT_EQ(events, (std::vector<std::string>{"sprites@6", "entry@6"}));
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s45::ram::pak_menu_sprite_tree);
    EXPECT_EQ(u8(layer_flags), 7);
    struct Step {
        uint16_t pad;
        int16_t cursor;
        uint16_t moved;
        std::vector<uint32_t> sounds;
    };
    // There are two rows, so up from 0 and down from 0 both land on 1. The moved flag lasts for
    // one frame: the idle second step keeps the cursor at 1 but drops the flag to 0. Left is no
    // menu direction and changes nothing. The sequence ends on row 0, which the confirm below
    // relies on.
    const Step steps[] = {
        {us_test::pad_up, 1, 1, {257}},   {0, 1, 0, {}},
        {us_test::pad_down, 0, 1, {257}}, {us_test::pad_down, 1, 1, {257}},
        {us_test::pad_down, 0, 1, {257}}, {us_test::pad_left, 0, 0, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1 << " pad " << s.pad);
        // The log is made anew for each step, so its list holds the sounds of this frame alone.
        support::SoundRequestLog sounds(fn::request_sound);
        press(s.pad);
        EXPECT_EQ(cursor(), s.cursor);
        EXPECT_EQ(moved(), s.moved);
        EXPECT_EQ(sounds.ids(), s.sounds);
    }
    // Earlier events are dropped, so the front of the list is the first thing the confirm causes.
    events.clear();
    {
        support::SoundRequestLog sounds(fn::request_sound);
        press(us_test::pad_a);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
    }
    // The exit code is the row plus 1, while the stored choice is the row itself: row 0 leaves
    // with 1 and stores 0, row 1 below leaves with 2 and stores 1.
    EXPECT_EQ(events.front(), "exit 1@" + std::to_string(frame));
    EXPECT_EQ(u8(scr::ram::pak_menu_choice.addr), 0);
    EXPECT_EQ(u8(layer_flags), 0);

    enter_until(s45::fn::enter_pak_menu_screen, s45::fn::run_pak_menu_frame);
    press(us_test::pad_down);
    events.clear();
    press(us_test::pad_a);
    EXPECT_EQ(events.front(), "exit 2@" + std::to_string(frame));
    EXPECT_EQ(u8(scr::ram::pak_menu_choice.addr), 1);

    enter_until(s45::fn::enter_pak_menu_screen, s45::fn::run_pak_menu_frame);
    press(us_test::pad_up);
    events.clear();
    {
        support::SoundRequestLog sounds(fn::request_sound);
        press(us_test::pad_b);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{}) << "back is silent";
    }
    // Code 0 is left for back, since the rows use 1 and 2.
    EXPECT_EQ(events.front(), "exit 0@" + std::to_string(frame));
    EXPECT_EQ(u8(scr::ram::pak_menu_choice.addr), 1) << "the highlighted row is kept on back too";
    EXPECT_EQ(u8(layer_flags), 0);
}

// Fixture with hand-built task, element, sprite and motion blocks in free memory, so the sprite
// routines can be called one by one without the menu running. Positions are chosen so that column
// and row can be read off the result: column A is at x 40 and y 100, 110, 120, column B at x 90
// and y 150, 160, 170.
class PakMenuSprites : public us_test::GroupTTest {
protected:
    static constexpr uint32_t task = 0x80380000, element = 0x80380100, sprite = 0x80380200, motion = 0x80380300;
    PakMenuSprites() {
        // The links the routines follow: the task names its element at +0x5C, the sprite names its
        // motion block at +0x38, and the motion block points back to the task at +4. Without them
        // a routine would follow a stale address.
        put_u32(task + 0x5C, element);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        put_u8(s45::ram::pak_menu_column_a_x.addr, 40);
        put_u8(s45::ram::pak_menu_column_b_x.addr, 90);
        for (uint32_t row = 0; row < 3; row++) {
            put_u8(s45::ram::pak_menu_column_a_y.addr + row, static_cast<uint8_t>(100 + 10 * row));
            put_u8(s45::ram::pak_menu_column_b_y.addr + row, static_cast<uint8_t>(150 + 10 * row));
        }
        for (uint32_t row = 0; row < 2; row++) {
            // The image table is read through two steps: the row's word points to a second word,
            // and that word holds the image. For row 1 the table gives 0x80381004, where
            // 0x80390001 is found.
            put_u32(s45::ram::pak_menu_row_image_words.addr + 4 * row, 0x80381000 + 4 * row);
            put_u32(0x80381000 + 4 * row, 0x80390000 + row);
        }
        // Palette, motion and script calls are logged with their arguments, the two update
        // routines by name alone. The different names tell whether a routine updated the sprite
        // with or without its motion.
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::start_sprite_motion_script, "motion", 3);
        log_.add_with_args(fn::start_sprite_script, "script", 2);
        log_.add(fn::update_sprite, "update");
        log_.add(fn::update_sprite_no_motion, "update still");
    }
    // A sprite's own row is the halfword at +0x20 of its motion block. It is separate from the
    // menu cursor, which the tests set through at().
    void row(uint16_t r) { put_u16(motion + 0x20, r); }
    void at(int16_t cursor, uint16_t moved) {
        put_u16(menu_cursor, static_cast<uint16_t>(cursor));
        put_u16(s45::ram::pak_menu_cursor_moved.addr, moved);
    }
    // The x and y of a sprite are the halfwords at +0x20 and +0x24, read as signed.
    std::pair<int16_t, int16_t> position() {
        return {static_cast<int16_t>(u16(sprite + 0x20)), static_cast<int16_t>(u16(sprite + 0x24))};
    }
    support::CallLog log_;
};

// Runs the routines over the eight combinations of cursor, own row and moved flag, which separates
// those that follow the sprite's row from those that follow the cursor.
TEST_F(PakMenuSprites, RowsCursorAndElementFollowTheCursor) {
    // The log prints arguments as signed 32-bit decimals, so the expected text has to convert
    // addresses the same way: 0x80380200 appears as -2143813120.
    const std::string s = std::to_string(int32_t(sprite));
    for (int16_t cursor = 0; cursor < 2; cursor++) {
        for (uint16_t r = 0; r < 2; r++) {
            for (uint16_t moved = 0; moved < 2; moved++) {
                SCOPED_TRACE(testing::Message() << "cursor " << cursor << " row " << r << " moved " << moved);
                row(r);
                at(cursor, moved);
                log_.take();
                EXPECT_EQ(run<int32_t>(s45::fn::pak_menu_sprite_place_a, sprite, motion), 0);
                // Both placements use the sprite's own row, whatever the cursor is. The position
                // is checked after each call because the next one overwrites it.
                EXPECT_EQ(position(), (std::pair<int16_t, int16_t>(40, 100 + 10 * r)));
                EXPECT_EQ(run<int32_t>(s45::fn::pak_menu_sprite_place_b, sprite, motion), 0);
                EXPECT_EQ(position(), (std::pair<int16_t, int16_t>(90, 150 + 10 * r)));
                run(s45::fn::pak_menu_sprite_highlight, task, sprite);
                // Palette 3 marks the row under the cursor and 2 the other one. This happens
                // whether or not the cursor moved.
                EXPECT_EQ(log_.take(), (std::vector<std::string>{"palette(" + s + ",135," + (r == cursor ? "3" : "2") + ")",
                                                                 "update still"}));
                run(s45::fn::pak_menu_sprite_cursor_motion, task, sprite);
                std::vector<std::string> expected;
                // The motion restarts and the sprite is placed in the frame the cursor moves;
                // otherwise the sprite is just updated. The place comes from the cursor and not
                // from the sprite's row: with cursor 1 and row 0 it is (40, 110).
                if (moved) {
                    expected.push_back("motion(" + s + "," +
                                       std::to_string(int32_t(us::frontend::shared::ram::menu_cursor_motion_script)) +
                                       ",0)");
                    EXPECT_EQ(position(), (std::pair<int16_t, int16_t>(40, 100 + 10 * cursor)));
                }
                expected.push_back("update");
                EXPECT_EQ(log_.take(), expected);
                run(s45::fn::pak_menu_sprite_cursor_script, task, sprite);
                expected.clear();
                if (moved) {
                    // A cursor move starts a script on both rows: the one it reached gets the on
                    // script and the other the off script. With moved at 0 no script is restarted.
                    const uint32_t script = r == cursor ? ::us::screens::s45::ram::pak_menu_row_script_on : ::us::screens::s45::ram::pak_menu_row_script_off;
                    expected.push_back("script(" + s + "," + std::to_string(int32_t(script)) + ")");
                }
                expected.push_back("update still");
                EXPECT_EQ(log_.take(), expected);
                run(s45::fn::pak_menu_sprite_place_b_cursor, task, sprite);
                // Here column B is indexed by the cursor, and the moved flag makes no difference.
                EXPECT_EQ(position(), (std::pair<int16_t, int16_t>(90, 150 + 10 * cursor)));
                run(s45::fn::pak_menu_sprite_element, task, sprite);
                // The element receives the image behind both pointers for the cursor's row, so
                // cursor 1 gives 0x80390001.
                EXPECT_EQ(u32(element + 0x14), 0x80390000u + cursor);
            }
        }
    }
    // Only the third row names its picture.
    for (uint16_t r = 0; r < 3; r++) {
        row(r);
        // Cleared before the call, so a 0 afterwards means that the routine left the picture word
        // alone for rows 0 and 1.
        put_u32(sprite + 0x30, 0);
        run(s45::fn::pak_menu_sprite_place_b_kind2, sprite, motion);
        EXPECT_EQ(u32(sprite + 0x30), r == 2 ? ::us::screens::s45::ram::pak_menu_row2_image : 0u);
        EXPECT_EQ(position(), (std::pair<int16_t, int16_t>(90, 150 + 10 * r)));
    }
}

class OverlayHelpers : public us_test::GroupTTest {};

// Goes through all 256 byte values and, for each, through each result the draw can give, so a
// wrong band edge or a wrong entry in a list is found.
TEST_F(OverlayHelpers, CategoriesFromAByteValueWithScriptedDraws) {
    // Per value: the draw's range and the categories it picks from; a range of 0 draws nothing.
    struct Band {
        // The bounds are inclusive, and the bands follow one another from 0 to 255 without a gap.
        uint32_t first, last, range;
        std::vector<uint8_t> categories;
    };
    // The draw is an index into the band's list, so the order of the categories matters: value 12
    // asks for a draw below 6, and a draw of 3 picks the fourth entry, category 5.
    const Band bands[] = {
        {0, 7, 0, {1}},         {8, 10, 0, {4}},         {11, 11, 2, {2, 3}},       {12, 12, 6, {4, 2, 3, 5, 7, 8}},
        {13, 13, 3, {5, 7, 8}}, {14, 20, 3, {9, 10, 11}}, {21, 21, 2, {9, 10}},      {22, 22, 0, {11}},
        {23, 25, 0, {12}},      {26, 26, 2, {13, 14}},   {27, 27, 0, {15}},         {28, 29, 3, {12, 13, 14}},
        {30, 38, 0, {16}},      {39, 255, 0, {17}},
    };
    uint32_t drawn = 0;
    support::RoutineStub draw(fn::get_random_below_u16);
    // The stub holds a reference to drawn, so the loop counter below is itself the result handed
    // back in r2. A draw cannot differ from the one the case expects.
    draw.does([&drawn](uint8_t*, recomp_context* ctx) { ctx->r2 = drawn; });
    for (const Band& b : bands) {
        for (uint32_t v = b.first; v <= b.last; v++) {
            // A band without a draw still needs one pass to check its single category.
            const uint32_t picks = b.range == 0 ? 1 : b.range;
            for (drawn = 0; drawn < picks; drawn++) {
                SCOPED_TRACE(testing::Message() << "value " << v << " draw " << drawn);
                // The stub counts over the whole test, so the difference is taken to see whether
                // this one value drew, exactly once or not at all.
                const size_t before = draw.call_count();
                EXPECT_EQ(run<uint32_t>(s45::fn::func_802B8420_ovl_484420, v), b.categories[drawn]);
                EXPECT_EQ(draw.call_count() - before, b.range == 0 ? 0u : 1u);
                if (b.range != 0) {
                    EXPECT_EQ(draw.calls().back().arg(0), b.range);
                }
            }
        }
    }
}

// Builds the view for the first special team and for a later one, then for no team, and ends with
// an index that is refused.
TEST_F(OverlayHelpers, SquadViewOfASpecialTeam) {
    // A team has 22 slots: two bytes per slot in the squad table, 44 per team, and one byte per
    // slot in the byte table, 22 per team. A special team's record is 26 bytes.
    constexpr uint32_t squads = ram::squad_table.addr, byte_table = ram::squad_byte_table,
                       records = us::frontend::shared::ram::special_team_records;
    const auto prepare = [this](uint8_t team) {
        for (uint32_t i = 0; i < 22; i++) {
            // Slot 0 draws on the team itself, slot 1 on team 106, the rest on team 40 + i.
            put_u8(squads + 44 * team + 2 * i, static_cast<uint8_t>(i == 0 ? team : i == 1 ? 106 : 40 + i));
            put_u8(squads + 44 * team + 2 * i + 1, static_cast<uint8_t>(i + 3));
            put_u8(byte_table + 22 * team + i, static_cast<uint8_t>(0x80 + i));
        }
    };
    const uint8_t indexes[] = {0, 5};
    for (const uint8_t index : indexes) {
        SCOPED_TRACE(testing::Message() << "index " << int(index));
        // Special team indexes count from team 106, so index 5 is team 111.
        const uint8_t team = static_cast<uint8_t>(106 + index);
        prepare(team);
        for (uint32_t b = 0; b < 26; b++) {
            // The offset of 7 per index keeps the two records apart: byte 0 is 0 for index 0 and
            // 35 for index 5, so reading the wrong record is noticed.
            put_u8(records + 26 * index + b, static_cast<uint8_t>(b + 7 * index));
        }
        put_u8(s45::ram::special_view_index.addr, index);
        run(s45::fn::build_squad_view_tables);
        for (uint32_t b = 0; b < 26; b++) {
            EXPECT_EQ(u8(s45::ram::special_view_record + b), b + 7 * index);
        }
        for (uint32_t i = 0; i < 22; i++) {
            // A slot that draws on the special team itself or on team 106 has no source to show
            // and becomes 255. The ordinary teams 42 to 61 in slots 2 to 21 are copied as they
            // are.
            const uint8_t source = i <= 1 ? 255 : static_cast<uint8_t>(40 + i);
            EXPECT_EQ(u8(s45::ram::squad_view_pairs + 2 * i), source) << "slot " << i;
            EXPECT_EQ(u8(s45::ram::squad_view_pairs + 2 * i + 1), i + 3);
            EXPECT_EQ(u8(s45::ram::squad_view_bytes + i), 0x80 + i);
        }
    }
    // Index 255 stands for no special team: the pairs become 255 with the slot's number, and the
    // bytes count from 1 to 22.
    put_u8(s45::ram::special_view_index.addr, 255);
    run(s45::fn::build_squad_view_tables);
    for (uint32_t i = 0; i < 22; i++) {
        EXPECT_EQ(u8(s45::ram::squad_view_pairs + 2 * i), 255);
        EXPECT_EQ(u8(s45::ram::squad_view_pairs + 2 * i + 1), i);
        EXPECT_EQ(u8(s45::ram::squad_view_bytes + i), i + 1);
    }
    // Index 8 would be 106 + 8 = team 114. The routine stops with an error naming both numbers
    // instead of building a view from it.
    put_u8(s45::ram::special_view_index.addr, 8);
    EXPECT_FATAL(run(s45::fn::build_squad_view_tables), 1, "build_squad_view_tables (0x802B7F54): special team index 8 names team 114");
}

TEST_F(OverlayHelpers, PlacementImagesAddressesAndDraws) {
    constexpr uint32_t sprite = 0x80380200;
    struct Place {
        const us::routine_id* routine;
        uint8_t mode;
        int16_t x;
    };
    // Given x 30, the first routine keeps it in mode 2, adds 24 in mode 1 and leaves x alone in
    // mode 0. The second adds 40 in mode 2, keeps it in mode 1 and leaves x alone in mode 3.
    const Place places[] = {{&s45::fn::place_sprite_by_mode_a, 2, 30}, {&s45::fn::place_sprite_by_mode_a, 1, 54},
                            {&s45::fn::place_sprite_by_mode_a, 0, -5}, {&s45::fn::place_sprite_by_mode_b, 2, 70},
                            {&s45::fn::place_sprite_by_mode_b, 1, 30}, {&s45::fn::place_sprite_by_mode_b, 3, -5}};
    for (const Place& p : places) {
        // The -5 is a value no placement produces, so it shows that x was not written. The y of
        // 200 is set in all six cases.
        put_u16(sprite + 0x20, static_cast<uint16_t>(-5));
        put_u16(sprite + 0x24, 0);
        run(*p.routine, sprite, p.mode, 30, 200);
        EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), p.x) << p.routine->name << " mode " << int(p.mode);
        EXPECT_EQ(u16(sprite + 0x24), 200);
    }
    // These three words hold the base addresses of the image tables, which the routines read at
    // run time.
    put_u32(0x80079654, 0x80200000);
    put_u32(0x80079664, 0x80210000);
    put_u32(0x80079668, 0x80220000);
    run(s45::fn::set_sprite_image_from_table_a, sprite, 3);
    // Table entries are 12 bytes, so index 3 lies 36 bytes on. The index is signed: -1 in the next
    // call gives the entry before the base. The third routine shares the second one's base but
    // starts 564 bytes, or 47 entries, further in.
    EXPECT_EQ(u32(sprite + 0x14), 0x80210000u + 36);
    run(s45::fn::set_sprite_image_from_table_b, sprite, -1);
    EXPECT_EQ(u32(sprite + 0x14), 0x80200000u - 12);
    run(s45::fn::set_sprite_image_from_table_c, sprite, 2);
    EXPECT_EQ(u32(sprite + 0x14), 0x80200000u + 24 + 564);
    support::CallLog log;
    log.add_with_args(fn::set_sprite_palette, "palette", 3);
    run(s45::fn::set_sprite_image_and_palette, sprite, 4);
    EXPECT_EQ(u32(sprite + 0x14), 0x80220000u + 48);
    run(s45::fn::set_sprite_palette_bank1_b, sprite, 9);
    // Both calls pass 1 as the middle argument. The combined routine turned its index 4 into
    // palette 54, while the plain one hands its 9 through unchanged.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"palette(" + std::to_string(int32_t(sprite)) + ",1,54)",
                                                    "palette(" + std::to_string(int32_t(sprite)) + ",1,9)"}));
    // Slot 21 is the last of 22 two-byte pairs, at offset 42. In the next line row 2 adds 2 * 44 =
    // 88 and slot 5 adds 10.
    EXPECT_EQ(run<uint32_t>(s45::fn::entry_address_8ff0, 21), ::us::screens::s45::ram::squad_view_pairs + 42);
    EXPECT_EQ(run<uint32_t>(s45::fn::entry_address_9020, 2, 5), ::us::screens::s45::ram::squad_view_rows + 88 + 10);
    put_u32(s45::ram::record26_table_word, 0x80300000);
    // The table's base is itself read from memory, and record 3 lies 3 * 26 = 78 bytes behind it.
    EXPECT_EQ(run<uint32_t>(s45::fn::record26_address, 3), 0x80300000u + 78);

    // The draw goes into byte +0x19 of the side's special-team record, from its byte +1.
    support::RoutineStub category(s45::fn::func_802B8420_ovl_484420);
    // The stub returns its argument plus 1, so the stored result shows which byte was passed in:
    // 20 must come back as 21 and 30 as 31.
    category.does([](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 + 1; });
    // For arguments 1 and 108, the 156 is six records of 26 bytes passed over for side 1, and team
    // 108 is index 2 within them. The second routine has a base of its own, and team 107 is index
    // 1 there.
    const uint32_t a = us::frontend::shared::ram::special_team_records + 156 + 26 * 2, b = 0x80130E9B + 26 * 1;
    put_u8(a + 1, 20);
    put_u8(b + 1, 30);
    run(s45::fn::random_choice_a, 1, 108);
    run(s45::fn::random_choice_b, 0, 107);
    EXPECT_EQ(u8(a + 0x19), 21);
    EXPECT_EQ(u8(b + 0x19), 31);
}

class VariantPatch : public us_test::GroupTTest {};

// The overlay carries one address list and two value lists. The test fills all three, starts the
// overlay for the four values that two bits can hold, and compares the patched words.
TEST_F(VariantPatch, WritesTheRunningVariantsWordsInListOrder) {
    constexpr uint32_t target = 0x80390000;
    // There are 65 entries for 64 different words, and the duplicate makes the order visible: the
    // word at entry 3's address must end with entry 64's value, 0xA0000040 for variant 0.
    for (uint32_t i = 0; i < 65; i++) {
        // Entry 64 names entry 3's address again.
        put_u32(s60::ram::patch_addresses.addr + 4 * i, target + 4 * (i == 64 ? 3 : i));
        put_u32(s60::ram::variant0_values.addr + 4 * i, 0xA0000000 + i);
        put_u32(s60::ram::variant1_values.addr + 4 * i, 0xB0000000 + i);
    }
    for (uint32_t variant = 0; variant < 4; variant++) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        // The targets are zeroed before each variant, or words from the previous run would pass
        // for new ones.
        fill_rdram(target, 0, 4 * 64);
        // The variant is in the top two bits of the word. Bit 29 below them is set as well, so a
        // routine that took in one bit too many would pick the wrong variant: variant 1 gives
        // 0x60000000.
        put_u32(us::game_state_addr + 0x10, variant << 30 | 0x20000000);
        run(fn::s60_init);
        for (uint32_t i = 0; i < 64; i++) {
            const uint32_t base = variant == 0 ? 0xA0000000 : 0xB0000000;
            // Variants 2 and 3 have no value list, so the words stay 0.
            const uint32_t expected = variant > 1 ? 0 : base + (i == 3 ? 64 : i);
            EXPECT_EQ(u32(target + 4 * i), expected) << "entry " << i;
        }
    }
}

} // namespace

namespace {

// The save screen as a boot reaches it: with nothing pending the set-up checks the pak, with
// changes pending it opens on the store prompt without touching it; confirming the prompt
// starts the store two frames later.
class SaveScreenRoad : public us_test::ScreenHarness {
protected:
    SaveScreenRoad() {
        // As in the menu's table, the order is the slot order; the first slot is the one the
        // prompt's confirm goes through.
        put_handlers(s45::section, s45::ram::save_screen_handlers.addr,
                     {s45::fn::func_802B7020_ovl_484420, s45::fn::save_screen_null_handler_1, s45::fn::save_screen_choice_up,
                      s45::fn::save_screen_choice_down, s45::fn::save_screen_choice_left, s45::fn::save_screen_choice_right,
                      s45::fn::save_screen_null_handler_2});
        load_group(fn::load_scene_group_t, {44, 45, 60});
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        put_u32(us::game_state_addr + 0x10, 1u << 29); // a check completed before
        // The check reports 0 until a test sets another result, so the first entry finds nothing
        // to ask about.
        status_.returns(0);
        // After the load, which installs the section's own routines.
        store_ = std::make_unique<support::RoutineStub>(s45::fn::func_802B6BC8_ovl_484420);
        note_calls(*store_, "store");
    }
    int8_t state() { return static_cast<int8_t>(u8(s45::ram::save_screen_state.addr)); }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{us::frontend::shared::fn::queue_pak_screen_files_a};
    support::RoutineStub lists_b_{us::frontend::shared::fn::queue_pak_screen_files_b};
    support::RoutineStub doubled_{fn::set_front_end_flag_08};
    support::RoutineStub status_{fn::check_save_pak};
    // Held by pointer so that it can be created in the constructor's body after the group load,
    // while the plain stub members are already in place before it.
    std::unique_ptr<support::RoutineStub> store_;
};

// Enters the screen twice, and tells from the number of pak checks which way the set-up went.
TEST_F(SaveScreenRoad, OpensOnThePromptAndStartsTheStore) {
    put_u8(ram::pak_save_pending.addr, 0);
    enter(s45::fn::enter_save_screen);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s45::ram::save_sprite_tree);
    EXPECT_EQ(status_.call_count(), 1u) << "nothing pending: the set-up checks";
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 5);

    put_u8(ram::pak_save_pending.addr, 1);
    put_u8(us::engine::ram::last_pak_status.addr, 0);
    // Were the check made on this entry, its 1 would send the screen elsewhere. The unchanged
    // count and state 0 show that it was not.
    status_.returns(1); // the check would ask to create the note
    enter_until(s45::fn::enter_save_screen, s45::fn::run_save_screen_frame);
    EXPECT_EQ(status_.call_count(), 1u) << "changes pending: the pak is not touched";
    EXPECT_EQ(state(), 0);
    // Down and up again prove that the cursor moves and bring it back to choice 0, the row the
    // confirm below needs.
    press(us_test::pad_down);
    EXPECT_EQ(u8(s45::ram::save_screen_choice.addr), 1);
    press(us_test::pad_up);
    status_.returns(0);
    // Cleared just before the confirm, so the first event afterwards must be the store.
    events.clear();
    press(us_test::pad_a);
    EXPECT_EQ(state(), 1);
    const int confirmed = frame;
    // Four frames are more than the delay needs, so a store that came late would still be logged,
    // with a frame number that fails the comparison.
    frames(4);
    // The delayed task sits behind the screen's task, so the kernel counts the confirm's frame as
    // the first of the two.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "store@" + std::to_string(confirmed + 1));
}

} // namespace
