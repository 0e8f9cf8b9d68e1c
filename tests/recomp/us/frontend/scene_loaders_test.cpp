// The front end's overlay and scene-group loaders on a synthetic ROM: what each copies and
// clears, the group bits, and the frames in which a group's overlays arrive.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "frontend_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Holds the loaded bits of the library overlays: 0x4 for load_overlay_19 and 0x8 for
// load_overlays_22_26.
constexpr uint32_t overlay_group_word = us::game_state_addr + 0x24;
// The top two bits select the variant, 0 to 3.
constexpr uint32_t data_variant_word = us::game_state_addr + 0x10;
// Guard value. It is not zero, so a clear that runs too far or stops too early changes or leaves a
// visible byte.
constexpr uint8_t untouched = 0xAA;

using transfer = std::tuple<uint32_t, uint32_t, uint32_t>; // ROM, RAM, size
using spawn = std::pair<uint32_t, int16_t>;                // step, frames

// Every ROM offset holds its own byte, so a copy from the wrong range shows.
uint8_t rom_byte(uint32_t offset) { return static_cast<uint8_t>(offset ^ (offset >> 8) ^ (offset >> 16)); }

// Replaces the ROM copy with a stub that logs the range, samples the busy flag and fills the
// target with rom_byte values. The tests can then check the order of copies as well as the bytes
// that arrive, without a ROM image.
class SceneLoaders : public us_test::FrontEndTest {
protected:
    SceneLoaders() {
        dma.does([this](uint8_t* r, recomp_context* c) {
            const uint32_t from = recomp::arg_u32(c, 0);
            const uint32_t to = recomp::arg_u32(c, 1);
            const uint32_t size = recomp::arg_u32(c, 2);
            transfers.emplace_back(from, to, size);
            // The flag has to be read in the middle of a copy, since the loaders lower it again
            // before they return.
            flag_during.push_back(recomp::load_u8(r, ram::overlay_dma_busy.addr));
            for (uint32_t i = 0; i < size; i++) {
                // The byte folds the offset together: 0x3B7DB0 gives 0xB0 ^ 0x7D ^ 0x3B = 0xF6,
                // while the next block's start, 0x3C9B50, gives 0xF7.
                recomp::store_u8(r, to + i, rom_byte(from + i));
            }
        });
    }
    // Both logs grow with each copy until a test clears them. They are declared before the stub
    // that writes to them, so they are destroyed after it.
    std::vector<transfer> transfers;
    std::vector<uint8_t> flag_during;
    support::RoutineStub dma{fn::dma_rom_to_ram};
};

