// The decisions the workload thread takes for each game frame before it draws anything: the
// settings it renders with, and how many output frames it makes at which blend weights when the
// output rate is above the game's.
#pragma once

#include "tessera/config/configuration.hpp"

#include <cstdint>

namespace Tessera {

struct WorkloadConfiguration {
    float resolutionScale[2] = {1.0f, 1.0f};  // x includes the aspect extension
    uint32_t downsampleMultiplier = 1;
    float gameAspect = 1.0f;
    float targetAspect = 1.0f;
    float extensionRatio = 1.0f;
    float extAspectPercent = 1.0f;
    uint32_t targetRate = 0;  // 0: the game's own
    uint8_t postBlendNoise = 0;
    uint8_t postBlendNoiseNegative = 0;
};

// The output rate the configuration asks for on a display of `displayRate` Hz (0 unknown).
uint32_t configuredTargetRate(const UserConfiguration& config, uint32_t displayRate);

// Everything of the configuration that depends on the user's choices, the swap chain's size (0 while
// unknown), the display's rate and the game's screen size.
WorkloadConfiguration computeWorkloadConfiguration(const UserConfiguration& config, const EmulatorConfiguration& emulator,
                                                   uint32_t swapChainWidth, uint32_t swapChainHeight,
                                                   uint32_t displayRate, uint32_t screenWidth, uint32_t screenHeight);

// The tick accumulator and phase that carry the remainder of one game frame's output frames into
// the next, so that 25 game frames at 60 Hz give 2, 2, 3, 2, 3 frames.
class FramePacing {
public:
    struct Weights {
        float start = 0.0f;  // w0: the previous game frame's share
        float end = 1.0f;    // w1
    };

    // Starts a game frame of rate `gameRate` at output rate `targetRate`; returns the number of
    // output frames. Without interpolation the carry restarts and one frame is made.
    uint32_t begin(uint32_t gameRate, uint32_t targetRate, bool interpolate);
    // The next frame's weights; the phase moves on by one game tick.
    Weights nextFrame();
    // A frame left out (too late, or a newer game frame waits) still takes its tick.
    void skipFrame() { phase_ += gameRate_; }
    // Drops one of this game frame's frames because the present thread fell behind.
    void dropFrame(uint32_t& frameCount) {
        --frameCount;
        phase_ += gameRate_;
    }
    bool interpolating() const { return interpolating_; }
    // Seconds one output frame lasts.
    float frameTime() const;

private:
    uint32_t gameRate_ = 0;
    uint32_t targetRate_ = 0;
    uint64_t ticks_ = 0;
    uint64_t phase_ = 0;
    bool interpolating_ = false;
};

// Weights of a frame that only shows the last game frame again at the inspector's weight.
inline FramePacing::Weights presentOnlyWeights(float presentWeight) { return {1.0f - presentWeight, presentWeight}; }

} // namespace Tessera
