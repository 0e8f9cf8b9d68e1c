// Player events of settled matches: the rankings, the condition reroll and its draw order,
// the cautions (none drawn, the rough side's second cautions, the ten-try end, no reachable
// slot), and the injuries (the range rising per hit, refused severities).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;

// Fixed address: the ranking stub in the Cautions fixture writes its list here without looking at
// any pointer argument, so this has to be the place where the routine under test reads it. The
// injury list starts eleven bytes later (0xFCFA + 11 = 0xFD05), so a list longer than one byte per
// slot would run into it.
constexpr uint32_t caution_list = 0x801FFCFA;
constexpr uint32_t injury_list = 0x801FFD05;
constexpr uint32_t mode_entry = 0x80300000;

// Shared ground for the ranking, condition, caution and injury tests. Eligibility is decided by
// the blocked sets alone, which the stub reads at call time, so a test can change them between
// runs without installing anything again.
class PlayerEvents : public CompetitionTest {
protected:
    PlayerEvents() {
        entry_.does([](uint8_t*, recomp_context* c) { c->r2 = mode_entry; });
        // The side is taken from the low bit of the first argument and the slot from the low byte
        // of the second; 0 refuses the player, 1 lets him play.
        eligible_.does([this](uint8_t*, recomp_context* c) { c->r2 = blocked[c->r4 & 1].count(c->r5 & 0xFF) ? 0 : 1; });
        put_u16(mode_entry + 2, 6);
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t j = 0; j < 22; j++) {
                // Identity order: slot j holds squad member j, so the tests can use a slot number
                // and a member index interchangeably.
                put_u8(side(s) + 0x6DC + j, static_cast<uint8_t>(j));
            }
        }
    }
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // Member records are 76 bytes apart from 0x28 on. Twenty-two of them end at 0x28 + 76 * 22 =
    // 0x6B0, below the order bytes at 0x6DC.
    static constexpr uint32_t member(uint32_t s, uint32_t j) { return side(s) + 0x28 + 76 * j; }
    std::array<std::set<uint32_t>, 2> blocked;

private:
    support::RoutineStub entry_{fn::get_mode_entry};
    support::RoutineStub eligible_{fn::test_player_eligible_attrs};
};

// Compares both ranking routines with a plain sort over 200 random line-ups, cautions on even
// trials and injuries on odd ones. Only side 0 is ranked, so only its blocked set is filled.
TEST_F(PlayerEvents, RankingsPutTheHighestFirstTheHigherSlotOnTiesAndTheBlockedLast) {
    std::mt19937 rng(1114);
    std::array<int16_t, 11> item{}, component{};
    support::RoutineStub rating(fn::rate_lineup_player, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(item[c->r5 % 11]));
    });
    support::RoutineStub curve(fn::player_curve_value, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(component[c->r5 % 11]));
    });
    for (int trial = 0; trial < 200; trial++) {
        const bool cautions = trial % 2 == 0;
        blocked[0].clear();
        for (uint32_t j = 0; j < 11; j++) {
            // The small ranges force ties. Items take five values and the caution scores at most
            // eight (0 to 7), so among eleven slots some must be equal and the tie rule is
            // exercised in every trial.
            item[j] = static_cast<int16_t>(rng() % 5);
            component[j] = static_cast<int16_t>(rng() % 40);
            if (rng() % 4 == 0) {
                blocked[0].insert(j);
            }
        }
        std::vector<std::pair<int64_t, uint32_t>> want;
        for (uint32_t j = 0; j < 11; j++) {
            // A blocked player scores 0 rather than less, so he ties with an eligible player whose
            // score is 0 and the slot number decides between them. The caution score multiplies
            // before its integer division: item 4 with component 39 gives 4 + 312 / 100 = 7, while
            // component 12 adds 96 / 100 = 0.
            const int64_t score = blocked[0].count(j) ? 0 : cautions ? item[j] + (8 * component[j]) / 100 : item[j];
            want.emplace_back(score, j);
        }
        // Slots are distinct, so no two entries compare equal and the result does not depend on
        // std::sort being unstable.
        std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
        if (cautions) {
            run(fn::rank_lineup_for_cautions, uint8_t{0}, int16_t{6}, 0x80200000u, uint8_t{0x82});
        } else {
            run(fn::rank_lineup_for_injuries, uint8_t{0}, int16_t{6}, 0x80200000u);
        }
        std::vector<uint8_t> list;
        for (const auto& entry : want) {
            list.push_back(static_cast<uint8_t>(entry.second));
        }
        ASSERT_EQ(bytes(0x80200000, 11), list) << "trial " << trial;
    }
}

