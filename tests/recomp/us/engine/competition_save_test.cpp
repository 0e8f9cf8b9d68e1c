/*
 * Tests how the running competition is packed into save item 5, sealed with a CRC, mirrored in a
 * second image and loaded back. The fixture fills the working data with random bytes within the
 * limits the packer needs, and a stub for the mode category picks the competition kind. Tests then
 * store, disturb the memory or the record, and load, comparing bytes at fixed record offsets. A
 * record edited by hand has to be given a new CRC before the load, or it would be refused for the
 * checksum and not for the edit.
 */
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "save_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::SaveTest;
namespace fn = us_test::fn;

constexpr uint32_t header = us::ram::competition_block;
constexpr uint32_t entries = us::ram::participant_records.addr;
constexpr uint32_t teams = us::ram::competition_team_records.addr;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t record_bytes = 10720;

// Participant entries are 1240 bytes apart and working team records 434. The fixture fills entries
// 0 to 7 and teams 0 to 47.
uint32_t entry(uint32_t e) { return entries + 1240 * e; }
uint32_t team(uint32_t j) { return teams + 434 * j; }
// Packed team blocks are 204 bytes each and follow the participant part that starts at 0x50.
// Position 1 is at 0xF0 + 204 = 0x1BC and position 47 at 0x2664.
uint32_t team_block(uint32_t position) { return 0xF0 + 204 * position; }

class CompetitionSave : public SaveTest {
protected:
    CompetitionSave() {
        // The stub hands its result back in r2, the MIPS return register. It reads kind_category
        // at the time of the call, so random_competition() can change the kind between runs.
        category.does([this](uint8_t*, recomp_context* c) { c->r2 = kind_category; });
    }

    uint32_t record() const { return item_addr(0, 5); }

    // A competition of the given kind in memory, every byte the record may take random.
    void random_competition(uint32_t kind, int stage = -1) {
        // Kinds 10 and 11 are categories 2 and 3 played in mode 13, while the others use their own
        // number as category with mode 0.
        kind_category = kind >= 10 ? kind - 8 : kind;
        put_u8(match_mode, kind >= 10 ? 13 : 0);
        randomise(header, 0x24);
        // Written after the header is randomised, because the stage byte lies inside that range.
        // Without a given stage it takes 0 to 6.
        put_u8(header + 1, static_cast<uint8_t>(stage >= 0 ? stage : rng() % 7));
        randomise(entries, 8 * 1240);
        for (uint32_t e = 0; e < 8; e++) {
            // The first byte of an entry is a team number and is used as an index into the team
            // records, so it is brought back under 100 after the random fill.
            put_u8(entry(e), static_cast<uint8_t>(rng() % 100));
            put_u8(entry(e) + 1, static_cast<uint8_t>(rng() % 17));
        }
        randomise(teams, 48 * 434);
        randomise(us::ram::team_records.addr, 2 * 4584);
        randomise(us::ram::settings_block, 32);
        randomise(us::ram::match_setup_copy_addr, 32);
        randomise(0x80188F7E, 0x5A);
        randomise(us::engine::ram::drawn_four_teams.addr, 8);
        randomise(us::frontend::ram::first_draw_copy.addr, 0x90);
    }

    std::vector<uint8_t> record_bytes_now() const { return bytes(record(), record_bytes); }

    support::RoutineStub category{fn::get_mode_category};
    support::RoutineStub formations{fn::copy_default_formations_both_sides};
    support::RoutineStub rebuild{fn::copy_formations_to_participants};
    uint32_t kind_category = 0;
};

// Pack, disturb the working data, unpack, pack again: the same record, for every kind.
TEST_F(CompetitionSave, EveryKindRoundTrips) {
    for (uint32_t kind = 0; kind <= 11; kind++) {
        // Random images make the bytes that packing leaves alone differ from any constant, so a
        // store that wrongly cleared them would show up.
        fill_images_random();
        put_u32(us::ram::changed_save_items.addr, 0);
        random_competition(kind);
        EXPECT_EQ(run(fn::store_save_item5, 0), 0u);
        const std::vector<uint8_t> saved = record_bytes_now();
        EXPECT_EQ(saved[0], kind);
        // The store writes both images: the record and its CRC word must be the same in image 1.
        EXPECT_EQ(bytes(item_addr(1, 5), record_bytes), saved) << "kind " << kind;
        EXPECT_TRUE(item_valid(0, 5));
        EXPECT_EQ(crc_word(1, 5), crc_word(0, 5));
        EXPECT_EQ(damage_word(0) | damage_word(1), 0u);
        // Bit n of the word marks item n as changed, so item 5 gives 0x20. The load further down
        // leaves the word at 0.
        EXPECT_EQ(u32(us::ram::changed_save_items.addr), 1u << 5);

        // The same kind with new random contents, so that nothing the load fails to bring back can
        // match by chance of being left over.
        random_competition(kind);
        EXPECT_EQ(run(fn::load_save_item5, 0), 0u) << "kind " << kind;
        EXPECT_EQ(u32(us::ram::changed_save_items.addr), 0u);
        // Packing again writes over the record in place. It comes out unchanged only if the load
        // restored each value the packer reads.
        run(fn::pack_competition_record, 0);
        EXPECT_EQ(record_bytes_now(), saved) << "kind " << kind;
    }
}

