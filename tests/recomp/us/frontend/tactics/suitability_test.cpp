// Player suitability: the score of a player in a position against a model of its terms, the
// selection profiles, rankings, exchange gains and the team mean.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <map>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The profile takes 16 bytes (eight halfwords) and the candidate row starts 0x100 bytes further
// on, so neither overlaps the other.
constexpr uint32_t profile_at = 0x80310000;
constexpr uint32_t row_at = 0x80310100;
// The row of the weight table that the stubbed situation lookup selects: with 11 weights a row,
// row 2 starts at byte 22.
constexpr int32_t situation = 2;

// One player's inputs as the stubs hand them out. The default side preference of 50 lies neither
// in the range up to 33 nor in 67 to 99, so a player a test does not set up never meets a side
// condition by accident.
struct player_values {
    std::map<uint32_t, int32_t> skills;    // item -> skill value
    std::array<uint8_t, 16> attributes{};  // attribute n
    std::array<uint8_t, 10> items{};       // get_player_item by k
    uint8_t side_preference = 50, rating = 0, line_code = 0;
    uint16_t position_set = 0;
};

// Feeds the routines from C++ maps: the constructor writes the tables, the line-up and one
// formation into memory and stubs the lookups, and model() works out the expected score from the
// same data. What a routine reads straight from memory, such as the position set, has to be
// written there as well as into values.
class Suitability : public TacticsTest {
protected:
    Suitability()
        : situation_stub(fn::compare_team_halfwords), available(fn::is_slot_player_eligible), skill(fn::rate_lineup_player),
          attribute(fn::get_player_attribute), items(fn::get_player_item), codes(fn::dispatch_player_code),
          role_of_code(fn::get_position_icon_code), random(fn::get_random_below_u16) {
        situation_stub.returns(situation);
        // The line-up is reversed, slot s holding member 21 - s, so mixing up slot and member
        // number reads the wrong player. Slot 5, for example, holds member 16.
        for (uint32_t s = 0; s < 22; s++) put_u8(order(0) + s, static_cast<uint8_t>(21 - s));
        for (uint32_t n = 0; n < 11; n++) {
            put_u8(ram::situation_weights + 11 * situation + n, static_cast<uint8_t>(weights[n]));
        }
        // Row 0, column 2. A goalkeeper at rest takes this weight in place of column 2 of the
        // current row; 9 does not occur in weights, so a mix-up shows.
        put_u8(ram::situation_weights + 2, static_cast<uint8_t>(keeper_weight));
        // Twelve roles with two columns each. Both patterns reach below zero (-8 to 8 and -5 to
        // 5), which tests the sign extension, and they differ from each other to tell the tables
        // apart.
        for (uint32_t i = 0; i < 24; i++) {
            put_u8(ram::pitch_role_weights + i, static_cast<uint8_t>(static_cast<int8_t>(i * 5 % 17 - 8)));
            put_u8(ram::bench_role_weights + i, static_cast<uint8_t>(static_cast<int8_t>(i * 3 % 11 - 5)));
        }
        // The attributes index these tables of sixteen and eight entries. model() restates the
        // contents as 2n + 1 and 3n and has to change along with them.
        for (uint32_t i = 0; i < 16; i++) put_u8(ram::attribute1_bonuses + i, static_cast<uint8_t>(2 * i + 1));
        for (uint32_t i = 0; i < 8; i++) put_u8(ram::attribute0_bonuses + i, static_cast<uint8_t>(3 * i));
        // Formation 0: slot s has role s, wide on alternate sides past 64 for slots 2, 3, 7, 8.
        const int16_t across[11] = {0, 10, -90, 90, 64, -64, 0, 70, -70, 0, 5};
        // Because slot s has role s, role_weight() can use the position as the role. Slots 0, 3, 6
        // and 9 carry bit 0x80 in the flag byte, which model() counts as 10 on the first role
        // weight.
        for (uint8_t s = 0; s < 11; s++) {
            put_position(entry(layout_of(0, 0), s), {0, across[s], uint8_t(s % 3 == 0 ? 0x81 : 0x02), s});
        }
        // The callbacks look at unavailable and values during each call, so a test can change the
        // data between runs without new stubs.
        available.does(answer([&](const uint32_t* a) { return unavailable.count(a[1]) ? 0 : 1; }));
        skill.does(answer([&](const uint32_t* a) { return values[a[1]].skills[a[2]]; }));
        // This lookup and the next get the address of a player's record instead of a slot, hence
        // the way back through slot_of().
        attribute.does(answer([&](const uint32_t* a) { return int32_t(values[slot_of(a[0])].attributes[a[1]]); }));
        items.does(answer([&](const uint32_t* a) { return int32_t(values[slot_of(a[0])].items[a[1]]); }));
        // Keyed by member number, which 21 - a[1] turns back into the slot. Only items 10, 22 and
        // 32 have an answer; the others give 0.
        codes.does(answer([&](const uint32_t* a) {
            const player_values& v = values[21 - a[1]];
            return int32_t(a[2] == 10 ? v.side_preference : a[2] == 22 ? v.rating : a[2] == 32 ? v.line_code : 0);
        }));
        role_of_code.does(answer([](const uint32_t* a) { return int32_t(a[0] % 12); }));
        // A fixed third of the bound makes the random term repeatable: a bound of 30 gives 10.
        random.does(answer([](const uint32_t* a) { return int32_t(a[0] / 3); }));
    }
    // Member records are 76 bytes apart, so the address 16 x 76 bytes past the first is member 16,
    // in slot 21 - 16 = 5. This holds only for side 0 with the reversed line-up.
    uint32_t slot_of(uint32_t player) { return 21 - (player - member(0, 0)) / 76; }
    void put_profile(std::array<int16_t, 8> p) {
        for (uint32_t i = 0; i < 8; i++) put_u16(profile_at + 2 * i, static_cast<uint16_t>(p[i]));
    }
    int32_t w(uint32_t n) { return weights[n]; }
    // No position (p below 0) has the bench role, 11, in the pitch table.
    int32_t role_weight(int32_t p, uint32_t column, const player_values& v) {
        // A position of -1 passes this test too and therefore reads the pitch table.
        const bool pitch = p <= 10;
        const uint32_t role = p < 0 ? 11 : static_cast<uint32_t>(p);
        // Position 7 in column 1 gives index 15 and the weight 15 * 5 % 17 - 8 = -1. A bench
        // player with line code 27 falls into row 3; column 0 is index 6 and the weight 6 * 3 % 11
        // - 5 = 2.
        const uint32_t i = pitch ? 2 * role + column : 2 * (v.line_code % 12) + column;
        const uint32_t a = (pitch ? ram::pitch_role_weights : ram::bench_role_weights) + i;
        // The byte is unsigned when read; without the cast a weight of -8 would count as 248.
        return static_cast<int8_t>(u8(a));
    }

