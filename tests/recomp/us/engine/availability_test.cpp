/*
 * Checks how bookings, dismissals and injuries are written to a player, and how the game then
 * judges who can play and whether a side runs short. The first fixture supplies two sides with a
 * known line-up order and reaches players by side and slot. Its tests write attributes, run a rule
 * or counter and compare the result. The derived fixture replaces the squad counters with
 * recorders, so the shortage rules can be fed chosen totals without building a squad for them.
 */
#include <gtest/gtest.h>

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

// Attributes go through the game's own field writer and reader.
class Availability : public TeamTest {
protected:
    Availability() {
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t k = 0; k < 22; k++) {
                // The order is reversed so that slot and member number differ: slot 4 holds member
                // 17. A routine that mistook one for the other would touch the wrong player.
                put_u8(order(side) + k, static_cast<uint8_t>(21 - k));
            }
        }
    }
    // Goes through the order bytes, so the result is the address of the player now in that slot,
    // not of the member with that number.
    uint32_t player(uint32_t side, uint32_t slot) const { return member(side, u8(order(side) + slot)); }
    void set(uint32_t p, uint32_t n, uint32_t v) { run(fn::set_block_attribute, p, n, v); }
    uint32_t get(uint32_t p, uint32_t n) { return run(fn::get_player_attribute, p, n); }
    void mode(int8_t m) { put_u8(ram::match_mode.addr, static_cast<uint8_t>(m)); }
};

TEST_F(Availability, BookingsAndSendingsOff) {
    mode(6);
    const uint32_t p = player(1, 4);
    put_u8(team(1) + 0xDAA, 255);
    EXPECT_EQ(run<int32_t>(fn::caution_lineup_player, 1, 4), 1);
    EXPECT_EQ(get(p, 9), 1u);
    EXPECT_EQ(u8(team(1) + 0xDAA), 0); // the booking counter wraps
    // The second booking becomes a sending-off: attribute 9 drops back from 1 to 0, attribute 11
    // becomes 8, and the call returns 0 where the first booking returned 1.
    EXPECT_EQ(run<int32_t>(fn::caution_lineup_player, 1, 4), 0);
    EXPECT_EQ(get(p, 9), 0u);
    EXPECT_EQ(get(p, 11), 8u);
    EXPECT_EQ(get(p, 3), 1u);
    EXPECT_EQ(get(p, 4), 1u);
    EXPECT_EQ(u8(team(1) + 0xDAB), 1);

    // A straight sending-off of a booked player keeps his booking (1 + 2 - 2).
    const uint32_t q = player(1, 9);
    set(q, 9, 1);
    set(q, 3, 4);
    // At 255 this byte counter also wraps to 0. Attribute 3 goes from 4 to 5 and attribute 4 ends
    // equal to it, as it did at 1 for the first player.
    put_u8(team(1) + 0xDAB, 255);
    EXPECT_EQ(run<int32_t>(fn::send_off_lineup_player, 1, 9), 0);
    EXPECT_EQ(get(q, 9), 1u);
    EXPECT_EQ(get(q, 11), 8u);
    EXPECT_EQ(get(q, 3), 5u);
    EXPECT_EQ(get(q, 4), 5u);
    EXPECT_EQ(u8(team(1) + 0xDAB), 0);
    // Sides are 0 and 1, so 2 is the first value that has to be refused.
    EXPECT_FATAL(run(fn::caution_lineup_player, 2, 4), 1, "");
}

TEST_F(Availability, SuspensionsByModeAndFitness) {
    struct Case {
        int8_t mode;
        uint8_t a9, a10, a11, a4;
        uint32_t not_suspended;
    };
    // With 1 in both attributes 9 and 10 a player is suspended in mode 0 but not in mode 6, where
    // the row with 2 in attribute 10 is. A nonzero attribute 11 suspends only in the rows where
    // attribute 4 is nonzero too.
    const Case cases[] = {
        {6, 1, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 0}, {6, 1, 2, 0, 0, 0}, {7, 0, 1, 0, 0, 1},
        {7, 1, 0, 0, 0, 1}, {6, 0, 0, 8, 0, 1}, {6, 0, 0, 8, 2, 0}, {0, 0, 0, 0x80, 1, 0},
    };
    const uint32_t p = player(0, 2);
    for (const Case& c : cases) {
        mode(c.mode);
        set(p, 9, c.a9);
        set(p, 10, c.a10);
        set(p, 11, c.a11);
        set(p, 4, c.a4);
        EXPECT_EQ(run(fn::test_player_not_suspended, p, 0), c.not_suspended) << int(c.mode) << " " << int(c.a10);
        // Dismissal looks at attribute 11 alone, so the row with 8 there and 0 in attribute 4 is
        // dismissed yet not suspended.
        EXPECT_EQ(run(fn::test_player_not_dismissed, p, 0), c.a11 == 0 ? 1u : 0u);
    }
    support::RoutineStub span(fn::get_mode_entry_span);
    span.returns(4);
    // {band, length, fit}: a band of 3 or more is fit when the length less the stage's span is
    // below 15.
    const std::tuple<uint8_t, uint8_t, uint32_t> fits[] = {{2, 30, 1}, {3, 18, 1}, {3, 19, 0}, {5, 0, 1}, {4, 30, 0}};
    // With a span of 4, length 18 leaves 14 and passes while 19 leaves 15 and fails. Length 0
    // leaves -4, so the comparison has to be signed.
    for (const auto& [band, length, fit] : fits) {
        set(p, 5, band);
        set(p, 6, length);
        EXPECT_EQ(run(fn::test_player_fit_for_round, p, 0), fit) << int(band) << " " << int(length);
        // This test ignores the length: band 3 with length 18 is fit for the round but still
        // counts as injured.
        EXPECT_EQ(run(fn::test_player_not_injured, p, 0), band < 3 ? 1u : 0u);
    }
}

