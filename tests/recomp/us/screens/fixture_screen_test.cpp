// The fixture screen of scene group T: the first fixture against a brute-force model over many
// random competitions, the player-fixture search against a lookup table, the mode-8 moves over
// every done mask, the page moves and their clamp in modes 7 and 13, the round changes, the
// control flips and the computer fixture flag, the match set-up for a fixture and the confirm.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// The tests store to both addresses as 16-bit values, and where a negative or unset value matters
// they cast the read back to int16_t.
constexpr uint32_t pairing_slot = us::screens::ram::user_pairing_slot.addr,
                   shown_round = us::screens::ram::latest_round_index.addr;

// Pokes raw bytes into emulated memory, so each helper fixes one part of the layout. Team records
// are indexed by an entry's id, while an entry's index is its place among the header's records;
// the two are different numbers.
class FixtureScreen : public us_test::GroupTTest {
protected:
    // The lookup has to do real work here, because the choice of the first fixture depends on
    // which index an id resolves to; a fixed return value could not show that.
    FixtureScreen() {
        // The library's lookup: the first of the header's entries with the id, else their count.
        find_.does([this](uint8_t*, recomp_context* ctx) {
            // The entry count is a signed byte, so a count of 0x80 or more would read as negative
            // and the loop would end at once with index 0.
            const int32_t n = static_cast<int8_t>(u8(header + 0x0A));
            int32_t i = 0;
            // Only the low 8 bits of the argument are compared, as an id fills one byte at offset
            // 3 of its 1240-byte record. With duplicate ids the lowest index wins.
            while (i < n && u8(entries + entry_bytes * i + 3) != static_cast<uint8_t>(ctx->r4)) {
                i++;
            }
            // A failed search returns n, one past the last index, so a caller has to compare the
            // result with the count before using it as an index.
            ctx->r2 = i;
        });
    }
    // Byte 1 of the 434-byte team record: 0 means a player controls the team, 1 the computer. The
    // parameter is the entry's id, so id 12 lands at teams + 434 * 12 + 1.
    void flag(uint8_t entry, uint8_t cpu) { put_u8(teams + team_bytes * entry + 1, cpu); }
    uint8_t flag(uint8_t entry) { return u8(teams + team_bytes * entry + 1); }
    // One byte per fixture from header + 0x1E on; fixture f covers slots 2f (home) and 2f + 1
    // (away).
    void done(uint32_t f, uint8_t v) { put_u8(header + 0x1E + f, v); }
    int8_t cursor() { return static_cast<int8_t>(u8(s44::ram::fixture_cursor.addr)); }
    // Sets the cursor and its previous value together, so that a routine starts as if the cursor
    // had been resting there.
    void at(int8_t c) {
        put_u8(s44::ram::fixture_cursor.addr, static_cast<uint8_t>(c));
        put_u8(s44::ram::fixture_prev_cursor.addr, static_cast<uint8_t>(c));
    }
    support::RoutineStub find_{fn::find_1240_record_by_id};
};

