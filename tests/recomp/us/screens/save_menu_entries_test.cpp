// The save menu's list entries over every stored kind, variant, match mode and round against
// the entry rules; the entries of the two save records; the played-fixture counts; the resume
// set-up and the exit code of each kind; and a stored team entry past the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s40 = us_test::s40;
namespace scr = us_test::scr;

constexpr uint32_t record = 0x8016BE70;     // the save area's competition record
// The competition record is 10720 (0x29E0) bytes long, and 0x8016BE70 + 0x29E0 gives this address.
// The two records start right behind it, so a team entry index that runs too far would read into
// them.
constexpr uint32_t save_records = 0x8016E850; // the two 40-byte save records behind it
constexpr uint32_t item0 = ::us::screens::s40::ram::save_menu_items.addr;
// Five leading bytes, then offsets 5 to 20. A save record fills those sixteen with one flag each,
// while a stored competition uses offsets 5 to 12 for its own values.
constexpr uint32_t item_bytes = 21;
constexpr uint32_t description = 0x80300100;
constexpr uint32_t header = ram::competition_block;

class SaveMenuEntries : public us_test::ScreensTest {
protected:
    SaveMenuEntries() {
        // The stubbed description lookup answers with this address, so 0x12 and 0x34 have to turn
        // up at offsets 6 and 7 of an entry. That shows the builder reads through the pointer it
        // was given.
        put_u8(description, 0x12);
        put_u8(description + 1, 0x34);
        descriptions_.returns(description);
    }
    uint8_t item(uint32_t q, uint32_t offset) { return u8(item0 + item_bytes * q + offset); }
    // A stored competition whose player's team is entry `entry` of the record.
    void put_record(uint8_t kind, int8_t round, uint8_t complete, uint8_t entry = 2) {
        put_u8(record, kind);
        // The round is signed but takes one byte here, so a negative round is stored as its two's
        // complement.
        put_u8(record + 2, static_cast<uint8_t>(round));
        put_u8(record + 3, 0x3A);
        put_u8(record + 0x0B, 0x0B);
        put_u8(record + 0x0C, 8);
        // The explicit length keeps the zero bytes; without it the string would end after the
        // first byte. With 8 teams the first four flags count, and two of them are nonzero.
        put_bytes(record + 0x1E, std::string("\x01\x00\x05\x00", 4));
        put_u8(record + 0x50, entry);
        // Team entries are 204 bytes each from offset 0xF0, so entry 2 starts at 240 + 408 = 648.
        // The four bytes written below all differ, so a field copied from the wrong offset shows
        // up in the list entry.
        const uint32_t team = record + 0xF0 + 204 * entry;
        put_u8(team, 77);
        put_u8(team + 180, 0xB4);
        put_u8(team + 182, 0xB6);
        put_u8(team + 183, 0xB7);
        // Offset 0x29DC is 10716, inside the last four bytes of the record. Any value but 1 here
        // gives a kind 0 or 1 competition status 4, whatever its round.
        put_u8(record + 0x29DC, complete);
    }

    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub descriptions_{fn::get_category_table_entry};
};

// The entry rules as the list describes them.
uint8_t first_status(uint8_t kind, int round, uint8_t complete) {
    // Splits a league's rounds at two limits. For kind 0 the limits are 16 and 31: round 15 gives
    // 0, rounds 16 to 30 give 1, and round 31 gives 2. The completeness byte is looked at first,
    // so an incomplete record gets 4 at any round.
    const auto staged = [&](int second, int third) -> uint8_t {
        return complete != 1 ? 4 : round < second ? 0 : round < third ? 1 : 2;
    };
    switch (kind) {
    case 0xFF: return 0xFF;
    case 0: return staged(16, 31);
    case 1: return staged(32, 63);
    case 2: case 3: return 5;
    // Rounds 2, 3 and 4 become statuses 8, 9 and 10; a round outside that range falls back to 7.
    case 4: return round >= 2 && round <= 4 ? static_cast<uint8_t>(round + 6) : 7;
    case 5: return 16;
    case 6: return round == 2 ? 14 : round == 3 ? 15 : 13;
    case 8: return 18;
    case 10: case 11: return 11;
    default: return 4;
    }
}
bool first_disabled(uint8_t kind, int16_t variant, uint8_t mode, uint16_t category) {
    // Variant 1 is the one that ties a kind to the running match mode. In variants 0 and 2 the
    // listed kinds can be chosen in any mode.
    const bool resuming = variant == 1;
    switch (kind) {
    case 0xFF: return resuming;
    case 0: case 1: return resuming && mode != 6;
    case 2: case 3: case 4: return resuming && mode != 7;
    case 5: return resuming && mode != 8;
    case 6: case 10: case 11: return resuming && mode != 13;
    // Kind 8 is judged by the mode category, not by the mode itself: categories 4 and 8 let it be
    // resumed.
    case 8: return resuming && category != 4 && category != 8;
    // The remaining kinds, such as 7, 9 and 12, are disabled in all variants, not just when
    // resuming.
    default: return true;
    }
}

