// The squad editing screen's data operations: the slot of a row, the numbers in use and the
// free-number search, the rows of team B open to an exchange, the names in the competition
// record, the search for a player's place, the reset to the database squads against a model of
// closed reference chains, and the hand-over to the player edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "squad_edit_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s46 = us::screens::s46;
using support::RoutineStub;

// Adds nothing of its own: the addresses and helpers used below, such as in_use, number, entry and
// own_squads, are inherited from the base fixture.
class SquadData : public us_test::SquadEditTest {};

// Page 0 gives the row itself, page 1 adds 11 and page 2 gives slot 0. The result is a byte, so
// row 250 on page 1 is 261, which wraps to 5; the routine does not clamp the row.
TEST_F(SquadData, SlotOfARowByPage) {
    struct Case {
        uint8_t row, page, slot;
    } cases[] = {{3, 0, 3}, {10, 1, 21}, {0, 1, 11}, {5, 2, 0}, {250, 1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(run(s46::fn::slot_from_row_and_page, c.row, c.page), c.slot) << int(c.row) << "/" << int(c.page);
}

TEST_F(SquadData, NumbersInUseSkipSavedNumbersAbove40) {
    // Each flag starts set, so the zeros expected below for the absent numbers prove that the
    // routine clears the array before it marks.
    for (uint32_t n = 0; n <= 40; n++)
        put_u8(in_use + n, 1);
    // Two bytes outside the flags are watched. Flags are ones and zeros, so a stray mark would
    // change the 2 here and a stray clear would change the 1 in confirm_no.
    put_u8(info_page, 2);
    put_u8(confirm_no, 1);
    // The fourteen slots not listed are zero. Number 0 is marked like the others, which is why
    // flag 0 is expected to be set below.
    const uint8_t team_numbers[22] = {1, 2, 3, 40, 0, 63, 41, 9};
    for (uint32_t s = 0; s < 22; s++)
        put_u8(number(7, s), team_numbers[s]);
    // The result is 22, the number of slots walked, although 63 and 41 marked nothing.
    EXPECT_EQ(run(s46::fn::mark_used_squad_numbers, 7u), 22u);
    for (uint32_t n = 0; n <= 40; n++) {
        const bool used = n == 0 || n == 1 || n == 2 || n == 3 || n == 9 || n == 40;
        EXPECT_EQ(u8(in_use + n), used ? 1 : 0) << n;
    }
    EXPECT_EQ(u8(info_page), 2) << "63 and 41 mark nothing past the flags";
    EXPECT_EQ(u8(confirm_no), 1);
}

// The search steps from the current number through 1 to 40 and takes the first clear flag, frees
// the old number and claims the new one. If it comes round to a current number of 1 to 40 it stops
// there and still sounds. Starting from 0 or 50 it can never meet its start, so with all flags set
// it has to give up by itself, silently and without a change.
TEST_F(SquadData, FreeNumberSearchRunsRoundOneToForty) {
    struct Case {
        const char* what;
        bool next;
        uint8_t current;
        std::vector<uint8_t> used;  // flags set besides the current number's
        uint8_t want;
        bool sound;
    };
    std::vector<uint8_t> all;
    for (uint8_t n = 1; n <= 40; n++)
        all.push_back(n);
    // Traces: from 5 with 6 and 7 used, the next free number is 8. A 50 lies outside the range, so
    // the upward search begins at 1 and finds 4 once 1 to 3 are used, and the downward one begins
    // at 40 and finds 39 once 40 is used.
    const Case cases[] = {
        {"next over used numbers", true, 5, {6, 7}, 8, true},
        {"next wraps 40 to 1", true, 40, {}, 1, true},
        {"previous wraps 1 to 40", false, 1, {}, 40, true},
        {"none from 0 steps to 1", true, 0, {}, 1, true},
        {"none from 0 steps back to 40", false, 0, {}, 40, true},
        {"all in use: back to the current number", true, 7, all, 7, true},
        {"all in use from 0: nothing, no endless search", true, 0, all, 0, false},
        {"a saved 50 takes the first free", true, 50, {1, 2, 3}, 4, true},
        {"a saved 50 downwards from 40", false, 50, {40}, 39, true},
        {"a saved 50 with all in use stays", false, 50, all, 50, false},
    };
    own_squads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(state, 7);
        put_u8(team_a, 3);
        put_u8(row_a, 2);
        put_u8(page_a, 1); // slot 13
        // The player carries his own team's number in his team byte, which makes him an ordinary
        // one; the refusals below use 106 to make him numberless.
        team_byte(db_player(3, 13), 3);
        for (uint32_t n = 0; n <= 40; n++)
            put_u8(in_use + n, 0);
        for (uint8_t n : c.used)
            put_u8(in_use + n, 1);
        // A current number of 50 has no flag, and setting one would write past the array.
        if (c.current <= 40)
            put_u8(in_use + c.current, 1);
        // Watched to the end of the case, because freeing the old number 50 without a range check
        // would write outside the flags.
        put_u8(info_page, 1);
        put_u8(number(3, 13), c.current);
        // The sound list keeps growing over the cases, so each case counts only what was added
        // since this point.
        const size_t heard = sounds.ids().size();
        run(c.next ? s46::fn::next_free_squad_number : s46::fn::previous_free_squad_number, 0u, 0u);
        EXPECT_EQ(u8(number(3, 13)), c.want);
        EXPECT_EQ(sounds.ids().size() - heard, c.sound ? 1u : 0u);
        // When 50 stays, flag 0 is looked at instead and must still be clear: a number without a
        // flag must not claim flag 0.
        EXPECT_EQ(u8(in_use + (c.want <= 40 ? c.want : 0)), c.want <= 40 ? 1 : 0);
        if (c.current <= 40 && c.current != c.want) {
            EXPECT_EQ(u8(in_use + c.current), 0) << "the old number is free again";
        }
        EXPECT_EQ(u8(info_page), 1);
    }
    // No change for an edit team, a numberless player, an empty slot or a menu state.
    struct Refusal {
        uint8_t st, team, team_byte;
    } refusals[] = {{7, 110, 3}, {7, 3, 106}, {2, 3, 3}, {0, 3, 3}};
    for (const Refusal& f : refusals) {
        put_u8(state, f.st);
        put_u8(team_a, f.team);
        team_byte(db_player(3, 13), f.team_byte);
        // Both teams' slot 13 starts at 5 with all flags clear, so a search that was not refused
        // would move the number to 6.
        put_u8(number(3, 13), 5);
        put_u8(number(110, 13), 5);
        for (uint32_t n = 0; n <= 40; n++)
            put_u8(in_use + n, 0);
        run(s46::fn::next_free_squad_number, 0u, 0u);
        EXPECT_EQ(u8(number(f.team, 13)), 5) << int(f.st) << " " << int(f.team);
    }
}

// A row of team B is closed when the exchange would bring a special player, here one with team
// byte 107 or 108, onto page 0 of a database team. This is judged both ways: team A's selected
// player going to B, and each of B's players coming to A. Edit teams and page 1 accept such
// players.
TEST_F(SquadData, RowsOfTeamBOpenToAnExchange) {
    own_squads();
    struct Case {
        const char* what;
        uint8_t a_byte;             // team byte of team A's selected player
        uint8_t ta, pa, tb, pb, sb; // teams, pages, team B's scroll
        std::set<uint8_t> special_b; // slots of team B holding special players
        std::set<uint8_t> closed;
    };
    // The closed rows are slots less what the view skips. On page 1, slots 12 and 20 less 11 are
    // rows 1 and 9; at scroll 3, slots 3, 5 and 13 are rows 0, 2 and 10.
    const Case cases[] = {
        {"ordinary players everywhere", 4, 4, 0, 5, 0, 0, {}, {}},
        {"a special player stays off page 0 of a database team", 107, 4, 0, 5, 0, 0, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"page 1 of team B takes him", 107, 4, 0, 5, 1, 0, {}, {}},
        {"an edit team takes him", 107, 4, 0, 110, 0, 0, {}, {}},
        {"special players of team B stay off page 0 of team A", 4, 4, 0, 5, 1, 0, {12, 20}, {1, 9}},
        {"not when team A shows page 1", 4, 4, 1, 5, 1, 0, {12, 20}, {}},
        {"edit team rows follow the scroll", 4, 4, 0, 110, 0, 3, {3, 5, 13}, {0, 2, 10}},
    };
    // Page 0 has ten rows and page 1 eleven. This is why the second case closes rows 0 to 9 and
    // still expects row 10, which page 0 does not show, to be open.
    put_u8(page_rows, 10);
    put_u8(page_rows + 1, 11);
    for (uint32_t k = 0; k < 5; k++)
        for (uint32_t s = 0; s < 22; s++)
            put_u8(edit_records + k * 1300 + s, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(team_a, c.ta);
        put_u8(page_a, c.pa);
        put_u8(row_a, 0);
        put_u8(team_b, c.tb);
        put_u8(page_b, c.pb);
        put_u8(scroll_b, c.sb);
        for (uint32_t s = 0; s < 22; s++) {
            team_byte(db_player(c.ta, s), c.a_byte);
            // A byte of 108 makes the slot's player special; otherwise he carries team B's own
            // number. Teams from 100 up are looked up in the edit records.
            team_byte(c.tb < 100 ? db_player(c.tb, s) : edit_player(c.tb, s), c.special_b.count(s) ? 108 : c.tb);
        }
        run(s46::fn::mark_open_rows_b);
        for (uint8_t row = 0; row < 11; row++)
            EXPECT_EQ(u8(open_b + row), c.closed.count(row) ? 0 : 1) << "row " << int(row);
        team_byte(db_player(c.ta, 0), 4);
    }
}

// Each side's name is copied under its own condition, so the result may be a swap, a copy in one
// direction or nothing. In a swap both names have to be read before either is written.
TEST_F(SquadData, NamesFollowAnExchangeByTheRecordsKind) {
    struct Case {
        const char* what;
        uint8_t kind, record_flag, flag_a, flag_b;
        bool a_takes_b, b_takes_a;
    } cases[] = {
        {"an unused record", 0xFF, 1, 1, 1, false, false},
        {"kind 0 held by its flag", 0, 0, 1, 1, false, false},
        {"kind 1 following its flag", 1, 1, 0, 0, true, true},
        {"kind 2 always", 2, 0, 0, 0, true, true},
        {"kind 5 by entry: only team A's entry follows", 5, 0, 1, 0, true, false},
        {"kind 5 by entry: only team B's entry follows", 5, 1, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(record, c.kind);
        // Kinds 0 and 1 are decided by this first byte. Kind 5 reads the byte at the entry's own
        // index instead, 9 and 20 here, and kind 2 moves the names although all three bytes are
        // zero.
        put_u8(follow, c.record_flag);
        // Team 12's names in entries 3 and (last match wins) 9, team 110's in entry 20.
        put_u8(record + 0xF0 + 3 * 204, 12);
        put_u8(record + 0xF0 + 9 * 204, 12);
        put_u8(record + 0xF0 + 20 * 204, 110);
        put_u8(follow + 9, c.flag_a);
        put_u8(follow + 20, c.flag_b);
        // Three distinct patterns show which name ended up where: 0x11 for the earlier entry of
        // team 12, 0xA0 up for its last entry and 0xB0 up for team 110.
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(record_name(3, 4) + i, 0x11);
            put_u8(record_name(9, 4) + i, static_cast<uint8_t>(0xA0 + i));
            put_u8(record_name(20, 17) + i, static_cast<uint8_t>(0xB0 + i));
        }
        run(s46::fn::move_name_record_entries, 12u, 4u, 110u, 17u);
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(u8(record_name(9, 4) + i), (c.a_takes_b ? 0xB0 : 0xA0) + i);
            EXPECT_EQ(u8(record_name(20, 17) + i), (c.b_takes_a ? 0xA0 : 0xB0) + i);
            EXPECT_EQ(u8(record_name(3, 4) + i), 0x11) << "an earlier entry of the team keeps its names";
        }
    }
    // A team without an entry moves nothing.
    put_u8(record, 2);
    // Team 12 has an entry but team 111 has none, so there is no name to take and entry 9 keeps
    // its own, as the last case left it.
    run(s46::fn::move_name_record_entries, 12u, 4u, 111u, 17u);
    EXPECT_EQ(u8(record_name(9, 4)), 0xA0);
}