TEST_F(FixtureScreen, FirstFixtureAgainstAModel) {
    // The constant seed makes every run draw the same competitions, so a reported competition
    // number can be reproduced.
    std::mt19937 random(190);
    for (int round = 0; round < 3000; round++) {
        // Gives 4, 6 or 8 entries, which means 2, 3 or 4 fixtures.
        const int n = 4 + 2 * static_cast<int>(random() % 3);
        put_u8(header + 0x0A, static_cast<uint8_t>(n));
        std::vector<uint8_t> ids(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) {
            // Ids stay below 100, the number of team records, because each one is also used as an
            // index into them. Two entries may draw the same id.
            ids[i] = static_cast<uint8_t>(random() % 100);
            put_u8(entries + entry_bytes * i + 3, ids[i]);
        }
        std::vector<uint8_t> list(static_cast<size_t>(n));
        for (int s = 0; s < n; s++) {
            // Mostly the entries' ids, now and then an id no entry has.
            list[s] = random() % 8 == 0 ? static_cast<uint8_t>(random() % 100) : ids[random() % n];
            put_u8(slots + s, list[s]);
            // The same id can be listed in several slots, and the last write then decides its
            // control. The model therefore reads the flag back from memory after this loop and
            // does not remember it per slot.
            flag(list[s], static_cast<uint8_t>(random() % 2));
        }
        std::vector<bool> played(static_cast<size_t>(n / 2));
        for (int f = 0; f < n / 2; f++) {
            played[f] = random() % 3 == 0;
            done(f, played[f] ? 1 : 0);
        }
        // The lowest (entry index, slot) among open slots a player controls; else the first
        // open fixture when fixture 0 is played; else fixture 0.
        int best_entry = n, best_slot = -1;
        // Entry order outranks slot order. With ids {7, 9, 4, 2}, list {2, 4, 9, 7} and players on
        // 2 and 9, slot 0 gives entry 3 and slot 2 gives entry 1, so slot 2 wins and the answer is
        // fixture 1, although fixture 0 also has a player.
        for (int s = 0; s < n; s++) {
            int e = 0;
            while (e < n && ids[e] != list[s]) {
                e++;
            }
            // The strict comparison keeps the earlier slot when two slots resolve to the same
            // entry. An id without an entry leaves e at n and is dropped before its flag is read.
            if (e < n && flag(list[s]) == 0 && !played[s / 2] && e < best_entry) {
                best_entry = e;
                best_slot = s;
            }
        }
        int expected = 0;
        if (best_slot >= 0) {
            expected = best_slot / 2;
        } else if (played[0]) {
            // Stops at the first open fixture, since expected is then no longer 0. Played flags
            // {1, 1, 0} give 2; if all are played the result stays 0.
            for (int f = 1; f < n / 2 && expected == 0; f++) {
                expected = played[f] ? 0 : f;
            }
        }
        // There are at most four fixtures, so 5 is never a right answer, and a routine that failed
        // to write either cursor would be caught.
        at(5);
        run(s44::fn::choose_first_fixture);
        ASSERT_EQ(cursor(), expected) << "competition " << round;
        ASSERT_EQ(u8(s44::ram::fixture_prev_cursor.addr), expected);
        ASSERT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    }
}

TEST_F(FixtureScreen, PlayerFixtureSearchOnARoundChange) {
    put_u8(ram::match_mode.addr, 7);
    support::RoutineStub refill(fn::call_func_801F551C_on_130a6e);
    support::RoutineStub rounds(fn::get_mode_table_byte);
    // With nine rounds the step from round 3 to round 4 is allowed, so the search that follows a
    // change of round is reached.
    rounds.returns(9);
    support::RoutineStub matches(fn::get_round_match_count);
    support::RoutineStub klass(fn::get_mode_category_class);
    std::vector<int32_t> answers;
    // Ids are 50 plus the slot number, which lets the stub tell from the id alone which slot is
    // being looked up.
    support::RoutineStub lookup(fn::lookup_1240_record_by_id,
                                [&answers](uint8_t*, recomp_context* ctx) { ctx->r2 = answers.at(ctx->r4 - 50); });
    struct Case {
        std::vector<int32_t> answers; // per slot s (entry id 50 + s)
        uint32_t matches, k;
        int16_t first_row, slot;
    };
    // The stored slot is the home slot of the fixture found, and the row is its number rounded
    // down to a multiple of k. A hit in slot 5 gives fixture 2, slot 4, row 2; a hit in slot 6
    // with k 2 gives fixture 3, slot 6, but still row 2.
    const Case cases[] = {
        {{255, 255, 255, 3, 255, 255}, 3, 1, 1, 2},
        {{255, 255, 255, 255, 255, 0, 255, 255}, 4, 2, 2, 4},
        {{255, 255, 255, 255, 255, 255, 0, 255}, 4, 2, 2, 6},
        {{-1, 255, 255, 255}, 2, 1, 77, 77}, // none qualifies: both stay
        {{255, 255, 0, 0}, 1, 1, 77, 77},    // slots past the round's matches are not looked at
        {{7, 0}, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "matches " << c.matches << " k " << c.k);
        answers = c.answers;
        for (uint32_t s = 0; s < c.answers.size(); s++) {
            put_u8(slots + s, static_cast<uint8_t>(50 + s));
        }
        matches.returns(c.matches);
        klass.returns(c.k);
        // 77 is a marker that no hit in the table produces, so finding it afterwards proves that
        // the search wrote nothing.
        put_u16(first_row, 77);
        put_u16(pairing_slot, 77);
        put_u16(shown_round, 3);
        run(s44::fn::fixture_screen_next_round, 0u, 0u);
        EXPECT_EQ(u16(shown_round), 4);
        EXPECT_EQ(refill.calls().back().arg(0), 4u);
        EXPECT_EQ(static_cast<int16_t>(u16(first_row)), c.first_row);
        EXPECT_EQ(static_cast<int16_t>(u16(pairing_slot)), c.slot);
    }
}

