// The draws over 2,000 fixed seeds against a model that uses the engine generator's formula:
// ids only from their pots in the table's counts, none twice, the user team present and, after a
// group draw, first in its group; the pots stay shuffled for the next draw; and, over the seeds,
// each pot entry is taken in proportion to its share and each league team lands on each record
// index about equally often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using us_test::GeneratorModel;
using Pot = us::frontend::ram::pot_table;
using Ids = std::vector<uint16_t>;

// The fairness checks also use this as the total, so a pot entry's expected count is its share of
// 2,000.
constexpr uint32_t seeds = 2000;
// It has to lie outside both the pots' ids and the preset list's 0x40 to 0x5F, because both league
// tests rely on the user's team being absent.
constexpr uint8_t absent_user = 0x70;
// A group draw's user team in no pot and no list.
constexpr uint8_t nowhere = 0x85;

// The fixed seeds, spread over the state word.
uint32_t seed_of(uint32_t s) {
    // An odd multiplier, an added constant and a right shift XORed in can each be undone modulo
    // 2^32, so different values of s give different state words and none of the 2,000 draws
    // repeats another.
    uint32_t x = s * 0x9E3779B9u + 0x7F4A7C15u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}

// Pearson's statistic against equal expectations, bounded loosely: a fair draw stays far below.
void expect_even(const std::vector<double>& observed, double expected, const std::string& what) {
    // Each cell adds its squared distance from the expectation divided by the expectation, so
    // callers must pass an expectation above zero.
    double chi = 0;
    for (double o : observed) {
        chi += (o - expected) * (o - expected) / expected;
    }
    // A fair statistic has mean df and variance 2 df. The bound is therefore six standard
    // deviations above the mean, with 10 added for small tables. With 256 cells df is 255 and the
    // bound is about 400.
    const double df = static_cast<double>(observed.size() - 1);
    EXPECT_LT(chi, df + 6 * std::sqrt(2 * df) + 10) << what;
}

class Draws : public CompetitionTest {
protected:
    // The time seeding is stubbed to do nothing, so the state word that seed() writes is still
    // there when the routine starts drawing. Without this no run could be matched to the model.
    Draws() {
        seed_.does([](uint8_t*, recomp_context*) {});
        put_u8(ram::category_settings + 2, 4); // four teams per group in category 2
    }

    Ids read(const Pot& p) const {
        Ids v(p.entries);
        for (uint32_t k = 0; k < p.entries; k++) {
            v[k] = u16(p.addr + 2 * k);
        }
        return v;
    }
    void write(const Pot& p, const Ids& v) {
        // The assertion leaves only this method, so on a wrong length the pot keeps its old
        // contents and the test is marked as failed.
        ASSERT_EQ(v.size(), p.entries);
        for (uint32_t k = 0; k < p.entries; k++) {
            put_u16(p.addr + 2 * k, v[k]);
        }
    }
    // Fills a pot with consecutive ids from `next` on (the high byte set, as only the low byte
    // is a team id).
    void fill(const Pot& p, uint16_t& next) {
        Ids v;
        for (uint32_t k = 0; k < p.entries; k++) {
            // The counter belongs to the caller and runs on from pot to pot, which gives each pot
            // its own range of ids. With next at 5 the entry is 0x0105, team 5. The low bytes stay
            // unique only while the counter is below 0x100.
            v.push_back(static_cast<uint16_t>(0x0100 | next++));
        }
        write(p, v);
    }
    void user(uint8_t id) { put_u8(side0, id); }
    std::vector<uint8_t> ids(uint32_t n) const {
        std::vector<uint8_t> out;
        for (uint32_t t = 0; t < n; t++) {
            out.push_back(team_id(t));
        }
        return out;
    }
    // Each run moves the word on, so it has to be written again before every draw that is compared
    // with the model.
    void seed(uint32_t s) { put_u32(ram::random_state_word.addr, s); }

private:
    support::RoutineStub seed_{fn::seed_random_from_time};
};

// ---- the leagues ----