// put_entry gives the place first and the player in it second, so player (42, 7) sits at (113,
// 21). The search answers with the place. For a player it does not find it answers (0, 0), which
// is also a real place, so a caller must check what stands there.
TEST_F(SquadData, FindsAPlayersPlaceAmongDatabaseAndEditTeams) {
    own_squads();
    put_entry(113, 21, 42, 7);
    put_entry(42, 7, 113, 21);
    put_entry(104, 0, 50, 1); // teams 100-108 are not searched
    put_entry(50, 1, 104, 0);
    const uint32_t at = 0x80300000;
    struct Case {
        uint8_t source, index;
        uint16_t team, slot;
    } cases[] = {{42, 7, 113, 21}, {113, 21, 42, 7}, {50, 1, 0, 0}, {3, 4, 3, 4}};
    for (const Case& c : cases) {
        // Filled beforehand so that the zeros expected for the player in team 104 are known to be
        // written rather than left over.
        put_u16(at, 0xEEEE);
        put_u16(at + 2, 0xEEEE);
        run(s46::fn::find_squad_position, c.source, c.index, at, at + 2);
        EXPECT_EQ(u16(at), c.team) << int(c.source) << "," << int(c.index);
        EXPECT_EQ(u16(at + 2), c.slot);
    }
}

