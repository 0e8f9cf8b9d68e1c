// The front-end kernel as a boot reaches it: section 17 loaded from the ROM by the game kernel's
// loader, its routines found through the overlay tracker, its data read from the loaded image.
#include <gtest/gtest.h>

#include "section_boot.hpp"
#include "us_common/fe_task.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr recomp::fn_addr first_step{0x80370040};

class KernelSection : public us_test::SectionBootTest {
protected:
    support::RoutineStub variant_setup{fn::run_variant_patches_s18};
};

TEST_F(KernelSection, LoadsFromTheRomAndRunsItsTasksUntilItsSlotIsReused) {
    put_section_u32(us::front_end_kernel_section, ram::box_colour_table + 4, 0x10203040);
    install_rom();
    // What the task pool's range held before: the section's zero-fill clears it.
    fill_rdram(us::ram::fe_task_pool.addr, 0xAA, 0x100);
    put_u32(ram::fe_task_list_head.addr, us::ram::fe_task_pool.addr);
    // Loaded section 18 patches by its ROM tables, which this ROM leaves empty: a data variant
    // that patches nothing.
    put_u32(us::game_state_addr + 0x10, 2u << 30);

    EXPECT_FALSE(callable(fn::run_fe_tasks));
    run(fn::load_overlay_17);
    ASSERT_TRUE(callable(fn::run_fe_tasks));
    EXPECT_TRUE(callable(fn::request_sound_24));
    EXPECT_EQ(recomp::loaded_section_address(us::front_end_kernel_section), us::section(17).vram);
    EXPECT_EQ(u32(us::ram::fe_task_pool.addr + 0x80), 0u);

    // A root whose step spawns a child that colours a box from the loaded table.
    int frames_seen = 0;
    support::RoutineStub root_step(first_step);
    root_step.does([&](uint8_t*, recomp_context*) {
        if (frames_seen++ == 0) {
            run(fn::spawn_task, fn::step_idle);
            run(fn::set_sprite_colour_from_table, 0x8013F088u, int16_t{1});
        }
    });
    run(fn::init_fe_task_pool, first_step);
    run(fn::run_fe_tasks);
    run(fn::run_fe_tasks);
    EXPECT_EQ(frames_seen, 2);
    EXPECT_EQ(u16(ram::fe_task_live_count.addr), 1);
    EXPECT_EQ(u16(ram::fe_steps_run.addr), 2);
    EXPECT_EQ(u32(0x8013F088 + 0x0C) & 0xFFFF, 0x1020u);
    EXPECT_EQ(u32(0x8013F088 + 0x10) >> 16, 0x3040u);

    // The match overlays take the slot: the kernel's routines are gone with it.
    const us::section_row& match = us::section(1);
    run(fn::dma_rom_to_ram, match.rom_start, match.vram, 0x100);
    EXPECT_FALSE(callable(fn::run_fe_tasks));
    EXPECT_FATAL(run(fn::run_fe_tasks), 1, "Failed to find function at 0x801B5F70");
}

TEST_F(KernelSection, ItsLoadersMakeTheLoadedSectionsRoutinesCallable) {
    install_rom();
    put_u32(us::game_state_addr + 0x10, 2u << 30);
    run(fn::load_overlay_17);
    struct Case {
        recomp::fn_addr loader;
        recomp::fn_addr routine;
    };
    const Case cases[] = {
        {fn::load_overlay_20, fn::decode_data_code},
        {fn::load_overlays_22_26, fn::run_variant_patches_s59},
        {fn::load_overlay_21, fn::start_pak_menu},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(callable(c.routine));
        run(c.loader);
        EXPECT_TRUE(callable(c.routine));
        EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    }
}

} // namespace
