/*
 * Exercises a store of 32 team entries, each an id byte plus 22 eight-character player texts, and
 * its packed form in the save images. Entries are filled from the player database, and an id of
 * 0xFF marks a free one. When saved, each text is packed from eight bytes to seven, so only 7-bit
 * characters survive the trip.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "save_test.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::SaveTest;
namespace fn = us_test::fn;

constexpr uint32_t ids = us::ram::name_store_ids.addr;
constexpr uint32_t texts = us::ram::edited_name_table;
constexpr uint32_t work = 0x80300000;

// Player records are 56 bytes with 22 to a team, and the text is at offset 0x18: player 21 of team
// 7 is record 175.
uint32_t player_text(uint32_t team, uint32_t p) { return ::us::ram::player_database.addr + 56 * (22 * team + p) + 0x18; }

class NameStore : public SaveTest {
protected:
    void empty_store() { fill_rdram(ids, 0xFF, 32); }
    void name_team(uint32_t team) {
        // The text is exactly eight characters, such as T7P1abcd for player 1 or 11 of team 7.
        for (uint32_t p = 0; p < 22; p++) {
            put_bytes(player_text(team, p), "T" + std::to_string(team % 10) + "P" + std::to_string(p % 10) + "abcd");
        }
    }
};

TEST_F(NameStore, SevenBitTextsPackAndLoseTheEighthBit) {
    struct text_case {
        std::string text;
        std::vector<uint8_t> packed;
        std::string back;
    };
    // Characters are packed lowest bits first. For A (0x41), B (0x42) and C (0x43), byte 0 is 0x41
    // plus B's low bit of 0, and byte 1 is 0x21 from the rest of B plus C's low two bits at the
    // top, 0xE1.
    const text_case cases[] = {
        {"ABCDEFGH", {0x41, 0xE1, 0x90, 0x58, 0x34, 0x1E, 0x91}, "ABCDEFGH"},
        {std::string(8, '\0'), std::vector<uint8_t>(7, 0), std::string(8, '\0')},
        {std::string(8, '\x7F'), std::vector<uint8_t>(7, 0xFF), std::string(8, '\x7F')},
        {"\xC1\x80\xFF" "abcde", {}, std::string("A\x00\x7F" "abcde", 8)},
    };
    for (const text_case& c : cases) {
        put_bytes(work, c.text);
        run(fn::pack_7bit_text, work, work + 0x10);
        // An empty list means the packed bytes are not compared and only the round trip counts.
        if (!c.packed.empty()) {
            EXPECT_EQ(bytes(work + 0x10, 7), c.packed);
        }
        EXPECT_EQ(u8(work + 0x17), 0) << "writes seven bytes";
        run(fn::unpack_7bit_text, work + 0x10, work + 0x20);
        const std::vector<uint8_t> back = bytes(work + 0x20, 8);
        EXPECT_EQ(std::string(back.begin(), back.end()), c.back);
    }
}

TEST_F(NameStore, EntriesAreAddedFoundReusedAndCompared) {
    empty_store();
    for (uint32_t t = 0; t < 33; t++) {
        name_team(t);
    }
    EXPECT_EQ(run(fn::count_free_name_store_entries), 32u);
    EXPECT_EQ(run(fn::name_store_entry_matches, 7), 1u); // no entry
    for (uint32_t t = 0; t < 32; t++) {
        EXPECT_EQ(run(fn::add_name_store_entry, t), t);
    }
    // Entry 7, player 21 is the last text of its 176-byte block, so this checks the whole team was
    // copied.
    EXPECT_EQ(bytes(texts + 176 * 7 + 8 * 21, 8), bytes(player_text(7, 21), 8));
    EXPECT_EQ(run(fn::count_name_store_entries), 32u);
    EXPECT_EQ(run(fn::count_free_name_store_entries), 0u);
    const std::vector<uint8_t> full = bytes(ids, 32);
    // With all 32 entries taken, adding answers 255 and must leave the ids as they were.
    EXPECT_EQ(run(fn::add_name_store_entry, 32), 255u);
    EXPECT_EQ(bytes(ids, 32), full);

    // A team already stored keeps its entry and its texts.
    put_u8(texts + 176 * 7, 'x');
    EXPECT_EQ(run(fn::add_name_store_entry, 7), 7u);
    EXPECT_EQ(u8(texts + 176 * 7), 'x');
    // Here 0 means the stored texts differ from the database. A team without an entry counts as
    // matching.
    EXPECT_EQ(run(fn::name_store_entry_matches, 7), 0u);
    EXPECT_EQ(run(fn::name_store_entry_matches, 8), 1u);

    EXPECT_EQ(run(fn::remove_name_store_entry, 3), 3u);
    EXPECT_EQ(run(fn::remove_name_store_entry, 3), 255u);
    EXPECT_EQ(run(fn::find_byte_in_list_800d1380, 3), 255u);
    // The freed entry 3 is the only one available, so the new team must land there.
    EXPECT_EQ(run(fn::add_name_store_entry, 32), 3u);
    EXPECT_EQ(run(fn::find_byte_in_list_800d1380, 32), 3u);
}

TEST_F(NameStore, StoreRoundTripsThroughEitherImage) {
    for (uint32_t slot : {0u, 1u}) {
        fill_images_random();
        put_u32(us::ram::changed_save_items.addr, 0);
        randomise(ids, 32);
        // The 0x7F mask keeps the texts within seven bits; anything higher would be lost in
        // packing and break the comparison after loading.
        randomise(texts, 32 * 176, 0x7F);
        const std::vector<uint8_t> id_bytes = bytes(ids, 32);
        const std::vector<uint8_t> text_bytes = bytes(texts, 32 * 176);
        EXPECT_EQ(run(fn::store_save_item9, slot), 0u);
        EXPECT_TRUE(item_valid(slot, 9));
        EXPECT_EQ(damage_word(slot), 0u);
        EXPECT_EQ(u32(us::ram::changed_save_items.addr), 1u << 9);
        // A saved entry takes 155 bytes: one id byte and 22 texts of 7 bytes.
        EXPECT_EQ(u8(item_addr(slot, 9) + 155 * 31), id_bytes[31]);
        // Scrambling the RAM copy shows that the load really restores it.
        randomise(ids, 32);
        randomise(texts, 32 * 176);
        EXPECT_EQ(run(fn::load_save_item9, slot), 0u);
        EXPECT_EQ(bytes(ids, 32), id_bytes);
        EXPECT_EQ(bytes(texts, 32 * 176), text_bytes);
    }
    run(fn::reset_save_item9, 1);
    EXPECT_EQ(bytes(ids, 32), std::vector<uint8_t>(32, 0xFF));
    EXPECT_EQ(bytes(texts, 32 * 176), std::vector<uint8_t>(32 * 176, 0));
    EXPECT_TRUE(item_valid(1, 9));
}

} // namespace
