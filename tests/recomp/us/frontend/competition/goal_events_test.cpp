// Goal events of settled matches: the rankings against a reference, and the goals of both
// sides against a model of the picks, values, own goals and clock that draws from the engine's
// state word as the game does; the bounded picks when no reachable slot may play.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using us_test::RandomModel;

constexpr uint32_t state_word = ram::random_state_word.addr;
constexpr uint32_t period = ram::match_period.addr;
constexpr uint32_t clock = ram::clock_seconds_elapsed.addr;
constexpr uint32_t scorer_list = ram::ranking_area;
// The model reads assistants from offset 0x15 of the ranking area, so this address has to lie that
// far past scorer_list.
constexpr uint32_t assistant_list = 0x801FFCE5;
constexpr uint32_t depths = ram::scorer_depths;
// An address the mode entry stub hands out, where the test writes the one field it needs.
constexpr uint32_t mode_entry = 0x80300000;


struct Goal {
    // The arguments of one recorded goal, followed by the clock and period in memory at that
    // moment. The index counts on from side 0 to side 1.
    uint32_t side, scorer, assistant, own, value, index, clock, period;
    bool operator==(const Goal&) const = default;
};

// Lets a failed comparison print its goals as readable fields. It sits in Goal's own namespace so
// that the test library finds it.
std::ostream& operator<<(std::ostream& o, const Goal& g) {
    return o << "{side " << g.side << " scorer " << g.scorer << " assistant " << g.assistant << " own " << g.own << " value "
             << g.value << " index " << g.index << " clock " << g.clock << " period " << g.period << "}";
}

class GoalEvents : public CompetitionTest {
protected:
    GoalEvents() {
        entry_.does([](uint8_t*, recomp_context* c) { c->r2 = mode_entry; });
        // Side in r4 and slot in r5. The answer comes from the blocked sets, so a test decides who
        // may play without setting up players.
        eligible_.does([this](uint8_t*, recomp_context* c) { c->r2 = blocked[c->r4 & 1].count(c->r5 & 0xFF) ? 0 : 1; });
        record_.does([this](uint8_t* rdram, recomp_context* c) {
            // The first four arguments come in registers. The fifth and sixth are on the stack
            // from sp + 16, above the 16 bytes the calling convention keeps for the register
            // arguments.
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            goals.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5) & 0xFF, static_cast<uint32_t>(c->r6) & 0xFF,
                             static_cast<uint32_t>(c->r7), recomp::load_u32(rdram, sp + 16) & 0xFFFF, recomp::load_u32(rdram, sp + 20),
                             u16(clock), u8(period)});
        });
    }
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // The slots of each side that the eligibility stub turns down.
    std::array<std::set<uint32_t>, 2> blocked;
    // Goals in the order they were recorded. Tests clear this before running the routine again.
    std::vector<Goal> goals;

private:
    support::RoutineStub entry_{fn::get_mode_entry};
    support::RoutineStub eligible_{fn::test_player_eligible_attrs};
    support::RoutineStub record_{fn::record_goal_at};
    support::RoutineStub counter_{fn::inc_team_counter_db6};
};

