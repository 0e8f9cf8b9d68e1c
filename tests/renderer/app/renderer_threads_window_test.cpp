// The workload and present threads together on the software driver, presenting into a real
// window under X: what the video interface shows, the RAM view, skipped records, and ending both
// threads with work in flight.
#include "tessera/app/present_queue.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/state/state.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "../drawing/renderer_fixture.hpp"
#include "window_fixture.hpp"
#include "support/thread_names.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace strata;
using namespace Tessera;

constexpr uint32_t FramebufferAddress = 0x100000;
constexpr uint32_t Green16 = 0x07C1, Red16 = 0xF801, Blue16 = 0x003F;

// Forwards to the window's swap chain, counting presents; `empty` stands for a minimised window,
// which an X11 window under Xvfb cannot become.
class ObservedSwapChain final : public RenderSwapChain {
public:
    explicit ObservedSwapChain(RenderSwapChain* real) : real_(real) {}
    bool present(uint32_t index, RenderCommandSemaphore** waits, uint32_t count) override {
        ++presents;
        return real_->present(index, waits, count);
    }
    void wait() override { real_->wait(); }
    bool resize() override { return real_->resize(); }
    bool needsResize() const override { return real_->needsResize(); }
    void setVsyncEnabled(bool enabled) override { real_->setVsyncEnabled(enabled); }
    bool isVsyncEnabled() const override { return real_->isVsyncEnabled(); }
    uint32_t getWidth() const override { return real_->getWidth(); }
    uint32_t getHeight() const override { return real_->getHeight(); }
    RenderTexture* getTexture(uint32_t index) override { return real_->getTexture(index); }
    uint32_t getTextureCount() const override { return real_->getTextureCount(); }
    bool acquireTexture(RenderCommandSemaphore* signal, uint32_t* index) override {
        return !empty && real_->acquireTexture(signal, index);
    }
    RenderWindow getWindow() const override { return real_->getWindow(); }
    bool isEmpty() const override { return empty || real_->isEmpty(); }
    uint32_t getRefreshRate() const override { return real_->getRefreshRate(); }

    std::atomic<bool> empty{false};
    std::atomic<int> presents{0};

private:
    RenderSwapChain* real_;
};

