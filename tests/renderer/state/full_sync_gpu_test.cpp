// Display lists ending in the full-sync command on the software driver: each frame is uploaded,
// handed to the workload queue with the DP interrupt raised, and, while render to RDRAM is in force,
// leaves its pixels in RDRAM; the extended switch that turns it off holds for its own frame only.
#include "tessera/app/shared_resources.hpp"
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "../drawing/renderer_fixture.hpp"
#include "support/gbi_families.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace tessera_test;
using namespace Tessera;
namespace g = recomp::gfx;
namespace f3dex2 = support::gbi::f3dex2;

// The image takes 64 * 32 pixels of 2 bytes, 0x1000 in total, so it ends at 0x101000, well below
// the display list at 0x200000. Both have to stay inside RamSize, and a larger image must not
// reach the list.
constexpr uint32_t Color = 0x100000, List = 0x200000, RamSize = 0x400000;
constexpr uint32_t Width = 64, Height = 32;
// Two-bit fields already shifted into place in the high other-mode word, 3 << 20 and 3 << 6;
// runFrame passes the matching bit positions when it sets them.
constexpr uint32_t FillCycle = 0x300000, DitherOff = 0xC0;

void noInterruptCheck() {}

// Wires a State to the device, worker and shader library of RendererTest. The queue is left
// without its own setup, so a handed workload stays in its slot for inspection unless a test
// starts the queue itself.
class FullSyncGpuTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        textureWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
        copyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(textureWorker.get(), copyWorker.get(), library.get(), 1);
        // The earlier handler is copied before releaseObjects is replaced, since calling the
        // member from inside its own replacement would recurse. The new one drops the state first,
        // because the state was given plain pointers to the others, then works back to the workers
        // and runs the inherited release last.
        auto release = releaseObjects;
        releaseObjects = [this, release] {
            state.reset();
            queue.reset();
            for (auto& uploader : uploaders) uploader.reset();
            shaders.reset();
            cache.reset();
            copyWorker.reset();
            textureWorker.reset();
            release();
        };
        shaders = ubershaderCache(device.get(), *library);
        for (auto& uploader : uploaders) uploader = std::make_unique<BufferUploader>(device.get());
        ram.assign(RamSize, 0);
        queue = std::make_unique<WorkloadQueue>();
        // The state is given the address of ram's storage, so ram must have its full size by now
        // and must not be resized while the state lives.
        state = std::make_unique<State>(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        state->workloadQueue = queue.get();
        state->setWorkload(&queue->writeWorkload());
        interpreter.setState(state.get());
        // The family setup fills the table before the RSP receives it. The table is a member so
        // that the pointer in currentGBI stays valid from frame to frame.
        table.ucode = uint32_t(GBIUcode::F3DEX2);
        interpreter.manager.familySetups[size_t(GBIUcode::F3DEX2)](table);
        interpreter.currentGBI = &table;
        state->rsp->setGBI(table);

        emulator.renderToRAM = true;
        emulator.postBlendNoise = false;
        StateSetup record;
        record.device = device.get();
        record.framebufferWorker = worker.get();
        record.shaderLibrary = library.get();
        record.drawDataUploader = uploaders[0].get();
        record.transformUploader = uploaders[1].get();
        record.tileUploader = uploaders[2].get();
        record.rasterShaderCache = shaders.get();
        record.textureCache = cache.get();
        record.emulatorConfig = &emulator;
        record.enhancementConfig = &enhancement;
        record.userConfig = &user;
        state->setup(record);
    }

    // RDRAM is held as 32-bit words in host order, so on a little-endian host the two halves of a
    // word sit swapped: the pixel at 0x100000 is read from 0x100002, and the one at 0x100002 from
    // 0x100000.
    uint16_t get16(uint32_t address) const {
        uint16_t value;
        std::memcpy(&value, &ram[address ^ 2], 2);
        return value;
    }

    // One frame: the whole image filled with a colour, closed by the full-sync command.
    void runFrame(uint16_t colour) {
        // The scissor is in quarter pixels, 64 * 4 = 256, while the lower right corner of the fill
        // is inclusive, hence 63 and 31. The fill colour holds two 16-bit pixels, so 0xF801 goes
        // out as 0xF801F801.
        const g::command commands[] = {
            g::set_color_image(Width, Color),
            support::gbi::scissor(0, 0, Width * 4, Height * 4),
            g::set_other_mode_h(20, 2, FillCycle),
            g::set_other_mode_h(6, 2, DitherOff),
            g::set_fill_color(uint32_t(colour) << 16 | colour),
            g::fill_rectangle(0, 0, Width - 1, Height - 1),
            g::full_sync(),
            f3dex2::end_display_list(),
        };
        for (size_t i = 0; i < std::size(commands); i++) {
            std::memcpy(&ram[List + 8 * i], &commands[i].w0, 4);
            std::memcpy(&ram[List + 8 * i + 4], &commands[i].w1, 4);
        }
        // Cleared here so that a bit found after the run was raised by this frame.
        interrupts = 0;
        interpreter.runDisplayList(List, reinterpret_cast<const GBIInstruction*>(&ram[List]));
    }

    // Whether every pixel of the image holds the colour.
    bool imageIs(uint16_t colour) const {
        for (uint32_t i = 0; i < Width * Height; ++i)
            if (get16(Color + 2 * i) != colour) return false;
        return true;
    }

    std::unique_ptr<RenderWorker> textureWorker, copyWorker;
    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<BufferUploader> uploaders[3];
    std::unique_ptr<WorkloadQueue> queue;
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    std::unique_ptr<State> state;
    Interpreter interpreter;
    GBI table;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
};