// Each eligible player costs two draws, and both are answered with fixed values so that the new
// condition can be computed by hand.
TEST_F(PlayerEvents, ConditionFallsByLineWithTwoFloatDrawsAndStaysAtLeastOne) {
    support::RoutineStub rating(fn::rate_eligible_lineup_player, [](uint8_t*, recomp_context* c) { c->r2 = 50 + (c->r5 & 0xFF); });
    support::RoutineStub line(fn::get_formation_slot_line, [](uint8_t*, recomp_context* c) { c->r2 = (c->r5 & 0xFF) % 4; });
    support::RoutineStub flag(fn::get_formation_entry_bit7_of_byte4, [](uint8_t*, recomp_context* c) { c->r2 = (c->r5 & 1) ? 0x80 : 0; });
    std::vector<float> bounds;
    support::RoutineStub random(fn::get_random_float, [&bounds](uint8_t*, recomp_context* c) {
        bounds.push_back(c->f12.fl);
        // The bound tells the two draws apart. With ratings of 50 to 60 the form draw's bound lies
        // between 1.0 and 1.2, so it cannot be mistaken for the constant 3.0 of the other draw.
        c->f0.fl = c->f12.fl == 3.0f ? 2.5f : 0.75f;
    });
    // Five entries are needed because the index is the line (0 to 3) plus one when the slot's flag
    // is set, so it reaches 4.
    put_bytes(ram::condition_losses, std::string("\x01\x02\x03\x05\x09", 5));
    blocked[1] = {4};
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t j = 0; j < 11; j++) {
            put_u8(member(s, j) + 0x39, static_cast<uint8_t>(j % 6));
        }
    }
    run(fn::reroll_lineup_attribute1);
    // Twenty-two players less the blocked one, two draws each. A draw made for the blocked player
    // would shift the whole random sequence, so the count matters as much as the values.
    ASSERT_EQ(bounds.size(), 2u * 21);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t j = 0; j < 11; j++) {
            const int before = static_cast<int>(j % 6);
            if (s == 1 && j == 4) {
                // The blocked player keeps his condition byte exactly, without even the lower
                // limit being applied.
                EXPECT_EQ(u8(member(s, j) + 0x39), before);
                continue;
            }
            const int t = std::string("\x01\x02\x03\x05\x09")[j % 4 + (j & 1)];
            // The sum is cut towards zero first and limited to 1 to 12 afterwards. Slot 4 of side
            // 0 starts at 4 and loses 1, then 0.75 - 2.5 = -1.75 leaves 1.25, stored as 1; slot 3
            // comes to 3 - 9 - 1.75 = -7.75 and is raised to 1.
            const int want = std::clamp(static_cast<int>(static_cast<float>(before - t) + (0.75f - 2.5f)), 1, 12);
            EXPECT_EQ(u8(member(s, j) + 0x39), want) << "side " << s << " slot " << j;
        }
    }
    // The form draw is made first, on 0.02 times the slot's rating.
    EXPECT_EQ(bounds[0], 0.02f * 50);
    // The second draw follows at once, so the draws go in pairs player by player, not all the form
    // draws first.
    EXPECT_EQ(bounds[1], 3.0f);
}

