// Match set-up from the competition records: the sides a pair gives, the call order of the
// whole set-up in strict mode, the users' settings restored against the defaults, the
// designated player, the conditions drawn from fixed seeds and the replay record.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace shared_fn = us::frontend::shared::fn;
using us_test::CompetitionTest;
using us_test::RandomModel;
using Names = std::vector<std::string>;

constexpr uint32_t pairs = ram::round_pairs;
constexpr uint32_t skip_flag = us::ram::competition_skip_flag.addr;
// This is the neutral-ground byte under another name. In the order test below it decides, together
// with the category and stage, whether the match record is saved.
constexpr uint32_t replay_gate = ram::neutral_ground.addr;
constexpr uint32_t venue = ram::match_venue.addr;
constexpr uint32_t conditions = ram::match_condition.addr;
constexpr uint32_t conditions_flag = ram::match_variant.addr;
constexpr uint32_t companion = ram::official_style.addr;
constexpr uint32_t record = ram::match_setup_records.addr;
// Scratch memory that the stubbed mode lookup returns as its entry, so a test can choose the
// entry's bytes.
constexpr uint32_t mode_entry = 0x80300000;

class CompetitionMatchSetup : public CompetitionTest {
protected:
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // Every neighbour of the set-up logged by name, its own sub-routines included.
    void stub_all() {
        // This must come first: strict mode drops stubs that were set before it, so the ones below
        // have to be added afterwards.
        only_live({fn::setup_match_from_competition_records});
        log.add(fn::write_round_pairs, "pairing");
        // The comparison is kept out of the call log. Tests change its answer from case to case
        // and read its arguments through this stub.
        compare.emplace(fn::compare_1240_record_lookups);
        log.add(fn::find_1240_record_by_id, "find record");
        // Strict mode dropped the fixture's category stub: answer it again.
        strict_category.emplace(fn::get_mode_category, [this](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(category); });
        log.add(fn::reset_match_setup_state, "reset set-up");
        log.add(fn::reset_state_tables, "reset tables");
        log.add(fn::apply_pairing_side_flags, "side flags");
        log.add(fn::pick_venue, "venue");
        log.add(fn::load_squads_for_user_match, "user squads");
        log.add(fn::load_team_squads, "squads");
        log.add(fn::reset_team_flag_words, "flag words");
        log.add(fn::load_team_player_data_both_sides, "players");
        log.add(fn::build_team_summaries, "summaries");
        log.add(fn::fill_both_team_player_lists, "lists");
        log.add(fn::set_squad_half10_low_bits_both, "half10");
        log.add(fn::reset_team_figures, "figures");
        log.add(fn::init_side_curves, "hook 12390");
        log.add(fn::restore_team_tactics_table, "tactics");
        log.add(fn::restore_team_formation, "formation");
        log.add(fn::restore_team_slot_bytes, "slot bytes");
        log.add(fn::restore_user_controls, "controls");
        log.add(fn::clear_member_byte_3d_both, "hook fddc");
        log.add(fn::draw_random_mode_byte, "companion");
        log.add(fn::pick_match_conditions, "conditions");
        log.add(fn::get_mode_entry, "mode entry", mode_entry);
        log.add(fn::set_match_conditions, "condition values");
        log.add(fn::decide_parameter_set_flag, "decide flag");
        log.add(fn::prepare_lineups_for_match, "lineups");
        log.add(fn::copy_team_orders_to_lineups, "orders");
        log.add(fn::reset_bytes_8013087a, "bytes 87a");
        log.add(fn::init_side_control_bytes, "start state");
        log.add(fn::clear_slot_bytes_both_sides, "f1a4");
        log.add(fn::reset_team_pair_bytes_and_notify, "pair bytes");
        log.add(fn::clear_byte_80130b3c_plus, "b3c");
        log.add(fn::save_match_setup_record, "save record");
    }
    // The log is not emptied between cases. A caller notes its size before a run and gets only the
    // names added after that point.
    Names logged_since(size_t from) const { return Names(log.log().begin() + static_cast<long>(from), log.log().end()); }
    support::CallLog log;
    // Both stubs are optional so that they can be built inside stub_all, after strict mode is on,
    // and not along with the fixture.
    std::optional<support::RoutineStub> strict_category;
    std::optional<support::RoutineStub> compare;
};