struct LeagueModel {
    // The block's 32-byte team list after the pots and the user's team have been written into it.
    std::vector<uint8_t> list;
    // The expected id for each of the 48 records, with 0xFF where no team is placed.
    std::vector<uint8_t> teams;
};

class LeagueDraws : public Draws {
protected:
    // Ids count up from 1 through the pots in table order. The draw test relies on this when it
    // works out each pot's first id again.
    LeagueDraws() {
        uint16_t next = 1;
        for (const auto& pot : ram::league_pots) {
            fill(pot.pot, next);
        }
    }

    // Predicts one draw from the pots and the team list as they stand in memory, so it must run
    // before the routine, which leaves the pots in a new order. The generator is used in a fixed
    // order: first the record order, then each pot in turn.
    LeagueModel model(uint32_t s, int32_t c, uint8_t user_id, bool preset) {
        GeneratorModel g(s);
        const uint32_t n = c == 0 ? 16 : 32;
        std::vector<uint16_t> order(n);
        for (uint32_t i = 0; i < n; i++) {
            order[i] = static_cast<uint16_t>(i);
        }
        // This comes before any pot is shuffled and uses n - 1 fractions, 15 for 16 teams. Moving
        // it would shift every later draw.
        g.shuffle(order);
        LeagueModel m;
        // Starting from the list in memory covers the preset case, where these bytes are placed as
        // they are.
        for (uint32_t i = 0; i < 32; i++) {
            m.list.push_back(u8(header(0x25 + i)));
        }
        if (!preset) {
            uint32_t place = 0;
            for (const auto& pot : ram::league_pots) {
                Ids v = read(pot.pot);
                // A pot is shuffled even if none of its teams are taken, because the shuffle still
                // moves the generator on.
                g.shuffle(v);
                pots_after.push_back(v);
                for (uint32_t k = 0; k < (c == 0 ? pot.taken_16 : pot.taken_32); k++) {
                    m.list[place++] = static_cast<uint8_t>(v[k]);
                }
            }
            // A user's team that was not drawn replaces the last team taken, at index 15 or 31. It
            // uses no random number.
            if (std::find(m.list.begin(), m.list.begin() + n, user_id) == m.list.begin() + n) {
                m.list[n - 1] = user_id;
            }
        }
        // Team i goes to record order[i]: if order[0] is 5, the first team of the list lands in
        // record 5. Records from n on keep 0xFF.
        m.teams.assign(48, 0xFF);
        for (uint32_t i = 0; i < n; i++) {
            m.teams[order[i]] = m.list[i];
        }
        return m;
    }
    // The pots as the last modelled draw left them, in table order. The model only appends, so the
    // caller clears this before each call.
    std::vector<Ids> pots_after;

    void draw(uint32_t s, int32_t c) {
        category = c;
        put_u8(header(0x0A), c == 0 ? 16 : 32);
        // Overwriting all 48 records of 434 bytes keeps ids from the previous draw from passing as
        // results of this one.
        fill_rdram(team(0), 0xEE, 48 * 434);
        seed(s);
        run(fn::draw_competition_teams);
    }
};

