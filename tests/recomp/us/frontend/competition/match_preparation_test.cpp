// Preparing competition matches: the next match of a round, the play-off match by round, the
// special-team challenge around a kept team (the competition start and bracket reset live), the
// match against special team 100, the line-up bit clear, the screens' pairs and the mode-8
// league's preparation of its current match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace shared_fn = us::frontend::shared::fn;
using Calls = std::vector<std::string>;

constexpr uint32_t pairs = us::ram::round_pairs;
constexpr uint32_t screen_pairs = ram::screen_round_pairs;
// The call log prints arguments as signed decimals, so the address goes through int32_t here.
// Printed unsigned, an address with its top bit set would not match the logged text.
const std::string pairs_arg = std::to_string(static_cast<int32_t>(pairs));
const std::string screen_pairs_arg = std::to_string(static_cast<int32_t>(screen_pairs));

class MatchPreparation : public us_test::CompetitionTest {
protected:
    // In each log entry the number is how many arguments are printed after the name: "setup" with
    // 2 gives setup(6,2), while "byte3f" with 0 gives the bare name.
    MatchPreparation() {
        // The front-end library (section 22) holds the mode-8 league's preparation.
        us::install_routines(us::section_routines(22));
        log.add_all({
            {fn::clear_member_byte_3f_both, "byte3f", 0},
            {shared_fn::clear_match_player_marks, "marks", 0},
            {fn::clear_member_byte_3e_both, "byte3e", 0},
            {fn::setup_match_from_competition_records, "setup", 2},
            {fn::prepare_side_for_competition_match, "side_prep", 1},
            {fn::copy_1240_record_fields_slot0, "copy_user", 0},
        });
    }
    support::CallLog log;
};

TEST_F(MatchPreparation, NextMatchOfTheRoundIsTheUsersPairWhenTheCompetitionIsKnockout) {
    log.add_with_args(fn::write_round_pairs, "pairs", 3);
    log.add_with_args(fn::find_pair_with_comp_entry, "find_user_pair", 1, 3);
    struct Case {
        uint8_t kind;
        uint8_t x;
    };
    // Kind 0 keeps the match number already in header byte 0x09, here 2. Kind 1 searches the pairs
    // for the user's own; the stub answers 3, which must reach both header byte 0x09 and the
    // second argument of the set-up.
    for (const Case c : {Case{0, 2}, Case{1, 3}}) {
        put_u8(ram::neutral_ground.addr, c.kind);
        put_u8(header(0x01), 6);
        put_u8(header(0x09), 2);
        run(fn::prepare_next_competition_match);
        Calls want = {"pairs(" + pairs_arg + ",6,1)", "byte3f", "marks", "byte3e"};
        if (c.kind != 0) {
            want.push_back("find_user_pair(" + pairs_arg + ")");
        }
        want.push_back("setup(6," + std::to_string(c.x) + ")");
        want.insert(want.end(), {"side_prep(0)", "side_prep(1)", "copy_user"});
        EXPECT_EQ(log.take(), want) << "kind " << int{c.kind};
        EXPECT_EQ(u8(header(0x09)), c.x);
    }
    // A user knocked out has no pair in the round: no match is set up.
    support::RoutineStub no_pair(fn::find_pair_with_comp_entry);
    // The kind byte is still 1 from the last case, so the search runs. Its answer of -1 is stored
    // as the byte 0xFF, and the set-up, side preparation and record copy are left out. This stub
    // replaces the logged one, so the search is absent from the expected calls.
    no_pair.returns(0xFFFFFFFF);
    run(fn::prepare_next_competition_match);
    EXPECT_EQ(log.take(), (Calls{"pairs(" + pairs_arg + ",6,1)", "byte3f", "marks", "byte3e"}));
    EXPECT_EQ(u8(header(0x09)), 0xFF);
}

// The pair's team ids 0x41 and 0x52 stand in competition team records 7 and 12.
TEST_F(MatchPreparation, PlayoffMatchIsAtHomeForTheFirstTeamInRoundThirtyOnly) {
    // Stands in for the search by team id: 0x41 gives record 7, 0x52 gives record 12, and other
    // ids give -1.
    log.add_with_args(fn::find_434_record_by_byte0, "find", 1, 0, [](recomp_context* c) {
        c->r2 = c->r4 == 0x41 ? 7 : c->r4 == 0x52 ? 12 : 0xFFFFFFFF;
    });
    put_u8(header(0x22), 0x41);
    put_u8(header(0x23), 0x52);
    struct Case {
        int8_t round;
        std::vector<uint8_t> home_away;
    };
    // Round 30 keeps the listed order, so the pair is 7, 12. Rounds 31 and 62 turn it round to 12,
    // 7. The lookups follow the home side: find(65) is id 0x41 and find(82) is id 0x52. Header
    // byte 0x09 starts at 5 to show that it is set back to 0.
    for (const Case& c : {Case{30, {7, 12}}, Case{31, {12, 7}}, Case{62, {12, 7}}}) {
        put_u8(header(0x01), static_cast<uint8_t>(c.round));
        put_u8(header(0x09), 5);
        run(fn::prepare_playoff_match);
        const std::string r = std::to_string(c.round);
        const bool first = c.round == 30;
        EXPECT_EQ(log.take(), (Calls{"byte3f", "marks", "byte3e", first ? "find(65)" : "find(82)", first ? "find(82)" : "find(65)",
                                     "setup(" + r + ",0)", "side_prep(0)", "side_prep(1)", "copy_user"}));
        EXPECT_EQ(bytes(pairs, 2), c.home_away);
        EXPECT_EQ(bytes(screen_pairs, 2), c.home_away);
        EXPECT_EQ(u8(header(0x09)), 0);
    }
}