TEST_F(FixtureScreen, ModeEightMovesOverEveryDoneMask) {
    put_u8(ram::match_mode.addr, 8);
    // The order matches d below: index 0 is up with direction -1, index 1 is down with direction
    // 1.
    const us::routine_id* moves[] = {&s44::fn::fixture_screen_up, &s44::fn::fixture_screen_down};
    for (int fixtures = 2; fixtures <= 4; fixtures++) {
        // The screen keeps the number of fixtures less two, so 2, 3 and 4 fixtures are stored as
        // 0, 1 and 2.
        put_u8(s44::ram::fixture_count_class.addr, static_cast<uint8_t>(fixtures - 2));
        for (int mask = 0; mask < (1 << fixtures); mask++) {
            for (int f = 0; f < 4; f++) {
                // Uses 9 and not 1 to show that any nonzero byte counts as done. Fixtures past the
                // current count are left open, so a move that wrapped too late would land on one
                // and fail.
                done(f, (mask >> f & 1) != 0 ? 9 : 0);
            }
            for (int start = 0; start < fixtures; start++) {
                for (int d = 0; d < 2; d++) {
                    const int direction = d == 0 ? -1 : 1;
                    // The first open fixture a step or more away, wrapping; none: the cursor stays.
                    int expected = start;
                    // The last step comes back to the start itself, so a lone open fixture under
                    // the cursor gives no move. With three fixtures and mask 5, only fixture 1 is
                    // open, and both directions from it stay there silently.
                    for (int step = 1; step <= fixtures; step++) {
                        // The remainder of a negative number is negative in C++, hence the second
                        // one: from 0 upwards with three fixtures, -1 % 3 is -1, plus 3 is 2.
                        const int f = ((start + direction * step) % fixtures + fixtures) % fixtures;
                        if ((mask >> f & 1) == 0) {
                            expected = f;
                            break;
                        }
                    }
                    SCOPED_TRACE(testing::Message() << fixtures << " fixtures, done mask " << mask << ", from " << start
                                                    << ", direction " << direction);
                    at(static_cast<int8_t>(start));
                    support::SoundRequestLog sounds(fn::request_sound);
                    run(*moves[d], 0u, 0u);
                    ASSERT_EQ(cursor(), expected);
                    ASSERT_EQ(sounds.ids(), expected != start ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
                }
            }
        }
    }
}

TEST_F(FixtureScreen, PageMovesAndTheirClampInModesSevenAndThirteen) {
    support::RoutineStub klass(fn::get_mode_category_class);
    support::RoutineStub category(fn::get_mode_category);
    support::RoutineStub scroll(us::frontend::shared::fn::scroll_screen_layers_3_4);
    support::RoutineStub layers(us::frontend::shared::fn::update_screen_layers_1_2);
    // Every input handler becomes the one for no input, so the frame run below cannot move the
    // list itself and any change of row comes from its clamp.
    for (uint32_t k = 0; k < 15; k++) {
        put_u32(s44::ram::fixture_handlers.addr + 4 * k, s44::fn::fixture_screen_no_input.addr.vram);
    }
    struct Case {
        uint8_t mode;
        uint32_t k, category;
        int16_t row;
        bool down;
        int16_t after_move;
        bool sound;
        int16_t after_frame;
    };
    // A move adds or subtracts k without a limit, and the next frame clamps the row. Row 13 with k
    // 2 goes to 15, silently because the limit is 14, and the frame brings it back to 14. Going
    // up, only a result below 0 is silent: 9 to 8 sounds although the limit is 6.
    const Case cases[] = {
        {7, 1, 0, 0, true, 1, true, 1},      {7, 2, 0, 13, true, 15, false, 14}, {7, 2, 2, 21, true, 23, false, 22},
        {7, 2, 2, 20, true, 22, true, 22},   {13, 1, 0, 5, true, 6, true, 6},   {13, 1, 0, 6, true, 7, false, 6},
        {13, 2, 0, 1, false, -1, false, 0},  {7, 1, 0, 1, false, 0, true, 0},   {13, 1, 3, 9, false, 8, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " k " << c.k << " row " << c.row
                                        << (c.down ? " down" : " up"));
        put_u8(ram::match_mode.addr, c.mode);
        klass.returns(c.k);
        category.returns(c.category);
        // The largest first row as the previous frame left it.
        put_u8(s44::ram::max_first_row.addr, c.category == 2 ? 22 : c.mode == 7 ? 14 : 6);
        put_u16(first_row, static_cast<uint16_t>(c.row));
        support::SoundRequestLog sounds(fn::request_sound);
        run(c.down ? s44::fn::fixture_screen_down : s44::fn::fixture_screen_up, 0u, 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(first_row)), c.after_move);
        EXPECT_EQ(sounds.ids(), c.sound ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
        // The clamp belongs to the frame and not to the move, so the row may lie outside its range
        // between the two calls.
        run(s44::fn::fixture_screen_frame, 0u, 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(first_row)), c.after_frame);
    }
}

