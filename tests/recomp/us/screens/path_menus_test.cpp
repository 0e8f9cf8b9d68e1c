// The three template menus of scene group R: the path menu through its group's loader, the
// template routines checked on every copy from one table, the sound option gate, and the data
// variant word.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s27 = us::screens::s27;
namespace s28 = us::screens::s28;
namespace s48 = us::screens::s48;

// Runs the template menus' game routines against emulated memory: a test writes bytes, calls a
// routine or presses a pad, then reads back the bytes and what the call stubs recorded. The tests
// on PathMenus install the routines straight from three sections and call them one at a time, with
// the copies table feeding one test body for four menus. The PathMenuRoad test loads the whole
// group instead and drives the two path menus with pad presses, judging them by their bytes, their
// sounds and the exit events. In both, marker values are written first, so that a store the
// routine makes, or leaves out, can be seen.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;
// The expansion byte lies inside the variant word: memory is big-endian, so address + 1 holds bits
// 16 to 23. Writing the whole word therefore replaces the byte too.
constexpr uint32_t expansion_byte = 0x8013DF09, sound_byte = ram::state_flag_13.addr, variant_word = 0x8013DF08;

// Nothing is loaded here, only routines are installed, so a test has to fill the row tables,
// cursor and flags a routine reads before it runs it.
class PathMenus : public us_test::ScreensTest {
protected:
    PathMenus() {
        us::install_routines(us::section_routines(s27::section));
        us::install_routines(us::section_routines(s28::section));
        us::install_routines(us::section_routines(s48::section));
        // The step routines are handed only the task and the sprite, and find the motion through
        // this pointer. The checks that an update got the motion as its second argument rest on
        // it.
        put_u32(sprite + 0x38, motion);
    }
};

// One copy of the template: its routines, cursor, moved flag and tables.
struct Copy {
    const char* name;
    // The entry images[k] is checked against image_words[k], so the two lists must stay in the
    // same order.
    const us::routine_id *images[5], *pointer, *palette, *item_row, *cursor_row, *cursor_step, *blink;
    // The pointer rows are signed halfwords, while the item and cursor rows are single bytes. A
    // copy that keeps one table for both has the same address in item_rows and cursor_rows, and
    // the test decides by that comparison.
    uint32_t image_words[5], pointer_image, pointer_rows, item_rows, cursor_rows, cursor, moved;
};

