// Attribute bytes as ratings, the stamina level, the motion values a figure derives from its
// ratings (against the formulas computed here with the test's doubles), the jump and the side
// trait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rating_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace rating_test;

// Checks how attribute bytes become ratings and how ratings become speeds, jump heights and
// preferred sides. A lookup in the base table may be adjusted by the alternation byte, then come
// situation, form and tiredness, and last the limit of 0 to 105. The alternation byte is shared by
// all lookups and flips on some of them, so results depend on the order of calls and tests that
// use odd values reset it first. The motion test repeats the arithmetic by hand and compares
// floats exactly.
class PlayerRatings : public RatingTest {
protected:
    PlayerRatings() {
        // Base values: attribute v gives v / 2 + 20.
        for (uint32_t v = 0; v < 100; v++) {
            // The table runs from 20 for attribute 0 to 69 for attribute 99, so a base value can
            // seldom be mistaken for the attribute itself.
            put_u8(us::match::ram::rating_base_table + v, static_cast<uint8_t>(v / 2 + 20));
        }
        put_u8(us::match::ram::rating_alternation.addr, 0);
    }
    uint8_t alternation() const { return u8(us::match::ram::rating_alternation.addr); }
};

TEST_F(PlayerRatings, BaseValuesAlternateForOddValuesUpTo69) {
    struct Row {
        uint8_t v;
        uint32_t first, second;
    };
    // From a cleared byte the first lookup of an odd value flips it to 1 and adds that 1; the
    // second flips it back and adds nothing. So 69 gives 34 + 20 + 1 = 55, then 54, while 71 is
    // past the limit and stays at 55.
    for (const Row& row :
         {Row{69, 54 + 1, 54}, Row{1, 20 + 1, 20}, Row{70, 55, 55}, Row{71, 55, 55}, Row{68, 54, 54}}) {
        put_u8(us::match::ram::rating_alternation.addr, 0);
        EXPECT_EQ(run(fn::get_attribute_rating_base, row.v), row.first) << int{row.v};
        EXPECT_EQ(run(fn::get_attribute_rating_base, row.v), row.second) << int{row.v};
    }
    // No figure: 0, and the alternation byte is left alone.
    put_u8(us::match::ram::rating_alternation.addr, 0);
    EXPECT_EQ(run(fn::compute_player_rating, 0u, uint8_t{69}, uint16_t{8}), 0u);
    EXPECT_EQ(alternation(), 0);
    run(fn::compute_player_rating, figure(), uint8_t{69}, uint16_t{8});
    EXPECT_EQ(alternation(), 1);
}

TEST_F(PlayerRatings, ModifierByteThenFormThenTirednessThenTheLimit) {
    // The situation modifiers are replaced: they return 260, of which the rating keeps 4.
    support::RoutineStub situation(fn::add_situation_rating_bonuses);
    struct Case {
        uint32_t modified;
        int16_t form;
        uint8_t level;
        int32_t rating, biased;
    };
    // The modifier result is cut to its low byte before the form is added: 260 becomes 4, and form
    // 10 makes it 14. The biased rating also adds level - 12, and does so before the limit: 110 at
    // level 6 gives 104, where the plain rating is cut to 105.
    const Case cases[] = {
        {260, 0, 12, 4, 4}, {260, 10, 12, 14, 14},  {60, 0, 0, 60, 48},    {60, -20, 12, 40, 40},
        {5, -20, 12, 0, 0}, {200, 0, 12, 105, 105}, {110, 0, 6, 105, 104}, {8, 0, 0, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modified << " form " << c.form << " level " << int{c.level});
        situation.returns(c.modified);
        form_bonus(0, c.form);
        put_u8(player().byte(0x39).addr(), c.level);
        EXPECT_EQ(static_cast<int32_t>(run(fn::compute_player_rating, figure(), uint8_t{40}, uint16_t{8})), c.rating);
        EXPECT_EQ(run<float>(fn::compute_player_rating_biased, figure(), uint8_t{40}, uint16_t{8}),
                  static_cast<float>(c.biased));
    }
    // The modifiers get the base value and the flag word; the limited form gets the value itself.
    EXPECT_EQ(situation.calls().back().arg(1), 40u);
    EXPECT_EQ(situation.calls().back().arg(2), 8u);
    situation.returns(300);
    // The value 77 goes to the modifiers without the base table, which would have made it 58. The
    // result 300 keeps 44 in its low byte, and tiredness takes nothing off although the level is
    // still 0 from the last case.
    EXPECT_EQ(run(fn::limit_modified_rating, figure(), uint8_t{77}, uint16_t{512}), 44u);
    EXPECT_EQ(situation.calls().back().arg(1), 77u);
    situation.returns(250);
    EXPECT_EQ(run(fn::limit_modified_rating, figure(), uint8_t{77}, uint16_t{512}), 105u);
}

