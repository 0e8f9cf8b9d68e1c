// Screen updates on the display-list thread against both queues without their threads: what each
// video interrupt publishes, what it feeds the VI history, and the debugger pause's repeats.
#include "tessera/app/game_editor.hpp"
#include "tessera/app/present_queue.hpp"
#include "tessera/state/state.hpp"
#include "tessera/workload/workload_queue.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

constexpr uint32_t Framebuffer16 = 0x100000, RamSize = 0x200000;
constexpr uint32_t Blank = 0, Reserved = 1, Color16 = 2, Color32 = 3;

// A 320 x 240 picture of the given type whose framebuffer starts at `address`.
VI picture(uint32_t type, uint32_t address = Framebuffer16) {
    VI vi;
    vi.status = type;
    vi.width = 320;
    // The origin register points one line past the framebuffer's start.
    vi.origin = address + (type == Color32 ? 1280 : 640);
    vi.hStart = 0x6C << 16 | 0x2EC;
    vi.vStart = 0x25 << 16 | 0x1FF;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

class ScreenUpdateTest : public ::testing::Test {
protected:
    ScreenUpdateTest() : ram(RamSize), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        StateSetup record;
        record.enhancementConfig = &enhancement;
        state.setup(record);
        state.workloadQueue = &workloads;
        state.presentQueue = &presents;
    }

    // Whether the call published a present record.
    bool update(const VI& vi, bool early = false) {
        const uint64_t before = state.presentCounter;
        state.updateScreen(vi, early);
        return state.presentCounter != before;
    }
    const PresentQueue::Present& published() {
        return state.presentQueue->ring[size_t(state.presentQueue->latestIndex())];
    }
    uint32_t lastUpdateCount() const { return state.viHistory.updateCounts[state.viHistory.countIndex]; }
    void scribble(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    EnhancementConfiguration enhancement;
    WorkloadQueue workloads;
    PresentQueue presents;
    State state;
};

TEST_F(ScreenUpdateTest, UnchangedPictureCountsUpdatesWithoutPublishing) {
    const VI vi = picture(Color16);
    ASSERT_TRUE(update(vi));
    EXPECT_EQ(published().presentId, 1u);
    EXPECT_FALSE(published().repeat.load());
    EXPECT_EQ(published().vi, vi);
    EXPECT_EQ(lastUpdateCount(), 1u); // the first picture: no updates before it, + 1
    EXPECT_EQ(state.viHistory.current().vi, vi);
    EXPECT_EQ(state.viHistory.current().screenWidth, 320u);
    for (uint32_t i = 1; i <= 3; i++) {
        EXPECT_FALSE(update(vi));
        EXPECT_EQ(state.viUpdateCount, i);
    }
    EXPECT_EQ(state.screenUpdateTimes.running(), false);
}

TEST_F(ScreenUpdateTest, UntrackedFramebufferWrittenByTheCPUPresentsItsRawCopy) {
    const VI vi = picture(Color16);
    ASSERT_TRUE(update(vi));
    EXPECT_FALSE(update(vi));
    EXPECT_FALSE(update(vi));
    scribble(Framebuffer16 + 320 * 2 * 100, 0x12345678);
    ASSERT_TRUE(update(vi));
    // Three updates on screen, counted without the + 1 of a VI change.
    EXPECT_EQ(lastUpdateCount(), 3u);
    EXPECT_EQ(state.viUpdateCount, 0u);
    const std::vector<uint8_t>& copy = published().ramCopy;
    ASSERT_EQ(copy.size(), 320u * 240 * 2);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), ram.begin() + Framebuffer16));
    EXPECT_TRUE(published().framebufferChanges.empty());
}

TEST_F(ScreenUpdateTest, RawCopiesFollowThePixelType) {
    struct Case {
        const char* name;
        uint32_t type;
        size_t copyBytes;
        bool presentsOnWrite; // RDRAM written under an unchanged VI
    };
    const Case cases[] = {
        {"16-bit", Color16, 320 * 240 * 2, true},
        {"32-bit", Color32, 320 * 240 * 4, true},
        {"the reserved type, neither 16- nor 32-bit: no copy", Reserved, 0, false},
        {"blank: no copy", Blank, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A queue of its own per case: without its thread the ring takes three records.
        PresentQueue queue;
        state.presentQueue = &queue;
        const VI vi = picture(c.type);
        ASSERT_TRUE(update(vi)); // a new VI always presents
        EXPECT_EQ(published().ramCopy.size(), c.copyBytes);
        scribble(Framebuffer16 + 8, uint32_t(c.type) + 0x1000);
        EXPECT_EQ(update(vi), c.presentsOnWrite);
        EXPECT_FALSE(update(vi));
    }
}

// A picture placed by game data near or past the end of RDRAM must not read beyond it.
TEST_F(ScreenUpdateTest, PicturesReachingPastRDRAMAreCopiedAsFarAsTheyLie) {
    struct Case {
        const char* name;
        uint32_t address;
        size_t copyBytes;
    };
    const Case cases[] = {
        {"the last 1000 bytes", RamSize - 1000, 1000},
        {"wholly past the end", RamSize + 0x10000, 0},
    };
    ram.back() = 0xA5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(update(picture(Color16, c.address)));
        EXPECT_EQ(published().ramCopy.size(), c.copyBytes);
        if (c.copyBytes != 0) {
            EXPECT_EQ(published().ramCopy.back(), 0xA5);
        }
    }
}

