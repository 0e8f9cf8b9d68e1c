// A career match decided in advance: the strength's four terms and its clamp, the winner and the
// score drawn against it, the event plan by strength and the six-event list, with scripted draws
// and scripted shuffles. Tables are the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t position = base + 0x36, season = base + 0x1BC, condition = base + 0x1CC;
constexpr uint32_t statistic_0 = base + 0x338, level_base = base + 0x410, talks = base + 0x412, stage = base + 0x448;
// The two goal halfwords are 0x11E8, or 4584, bytes apart: the same field in two consecutive team
// records.
constexpr uint32_t side0_goals = 0x801A80D8, side1_goals = 0x801A92C0;
constexpr uint32_t preset_0 = us::expansion::ram::preset_goals_side0.addr,
                   preset_1 = us::expansion::ram::preset_goals_side1.addr,
                   events = us::expansion::ram::match_event_list.addr;
constexpr uint32_t strength_table = us::expansion::ram::strength_table,
                   condition_terms = us::expansion::ram::condition_terms;
constexpr uint32_t table_1 = us::expansion::ram::event_table_1.addr, table_2 = us::expansion::ram::event_table_2.addr,
                   table_3 = us::expansion::ram::event_table_3.addr,
                   shuffle_area = us::expansion::ram::event_shuffle_area;

class DecidedMatch : public CareerTest {
protected:
    DecidedMatch() { load_career(); }
    // The cast stores negative values as two's complement, so callers can pass plain ints such as
    // -10.
    void h(uint32_t at, int v) { put_u16(at, static_cast<uint16_t>(v)); }
    // The routine at `id` answers `value` as it is at the call.
    void answers(const us::routine_id& id, const int& value) {
        // The stub keeps a reference to the caller's variable. A test can therefore change the
        // answer between runs by assignment, but the variable must outlive the runs, and a literal
        // must not be passed.
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            id, [&value](uint8_t*, recomp_context* ctx) { ctx->r2 = value; }));
    }
    // The returned reference stays valid when stubs_ grows, because the vector moves only the
    // pointers and not the stubs they own.
    support::RoutineStub& recorder(const us::routine_id& id) {
        stubs_.push_back(std::make_unique<support::RoutineStub>(id));
        return *stubs_.back();
    }
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

TEST_F(DecidedMatch, StrengthTerms) {
    // Statistic 0: (s - 55) / 10 toward zero, any negative quotient -10.
    for (const auto& [stat, term] : std::vector<std::pair<int, int>>{
             {46, 0}, {54, 0}, {55, 0}, {64, 0}, {65, 1}, {100, 4}, {45, -10}, {0, -10}, {-50, -10}}) {
        // 46 gives -9 / 10, which truncates to 0 and is not penalised. 45 gives -1, the first
        // negative quotient, and drops straight to -10.
        h(statistic_0, stat);
        EXPECT_EQ(run<int32_t>(xfn::strength_term_stat), term) << stat;
    }
    // Nine entries a season; a late stage reads on into the next season's entries.
    for (uint32_t i = 0; i < 27; i++) {
        // Each entry holds its own index minus 5, so a result names the entry read: season 1,
        // stage 3 is entry 9 + 3 = 12 and gives 7, while season 0, stage 16 reads entry 16 and
        // gives 11.
        h(strength_table + 2 * i, static_cast<int>(i) - 5);
    }
    for (const auto& [seas, st, term] : std::vector<std::tuple<int, int, int>>{{0, 3, -2}, {1, 3, 7}, {2, 8, 21}, {0, 16, 11}}) {
        h(season, seas);
        h(stage, st);
        EXPECT_EQ(run<int32_t>(xfn::strength_term_table), term) << seas << " " << st;
    }
    for (int k = 0; k < 5; k++) {
        // The values run from -6 to 6, so the entries must be read as signed.
        h(condition_terms + 2 * static_cast<uint32_t>(k), 3 * k - 6);
        h(condition, k);
        EXPECT_EQ(run<int32_t>(xfn::strength_term_kind), 3 * k - 6) << k;
    }
    // (sum - base) / count toward zero, times 0.23, toward zero; no count gives no term.
    int sum = 0, count = 0;
    answers(xfn::sum_record_list, sum);
    answers(xfn::count_listed_levels, count);
    struct row {
        int sum, base, count, term;
    };
    // Both steps truncate: (100 - 20) / 8 = 10 and 2.3 becomes 2; (50 - 100) / 3 = -16 and -3.68
    // becomes -3. 7 / 8 is already 0 before the factor. A count of 0 must be caught before the
    // division.
    for (const row c : {row{100, 20, 8, 2}, row{50, 100, 3, -3}, row{420, 0, 4, 24}, row{300, 0, 1, 69},
                        row{7, 0, 8, 0}, row{90, 0, 0, 0}, row{-90, 0, 0, 0}}) {
        sum = c.sum;
        count = c.count;
        h(level_base, c.base);
        h(position, 6);
        EXPECT_EQ(run<int32_t>(xfn::strength_term_ratio), c.term) << c.sum << " " << c.base << " " << c.count;
    }
    // stubs_[0] is the sum and stubs_[1] the count, in the order of the answers() calls above. A
    // stub added before them would shift these indices.
    EXPECT_EQ(stubs_[0]->calls().back().arg(0), 6u) << "the position is the list mode";
    EXPECT_EQ(stubs_[1]->calls().back().arg(0), 6u);
}