    // The score as the terms describe it.
    int32_t model(uint32_t c, int32_t p, const std::array<int16_t, 8>& prof, bool positional) {
        player_values& v = values[c];
        // 1.05 stays for the player's own slot, for a bench position and for no position. Only a
        // different slot on the pitch goes through the side condition below.
        float f = 1.05f;
        int32_t b = 0;
        if (p >= 0 && p <= 10 && static_cast<uint32_t>(p) != c) {
            const int16_t x = static_cast<int16_t>(u16(entry(layout_of(0, 0), static_cast<uint32_t>(p)) + 2));
            b = (u8(entry(layout_of(0, 0), static_cast<uint32_t>(p)) + 4) & 0x80) ? 10 : 0;
            // Preferences from 34 to 66 meet neither half, and 100 lies above the upper range.
            const bool wrong = (x < 0 && v.side_preference >= 67 && v.side_preference <= 99) || (x > 0 && v.side_preference <= 33);
            // With a factor of 0 both role terms vanish, whatever the skills are. x has to be past
            // 64, so slots 4 and 5, at exactly 64 and -64, give 0.
            f = std::abs(x) > 64 && wrong ? 1.05f : 0.0f;
        }
        // -1 replaces the whole score and is no sum of terms; the rankings, gains and the mean
        // treat it as a mark for an unavailable player.
        if (unavailable.count(c)) return -1;
        int32_t s = 0;
        const uint8_t a5 = v.attributes[5];
        if (!positional) {
            // Needs all three: slot 0, bit 0 of skill 32 and attribute 5 at zero.
            const bool rest = c == 0 && (values[0].skills[32] & 1) && a5 == 0;
            s += (rest ? keeper_weight : w(2)) * (prof[3] + 2 * v.skills[128]);
            int32_t sum = 0;
            for (uint8_t i : v.items) sum += i;
            // The mean of the ten items is held to 30-100 and then spread over 0-30: a mean of 65
            // gives 35 * 30 / 70 = 15.
            const int32_t a = std::clamp(sum / 10, 30, 100);
            s += prof[3] + w(3) * ((a - 30) * 30 / 70);
            // Five points for each set bit: 0x3333 has eight bits and adds 40.
            s += 5 * __builtin_popcount(v.position_set);
        }
        // The product is cut to an integer before it is weighted, and the expected value depends
        // on that. For slot 0 at home in the first test it is 7 * 1.05 * (7 + 2 * 70) = 1080.45,
        // so 1080.
        const int32_t v4 = static_cast<int32_t>(static_cast<float>(w(6)) * f * static_cast<float>(prof[0] + 2 * v.skills[129]));
        // The role weight works as twice a percentage, and the running sum is cut to an integer
        // again after each of the two role terms. Joining them into one expression could change
        // the last digit.
        s = static_cast<int32_t>(static_cast<float>(s) + 2.0f * 0.01f * static_cast<float>(b + role_weight(p, 0, v)) * static_cast<float>(v4));
        int32_t v5 = static_cast<int32_t>(static_cast<float>(w(7)) * f * static_cast<float>(prof[1] + 2 * v.skills[134]));
        // A nonzero attribute 5 removes this term for slot 0 and for players with bit 0 of skill
        // 32; for the others it stays.
        if (a5 != 0 && (c == 0 || (v.skills[32] & 1))) v5 = 0;
        s = static_cast<int32_t>(static_cast<float>(s) + 2.0f * 0.01f * static_cast<float>(role_weight(p, 1, v)) * static_cast<float>(v5));
        if (!positional) {
            s += w(5) * (prof[6] + 2 * 3 * v.attributes[0]);
            s += w(4) * (prof[4] + 2 * v.attributes[1] + 1);
            s += w(1) * (a5 == 0 ? prof[2] + 30 : 0);
        }
        // Counted in positional mode too. With a weight of 1, attribute 8 at 1 leaves 15, and
        // match mode 6 adds another 15.
        s += 15 * w(8) * (2 - v.attributes[8] + (u8(ram::match_mode.addr) == 6 ? 1 : 0));
        if (!positional) {
            // A rating of 54 with weight 8 gives 432 / 10 = 43, which becomes 86 for the slot
            // named by the team byte at 0xE48.
            int32_t t = v.rating * w(10) / 10;
            if (c == u8(team(0) + 0xE48)) t *= 2;
            s += t + 2 * w(9) * (static_cast<uint16_t>(prof[7]) / 3);
        }
        return s;
    }