TEST_F(FixtureScreen, RoundChangesStopAtTheEndsSilently) {
    put_u8(ram::match_mode.addr, 13);
    support::RoutineStub refill(fn::call_func_801F551C_on_130a6e);
    support::RoutineStub rounds(fn::get_mode_table_byte);
    rounds.returns(5);
    support::RoutineStub matches(fn::get_round_match_count);
    struct Case {
        const us::routine_id* routine;
        int16_t round, after;
    };
    // With five rounds the valid indexes are 0 to 4. In this mode the two toggle routines page as
    // well: home goes to the previous round, away to the next.
    const Case cases[] = {
        {&s44::fn::fixture_screen_prev_round, 0, 0},  {&s44::fn::fixture_screen_prev_round, 1, 0},
        {&s44::fn::fixture_screen_next_round, 4, 4},  {&s44::fn::fixture_screen_next_round, 3, 4},
        {&s44::fn::fixture_screen_toggle_home, 2, 1}, {&s44::fn::fixture_screen_toggle_away, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " from round " << c.round);
        put_u16(shown_round, static_cast<uint16_t>(c.round));
        // The stub lives through all cases, so its count keeps growing and only the difference
        // belongs to this one.
        const size_t before = refill.call_count();
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.routine, 0u, 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(shown_round)), c.after);
        const bool moved = c.after != c.round;
        EXPECT_EQ(sounds.ids(), moved ? std::vector<uint32_t>{257} : std::vector<uint32_t>{});
        EXPECT_EQ(refill.call_count() - before, moved ? 1u : 0u);
    }
    put_u8(ram::match_mode.addr, 8);
    put_u16(shown_round, 2);
    run(s44::fn::fixture_screen_prev_round, 0u, 0u);
    EXPECT_EQ(u16(shown_round), 2) << "mode 8 has no rounds to page";
}

TEST_F(FixtureScreen, ControlFlipsAndTheComputerFixtureFlag) {
    put_u8(ram::match_mode.addr, 8);
    // Fixture 1 of the round: entry 12 at home, entry 30 away.
    put_u8(slots + 2, 12);
    put_u8(slots + 3, 30);
    // The flips act on the fixture under the cursor, so cursor 1 selects slots 2 and 3.
    at(1);
    // The computer fixture flags are one byte per fixture from header + 0x1A on, apart from the
    // done bytes at 0x1E.
    const uint32_t cpu_flag = header + 0x1A + 1;
    struct Case {
        const us::routine_id* routine;
        uint8_t home, away, fixture_flag;
        uint8_t home_after, away_after, flag_after;
        uint32_t sound;
    };
    // Handing a side to a player clears the fixture flag, as that fixture is no longer between two
    // computer teams. The flag's own toggle can set it only when both sides are the computer's,
    // but can clear it even when one side is a player's. A sound of 0 means that none is expected.
    const Case cases[] = {
        {&s44::fn::fixture_screen_toggle_home, 1, 1, 1, 0, 1, 0, 258},
        {&s44::fn::fixture_screen_toggle_home, 0, 1, 0, 1, 1, 0, 258}, // to the computer: the flag stays
        {&s44::fn::fixture_screen_toggle_away, 1, 0, 1, 1, 1, 1, 258},
        {&s44::fn::fixture_screen_toggle_away, 1, 1, 1, 1, 0, 0, 258},
        {&s44::fn::toggle_cpu_fixture_flag, 1, 1, 1, 1, 1, 0, 727},
        {&s44::fn::toggle_cpu_fixture_flag, 1, 1, 0, 1, 1, 1, 727},
        {&s44::fn::toggle_cpu_fixture_flag, 0, 1, 0, 0, 1, 0, 0},
        {&s44::fn::toggle_cpu_fixture_flag, 1, 0, 1, 1, 0, 0, 727},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " home " << int(c.home) << " away " << int(c.away)
                                        << " flag " << int(c.fixture_flag));
        flag(12, c.home);
        flag(30, c.away);
        put_u8(cpu_flag, c.fixture_flag);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.routine, 0u, 0u);
        EXPECT_EQ(flag(12), c.home_after);
        EXPECT_EQ(flag(30), c.away_after);
        EXPECT_EQ(u8(cpu_flag), c.flag_after);
        EXPECT_EQ(sounds.ids(), c.sound != 0 ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    }
    // An entry id past the 100 team records is bad data.
    put_u8(slots + 2, 100);
    // Valid ids run from 0 to 99; 100 would address memory behind the last team record, so the
    // routine must stop and not flip a byte there.
    EXPECT_FATAL(run(s44::fn::fixture_screen_toggle_home, 0u, 0u), 1, "fixture_screen_toggle_home");
}

