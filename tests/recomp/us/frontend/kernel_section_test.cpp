// The front-end kernel as a boot reaches it: section 17 loaded from the ROM by the game kernel's
// loader, its routines found through the overlay tracker, its data read from the loaded image.
#include <gtest/gtest.h>

#include <vector>

#include "section_boot.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/fe_task.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr recomp::fn_addr first_step{0x80370040};
// The first data variant's block of section 18 (its ROM start), which the loader copies over the
// section's set-up code, and a word the test marks in it.
constexpr uint32_t first_variant_block_18 = 0x317040, block_word = 0x100, block_mark = 0x5EC18D00;

class KernelSection : public us_test::SectionBootTest {
protected:
    KernelSection() {
        // The image's targets of the variant patches that the loaders of sections 18 and 59 run.
        synthetic_image::put_variant_patch_targets_18_59(rom);
    }
    // What the game's start leaves before the front end loads its kernel: the game state
    // cleared, so the data variant is the first (only the data variant menu writes another).
    void start_game() { run(fn::init_game_state); }
};

TEST_F(KernelSection, LoadsFromTheRomAndRunsItsTasksUntilItsSlotIsReused) {
    put_section_u32(us::front_end_kernel_section, ram::box_colour_table + 4, 0x10203040);
    rom.put_u32(first_variant_block_18 + block_word, block_mark);
    install_rom();
    // What the task pool's range held before: the section's zero-fill clears it.
    fill_rdram(us::ram::fe_task_pool.addr, 0xAA, 0x100);
    put_u32(ram::fe_task_list_head.addr, us::ram::fe_task_pool.addr);
    start_game();

    EXPECT_FALSE(callable(fn::run_fe_tasks));
    run(fn::load_overlay_17);
    ASSERT_TRUE(callable(fn::run_fe_tasks));
    // Section 18 patched the kernel's words and its first data variant's block took its slot.
    EXPECT_EQ(u32(fn::apply_variant_patches_s18.addr.vram + block_word), block_mark);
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
    start_game();
    run(fn::load_overlay_17);
    struct Case {
        recomp::fn_addr loader;
        std::vector<recomp::fn_addr> routines;
    };
    // Sections 22 and 26 stay; section 59's code, which the loader runs at once, gives its slot
    // to its first data variant's block.
    const Case cases[] = {
        {fn::load_overlay_20, {fn::decode_data_code}},
        {fn::load_overlays_22_26, {us::frontend::shared::fn::queue_screen_files, fn::set_nav_flag_a}},
        {fn::load_overlay_21, {fn::start_pak_menu}},
    };
    for (const Case& c : cases) {
        for (const recomp::fn_addr routine : c.routines) {
            EXPECT_FALSE(callable(routine));
        }
        run(c.loader);
        for (const recomp::fn_addr routine : c.routines) {
            EXPECT_TRUE(callable(routine));
        }
        EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    }
    EXPECT_FALSE(callable(fn::run_variant_patches_s59));
}

} // namespace