// The competition start and the bracket reset run live: they clear the whole block, which the
// challenge must not lose its kept team, participant record and saved-squad byte to.
TEST_F(MatchPreparation, SpecialTeamChallengeKeepsTheUsersRecordsAndDrawsOneOfTheSpecialTeams) {
    constexpr uint8_t kept_team = 0x37;
    constexpr uint32_t lfsr_state = ram::random_state_word.addr;
    std::vector<uint8_t> record(us::participant_record::size);
    for (uint32_t i = 0; i < record.size(); i++) {
        // Neighbouring bytes differ, so a copy shifted by one place would show. Byte 0 becomes 3,
        // not 0, which lets the later check see that the challenge rewrites it.
        record[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // The team set-up of the new competition overwrites participant record 0 and the skip flag.
    log.add_with_args(fn::set_up_competition_teams, "team_setup", 0, 0, [this](recomp_context*) {
        // These values must be gone at the end. The record and the flag come out right only if the
        // challenge puts them back after the team set-up has run.
        fill_rdram(participant(0), 0xEE, us::participant_record::size);
        put_u8(ram::competition_skip_flag.addr, 0x5A);
    });
    uint32_t seed = 0;
    // Seeding from the clock would make the draw unpredictable. The stub writes the loop's chosen
    // value into the generator state instead; seed is captured by reference, so each pass sees its
    // own value.
    log.add_with_args(fn::seed_random_from_time, "seed", 0, 0, [this, &seed](recomp_context*) { put_u32(lfsr_state, seed); });
    log.add_all({
        {fn::clear_lineup_attr_bit1_both_sides, "lineup_bit", 0},
        {fn::set_member_byte_39_both, "byte39", 0},
        {shared_fn::set_team_bytes_b51, "b51", 2},
        {shared_fn::set_team_bytes_b5b, "b5b", 2},
        {fn::reset_bytes_8013087a, "reset_087a", 0},
        {fn::prepare_team_lineups, "lineups", 0},
        {fn::reset_match_setup_state, "reset_setup", 0},
        {fn::set_five_bytes_80130873_by_config, "config", 0},
    });
    std::vector<uint32_t> opponents;
    for (const uint32_t s : {0x00000001u, 0x12345678u, 0xCAFEF00Du, 0x0BADBEEFu, 0x7u, 0x80000000u, 0x13579BDFu}) {
        SCOPED_TRACE(s);
        // The whole block starts as 0x11, so the zeros and pairs checked below must have been
        // written by the run itself.
        fill_rdram(block, 0x11, block_bytes);
        put_bytes(participant(0), std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
        put_u8(header(0x22), kept_team);
        put_u8(header(0x0C), 1);
        put_u8(ram::competition_skip_flag.addr, 0);
        seed = s;
        us_test::RandomModel model{s};
        // One generator step picks the opponent: its low two bits are added to 100, giving a team
        // from 100 to 103. A draw taken before seeding, or an extra one, would break the match
        // with this model.
        const auto opponent = static_cast<uint8_t>(100 + (model.lfsr() & 3));
        opponents.push_back(opponent);

        run(fn::setup_special_team_challenge);
        const std::string pair = "(" + std::to_string(kept_team) + "," + std::to_string(opponent) + ")";
        // Seeding comes after the new competition is built and before the match set-up, because
        // the opponent drawn from it has to be in the records by then.
        EXPECT_EQ(log.take(), (Calls{"config", "reset_setup", "team_setup", "lineup_bit", "marks", "byte3e", "seed",
                                     "setup(0,0)", "side_prep(0)", "side_prep(1)", "byte39", "b51" + pair, "b5b" + pair,
                                     "reset_087a", "lineups"}));
        std::vector<uint8_t> kept = bytes(participant(0), us::participant_record::size);
        EXPECT_EQ(kept[0], 0) << "the kept team is the competition's team 0";
        // Byte 0 is the one byte allowed to change, from the old team number to 0. It is put back
        // here so that the whole record can be compared at once.
        kept[0] = record[0];
        EXPECT_EQ(kept, record);
        EXPECT_EQ(u8(header(0x0C)), 1);
        EXPECT_EQ(u8(ram::saved_squad_flags.addr), 1);
        EXPECT_EQ(u8(header(0x22)), kept_team);
        EXPECT_EQ(u8(ram::competition_skip_flag.addr), 0);
        EXPECT_EQ(u8(header(0x0B)), 1);
        EXPECT_EQ(u8(header(0x0A)), 2);
        EXPECT_EQ(team_id(0), kept_team);
        EXPECT_EQ(team_id(1), opponent);
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), kept_team);
        EXPECT_EQ(u8(us::ram::team_records.address_of(1)), opponent);
        // The pairs hold positions in the competition's team list, 0 and 1, while the team ids
        // stand in the records checked above.
        EXPECT_EQ(bytes(pairs, 2), (std::vector<uint8_t>{0, 1}));
        EXPECT_EQ(bytes(screen_pairs, 2), (std::vector<uint8_t>{0, 1}));
        EXPECT_EQ(u8(header(0x00)), 0) << "a new competition";
    }
    // std::unique drops only neighbouring duplicates, so the list is sorted first. What remains is
    // the number of different opponents drawn.
    std::sort(opponents.begin(), opponents.end());
    EXPECT_GT(std::unique(opponents.begin(), opponents.end()) - opponents.begin(), 1) << "the draw should vary with the seed";
}

// Squad orders are reversed; the attribute block of (side, member) stands at its own place.
TEST_F(MatchPreparation, LineupBitIsClearedForEverySquadMemberOfBothSides) {
    constexpr uint32_t blocks = 0x80300000;
    support::RoutineStub attr(fn::get_lineup_player_attr_block, [](uint8_t*, recomp_context* c) {
        // Each side has 22 blocks of 8 bytes. Side 1, member 0 is therefore block 22, at offset
        // 176.
        c->r2 = blocks + 8 * (22 * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5));
    });
    fill_rdram(blocks, 0xFF, 2 * 22 * 8);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t k = 0; k < 22; k++) {
            // Position 0 of the squad order names member 21 and position 21 names member 0. The
            // first lookup must ask for member 21, which proves that the order is read and the
            // position is not used directly.
            put_u8(us::ram::team_records.address_of(s) + 0x6DC + k, static_cast<uint8_t>(21 - k));
        }
    }
    run(fn::clear_lineup_attr_bit1_both_sides);
    ASSERT_EQ(attr.calls().size(), 44u);
    EXPECT_EQ(attr.calls()[0].arg(1), 21u);
    EXPECT_EQ(attr.calls()[43].arg(0), 1u);
    for (uint32_t b = 0; b < 44; b++) {
        std::vector<uint8_t> want(8, 0xFF);
        // 0xFD is 0xFF without bit 1. Only the last byte of each block may change; the other seven
        // stay 0xFF.
        want[7] = 0xFD;
        EXPECT_EQ(bytes(blocks + 8 * b, 8), want) << b;
    }
}

