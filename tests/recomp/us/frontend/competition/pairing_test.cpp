// Round pairing: double round robins written as circle-method fixture tables give every pair
// twice, once each way; the second half's rows; group and bracket rows with byes; and the
// exchange walk that moves the users' pairs first.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "competition_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

constexpr uint32_t dest = us::ram::round_pairs;

// The pair table's helpers.
class PairTableTest : public CompetitionTest {
protected:
    // A pair is two consecutive bytes, first team then second; the fixture tables and the output
    // share this layout.
    void put_pairs(uint32_t addr, const Pairs& p) {
        for (uint32_t k = 0; k < p.size(); k++) {
            put_u8(addr + 2 * k, p[k].first);
            put_u8(addr + 2 * k + 1, p[k].second);
        }
    }
    Pairs pairs(size_t n, uint32_t at = dest) const {
        Pairs p;
        for (uint32_t k = 0; k < n; k++) {
            p.emplace_back(u8(at + 2 * k), u8(at + 2 * k + 1));
        }
        return p;
    }
};

// The routine that moves user pairs is replaced by a stub, so the rows come out in table order and
// only its calls are counted.
class Pairing : public PairTableTest {
protected:
    Pairing() { move_.returns(0); }

    // Row r of a circle-method round robin of n teams: team n-1 fixed, the others rotating.
    static Pairs circle_row(uint32_t n, uint32_t r) {
        Pairs row;
        // Only the n - 1 rotating teams take part in the modulo arithmetic.
        const uint32_t m = n - 1;
        // The fixed team changes position with the parity of the row, so it is not listed first or
        // second all the time.
        row.push_back(r % 2 ? std::make_pair(uint8_t(m), uint8_t(r)) : std::make_pair(uint8_t(r), uint8_t(m)));
        for (uint32_t k = 1; k < n / 2; k++) {
            // For 16 teams row 0 is 0-15, 1-14, 2-13 and so on to 7-8, and row 1 starts 15-1, 2-0,
            // 3-14. Adding m before subtracting k keeps the unsigned value from going below zero.
            row.emplace_back(uint8_t((r + k) % m), uint8_t((r + m - k) % m));
        }
        return row;
    }
    static Pairs swapped(Pairs p) {
        for (auto& x : p) {
            std::swap(x.first, x.second);
        }
        return p;
    }

    support::RoutineStub move_{fn::move_user_pairs_first};
};

// Writes all 30 or 62 rounds and counts ordered pairs, so a return match must come with its teams
// exchanged. The pairing flag is 0 throughout, yet the user pairs are moved once per round in the
// leagues.
TEST_F(Pairing, LeaguesPlayEveryPairTwiceOnceEachWay) {
    for (const uint32_t n : {16u, 32u}) {
        SCOPED_TRACE(n);
        category = n == 16 ? 0 : 1;
        const uint32_t table = n == 16 ? ram::fixtures_league_16 : ram::fixtures_league_32;
        for (uint32_t r = 0; r < n - 1; r++) {
            put_pairs(table + n * r, circle_row(n, r));
        }
        std::map<std::pair<uint8_t, uint8_t>, int> met;
        const size_t moves = move_.call_count();
        for (uint32_t r = 0; r < 2 * (n - 1); r++) {
            // 48 bytes is room for 24 pairs. A league round fills 16 or 32 of them, and the byte
            // after its last pair must keep the filler.
            fill_rdram(dest, 0xEE, 48);
            run(fn::write_round_pairs, dest, r, 0u);
            for (const auto& p : pairs(n / 2)) {
                met[p] += 1;
            }
            EXPECT_EQ(u8(dest + n), 0xEE) << "round " << r << " writes its pairs only";
        }
        // 30 rounds of 8 pairs make 240 = 16 * 15, and 62 rounds of 16 make 992 = 32 * 31. The
        // size together with counts of one rules out both gaps and repeats.
        EXPECT_EQ(met.size(), n * (n - 1)) << "each ordered pair once";
        for (const auto& [p, times] : met) {
            EXPECT_EQ(times, 1) << int(p.first) << "-" << int(p.second);
            EXPECT_NE(p.first, p.second);
        }
        EXPECT_EQ(move_.call_count() - moves, 2 * (n - 1));
        EXPECT_EQ(move_.calls().back().arg(0), dest);
        // Past the last round nothing is written.
        fill_rdram(dest, 0xEE, 48);
        run(fn::write_round_pairs, dest, 2 * (n - 1), 0u);
        EXPECT_EQ(bytes(dest, 48), std::vector<uint8_t>(48, 0xEE));
    }
}

