/*
 * Checks the routines that reset, fill, link and search sprite records, and those for clip
 * windows, by looking at raw offsets in emulated memory. Most tests first put a recognisable value
 * in a record, then run one routine and check both the changed fields and the untouched ones.
 * Image descriptors take a longer path: a group and index lead through the image group table to a
 * 12-byte entry, whose address is stored in the sprite.
 */
#include <bit>
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sprites.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class Sprites : public GameTest {
protected:
    uint32_t sprite(uint32_t i) const { return ram::sprite_pool.address_of(i); }

    // Every byte of a record set to a pattern, so untouched fields show.
    void scribble(uint32_t i) {
        for (uint32_t b = 0; b < us::sprite_record::size; b++) {
            put_u8(sprite(i) + b, 0xA5);
        }
    }
    // Needs scribble() on the same record first, because the words at 0x00 and 0x34 are expected
    // to keep the 0xA5 pattern. The word at 0x38 is a parameter since only the full reset writes
    // it; the other resets leave the pattern there.
    void expect_reset(uint32_t i, uint32_t motion) {
        const uint32_t s = sprite(i);
        EXPECT_EQ(u32(s + 0x00), 0xA5A5A5A5u) << i;
        EXPECT_EQ(u8(s + 0x04), 0) << i;
        EXPECT_EQ(u8(s + 0x05), 0) << i;
        EXPECT_EQ(u16(s + 0x06), 0) << i;
        EXPECT_EQ(u32(s + 0x08), 0x00026642u) << i;
        EXPECT_EQ(u8(s + 0x0C), 255) << i;
        EXPECT_EQ(u8(s + 0x0D), 0) << i;
        for (uint32_t c = 0x0E; c <= 0x11; c++) {
            EXPECT_EQ(u8(s + c), 255) << i;
        }
        EXPECT_EQ(u32(s + 0x14), 0u) << i;
        EXPECT_EQ(u32(s + 0x18), 0u) << i;
        EXPECT_EQ(u16(s + 0x1C), 0) << i;
        EXPECT_EQ(u32(s + 0x20), 0u) << i;
        EXPECT_EQ(u32(s + 0x24), 0u) << i;
        EXPECT_EQ(f32(s + 0x28), 1.0f) << i;
        EXPECT_EQ(f32(s + 0x2C), 1.0f) << i;
        EXPECT_EQ(u32(s + 0x30), 0u) << i;
        EXPECT_EQ(u32(s + 0x34), 0xA5A5A5A5u) << i;
        EXPECT_EQ(u32(s + 0x38), motion) << i;
    }
    // Image group g's entries at 0x80330000 + 0x1000 * g.
    void put_image_groups() {
        for (uint32_t g = 0; g < 4; g++) {
            // Group tables hold one address per group, and the entries behind it are 12 bytes
            // each, so group 2, index 5 is at 0x80332000 + 60.
            put_u32(ram::image_group_table + 4 * g, 0x80330000 + 0x1000 * g);
        }
    }
    // Bytes 6 and 7 are not written. Descriptors in a table are 12 bytes apart, which is why
    // callers multiply the number by 12.
    void put_descriptor(uint32_t at, uint16_t group, uint16_t index, uint8_t layer, uint8_t key, uint32_t word) {
        put_u16(at, group);
        put_u16(at + 2, index);
        put_u8(at + 4, layer);
        put_u8(at + 5, key);
        put_u32(at + 8, word);
    }
};

TEST_F(Sprites, ResetAllGivesEveryRecordItsResetValues) {
    for (uint32_t i = 0; i < 273; i++) {
        scribble(i);
    }
    // Set to a nonzero value so that the reset's clearing of it can be seen.
    put_u32(ram::layer_fade_flags.addr, 0x200000);
    run(fn::reset_all_sprites);
    for (uint32_t i = 0; i < 273; i++) {
        expect_reset(i, 0xFFFFFFFF);
    }
    for (uint32_t c = 0; c < 4; c++) {
        EXPECT_EQ(u16(ram::layer_fade_factors.addr + 2 * c), 255);
    }
    EXPECT_EQ(u32(ram::layer_fade_flags.addr), 0u);
    // The pattern is written only inside the 273 records, so a nonzero byte here would come from
    // the reset running on too far.
    EXPECT_EQ(u8(ram::layer_lists.addr), 0); // nothing past the pool
}

