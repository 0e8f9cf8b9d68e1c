#pragma once
// The console's count register, as the test runs read it. The game reads it where it seeds its
// random words from the time: on the host's clock a run would depend on how fast the host ran
// it. A run's count follows its frame sequences instead (two fields each, 1/30 s of the
// console's time) from the run's start value, and moves on a little at each read within a frame
// sequence, counted per game thread so that threads do not shift each other's readings.
#include <atomic>
#include <cstdint>

#include "librecomp/game_hooks.hpp"
#include "librecomp/context.hpp"
#include "solstice/clock.hpp"

namespace console_count {

inline constexpr uint64_t counts_per_frame_sequence = solstice::counts_per_millisecond * 1000 / 30;
inline constexpr uint64_t counts_per_read = 64;
inline uint32_t g_count_run = 0;                       // the run the readings belong to
inline uint64_t g_count_start = 0;                     // that run's start value
inline const std::atomic<int>* g_count_frame = nullptr; // that run's frame sequence, when it has one

inline void run_count(uint8_t*, recomp_context* ctx) {
    thread_local uint32_t run = 0;
    thread_local int frame = -1;
    thread_local uint64_t reads = 0;
    const int now = g_count_frame != nullptr ? g_count_frame->load() : 0;
    if (run != g_count_run || frame != now) {
        run = g_count_run;
        frame = now;
        reads = 0;
    }
    reads++;
    const uint64_t count = g_count_start + static_cast<uint64_t>(now) * counts_per_frame_sequence + reads * counts_per_read;
    ctx->r2 = static_cast<uint32_t>(count);
}

// A new run: the count starts at `start` and follows the frame sequence `frame` counts.
inline void start_run(uint64_t start, const std::atomic<int>* frame) {
    g_count_start = start;
    g_count_frame = frame;
    g_count_run++;
    recomp::set_game_hook(recomp::GameHook::get_count, run_count);
}

// The run is over: its frame counter is no longer read.
inline void end_run() { g_count_frame = nullptr; }

} // namespace console_count