// A 320 × 240 16-bit picture at the framebuffer's address.
VI picture320() {
    VI vi;
    vi.status = 2;
    vi.origin = FramebufferAddress + 640;  // the VI points one line in
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

bool anyRendererThread() {
    // Linux keeps 15 characters of a thread's name.
    return support::any_thread_named({"Tessera Workloa", "Tessera Present", "Tessera Idle"});
}

class RendererThreadsTest : public strata_test::WindowTest {
protected:
    void SetUp() override {
        windowWidth = 200;
        windowHeight = 120;
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(swapChain && swapChain->resize());
        observed = std::make_unique<ObservedSwapChain>(swapChain.get());
        library = std::make_unique<ShaderLibrary>(false, true);
        library->setupCommonShaders(renderInterface.get(), device.get());
        library->setupMultisamplingShaders(renderInterface.get(), device.get(), RenderMultisampling{});
        shaders = tessera_test::ubershaderCache(device.get(), *library);
        workloadWorker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
        presentWorker = std::make_unique<RenderWorker>(device.get(), "Present Graphics", RenderCommandListType::DIRECT);
        for (auto& uploader : uploaders) uploader = std::make_unique<BufferUploader>(device.get());
    }

    void releaseObjects() override {
        endQueues();
        for (auto& uploader : uploaders) uploader.reset();
        presentWorker.reset();
        workloadWorker.reset();
        shaders.reset();
        library.reset();
        observed.reset();
    }

    // Both queues with their threads, as the application orders them; the present queue's thread
    // starts only when `startPresenting`.
    void startQueues(bool startPresenting = true) {
        shared = std::make_unique<SharedResources>();
        shared->userConfig.resolution = UserConfiguration::Resolution::Original;
        shared->swapChainWidth = swapChain->getWidth();
        shared->swapChainHeight = swapChain->getHeight();
        workloadQueue = std::make_unique<WorkloadQueue>();
        presentQueue = std::make_unique<PresentQueue>();
        WorkloadQueueSetup w;
        w.device = device.get();
        w.worker = workloadWorker.get();
        w.uploaders = {uploaders[0].get(), uploaders[1].get(), uploaders[2].get()};
        w.presentQueue = presentQueue.get();
        w.shared = shared.get();
        w.rasterShaderCache = shaders.get();
        w.shaderLibrary = library.get();
        w.graphicsApi = 1;
        workloadQueue->setup(w);
        if (startPresenting) startPresentQueue();
    }

    void startPresentQueue() {
        PresentQueueSetup p;
        p.device = device.get();
        p.swapChain = observed.get();
        p.worker = presentWorker.get();
        p.workloadQueue = workloadQueue.get();
        p.shared = shared.get();
        p.shaderLibrary = library.get();
        p.graphicsApi = 1;
        presentQueue->setup(p);
    }

    // Stops both before freeing either: the present thread may still wait on the workload queue.
    void endQueues() {
        if (workloadQueue) workloadQueue->stop();
        if (presentQueue) presentQueue->stop();
        workloadQueue.reset();
        presentQueue.reset();
        shared.reset();
    }

    // Hands over a workload whose one pair fills the 320 × 240 16-bit image with a colour.
    void submitWorkload(uint64_t workloadId, uint64_t presentId, uint32_t colour16) {
        Workload& w = workloadQueue->writeWorkload();
        w.begin(workloadId);
        w.addFramebufferPair(FramebufferAddress, 0, 2, 320, 0);
        FramebufferPair& pair = w.fbPairs[0];
        pair.drawRect = tessera_test::pixels(0, 0, 320, 240);
        pair.appendProjection(0, Projection::Rectangle);
        DrawCall call = tessera_test::drawCall(0, tessera_test::FillMode, tessera_test::pixels(0, 0, 320, 240),
                                               tessera_test::pixels(0, 0, 320, 240));
        call.fillColor = (colour16 << 16) | colour16;
        pair.addDrawCall(call);
        w.drawCallCount = 1;
        w.rate = gameRate;
        w.screenWidth = 320;
        w.screenHeight = 240;
        w.workloadId = workloadId;
        w.presentId = presentId;
        w.uploadDrawData(workloadWorker.get(), *uploaders[0]);
        workloadQueue->advanceToNextWorkload();
    }

    void publish(const VI& vi, uint64_t presentId, uint64_t workloadId, std::vector<uint8_t> ramCopy = {}) {
        PresentQueue::Present& record = presentQueue->writeRecord();
        record.vi = vi;
        record.presentId = presentId;
        record.workloadId = workloadId;
        record.ramCopy = std::move(ramCopy);
        presentQueue->advanceWrite();
    }

    uint32_t gameRate = 60;
    std::unique_ptr<ObservedSwapChain> observed;
    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<RenderWorker> workloadWorker, presentWorker;
    std::array<std::unique_ptr<BufferUploader>, 3> uploaders;
    std::unique_ptr<SharedResources> shared;
    std::unique_ptr<WorkloadQueue> workloadQueue;
    std::unique_ptr<PresentQueue> presentQueue;
};

// RDRAM words of a 320 × 240 16-bit image, two pixels a word: the top half one colour, the bottom
// half another.
std::vector<uint8_t> twoBands(uint32_t top16, uint32_t bottom16) {
    std::vector<uint8_t> bytes(320 * 240 * 2);
    for (uint32_t row = 0; row < 240; ++row) {
        const uint32_t c = row < 120 ? top16 : bottom16;
        const uint32_t word = (c << 16) | c;
        for (uint32_t x = 0; x < 320; x += 2) std::memcpy(&bytes[(row * 320 + x) * 2], &word, 4);
    }
    return bytes;
}

TEST_F(RendererThreadsTest, ShowsTheRenderedTargetTheRamCopyOrNothing) {
    startQueues();
    // The 4:3 picture fills the window's height: 160 pixels across with bars of 20 on each side.
    submitWorkload(1, 0, Green16);
    publish(picture320(), 1, 1);
    presentQueue->waitForPresentId(1);
    EXPECT_EQ(settledPixel(100, 60, 0x00FF00), 0x00FF00ul);
    EXPECT_EQ(settledPixel(30, 10, 0x00FF00), 0x00FF00ul);
    EXPECT_EQ(settledPixel(10, 60, 0x000000), 0x000000ul) << "left bar";
    EXPECT_EQ(settledPixel(190, 60, 0x000000), 0x000000ul) << "right bar";
    EXPECT_EQ(workloadQueue->completedId(), 1u);
    {
        std::lock_guard lock(shared->configMutex);
        EXPECT_TRUE(shared->userConfigApplied);
    }

    // The RAM view shows the bytes the game wrote although a target holds the framebuffer.
    presentQueue->ramView = true;
    publish(picture320(), 2, 1, twoBands(Red16, Blue16));
    presentQueue->waitForPresentId(2);
    EXPECT_EQ(settledPixel(100, 30, 0xFF0000), 0xFF0000ul);
    EXPECT_EQ(settledPixel(100, 90, 0x0000FF), 0x0000FFul) << "bottom band";
    EXPECT_EQ(settledPixel(10, 60, 0x000000), 0x000000ul);

    // A short copy shows what it holds; the rows it lacks stay black.
    std::vector<uint8_t> half = twoBands(Blue16, Blue16);
    half.resize(half.size() / 4);
    publish(picture320(), 3, 1, half);
    presentQueue->waitForPresentId(3);
    EXPECT_EQ(settledPixel(100, 10, 0x0000FF), 0x0000FFul);
    EXPECT_EQ(settledPixel(100, 90, 0x000000), 0x000000ul);

    // An invisible or zero-sized picture shows nothing, but its id is still reported.
    VI zeroWidth = picture320();
    zeroWidth.width = 0;
    for (const auto& [vi, id] : {std::pair{VI{}, 4}, std::pair{zeroWidth, 5}}) {
        publish(vi, id, 1);
        presentQueue->waitForPresentId(id);
        EXPECT_EQ(presentQueue->presentedId(), uint64_t(id));
        EXPECT_EQ(settledPixel(100, 60, 0x000000), 0x000000ul);
    }
}

// The screen update of each video interrupt through the present thread: a picture no render
// target holds is shown from the RDRAM bytes the game wrote, again whenever they change, and an
// interrupt that changes nothing shows nothing new.
TEST_F(RendererThreadsTest, ScreenUpdatesShowWhatTheGameWroteIntoRDRAM) {
    startQueues();
    std::vector<uint8_t> ram(0x200000);
    uint32_t interrupts = 0;
    State state(ram.data(), ram.size(), &interrupts, [] {});
    state.workloadQueue = workloadQueue.get();
    state.presentQueue = presentQueue.get();
    auto write = [&](uint32_t top16, uint32_t bottom16) {
        const std::vector<uint8_t> bytes = twoBands(top16, bottom16);
        std::memcpy(&ram[FramebufferAddress], bytes.data(), bytes.size());
    };
    write(Red16, Blue16);
    state.updateScreen(picture320(), false);
    presentQueue->waitForPresentId(1);
    EXPECT_EQ(settledPixel(100, 30, 0xFF0000), 0xFF0000ul);
    EXPECT_EQ(settledPixel(100, 90, 0x0000FF), 0x0000FFul) << "bottom band";

    state.updateScreen(picture320(), false);
    EXPECT_EQ(state.presentCounter, 1u);
    write(Green16, Green16);
    state.updateScreen(picture320(), false);
    ASSERT_EQ(state.presentCounter, 2u);
    presentQueue->waitForPresentId(2);
    EXPECT_EQ(settledPixel(100, 90, 0x00FF00), 0x00FF00ul);
}

// At twice the game's rate a shown framebuffer gets an in-between frame, drawn into an
// interpolation target and shown after the game frame's own. A slow game rate leaves each frame
// far more time than the software driver needs, so none is skipped for lateness.
TEST_F(RendererThreadsTest, AboveTheGameRateTheInBetweenFrameIsShown) {
    gameRate = 2;
    startQueues();
    {
        std::lock_guard lock(shared->configMutex);
        shared->userConfig.refreshRate = UserConfiguration::RefreshRate::Manual;
        shared->userConfig.refreshRateTarget = 4;
    }
    const uint32_t colours[] = {Green16, Red16, Blue16};
    const unsigned long shownColours[] = {0x00FF00, 0xFF0000, 0x0000FF};
    for (uint64_t id = 1; id <= 3; ++id) {
        submitWorkload(id, id - 1, colours[id - 1]);
        publish(picture320(), id, id);
        presentQueue->waitForPresentId(id);
        EXPECT_EQ(settledPixel(100, 60, shownColours[id - 1]), shownColours[id - 1]) << "frame " << id;
    }
    std::lock_guard lock(shared->presentMutex);
    const PresentProgress& progress = shared->presentRecords[shared->presentIndex];
    // The first game frame had no shown framebuffer yet; the later ones make two frames each.
    EXPECT_EQ(progress.total, 2u);
    EXPECT_EQ(progress.rendered, 1u);
    EXPECT_EQ(shared->interpolationTargets.size(), 1u);
}

TEST_F(RendererThreadsTest, AnEmptySwapChainSkipsEveryRecordWhileIdsAdvance) {
    observed->empty = true;
    startQueues();
    for (uint64_t id = 1; id <= 6; ++id) {
        submitWorkload(id, id - 1, Green16);
        publish(picture320(), id, id);
        presentQueue->waitForPresentId(id);
        EXPECT_EQ(presentQueue->presentedId(), id);
    }
    EXPECT_EQ(observed->presents.load(), 0);
    std::lock_guard lock(shared->presentMutex);
    const PresentProgress& progress = shared->presentRecords[shared->presentIndex];
    EXPECT_EQ(progress.presented, progress.total);
}

TEST_F(RendererThreadsTest, OfTwoWaitingRecordsOnlyTheNewerIsDrawn) {
    startQueues(false);
    submitWorkload(1, 0, Green16);
    // Both wait in the ring before the thread starts: the first is reported as presented unseen.
    publish(picture320(), 1, 1);
    VI invisible;
    publish(invisible, 2, 1);
    startPresentQueue();
    presentQueue->waitForPresentId(2);
    EXPECT_EQ(presentQueue->presentedId(), 2u);
    EXPECT_EQ(settledPixel(100, 60, 0x000000), 0x000000ul);
    // The id is reported as soon as the image is drawn, before it goes to the swap chain: give the
    // one present a bounded moment to happen, then make sure no second one follows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (observed->presents.load() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(observed->presents.load(), 1);
}

// Records wait on a workload that never completes and workloads on a present id that never comes,
// so both rings are full when the producer ends the queues from its own thread.
TEST_F(RendererThreadsTest, EndingWithWorkInFlightLeavesNoThreadBehind) {
    // Every end keeps one swap-chain image acquired for good (the application destroys the swap
    // chain next); fifty ends on one swap chain would run out of images.
    observed->empty = true;
    auto run = std::async(std::launch::async, [&] {
        size_t threadsAfterFirst = 0;
        for (int round = 0; round < 50; ++round) {
            startQueues();
            submitWorkload(1, 100, Green16);
            submitWorkload(2, 100, Green16);
            for (uint64_t id = 1; id <= 3; ++id) publish(picture320(), id, 1000);
            endQueues();
            EXPECT_FALSE(anyRendererThread()) << "round " << round;
            if (round == 0) threadsAfterFirst = support::thread_names().size();
        }
        return std::pair{threadsAfterFirst, support::thread_count_settled(threadsAfterFirst)};
    });
    if (run.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
        // A hung end cannot be joined: leave at once rather than block the test program forever.
        std::fprintf(stderr, "the queues did not end within three minutes\n");
        std::abort();
    }
    const auto [first, last] = run.get();
    EXPECT_EQ(first, last);
}

// The developer inspector is drawn over the game's picture in every presented frame, and is gone
// from the next one once it is closed.
TEST_F(RendererThreadsTest, TheInspectorIsDrawnOverThePicture) {
    startQueues();
    {
        std::lock_guard lock(presentQueue->inspectorMutex);
        presentQueue->inspector = std::make_unique<InspectorUI>();
        presentQueue->inspector->setup(renderInterface.get(), swapChain.get(), InspectorUI::GraphicsAPI::Vulkan, window);
        presentQueue->inspector->newFrame();
        ImGui::SetNextWindowPos(ImVec2(80, 40));
        ImGui::SetNextWindowSize(ImVec2(60, 40));
        ImGui::Begin("Over the game", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
        presentQueue->inspector->endFrame();
    }
    // What the window shows under the inspector's window once the picture beside it is green.
    auto underTheWindow = [this](uint64_t presentId) {
        submitWorkload(presentId, 0, Green16);
        publish(picture320(), presentId, presentId);
        presentQueue->waitForPresentId(presentId);
        EXPECT_EQ(settledPixel(30, 10, 0x00FF00), 0x00FF00ul) << "the picture beside the window";
        return strata_test::windowPixel(window, 100, 60);
    };
    EXPECT_NE(underTheWindow(1), 0x00FF00ul);
    {
        std::lock_guard lock(presentQueue->inspectorMutex);
        presentQueue->inspector.reset();
    }
    underTheWindow(2);
    EXPECT_EQ(settledPixel(100, 60, 0x00FF00), 0x00FF00ul);
}

} // namespace
