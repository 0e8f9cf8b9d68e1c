/*
 * Checks the store, load and reset routines of the single save items. The usual course is to fill
 * the images and the working data with random bytes, store, disturb the working data and load, so
 * that matching bytes can only have come through the image. After a store the tests look at the
 * CRC word, the changed bit and the damage word, which some stores clear and others leave. Further
 * tests pin down default contents, packed formats, partial copies and the answers for numbers
 * outside an item's range.
 */
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "save_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::SaveTest;
namespace fn = us_test::fn;

constexpr uint32_t changed_bits = us::ram::changed_save_items.addr;
constexpr uint32_t settings = us::ram::settings_block;
constexpr uint32_t squad_table = us::ram::squad_table.addr;
constexpr uint32_t squad_bytes = us::engine::ram::squad_byte_table;
constexpr uint32_t edit_lists = us::ram::edit_team_lists;
constexpr uint32_t work = 0x80300000;

class SaveItems : public SaveTest {
protected:
    // After a store: the CRC word matches, the item is marked, and the damage word is 0 unless
    // the item's store leaves it.
    void expect_stored(uint32_t slot, uint32_t item, bool clears_damage = true) {
        // Validity is read from the image itself, so a store that copies the data but leaves the
        // old CRC word fails here.
        EXPECT_TRUE(item_valid(slot, item)) << "item " << item;
        EXPECT_NE(u32(changed_bits) & (1u << item), 0u) << "item " << item;
        if (clears_damage) {
            EXPECT_EQ(damage_word(slot), 0u) << "item " << item;
        }
    }
    // Gives both damage words a nonzero value and empties the mask, so that the cleared word and
    // the set bit found by expect_stored are the work of the store.
    void damage_both() {
        put_u32(image(0) + 8, 0xDEAD);
        put_u32(image(1) + 8, 0xDEAD);
        put_u32(changed_bits, 0);
    }
};

// Store, disturb the working data, load: the working data come back.
TEST_F(SaveItems, ItemsOfBothImagesRoundTrip) {
    for (uint32_t slot : {0u, 1u}) {
        fill_images_random();
        damage_both();
        randomise(squad_table, 5016);
        const std::vector<uint8_t> squads = bytes(squad_table, 5016);
        EXPECT_EQ(run(fn::store_squads_to_save, slot), 0u);
        expect_stored(slot, 1);
        // Without this second fill, a load that does nothing would pass the comparison below.
        randomise(squad_table, 5016);
        EXPECT_EQ(run(fn::load_squads_from_save, slot), 0u);
        EXPECT_EQ(bytes(squad_table, 5016), squads);

        // The edit teams are edited in place in the image; their marker lists are loaded.
        EXPECT_EQ(run(fn::finish_edit_teams_save, slot), 0u);
        expect_stored(slot, 2);
        randomise(edit_lists, 110);
        // Each of the 5 teams takes 1300 bytes in item 2, and the load gathers the first 22 of
        // each into one list of 110 bytes.
        EXPECT_EQ(run(fn::load_edit_team_lists_from_save, slot), 0u);
        for (uint32_t d = 0; d < 5; d++) {
            EXPECT_EQ(bytes(edit_lists + 22 * d, 22), bytes(item_addr(slot, 2) + 1300 * d, 22));
        }

        // Values are held to six bits because the item packs them; higher bits would be lost. 2200
        // bytes are teams 0-99 with 22 each, and 308 are the 14 teams after them.
        randomise(squad_bytes, 2200 + 308, 0x3F);
        const std::vector<uint8_t> table = bytes(squad_bytes, 2508);
        EXPECT_EQ(run(fn::store_save_item11, slot), 0u);
        expect_stored(slot, 11);
        // The part past 2200 keeps its captured values, so the comparison also shows that the load
        // does not write there.
        randomise(squad_bytes, 2200, 0x3F);
        EXPECT_EQ(run(fn::load_save_item11, slot), 0u);
        EXPECT_EQ(bytes(squad_bytes, 2508), table); // teams 100-113 are not saved and stay

        randomise(work, 66);
        const std::vector<uint8_t> formation = bytes(work, 66);
        // A formation record is 68 bytes, with 66 of data followed by the base number at +0x42.
        // Number 15 is the last of the 16.
        run(fn::store_save_formation, slot, 15, 9, work + 0);
        expect_stored(slot, 4);
        EXPECT_EQ(u8(item_addr(slot, 4) + 68 * 15 + 0x42), 9);
        EXPECT_EQ(run(fn::load_save_item4, slot, 15, work + 0x100), 0u);
        EXPECT_EQ(bytes(work + 0x100, 66), formation);

        randomise(work, 90);
        const std::vector<uint8_t> record = bytes(work, 90);
        // Read before the store, because byte 89 of a record is not written by it. The load must
        // bring back this old value and not the one in the source.
        const uint8_t last = u8(item_addr(slot, 10) + 90 * 7 + 89);
        EXPECT_EQ(run(fn::store_item10_record, slot, 7, work), 0u);
        expect_stored(slot, 10);
        EXPECT_EQ(run(fn::load_item10_record, slot, 7, work + 0x100), 0u);
        // The source's first byte is random; the store puts 1 there to mark the record as in use.
        EXPECT_EQ(u8(work + 0x100), 1); // used, whatever the source said
        EXPECT_EQ(bytes(work + 0x101, 88), std::vector<uint8_t>(record.begin() + 1, record.begin() + 89));
        EXPECT_EQ(u8(work + 0x100 + 89), last);
    }
}

