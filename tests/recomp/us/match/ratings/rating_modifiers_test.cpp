// The situation bonuses and the trait modifiers of a rating: a table over trait bits, situation
// flags and condition bits, the chained modifiers, the tally tables and the important-goal rule.
#include <gtest/gtest.h>

#include "rating_test.hpp"

namespace {

using namespace rating_test;

// Runs the rating bonus and modifier routines on one figure whose inputs are written straight into
// emulated memory, and compares the values they return. The constructor pins the two random
// values, both tally tables and the player's tally of 2, so the expected sums can be worked out by
// hand. The tests then write trait bits, flags and periods on top, while the stub supplies the
// score situation code.
class RatingModifiers : public RatingTest {
protected:
    RatingModifiers() {
        // Tally bonus tables, indexed by the tally up to 4.
        for (uint32_t n = 0; n < 5; n++) {
            // The situation bonus reads this table: a tally of 2 gives 5, plus 251 mod 5, which
            // makes 6.
            put_u8(0x801ED6B8 + n, static_cast<uint8_t>(3 + n));
            // The tally modifier reads this one: a tally of 2 gives 20, plus 251 mod 20, which
            // makes 31. Entry 0 is zero to cover the case where the entry cannot serve as a
            // divisor.
            put_u8(0x801ED6C0 + n, static_cast<uint8_t>(n == 0 ? 0 : 10 * n));
        }
        put_u16(fig().random_bits().addr(), 0x1235); // R_own: & 7 = 5, mod 20 = 1
        last_touch_random(0x00FB);                   // R_last = 251
        // The player's tally: index byte of slot 4 is 6, its record's first byte 2.
        put_u8(team().order(slot).addr(), 6);
        put_u8(team().tally(6).addr(), 2);
    }
    uint32_t situation(uint8_t base, uint16_t flags) {
        return run(fn::add_situation_rating_bonuses, figure(), base, flags);
    }

