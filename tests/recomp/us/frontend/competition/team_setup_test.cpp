// The competition team set-up: its call order per mode category with the skip flag on and off,
// seeding the bracket from the group standings, and the participants' byte-exact copies of
// their teams' formations, slot and option bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using Names = std::vector<std::string>;

// Written to side 0 before each run of the full set-up. Category 8 must then hold it as the id of
// team record 0.
constexpr uint8_t user_team = 0x2C;
// The "find team" stub returns this number and the lookup stub singles it out. It stays below 8,
// the smallest refresh count among the cases, so each run without the skip flag passes over it.
constexpr int32_t user_record = 5;
// Stands in header byte 0x0A before the set-up runs, and remains there because the routine that
// would write the count is stubbed. Categories 5, 7, 8 and 9 refresh this many team records.
constexpr int8_t preset_team_count = 10;

// Replaces what the set-up calls, so a test sees only which routines it calls, in what order, and
// the bytes it writes itself. The log grows over the whole test; a test that runs the set-up
// repeatedly must remember where each run began.
class TeamSetup : public CompetitionTest {
protected:
    // The set-up's neighbours, logged by name.
    void stub_neighbours() {
        log.add(fn::set_team_count_by_category, "team count");
        // The place in this list matters: the category test fetches a stub by index to check its
        // argument, so inserting or moving entries near the top changes which calls it reads.
        log.add(fn::load_squads_from_save, "load squads");
        log.add(fn::load_save_item11, "load item 11");
        log.add(fn::run_team_setup_steps, "default set-up");
        log.add(fn::build_squad_byte_table_0_105, "per-team");
        log.add(fn::draw_competition_teams, "draw");
        log.add(fn::draw_groups_of_48, "groups");
        log.add(fn::draw_groups_of_48_b, "groups b");
        log.add(fn::seed_knockout_from_groups, "seed knockout");
        log.add(fn::seed_final_stage_from_groups, "seed final");
        // The returned 6 has low two bits 2, which gives category 8 its second team id: 100 + 2 =
        // 102.
        log.add(fn::next_lfsr16, "lfsr", 6);
        log.add(fn::find_434_record_by_byte0, "find team", user_record);
        log.add(fn::reset_player_entry_history, "entry history");
        log.add(fn::init_record_curves, "randomise");
        log.add(fn::reset_participant_squad_orders, "squad orders");
        log.add(fn::copy_formations_to_participants, "formations");
        log.add(fn::copy_slot_bytes_to_participants, "slot bytes");
        log.add(fn::copy_options_to_participants, "options");
        log.add(fn::reset_player_entry_condition, "condition");
        // Only record 5 gets the answer 0; the others get all ones. The set-up turns that into
        // byte 1 of the team record: 1 for record 5, 0 for the rest.
        lookup.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(c->r4) == user_record ? 0u : ~0u; });
    }
    support::CallLog log;
    // Kept out of the call log because it runs once per refreshed team, up to 48 times, and would
    // bury the order of the steps. Its calls are counted on their own.
    support::RoutineStub lookup{fn::lookup_1240_record_by_id};
};

// `work` holds just the steps between loading or default set-up and "find team"; the steps around
// them follow from the category and the two flags.
struct SetupCase {
    int32_t category;
    uint8_t mode;
    Names work;
    // Team records whose participant byte the set-up refreshes.
    uint32_t counted;
};