TEST_F(MatchPreparation, MatchAgainstSpecialTeamHundredAndTheModeEightLeaguesMatch) {
    log.add_with_args(fn::get_434_record_byte0, "team_of", 1, 0x19);
    // Byte 0 of the participant record is a competition team number. It is looked up as
    // team_of(4), and the id 0x19 that comes back becomes team 0, with 100 as team 1.
    put_u8(participant(0), 4);
    put_u8(header(0x01), 3);
    put_u8(header(0x09), 2);
    run(fn::setup_special_team_100_match);
    EXPECT_EQ(log.take(), (Calls{"team_of(4)", "setup(3,0)", "side_prep(0)", "side_prep(1)", "copy_user"}));
    EXPECT_EQ(team_id(0), 0x19);
    EXPECT_EQ(team_id(1), 100);
    EXPECT_EQ(bytes(pairs, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(bytes(screen_pairs, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(u8(header(0x09)), 0);

    // This preparation uses the round and match number as they stand, 3 and 1. It neither builds
    // pairs nor clears player marks before the set-up.
    put_u8(header(0x09), 1);
    run(fn::prepare_competition_match);
    EXPECT_EQ(log.take(), (Calls{"setup(3,1)", "side_prep(0)", "side_prep(1)", "copy_user"}));
}

TEST_F(MatchPreparation, ScreensPairsOfARoundGoToTheirOwnList) {
    log.add_with_args(fn::write_round_pairs, "pairs", 3, 7);
    // Only the low byte of the argument is the round: 0x1234 gives 0x34, which is 52. The result
    // of the pair writer, 7, is passed back to the caller.
    EXPECT_EQ(run(fn::call_func_801F551C_on_130a6e, 0x1234u), 7u);
    EXPECT_EQ(log.take(), (Calls{"pairs(" + screen_pairs_arg + ",52,0)"}));
}

} // namespace
