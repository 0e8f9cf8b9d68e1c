// Team rating: the season counters, the recent form, the rating at a competition match's set-up
// and the rating of the lined-up players.
#include <gtest/gtest.h>

#include <cmath>

#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/competition.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Records are 434 bytes apart. The tests reach them by record number, while several routines take
// a side and look its record number up in side_competition_records.
constexpr uint32_t competition_record(uint32_t r) { return ram::competition_team_records.addr + 434 * r; }

// Writes the season data the rating routines read: four result counters from +410 and the packed
// recent form at +2 of a competition record.
class TeamRating : public TacticsTest {
protected:
    void put_counters(uint32_t r, std::array<uint8_t, 4> c) {
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(competition_record(r) + 410 + i, c[i]);
        }
    }
    void put_form(uint32_t r, uint16_t form) { put_u16(competition_record(r) + 2, form); }
    // A group is five bits: the kind of result (0-3) above a count of 0-7. A form holds three of
    // them at bits 0, 5 and 10, the lowest counted first, so group(1, 7) alone is 8 + 7 = 15.
    static constexpr uint16_t group(uint32_t kind, uint32_t count) { return static_cast<uint16_t>(kind << 3 | count); }
};

// The form score as a model: single-precision weights from 1.5 down by 0.2 per result.
int32_t form_model(uint16_t form) {
    // The weight runs on from group to group and is never reset. The seven weights used are 1.5,
    // 1.3, 1.1, 0.9, 0.7, 0.5 and 0.3, which add up to 6.3. After the seventh step rounding leaves
    // the weight just under 0.1f, so an eighth result finds the loop closed whatever its group.
    float w = 1.5f, acc = 0.0f;
    for (int g = 0; g < 3; g++) {
        const int kind = (form >> (5 * g + 3)) & 3, count = (form >> (5 * g)) & 7;
        for (int n = 0; n < count && w > 0.1f; n++) {
            // Kind 0 scores nothing but still uses up a weight. Four of kind 0, one of kind 2 and
            // five of kind 1 give -3 x 0.7 + 3 x (0.5 + 0.3) = 0.3, which truncates to 0; the last
            // three results fall past the limit.
            acc += kind == 1 ? 3.0f * w : kind == 2 ? -3.0f * w : kind == 3 ? -w : 0.0f;
            w -= 0.2f;
        }
    }
    // Truncation is toward zero, so a score of -6.9 becomes -6, not -7.
    return static_cast<int32_t>(std::trunc(acc));
}

TEST_F(TeamRating, SeasonCountersAndRemainingGames) {
    put_counters(3, {2, 1, 5, 3});
    // The counters weigh 3, 2, 0 and 1 points in their stored order: 6 + 2 + 0 + 3 = 11. The games
    // played are their plain sum, which here is also 11.
    EXPECT_EQ(run(fn::count_points, int8_t{3}), 11u);
    EXPECT_EQ(run(fn::count_games_played, int8_t{3}), 11u);
    support::RoutineStub group(fn::get_mode_setting_byte);
    support::RoutineStub category(fn::get_mode_category);
    group.returns(6);
    // With a group of 6, category 1 has 4 x (6 - 1) = 20 games and so 9 remaining; the other two
    // have 5 games and give -6, so the result is signed and not held at zero.
    const std::pair<uint16_t, int32_t> cases[] = {{1, 4 * 6 - 4 - 11}, {0, 6 - 1 - 11}, {5, 6 - 1 - 11}};
    for (const auto& [c, remaining] : cases) {
        category.returns(c);
        EXPECT_EQ(static_cast<int32_t>(run(fn::count_remaining_games, int8_t{3})), remaining) << c;
    }
}

TEST_F(TeamRating, RecentFormWeighsAtMostSevenResults) {
    // Side 1 is pointed at record 9, so a routine that used the side number itself as the record
    // would read the wrong form.
    put_u8(ram::side_competition_records.addr + 1, 9);
    const uint16_t cases[] = {
        0,
        group(1, 7),
        static_cast<uint16_t>(group(2, 3) | group(1, 2) << 5),
        static_cast<uint16_t>(group(3, 7) | group(1, 7) << 5 | group(1, 7) << 10),
        static_cast<uint16_t>(group(0, 4) | group(2, 1) << 5 | group(1, 5) << 10),
        static_cast<uint16_t>(group(1, 2) | group(3, 2) << 5 | group(2, 2) << 10),
    };
    for (const uint16_t form : cases) {
        put_form(9, form);
        EXPECT_EQ(static_cast<int32_t>(run(fn::compute_recent_form, uint8_t{1})), form_model(form)) << form;
    }
    put_form(9, group(1, 7));
    EXPECT_EQ(run(fn::compute_recent_form, uint8_t{1}), 18u) << "3 x 6.3 = 18.9, truncated";
}