TEST_F(TeamSetup, CallOrderAndParticipantBytesPerCategory) {
    // Category 2 appears twice because the mode chooses its draw: 7 takes "groups", 13 takes
    // "groups b". The refresh count is fixed for categories 0 to 4 and 6, whatever header byte
    // 0x0A says: category 0 refreshes 16 records although the header holds 10.
    const SetupCase cases[] = {
        {0, 6, {"draw"}, 16},
        {1, 6, {"draw"}, 32},
        {2, 7, {"groups"}, 48},
        {2, 13, {"groups b"}, 48},
        {3, 7, {"seed knockout"}, 32},
        {4, 7, {"seed final"}, 16},
        {5, 8, {}, preset_team_count},
        {6, 13, {"seed final"}, 8},
        {7, 10, {"draw", "seed final"}, preset_team_count},
        {8, 11, {"lfsr"}, preset_team_count},
        {9, 0, {}, preset_team_count},
    };
    stub_neighbours();
    for (const SetupCase& c : cases) {
        for (const bool skip : {false, true}) {
            for (const uint8_t saved : {0, 1}) {
                SCOPED_TRACE("category " + std::to_string(c.category) + (skip ? ", skipping" : "") + (saved ? ", saved squads" : ""));
                // The mode alone does not settle the category, since mode 7 occurs with 2, 3 and
                // 4, so both are set.
                category = c.category;
                match_mode(c.mode);
                // The 0xEE marks bytes the set-up leaves alone. The fill must come before the
                // header bytes are written, because the header lies inside this block.
                fill_rdram(block, 0xEE, block_bytes);
                put_u8(header(0x0A), static_cast<uint8_t>(preset_team_count));
                put_u8(ram::competition_skip_flag.addr, skip);
                put_u8(ram::saved_squad_flags.addr, saved);
                put_u8(ram::difficulty_setting.addr, 0x42);
                put_u8(side0, user_team);
                // Neither the log nor the lookup count is cleared between the 44 runs, so both
                // starting points are taken just before the run.
                const size_t from = log.log().size();
                const size_t lookups = lookup.call_count();
                run(fn::set_up_competition_teams);

                Names want;
                // Category 0 does not read its count from the table; the next test covers what it
                // does instead.
                if (c.category != 0) {
                    want.push_back("team count");
                }
                if (!skip) {
                    // The saved-squads flag swaps one pair of steps for the other; the two pairs
                    // never run together.
                    for (const std::string& n : saved ? Names{"load squads", "load item 11"} : Names{"default set-up", "per-team"}) {
                        want.push_back(n);
                    }
                    want.insert(want.end(), c.work.begin(), c.work.end());
                    want.push_back("find team");
                    want.push_back("entry history");
                }
                // Categories 0 to 2 run the first two of these steps even when skipping; the skip
                // flag drops only the last four.
                if (c.category < 3) {
                    for (const std::string& n : skip ? Names{"randomise", "squad orders"}
                                              : Names{"randomise", "squad orders", "formations", "slot bytes", "options", "condition"}) {
                        want.push_back(n);
                    }
                }
                // Comparing the whole list catches a missing, extra or misplaced call alike.
                EXPECT_EQ(Names(log.log().begin() + static_cast<long>(from), log.log().end()), want);
                // Header byte 0 keeps its fill, byte 1 is cleared and byte 2 takes the difficulty
                // setting. These hold with the skip flag on as well.
                EXPECT_EQ(bytes(header(0x00), 3), (std::vector<uint8_t>{0xEE, 0, 0x42}));
                EXPECT_EQ(u8(header(0x09)), 0);
                EXPECT_EQ(u8(header(0x0C)), saved);
                const uint32_t counted = skip ? 0 : c.counted;
                // An assertion that stops the test, because the loop below indexes the recorded
                // calls up to this count.
                ASSERT_EQ(lookup.call_count() - lookups, counted);
                for (uint32_t t = 0; t < counted; t++) {
                    EXPECT_EQ(lookup.calls()[lookups + t].arg(0), t);
                    EXPECT_EQ(u8(team(t) + 1), t == user_record ? 1 : 0) << "team " << t;
                }
                // The first record past the refreshed ones keeps its fill, which pins the upper
                // bound. When skipping, that is record 0.
                EXPECT_EQ(u8(team(counted) + 1), 0xEE);
                EXPECT_EQ(u8(participant(0)), skip ? 0xEE : user_record);
                if (c.category == 8 && !skip) {
                    EXPECT_EQ(team_id(0), user_team);
                    EXPECT_EQ(team_id(1), 102) << "100 + the low two bits of the shift register";
                }
            }
        }
    }
    const auto& load = log.stub(1).calls();
    ASSERT_FALSE(load.empty());
    EXPECT_EQ(load[0].arg(0), 0u) << "save slot 0";
}

