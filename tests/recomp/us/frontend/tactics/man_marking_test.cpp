// Automatic man-marking: ratings of attackers and defenders with their season, goal-log and
// condition terms, the random spread, the assignment of markers and when it is recomputed.
#include <gtest/gtest.h>

#include <cmath>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/competition.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Four weight tables, 16 bytes apart and indexed by line, of which the tests fill ten bytes each.
constexpr uint32_t weight_tables = 0x80300000;
// The number of the season record used throughout; the fixture assigns it to side 1, and
// put_season writes into the same record.
constexpr uint32_t season_record = 3;

// The four stubs are members, so they stay installed for the whole test and each case changes just
// the answers it needs. By default every player is eligible and the tactic factor is neutral.
class ManMarking : public TacticsTest {
protected:
    ManMarking()
        : category(fn::get_mode_category), available(fn::is_slot_player_eligible), factor(fn::get_team_tactic_factor),
          random(fn::get_random_below) {
        available.returns(1);
        // The factor is a float and is returned in register f0, so it is written there directly.
        factor.does([](uint8_t*, recomp_context* c) { c->f0.fl = 1.0f; });
        for (uint32_t side = 0; side < 2; side++) {
            // Slots 1-4 defence (roles 2, 3, 1, 4), 5-7 midfield (5, 6, 7), 8-10 attack (8, 9, 10).
            const uint8_t roles[] = {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10};
            // Slot and role differ in the defence: slots 1, 2 and 3 play roles 2, 3 and 1. From
            // slot 4 on they agree.
            for (uint8_t slot = 0; slot < 11; slot++) {
                const uint8_t line = slot == 0 ? 0 : slot <= 4 ? 1 : slot <= 7 ? 2 : 3;
                put_position(entry(layout_of(side, 0), slot), {0, 0, line, roles[slot]});
            }
            for (uint32_t s = 0; s < 22; s++) {
                // Identity order: slot s is member s, so member data and season entries can be
                // addressed by slot.
                put_u8(order(side) + s, static_cast<uint8_t>(s));
            }
        }
        for (uint32_t line = 0; line < 4; line++) {
            put_u32(ram::attacker_weight_tables + 4 * line, weight_tables + 16 * line);
            put_u32(ram::defender_weight_tables + 4 * line, weight_tables + 16 * line);
        }
        // Only side 1 is given the season record here, which is why the tests of season terms rate
        // side 1.
        put_u8(ram::side_competition_records.addr + 1, season_record);
    }
    // Each side has eleven entries of four bytes: the slot in the first byte and a signed 16-bit
    // rating at offset 2.
    uint32_t attackers(uint32_t side) { return ram::marking_attackers + 44 * side; }
    uint32_t defenders(uint32_t side) { return ram::marking_defenders + 44 * side; }
    // The rated list as {slot, rating}, best first.
    std::vector<std::pair<uint32_t, int32_t>> list(uint32_t at) {
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (uint32_t i = 0; i < 11; i++) {
            out.emplace_back(u8(at + 4 * i), static_cast<int16_t>(u16(at + 4 * i + 2)));
        }
        return out;
    }
    int32_t rating_of(uint32_t at, uint32_t slot) {
        for (const auto& [s, v] : list(at)) {
            if (s == slot) return v;
        }
        // This lies outside the 16-bit range of a rating, so a slot missing from the list cannot
        // pass for a rated one.
        return -99999;
    }
    // Records are 434 bytes long with 10 bytes per player, goals first and assists 6 bytes on.
    // Player 5 of record 3 thus starts 1302 + 50 bytes past the base.
    void put_season(uint32_t player, int16_t goals, int16_t assists) {
        put_u16(0x8017E5DC + 434 * season_record + 10 * player, static_cast<uint16_t>(goals));
        put_u16(0x8017E5DC + 434 * season_record + 10 * player + 6, static_cast<uint16_t>(assists));
    }
    // The scoring side shares its byte with other bits, set here to 0xA0: side 1 is stored as
    // 0xA1, so comparing the whole byte with the side number would not match.
    void put_log(uint32_t e, uint8_t scoring_side, uint8_t scorer, uint8_t assist) {
        put_u8(ram::goal_records.addr + 8 * e, static_cast<uint8_t>(0xA0 | scoring_side));
        put_u8(ram::goal_records.addr + 8 * e + 1, scorer);
        put_u8(ram::goal_records.addr + 8 * e + 2, assist);
    }
    // Goals are halfwords in each team record; their total also decides how many log entries the
    // attacker rating looks at.
    void put_goals(uint16_t side0, uint16_t side1) {
        put_u16(team(0) + 0x0C, side0);
        put_u16(team(1) + 0x0C, side1);
    }