TEST_F(DecidedMatch, StrengthTableReadOutsideTheSectionEnds) {
    // Season 0x7000 puts the index at 9 * 28672 + 3 = 258051 halfwords, far beyond the table, and
    // the routine has to stop with its own name instead of returning a stray value.
    h(season, 0x7000);
    h(stage, 3);
    EXPECT_FATAL(run(xfn::strength_term_table), 1, "strength_term_table");
}

TEST_F(DecidedMatch, StrengthSumsTheTermsLessTheTalksWithinOneToFifty) {
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    answers(xfn::strength_term_table, t1);
    answers(xfn::strength_term_ratio, t2);
    answers(xfn::strength_term_stat, t3);
    answers(xfn::strength_term_kind, t4);
    struct row {
        int t1, t2, t3, t4, talks, strength;
    };
    // Each talk costs 10, and the clamp comes after that subtraction: terms of 60 with 3 talks
    // give 30, where clamping first would give 20. Terms of 20 with 3 talks give -10, raised to 1.
    for (const row c : {row{10, 5, 3, 2, 0, 20}, row{40, 10, 5, 5, 0, 50}, row{40, 10, 5, 5, 3, 30},
                        row{10, 5, 3, 2, 3, 1}, row{0, 0, 0, 0, 0, 1}, row{-10, 0, -10, 5, 0, 1},
                        row{30, 0, 0, 1, 0, 31}, row{60, -5, 4, 1, 1, 50}}) {
        // The four stubs hold references to these variables, so assigning them here changes what
        // compute_strength receives.
        t1 = c.t1, t2 = c.t2, t3 = c.t3, t4 = c.t4;
        h(talks, c.talks);
        EXPECT_EQ(run<int32_t>(xfn::compute_strength), c.strength) << c.t1 << " " << c.talks;
    }
}