// The reset against a model: squads as closed chains over the database and edit teams, each
// player's name in the record following him; after the reset every database player is home,
// the numbers are the database's and every player still carries his own name.
TEST_F(SquadData, ResetBringsEveryDatabasePlayerHomeWithHisName) {
    // A fixed seed repeats the same number sequence on each run, so a failing round can be
    // reproduced.
    std::mt19937 rng(178);
    // Lives across all rounds, so its call count must be the round number plus one.
    RoutineStub defaults{us::engine::fn::store_default_squads_to_image0};
    // The record's 48 entries: teams 0-42 and the edit teams.
    std::vector<uint8_t> teams;
    for (uint8_t t = 0; t < 43; t++)
        teams.push_back(t);
    for (uint8_t t = 109; t <= 113; t++)
        teams.push_back(t);
    put_u8(record, 2);
    for (uint32_t e = 0; e < 48; e++)
        put_u8(record + 0xF0 + e * 204, teams[e]);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        // Teams 43-99 keep their players; the rest form random chains.
        std::vector<std::pair<uint8_t, uint8_t>> places;
        for (uint8_t t : teams)
            for (uint8_t s = 0; s < 22; s++)
                places.push_back({t, s});
        std::vector<std::pair<uint8_t, uint8_t>> players = places;
        // Shuffling a copy of the places gives each player exactly one place, which makes each
        // chain of references closed.
        std::shuffle(players.begin(), players.end(), rng);
        own_squads();
        std::map<std::pair<uint8_t, uint8_t>, uint8_t> name_of;
        for (size_t k = 0; k < places.size(); k++) {
            const auto [t, s] = places[k];
            const auto [pt, ps] = players[k];
            put_entry(t, s, pt, ps);
            name_of[players[k]] = static_cast<uint8_t>(rng());
            // The entry index differs from the team number for edit teams: team 109 is entry 43.
            const uint32_t e = static_cast<uint32_t>(std::find(teams.begin(), teams.end(), t) - teams.begin());
            for (uint32_t i = 0; i < 8; i++)
                put_u8(record_name(e, s) + i, static_cast<uint8_t>(name_of[players[k]] + i));
        }
        for (uint32_t t = 0; t < 100; t++)
            for (uint32_t s = 0; s < 22; s++) {
                // A whole random byte: only its low six bits are the squad number, so 0xC5 must
                // come back as 5.
                put_u8(db_player(t, s) + 0x0B, static_cast<uint8_t>(rng()));
                put_u8(number(t, s), static_cast<uint8_t>(rng() % 41));
            }
        // Every third edited-name entry is taken, and the reset has to free them all.
        for (uint32_t k = 0; k < 32; k += 3)
            put_u8(name_ids + k, static_cast<uint8_t>(k));
        run(s46::fn::reset_squads_to_database);
        for (uint32_t t = 0; t < 100; t++)
            for (uint32_t s = 0; s < 22; s++) {
                ASSERT_EQ(u8(entry(t, s)), t) << t << "," << s;
                ASSERT_EQ(u8(entry(t, s) + 1), s);
                ASSERT_EQ(u8(number(t, s)), u8(db_player(t, s) + 0x0B) & 0x3F);
            }
        // The edit teams are covered here as well. They may hold their players in any order, so
        // the name is checked against whoever stands in the slot now.
        for (size_t e = 0; e < 48; e++)
            for (uint8_t s = 0; s < 22; s++) {
                const std::pair<uint8_t, uint8_t> who{u8(entry(teams[e], s)), u8(entry(teams[e], s) + 1)};
                ASSERT_EQ(u8(record_name(static_cast<uint32_t>(e), s)), name_of.at(who)) << "entry " << e << " slot " << int(s);
            }
        for (uint32_t k = 0; k < 32; k++)
            EXPECT_EQ(u8(name_ids + k), 0xFF);
        EXPECT_EQ(defaults.calls().size(), static_cast<size_t>(round + 1)) << "the default squads are stored";
    }
}