    // Eleven different values of both signs, none of them zero, so a wrong column or a lost sign
    // changes the term it belongs to.
    const std::array<int8_t, 11> weights = {4, -3, 6, 2, 5, -2, 7, 3, 1, -4, 8};
    const int8_t keeper_weight = 9;
    std::map<uint32_t, player_values> values;
    std::set<uint32_t> unavailable;
    // Declared after the maps the callbacks read, so the stubs are destroyed before their data.
    support::RoutineStub situation_stub, available, skill, attribute, items, codes, role_of_code, random;
};

TEST_F(Suitability, ScoreTermsAgainstTheModel) {
    const std::array<int16_t, 8> prof = {7, 8, 3, 11, 6, 20, 9, 30};
    put_profile(prof);
    for (uint32_t s = 0; s < 22; s++) {
        player_values& v = values[s];
        // Bit 0 of skill 32 is set for every fourth slot, and attribute 5 runs through 0, 1 and 2,
        // so the special cases for goalkeepers meet both zero and nonzero values.
        v.skills = {{128, int32_t(40 + s)}, {129, int32_t(70 - s)}, {134, int32_t(3 * s)}, {32, int32_t(s % 4 == 0)}};
        v.attributes[0] = static_cast<uint8_t>(s % 8);
        v.attributes[1] = static_cast<uint8_t>(s % 16);
        v.attributes[5] = static_cast<uint8_t>(s % 3);
        v.attributes[8] = static_cast<uint8_t>(s % 2);
        for (uint32_t k = 0; k < 10; k++) v.items[k] = static_cast<uint8_t>(20 + 7 * ((s + k) % 13));
        v.side_preference = static_cast<uint8_t>(s * 9 % 100);
        v.rating = static_cast<uint8_t>(50 + s);
        v.line_code = static_cast<uint8_t>(s + 1);
        v.position_set = static_cast<uint16_t>(0x1111 * (s % 5));
        // The position set has no stub: the score reads it from the member record, so it is stored
        // there as well, under member 21 - s.
        put_u16(member(0, 21 - s) + 2, v.position_set);
    }
    values[0].attributes[5] = 0; // a goalkeeper at rest takes the fixed weight
    values[3].side_preference = 80; // wrong wing at slot 2 (x = -90)
    values[9].side_preference = 20;  // wrong wing at slot 3 (x = 90)
    unavailable = {6};
    put_u8(team(0) + 0xE48, 4);
    struct Case {
        uint32_t c, p;
    };
    // Own slots, foreign slots on both sides, the limit of 64 at position 4, a bench slot and the
    // unavailable slot 6. Slots 3 at 2 and 9 at 3 get the factor 1.05; slot 9 at 2 gets 0, as his
    // preference of 20 does not go with a negative x.
    const Case cases[] = {{0, 0}, {1, 1}, {4, 4}, {3, 2}, {9, 3}, {9, 2}, {5, 4}, {5, 5}, {6, 6}, {7, 8}, {12, 1}, {15, 15}, {20, 7}, {8, 0}};
    for (const uint8_t mode : {uint8_t{0}, uint8_t{6}}) {
        put_u8(ram::match_mode.addr, mode);
        for (const Case& k : cases) {
            for (const uint8_t positional : {uint8_t{0}, uint8_t{1}}) {
                EXPECT_EQ(static_cast<int32_t>(run(fn::score_player_in_position, int8_t{0}, uint8_t(k.c), int8_t(k.p), profile_at,
                                                    int16_t{5}, positional)),
                          model(k.c, k.p, prof, positional))
                    << k.c << " at " << k.p << " positional " << int(positional) << " mode " << int(mode);
            }
        }
    }
    EXPECT_EQ(skill.calls().back().arg(3), 5u) << "the mode value goes to the skill values";
}