// A new 16-team league comes to the set-up with the count its start left, 0: the draw then
// placed no team, the user's team was in no record, and a round had no match. The league takes
// its 16 teams before the draw; a count that a competition start wrote stays as it was.
TEST_F(TeamSetup, ANew16TeamLeagueWithNoCountTakesItsSixteenTeamsBeforeTheDraw) {
    stub_neighbours();
    category = 0;
    match_mode(6);
    struct Case {
        int8_t count_before, count_at_draw;
    };
    // The count is signed: -3 is stored as 0xFD and is replaced like 0. The positive counts 16 and
    // 10 survive.
    for (const Case c : {Case{0, 16}, Case{-3, 16}, Case{16, 16}, Case{preset_team_count, preset_team_count}}) {
        SCOPED_TRACE("count before " + std::to_string(c.count_before));
        fill_rdram(block, 0xEE, block_bytes);
        // Must follow the fill: a leftover 0xEE reads as -18 and would turn the case into another
        // negative count.
        put_u8(header(0x0A), static_cast<uint8_t>(c.count_before));
        put_u8(ram::competition_skip_flag.addr, 0);
        put_u8(ram::saved_squad_flags.addr, 0);
        put_u8(side0, user_team);
        const size_t from = log.log().size();
        run(fn::set_up_competition_teams);
        // Nothing after the draw writes the count: the draw is run with the count left here.
        EXPECT_EQ(static_cast<int8_t>(u8(header(0x0A))), c.count_at_draw);
        const Names work(log.log().begin() + static_cast<long>(from), log.log().end());
        EXPECT_EQ(std::count(work.begin(), work.end(), "team count"), 0) << "the category's table is not read";
        EXPECT_EQ(std::count(work.begin(), work.end(), "draw"), 1);
    }
}

TEST_F(TeamSetup, MoreTeamsThanTheBlockHoldsEndTheProgram) {
    stub_neighbours();
    category = 5;
    // Category 5 takes its count from the header, and the stubbed count routine leaves 101 in
    // place. The block's limit is 100 records, so 100 is accepted below and record 99 is the last
    // one refreshed.
    put_u8(header(0x0A), 101);
    EXPECT_FATAL(run(fn::set_up_competition_teams), 1, "set_up_competition_teams");
    put_u8(header(0x0A), 100);
    run(fn::set_up_competition_teams);
    EXPECT_EQ(u8(team(99) + 1), 0);
}

TEST_F(TeamSetup, TeamCountComesFromTheCategoryTable) {
    for (uint32_t c = 0; c < 10; c++) {
        // The entries run 4, 7, 10 up to 31, all different, so reading a neighbouring entry shows
        // up.
        put_u8(ram::category_team_counts.addr + c, static_cast<uint8_t>(3 * c + 4));
    }
    for (const uint8_t mode : {7, 13}) {
        match_mode(mode);
        for (category = 0; category < 10; category++) {
            run(fn::set_team_count_by_category);
            // The one exception to the table is category 3 in mode 13, which takes 16 where its
            // entry says 13.
            EXPECT_EQ(u8(header(0x0A)), category == 3 && mode == 13 ? 16 : 3 * category + 4) << "category " << category;
        }
    }
    // One past the last valid category, 9.
    category = 10;
    EXPECT_FATAL(run(fn::set_team_count_by_category), 1, "set_team_count_by_category");
}

// Gives the standings, bracket slots and draw copy recognisable contents, so a value found in a
// slot tells which standings place it came from.
class Seeding : public TeamSetup {
protected:
    Seeding() {
        for (uint32_t i = 0; i < ram::standings_order.count; i++) {
            // Place i holds 0x80 + i: a slot with 0x84 was filled from place 4.
            put_u8(ram::standings_order.addr + i, static_cast<uint8_t>(0x80 + i));
        }
        fill_rdram(ram::bracket_slots.addr, 0xEE, 64);
        fill_rdram(ram::first_draw_copy.addr, 0xDD, 16);
    }
    // A table of signed bytes: a fixed shuffle of 0..n-1 scaled into the standings or slots.
    std::vector<int8_t> table(uint32_t addr, uint32_t n, uint32_t scale) {
        std::vector<int8_t> v;
        for (uint32_t i = 0; i < n; i++) {
            // Multiplying by 7 gives a true shuffle here because n is a power of two in each use.
            // With n = 32 and scale 48, entry 0 is 3 * 48 / 32 = 4 and entry 1 is 10 * 48 / 32 =
            // 15. The product comes before the division, which rounds down.
            v.push_back(static_cast<int8_t>(((i * 7 + 3) % n) * scale / n));
            put_u8(addr + i, static_cast<uint8_t>(v.back()));
        }
        return v;
    }
};