TEST_F(LeagueDraws, MatchTheModelOverTwoThousandSeedsAndDrawFairly) {
    for (const int32_t c : {0, 1}) {
        SCOPED_TRACE("category " + std::to_string(c));
        const uint32_t n = c == 0 ? 16 : 32;
        std::vector<std::vector<double>> taken(std::size(ram::league_pots));
        for (uint32_t p = 0; p < taken.size(); p++) {
            taken[p].assign(ram::league_pots[p].pot.entries, 0);
        }
        for (uint32_t s = 0; s < seeds; s++) {
            // Every third draw the user's team is in no pot.
            const uint8_t user_id = s % 3 == 0 ? absent_user : static_cast<uint8_t>(1 + s % 100);
            user(user_id);
            pots_after.clear();
            // The model reads the pots before the routine shuffles them. Each seed therefore
            // starts from the order the previous one left, and an error in one draw would carry
            // into the next.
            const LeagueModel want = model(seed_of(s), c, user_id, false);
            draw(seed_of(s), c);
            ASSERT_EQ(ids(48), want.teams) << "seed " << s;
            for (uint32_t p = 0; p < std::size(ram::league_pots); p++) {
                ASSERT_EQ(read(ram::league_pots[p].pot), pots_after[p]) << "pot " << p + 1 << " stays shuffled";
            }
            // Ids only from their pots in the table's counts, none twice, the user's team in.
            const std::vector<uint8_t> drawn(want.teams.begin(), want.teams.begin() + n);
            // A set drops repeated ids, so a size of n means that no team was drawn twice.
            EXPECT_EQ(std::set<uint8_t>(drawn.begin(), drawn.end()).size(), n);
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), user_id), drawn.end());
            // The first id of the current pot, following the consecutive numbering from the
            // constructor.
            uint32_t first = 1;
            for (uint32_t p = 0; p < std::size(ram::league_pots); p++) {
                const auto& pot = ram::league_pots[p];
                const uint32_t want_taken = c == 0 ? pot.taken_16 : pot.taken_32;
                // The user's team is left out because it may have been put in without being among
                // the teams its pot gave.
                const uint32_t in_pot = static_cast<uint32_t>(std::count_if(drawn.begin(), drawn.end(), [&](uint8_t id) {
                    return id >= first && id < first + pot.pot.entries && id != user_id;
                }));
                // The count can fall one short, since the user's team may have pushed out the last
                // team taken, so equality would be too strict.
                EXPECT_LE(in_pot, want_taken);
                // Fairness is counted on the front of the shuffled pots and not on the placed
                // teams, which the user's replacement would skew. In a pot whose first id is 1,
                // entry 0x0105 counts for index 4.
                for (uint32_t k = 0; k < want_taken; k++) {
                    taken[p][(pots_after[p][k] & 0xFF) - first] += 1;
                }
                first += pot.pot.entries;
            }
        }
        for (uint32_t p = 0; p < taken.size(); p++) {
            const auto& pot = ram::league_pots[p];
            const uint32_t t = c == 0 ? pot.taken_16 : pot.taken_32;
            // A pot drawn in part is tested statistically: three taken of twelve would give an
            // expectation of 2000 * 3 / 12 = 500 per entry. A pot taken whole or not at all has no
            // spread, so its counts must be exactly 2,000 or 0, and this also keeps a zero
            // expectation out of the division.
            if (t != 0 && t != pot.pot.entries) {
                expect_even(taken[p], seeds * static_cast<double>(t) / pot.pot.entries, "pot " + std::to_string(p + 1) + " of " + std::to_string(n));
            } else {
                for (double o : taken[p]) {
                    EXPECT_EQ(o, t == 0 ? 0 : seeds) << "pot " << p + 1;
                }
            }
        }
    }
}

TEST_F(LeagueDraws, APresetTeamListIsPlacedWithoutAPotDrawAndEachTeamLandsEverywhere) {
    // Copies taken before the loop, so that a change to any pot in any of the 2,000 draws shows up
    // at the end.
    std::vector<Ids> pots;
    for (const auto& pot : ram::league_pots) {
        pots.push_back(read(pot.pot));
    }
    // This byte set to 1 makes the draw take the team list as it stands instead of filling it from
    // the pots.
    put_u8(header(0x17), 1);
    for (uint32_t i = 0; i < 32; i++) {
        put_u8(header(0x25 + i), static_cast<uint8_t>(0x40 + i));
    }
    // The user's team is not in the list, and the model does not add it: a preset list is placed
    // unchanged.
    user(absent_user);
    std::vector<std::vector<double>> lands(16, std::vector<double>(16, 0));
    for (uint32_t s = 0; s < seeds; s++) {
        const LeagueModel want = model(seed_of(s), 0, absent_user, true);
        draw(seed_of(s), 0);
        ASSERT_EQ(ids(48), want.teams) << "seed " << s;
        for (uint32_t t = 0; t < 16; t++) {
            // Rows are teams and columns are records. The assertion above has already matched the
            // ids, so subtracting 0x40 gives a row from 0 to 15.
            lands[team_id(t) - 0x40][t] += 1;
        }
    }
    for (uint32_t p = 0; p < pots.size(); p++) {
        EXPECT_EQ(read(ram::league_pots[p].pot), pots[p]) << "pot " << p + 1 << " untouched";
    }
    std::vector<double> all;
    for (const auto& row : lands) {
        all.insert(all.end(), row.begin(), row.end());
    }
    // All 256 pairs of team and record are tested together, each expected 2000 / 16 = 125 times.
    expect_even(all, seeds / 16.0, "team by record index");
}