// The sound copy alone has a cursor row table of its own. The second path shares the first one's
// image words and pointer image, but has its own rows, cursor and moved flag.
const Copy copies[] = {
    {"path",
     {&s27::fn::set_image_word_routine_802a82a0, &s27::fn::set_image_word_routine_802a82b4, &s27::fn::set_image_word_routine_802a82c8,
      &s27::fn::set_image_word_routine_802a82dc, &s27::fn::set_image_word_routine_802a83c8},
     &s27::fn::menu_pointer_fade_routine, &s27::fn::menu_item_palette_step, &s27::fn::place_item_row_routine,
     &s27::fn::place_cursor_row_routine, &s27::fn::menu_cursor_step, &s27::fn::menu_blink_step,
     {0x802AEAA4, 0x802AEAB0, 0x802AEA8C, 0x802AEA98, 0x802AEA74}, ::us::screens::s27::ram::path_menu_pointer_image, ::us::screens::s27::ram::path_menu_pointer_rows, ::us::screens::s27::ram::path_menu_item_rows, ::us::screens::s27::ram::path_menu_item_rows,
     ::us::screens::s27::ram::path_menu_cursor.addr, ::us::screens::s27::ram::path_menu_moved.addr},
    {"sound",
     {&s27::fn::set_image_word_routine_802aa500, &s27::fn::set_image_word_routine_802aa514, &s27::fn::set_image_word_routine_802aa528,
      &s27::fn::set_image_word_routine_802aa53c, &s27::fn::set_image_word_routine_802aa628},
     &s27::fn::menu_pointer_fade_routine_802aa550, &s27::fn::menu_item_palette_step_802aa5c8, &s27::fn::place_item_row_routine_802aa63c,
     &s27::fn::place_cursor_row_routine_802aa68c, &s27::fn::menu_cursor_step_802aa6dc, &s27::fn::menu_blink_step_802aa770,
     {0x802B4A50, 0x802B4A5C, 0x802B4A38, 0x802B4A44, 0x802B4A20}, ::us::screens::s27::ram::sound_option_pointer_image, ::us::screens::s27::ram::sound_option_pointer_rows, ::us::screens::s27::ram::sound_option_item_rows, ::us::screens::s27::ram::sound_option_cursor_rows,
     ::us::screens::s27::ram::sound_option_cursor.addr, ::us::screens::s27::ram::sound_option_moved.addr},
    {"variant",
     {&s27::fn::set_image_word_routine_802aab60, &s27::fn::set_image_word_routine_802aab74, &s27::fn::set_image_word_routine_802aab88,
      &s27::fn::set_image_word_routine_802aab9c, &s27::fn::set_image_word_routine_802aac88},
     &s27::fn::menu_pointer_fade_routine_802aabb0, &s27::fn::menu_item_palette_step_802aac28, &s27::fn::place_item_row_routine_802aac9c,
     &s27::fn::place_cursor_row_routine_802aacec, &s27::fn::menu_cursor_step_802aad3c, &s27::fn::menu_blink_step_802aadd0,
     {0x802B4D50, 0x802B4D5C, 0x802B4D38, 0x802B4D44, 0x802B4D20}, ::us::screens::s27::ram::variant_menu_pointer_image, ::us::screens::s27::ram::variant_menu_pointer_rows, ::us::screens::s27::ram::variant_menu_item_rows, ::us::screens::s27::ram::variant_menu_item_rows,
     ::us::screens::s27::ram::variant_menu_cursor.addr, ::us::screens::s27::ram::variant_menu_moved.addr},
    {"second path",
     {&s28::fn::set_image_word_routine_802b5680, &s28::fn::set_image_word_routine_802b5694, &s28::fn::set_image_word_routine_802b56a8,
      &s28::fn::set_image_word_routine_802b56bc, &s28::fn::set_image_word_routine_802b57a8},
     &s28::fn::menu_pointer_fade_routine, &s28::fn::menu_item_palette_step, &s28::fn::place_item_row_routine,
     &s28::fn::place_cursor_row_routine, &s28::fn::menu_cursor_step, &s28::fn::menu_blink_step,
     {0x802AEAA4, 0x802AEAB0, 0x802AEA8C, 0x802AEA98, 0x802AEA74}, ::us::screens::s27::ram::path_menu_pointer_image, ::us::screens::s28::ram::second_path_pointer_rows, ::us::screens::s28::ram::second_path_item_rows, ::us::screens::s28::ram::second_path_item_rows,
     ::us::screens::s28::ram::second_path_cursor.addr, ::us::screens::s28::ram::second_path_moved.addr},
};

