#pragma once
// A count register that follows the game's frames instead of the host's clock, so that a run
// reads the same times however fast the host ran it: a start, 1/30 s of the console's time per
// frame (two fields), and a little more at each reading within a frame, counted per game thread
// so that threads do not shift each other's readings. Each thread keeps one `FrameCountReadings`
// per run it reads. Online play's count follows its input frames this way, and so do the test
// runs that must repeat.
#include <cstdint>

#include "solstice/clock.hpp"

namespace solstice {

constexpr uint64_t counts_per_frame = counts_per_millisecond * 1000 / 30;
constexpr uint64_t counts_per_reading = 64;

struct FrameCountReadings {
    uint64_t run = 0;
    uint32_t frame = UINT32_MAX;
    uint64_t readings = 0;
};

inline uint64_t read_frame_count(FrameCountReadings& readings, uint64_t start, uint32_t frame) {
    if (readings.frame != frame) {
        readings.frame = frame;
        readings.readings = 0;
    }
    readings.readings++;
    return start + static_cast<uint64_t>(frame) * counts_per_frame + readings.readings * counts_per_reading;
}

} // namespace solstice
