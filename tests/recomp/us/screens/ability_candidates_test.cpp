// The ability candidates of the player editor: the availability of every code against its
// attribute thresholds, and the slots, counts and pick limit built with scripted draws, with
// the limit kept within the six picks and the filled slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "editor_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

using us_test::s30::fn::func_802CE23C_ovl_3DFDF0;
namespace s30 = us_test::s30;

// By code: the attributes tested and the value each must reach.
const std::vector<std::vector<std::pair<int, int>>> needs = {
    {{3, 81}, {4, 81}, {7, 86}},
    {{4, 86}, {7, 86}},
    {{9, 86}, {2, 81}, {7, 81}},
    {{8, 86}},
    {{0, 81}, {6, 86}},
    {{6, 83}},
    {{0, 81}, {1, 92}, {2, 78}},
    {{0, 81}, {1, 86}, {2, 78}},
    {{0, 81}, {4, 81}, {1, 78}},
    {{0, 81}, {9, 81}, {2, 78}},
    {{0, 81}, {4, 81}, {9, 81}, {1, 81}},
    {{8, 86}},
    {{0, 81}, {4, 83}, {6, 83}},
    {{8, 86}},
    {{6, 86}, {11, 81}},
    {{0, 81}, {9, 81}, {2, 86}},
    {},
    {{11, 86}, {6, 83}},
    {{0, 86}},
    {{11, 86}, {4, 86}},
    {{0, 81}, {9, 81}, {2, 86}},
    {{1, 81}, {9, 86}, {2, 83}},
    {{7, 86}, {9, 81}},
};

// Fixture that fixes the inputs of the candidate build: the chance tables and limit thresholds are
// written to memory before each test, and two routines are stubbed, so a run depends only on the
// player bytes, the scripted draws, and the two members the stubs read.
class AbilityCandidates : public us_test::EditorTest {
protected:
    AbilityCandidates() {
        // Role bit 1: 40 for every code; bit 2: 60 for even codes, 20 for odd; bit 8: 100.
        for (uint32_t c = 0; c < 24; c++) {
            put_u8(s30::ram::chance_role_1.addr + c, 40);
            put_u8(s30::ram::chance_role_2.addr + c, c % 2 == 0 ? 60 : 20);
            // The cases below use roles 0, 2, 3 and 8, so this table stays at zero and cannot
            // raise a chance.
            put_u8(s30::ram::chance_role_4.addr + c, 0);
            put_u8(s30::ram::chance_role_8.addr + c, 100);
        }
        // Signed bytes: -50 is stored as 206 and has to be read back with its sign for the
        // comparisons to work.
        const int8_t thresholds[7] = {-50, -20, 0, 20, 40, 60, -128};
        for (uint32_t i = 0; i < 7; i++)
            put_u8(s30::ram::pick_limit_thresholds.addr + i, static_cast<uint8_t>(thresholds[i]));
    }
    bool available(uint8_t code) { return run(func_802CE23C_ovl_3DFDF0, uint32_t{code}) == 1; }
    // Reads all ten slots whatever the count says, so a stale code beyond the filled ones shows
    // up; an unfilled slot must hold 23.
    std::vector<uint8_t> slots() {
        std::vector<uint8_t> out;
        for (uint32_t s = 0; s < 10; s++)
            out.push_back(u8(s30::ram::ability_slot_codes.addr + s));
        return out;
    }
    // The stubs read both at call time, so a test can change them between runs. A rating of 83
    // gives f = (83 - 83) / 5 = 0, and then no draw is made for it.
    uint8_t bell_value = 100, rating = 83;
    support::RoutineStub bell{us::screens::s48::fn::random_in_range_bell, [this](uint8_t*, recomp_context* ctx) {
                                  EXPECT_EQ(ctx->r4 & 0xFF, 30u);
                                  EXPECT_EQ(ctx->r5 & 0xFF, 245u);
                                  EXPECT_EQ(ctx->r6 & 0xFF, 15u);
                                  recomp::write_result(ctx, uint32_t{bell_value});
                              }};
    support::RoutineStub overall{us::frontend::shared::fn::get_card_rating_average, [this](uint8_t*, recomp_context* ctx) {
                                     EXPECT_EQ(static_cast<uint32_t>(ctx->r4), player);
                                     // The extra 0x0100 checks that the caller keeps only the low
                                     // byte: 83 is returned as 339, which taken whole would give f
                                     // = 51 and an unexpected draw.
                                     recomp::write_result(ctx, uint32_t{0x0100u | rating});
                                 }};
};

