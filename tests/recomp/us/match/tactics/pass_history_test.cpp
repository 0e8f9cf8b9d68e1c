// The pass history: recording a planned pass into the ring both sides share, the repeat rules the
// match logic asks after recording, and the recent-passer test of the teammate choice.
#include <gtest/gtest.h>

#include "tactics_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace tactics_test;

// One byte holding the slot of the latest pass, from 0 to 3, common to both sides.
constexpr uint32_t ring = us::match::ram::pass_ring_index.addr;
constexpr uint32_t samples = us::match::ram::pass_samples;
constexpr uint32_t frame = us::ram::match_frame_counter.addr;

// The fields of a ring entry that the rules compare. The entry in memory is 12 bytes and starts
// with the bearing as a float, which write() leaves alone.
struct Sample {
    uint16_t stamp;
    int16_t distance;
    uint8_t passer;
    uint8_t target;
};

// Works on the ring directly: record() goes through the real recording routine, while write()
// places entries by hand so that the repeat and recency rules can be tried at their limits.
class PassHistory : public TacticsTest {
protected:
    // Four entries of 12 bytes per side, hence 48 bytes from one side to the other.
    static uint32_t at(uint32_t side, uint32_t i) { return samples + 48 * side + 12 * i; }
    void write(uint32_t side, uint32_t i, const Sample& s) {
        put_u16(at(side, i) + 4, s.stamp);
        put_u16(at(side, i) + 6, static_cast<uint16_t>(s.distance));
        put_u8(at(side, i) + 8, s.passer);
        put_u8(at(side, i) + 9, s.target);
    }
    // Side 0 passes from `passer` to `target`.
    void record(uint32_t side, uint32_t passer, uint32_t target) {
        // The routine takes the receiver from the plan, so the partner has to be set before the
        // call.
        plan(side).plan_partner() = fig(side, target).addr();
        run(fn::record_pass_sample, fig(side, passer).addr());
    }
};

TEST_F(PassHistory, EveryRecordAdvancesTheIndexBothSidesShare) {
    // Bit 15 is set on purpose: the stamp keeps the lower 15 bits, so 0x8123 is stored as 0x0123.
    put_u16(frame, 0x8123);
    // Distance and bearing come from the receiver, figure 7, and the distance is truncated, 87.9
    // to 87.
    fig(0, 7).ball_distance() = 87.9f;
    fig(0, 7).ball_bearing() = 1.25f;
    record(0, 9, 7);
    record(0, 7, 9);
    record(1, 4, 5);
    // The index moves before the entry is written, so the first pass lands in slot 1 and slot 0 is
    // filled last. Slots passed over while the other side records keep their old contents.
    EXPECT_EQ(u8(ring), 3);
    // Side 0 at indices 1 and 2, side 1 at 3; nothing else written.
    EXPECT_EQ(u8(at(0, 1) + 8), 9);
    EXPECT_EQ(u8(at(0, 1) + 9), 7);
    EXPECT_EQ(u16(at(0, 1) + 4), 0x0123);
    EXPECT_EQ(static_cast<int16_t>(u16(at(0, 1) + 6)), 87);
    EXPECT_EQ(f32(at(0, 1)), 1.25f);
    EXPECT_EQ(u8(at(0, 2) + 8), 7);
    EXPECT_EQ(u8(at(0, 2) + 9), 9);
    EXPECT_EQ(u8(at(1, 3) + 8), 4);
    EXPECT_EQ(u8(at(1, 3) + 9), 5);
    EXPECT_EQ(bytes(at(0, 3), 12), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(bytes(at(1, 1), 24), std::vector<uint8_t>(24, 0));
    // The index wraps after 3.
    record(1, 5, 4);
    EXPECT_EQ(u8(ring), 0);
    EXPECT_EQ(u8(at(1, 0) + 8), 5);
}

TEST_F(PassHistory, RecordingWithoutAPassTargetIsTheCallersFault) {
    // Needed so that the fatal stop reaches the test as something it can check; the plan has no
    // partner here.
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::record_pass_sample, fig(0, 9).addr()), 1, "record_pass_sample");
}

// The latest pass must go to the same target as the one two back, otherwise nothing else counts.
// After that one match is enough: a latest pass under 40, lengths less than 20 apart, stamps less
// than 90 apart, or both passes between going to one player.
TEST_F(PassHistory, RepeatRules) {
    struct Row {
        const char* name;
        Sample latest, back2, next, previous;
        uint32_t repeating;
    };
    // Latest at index 1, two back at 3, the other two at 2 and 0.
    const Row rows[] = {
        {"another target two passes back", {500, 100, 9, 7}, {100, 100, 9, 8}, {0, 0, 1, 2}, {0, 0, 1, 2}, 0},
        {"a short latest pass", {500, 39, 9, 7}, {100, 100, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 1},
        {"a latest pass of 40 and nothing else alike", {500, 40, 9, 7}, {100, 100, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 0},
        {"lengths 19 apart", {500, 100, 9, 7}, {100, 119, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 1},
        {"lengths 20 apart", {500, 100, 9, 7}, {100, 120, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 0},
        {"stamps 89 apart", {189, 100, 9, 7}, {100, 200, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 1},
        {"stamps 90 apart", {190, 100, 9, 7}, {100, 200, 9, 7}, {0, 0, 1, 2}, {0, 0, 1, 3}, 0},
        {"the passes between go to one player", {500, 100, 9, 7}, {100, 200, 9, 7}, {0, 0, 1, 4}, {0, 0, 2, 4}, 1},
    };
    // Slots count back modulo 4: from 1, one pass back is 0, two back is 3 and three back is 2.
    put_u8(ring, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write(0, 1, row.latest);
        write(0, 3, row.back2);
        write(0, 2, row.next);
        write(0, 0, row.previous);
        EXPECT_EQ(run(fn::is_pass_history_repeating, fig(0, 7).addr()), row.repeating);
    }
}

// Only the latest passer in phase 0 can count as recent, and then one of three limits suffices:
// closer than 40 to the ball, a distance within 20 of the pass's length, or fewer than 90 frames
// since. Rows testing one limit hold the others off with a distance of 300 or a frame of 5000.
TEST_F(PassHistory, RecentPasser) {
    struct Row {
        const char* name;
        uint8_t phase;
        uint32_t candidate;
        float distance;
        uint16_t now;
        uint32_t recent;
    };
    // The latest pass of side 0: figure 9 passed over 100 at stamp 1000.
    const Row rows[] = {
        {"not the latest passer", 0, 8, 10.0f, 1000, 0},
        {"outside open play", 2, 9, 10.0f, 1000, 0},
        {"near the ball", 0, 9, 39.9f, 5000, 1},
        {"exactly 40 from the ball", 0, 9, 40.0f, 5000, 0},
        {"the ball travelled about the pass's length", 0, 9, 80.5f, 5000, 1},
        {"a length 20 off", 0, 9, 80.0f, 5000, 0},
        {"89 frames later", 0, 9, 300.0f, 1089, 1},
        {"90 frames later", 0, 9, 300.0f, 1090, 0},
        // The counter's sixteenth bit is not part of the stamp.
        {"89 frames later past frame 32768", 0, 9, 300.0f, 0x8000 + 1089, 1},
    };
    put_u8(ring, 2);
    write(0, 2, {1000, 100, 9, 7});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.phase(row.phase);
        fig(0, row.candidate).ball_distance() = row.distance;
        put_u16(frame, row.now);
        EXPECT_EQ(run(fn::is_recent_passer, fig(0, 7).addr(), fig(0, row.candidate).addr()), row.recent);
    }
}

} // namespace