// The pitch ranking scores bench candidates at no position (-1), which has no formation entry:
// no wing term, and the weights of the bench role (the role of every position off the pitch).
// Before, the score read the formation's entry -1 and the program ended at the line-up of the
// first competition match.
TEST_F(Suitability, ABenchCandidateAtNoPositionTakesTheBenchRolesWeightsAndNoWingTerm) {
    const std::array<int16_t, 8> prof = {7, 8, 3, 11, 6, 20, 9, 30};
    put_profile(prof);
    // Two bench players and one from the pitch: the position of -1 decides, not the slot the
    // candidate comes from.
    for (const uint32_t c : {13u, 18u, 4u}) {
        player_values& v = values[c];
        v.skills = {{128, 50}, {129, int32_t(60 + c)}, {134, int32_t(2 * c)}};
        v.side_preference = 90;
        // Line code 5 would give -5 in the second column of the bench table, while role 11 gives 5
        // in the pitch table, so the wrong table shows in the score.
        v.line_code = 5;
        v.attributes[1] = 3;
        for (const uint8_t positional : {uint8_t{0}, uint8_t{1}}) {
            EXPECT_EQ(static_cast<int32_t>(run(fn::score_player_in_position, int8_t{0}, uint8_t(c), int8_t{-1}, profile_at, int16_t{5},
                                               positional)),
                      model(c, -1, prof, positional != 0))
                << "candidate " << c << " positional " << int(positional);
        }
    }
    EXPECT_EQ(run(fn::get_position_role, int8_t{0}, int8_t{-1}), 11u);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_role_weight, int8_t{0}, int8_t{-1}, uint8_t{1})), role_weight(-1, 1, values[0]));
    EXPECT_EQ(run(fn::player_lacks_role, int8_t{0}, uint8_t{13}, int8_t{-1}), 0u) << "no position is lacked";
}

TEST_F(Suitability, PositionalOnlyLeavesTheSideTermsAndTheCondition) {
    // Terms 4, 5 and 9 only: with a central position (F = 0) only term 9 is left.
    put_profile({7, 8, 3, 11, 6, 20, 9, 30});
    values[5].attributes[8] = 1;
    // The skills are nonzero so that the two role terms would show if the factor were not 0.
    // Position 6 has x = 0 and is not slot 5's own.
    values[5].skills = {{128, 99}, {129, 50}, {134, 50}};
    EXPECT_EQ(static_cast<int32_t>(run(fn::score_player_in_position, int8_t{0}, uint8_t{5}, int8_t{6}, profile_at, int16_t{0}, uint8_t{1})),
              15 * w(8) * (2 - 1));
    // The terms left out are not even looked up, so a positional score draws no random number.
    EXPECT_EQ(random.call_count(), 0u);
    EXPECT_EQ(items.call_count(), 0u);
}