TEST_F(SceneLoaders, EachStepCopiesItsRangeClearsItsAreaAndEndsItsTask) {
    struct Case {
        us::routine_id step;
        us::rom_section block;
    };
    // The fields are ROM start, ROM end, load address, start of the zero-filled area and its size.
    // For overlay 27 the size is 0x3C9B50 - 0x3B7DB0 = 0x11DA0, which added to 0x802A3860 gives
    // 0x802B5600, so the area begins right behind the copied bytes. The last entry has no such
    // area.
    const Case cases[] = {
        {fn::load_overlay_27, {0x3B7DB0, 0x3C9B50, 0x802A3860, 0x802B5600, 0x80}},
        {fn::load_overlay_28, {0x3C9B50, 0x3D3800, 0x802B5680, 0x802BF330, 0x50}},
        {fn::load_overlay_29, {0x3D3800, 0x3DFDF0, 0x802BF380, 0x802CB970, 0x430}},
        {fn::load_overlay_30, {0x3DFDF0, 0x3E61C0, 0x802CBDA0, 0x802D2170, 0xB0}},
        {fn::load_overlay_31, {0x3E61C0, 0x3EB550, 0x80281D40, 0x802870D0, 0x90}},
        {fn::load_overlay_32, {0x3EB550, 0x3F6670, 0x802A3860, 0x802AE980, 0xA0}},
        {fn::load_overlay_33, {0x3F6670, 0x3FFB30, 0x802AEA20, 0x802B7EE0, 0x50}},
        {fn::load_overlay_34, {0x3FFB30, 0x404940, 0x802B7F30, 0x802BCD40, 0x30}},
        {fn::load_overlay_35, {0x404940, 0x40F7D0, 0x802BCD70, 0x802C7C00, 0x100}},
        {fn::load_overlay_36, {0x40F7D0, 0x41E3E0, 0x802C7D00, 0x802D6910, 0x70}},
        {fn::load_overlay_37, {0x41E3E0, 0x42AAE0, 0x802BCD70, 0x802C9470, 0xB0}},
        {fn::load_overlay_38, {0x42AAE0, 0x4399A0, 0x802A3860, 0x802B2720, 0x550}},
        {fn::load_overlay_39, {0x4399A0, 0x448DB0, 0x802B2C70, 0x802C2080, 0x500}},
        {fn::load_overlay_40, {0x448DB0, 0x456470, 0x802C2580, 0x802CFC40, 0x2E0}},
        {fn::load_overlay_41, {0x456470, 0x463D20, 0x802A3860, 0x802B1110, 0x650}},
        {fn::load_overlay_42, {0x463D20, 0x46BA00, 0x802B1760, 0x802B9440, 0x160}},
        {fn::load_overlay_43, {0x46BA00, 0x4729F0, 0x802B95A0, 0x802C0590, 0x50}},
        {fn::load_overlay_44, {0x4729F0, 0x484420, 0x802A3860, 0x802B5290, 0x7D0}},
        {fn::load_overlay_45, {0x484420, 0x487950, 0x802B5A60, 0x802B8F90, 0x46B0}},
        {fn::load_group_t_data, {0x487950, 0x493A80, 0x802BD640, 0x802C9770, 0x110}},
        {fn::load_overlay_46, {0x493A80, 0x49C8D0, 0x802B5680, 0x802BE4D0, 0xBD60}},
        {fn::load_overlay_47, {0x49C8D0, 0x4A0150, 0x802BF380, 0x802C2C00, 0x10}},
        {fn::load_overlay_48, {0x4A0150, 0x4A51E0, 0x802D2220, 0x802D72B0, 0x90}},
        {fn::load_shared_slot_data, {0x4A51E0, 0x4A6D00, 0x80281D40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step);
        // Created inside the loop so that the call count starts at zero for each case.
        support::RoutineStub end_task(fn::end_current_task);
        transfers.clear();
        flag_during.clear();
        const us::rom_section& s = c.block;
        const uint32_t size = s.rom_end - s.rom_start;
        // Guards go on both sides of the load range to catch a copy that starts early or runs
        // long.
        fill_rdram(s.vram - 4, untouched, 4);
        fill_rdram(s.vram + size, untouched, 4);
        if (s.bss_bytes != 0) {
            // Covers the area and four bytes beyond it. Filling the area first means the zeros
            // found later must come from the loader.
            fill_rdram(s.bss, untouched, s.bss_bytes + 4);
        }
        run(c.step);
        EXPECT_EQ(transfers, (std::vector<transfer>{{s.rom_start, s.vram, size}}));
        EXPECT_EQ(flag_during, std::vector<uint8_t>{1});
        EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
        EXPECT_EQ(end_task.call_count(), 1u);
        EXPECT_EQ(u8(s.vram - 1), untouched);
        // Mismatches are counted, so a bad copy gives one failure with a total instead of
        // thousands of messages.
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < size; i++) {
            wrong += u8(s.vram + i) != rom_byte(s.rom_start + i);
        }
        EXPECT_EQ(wrong, 0u);
        for (uint32_t i = 0; i < s.bss_bytes; i++) {
            wrong += u8(s.bss + i) != 0;
        }
        EXPECT_EQ(wrong, 0u);
        // The upper guard sits behind the zero-filled area if there is one, otherwise directly
        // behind the copied bytes.
        EXPECT_EQ(u8(s.bss_bytes != 0 ? s.bss + s.bss_bytes : s.vram + size), untouched);
    }
}