TEST_F(AbilityCandidates, EveryCodeAtItsThresholdsAndOneBelow) {
    for (uint8_t code = 0; code < 23; code++) {
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        for (uint32_t a = 0; a < 12; a++)
            put_u8(player + 0x20 + a, 0);
        // With the other attributes at zero, a code that tested one missing from its list would
        // fail here. Code 16 has an empty list and passes on zeros alone.
        for (const auto& [a, at_least] : needs[code])
            put_u8(player + 0x20 + a, static_cast<uint8_t>(at_least));
        EXPECT_TRUE(available(code));
        for (const auto& [a, at_least] : needs[code]) {
            put_u8(player + 0x20 + a, static_cast<uint8_t>(at_least - 1));
            EXPECT_FALSE(available(code)) << "attribute " << a << " one below";
            // Puts the threshold back so that the next pass has a single attribute short;
            // otherwise its failure could come from this one.
            put_u8(player + 0x20 + a, static_cast<uint8_t>(at_least));
        }
    }
    // Attributes 5 and 10 never matter; 23 and above are never available.
    attributes({99, 99, 99, 99, 99, 0, 99, 99, 99, 99, 0, 99});
    for (uint8_t code = 0; code < 23; code++)
        EXPECT_TRUE(available(code)) << int(code);
    attributes({0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0});
    for (uint8_t code = 0; code < 23; code++)
        EXPECT_EQ(available(code), code == 16) << int(code);
    EXPECT_FALSE(available(23));
    EXPECT_FALSE(available(200));
    EXPECT_TRUE(asked.empty()) << "the test draws nothing";
}