TEST_F(LeagueDraws, KnockoutOfFourPairsOnlyResetsTheRecords) {
    category = 7;
    put_u8(header(0x0A), 8);
    // Two records more than the 48 that are reset, so that a write past the end can be seen.
    fill_rdram(team(0), 0xEE, 50 * 434);
    run(fn::draw_competition_teams);
    std::vector<uint8_t> want(48, 0xFF);
    // The first seven records keep their fill, the eighth gets id 0 and the rest up to 48 become
    // 0xFF.
    std::fill_n(want.begin(), 8, 0xEE);
    want[7] = 0;
    EXPECT_EQ(ids(48), want);
    EXPECT_EQ(team_id(48), 0xEE);
}

TEST_F(LeagueDraws, ATeamCountPastTheDrawListOrTheTeamListEndsTheProgram) {
    category = 1;
    for (const uint8_t n : {49, 0xFF}) {
        put_u8(header(0x0A), n);
        EXPECT_FATAL(run(fn::draw_competition_teams), 1, "draw_competition_teams");
    }
    // More teams than the team list holds.
    put_u8(header(0x0A), 33);
    // 33 would still fit the 48 records but is one past the 32 bytes of the team list.
    EXPECT_FATAL(run(fn::draw_competition_teams), 1, "draw_competition_teams");
}

// ---- the group draws ----

struct GroupPot {
    Pot pot;
    uint32_t taken;
    std::vector<uint32_t> places;
};

class GroupDraws : public Draws {
protected:
    GroupDraws() {
        category = 2;
        uint16_t next = 1;
        for (const Pot& p : {ram::group_pot_1, ram::group_pot_2, ram::group_pot_3, ram::group_pot_4, ram::group_pot_5,
                             ram::group_pot_6, ram::group_pot_7, ram::group_b_pot_1, ram::group_b_pot_2, ram::group_b_pot_3}) {
            fill(p, next);
            // The address marks the last pot of the first set, since the loop runs over both sets
            // in one list.
            if (p.addr == ram::group_pot_7.addr) {
                next = 1; // mode 13's pots are a second set of the same teams
            }
        }
        // The user lists hold teams that are in no pot.
        next = 0x50;
        for (const Pot& p : {ram::group_pot_3_users, ram::group_pot_4_users, ram::group_pot_5_users, ram::group_pot_6_users,
                             ram::group_pot_7_users}) {
            fill(p, next);
        }
        // These places leave out records 0, 4, 8 and 12, which pot 1 fills as group heads.
        // Together with pot 3's 17 to 19 and pot 1's 16 they complete the first five groups.
        places(ram::group_pot_2_places, {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15});
        places(ram::group_pot_3_places, {17, 18, 19});
        std::vector<uint32_t> b2, b3;
        // Pot 2 gives each group its second team and pot 3 its third and fourth: group 2 gets
        // record 9 from pot 2 and records 10 and 11 from pot 3.
        for (uint32_t g = 0; g < 12; g++) {
            b2.push_back(4 * g + 1);
            b3.push_back(4 * g + 2);
            b3.push_back(4 * g + 3);
        }
        places(ram::group_b_pot_2_places, b2);
        places(ram::group_b_pot_3_places, b3);
    }
    void places(const Pot& p, const std::vector<uint32_t>& v) {
        Ids h(v.begin(), v.end());
        write(p, h);
    }
    bool in(const Pot& p, uint8_t id, uint32_t from = 0) {
        const Ids v = read(p);
        return std::any_of(v.begin() + from, v.end(), [id](uint16_t h) { return (h & 0xFF) == id; });
    }