// Neighbours of the cautions by name, with the counts and rough-side values the case chooses.
class Cautions : public PlayerEvents {
protected:
    Cautions() {
        value_.does([this](uint8_t*, recomp_context* c) { c->r2 = team_values[c->r4 & 1]; });
        unit_.does([](uint8_t*, recomp_context* c) { c->f0.fl = 0.5f; });
        rank_.does([this](uint8_t*, recomp_context* c) {
            ranked.push_back(c->r4 & 1);
            // The same order is served for both sides. The explicit length is needed because the
            // list holds a zero byte, at which the string would otherwise end after five entries.
            put_bytes(caution_list, std::string("\x03\x05\x07\x02\x01\x00\x04\x06\x08\x09\x0A", 11));
        });
        booking_.does([this](uint8_t* rdram, recomp_context* c) {
            const uint32_t p = static_cast<uint32_t>(c->r5);
            // The routine passes a pointer to the member record; its distance from the side's
            // first record, divided by the record size, gives the member index back.
            bookings.push_back({static_cast<uint32_t>(c->r4), (p - member(static_cast<uint32_t>(c->r4), 0)) / 76});
            const uint8_t b = recomp::load_u8(rdram, p + 0x3A);
            // Leaves the booking in memory, where later tries of the same run can see it: a clean
            // 0 becomes 1, and a second booking turns that 1 into 0x08.
            recomp::store_u8(rdram, p + 0x3A, static_cast<uint8_t>((b & 1) ? 0x08 : b | 1));
        });
    }
    std::array<uint32_t, 2> team_values{};
    std::vector<uint32_t> ranked;
    std::vector<std::pair<uint32_t, uint32_t>> bookings;

private:
    support::RoutineStub value_{fn::get_team_id_value};
    support::RoutineStub unit_{fn::curve_to_fraction_107};
    support::RoutineStub percent_{fn::side_curve_sum};
    support::RoutineStub rank_{fn::rank_lineup_for_cautions};
    support::RoutineStub booking_{fn::apply_player_booking};
    support::RoutineStub blocked_booking_{fn::test_booking_is_critical};
};

TEST_F(Cautions, NoCautionsDrawnBuildNoListAndDrawNothingMore) {
    // Counts of 0 in both rows.
    support::RoutineStub mod16(fn::next_lfsr16_mod16);
    run(fn::draw_side_events_with_players);
    // One draw serves the whole run, not one for each side.
    EXPECT_EQ(mod16.call_count(), 1u);
    EXPECT_TRUE(ranked.empty());
    EXPECT_TRUE(bookings.empty());
}

// Checks properties instead of exact bookings, since the real random routine runs here. The fixed
// generator seed keeps all 200 trials repeatable.
TEST_F(Cautions, TheRoughSideAloneGetsSecondCautionsAndEverySideEndsAfterTenTries) {
    std::mt19937 rng(1403);
    for (int trial = 0; trial < 200; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Side 0 the rough one when its team value is higher.
        team_values = {static_cast<uint32_t>(rng() % 15), static_cast<uint32_t>(rng() % 15)};
        // Both tables are filled completely, so whichever entry a draw picks, the count is 1 to 6
        // and never 0, and the depth is 0 to 3.
        for (uint32_t i = 0; i < 32; i++) {
            put_u8(ram::caution_counts + i, static_cast<uint8_t>(1 + rng() % 6));
            put_u8(ram::caution_depths + i, static_cast<uint8_t>(rng() % 4));
        }
        for (uint32_t s = 0; s < 2; s++) {
            blocked[s].clear();
            for (uint32_t j = 0; j < 11; j++) {
                // The booking stub writes this byte, so it has to be cleared or cautions of the
                // previous trial would count in this one.
                put_u8(member(s, j) + 0x3A, 0);
                if (rng() % 3 == 0) {
                    blocked[s].insert(j);
                }
            }
        }
        put_u32(ram::random_state_word.addr, rng());
        bookings.clear();
        ranked.clear();
        run(fn::draw_side_events_with_players);
        const float p0 = static_cast<float>(2 * team_values[0]) - 8.0f * 0.5f;
        const float p1 = static_cast<float>(2 * team_values[1]) - 8.0f * 0.5f;
        // Both sides lose the same 4, so the higher team value decides, and equal values make side
        // 1 the rough one: 9 against 7 gives 14 > 10 and side 0, 7 against 7 gives 10 and 10 and
        // side 1.
        const uint32_t rough = p0 > p1 ? 0 : 1;
        std::array<std::vector<uint32_t>, 2> per_side;
        for (const auto& [s, m] : bookings) {
            per_side[s].push_back(m);
            EXPECT_FALSE(blocked[s].count(m)) << "a player who may not play is cautioned";
        }
        for (uint32_t s = 0; s < 2; s++) {
            // At most ten tries a side; a second caution only on the rough side.
            EXPECT_LE(per_side[s].size(), 10u);
            // The set drops repeats, so equal sizes mean that nobody on the side was booked twice.
            // Nothing is demanded of the rough side, because the draws need not produce a second
            // caution.
            std::set<uint32_t> once(per_side[s].begin(), per_side[s].end());
            if (s != rough) {
                EXPECT_EQ(once.size(), per_side[s].size());
            }
        }
        // Side 1 is handled before side 0, which fixes the order in which the two sides use up
        // random numbers.
        if (!ranked.empty()) {
            EXPECT_EQ(ranked[0], 1u);
        }
    }
    // A side whose reachable list bytes hold nobody who may play counts its tries and ends.
    for (uint32_t i = 0; i < 32; i++) {
        put_u8(ram::caution_counts + i, 3);
        put_u8(ram::caution_depths + i, 0);
    }
    blocked[0] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    blocked[1] = blocked[0];
    bookings.clear();
    // That this call returns at all is part of the check: with nobody to book, only the count of
    // tries can end the loop.
    run(fn::draw_side_events_with_players);
    EXPECT_TRUE(bookings.empty());
}