TEST_F(SaveItems, SettingsKeepTheirLiveBytes1And7) {
    fill_images_random();
    damage_both();
    randomise(settings, 32);
    const std::vector<uint8_t> stored = bytes(settings, 32);
    EXPECT_EQ(run(fn::store_settings_to_save), 0u);
    expect_stored(0, 3);
    randomise(settings, 32);
    // Taken after the second fill: bytes 1 and 7 must keep these values, while the other 30 come
    // from the image.
    const std::vector<uint8_t> live = bytes(settings, 32);
    EXPECT_EQ(run(fn::load_settings_from_save), 0u);
    for (uint32_t b = 0; b < 32; b++) {
        EXPECT_EQ(u8(settings + b), (b == 1 || b == 7) ? live[b] : stored[b]) << "byte " << b;
    }
}

TEST_F(SaveItems, OptionsStoreChangesExactlyNineBytes) {
    fill_images_random();
    damage_both();
    const std::vector<uint8_t> before = item_bytes(0, 3);
    for (uint32_t b = 0; b < 32; b++) {
        // Each working byte is the complement of the saved one, so any byte that is copied must
        // differ afterwards and any that is not stays equal.
        put_u8(settings + b, static_cast<uint8_t>(~before[b]));
    }
    EXPECT_EQ(run(fn::store_options_to_save), 0u);
    expect_stored(0, 3);
    const std::vector<uint8_t> after = item_bytes(0, 3);
    for (uint32_t b = 0; b < 32; b++) {
        // Bytes 9, 17 to 21 and 29 to 31 make up the nine.
        const bool option = b == 9 || (b >= 17 && b <= 21) || b >= 29;
        EXPECT_EQ(after[b] != before[b], option) << "byte " << b;
    }
}

TEST_F(SaveItems, DefaultsOfSettingsFormationsAndRecords) {
    fill_images_random();
    run(fn::reset_save_item3);
    std::vector<uint8_t> defaults(32, 0);
    // The bytes not named here default to 0, and the CRC word must match the complete 32 bytes.
    defaults[5] = 2, defaults[6] = 1, defaults[9] = 100, defaults[10] = 1, defaults[17] = 1, defaults[18] = 1;
    EXPECT_EQ(item_bytes(0, 3), defaults);
    EXPECT_EQ(crc_word(0, 3), support::crc32_msb_first(defaults));

    run(fn::reset_save_item4, 1);
    // The routine writes one base number for each formation and returns how many there are.
    EXPECT_EQ(run(fn::get_save_formation_bases, 1, work), 16u);
    EXPECT_EQ(bytes(work, 16), std::vector<uint8_t>(16, 17));

    // The last 5 bytes of the 90-byte record are not touched by the reset, so they are compared
    // with what was there before.
    const std::vector<uint8_t> tail = bytes(item_addr(1, 10) + 0x55, 5);
    run(fn::reset_save_item10, 1);
    const std::vector<uint8_t> record = bytes(item_addr(1, 10), 90);
    // Byte 0 is the in-use mark; a reset record counts as free, and the flags of the eight records
    // below are therefore 0.
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 17);
    EXPECT_EQ(record[0x44], 1);
    EXPECT_EQ(record[0x53], 1);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 0x55, record.end()), tail);
    run(fn::get_item10_used_flags, 1, work);
    EXPECT_EQ(bytes(work, 8), std::vector<uint8_t>(8, 0));
}

