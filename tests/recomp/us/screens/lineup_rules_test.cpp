// The team set-up screen's line-up rules: the exchange check against a reference written here from
// the rules (every pair of rows, before and in a match, with and without substitutions left, over
// random player flags), and the exchange with its role rows, player bits and the substitutions
// recomputed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s36 = us::screens::s36;

// Runs the row check and the row exchange over game memory and compares the outcome with rules and
// tables written here. The player queries are stubs that answer from the Players value p, so a
// test fills p, calls put_bench() and writes the match state and the substitutions left before
// run(). LineupRules holds that set-up and the reference, and RowSwap adds stubs that log the
// setter calls in order.
constexpr uint32_t side_byte = us::frontend::ram::current_side.addr, in_progress = us::ram::match_in_progress.addr;
constexpr uint32_t lineup = us::ram::lineups.addr, team0 = us::ram::team_records.addr;

// Flags by row number. There are 24 entries for 22 line-up rows because the sweep also asks about
// rows 22 and 23, and the stubs and the reference index these arrays with them.
struct Players {
    std::array<bool, 24> mark{}, unavailable{}, tired{}, sent_on{}, bench{};
};

class LineupRules : public us_test::GameTest {
protected:
    LineupRules() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(36));
        // Answers by row (r5) and attribute number (r6); attribute 5 must read 3 for a tired
        // player and 2 otherwise. p is read at the time of the call, so a change to p needs no new
        // stub.
        attributes_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(static_cast<uint32_t>(c->r4), 0u) << "the current side";
            const uint32_t row = static_cast<uint32_t>(c->r5);
            const uint32_t n = static_cast<uint32_t>(c->r6);
            c->r2 = n == 11  ? p.unavailable[row]
                    : n == 5 ? (p.tired[row] ? 3 : 2)
                    : n == 7 ? (p.sent_on[row] ? 1 : 0)
                             : 0;
        });
        marks_.does([this](uint8_t*, recomp_context* c) { c->r2 = p.mark[static_cast<uint32_t>(c->r5)] ? 1 : 0; });
        put_u8(side_byte, 0);
        // Row r holds player r; the kick-off bench lists the rows marked `bench`.
        for (uint32_t r = 0; r < 22; r++) {
            put_u8(lineup + r, static_cast<uint8_t>(r));
        }
    }
    // Writes the flagged rows in ascending order into slots 11 to 21 of the list at +0x9DC. No
    // more than eleven flags fit, and reference() reads p.bench itself, so keep within that and
    // call this again after changing p.bench.
    void put_bench() {
        uint32_t k = 11;
        for (uint32_t r = 0; r < 22 && k < 22; r++) {
            if (p.bench[r]) {
                put_u8(team0 + 0x9DC + k++, static_cast<uint8_t>(r));
            }
        }
        // 0xEE matches no player number used here (0 to 21, or 40 to 61), and filling the unused
        // slots removes entries left by an earlier case.
        while (k < 22) {
            put_u8(team0 + 0x9DC + k++, 0xEE);
        }
    }
    bool fit(uint32_t r) const { return !p.unavailable[r] && !p.tired[r]; }
    bool can_come_on(uint32_t r) const { return fit(r) && !p.sent_on[r]; }
    // 1 is starter then substitute, 4 the same pair the other way round, 3 two substitutes and 0
    // the rest: rows 3 and 14 give 1, 14 and 3 give 4. A pair with row 22 or 23 is also 0, so it
    // is ruled like two starters.
    static int row_class(int a, int b) {
        const auto starter = [](int x) { return x >= 0 && x <= 10; };
        const auto sub = [](int x) { return x >= 11 && x <= 21; };
        return starter(a) && sub(b) ? 1 : sub(a) && starter(b) ? 4 : sub(a) && sub(b) ? 3 : 0;
    }
    // The rules as the screen states them.
    bool reference(int a, int b, uint8_t match, int subs) const {
        if (a == b) {
            return false;
        }
        const int c = row_class(a, b);
        if (match == 0) {
            // Row 0 has its own rule before a match: the other player must be unmarked and fit,
            // while the flags of the player leaving row 0 are not looked at.
            if (a == 0 || b == 0) {
                const int x = a == 0 ? b : a;
                return !p.mark[x] && fit(x);
            }
            return c == 0 || c == 3 || ((c == 1 || c == 4) && fit(a) && fit(b));
        }
        if (match != 1) {
            return false;
        }
        // This stands before the row 0 rule, so it limits row 0 too: with no substitutions left,
        // rows 0 and 14 fail unless bench[0] is set.
        if ((c == 1 || c == 4) && subs <= 0 && !p.bench[c == 1 ? a : b]) {
            return false;
        }
        if (a == 0 || b == 0) {
            const int x = a == 0 ? b : a;
            // An unavailable player on row 0 can be replaced from rows 1 to 10 and no others: row
            // 5 goes on to the next test, row 14 fails here.
            if (p.unavailable[0] && x > 10) {
                return false;
            }
            return !p.mark[x] && can_come_on(x);
        }
        if (c == 0 || c == 3) {
            return true;
        }
        // The two players face different tests. The starter's tiredness is not looked at, so a
        // tired starter can go off, but a tired substitute cannot come on.
        if (c == 1 || c == 4) {
            const int sub = c == 1 ? b : a, starter = c == 1 ? a : b;
            return can_come_on(sub) && !p.unavailable[starter] && !p.mark[starter];
        }
        return false;
    }

    Players p;
    support::RoutineStub attributes_{fn::get_lineup_player_attribute};
    support::RoutineStub marks_{fn::test_player_attr7_bit_4};
};