    support::RoutineStub category;
    support::RoutineStub available;
    support::RoutineStub factor;
    support::RoutineStub random;
};

// Side 1 is rated with two sources of points, the season record and the log of the running match,
// and the category decides which season share applies.
TEST_F(ManMarking, SeasonAndGoalLogTerms) {
    // No weights: only the season and the running match count; no spread (m = 0).
    put_season(5, 3, 1);
    put_season(6, 1, 0);
    // The goalkeeper gets large season figures so that his rating of 0 shows they are left out.
    put_season(0, 9, 9);
    put_log(0, 1, 5, 8);
    put_log(1, 0, 5, 9);
    put_log(2, 1, 255, 9);
    put_log(3, 1, 9, 5);
    struct Case {
        uint16_t category;
        uint16_t goals0, goals1;
        int32_t slot5, slot6, slot8, slot9;
    };
    // One entry fewer than the total goals is counted. A goal in the log is worth 200 and an
    // assist 160: with five goals, slot 5 gets 200 from entry 0 and 160 from entry 3, which makes
    // 360. In category 4 his season gives 3 * 100 + 1 * 80 = 380, and category 0 halves that to
    // 190. Category 1 adds both sources, 190 + 200 = 390, while categories 2 and 3 take nothing
    // from the season.
    const Case cases[] = {
        {2, 0, 1, 0, 0, 0, 0},         // one goal: nobody gains
        {2, 1, 1, 200, 0, 160, 0},     // two: the first entry only
        {2, 1, 2, 200, 0, 160, 0},     // the second entry is the other side's
        {2, 2, 3, 360, 0, 160, 200},   // no scorer: the entry is skipped
        {4, 0, 0, 380, 100, 0, 0},     // the season: 100 a goal, 80 an assist
        {0, 0, 0, 190, 50, 0, 0},      // halved in the league categories
        {1, 1, 1, 390, 50, 160, 0},
        {3, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        category.returns(c.category);
        put_goals(c.goals0, c.goals1);
        run(fn::rate_marking_attackers, int8_t{1});
        EXPECT_EQ(rating_of(attackers(1), 5), c.slot5) << c.category << " " << c.goals0 + c.goals1;
        EXPECT_EQ(rating_of(attackers(1), 6), c.slot6) << c.category << " " << c.goals0 + c.goals1;
        EXPECT_EQ(rating_of(attackers(1), 8), c.slot8) << c.category << " " << c.goals0 + c.goals1;
        EXPECT_EQ(rating_of(attackers(1), 9), c.slot9) << c.category << " " << c.goals0 + c.goals1;
        EXPECT_EQ(rating_of(attackers(1), 0), 0) << "the goalkeeper has no season term";
    }
}

// A model repeats the rating in the same order of operations, since truncation after each term
// makes the result depend on that order.
TEST_F(ManMarking, WeightedBytesScaleWithCondition) {
    // Category 3 adds no season points and no goals are logged, which leaves the weighted bytes
    // alone.
    category.returns(3);
    const int8_t weights[10] = {3, -2, 5, 1, 0, 4, 2, 7, -1, 6};
    put_bytes(weight_tables + 16 * 3, std::string(reinterpret_cast<const char*>(weights), 10));
    put_bytes(weight_tables + 16 * 1, std::string(reinterpret_cast<const char*>(weights), 10));
    const float first[6] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
    const float second[8] = {0.5f, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.6f, 2.0f};
    for (uint32_t i = 0; i < 6; i++) put_f32(ram::condition_factors + 4 * i, first[i]);
    for (uint32_t i = 0; i < 8; i++) put_f32(ram::level_factors + 4 * i, second[i]);
    // The model: float terms truncated one by one, the form term an integer.
    auto model = [&](const uint8_t* b, uint8_t level, uint8_t bits, uint8_t form, float bonus, bool attacking) {
        // Level 6 reads past the first table into the second one's first entry.
        const float level_factor = level < 6 ? first[level] : second[level - 6];
        // The top three bits choose one of eight deductions, and the result is held at 0 or above.
        // Level 0 with 0x20 gives 0.9 - 0.1 = 0.8; level 5 with 0xE0 would give 0.4 - 2.0 and
        // becomes 0.
        float c = level_factor - second[bits >> 5];
        if (c < 0.0f) c = 0.0f;
        int32_t rating = 0;
        // Byte 5 is scaled by form instead of condition, with form capped at 12. With the byte at
        // 80, form 9 gives 9 * 80 / 12 = 60, times weight 4 is 240. Since condition does not touch
        // this term, the case with a condition of 0 still rates 320 from form 20.
        for (int k = 0; k < 10; k++) {
            if (k == 5) {
                const int32_t term = std::min<int32_t>(form, 12) * b[5] / 12 * weights[5];
                rating = attacking ? rating + term : static_cast<int32_t>(static_cast<float>(rating) + static_cast<float>(term) * bonus);
            } else {
                rating = static_cast<int32_t>(static_cast<float>(rating) + static_cast<float>(b[k]) * static_cast<float>(weights[k]) * c * bonus);
            }
            // The running total is cut to 16 bits after every term, not just at the end.
            rating = static_cast<int16_t>(rating);
        }
        return rating;
    };
    struct Case {
        uint8_t level, bits, form;
        uint32_t skill_flags;
    };
    const Case cases[] = {{0, 0x20, 6, 0}, {3, 0x60, 12, 0x1000}, {6, 0x60, 9, 0x1000}, {6, 0x00, 3, 0}, {5, 0xE0, 20, 0}, {2, 0x80, 0, 0x1000}};
    const uint8_t b[10] = {40, 55, 61, 12, 90, 80, 33, 47, 70, 25};
    for (const Case& c : cases) {
        // Member 9 is the attacker and member 2 the defender; both receive the same data, so the
        // two ratings differ only through the bonus and how it is applied.
        for (const uint32_t m : {9u, 2u}) {
            put_bytes(member(0, m), std::string(reinterpret_cast<const char*>(b), 10));
            // This replaces the first four bytes written just above, so the order of the two
            // writes matters. The flag 0x1000 lies inside byte 2 and turns 0x2D (45) into 0x3D
            // (61).
            put_u32(member(0, m), c.skill_flags | 0x28372D0C);
            put_u8(member(0, m) + 0x38, c.level);
            put_u8(member(0, m) + 0x39, c.form);
            put_u8(member(0, m) + 0x3C, c.bits);
        }
        uint8_t bytes_seen[10];
        // The bytes are read back because the flag word changed them; the model has to use what is
        // in memory, not the array b.
        for (uint32_t k = 0; k < 10; k++) bytes_seen[k] = u8(member(0, 9) + k);
        run(fn::rate_marking_attackers, int8_t{0});
        EXPECT_EQ(rating_of(attackers(0), 9), model(bytes_seen, c.level, c.bits, c.form, 1.0f, true)) << int(c.level);
        run(fn::rate_marking_defenders, int8_t{0});
        // The bonus of 2 percent applies to defenders alone: the attacker above is expected at 1.0
        // even when the flag is set.
        const float bonus = (c.skill_flags & 0x1000) ? 1.02f : 1.0f;
        EXPECT_EQ(rating_of(defenders(0), 2), model(bytes_seen, c.level, c.bits, c.form, bonus, false)) << int(c.level);
        EXPECT_EQ(rating_of(defenders(0), 9), 0) << "attackers are not rated as defenders";
    }
    // A line past the four weight tables.
    put_u8(entry(layout_of(0, 0), 9) + 4, 4);
    EXPECT_FATAL(run(fn::rate_marking_attackers, int8_t{0}), 1, "rate_marking_attackers (0x803B89FC): line 4 has no weight table");
}

// The order after sorting is checked first, then the factor and random spread applied to the
// sorted list.
TEST_F(ManMarking, SortKeepsEqualRatingsInOrderThenSpreadsThem) {
    category.returns(4);
    // Equal ratings are never exchanged: slots 1-10 keep their order ahead of the goalkeeper.
    for (uint32_t p = 1; p < 11; p++) {
        // Three goals in category 4 give each outfield player 300, while the goalkeeper stays at 0
        // and ends up last.
        put_season(p, 3, 0);
    }
    run(fn::rate_marking_attackers, int8_t{1});
    std::vector<uint32_t> slots;
    for (const auto& e : list(attackers(1))) slots.push_back(e.first);
    EXPECT_EQ(slots, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));

    const int16_t goals[11] = {0, 5, 7, 7, 2, 9, 7, 0, 12, 5, 1};
    std::vector<std::pair<uint32_t, int32_t>> sorted;
    for (uint32_t p = 0; p < 11; p++) {
        put_season(p, goals[p], 0);
        sorted.emplace_back(p, 100 * goals[p]);
    }
    // The exchange sort as the game runs it.
    for (size_t i = 0; i < 10; i++) {
        // The strict comparison leaves equal pairs alone, yet exchanges with other entries can
        // still reorder them. The three players on 700 come out as slots 2, 6, 3, where a stable
        // sort would give 2, 3, 6, so std::stable_sort could not stand in for this loop.
        for (size_t j = i + 1; j < 11; j++) {
            if (sorted[i].second < sorted[j].second) std::swap(sorted[i], sorted[j]);
        }
    }
    std::vector<uint32_t> bounds;
    // The answer depends on the number of the call, which makes each draw predictable. Entry i
    // takes calls 2i + 1 and 2i + 2, so its first draw is 5 * (2i + 1) and its second 9 * (2i +
    // 2).
    random.does(answer([&](const uint32_t* a) {
        bounds.push_back(a[0]);
        return static_cast<int32_t>(a[0] == 100 ? bounds.size() * 5 : bounds.size() * 9);
    }));
    factor.does([](uint8_t*, recomp_context* c) { c->f0.fl = 1.5f; });
    run(fn::rate_marking_attackers, int8_t{1});
    const auto rated = list(attackers(1));
    // Two draws for each of the eleven entries, the goalkeeper's included.
    ASSERT_EQ(bounds.size(), 22u);
    for (uint32_t i = 0; i < 11; i++) {
        // The slots still stand in sorted order, so the spread does not lead to another sort.
        EXPECT_EQ(rated[i].first, sorted[i].first) << i;
        EXPECT_EQ(bounds[2 * i], 100u);
        EXPECT_EQ(bounds[2 * i + 1], 200u);
        const int32_t r = static_cast<int32_t>(10 * i + 5), m = static_cast<int32_t>(9 * (2 * i + 2));
        // The first draw gives the sign and the second the size. Entry 0 draws 5 and 18: 5 % 7 is
        // odd, so 1200 * (1.5 + 0.0018) truncates to 1802. Entry 2 draws 25 and 54: 25 % 7 is 4,
        // so 700 * (1.5 - 0.0054) truncates to 1046.
        const int32_t sign = r % 7 % 2 ? 1 : -1;
        EXPECT_EQ(rated[i].second, static_cast<int32_t>(sorted[i].second * (1.5 + sign * m * 0.0001))) << i;
    }
    // Attackers ask for tactic factor 6 and spread with a bound of 200; defenders ask for factor 7
    // with a bound of 300.
    EXPECT_EQ(factor.calls().back().arg(1), 6u);
    run(fn::rate_marking_defenders, int8_t{1});
    EXPECT_EQ(bounds.back(), 300u);
    EXPECT_EQ(factor.calls().back().arg(1), 7u);
}