TEST_F(Suitability, ProfilesAndTheirAdjustments) {
    // Value n of the team reads as 3n + 1, which makes it possible to tell from the profile which
    // value went where.
    support::RoutineStub team_value(fn::get_team_id_value, answer([](const uint32_t* a) { return int32_t(a[1] * 3 + 1); }));
    run(fn::build_selection_profile, int8_t{0}, profile_at);
    // The sixth entry is the fit bonus: team value 6 reads as 19, and 3 * 19 * 4 = 228.
    const std::vector<int16_t> built = {13, 2, 16, 25, 28, int16_t(3 * 19 * w(0)), 34, 31};
    std::vector<int16_t> got;
    for (uint32_t i = 0; i < 8; i++) got.push_back(static_cast<int16_t>(u16(profile_at + 2 * i)));
    EXPECT_EQ(got, built);

    std::vector<int16_t> seen;
    support::RoutineStub rank(fn::rank_candidates, [&](uint8_t*, recomp_context* c) {
        seen.clear();
        // The fifth argument lies on the stack, 16 bytes above the stack pointer, past the space
        // kept for the four register arguments. The profile is copied while the call runs.
        const uint32_t profile = u32(static_cast<uint32_t>(c->r29) + 16);
        for (uint32_t i = 0; i < 8; i++) seen.push_back(static_cast<int16_t>(u16(profile + 2 * i)));
    });
    run(fn::rank_pitch_candidates, int8_t{0}, int8_t{0}, int8_t{10}, int16_t{8}, row_at, uint8_t{0});
    const int16_t first = static_cast<int16_t>((13 + 8) * 0.4f);
    // In numbers: 8 from 8.4, then 11, 128, 20, 33 from 33.6, and 912 for the fit bonus. The
    // second entry is worked out from the first after that one was cut to an integer.
    EXPECT_EQ(seen, (std::vector<int16_t>{first, int16_t((30 - first) * 0.5f), 128, int16_t(25 * 0.8f), int16_t(28 * 1.2f),
                                          int16_t(228 * 4), 34, 31}));
    EXPECT_EQ(static_cast<int8_t>(rank.calls()[0].arg(3)), -1) << "no position for pitch candidates";
    EXPECT_EQ(rank.calls()[0].stack_args[3], 0u) << "no restricted rule";
    run(fn::rank_replacement_candidates, int8_t{0}, int8_t{11}, int8_t{21}, int16_t{8}, int8_t{4}, row_at, uint8_t{1});
    // Only the first two entries differ from the built profile, 13 and 2 having both become 10.
    // The fit bonus is not multiplied here.
    EXPECT_EQ(seen, (std::vector<int16_t>{10, 10, 16, 25, 28, 228, 34, 31}));
    EXPECT_EQ(rank.calls()[1].arg(3), 4u);
    EXPECT_EQ(rank.calls()[1].stack_args[2], 1u);
    EXPECT_EQ(rank.calls()[1].stack_args[3], 1u);
}

