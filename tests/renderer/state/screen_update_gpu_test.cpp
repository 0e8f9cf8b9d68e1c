// Screen updates of a framebuffer the renderer tracks, on the software driver: bytes the CPU wrote
// into the shown framebuffer are uploaded into the present queue's change textures and handed to
// the present thread with the record.
#include "tessera/app/present_queue.hpp"
#include "tessera/state/state.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "../gpu/program_fixture.hpp"

#include <xxhash.h>

#include <cstring>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

constexpr uint32_t Address = 0x100000, Width = 320, Height = 240;

class ScreenUpdateGpuTest : public tessera_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        worker =
            std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", strata::RenderCommandListType::DIRECT);
        ram.assign(0x200000, 0);
        state = std::make_unique<State>(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        StateSetup record;
        record.framebufferWorker = worker.get();
        record.shaderLibrary = library.get();
        state->setup(record);
        state->workloadQueue = &workloads;
        state->presentQueue = &presents;
        // The state holds raw pointers to the worker and the library, so it goes first. The
        // changes pool belongs to a fixture member that lives until the fixture is destroyed, so
        // its entries are dropped by hand while the worker still exists.
        releaseObjects = [this] {
            state.reset();
            presents.changesPool().entries.clear();
            worker.reset();
            library.reset();
        };
        vi.status = 2;
        vi.width = Width;
        // One 16-bit line is 320 * 2 = 640 bytes, so the origin lies 640 past the tracked address
        // and the state has to step back a line to find the framebuffer.
        vi.origin = Address + Width * 2;
        // The horizontal span is 0x2EC - 0x6C = 640 pixels; the x scale 0x200 is one half in units
        // of 1/1024, which gives the 320 pixels of Width.
        vi.hStart = 0x6C << 16 | 0x2EC;
        vi.vStart = 0x25 << 16 | 0x1FF;
        vi.xScale = 0x200;
        vi.yScale = 0x400;
    }

    // A framebuffer a pair drew: its bytes as the renderer last knew them are RDRAM's now.
    Framebuffer& track(uint32_t width, uint8_t siz) {
        Framebuffer& framebuffer = state->framebufferManager.get(Address, siz, width, Height);
        framebuffer.ramSize = rowBytes(width, siz) * Height;
        // The hash must be taken after the size is set and from the current bytes; a later write
        // then shows up as a mismatch.
        framebuffer.ramHash = XXH3_64bits(&ram[Address], framebuffer.ramSize);
        return framebuffer;
    }
    // True when the call published a record, judged by the present counter moving.
    bool update() {
        const uint64_t before = state->presentCounter;
        state->updateScreen(vi, false);
        return state->presentCounter != before;
    }
    const PresentQueue::Present& published() { return presents.ring[size_t(presents.latestIndex())]; }

    std::unique_ptr<RenderWorker> worker;
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    WorkloadQueue workloads;
    PresentQueue presents;
    std::unique_ptr<State> state;
    VI vi;
};

TEST_F(ScreenUpdateGpuTest, CPUWritesIntoTheShownFramebufferAreUploaded) {
    Framebuffer& framebuffer = track(Width, 2);
    ASSERT_TRUE(update());
    EXPECT_TRUE(published().framebufferChanges.empty()); // nothing written yet
    // Starts in row 6, since 4000 / 640 = 6.25. None of the 64 values wraps to 0, so all of these
    // bytes differ from the zero fill.
    for (uint32_t i = 0; i < 64; i++)
        ram[Address + 4000 + i] = uint8_t(i * 7 + 1);
    ASSERT_TRUE(update());
    const std::vector<FramebufferOperation>& changes = published().framebufferChanges;
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_EQ(changes[0].type, FramebufferOperation::Type::WriteChanges);
    EXPECT_EQ(changes[0].writeChanges.address, Address);
    const FramebufferChange* change = presents.changesPool().find(changes[0].writeChanges.texture);
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->inUse);
    // The upload also moves the known hash on to the new bytes. With a stale hash, the last update
    // of this test would find the same write again.
    EXPECT_EQ(framebuffer.ramHash, XXH3_64bits(&ram[Address], framebuffer.ramSize));
    // The raw copy goes along for the present thread's RAM view.
    EXPECT_EQ(published().ramCopy.size(), size_t(Width) * Height * 2);
    EXPECT_FALSE(update());
}

TEST_F(ScreenUpdateGpuTest, FramebuffersNotMatchingThePictureAreNotUploaded) {
    struct Case {
        const char* name;
        uint32_t width;
        uint8_t siz;
    };
    const Case cases[] = {{"narrower than the picture", Width / 2, 2}, {"another pixel size", Width, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's framebuffer, which sits at the same address.
        state->framebufferManager.framebuffers.clear();
        const Framebuffer& framebuffer = track(c.width, c.siz);
        // Copied by value, because the framebuffer is a reference and would show a changed hash on
        // both sides of the comparison.
        const uint64_t known = framebuffer.ramHash;
        // XOR with a nonzero value changes the byte in both cases: 0 becomes 0x5A, then 0x5A
        // becomes 0. The second case depends on it, as the VI is no longer new by then.
        ram[Address + 8] ^= 0x5A;
        // Shown from the raw copy, which changed.
        ASSERT_TRUE(update());
        EXPECT_TRUE(published().framebufferChanges.empty());
        EXPECT_EQ(framebuffer.ramHash, known);
    }
}

} // namespace
