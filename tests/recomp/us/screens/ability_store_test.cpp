// Storing the ability picks: the ability word from the code table, the level fields of codes 0
// and 5 by the kind of editing, the role sub-bits and the random bytes, with the draws in order;
// attribute 7 below 83 and a limit past the six picks stay within the tables and the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor_test.hpp"

namespace {

namespace s30 = us_test::s30;

class AbilityStore : public us_test::EditorTest {
protected:
    AbilityStore() {
        // Level rows of code 0 (row 1 at +8), its nine level words and the eight of code 5.
        // The ninth level word is the first four bytes of row 0.
        for (uint32_t i = 0; i < 8; i++)
            put_u32(s30::ram::level_bits_a.addr + 4 * i, i << 23);
        const uint8_t rows[16] = {90, 80, 70, 60, 50, 40, 30, 20, 90, 100, 0, 0, 0, 0, 0, 0};
        for (uint32_t i = 0; i < 16; i++)
            put_u8(s30::ram::level_thresholds_a.addr + i, rows[i]);
        for (uint32_t i = 0; i < 8; i++)
            put_u32(s30::ram::level_bits_b.addr + 4 * i, (i + 1 == 8 ? 0 : i + 1) << 26);
    }
    void picks(std::vector<uint8_t> codes, uint8_t limit) {
        for (uint32_t i = 0; i < 6; i++)
            put_u8(s30::ram::ability_picks.addr + i, i < codes.size() ? codes[i] : 23);
        put_u8(s30::ram::ability_pick_limit.addr, limit);
    }
};

TEST_F(AbilityStore, CodeToBit) {
    const uint32_t bits[24] = {0x000001, 0x000002, 0x000004, 0x001000, 0x000100, 0x000800, 0x000008, 0x000010,
                               0x000040, 0x000020, 0x000080, 0x000400, 0x000200, 0x002000, 0x004000, 0x008000,
                               0x020000, 0x040000, 0x080000, 0x100000, 0x010000, 0x200000, 0x400000, 0};
    uint32_t all = 0;
    for (uint32_t c = 0; c < 24; c++) {
        EXPECT_EQ(run(s30::fn::func_802CD720_ovl_3DFDF0, c), bits[c]) << c;
        all |= bits[c];
    }
    EXPECT_EQ(all, 0x7FFFFFu) << "one bit each";
    EXPECT_EQ(run(s30::fn::func_802CD720_ovl_3DFDF0, 0x101u), 0x2u) << "the code is a byte";
}

TEST_F(AbilityStore, WordLevelsAndRecordBytesWithScriptedDraws) {
    struct Case {
        const char* name;
        uint8_t variant, header;
        uint32_t old_word;
        uint8_t role, a0, a7;
        std::vector<uint8_t> picks;
        uint8_t limit;
        std::vector<uint32_t> draws;
        uint32_t word;
        uint16_t sub_bits;
        uint8_t b0e, b0f, b15, b16, b17;
        std::vector<uint32_t> asked;
    } cases[] = {
        {"variant 0 rolls both levels; role 2", 0, 0, 0x400000, 2, 50, 99, {0, 5, 3}, 3,
         {75, 9, 3, 5, 40, 0, 2, 1, 2, 15, 14}, 0x1 | 0x800 | 0x1000 | (2u << 23) | (5u << 26), 0x000F, 0xDB, 40, 0xA6,
         0x12, 0xFE, {100, 16, 8, 8, 64, 1, 8, 16, 16, 16, 16}},
        {"variant 1 keeps the held level of code 0, attribute 7 of 90 takes entry 0; role 1", 1, 0,
         0x1 | (5u << 23) | 0x400000 | (3u << 26), 1, 50, 90, {5, 0}, 2, {9, 7, 63, 0, 0, 0, 0, 0},
         0x1 | 0x800 | (5u << 23) | (1u << 26), 0, 0xFF, 63, 0x80, 0, 0, {10, 8, 64, 8, 16, 16, 16, 16}},
        {"variant 1 rolls a level not held before", 1, 40, 0x800 | (6u << 26), 4, 99, 84, {0, 5}, 2,
         {50, 1, 0, 0, 0, 4, 0, 0, 0, 0}, 0x1 | 0x800 | (1u << 23) | (6u << 26), 0x0070, 0x87, 0, 0xC8, 0, 0,
         {100, 10, 8, 64, 8, 8, 16, 16, 16, 16}},
        {"another variant adds no levels; roles 8 and 4", 4, 0, 0x1 | (7u << 23), 8 | 4, 99, 99, {0, 5, 22}, 3,
         {0, 0, 0, 7, 0, 0, 0, 0, 0}, 0x1 | 0x800 | 0x400000, 0x03F0, 0x86, 0, 0x8F, 0, 0,
         {10, 8, 64, 8, 8, 16, 16, 16, 16}},
        {"attribute 7 below 83 takes entry 0; row 1 for a header of 32 up; role 2 at A0 35 draws R(0)", 0, 32, 0, 2, 35,
         70, {5, 0}, 2, {50, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x1 | 0x800 | (1u << 23) | (1u << 26), 0x000F, 0x88, 0,
         0x86, 0, 0, {100, 243, 8, 8, 64, 0, 8, 16, 16, 16, 16}},
        {"nothing picked: an empty word", 0, 0, 0x7FFFFF, 2, 50, 99, {}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0x000F, 0x88, 0,
         0x86, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(variant, c.variant);
        put_u8(work + 1, c.header);
        put_u32(player, c.old_word);
        put_u8(player + 0x33, c.role);
        put_u8(player + 0x20, c.a0);
        put_u8(player + 0x27, c.a7);
        put_u8(player + 0x10, 0x55);
        picks(c.picks, c.limit);
        draws.assign(c.draws.begin(), c.draws.end());
        asked.clear();
        run(s30::fn::apply_ability_picks);
        EXPECT_EQ(u32(player), c.word);
        EXPECT_EQ(u16(player + 0x08), c.sub_bits);
        EXPECT_EQ(u8(player + 0x0E), c.b0e);
        EXPECT_EQ(u8(player + 0x0F), c.b0f);
        EXPECT_EQ(u8(player + 0x10), 0);
        EXPECT_EQ(u8(player + 0x15), c.b15);
        EXPECT_EQ(u8(player + 0x16), c.b16);
        EXPECT_EQ(u8(player + 0x17), c.b17);
        EXPECT_TRUE(draws.empty()) << draws.size() << " draws left";
        if (!c.asked.empty()) {
            EXPECT_EQ(asked, c.asked);
        }
    }
}

TEST_F(AbilityStore, ALimitPastTheSixPicksReadsOnlyTheList) {
    // The bytes after the list (the picked mask and the fill position) hold codes 1 and 2.
    picks({3, 4, 6, 7, 8, 9}, 9);
    put_u8(s30::ram::ability_picks.addr + 6, 1);
    put_u16(s30::ram::ability_picked_mask.addr, 0x0202);
    put_u8(s30::ram::ability_fill_pos.addr, 2);
    put_u8(variant, 4);
    put_u8(player + 0x33, 1);
    draws.assign(8, 0);
    run(s30::fn::apply_ability_picks);
    EXPECT_EQ(u32(player), 0x001000u | 0x000100 | 0x000008 | 0x000010 | 0x000040 | 0x000020);
}

TEST_F(AbilityStore, CumulativeIndex) {
    // Row 0: 90, 80, ... 20: the first below the draw; none below it gives 8.
    const std::pair<uint32_t, uint32_t> cases[] = {{95, 0}, {90, 1}, {75, 2}, {21, 7}, {20, 8}, {0, 8}};
    for (const auto& [draw, want] : cases) {
        draws = {draw};
        EXPECT_EQ(run(s30::fn::pick_cumulative_index, s30::ram::level_thresholds_a.addr, 8u), want) << draw;
    }
    // A byte above 99 is taken at once.
    draws = {0};
    EXPECT_EQ(run(s30::fn::pick_cumulative_index, s30::ram::level_thresholds_a.addr + 8, 8u), 1u);
}

} // namespace