TEST_F(FixtureScreen, MatchSetUpForAFixture) {
    put_u8(header + 0x0A, 4);
    for (uint32_t i = 0; i < 4; i++) {
        // Ids 40 to 43 sit at indexes 0 to 3, so an id stored by mistake in place of an index
        // shows up in the result.
        put_u8(entries + entry_bytes * i + 3, static_cast<uint8_t>(40 + i));
    }
    // Fixture 1: entry id 43 (index 3) at home, 41 (index 1) away.
    put_u8(header + 0x09, 1);
    put_u8(slots + 2, 43);
    put_u8(slots + 3, 41);
    struct Case {
        uint8_t home, away;
        uint8_t side0, side1, shared, control;
    };
    // Sides hold entry indexes. Home normally takes side 0, but a lone player playing away is
    // moved there, so {1, 0} swaps 3, 1 into 1, 3. The shared byte is 0 only with two players, and
    // the control byte is 4 for two players, 0 for one and 8 for none.
    const Case cases[] = {{0, 0, 3, 1, 0, 4}, {1, 0, 1, 3, 1, 0}, {0, 1, 3, 1, 1, 0}, {1, 1, 3, 1, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "home cpu " << int(c.home) << " away cpu " << int(c.away));
        flag(43, c.home);
        flag(41, c.away);
        // Both selectors start at 1 so that the zeros expected below prove that the routine clears
        // them.
        put_u8(ram::special_team_selectors.addr, 1);
        put_u8(0x8013100C, 1);
        run(s44::fn::setup_match_for_fixture);
        EXPECT_EQ(u8(ram::side_participant_indexes.addr), c.side0);
        EXPECT_EQ(u8(0x80131012), c.side1);
        EXPECT_EQ(u8(ram::single_side_control.addr), c.shared);
        EXPECT_EQ(u8(ram::settings_block), c.control);
        EXPECT_EQ(u8(ram::special_team_selectors.addr), 0);
        EXPECT_EQ(u8(0x8013100C), 0);
    }
    // Fixtures with a player's team among the header's two.
    put_u8(slots + 0, 40);
    put_u8(slots + 1, 42);
    // Teams 41 and 43 are still the computer's from the last case above, so with these two flags
    // no fixture has a player. Giving 41 to a player then makes fixture 1 count.
    flag(40, 1);
    flag(42, 1);
    EXPECT_EQ(run<int32_t>(s44::fn::count_fixtures_with_player), 0);
    flag(41, 0);
    EXPECT_EQ(run<int32_t>(s44::fn::count_fixtures_with_player), 1);
}