// These loaders copy a base block, call a set-up routine, and then, for variants 0 and 1, copy a
// second block to the same address. The order matters because the second copy overwrites the base
// block.
TEST_F(SceneLoaders, VariantOverlaysRunTheirSetUpThenCopyTheVariantOverIt) {
    struct Case {
        us::routine_id loader;
        us::routine_id setup;
        transfer code;
        transfer variant[2];
        // Overlays 58 and 60 are queued as tasks and must end them. Overlay 59 is loaded inline by
        // other loaders, so ending the current task there would end the caller's.
        bool ends_task;
    };
    // The blocks follow one another in ROM: for overlay 58, 0x50B310 + 0x2A0 = 0x50B5B0, where
    // variant 0 starts, and adding 0x1300 gives 0x50C8B0 for variant 1.
    const Case cases[] = {
        {fn::load_overlay_58,
         fn::apply_release_patches,
         {0x50B310, 0x802DA340, 0x2A0},
         {{0x50B5B0, 0x802DA340, 0x1300}, {0x50C8B0, 0x802DA340, 0x14A0}},
         true},
        {fn::load_overlay_59,
         fn::run_variant_patches_s59,
         {0x50DD50, fn::apply_variant_patches_s59.addr.vram, 0xF10},
         {{0x50EC60, fn::apply_variant_patches_s59.addr.vram, 0x3FE0},
          {0x512C40, fn::apply_variant_patches_s59.addr.vram, 0x4500}},
         false},
        {fn::load_overlay_60,
         fn::s60_init,
         {0x517140, us::screens::s60::fn::s60_table_fill.addr.vram, 0x3B0},
         {{0x5174F0, us::screens::s60::fn::s60_table_fill.addr.vram, 0x7A0},
          {0x517C90, us::screens::s60::fn::s60_table_fill.addr.vram, 0x870}},
         true},
    };
    for (const Case& c : cases) {
        for (uint32_t variant = 0; variant < 4; variant++) {
            SCOPED_TRACE(testing::Message() << std::hex << c.loader << " variant " << variant);
            support::RoutineStub end_task(fn::end_current_task);
            support::RoutineStub zero(fn::bzero);
            size_t copies_before_setup = 0;
            // Records how many copies were done when the set-up ran. One means it came after the
            // base block and before the variant; two would mean the order was reversed.
            support::RoutineStub setup(c.setup, [&](uint8_t*, recomp_context*) { copies_before_setup = transfers.size(); });
            transfers.clear();
            flag_during.clear();
            // The low bits are filled to show that they do not affect the choice: variant 1 is
            // stored as 0x40001234.
            put_u32(data_variant_word, variant << 30 | 0x1234);
            run(c.loader);
            std::vector<transfer> expected{c.code};
            // Variants 2 and 3 have no second block, so the base block stays in place.
            if (variant < 2) {
                expected.push_back(c.variant[variant]);
            }
            EXPECT_EQ(transfers, expected);
            EXPECT_EQ(flag_during, std::vector<uint8_t>(expected.size(), 1));
            EXPECT_EQ(setup.call_count(), 1u);
            EXPECT_EQ(copies_before_setup, 1u);
            EXPECT_EQ(zero.call_count(), 0u) << "these overlays have no zero-filled area";
            EXPECT_EQ(end_task.call_count(), c.ends_task ? 1u : 0u);
        }
    }
}