    // Works out the 48 ids for either group draw, with b choosing mode 13. It reads the records
    // and pots from memory, so the records must be cleared and this called before the routine
    // runs. Its steps keep the routine's order, because each shuffle moves the one shared
    // generator.
    std::vector<uint8_t> model(uint32_t s, uint8_t u, bool b) {
        GeneratorModel g(s);
        std::vector<uint8_t> t = ids(100);
        // Shuffles the whole pot but places only its first n teams. The full shuffled pot is
        // returned so that the caller can look at the teams left over.
        const auto take = [&](const Pot& p, uint32_t n, const std::vector<uint32_t>& at) {
            Ids v = read(p);
            g.shuffle(v);
            pots_after.push_back(v);
            for (uint32_t k = 0; k < n; k++) {
                t[at[k]] = static_cast<uint8_t>(v[k]);
            }
            return v;
        };
        // Evenly spaced record indices: a start of 0, a step of 4 and a count of 5 give 0, 4, 8,
        // 12 and 16.
        const auto spaced = [](uint32_t first, uint32_t step, uint32_t n) {
            std::vector<uint32_t> v;
            for (uint32_t k = 0; k < n; k++) {
                v.push_back(first + step * k);
            }
            return v;
        };
        const auto list = [&](const Pot& p) {
            std::vector<uint32_t> v;
            for (uint16_t h : read(p)) {
                v.push_back(h);
            }
            return v;
        };
        uint32_t groups = 5;
        if (!b) {
            take(ram::group_pot_1, 5, spaced(0, 4, 5));
            take(ram::group_pot_2, 12, list(ram::group_pot_2_places));
            const Ids pot3 = take(ram::group_pot_3, 3, list(ram::group_pot_3_places));
            // A user's team left over in pot 3, or found in that pot's user list, takes record 19,
            // the last of the pot's places. This happens before the group shuffle, so the team may
            // still move within group 4.
            if (std::any_of(pot3.begin() + 3, pot3.end(), [u](uint16_t h) { return (h & 0xFF) == u; }) ||
                in(ram::group_pot_3_users, u)) {
                t[19] = u;
            }
        } else {
            groups = 12;
            take(ram::group_b_pot_1, 12, spaced(0, 4, 12));
            take(ram::group_b_pot_2, 12, list(ram::group_b_pot_2_places));
            const Ids pot3 = take(ram::group_b_pot_3, 24, list(ram::group_b_pot_3_places));
            if (std::any_of(pot3.begin() + 24, pot3.end(), [u](uint16_t h) { return (h & 0xFF) == u; })) {
                t[47] = u;
            }
        }
        // Only the groups filled so far are shuffled, five in mode 7 and all twelve in mode 13.
        // Each uses three fractions, so the later pots must wait until this is done.
        for (uint32_t d = 0; d < groups; d++) {
            std::vector<uint8_t> v(t.begin() + 4 * d, t.begin() + 4 * d + 4);
            g.shuffle(v);
            std::copy(v.begin(), v.end(), t.begin() + 4 * d);
        }
        if (!b) {
            const struct {
                Pot pot, users;
                uint32_t first;
            } later[] = {{ram::group_pot_4, ram::group_pot_4_users, 20},
                         {ram::group_pot_5, ram::group_pot_5_users, 28},
                         {ram::group_pot_6, ram::group_pot_6_users, 32},
                         {ram::group_pot_7, ram::group_pot_7_users, 40}};
            // These pots fill consecutive records in their shuffled order with no group shuffle
            // afterwards. A user's team from the matching list replaces the last team placed.
            for (const auto& l : later) {
                take(l.pot, l.pot.entries, spaced(l.first, 1, l.pot.entries));
                if (in(l.users, u)) {
                    t[l.first + l.pot.entries - 1] = u;
                }
            }
        }
        // The user's team changes places with the head of its group: from record 19 it moves to 19
        // - 3 = 16. A team that is already the head swaps with itself.
        const auto j = std::find(t.begin(), t.end(), u);
        if (j != t.end()) {
            const auto at = static_cast<size_t>(j - t.begin());
            std::swap(t[at], t[at - at % 4]);
        }
        t.resize(48);
        return t;
    }
    std::vector<Ids> pots_after;
};

