// The soak's count of a match's events, fed what the stoppage classifier leaves after its calls
// (the play phase, the latched phase and the foul flags) and the team records' counters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "soak_event_count.hpp"
#include "support/emulated_memory.hpp"
#include "us_common/teams.hpp"

namespace {

using soak_events::Restart;

class SoakEventCount : public support::EmulatedMemoryTest {
protected:
    // What a classifier's call left: the play phase it set, the byte it latched, the foul flags.
    void stoppage(uint8_t phase, uint8_t latched, uint16_t foul_flags) {
        us::kernel::ram::match_scene_mode(rdram) = phase;
        us::ram::restart_phase(rdram) = latched;
        us::match_ball(rdram, us::ram::ball_addr, "test").foul_flags() = foul_flags;
        tally.note_stoppage(rdram);
    }
    soak_events::Tally tally;
};

// The stoppages of a match in the classifier's phases: each restart is counted by its kind, a
// free kick of phase 5 or 6 as indirect only with the foul flags' indirect bit (0x20), phase 7 and
// an offside (8, no free-kick flag) always as indirect; a goal (10) and a practice restart (14)
// are no restart; a call that latched no phase of its own (the classification switched off, the
// latched byte left from the last stoppage) counts nothing, and the same kind twice counts twice.
TEST_F(SoakEventCount, EachStoppageIsCountedByTheKindOfItsLatchedPhase) {
    struct Case {
        const char* what;
        uint8_t phase, latched;
        uint16_t foul_flags;
        std::optional<Restart> kind;
    };
    const Case cases[] = {
        {"throw-in", 2, 2, 0, Restart::throw_in},
        {"another throw-in", 2, 2, 0, Restart::throw_in},
        {"goal kick", 3, 3, 0, Restart::goal_kick},
        {"corner kick", 4, 4, 0, Restart::corner},
        {"direct free kick this side of the line", 5, 5, 0x1, Restart::direct_free_kick},
        {"direct free kick beyond the line", 6, 6, 0x1, Restart::direct_free_kick},
        {"a caution's direct free kick", 6, 6, 0x3, Restart::direct_free_kick},
        {"indirect free kick this side of the line", 5, 5, 0x21, Restart::indirect_free_kick},
        {"indirect free kick beyond the line", 6, 6, 0x21, Restart::indirect_free_kick},
        {"indirect free kick near goal", 7, 7, 0x21, Restart::indirect_free_kick},
        {"offside", 8, 8, 0, Restart::indirect_free_kick},
        {"penalty kick", 9, 9, 0x1, Restart::penalty},
        {"goal", 10, 10, 0, std::nullopt},
        {"practice restart", 14, 14, 0, std::nullopt},
        {"classification switched off in open play", 0, 4, 0, std::nullopt},
    };
    uint32_t expected[soak_events::restart_kinds] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.phase == c.latched) {
            EXPECT_EQ(soak_events::restart_kind(c.latched, c.foul_flags), c.kind);
        }
        stoppage(c.phase, c.latched, c.foul_flags);
        if (c.kind.has_value()) {
            expected[static_cast<uint32_t>(*c.kind)]++;
        }
        for (uint32_t k = 0; k < soak_events::restart_kinds; k++) {
            EXPECT_EQ(tally.restarts[k], expected[k]) << "kind " << k;
        }
    }
    EXPECT_EQ(soak_events::result_fields(tally),
              " recorded-shots=0-0 saves=0-0 throw-ins=2 goal-kicks=1 corners=1 direct-free-kicks=3 "
              "indirect-free-kicks=4 penalties=1 cautions=0-0 sendings-off=0-0 fouls=0-0 throw-in-lengths=2/0/0 "
              "goal-kick-lengths=1/0/0 corner-lengths=1/0/0 direct-free-kick-lengths=3/0/0 "
              "indirect-free-kick-lengths=4/0/0 penalty-lengths=1/0/0 added-time=0/0 minutes=0.0 first-half-end=-1");
}

// Each team's counts are its record's own: bookings (+0xDAA) and sendings-off (+0xDAB) of the
// match, the fouls its players committed (+0xDB4), its attempts on goal (+0xDB6) and its keeper's
// handlings (+0xEE6), as they stand after the last frame of play read.
TEST_F(SoakEventCount, TeamCountsAreEachTeamRecordsOwnCounters) {
    const uint32_t teams[2] = {us::ram::team_records.address_of(0), us::ram::team_records.address_of(1)};
    EXPECT_EQ(teams[0], us::ram::team_records.addr);
    EXPECT_EQ(teams[1], 0x801A92B4u);
    const auto put = [this, &teams](uint32_t t, uint16_t shots, uint16_t saves, uint8_t cautions, uint8_t off,
                                    uint16_t fouls) {
        recomp::store_u16(rdram, teams[t] + 0xDB6, shots);
        recomp::store_u16(rdram, teams[t] + 0xEE6, saves);
        recomp::store_u8(rdram, teams[t] + 0xDAA, cautions);
        recomp::store_u8(rdram, teams[t] + 0xDAB, off);
        recomp::store_u16(rdram, teams[t] + 0xDB4, fouls);
    };
    put(0, 3, 1, 0, 0, 4);
    put(1, 2, 4, 1, 0, 0);
    tally.note_frame(rdram);
    put(0, 7, 2, 2, 1, 9);
    put(1, 300, 5, 1, 0, 1000);
    tally.note_frame(rdram);
    EXPECT_EQ(soak_events::result_fields(tally),
              " recorded-shots=7-300 saves=2-5 throw-ins=0 goal-kicks=0 corners=0 direct-free-kicks=0 "
              "indirect-free-kicks=0 penalties=0 cautions=2-1 sendings-off=1-0 fouls=9-1000 throw-in-lengths=0/0/0 "
              "goal-kick-lengths=0/0/0 corner-lengths=0/0/0 direct-free-kick-lengths=0/0/0 "
              "indirect-free-kick-lengths=0/0/0 penalty-lengths=0/0/0 added-time=0/0 minutes=0.0 first-half-end=0");
}