// With 16 teams the second half starts six rows in and wraps: round r uses row (r - 15 + 6) % 15,
// so round 23 uses row 14 and round 24 row 0. With 32 teams there is no such shift, and round 31
// exchanges row 0.
TEST_F(Pairing, SecondHalfRowsAreShiftedAndExchanged) {
    category = 0;
    for (uint32_t r = 0; r < 15; r++) {
        put_pairs(ram::fixtures_league_16 + 16 * r, circle_row(16, r));
    }
    const struct {
        uint32_t round, row;
        bool exchanged;
    } cases[] = {{0, 0, false}, {14, 14, false}, {15, 6, true}, {23, 14, true}, {24, 0, true}, {29, 5, true}};
    for (const auto& c : cases) {
        run(fn::write_round_pairs, dest, c.round, 0u);
        EXPECT_EQ(pairs(8), c.exchanged ? swapped(circle_row(16, c.row)) : circle_row(16, c.row)) << "round " << c.round;
    }
    category = 1;
    for (uint32_t r = 0; r < 31; r++) {
        put_pairs(ram::fixtures_league_32 + 32 * r, circle_row(32, r));
    }
    run(fn::write_round_pairs, dest, 31u, 0u);
    EXPECT_EQ(pairs(16), swapped(circle_row(32, 0)));
}

// A four-byte row gives positions within a group and is reused for all groups, with 4 * d added
// for group d. Category 2 uses the sum as the team number; category 3 looks it up in the bracket
// slots.
TEST_F(Pairing, GroupRowsPairPositionsWithinEachGroup) {
    for (uint32_t s = 0; s < 64; s++) {
        // Falling values keep team and slot numbers apart: in category 3, group 1 position 1 is
        // slot 5 and must come out as 0x9B.
        put_u8(ram::bracket_slots.addr + s, static_cast<uint8_t>(0xA0 - s));
    }
    // The length is given explicitly because the row begins with a zero byte, which would
    // otherwise end the string.
    put_bytes(ram::fixtures_groups + 4 * 2, std::string("\x00\x03\x02\x01", 4));
    put_bytes(ram::fixtures_slot_groups + 4 * 1, std::string("\x01\x00\x03\x02", 4));
    const struct {
        // Category 3 has 8 groups in mode 7 but 4 in mode 13. Unlike in the leagues, the flag
        // decides here whether user pairs are moved.
        int32_t category;
        uint8_t mode, round, flag;
        uint32_t groups;
        bool moved;
    } cases[] = {{2, 7, 2, 1, 12, true}, {2, 7, 2, 0, 12, false}, {3, 7, 1, 1, 8, true}, {3, 13, 1, 0, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category * 100 + c.mode);
        category = c.category;
        match_mode(c.mode);
        fill_rdram(dest, 0xEE, 48);
        const size_t moves = move_.call_count();
        run(fn::write_round_pairs, dest, uint32_t{c.round}, uint32_t{c.flag});
        Pairs want;
        for (uint32_t d = 0; d < c.groups; d++) {
            const auto at = [&](uint32_t p) {
                return c.category == 2 ? uint8_t(4 * d + p) : uint8_t(0xA0 - (4 * d + p));
            };
            if (c.category == 2) {
                want.emplace_back(at(0), at(3));
                want.emplace_back(at(2), at(1));
            } else {
                want.emplace_back(at(1), at(0));
                want.emplace_back(at(3), at(2));
            }
        }
        EXPECT_EQ(pairs(c.groups * 2), want);
        // Twelve groups fill all 48 bytes, leaving no filler byte to check.
        if (4 * c.groups < 48) {
            EXPECT_EQ(u8(dest + 4 * c.groups), 0xEE);
        }
        EXPECT_EQ(move_.call_count() - moves, c.moved ? 1u : 0u);
    }
}

