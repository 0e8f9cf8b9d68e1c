// The match logic with every built routine live is a function of emulated memory alone: two runs
// from one state agree byte for byte, and a run restored from a snapshot of emulated memory
// and of the modules loaded continues exactly as the run the snapshot was taken from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "live_match_test.hpp"
#include "match_memory.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

constexpr uint32_t frames = 10000;
constexpr uint32_t checkpoint_every = 100;
constexpr uint32_t snapshot_frame = 5000;
// A stretch of 1,000 frames has play when the ball is in open play for a fifth of it.
constexpr uint32_t min_open_frames = 200;
constexpr uint32_t several = 5;

class MatchDeterminism : public us_test::LiveMatchTest {
protected:
    std::vector<uint8_t> match_memory() const {
        std::vector<uint8_t> out;
        for (const match_memory::region& g : regions) {
            const std::vector<uint8_t> b = bytes(g.start, g.bytes);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }
    // Empty when the two images agree, else the first differing address and its region.
    std::string first_difference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) const {
        size_t at = 0;
        for (const match_memory::region& g : regions) {
            for (uint32_t i = 0; i < g.bytes; i++, at++) {
                if (want[at] != got[at]) {
                    char text[160];
                    std::snprintf(text, sizeof text, "0x%08X (%s +0x%X): 0x%02X, then 0x%02X", g.start + i, g.name.c_str(), i,
                                  want[at], got[at]);
                    return text;
                }
            }
        }
        return {};
    }
    // Scribbles over the stack below the context's stack pointer, so that a routine reading a
    // stack word it did not write sees a different value from one run to the next.
    void scribble_stack(uint8_t value) {
        const uint32_t top = static_cast<uint32_t>(ctx.r29);
        fill_rdram(top - 0x10000, value, 0x10000);
    }

    const std::vector<match_memory::region> regions = match_memory::regions();
};

TEST_F(MatchDeterminism, TenThousandFramesTwiceAndFromASnapshot) {
    live.set_controller(us_test::play_to_the_touch_lines);
    const match_snapshot start = snapshot();
    const float start_x = match.the_ball().pos_x(), start_z = match.the_ball().pos_z();
    const uint16_t start_seconds = us::match::ram::clock_seconds_left(rdram);

    // The first run: its match memory every 100 frames, and a snapshot at frame 5,000. Along
    // the way: how often the ball changed hands, how often play stopped, and how far the ball
    // travelled within each stretch of 1,000 frames.
    std::vector<std::vector<uint8_t>> checkpoints;
    match_snapshot middle;
    uint32_t possession_changes = 0, moving_stretches = 0, stoppages = 0, restarts_taken = 0;
    bool stopped = false;
    uint32_t possessor = match.the_ball().possessor();
    // By the game's own restart byte and play phase: the restarts set up and taken, the frames of
    // open play in each stretch, and how often the last touch passed to the other side.
    uint32_t restarts_set_up = 0, restart_bytes_cleared = 0, playing_stretches = 0, open_frames = 0, side_changes = 0;
    uint8_t restart = us::ram::restart_phase(rdram);
    uint32_t touching_team = us::match_figure(rdram, match.the_ball().last_touch(), "test").team();
    float furthest = 0.0f, stretch_x = start_x, stretch_z = start_z, stretch_furthest = 0.0f;
    scribble_stack(0x00);
    for (uint32_t n = 0; n < frames; n++) {
        if (n == snapshot_frame) {
            middle = snapshot();
        }
        ASSERT_NO_FATAL_FAILURE(live.frame(&ctx, n)) << "frame " << n;
        const us::match_ball b = match.the_ball();
        if (b.possessor() != 0 && b.possessor() != possessor) {
            possession_changes++;
            possessor = b.possessor();
        }
        stoppages += !stopped && b.stoppage_flags() != 0 ? 1 : 0;
        restarts_taken += stopped && b.stoppage_flags() == 0 ? 1 : 0;
        stopped = b.stoppage_flags() != 0;
        const uint8_t now = us::ram::restart_phase(rdram);
        restarts_set_up += restart == 0 && now != 0 ? 1 : 0;
        restart_bytes_cleared += restart != 0 && now == 0 ? 1 : 0;
        restart = now;
        open_frames += us::kernel::ram::match_scene_mode(rdram) == 0 ? 1 : 0;
        if (b.last_touch() != 0) {
            const uint32_t team = us::match_figure(rdram, b.last_touch(), "test").team();
            side_changes += team != touching_team ? 1 : 0;
            touching_team = team;
        }
        furthest = std::max(furthest, std::hypot(b.pos_x() - start_x, b.pos_z() - start_z));
        stretch_furthest = std::max(stretch_furthest, std::hypot(b.pos_x() - stretch_x, b.pos_z() - stretch_z));
        if ((n + 1) % 1000 == 0) {
            moving_stretches += stretch_furthest > 50.0f ? 1 : 0;
            playing_stretches += open_frames >= min_open_frames ? 1 : 0;
            open_frames = 0;
            stretch_x = b.pos_x();
            stretch_z = b.pos_z();
            stretch_furthest = 0.0f;
        }
        if ((n + 1) % checkpoint_every == 0) {
            checkpoints.push_back(match_memory());
        }
    }
    // The run played: the ball travelled and changed hands, went out of play over a touch line,
    // the throw-in was taken and play resumed, and the period clock ran.
    EXPECT_GT(furthest, 50.0f);
    EXPECT_GE(possession_changes, 1u);
    EXPECT_GE(moving_stretches, 1u);
    EXPECT_GE(stoppages, 1u);
    EXPECT_GE(restarts_taken, 1u);
    EXPECT_LT(us::match::ram::clock_seconds_left(rdram), start_seconds - 100);
    // Play went on throughout: several stoppages, each restart taken and play resumed, the ball
    // in open play for a fifth of the frames or more in most stretches of 1,000 frames, and the
    // ball passing from one side to the other again and again.
    EXPECT_GE(stoppages, several);
    EXPECT_GE(restarts_set_up, several);
    EXPECT_GE(restart_bytes_cleared + 1, restarts_set_up) << "a restart was never taken";
    EXPECT_GT(playing_stretches, frames / 1000 / 2);
    EXPECT_GE(side_changes, several);

    // The second run from the same state, over a stack that holds other bytes.
    restore(start);
    scribble_stack(0xA5);
    for (uint32_t n = 0; n < frames; n++) {
        live.frame(&ctx, n);
        if ((n + 1) % checkpoint_every == 0) {
            const std::string d = first_difference(checkpoints[n / checkpoint_every], match_memory());
            ASSERT_EQ(d, "") << "second run, frame " << n + 1;
        }
    }

    // A run restored from the snapshot taken at frame 5,000.
    restore(middle);
    scribble_stack(0x5A);
    for (uint32_t n = snapshot_frame; n < frames; n++) {
        live.frame(&ctx, n);
        if ((n + 1) % checkpoint_every == 0) {
            const std::string d = first_difference(checkpoints[n / checkpoint_every], match_memory());
            ASSERT_EQ(d, "") << "run from the snapshot, frame " << n + 1;
        }
    }
}

} // namespace
