// The workload thread's per-frame decisions as pure functions: output frames and their weights
// for a game rate under a target rate, and the settings derived from the user's configuration.
#include "tessera/app/shared_resources.hpp"
#include "tessera/workload/workload_pacing.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tessera;

// Takes every announced frame before the next begin, so only the carry kept inside pacing links
// one workload to the next, also across separate calls with the same object.
std::vector<uint32_t> frameCounts(FramePacing& pacing, uint32_t gameRate, uint32_t targetRate, int workloads) {
    std::vector<uint32_t> counts;
    for (int i = 0; i < workloads; ++i) {
        const uint32_t n = pacing.begin(gameRate, targetRate, true);
        for (uint32_t k = 0; k < n; ++k) pacing.nextFrame();
        counts.push_back(n);
    }
    return counts;
}

// 60 / 20 leaves no remainder, so all three workloads must match. Each frame covers a third of the
// game frame and starts where the one before ended.
TEST(FramePacing, TwentyAtSixtyGivesThreeEvenlyWeightedFrames) {
    FramePacing pacing;
    for (int workload = 0; workload < 3; ++workload) {
        ASSERT_EQ(pacing.begin(20, 60, true), 3u);
        EXPECT_FLOAT_EQ(pacing.frameTime(), 1.0f / 60.0f);
        const float expected[3][2] = {{0.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f}, {2.0f / 3.0f, 1.0f}};
        for (const auto& [start, end] : expected) {
            const FramePacing::Weights w = pacing.nextFrame();
            EXPECT_NEAR(w.start, start, 1e-6f);
            EXPECT_NEAR(w.end, end, 1e-6f);
        }
    }
}

// 60 / 25 is 2.4 frames per workload. The running total 2.4, 4.8, 7.2, 9.6, 12 rounds down to 2,
// 4, 7, 9, 12, whose steps are the counts 2, 2, 3, 2, 3.
TEST(FramePacing, RemainderCarriesAcrossWorkloadsAndRestartsOnRateChanges) {
    FramePacing pacing;
    EXPECT_EQ(frameCounts(pacing, 25, 60, 5), (std::vector<uint32_t>{2, 2, 3, 2, 3}));
    // A new target restarts the carry: the first workload after it makes m / g frames.
    EXPECT_EQ(frameCounts(pacing, 25, 144, 1), (std::vector<uint32_t>{5}));
    // 144 / 30 is 4.8, so a fresh start gives 4. The workload at 25 left 0.76 of a frame; had that
    // been carried over, the count would be 5.
    EXPECT_EQ(frameCounts(pacing, 30, 144, 1), (std::vector<uint32_t>{4}));
    // So does a frame without interpolation in between.
    FramePacing interrupted;
    // Two workloads use 4 of 4.8 frames and leave 0.8. Had that survived the begin without
    // interpolation, the next count would be 3 (0.8 + 2.4 = 3.2) and not 2.
    frameCounts(interrupted, 25, 60, 2);
    EXPECT_EQ(interrupted.begin(25, 60, false), 1u);
    EXPECT_EQ(frameCounts(interrupted, 25, 60, 3), (std::vector<uint32_t>{2, 2, 3}));
}

TEST(FramePacing, WithoutInterpolationOneFrameSpansTheGameFrame) {
    struct Case {
        uint32_t gameRate, targetRate;
        float frameTime;
    };
    // A target of 0, or one not above the game rate, gives a single frame lasting one game frame.
    // A game rate of 0 is timed as 30.
    for (const Case& c : {Case{60, 0, 1.0f / 60.0f}, Case{30, 30, 1.0f / 30.0f}, Case{60, 30, 1.0f / 60.0f},
                          Case{0, 60, 1.0f / 30.0f}}) {
        FramePacing pacing;
        EXPECT_EQ(pacing.begin(c.gameRate, c.targetRate, true), 1u) << c.gameRate << " at " << c.targetRate;
        EXPECT_FALSE(pacing.interpolating());
        EXPECT_FLOAT_EQ(pacing.frameTime(), c.frameTime);
        const FramePacing::Weights w = pacing.nextFrame();
        EXPECT_EQ(w.start, 0.0f);
        EXPECT_EQ(w.end, 1.0f);
    }
    const FramePacing::Weights held = presentOnlyWeights(0.25f);
    EXPECT_FLOAT_EQ(held.start, 0.75f);
    EXPECT_FLOAT_EQ(held.end, 0.25f);
}