TEST_F(GoalEvents, RankingsListSlotsOneToTenBestFirstAndTheBlockedLast) {
    std::mt19937 rng(1115);
    // One rating per slot and item. The values are only 0 to 2, so equal scores come up often and
    // the tie order is tested.
    std::array<std::array<int16_t, 256>, 11> ratings{};
    support::RoutineStub rating(fn::rate_lineup_player_in_position, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(ratings[c->r5 % 11][c->r6 & 0xFF]));
    });
    std::array<uint32_t, 11> lines{}, bytes5{}, flags{};
    support::RoutineStub line(fn::get_formation_slot_line, [&](uint8_t*, recomp_context* c) { c->r2 = lines[c->r5 % 11]; });
    support::RoutineStub byte5(fn::get_formation_entry_byte5, [&](uint8_t*, recomp_context* c) { c->r2 = bytes5[c->r5 % 11]; });
    support::RoutineStub bit7(fn::get_formation_entry_bit7_of_byte4, [&](uint8_t*, recomp_context* c) { c->r2 = flags[c->r5 % 11]; });
    // The two rankings differ only in their tables, the number of items and the bonus for the
    // flag, so one reference covers both.
    struct Kind {
        recomp::fn_addr routine;
        uint32_t items, weights, count, line_bonus, slot_bonus;
        int64_t flag;
    };
    const Kind kinds[] = {{fn::rank_scorers, ram::scorer_items, ram::scorer_item_weights, 9, ram::scorer_line_bonuses,
                           ram::scorer_slot_bonuses, 180},
                          {fn::rank_assistants, ram::assistant_items, ram::assistant_item_weights, 6,
                           ram::assistant_line_bonuses, ram::assistant_slot_bonuses, 100}};
    for (int trial = 0; trial < 200; trial++) {
        const Kind& kind = kinds[trial % 2];
        for (uint32_t i = 0; i < kind.count; i++) {
            put_u8(kind.items + i, static_cast<uint8_t>(rng() % 8));
            put_u8(kind.weights + i, static_cast<uint8_t>(rng() % 4));
        }
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(kind.line_bonus + i, static_cast<uint8_t>(rng() % 3));
            put_u8(kind.slot_bonus + i, static_cast<uint8_t>(rng() % 3));
        }
        blocked[1].clear();
        // Slot 0 gets values as well, although the ranking lists only slots 1 to 10.
        for (uint32_t j = 0; j < 11; j++) {
            for (auto& v : ratings[j]) {
                v = static_cast<int16_t>(rng() % 3);
            }
            lines[j] = rng() % 4;
            bytes5[j] = rng() % 4;
            flags[j] = rng() % 2 ? 0x80 : 0;
            if (rng() % 4 == 0) {
                blocked[1].insert(j);
            }
        }
        std::vector<std::pair<int64_t, uint32_t>> want;
        for (uint32_t j = 1; j <= 10; j++) {
            // A blocked slot scores 0. No weight, rating or bonus here is negative, so nothing can
            // rank below it.
            int64_t score = 0;
            if (!blocked[1].count(j)) {
                for (uint32_t i = 0; i < kind.count; i++) {
                    score += int64_t{static_cast<int8_t>(u8(kind.weights + i))} * ratings[j][u8(kind.items + i)];
                }
                // Example for a scorer: a line bonus of 2, a slot bonus of 1 and the flag add 120
                // + 50 + 180 = 350 to the weighted ratings.
                score += 60 * int64_t{static_cast<int8_t>(u8(kind.line_bonus + lines[j]))} +
                         50 * int64_t{static_cast<int8_t>(u8(kind.slot_bonus + bytes5[j]))} + (flags[j] ? kind.flag : 0);
            }
            want.emplace_back(score, j);
        }
        // Equal scores put the higher slot first: slots 3 and 7 on the same score are listed as 7,
        // 3.
        std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
        // The first argument is the side, which is why only blocked[1] is filled. The last is
        // where the ten slot bytes are written.
        run(kind.routine, uint8_t{1}, int16_t{5}, 0x80200000u);
        std::vector<uint8_t> list;
        for (const auto& [score, j] : want) {
            list.push_back(static_cast<uint8_t>(j));
        }
        ASSERT_EQ(bytes(0x80200000, 10), list) << "trial " << trial;
    }
}