TEST_F(PathMenus, EveryCopyOfTheTemplateUsesItsOwnCursorTablesAndImages) {
    // The stubs take the place of the sprite calls, so what a routine decided is read from the
    // arguments it passed on.
    support::RoutineStub position(fn::set_fe_sprite_position), palette(fn::set_sprite_palette), fade(us::frontend::shared::fn::step_sprite_alpha_fade);
    support::RoutineStub update(fn::update_sprite), still(fn::update_sprite_no_motion), script(fn::start_sprite_motion_script);
    // The y is cut to 16 bits and read as signed, because the pointer rows are negative: row 1 has
    // to come out as -11.
    const auto last_y = [&position] { return static_cast<int16_t>(position.calls().back().arg(2)); };
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.name);
        // The ranges are kept apart, -10 to -12, 100 to 102 and 200 to 202, so a y names the table
        // and the row it came from.
        for (uint32_t i = 0; i < 3; i++) {
            put_u16(c.pointer_rows + 2 * i, static_cast<uint16_t>(-10 - static_cast<int>(i)));
            put_u8(c.item_rows + i, static_cast<uint8_t>(100 + i));
            // With a shared table this second write would replace the item rows just put there, so
            // it is left out.
            if (c.cursor_rows != c.item_rows) {
                put_u8(c.cursor_rows + i, static_cast<uint8_t>(200 + i));
            }
        }
        // With its own table the cursor on row 2 gives 202, otherwise 102. The 202 also requires
        // the row byte to be read as unsigned, since as a signed byte it would be -54.
        const int cursor_base = c.cursor_rows != c.item_rows ? 200 : 100;
        for (uint32_t k = 0; k < 5; k++) {
            EXPECT_EQ(run(*c.images[k], sprite), 0u);
            EXPECT_EQ(u32(sprite + 0x30), c.image_words[k]);
        }
        // This halfword is the sprite's own row number. It stays 1 while the cursor moves, which
        // is how the checks tell the item's row from the cursor's.
        put_u16(motion + 0x20, 1);
        put_u8(c.cursor, 1);
        EXPECT_EQ(run(*c.pointer, sprite), 0u);
        EXPECT_EQ(u32(sprite + 0x30), c.pointer_image);
        EXPECT_EQ(fade.calls().back().arg(0), sprite);
        EXPECT_EQ(position.calls().back().arg(1), 77u);
        EXPECT_EQ(last_y(), -11);
        // With the cursor on the sprite's row 1 the palette is 0x73; once the cursor goes to 0 the
        // same sprite gets 0x72.
        run(*c.palette, task, sprite);
        EXPECT_EQ(palette.calls().back().arg(2), 0x73u);
        EXPECT_EQ(still.calls().back().arg(1), motion);
        put_u8(c.cursor, 0);
        run(*c.palette, task, sprite);
        EXPECT_EQ(palette.calls().back().arg(2), 0x72u);
        // The cursor is on 0 here, so 101 can come only from the sprite's own row number.
        run(*c.item_row, sprite);
        EXPECT_EQ(last_y(), 101);
        put_u8(c.cursor, 2);
        run(*c.cursor_row, sprite);
        EXPECT_EQ(last_y(), cursor_base + 2);
        // The cursor sprite follows a move in the frame after it.
        put_u8(c.moved, 1);
        // The stub logs keep growing over the copies, so the script starts are counted from here.
        const size_t scripts = script.call_count();
        run(*c.cursor_step, task, sprite);
        // The step uses the flag up. That is why the second call below starts no new script and
        // only updates the sprite with its motion.
        EXPECT_EQ(u8(c.moved), 0);
        EXPECT_EQ(script.call_count(), scripts + 1);
        EXPECT_EQ(script.calls().back().arg(1), us::frontend::shared::ram::choice_cursor_script);
        EXPECT_EQ(last_y(), cursor_base + 2);
        run(*c.cursor_step, task, sprite);
        EXPECT_EQ(script.call_count(), scripts + 1);
        EXPECT_EQ(update.calls().back().arg(1), motion);
        // The item under the cursor blinks 30 frames of 0xF1 and 30 of 0xF2.
        put_u8(c.cursor, 1);
        // The blink counter lives in the task, and has to start at 0 for the frame pattern below
        // to hold.
        put_u32(task + 0x24, 0);
        std::vector<uint32_t> codes;
        for (int f = 0; f < 60; f++) {
            run(*c.blink, task, sprite);
            codes.push_back(palette.calls().back().arg(2));
        }
        // The counter moves on before it is compared: calls 1 to 29 give 0xF1, calls 30 to 59 give
        // 0xF2, and call 60 wraps to 0 and gives 0xF1 again. Hence 29 and 30 entries and a last
        // single one.
        std::vector<uint32_t> expected(29, 0xF1);
        expected.resize(59, 0xF2);
        expected.push_back(0xF1);
        EXPECT_EQ(codes, expected);
        // Off the cursor's row the item is drawn with 0xF0 and the counter reads 0, so a later
        // blink begins with its first half.
        put_u8(c.cursor, 0);
        run(*c.blink, task, sprite);
        EXPECT_EQ(palette.calls().back().arg(2), 0xF0u);
        EXPECT_EQ(u32(task + 0x24), 0u);
    }
}