// The rated lists are written by hand, so the assignment is tested apart from the ratings, with
// side 1 defending against the attackers of side 0.
TEST_F(ManMarking, MarkersGoToDangerousAttackersWhileWorthy) {
    // Unused places are filled with slot 0 and rating 0, so that nothing remains of a longer list
    // from the case before.
    auto put_list = [&](uint32_t at, std::vector<std::pair<uint8_t, int16_t>> entries) {
        for (uint32_t i = 0; i < 11; i++) {
            const auto e = i < entries.size() ? entries[i] : std::pair<uint8_t, int16_t>{0, 0};
            put_u8(at + 4 * i, e.first);
            put_u16(at + 4 * i + 2, static_cast<uint16_t>(e.second));
        }
    };
    struct Case {
        std::vector<std::pair<uint8_t, int16_t>> attackers, defenders;
        std::string row;
    };
    // A row is indexed by the defender's slot and holds the slot he marks: \x09 at index 2 means
    // slot 2 marks slot 9. An attacker must rate above 3700, and 3100 is enough for a defender.
    // Being 200 above that limit makes up for a defender 100 short, but being 2 above does not
    // make up for 2. The strings carry an explicit length because of their zero bytes.
    const Case cases[] = {
        {{{9, 3700}}, {{2, 5000}}, std::string(11, '\0')},
        {{{9, 3701}}, {{2, 3100}}, std::string("\0\0\x09\0\0\0\0\0\0\0\0", 11)},
        {{{9, 3701}}, {{2, 3099}}, std::string(11, '\0')},
        // A dangerous attacker's bonus makes a weaker defender worthy of him.
        {{{9, 3900}, {8, 3702}}, {{2, 3000}, {3, 3098}}, std::string("\0\0\x09\0\0\0\0\0\0\0\0", 11)},
        // The goalkeeper's entry is passed over; marking stops at the first unworthy defender.
        {{{10, 4000}, {8, 3800}, {9, 3750}}, {{0, 9000}, {6, 3500}, {1, 3000}, {3, 4000}},
         std::string("\0\0\0\0\0\0\x0A\0\0\0\0", 11)},
        {{{10, 4000}, {8, 3800}, {9, 3750}}, {{0, 9000}, {6, 3500}, {1, 3100}, {3, 3100}},
         std::string("\0\x08\0\x09\0\0\x0A\0\0\0\0", 11)},
    };
    for (const Case& c : cases) {
        put_list(attackers(0), c.attackers);
        put_list(defenders(1), c.defenders);
        put_u8(team(1) + 0x11D4, 0);
        // Clearing the row in force means that any marker proposed below counts as a change.
        fill_rdram(team(1) + 0xE13, 0, 11);
        run(fn::propose_man_markers, int8_t{1});
        EXPECT_EQ(bytes(ram::proposed_marking_rows + 11, 11), std::vector<uint8_t>(c.row.begin(), c.row.end()));
        // Bit 0x08 reports that the proposal differs from the row in force, so an empty proposal
        // against the cleared row leaves it at 0.
        EXPECT_EQ(u8(team(1) + 0x11D4), c.row == std::string(11, '\0') ? 0 : 0x08);
        // The same row in force is no change.
        put_bytes(team(1) + 0xE13, c.row);
        put_u8(team(1) + 0x11D4, 0);
        run(fn::propose_man_markers, int8_t{1});
        EXPECT_EQ(u8(team(1) + 0x11D4), 0);
    }

    // Applying: the row, the marker, the opponent's goals and the time.
    support::RoutineStub clock(fn::sum_setting_halfwords);
    clock.returns(2345);
    // The opponent's goals are kept as one byte: 0x0103 is recorded as 0x03.
    put_goals(0x0103, 0);
    run(fn::apply_man_marking, int8_t{1});
    // The proposal of the last case is still in place, so a row with three markers is applied
    // here.
    EXPECT_EQ(bytes(team(1) + 0xE13, 11), bytes(ram::proposed_marking_rows + 11, 11));
    EXPECT_EQ(u8(ram::tactics_screen_markers.addr + 1), 0x08);
    EXPECT_EQ(u8(team(1) + 0x11E6), 0x03);
    EXPECT_EQ(u16(team(1) + 0x11E4), 2345);

    // The second pair differs in entry 0 and still counts as equal, since the goalkeeper marks
    // nobody; the third differs in the last entry and does not.
    const std::tuple<std::string, std::string, uint32_t> rows[] = {
        {std::string(11, '\1'), std::string(11, '\1'), 1},
        {std::string("\x05") + std::string(10, '\1'), std::string(11, '\1'), 1},
        {std::string(11, '\1'), std::string(10, '\1') + "\x02", 0},
    };
    for (const auto& [a, b, equal] : rows) {
        put_bytes(0x80310000, a);
        put_bytes(0x80310010, b);
        EXPECT_EQ(run(fn::marking_rows_equal, 0x80310000u, 0x80310010u), equal);
    }
}