TEST_F(Sprites, ScreenResetKeepsTheFirstFiveRecords) {
    for (uint32_t i = 0; i < 273; i++) {
        scribble(i);
    }
    run(fn::reset_sprites_from_5);
    // Checking the word at 0x08 is enough, as a reset would have replaced the pattern there with
    // 0x00026642.
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(u32(sprite(i) + 8), 0xA5A5A5A5u) << i;
    }
    for (uint32_t i = 5; i < 273; i++) {
        expect_reset(i, 0xA5A5A5A5);
    }
}

TEST_F(Sprites, RangeResetIsInclusiveAndEmptyWhenReversed) {
    scribble(7);
    scribble(8);
    scribble(9);
    // The start lies above the end, so nothing may change; record 8, between the two, would show a
    // range that was swapped.
    run(fn::reset_sprite_range, 9, 7);
    EXPECT_EQ(u32(sprite(8) + 8), 0xA5A5A5A5u);
    run(fn::reset_sprite_range, 7, 8);
    expect_reset(7, 0xA5A5A5A5);
    expect_reset(8, 0xA5A5A5A5);
    EXPECT_EQ(u32(sprite(9) + 8), 0xA5A5A5A5u);
    // The last record is 272, so an end of 273 is one too far even though the start is valid.
    EXPECT_FATAL(run(fn::reset_sprite_range, 270, 273), 1, "reset_sprite_range");
}

TEST_F(Sprites, DescriptorsSetImageWordAndOnlyNonZeroLayerAndKey) {
    put_image_groups();
    constexpr uint32_t d = 0x80340000;
    struct Case {
        uint8_t layer_byte, key, layer_after;
        uint16_t key_after;
    };
    // The sprite starts with layer 3 and key 9. The upper two bits of the layer byte are dropped
    // before the test for zero: 0x40 leaves layer 3 in place, 0x41 gives 1 and 0xC5 gives 5. A key
    // of 0 likewise keeps 9.
    const Case cases[] = {{0x40, 0, 3, 9}, {0x41, 0, 1, 9}, {0xC5, 12, 5, 12}, {0x00, 200, 3, 200}};
    for (const Case& c : cases) {
        put_u8(sprite(20) + 5, 3);
        put_u16(sprite(20) + 6, 9);
        put_descriptor(d, 2, 5, c.layer_byte, c.key, 0xCAFEF00D);
        run(fn::apply_image_descriptor, sprite(20), d);
        EXPECT_EQ(u32(sprite(20) + 0x14), 0x80332000u + 12 * 5);
        EXPECT_EQ(u32(sprite(20) + 0x30), 0xCAFEF00Du);
        EXPECT_EQ(u8(sprite(20) + 5), c.layer_after) << int(c.layer_byte);
        EXPECT_EQ(u16(sprite(20) + 6), c.key_after) << int(c.key);
    }
}

TEST_F(Sprites, DescriptorsByIdUseTheInstalledTableAndByListTheListTable) {
    put_image_groups();
    put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
    constexpr uint32_t table = 0x80341000;
    run(fn::set_image_descriptor_table, table);
    EXPECT_EQ(u32(0x8014684C), table);
    put_descriptor(table + 12 * 3, 1, 2, 4, 0, 0x11);
    // Only the low half of 0x10003 counts, so descriptor 3 at table + 36 is used. It names group
    // 1, index 2, which is 24 bytes into that group.
    run(fn::set_sprite_by_id, sprite(0), 0x10003); // the id is a halfword
    EXPECT_EQ(u32(sprite(0) + 0x14), 0x80331000u + 24);
    EXPECT_EQ(u8(sprite(0) + 5), 4);

    constexpr uint32_t list = 0x80342000;
    put_u32(ram::descriptor_list_table + 4 * 6, list);
    put_descriptor(list + 12 * 2, 3, 1, 0, 7, 0x22);
    // List 6, entry 2 is the descriptor 24 bytes into the list. It names group 3, index 1, so the
    // image address is that group's start plus 12.
    run(fn::set_sprite_by_group_entry, sprite(1), 6, 2);
    EXPECT_EQ(u32(sprite(1) + 0x14), 0x80333000u + 12);
    EXPECT_EQ(u16(sprite(1) + 6), 7);
    EXPECT_EQ(u32(sprite(1) + 0x30), 0x22u);

    EXPECT_EQ(run(fn::set_sprite_word30_from_list, sprite(2), 6, 2), 0x22u);
    EXPECT_EQ(u32(sprite(2) + 0x30), 0x22u);
    // This routine takes only the descriptor's word; the image address of the sprite must stay
    // unset.
    EXPECT_EQ(u32(sprite(2) + 0x14), 0u);
}

