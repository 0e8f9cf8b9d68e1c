// The soak's count of a match's events, fed what the stoppage classifier leaves after its calls
// (the play phase, the latched phase and the foul flags) and the team records' counters.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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
              "indirect-free-kicks=4 penalties=1 cautions=0-0 sendings-off=0-0");
}

// Each team's counts are its record's own: bookings (+0xDAA) and sendings-off (+0xDAB) of the
// match, its attempts on goal (+0xDB6) and its keeper's handlings (+0xEE6), as they stand after
// the last frame of play read.
TEST_F(SoakEventCount, TeamCountsAreEachTeamRecordsOwnCounters) {
    const uint32_t teams[2] = {us::ram::team_records.address_of(0), us::ram::team_records.address_of(1)};
    EXPECT_EQ(teams[0], us::ram::team_records.addr);
    EXPECT_EQ(teams[1], 0x801A92B4u);
    const auto put = [this, &teams](uint32_t t, uint16_t shots, uint16_t saves, uint8_t cautions, uint8_t off) {
        recomp::store_u16(rdram, teams[t] + 0xDB6, shots);
        recomp::store_u16(rdram, teams[t] + 0xEE6, saves);
        recomp::store_u8(rdram, teams[t] + 0xDAA, cautions);
        recomp::store_u8(rdram, teams[t] + 0xDAB, off);
    };
    put(0, 3, 1, 0, 0);
    put(1, 2, 4, 1, 0);
    tally.note_frame(rdram);
    put(0, 7, 2, 2, 1);
    put(1, 300, 5, 1, 0);
    tally.note_frame(rdram);
    EXPECT_EQ(soak_events::result_fields(tally),
              " recorded-shots=7-300 saves=2-5 throw-ins=0 goal-kicks=0 corners=0 direct-free-kicks=0 "
              "indirect-free-kicks=0 penalties=0 cautions=2-1 sendings-off=1-0");
}

} // namespace