TEST_F(SaveItems, SixBitQuadsPackAndUnpack) {
    struct quad_case {
        std::vector<uint8_t> in, packed, out;
    };
    const quad_case cases[] = {
        {{1, 2, 3, 4}, {0x04, 0x20, 0xC4}, {1, 2, 3, 4}},
        {{63, 0, 0, 0}, {0xFC, 0x00, 0x00}, {63, 0, 0, 0}},
        {{0, 63, 0, 63}, {0x03, 0xF0, 0x3F}, {0, 63, 0, 63}},
        {{0xFF, 0xC1, 0x42, 0x83}, {0xFC, 0x10, 0x83}, {63, 1, 2, 3}}, // only the low 6 bits survive
    };
    for (const quad_case& c : cases) {
        put_bytes(work, std::string(c.in.begin(), c.in.end()));
        run(fn::pack_6bit_quad, work, work + 0x10);
        EXPECT_EQ(bytes(work + 0x10, 3), c.packed);
        run(fn::unpack_6bit_quad, work + 0x10, work + 0x20);
        EXPECT_EQ(bytes(work + 0x20, 4), c.out);
    }
}

TEST_F(SaveItems, ResetOfItem11WritesExactly1650Bytes) {
    fill_images_random();
    // Player records' byte +0x0B of teams 0-99 are the defaults.
    for (uint32_t n = 0; n < 2200; n++) {
        // Records are 56 bytes apart. Keeping the values below 64 lets them pass through the
        // six-bit packing unchanged.
        put_u8(::us::ram::player_database.addr + 56 * n + 0x0B, static_cast<uint8_t>(n % 64));
    }
    // Item 9 begins where item 11 ends. 2200 values of six bits are 1650 bytes, and one more would
    // spill into this byte.
    const uint8_t item9_first = u8(item_addr(0, 9));
    const uint8_t before_item = u8(item_addr(0, 11) - 1);
    run(fn::reset_save_item11, 0);
    EXPECT_EQ(u8(item_addr(0, 9)), item9_first);
    EXPECT_EQ(u8(item_addr(0, 11) - 1), before_item);
    EXPECT_TRUE(item_valid(0, 11));
    EXPECT_EQ(run(fn::load_save_item11, 0), 0u);
    // 63 and 64 stand on either side of the wrap to 0, and 2199 is the last value, in the last
    // packed group.
    for (uint32_t n : {0u, 1u, 63u, 64u, 2199u}) {
        EXPECT_EQ(u8(squad_bytes + n), n % 64) << n;
    }
}

TEST_F(SaveItems, EntryCounterRecordsRoundTripAndReset) {
    fill_images_random();
    put_u32(changed_bits, 0);
    // The pieces of working data that make up one record, as address and length. They lie apart in
    // RAM, so each is filled, saved and compared separately.
    const uint32_t sources[][2] = {{us::frontend::ram::grid_round_counts, 16},
                                   {us::frontend::ram::grid_completed_mask.addr, 2},
                                   {us::engine::ram::difficulty_setting.addr, 1},
                                   {us::frontend::ram::side_control_bytes, 1},
                                   {us::engine::ram::side_e00_bytes, 1},
                                   {us::engine::ram::five_config_bytes, 1},
                                   {us::match::ram::camera_elevation_setting_copy.addr, 3}};
    for (uint32_t record : {0u, 1u}) {
        for (auto [at, n] : sources) {
            randomise(at, n);
        }
        std::vector<std::vector<uint8_t>> saved;
        for (auto [at, n] : sources) {
            saved.push_back(bytes(at, n));
        }
        // This store is one of those that leave the damage word, so its random value must still be
        // there afterwards.
        const uint32_t damage = damage_word(0);
        run(fn::store_save_record40, record);
        expect_stored(0, 7 + record, false);
        EXPECT_EQ(damage_word(0), damage);
        for (auto [at, n] : sources) {
            randomise(at, n);
        }
        EXPECT_EQ(run(fn::load_save_record40, record), 0u);
        // The load also records which of the two records is now the current one.
        EXPECT_EQ(u8(us::frontend::ram::grid_save_selector.addr), record);
        for (size_t i = 0; i < std::size(sources); i++) {
            EXPECT_EQ(bytes(sources[i][0], sources[i][1]), saved[i]) << "record " << record << " field " << i;
        }
    }
    // Reset: empty counters, the settings bytes as they are now.
    put_u8(us::engine::ram::difficulty_setting.addr, 0x5C);
    run(fn::reset_save_record40, 1);
    EXPECT_EQ(bytes(item_addr(0, 8), 18), std::vector<uint8_t>(18, 0));
    EXPECT_EQ(u8(item_addr(0, 8) + 0x12), 0x5C);
    EXPECT_TRUE(item_valid(0, 8));
    EXPECT_FATAL(run(fn::store_save_record40, 2), 1, "store_save_record40");
}