// Goes through the four pairs of gate and stored choice. Just one pair is refused on confirm, a
// stored 1 while the gate is closed, and it can arise because the init copies the stored byte to
// the cursor without asking the gate.
TEST_F(PathMenus, SoundOptionOnlyReachesAndStoresChoiceOneWhenAllowed) {
    support::SoundRequestLog sounds(fn::request_sound);
    support::RoutineStub exit(fn::begin_screen_exit);
    support::RoutineStub update(fn::update_sprite);
    const auto cursor = [this] { return u8(s27::ram::sound_option_cursor.addr); };
    for (const uint8_t allowed : {0, 1}) {
        for (const uint8_t stored : {0, 1}) {
            SCOPED_TRACE("allowed " + std::to_string(allowed) + " stored " + std::to_string(stored));
            put_u8(expansion_byte, allowed);
            put_u8(sound_byte, stored);
            // 9 is a marker that the init has to replace with 1.
            put_u8(ram::match_mode.addr, 9);
            run(s27::fn::sound_option_init);
            EXPECT_EQ(u8(ram::match_mode.addr), 1);
            EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
            EXPECT_EQ(cursor(), stored);
            // The cursor alone can't show whether the toggles worked: with the gate open it goes
            // there and back, with the gate closed it never moves, and both end on the stored
            // value. The number of sounds, two or none, tells them apart.
            const size_t heard = sounds.ids().size();
            run(s27::fn::sound_option_toggle_802aa9ec);
            run(s27::fn::sound_option_toggle_802aaa48);
            EXPECT_EQ(cursor(), stored) << "two presses come back";
            EXPECT_EQ(sounds.ids().size() - heard, allowed ? 2u : 0u);
            run(s27::fn::sound_option_marker_step, task, sprite);
            EXPECT_EQ(u8(sprite + 4), allowed ? 0 : 1) << "the marker shows while choice 1 is not there";
            const size_t exits = exit.call_count();
            run(s27::fn::sound_option_confirm);
            // A refusal plays 337 and asks for no exit; an accepted choice plays 256 and leaves
            // with code 0.
            if (!allowed && stored == 1) {
                EXPECT_EQ(sounds.ids().back(), 337u);
                EXPECT_EQ(exit.call_count(), exits) << "refused: the screen stays";
            } else {
                EXPECT_EQ(sounds.ids().back(), 256u);
                EXPECT_EQ(exit.call_count(), exits + 1);
                EXPECT_EQ(exit.calls().back().arg(0), 0u);
                EXPECT_EQ(u8(sound_byte), stored);
            }
        }
    }
    // The loop confirmed only what was already stored. Here a single toggle takes the cursor from
    // 0 to 1, so the confirm has to change the stored byte.
    put_u8(expansion_byte, 1);
    put_u8(sound_byte, 0);
    put_u8(s27::ram::sound_option_cursor.addr, 0);
    run(s27::fn::sound_option_toggle_802aa9ec);
    EXPECT_EQ(u8(s27::ram::sound_option_moved.addr), 1);
    run(s27::fn::sound_option_confirm);
    EXPECT_EQ(u8(sound_byte), 1);
    // Back leaves with code 1, where confirm leaves with 0.
    run(s27::fn::sound_option_back);
    EXPECT_EQ(exit.calls().back().arg(0), 1u);
}

TEST_F(PathMenus, VariantMenuWritesOnlyTheTopTwoBitsAndReloadsOnce) {
    support::RoutineStub reload(fn::load_overlays_58_60_59);
    support::RoutineStub exit(fn::begin_screen_exit);
    // v is the value of the top two bits. The menu has choices for 0 and 1 only, so 2 and 3 test a
    // word it can't show.
    for (uint32_t v = 0; v < 4; v++) {
        for (const int8_t choice : {int8_t{0}, int8_t{1}}) {
            SCOPED_TRACE("bits " + std::to_string(v) + " choice " + std::to_string(choice));
            // The pattern changes with v but stays below bit 30, so it never disturbs the two bits
            // under test. For v = 3 it is 0x29BFDDF2, and the whole word becomes 0xE9BFDDF2.
            const uint32_t low = 0x2ABCDEF1u ^ (v * 0x01010101u);
            put_u32(variant_word, v << 30 | low);
            // 0x55 and 0x66 show which byte the init wrote: for 0 or 1 it sets the cursor and
            // leaves the moved flag, for 2 or 3 it clears the flag and leaves the cursor.
            put_u8(s27::ram::variant_menu_cursor.addr, 0x55);
            put_u8(s27::ram::variant_menu_moved.addr, 0x66);
            run(s27::fn::variant_menu_init);
            if (v <= 1) {
                EXPECT_EQ(u8(s27::ram::variant_menu_cursor.addr), v);
                EXPECT_EQ(u8(s27::ram::variant_menu_moved.addr), 0x66);
            } else {
                EXPECT_EQ(u8(s27::ram::variant_menu_cursor.addr), 0x55) << "the cursor stays where it was";
                EXPECT_EQ(u8(s27::ram::variant_menu_moved.addr), 0);
            }
            // The choice is written directly because after v = 2 or 3 the cursor still holds the
            // marker.
            put_u8(s27::ram::variant_menu_cursor.addr, static_cast<uint8_t>(choice));
            const size_t reloads = reload.call_count();
            run(s27::fn::variant_menu_confirm);
            // Both top bits are replaced, not just the lower one: 0xE9BFDDF2 becomes 0x69BFDDF2
            // for choice 1 and 0x29BFDDF2 for choice 0.
            EXPECT_EQ(u32(variant_word), (choice == 1 ? 1u << 30 : 0u) | (low & 0x3FFFFFFF));
            // The reload happens once per confirm, even when the choice equals the value already
            // stored.
            EXPECT_EQ(reload.call_count(), reloads + 1);
            EXPECT_EQ(exit.calls().back().arg(0), 0u);
        }
    }
    // The log is created after the loop, so it holds the sounds of the two toggles alone.
    support::SoundRequestLog sounds(fn::request_sound);
    put_u8(s27::ram::variant_menu_cursor.addr, 1);
    run(s27::fn::variant_menu_toggle_802aafe0);
    EXPECT_EQ(u8(s27::ram::variant_menu_cursor.addr), 0);
    run(s27::fn::variant_menu_toggle_802ab030);
    EXPECT_EQ(u8(s27::ram::variant_menu_cursor.addr), 1);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{257, 257}));
}