TEST_F(GroupDraws, MatchTheModelOverTwoThousandSeedsWithTheUserHeadingItsGroup) {
    struct Mode {
        uint8_t mode;
        recomp::fn_addr routine;
        std::vector<Pot> pots;
        // User teams in turn: in a pot, in each user list, in the pot-3 tail, in nothing.
        std::vector<uint8_t> users;
    };
    const Mode modes[] = {
        {7, fn::draw_groups_of_48,
         {ram::group_pot_1, ram::group_pot_2, ram::group_pot_3, ram::group_pot_4, ram::group_pot_5, ram::group_pot_6, ram::group_pot_7},
         {2, 9, 20, 0x50, 0x6B, 0x6E, 0x71, 0x73, nowhere}},
        {13, fn::draw_groups_of_48_b, {ram::group_b_pot_1, ram::group_b_pot_2, ram::group_b_pot_3}, {3, 15, 30, 50, nowhere}},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE("match mode " + std::to_string(m.mode));
        match_mode(m.mode);
        std::vector<std::vector<double>> first_of(m.pots.size());
        for (uint32_t s = 0; s < seeds; s++) {
            // The listed teams take turns by seed, so every way for the user's team to enter is
            // tried many times.
            const uint8_t u = m.users[s % m.users.size()];
            user(u);
            // The model starts from the ids in these records, so both sides need the same cleared
            // start.
            fill_rdram(team(0), 0, 100 * 434);
            pots_after.clear();
            const std::vector<uint8_t> want = model(seed_of(s), u, m.mode == 13);
            seed(seed_of(s));
            run(m.routine);
            ASSERT_EQ(ids(48), want) << "seed " << s << ", user " << int(u);
            for (uint32_t p = 0; p < m.pots.size(); p++) {
                ASSERT_EQ(read(m.pots[p]), pots_after[p]) << "pot " << p + 1 << " stays shuffled";
            }
            const std::vector<uint8_t> drawn = ids(48);
            const auto j = std::find(drawn.begin(), drawn.end(), u);
            if (u != nowhere) {
                ASSERT_NE(j, drawn.end()) << "seed " << s << ": the user's team plays";
                EXPECT_EQ((j - drawn.begin()) % 4, 0) << "seed " << s << ": first in its group";
            } else {
                EXPECT_EQ(j, drawn.end());
            }
            // Pot 1 heads the groups unless the user's team took its place.
            const Ids pot1 = read(m.pots[0]);
            // The pot is read after the draw, so pot1[g] is the team that was taken for group g.
            // The group shuffle may have moved it off the head, so the check asks only that it is
            // still among the group's four teams.
            for (uint32_t g = 0; g < pot1.size(); g++) {
                const uint8_t head = drawn[4 * g];
                EXPECT_TRUE(head == u || std::find(drawn.begin() + 4 * g, drawn.begin() + 4 * g + 4, pot1[g] & 0xFF) !=
                                             drawn.begin() + 4 * g + 4)
                    << "seed " << s << ", group " << g;
            }
        }
    }
}

TEST_F(GroupDraws, TheUserTakesTheFallbackPlaceOfItsList) {
    match_mode(7);
    // In each user list: the place it takes before the group head move.
    const struct {
        uint8_t user;
        uint32_t group;
    } cases[] = {{0x50, 4}, {0x6B, 6}, {0x6D, 7}, {0x71, 9}, {0x73, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.user));
        user(c.user);
        seed(99);
        run(fn::draw_groups_of_48);
        // The move to the head makes the result independent of the seed: wherever the shuffle
        // leaves the team, it ends in the first record of its group.
        EXPECT_EQ(team_id(4 * c.group), c.user);
    }
}

} // namespace
