// The overlay tracker's slot bookkeeping against the runtime's real function lookup.
#include "hooks/overlay_tracker.hpp"

#include <gtest/gtest.h>

#include "hooks/child_run.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/sections.hpp"
#include "support/emulated_memory.hpp"

namespace {

// Feeds cartridge reads to the overlay tracker and checks, through the runtime's function lookup,
// which functions can be found afterwards. Two made-up overlays share one link address and are
// loaded at other addresses, so they compete for the same slot. A read that starts an overlay
// registers its functions, and a read that overlaps a tracked overlay removes that overlay whole,
// unless it reloads a part at its own place. Most tests drive the fixture's own tracker; one goes
// through the game hook, and another runs in a child process to check the debug output.
void x_first(uint8_t*, recomp_context*) {}
void x_second(uint8_t*, recomp_context*) {}
void y_only(uint8_t*, recomp_context*) {}

constexpr uint32_t x_rom = 0x100000, y_rom = 0x200000, data_rom = 0x300000;
constexpr uint32_t slot = 0x80500000;

// x_second starts at 0x800, exactly where the shorter overlay y ends, so it reveals whether
// anything of x outlives a load of y.
const recomp::FunctionEntry x_functions[] = {{x_first, 0x000, 0x100}, {x_second, 0x800, 0x100}};
const recomp::FunctionEntry y_functions[] = {{y_only, 0x000, 0x100}};
const recomp::CodeSection sections[] = {
    {x_rom, 0x80400000, 0x1000, x_functions, 2, nullptr, 0, 0},
    {y_rom, 0x80400000, 0x800, y_functions, 1, nullptr, 0, 1},
};
const vlm::OverlayListEntry overlays[] = {
    {x_rom, 0x80400000, 0x1000, "ovl_100000"},
    {y_rom, 0x80400000, 0x800, "ovl_200000"},
};

// Gives nullptr when no loaded function starts at the address, which the tests read as unloaded.
recomp_func_t* at(uint32_t vram) { return recomp::find_function(static_cast<int32_t>(vram)); }

class OverlayTracking : public support::EmulatedMemoryTest {
protected:
    // release is a copy of the table entry, so the test's overlay list and gating overlay do not
    // reach the shared table.
    OverlayTracking() : release(vlm::releases[0]) {
        release.overlay_list = overlays;
        release.gating_overlay_rom = y_rom;
        recomp::register_overlays({{sections, 2, 2}, {nullptr, 0}});
        recomp::init_overlays();
    }

    std::vector<uint32_t> tracked_roms() const {
        std::vector<uint32_t> roms;
        for (const auto& t : tracker.tracked()) {
            roms.push_back(t.overlay->rom);
        }
        return roms;
    }