// The two path menus as a boot reaches them: group R loaded, entered from their go-to steps.
struct Road {
    const char* name;
    uint32_t section, handlers;
    std::vector<us::routine_id> table; // confirm, back, previous, next, the five empty handlers
    // A visit runs from entry until frame is reached; from then on the menu takes presses.
    const us::routine_id *entry, *frame;
    uint32_t cursor, moved;
};

const Road roads[] = {
    {"path", s27::section, s27::ram::path_menu_handlers.addr,
     {s27::fn::path_menu_confirm, s27::fn::path_menu_back, s27::fn::path_menu_prev, s27::fn::path_menu_next,
      s27::fn::path_menu_ignore_input_802a8820, s27::fn::path_menu_ignore_input_802a8828, s27::fn::path_menu_ignore_input_802a8830,
      s27::fn::path_menu_ignore_input_802a8838, s27::fn::path_menu_ignore_input_802a8840},
     &s27::fn::path_menu_entry, &s27::fn::path_menu_frame, s27::ram::path_menu_cursor.addr, s27::ram::path_menu_moved.addr},
    {"second path", s28::section, s28::ram::second_path_handlers.addr,
     {s28::fn::second_path_menu_confirm, s28::fn::second_path_menu_back, s28::fn::second_path_menu_prev,
      s28::fn::second_path_menu_next, s28::fn::second_path_menu_ignore_input_802b5c00,
      s28::fn::second_path_menu_ignore_input_802b5c08, s28::fn::second_path_menu_ignore_input_802b5c10,
      s28::fn::second_path_menu_ignore_input_802b5c18, s28::fn::second_path_menu_ignore_input_802b5c20},
     &s28::fn::second_path_menu_entry, &s28::fn::second_path_menu_frame, s28::ram::second_path_cursor.addr,
     s28::ram::second_path_moved.addr},
};