TEST_F(Seeding, KnockoutSlotsTakeTheStandingsPlacesTheTableNames) {
    for (const uint8_t mode : {7, 13}) {
        SCOPED_TRACE(int(mode));
        match_mode(mode);
        const uint32_t n = mode == 13 ? 16 : 32;
        const std::vector<int8_t> s = table(mode == 13 ? ram::seeds_from_groups_16.addr : ram::seeds_from_groups_32.addr, n, 48);
        // Refilled per mode, since the 32 slots written in mode 7 would otherwise still show
        // behind the 16 of mode 13.
        fill_rdram(ram::bracket_slots.addr, 0xEE, 64);
        run(fn::seed_knockout_from_groups);
        std::vector<uint8_t> want(64, 0xEE);
        for (uint32_t i = 0; i < n; i++) {
            // Here a table entry names the source place and its index is the slot. In mode 7 entry
            // 0 is 4, so slot 0 must hold 0x84.
            want[i] = static_cast<uint8_t>(0x80 + s[i]);
        }
        EXPECT_EQ(bytes(ram::bracket_slots.addr, 64), want);
    }
    // The loop ends in mode 13, so the 16-entry table is the one read. Place 108 in it must end
    // the program.
    put_u8(ram::seeds_from_groups_16.addr + 5, 108);
    EXPECT_FATAL(run(fn::seed_knockout_from_groups), 1, "seed_knockout_from_groups");
}

TEST_F(Seeding, FinalStageTakesEachGroupsWinnerAndRunnerUp) {
    support::RoutineStub team_of(fn::get_1240_record_434_byte);
    team_of.returns(0x33);
    for (const uint8_t mode : {7, 13}) {
        SCOPED_TRACE(int(mode));
        match_mode(mode);
        const uint32_t m = mode == 13 ? 8 : 16;
        // With the scale equal to the length, the table is a permutation of 0 to m - 1, so each of
        // the first m slots is filled once.
        const std::vector<int8_t> f = table(mode == 13 ? ram::final_stage_seeds_8.addr : ram::final_stage_seeds_16.addr, m, m);
        fill_rdram(ram::bracket_slots.addr, 0xEE, 64);
        run(fn::seed_final_stage_from_groups);
        std::vector<uint8_t> want(64, 0xEE);
        for (uint32_t g = 0; g < m / 2; g++) {
            for (uint32_t p = 0; p < 2; p++) {
                // The table works the other way round from the knockout's: an entry names the
                // destination slot. In mode 13 it starts 3, 2, 1, 0, so group 0's first two
                // places, 0x80 and 0x81, go to slots 3 and 2, and group 1's, 0x84 and 0x85, to
                // slots 1 and 0.
                want[static_cast<uint32_t>(f[2 * g + p])] = static_cast<uint8_t>(0x80 + 4 * g + p);
            }
        }
        EXPECT_EQ(bytes(ram::bracket_slots.addr, 64), want);
        std::vector<uint8_t> copy(want.begin(), want.begin() + m);
        copy.resize(16, 0xDD);
        // Only eight bytes are checked in mode 13, because the copy is not refilled between modes
        // and its second half still holds the mode 7 run.
        if (mode == 13) {
            EXPECT_EQ(bytes(ram::first_draw_copy.addr, 8), std::vector<uint8_t>(want.begin(), want.begin() + 8));
        } else {
            EXPECT_EQ(bytes(ram::first_draw_copy.addr, 16), copy);
        }
        EXPECT_EQ(u8(side0), 0x33);
    }
    // Slots run from 0 to 63, so 64 is the first invalid one. Mode 13 is still set, which makes
    // the eight-entry table the one read.
    put_u8(ram::final_stage_seeds_8.addr + 2, 64);
    EXPECT_FATAL(run(fn::seed_final_stage_from_groups), 1, "seed_final_stage_from_groups");
}