TEST_F(AbilityCandidates, SlotsCountsAndLimitFromScriptedDraws) {
    constexpr uint8_t E = 23;
    // 99 is over the highest threshold, 92, so codes 0 to 22 are all available and each one is
    // rolled unless the case is fixed.
    const std::vector<uint8_t> all99 = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    // Attribute 8 at 86 offers codes 3, 11 and 13; code 16 is offered to everyone.
    const std::vector<uint8_t> a8 = {0, 0, 0, 0, 0, 0, 0, 0, 86, 0, 0, 0};
    std::vector<uint32_t> spill = std::vector<uint32_t>(10, 0); // codes 0-9 pass, then R(10) = 4
    spill.push_back(4);
    spill.insert(spill.end(), {0, 1, 7}); // code 10 takes slot 4, next 7
    spill.insert(spill.end(), {0, 0, 0}); // code 11 leaves slot 7, next 0
    for (int c = 12; c < 22; c++)
        spill.insert(spill.end(), {0, 0, 0}); // codes 12-21 leave slot 0
    spill.insert(spill.end(), {0, 1, 3, 30}); // code 22 takes slot 0, next 3; the rating's R(35)
    // A roll passes when the draw is below the highest chance among the role's bits. Role 3 gives
    // odd codes max(40, 20) = 40, so for codes 3, 11, 13 and 16 the draws 39, 40, 0 and 59 drop
    // only code 11. For the limit, bell 125 gives g = 25 and a base of 4, cut to the three slots
    // filled. Rating 98 gives f = 3, so R(4) is asked, and its draw of 2 beats the base of 1 from
    // bell 60.
    struct Case {
        const char* name;
        uint8_t variant, fixed;
        // A bit's number is not always its code: bits 0, 5 and 11 yield codes 0, 5 and 9 in the
        // first fixed case, and bits 11 and 16 add codes 5 and 20 under variant 1.
        uint32_t held;
        uint8_t role;
        std::vector<uint8_t> attributes;
        uint8_t bell, rating;
        std::vector<uint32_t> draws;
        std::vector<uint8_t> slots;
        uint8_t count, limit;
        std::vector<uint32_t> asked;
    } cases[] = {
        {"no role bits: every roll fails, limit and count 0", 0, 0, 0, 0, all99, 60, 83, std::vector<uint32_t>(23, 0),
         {E, E, E, E, E, E, E, E, E, E}, 0, 0, std::vector<uint32_t>(23, 100)},
        {"role 2 rolls the highest chance; base 4 bounded to the three slots", 0, 0, 0, 2, a8, 125, 83, {10, 25, 19, 59},
         {3, 13, 16, E, E, E, E, E, E, E}, 3, 3, {100, 100, 100, 100}},
        {"role 3: odd codes 40, even 60", 0, 0, 0, 3, a8, 125, 83, {39, 40, 0, 59}, {3, 13, 16, E, E, E, E, E, E, E}, 3, 3,
         {100, 100, 100, 100}},
        {"the rating draws a higher limit", 0, 0, 0, 2, a8, 60, 98, {0, 0, 0, 0, 2}, {3, 11, 13, 16, E, E, E, E, E, E}, 4, 2,
         {100, 100, 100, 100, 4}},
        {"fixed: only the held ones in code order, no draws", 0, 1, 0x1 | 0x800 | 0x20, 2, all99, 60, 83, {},
         {0, 5, 9, E, E, E, E, E, E, E}, 3, 3, {}},
        {"fixed with eight held: the limit stops at six", 0, 1, 0x7F0001, 2, all99, 60, 83, {},
         {0, 16, 17, 18, 19, 20, 21, 22, E, E}, 8, 6, {}},
        {"variant 1: held ones among the rolled, the limit at least their count", 1, 0, 0x800 | 0x10000, 2, a8, 60, 83,
         {0, 0, 99, 0}, {3, 5, 11, 16, 20, E, E, E, E, E}, 5, 2, {100, 100, 100, 100}},
        {"eleven and more candidates replace random slots; the rating's 30 is kept to six", 0, 0, 0, 8, all99, 245, 255,
         spill, {22, 1, 2, 3, 10, 5, 6, 7, 8, 9}, 10, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(variant, c.variant);
        put_u8(work, c.fixed);
        put_u32(player, c.held);
        put_u8(player + 0x33, c.role);
        for (uint32_t a = 0; a < 12; a++)
            put_u8(player + 0x20 + a, c.attributes[a]);
        bell_value = c.bell;
        rating = c.rating;
        draws.assign(c.draws.begin(), c.draws.end());
        asked.clear();
        // A leftover position from an earlier build: the expected slots start at slot 0, so the
        // build has to reset it first.
        put_u8(s30::ram::ability_fill_pos.addr, 7);
        run(s30::fn::build_ability_candidates);
        EXPECT_EQ(slots(), c.slots);
        EXPECT_EQ(u8(s30::ram::ability_slot_count.addr), c.count);
        EXPECT_EQ(u8(s30::ram::ability_pick_limit.addr), c.limit);
        EXPECT_TRUE(draws.empty()) << draws.size() << " draws left";
        // An empty list skips this comparison. The spill case relies on that and must stay last,
        // because its requests are still in asked when they are compared after the loop.
        if (!c.asked.empty()) {
            EXPECT_EQ(asked, c.asked);
        }
    }
    // The spill case asked R(100) for each code, R(10) after the tenth, then R(2) and R(10) for
    // each later one and R(35) for the rating's f = (255 - 83) / 5 = 34.
    std::vector<uint32_t> want(10, 100);
    want.push_back(10);
    // Codes 10 to 22 make three requests each, 39 in all; with the eleven before and the one
    // after, that is 51, the length of spill.
    for (int c = 10; c < 23; c++)
        want.insert(want.end(), {100, 2, 10});
    want.push_back(35);
    EXPECT_EQ(asked, want);
}

TEST_F(AbilityCandidates, BaseLimitCountsTheLeadingThresholdsReached) {
    // g = v - 100 against -50, -20, 0, 20, 40, 60; the seventh byte (-128) is never compared.
    const std::pair<uint8_t, uint32_t> cases[] = {{30, 0},  {49, 0},  {50, 1},  {79, 1},  {80, 2},  {100, 3},
                                                  {119, 3}, {120, 4}, {140, 5}, {159, 5}, {160, 6}, {245, 6}};
    // The pairs sit on both sides of a threshold to show that equality counts: 79 gives -21 and
    // reaches only -50, while 80 gives -20 and reaches two. The values run from 30 to 245, the
    // bounds passed to the bell routine.
    for (const auto& [v, want] : cases) {
        bell_value = v;
        EXPECT_EQ(run(s30::fn::roll_base_pick_limit), want) << int(v);
    }
    // Thresholds that are not in order stop at the first one not reached.
    put_u8(s30::ram::pick_limit_thresholds.addr + 1, 100);
    // g = 60 reaches -50 but not the 100 now in second place, so the count ends at 1; counting
    // every threshold reached would give 5.
    bell_value = 160;
    EXPECT_EQ(run(s30::fn::roll_base_pick_limit), 1u);
}

} // namespace