// 24 rounds of flags, three match states, two substitution counts and 576 pairs make 82,944 runs.
// The seed is fixed, so a failure comes back with the same flags.
TEST_F(LineupRules, TheExchangeCheckFollowsTheRulesForEveryPairOfRows) {
    std::mt19937 gen(133);
    for (int round = 0; round < 24; round++) {
        for (uint32_t r = 0; r < 24; r++) {
            p.mark[r] = gen() % 5 == 0;
            p.unavailable[r] = gen() % 5 == 0;
            p.tired[r] = gen() % 6 == 0;
            p.sent_on[r] = gen() % 4 == 0;
            p.bench[r] = r < 22 && gen() % 3 == 0;
        }
        put_bench();
        for (const uint8_t match : {0, 1, 2}) {
            for (const int8_t subs : {0, 3}) {
                put_u8(in_progress, match);
                put_u8(s36::ram::subs_left.addr, static_cast<uint8_t>(subs));
                for (int a = 0; a < 24; a++) {
                    for (int b = 0; b < 24; b++) {
                        ASSERT_EQ(run(s36::fn::check_row_swap, a, b) == 1, reference(a, b, match, subs))
                            << "round " << round << " match " << int{match} << " subs " << int{subs} << " rows " << a
                            << ", " << b;
                    }
                }
            }
        }
    }
}

class RowSwap : public LineupRules {
protected:
    RowSwap() {
        for (auto* s : {&set_mark_, &clear_mark_}) {
            s->does([this, s](uint8_t*, recomp_context* c) {
                calls.push_back(std::string(s == &set_mark_ ? "mark " : "unmark ") + std::to_string(c->r5));
            });
        }
        // The mark pair of routines takes the row in r5, while this pair takes it in r4.
        for (auto* s : {&set_off_, &clear_off_}) {
            s->does([this, s](uint8_t*, recomp_context* c) {
                calls.push_back(std::string(s == &set_off_ ? "off " : "on ") + std::to_string(c->r4));
            });
        }
        timing_.does([this](uint8_t*, recomp_context*) { calls.push_back("time"); });
        put_u32(us::ram::setup_team_record.addr, team0);
        put_bytes(s36::ram::role_rows.addr, std::string("\x01\x03\x0C\x05", 4));
        put_u8(s36::ram::extra_role_row.addr, 3);
        // 1 differs from both the 3 put in subs_left and the 2 that a countdown would leave.
        subs_.returns(1);
    }
    std::vector<std::string> calls;
    support::RoutineStub set_mark_{fn::set_player_flag61_bit2};
    support::RoutineStub clear_mark_{fn::clear_player_flag61_bit2};
    support::RoutineStub set_off_{fn::set_player_flag61_bit1};
    support::RoutineStub clear_off_{fn::clear_player_flag61_bit1};
    support::RoutineStub timing_{fn::record_substitution_time};
    support::RoutineStub subs_{fn::clamp_team_value_by_attr7_current_side};
};

