#pragma once
// The console's count register, as the test runs read it. The game reads it where it seeds its
// random words from the time: on the host's clock a run would depend on how fast the host ran
// it. A run's count follows its frame sequences instead, from the run's start value, by the
// runtime's frame count (as online play's count follows its input frames).
#include <atomic>
#include <cstdint>

#include "librecomp/game_hooks.hpp"
#include "librecomp/context.hpp"
#include "solstice/frame_count.hpp"

namespace console_count {

inline uint32_t g_count_run = 0;                       // the run the readings belong to
inline uint64_t g_count_start = 0;                     // that run's start value
inline const std::atomic<int>* g_count_frame = nullptr; // that run's frame sequence, when it has one

inline void run_count(uint8_t*, recomp_context* ctx) {
    thread_local solstice::FrameCountReadings readings;
    if (readings.run != g_count_run) {
        readings = solstice::FrameCountReadings{g_count_run};
    }
    const int now = g_count_frame != nullptr ? g_count_frame->load() : 0;
    ctx->r2 = static_cast<uint32_t>(solstice::read_frame_count(readings, g_count_start, static_cast<uint32_t>(now)));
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