TEST_F(Sprites, ImageEntriesByGroupAndIndex) {
    put_image_groups();
    put_u32(0x80331000 + 12 * 4 + 8, 0x5150);
    EXPECT_EQ(run(fn::get_image_word8, 1, 4), 0x5150u);
    // The address of the entry is returned as well as stored: 4 * 12 = 48 bytes into group 1.
    EXPECT_EQ(run(fn::set_sprite_image, sprite(3), 1, 4), 0x80331000u + 48);
    EXPECT_EQ(u32(sprite(3) + 0x14), 0x80331000u + 48);
}

TEST_F(Sprites, OneFieldAccessors) {
    struct Case {
        us::routine_id routine;
        uint32_t a1, a2, a3;
        uint32_t offset;
        int width;
        uint32_t expected;
    };
    // Each row checks one field, so a routine that writes several has several rows. Arguments are
    // wider than their fields on purpose: 0x107 must be stored as 7 and 0x12345 as 0x2345.
    // Positions are kept in the upper half of a word, so -5 becomes 0xFFFB0000, and 0x10020 loses
    // its top bit and becomes 0x00200000.
    const Case cases[] = {
        {fn::show_sprite, 0, 0, 0, 0x04, 1, 1},
        {fn::set_sprite_state2, 0, 0, 0, 0x04, 1, 2},
        {fn::hide_sprite, 0, 0, 0, 0x04, 1, 0},
        {fn::hide_sprite_2, 0, 0, 0, 0x04, 1, 0},
        {fn::set_sprite_layer, 0x107, 0, 0, 0x05, 1, 7},
        {fn::set_sprite_sort_key, 0x12345, 0, 0, 0x06, 2, 0x2345},
        {fn::set_sprite_rgb, 0x101, 0x202, 0x303, 0x0E, 1, 1},
        {fn::set_sprite_rgb, 0x101, 0x202, 0x303, 0x0F, 1, 2},
        {fn::set_sprite_rgb, 0x101, 0x202, 0x303, 0x10, 1, 3},
        {fn::set_sprite_position, uint32_t(-5), 0x10020, 0, 0x20, 4, 0xFFFB0000},
        {fn::set_sprite_position, uint32_t(-5), 0x10020, 0, 0x24, 4, 0x00200000},
        {fn::set_sprite_scale, std::bit_cast<uint32_t>(2.5f), std::bit_cast<uint32_t>(-1.0f), 0, 0x28, 4, std::bit_cast<uint32_t>(2.5f)},
        {fn::set_sprite_scale, std::bit_cast<uint32_t>(2.5f), std::bit_cast<uint32_t>(-1.0f), 0, 0x2C, 4, std::bit_cast<uint32_t>(-1.0f)},
        {fn::set_sprite_word30, 0xDEADBEEF, 0, 0, 0x30, 4, 0xDEADBEEF},
        {fn::clear_sprite_word30, 0, 0, 0, 0x30, 4, 0},
    };
    for (const Case& c : cases) {
        // Both words start with values that no row expects, so a routine that writes nothing
        // cannot pass, not even where 0 is expected.
        put_u32(sprite(30) + 0x04, 0x09090909);
        put_u32(sprite(30) + 0x30, 0x77);
        run(c.routine, sprite(30), c.a1, c.a2, c.a3);
        const uint32_t at = sprite(30) + c.offset;
        const uint32_t got = c.width == 1 ? u8(at) : c.width == 2 ? u16(at) : u32(at);
        EXPECT_EQ(got, c.expected) << std::hex << c.routine << " +" << c.offset;
    }
    EXPECT_EQ(run(fn::show_sprite, sprite(30)), 1u);
    EXPECT_EQ(run(fn::set_sprite_state2, sprite(30)), 2u);
}