TEST_F(SaveItems, EntryCountersEmptyReportsTheFirstCounterInV1) {
    struct counter_case {
        int first_nonzero; // -1: all zero
        uint32_t result, v1;
    };
    // The second result is the index of the first counter that is not 0, or 16 when there is none.
    for (auto [first, result, v1] : {counter_case{-1, 1, 16}, counter_case{5, 0, 5}, counter_case{0, 0, 0}, counter_case{15, 0, 15}}) {
        fill_rdram(item_addr(0, 7), 0, 40);
        if (first >= 0) {
            put_u8(item_addr(0, 7) + first, 3);
            // The last counter is set as well, so the scan has to stop at the first hit; with
            // first at 15 there is just this one.
            put_u8(item_addr(0, 7) + 15, 1);
        }
        EXPECT_EQ(run(fn::entry_counters_empty, 0), result) << first;
        // v1 is register r3, a second result beside the normal return value.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), v1) << first;
    }
}

TEST_F(SaveItems, EntriesOf12And13) {
    fill_images_random();
    put_u32(changed_bits, 0);
    for (uint32_t e : {0u, 1u}) {
        // Random contents fail the check with 1. Once stored, the entry passes with 0, and that
        // check also takes the changed bit away again.
        EXPECT_EQ(run(fn::check_save_item_12_13, e), 1u);
        EXPECT_EQ(run(fn::store_save_item_12_13, e), 0u);
        EXPECT_EQ(u32(changed_bits), 1u << (12 + e));
        EXPECT_EQ(run(fn::check_save_item_12_13, e), 0u);
        EXPECT_EQ(u32(changed_bits), 0u);
        EXPECT_EQ(run(fn::get_item_12_13_data, e), 0x8016EB71 + 3 * e);
        EXPECT_EQ(run(fn::reset_save_item_12_13, e), 0u);
        EXPECT_EQ(u8(item_addr(0, 12 + e)), 0xFF);
        // A reset entry has 0xFF as its first byte and a CRC word of 0, which counts as valid for
        // these items.
        EXPECT_EQ(crc_word(0, 12 + e), 0u);
    }
    const std::vector<uint8_t> image0 = bytes(image(0), us::save_slot_image::size);
    for (recomp::fn_addr routine : {fn::store_save_item_12_13, fn::check_save_item_12_13, fn::reset_save_item_12_13}) {
        // There are two entries, so number 2 is refused with 1, or with a null address from the
        // lookup below, and the image must stay as it is.
        EXPECT_EQ(run(routine, 2), 1u);
    }
    EXPECT_EQ(run(fn::get_item_12_13_data, 2), 0u);
    EXPECT_EQ(bytes(image(0), us::save_slot_image::size), image0);
}

TEST_F(SaveItems, SavedThingsMask) {
    struct mask_case {
        uint8_t kind;
        uint8_t e12, e13;
        uint8_t counter1; // record 1's first counter
        uint32_t masks[6];
    };
    // Selectors 0, 1 and 2 depend on the kind: 0 and 7 set the first, 8 the second and 5 the
    // third. Selector 3 has bit 0 for item 12 and bit 1 for item 13, where both 0 and 0xFF count
    // as empty. Selector 4 shows record 1 as bit 1 once its counter is not 0, and selector 5 stays
    // 0 throughout.
    const mask_case cases[] = {
        {0, 1, 0, 0, {1, 0, 0, 1, 0, 0}},
        {7, 0, 1, 2, {1, 0, 0, 2, 2, 0}},
        {8, 1, 1, 0, {0, 1, 0, 3, 0, 0}},
        {5, 0xFF, 0xFF, 0, {0, 0, 1, 0, 0, 0}},
    };
    for (const mask_case& c : cases) {
        fill_rdram(image(0), 0, us::save_slot_image::size);
        put_u8(item_addr(0, 5), c.kind);
        put_u8(item_addr(0, 12), c.e12);
        put_u8(item_addr(0, 13), c.e13);
        put_u8(item_addr(0, 8), c.counter1);
        for (uint32_t selector = 0; selector < 6; selector++) {
            EXPECT_EQ(run(fn::get_saved_things_mask, selector), c.masks[selector]) << "kind " << int(c.kind) << " selector " << selector;
        }
    }
}