TEST_F(FullSyncGpuTest, FramesReachTheQueueAndRdramWhileRenderToRamHolds) {
    const uint16_t Red = 0xF801, Green = 0x07C1, Blue = 0x003F;
    runFrame(Red);
    // After the sync the state writes to the next slot, so the handed frame has to be read from
    // slot 0 of the ring, not through state->workload.
    const Workload& first = queue->workloads[0];
    EXPECT_EQ(interrupts & 0x20, 0x20u);
    EXPECT_EQ(first.workloadId, 1u);
    ASSERT_EQ(first.fbPairCount, 1u);
    EXPECT_EQ(first.fbPairs[0].flushReason, 5u);
    EXPECT_EQ(first.drawData.renderParams.size(), 1u);
    EXPECT_TRUE(first.drawBuffers[16].deviceBuffer) << "render parameters uploaded";
    EXPECT_EQ(state->workload, &queue->workloads[1]);
    EXPECT_TRUE(state->ramCheckPending);
    EXPECT_TRUE(imageIs(Red));

    // The extended switch turns render to RDRAM off for its own frame only.
    state->setRenderToRAM(0);
    // Green is drawn and handed over like the others; the image still being red is what shows that
    // its pixels were not written. The override back at 0xFF lets the blue frame follow
    // emulator.renderToRAM again.
    runFrame(Green);
    EXPECT_EQ(queue->workloads[1].workloadId, 2u);
    EXPECT_TRUE(imageIs(Red));
    EXPECT_EQ(state->renderToRAMOverride, 0xFF);

    runFrame(Blue);
    EXPECT_EQ(state->workloadCounter, 3u);
    EXPECT_TRUE(imageIs(Blue));
}

// With the workload thread running, the handed frame is drawn: the queue reports its id complete.
TEST_F(FullSyncGpuTest, TheWorkloadThreadDrawsTheHandedFrame) {
    SharedResources shared;
    shared.userConfig.resolution = UserConfiguration::Resolution::Original;
    shared.swapChainWidth = 320;
    shared.swapChainHeight = 240;
    auto workloadWorker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    std::unique_ptr<BufferUploader> queueUploaders[3];
    for (auto& uploader : queueUploaders) uploader = std::make_unique<BufferUploader>(device.get());
    WorkloadQueueSetup setup;
    setup.device = device.get();
    setup.worker = workloadWorker.get();
    setup.uploaders = {queueUploaders[0].get(), queueUploaders[1].get(), queueUploaders[2].get()};
    setup.shared = &shared;
    setup.rasterShaderCache = shaders.get();
    setup.textureCache = cache.get();
    setup.shaderLibrary = library.get();
    setup.graphicsApi = 1;
    queue->setup(setup);

    emulator.renderToRAM = false;
    runFrame(0x07C1);
    // The drawing happens on another thread, so the id may be read only after this wait; the first
    // frame handed over has id 1.
    queue->waitForWorkloadId(1);
    EXPECT_EQ(queue->completedId(), 1u);
    // The queue's objects go before the worker and uploaders they were made with.
    state->workloadQueue = nullptr;
    // The state outlives this reset, which is why its pointer was cleared first. The worker, the
    // uploaders and the shared resources are locals and go at the end of the test, after the
    // queue.
    queue.reset();
}

} // namespace