// f is the answer of the record comparison, and swapped tells whether the team listed second takes
// side 0. Among these cases that happens only for 0x10, where bit 4 is set without bit 0.
struct SidesCase {
    uint32_t f;
    bool swapped;
};

TEST_F(CompetitionMatchSetup, ThePairGivesTheSidesAndBit3MarksTheTeamListedSecond) {
    stub_all();
    put_team_ids(std::vector<uint8_t>(48, 0));
    // Each team id is its competition index plus 40, so index 30 has id 70. Mixing up index and id
    // would give a visibly wrong number.
    put_u8(team(30), 70);
    put_u8(team(31), 71);
    // A pair takes two bytes, so match 3 of the round is at bytes 6 and 7.
    put_u8(pairs + 6, 30);
    put_u8(pairs + 7, 31);
    // The answer is the argument less 25. Index 30 gives participant 5 and index 31 gives 6, which
    // shows that the lookup is made with the competition index and not with the team id.
    support::RoutineStub find(fn::find_1240_record_by_id, [](uint8_t*, recomp_context* c) { c->r2 = c->r4 - 25; });
    support::RoutineStub& compare_ = *compare;
    match_mode(6);
    category = 1;
    for (const SidesCase& c : {SidesCase{0, false}, SidesCase{1, false}, SidesCase{0x10, true}, SidesCase{0x11, false}}) {
        SCOPED_TRACE("f = " + std::to_string(c.f));
        compare_.returns(c.f);
        // Bit 3 starts out wrong on both sides: set where it must be cleared and clear where it
        // must be set. The other bits, 0x0F00 and 0xF000, must come through unchanged.
        put_u32(side(0) + 0xEA8, c.swapped ? 0x0F00 : 0x0F08);
        put_u32(side(1) + 0xEA8, c.swapped ? 0xF008 : 0xF000);
        EXPECT_EQ(run<int32_t>(fn::setup_match_from_competition_records, int8_t{4}, int8_t{3}), static_cast<int32_t>(c.f));
        // The comparison gets the pair in its listed order, even in the case where the sides are
        // then swapped.
        EXPECT_EQ(compare_.calls().back().arg(0), 30u);
        EXPECT_EQ(compare_.calls().back().arg(1), 31u);
        const uint8_t first = c.swapped ? 31 : 30;
        const uint8_t second = c.swapped ? 30 : 31;
        // Header bytes 0x14 and 0x15 keep the competition index of side 0 and side 1 after any
        // swap. The player conditions are later read through them.
        EXPECT_EQ(bytes(header(0x14), 2), (std::vector<uint8_t>{first, second}));
        EXPECT_EQ(u8(side(0)), first + 40);
        EXPECT_EQ(u8(side(1)), second + 40);
        EXPECT_EQ(bytes(ram::side_participant_indexes.addr, 2),
                  (std::vector<uint8_t>{static_cast<uint8_t>(first - 25), static_cast<uint8_t>(second - 25)}));
        EXPECT_EQ(u32(side(0) + 0xEA8), c.swapped ? 0x0F08u : 0x0F00u);
        EXPECT_EQ(u32(side(1) + 0xEA8), c.swapped ? 0xF000u : 0xF008u);
    }
}

struct OrderCase {
    const char* name;
    uint8_t mode;
    int32_t category;
    uint32_t f;
    bool skip;
    uint8_t gate, stage;
    bool saved;
};