TEST_F(PlayerRatings, StaminaLevelByTheThirtyTwoBitProduct) {
    struct Row {
        uint32_t stamina;
        uint8_t level;
    };
    // The level is 13 x stamina / 64000000 rounded down, at most 12. 13 x 4923076 = 63999988 gives
    // 0, and one more unit of stamina gives 64000001 and level 1. Full stamina would give 13 and
    // is held at 12.
    const Row rows[] = {
        {0, 0},
        {4923076, 0},
        {4923077, 1},
        {32000000, 6},
        {59076923, 11},
        {59076924, 12},
        {64000000, 12},
        // 13 x stamina wraps past 32 bits: 13 x 330382100 = 4294967300 keeps 4.
        {330382100, 0},
    };
    for (const Row& row : rows) {
        put_u32(player().stamina().addr(), row.stamina);
        // 0x55 is no possible level, so a routine that wrote nothing would fail even in the rows
        // expecting 0.
        put_u8(player().byte(0x39).addr(), 0x55);
        run(fn::update_stamina_level, figure());
        EXPECT_EQ(u8(player().byte(0x39).addr()), row.level) << row.stamina;
    }
}

TEST_F(PlayerRatings, MotionValuesFollowTheRatings) {
    const double d0 = 0.0125, d1 = 0.011, d2 = 1.7;
    put_f64(us::match::ram::speed_line.addr, d0);
    put_f64(0x802DB5F0, d1);
    put_f64(0x802DB5F8, d2);
    // Sprint scale attribute: table entry 5 for the member's byte +0x0E = 0x35.
    put_u8(player().byte(0x0E).addr(), 0x35);
    put_u8(::us::match::ram::sprint_attribute_table.addr + 5, 90);
    struct Case {
        uint8_t speed, acceleration, jump;
        uint32_t stamina;
        float base_height;
    };
    const Case cases[] = {{80, 60, 98, 64000000, 2.0f}, {20, 99, 2, 3000000, 24.0f}, {99, 0, 50, 40000000, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int{c.speed} << " stamina " << c.stamina);
        put_u8(player().byte(0x23).addr(), c.speed);
        put_u8(player().byte(0x24).addr(), c.acceleration);
        put_u8(player().byte(0x26).addr(), c.jump);
        put_u32(player().stamina().addr(), c.stamina);
        put_f32(fig().jump_base().addr(), c.base_height);
        put_u32(player().match_flags().addr(), 0);
        put_u32(fig().flags_c0().addr(), 0);
        put_u8(us::match::ram::rating_alternation.addr, 0);
        const float jump_speed = run<float>(fn::init_figure_motion_from_ratings, figure());

        // The same steps by hand: level, base values (the odd ones alternate), limits.
        const int32_t level =
            std::min<int32_t>(12, static_cast<int32_t>((uint64_t{13u * c.stamina} * 1125899907) >> 56));
        // This copy of the alternation byte starts at 0 like the one in memory. The base() calls
        // below must keep the routine's order as soon as a case holds an odd value up to 69,
        // because each such lookup changes the next.
        uint8_t alternation = 0;
        const auto base = [&](uint8_t v) {
            int32_t b = v / 2 + 20;
            if (v % 2 == 1 && v <= 69) {
                alternation ^= 1;
                b += alternation;
            }
            return b;
        };
        const auto limit = [](int32_t v) { return std::clamp(v, 0, 105); };
        const float speed_rating = static_cast<float>(limit(base(c.speed) + level - 12));
        // The sum is done in double and rounded to float once; rounding earlier could change the
        // last bit. In the first case speed 80 gives rating 60 and 0.0125 x 60 + 1.7 = 2.45.
        const float full = static_cast<float>(speed_rating * d0 + d2);
        const float with_ball = static_cast<float>(speed_rating * d1 + d2);
        EXPECT_EQ(u8(player().byte(0x39).addr()), level);
        EXPECT_EQ(f32(fig().full_speed().addr()), full);
        EXPECT_EQ(f32(fig().top_speed_with_ball().addr()), with_ball);
        // The floor of 2.3 decides the first case, where 2.45 - 0.2 is 2.25; in the third, 2.5125
        // - 0.2 = 2.3125 stays.
        EXPECT_EQ(f32(fig().top_speed().addr()), std::max(full - 0.2f, 2.3f));
        const float acceleration_rating = static_cast<float>(limit(base(c.acceleration) + level - 12));
        EXPECT_EQ(f32(fig().acceleration().addr()), acceleration_rating * 0.001f + 0.01f);
        // Neither the sprint scale nor the jump takes the stamina level into account, unlike speed
        // and acceleration.
        const float k = static_cast<float>(limit(base(90))) * 1.7142857f;
        EXPECT_EQ(f32(fig().run_threshold(0).addr()), full * k);
        EXPECT_EQ(f32(fig().run_threshold(1).addr()), with_ball * k);
        const float target = static_cast<float>(limit(base(c.jump))) * 0.07619048f + 18.0f;
        const float rise = std::max(target - c.base_height, 3.0f);
        // The unraised target is compared directly, since base + (target - base) need not give the
        // same float. In the second case the target of 19.6 lies below the base of 24, so it
        // becomes 27.
        EXPECT_EQ(f32(fig().jump_target().addr()), target - c.base_height < 3.0f ? c.base_height + 3.0f : target);
        EXPECT_EQ(jump_speed, std::sqrt(rise * 0.625f));
    }
    // A target below base + 3 is raised to it: the speed is sqrt(1.875).
    put_f32(fig().jump_base().addr(), 30.0f);
    EXPECT_EQ(run<float>(fn::compute_jump_velocity, figure()), std::sqrt(1.875f));
    EXPECT_EQ(f32(fig().jump_target().addr()), 33.0f);
}

