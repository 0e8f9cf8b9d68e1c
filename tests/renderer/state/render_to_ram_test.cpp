/*
 * Checks two decisions made around copying drawn images back to RDRAM: where a run of framebuffer
 * pairs is split into batches, and which rows and widths of colour and depth a pair covers. Both
 * tests fill a Workload by hand, call State directly and compare the results with a table of
 * cases, so no display list or draw is involved.
 */
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

TEST(RenderToRam, BatchesEndBeforePairsThatReadWhatEarlierPairsDrew) {
    struct Case {
        std::string name;
        bool copyWithGPU;
        std::vector<uint8_t> reads;  // each pair's mark before
        // True at i where a batch ends before pair i; true at 0 makes the first batch an empty
        // one.
        std::vector<bool> cuts;
        std::vector<uint8_t> readsAfter;
    };
    // With copyWithGPU false, the pairs after the first are also marked as reading, so {0, 0, 0}
    // becomes {0, 1, 1}. With it true, the marks stay as they were and the cuts follow them.
    const std::vector<Case> cases = {
        {"copying on the CPU draws every pair alone", false, {0, 0, 0}, {false, true, true}, {0, 1, 1}},
        {"on the GPU, no reading pair: one batch", true, {0, 0, 0}, {false, false, false}, {0, 0, 0}},
        {"a reading first pair runs an empty batch first", true, {1, 0, 0}, {true, false, false}, {1, 0, 0}},
        {"a reading middle pair", true, {0, 1, 0}, {false, true, false}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Workload workload;
        workload.reset();
        workload.fbPairs.resize(c.reads.size());
        workload.fbPairCount = uint32_t(c.reads.size());
        for (size_t i = 0; i < c.reads.size(); ++i) workload.fbPairs[i].readsFramebufferFromRAM = c.reads[i];
        std::vector<bool> cuts;
        State::markBatchCuts(workload, c.copyWithGPU, cuts);
        EXPECT_EQ(cuts, c.cuts) << c.name;
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(workload.fbPairs[i].readsFramebufferFromRAM, c.readsAfter[i]) << c.name << " pair " << i;
    }
}

// Rows and widths a pair reads back: its drawn rows, a one-row pair only up to its right edge, and
// depth only where it has a depth area.
TEST(RenderToRam, PairTargetsCoverTheDrawnRows) {
    std::vector<uint8_t> ram(0x100000);
    uint32_t interrupts = 0;
    State state(ram.data(), ram.size(), &interrupts, noInterruptCheck);
    Workload workload;
    workload.reset();
    state.setWorkload(&workload);
    struct Case {
        std::string name;
        FixedRect draw, depth;
        bool depthUpdate;
        uint32_t colorWidth, colorTop, colorBottom, depthWidth, depthTop, depthBottom;
    };
    // Rectangles are in quarter pixels; tops round down, bottoms and right edges round up. The
    // tall pair's 10 / 4 gives row 2 and its 82 / 4 gives 21, exclusive. The single row's 401 / 4
    // gives width 101 instead of the full 320.
    const std::vector<Case> cases = {
        {"tall pair", FixedRect::fromCoordinates(8, 10, 400, 82), {}, false, 320, 2, 21, 0, 0, 0},
        {"one row", FixedRect::fromCoordinates(0, 0, 401, 4), {}, false, 101, 0, 1, 0, 0, 0},
        {"depth", FixedRect::fromCoordinates(0, 0, 1280, 960), FixedRect::fromCoordinates(0, 4, 1280, 40), true,
         320, 0, 240, 320, 1, 10},
        {"depth without an area", FixedRect::fromCoordinates(0, 0, 1280, 960), {}, true, 320, 0, 240, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FramebufferPair& pair = workload.fbPairs[0];
        pair.colorAddress = 0x10000;
        pair.colorSiz = 2;
        pair.colorWidth = 320;
        pair.depthAddress = 0x40000;
        pair.drawRect = c.draw;
        pair.depthRect = c.depth;
        pair.depthUpdate = c.depthUpdate;
        State::PairTarget t;
        ASSERT_TRUE(state.resolvePairTarget(0, t)) << c.name;
        EXPECT_EQ(t.colorWidth, c.colorWidth) << c.name;
        EXPECT_EQ(t.colorTop, c.colorTop) << c.name;
        EXPECT_EQ(t.colorBottom, c.colorBottom) << c.name;
        EXPECT_EQ(t.depthWidth, c.depthWidth) << c.name;
        EXPECT_EQ(t.depthTop, c.depthTop) << c.name;
        EXPECT_EQ(t.depthBottom, c.depthBottom) << c.name;
        // depthUpdate alone decides whether there is a depth framebuffer; the last case has one
        // although its depth rows and width are all 0.
        EXPECT_EQ(t.depthFramebuffer != nullptr, c.depthUpdate) << c.name;
        if (t.depthFramebuffer) {
            EXPECT_TRUE(t.depthFramebuffer->usedAsDepth) << c.name;
        }
        EXPECT_EQ(t.colorTarget, state.renderTargetManager.get({0x10000, 320, 2, 1})) << c.name;
    }
    // A pair that drew nothing has no rows to resolve, which the call reports by returning false.
    workload.fbPairs[0].drawRect = FixedRect::makeEmpty();
    State::PairTarget t;
    EXPECT_FALSE(state.resolvePairTarget(0, t));
}

} // namespace