TEST_F(CompetitionMatchSetup, TheWholeSetUpRunsInItsOrder) {
    // With the gate at 0, the matches with a nonzero comparison are saved and the one between
    // computer teams is not. With the gate at 1, stage 16 in categories 4 and 6 still saves, but
    // stage 17 in categories 4 and 7 does not, nor does the league match.
    const OrderCase cases[] = {
        {"a league match of two computer teams", 6, 1, 0, false, 0, 0, false},
        {"a group match of a user", 7, 2, 1, false, 0, 0, true},
        {"mode 13 while skipping", 13, 3, 0x10, true, 0, 0, true},
        {"the mode-8 league", 8, 5, 0x11, false, 0, 0, true},
        {"a replayed cup final keeps its record", 10, 4, 1, false, 1, 17, false},
        {"a replayed cup match before it", 10, 4, 1, false, 1, 16, true},
        {"category 6 below stage 17", 10, 6, 1, false, 1, 16, true},
        {"category 7 at stage 17", 10, 7, 1, false, 1, 17, false},
        {"a replayed league match", 6, 1, 1, false, 1, 0, false},
    };
    stub_all();
    put_u8(pairs, 3);
    put_u8(pairs + 1, 4);
    put_u8(mode_entry, 5);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        match_mode(c.mode);
        category = c.category;
        compare->returns(c.f);
        put_u8(skip_flag, c.skip);
        put_u8(replay_gate, c.gate);
        put_u8(header(0), c.stage);
        const size_t from = log.log().size();
        EXPECT_EQ(run<int32_t>(fn::setup_match_from_competition_records, int8_t{2}, int8_t{0}), static_cast<int32_t>(c.f));
        Names want;
        // Modes 7 and 13 build their pairs as part of the set-up. In the other modes tested, the
        // pair list must be filled beforehand.
        if (c.mode == 7 || c.mode == 13) {
            want.push_back("pairing");
        }
        for (const char* n : {"find record", "find record", "reset set-up", "reset tables", "side flags", "venue"}) {
            want.push_back(n);
        }
        // Mode 8 takes its squads from the users' own loader, which has a test of its own further
        // down; the other modes load both squads in one call.
        want.push_back(c.mode == 8 ? "user squads" : "squads");
        for (const char* n : {"flag words", "players", "summaries"}) {
            want.push_back(n);
        }
        // When the comparison gives 0, the lists, half10 and figures steps follow the summaries.
        // With a nonzero answer they are left out, except in mode 8, whose case has 0x11 and still
        // runs them.
        if (c.f == 0 || c.mode == 8) {
            for (const char* n : {"lists", "half10", "figures"}) {
                want.push_back(n);
            }
        }
        for (const char* n : {"hook 12390", "tactics", "formation", "slot bytes", "controls", "hook fddc"}) {
            want.push_back(n);
        }
        // With the skip flag set, neither the companion byte nor the conditions are drawn, so both
        // keep the values they had before the call.
        if (!c.skip) {
            want.push_back("companion");
            want.push_back("conditions");
        }
        for (const char* n : {"mode entry", "condition values", "decide flag", "lineups", "orders", "bytes 87a", "start state", "f1a4",
                              "pair bytes", "b3c", "b3c"}) {
            want.push_back(n);
        }
        // The record is saved last, once the sides, venue and conditions that go into it are
        // settled.
        if (c.saved) {
            want.push_back("save record");
        }
        EXPECT_EQ(logged_since(from), want);
        EXPECT_EQ(u8(ram::match_scene_mode.addr), 0);
    }
}