TEST_F(Availability, InjuriesOverTheThresholdTable) {
    put_bytes(ram::injury_thresholds, std::string("\x02\x05\x09\x0E\x14\x19", 6));
    // The band is the number of thresholds the value exceeds, so a value equal to a threshold
    // stays in the lower band: 9 gives 2 and 10 gives 3. Negative values give 0, and anything past
    // the last threshold gives 6.
    const std::pair<int32_t, int32_t> bands[] = {{-4, 0}, {2, 0}, {3, 1}, {9, 2}, {10, 3}, {25, 5}, {26, 6}, {300, 6}};
    for (const auto& [v, band] : bands) {
        EXPECT_EQ(run<int32_t>(fn::get_injury_band, v), band) << v;
    }
    const uint32_t p = player(1, 0);
    struct Case {
        uint8_t length;
        int8_t kind;
        uint8_t want_length;
        int32_t want_band;
    };
    // Lengths add the kind's byte and stay within 0-30; a band past 5 is stored as 5.
    const Case cases[] = {{0, 0, 2, 0}, {2, 1, 7, 2}, {7, 5, 30, 5}, {28, 3, 30, 5}, {20, 2, 29, 5}};
    // The added lengths match the threshold bytes: kind 1 adds 5, so 2 becomes 7, which is band 2.
    // Kind 5 takes 7 past the limit, so it is held at 30, and band 6 is returned and stored as 5.
    for (const Case& c : cases) {
        set(p, 6, c.length);
        EXPECT_EQ(run<int32_t>(fn::apply_lineup_player_injury, 1, 0, c.kind), c.want_band) << int(c.length);
        EXPECT_EQ(get(p, 6), c.want_length);
        EXPECT_EQ(get(p, 5), static_cast<uint32_t>(c.want_band));
    }
    // Kinds 0 to 5 index the table, so the values just outside either end must be fatal.
    EXPECT_FATAL(run(fn::apply_player_injury, p, 6), 1, "apply_player_injury");
    EXPECT_FATAL(run(fn::apply_player_injury, p, -1), 1, "apply_player_injury");
}

// One squad feeds six counters that disagree on purpose. Slot 9, in band 1, is available but not
// uninjured; slot 0, dismissed with no injury, is the reverse.
TEST_F(Availability, SquadCounts) {
    mode(7);
    support::RoutineStub span(fn::get_mode_entry_span);
    // Bit 0 is answered only for code 32, side 0 and slots divisible by 3. A counter that passed
    // another code or side would find nobody.
    support::RoutineStub positions(fn::rate_eligible_lineup_player, [this](uint8_t* rd, recomp_context* c) {
        const auto [side, slot, code] = recomp::read_args<int8_t, int8_t, uint8_t>(rd, c);
        recomp::write_result(c, code == 32 && side == 0 && slot % 3 == 0 ? 0x11u : 0x10u);
    });
    // Slot 0: out of play; 3: injured (band 3); 6: barred (attribute 7 bit 4); 9: band 1;
    // 12: barred by attribute 14; 15: two bookings; the rest fit.
    set(player(0, 0), 11, 8);
    set(player(0, 3), 5, 3);
    set(player(0, 3), 6, 20);
    set(player(0, 6), 7, 0x04);
    set(player(0, 9), 5, 1);
    set(player(0, 12), 14, 1);
    set(player(0, 15), 9, 1);
    set(player(0, 15), 10, 1);
    // Slots 0, 3 and 6 make up the three. Slot 9 passes, since band 1 is below the injury limit of
    // 3.
    EXPECT_EQ(run<int32_t>(fn::count_unfit_starters, 0), 3);
    // Out of play with attribute 4 = 0 is not suspended.
    EXPECT_EQ(run<int32_t>(fn::count_unavailable_squad_players, 0), 4); // 3, 6, 12, 15
    // The two counts of 1 are different players: slot 0 is dismissed and slot 15 is suspended.
    EXPECT_EQ(run<int32_t>(fn::count_dismissed_players, 0), 1);
    EXPECT_EQ(run<int32_t>(fn::count_suspended_players, 0), 1);
    // Slots 0, 3, ..., 21 (8 of them) have position bit 0: 0, 3, 6 and 15 fail.
    EXPECT_EQ(run<int32_t>(fn::count_available_bit0_players, 0), 4);
    // Of them 3 and 9 have an injury band.
    EXPECT_EQ(run<int32_t>(fn::count_uninjured_bit0_players, 0), 6);
}

