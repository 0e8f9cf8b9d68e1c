// Placement of the video image in the window, and the render hook slots.
#include "tessera/present/render_hooks.hpp"
#include "tessera/present/video_interface_pass.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Tessera::float4;
using Tessera::VI;
using Tessera::VideoInterfacePass;

// A 16-bit picture of the given size as the registers describe it.
VI picture(bool highResolution) {
    // The two forms differ only in the registers that set the picture size, so a table row can
    // switch resolution without changing anything else. Bit 3 of the status stays clear in both,
    // and the gamma test relies on that.
    VI vi;
    vi.status = 2 | (highResolution ? 1u << 6 : 0u);
    vi.origin = 0x100000;
    vi.width = highResolution ? 640 : 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = ((highResolution ? 35u : 37u) << 16) | 511u;
    // The horizontal window spans 748 - 108 = 640 units. With 0x400 as a scale of one, 0x200
    // halves this to 320, matching the width set above.
    vi.xScale = highResolution ? 0x400 : 0x200;
    vi.yScale = highResolution ? 0x800 : 0x400;
    return vi;
}

TEST(VideoInterfacePlacement, CentresTheScaledImage) {
    // The expected rectangles below assume these two sizes, so a wrong size ends the test here
    // instead of failing every row.
    ASSERT_EQ(picture(true).screenSize(), (VI::Size{640, 480}));
    ASSERT_EQ(picture(false).screenSize(), (VI::Size{320, 240}));
    // Each expected rectangle is the largest 4:3 area that fits the window, centred. In 1920 x
    // 1080 the height limits it: 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) / 2 = 240 on the
    // left. In 800 x 1200 the width limits it: 600 high, with 300 above.
    const struct {
        const char* what;
        uint32_t windowWidth, windowHeight;
        bool highResolution;
        float4 scale;
        uint32_t multiplier;
        bool removeBlackBorders;
        strata::RenderViewport viewport;
        // The scissor holds edges, not a size, so its right is x + width: 240 + 1440 = 1680. It is
        // whole pixels while the viewport keeps its fraction: at width 1921 the edges 240.5 and
        // 1680.5 become 241 and 1681.
        strata::RenderRect scissor;
    } cases[] = {
        {"640 x 480 output at scale 2 in 1920 x 1080", 1920, 1080, true, {2, 2, 0, 0}, 1, true,
         {240, 0, 1440, 1080}, {240, 0, 1680, 1080}},
        {"black borders kept: the 320 x 240 area", 1920, 1080, true, {1, 1, 0, 0}, 1, false,
         {240, 0, 1440, 1080}, {240, 0, 1680, 1080}},
        {"tall window", 800, 1200, false, {1, 1, 0, 0}, 1, false, {0, 300, 800, 600}, {0, 300, 800, 900}},
        {"downsampled scale 4 by 2", 1280, 720, true, {4, 4, 0, 0}, 2, true, {160, 0, 960, 720},
         {160, 0, 1120, 720}},
        {"same aspect ratio fills the window", 640, 480, false, {1, 1, 0, 0}, 1, true, {0, 0, 640, 480},
         {0, 0, 640, 480}},
        {"halves round away from zero", 1921, 1080, false, {1, 1, 0, 0}, 1, true, {240.5f, 0, 1440, 1080},
         {241, 0, 1681, 1080}},
    };
    for (const auto& c : cases) {
        const VideoInterfacePass::ScreenRect rect = VideoInterfacePass::computeScreenRect(
            c.windowWidth, c.windowHeight, picture(c.highResolution), c.scale, c.multiplier, c.removeBlackBorders);
        ASSERT_TRUE(rect.valid) << c.what;
        EXPECT_FLOAT_EQ(rect.viewport.x, c.viewport.x) << c.what;
        EXPECT_FLOAT_EQ(rect.viewport.y, c.viewport.y) << c.what;
        EXPECT_FLOAT_EQ(rect.viewport.width, c.viewport.width) << c.what;
        EXPECT_FLOAT_EQ(rect.viewport.height, c.viewport.height) << c.what;
        EXPECT_EQ(rect.viewport.minDepth, 0.0f);
        EXPECT_EQ(rect.viewport.maxDepth, 1.0f);
        EXPECT_EQ(rect.scissor.left, c.scissor.left) << c.what;
        EXPECT_EQ(rect.scissor.top, c.scissor.top) << c.what;
        EXPECT_EQ(rect.scissor.right, c.scissor.right) << c.what;
        EXPECT_EQ(rect.scissor.bottom, c.scissor.bottom) << c.what;
    }
}

TEST(VideoInterfacePlacement, NothingToPlaceBeforeTheVideoInterfaceIsSet) {
    const VI unset;
    // With the borders removed the area comes from the registers, and a default VI gives none.
    EXPECT_FALSE(VideoInterfacePass::computeScreenRect(1920, 1080, unset, {1, 1, 0, 0}, 1, true).valid);
    EXPECT_FALSE(VideoInterfacePass::computeScreenRect(0, 0, picture(false), {1, 1, 0, 0}, 1, true).valid);
    // A multiplier of zero must be refused as well, even though window and picture are usable.
    EXPECT_FALSE(VideoInterfacePass::computeScreenRect(1920, 1080, picture(false), {1, 1, 0, 0}, 0, true).valid);
    // With the borders kept the placement uses the fixed 320 x 240 area and stays finite.
    EXPECT_TRUE(VideoInterfacePass::computeScreenRect(1920, 1080, unset, {1, 1, 0, 0}, 1, false).valid);
}

TEST(VideoInterfacePlacement, GammaFollowsControlBitThree) {
    VI vi = picture(false);
    EXPECT_EQ(vi.gamma(), 1.0f);
    vi.status |= 8;
    uint32_t bits;
    const float gamma = vi.gamma();
    // Comparing the bit pattern, about 0.4545 as a float, catches a change in the last place that
    // a tolerance would hide.
    std::memcpy(&bits, &gamma, 4);
    EXPECT_EQ(bits, 0x3EE8BA2Eu);
}

TEST(RenderHooks, SlotsAreSetTogetherAndEmptyOnesClear) {
    // The slots outlive a single test, so these checks hold only if whatever ran earlier in the
    // process left them empty.
    EXPECT_FALSE(Tessera::getRenderHookInit());
    EXPECT_FALSE(Tessera::getRenderHookDraw());
    EXPECT_FALSE(Tessera::getRenderHookDeinit());
    int calls = 0;
    // Each hook adds a different power of ten, so the sum 111 shows that each getter returned its
    // own hook and that each ran once.
    Tessera::setRenderHooks([&](strata::RenderInterface*, strata::RenderDevice*) { calls += 1; },
                            [&](strata::RenderCommandList*, strata::RenderFramebuffer*) { calls += 10; },
                            [&] { calls += 100; });
    Tessera::getRenderHookInit()(nullptr, nullptr);
    Tessera::getRenderHookDraw()(nullptr, nullptr);
    Tessera::getRenderHookDeinit()();
    EXPECT_EQ(calls, 111);
    // Both nullptr and {} must empty a slot, replacing the hook set before, while the draw slot
    // takes the new one.
    Tessera::setRenderHooks(nullptr, [&](strata::RenderCommandList*, strata::RenderFramebuffer*) { calls = 0; }, {});
    EXPECT_FALSE(Tessera::getRenderHookInit());
    EXPECT_TRUE(Tessera::getRenderHookDraw());
    EXPECT_FALSE(Tessera::getRenderHookDeinit());
    // The stored draw hook refers to the local calls, so it must be gone before this test returns.
    Tessera::setRenderHooks({}, {}, {});
}

} // namespace