TEST_F(TeamRating, SetUpRatingByModeCategory) {
    // Side 0 (team 10, strength 110) plays team 20 (strength 0, taken as 160).
    put_u8(team(0), 10);
    put_u8(team(1), 20);
    // A team's strength is the mean of its bytes in the two tables: (100 + 120) / 2 = 110. For
    // team 20 the cases set only table a, so 200 there means a strength of 100.
    put_u8(ram::strength_table_a + 10, 100);
    put_u8(ram::strength_table_b + 10, 120);
    put_u8(ram::side_competition_records.addr, 2);
    put_u8(ram::side_competition_records.addr + 1, 3);
    put_u8(ram::pairing_record_a.addr, 4);
    put_counters(2, {3, 1, 0, 1}); // 5 played, 12 points
    put_counters(3, {2, 1, 0, 0}); // 8 points
    put_counters(4, {5, 0, 0, 0}); // 15 points
    put_form(2, group(1, 1));      // +4.5, truncated to 4
    // Two draws make the random part: one below 2 for the sign, then one below 6 for the size.
    // Answers of 1 and 4 give +4, and the whole range is 200 - 5 to 200 + 5.
    support::RoutineStub random(fn::get_random_below, answer([](const uint32_t* a) { return a[0] == 2 ? 1 : 4; }));
    support::RoutineStub category(fn::get_mode_category);
    support::RoutineStub group_size(fn::get_mode_setting_byte);
    group_size.returns(10);

    struct Case {
        uint16_t category;
        uint32_t team_flags;
        uint8_t opponent_strength;
        uint8_t rating;
    };
    // 200, +4 random; categories 0, 1, 5: +5 (flag clear), +10 points per game close to the
    // opponent's (not in category 1, where the season is still young), 3 x form; 4 and 6:
    // 10 x the newest count; 2, 3, 7 and above nothing more.
    const Case cases[] = {
        {0, 0, 0, 231},   {5, 0, 0, 231},   {1, 0, 0, 221},  {0, 0x08, 0, 221}, {4, 0, 0, 214},
        {6, 0, 0, 214},   {2, 0, 0, 204},   {3, 0, 0, 204},  {9, 0, 0, 204},
        {2, 0, 100, 194}, // 5 x 110 / 50 = 11, clamped to 10
        {2, 0, 240, 204}, // a stronger opponent (120) takes nothing
        {2, 0, 200, 199}, // 5 x 110 / 100
    };
    for (const Case& c : cases) {
        random.does(answer([](const uint32_t* a) { return a[0] == 2 ? 1 : 4; }));
        category.returns(c.category);
        put_u32(team(0) + 0xEA8, c.team_flags);
        put_u8(ram::strength_table_a + 20, c.opponent_strength);
        // Cleared before each run so that a rating left by the previous case cannot pass for a new
        // one.
        put_u8(team(0) + 0x0A, 0);
        // The stub outlives the cases, so the two new draws are found by their position after the
        // earlier ones.
        const size_t draws = random.call_count();
        run(fn::prepare_side_for_competition_match, uint8_t{0});
        EXPECT_EQ(u8(team(0) + 0x0A), c.rating) << c.category << " " << int(c.opponent_strength);
        ASSERT_EQ(random.call_count(), draws + 2);
        EXPECT_EQ(random.calls()[draws].arg(0), 2u);
        EXPECT_EQ(random.calls()[draws + 1].arg(0), 6u);
    }
    // A losing draw subtracts; ratings stay within 0-255.
    random.does(answer([](const uint32_t* a) { return a[0] == 2 ? 0 : 5; }));
    category.returns(2);
    put_u8(ram::strength_table_a + 20, 0);
    run(fn::prepare_side_for_competition_match, uint8_t{0});
    EXPECT_EQ(u8(team(0) + 0x0A), 195);
    category.returns(4);
    put_form(2, group(1, 7));
    run(fn::prepare_side_for_competition_match, uint8_t{0});
    EXPECT_EQ(u8(team(0) + 0x0A), 255) << "200 - 5 + 70";
}