TEST_F(CompetitionSave, BytesNoRuleWritesKeepTheImage) {
    struct kept {
        uint32_t kind;
        uint32_t from, to; // record range left as it was
    };
    // Each range ends before its last number. Among the gaps are the last four bytes of a 204-byte
    // team block, 0xC8 to 0xCB, and byte 7 of an 8-byte packed member entry, which holds a
    // halfword and five bytes.
    const kept cases[] = {
        {7, 0x276C, 0x29DC}, {8, 0x276C, 0x29DC}, {9, 0x276C, 0x29DC}, {0, 0x2780, 0x29DC},
        {0, 0x1A, 0x22},     {0, 0x50 + 0x1B, 0x50 + 0x1C}, {0, 0x50 + 0x9E, 0x50 + 0xA0},
        {0, team_block(0) + 0xC8, team_block(0) + 0xCC}, {0, team_block(47) + 4 + 7, team_block(47) + 4 + 8},
        {1, 0x0D + 1, 0x15}, {1, 0x50 + 160, 0xF0}, {5, 0x29DD, 0x29E0},
    };
    for (const kept& c : cases) {
        fill_images_random();
        random_competition(c.kind, 0);
        const std::vector<uint8_t> before = record_bytes_now();
        run(fn::pack_competition_record, 0);
        const std::vector<uint8_t> after = record_bytes_now();
        EXPECT_EQ(after[0x0B], before[0x0B]) << "stage 0 writes no result byte";
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + c.from, after.begin() + c.to),
                  std::vector<uint8_t>(before.begin() + c.from, before.begin() + c.to))
            << "kind " << c.kind << " +0x" << std::hex << c.from;
    }
}

TEST_F(CompetitionSave, MemberEntriesPackFourValuesInAHalfword) {
    fill_images_random();
    random_competition(0);
    const uint32_t m = team(0) + 4;
    // The halfword takes the low four bits of 0xAB, the low two of 0xC7 and the ten bits of
    // 0x0123: 0xB000 + 0x0C00 + 0x0123 = 0xBD23. The upper bits of the two bytes are lost, so the
    // load gives back 0x0B and 0x03.
    put_u16(m, 0x0123);
    put_u8(m + 5, 0xAB);
    put_u8(m + 6, 0xC7);
    put_u8(m + 9, 0x99);
    run(fn::pack_competition_record, 0);
    EXPECT_EQ(u16(record() + team_block(0) + 4), 0xBD23);
    EXPECT_EQ(bytes(record() + team_block(0) + 4 + 2, 5), (std::vector<uint8_t>{u8(m + 2), u8(m + 3), u8(m + 4), u8(m + 7), u8(m + 8)}));
    run(fn::store_save_item5, 0);
    // All ones are put in so that the load has to write the whole halfword, with the bits above
    // the ten-bit value cleared.
    put_u16(m, 0xFFFF);
    run(fn::load_save_item5, 0);
    EXPECT_EQ(u16(m), 0x0123);
    EXPECT_EQ(u8(m + 5), 0x0B);
    EXPECT_EQ(u8(m + 6), 0x03);
    EXPECT_EQ(u8(m + 9), 0x99);
}

TEST_F(CompetitionSave, StageSelectsTheResultBytes) {
    struct stage_case {
        uint8_t stage;
        int result_offset; // -1: +0x0B not written
        uint32_t current_offset;
    };
    // The history has three bytes a round from team +0xE0. At stage 3 the result byte comes from
    // the third round, 0xE0 + 2 * 3 = 0xE6, and the team block's byte from the second, 0xE3. At
    // stages 0 and 1 the block takes the first round.
    for (auto [stage, result_offset, current_offset] : {stage_case{0, -1, 0xE0}, stage_case{1, 0xE0, 0xE0}, stage_case{3, 0xE6, 0xE3}}) {
        fill_images_random();
        random_competition(9, stage);
        // The result byte is read from the team that entry 0 names, here team 4, while the team
        // block checked is that of team 7.
        put_u8(entry(0), 4);
        const uint8_t old = u8(record() + 0x0B);
        run(fn::pack_competition_record, 0);
        EXPECT_EQ(u8(record() + 0x0B), result_offset < 0 ? old : u8(team(4) + result_offset)) << int(stage);
        EXPECT_EQ(u8(record() + team_block(7) + 2), u8(team(7) + current_offset)) << int(stage);
    }
}