class ShortageRules : public Availability {
protected:
    // Stub answers stay until replaced, so all six are set together and no total leaks from one
    // case into the next.
    void counts(uint32_t setting, uint32_t unavailable, uint32_t unfit, uint32_t rating, uint32_t available, uint32_t uninjured) {
        setting_stub.returns(setting);
        unavailable_stub.returns(unavailable);
        unfit_stub.returns(unfit);
        rating_stub.returns(rating);
        available_stub.returns(available);
        uninjured_stub.returns(uninjured);
    }
    support::RoutineStub setting_stub{fn::get_side_setting_table_byte};
    support::RoutineStub unavailable_stub{fn::count_unavailable_squad_players};
    support::RoutineStub unfit_stub{fn::count_unfit_starters};
    support::RoutineStub rating_stub{fn::rate_lineup_player};
    support::RoutineStub available_stub{fn::count_available_bit0_players};
    support::RoutineStub uninjured_stub{fn::count_uninjured_bit0_players};
};

TEST_F(ShortageRules, SideShortageTable) {
    struct Case {
        int8_t mode;
        uint32_t setting, unavailable, unfit, rating, available;
        uint32_t want;
    };
    // Mode 0 reports no shortage even at 22 unavailable. In mode 7, 19 unavailable is a shortage
    // and 18 is not. Setting 1 adds two more ways: 4 unfit, or a rating with bit 0 set while fewer
    // than 2 such players are available. The last row's 0x21 shows that other rating bits do not
    // matter.
    const Case cases[] = {
        {0, 0, 22, 11, 1, 0, 0}, {7, 0, 19, 0, 0, 5, 1}, {7, 0, 18, 11, 1, 0, 0}, {7, 1, 0, 4, 0, 5, 1},
        {7, 1, 0, 3, 0, 0, 0},   {7, 1, 19, 0, 0, 5, 1}, {7, 1, 18, 3, 1, 1, 1},  {7, 1, 18, 3, 1, 2, 0},
        {6, 2, 10, 1, 0x21, 0, 1},
    };
    for (const Case& c : cases) {
        mode(c.mode);
        counts(c.setting, c.unavailable, c.unfit, c.rating, c.available, 0);
        EXPECT_EQ(run(fn::test_side_shortage, 0, 5), c.want)
            << int(c.mode) << " setting " << c.setting << " unavailable " << c.unavailable << " unfit " << c.unfit;
    }
}

TEST_F(ShortageRules, BookingAndInjuryCriticality) {
    support::RoutineStub shortage(fn::test_side_shortage);
    // Holding the shortage at 1 leaves the mode and the bookings to decide the result. Mode 7
    // needs a 1 in either attribute, while in mode 6 a 1 in attribute 10 is too few and 2 is
    // enough.
    shortage.returns(1);
    struct Case {
        int8_t mode;
        uint8_t a9, a10;
        uint32_t want;
    };
    const Case cases[] = {{0, 1, 0, 0}, {7, 1, 0, 1}, {7, 0, 1, 1}, {7, 0, 0, 0}, {6, 0, 1, 0}, {6, 0, 2, 1}};
    for (const Case& c : cases) {
        mode(c.mode);
        set(player(1, 8), 9, c.a9);
        set(player(1, 8), 10, c.a10);
        EXPECT_EQ(run(fn::test_booking_is_critical, 1, 8), c.want) << int(c.mode) << " " << int(c.a9) << " " << int(c.a10);
    }
    mode(7);
    put_bytes(ram::injury_thresholds, std::string("\x02\x05\x09\x0E\x14\x19", 6));
    // {length before, kind, rating, uninjured, want}
    const std::tuple<uint8_t, int8_t, uint32_t, uint32_t, uint32_t> injuries[] = {
        {0, 0, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 2, 0}, {9, 1, 0, 5, 1}, {0, 4, 0, 5, 1}};
    // An injury matters if it reaches band 3: 9 + 5 = 14 does, and so does 0 + 20. A lighter one,
    // 0 + 2 in band 0, matters only when the rating has bit 0 and no more than one such player is
    // uninjured.
    for (const auto& [length, kind, rating, uninjured, want] : injuries) {
        set(player(1, 8), 6, length);
        counts(0, 0, 0, rating, 0, uninjured);
        EXPECT_EQ(run(fn::test_injury_is_critical, 1, 8, kind), want) << int(length) << " " << int(kind);
        EXPECT_EQ(get(player(1, 8), 6), length); // nothing written
    }
}

} // namespace
