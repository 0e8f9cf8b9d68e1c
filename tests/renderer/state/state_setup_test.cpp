/*
 * Checks how a sample count becomes a code, and what State::setup builds from a full record on a
 * real device. The fixture creates the worker and an unconfigured state; the test fills the
 * record, calls setup and then fills the target caches by hand. Updating the multisampling must
 * empty those caches again. The expected sample count depends on whether the device supports
 * sample locations.
 */
#include "tessera/state/state.hpp"

#include "../gpu/program_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;
using namespace tessera_test;

void noInterruptCheck() {}

TEST(StateSetup, SampleCountsGiveTheirCodeAndOthersKeepThePrevious) {
    const struct {
        uint32_t samples;
        int32_t previous, code;
    } cases[] = {{1, 3, 0}, {2, 0, 1}, {4, 0, 2}, {8, 0, 3}, {3, 2, 2}, {16, 1, 1}, {0, 3, 3}};
    // The code is the base-2 logarithm for 1, 2, 4 and 8. Any other count in the table returns the
    // previous code: 3 keeps 2, and 16 keeps 1 although it is a power of two.
    for (const auto& c : cases) EXPECT_EQ(sampleCountCode(c.samples, c.previous), c.code) << c.samples;
}

class StateSetupTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        state = std::make_unique<State>(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        // The state goes first because setup gives it raw pointers to the worker and the library.
        releaseObjects = [this] {
            state.reset();
            worker.reset();
            library.reset();
        };
    }

    uint32_t interrupts = 0;
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x1000);
    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<State> state;
};

TEST_F(StateSetupTest, SetupMakesTheRenderToRamObjectsAndMultisamplingRebuildsTargets) {
    UserConfiguration user;
    user.antialiasing = UserConfiguration::Antialiasing::MSAA4X;
    EnhancementConfiguration enhancement;
    enhancement.reinterpretationFixULS = false;
    StateSetup record;
    record.device = device.get();
    record.framebufferWorker = worker.get();
    record.shaderLibrary = library.get();
    record.userConfig = &user;
    record.enhancementConfig = &enhancement;
    state->setup(record);
    ASSERT_TRUE(state->framebufferRenderer && state->framebufferCache && state->rspProcessor);
    EXPECT_FALSE(state->reinterpretationFixULS);
    // Without sample locations the targets keep one sample whatever the configuration asks.
    EXPECT_EQ(device->getCapabilities().sampleLocations ? 4u : 1u, state->renderTargetManager.multisampling.sampleCount);
    // Four samples have code 2, one sample has code 0.
    EXPECT_EQ(state->msaaSampleCountCode, device->getCapabilities().sampleLocations ? 2 : 0);

    // Puts an entry in the target cache; the next lines do the same for the dummy depth target and
    // the tile copies, so that the checks for emptiness below prove something.
    RenderTarget* target = state->renderTargetManager.get({0x100, 64, 2, 1});
    target->setupColor(worker.get(), 64, 32);
    state->dummyDepthTarget = std::make_unique<RenderTarget>(0, 2, RenderMultisampling{}, false);
    state->framebufferManager.allocateTileCopy(8, 8);
    // The configuration has not changed since setup, so the rebuild does not depend on a new
    // sample count.
    state->updateMultisampling();
    EXPECT_TRUE(state->renderTargetManager.targets.empty());
    EXPECT_FALSE(state->dummyDepthTarget);
    EXPECT_TRUE(state->framebufferManager.tileCopies.empty());
}

} // namespace
