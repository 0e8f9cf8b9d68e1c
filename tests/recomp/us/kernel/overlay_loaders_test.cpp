/*
 * Runs the cartridge's overlay loaders with the ROM copy and the zero fill replaced by recording
 * stubs, then compares the recordings with the expected ROM start, RAM address and size. A test
 * sets group bits in emulated memory, runs a loader, and checks the copies, the clears and the
 * bits left behind. Those bits persist between runs inside a test, so whether a second call copies
 * again can depend on what the first one left. The last fixture stubs the copy but lets the real
 * zero fill run.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "cart_test.hpp"
#include "librecomp/sections.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/walk_around_scene.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Loaders test and edit bits here: in the tests below 0x1 goes with overlays 1 and 2, 0x2 with
// overlay 17, 0x10 with 23 and 24, and 0x8000 with section 9. Loading one group can also drop
// another's bits, as when 23 and 24 turn 0x240 into 0x210. The expansion units keep their own bits
// in ram::expansion_group_word.
constexpr uint32_t group_word = us::game_state_addr + 0x24;

using transfer = std::tuple<uint32_t, uint32_t, uint32_t>; // ROM, RAM, size
using clear = std::pair<uint32_t, uint32_t>;               // address, bytes

class OverlayLoaders : public us_test::CartTest {
protected:
    OverlayLoaders() {
        // The busy byte is sampled inside the stub because a loader that raises it has put it back
        // to 0 by the time run returns.
        dma.does([this](uint8_t* r, recomp_context* c) {
            transfers.emplace_back(recomp::arg_u32(c, 0), recomp::arg_u32(c, 1), recomp::arg_u32(c, 2));
            busy_during.push_back(recomp::load_u8(r, ram::overlay_dma_busy.addr));
        });
        zero.does([this](uint8_t*, recomp_context* c) { clears.emplace_back(recomp::arg_u32(c, 0), recomp::arg_u32(c, 1)); });
    }
    // Empties the recordings alone. Group bits in emulated memory and the stubs' call counts carry
    // on, and the load-once checks rely on that.
    void forget() {
        transfers.clear();
        busy_during.clear();
        clears.clear();
    }
    // The vectors are declared before the stubs and so destroyed after them, which keeps them
    // alive as long as the lambdas that append to them.
    std::vector<transfer> transfers;
    std::vector<uint8_t> busy_during;
    std::vector<clear> clears;
    support::RoutineStub dma{fn::dma_rom_to_ram};
    support::RoutineStub zero{fn::bzero};
};

TEST_F(OverlayLoaders, PlainLoadersCopyTheirRangeUnderTheBusyByteAndClearTheirBss) {
    support::RoutineStub end_task(fn::end_current_task);
    struct Case {
        us::routine_id loader;
        transfer copy;
        clear bss;
    };
    // Where both addresses are written out, the clear begins exactly where the copy ends. Overlay
    // 50 copies 0x4E7A40 - 0x4E23D0 = 0x5670 bytes to 0x80271F40, which ends at 0x802775B0, the
    // start of its 48 cleared bytes. A size of 0 still expects a recorded call to bzero.
    const Case cases[] = {
        {fn::load_overlay_3, {0x29A360, 0x801ED9F0, 0x29F940 - 0x29A360}, {0x801F2FD0, 64}},
        {fn::load_overlay_50, {0x4E23D0, 0x80271F40, 0x4E7A40 - 0x4E23D0}, {0x802775B0, 48}},
        {fn::load_overlay_51, {0x4E7A40, 0x802775E0, 0x4F0210 - 0x4E7A40}, {0x8027FDB0, 96}},
        {fn::load_overlay_52, {0x4F0210, 0x80271F40, 0x4F41C0 - 0x4F0210}, {0x80275EF0, 528}},
        {fn::load_overlay_53, {0x4F41C0, 0x80276100, 0x4F9200 - 0x4F41C0}, {0x8027B140, 0}},
        {fn::load_overlay_54, {0x4F9200, 0x8027B140, 0x4FEC70 - 0x4F9200}, {ram::bounce_count.addr, 16}},
        {fn::load_overlay_25, {0x3AB0E0, 0x80281D40, 20112}, {0x80286BD0, 65584}},
        {fn::load_overlay_56, {0x503C40, 0x80205C40, 0x5048E0 - 0x503C40}, {ram::walk_camera_step.addr, 16}},
        {fn::load_overlay_21, {0x32A680, 0x801F2AF0, 0x32E590 - 0x32A680}, {0x801F6A00, 48}},
        {fn::load_overlay_62,
         {0x519050, us::expansion::fn::queue_mode_files_a.addr.vram, 0x536E60 - 0x519050},
         {us::expansion::ram::hub_record_data, 784}},
        {fn::load_overlay_63,
         {0x53AAB0, us::expansion::fn::start_script_runner.addr.vram, 0x57E610 - 0x53AAB0},
         {us::expansion::ram::script_runner_pointer.addr, 24352}},
        {fn::load_expansion_data_a, {0x536E60, 0x8042E120, 0x53AAB0 - 0x536E60}, {0x80431D70, 16}},
        {fn::load_expansion_data_b, {0x57E610, 0x804FBF00, 0x596E80 - 0x57E610}, {0x80514770, 16}},
        {fn::load_expansion_data_c, {0x596E80, 0x80514780, 31040}, {0x8051C0C0, 0}},
        {fn::load_expansion_data_d, {0x59E7C0, 0x8051C0C0, 0x5F0F40 - 0x59E7C0}, {0x8056E840, 0}},
        {fn::load_expansion_data_e, {0x5F0F40, 0x8056E840, 0x5F7410 - 0x5F0F40}, {0x80574D10, 48}},
        {fn::load_overlay_64_step,
         {0x5F7410, us::expansion::fn::go_to_current_stage.addr.vram, 0x604CD0 - 0x5F7410},
         {us::expansion::ram::shuffled_order, 352}},
        {fn::load_overlay_65_step,
         {0x604CD0, 0x80582760, 0x6069A0 - 0x604CD0},
         {us::expansion::ram::slot_used.addr, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.loader);
        forget();
        // Expansion units skip their copy once their bit is set, so the word is zeroed to give
        // each case a first load.
        put_u32(ram::expansion_group_word.addr, 0);
        run(c.loader);
        EXPECT_EQ(transfers, std::vector<transfer>{c.copy});
        EXPECT_EQ(busy_during, std::vector<uint8_t>{1});
        EXPECT_EQ(clears, std::vector<clear>{c.bss});
        EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    }
    EXPECT_EQ(end_task.call_count(), 2u) << "the two task steps end their task";
}

TEST_F(OverlayLoaders, PiecewiseCopiesRoundPiecesDownToEightBytes) {
    // The range is 0x7F10 = 32528 bytes. Divided by 16 that gives 2033, rounded down to 2032;
    // fifteen such pieces make 30480, and the last takes the remaining 2048 so that no tail is
    // lost.
    run(fn::dma_rom_in_pieces, 0x2A52D0, 0x2AD1E0, 0x801F34B0, 16);
    ASSERT_EQ(transfers.size(), 16u);
    for (size_t i = 0; i < 15; i++) {
        EXPECT_EQ(transfers[i], transfer(0x2A52D0 + 2032 * i, 0x801F34B0 + 2032 * i, 2032));
    }
    EXPECT_EQ(transfers[15], transfer(0x2A52D0 + 2032 * 15, 0x801F34B0 + 2032 * 15, 2048));
    EXPECT_EQ(busy_during, std::vector<uint8_t>(16, 1));
    EXPECT_FATAL(run(fn::dma_rom_in_pieces, 0x2A52D0, 0x2AD1E0, 0x801F34B0, 0), 1, "8005568C");
}

TEST_F(OverlayLoaders, GroupLoadersLoadOnce) {
    // Neither 0x10 nor 0x20 is set, so both loaders must copy. The first sets 0x10 and drops 0x40,
    // the second sets 0x20 and drops 0x200, and together they make 2 + 3 copies.
    put_u32(group_word, 0x40 | 0x200);
    run(fn::load_overlays_23_24);
    EXPECT_EQ(transfers, (std::vector<transfer>{{0x379BE0, 0x802A8D40, 0x389970 - 0x379BE0},
                                                {0x389970, 0x802B9EC0, 0x3AB0E0 - 0x389970}}));
    EXPECT_EQ(u32(group_word), 0x10u | 0x200);
    run(fn::load_overlays_49_50_51);
    EXPECT_EQ(u32(group_word), 0x10u | 0x20);
    EXPECT_EQ(transfers.size(), 5u);
    // The group word is left as it is, since its bits 0x10 and 0x20 are what turn the next two
    // calls into no-ops.
    forget();
    run(fn::load_overlays_23_24);
    run(fn::load_overlays_49_50_51);
    EXPECT_TRUE(transfers.empty());

    // Bit 0x20 alone does not stop this loader: with 0x200 set as well it still copies four
    // overlays, and 0x200 is the bit it drops.
    put_u32(group_word, 0x20 | 0x200);
    run(fn::load_overlays_49_52_53_54);
    EXPECT_EQ(u32(group_word), 0x20u);
    ASSERT_EQ(transfers.size(), 4u);
    EXPECT_EQ(std::get<0>(transfers[0]), 0x4A9360u);
    EXPECT_EQ(std::get<0>(transfers[3]), 0x4F9200u);
}

TEST_F(OverlayLoaders, MatchOverlaysThenTheModeModules) {
    put_u32(group_word, 0x2 | 0x4 | 0x8 | 0x2000);
    run(fn::load_match_overlays_1_2);
    EXPECT_EQ(u32(group_word), 0x1u | 0x2000) << "only the module loader settles a reload request";
    ASSERT_EQ(transfers.size(), 3u + 16u); // sections 1, 2 and 4, then section 6 in pieces
    EXPECT_EQ(transfers[0], transfer(0x25D3D0, 0x801B00B0, 0x289BA0 - 0x25D3D0));
    EXPECT_EQ(transfers[1], transfer(0x289BA0, 0x801DD1A0, 0x29A360 - 0x289BA0));
    EXPECT_EQ(transfers[2], transfer(0x29F940, 0x801ED9F0, 0x2A52D0 - 0x29F940));
    EXPECT_EQ(std::get<0>(transfers[3]), 0x2AD1E0u);

    // Loaded already: the pending reload runs once, and then nothing more.
    forget();
    run(fn::load_match_overlays_1_2);
    EXPECT_EQ(u32(group_word), 0x1u);
    EXPECT_EQ(transfers.size(), 1u + 16u);
    forget();
    run(fn::load_match_overlays_1_2);
    EXPECT_TRUE(transfers.empty());

    // Section 9 in the module slot: the modules are reloaded and the bit stays.
    put_u32(group_word, 0x1 | 0x8000);
    // Scene mode picks which section is copied in 16 pieces after the single copy, so transfers[1]
    // is the first piece and its ROM start identifies the section.
    put_u8(ram::match_scene_mode.addr, 1);
    run(fn::load_match_overlays_1_2);
    EXPECT_EQ(u32(group_word), 0x1u | 0x8000);
    ASSERT_EQ(transfers.size(), 1u + 16u);
    EXPECT_EQ(std::get<0>(transfers[1]), 0x2A52D0u) << "scene mode 1 takes section 5";
}

TEST_F(OverlayLoaders, ModeNineTakesSectionTenAndItsFileList) {
    // Stubbing the queue routine keeps the file list from being processed; the test needs just the
    // list address passed as the first argument.
    support::RoutineStub queue(fn::queue_file_list);
    put_u32(group_word, 0x2000);
    put_u8(ram::match_mode.addr, 9);
    run(fn::load_match_mode_modules);
    EXPECT_EQ(u32(group_word), 0u);
    EXPECT_EQ(transfers.at(0), transfer(0x2C6860, 0x801ED9F0, 0x2C8F20 - 0x2C6860));
    // Section 10 is 0x26C0 bytes, so its copy to 0x801ED9F0 ends at 0x801F00B0, where this clear
    // starts.
    EXPECT_EQ(clears.at(0), clear(0x801F00B0, 7712));
    EXPECT_EQ(queue.calls().at(0).arg(0), ram::mode10_file_list);
    EXPECT_EQ(std::get<0>(transfers.at(1)), 0x2AD1E0u);
}

TEST_F(OverlayLoaders, SectionNineWithElevenOrTwelve) {
    // Two sections of 16 pieces each give 32 copies, so index 16 is the first piece of section 11
    // or 12. The group word is not reset between passes, yet the second mode gets its full 32
    // copies: this loader does not skip on its own bit.
    for (uint8_t mode : {10, 0}) {
        forget();
        put_u8(ram::match_scene_mode.addr, mode);
        run(fn::load_overlays_9_with_11_or_12);
        ASSERT_EQ(transfers.size(), 32u);
        EXPECT_EQ(std::get<0>(transfers[16]), mode == 10 ? 0x2C8F20u : 0x2CAB40u);
        EXPECT_EQ(clears.back(), mode == 10 ? clear(0x801F7390, 16) : clear(0x801F6530, 16));
    }
    EXPECT_EQ(u32(group_word), 0x8000u);
}

TEST_F(OverlayLoaders, FrontEndKernelWithSectionEighteenAndItsDataVariant) {
    support::RoutineStub setup(fn::run_variant_patches_s18);
    struct Case {
        uint32_t flag_word;
        std::vector<transfer> data;
    };
    // The top two bits of the word choose the data: both clear takes the 6400-byte variant,
    // 0x40000000 alone the 11840-byte one, and with the top bit set there is no third copy.
    const Case cases[] = {
        {0x00123456, {{0x317040, 0x801EFCB0, 6400}}},
        {0x40000000, {{0x318940, 0x801EFCB0, 11840}}},
        {0x80000000, {}},
        {0xC0000000, {}},
    };
    for (const Case& c : cases) {
        forget();
        // Bit 0x2 would make the loader skip, so it starts clear while the other low bits start
        // set, which makes every dropped bit visible. The expected result is 0xB3CE.
        put_u32(group_word, 0xFFFF & ~0x2u);
        put_u32(us::game_state_addr + 0x10, c.flag_word);
        run(fn::load_overlay_17);
        EXPECT_EQ(u32(group_word), (0xFFFFu | 0x2) & ~(0x1u | 0x10 | 0x20 | 0x400 | 0x800 | 0x4000));
        ASSERT_EQ(transfers.size(), 2 + c.data.size());
        EXPECT_EQ(transfers[0], transfer(0x2E0D90, 0x801B00B0, 0x3166C0 - 0x2E0D90));
        EXPECT_EQ(transfers[1], transfer(0x3166C0, 0x801EFCB0, 0x317040 - 0x3166C0));
        if (!c.data.empty()) {
            // The variant goes to 0x801EFCB0, the address section 18 was just copied to, so the
            // order matters: it overwrites that section.
            EXPECT_EQ(transfers[2], c.data[0]);
            EXPECT_EQ(busy_during[2], 0) << "the data variant runs without the busy byte";
        }
        forget();
        run(fn::load_overlay_17);
        EXPECT_TRUE(transfers.empty());
    }
    // Eight loader runs but four setup calls: the skipped second run of each case does not repeat
    // the setup.
    EXPECT_EQ(setup.call_count(), 4u);
    put_u32(group_word, 0xF);
    run(fn::clear_front_end_group_bits);
    EXPECT_EQ(u32(group_word), 0x1u);
}

TEST_F(OverlayLoaders, ExpansionUnitsLoadOnceAndLargeSectionsOnLaterFrames) {
    put_u32(group_word, 0xFFFF);
    // A return of 0 means the unit was copied now, 1 that it was already there. In the second case
    // the group word must stay untouched as well, hence the refill with 0xFFFF.
    EXPECT_EQ(run(fn::load_overlay_62), 0u);
    EXPECT_EQ(u32(group_word), 0xFFFFu & ~(0x1u | 0x10 | 0x20 | 0x400 | 0x800));
    put_u32(group_word, 0xFFFF);
    EXPECT_EQ(run(fn::load_overlay_62), 1u);
    EXPECT_EQ(u32(group_word), 0xFFFFu);
    EXPECT_EQ(run(fn::load_overlay_63), 0u);
    EXPECT_EQ(run(fn::load_overlay_63), 1u);
    EXPECT_EQ(transfers.size(), 2u);
    EXPECT_EQ(u32(ram::expansion_group_word.addr), 0x5u);
    EXPECT_EQ(run(fn::load_expansion_data_c), 0u);
    EXPECT_EQ(run(fn::load_expansion_data_c), 0u);
    EXPECT_EQ(transfers.size(), 4u) << "data loads every time";
    EXPECT_EQ(u32(ram::expansion_group_word.addr), 0x7u);

    support::RoutineStub spawn(fn::spawn_delayed_task);
    // Queueing sets 0x8 and drops 0x10. That bit makes the second call return 1 without spawning,
    // so the count stays at two tasks, with delays 1 and 2.
    put_u32(ram::expansion_group_word.addr, 0x10);
    EXPECT_EQ(run(fn::queue_overlays_64_65), 0u);
    EXPECT_EQ(run(fn::queue_overlays_64_65), 1u);
    EXPECT_EQ(u32(ram::expansion_group_word.addr), 0x8u);
    ASSERT_EQ(spawn.call_count(), 2u);
    EXPECT_EQ(spawn.calls()[0].arg(0), fn::load_overlay_64_step.addr.vram);
    EXPECT_EQ(spawn.calls()[0].arg(1), 1u);
    EXPECT_EQ(spawn.calls()[1].arg(0), fn::load_overlay_65_step.addr.vram);
    EXPECT_EQ(spawn.calls()[1].arg(1), 2u);
}

class OverlayBss : public us_test::CartTest {};

TEST_F(OverlayBss, ClearedByTheConsoleLibrarysBzero) {
    // The copy has to be stubbed: a real one ends at 0x802775B0 and would overwrite the guard word
    // just below the cleared range.
    support::RoutineStub dma(fn::dma_rom_to_ram);
    // The fill covers the 48 bytes plus one word on each side, so a clear that starts early or
    // runs long shows up.
    fill_rdram(0x802775B0 - 4, 0xFF, 48 + 8);
    run(fn::load_overlay_50);
    EXPECT_EQ(u32(0x802775B0 - 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes(0x802775B0, 48), std::vector<uint8_t>(48, 0));
    EXPECT_EQ(u32(0x802775B0 + 48), 0xFFFFFFFFu);
}

} // namespace
