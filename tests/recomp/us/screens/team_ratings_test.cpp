// The team selection's rating tables against a model of the rules: the tables as the clear
// leaves them, every squad reset to the default, the base totals (fixed for teams 100-102, none
// for the custom teams), the default ratings with the mean rounded up, and the side tables from
// each side's pak squads only when its pak data is loaded, teams 100-105 keeping their defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace shared = us::frontend::shared;

// Strides as the checks read them: two bytes a team in the base tables, three in the rating tables
// (first rating, second rating, their mean), one in the strength tables.
constexpr uint32_t base_a = ::us::screens::s41::ram::base_rating_a.addr, base_b = ::us::screens::s41::ram::base_rating_b.addr, defaults = ::us::screens::s41::ram::default_team_ratings.addr;
constexpr uint32_t side_tables[2] = {::us::screens::s41::ram::side0_team_ratings.addr, ::us::screens::s41::ram::side1_team_ratings.addr};
constexpr uint32_t strength_a = ::us::frontend::ram::strength_table_a, strength_b = ::us::frontend::ram::strength_table_b;

// The squad totals and ratings the recorders give: totals by team and by the slot in use,
// ratings from the team and the base total they are handed.
uint16_t total_a(uint32_t t, uint8_t source) { return static_cast<uint16_t>(1000 + 7 * t + 100 * source); }
// The two totals start apart and grow at different steps, so a swapped pair shows. The source term
// shows which squads were summed: for team 104 under source 7, total_a gives 1000 + 728 + 700 =
// 2428.
uint16_t total_b(uint32_t t, uint8_t source) { return static_cast<uint16_t>(3000 + 5 * t + 100 * source); }
// Keeps every result within 20..99 and makes it depend on team, base and source together, so a
// wrong value in any of them usually shows.
uint8_t rating_of(uint32_t t, uint32_t base, uint8_t source) { return static_cast<uint8_t>((t + base + 3 * source) % 80 + 20); }

class TeamRatings : public us_test::GroupSTest {
protected:
    // The stubs read their arguments from r4 and r5 and answer in r2. They read the source byte at
    // each call, not at setup, so a total or rating carries whichever slot was selected at that
    // moment.
    TeamRatings() {
        log_.add_with_args(fn::build_squad_byte_pairs, "default squad", 2);
        log_.add_with_args(shared::fn::load_save_slot_items, "slot", 1);
        const auto source = [this] { return u8(us::ram::squad_source_byte.addr); };
        total_a_.does([source](uint8_t*, recomp_context* c) { c->r2 = total_a(uint8_t(c->r4), source()); });
        total_b_.does([source](uint8_t*, recomp_context* c) { c->r2 = total_b(uint8_t(c->r4), source()); });
        rating_a_.does([source](uint8_t*, recomp_context* c) { c->r2 = rating_of(uint8_t(c->r4), uint16_t(c->r5), source()); });
        // The second rating is computed for team + 1, which keeps it apart from the first even for
        // equal bases; the test's expectation adds the same one.
        rating_b_.does([source](uint8_t*, recomp_context* c) { c->r2 = rating_of(uint8_t(c->r4) + 1, uint16_t(c->r5), source()); });
        // Both strengths have the parity of t, shifted by 20 and 21, so their sum is odd for every
        // team and each default mean has to round: team 0 has 20 and 21, mean 21.
        for (uint32_t t = 0; t < 109; t++) {
            put_u8(strength_a + t, static_cast<uint8_t>(20 + t % 50));
            put_u8(strength_b + t, static_cast<uint8_t>(21 + t % 60));
        }
        // The fixed totals are halfwords four bytes apart. Their values lie far above anything
        // total_a or total_b returns, so a summed total cannot pass for a fixed one.
        for (uint32_t k = 0; k < 3; k++) {
            put_u16(::us::screens::s41::ram::fixed_base_totals_a + 4 * k, static_cast<uint16_t>(0x8100 + k));
            put_u16(::us::screens::s41::ram::fixed_base_totals_b + 4 * k, static_cast<uint16_t>(0x4200 + k));
        }
        put_u32(::us::screens::s41::ram::side_rating_tables.addr, side_tables[0]);
        put_u32(0x802AD024, side_tables[1]);
    }
    // Source 7 is what the test stores before the build, so the bases must be summed before a slot
    // is selected. Team 101 expects 0x8101, team 104 a sum, team 106 zero.
    uint16_t expected_base_a(uint32_t t) { return t < 100 || (t > 102 && t < 106) ? total_a(t, 7) : t < 103 ? 0x8100 + (t - 100) : 0; }
    uint16_t expected_base_b(uint32_t t) { return t < 100 || (t > 102 && t < 106) ? total_b(t, 7) : t < 103 ? 0x4200 + (t - 100) : 0; }
    support::CallLog log_;
    // These four are not in log_; their calls show only through the values that reach the tables.
    support::RoutineStub total_a_{shared::fn::sum_squad_value_a}, total_b_{shared::fn::sum_squad_value_b};
    support::RoutineStub rating_a_{shared::fn::compute_team_rating_a}, rating_b_{shared::fn::compute_team_rating_b};
};