TEST_F(CompetitionMatchSetup, AByeInTheCupReturnsBeforeAnySquadIsTouched) {
    stub_all();
    category = 4;
    match_mode(10);
    // Match 1 is bytes 2 and 3 of the list. With 0xFF in both, the set-up still does its two
    // record lookups and marks both sides 0xFF, then returns before the reset that would otherwise
    // come next.
    put_u8(pairs + 2, 0xFF);
    put_u8(pairs + 3, 0xFF);
    compare->returns(0);
    run(fn::setup_match_from_competition_records, int8_t{0}, int8_t{1});
    EXPECT_EQ(log.log(), (Names{"find record", "find record"}));
    EXPECT_EQ(bytes(side(0), 1), std::vector<uint8_t>{0xFF});
    EXPECT_EQ(bytes(side(1), 1), std::vector<uint8_t>{0xFF});
    // A real team index past the records is bad data.
    put_u8(pairs + 2, 100);
    EXPECT_FATAL(run(fn::setup_match_from_competition_records, int8_t{0}, int8_t{1}), 1, "setup_match_from_competition_records");
    EXPECT_FATAL(run(fn::setup_match_from_competition_records, int8_t{0}, int8_t{24}), 1, "setup_match_from_competition_records");
}

TEST_F(CompetitionMatchSetup, ComputerTeamsGetTheDefaultsAndUsersTheirSavedSettings) {
    std::mt19937 rng(110);
    // Side 0 has no participant record (255) and so gets the defaults, while side 1 belongs to
    // participant 1. The same split holds for each restore call in this test.
    support::RoutineStub slot(fn::find_1240_record_for_slot, [](uint8_t*, recomp_context* c) { c->r2 = c->r4 == 0 ? 255u : 1u; });
    support::RoutineStub formation(fn::apply_team_formation);
    support::RoutineStub slot_bytes(fn::set_team_slot_bytes);
    support::RoutineStub designated(fn::resolve_designated_player);
    support::RoutineStub button(fn::apply_button_config);
    support::RoutineStub config(fn::set_five_bytes_80130873_by_config);
    support::RoutineStub controls(fn::clear_bytes_8013086d_and_reset_controls);
    // 1122 bytes are 187 tactics entries of 6 bytes. The fixed generator seed gives the same data
    // on each run.
    for (uint32_t i = 0; i < 1122; i++) {
        put_u8(0x801E2E90 + i, static_cast<uint8_t>(rng()));
        put_u8(participant(1) + 0x74 + i, static_cast<uint8_t>(rng()));
    }
    for (uint32_t o = 1; o <= 0x1A; o++) {
        // Each settings byte holds 0x20 plus its own offset, so an expected value names its
        // source: 0x25 can only come from byte 5.
        put_u8(participant(1) + o, static_cast<uint8_t>(0x20 + o));
    }
    run(fn::restore_team_tactics_table);
    for (uint32_t e = 0; e < 187; e++) {
        const uint32_t d = 0x801E2E90 + 6 * e;
        std::vector<uint8_t> want = bytes(d, 6);
        // Side 0 gets the default entry with the big-endian 16-bit value at offset 2 negated, so
        // 0x0010 becomes 0xFFF0. The other four bytes are copied as they are. Negation is done in
        // int, so 0x8000 does not overflow and ends up as 0x8000 again.
        const uint16_t negated = static_cast<uint16_t>(-static_cast<int16_t>(u16(d + 2)));
        want[2] = static_cast<uint8_t>(negated >> 8);
        want[3] = static_cast<uint8_t>(negated);
        ASSERT_EQ(bytes(side(0) + 0x7F4 + 6 * e, 6), want) << "entry " << e;
    }
    EXPECT_EQ(bytes(side(1) + 0x7F4, 1122), bytes(participant(1) + 0x74, 1122));

    // Side 1's table is cleared because restoring the formation has to copy the saved tactics
    // again, besides the formation byte at offset 1.
    fill_rdram(side(1) + 0x7F4, 0, 1122);
    run(fn::restore_team_formation);
    EXPECT_EQ(formation.call_count(), 1u);
    EXPECT_EQ(formation.calls()[0].arg(0), 0u);
    EXPECT_EQ(u8(side(1) + 1), 0x21);
    EXPECT_EQ(bytes(side(1) + 0x7F4, 1122), bytes(participant(1) + 0x74, 1122));

    run(fn::restore_team_slot_bytes);
    EXPECT_EQ(slot_bytes.call_count(), 1u);
    // Saved byte 3, 0x23, is split into its low half 3 and its high half 2. The byte at +0xE47 is
    // read back into the expected list, so it matches whatever it holds. Saved byte 5 is also
    // handed to the designated-player lookup as the player number.
    EXPECT_EQ(bytes(side(1) + 0xE43, 6), (std::vector<uint8_t>{0x22, 0x03, 0x02, 0x24, u8(side(1) + 0xE47), 0x25}));
    ASSERT_EQ(designated.call_count(), 1u);
    EXPECT_EQ(designated.calls()[0].arg(0), 0x25u);
    EXPECT_EQ(designated.calls()[0].arg(1), 1u);

    // Controls: side 0 only outside mode 8, and side 0 is computer-managed here.
    match_mode(6);
    run(fn::restore_user_controls);
    EXPECT_EQ(button.call_count(), 0u);
    match_mode(8);
    // In mode 8 side 1 is restored as well. Its saved byte 6 goes to the button set-up and to
    // 0x8013086E, and byte 8 is written to two places.
    run(fn::restore_user_controls);
    ASSERT_EQ(button.call_count(), 1u);
    EXPECT_EQ(button.calls()[0].arg(0), 1u);
    EXPECT_EQ(button.calls()[0].arg(1), 0x26u);
    EXPECT_EQ(u8(0x8013086E), 0x26);
    EXPECT_EQ(u8(0x80130872), 0x27);
    EXPECT_EQ(u8(0x801A6DB8), 0x28);
    EXPECT_EQ(u8(0x80130874), 0x28);
    EXPECT_EQ(bytes(side(1) + 0xE00, 3), (std::vector<uint8_t>{0x27, 0x29, 0x2A}));
    // These twelve bytes come from saved offsets 0x0F to 0x1A, since 0x2F is 0x20 plus 0x0F.
    EXPECT_EQ(bytes(side(1) + 0xE03, 12), (std::vector<uint8_t>{0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A}));
}

