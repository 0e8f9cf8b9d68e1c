/*
 * Checks functions that read and write player records in emulated memory, comparing their results
 * with expectations written independently in C++. Each test puts bytes into memory through the
 * fixture, calls a function with run, and compares the returned value, and for attribute writes
 * the stored bytes as well. The attribute block has its own small model, while record items and
 * ratings are recomputed from a local copy of the same bytes. Fixture order matters: lineups are
 * filled before single slots are overridden, and the rating tables are written before any rating
 * is requested.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "team_test.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The attribute block as a plain model: what each item reads, and what a write stores.
struct BlockModel {
    std::array<uint8_t, 8> b{};
    // Only write case 10 looks at this flag, so a model built just for reading can leave it false.
    bool mode6 = false;

    uint8_t read(uint32_t item) const {
        const uint8_t b2 = b[2];
        switch (item) {
        case 0: return b[0];
        // Reads clamp as well as writes, because the byte may already hold more than 12: a stored
        // 200 reads as 12.
        case 1: return b[1] > 12 ? 12 : b[1];
        case 2: return b2;
        case 3: return b[3] / 16;
        case 4: return b[3] % 16;
        // The top three bits can encode 0 to 7, but only 0 to 5 are valid: 0xBF reads as 5, while
        // 0xC0 and above read as 0.
        case 5: return b[4] >= 0xC0 ? 0 : b[4] / 32;
        case 6: return b[4] % 32;
        case 7: return b[5];
        // A sum of two fields, not a bit field of its own: 0x9F has bit 0 set and 1 in bits 4 and
        // 5, so it reads as 2.
        case 8: return read(9) + read(10);
        case 9: return b2 % 2;
        case 10: return (b2 / 16) % 4;
        case 11: return b2 & 0x88;
        case 12: return b2 & 0x08;
        case 13: return b2 & 0x80;
        case 14: return b[6] % 2;
        case 15: return b[7] & 2;
        default: return 0;
        }
    }

    // Changes the model's bytes and returns the value the call is expected to report, which can
    // differ from v when it is clamped, masked or rejected.
    uint8_t write(uint32_t item, uint8_t v) {
        // Replaces only the masked bits and keeps the rest. The value must already be shifted into
        // place: writing 3 as item 3 over 0xA5 passes 0x30 with mask 0xF0 and leaves 0x35.
        auto bits = [&](int byte, uint8_t mask, uint8_t value) { b[byte] = static_cast<uint8_t>((b[byte] & ~mask) | (value & mask)); };
        switch (item) {
        case 0: b[0] = v; return v;
        case 1: b[1] = std::min<uint8_t>(v, 12); return b[1];
        case 2: b[2] = v; return v;
        case 3: bits(3, 0xF0, static_cast<uint8_t>(std::min<uint8_t>(v, 15) * 16)); return std::min<uint8_t>(v, 15);
        case 4: bits(3, 0x0F, std::min<uint8_t>(v, 15)); return std::min<uint8_t>(v, 15);
        // An out-of-range value clears the whole byte, including the low five bits that belong to
        // item 6, instead of clamping. Item 6 does the same to item 5's bits.
        case 5: if (v >= 6) { b[4] = 0; return 0; } bits(4, 0xE0, static_cast<uint8_t>(v * 32)); return v;
        case 6: if (v >= 32) { b[4] = 0; return 0; } bits(4, 0x1F, v); return v;
        case 7: b[5] = v; return v;
        // Writing is not the inverse of reading here: v is masked straight into bits 0, 4 and 5,
        // so writing 0x31 returns 0x31, yet a later read of item 8 gives 1 + 3 = 4.
        case 8: bits(2, 0x31, v); return v & 0x31;
        case 9: bits(2, 0x01, v); return v & 1;
        case 10: {
            // The two-bit field is limited to 2 unless the mode is 6, where 3 is allowed too.
            const uint8_t x = std::min<uint8_t>(v, mode6 ? 3 : 2);
            bits(2, 0x30, static_cast<uint8_t>(x * 16));
            return x;
        }
        case 11: bits(2, 0x88, v); return v & 0x88;
        case 12: bits(2, 0x08, v); return v & 0x08;
        case 13: bits(2, 0x80, v); return v & 0x80;
        // This item and the next only set bits and never clear them, so writing 0 changes nothing.
        // The returned value is v itself, not the merged byte.
        case 14: b[6] |= v; return v;
        case 15: b[7] |= v; return v;
        default: return v;
        }
    }
};

// Beyond all-zero and all-one bytes, the patterns straddle the limits in the model: 12 and 13 for
// byte 1, 0xBF and 0xC0 for byte 4.
const std::array<uint8_t, 8> block_patterns[] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {4, 200, 0x9F, 0xA5, 0xC0, 0x07, 0x02, 0x01},
    {6, 12, 0x5F, 0x5A, 0xBF, 0x80, 0xFE, 0xFD},
    {1, 13, 0x31, 0x0F, 0x3F, 0x02, 0x01, 0x02},
};
// Values on both sides of each write limit (2 and 3, 5 and 6, 12 and 13, 15 and 16, 31 and 32),
// plus the masks used on byte 2.
const uint8_t edge_values[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 15, 16, 31, 32, 0x31, 0x80, 0x88, 0xC0, 0xFF};

class PlayerRecords : public TeamTest {
protected:
    void put_block(uint32_t side, uint32_t i, const std::array<uint8_t, 8>& b) {
        for (uint32_t k = 0; k < 8; k++) {
            put_attr(side, i, k, b[k]);
        }
    }
    // Reads the eight bytes back from offset 0x38 of the member record, so a whole block can be
    // compared with the model in one step.
    std::array<uint8_t, 8> block(uint32_t side, uint32_t i) const {
        std::array<uint8_t, 8> out{};
        for (uint32_t k = 0; k < 8; k++) {
            out[k] = u8(member(side, i) + 0x38 + k);
        }
        return out;
    }
};

TEST_F(PlayerRecords, AttributeBlockReadsEveryItemAsTheModel) {
    for (const auto& pattern : block_patterns) {
        put_block(1, 4, pattern);
        const BlockModel model{pattern};
        // Running to 20 goes past the last defined item, 15, and checks that the unknown ones read
        // 0.
        for (uint32_t item = 0; item <= 20; item++) {
            // The first function takes the address of the block itself, the second the address of
            // the member record; both must agree with the model.
            EXPECT_EQ(run<uint8_t>(fn::get_block_attribute, member(1, 4) + 0x38, item), model.read(item)) << "item " << item << " byte 4 " << int(pattern[4]);
            EXPECT_EQ(run<uint8_t>(fn::get_player_attribute, member(1, 4), item), model.read(item)) << "item " << item;
        }
    }
}

TEST_F(PlayerRecords, AttributeBlockWritesEveryItemAsTheModel) {
    for (const bool mode6 : {false, true}) {
        put_u8(ram::match_mode.addr, mode6 ? 6 : 0);
        for (const auto& pattern : block_patterns) {
            for (uint32_t item = 0; item <= 17; item++) {
                for (const uint8_t v : edge_values) {
                    // The block is restored for every value, since clearing and OR-ing writes
                    // would otherwise carry over into the next case.
                    put_block(0, 21, pattern);
                    // Marker bytes just before and just after the block reveal a write that strays
                    // outside its eight bytes.
                    put_u8(member(0, 21) + 0x37, 0x5C);
                    put_u8(member(0, 21) + 0x40, 0xC5);
                    BlockModel model{pattern, mode6};
                    const uint8_t stored = model.write(item, v);
                    // Unlike the block reader, this function is given the member record's address,
                    // not that of the block.
                    EXPECT_EQ(run<uint8_t>(fn::set_block_attribute, member(0, 21), item, v), stored) << "item " << item << " v " << int(v) << " mode6 " << mode6;
                    EXPECT_EQ(block(0, 21), model.b) << "item " << item << " v " << int(v) << " mode6 " << mode6;
                    ASSERT_EQ(u8(member(0, 21) + 0x37), 0x5C);
                    ASSERT_EQ(u8(member(0, 21) + 0x40), 0xC5);
                }
            }
        }
    }
}

TEST_F(PlayerRecords, ItemTwoLevelFoldsTheTopBit) {
    // With bit 7 clear the level is the high nibble, so 0x5F gives 5 and 0x7F gives 7; both bytes
    // with bit 7 set give 4.
    for (const auto& [byte, level] : {std::pair<uint8_t, uint8_t>{0x9F, 4}, {0x5F, 5}, {0x80, 4}, {0x7F, 7}}) {
        put_attr(0, 0, 2, byte);
        EXPECT_EQ(run<uint8_t>(fn::get_player_attribute_level, member(0, 0), 2), level) << int(byte);
    }
    put_attr(0, 0, 3, 0x9F);
    EXPECT_EQ(run<uint8_t>(fn::get_player_attribute_level, member(0, 0), 3), 9) << "other items are read unchanged";
}

// Player data items by offset, mask and shift, as the record lays them out.
uint8_t expected_item(const std::vector<uint8_t>& p, uint32_t item) {
    // Items 0 to 12 are consecutive whole bytes from offset 0x20. The others are scattered or
    // packed, and numbers with no case, such as 19 and 33, read 0.
    if (item <= 12) return p[0x20 + item];
    switch (item) {
    case 13: return p[0x0E] & 0x0F;
    case 14: return p[0x2D];
    case 15: return p[0x2E];
    case 16: return p[0x2F];
    case 17: return p[0x30];
    case 18: return p[0x31];
    case 20: return p[0x0F] & 0x3F;
    case 21: return p[0x0F] >> 6;
    case 22: return p[0x32];
    case 23: return p[0x0E] >> 4;
    case 24: return p[0x10];
    case 25: return p[0x11] & 0x0F;
    case 26: return p[0x11] >> 4;
    case 27: return p[0x12] >> 3;
    case 28: return p[0x12] & 0x07;
    case 29: return p[0x13] >> 4;
    case 30: return p[0x13] & 0x0F;
    case 31: return p[0x0B] & 0x3F;
    case 32: return p[0x33];
    case 34: return p[0x34];
    case 35: return p[0x35];
    case 36: return p[0x14];
    default: return 0;
    }
}

constexpr uint32_t record_addr = 0x80300000;

TEST_F(PlayerRecords, PlayerDataItemsOnDistinctBytes) {
    std::vector<uint8_t> p(56);
    for (uint32_t i = 0; i < 56; i++) {
        // The odd multiplier makes all 56 bytes differ modulo 256, so reading a whole byte from
        // the wrong offset cannot give the right answer by chance.
        p[i] = static_cast<uint8_t>(0x97 * i + 0x35);
        put_u8(record_addr + i, p[i]);
    }
    for (uint32_t item = 0; item <= 40; item++) {
        EXPECT_EQ(run<uint8_t>(fn::get_player_item, record_addr, item), expected_item(p, item)) << "item " << item;
    }
    // An item past the table returns 0 even with a null record, whereas a valid item on a null
    // record is fatal.
    EXPECT_EQ(run<uint8_t>(fn::get_player_item, 0u, 39), 0) << "items past the table read nothing";
    EXPECT_FATAL(run(fn::get_player_item, 0u, 5), 1, "get_player_item");
}

TEST_F(PlayerRecords, PositionCodesOfEveryFlagsByte) {
    // Indexed by the low four flag bits: single bits 1, 2, 4 and 8 give codes 0 to 3, the pairs 9,
    // 6, 10 and 12 give 4 to 7, and every other combination gives 8.
    const uint8_t codes[15] = {8, 0, 1, 8, 2, 8, 5, 8, 3, 4, 6, 8, 7, 8, 8};
    for (uint32_t flags = 0; flags < 256; flags++) {
        EXPECT_EQ(run<uint8_t>(fn::get_position_icon_code, flags), flags < 15 ? codes[flags] : 8) << flags;
    }
    identity_lineups();
    // Slot 3 is pointed at member 9, whose flags byte 4 maps to code 2, so the lookup must go
    // through the lineup and not use the slot as a member number.
    put_u8(lineup(1) + 3, 9);
    put_u8(member(1, 9) + 0x33, 4);
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_position_code, 1, 3), 2);
}

TEST_F(PlayerRecords, LineupAndOrderNameTheirMembers) {
    identity_lineups();
    put_u8(lineup(1) + 5, 17);
    put_u8(order(0) + 2, 20);
    EXPECT_EQ(run(fn::get_player_by_lineup_slot, 1, 5), member(1, 17));
    EXPECT_EQ(run(fn::get_player_by_lineup_slot_b, 1, 5), member(1, 17));
    EXPECT_EQ(run(fn::get_lineup_player_attr_block, 1, 5), member(1, 17) + 0x38);
    EXPECT_EQ(run(fn::get_player_by_team_order, 0, 2), member(0, 20));
    EXPECT_EQ(run(fn::get_team_player_record, 1, 21), member(1, 21));

    // Item 31 keeps the low six bits, so 0xE9 gives 0x29 and 0x47 gives 0x07. The differing values
    // show which member was read.
    put_u8(member(1, 17) + 0x0B, 0xE9);
    put_u8(member(1, 0) + 0x0B, 0x47);
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_player_value, 1, 5, 31), 0x29);
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_player_value31, 1, 5), 0x29);
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_player_value31, 1, 22), 0x07) << "slots from 22 read slot 0";
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_player_value31, 1, 255), 0x07);

    // The lineup getter returns the folded level of item 2, not the raw 0x9F.
    put_attr(1, 17, 2, 0x9F);
    EXPECT_EQ(run<uint8_t>(fn::get_lineup_player_attribute, 1, 5, 2), 4);
}

TEST_F(PlayerRecords, WildSidesSlotsAndLineupBytesEndTheProgram) {
    identity_lineups();
    EXPECT_FATAL(run(fn::get_player_by_lineup_slot, 2, 0), 1, "get_player_by_lineup_slot");
    EXPECT_FATAL(run(fn::get_player_by_lineup_slot, 0, 22), 1, "get_player_by_lineup_slot");
    // The slot is valid here but the member number stored in it is not: members run from 0 to 21,
    // so the stored byte needs its own range check.
    put_u8(lineup(0) + 4, 22);
    EXPECT_FATAL(run(fn::get_player_by_lineup_slot, 0, 4), 1, "names member 22");
    EXPECT_FATAL(run(fn::get_player_by_team_order, 0, -1), 1, "get_player_by_team_order");
    put_u8(order(1) + 0, 0xFF);
    EXPECT_FATAL(run(fn::get_player_by_team_order, 1, 0), 1, "get_player_by_team_order");
    EXPECT_FATAL(run(fn::get_team_player_record, 0, 22), 1, "get_team_player_record");
}

TEST_F(PlayerRecords, CountBitsCapsAtSixAndIgnoresHighBits) {
    // Only the low 23 bits count: 0xFF800000 gives 0, 0x7FFFFF has 23 set bits but is capped at 6,
    // and 0x400021 has bits 0, 5 and 22 set, giving 3.
    for (const auto& [word, count] : {std::pair<uint32_t, uint32_t>{0, 0}, {0x7, 3}, {0xFF800000u, 0}, {0x7FFFFF, 6}, {0x400021, 3}}) {
        put_u32(record_addr, word);
        EXPECT_EQ(run(fn::count_bits_capped, record_addr), count) << std::hex << word;
        EXPECT_EQ(run(fn::load_word, record_addr), word);
    }
}

class Ratings : public PlayerRecords {
protected:
    // The fixed seed makes every run use the same tables and records, so a failure can be
    // reproduced.
    std::mt19937 rng{29};
    std::vector<uint8_t> items = std::vector<uint8_t>(23);
    std::vector<int8_t> references = std::vector<int8_t>(23);
    // One row of 23 weights for each of the 11 positions, indexed as 23 * position + term.
    std::vector<int8_t> weights = std::vector<int8_t>(23 * 11);

    void put_tables() {
        for (uint32_t k = 0; k < 23; k++) {
            items[k] = static_cast<uint8_t>(rng() % 40);
            // About one reference in eight is forced to 99, the value that would make the divisor
            // 99 - d zero, so that its special handling is exercised; the rest range from -100 to
            // 99.
            references[k] = static_cast<int8_t>(rng() % 8 == 0 ? 99 : static_cast<int32_t>(rng() % 200) - 100);
            put_u8(ram::rating_items + k, items[k]);
            put_u8(ram::rating_references + k, static_cast<uint8_t>(references[k]));
        }
        for (uint32_t c = 0; c < 11; c++) {
            int32_t sum = 0;
            for (uint32_t k = 0; k < 23; k++) {
                weights[23 * c + k] = static_cast<int8_t>(static_cast<int32_t>(rng() % 60) - 20);
                sum += weights[23 * c + k];
            }
            // A row summing to zero would divide by zero, so its first weight is raised by one.
            // This has to happen before the row is copied to memory, or the two copies would
            // differ.
            if (sum == 0) {
                weights[23 * c] = static_cast<int8_t>(weights[23 * c] + 1);
            }
            for (uint32_t k = 0; k < 23; k++) {
                put_u8(ram::rating_weights + 23 * c + k, static_cast<uint8_t>(weights[23 * c + k]));
            }
        }
    }
    std::vector<uint8_t> put_random_record() {
        std::vector<uint8_t> p(56);
        for (uint32_t i = 0; i < 56; i++) {
            p[i] = static_cast<uint8_t>(rng());
            put_u8(record_addr + i, p[i]);
        }
        return p;
    }
    // Weighted mean of 23 terms, each scored by how far its item lies below 99 relative to the
    // reference. With value 50 and reference 79, q = 931 / 20 = 46 and the term is 53. Integer
    // division truncates at each term and again at the end, so the steps cannot be merged.
    int16_t expected_weighted(const std::vector<uint8_t>& p, uint32_t c) const {
        int32_t sum = 0;
        int32_t sum_w = 0;
        for (uint32_t k = 0; k < 23; k++) {
            const int32_t v = expected_item(p, items[k]);
            // A reference of 99 is treated as 98, keeping the divisor at 1 instead of 0.
            const int32_t d = references[k] == 99 ? 98 : references[k];
            const int32_t q = (19 * (99 - v)) / (99 - d);
            sum += (99 - q) * weights[23 * c + k];
            sum_w += weights[23 * c + k];
        }
        return static_cast<int16_t>(sum / sum_w);
    }
    int16_t expected_rating(const std::vector<uint8_t>& p, uint32_t c) const {
        const uint8_t flags = p[0x33];
        // Positions 0, 1 to 4, 5 to 7 and 8 to 10 each map to one flag bit; a record lacking that
        // bit keeps only 0.8 of its weighted rating.
        const uint8_t group = c == 0 ? 1 : c <= 4 ? 2 : c <= 7 ? 4 : 8;
        const float factor = (flags & group) ? 1.0f : 0.8f;
        // The product is computed in single precision and truncated toward zero before the bonus
        // is added, so the order affects the result.
        int32_t r = static_cast<int32_t>(std::trunc(static_cast<float>(expected_weighted(p, c)) * factor));
        // Bytes 8 and 9 form a big-endian 16-bit word. Positions 1 to 9 test bit c - 1, so
        // position 5 tests 0x10, while position 10 accepts any of bits 7 to 9.
        const uint32_t bits = p[0x08] * 256u + p[0x09];
        if (c == 0) {
            r += (flags & 1) ? 4 : -2;
        } else if (c <= 9) {
            r += (bits >> (c - 1)) & 1 ? 4 : 0;
        } else {
            r += (bits & 0x380) ? 4 : 0;
        }
        return static_cast<int16_t>(std::clamp(r, 0, 99));
    }
};

TEST_F(Ratings, WeightedRatingAndPositionRatingMatchAnIndependentComputation) {
    put_tables();
    for (int n = 0; n < 60; n++) {
        const std::vector<uint8_t> p = put_random_record();
        for (uint32_t c = 0; c <= 10; c++) {
            EXPECT_EQ(run<int16_t>(fn::compute_weighted_rating, record_addr, static_cast<int8_t>(c)), expected_weighted(p, c)) << "position " << c;
            const int16_t rating = run<int16_t>(fn::get_position_rating, record_addr, c);
            EXPECT_EQ(rating, expected_rating(p, c)) << "position " << c;
            EXPECT_TRUE(rating >= 0 && rating <= 99);
        }
    }
}

TEST_F(Ratings, GoalkeeperWithoutTheFlagLosesAFifthAndTwoPoints) {
    // Every term 99 - q = 80: reference 4 and item value 4 give q = 19.
    for (uint32_t k = 0; k < 23; k++) {
        put_u8(ram::rating_items + k, 0);
        put_u8(ram::rating_references + k, 4);
        put_u8(ram::rating_weights + k, 1);
    }
    put_u8(record_addr + 0x20, 4);
    put_u8(record_addr + 0x33, 0);
    EXPECT_EQ(run<int16_t>(fn::compute_weighted_rating, record_addr, 0), 80);
    // Without flag 1, 80 * 0.8 = 64, minus 2 gives 62; with it the factor is 1 and 4 is added,
    // giving 84.
    EXPECT_EQ(run<int16_t>(fn::get_position_rating, record_addr, 0), 62);
    put_u8(record_addr + 0x33, 1);
    EXPECT_EQ(run<int16_t>(fn::get_position_rating, record_addr, 0), 84);
}

TEST_F(Ratings, ZeroWeightsBreakAndPositionsPastTheTableEndTheProgram) {
    put_tables();
    put_random_record();
    // Done after put_tables, which never leaves a row summing to zero; clearing row 3 makes the
    // weight sum for position 3 zero.
    for (uint32_t k = 0; k < 23; k++) {
        put_u8(ram::rating_weights + 23 * 3 + k, 0);
    }
    EXPECT_FATAL(run(fn::compute_weighted_rating, record_addr, 3), 1, "Encountered break at original vram 0x80011430");
    EXPECT_FATAL(run(fn::compute_weighted_rating, record_addr, 11), 1, "compute_weighted_rating (0x80011430): position 11");
    EXPECT_FATAL(run(fn::compute_weighted_rating, record_addr, -1), 1, "compute_weighted_rating");
    // The failure is reported under compute_weighted_rating because the position rating relies on
    // it and the bad position is caught there.
    EXPECT_FATAL(run(fn::get_position_rating, record_addr, 200), 1, "compute_weighted_rating");
}

} // namespace
