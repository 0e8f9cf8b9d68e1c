/*
 * Checks the routines that rate lineup players, test their eligibility and position, and look up
 * lines, nibbles and order entries. The fixture replaces the sources of player codes, attributes,
 * mean value and random fraction with stubs that answer from its own maps and fields, so a test
 * sets the inputs first and then runs the routine. Team order, formation lines and masks are
 * written to emulated RAM instead, because the routines read them there. Expected values come from
 * a host copy of the rating arithmetic, from brute-force searches or from small tables.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "addresses.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// These three are written to RAM by the fixture and used again in the expected values, so both
// sides work with the same numbers. Each is exact in binary.
constexpr double injury_weight = 0.0625;
constexpr double skill_weight = 0.03125;
constexpr double out_of_position = 0.75;

// Player values the stubs answer: by (member, code) for the codes, by (member record, n) for
// the attributes.
class LineupRatings : public TeamTest {
protected:
    LineupRatings() {
        put_f64(ram::injury_weight.addr, injury_weight);
        put_f64(ram::skill_weight.addr, skill_weight);
        put_f64(ram::out_of_position_factor.addr, out_of_position);
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t k = 0; k < 22; k++) {
                // 5 and 22 share no factor, so the order is a permutation of 0-21 that differs
                // from the slot number: slot 0 holds member 3, slot 1 member 8, slot 4 member 1. A
                // routine that takes a slot for a member gets another player's values.
                put_u8(order(side) + k, static_cast<uint8_t>((k * 5 + 3) % 22));
            }
        }
        dispatch.does([this](uint8_t* rd, recomp_context* c) {
            const auto [side, member, code] = recomp::read_args<int8_t, uint8_t, uint8_t>(rd, c);
            // Side times 100 keeps the two sides' members apart, as member numbers stay below 22.
            // A key that was not set before yields 0, because the map inserts a zero byte for it.
            recomp::write_result(c, codes[{uint32_t(side) * 100 + member, code}]);
        });
        attribute.does([this](uint8_t* rd, recomp_context* c) {
            const auto [player, n] = recomp::read_args<uint32_t, uint8_t>(rd, c);
            // The key is the address of the player record, so an answer is found only if the
            // routine has worked out the same address as player_of.
            recomp::write_result(c, uint32_t{attributes[{player, n}]});
        });
        mean.does([this](uint8_t*, recomp_context* c) { recomp::write_result(c, mean_value); });
        fraction.does([this](uint8_t*, recomp_context* c) { recomp::write_result(c, random_value); });
    }
    uint32_t player_of(uint32_t side, uint32_t slot) const { return member(side, u8(order(side) + slot)); }
    // The key is the member that stands in the slot at this moment; changing the order afterwards
    // leaves the value with the member, not with the slot.
    uint8_t& code_of(uint32_t side, uint32_t slot, uint32_t code) { return codes[{side * 100 + u8(order(side) + slot), code}]; }
    uint8_t& attribute_of(uint32_t side, uint32_t slot, uint32_t n) { return attributes[{player_of(side, slot), n}]; }

    std::map<std::pair<uint32_t, uint32_t>, uint8_t> codes;
    std::map<std::pair<uint32_t, uint32_t>, uint8_t> attributes;
    int32_t mean_value = 0;
    double random_value = 0.0;
    // The stubs are declared after the maps and values their handlers read, so they are destroyed
    // before them.
    support::RoutineStub dispatch{fn::dispatch_player_code};
    support::RoutineStub attribute{fn::get_player_attribute};
    support::RoutineStub mean{fn::average_player_curve};
    support::RoutineStub fraction{fn::get_random_fraction};
};

// The rating's single- and double-precision steps in their order.
int32_t reference_rating(uint8_t code, float x, float y, int16_t mean, double random, uint8_t a5, uint8_t a1) {
    // Codes with bit 7 set, and codes from 20 up, skip the adjustments and are merely clamped.
    if (!(code & 0x80) && code < 20) {
        // With x = 100, y = 40, mean = 50 and random = 0.5, k is 0.5 and t about 16.67. z is 120 +
        // 20 = 140, which adds 8.75, so x becomes about 125.4. With mean = -50 the other branch
        // gives about 83.3 and leaves the random value unused.
        const float k = static_cast<float>(mean) * 0.01f;
        const float t = k * x * 0.3333333f;
        if (k > 0.0f) {
            const double z = static_cast<double>(y * 3.0f) + static_cast<double>(y) * random;
            x = static_cast<float>(static_cast<double>(k) * z * 0.125 + static_cast<double>(t) + static_cast<double>(x));
        } else {
            x = x + t;
        }
        // Each step of attribute 5 takes a sixteenth off: at 5, 100 becomes 68.75. Each step of
        // attribute 1 below 12 then takes a thirty-second of what is left. Rounding to float
        // between the two is part of the result, so they cannot be merged.
        x = static_cast<float>(static_cast<double>(x) - injury_weight * a5 * static_cast<double>(x));
        x = static_cast<float>(static_cast<double>(x) - skill_weight * (12 - a1) * static_cast<double>(x));
    }
    // The fraction is dropped before the clamp, so 125.4 gives 125, and a raw 255 gives 200.
    const auto v = static_cast<int32_t>(x);
    return std::clamp(v, 0, 200);
}

TEST_F(LineupRatings, RatingAgainstTheReferenceBitForBit) {
    std::mt19937 gen(31);
    // The pool has codes on both sides of the limit at 20 and some with bit 7 set, so adjusted and
    // unadjusted ratings both occur.
    const uint8_t code_pool[] = {0, 3, 7, 12, 19, 20, 21, 32, 0x80, 0x85, 0x8B};
    for (int round = 0; round < 400; round++) {
        const uint32_t side = gen() % 2;
        const uint32_t slot = gen() % 22;
        const uint8_t code = code_pool[gen() % std::size(code_pool)];
        const uint8_t value = static_cast<uint8_t>(gen());
        const uint8_t skill = static_cast<uint8_t>(gen() % 64);
        code_of(side, slot, code) = value;
        // When the code under test is 20, both writes go to the same key. Storing the value again
        // keeps the skill from overwriting it.
        code_of(side, slot, 20) = code == 20 ? value : skill;
        const uint8_t a5 = static_cast<uint8_t>(gen() % 6);
        const uint8_t a1 = static_cast<uint8_t>(gen() % 13);
        attribute_of(side, slot, 5) = a5;
        attribute_of(side, slot, 1) = a1;
        // The range is -200 to 200, which gives both signs of the bonus.
        mean_value = static_cast<int32_t>(gen() % 401) - 200;
        // Every fifth round sets the mean to exactly 0, the boundary at which no random value is
        // drawn.
        if (round % 5 == 0) {
            mean_value = 0;
        }
        random_value = static_cast<double>(gen()) / 4294967296.0;
        // The stub's call count grows over all rounds, so the difference from here tells what this
        // one call drew.
        const size_t draws = fraction.call_count();
        const int32_t got = run<int32_t>(fn::rate_lineup_player, side, slot, code, round);
        const float x = value;
        // Code 20 supplies the second input of the formula, whichever code is being rated.
        const float y = code_of(side, slot, 20);
        EXPECT_EQ(got, reference_rating(code, x, y, static_cast<int16_t>(mean_value), random_value, a5, a1))
            << "round " << round << " code " << int(code);
        // A fraction is drawn for an adjusted code with a positive mean and otherwise not at all.
        // An extra draw would leave the rating right but upset the game's random sequence.
        const bool draws_one = !(code & 0x80) && code < 20 && mean_value > 0;
        EXPECT_EQ(fraction.call_count() - draws, draws_one ? 1u : 0u) << round;
    }
    // The mean value is asked for the slot with the bonus selector as given.
    code_of(1, 4, 3) = 50;
    mean_value = 10;
    run(fn::rate_lineup_player, 1, 4, 3, -7);
    const auto [side, slot, selector] = mean.calls().back().args<int8_t, int8_t, int16_t>();
    EXPECT_EQ(side, 1);
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(selector, -7);
}

TEST_F(LineupRatings, EligibilityTests) {
    struct Case {
        uint8_t a11, a5, a7, a14;
        uint32_t plain, b, c;
    };
    // The rows tell the three tests apart. Bits 0x08 and 0x80 of attribute 11 and bit 0x04 of
    // attribute 7 fail all three. Attribute 5 passes at 2 and fails at 3, except in the c variant,
    // which takes even 5. Bit 0x01 of attribute 7 or 14 fails the b variant alone. The last row
    // sets the other bits of attribute 11 and still passes c.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, 1},    {0x08, 0, 0, 0, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 1},
        {0, 2, 0, 0, 1, 1, 1},    {0, 0, 0x04, 0, 0, 0, 0}, {0, 0, 0x01, 0, 1, 0, 1}, {0, 0, 0, 0x01, 1, 0, 1},
        {0x77, 5, 0x02, 0x02, 0, 0, 1},
    };
    for (const Case& c : cases) {
        attribute_of(0, 6, 11) = c.a11;
        attribute_of(0, 6, 5) = c.a5;
        attribute_of(0, 6, 7) = c.a7;
        attribute_of(0, 6, 14) = c.a14;
        EXPECT_EQ(run(fn::test_player_eligible_attrs, 0, 6), c.plain) << int(c.a11) << " " << int(c.a5) << " " << int(c.a7);
        EXPECT_EQ(run(fn::test_player_eligible_attrs_b, 0, 6), c.b);
        EXPECT_EQ(run(fn::test_player_eligible_attrs_c, 0, 6), c.c);
    }
    // A player out of play rates 0 for every code.
    attribute_of(0, 6, 11) = 0x08;
    code_of(0, 6, 0x85) = 9;
    code_of(0, 6, 3) = 150;
    EXPECT_EQ(run(fn::rate_eligible_lineup_player, 0, 6, 0x85, 0), 0u);
    EXPECT_EQ(run(fn::rate_eligible_lineup_player, 0, 6, 3, 0), 0u);
    attribute_of(0, 6, 11) = 0;
    attribute_of(0, 6, 5) = 0;
    // Code 0x85 has bit 7 set, so the 9 comes back without any adjustment.
    EXPECT_EQ(run(fn::rate_eligible_lineup_player, 0, 6, 0x85, 0), 9u);
    // A side other than 0 or 1 ends the program.
    EXPECT_FATAL(run(fn::rate_eligible_lineup_player, 2, 6, 0x85, 0), 1, "");
}

class PositionFitness : public LineupRatings {
protected:
    // Slot lines of side 0's formation 0: 0 keeper, 1-4 line 1, 5-8 line 2, 9-10 line 3. The line
    // masks are 1 << line (4: substitutes, 0x10).
    PositionFitness() {
        for (uint32_t slot = 0; slot < 11; slot++) {
            // Formation entries are 6 bytes long with the line in the low two bits of byte 4. The
            // bits above are set to ones, so a reader that does not mask them gets a wrong line.
            put_u8(team(0) + 0x7F4 + 6 * slot + 4, static_cast<uint8_t>(0xFC | line(slot)));
        }
        for (uint32_t l = 0; l < 5; l++) {
            put_u8(ram::line_masks + l, static_cast<uint8_t>(1u << l));
        }
    }
    static uint32_t line(uint32_t slot) { return slot == 0 ? 0 : slot < 5 ? 1 : slot < 9 ? 2 : slot < 11 ? 3 : 4; }
};

TEST_F(PositionFitness, OutOfPositionAndSwapsAgainstBruteForce) {
    std::mt19937 gen(5);
    for (int round = 0; round < 30; round++) {
        std::vector<uint8_t> positions(22);
        std::vector<bool> eligible(22);
        for (uint32_t slot = 0; slot < 22; slot++) {
            positions[slot] = static_cast<uint8_t>(gen() & 0x1F);
            // Code 32 answers the set of lines a player can play in, one bit for each line, in the
            // same layout as the line masks.
            code_of(0, slot, 32) = positions[slot];
            eligible[slot] = gen() % 4 != 0;
            attribute_of(0, slot, 11) = eligible[slot] ? 0 : 0x80;
        }
        const auto out = [&](uint32_t from, uint32_t to) { return to < 11 && ((1u << line(to)) & positions[from]) == 0; };
        for (uint32_t a = 0; a < 22; a++) {
            EXPECT_EQ(run(fn::test_player_out_of_position, 0, a, 15), 0u);
            for (uint32_t b = 0; b < 11; b++) {
                ASSERT_EQ(run(fn::test_player_out_of_position, 0, a, b), out(a, b) ? 1u : 0u) << a << "->" << b;
            }
        }
        for (uint32_t a = 0; a < 11; a += 3) {
            for (uint32_t b = 0; b < 11; b += 2) {
                bool swap = false;
                // A swap exists if some eligible starter i can take slot b while a can take slot
                // i. The routine answers the opposite, 1 when there is none. The search does not
                // leave out i equal to a or b.
                for (uint32_t i = 0; i < 11 && !swap; i++) {
                    swap = !out(a, i) && eligible[i] && !out(i, b);
                }
                ASSERT_EQ(run(fn::test_no_position_swap, 0, a, b), swap ? 0u : 1u) << a << " " << b;
            }
        }
    }
}

TEST_F(PositionFitness, InPositionRatingsAndSums) {
    for (uint32_t slot = 0; slot < 22; slot++) {
        code_of(0, slot, 32) = 0x1F;
        code_of(0, slot, 0x83) = 13;
        code_of(0, slot, 40) = 200;
    }
    // Slot 2 plays out of position: item codes scaled, nibble codes 0x82-0x85 times 1.2 capped at
    // 15, others unchanged.
    code_of(0, 2, 32) = 0x01;
    code_of(0, 2, 5) = 99;
    code_of(0, 2, 0x86) = 13;
    struct Case {
        uint8_t code;
        int32_t want;
    };
    // 99 times 0.75 is 74.25, so 74 is wanted. For 0x83, 13 times 1.2 is 15.6, which the cap
    // brings to 15.
    const Case cases[] = {{5, static_cast<int32_t>(static_cast<float>(out_of_position * 99.0f))}, {0x83, 15}, {0x86, 13}, {40, 200}};
    mean_value = 0;
    // With attribute 1 at 12, attribute 5 unset and a mean of 0, the rating's own adjustments
    // change nothing, so the position factor is seen alone.
    attribute_of(0, 2, 1) = 12;
    for (const Case& c : cases) {
        code_of(0, 2, 20) = 0;
        EXPECT_EQ(run<int32_t>(fn::rate_lineup_player_in_position, 0, 2, c.code, 0), c.want) << int(c.code);
    }
    // Eleven slots at 200 each. Slot 2 counts in full, as code 40 is not reduced out of position.
    EXPECT_EQ(run<int32_t>(fn::sum_starter_ratings, 0, 40, 0), 2200);
    EXPECT_EQ(run<int32_t>(fn::sum_substitute_ratings, 0, 40, 0), 2200);
    // 22 x 200 = 4400 still fits a halfword; the sum keeps the low 16 bits.
    EXPECT_EQ(run<int32_t>(fn::sum_squad_ratings, 0, 40, 0), 4400);
    // Equal bounds make an empty range; an included end slot would give 200.
    EXPECT_EQ(run<int32_t>(fn::sum_slot_ratings, 5, 5, 0, 40, 0), 0);
}

TEST_F(PositionFitness, LinesNibblesAndOrderLookups) {
    // Byte 1 of the team selects formation 3 in the standard table, whose formations take 66
    // bytes, 11 entries of 6. The second table is indexed by the team number given, here 9. Bits
    // 0x80 and 0x40 must be masked off, and slots from 11 up answer 4 without an entry.
    put_u8(team(1) + 1, 3);
    for (uint32_t slot = 0; slot < 11; slot++) {
        put_u8(0x801E2E90 + 66 * 3 + 6 * slot + 4, static_cast<uint8_t>(slot % 4 | 0x80));
        put_u8(0x801E32F4 + 66 * 9 + 6 * slot + 4, static_cast<uint8_t>((slot + 1) % 4 | 0x40));
    }
    for (uint32_t slot = 0; slot < 22; slot++) {
        EXPECT_EQ(run(fn::get_standard_position_line, 1, slot), slot < 11 ? slot % 4 : 4u) << slot;
        EXPECT_EQ(run(fn::get_team_position_line, 9, slot), slot < 11 ? (slot + 1) % 4 : 4u) << slot;
        EXPECT_EQ(run(fn::get_formation_slot_line, 0, slot), line(slot)) << slot;
    }
    // Each team has 6 bytes holding 12 nibbles, low nibble first: 0x21 gives 1 for n = 0 and 2 for
    // n = 1.
    put_bytes(ram::team_nibbles + 6 * 42, std::string("\x21\x43\x65\x87\xA9\xCB", 6));
    // Byte 0 of the team is its id, so the lookup by side must arrive at the same row as the
    // lookup by id 42.
    put_u8(team(1), 42);
    for (uint32_t n = 0; n < 12; n++) {
        EXPECT_EQ(run(fn::get_team_nibble_value, 42, n), n + 1);
        EXPECT_EQ(run(fn::get_team_id_value, 1, n), n + 1);
    }
    // Order bytes are unsigned; the index is compared as a signed byte.
    put_u8(order(1) + 20, 0x90);
    EXPECT_EQ(run<int32_t>(fn::find_team_order_index, 1, 3), 0);
    EXPECT_EQ(run<int32_t>(fn::find_team_order_index, 1, 0x90), -1);
    EXPECT_EQ(run<int32_t>(fn::find_team_order_index, 1, 15), -1);
    // The sum is 4631, far more than a byte can hold, although each single value fits in one.
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 22; s++) {
        attributes[{member(0, s), 8}] = static_cast<uint8_t>(200 + s);
        sum += 200 + s;
    }
    // Slot 7 holds member 16, so the answer is 216; taking 7 as the member would give 207.
    EXPECT_EQ(run(fn::get_lineup_player_attr8, 0, 7), 200u + u8(order(0) + 7));
    EXPECT_EQ(run(fn::sum_team_player_attribute, 0, 8), sum);
}

} // namespace