TEST_F(CompetitionMatchSetup, PlayersConditionsComeFromTheirCompetitionEntries) {
    put_u8(header(0x15), 44);
    for (uint32_t k = 0; k < 22; k++) {
        // A player's entry is 10 bytes long and starts 4 bytes into the team record. The four
        // condition bytes stand at its offsets 2 to 5, each with a different value.
        put_bytes(team(44) + 4 + 10 * k + 2, std::string{static_cast<char>(k), static_cast<char>(k + 30), static_cast<char>(k + 60),
                                                         static_cast<char>(k % 13)});
    }
    run(fn::restore_player_conditions, uint8_t{1});
    for (uint32_t k = 0; k < 22; k++) {
        const uint32_t p = side(1) + 0x28 + 76 * k;
        // The fourth saved byte comes first in the player's record and the other three follow in
        // order. For player 14 the result is 1, 14, 44, 74.
        EXPECT_EQ(bytes(p + 0x39, 4), (std::vector<uint8_t>{static_cast<uint8_t>(k % 13), static_cast<uint8_t>(k),
                                                             static_cast<uint8_t>(k + 30), static_cast<uint8_t>(k + 60)}));
    }
    // A side without a competition team, index 0xFF, has no entries to read and must stop with a
    // fatal error.
    put_u8(header(0x14), 0xFF);
    EXPECT_FATAL(run(fn::restore_player_conditions, uint8_t{0}), 1, "restore_player_conditions");
}