// Of the three ticks, one goes to dropFrame, one to nextFrame and one to skipFrame. Each uses up
// its tick, so the next begin starts a full set at weight 0.
TEST(FramePacing, SkippedAndDroppedFramesKeepTheirTicks) {
    FramePacing pacing;
    uint32_t n = pacing.begin(20, 60, true);
    // The argument is lowered in place, from 3 to 2, so it still matches the frames left to take.
    pacing.dropFrame(n);
    EXPECT_EQ(n, 2u);
    // The dropped frame was the first: the remaining two end at the game frame.
    EXPECT_NEAR(pacing.nextFrame().end, 2.0f / 3.0f, 1e-6f);
    pacing.skipFrame();
    EXPECT_EQ(pacing.begin(20, 60, true), 3u);
    EXPECT_NEAR(pacing.nextFrame().start, 0.0f, 1e-6f);
}

// Sets the resolution to Original so that cases about aspect or rate see a scale of 1. The change
// runs last and can therefore replace it. As a plain function pointer it accepts only lambdas
// without captures.
UserConfiguration configured(void (*change)(UserConfiguration&)) {
    UserConfiguration config;
    config.resolution = UserConfiguration::Resolution::Original;
    change(config);
    return config;
}

// In each row scaleX equals scaleY times targetAspect / game: a wider picture gains horizontal
// resolution while the vertical scale stays as it is.
TEST(WorkloadConfiguration, FollowsAspectScaleAndRateChoices) {
    using C = UserConfiguration;
    struct Case {
        const char* name;
        C config;
        uint32_t swapWidth, swapHeight, displayRate;
        float targetAspect, extAspectPercent, scaleX, scaleY;
        uint32_t targetRate;
    };
    const float game = 320.0f / 240.0f;
    constexpr float wide = 16.0f / 9.0f;
    // Expand takes the window's aspect only if it is wider than the game's: 1280x720 gives 16/9,
    // while 600x800 is 0.75 and stays at 4/3, as does a window of 0x0.
    const Case cases[] = {
        {"original", configured([](C&) {}), 1280, 720, 60, game, 0.0f, 1.0f, 1.0f, 0},
        {"expand to the window", configured([](C& c) { c.aspectRatio = C::AspectRatio::Expand; }), 1280, 720, 60,
         wide, 0.0f, wide / game, 1.0f, 0},
        {"expand never narrows", configured([](C& c) { c.aspectRatio = C::AspectRatio::Expand; }), 600, 800, 60, game,
         0.0f, 1.0f, 1.0f, 0},
        {"expand without a window size", configured([](C& c) { c.aspectRatio = C::AspectRatio::Expand; }), 0, 0, 60,
         game, 0.0f, 1.0f, 1.0f, 0},
        {"manual aspect", configured([](C& c) {
             c.aspectRatio = C::AspectRatio::Manual;
             c.aspectTarget = 2.0;
         }),
         1280, 720, 60, 2.0f, 0.0f, 2.0f / game, 1.0f, 0},
        {"extended share, expand", configured([](C& c) { c.extAspectRatio = C::AspectRatio::Expand; }), 1280, 720, 60,
         game, 1.0f, 1.0f, 1.0f, 0},
        {"extended share, manual", configured([](C& c) {
             // The extended share is how far the second aspect lies between the game's and the
             // target: (16/9 - 4/3) / (2 - 4/3) = 2/3.
             c.aspectRatio = C::AspectRatio::Manual;
             c.aspectTarget = 2.0;
             c.extAspectRatio = C::AspectRatio::Manual;
             c.extAspectTarget = wide;
         }),
         1280, 720, 60, 2.0f, (wide - game) / (2.0f - game), 2.0f / game, 1.0f, 0},
        {"extended share, nothing to widen", configured([](C& c) {
             // The target stays at the game's aspect, so the span to divide by is 0 and the share
             // must come out as 0.
             c.extAspectRatio = C::AspectRatio::Manual;
             c.extAspectTarget = wide;
         }),
         1280, 720, 60, game, 0.0f, 1.0f, 1.0f, 0},
        {"window integer scale", configured([](C& c) { c.resolution = C::Resolution::WindowIntegerScale; }), 1280, 720,
         60, game, 0.0f, 3.0f, 3.0f, 0},
        {"window integer scale rounds up", configured([](C& c) { c.resolution = C::Resolution::WindowIntegerScale; }),
         1280, 721, 60, game, 0.0f, 4.0f, 4.0f, 0},
        {"window integer scale, no window", configured([](C& c) { c.resolution = C::Resolution::WindowIntegerScale; }),
         0, 0, 60, game, 0.0f, 1.0f, 1.0f, 0},
        {"manual scale", configured([](C& c) {
             c.resolution = C::Resolution::Manual;
             c.resolutionMultiplier = 2.5;
         }),
         1280, 720, 60, game, 0.0f, 2.5f, 2.5f, 0},
        {"display rate", configured([](C& c) { c.refreshRate = C::RefreshRate::Display; }), 1280, 720, 75, game, 0.0f,
         1.0f, 1.0f, 75},
        {"manual rate on a slower display", configured([](C& c) {
             // The display rate caps a manual target, so 144 becomes 60.
             c.refreshRate = C::RefreshRate::Manual;
             c.refreshRateTarget = 144;
         }),
         1280, 720, 60, game, 0.0f, 1.0f, 1.0f, 60},
        {"manual rate on an unknown display", configured([](C& c) {
             // With a display rate of 0 there is no cap and 144 stands.
             c.refreshRate = C::RefreshRate::Manual;
             c.refreshRateTarget = 144;
         }),
         1280, 720, 0, game, 0.0f, 1.0f, 1.0f, 144},
    };
    EmulatorConfiguration emulator;
    emulator.postBlendNoise = false;
    emulator.postBlendNoiseNegative = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkloadConfiguration w =
            computeWorkloadConfiguration(c.config, emulator, c.swapWidth, c.swapHeight, c.displayRate, 320, 240);
        EXPECT_FLOAT_EQ(w.gameAspect, game);
        EXPECT_FLOAT_EQ(w.targetAspect, c.targetAspect);
        EXPECT_FLOAT_EQ(w.extensionRatio, c.targetAspect / game);
        EXPECT_NEAR(w.extAspectPercent, c.extAspectPercent, 1e-6f);
        EXPECT_NEAR(w.resolutionScale[0], c.scaleX, 1e-5f);
        // For window integer scale the height decides: 720 / 240 is 3, 721 / 240 rounds up to 4,
        // and a height of 0 gives 1.
        EXPECT_FLOAT_EQ(w.resolutionScale[1], c.scaleY);
        EXPECT_EQ(w.targetRate, c.targetRate);
        EXPECT_EQ(w.postBlendNoise, 0);
        EXPECT_EQ(w.postBlendNoiseNegative, 1);
    }
}