TEST_F(TeamRatings, TablesByPakDataOfEachSide) {
    // Bit 0 of ready is side 0's flag and bit 1 side 1's, so the four rounds cover every
    // combination.
    for (uint8_t ready = 0; ready < 4; ready++) {
        SCOPED_TRACE(testing::Message() << "ready " << (ready & 1) << (ready >> 1));
        put_u8(::us::screens::s41::ram::pak_ready.addr, ready & 1);
        put_u8(0x802B1197, ready >> 1);
        // 7 is neither side's slot number, so a source byte left alone can be told from one set to
        // 0 or 1.
        put_u8(us::ram::squad_source_byte.addr, 7);
        run(s41::fn::clear_team_rating_tables);
        for (uint32_t t = 0; t < 109; t++) {
            EXPECT_EQ(bytes(defaults + 3 * t, 3), std::vector<uint8_t>(3, uint8_t(t)));
            EXPECT_EQ(u16(base_a + 2 * t) | u16(base_b + 2 * t), 0);
        }
        log_.take();
        run(s41::fn::build_team_rating_tables);
        std::vector<std::string> expected;
        // Order matters: all 109 squads, 44 bytes apart, are reset in team order before any slot
        // is loaded, and side 0 loads before side 1.
        for (uint32_t t = 0; t < 109; t++) {
            expected.push_back("default squad(" + std::to_string(int32_t(us::ram::squad_table.addr + 44 * t)) + "," +
                               std::to_string(t) + ")");
        }
        for (uint8_t s : {0, 1}) {
            if (((ready >> s) & 1) != 0) {
                expected.push_back("slot(" + std::to_string(s) + ")");
            }
        }
        EXPECT_EQ(log_.take(), expected);
        for (uint32_t t = 0; t < 109; t++) {
            SCOPED_TRACE(t);
            EXPECT_EQ(u16(base_a + 2 * t), expected_base_a(t));
            EXPECT_EQ(u16(base_b + 2 * t), expected_base_b(t));
            const uint8_t a = u8(strength_a + t), b = u8(strength_b + t);
            const std::vector<uint8_t> rated_default = {a, b, uint8_t((a + b + 1) / 2)};
            EXPECT_EQ(bytes(defaults + 3 * t, 3), rated_default);
            for (uint8_t s : {0, 1}) {
                // What the clear leaves in a side table, cut to a byte: 2 * t for side 0 and 3 * t
                // for side 1, so team 100 of side 1 holds 300 - 256 = 44. It must survive the
                // build when the side has no data, and for teams 106-108 in any case.
                std::vector<uint8_t> side(3, uint8_t((s + 2) * t));
                if (((ready >> s) & 1) != 0 && t < 100) {
                    // The ratings use the side's own source but the bases summed under source 7.
                    // Team 2 on side 1: (2 + 1714 + 3) % 80 + 20 = 59 and (3 + 3710 + 3) % 80 + 20
                    // = 56, mean 58.
                    const uint8_t ra = rating_of(t, expected_base_a(t), s), rb = rating_of(t + 1, expected_base_b(t), s);
                    side = {ra, rb, uint8_t((ra + rb + 1) / 2)};
                } else if (((ready >> s) & 1) != 0 && t < 106) {
                    side = rated_default;
                }
                EXPECT_EQ(bytes(side_tables[s] + 3 * t, 3), side) << "side " << int(s);
            }
        }
        EXPECT_EQ(u8(us::ram::squad_source_byte.addr), ready >= 2 ? 1 : ready == 1 ? 0 : 7) << "the slot loaded last";
    }
}

// The fixture's strengths only give odd sums; team 6 adds an even one, which must not be pushed
// up: (20 + 20 + 1) / 2 = 20, while 20 and 21 give 21, and 99 and 98 give 99.
TEST_F(TeamRatings, TheMeanRoundsUp) {
    put_u8(strength_a + 4, 20);
    put_u8(strength_b + 4, 21);
    put_u8(strength_a + 5, 99);
    put_u8(strength_b + 5, 98);
    put_u8(strength_a + 6, 20);
    put_u8(strength_b + 6, 20);
    put_u8(::us::screens::s41::ram::pak_ready.addr, 0);
    put_u8(0x802B1197, 0);
    run(s41::fn::build_team_rating_tables);
    EXPECT_EQ(u8(defaults + 3 * 4 + 2), 21);
    EXPECT_EQ(u8(defaults + 3 * 5 + 2), 99);
    EXPECT_EQ(u8(defaults + 3 * 6 + 2), 20);
}

} // namespace