TEST_F(DecidedMatch, DecidedScoreByStrengthAndDraws) {
    int strength = 0;
    answers(xfn::compute_strength, strength);
    us_test::ScriptedDraws draws;
    struct row {
        int strength, g0, g1;
        // In the order they are drawn: who wins, how many more goals the loser gets, and by how
        // many the winner leads.
        uint16_t winner_draw, loser_draw, margin_draw;
        int p0, p1;
    };
    // The loser's goals so far plus its draw give its total, and the winner's total is that plus
    // the margin. In the last row 25 is not below 20, so side 0 loses with 3 + 1 = 4 and side 1
    // gets 4 + 1 = 5.
    for (const row c : std::vector<row>{
             {50, 0, 0, 49, 50, 50, 1, 0},  // side 0 wins below the strength: 0 more for side 1, by 1
             {50, 0, 0, 50, 51, 51, 1, 3},  // a strength of 50 still loses on 50..99
             {50, 0, 0, 99, 95, 93, 1, 3},
             {1, 0, 0, 0, 96, 94, 5, 2},    // strength 1 wins only on 0
             {1, 0, 0, 1, 98, 97, 2, 5},
             {20, 0, 0, 5, 99, 98, 7, 3},
             {20, 0, 0, 30, 0, 99, 0, 4},
             {20, 2, 1, 5, 0, 0, 2, 1},     // from the team records' goals
             {20, 0, 5, 5, 0, 0, 6, 5},
             {20, 3, 0, 25, 51, 0, 4, 5},
         }) {
        strength = c.strength;
        h(side0_goals, c.g0);
        h(side1_goals, c.g1);
        draws.script({c.winner_draw, c.loser_draw, c.margin_draw});
        run(xfn::preset_match_result);
        SCOPED_TRACE(std::to_string(c.strength) + " " + std::to_string(c.winner_draw));
        // Three draws out of 100 each time; the ranges are checked because a scripted value alone
        // would not reveal a wrong one.
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>({100, 100, 100}));
        EXPECT_EQ(u16(preset_0), c.p0);
        EXPECT_EQ(u16(preset_1), c.p1);
        EXPECT_EQ(u16(side0_goals), c.g0) << "the team records are left";
        EXPECT_EQ(u16(side1_goals), c.g1);
    }
    // Never level, and the side named wins, over every band of both draws.
    h(side0_goals, 0);
    // With no goals in the team records, the stored results show the draws' own bands without an
    // offset.
    h(side1_goals, 0);
    for (const uint32_t w : {0u, 1u}) {
        for (const uint16_t d : {0, 50, 51, 95, 96, 98, 99}) {
            for (const uint16_t f : {0, 50, 51, 93, 94, 97, 98, 99}) {
                // Only two draws are scripted, since the winner is passed in as w and is not
                // drawn.
                draws.script({d, f});
                run(xfn::preset_goals, w);
                // The halfwords are promoted to int before subtracting, so a win for side 1 gives
                // a true negative margin.
                const int margin = u16(preset_0) - u16(preset_1);
                EXPECT_EQ(w == 1 ? -margin : margin, f >= 98 ? 4 : f >= 94 ? 3 : f >= 51 ? 2 : 1) << w << d << f;
                EXPECT_EQ(u16(w == 1 ? preset_0 : preset_1), d >= 99 ? 3 : d >= 96 ? 2 : d >= 51 ? 1 : 0);
            }
        }
    }
}

TEST_F(DecidedMatch, PlanTakesMoreFromTheFirstTableTheStrongerTheTeam) {
    int strength = 0;
    answers(xfn::compute_strength, strength);
    // The list builder is replaced by a recorder, so only the two counts passed to it are checked.
    // They always add up to 4, and the pairs 41/40 and 31/30 sit on the two limits.
    support::RoutineStub& build = recorder(xfn::build_match_event_list);
    for (const auto& [s, a] : std::vector<std::pair<int, int32_t>>{{50, 3}, {41, 3}, {40, 2}, {31, 2}, {30, 1}, {1, 1}}) {
        strength = s;
        run(xfn::plan_next_match);
        const auto [first, second] = build.calls().back().args<int16_t, int16_t>();
        EXPECT_EQ(first, a) << s;
        EXPECT_EQ(second, 4 - a) << s;
    }
}