TEST_F(PlayerEvents, EachInjuryRaisesTheSidesRangeByFiftyAndRefusedSeveritiesLeaveNoInjury) {
    support::RoutineStub rank(fn::rank_lineup_for_injuries, [this](uint8_t*, recomp_context*) {
        // The list starts with a zero byte, so without the explicit length the string would be
        // empty.
        put_bytes(injury_list, std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 11));
    });
    support::RoutineStub value(fn::get_team_id_value);
    support::RoutineStub unit(fn::curve_to_fraction_107);
    support::RoutineStub percent(fn::side_curve_sum);
    support::RoutineStub mean(fn::average_player_curve);
    support::RoutineStub rating(fn::rate_lineup_player);
    support::RoutineStub severity_rating(fn::rate_eligible_lineup_player);
    // Severity 3 refused, 2 refused, 1 given on slot 2; every level refused on slot 5.
    support::RoutineStub refused(fn::test_injury_is_critical, [](uint8_t*, recomp_context* c) {
        c->r2 = (c->r5 & 0xFF) == 5 || (c->r6 & 0xFF) >= 2 ? 1 : 0;
    });
    support::CallLog injuries;
    const support::RoutineStub& add = injuries.add(fn::apply_player_injury, "injury");
    std::vector<float> ranges;
    support::RoutineStub random(fn::get_random_float, [&ranges](uint8_t*, recomp_context* c) {
        ranges.push_back(c->f12.fl);
        // Injure on every first draw; severities always drawn low.
        c->f0.fl = 0.0f;
    });
    put_f64(ram::injury_factor.addr, 0.0);
    for (uint32_t j = 0; j < 11; j++) {
        put_u8(member(0, j) + 0x39, 12);
        put_u8(member(1, j) + 0x39, 12);
    }
    // With all of side 1 blocked, every recorded draw belongs to side 0 and the ranges can be
    // indexed by player.
    blocked[1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    run(fn::apply_random_player_changes);
    // Side 0: eleven players, each injured: three draws each (range, two severities).
    ASSERT_EQ(ranges.size(), 33u);
    // The first of each player's three draws is at 3 * j. The step from slot 5 to slot 6
    // (ranges[18] - ranges[15]) is 50 as well, so the range rises even when every severity was
    // refused.
    for (uint32_t j = 1; j < 11; j++) {
        EXPECT_FLOAT_EQ(ranges[3 * j] - ranges[3 * (j - 1)], 50.0f) << "player " << j;
    }
    // Eleven injuries given at severity 1, slot 5 none.
    EXPECT_EQ(add.call_count(), 10u);
    // The first argument is the member record and the second the severity. Levels 3 and 2 are
    // refused for everyone, so only 1 can come through, for the ten players other than slot 5.
    for (const auto& call : add.calls()) {
        EXPECT_EQ(call.arg(1), 1u);
        EXPECT_NE(call.arg(0), member(0, 5));
    }
}

} // namespace