TEST_F(SaveItems, EditTeamPlayerGoesIntoImage0) {
    fill_images_random();
    put_u32(changed_bits, 0);
    randomise(work, 80);
    const uint32_t damage = damage_word(0);
    // Players are numbered through the teams, 22 to each: 25 is team 1, member 3.
    EXPECT_EQ(run(fn::store_edit_team_player, 25, work), 0u);
    const uint32_t team = run(fn::get_record_1300, 1);
    EXPECT_EQ(team, us::ram::edit_teams_image0.addr + 1300u);
    // A team is 68 bytes of header and 22 records of 56, which gives 1300. The record comes from
    // +24 of the source, while source bytes 1 and 3 go into two header lists of 22 bytes, at the
    // member's index.
    EXPECT_EQ(bytes(team + 68 + 56 * 3, 56), bytes(work + 24, 56));
    EXPECT_EQ(u8(team + 3), u8(work + 1));
    EXPECT_EQ(u8(team + 22 + 3), u8(work + 3));
    expect_stored(0, 2, false);
    EXPECT_EQ(damage_word(0), damage);

    const std::vector<uint8_t> image0 = bytes(image(0), us::save_slot_image::size);
    // 5 teams of 22 end at 109, so 110 is refused with 1 before anything is written.
    EXPECT_EQ(run(fn::store_edit_team_player, 110, work), 1u);
    EXPECT_EQ(bytes(image(0), us::save_slot_image::size), image0);
}

TEST_F(SaveItems, DefaultEditTeamsAndSquads) {
    fill_images_random();
    run(fn::reset_save_item2, 1);
    EXPECT_TRUE(item_valid(1, 2));
    for (uint32_t d = 0; d < 5; d++) {
        const uint32_t team = item_addr(1, 2) + 1300 * d;
        // 0xFF fills the team's marker list. The last player's byte at +0x34 carries the number of
        // the team, 106 to 110.
        EXPECT_EQ(bytes(team, 22), std::vector<uint8_t>(22, 0xFF));
        EXPECT_EQ(u8(team + 68 + 56 * 21 + 0x34), 106 + d);
    }
    // The stub leaves a single known byte in the working table. Finding it in the image shows that
    // the table is built first and copied afterwards.
    support::RoutineStub build(fn::build_default_squads_0_to_99, [](uint8_t* rdram, recomp_context*) {
        recomp::store_u8(rdram, squad_table + 7, 0x42);
    });
    put_u32(changed_bits, 0);
    run(fn::store_default_squads_to_image0);
    EXPECT_EQ(u8(item_addr(0, 1) + 7), 0x42);
    EXPECT_TRUE(item_valid(0, 1));
    EXPECT_EQ(damage_word(0), 0u);
    // Unlike the ordinary squad store, this one leaves no changed bit behind, although the item is
    // valid.
    EXPECT_EQ(u32(changed_bits), 0u);
}

TEST_F(SaveItems, RecordNumbersPastTheirItemsEndTheProgram) {
    // Formations run from 0 to 15 and item 10 records from 0 to 7, so 16 and 8 are the first
    // numbers past the end; -1 is refused as well.
    EXPECT_FATAL(run(fn::store_save_formation, 0, 16, 1, work), 1, "store_save_formation");
    EXPECT_FATAL(run(fn::load_save_item4, 0, -1, work), 1, "load_save_item4");
    EXPECT_FATAL(run(fn::store_item10_record, 1, 8, work), 1, "store_item10_record");
    EXPECT_FATAL(run(fn::load_item10_record, 0, 8, work), 1, "load_item10_record");
}

} // namespace