TEST_F(SceneLoaders, LibraryOverlaysLoadOnceUnderTheirBits) {
    support::RoutineStub setup_59(fn::run_variant_patches_s59);
    // Variant 3 keeps overlay 59 down to its base copy, which leaves one entry for it in the lists
    // below.
    put_u32(data_variant_word, 3u << 30);
    // With 0x8 set beforehand, the second loader must do nothing while the first one loads and
    // adds 0x4, giving 0xC.
    put_u32(overlay_group_word, 0x8);
    run(fn::load_overlay_19);
    run(fn::load_overlays_22_26);
    EXPECT_EQ(transfers, (std::vector<transfer>{{0x31B780, 0x801F2AF0, 0x328900 - 0x31B780}}));
    EXPECT_EQ(setup_59.call_count(), 0u) << "not even section 59 while bit 0x8 is set";
    EXPECT_EQ(u32(overlay_group_word), 0xCu);

    transfers.clear();
    // The reverse case: load_overlay_19 is skipped, and the other loader makes its two copies,
    // loads overlay 59 and adds 0x8.
    put_u32(overlay_group_word, 0x4);
    run(fn::load_overlay_19);
    run(fn::load_overlays_22_26);
    EXPECT_EQ(transfers, (std::vector<transfer>{{0x32F090, 0x803AC000, 0x379BE0 - 0x32F090},
                                                {0x3AFF70, fn::set_nav_flag_a.addr.vram, 0x7E40},
                                                {0x50DD50, fn::apply_variant_patches_s59.addr.vram, 0xF10}}));
    EXPECT_EQ(setup_59.call_count(), 1u);
    EXPECT_EQ(u32(overlay_group_word), 0xCu);
    EXPECT_EQ(u8(ram::team_screen_entered.addr), 0);
    EXPECT_EQ(u8(ram::nav_flag_a.addr + 0x1F), 0);

    transfers.clear();
    // Four bytes more than the 0x80 that load_overlay_20 clears, so the end of the clear can be
    // checked.
    fill_rdram(ram::code_unit_bits.addr, untouched, 0x84);
    run(fn::load_overlay_20);
    run(fn::load_overlay_20);
    // This loader is not guarded by a loaded bit, so two calls make two copies.
    EXPECT_EQ(transfers, std::vector<transfer>(2, {0x328930, fn::data_code_records_equal.addr.vram, 0x1D50}));
    EXPECT_EQ(u8(ram::code_unit_bits.addr + 0x7F), 0);
    EXPECT_EQ(u8(ram::code_unit_bits.addr + 0x80), untouched);
}

