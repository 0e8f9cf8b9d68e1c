/*
 * Checks the shared menu helpers on hand-written memory: cursor moves over a grid of linked items,
 * the global grid, the three menu levels, the flag words of each side, box sprites and sound cues.
 * Sound requests go to a log in the fixture, which grows through a whole test, so checks either
 * look at its new end or compare its full content. Several helpers take the side from the current
 * side byte, which has to be set before they run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndTest;

// A free spot in the emulated memory for the grids that the tests write; the game's own grid is at
// ram::menu_grid.
constexpr uint32_t grid = 0x80300000;
// Two words for each side, the sides 4 bytes apart. The tests read them directly, so a write to
// the wrong side is seen.
constexpr uint32_t flags_a0 = 0x801E5BA0, flags_a1 = 0x801E5BA4, flags_b0 = 0x801E5BA8, flags_b1 = 0x801E5BAC;

class Menus : public FrontEndTest {
protected:
    // Items: {enabled, up, down, left, right}.
    void put_grid(uint32_t at, const std::vector<std::vector<int8_t>>& items) {
        // An item takes five bytes in a row, and each inner list must have at least five values.
        // The four links follow the enabled byte in the order of the direction numbers, so
        // direction 1 is down.
        for (size_t i = 0; i < items.size(); i++) {
            for (size_t k = 0; k < 5; k++) {
                put_u8(at + 5 * static_cast<uint32_t>(i) + static_cast<uint32_t>(k), static_cast<uint8_t>(items[i][k]));
            }
        }
    }
    support::SoundRequestLog sounds{fn::request_sound};
};

TEST_F(Menus, CursorSkipsDisabledItemsAndSoundsOnlyWhenItMoved) {
    // Down from 0 passes the disabled 1 and 2 and lands on 3; item 4 links to itself; left from 0
    // circles through disabled items only.
    put_grid(grid, {
                       {1, 0, 1, 5, 0},
                       {0, 0, 2, 0, 0},
                       {0, 0, 3, 0, 0},
                       {1, 0, 4, 0, 0},
                       {1, 0, 4, 0, 0},
                       {0, 0, 0, 6, 0},
                       {0, 0, 0, 5, 0},
                   });
    struct Case {
        recomp::fn_addr routine;
        int8_t item;
        int8_t direction;
        int8_t result;
        std::vector<uint32_t> sounds;
    };
    // The walk follows the same direction through disabled items until it meets an enabled one: 0,
    // 1, 2, 3. Left from 0 goes to 5, then 6, then 5 again, so the walk needs a limit and then
    // gives back the starting item. The sound depends on the routine and is left out if the item
    // has not changed.
    const Case cases[] = {
        {fn::move_menu_cursor, 0, 1, 3, {257}},
        {fn::move_menu_cursor_snd311, 0, 1, 3, {311}},
        {fn::move_menu_cursor_snd258, 3, 1, 4, {258}},
        {fn::move_menu_cursor_silent, 0, 1, 3, {}},
        {fn::move_menu_cursor, 4, 1, 4, {}},        // a link to itself: no move, no sound
        {fn::move_menu_cursor, 0, 0, 0, {}},        // up from 0 is 0 itself
        {fn::move_menu_cursor, 0, 2, 0, {}},        // no enabled item within the walk: stays put
        {fn::find_menu_neighbour, 3, 1, 4, {}},
    };
    size_t heard = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int8_t>(run(c.routine, c.item, grid, c.direction)), c.result) << c.routine.vram;
        const std::vector<uint32_t> ids = sounds.ids();
        // The log keeps the sounds of earlier cases, so just the part added by this case is
        // compared.
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<std::ptrdiff_t>(heard), ids.end()), c.sounds)
            << std::hex << c.routine.vram;
        heard = ids.size();
    }
}

TEST_F(Menus, GlobalGridLoadsClearsAndDisablesWithinItsThirtyTwoItems) {
    std::vector<std::vector<int8_t>> items;
    for (int8_t i = 0; i < 32; i++) {
        items.push_back({1, i, static_cast<int8_t>(i + 1), 2, 3});
    }
    put_grid(grid, items);
    // The fill goes one byte past the grid. That last byte is the guard that shows whether a load
    // or a clear writes too far.
    fill_rdram(ram::menu_grid.addr, 0xEE, ram::menu_grid.bytes + 1);
    run(fn::load_menu_grid, grid, int8_t{0});
    // A count of 0 copies nothing, and a count of 2 copies 10 bytes and leaves the eleventh. 32
    // items fill the 160 bytes exactly, so 33 must be fatal.
    EXPECT_EQ(u8(ram::menu_grid.addr), 0xEE);
    run(fn::load_menu_grid, grid, int8_t{2});
    EXPECT_EQ(bytes(ram::menu_grid.addr, 10), bytes(grid, 10));
    EXPECT_EQ(u8(ram::menu_grid.addr + 10), 0xEE);
    run(fn::load_menu_grid, grid, int8_t{32});
    EXPECT_EQ(bytes(ram::menu_grid.addr, 160), bytes(grid, 160));
    EXPECT_EQ(u8(ram::menu_grid.addr + 160), 0xEE) << "the byte after the grid stays";
    EXPECT_FATAL(run(fn::load_menu_grid, grid, int8_t{33}), 1, "load_menu_grid");

    // Both ends are included: 4 to 4 disables one item and 10 to 12 disables three. A range whose
    // end lies before its start, 20 to 19, does nothing.
    run(fn::disable_menu_grid_items, int8_t{4}, int8_t{4});
    run(fn::disable_menu_grid_items, int8_t{10}, int8_t{12});
    run(fn::disable_menu_grid_items, int8_t{20}, int8_t{19});
    for (uint32_t i = 0; i < 32; i++) {
        EXPECT_EQ(u8(ram::menu_grid.addr + 5 * i), i == 4 || (i >= 10 && i <= 12) ? 0 : 1) << i;
    }
    // The range is checked before anything is written. Items 30 and 31 would be valid on their
    // own, but the call with 30 to 32 must fail with both still enabled.
    const std::vector<uint8_t> before = bytes(ram::menu_grid.addr, 161);
    EXPECT_FATAL(run(fn::disable_menu_grid_items, int8_t{30}, int8_t{32}), 1, "disable_menu_grid_items");
    EXPECT_FATAL(run(fn::disable_menu_grid_items, int8_t{-1}, int8_t{3}), 1, "disable_menu_grid_items");
    EXPECT_EQ(bytes(ram::menu_grid.addr, 161), before);

    run(fn::clear_menu_grid);
    EXPECT_EQ(bytes(ram::menu_grid.addr, 160), std::vector<uint8_t>(160, 0));
    EXPECT_EQ(u8(ram::menu_grid.addr + 160), 0xEE);
}

TEST_F(Menus, MenuLevelsResetTheLevelsBelowAndRaiseFlagBits) {
    struct Case {
        recomp::fn_addr routine;
        bool with_argument;
        uint8_t levels_before[3];
        uint8_t levels_after[3];
        uint32_t bits;
    };
    // Changing a level zeroes the levels below it and keeps those above. The flag bits follow the
    // same rule, one for the changed level and one for each below: three for level 1, two for
    // level 2, one for level 3. Levels are bytes and wrap, so next turns 255 into 0 and previous
    // turns 0 into 255.
    const Case cases[] = {
        {fn::set_menu_focus, true, {9, 9, 9}, {3, 0, 0}, 0x70000000},
        {fn::next_menu_level1, false, {255, 9, 9}, {0, 0, 0}, 0x70000000},
        {fn::prev_menu_level1, false, {0, 9, 9}, {255, 0, 0}, 0x70000000},
        {fn::set_menu_level2, true, {9, 9, 9}, {9, 3, 0}, 0x60000000},
        {fn::next_menu_level2, false, {9, 4, 9}, {9, 5, 0}, 0x60000000},
        {fn::prev_menu_level2, false, {9, 4, 9}, {9, 3, 0}, 0x60000000},
        {fn::set_menu_level3, true, {9, 9, 9}, {9, 9, 3}, 0x40000000},
        {fn::next_menu_level3, false, {9, 9, 255}, {9, 9, 0}, 0x40000000},
        {fn::prev_menu_level3, false, {9, 9, 1}, {9, 9, 0}, 0x40000000},
    };
    put_u8(ram::current_side.addr, 1);
    for (const Case& c : cases) {
        put_u32(flags_a0, 0);
        // Side 1 is current and starts with bit 0 set, which must survive: the new bits are added
        // to the word and do not replace it. Side 0 must stay 0.
        put_u32(flags_a1, 1);
        for (uint32_t l = 0; l < 3; l++) {
            // The three levels lie in consecutive bytes, starting with level 1.
            put_u8(ram::menu_level_1.addr + l, c.levels_before[l]);
        }
        if (c.with_argument) {
            run(c.routine, uint8_t{3});
        } else {
            run(c.routine);
        }
        for (uint32_t l = 0; l < 3; l++) {
            EXPECT_EQ(u8(ram::menu_level_1.addr + l), c.levels_after[l])
                << std::hex << c.routine.vram << " level " << l;
        }
        EXPECT_EQ(u32(flags_a1), c.bits | 1) << std::hex << c.routine.vram;
        EXPECT_EQ(u32(flags_a0), 0u);
    }
}

TEST_F(Menus, FlagWordsPerSide) {
    put_u8(ram::current_side.addr, 1);
    run(fn::set_fe_flag_a, 0x10u);
    EXPECT_EQ(u32(flags_a1), 0x10u);
    EXPECT_EQ(u32(flags_a0), 0u);
    EXPECT_EQ(run(fn::test_fe_flag_a_of, int8_t{0}, 0x10u), 0u);
    EXPECT_EQ(run(fn::test_fe_flag_a_of, int8_t{1}, 0x10u), 1u);
    // One common bit is enough: 0x30 passes while just 0x10 is set. The result is 1 and not the
    // masked value.
    EXPECT_EQ(run(fn::test_fe_flag_a, 0x30u), 1u);
    run(fn::set_fe_flag_a_of, int8_t{0}, 0x01u);
    run(fn::set_fe_flag_a_of, int8_t{7}, 0x02u); // sides from 2 up are side 0
    EXPECT_EQ(u32(flags_a0), 0x03u);
    EXPECT_EQ(run(fn::test_fe_flag_a_of, int8_t{5}, 0x02u), 1u);

    run(fn::set_fe_flag_b, 0xF0u);
    run(fn::set_fe_flag_b_of, int8_t{0}, 0x0Fu);
    EXPECT_EQ(u32(flags_b1), 0xF0u);
    EXPECT_EQ(u32(flags_b0), 0x0Fu);
    // An empty mask has no bit in common with any word, so the answer is 0 even though the word is
    // 0xF0.
    EXPECT_EQ(run(fn::test_fe_flag_b, 0u), 0u);
    EXPECT_EQ(run(fn::test_fe_flag_b, 0x10u), 1u);
    EXPECT_EQ(run(fn::test_fe_flag_b_of, int8_t{2}, 0x01u), 1u);
    // Keeps the given bits and drops the others: 0xF0 with 0x30 leaves 0x30. It acts on the
    // current side alone, so the 0x0F of side 0 is still there further down.
    run(fn::mask_fe_flag_b, 0x30u);
    EXPECT_EQ(u32(flags_b1), 0x30u);
    // The tests without a side argument read side 0 while the side byte is 2 or more.
    put_u8(ram::current_side.addr, 3);
    EXPECT_EQ(run(fn::test_fe_flag_b, 0x01u), 1u);

    // Clears the words of both sides, whatever the side byte holds, and leaves the other pair
    // alone.
    run(fn::clear_fe_flags_a);
    EXPECT_EQ(u32(flags_a0) | u32(flags_a1), 0u);
    EXPECT_EQ(u32(flags_b0), 0x0Fu);
    run(fn::clear_fe_flags_b);
    EXPECT_EQ(u32(flags_b0) | u32(flags_b1), 0u);
}

TEST_F(Menus, BoxSpritesTakeTheirPlaceScaleAndColour) {
    constexpr uint32_t sprite = 0x8013F088;
    constexpr uint32_t boxes = 0x80300100;
    // Entries: x, y, width in sixteenths, height in eighths, colour, layer.
    const int16_t entries[2][5] = {{10, -20, 16, 8, 1}, {30, 40, 8, 4, 0}};
    // An entry is 12 bytes long: five halfwords, then the layer byte at offset 10.
    for (uint32_t e = 0; e < 2; e++) {
        for (uint32_t k = 0; k < 5; k++) {
            put_u16(boxes + 12 * e + 2 * k, static_cast<uint16_t>(entries[e][k]));
        }
        put_u8(boxes + 12 * e + 10, static_cast<uint8_t>(5 + e));
    }
    put_u32(ram::box_colour_table, 0x11223344);
    put_u32(ram::box_colour_table + 4, 0xAABBCCDD);
    // The first sprite starts with all bits set, so its expected word shows which bits the set-up
    // clears.
    put_u32(sprite + 8, 0xFFFFFFFF);
    // The first word of a sprite links to the next one in the chain, here 60 bytes on. The set-up
    // has to follow it to reach the second sprite for the second entry.
    put_u32(sprite, sprite + 60);
    run(fn::setup_box_sprite_chain, sprite, boxes, int8_t{2});
    // Scales are the sizes divided by their units: 16 sixteenths and 8 eighths give 1.0, while 8
    // and 4 give 0.5. The colour is an index into a table of 4-byte entries, so colour 1 is the
    // word at offset 4.
    const struct {
        uint32_t at;
        uint32_t word8;
        int16_t x, y;
        float sx, sy;
        uint32_t rgba;
        uint8_t layer;
    } expected[] = {
        {sprite, 0x05F4BFFF, 10, -20, 1.0f, 1.0f, 0xAABBCCDD, 5},
        {sprite + 60, 0x04448000, 30, 40, 0.5f, 0.5f, 0x11223344, 6},
    };
    for (const auto& x : expected) {
        EXPECT_EQ(u8(x.at + 4), 1);
        EXPECT_EQ(u32(x.at + 8), x.word8);
        EXPECT_EQ(static_cast<int16_t>(u16(x.at + 0x20)), x.x);
        EXPECT_EQ(static_cast<int16_t>(u16(x.at + 0x24)), x.y);
        EXPECT_EQ(u32(x.at + 0x14), ram::box_image_entry);
        EXPECT_EQ(u32(x.at + 0x30), ram::box_image_word);
        EXPECT_EQ(u8(x.at + 5), x.layer);
        EXPECT_EQ(f32(x.at + 0x28), x.sx);
        EXPECT_EQ(f32(x.at + 0x2C), x.sy);
        // The colour starts at offset 0x0E, which is not a multiple of 4, so it is put together
        // from its four bytes, red first.
        EXPECT_EQ((uint32_t{u8(x.at + 0x0E)} << 24) | (u8(x.at + 0x0F) << 16) | (u8(x.at + 0x10) << 8) | u8(x.at + 0x11),
                  x.rgba);
    }
}

TEST_F(Menus, EachCueQueuesItsOneSound) {
    const struct {
        recomp::fn_addr cue;
        uint32_t id;
    } cues[] = {
        {fn::request_sound_256, 256}, {fn::request_sound_310, 310}, {fn::request_sound_337, 337},
        {fn::request_sound_309, 309}, {fn::request_sound_257, 257}, {fn::request_sound_311, 311},
        {fn::request_sound_258, 258}, {fn::request_sound_727, 727}, {fn::request_sound_728, 728},
        {fn::request_sound_5, 5},     {fn::request_sound_6, 6},     {fn::request_sound_1, 1},
        {fn::request_sound_7, 7},     {fn::request_sound_8, 8},     {fn::request_sound_9, 9},
        {fn::request_sound_10, 10},   {fn::request_sound_2306, 2306}, {fn::request_sound_26, 26},
        {fn::request_sound_24, 24},
    };
    // Set beforehand to show that the plain 2306 cue ignores it: the sound is queued even though
    // the byte says it is playing.
    put_u8(ram::sound_2306_playing.addr, 1);
    for (const auto& c : cues) {
        run(c.cue);
        ASSERT_EQ(sounds.ids().back(), c.id);
    }
    // The last id was right after each cue; the total now shows that no cue queued a second sound.
    EXPECT_EQ(sounds.ids().size(), std::size(cues));
    EXPECT_EQ(u8(ram::sound_2306_playing.addr), 1) << "the plain cue leaves the guard alone";
    for (recomp::fn_addr quiet : {fn::empty_sound_cue_routine_a, fn::empty_sound_cue_routine_b,
                                  fn::empty_sound_cue_routine_c, fn::empty_sound_cue_routine_d}) {
        run(quiet);
    }
    EXPECT_EQ(sounds.ids().size(), std::size(cues));
}

TEST_F(Menus, LoopingEffectStartsOnceAndStopsOnce) {
    // The playing byte decides. The first request sets it and queues 2306, and the repeat finds it
    // set and queues nothing. The first stop queues 7 and clears it, and the second stop does
    // nothing. After that the effect can start again, so five calls leave three sounds.
    run(fn::request_sound_2306_once);
    run(fn::request_sound_2306_once);
    EXPECT_EQ(u8(ram::sound_2306_playing.addr), 1);
    run(fn::stop_sound_2306_with_7);
    run(fn::stop_sound_2306_with_7);
    EXPECT_EQ(u8(ram::sound_2306_playing.addr), 0);
    run(fn::request_sound_2306_once);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{2306, 7, 2306}));
}

} // namespace