TEST_F(FixtureScreen, ConfirmRefusesAPlayedFixtureOrSetsUpTheMatch) {
    // Every routine the confirm calls is replaced by a log entry, so the test checks which ones
    // run and in what order, not their effects.
    support::CallLog log;
    log.add_with_args(fn::begin_screen_exit, "exit", 1);
    log.add(fn::prepare_team_lineups, "line-ups");
    log.add(us::frontend::shared::fn::clear_match_player_marks, "marks");
    log.add(fn::clear_member_byte_3e_both, "byte 3e");
    log.add(s44::fn::setup_match_for_fixture, "fixture match");
    log.add(fn::prepare_competition_match, "competition match");
    log.add_with_args(us::frontend::shared::fn::set_team_bytes_b51, "b51", 2);
    log.add_with_args(us::frontend::shared::fn::set_team_bytes_b5b, "b58", 2);
    // Two different values, so that the logged arguments show which team's byte was passed first.
    put_u8(ram::team_records.addr, 21);
    put_u8(0x801A92B4, 33);
    put_u8(ram::match_mode.addr, 8);
    at(2);
    done(2, 1);
    {
        support::SoundRequestLog sounds(fn::request_sound);
        run(s44::fn::fixture_screen_confirm, 0u, 0u);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{337});
        // A played fixture is refused before anything else happens: only the refusal sound is
        // heard and no exit is begun.
        EXPECT_EQ(log.take(), std::vector<std::string>{});
    }
    done(2, 0);
    // Cleared so that the 2 expected later can only come from the confirm, which stores the cursor
    // there. The match set-up reads the chosen fixture from this byte, so it has to be written
    // before that call.
    put_u8(header + 0x09, 0);
    {
        support::SoundRequestLog sounds(fn::request_sound);
        run(s44::fn::fixture_screen_confirm, 0u, 0u);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
    }
    EXPECT_EQ(log.take(), (std::vector<std::string>{"exit(1)", "marks", "byte 3e", "fixture match", "competition match",
                                                    "b51(21,33)", "b58(21,33)"}));
    EXPECT_EQ(u8(header + 0x09), 2);
    // Mode 7 takes the shorter path: the line-ups are prepared, and the marks, the fixture match
    // and the competition match are left out.
    put_u8(ram::match_mode.addr, 7);
    at(0);
    done(0, 0);
    run(s44::fn::fixture_screen_confirm, 0u, 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"exit(1)", "line-ups", "b51(21,33)", "b58(21,33)"}));
}

TEST_F(FixtureScreen, SetUpListsTheRoundAndRefusesABadEntryCount) {
    support::CallLog log;
    log.add_with_args(fn::build_round_pairings, "pairs", 1);
    // Logged although mode 8 should not call it: its absence from the expected list shows that
    // mode 8 builds the round's pairings instead.
    log.add_with_args(fn::call_func_801F551C_on_130a6e, "round fixtures", 1);
    log.add(s44::fn::choose_first_fixture, "first fixture");
    log.add_with_args(fn::set_next_step, "next", 1);
    // These calls are stubbed to keep them from running, and their order is not checked; the empty
    // name lets the loop below drop them.
    for (const recomp::fn_addr quiet : {fn::reset_side0_setup, fn::reset_front_end_screen, fn::set_front_end_flag_08,
                                        fn::clear_byte_8013087f_if_equal, fn::set_input_repeat}) {
        log.add(quiet, "");
    }
    support::RoutineStub matches(fn::get_round_match_count);
    put_u8(header + 0x01, 3);
    // Six entries make three fixtures, which the screen stores as 1.
    put_u8(header + 0x0A, 6);
    put_u8(ram::match_mode.addr, 8);
    log.take();
    run(s44::fn::setup_fixture_screen);
    std::vector<std::string> calls;
    for (const std::string& c : log.take()) {
        if (!c.empty()) {
            calls.push_back(c);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"pairs(3)", "first fixture",
                                               "next(" + std::to_string(int32_t(s44::fn::wait_fixture_display_lists.addr.vram)) + ")"}));
    EXPECT_EQ(u8(s44::ram::fixture_count_class.addr), 1);
    EXPECT_EQ(u16(shown_round), 3);
    EXPECT_EQ(u32(s44::ram::fixture_list_ptr.addr), slots);
    EXPECT_EQ(u8(s44::ram::last_page_shown.addr), 0xFF);
    EXPECT_EQ(u16(us::game_state_addr + 0x1C), 1);
    // The header still holds six entries, yet the class becomes 0, so in mode 13 it does not
    // follow from the entry count.
    put_u8(ram::match_mode.addr, 13);
    run(s44::fn::setup_fixture_screen);
    EXPECT_EQ(u8(s44::ram::fixture_count_class.addr), 0);
    put_u8(ram::match_mode.addr, 8);
    // An odd count cannot be split into fixtures. Mode 8 is set again first, because there the
    // count decides the number of fixtures.
    put_u8(header + 0x0A, 5);
    EXPECT_FATAL(run(s44::fn::setup_fixture_screen), 1, "setup_fixture_screen (0x802A6780): the competition holds 5 entries");
}

} // namespace