// A restart's length runs from its stoppage to the first frame of play (phase 0 or 1), counting
// the frames of the ordinary HUD (modes 0 and 1) of a match not paused: the replay viewer (mode
// 3), the screen after it with the player card (4), a goal's (2) or a substitution's (5) screen
// and the pause screen add nothing. A stoppage while another restart waits ends that one's wait,
// and a restart still waiting when the match ends counts the frames it waited.
TEST_F(SoakEventCount, EachRestartsLengthCountsOnlyFramesOfPlayStoppedWithTheOrdinaryHud) {
    struct Frame {
        uint8_t phase, hud_mode, paused;
        uint32_t frames;
    };
    const auto frames = [this](std::initializer_list<Frame> list) {
        for (const Frame& f : list) {
            for (uint32_t k = 0; k < f.frames; k++) {
                us::kernel::ram::match_scene_mode(rdram) = f.phase;
                us::match::ram::hud_mode(rdram) = f.hud_mode;
                us::scene3d::ram::pause_flag(rdram) = f.paused;
                tally.note_frame(rdram);
            }
        }
    };
    stoppage(2, 2, 0); // a throw-in: 3 + 2 + 1 frames counted of 3 + 2 + 4 + 1 + 1 + 5 + 2 + 1
    frames({{2, 0, 0, 3}, {2, 1, 0, 2}, {2, 3, 0, 4}, {2, 4, 0, 1}, {2, 2, 0, 1}, {2, 0, 1, 5}, {2, 5, 0, 2},
            {2, 0, 0, 1}, {0, 0, 0, 20}});
    stoppage(5, 5, 0x1); // a free kick of 7 frames, taken with a kick-off's phase
    frames({{5, 0, 0, 7}, {1, 0, 0, 1}});
    stoppage(2, 2, 0); // a throw-in of 2, ended by the free kick given before it was taken
    frames({{2, 0, 0, 2}});
    stoppage(6, 6, 0x1); // still waiting at the end, 9 frames
    frames({{6, 0, 0, 9}});
    const std::string fields = soak_events::result_fields(tally);
    for (const char* expected : {" throw-in-lengths=2/8/6 ", " direct-free-kick-lengths=2/16/9 ", " corner-lengths=0/0/0 "}) {
        EXPECT_NE(fields.find(expected), std::string::npos) << expected << " in" << fields;
    }
}

// Added time is the frames of play a period goes on after its clock has run out (a clock that
// has run no second is a period not yet started); minutes of play are 45 a half and 15 a period
// of extra time, in the share of its clock run; the end team 0 attacked first is bit 0x1 of its
// side word in the first frame of play.
TEST_F(SoakEventCount, AddedTimeAndMinutesFollowEachPeriodsClock) {
    const uint32_t team_0 = us::ram::team_records.address_of(0);
    recomp::store_u32(rdram, team_0 + 0xEA8, 0x8001);
    struct Frame {
        uint8_t period;
        uint16_t left, run;
        uint32_t frames;
    };
    const struct {
        const char* what;
        std::vector<Frame> frames;
        const char* fields;
    } cases[] = {
        {"a period not yet started", {{0, 0, 0, 3}}, " added-time=0/0 minutes=0.0 first-half-end=1"},
        {"a third of the first half", {{0, 80, 40, 2}}, " added-time=0/0 minutes=15.0 first-half-end=1"},
        {"the first half over its time", {{0, 0, 120, 30}}, " added-time=30/1 minutes=45.0 first-half-end=1"},
        {"the second half's start and its added time", {{1, 120, 0, 1}, {1, 0, 120, 12}},
         " added-time=42/2 minutes=90.0 first-half-end=1"},
        {"half of extra time's first period", {{2, 60, 60, 1}}, " added-time=42/2 minutes=97.5 first-half-end=1"},
    };
    for (const auto& c : cases) {
        for (const Frame& f : c.frames) {
            for (uint32_t k = 0; k < f.frames; k++) {
                recomp::store_u8(rdram, us::ram::match_period.addr, f.period);
                us::match::ram::clock_seconds_left(rdram) = f.left;
                us::match::ram::clock_seconds_elapsed(rdram) = f.run;
                tally.note_frame(rdram);
                // The side word later in the match does not change the end attacked first.
                recomp::store_u32(rdram, team_0 + 0xEA8, 0);
            }
        }
        const std::string fields = soak_events::result_fields(tally);
        EXPECT_EQ(fields.substr(fields.find(" added-time=")), c.fields) << c.what;
    }
}

} // namespace