    support::RoutineStub score_situation{fn::get_score_situation_after_goal};
};

TEST_F(RatingModifiers, SituationBonusesByTraitSituationAndCondition) {
    // Position role 7 of the figure earns the position bonus for situations 0x20.
    put_u8(us::position_record(rdram, u32(fig().position_record().addr()), "test").position_index().addr(), 7);
    // The table holds one 16-bit mask per role, so role 7 lies 14 bytes in.
    put_u16(0x801ED6A0 + 2 * 7, 0x0020);
    struct Case {
        const char* what;
        uint32_t traits;
        uint8_t conditions;
        uint16_t situation;
        uint32_t team_flags, figure_c0;
        uint32_t added;
    };
    // A trait bonus needs its trait bit, which is why the first row adds nothing although its
    // conditions and situations are all set; the figure flag needs no trait. Trait 0x1000000
    // accepts either of two pairs, 0x2 with 0x100 or 0x4 with 0x40, and the last row meets both
    // yet counts 5 once. That row adds 47, so its 87 still fits in the returned byte.
    const Case cases[] = {
        {"no traits", 0, 0xFF, 0xFFFF, 0x200000, 0, 0},
        {"flagged figure", 0, 0, 0, 0, 0x4000000, 10},
        {"position, matching role mask", 0x100000, 0, 0x20, 0x200000, 0, 10},
        {"position, other situation", 0x100000, 0, 0x40, 0x200000, 0, 0},
        {"position, team flag clear", 0x100000, 0, 0x20, 0, 0, 0},
        {"tally: entry 5 + 251 mod 5", 0x1, 0, 0x2, 0, 0, 5 + 1},
        {"tally without situation 0x2", 0x1, 0, 0x1, 0, 0, 0},
        {"0x1000000 with 0x2 and 0x100", 0x1000000, 0x2, 0x100, 0, 0, 5},
        {"0x1000000 with 0x4 and 0x40", 0x1000000, 0x4, 0x40, 0, 0, 5},
        {"0x1000000 without its condition", 0x1000000, 0x9, 0x140, 0, 0, 0},
        {"0x2000000", 0x2000000, 0x4, 0x200, 0, 0, 5},
        {"0x2000000 without situation", 0x2000000, 0x4, 0x100, 0, 0, 0},
        {"0x4000000", 0x4000000, 0x8, 0x10, 0, 0, 5},
        {"0x4000000 without condition", 0x4000000, 0x7, 0x53, 0, 0, 0},
        {"0x8000000: R_own mod 20", 0x8000000, 0, 0x800, 0, 0, 1},
        {"0x10000000", 0x10000000, 0x1, 0x400, 0, 0, 5},
        {"0x10000000 without condition", 0x10000000, 0x2, 0x402, 0, 0, 0},
        {"all of them", 0x1F100001, 0xF, 0x1FFF, 0x200000, 0x4000000, 10 + 10 + 6 + 5 + 5 + 5 + 1 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four inputs are rewritten for each row, so no row inherits bits from the one before.
        put_u32(player().match_flags().addr(), c.traits);
        put_u8(player().byte(0x33).addr(), c.conditions);
        put_u32(team().flags_ea4().addr(), c.team_flags);
        put_u32(fig().flags_c0().addr(), c.figure_c0);
        EXPECT_EQ(situation(40, c.situation), 40 + c.added);
    }
    // Only the low byte comes back.
    put_u32(player().match_flags().addr(), 0);
    put_u32(fig().flags_c0().addr(), 0x4000000);
    // The sum of 260 wraps to 4 and does not stop at 255.
    EXPECT_EQ(situation(250, 0), (250u + 10) & 0xFF);
}

// The table entry is both the bonus and the divisor: tally 3 reads 30 and adds 251 mod 30 = 11,
// giving 91. Tallies above 4 use entry 4, so 5 and 200 both give 101.
TEST_F(RatingModifiers, TallyIsReadUpToFourAndAZeroEntryTakesNoRemainder) {
    put_u32(player().match_flags().addr(), 0x1);
    struct Row {
        uint8_t tally;
        int32_t expected;
    };
    // Trait table: entries 0, 10, 20, 30, 40; R_last = 251.
    for (const Row& row : {Row{0, 50}, Row{1, 50 + 10 + 1}, Row{3, 50 + 30 + 11}, Row{4, 50 + 40 + 11},
                           Row{5, 50 + 40 + 11}, Row{200, 50 + 40 + 11}}) {
        put_u8(team().tally(6).addr(), row.tally);
        EXPECT_EQ(static_cast<int32_t>(run(fn::add_tally_rating_bonus, figure(), 50)), row.expected) << int{row.tally};
    }
    // With no last toucher R_last is 0.
    put_u32(match.the_ball().last_touch().addr(), 0);
    put_u8(team().tally(6).addr(), 3);
    // The entry still counts without a random value: 50 + 30 + 0 mod 30 gives 80.
    EXPECT_EQ(static_cast<int32_t>(run(fn::add_tally_rating_bonus, figure(), 50)), 80);
}

// Codes 0 and 2 count in each tested period, 1 and 3 only from period 2 on, and 4 to 8 in none.
TEST_F(RatingModifiers, ImportantGoalsByScoreSituationAndPeriod) {
    for (uint32_t code = 0; code <= 8; code++) {
        for (uint8_t period : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
            score_situation.returns(code);
            match.period(period);
            const bool expected = code == 0 || code == 2 || ((code == 1 || code == 3) && period >= 2);
            EXPECT_EQ(run(fn::is_important_goal_situation, figure()), expected ? 1u : 0u) << code << " " << int{period};
        }
    }
    // The score situation has to be asked for the figure's own team, given as the address of the
    // team record.
    EXPECT_EQ(score_situation.calls().back().arg(0), MatchState::team(side));
}

// The modifiers share one R_last, so their amounts are fixed: +31, +27, +21, -19 and +21 for the
// bits 0x1 to 0x10. In that order the row with all five runs from 20 through 51, 78, 99 and 80 to
// 101, inside the limits 0 and 105, so no amount is cut. With 0xC the tens cancel: 50 + 21 - 19 =
// 52.
TEST_F(RatingModifiers, ModifiersChainInOrderAndTheResultIsLimited) {
    score_situation.returns(0); // a goal now would be important
    match.period(2);
    struct Case {
        const char* what;
        uint32_t traits, c0;
        int32_t rating, expected;
    };
    // R_last = 251: & 15 = 11, mod 11 = 9, mod 26 = 17; the tally entry 20 + 251 mod 20.
    const Case cases[] = {
        {"none: within", 0, 0, 50, 50},
        {"none: 110 limited", 0, 0, 110, 105},
        {"none: -3 limited", 0, 0, -3, 0},
        {"tally", 0x1, 0, 50, 50 + 20 + 11},
        {"extra period", 0x2, 0, 50, 50 + 10 + 17},
        {"important goal", 0x4, 0, 50, 50 + 10 + 11},
        {"penalty", 0x8, 0, 50, 50 - 10 - 9},
        {"0x4 then 0x8 with one R_last", 0xC, 0, 50, 50 + 11 - 9},
        {"flagged figure", 0x10, 0x4000000, 50, 50 + 10 + 11},
        {"flag bit without the figure flag", 0x10, 0, 50, 50},
        {"all five", 0x1F, 0x4000000, 20, 20 + 31 + 27 + 21 - 19 + 21},
        {"penalty below 0", 0x8, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u32(player().match_flags().addr(), c.traits);
        put_u32(fig().flags_c0().addr(), c.c0);
        // The rating is signed on the way in and out: 5 - 19 = -14 has to come back as 0, where an
        // unsigned reading would be a huge value.
        EXPECT_EQ(static_cast<int32_t>(run(fn::apply_rating_modifiers, figure(), c.rating)), c.expected);
    }
    // Outside the further periods the extra-period bonus adds nothing.
    match.period(1);
    put_u32(player().match_flags().addr(), 0x2);
    // The same trait and rating gave 77 in period 2.
    EXPECT_EQ(static_cast<int32_t>(run(fn::apply_rating_modifiers, figure(), 50)), 50);
}

} // namespace