// Since a failed search answers (0, 0), a reset that trusted it would exchange slot (5, 3) with
// team 0's first slot. The references and names of both places must therefore stay as they are.
TEST_F(SquadData, ResetLeavesAPlayerTheTableLacks) {
    RoutineStub defaults{us::engine::fn::store_default_squads_to_image0};
    own_squads();
    put_entry(5, 3, 5, 4); // player (5, 3) is nowhere, (5, 4) twice
    put_u8(record, 2);
    put_u8(record + 0xF0, 0);
    put_u8(record + 0xF0 + 204, 5);
    put_u8(record_name(0, 0), 0x77);
    put_u8(record_name(1, 3), 0x55);
    run(s46::fn::reset_squads_to_database);
    EXPECT_EQ(u8(entry(0, 0)), 0) << "team 0's first slot is not taken for his place";
    EXPECT_EQ(u8(entry(0, 0) + 1), 0);
    EXPECT_EQ(u8(entry(5, 3) + 1), 4);
    EXPECT_EQ(u8(record_name(0, 0)), 0x77);
    EXPECT_EQ(u8(record_name(1, 3)), 0x55);
}

TEST_F(SquadData, HandsADatabasePlayerToThePlayerEdit) {
    RoutineStub get{us::engine::fn::get_player_data, [](uint8_t*, recomp_context* c) {
                        recomp::write_result(c, db_player(static_cast<uint8_t>(c->r4), static_cast<uint8_t>(c->r5)));
                    }};
    // Each byte is its offset plus one, so a copied value tells its source: the 0x11 expected
    // below comes from offset 0x10, and the database name starting with 0x19 from offset 0x18.
    for (uint32_t i = 0; i < 56; i++)
        put_u8(db_player(12, 5) + i, static_cast<uint8_t>(i + 1));
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "team listed" : "entry claimed");
        for (uint32_t k = 0; k < 32; k++)
            put_u8(name_ids + k, 0xFF);
        // Listed, team 12 already owns entry 6. Otherwise team 40 holds entry 0, so the first free
        // entry is 1.
        if (listed)
            put_u8(name_ids + 6, 12);
        else
            put_u8(name_ids + 0, 40);
        const uint32_t k = listed ? 6 : 1;
        // Eight bytes a name and 22 names an entry. In the unlisted run these bytes are stale
        // contents of entry 1 and must not reach the entered name.
        for (uint32_t i = 0; i < 8; i++)
            put_u8(name_table + (k * 22 + 5) * 8 + i, static_cast<uint8_t>(0xC0 + i));
        put_u8(0x802D732D, 4);
        run(s46::fn::prepare_player_edit, 12u, 5u);
        EXPECT_EQ(u8(us::screens::ram::shown_squad_team_id.addr), 254);
        EXPECT_EQ(u8(skip_loads), 1);
        EXPECT_EQ(u8(us::screens::ram::picked_slot.addr), 5);
        EXPECT_EQ(u8(us::screens::ram::picked_team_id.addr), 12);
        // The player's index over the whole database, 12 * 22 + 5 = 269, plus one, stored above
        // six low bits that are zero.
        EXPECT_EQ(u16(us::frontend::ram::edited_player_source.addr), (12 * 22 + 5 + 1) * 64);
        EXPECT_EQ(u8(us::ram::player23_data), 1);
        EXPECT_EQ(u8(0x80130B10), 0x11);
        // A claimed entry starts with the database names.
        for (uint32_t i = 0; i < 8; i++)
            EXPECT_EQ(u8(us::screens::ram::entered_name.addr + i), (listed ? 0xC0 : 0x19) + i)
                << "the name from the edited names";
        EXPECT_EQ(u8(us::screens::ram::shown_code.addr), 0x34);
        EXPECT_EQ(u8(us::screens::ram::name_target_slot.addr), k);
        EXPECT_EQ(u8(us::screens::ram::name_target_player.addr), 5);
        EXPECT_EQ(u8(0x802D732D), 1);
        if (!listed) {
            EXPECT_EQ(u8(name_ids + 1), 12) << "a free entry was claimed";
        }
    }
}

// Teams run from 0 to 113 and slots from 0 to 21, so 114 and 22 are the first values out of range.
TEST_F(SquadData, ASquadReferencePastTheTableEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(s46::fn::get_squad_slot_player, 114u, 0u), 1, "get_squad_slot_player");
    EXPECT_FATAL(run(s46::fn::get_squad_slot_player, 3u, 22u), 1, "get_squad_slot_player");
    EXPECT_FATAL(run(s46::fn::swap_squad_entries, 3u, 0u, 120u, 0u), 1, "swap_squad_entries");
    // Team 3 gets an entry in a record whose names always move, so slot 22 is the only thing wrong
    // with the call.
    put_u8(record, 2);
    put_u8(record + 0xF0, 3);
    EXPECT_FATAL(run(s46::fn::move_name_record_entries, 3u, 22u, 4u, 0u), 1, "move_name_record_entries");
}

} // namespace