// The parts of the update are replaced by a call log, which shows both whether the marking is
// recomputed and in what order.
TEST_F(ManMarking, BreaksRecomputeOnlyAfterTwoMoreOpposingGoals) {
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    support::RoutineStub setting(fn::test_scene_mode_11_period);
    support::RoutineStub breaks(fn::test_scene_mode_12_period);
    support::RoutineStub too_soon(fn::tactic_change_too_soon);
    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "in");
    log.add(fn::rate_marking_attackers, "attackers");
    log.add(fn::rate_marking_defenders, "defenders");
    log.add(fn::copy_squad_bytes_b, "out");
    log.add(fn::propose_man_markers, "assign");
    // Each rating is wrapped in its own pair of squad copies, and the assignment comes last
    // because it needs both lists.
    const std::vector<std::string> recompute = {"in", "attackers", "out", "in", "defenders", "out", "assign"};
    struct Case {
        uint32_t running, setting, breaks, too_soon;
        uint8_t manual, marker, changed, goals_then;
        uint16_t opponent_goals;
        bool recomputed;
    };
    // During a match with both period tests true, one goal more than at the last change (2 to 3)
    // is not enough, and two (2 to 4) are. A pending change, no match under way or a failed
    // setting test lets it through without new goals. A recent change, manual control or a marker
    // already set blocks it even with nine more goals.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 2, 3, false}, {1, 1, 1, 0, 0, 0, 0, 2, 4, true},  {1, 1, 1, 0, 0, 0, 0x08, 2, 2, true},
        {0, 1, 1, 0, 0, 0, 0, 2, 2, true},  {1, 0, 1, 0, 0, 0, 0, 2, 2, true},  {1, 1, 1, 1, 0, 0, 0, 0, 9, false},
        {1, 1, 1, 0, 1, 0, 0, 0, 9, false}, {1, 1, 1, 0, 0, 0x08, 0, 0, 9, false},
    };
    for (const Case& c : cases) {
        in_match.returns(c.running);
        setting.returns(c.setting);
        breaks.returns(c.breaks);
        too_soon.returns(c.too_soon);
        set_manual(0, c.manual);
        put_u8(ram::tactics_screen_markers.addr, c.marker);
        put_u8(team(0) + 0x11D4, c.changed);
        put_u8(team(0) + 0x11E6, c.goals_then);
        put_u16(team(1) + 0x0C, c.opponent_goals);
        // The log keeps growing over all cases, so the calls of this one are taken from where it
        // stood before the run.
        const size_t before = log.log().size();
        run(fn::update_cpu_marking, int8_t{0}, uint8_t{1});
        const std::vector<std::string> made(log.log().begin() + static_cast<long>(before), log.log().end());
        EXPECT_EQ(made, c.recomputed ? recompute : std::vector<std::string>{}) << c.opponent_goals << " " << int(c.manual);
    }
    // The attackers rated are those of the other side, while the last copy, made for the
    // defenders, is for the side being updated.
    EXPECT_EQ(log.stub(1).calls().back().arg(0), 1u);
    EXPECT_EQ(log.stub(0).calls().back().arg(0), 0u);
    // Outside a break's allowance the pending change is dropped first.
    breaks.returns(0);
    put_u8(team(0) + 0x11D4, 0x0F);
    run(fn::update_cpu_marking, int8_t{0}, uint8_t{0});
    // Bit 3 alone is cleared: 0x0F becomes 0x07, and the other pending bits survive.
    EXPECT_EQ(u8(team(0) + 0x11D4), 0x07);
}