TEST(WorkloadConfiguration, UnknownOrTinyScreensUseTheConsoleDefaults) {
    UserConfiguration config;  // window integer scale
    const WorkloadConfiguration none = computeWorkloadConfiguration(config, {}, 1280, 720, 60, 0, 0);
    EXPECT_FLOAT_EQ(none.gameAspect, 1.3333334f);
    EXPECT_FLOAT_EQ(none.resolutionScale[1], 3.0f);
    // Heights under 60 lines scale as 60.
    const WorkloadConfiguration tiny = computeWorkloadConfiguration(config, {}, 1280, 720, 60, 40, 30);
    // 720 / 60 = 12, where the real 30 lines would have given 24.
    EXPECT_FLOAT_EQ(tiny.resolutionScale[1], 12.0f);
}

TEST(SharedResources, StartsUnscaledWithoutATargetAndMarksPresented) {
    SharedResources shared;
    EXPECT_EQ(shared.resolutionScale[0], 1.0f);
    EXPECT_EQ(shared.resolutionScale[1], 1.0f);
    EXPECT_EQ(shared.targetRate, 0u);
    EXPECT_TRUE(shared.userConfigChanged);
    EXPECT_TRUE(shared.discardFramebuffers);
    shared.presentIndex = 1;
    // presentIndex selects the record to mark; record 0 staying at 0 shows that the other one is
    // left alone.
    shared.presentRecords[1] = {1, 3, 3, false};
    shared.markPresented();
    EXPECT_EQ(shared.presentRecords[1].presented, 3u);
    EXPECT_EQ(shared.presentRecords[0].presented, 0u);
}

} // namespace