    vlm::VersionRecord release;
    vlm::OverlayTracker tracker;
};

TEST_F(OverlayTracking, OverlayLoadedIntoAnOccupiedSlotReplacesTheOccupant) {
    tracker.on_read(release, slot, x_rom, 0x1000);
    EXPECT_EQ(at(slot), x_first);
    EXPECT_EQ(at(slot + 0x800), x_second);

    tracker.on_read(release, slot, y_rom, 0x800);
    EXPECT_EQ(at(slot), y_only);
    // y covers only the first 0x800 bytes, so x_second was not overwritten, but x is unloaded as a
    // whole and its untouched half goes with it.
    EXPECT_EQ(at(slot + 0x800), nullptr);
    EXPECT_EQ(tracked_roms(), std::vector<uint32_t>{y_rom});
    EXPECT_TRUE(tracker.gating_loaded());
}

TEST_F(OverlayTracking, ReloadOfAPartAtItsOwnPlaceKeepsTheOverlay) {
    tracker.on_read(release, slot, x_rom, 0x1000);
    // Memory and cartridge offsets are both 0x400, so these bytes land where they already belong
    // and x stays loaded.
    tracker.on_read(release, slot + 0x400, x_rom + 0x400, 0x200);
    EXPECT_EQ(at(slot + 0x800), x_second);
    EXPECT_EQ(tracked_roms(), std::vector<uint32_t>{x_rom});

    // The same bytes one word off are not its own place.
    tracker.on_read(release, slot + 0x404, x_rom + 0x400, 0x200);
    // The transfer began 0x404 bytes in, well past x_first, yet x_first is gone too because x is
    // dropped whole.
    EXPECT_EQ(at(slot), nullptr);
    EXPECT_TRUE(tracker.tracked().empty());
}

TEST_F(OverlayTracking, DataLoadedOverASlotUnloadsItsOverlay) {
    tracker.on_read(release, slot, x_rom, 0x1000);
    // Ending exactly where the slot begins, and starting exactly where it ends, touch nothing.
    tracker.on_read(release, slot - 0x10, data_rom, 0x10);
    tracker.on_read(release, slot + 0x1000, data_rom, 0x10);
    EXPECT_EQ(at(slot), x_first);

    // Sixteen bytes inside the slot are enough to unload x, including x_first, which they do not
    // touch.
    tracker.on_read(release, slot + 0x800, data_rom, 0x10);
    EXPECT_EQ(at(slot), nullptr);
    EXPECT_EQ(at(slot + 0x800), nullptr);
    EXPECT_TRUE(tracker.tracked().empty());
}

TEST_F(OverlayTracking, GatingFlagFollowsTheGatingOverlay) {
    // y occupies 0x2000 to 0x2800 from the slot and x only 0 to 0x1000, so both stay tracked and
    // loading x must not clear the flag.
    tracker.on_read(release, slot + 0x2000, y_rom, 0x800);
    tracker.on_read(release, slot, x_rom, 0x1000);
    EXPECT_TRUE(tracker.gating_loaded());
    tracker.on_read(release, slot + 0x2400, data_rom, 0x4);
    EXPECT_FALSE(tracker.gating_loaded());
    EXPECT_EQ(tracked_roms(), std::vector<uint32_t>{x_rom});
}

// A new run's function lookup holds nothing past the boot code: a slot the last run tracked is
// free again, and a load into it replaces nothing.
TEST_F(OverlayTracking, ResetForgetsWhatTheLastRunLoaded) {
    tracker.on_read(release, slot, y_rom, 0x800);
    ASSERT_TRUE(tracker.gating_loaded());
    tracker.reset();
    EXPECT_TRUE(tracker.tracked().empty());
    EXPECT_FALSE(tracker.gating_loaded());
    // The runtime's lookup is started afresh as well, since the tracker and the lookup each keep a
    // record of what is loaded.
    recomp::init_overlays();
    tracker.on_read(release, slot, x_rom, 0x1000);
    EXPECT_EQ(at(slot), x_first);
    EXPECT_EQ(tracked_roms(), std::vector<uint32_t>{x_rom});
}

TEST_F(OverlayTracking, HookReadsTheDmaArgumentsAndIgnoresWrites) {
    vlm::set_current_version(&release);
    ctx.r6 = recomp::sext64(slot);
    ctx.r7 = x_rom;
    // The transfer size is the fifth argument, which the MIPS calling convention passes on the
    // stack at offset 0x10 and not in a register.
    recomp::store_u32(rdram, support::test_stack_top + 0x10, 0x1000);

    ctx.r5 = 1; // towards the cartridge
    vlm::track_overlay_load(rdram, &ctx);
    EXPECT_EQ(at(slot), nullptr);

    ctx.r5 = 0;
    vlm::track_overlay_load(rdram, &ctx);
    EXPECT_EQ(at(slot + 0x800), x_second);
    vlm::unload_overwritten_overlays(slot, 4, data_rom);
    EXPECT_EQ(at(slot), nullptr);
    // The current release points into this fixture, so it has to be cleared before the fixture is
    // destroyed.
    vlm::set_current_version(nullptr);
}

TEST_F(OverlayTracking, DebugChildOnlyReportsLoadsAndUnloads) {
    if (!hook_tests::in_child()) {
        GTEST_SKIP() << "runs as a child of OverlayTrackingDebug";
    }
    // Loading y over x yields all three kinds of message the parent expects: a load, an unload
    // with its cause, and the load that follows.
    tracker.on_read(release, slot, x_rom, 0x1000);
    tracker.on_read(release, slot, y_rom, 0x800);
}

TEST(OverlayTrackingDebug, NamesEachLoadAndTheTransferThatUnloads) {
    std::string output;
    ASSERT_EQ(hook_tests::run_child("OverlayTracking.DebugChildOnly*", "VLM_DEBUG=1", output), 0) << output;
    const std::string expected = "[ovl] load ovl_100000 @ 80500000\n"
                                 "[ovl] unload ovl_100000 @ 80500000 (overwritten by rom 200000)\n"
                                 "[ovl] load ovl_200000 @ 80500000\n";
    // The three lines are searched as one piece, so they must be adjacent and in order, with the
    // unload of x reported before the load of y.
    EXPECT_NE(output.find(expected), std::string::npos) << output;
}

} // namespace