TEST_F(ManMarking, SquadSumsAndPositionBits) {
    for (uint32_t p = 0; p < 22; p++) {
        for (uint32_t k = 0; k < 10; k++) {
            put_u8(member(1, p) + k, static_cast<uint8_t>(p + k));
        }
    }
    // Byte k of player p is p + k. The player numbers add up to 231 and count ten times, the byte
    // numbers to 45 and count 22 times: 2310 + 990 = 3300.
    EXPECT_EQ(static_cast<int16_t>(run(fn::sum_squad_skill_bytes, int8_t{1})), 10 * 231 + 22 * 45);
    // Slot 4 is given to member 17, so the score has to be looked up through the team order.
    put_u8(order(1) + 4, 17);
    put_u16(member(1, 17) + 2, 0x8421);
    // Both results come to 7 per set bit: 0x8421 has four bits set, which gives 28, and 0xFFFF has
    // sixteen, which gives 112.
    EXPECT_EQ(run(fn::player_bitset_score, int8_t{1}, uint8_t{4}), 28u);
    put_u16(member(1, 17) + 2, 0xFFFF);
    EXPECT_EQ(static_cast<int32_t>(run(fn::player_bitset_score, int8_t{1}, uint8_t{4})), 112);
}

// The whole chain from ratings to proposed markers is run twice from equal starting conditions. No
// particular result is expected, only the same one both times.
TEST_F(ManMarking, TwoRunsFromTheSameStateAgree) {
    category.returns(0);
    const int8_t weights[10] = {3, -2, 5, 1, 0, 4, 2, 7, -1, 6};
    for (uint32_t line = 0; line < 4; line++) {
        put_bytes(weight_tables + 16 * line, std::string(reinterpret_cast<const char*>(weights), 10));
    }
    // Fourteen floats cover the six entries of the first table and the eight of the second that
    // follows it.
    for (uint32_t i = 0; i < 14; i++) put_f32(ram::condition_factors + 4 * i, 0.1f * static_cast<float>(i + 1));
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t p = 0; p < 22; p++) {
            for (uint32_t k = 0; k < 10; k++) put_u8(member(side, p) + k, static_cast<uint8_t>(37 * p + 11 * k + side));
            put_u8(member(side, p) + 0x38, static_cast<uint8_t>(p % 5));
            put_u8(member(side, p) + 0x39, static_cast<uint8_t>(p % 13));
        }
    }
    uint32_t seed = 0;
    random.does(answer([&](const uint32_t* a) {
        // A small generator supplies the draws, and the remainder keeps each one below the
        // requested bound. Its state is the captured seed, which every pass sets back to 7.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) % a[0]);
    }));
    std::vector<uint8_t> first;
    for (int pass = 0; pass < 2; pass++) {
        seed = 7;
        // The lists, the proposed rows and the change bits are outputs of the previous pass, so
        // they are cleared to give the second pass the same start.
        fill_rdram(ram::marking_attackers, 0, 0x803F6CD6 - ram::marking_attackers);
        put_u8(team(1) + 0x11D4, 0);
        run(fn::rate_marking_attackers, int8_t{0});
        run(fn::rate_marking_defenders, int8_t{1});
        run(fn::propose_man_markers, int8_t{1});
        auto state = bytes(ram::marking_attackers, 0x803F6CD6 - ram::marking_attackers);
        // The full team record joins the comparison, so a difference in any of its fields between
        // the passes also fails the test.
        const auto record = bytes(team(1), us::team_record::size);
        state.insert(state.end(), record.begin(), record.end());
        if (pass == 0) {
            first = state;
        } else {
            EXPECT_EQ(state, first);
        }
    }
}

} // namespace