class PathMenuRoad : public us_test::ScreenHarness {
protected:
    PathMenuRoad() {
        for (const Road& road : roads) {
            // The first nine codes take the table as it stands. Above that the index goes round
            // the five empty handlers: code 9 gives 4 + 5 % 5 = 4, code 13 gives 8, and code 14 is
            // back at 4.
            for (uint32_t code = 0; code < 15; code++) {
                // Codes 9-14 run the empty handlers again.
                const us::routine_id& h = road.table[code < road.table.size() ? code : 4 + (code - 4) % 5];
                // An entry is the handler's four-byte game address, so code n is found at handlers
                // + 4 * n.
                put_section_u32(road.section, road.handlers + 4 * code, h.addr.vram);
            }
        }
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Plain members would be built before this constructor body, and so before the load. The
        // pointers put the stubbing off until after it.
        files_ = std::make_unique<support::RoutineStub>(s48::fn::queue_file_lists_0_4_alt2);
        second_files_ = std::make_unique<support::RoutineStub>(s48::fn::queue_file_lists_0_4_alt1);
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub patches_{us::frontend::fn::apply_release_patches};
    support::RoutineStub variant_{us::frontend::fn::s60_init};
    // Stubbed once the group is loaded: loading it installs section 48 over earlier stubs.
    std::unique_ptr<support::RoutineStub> files_, second_files_;
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
};

// A confirm uses one number three times: the cursor, the stored path and the exit code must agree.
// The presses cover one step, the wrap from 0 up to 2, the wrap from 2 down to 0, and no move at
// all.
TEST_F(PathMenuRoad, MovesWrapAndConfirmStoresThePathAndLeavesWithIt) {
    struct Case {
        std::vector<uint16_t> presses;
        int8_t cursor;
        std::string exit;
    };
    const Case cases[] = {
        {{us_test::pad_down}, 1, "exit 1"},
        {{us_test::pad_up}, 2, "exit 2"},
        {{us_test::pad_down, us_test::pad_down, us_test::pad_down}, 0, "exit 0"},
        {{}, 0, "exit 0"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The other menu's cursor is set to 1 and must still be 1 after the presses, which shows
        // the menus don't share the byte.
        const uint32_t other_cursor = road.cursor == roads[0].cursor ? roads[1].cursor : roads[0].cursor;
        for (const Case& c : cases) {
            put_u8(road.cursor, 0);
            put_u8(other_cursor, 1);
            put_u8(ram::match_mode.addr, 6);
            // 9 is no choice of the menu, so a path from 0 to 2 read later was stored by the
            // confirm.
            put_u8(s48::ram::group_r_path.addr, 9);
            // These fields are filled with ones so that the zeros read back later prove the visit
            // cleared them.
            put_u32(ram::player23_data, 0xFFFFFFFF);
            put_u32(0x80130B04, 0xFFFFFFFF);
            put_u16(ram::edited_player_source.addr, 0xFFFF);
            put_u16(0x80130AE8, 0xFFFF);
            put_u16(s48::ram::once_bits.addr, 0xFFFF);
            enter_until(*road.entry, *road.frame);
            EXPECT_EQ(u8(ram::match_mode.addr), 1);
            EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
            EXPECT_EQ(u16(s48::ram::once_bits.addr), 0) << "the group's once flags start again";
            // A new log for each case, begun after the entry, holds only the sounds of this case's
            // presses.
            support::SoundRequestLog sounds(fn::request_sound);
            for (uint16_t p : c.presses) {
                press(p);
                EXPECT_EQ(u8(road.moved), 1);
            }
            EXPECT_EQ(static_cast<int8_t>(u8(road.cursor)), c.cursor);
            EXPECT_EQ(u8(other_cursor), 1) << "each menu keeps its own cursor";
            // Events from the entry are dropped, so the first one left is the exit.
            events.clear();
            press(us_test::pad_a);
            frames(2);
            ASSERT_FALSE(events.empty());
            // An event ends in @ and its frame number, which is cut off here because only the exit
            // code matters.
            EXPECT_EQ(events.front().substr(0, events.front().find('@')), c.exit);
            EXPECT_EQ(u8(s48::ram::group_r_path.addr), c.cursor);
            EXPECT_EQ(bytes(ram::player23_data, 8), std::vector<uint8_t>(8, 0));
            EXPECT_EQ(u16(ram::edited_player_source.addr), 0);
            EXPECT_EQ(u16(0x80130AE8), 0);
            // Each move sounds 257 and the confirm 256, so three presses down expect 257, 257,
            // 257, 256.
            std::vector<uint32_t> expected(c.presses.size(), 257);
            expected.push_back(256);
            EXPECT_EQ(sounds.ids(), expected);
        }
        // Back leaves with 3 and keeps the path; the cursor stays where it was last.
        put_u8(road.cursor, 2);
        // Entering again must not reset the cursor: the 2 written above is still there afterwards.
        enter_until(*road.entry, *road.frame);
        EXPECT_EQ(u8(road.cursor), 2);
        events.clear();
        support::SoundRequestLog sounds(fn::request_sound);
        press(us_test::pad_b);
        frames(1);
        EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 3");
        // 0 is what the last case confirmed, and back must not replace it with the cursor's 2.
        EXPECT_EQ(u8(s48::ram::group_r_path.addr), 0);
        EXPECT_TRUE(sounds.ids().empty());
    }
}

} // namespace
