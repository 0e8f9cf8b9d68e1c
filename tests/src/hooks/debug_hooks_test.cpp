// The debugging aids, built from switch values and driven by a clock the test moves.
#include "hooks/debug_hooks.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"
#include "support/emulated_memory.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

// Exercises the sprite log, the memory dumper and the resolution switcher without running the
// game: each test builds one from explicit values, calls its per-draw or per-frame method, and
// checks the files or registers left behind. The dumper and the switcher take their time from
// test_clock, which returns g_now, so a test moves g_now first and then calls on_frame. The
// fixture sets the clock back to 100 and gives each test a temporary folder of its own.
double g_now = 0;
double test_clock() { return g_now; }

// A file that does not exist gives an empty list, because the first getline on the unopened stream
// already fails.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class DebugHooks : public support::EmulatedMemoryTest {
protected:
    // Starting at 100 instead of 0 exposes a delay counted from zero: a delay of 5 must still be
    // pending when the clock reads 100.
    DebugHooks() { g_now = 100.0; }
    support::TempDir dir;
};

TEST_F(DebugHooks, SpriteLogRecordsTheNextTwoHundredDrawsWhileTheTriggerExists) {
    const std::filesystem::path trigger = dir / "sprites";
    vlm::SpriteLog log(trigger.string());
    constexpr uint32_t sprite = 0x80150000, descriptor = 0x80160000;
    for (uint32_t i = 0; i < 16; i++) {
        recomp::store_u32(rdram, sprite + 4 * i, 0x1000 + i);
    }
    for (uint32_t i = 0; i < 8; i++) {
        recomp::store_u32(rdram, descriptor + 4 * i, 0xD0 + i);
    }

    log.on_draw(rdram, sprite); // no trigger yet
    support::write_file(trigger, {});
    // Word 12 of the sprite (0x30 / 4) holds the descriptor's address. It replaces the 0x100C
    // stored by the loop, which is why lines[0] shows 80160000 between 0000100B and 0000100D.
    recomp::store_u32(rdram, sprite + 0x30, descriptor);
    log.on_draw(rdram, sprite);
    recomp::store_u32(rdram, sprite + 0x30, 0x80800000); // past the game's 8 MiB: no descriptor
    // Together with the draw that had a descriptor, 201 draws follow the trigger; 199 of these 200
    // fill the log and the last one must add nothing.
    for (int i = 1; i < 201; i++) {
        log.on_draw(rdram, sprite);
    }

    const std::vector<std::string> lines = lines_of(dir / "sprites.txt");
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0],
              "80150000: 00001000 00001001 00001002 00001003 00001004 00001005 00001006 00001007 00001008 00001009 "
              "0000100A 0000100B 80160000 0000100D 0000100E 0000100F | desc: 000000D0 000000D1 000000D2 000000D3 "
              "000000D4 000000D5 000000D6 000000D7");
    EXPECT_EQ(lines[1].find(" | desc:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(trigger));

    // A new trigger starts a new run of 200.
    support::write_file(trigger, {});
    log.on_draw(rdram, sprite);
    // The second run appends: 200 earlier lines and one new one.
    EXPECT_EQ(lines_of(dir / "sprites.txt").size(), 201u);
}

TEST_F(DebugHooks, MemoryDumpsFollowTheirSchedule) {
    const std::string path = (dir / "ram").string();
    // A first dump after 5 seconds, three in all, 2 seconds apart: due at 105, 107 and 109 on the
    // test clock.
    vlm::MemoryDumper dumper(recomp::env::MemoryDumpSchedule{5.0f, path, 3, 2.0f}, test_clock);
    recomp::store_u32(rdram, 0x80000010, 0x11223344);
    const struct {
        double at;
        int files;
    } steps[] = {{0, 0}, {4.9, 0}, {5.0, 1}, {6.9, 1}, {7.0, 2}, {9.5, 3}, {30, 3}};
    for (const auto& step : steps) {
        g_now = 100.0 + step.at;
        dumper.on_frame(rdram);
        int files = 0;
        // Looks one number past the three scheduled dumps, so an extra file ending in .3 would be
        // counted too.
        for (int n = 0; n < 4; n++) {
            files += std::filesystem::exists(path + "." + std::to_string(n));
        }
        EXPECT_EQ(files, step.files) << "at " << step.at;
    }
    ASSERT_EQ(std::filesystem::file_size(path + ".0"), vlm::MemoryDumper::dump_size);
    const std::vector<uint8_t> dump = support::read_file(path + ".2");
    EXPECT_EQ(support::host_word(dump.data(), 0x10), 0x11223344u); // host word order
}

TEST_F(DebugHooks, SingleMemoryDumpKeepsThePathAsGivenAndReplacesAnOldFileWhole) {
    const std::string path = (dir / "once.bin").string();
    // A tool still reading the previous dump (here: a second link to it) keeps it unchanged: the
    // new dump is written beside it and moved over the name, never written into the old file.
    support::write_file(path, {'o', 'l', 'd'});
    std::filesystem::create_hard_link(path, dir / "held.bin");
    // Without a count and an interval there is a single dump, whose name gets no number; the delay
    // of 0 makes it due on the first frame.
    vlm::MemoryDumper dumper(recomp::env::MemoryDumpSchedule{0.0f, path, std::nullopt, std::nullopt}, test_clock);
    dumper.on_frame(rdram);
    dumper.on_frame(rdram);
    EXPECT_EQ(std::filesystem::file_size(path), vlm::MemoryDumper::dump_size);
    EXPECT_EQ(support::read_file(dir / "held.bin"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(path + ".0"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator{}), 2) << "no temporary left";
}

TEST_F(DebugHooks, ResolutionSwitchCallsTheHandlerOnceAndRestoresTheCaller) {
    vlm::set_current_version(&vlm::releases[0]);
    support::RoutineStub handler(recomp::fn_addr{us::kernel::fn::set_display_resolution.addr.vram},
                                 [](uint8_t*, recomp_context* c) {
                                     // The stub spoils the result, argument and stack registers,
                                     // so the comparison with the saved context fails unless the
                                     // switcher puts them back.
                                     c->r2 = 77;
                                     c->r4 = 0;
                                     c->r29 -= 0x40;
                                 });
    vlm::ResolutionSwitcher switcher(recomp::env::ResolutionSwitch{3.0f, 1}, test_clock);
    ctx.r4 = 0x1111;
    ctx.r16 = 0x2222;
    const recomp_context before = ctx;

    switcher.on_frame(rdram, &ctx);
    g_now += 2.9;
    switcher.on_frame(rdram, &ctx);
    EXPECT_EQ(handler.call_count(), 0u);
    g_now += 0.1;
    switcher.on_frame(rdram, &ctx);
    g_now += 10;
    switcher.on_frame(rdram, &ctx);

    ASSERT_EQ(handler.call_count(), 1u);
    // The stub clears r4, yet 1 is expected here: the recorded argument is the one the handler was
    // entered with, taken from the switch and not from the caller's 0x1111.
    EXPECT_EQ(handler.calls()[0].arg(0), 1u);
    for (int r = 0; r < 32; r++) {
        EXPECT_EQ(ctx.r[r], before.r[r]) << "r" << r;
        EXPECT_EQ(ctx.f[r].u64, before.f[r].u64) << "f" << r;
    }
    EXPECT_EQ(ctx.f_odd, before.f_odd);
    vlm::set_current_version(nullptr);
}

} // namespace