TEST_F(CompetitionMatchSetup, TheDesignatedPlayerIsALineUpPosition) {
    support::RoutineStub default_slot(fn::find_default_squad_slot);
    std::mt19937 rng(1052);
    std::vector<uint8_t> order(22);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    put_u8(side(1), 9);
    // Each team has 6 bytes in this table. Byte 4 of team 9's entry, 17, must reach the
    // default-slot search along with the team id, as the last two checks show.
    put_u8(0x801E4F10 + 6 * 9 + 4, 17);
    for (uint32_t j = 0; j < 22; j++) {
        put_u8(side(1) + 0x6DC + j, order[j]);
    }
    // The fallback 3 is a valid line-up position and is used as it is. The fallback 14 lies beyond
    // the eleven starters and is cut down to 10.
    for (const uint32_t fallback : {3u, 14u}) {
        default_slot.returns(fallback);
        for (uint32_t j = 0; j < 22; j++) {
            run(fn::resolve_designated_player, static_cast<int8_t>(order[j]), 1u);
            // A player found at positions 0 to 10 of the squad order gives that position. From
            // position 11 on he is a substitute, so the default slot is taken instead.
            EXPECT_EQ(u8(side(1) + 0xE48), j < 11 ? j : std::min(fallback, 10u)) << "position " << j;
        }
        // A player not in the squad order is taken at position 10.
        run(fn::resolve_designated_player, int8_t{40}, 1u);
        EXPECT_EQ(u8(side(1) + 0xE48), 10);
    }
    EXPECT_EQ(default_slot.calls().back().arg(0), 9u);
    EXPECT_EQ(default_slot.calls().back().arg(1), 17u);
}


TEST_F(CompetitionMatchSetup, ConditionsAreDrawnFromTheVenuesClimateInTheirOrder) {
    support::RoutineStub entry(fn::get_mode_entry, [](uint8_t*, recomp_context* c) { c->r2 = mode_entry; });
    // Venue 7 is put in climate zone 3. A zone has 24 bytes of percentages, two for each month, so
    // this zone's table starts at byte 72.
    put_u16(ram::venue_climate_zones + 2 * 7, 3);
    std::mt19937 rng(8924);
    for (uint32_t month = 0; month < 12; month++) {
        put_u8(ram::climate_percentages + 24 * 3 + 2 * month, static_cast<uint8_t>(month * 8));
        put_u8(ram::climate_percentages + 24 * 3 + 2 * month + 1, static_cast<uint8_t>(30));
    }
    for (uint32_t seed = 1; seed < 200; seed++) {
        // Month bytes run from 0 to 13 to reach past both ends. Values 0 and 1 both use the first
        // month, and 12 and 13 both use the last.
        const uint8_t month_byte = static_cast<uint8_t>(rng() % 14);
        put_u8(mode_entry, month_byte);
        put_u32(ram::random_state_word.addr, seed * 2654435761u);
        RandomModel model{seed * 2654435761u};
        const uint32_t m = static_cast<uint32_t>(std::clamp<int32_t>(month_byte - 1, 0, 11));
        const uint32_t p1 = m * 8;
        const uint32_t x = model.below(100);
        // For month byte 6, m is 5 and p1 is 40: a draw of 0 to 39 gives condition 0 or 1, 40 to
        // 69 gives 2, and 70 to 99 gives 3. Only the first range takes a second draw, which moves
        // the flag's draw one step further along.
        const uint8_t want = x < p1 ? (model.lfsr() % 8 < 3 ? 1 : 0) : x < p1 + 30 ? 2 : 3;
        const uint8_t want_flag = model.lfsr() % 4 == 0 ? 1 : 0;
        run(fn::pick_match_conditions, int8_t{5}, int8_t{0}, uint8_t{7});
        ASSERT_EQ(u8(conditions), want) << "seed " << seed;
        ASSERT_EQ(u8(conditions_flag), want_flag) << "seed " << seed;
        // Equal generator states prove that the routine took the same number of draws as the
        // model, even where the resulting condition would have matched by chance.
        ASSERT_EQ(u32(ram::random_state_word.addr), model.state) << "seed " << seed;
    }
    EXPECT_EQ(entry.calls().back().arg(0), 5u);
}