// The model of one side's goals, with the lists and eligibility the test wrote.
void model_side(RandomModel& rnd, uint32_t s, int g, int offset, const std::array<uint8_t, 64>& area, const std::array<int8_t, 64>& depth_table,
                const std::set<uint32_t>& blocked, uint32_t& clk, uint32_t& per, std::vector<Goal>& out) {
    // The goal count selects the generator and the range: up to two goals use the shift register
    // for 0 to 15, three or four draw below 32, and five or more draw below 64. The draw takes
    // place even for a side without goals, so the state word still moves.
    const uint32_t pick = g < 3 ? rnd.lfsr() & 15 : rnd.below(g >= 5 ? 64 : 32);
    const int d = depth_table[pick];
    // List bytes above 10 are not slots that can be picked, whatever the blocked set holds.
    const auto ok = [&](uint32_t slot) { return slot <= 10 && !blocked.count(slot); };
    // Kept from goal to goal, since a repeat of the previous pick changes how many random numbers
    // are used.
    uint32_t last_c = 0, last_e = 0;
    // The first goal falls at 1 to 300 seconds. Clock and period start afresh for each side.
    clk = rnd.below(300) + 1;
    per = 0;
    for (int k = 0; k < g; k++) {
        // A pick only draws when one of the bytes it reaches may play.
        const auto reaches_eligible = [&](uint32_t from, int n) {
            for (int i = 0; i < std::max(n, 1); i++) {
                if (ok(area[from + static_cast<uint32_t>(i)])) {
                    return true;
                }
            }
            return false;
        };
        uint32_t c = 1;
        if (reaches_eligible(0, d + 1)) {
            do {
                // A depth of 3 picks among the first four bytes of the list.
                c = area[rnd.below(static_cast<uint32_t>(std::max(d + 1, 0)))];
                // A repeated pick uses one more step of the shift register and throws the result
                // away. The pick itself still stands, but leaving the step out would put every
                // later draw out of line.
                if (c == last_c) {
                    rnd.lfsr();
                }
                last_c = c;
            } while (!ok(c));
        } else {
            // The loop runs backwards from the tenth byte, so the last one assigned is the
            // best-ranked slot that may play. If there is none, slot 1 stays. No random number is
            // used.
            for (uint32_t i = 10; i-- > 0;) {
                c = ok(area[i]) ? area[i] : c;
            }
            last_c = c;
        }
        uint32_t e = 0xFF;
        // With nobody eligible in reach, the right-hand side clears last_e and yields false, so e
        // stays 0xFF, meaning no assistant.
        while (reaches_eligible(0x15, d + 2) || (last_e = 0, false)) {
            e = area[0x15 + rnd.below(static_cast<uint32_t>(std::max(d + 2, 0)))];
            // A pick equal to the scorer or to the last assistant draws from the shift register:
            // in one case of four the goal has no assistant, otherwise the pick goes on to the
            // eligibility test.
            if (e == c || e == last_e) {
                if ((rnd.lfsr() & 3) == 0) {
                    e = 0xFF;
                    last_e = 0;
                    break;
                }
            } else {
                // Remembered even when the pick is then turned down, so drawing the same blocked
                // slot again counts as a repeat.
                last_e = e;
            }
            if (ok(e)) {
                break;
            }
        }
        // The order of these draws matters as much as their values. With a = 10 and b = 3 the
        // value is 30 / 4 = 7, and the highest possible is 45.
        const uint32_t a = rnd.lfsr() & 15;
        const uint32_t b = rnd.lfsr() & 3;
        const uint32_t value = (3 * a) / (b + 1);
        const bool own = (rnd.lfsr() & 15) == 0;
        // An own goal, one in sixteen, is recorded for the other side but keeps the scorer's slot
        // from this side.
        out.push_back({own ? s ^ 1 : s, c, e, own ? 1u : 0u, value, static_cast<uint32_t>(k + offset), clk, per});
        // The clock moves on by 1 to 60 seconds after the goal is stored, so this sets the time of
        // the next one. From 290, a step of 25 gives 315, which becomes 15 seconds in period 1.
        clk += rnd.below(60) + 1;
        if (clk >= 300) {
            per = 1;
            clk -= 300;
            if (clk >= 300) {
                clk -= 300;
                per = 2;
            }
        }
    }
}