TEST_F(Sprites, PositionReadsIntoTwoHalfwords) {
    run(fn::set_sprite_position, sprite(4), 123, uint32_t(-7));
    run(fn::get_sprite_position, sprite(4), 0x80350000);
    EXPECT_EQ(u16(0x80350000), 123);
    // The second coordinate is read four bytes after the first, not two. The cast restores the
    // sign of the halfword.
    EXPECT_EQ(int16_t(u16(0x80350004)), -7);
}

TEST_F(Sprites, ChainsEndAtMinusOne) {
    for (uint32_t i : {40u, 41u, 42u}) {
        put_u8(sprite(i) + 4, 1);
    }
    // The first word of a record holds the address of the next. The chain runs 40, 42, 41, so
    // following the links gives a different path from counting through the records.
    put_u32(sprite(40), sprite(42));
    put_u32(sprite(42), sprite(41));
    put_u32(sprite(41), 0xFFFFFFFF);
    run(fn::set_sprite_chain_state2, sprite(40));
    for (uint32_t i : {40u, 41u, 42u}) {
        EXPECT_EQ(u8(sprite(i) + 4), 2) << i;
    }
    run(fn::hide_sprite_chain, sprite(41)); // the last link: this record alone
    EXPECT_EQ(u8(sprite(41) + 4), 0);
    EXPECT_EQ(u8(sprite(42) + 4), 2);
    run(fn::hide_sprite_chain, 0xFFFFFFFF); // touches nothing
    EXPECT_EQ(u8(sprite(40) + 4), 2);
    // Starting at the head must also reach record 42, which still had state 2.
    run(fn::hide_sprite_chain, sprite(40));
    EXPECT_EQ(u8(sprite(40) + 4), 0);
    EXPECT_EQ(u8(sprite(42) + 4), 0);
}

TEST_F(Sprites, FreeSpriteInGroupTakesTheFirstHiddenRecord) {
    // The upper half is the first record and the lower half the count.
    put_u32(ram::sprite_group_table + 4 * 1, (10u << 16) | 3u); // records 10..12
    put_u32(ram::sprite_group_table + 4 * 2, (20u << 16) | 0u);
    put_u8(sprite(10) + 4, 1);
    EXPECT_EQ(run(fn::find_free_sprite_in_group, 1), sprite(11));
    // States 1 and 2 both count as taken. With no hidden record left the result is 0, as it is for
    // group 2, whose count is zero.
    put_u8(sprite(11) + 4, 2);
    put_u8(sprite(12) + 4, 1);
    EXPECT_EQ(run(fn::find_free_sprite_in_group, 1), 0u);
    EXPECT_EQ(run(fn::find_free_sprite_in_group, 2), 0u);
}

TEST_F(Sprites, ClipWindows) {
    const uint32_t window3 = ram::clip_windows.address_of(3);
    for (uint32_t b = 0; b < 16; b += 4) {
        put_u32(window3 + b, 0xFFFFFFFF);
    }
    run(fn::init_screen_rect, window3);
    // Read as big-endian halfwords, the last four are 0, 0, 320 and 240, a rectangle that covers a
    // 320 by 240 screen.
    EXPECT_EQ(bytes(window3, 16), std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x40, 0, 0xF0}));
    // 0x103 must select window 3, so the checks below look at the same window as before. Number 16
    // still fits in a byte and has to be refused.
    run(fn::set_clip_window, 0x103, 10, 20, 300, 200); // the window number is a byte; height on the stack
    EXPECT_EQ(u16(window3 + 8), 10);
    EXPECT_EQ(u16(window3 + 10), 20);
    EXPECT_EQ(u16(window3 + 12), 300);
    EXPECT_EQ(u16(window3 + 14), 200);
    EXPECT_FATAL(run(fn::set_clip_window, 16, 0, 0, 1, 1), 1, "set_clip_window");
}

TEST_F(Sprites, RecordsOutsideEmulatedMemoryEndTheProgram) {
    EXPECT_FATAL(run(fn::reset_sprite, 0), 1, "reset_sprite");
    EXPECT_FATAL(run(fn::show_sprite, 0x9FFFFFF0), 1, "show_sprite");
    // Group and list numbers taken as whole words must not aim the table read outside memory.
    EXPECT_FATAL(run(fn::get_image_word8, 0x20000000, 0), 1, "get_image_word8");
    EXPECT_FATAL(run(fn::set_sprite_word30_from_list, sprite(0), 0x20000000, 0), 1,
                 "set_sprite_word30_from_list");
}

} // namespace
