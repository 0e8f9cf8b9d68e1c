// The team event tally: the flag from the third counted event on, the cap of the tally byte,
// and the conditions a player with the conditional trait is counted under.
#include <gtest/gtest.h>

#include "../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t tally_offset = 0xE52;
// A bit in the first word of the player record; the trait bit below is tested in the word after
// it, at offset 4.
constexpr uint32_t tallied = 0x40000000;
constexpr uint32_t trait = 0x4000;

class EventTally : public us_test::MatchTest {
protected:
    EventTally() { speed.returns(0); }
    uint32_t player(uint32_t slot) const { return u32(MatchState::figure(0, slot) + 0xB0); }
    // Read as signed, as the cap at 127 requires.
    int8_t tally() const { return static_cast<int8_t>(u8(MatchState::team(0) + tally_offset)); }
    bool flagged(uint32_t slot) const { return (u32(player(slot)) & tallied) != 0; }

    float ball_speed = 0.0f;
    // The stub reads ball_speed when it is called, so a test can change the speed after the
    // fixture is built.
    support::RoutineStub speed{fn::get_ball_speed, [this](uint8_t*, recomp_context* ctx) {
                                   recomp::write_result(ctx, ball_speed);
                               }};
};

// Four different players are used, so a flag can only come from the player's own event: the events
// that bring the tally to 1 and 2 leave theirs unflagged.
TEST_F(EventTally, ThirdAndLaterEventsFlagTheirPlayer) {
    const uint32_t slots[] = {2, 3, 4, 5};
    const bool want[] = {false, false, true, true};
    for (uint32_t i = 0; i < 4; i++) {
        run(fn::tally_team_event, MatchState::figure(0, slots[i]));
        EXPECT_EQ(tally(), static_cast<int8_t>(i + 1));
        EXPECT_EQ(flagged(slots[i]), want[i]) << i;
    }
    EXPECT_EQ(u8(MatchState::team(1) + tally_offset), 0);
}

// The byte would wrap to -128 after 127 events and then flag nobody; it is held at 127.
TEST_F(EventTally, TallyStopsAtItsLargestSignedValue) {
    put_u8(MatchState::team(0) + tally_offset, 126);
    for (int i = 0; i < 3; i++) {
        // Clears the flag left by the previous pass, so each event at the cap has to set it again.
        put_u32(player(6), 0);
        run(fn::tally_team_event, MatchState::figure(0, 6));
        EXPECT_EQ(tally(), 127);
        EXPECT_TRUE(flagged(6));
    }
}

TEST_F(EventTally, EachEntryCountsOnlyItsKindOfPlayer) {
    // Starting from 2 makes the next counted event the third, so counting and flagging show
    // together. The two refused calls come first and must leave the tally at 2.
    put_u8(MatchState::team(0) + tally_offset, 2);
    // With this ball flag a trait holder counts without regard to distance or speed, which leaves
    // only the kind of player to decide.
    put_u32(MatchState::ball + 0x60, 0x8000000);
    put_u32(player(7) + 4, trait);
    run(fn::tally_team_event_without_trait, MatchState::figure(0, 7));
    EXPECT_EQ(tally(), 2);
    run(fn::tally_team_event_for_trait_holder, MatchState::figure(0, 8));
    EXPECT_EQ(tally(), 2);
    EXPECT_FALSE(flagged(8));
    run(fn::tally_team_event_without_trait, MatchState::figure(0, 8));
    EXPECT_EQ(tally(), 3);
    EXPECT_TRUE(flagged(8));
    run(fn::tally_team_event_for_trait_holder, MatchState::figure(0, 7));
    EXPECT_EQ(tally(), 4);
    EXPECT_TRUE(flagged(7));
}

TEST_F(EventTally, TraitHolderCountsNearTheReleaseOrOnALateRun) {
    struct Case {
        const char* what;
        uint32_t ball_flags;
        float release_distance;
        uint16_t action;
        float speed;
        uint16_t flight_flags;
        bool counted;
    };
    // The release limit is strict: 59.9 counts and 60.0 does not, so the late runs at 60.0 must
    // count by their own rule. Their side distance of 35 lies between the thresholds 30 and 40,
    // and flight flag 0x2 or a ball at 7.6 instead of 7.0 tips the result. Action 37 fails even
    // with both.
    const Case cases[] = {
        {"ball flag", 0x8000000, 500.0f, 3, 0.0f, 0, true},
        {"59.9 from the release", 0, 59.9f, 3, 0.0f, 0, true},
        {"60.0 from the release", 0, 60.0f, 3, 0.0f, 0, false},
        {"late run, threshold 30", 0, 60.0f, 38, 7.0f, 0x2, true},
        {"late run, threshold 40", 0, 60.0f, 38, 7.0f, 0, false},
        {"late run, faster ball", 0, 60.0f, 38, 7.6f, 0, true},
        {"not a late run", 0, 500.0f, 37, 20.0f, 0x2, false},
    };
    const uint32_t f = MatchState::figure(0, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(MatchState::team(0) + tally_offset, 0);
        put_u32(player(9) + 4, trait);
        put_u32(MatchState::ball + 0x60, c.ball_flags);
        match.place(0, 9, 20.25f, -100.75f);
        put_u16(f + 0xE2, c.action);
        // The release point is straight along x from the figure; the side point 35 behind it.
        put_u16(us::match::ram::release_point_x.addr, 0);
        put_u16(us::match::ram::release_point_z.addr, 0);
        // These coordinates decide the distance to the release point at 0, 0. Measured from the
        // placed 20.25, -100.75 it would be about 103, and the 59.9 row would not count.
        put_f32(f + 0x00, c.release_distance);
        put_f32(f + 0x08, 0.0f);
        // This byte of the team record picks the entry in the two guard tables, whose 16-bit
        // entries make the step 2 * k.
        const uint32_t k = u8(MatchState::team(0) + 0x08);
        put_u16(us::match::ram::keeper_guard_start_z.addr + 2 * k, static_cast<uint16_t>(35));
        // The fraction is cut off, 59.9 to 59, but the late-run rows use 60.0, so their side
        // distance is exactly 35.
        put_u16(us::match::ram::keeper_guard_start_x.addr + 2 * k,
                static_cast<uint16_t>(static_cast<int32_t>(c.release_distance)));
        put_u16(us::match::ram::shot_flags.addr, c.flight_flags);
        ball_speed = c.speed;
        run(fn::tally_team_event_for_trait_holder, f);
        EXPECT_EQ(tally(), c.counted ? 1 : 0);
    }
}

TEST_F(EventTally, FigureWithoutPlayerRecordIsFatal) {
    support::FatalThrowScope fatal_throws;
    // The figure's link to its player record is set to zero; the call must stop with a message
    // naming the entry that was run.
    put_u32(MatchState::figure(0, 4) + 0xB0, 0);
    EXPECT_FATAL(run(fn::tally_team_event_without_trait, MatchState::figure(0, 4)), 1, "tally_team_event_without_trait");
}

} // namespace