TEST_F(GoalEvents, BothSidesGoalsFollowTheModel) {
    std::mt19937 rng(1505);
    // The ranking stubs write nothing, so the lists put in memory below are the ones the picks
    // read.
    support::RoutineStub scorers(fn::rank_scorers);
    support::RoutineStub assistants(fn::rank_assistants);
    put_u16(mode_entry + 2, 11);
    for (int trial = 0; trial < 300; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::array<uint8_t, 64> area{};
        std::array<int8_t, 64> depth_table{};
        for (uint32_t i = 0; i < 64; i++) {
            // The first ten bytes of each list are slots 1 to 10. The rest run up to 13, so deeper
            // picks also meet bytes that are no slot.
            area[i] = static_cast<uint8_t>(i < 10 || (i >= 0x15 && i < 0x1F) ? 1 + rng() % 10 : rng() % 14);
            depth_table[i] = static_cast<int8_t>(trial % 5 == 0 ? 0 : rng() % 19);
            put_u8(scorer_list + i, area[i]);
            put_u8(depths + i, static_cast<uint8_t>(depth_table[i]));
        }
        for (uint32_t s = 0; s < 2; s++) {
            blocked[s].clear();
            for (uint32_t j = 2; j <= 10; j++) {
                if (rng() % 5 == 0) {
                    blocked[s].insert(j);
                }
            }
        }
        // Counts from 0 to 6 cover all three ways of choosing the depth.
        const int g0 = static_cast<int>(rng() % 7);
        const int g1 = static_cast<int>(rng() % 7);
        put_u16(side(0) + 0x0C, static_cast<uint16_t>(g0));
        put_u16(side(1) + 0x0C, static_cast<uint16_t>(g1));
        const uint32_t seed = rng();
        put_u32(state_word, seed);
        RandomModel rnd{seed};
        std::vector<Goal> want;
        uint32_t clk = 0, per = 0;
        model_side(rnd, 0, g0, 0, area, depth_table, blocked[0], clk, per, want);
        // Side 1 goes on with the generator where side 0 stopped, and its goal indices start at
        // g0.
        model_side(rnd, 1, g1, g0, area, depth_table, blocked[1], clk, per, want);
        // The final period is 3 when the goal counts are equal; otherwise it is the one side 1's
        // model left, raised to at least 1.
        per = g0 == g1 ? 3 : per == 0 ? 1 : per;
        goals.clear();
        run(fn::pick_ranked_players_random, int16_t{4});
        ASSERT_EQ(goals, want);
        EXPECT_EQ(u8(period), per);
        // The state word matches only if the routine drew exactly as often as the model, including
        // draws that leave no trace in the goals.
        EXPECT_EQ(u32(state_word), rnd.state);
        if (trial % 5 == 0) {
            // Depth 0: the top of the scorer list scores every goal of a side that may field him.
            for (const Goal& g : goals) {
                // The side comes from the index, because an own goal carries the other side's
                // number.
                const uint32_t s = g.index < static_cast<uint32_t>(g0) ? 0 : 1;
                if (!blocked[s].count(area[0])) {
                    EXPECT_EQ(g.scorer, area[0]);
                }
            }
        }
    }
    // The 11 written at mode_entry + 2 must reach the scorer ranking as its second argument.
    EXPECT_EQ(scorers.calls().back().arg(1), 11u);
    EXPECT_EQ(assistants.calls().back().arg(2), assistant_list);
}

TEST_F(GoalEvents, PicksWithoutAnEligibleReachableSlotEndAtOnce) {
    support::RoutineStub scorers(fn::rank_scorers);
    support::RoutineStub assistants(fn::rank_assistants);
    // Depth 1: the scorer pick reaches two bytes, the assistant pick three.
    for (uint32_t i = 0; i < 64; i++) {
        put_u8(depths + i, 1);
    }
    const std::vector<uint8_t> scorer_bytes = {4, 6, 8, 3, 9, 2, 7, 5, 10, 1};
    const std::vector<uint8_t> assistant_bytes = {4, 6, 8, 9, 9, 9, 9, 9, 9, 9};
    put_bytes(scorer_list, std::string(scorer_bytes.begin(), scorer_bytes.end()));
    put_bytes(assistant_list, std::string(assistant_bytes.begin(), assistant_bytes.end()));
    // The two scorer bytes in reach, 4 and 6, are blocked, and so are the three for assistants, 4,
    // 6 and 8. The fallback passes over 4, 6, 8 and 3 and finds 9.
    blocked[0] = {4, 6, 8, 3};
    put_u16(side(0) + 0x0C, 2);
    put_u16(side(1) + 0x0C, 0);
    run(fn::pick_ranked_players_random, int16_t{0});
    ASSERT_EQ(goals.size(), 2u);
    for (const Goal& g : goals) {
        // The best-ranked slot that may play scores; nobody reachable may assist.
        EXPECT_EQ(g.scorer, 9u);
        EXPECT_EQ(g.assistant, 0xFFu);
    }
    // With slots 1 to 10 all blocked, the fallback finds nobody and the scorer stays at slot 1.
    blocked[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    goals.clear();
    run(fn::pick_ranked_players_random, int16_t{0});
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0].scorer, 1u);

    // A depth that reaches past the ranking area is bad data.
    for (uint32_t i = 0; i < 64; i++) {
        // The scorer pick would span 61 bytes and the assistant pick 62 bytes from offset 0x15.
        put_u8(depths + i, 60);
    }
    EXPECT_FATAL(run(fn::pick_ranked_players_random, int16_t{0}), 1, "pick_ranked_players_random");
}

} // namespace