TEST_F(CompetitionMatchSetup, TheVenueIsTheFirstListedTeamsAndSpecialTeamsHaveTheirOwn) {
    put_u8(ram::team_venues + 33, 4);
    // Special team 108 uses entry 2 of its side's own table, where the venue is byte 18 of a
    // 26-byte entry. Different values for the two sides show which table was read.
    put_u8(ram::special_team_entries_side0 + 26 * 2 + 18, 9);
    put_u8(ram::special_team_entries_side1 + 26 * 2 + 18, 11);
    const std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> cases = {{0, 33, 4}, {1, 33, 4}, {0, 108, 9}, {1, 108, 11}};
    for (const auto& [s, id, want] : cases) {
        put_u8(side(s), id);
        run(fn::pick_venue, s);
        EXPECT_EQ(u8(venue), want) << int{s} << " " << int{id};
    }
    put_u8(side(0), 0xFF);
    EXPECT_FATAL(run(fn::pick_venue, uint8_t{0}), 1, "pick_venue");
}

TEST_F(CompetitionMatchSetup, TheReplayRecordRoundTripsAndTheReplayLoadsTheSameMatch) {
    put_u8(side(0), 44);
    put_u8(side(1), 45);
    // Only the low half of each flag word goes into the record: 0x12340208 is stored as the bytes
    // 0x02, 0x08. The upper half does not come back on replay.
    put_u32(side(0) + 0xEA8, 0x12340208);
    put_u32(side(1) + 0xEA8, 0x56780001);
    put_u8(conditions, 2);
    put_u8(conditions_flag, 1);
    put_u8(venue, 6);
    put_u8(companion, 0x33);
    run(fn::save_match_setup_record, uint8_t{1});
    EXPECT_EQ(bytes(record, 11), (std::vector<uint8_t>{44, 45, 0x02, 0x08, 0x00, 0x01, 1, 2, 1, 6, 0x33}));

    // The first side's id and flags, the condition and the venue are spoiled, so the values
    // checked after the replay must come from the record.
    fill_rdram(side(0), 0, 1);
    put_u32(side(0) + 0xEA8, 0xFFFFFFFF);
    put_u8(conditions, 0);
    put_u8(venue, 0);
    support::CallLog log;
    for (const auto& [f, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
             {fn::clear_match_figures, "figures cleared"},
             {fn::choose_side_colour_sets, "side flags"},
             {fn::load_team_squads, "squads"},
             {fn::reset_team_flag_words, "flag words"},
             {fn::load_team_player_data_both_sides, "players"},
             {fn::build_team_summaries, "summaries"},
             {fn::fill_both_team_player_lists, "lists"},
             {fn::set_squad_half10_low_bits_both, "half10"},
             {fn::reset_team_figures, "figures"},
             {fn::clear_member_byte_3d_both, "hook fddc"},
             {fn::copy_team_orders_to_lineups, "orders"}}) {
        log.add(f, name);
    }
    put_team_ids(std::vector<uint8_t>(46, 0));
    // The record holds team ids, not competition indexes. The replay has to search the team list
    // again: id 44 is now at index 12 and id 45 at index 40, and these go to header bytes 0x14 and
    // 0x15.
    put_u8(team(12), 44);
    put_u8(team(40), 45);
    run(fn::replay_saved_match_setup);
    EXPECT_EQ(log.log(), (Names{"figures cleared", "side flags", "squads", "flag words", "players", "summaries", "lists", "half10",
                                "figures", "hook fddc", "orders"}));
    // Log stubs are numbered in the order they were added, so stub 1 is the side-flags step. It
    // must get the value 1 that was passed when the record was saved.
    EXPECT_EQ(log.stub(1).calls()[0].arg(0), 1u);
    EXPECT_EQ(bytes(header(0x14), 2), (std::vector<uint8_t>{12, 40}));
    EXPECT_EQ(u8(side(0)), 44);
    EXPECT_EQ(u32(side(0) + 0xEA8), 0x0208u);
    EXPECT_EQ(u32(side(1) + 0xEA8), 0x0001u);
    EXPECT_EQ(bytes(conditions, 1), std::vector<uint8_t>{2});
    EXPECT_EQ(u8(conditions_flag), 1);
    EXPECT_EQ(u8(venue), 6);
    EXPECT_EQ(u8(companion), 0x33);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t j = 0; j < 22; j++) {
            // The replay leaves both squad orders as the plain sequence 0 to 21.
            EXPECT_EQ(u8(side(s) + 0x6DC + j), j);
        }
    }
}