TEST_F(Suitability, RankingPutsUnavailablePlayersLastAndHigherSlotsFirstOnTies) {
    // Only the sixth entry is set, so each fit bonus is worth 100.
    put_profile({0, 0, 0, 0, 0, 100, 0, 0});
    std::map<uint32_t, int32_t> scores;
    support::RoutineStub score(fn::score_player_in_position, answer([&](const uint32_t* a) { return scores[a[1]]; }));
    std::set<uint32_t> unsuited, lacking;
    support::RoutineStub suits(fn::test_player_out_of_position, answer([&](const uint32_t* a) { return unsuited.count(a[1]) ? 1 : 0; }));
    support::RoutineStub relay(fn::test_no_position_swap);
    // An answer of 1 gives no bonus, which leaves the line and role tests to decide.
    relay.returns(1);
    support::RoutineStub lacks(fn::player_lacks_role, answer([&](const uint32_t* a) { return lacking.count(a[1]) ? 1 : 0; }));
    support::RoutineStub mode(fn::get_special_mode_entry_half2);
    unsuited = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    lacking = unsuited;
    // Slot 2 is unavailable (-1); 0 and 3 tie; 7 scores 0.
    scores = {{0, 50}, {1, 80}, {2, -1}, {3, 50}, {4, 10}, {5, 200}, {6, 1}, {7, 0}, {8, 3}, {9, 2}, {10, 90}};
    // The filler after the row shows that exactly eleven bytes are written for slots 0 to 10.
    fill_rdram(row_at, 0xEE, 16);
    run(fn::rank_candidates, int8_t{0}, int8_t{0}, int8_t{10}, int8_t{-1}, profile_at, row_at, uint8_t{0}, uint8_t{0});
    // Slot 0 suits its line and role: 50 + 2 x 100.
    EXPECT_EQ(bytes(row_at, 12), (std::vector<uint8_t>{0, 5, 10, 1, 3, 4, 8, 9, 6, 7, 2, 0xEE}));

    // lacking is a separate copy, so slot 3 still lacks the role and can gain one bonus at most:
    // 150 stays below slot 5's 200, while two bonuses would make 250 and put him first.
    unsuited.erase(3);
    run(fn::rank_candidates, int8_t{0}, int8_t{3}, int8_t{5}, int8_t{-1}, profile_at, row_at, uint8_t{0}, uint8_t{0});
    EXPECT_EQ(bytes(row_at, 3), (std::vector<uint8_t>{5, 3, 4}));
    fill_rdram(row_at, 0xEE, 4);
    run(fn::rank_candidates, int8_t{0}, int8_t{5}, int8_t{4}, int8_t{-1}, profile_at, row_at, uint8_t{0}, uint8_t{0});
    EXPECT_EQ(bytes(row_at, 4), std::vector<uint8_t>(4, 0xEE)) << "an empty range writes nothing";

    // Bench candidates for position 4: the bonus comes from his fit there or the relay test;
    // restricted players rank as 0 while the flag is up.
    scores = {{11, 30}, {12, 30}, {13, 30}, {14, 30}};
    unsuited = {11, 12, 13, 14};
    lacking = {11, 12, 13, 14};
    // From here on the relay test answers by slot. Slot 12 gets the bonus and reaches 130, 11 and
    // 14 tie at 30 with the higher slot first, and 13 drops to 0.
    support::RoutineStub relay_by_slot(fn::test_no_position_swap, answer([](const uint32_t* a) { return a[1] == 12 ? 0 : 1; }));
    // Bit 15 of the halfword at 0x0C marks a restricted player; slot 13 holds member 8.
    put_u16(member(0, 21 - 13) + 0x0C, 0x8000);
    put_u16(ram::no_restricted_candidates.addr, 1);
    run(fn::rank_candidates, int8_t{0}, int8_t{11}, int8_t{14}, int8_t{4}, profile_at, row_at, uint8_t{0}, uint8_t{1});
    EXPECT_EQ(bytes(row_at, 4), (std::vector<uint8_t>{12, 14, 11, 13}));
    EXPECT_EQ(score.calls().back().arg(2), 4u) << "bench candidates are scored in the position";
}