TEST_F(RowSwap, TheExchangeMovesRolesBitsAndRowsByClassAndMatchState) {
    struct Case {
        uint8_t match, a, b;
        // Both flags are for row 3, whichever side of the pair it is on.
        bool marked_a, bench_a;
        std::vector<std::string> calls;
        std::string roles;
        uint8_t extra, subs;
    };
    // In a match a starter on the bench list is not set off: with bench_a, rows 3 and 14 log the
    // time and "on 14" alone.
    const Case cases[] = {
        // Two starters: their roles go with them; no player bits change.
        {0, 3, 5, true, false, {}, "\x01\x05\x0C\x03", 5, 3},
        {1, 3, 5, true, false, {}, "\x01\x05\x0C\x03", 5, 1},
        // Starter 3 off, substitute 14 on: the roles stay on row 3.
        {0, 3, 14, true, false, {"unmark 3", "mark 14"}, "\x01\x03\x0C\x05", 3, 3},
        {0, 3, 14, false, false, {}, "\x01\x03\x0C\x05", 3, 3},
        {1, 3, 14, true, false, {"time", "unmark 3", "mark 14", "off 3", "on 14"}, "\x01\x03\x0C\x05", 3, 1},
        {1, 3, 14, false, true, {"time", "on 14"}, "\x01\x03\x0C\x05", 3, 1},
        // The same pair named the other way round.
        {1, 14, 3, false, false, {"time", "off 3", "on 14"}, "\x01\x03\x0C\x05", 3, 1},
        {0, 14, 3, true, false, {"unmark 3", "mark 14"}, "\x01\x03\x0C\x05", 3, 3},
        // Two substitutes.
        {1, 12, 15, true, false, {}, "\x01\x03\x0C\x05", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("match " + std::to_string(c.match) + " rows " + std::to_string(c.a) + ", " + std::to_string(c.b));
        calls.clear();
        p = Players{};
        p.mark[3] = c.marked_a;
        p.bench[3] = c.bench_a;
        put_bench();
        for (uint32_t r = 0; r < 22; r++) {
            // Players 40 to 61 keep player numbers apart from row numbers: after rows 3 and 14
            // change places, row 3 reads 54 and row 14 reads 43.
            put_u8(lineup + r, static_cast<uint8_t>(40 + r));
        }
        if (c.bench_a) {
            // The list names players, not rows, so the row number from put_bench() is replaced by
            // 43, the player on row 3.
            put_u8(team0 + 0x9DC + 11, 43);
        }
        put_bytes(s36::ram::role_rows.addr, std::string("\x01\x03\x0C\x05", 4));
        put_u8(s36::ram::extra_role_row.addr, 3);
        put_u8(s36::ram::subs_left.addr, 3);
        // A marker value: it must survive unless roles move, in which case the extra role's row
        // replaces it.
        put_u8(team0 + 0xE48, 0x77);
        put_u8(in_progress, c.match);
        put_u8(s36::ram::list_cursor.addr, c.a);
        put_u8(s36::ram::pick_cursor.addr, c.b);
        run(s36::fn::perform_row_swap, 0, 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(u8(lineup + c.a), 40 + c.b);
        EXPECT_EQ(u8(lineup + c.b), 40 + c.a);
        EXPECT_EQ(bytes(s36::ram::role_rows.addr, 4), std::vector<uint8_t>(c.roles.begin(), c.roles.end()));
        EXPECT_EQ(u8(s36::ram::extra_role_row.addr), c.extra);
        EXPECT_EQ(u8(s36::ram::subs_left.addr), c.subs) << "recomputed from the players in a match, not counted down";
        EXPECT_EQ(u8(team0 + 0xE48), row_class(c.a, c.b) == 0 ? c.extra : 0x77)
            << "the extra role's row is saved at once when roles move";
    }
}

} // namespace