TEST_F(CompetitionMatchSetup, UserSquadsComeFromTheSaveAndTheOthersFromTheDefaults) {
    support::CallLog log;
    log.add(shared_fn::load_save_slot0_items, "save items");
    log.add(fn::load_team_squad, "squad");
    log.add(shared_fn::refresh_side_team_players, "refresh");
    log.add(fn::fill_team_player_lists, "lists");
    log.add(fn::set_squad_half10_low_bits, "half10");
    log.add(fn::build_squad_byte_pairs, "defaults");
    put_u8(ram::side_participant_indexes.addr, 2);
    put_u8(0x80131012, 0);
    // The byte at 0x0C plus the participant number is set for participant 2, who has side 0.
    put_u8(header(0x0C + 2), 1);
    put_u8(side(1), 77);
    run(fn::load_squads_for_user_match);
    // Side 0 takes the save path, from "save items" to "half10". Side 1 gets only the default
    // squad and a refresh.
    EXPECT_EQ(log.log(), (Names{"save items", "squad", "refresh", "lists", "half10", "defaults", "refresh"}));
    EXPECT_EQ(u8(ram::squad_source_byte.addr), 2);
    // The default squad is written straight into side 1's team record at +0x6B0, for the team id
    // 77 found in that record.
    EXPECT_EQ(log.stub(5).calls()[0].arg(0), side(1) + 0x6B0);
    EXPECT_EQ(log.stub(5).calls()[0].arg(1), 77u);
    EXPECT_EQ(log.stub(2).calls()[1].arg(0), 1u);
}

TEST_F(CompetitionMatchSetup, LineUpsArePreparedPerSideAndTheSkipFlagLeavesOutTheLevels) {
    support::CallLog log;
    log.add(fn::get_special_mode_entry_half2, "mode half", 7);
    log.add(fn::reset_squad_order_identity, "identity");
    log.add(fn::copy_team_orders_to_lineups, "orders");
    log.add(shared_fn::mark_special_squad_members, "special members");
    log.add(fn::store_lineups_to_teams, "store lineups");
    log.add(fn::copy_team_order_to_lineup, "order");
    log.add(fn::restore_player_conditions, "conditions");
    log.add(fn::set_player_levels, "levels");
    log.add(fn::sort_cpu_squad, "sort");
    log.add(fn::fix_cpu_lineup, "fix");
    for (const bool skip : {false, true}) {
        put_u8(skip_flag, skip);
        const size_t from = log.log().size();
        run(fn::prepare_lineups_for_match);
        // These steps come once, before the work on each side. The two "identity" calls reset the
        // squad orders before they are copied to the line-ups.
        Names want = {"mode half", "identity", "identity", "orders", "special members", "store lineups"};
        for (int s = 0; s < 2; s++) {
            want.push_back("order");
            want.push_back("conditions");
            // With the skip flag set only the levels are left out; the order, the conditions, the
            // sorting and the line-up fix still run for both sides.
            if (!skip) {
                want.push_back("levels");
            }
            want.push_back("sort");
            want.push_back("fix");
        }
        EXPECT_EQ(Names(log.log().begin() + static_cast<long>(from), log.log().end()), want);
    }
    // Stub 7 is the levels step. It is called only in the pass without the skip flag, so its
    // second call is for side 1. The third argument, 7, is the value the "mode half" lookup
    // returned at the start.
    EXPECT_EQ(log.stub(7).calls()[1].arg(0), 1u);
    EXPECT_EQ(log.stub(7).calls()[1].arg(1), 5u);
    EXPECT_EQ(log.stub(7).calls()[1].arg(2), 7u);
}

} // namespace