TEST_F(Suitability, ExchangeGainsAndTheTeamMean) {
    support::RoutineStub team_value(fn::get_team_id_value, answer([](const uint32_t* a) { return a[1] == 6 ? 5 : 0; }));
    // Fit bonus: 3 x 5 x W(0) = 60.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> scores;
    support::RoutineStub score(fn::score_player_in_position, answer([&](const uint32_t* a) { return scores[{a[1], a[2]}]; }));
    std::set<std::pair<uint32_t, uint32_t>> unsuited;
    support::RoutineStub suits(fn::test_player_out_of_position,
                               answer([&](const uint32_t* a) { return unsuited.count({a[1], a[2]}) ? 1 : 0; }));
    support::RoutineStub relay(fn::test_no_position_swap);
    relay.returns(1);
    support::RoutineStub mode(fn::get_special_mode_entry_half2);
    struct Case {
        int32_t incoming, current;
        bool incoming_suits, current_suits;
        uint32_t gain;
    };
    // With the bonus on both sides it cancels out: 560 - 460 = 100. On one side it moves the gain
    // to 160 or 40. If neither player suits, the plain difference is doubled, and -1 on either
    // side gives the largest positive value.
    const Case cases[] = {
        {500, 400, true, true, 100},  {500, 400, true, false, 160},          {500, 400, false, true, 40},
        {500, 400, false, false, 200}, {-1, 400, true, true, 0x7FFFFFFF},    {500, -1, true, true, 0x7FFFFFFF},
        {300, 400, false, false, static_cast<uint32_t>(-200)},
    };
    for (const Case& c : cases) {
        scores = {{{14, 3}, c.incoming}, {{3, 3}, c.current}};
        unsuited.clear();
        if (!c.incoming_suits) unsuited.insert({14, 3});
        if (!c.current_suits) unsuited.insert({3, 3});
        EXPECT_EQ(run(fn::exchange_gain, int8_t{0}, uint8_t{3}, uint8_t{14}), c.gain) << c.incoming << " " << c.current;
    }
    // The mean over the available players, each with the fit bonus.
    scores.clear();
    // Six slots are unavailable and sixteen count: (1710 + 16 * 60) / 16 = 166, rounded down. The
    // set still holds (3, 3) from the last case, yet the expected sum gives slot 3 his 60 as well.
    for (uint32_t s = 0; s < 22; s++) scores[{s, s}] = s % 4 == 0 ? -1 : int32_t(10 * s);
    int32_t sum = 0, n = 0;
    for (uint32_t s = 0; s < 22; s++) {
        if (s % 4) {
            sum += 10 * int32_t(s) + 60;
            n++;
        }
    }
    EXPECT_EQ(static_cast<int32_t>(run(fn::team_mean_score, int8_t{0})), sum / n);
    // With nobody available the mean is 0 and there is no division by a count of zero.
    for (uint32_t s = 0; s < 22; s++) scores[{s, s}] = -1;
    EXPECT_EQ(static_cast<int32_t>(run(fn::team_mean_score, int8_t{0})), 0);
    // Own position and another one, with the fit bonus only where the player suits.
    scores = {{{5, 5}, 70}, {{5, 8}, 90}};
    unsuited = {{5, 8}};
    EXPECT_EQ(run(fn::score_in_own_position, int8_t{0}, uint8_t{5}, uint8_t{0}), 130u);
    EXPECT_EQ(run(fn::score_in_position, int8_t{0}, uint8_t{5}, int8_t{8}, uint8_t{1}), 90u);
    EXPECT_EQ(score.calls().back().stack_args[1], 1u) << "the positional flag is passed on";
}

TEST_F(Suitability, SmallLookups) {
    // Situation weights by the match situation, time phases clamped to 0-4.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_situation_weight, int8_t{1}, uint8_t{9})), w(9));
    support::RoutineStub progress(fn::scale_setting_value);
    // The explicit length keeps the zero byte at the front, which would end a plain C string. 0xFE
    // counts as negative and is raised to 0, while 7 is lowered to 4.
    put_bytes(ram::time_phases, std::string("\x00\x02\x07\xFE", 4));
    const std::pair<uint32_t, uint32_t> phases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 0}};
    for (const auto& [at, phase] : phases) {
        progress.returns(at);
        EXPECT_EQ(run(fn::get_time_phase), phase);
    }
    // Role weights: by the position's role on the pitch, by the player's line code on the bench.
    values[15].line_code = 27;
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_role_weight, int8_t{0}, int8_t{7}, uint8_t{1})), role_weight(7, 1, values[0]));
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_role_weight, int8_t{0}, int8_t{15}, uint8_t{0})), role_weight(15, 0, values[15]));
    EXPECT_EQ(run(fn::get_position_role, int8_t{0}, int8_t{9}), 9u);
    EXPECT_EQ(run(fn::get_position_role, int8_t{0}, int8_t{12}), 11u);
    // Role masks against the player's role code (item 38).
    put_u16(us::match::ram::position_flags_by_index.addr + 2 * 6, 0x0030);
    // Slot 2 is member 19 and gets 0x10, which shares a bit with the mask 0x30; 0x0F shares none,
    // so slot 3 lacks the role.
    support::RoutineStub role_code(fn::dispatch_player_code, answer([](const uint32_t* a) { return a[1] == 21 - 2 ? 0x10 : 0x0F; }));
    EXPECT_EQ(run(fn::player_lacks_role, int8_t{0}, uint8_t{2}, int8_t{6}), 0u);
    EXPECT_EQ(run(fn::player_lacks_role, int8_t{0}, uint8_t{3}, int8_t{6}), 1u);
    EXPECT_EQ(run(fn::player_lacks_role, int8_t{0}, uint8_t{3}, int8_t{16}), 0u) << "a bench position";
    // Attribute 7 bit 0x04 and the first unfit slots.
    values[4].attributes[7] = 0x04;
    EXPECT_EQ(run(fn::player_free_of_flag4, int8_t{0}, uint8_t{4}), 0u);
    EXPECT_EQ(run(fn::player_free_of_flag4, int8_t{0}, uint8_t{5}), 1u);
    // Slot 18 is unfit too, which shows that the bench search stops at the first one.
    std::set<uint32_t> unfit = {7, 13, 18};
    support::RoutineStub fit(fn::test_player_eligible_attrs_b, answer([&](const uint32_t* a) { return unfit.count(a[1]) ? 0 : 1; }));
    EXPECT_EQ(run(fn::first_unfit_pitch_slot, int8_t{0}), 7u);
    EXPECT_EQ(run(fn::first_unfit_bench_slot, int8_t{0}), 13u);
    unfit = {};
    EXPECT_EQ(static_cast<int32_t>(run(fn::first_unfit_pitch_slot, int8_t{0})), -1);
}