class EventList : public DecidedMatch {
protected:
    // The tens digit of a value tells its table and the rest its index: 23 is entry 3 of the
    // second table. A result list can thus be traced back to its sources.
    EventList() {
        for (uint32_t k = 0; k < 6; k++) {
            h(table_1 + 2 * k, static_cast<int>(10 + k));
            h(table_2 + 2 * k, static_cast<int>(20 + k));
        }
        for (uint32_t k = 0; k < 13; k++) {
            h(table_3 + 2 * k, static_cast<int>(30 + k));
        }
        // Replaces the 42 written by the loop with a value above 71, so that drawing index 12
        // exercises the clamp.
        h(table_3 + 2 * 12, 90);
        shuffles_ = std::make_unique<support::RoutineStub>(
            fn::make_shuffled_sequence, [this](uint8_t*, recomp_context* ctx) {
                const int16_t n = static_cast<int16_t>(ctx->r4);
                lengths.push_back(n);
                EXPECT_EQ(static_cast<uint32_t>(ctx->r5), shuffle_area);
                // Each shuffle takes the next scripted order, and places the order does not cover
                // get their own index. An empty order therefore means an unshuffled sequence.
                std::vector<uint16_t> order = orders.empty() ? std::vector<uint16_t>{} : orders.front();
                if (!orders.empty()) {
                    orders.pop_front();
                }
                for (int16_t k = 0; k < n; k++) {
                    put_u16(shuffle_area + 2 * static_cast<uint32_t>(k),
                            k < static_cast<int16_t>(order.size()) ? order[static_cast<size_t>(k)] : static_cast<uint16_t>(k));
                }
            });
    }
    // Reads all 50 halfwords as signed, so that unused places show as -1.
    std::vector<int> list() {
        std::vector<int> out;
        for (uint32_t i = 0; i < 50; i++) {
            out.push_back(s16(events + 2 * i));
        }
        return out;
    }
    std::deque<std::vector<uint16_t>> orders;
    std::vector<int16_t> lengths;
    us_test::ScriptedDraws draws;

private:
    std::unique_ptr<support::RoutineStub> shuffles_;
};

TEST_F(EventList, SixEventsFromTheThreeTablesShuffled) {
    struct row {
        const char* what;
        int16_t a, b;
        // One order for each table, in the order the routine shuffles them. Only the leading
        // entries that are taken matter: {2} for the second table takes its entry 2, which is 22.
        std::vector<std::vector<uint16_t>> orders;
        // Entry i names the place swapped with place i, applied from 0 to 5. In the second row 10,
        // 23, 21, 25, 34, 37 becomes 21, 23, 34, 25, 37, 10.
        std::vector<uint16_t> swaps;
        // The swaps cover all six places, so an unused -1 can move forward: with five events
        // asked, the first swap exchanges places 0 and 5 and leaves -1 at the front.
        std::vector<int> first_six;
    };
    const std::vector<uint16_t> in_place{0, 1, 2, 3, 4, 5};
    for (const row& c : std::vector<row>{
             // 90 from the third table is clamped to 71 after the swaps.
             {"three and one", 3, 1, {{5, 4, 3, 2, 1, 0}, {2}, {12, 0}}, in_place, {15, 14, 13, 22, 71, 30}},
             {"one and three, swapped", 1, 3, {{0}, {3, 1, 5}, {4, 7}}, {5, 1, 0, 3, 2, 5}, {21, 23, 34, 25, 37, 10}},
             {"four and three are two and two", 4, 3, {{1, 0}, {0, 1}, {12, 11}}, in_place, {11, 10, 20, 21, 71, 41}},
             {"none asked: four from the third", 0, 0, {{}, {}, {0, 1, 2, 3}}, in_place, {30, 31, 32, 33, -1, -1}},
             {"two asked: three from the third", 1, 1, {{0}, {0}, {0, 1, 2}}, in_place, {10, 20, 30, 31, 32, -1}},
             {"five asked: none from the third", 5, 0, {{0, 1, 2, 3, 4}, {}, {}}, {5, 4, 3, 3, 4, 5},
              {-1, 14, 13, 12, 11, 10}},
             {"six asked", 3, 3, {{0, 1, 2}, {5, 4, 3}, {}}, in_place, {10, 11, 12, 25, 24, 23}},
         }) {
        SCOPED_TRACE(c.what);
        // Filling the list with 77 shows that the routine writes all 50 places and not just the
        // six it uses.
        for (uint32_t i = 0; i < 50; i++) {
            h(events + 2 * i, 77);
        }
        orders.assign(c.orders.begin(), c.orders.end());
        lengths.clear();
        draws.script(c.swaps);
        run(xfn::build_match_event_list, c.a, c.b);
        // All three tables are shuffled at full length even when nothing is taken from one, so the
        // number of shuffles does not depend on the counts asked for.
        EXPECT_EQ(lengths, std::vector<int16_t>({6, 6, 13}));
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(6, 6));
        std::vector<int> expected = c.first_six;
        expected.resize(50, -1);
        EXPECT_EQ(list(), expected);
    }
}

} // namespace