// Three participants count and a fourth record lies behind them as a guard, still filled with
// 0xEE, to show that a copy stops at the header's count.
class ParticipantCopies : public TeamSetup {
protected:
    ParticipantCopies() {
        put_u8(header(0x0B), 3);
        fill_rdram(participant(0), 0xEE, 4 * 1240);
        for (uint32_t i = 0; i < 3; i++) {
            put_u8(participant(i), static_cast<uint8_t>(2 * i)); // each tied to a competition team
        }
        // The argument is the participant's own index, not the team record in its first byte:
        // participant 2 is tied to record 4 but gets id 0x22.
        team_of.does([](uint8_t*, recomp_context* c) { c->r2 = 0x20 + c->r4; });
    }
    support::RoutineStub team_of{fn::get_1240_record_434_byte};
    // Participant record 1, tied to no team, is left as it was, and no team is looked up for it.
    void expect_record_1_left_alone() {
        std::vector<uint8_t> untouched(1240, 0xEE);
        untouched[0] = 0xFF;
        EXPECT_EQ(bytes(participant(1), 1240), untouched);
        ASSERT_EQ(team_of.call_count(), 2u) << "the team of a record tied to none is looked up";
        EXPECT_EQ(team_of.calls()[0].arg(0), 0u);
        EXPECT_EQ(team_of.calls()[1].arg(0), 2u);
    }
};

TEST_F(ParticipantCopies, FormationsAndTacticsTablesAreCopiedByteExactly) {
    support::RoutineStub formation(fn::apply_team_formation, [this](uint8_t*, recomp_context* c) {
        EXPECT_EQ(c->r4, 0u);
        // Reading the id here proves the order: the copy must put the participant's team in side 0
        // before applying the formation, and copy the results out before the next participant.
        const uint8_t id = u8(side0);
        put_u8(side0 + 1, id ^ 0x5A);
        for (uint32_t x = 0; x < 1122; x++) {
            put_u8(side0 + 0x7F4 + x, static_cast<uint8_t>(id * 7 + x));
        }
    });
    run(fn::copy_formations_to_participants);
    for (uint32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const uint8_t id = static_cast<uint8_t>(0x20 + i);
        std::vector<uint8_t> want(1122);
        for (uint32_t x = 0; x < 1122; x++) {
            want[x] = static_cast<uint8_t>(id * 7 + x);
        }
        EXPECT_EQ(u8(participant(i) + 1), id ^ 0x5A);
        // The 1122 bytes move from 0x7F4 in side 0 to 0x74 in the participant. The two checks
        // after this one make sure that the bytes on either side stay untouched.
        EXPECT_EQ(bytes(participant(i) + 0x74, 1122), want);
        EXPECT_EQ(u8(participant(i) + 0x73), 0xEE);
        EXPECT_EQ(u8(participant(i) + 0x74 + 1122), 0xEE);
    }
    EXPECT_EQ(u8(participant(3)), 0xEE);
}

// The competition a stored one is loaded over has its participant records tied to no team
// (0xFF); the load copies the formations before it restores the records. Before, the copy looked
// up the team of record -1 and the program ended at every resume of a stored competition.
TEST_F(ParticipantCopies, AParticipantTiedToNoTeamIsLeftAsItIs) {
    support::RoutineStub formation(fn::apply_team_formation, [this](uint8_t*, recomp_context*) {
        put_u8(side0 + 1, 0x5A);
        fill_rdram(side0 + 0x7F4, 0x77, 1122);
    });
    put_u8(participant(1), 0xFF);
    put_u8(side0, 0x33);
    run(fn::copy_formations_to_participants);
    expect_record_1_left_alone();
    EXPECT_EQ(bytes(participant(2) + 0x74, 4), std::vector<uint8_t>(4, 0x77)) << "the records after it are still copied";
}

