/*
 * Turns user settings, window size and display rate into the scale, aspect and target rate of a
 * workload, and decides how many frames to render per game frame. The configuration functions keep
 * no state, while FramePacing carries two counters from one game frame to the next. Call begin
 * once per game frame to get the frame count, then nextFrame for each rendered frame to get its
 * weights.
 */
#include "tessera/workload/workload_pacing.hpp"

#include <algorithm>
#include <cmath>

namespace Tessera {

// A result of 0 means that no target rate applies. A manual rate is capped by the display when
// that is known: 144 on a 60 Hz display gives 60, and 144 with an unknown rate of 0 stays 144.
// Negative settings count as 0.
uint32_t configuredTargetRate(const UserConfiguration& config, uint32_t displayRate) {
    switch (config.refreshRate) {
    case UserConfiguration::RefreshRate::Display:
        return displayRate;
    case UserConfiguration::RefreshRate::Manual: {
        const uint32_t wanted = uint32_t(std::max(0, config.refreshRateTarget));
        return displayRate != 0 ? std::min(wanted, displayRate) : wanted;
    }
    case UserConfiguration::RefreshRate::Original:
    default:
        return 0;
    }
}

// For a 320x240 screen in a 1920x1080 window with Expand and WindowIntegerScale, the game aspect
// is 1.333, the target 1.778 and the extension ratio 1.333. The vertical scale is 5 and the
// horizontal one 6.667.
WorkloadConfiguration computeWorkloadConfiguration(const UserConfiguration& config, const EmulatorConfiguration& emulator,
                                                   uint32_t swapChainWidth, uint32_t swapChainHeight,
                                                   uint32_t displayRate, uint32_t screenWidth, uint32_t screenHeight) {
    WorkloadConfiguration out;
    uint32_t scaleBase = 240;
    if (screenHeight != 0) {
        // The floor applies to the scale base alone, so a tiny screen height cannot inflate the
        // integer scale; the aspect uses the real height.
        scaleBase = std::max(screenHeight, 60u);
        out.gameAspect = float(screenWidth) / float(screenHeight);
    } else {
        out.gameAspect = 1.3333334f;
    }
    const bool swapChainKnown = swapChainWidth != 0 && swapChainHeight != 0;
    switch (config.aspectRatio) {
    case UserConfiguration::AspectRatio::Manual:
        out.targetAspect = float(config.aspectTarget);
        break;
    // Expand may widen the picture but does not make it narrower than the game's own aspect.
    case UserConfiguration::AspectRatio::Expand:
        out.targetAspect = swapChainKnown ? std::max(out.gameAspect, float(swapChainWidth) / float(swapChainHeight))
                                          : out.gameAspect;
        break;
    default:
        out.targetAspect = out.gameAspect;
        break;
    }
    switch (config.extAspectRatio) {
    case UserConfiguration::AspectRatio::Expand:
        out.extAspectPercent = 1.0f;
        break;
    case UserConfiguration::AspectRatio::Manual: {
        // The share of the added width that is used: with game 1.333, target 1.778 and a wanted
        // 1.6, it is 0.267 / 0.444, or 0.6. Without any added width the result is 0, which also
        // avoids dividing by zero.
        const float wanted = float(config.extAspectTarget) - out.gameAspect;
        const float available = out.targetAspect - out.gameAspect;
        out.extAspectPercent = swapChainKnown && wanted > 0.0f && available > 0.0f
                                   ? std::clamp(wanted / available, 0.0f, 1.0f)
                                   : 0.0f;
        break;
    }
    default:
        out.extAspectPercent = 0.0f;
        break;
    }
    float scale = 1.0f;
    switch (config.resolution) {
    case UserConfiguration::Resolution::Manual:
        scale = float(config.resolutionMultiplier);
        break;
    case UserConfiguration::Resolution::WindowIntegerScale:
        // Rounds up, so the scaled height is at least the window's: 1080 over 240 gives 5.
        if (swapChainHeight != 0) scale = float(std::max(1u, (swapChainHeight + scaleBase - 1) / scaleBase));
        break;
    default:
        break;
    }
    out.extensionRatio = out.targetAspect / out.gameAspect;
    out.resolutionScale[0] = out.extensionRatio * scale;
    out.resolutionScale[1] = scale;
    out.downsampleMultiplier = uint32_t(std::max(1, config.downsampleMultiplier));
    out.targetRate = configuredTargetRate(config, displayRate);
    out.postBlendNoise = emulator.postBlendNoise;
    out.postBlendNoiseNegative = emulator.postBlendNoiseNegative;
    return out;
}

// Both counters are in units where one second is gameRate times targetRate. From 24 to 60, the
// first call has 60 ticks and gives 2 frames, which move the phase to 48; the second has 120 ticks
// and gives 3. The remainder is thus carried on instead of lost. A rate change or a pause in
// interpolation restarts the counters.
uint32_t FramePacing::begin(uint32_t gameRate, uint32_t targetRate, bool interpolate) {
    interpolating_ = interpolate && gameRate != 0 && targetRate > gameRate;
    if (!interpolating_ || gameRate != gameRate_ || targetRate != targetRate_) {
        ticks_ = 0;
        phase_ = 0;
        gameRate_ = gameRate;
        targetRate_ = targetRate;
    }
    if (!interpolating_) return 1;
    ticks_ += targetRate;
    // The phase never runs ahead of the ticks by more than a dropped or skipped frame's tick.
    return ticks_ > phase_ ? uint32_t((ticks_ - phase_) / gameRate) : 0;
}

// Returns the stretch of the game frame that this frame covers. From 30 to 60 the weights are 0 to
// 0.5, then 0.5 to 1. From 24 to 60, the third frame begins before its game frame, so its start of
// -0.2 is clamped to 0 and its end is 0.2.
FramePacing::Weights FramePacing::nextFrame() {
    if (!interpolating_) return {};
    const double m = targetRate_;
    const double h = double(phase_), t = double(ticks_);
    Weights w;
    w.start = float(std::clamp((h + m - t) / m, 0.0, 1.0));
    w.end = float(std::clamp((h + gameRate_ + m - t) / m, 0.0, 1.0));
    phase_ += gameRate_;
    return w;
}

// Relies on begin having stored the rates. An unknown game rate falls back to a thirtieth of a
// second.
float FramePacing::frameTime() const {
    if (interpolating_) return 1.0f / float(targetRate_);
    return gameRate_ != 0 ? 1.0f / float(gameRate_) : 1.0f / 30.0f;
}

} // namespace Tessera