// Compares the builder's output with first_status and first_disabled over the full product of
// inputs, rebuilding both list entries from a marked buffer each time. A new rule has to be added
// to those two functions as well as to the builder.
TEST_F(SaveMenuEntries, EntriesFollowTheRulesForEveryKindVariantModeAndRound) {
    const uint8_t kinds[] = {0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The rounds sit on both sides of the limits: 15 and 16, 30 and 31 for kind 0, and 62 and 63
    // for kind 1. Rounds 1 to 4 cover the steps of kinds 4 and 6.
    const int8_t rounds[] = {1, 2, 3, 4, 15, 16, 30, 31, 40, 62, 63};
    int checked = 0;
    for (uint8_t kind : kinds) {
        for (int16_t variant = 0; variant <= 2; variant++) {
            for (uint8_t mode : {0, 6, 7, 8, 13}) {
                for (uint16_t category : {2, 4, 8}) {
                    for (int8_t round : rounds) {
                        for (uint8_t complete : {0, 1}) {
                            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " variant " << variant << " mode "
                                                            << int(mode) << " category " << category << " round "
                                                            << int(round) << " complete " << int(complete));
                            put_record(kind, round, complete);
                            put_u16(scr::ram::save_menu_variant.addr, static_cast<uint16_t>(variant));
                            put_u8(ram::match_mode.addr, mode);
                            category_.returns(category);
                            // The filler makes an unwritten field visible: where 0x66 is expected
                            // below, the builder must have left the byte alone.
                            fill_rdram(item0, 0x66, 2 * item_bytes);
                            run(s40::fn::func_802C8754_ovl_448DB0);
                            // For these kinds both entries are filled by the same rules. For the
                            // others the second entry is disabled, and its status and byte 3 keep
                            // the filler.
                            const bool alike = kind == 0xFF || kind == 7 || kind == 9 || kind >= 12;
                            for (uint32_t q = 0; q < 2; q++) {
                                const bool own = q == 0 || alike;
                                const uint8_t status = own ? first_status(kind, round, complete) : 0x66;
                                EXPECT_EQ(item(q, 0), 77) << q;
                                EXPECT_EQ(item(q, 1), status) << q;
                                EXPECT_EQ(item(q, 2), kind) << q;
                                EXPECT_EQ(item(q, 3), own ? 0x3A : 0x66) << q;
                                EXPECT_EQ(item(q, 4), own ? first_disabled(kind, variant, mode, category) : 1) << q;
                                // The raw round is the default. It also holds for the second entry
                                // of the kinds that are not alike, because its status is the
                                // filler 0x66 and matches none of the branches below.
                                int value = round;
                                uint8_t adjusted = 0;
                                if (status == 1) {
                                    // Counts rounds from the start of the second stage. Kind 0 at
                                    // round 16 gives 16 - 31 + 16 = 1, and kind 1 at round 40
                                    // gives 40 - 31 = 9. Byte 5 is set to tell this counted value
                                    // from a plain round.
                                    value = round - 31 + (kind == 0 ? 16 : 0);
                                    adjusted = 1;
                                } else if (status == 2) {
                                    // Counts from round 30, so round 31 shows as 1.
                                    value = round - 30;
                                } else if (status == 16) {
                                    // Round 3 gives 3 * 4 + 2 = 14. Byte 5 is not written for this
                                    // status, so the filler is expected there.
                                    value = round * 4 + 2; // 8 teams: 4 fixtures a round, 2 played
                                    adjusted = 0x66;
                                }
                                EXPECT_EQ(item(q, 5), adjusted) << q;
                                EXPECT_EQ(item(q, 6), 0x12) << q;
                                EXPECT_EQ(item(q, 7), 0x34) << q;
                                EXPECT_EQ(item(q, 8), static_cast<uint8_t>(value)) << q;
                                EXPECT_EQ(item(q, 9), 0xB4) << q;
                                EXPECT_EQ(item(q, 10), 0xB6) << q;
                                EXPECT_EQ(item(q, 11), 0xB7) << q;
                                EXPECT_EQ(item(q, 12), 0x0B) << q;
                            }
                            const auto& last = descriptions_.calls().back();
                            // The kind is handed over zero-extended, so 0xFF arrives as 255 and
                            // not as -1. The second argument is the round counted from zero.
                            EXPECT_EQ(static_cast<int16_t>(last.arg(0)), kind);
                            EXPECT_EQ(static_cast<int16_t>(last.arg(1)), round - 1);
                            checked++;
                            // Stops at the first failing combination; the trace names it, and the
                            // remaining thousands would mostly repeat the same message.
                            if (HasFailure()) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
    // Guards against a list or loop that was cut short: the product is 13860 combinations.
    EXPECT_EQ(checked, 14 * 3 * 5 * 3 * 11 * 2);
}

TEST_F(SaveMenuEntries, OutsideTheCompetitionModesTheSaveRecordsAreListed) {
    // Category 9 switches the second entry to the second save record, while the first entry still
    // describes the stored competition, here kind 0xFF.
    category_.returns(9);
    put_record(0xFF, 0, 0);
    const uint32_t second = save_records + 40;
    put_u8(second + 3, 1);
    // Bits 0, 1, 6, 7, 8, 10, 13 and 15 are set. Reading the word from the top bit down would give
    // 0xC3A5 instead, so the loop below also proves the order, lowest bit first.
    put_u16(second + 16, 0xA5C3);
    put_u8(second + 18, 42);
    for (int16_t variant : {0, 1}) {
        put_u16(scr::ram::save_menu_variant.addr, static_cast<uint16_t>(variant));
        run(s40::fn::func_802C8754_ovl_448DB0);
        EXPECT_EQ(item(0, 1), 0xFF);
        // Kind 0xFF cannot be resumed, so variant 1 disables the first entry; the second stays
        // open in both variants.
        EXPECT_EQ(item(0, 4), variant == 1 ? 1 : 0);
        EXPECT_EQ(item(1, 1), 17);
        EXPECT_EQ(item(1, 2), 3);
        EXPECT_EQ(item(1, 3), 42);
        EXPECT_EQ(item(1, 4), 0);
        for (uint32_t k = 0; k < 16; k++) {
            EXPECT_EQ(item(1, 5 + k), (0xA5C3 >> k) & 1) << k;
        }
        EXPECT_EQ(item(1, 0), 77) << "the team byte is the stored competition's";
    }
}

TEST_F(SaveMenuEntries, PlayedFixturesCountHalfTheTeams) {
    // The ten flags reach past the eight that 16 teams use, so the two 0x09 bytes would raise the
    // count to 7 if the limit were wrong. Values 2 and 3 count once each, like 1.
    put_bytes(record + 0x1E, std::string("\x01\x00\x02\x00\x00\x03\x01\x01\x09\x09", 10));
    put_u8(record + 2, 3);
    struct Case {
        int8_t teams;
        int32_t played, matches;
    };
    // Half the team count, rounded toward zero, is the number of flags read and of matches in a
    // round. With 16 teams, flags 1, 0, 2, 0, 0, 3, 1, 1 give 5 played, and 3 rounds * 8 + 5 = 29.
    // With -4 teams no flag is read, but the product still counts: 3 * -2 = -6.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {16, 5, 29}, {-4, 0, -6}, {3, 1, 4}};
    for (const Case& c : cases) {
        put_u8(record + 0x0C, static_cast<uint8_t>(c.teams));
        EXPECT_EQ(run<int32_t>(s40::fn::count_played_fixture_flags, uint8_t{0}), c.played) << int(c.teams);
        EXPECT_EQ(run<int32_t>(s40::fn::count_competition_matches_played, uint8_t{0}), c.matches) << int(c.teams);
    }
    support::FatalThrowScope fatal;
    // Block 0 is the only one these routines accept; index 1 ends in a fatal error that carries
    // the routine's name.
    EXPECT_FATAL(run(s40::fn::count_played_fixture_flags, uint8_t{1}), 1, "count_played_fixture_flags");
}

TEST_F(SaveMenuEntries, AStoredTeamEntryPastTheRecordEndsNamingTheBuilder) {
    category_.returns(2);
    // Entry 50 is the last that fits whole: it starts at 240 + 50 * 204 = 10440 and ends at 10644,
    // within the 10720 bytes of the record.
    put_record(2, 1, 1, 50);
    run(s40::fn::func_802C8754_ovl_448DB0);
    EXPECT_EQ(item(0, 0), 77);
    support::FatalThrowScope fatal;
    // Entry 51 would run from 10644 to 10848, past the end of the record. Only the index changes,
    // so the failure comes from the range and not from the team's data.
    put_u8(record + 0x50, 51);
    EXPECT_FATAL(run(s40::fn::func_802C8754_ovl_448DB0), 1, "func_802C8754_ovl_448DB0");
}

TEST_F(SaveMenuEntries, ResumeSetUpByKind) {
    support::CallLog calls;
    calls.add(fn::start_new_competition, "start");
    calls.add(fn::reset_match_setup_state, "reset set-up");
    calls.add(fn::set_up_competition_teams, "set-up steps");
    calls.add(fn::reset_knockout_bracket, "bracket");
    calls.add(fn::init_mode8_league, "mode 8 init");
    calls.add(fn::setup_mode8_league_teams, "mode 8 start");
    const std::vector<std::string> three = {"start", "reset set-up", "set-up steps"};
    const std::vector<std::string> bracket = {"bracket", "start", "reset set-up", "set-up steps"};
    const std::vector<std::string> mode8 = {"mode 8 init", "reset set-up", "mode 8 start"};
    // mode and kind_byte are what match_mode and neutral_ground hold afterwards. 0x33 and 0x5A are
    // the values put there before the run, so they mean that the kind leaves the byte alone.
    struct Case {
        uint8_t kind, mode, kind_byte;
        std::vector<std::string> calls;
    };
    // The kinds that reset the bracket also set neutral_ground to 1, and the reset comes before
    // the start. Kind 5 has its own init and team set-up in place of the common start. Kinds 9, 12
    // and 0xFF call nothing and change nothing.
    const Case cases[] = {
        {0, 6, 0, three},        {1, 6, 0, three},   {2, 7, 0x5A, three},   {3, 7, 0x5A, three},
        {4, 7, 1, bracket},      {5, 8, 0, mode8},   {6, 13, 1, bracket},   {7, 10, 1, bracket},
        {8, 11, 1, bracket},     {9, 0x33, 0x5A, {}}, {10, 13, 0x5A, three}, {11, 13, 0x5A, three},
        {12, 0x33, 0x5A, {}},    {0xFF, 0x33, 0x5A, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The kind goes into the second entry and the routine runs with index 1, so a routine that
        // ignored its index would read the wrong entry.
        put_u8(item0 + item_bytes + 2, c.kind);
        put_u8(ram::match_mode.addr, 0x33);
        put_u8(us::frontend::ram::neutral_ground.addr, 0x5A);
        put_u8(us::ram::competition_skip_flag.addr, 0);
        put_u16(ram::plain_mode_half.addr, 0x1234);
        run(s40::fn::func_802C8284_ovl_448DB0, uint8_t{1});
        EXPECT_EQ(calls.take(), c.calls);
        EXPECT_EQ(u8(ram::match_mode.addr), c.mode);
        EXPECT_EQ(u8(us::frontend::ram::neutral_ground.addr), c.kind_byte);
        // A kind with any set-up raises the skip flag and clears plain_mode_half; a kind without
        // one leaves both as they were.
        EXPECT_EQ(u8(us::ram::competition_skip_flag.addr), c.calls.empty() ? 0 : 1);
        EXPECT_EQ(u16(ram::plain_mode_half.addr), c.calls.empty() ? 0x1234 : 0);
    }
}

TEST_F(SaveMenuEntries, ExitCodeAndMatchModeByKind) {
    support::CallLog calls;
    calls.add_with_args(fn::set_route_word_b, "route b", 1);
    calls.add_with_args(fn::set_nav_flag_b, "nav flag", 1);
    struct Case {
        // status, adjusted and value are bytes 1, 5 and 8 of the entry as the builder writes them.
        // header_round is read from the running competition block instead, and decides kind 7: 0
        // gives code 4, 2 gives code 7.
        uint8_t kind, status, adjusted, value, header_round;
        uint8_t mode, code;
        std::vector<std::string> calls;
    };
    // Value 15 of kind 0 stands for two different rounds: with status 0 it is round 15 and gives
    // code 2, with status 1 it is round 30 and gives code 5. Kind 10 keeps the mode here, because
    // the resume set-up has already chosen it.
    const Case cases[] = {
        {0, 0, 0, 15, 0, 6, 2, {"route b(1)"}},  {0, 1, 1, 15, 0, 6, 5, {"route b(1)"}},
        {0, 2, 0, 1, 0, 6, 6, {"route b(1)"}},   {0, 0, 0, 7, 0, 6, 1, {"route b(1)"}},
        {1, 0, 0, 36, 0, 6, 3, {"route b(1)"}},  {1, 0, 0, 35, 0, 6, 1, {"route b(1)"}},
        {2, 5, 0, 0, 0, 7, 1, {}},               {3, 5, 0, 0, 0, 7, 2, {}},
        {4, 8, 0, 0, 0, 7, 3, {}},               {5, 16, 0, 0, 0, 8, 1, {"nav flag(1)"}},
        {6, 13, 0, 0, 0, 13, 3, {}},             {7, 4, 0, 0, 0, 10, 4, {}},
        {7, 4, 0, 0, 2, 10, 7, {}},              {8, 18, 0, 0, 0, 11, 2, {}},
        {9, 4, 0, 0, 0, 0x33, 1, {}},            {10, 11, 0, 0, 0, 0x33, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.value));
        put_u8(item0 + 1, c.status);
        put_u8(item0 + 2, c.kind);
        put_u8(item0 + 5, c.adjusted);
        put_u8(item0 + 8, c.value);
        put_u8(header + 1, c.header_round);
        put_u8(ram::match_mode.addr, 0x33);
        EXPECT_EQ(run(s40::fn::func_802C85A0_ovl_448DB0, uint8_t{0}), c.code);
        EXPECT_EQ(u8(ram::match_mode.addr), c.mode);
        EXPECT_EQ(calls.take(), c.calls);
    }
}

TEST_F(SaveMenuEntries, AKindZeroLeagueResumesAtItsStageByTheStoredRound) {
    support::RoutineStub route(fn::set_route_word_b);
    category_.returns(0);
    put_u8(ram::match_mode.addr, 6);
    // Runs the builder and the exit code together, so the two must agree on the entry layout.
    // Round 30 becomes status 1 with value 30 - 31 + 16 = 15 and code 5. Round 16 becomes value 1
    // of the same status and gets the plain code 1.
    const std::pair<int8_t, uint32_t> rounds[] = {{15, 2}, {30, 5}, {31, 6}, {14, 1}, {16, 1}};
    for (const auto& [round, code] : rounds) {
        put_record(0, round, 1);
        run(s40::fn::func_802C8754_ovl_448DB0);
        EXPECT_EQ(run(s40::fn::func_802C85A0_ovl_448DB0, uint8_t{0}), code) << int(round);
    }
}

TEST_F(SaveMenuEntries, SquadsComeFromTheSaveOrAreRebuilt) {
    support::CallLog calls;
    calls.add_with_args(fn::load_squads_from_save, "squads", 1);
    calls.add_with_args(fn::load_save_item11, "item 11", 1);
    calls.add_with_args(fn::load_save_item9, "item 9", 1);
    calls.add(fn::run_team_setup_steps, "team set-up");
    calls.add(fn::build_squad_byte_table_0_105, "squad bytes");
    // This byte of the competition block picks the source of the squads: nonzero loads three items
    // from block 0 of the save, zero rebuilds them without touching the save.
    put_u8(header + 0x0C, 1);
    run(s40::fn::restore_squads_for_resume);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"squads(0)", "item 11(0)", "item 9(0)"}));
    put_u8(header + 0x0C, 0);
    run(s40::fn::restore_squads_for_resume);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"team set-up", "squad bytes"}));
}

}  // namespace