// A small league of four teams keeps eight participant records, the four past its teams tied to
// none (0xFF). Before, the slot bytes' copy looked up the team of record -1 and the program ended
// as the league's teams were set up.
TEST_F(ParticipantCopies, AParticipantTiedToNoTeamTakesNoSlotBytes) {
    support::RoutineStub slots(fn::set_team_slot_bytes, [this](uint8_t*, recomp_context*) {
        put_bytes(side0 + 0xE43, std::string{char(0x11), char(0x02), char(0x03), char(0x14), char(0x66), char(0x15)});
    });
    put_u8(participant(1), 0xFF);
    run(fn::copy_slot_bytes_to_participants);
    expect_record_1_left_alone();
    // Six source bytes become four: the second and third are packed into one, 0x02 as the low half
    // and 0x03 as the high half, giving 0x32. The fifth, 0x66, is dropped.
    EXPECT_EQ(bytes(participant(2) + 2, 4), (std::vector<uint8_t>{0x11, 0x32, 0x14, 0x15})) << "the records after it are still copied";
}

TEST_F(ParticipantCopies, SlotAndOptionBytesComeFromTheSideZeroRecord) {
    support::RoutineStub slots(fn::set_team_slot_bytes, [this](uint8_t*, recomp_context*) {
        const uint8_t id = u8(side0);
        // The second byte has a set upper half on purpose. Only its low half may survive the
        // packing: 0x1F and 0x0A must give 0xAF, whereas an unmasked merge would give 0xBF.
        put_bytes(side0 + 0xE43, std::string{char(id), char(0x1F), char(0x0A), char(id + 1), char(0x66), char(id + 2)});
    });
    run(fn::copy_slot_bytes_to_participants);
    for (uint32_t i = 0; i < 3; i++) {
        const uint8_t id = static_cast<uint8_t>(0x20 + i);
        EXPECT_EQ(bytes(participant(i) + 2, 4), (std::vector<uint8_t>{id, 0xAF, uint8_t(id + 1), uint8_t(id + 2)})) << i;
    }

    support::CallLog log2;
    // This order is part of the check: the reset routines run once, then "notify" follows three
    // times.
    log2.add(fn::set_five_bytes_80130873_to_1, "to 1");
    log2.add(fn::set_five_bytes_80130873_by_config, "by config");
    log2.add(fn::clear_bytes_8013086d_and_reset_controls, "clear controls");
    log2.add(fn::reset_team_match_fields, "match fields");
    support::RoutineStub& notify = log2.add(fn::reset_team_pair_bytes_and_notify, "notify");
    for (uint32_t x = 0; x < 15; x++) {
        put_u8(side0 + 0xE00 + x, static_cast<uint8_t>(0x40 + x));
    }
    put_u8(ram::side_control_bytes, 7);
    put_u8(ram::five_config_bytes, 9);
    put_u8(ram::match_period.addr, 3);
    run(fn::copy_options_to_participants);
    EXPECT_EQ(log2.log(), (Names{"to 1", "by config", "clear controls", "match fields", "notify", "notify", "notify"}));
    EXPECT_EQ(notify.calls()[0].arg(0), 0u);
    EXPECT_EQ(notify.calls()[0].arg(1), 2u);
    // These are 21 bytes from participant offset 6: the control byte 7, a zero, the config byte 9,
    // then side 0's bytes from 0xE01 on. Four bytes in the middle, offsets 0x0B to 0x0E, are not
    // written. The 0x40 at 0xE00 does not appear, as that byte ends up cleared.
    const std::vector<uint8_t> want = {7,    0,    9,    0x41, 0x42, 0xEE, 0xEE, 0xEE, 0xEE, 0x43, 0x44,
                                       0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(bytes(participant(i) + 6, 21), want) << i;
    }
    EXPECT_EQ(u8(side0 + 0xE00), 0);
    EXPECT_EQ(u8(ram::match_period.addr), 0);
}

TEST_F(ParticipantCopies, SquadOrdersCountUp) {
    // The order starts at offset 0x1B, right behind the option bytes, which end at 0x1A, and holds
    // 0 to 21.
    run(fn::reset_participant_squad_orders);
    std::vector<uint8_t> want(22);
    for (uint32_t k = 0; k < 22; k++) {
        want[k] = static_cast<uint8_t>(k);
    }
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(bytes(participant(i) + 0x1B, 22), want);
        EXPECT_EQ(u8(participant(i) + 0x1B + 22), 0xEE);
    }
    EXPECT_EQ(u8(participant(3) + 0x1B), 0xEE);
}

} // namespace