TEST_F(Pairing, BracketRowsTurnSlotsIntoTeamsAndNegativeEntriesIntoByes) {
    for (uint32_t s = 0; s < 64; s++) {
        put_u8(ram::bracket_slots.addr + s, static_cast<uint8_t>(s + 1));
    }
    // 0x83 and 0xFF are negative as signed bytes. One such entry makes a bye of the whole pair, so
    // slot 2 beside 0x83 yields {0xFF, 0xFF} rather than team 3 with a bye.
    const std::string row("\x00\x01\x02\x83\x04\x05\xFF\x06\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16);
    put_bytes(ram::fixtures_knockout_8 + 32 * 3, row);
    put_bytes(ram::fixtures_knockout_mode13 + 32 * 3, row);
    put_bytes(ram::fixtures_knockout_4 + 8 * 3, row.substr(0, 8));
    const Pairs all = {{1, 2}, {0xFF, 0xFF}, {5, 6}, {0xFF, 0xFF}, {9, 10}, {11, 12}, {13, 14}, {15, 16}};
    const struct {
        int32_t category;
        uint8_t mode;
        uint32_t n;
    } cases[] = {{4, 7, 8}, {6, 13, 4}, {7, 10, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        category = c.category;
        match_mode(c.mode);
        fill_rdram(dest, 0xEE, 48);
        run(fn::write_round_pairs, dest, 3u, 1u);
        EXPECT_EQ(pairs(c.n), Pairs(all.begin(), all.begin() + c.n));
        EXPECT_EQ(u8(dest + 2 * c.n), 0xEE);
    }
    // These categories have no pairs to write, so the table must stay untouched.
    for (const int32_t c : {5, 8, 9}) {
        category = c;
        fill_rdram(dest, 0xEE, 48);
        run(fn::write_round_pairs, dest, 3u, 1u);
        EXPECT_EQ(bytes(dest, 48), std::vector<uint8_t>(48, 0xEE)) << "category " << c;
    }
    category = 4;
    match_mode(7);
    // There are 64 slots, so 63 is the highest valid entry and 64 must end the routine.
    put_u8(ram::fixtures_knockout_8 + 32 * 3, 64);
    EXPECT_FATAL(run(fn::write_round_pairs, dest, 3u, 1u), 1, "write_round_pairs");
}

// Runs the real exchange routine with its two helpers replaced: tests choose the user teams
// through users and the number of pairs through n. Both are read at call time, so they can change
// between runs.
class MoveUserPairs : public PairTableTest {
protected:
    MoveUserPairs() {
        compare_.does([this](uint8_t*, recomp_context* c) {
            const bool a = users.count(static_cast<uint8_t>(c->r4)) != 0;
            const bool b = users.count(static_cast<uint8_t>(c->r5)) != 0;
            // Bit 0 reports the first team and bit 4 the second, so the result is nonzero if
            // either belongs to a user.
            c->r2 = (a ? 1u : 0u) | (b ? 0x10u : 0u);
        });
        count_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(n); });
    }
    std::set<uint8_t> users;
    int32_t n = 0;

private:
    support::RoutineStub compare_{fn::compare_1240_record_lookups};
    support::RoutineStub count_{fn::get_round_match_count};
};

// The reference: pair k exchanged with pair m whenever pair k has a user team.
Pairs exchange_walk(Pairs p, const std::set<uint8_t>& users, uint32_t& m) {
    m = 0;
    for (auto& x : p) {
        if (users.count(x.first) || users.count(x.second)) {
            // Entries from m up to the current one hold no user team, so what moves back is a pair
            // already passed, or the pair itself when m has kept up. User pairs keep their order
            // but the others may not: {1, 2}, {9, 3}, {4, 5}, {6, 10} with users 9 and 10 ends
            // with {1, 2} last.
            std::swap(x, p[m++]);
        }
    }
    return p;
}

TEST_F(MoveUserPairs, UserPairsComeFirstByTheExchangeWalk) {
    const struct {
        const char* name;
        Pairs pairs;
        std::set<uint8_t> users;
        Pairs want;
    } cases[] = {
        {"N1, N2, U1 -> U1, N2, N1", {{1, 2}, {3, 4}, {5, 6}}, {6}, {{5, 6}, {3, 4}, {1, 2}}},
        {"two users meeting count once", {{1, 2}, {7, 8}, {3, 4}}, {7, 8}, {{7, 8}, {1, 2}, {3, 4}}},
        {"users keep their order", {{1, 2}, {9, 3}, {4, 5}, {6, 10}}, {9, 10}, {{9, 3}, {6, 10}, {4, 5}, {1, 2}}},
        {"no users", {{1, 2}, {3, 4}}, {}, {{1, 2}, {3, 4}}},
        {"byes", {{0xFF, 0xFF}, {3, 0xFF}}, {3}, {{3, 0xFF}, {0xFF, 0xFF}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rdram(dest, 0xEE, 48);
        put_pairs(dest, c.pairs);
        users = c.users;
        n = static_cast<int32_t>(c.pairs.size());
        uint32_t m = 0;
        // The reference walk is first held against the hand-written order, since the full table
        // below relies on it alone.
        EXPECT_EQ(exchange_walk(c.pairs, c.users, m), c.want);
        EXPECT_EQ(run<uint32_t>(fn::move_user_pairs_first, dest), m);
        EXPECT_EQ(pairs(c.pairs.size()), c.want);
        EXPECT_EQ(u8(dest + 2 * c.pairs.size()), 0xEE);
    }
    // A full table of 24 pairs against the model, and one pair too many.
    Pairs full;
    for (uint32_t k = 0; k < 24; k++) {
        full.emplace_back(uint8_t(2 * k), uint8_t(2 * k + 1));
    }
    // These teams sit in pairs 2, 4, 6, 15 and 23, so five pairs move and the very last entry is
    // among them.
    users = {5, 8, 30, 47, 12};
    n = 24;
    put_pairs(dest, full);
    uint32_t m = 0;
    const Pairs want = exchange_walk(full, users, m);
    EXPECT_EQ(run<uint32_t>(fn::move_user_pairs_first, dest), m);
    EXPECT_EQ(pairs(24), want);
    // 25 pairs would need 50 bytes, past the table's 24, so the count itself must end the routine.
    n = 25;
    EXPECT_FATAL(run(fn::move_user_pairs_first, dest), 1, "move_user_pairs_first");
}

} // namespace