TEST_F(PlayerRatings, SideTrait) {
    struct Case {
        uint8_t trait;
        bool other_side;
        float factor;
        uint32_t one_sided;
    };
    // With the bit set, a trait t below 49 costs (101 + t) / (200 - t), so 48 gives 149 / 152;
    // without it, a trait above 50 costs the mirrored (200 - t) / (101 + t). One-sided means below
    // 15 or above 84, whatever the bit says.
    const Case cases[] = {
        {48, true, 149.0f / 152.0f, 0},
        {49, true, 1.0f, 0},
        {51, false, 149.0f / 152.0f, 0},
        {50, false, 1.0f, 0},
        {0, true, 101.0f / 200.0f, 1},
        {100, false, 100.0f / 201.0f, 1},
        {14, false, 1.0f, 1},
        {15, false, 1.0f, 0},
        {84, true, 1.0f, 0},
        {85, true, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trait " << int{c.trait} << " other side " << c.other_side);
        put_u8(player().byte(0x2A).addr(), c.trait);
        put_u32(fig().flags_c4().addr(), c.other_side ? 0x40000000 : 0);
        EXPECT_EQ(run<float>(fn::get_side_trait_factor, figure()), c.factor);
        EXPECT_EQ(run(fn::is_player_trait_one_sided, figure()), c.one_sided);
    }
    // Sides: fixed at the ends, a draw of get_random_below(2) between.
    struct Pick {
        uint8_t trait;
        bool broad;
        int32_t result; // -1: the draw
    };
    const Pick picks[] = {{14, false, 1}, {15, false, -1}, {84, false, -1}, {85, false, 0},
                          {33, true, 1},  {34, true, -1},  {66, true, -1},  {67, true, 0}};
    for (const Pick& p : picks) {
        put_u8(player().byte(0x2A).addr(), p.trait);
        // A drawn 1 looks the same as the fixed side 1, so the check that no draw is left shows
        // that the routine really drew.
        if (p.result < 0) {
            match.script_draws({1});
        }
        const uint32_t side_picked =
            run(p.broad ? fn::pick_side_from_player_trait_broad : fn::pick_side_from_player_trait, figure());
        EXPECT_EQ(side_picked, p.result < 0 ? 1u : static_cast<uint32_t>(p.result)) << int{p.trait};
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(PlayerRatings, BestJumperAmongTheEligible) {
    // The list holds pointers to pairs of figure and member addresses, and the routine answers
    // with an index into the list, not a slot.
    const uint32_t list = 0x80705000, pairs = 0x80705100;
    struct Entry {
        uint32_t slot;
        bool eligible;
        float height;
    };
    const Entry entries[] = {{1, true, 20.0f}, {2, false, 30.0f}, {3, true, 24.0f}, {5, true, 24.0f}, {6, true, 0.0f}};
    for (uint32_t i = 0; i < 5; i++) {
        const Entry& e = entries[i];
        put_u32(list + 4 * i, pairs + 8 * i);
        put_u32(pairs + 8 * i, MatchState::figure(0, e.slot));
        put_u32(pairs + 8 * i + 4, MatchState::member(0, e.slot));
        // 0xF7 sets every bit except 0x08, so eligibility must hang on that one bit. It keeps out
        // the highest jumper, slot 2 with 30.
        put_u8(MatchState::member(0, e.slot) + 0x06, e.eligible ? 0x08 : 0xF7);
        put_f32(match.fig(0, e.slot).jump_target().addr(), e.height);
    }
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_best_jumper_in_list, list, 5)), 2); // the first of the equals
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_best_jumper_in_list, list, 2)), 0);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_best_jumper_in_list, list + 16, 1)), -1); // height 0 is not above 0
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_best_jumper_in_list, list, 0)), -1);
}

} // namespace
