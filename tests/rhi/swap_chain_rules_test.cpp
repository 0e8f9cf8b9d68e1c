// Image count, composition, present modes, refresh rate and present pacing of swap chains.
#include "strata/vulkan_rules.hpp"

#include <gtest/gtest.h>

using namespace strata;

TEST(SwapChainRules, ImageCount) {
    struct Case {
        uint32_t requested, surfaceMin, surfaceMax, expected;
    };
    // The request is clamped to the surface's limits: in [2, 8], 1 rises to 2 and 9 falls to 8.
    const Case cases[] = {
        {3, 2, 8, 3},
        {1, 2, 8, 2},
        {9, 2, 8, 8},
        // No maximum (0): the request stands, raised to the minimum only.
        {3, 3, 0, 3},
        {2, 3, 0, 3},
        {5, 3, 0, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swapChainImageCount(c.requested, c.surfaceMin, c.surfaceMax), c.expected)
            << c.requested << " in [" << c.surfaceMin << ", " << c.surfaceMax << "]";
    }
}

TEST(SwapChainRules, CompositeAlpha) {
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR),
              VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    // Inherit is accepted only as a fallback, while pre-multiplied alone gives 0, which is no
    // composite bit at all.
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR), VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR), VkCompositeAlphaFlagBitsKHR(0));
}

TEST(SwapChainRules, PresentModes) {
    EXPECT_EQ(desiredPresentMode(true, true), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(desiredPresentMode(false, true), VK_PRESENT_MODE_IMMEDIATE_KHR);
    // Without immediate support, turning vsync off still gives FIFO, the mode Vulkan requires of
    // surfaces.
    EXPECT_EQ(desiredPresentMode(false, false), VK_PRESENT_MODE_FIFO_KHR);
}

TEST(SwapChainRules, RefreshRateAndPresentPacing) {
    // The cycle is in nanoseconds: 1000000000 / 16666667 is just under 60, so truncating would
    // give 59. A zero cycle must not be divided by.
    EXPECT_EQ(refreshRateFromCycle(16666667), 60u);
    EXPECT_EQ(refreshRateFromCycle(6944444), 144u);
    EXPECT_EQ(refreshRateFromCycle(0), 0u);
    // The target trails the first argument by one less than the second: 5 - (2 - 1) = 4.
    EXPECT_EQ(presentWaitTarget(1, 2), 0u);
    EXPECT_EQ(presentWaitTarget(2, 2), 1u);
    EXPECT_EQ(presentWaitTarget(5, 2), 4u);
}