TEST_F(CompetitionSave, TailsAndFormationBlocksFollowTheirSources) {
    fill_images_random();
    random_competition(0);
    // With this byte at 1, the 66 bytes saved are those at entry +0xB6. It is fixed because a
    // random value could pick another block.
    put_u8(entry(0) + 1, 1);
    run(fn::pack_competition_record, 0);
    EXPECT_EQ(bytes(record() + 0x277C, 4), bytes(us::frontend::ram::series_totals, 4));
    EXPECT_EQ(bytes(record() + 0x50 + 0x5C, 66), bytes(entry(0) + 0xB6, 66));
    EXPECT_EQ(bytes(record() + 0x50 + 0x1C, 64), bytes(entry(0) + 0x34, 64));
    random_competition(1);
    run(fn::pack_competition_record, 0);
    // The same four record bytes have another source in kind 1: the drawn teams in place of the
    // series totals.
    EXPECT_EQ(bytes(record() + 0x277C, 4), bytes(us::engine::ram::drawn_four_teams.addr, 4));
    run(fn::store_save_item5, 0);
    randomise(us::engine::ram::drawn_four_teams.addr, 4);
    run(fn::load_save_item5, 0);
    EXPECT_EQ(bytes(us::engine::ram::drawn_four_teams.addr, 4), bytes(record() + 0x277C, 4));
    // The counts cover the whole test, two packs, a store and a load, so each routine must run
    // once in all of it.
    EXPECT_EQ(formations.call_count(), 1u);
    EXPECT_EQ(rebuild.call_count(), 1u);
}

// The result byte goes back into the team the saved competition names, not the one in memory.
TEST_F(CompetitionSave, ResultByteReturnsToTheSavedTeam) {
    struct team_case {
        uint8_t saved_team;
        int written; // -1: no team record gets it
    };
    for (auto [saved_team, written] : {team_case{9, 9}, team_case{0xFF, -1}, team_case{100, -1}, team_case{120, -1}}) {
        fill_images_random();
        random_competition(0, 3);
        // The store needs a usable team number, so the values from 100 up go into the record
        // afterwards. Team 9 stands in for them until then.
        put_u8(entry(0), saved_team < 100 ? saved_team : 9);
        run(fn::store_save_item5, 0);
        // The saved competition's team and result byte, with the record's CRC made again.
        put_u8(record() + 0x50, saved_team);
        put_u8(record() + 0x0B, 0xA5);
        // The CRC words start at image +0x0C with item 1, so item 5 has 0x0C + 4 * (5 - 1) = 0x1C.
        put_u32(image(0) + 0x1C, support::crc32_msb_first(record_bytes_now()));

        put_u8(entry(0), 5); // another competition is in memory
        // Different marks in teams 5 and 9 show where the 0xA5 went. Stage 3 puts the result byte
        // at +0xE6.
        put_u8(team(5) + 0xE6, 0x11);
        put_u8(team(9) + 0xE6, 0x22);
        EXPECT_EQ(run(fn::load_save_item5, 0), 0u);
        EXPECT_EQ(u8(team(5) + 0xE6), 0x11) << int(saved_team);
        EXPECT_EQ(u8(team(9) + 0xE6), written == 9 ? 0xA5 : 0x22) << int(saved_team);
    }
}

// Kind 5 keeps its 32 team blocks inside the record.
TEST_F(CompetitionSave, KindFiveStaysInsideItsItem) {
    fill_images_random();
    random_competition(5);
    const uint32_t after_item = record() + record_bytes;
    // The rest of image 0 behind the item is kept, to show that neither the store nor the load
    // writes past the record's end.
    const std::vector<uint8_t> rest = bytes(after_item, image(0) + us::save_slot_image::size - after_item);
    run(fn::store_save_item5, 0);
    EXPECT_EQ(bytes(after_item, static_cast<uint32_t>(rest.size())), rest);
    // The 32 teams take the upper block positions, so team j is at 16 + j: team 0 at 16 and team
    // 31 at 47.
    EXPECT_EQ(u8(record() + team_block(16)), u8(team(0)));
    EXPECT_EQ(u8(record() + team_block(47)), u8(team(31)));
    // Row 13, team 7 of the table that starts at 0x279C: 0x279C + 208 + 14 = 0x287A. Its two bytes
    // come from the team's history at +0xE1 + 39 = +0x108.
    EXPECT_EQ(bytes(record() + 0x279C + 16 * 13 + 2 * 7, 2), bytes(team(7) + 0xE1 + 3 * 13, 2));

    // Teams 32 to 47 have no block in this kind, so the load must leave them as they are.
    const std::vector<uint8_t> late_teams = bytes(team(32), 16 * 434);
    EXPECT_EQ(run(fn::load_save_item5, 0), 0u);
    EXPECT_EQ(bytes(team(32), 16 * 434), late_teams);
    EXPECT_EQ(bytes(after_item, static_cast<uint32_t>(rest.size())), rest);
}