// A group loader sets its group's bit, drops the other group's bit and queues one task per
// overlay. Groups exclude one another because their overlays share memory: overlays 27, 32, 38, 41
// and 44 all load at 0x802A3860.
TEST_F(SceneLoaders, GroupLoadersKeepOneGroupAndQueueTheirLoads) {
    std::vector<spawn> spawned;
    // Logs the requests instead of queueing them, so no overlay is loaded in this test.
    support::RoutineStub spawner(fn::spawn_delayed_task, [&](uint8_t*, recomp_context* c) {
        spawned.emplace_back(recomp::arg_u32(c, 0), static_cast<int16_t>(recomp::arg_u32(c, 1)));
        c->r2 = 0;
    });
    struct Case {
        us::routine_id loader;
        uint32_t bit;
        std::vector<spawn> loads;
    };
    // Tasks are queued by the address of their step, so the expected entries hold addresses, not
    // routine ids.
    const auto at = [](us::routine_id step, int16_t frames) { return spawn{step.addr.vram, frames}; };
    const Case cases[] = {
        {fn::load_scene_group_r, 0x0100,
         {at(fn::load_overlay_27, 1), at(fn::load_overlay_28, 2), at(fn::load_overlay_29, 3),
          at(fn::load_overlay_30, 4), at(fn::load_overlay_58, 5), at(fn::load_overlay_48, 6)}},
        {fn::load_scene_group_p, 0x0200,
         {at(fn::load_overlay_32, 1), at(fn::load_overlay_34, 2), at(fn::load_overlay_35, 3),
          at(fn::load_overlay_36, 4), at(fn::load_overlay_31, 5), at(fn::load_overlay_33, 6)}},
        {fn::load_scene_group_q, 0x0400, {at(fn::load_overlay_38, 1), at(fn::load_overlay_39, 2), at(fn::load_overlay_40, 3)}},
        {fn::load_scene_group_s, 0x0800, {at(fn::load_overlay_41, 1), at(fn::load_overlay_42, 2), at(fn::load_overlay_43, 3)}},
        {fn::load_scene_group_t, 0x1000,
         {at(fn::load_overlay_44, 1), at(fn::load_overlay_45, 2), at(fn::load_group_t_data, 3), at(fn::load_overlay_60, 5)}},
        {fn::load_scene_group_p2, 0x2000, {at(fn::load_overlay_32, 1), at(fn::load_overlay_37, 2)}},
        {fn::load_scene_group_u, 0x4000, {at(fn::load_overlay_46, 1), at(fn::load_overlay_48, 2), at(fn::load_overlay_58, 3)}},
        {fn::load_scene_group_v, 0x8000, {at(fn::load_overlay_47, 1), at(fn::load_overlay_48, 2), at(fn::load_overlay_58, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.loader);
        // Another group resident, and the file-list bit, which stays.
        put_u32(ram::scene_group_word.addr, 0x10000 | (c.bit == 0x0100 ? 0x8000 : 0x0100) | 0x12);
        spawned.clear();
        // The low byte of the result is 0 when loads were queued and 1 when the group already
        // counts as loaded.
        EXPECT_EQ(run(c.loader) & 0xFF, 0u);
        EXPECT_EQ(u32(ram::scene_group_word.addr), 0x10012 | c.bit);
        EXPECT_EQ(spawned, c.loads);
        spawned.clear();
        // The bit is set when the loads are queued, not when they finish, so a repeated call
        // cannot queue them twice. A result of 1 therefore does not mean that the overlays have
        // arrived.
        EXPECT_EQ(run(c.loader) & 0xFF, 1u) << "a second call in the same frame";
        EXPECT_TRUE(spawned.empty());
    }
    // P after R: R has to be loaded again.
    put_u32(ram::scene_group_word.addr, 0);
    run(fn::load_scene_group_r);
    run(fn::load_scene_group_p);
    // P's overlay 32 goes to the same address as R's overlay 27, so R's bit has to go; otherwise
    // the next call would report R as present.
    EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0200u);
    EXPECT_EQ(run(fn::load_scene_group_r) & 0xFF, 0u);
}

// Uses the real task pool in place of the spawn stub, to check that the queued delays turn into
// copies on the right frames.
TEST_F(SceneLoaders, GroupOverlaysArriveOnePerFrame) {
    support::RoutineStub setup_60(fn::s60_init);
    // Variant 0 gives overlay 60 a second block, so its frame shows two copies.
    put_u32(data_variant_word, 0);
    run(fn::init_fe_task_pool, fn::step_idle);
    // The pool has to be set up and a current task named before the group loader can queue its
    // tasks.
    put_u32(ram::current_task.addr, root_task);
    EXPECT_EQ(run(fn::load_scene_group_t), 0u);
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 1; frame <= 6; frame++) {
        transfers.clear();
        // One call stands for one frame, and the log is cleared before it, so each list holds that
        // frame's copies alone.
        run(fn::run_fe_tasks);
        std::vector<uint32_t> from;
        for (const transfer& t : transfers) {
            from.push_back(std::get<0>(t));
        }
        frames.push_back(from);
    }
    // Group T uses delays 1, 2, 3 and 5. Frame 4 is therefore empty, and frame 5 has overlay 60's
    // base block followed by its variant.
    const std::vector<std::vector<uint32_t>> expected{
        {0x4729F0}, {0x484420}, {0x487950}, {}, {0x517140, 0x5174F0}, {}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(run_list(), std::vector<uint32_t>{root_task}) << "every loader ended its task";
}

// The combined loader splits its work: overlays 58 and 60 are queued for frames 1 and 2, while
// overlay 59 is copied before the call returns.
TEST_F(SceneLoaders, CombinedAndDeferredLoads) {
    std::vector<spawn> spawned;
    support::RoutineStub spawner(fn::spawn_delayed_task, [&](uint8_t*, recomp_context* c) {
        spawned.emplace_back(recomp::arg_u32(c, 0), static_cast<int16_t>(recomp::arg_u32(c, 1)));
    });
    support::RoutineStub setup_59(fn::run_variant_patches_s59);
    support::RoutineStub kernel_variants(fn::call_load_overlay_18_and_data);
    // Variant 2 has no second block, so overlay 59 accounts for exactly one copy.
    put_u32(data_variant_word, 2u << 30);
    run(fn::load_overlays_58_60_59);
    EXPECT_EQ(spawned, (std::vector<spawn>{{fn::load_overlay_58.addr.vram, 1}, {fn::load_overlay_60.addr.vram, 2}}));
    EXPECT_EQ(transfers, (std::vector<transfer>{{0x50DD50, fn::apply_variant_patches_s59.addr.vram, 0xF10}}));
    EXPECT_EQ(kernel_variants.call_count(), 1u);

    spawned.clear();
    run(fn::spawn_load_shared_slot_data);
    EXPECT_EQ(spawned, (std::vector<spawn>{{fn::load_shared_slot_data.addr.vram, 1}}));
    // The low byte 0x87 has its top bit set, so this also shows that the result is zero-extended
    // and not 0xFFFFFF87.
    EXPECT_EQ(run(fn::return_byte_arg, 0x12345687u), 0x87u);
}

TEST_F(SceneLoaders, FileListHelpersQueueTheirListAndPassTheResultOn) {
    support::RoutineStub queue(fn::queue_file_list);
    // A value that fills the whole register, so a helper that narrowed the result or returned its
    // own would be noticed.
    queue.returns(0xFFFFFFFE);
    // Pairs each helper with the list address it must pass. Many of the lists are just 8 bytes
    // apart, so an exact comparison is needed to tell neighbours from each other.
    const std::pair<us::routine_id, uint32_t> cases[] = {
        {fn::queue_frame_entry_79d48, ram::match_file_list_b},
        {fn::queue_frame_entry_1be488, 0x801BE488},
        {fn::queue_frame_entry_1be490, 0x801BE490},
        {fn::queue_frame_entry_1be498, 0x801BE498},
        {fn::queue_frame_entry_1be4a0, 0x801BE4A0},
        {fn::queue_frame_entry_1be4a8, 0x801BE4A8},
        {fn::queue_frame_entry_1be4b0, 0x801BE4B0},
        {fn::queue_frame_entry_1be4c0, 0x801BE4C0},
        {fn::queue_frame_entry_1be4c8, 0x801BE4C8},
        {fn::queue_frame_entry_1be4d0, 0x801BE4D0},
        {fn::queue_frame_entry_1be4d8, 0x801BE4D8},
        {fn::queue_frame_entry_1be4e0, 0x801BE4E0},
        {fn::queue_frame_entry_1be4e8, 0x801BE4E8},
        {fn::queue_frame_entry_1be4f0, 0x801BE4F0},
        {fn::queue_frame_entry_1be4f8, 0x801BE4F8},
        {fn::queue_frame_entry_1be500, 0x801BE500},
        {fn::queue_frame_entry_1be508, 0x801BE508},
        {fn::queue_frame_entry_1be510, 0x801BE510},
        {fn::queue_frame_entry_1be518, 0x801BE518},
        {fn::queue_frame_entry_1be520, 0x801BE520},
        {fn::queue_frame_entry_1be528, 0x801BE528},
        {fn::queue_frame_entry_1be530, 0x801BE530},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(testing::Message() << std::hex << cases[i].first);
        EXPECT_EQ(run(cases[i].first), 0xFFFFFFFEu);
        // One stub serves all the cases, so the count rises by one per helper. The check stops the
        // test on failure because the next line indexes the call log at i.
        ASSERT_EQ(queue.call_count(), i + 1);
        EXPECT_EQ(queue.calls()[i].arg(0), cases[i].second);
    }
}

} // namespace