TEST_F(Suitability, PickedCandidateIsTheFirstFitOfTheWantedKind) {
    std::set<uint32_t> unfit;
    support::RoutineStub fit(fn::test_player_eligible_attrs_b, answer([&](const uint32_t* a) { return unfit.count(a[1]) ? 0 : 1; }));
    // The others get 2 and not 0: only bit 0 makes a goalkeeper, and a test for a nonzero value
    // would take them all.
    for (uint32_t s = 0; s < 22; s++) values[s].skills[32] = s == 16 || s == 18 ? 1 : 2;
    put_bytes(row_at, std::string("\x0F\x10\x11\x12\x13", 5));
    struct Case {
        int8_t position;
        int32_t n;
        std::set<uint32_t> unfit;
        int32_t index;
    };
    // The result is an index into the row, not a slot. If no fit player is of the wanted kind, the
    // last fit one is taken: without 16 and 18, position 0 gets index 4, slot 19. Only a row with
    // no fit player, or a count of zero or less, gives -1.
    const Case cases[] = {
        {0, 5, {}, 1},     {0, 5, {16}, 3},      {0, 5, {16, 18}, 4}, {3, 5, {}, 0},   {3, 5, {15, 17, 19}, 3},
        {3, 5, {15, 16, 17, 18, 19}, -1}, {0, 1, {}, 0}, {0, 0, {}, -1}, {0, -3, {}, -1},
    };
    for (const Case& c : cases) {
        unfit = c.unfit;
        EXPECT_EQ(static_cast<int32_t>(run(fn::pick_ranked_candidate, int8_t{0}, c.position, row_at, c.n)), c.index)
            << int(c.position) << " " << c.n;
    }
    const size_t asked = fit.call_count();
    // The row address is 0 here, so an access despite the empty count would not go to the prepared
    // row.
    EXPECT_EQ(static_cast<int32_t>(run(fn::pick_ranked_candidate, int8_t{0}, int8_t{0}, 0u, int32_t{0})), -1);
    EXPECT_EQ(fit.call_count(), asked) << "n = 0 reads nothing";
    EXPECT_EQ(skill.calls().back().arg(3), 0u) << "goalkeepers are judged with mode 0";
}

TEST_F(Suitability, AttributesPastTheirTablesEndTheProgram) {
    put_profile({0, 0, 0, 0, 0, 0, 0, 0});
    values[1].attributes[0] = 8;
    // Scored with the positional flag at 0, since the terms that use these two attributes are left
    // out otherwise.
    EXPECT_FATAL(run(fn::score_player_in_position, int8_t{0}, uint8_t{1}, int8_t{1}, profile_at, int16_t{0}, uint8_t{0}), 1,
                 "score_player_in_position");
    // 7 is the last valid index of the first table; it has to be valid again for the score to
    // reach the check of attribute 1.
    values[1].attributes[0] = 7;
    values[1].attributes[1] = 16;
    EXPECT_FATAL(run(fn::score_player_in_position, int8_t{0}, uint8_t{1}, int8_t{1}, profile_at, int16_t{0}, uint8_t{0}), 1,
                 "attribute 1");
}

} // namespace