// A sealed record at a round its kind never reaches loads as a damaged one: it is emptied and
// the working competition is left as it was. The 16-team league ends with its play-off round
// 31; the other kinds with the 62nd round of the round history.
TEST_F(CompetitionSave, ARoundItsKindNeverReachesIsDamageAndEmptiesTheRecord) {
    struct Case {
        uint32_t kind;
        uint8_t round;
        uint32_t result;
    };
    const Case cases[] = {{0, 31, 0}, {0, 32, 1}, {1, 62, 0}, {1, 63, 1}, {2, 0, 0}, {2, 0xFF, 1}, {5, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " round " << int(c.round));
        fill_images_random();
        random_competition(c.kind, 1);
        run(fn::store_save_item5, 0);
        // The round written into the record and the record sealed again: the pack itself reads
        // the round history at the round.
        put_u8(record() + 2, c.round);
        put_u32(image(0) + 0x0C + 4 * (5 - 1), run(fn::crc_save_item5, 0));
        // A valid seal shows that a refusal below comes from the round and not from the checksum.
        ASSERT_TRUE(item_valid(0, 5));
        // The working competition moves on after the store; a reset leaves it so.
        randomise(header, 0x24);
        randomise(teams, 48 * 434);
        const std::vector<uint8_t> working = bytes(header, 0x24), working_teams = bytes(teams, 48 * 434);
        const std::vector<uint8_t> image1 = bytes(image(1), us::save_slot_image::size);
        EXPECT_EQ(run(fn::load_save_item5, 0), c.result);
        // This holds for both outcomes: an emptied record is sealed again, and image 1 keeps its
        // bytes either way.
        EXPECT_TRUE(item_valid(0, 5));
        EXPECT_EQ(bytes(image(1), us::save_slot_image::size), image1);
        if (c.result == 0) {
            // Record byte +2 goes back to header +1, the stage byte.
            EXPECT_EQ(u8(header + 1), c.round);
            continue;
        }
        // An emptied record has 0xFF for its kind and for byte 3.
        EXPECT_EQ(u8(record()), 0xFF);
        EXPECT_EQ(u8(record() + 3), 0xFF);
        EXPECT_EQ(bytes(header, 0x24), working);
        EXPECT_EQ(bytes(teams, 48 * 434), working_teams);
    }
}

TEST_F(CompetitionSave, ResetRestoreAndTest) {
    fill_images_random();
    run(fn::reset_save_item5, 0);
    EXPECT_EQ(u8(record()), 0xFF);
    EXPECT_EQ(u8(record() + 3), 0xFF);
    EXPECT_TRUE(item_valid(0, 5));
    EXPECT_EQ(damage_word(0), 0u);

    put_u32(us::ram::changed_save_items.addr, 0);
    EXPECT_EQ(run(fn::restore_save_item5_from_image1, 0), 0u);
    EXPECT_EQ(record_bytes_now(), bytes(item_addr(1, 5), record_bytes));
    EXPECT_TRUE(item_valid(0, 5));
    EXPECT_EQ(u32(us::ram::changed_save_items.addr), 1u << 5);

    struct saved_case {
        uint32_t flag;
        uint8_t kind;
        uint32_t result;
    };
    // The result is 0 for flag 0 with kind 0. A set flag, another kind or the empty mark 0xFF each
    // give 1.
    for (auto [flag, kind, result] : {saved_case{0, 0, 0}, saved_case{1, 0, 1}, saved_case{0, 3, 1}, saved_case{0, 0xFF, 1}}) {
        put_u8(record(), kind);
        EXPECT_EQ(run(fn::test_saved_competition, flag, 0), result);
    }
    // Only argument 0 is accepted by these routines, and 1 must end the program.
    for (recomp::fn_addr routine : {fn::store_save_item5, fn::load_save_item5, fn::reset_save_item5, fn::crc_save_item5}) {
        EXPECT_FATAL(run(routine, 1), 1, "does not exist");
    }
}

} // namespace