TEST_F(TeamRating, LineupRatingAgainstTheReference) {
    // Slots 0-10 hold players 0-10 worth 10 + index; slot 3 is unavailable, slot 5's role doubles.
    for (uint32_t s = 0; s < 22; s++) {
        put_u8(order(1) + s, static_cast<uint8_t>(s));
    }
    // Names the slot whose value counts twice.
    put_u8(team(1) + 0xE48, 5);
    support::RoutineStub available(fn::is_slot_player_eligible, answer([](const uint32_t* a) { return a[1] == 3 ? 0 : 1; }));
    // The added 0x100 lies above the low byte and must not reach the sum; only 10 + index counts.
    support::RoutineStub value(fn::dispatch_player_code, answer([](const uint32_t* a) {
        return a[2] == 22 ? static_cast<int32_t>(0x100 + 10 + a[1]) : 0;
    }));
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    support::RoutineStub copy_a(fn::copy_squad_bytes_a);
    support::RoutineStub copy_b(fn::copy_squad_bytes_b);
    // The eleven values 10 to 20 make 165. Slot 3 drops out with its 13 and slot 5 adds its 15 a
    // second time, so the line-up is worth 167.
    const int32_t sum = 165 - 13 + 15;

    struct Case {
        int16_t reference;
        uint8_t base;
        uint32_t running;
        int16_t extra;
        uint32_t rating;
    };
    // The rating moves from the base by the line-up's sum less the reference. A gain counts in
    // full, but a shortfall is forgiven up to 20 and only the rest is taken: 21 short costs 1, 30
    // short costs 10. In a running match the extra joins the difference first, so 10 short with an
    // extra of 15 gives 100 + 5 = 105. Results are held within 0-255, and a base of 250 is not
    // lifted by an extra of 30.
    const Case cases[] = {
        {int16_t(sum), 100, 0, 0, 100},       {int16_t(sum - 10), 100, 0, 0, 110},
        {int16_t(sum + 10), 100, 0, 0, 100},  {int16_t(sum + 20), 100, 0, 0, 100},
        {int16_t(sum + 21), 100, 0, 0, 99},   {int16_t(sum + 30), 100, 0, 0, 90},
        {int16_t(sum + 400), 10, 0, 0, 0},    {int16_t(sum - 10), 250, 0, 0, 255},
        {int16_t(sum - 7), 100, 1, 5, 112},   {int16_t(sum), 250, 1, 30, 250},
        {int16_t(sum + 10), 100, 1, 15, 105},
    };
    for (const Case& c : cases) {
        put_u16(ram::reference_sums.addr + 2, static_cast<uint16_t>(c.reference));
        put_u8(ram::base_ratings.addr + 1, c.base);
        put_u16(ram::match_extras.addr + 2, static_cast<uint16_t>(c.extra));
        in_match.returns(c.running);
        EXPECT_EQ(run(fn::rate_lineup, int8_t{1}, uint8_t{0}), c.rating) << c.reference << " " << int(c.base);
    }
    EXPECT_EQ(copy_a.call_count() + copy_b.call_count(), 0u);

    // On the edited line-up the squad order is swapped in and back.
    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "swap in");
    log.add(fn::copy_squad_bytes_b, "swap back");
    log.add(fn::dispatch_player_code, "value");
    run(fn::rate_lineup, int8_t{1}, uint8_t{1});
    // Two swaps and ten values. The ineligible slot 3 is never valued, and the doubled slot 5 is
    // asked for once only.
    ASSERT_EQ(log.log().size(), 12u);
    EXPECT_EQ(log.log().front(), "swap in");
    EXPECT_EQ(log.log().back(), "swap back");
    EXPECT_EQ(log.stub(0).calls()[0].arg(0), 1u);

    // Both sides before the match.
    support::RoutineStub rate(fn::rate_lineup, answer([](const uint32_t* a) { return a[1] == 0 ? 33 + 11 * int32_t(a[0]) : -1; }));
    run(fn::rate_both_lineups);
    // The stub answers -1 for the edited line-up, so 33 and 44 also show that both sides were
    // rated on the normal one.
    EXPECT_EQ(u8(team(0) + 0x0A), 33);
    EXPECT_EQ(u8(team(1) + 0x0A), 44);
}

} // namespace