TEST_F(ScreenUpdateTest, BlankPicturesPresentOnlyWhenTheRegistersChange) {
    VI vi = picture(Blank);
    ASSERT_TRUE(update(vi));
    scribble(Framebuffer16, 0xFFFF);
    EXPECT_FALSE(update(vi));
    // Nothing shown: the history is not fed and no update is counted.
    EXPECT_EQ(state.viHistory.entryIndex, 0);
    EXPECT_EQ(state.viUpdateCount, 0u);
    vi.intr = 2;
    EXPECT_TRUE(update(vi));
    EXPECT_EQ(state.viHistory.entryIndex, 0);
}

TEST_F(ScreenUpdateTest, PresentEarlyPresentsOnlyFromFullSynchronisation) {
    enhancement.presentationMode = EnhancementConfiguration::PresentationMode::PresentEarly;
    const VI vi = picture(Color16);
    EXPECT_FALSE(update(vi));
    EXPECT_EQ(state.viHistory.current().vi, vi);
    EXPECT_EQ(lastUpdateCount(), 1u);
    EXPECT_FALSE(update(vi));
    EXPECT_EQ(state.viUpdateCount, 1u);
    // The early call presents an unchanged VI and leaves the history and the count alone.
    EXPECT_TRUE(update(vi, true));
    EXPECT_EQ(published().vi, vi);
    EXPECT_EQ(state.viUpdateCount, 1u);
    EXPECT_EQ(state.viHistory.countIndex, 1);
    // With the RAM view on, interrupts present as in the other modes.
    presents.ramView = true;
    scribble(Framebuffer16, 0x5555);
    EXPECT_TRUE(update(vi));
}

TEST_F(ScreenUpdateTest, PausedUpdatesRepeatTheLastWorkloadWithRisingIds) {
    const VI vi = picture(Color16);
    ASSERT_TRUE(update(vi));
    state.workloadCounter = 5;
    // The debugger paused on the framebuffer at 0x123400, pairs up to the second drawn.
    DebuggerInspector& debugger = *state.debuggerInspector;
    debugger.paused = true;
    debugger.viewFramebufferIndex = 1;
    debugger.viewFramebufferAddress = 0x123400;
    debugger.interpolationWeight = 0.25f;
    const int32_t latest = presents.latestIndex();
    const Workload& last = workloads.workloads[workloads.lastWorkloadIndex()];
    for (uint64_t i = 1; i <= 3; i++) {
        SCOPED_TRACE(i);
        state.updateScreen(vi, false);
        EXPECT_EQ(last.workloadId, 5 + i);
        EXPECT_EQ(last.presentId, i);
        EXPECT_EQ(last.presentOnly.load(), 1);
        EXPECT_EQ(last.presentWeight, 0.25f);
        EXPECT_EQ(last.debugLimits[2], 0x123400);
        // The record shown last is shown again under a new id; nothing new is published.
        EXPECT_EQ(presents.latestIndex(), latest);
        const PresentQueue::Present& shown = presents.ring[size_t(latest)];
        EXPECT_EQ(shown.presentId, 1 + i);
        EXPECT_EQ(shown.workloadId, 5 + i);
        EXPECT_TRUE(shown.repeat.load());
        EXPECT_TRUE(shown.hasOverride);
        EXPECT_EQ(shown.overrideAddress, 0x123400u);
    }
    // The early call of full synchronisation still presents the new frame.
    EXPECT_TRUE(update(vi, true));
    EXPECT_FALSE(published().repeat.load());
}

// While the debugger holds the picture, every screen update draws the editor in developer mode:
// it is where the pause can end.
TEST_F(ScreenUpdateTest, PausedUpdatesDrawTheEditorInDeveloperMode) {
    const VI vi = picture(Color16);
    ASSERT_TRUE(update(vi));
    presents.inspector = std::make_unique<InspectorUI>();
    presents.inspector->setup(nullptr, nullptr, InspectorUI::GraphicsAPI::Automatic, nullptr);
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    std::atomic<bool> opened{true};
    GameEditorTargets targets;
    targets.inspectorMutex = &presents.inspectorMutex;
    targets.inspector = &presents.inspector;
    targets.inspectorOpened = &opened;
    GameEditor editor(targets);
    state.gameEditor = &editor;
    state.debuggerInspector->paused = true;
    for (const bool developer : {false, true}) {
        state.developerMode = developer;
        opened = true;
        state.updateScreen(vi, false);
        EXPECT_EQ(opened.load(), !developer);
    }
    presents.inspector.reset();
}

} // namespace
