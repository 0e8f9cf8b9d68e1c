/*
 * Checks the boot of the main game state block, the switch between low and high resolution, the
 * one-time load of the texture rectangle overlay and the engine's default settings. Memory is
 * filled with non-zero patterns before a routine runs, so the tests can tell a cleared word from
 * one that was never touched, and words just outside a region catch a clear that runs too far.
 * Neighbouring routines are stubs whose order and arguments are checked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t gs = us::game_state_addr;

using support::CallLog;

class GameState : public GameTest {
protected:
    // The order of these adds fixes the stub indices: stub(1) is the heap setup in the boot test.
    // The memory size is what osGetMemSize will report.
    void boot_neighbours(uint32_t memory_size) {
        neighbours.add(fn::reset_object_pools, "reset_object_pools");
        neighbours.add(fn::init_engine_heap, "init_engine_heap");
        neighbours.add(fn::stop_confetti, "stop_confetti");
        neighbours.add(fn::osGetMemSize, "osGetMemSize", memory_size);
    }
    CallLog neighbours;
};

TEST_F(GameState, BootLeavesTheBlockZeroButItsBootFields) {
    boot_neighbours(0x800000);
    // One dirty word every 0x1000 bytes is enough to reveal a part of the block that the clear
    // skipped.
    for (uint32_t at = gs; at < gs + us::game_state::size; at += 0x1000) {
        put_u32(at, 0xFFFFFFFF);
    }
    // This word holds the boot fields themselves and is not reached by the stride above except
    // through its neighbour at offset 0, so it is dirtied separately.
    put_u32(gs + 0x10, 0xFFFFFFFF);
    put_u8(ram::texrect_overlay_loaded.addr, 1);
    put_u8(ram::overlay_dma_busy.addr, 1);
    put_u8(ram::skip_first_pak_check.addr, 1);
    put_u32(0x8013DEF4, 0x12345678); // just before the block
    put_u32(0x80168858, 0x9ABCDEF0); // just after it

    run(fn::init_game_state);

    EXPECT_EQ(neighbours.log(),
              (std::vector<std::string>{"reset_object_pools", "init_engine_heap", "stop_confetti", "osGetMemSize"}));
    EXPECT_EQ(neighbours.stub(1).calls()[0].arg(0), ram::bump_heap_base);
    EXPECT_EQ(neighbours.stub(1).calls()[0].arg(1), 0xAA000u);
    EXPECT_EQ(u32(us_test::ram::game_state_pointer.addr), gs);
    EXPECT_EQ(u8(ram::texrect_overlay_loaded.addr), 0);
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    EXPECT_EQ(u8(ram::skip_first_pak_check.addr), 0);
    EXPECT_EQ(u32(0x8013DEF4), 0x12345678u);
    EXPECT_EQ(u32(0x80168858), 0x9ABCDEF0u);

    // The whole block, word by word: zero but for these.
    const std::pair<uint32_t, uint32_t> set_words[] = {
        {0x0C, 0x00010002},  // +0x0C = 1, +0x0E = 2
        {0x10, 0x00010000},  // +0x11 = 1 (8 MiB), +0x12 and +0x13 = 0, bit 29 of +0x10 cleared
        {0x14, 0x014000F0},  // 320 x 240
        {0x18, 0x802E2000},  // low-resolution depth buffer
    };
    // Every word not listed above must be zero, so a new boot field has to be added to the table
    // or this loop fails.
    for (uint32_t off = 0; off < us::game_state::size; off += 4) {
        uint32_t expected = 0;
        for (auto [o, w] : set_words) {
            if (o == off) {
                expected = w;
            }
        }
        ASSERT_EQ(u32(gs + off), expected) << "offset 0x" << std::hex << off;
    }
}

TEST_F(GameState, ExpansionBuffersAreClearedOnlyWithEightMegabytes) {
    // Each buffer is 0x96000 bytes, which is 640 x 480 pixels of two bytes; the second starts
    // exactly where the first ends.
    const uint32_t buffers[] = {0x80500000, 0x80596000, us::expansion::ram::hires_frame_buffer_3, 0x80700000};
    for (uint32_t memory : {0x800000u, 0x400000u}) {
        // The second pass needs clean memory, since the first boot has already written the state
        // block. The log is local to the loop, so its stubs are also new for each memory size.
        support::rezero_rdram();
        CallLog log;
        log.add(fn::reset_object_pools, "reset_object_pools");
        log.add(fn::init_engine_heap, "init_engine_heap");
        log.add(fn::stop_confetti, "stop_confetti");
        log.add(fn::osGetMemSize, "osGetMemSize", memory);
        for (uint32_t b : buffers) {
            put_u32(b, 0xFFFFFFFF);
            // Marking the first and last words shows that the clear covers the whole buffer.
            put_u32(b + 0x96000 - 4, 0xFFFFFFFF);
        }
        put_u32(us::expansion::fn::empty_hires_routine.addr.vram, 0xFFFFFFFF); // past the last buffer
        run(fn::init_game_state);
        EXPECT_EQ(u8(gs + 0x11), memory >= 0x800000 ? 1 : 0);
        for (uint32_t b : buffers) {
            // With 4 MiB the patterns must survive, because those addresses lie beyond the
            // installed memory.
            const uint32_t expected = memory >= 0x800000 ? 0 : 0xFFFFFFFF;
            EXPECT_EQ(u32(b), expected) << std::hex << b;
            EXPECT_EQ(u32(b + 0x96000 - 4), expected) << std::hex << b;
        }
        EXPECT_EQ(u32(us::expansion::fn::empty_hires_routine.addr.vram), 0xFFFFFFFFu);
    }
}

TEST_F(GameState, ScreenModeAndViewportsFollowTheResolutionByte) {
    put_u32(us_test::ram::game_state_pointer.addr, gs);
    // The two tables get different patterns, so each copied word shows both its source table and
    // its index.
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(ram::viewports_low_res + 4 * i, 0x1000 + i);
        put_u32(ram::viewports_high_res + 4 * i, 0x2000 + i);
    }
    put_u8(gs + 0x12, 1);
    run(fn::apply_screen_mode);
    EXPECT_EQ(u16(gs + 0x14), 640);
    EXPECT_EQ(u16(gs + 0x16), 480);
    EXPECT_EQ(u32(gs + 0x18), 0x80700000u);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(u32(ram::viewports + 4 * i), 0x2000 + i);
    }
    // Switching back proves that the low values are written again and not just left from boot;
    // word 7 of the low table is 0x1007.
    put_u8(gs + 0x12, 0);
    run(fn::apply_screen_mode);
    EXPECT_EQ(u16(gs + 0x14), 320);
    EXPECT_EQ(u32(ram::viewports + 28), 0x1007u);
}

TEST_F(GameState, TexrectOverlayLoadsOnce) {
    // The busy byte is up only during the transfer, so it has to be sampled inside the stub; after
    // the call it reads 0 again.
    uint8_t busy_during_dma = 0;
    support::RoutineStub dma(fn::dma_rom_to_ram, [&](uint8_t* r, recomp_context*) {
        busy_during_dma = recomp::load_u8(r, ram::overlay_dma_busy.addr);
    });
    put_u32(us::expansion::ram::plane_list, 0xFFFFFFFF);
    put_u32(us::expansion::ram::plane_list + 38416 - 4, 0xFFFFFFFF);
    // The list is 38416 bytes long, so this word lies just past it and must keep its pattern.
    put_u32(us::expansion::ram::plane_list + 38416, 0xFFFFFFFF);

    EXPECT_EQ(run(fn::load_texrect_overlay_once), 1u);
    ASSERT_EQ(dma.call_count(), 1u);
    EXPECT_EQ(dma.calls()[0].arg(0), 0x518500u);
    EXPECT_EQ(dma.calls()[0].arg(1), us::expansion::fn::empty_hires_routine.addr.vram);
    EXPECT_EQ(dma.calls()[0].arg(2), 0xB50u);
    EXPECT_EQ(busy_during_dma, 1);
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    EXPECT_EQ(u8(ram::texrect_overlay_loaded.addr), 1);
    EXPECT_EQ(u32(us::expansion::ram::plane_list), 0u);
    EXPECT_EQ(u32(us::expansion::ram::plane_list + 38416 - 4), 0u);
    EXPECT_EQ(u32(us::expansion::ram::plane_list + 38416), 0xFFFFFFFFu);

    // The loaded byte is now 1, so the second call returns 0 and starts no transfer.
    EXPECT_EQ(run(fn::load_texrect_overlay_once), 0u);
    EXPECT_EQ(dma.call_count(), 1u);
}

TEST_F(GameState, EngineDefaultsInOrderWithTheSettingsBlock) {
    CallLog log;
    const std::pair<us::routine_id, const char*> calls[] = {
        {fn::set_default_clip_window, "set_default_clip_window"},
        {fn::clear_save_buffers, "clear_save_buffers"},
        {fn::stop_fade, "stop_fade"},
        {fn::load_element_palette_table, "load_element_palette_table"},
        {fn::clear_bytes_8013086d_and_reset_controls, "clear_bytes_8013086d_and_reset_controls"},
        {fn::copy_team_byte_0b_both, "copy_team_byte_0b_both"},
        {fn::fill_table_800caae0, "fill_table_800caae0"},
        {fn::reset_bytes_8013087a, "reset_bytes_8013087a"},
    };
    for (auto [vram, name] : calls) {
        log.add(vram, name);
    }
    // The fill covers 36 bytes but the defaults write only the first 32, so the last four must
    // still read 0xEE.
    for (uint32_t i = 0; i < 36; i += 4) {
        put_u32(ram::settings_block + i, 0xEEEEEEEE);
    }
    put_u32(ram::career_active.addr, 5);

    run(fn::init_engine_defaults);

    EXPECT_EQ(log.log(), (std::vector<std::string>{"set_default_clip_window", "clear_save_buffers", "stop_fade",
                                                   "load_element_palette_table",
                                                   "clear_bytes_8013086d_and_reset_controls", "copy_team_byte_0b_both",
                                                   "fill_table_800caae0", "reset_bytes_8013087a"}));
    const auto& clip = log.stub(0).calls()[0];
    EXPECT_EQ(std::vector<uint32_t>({clip.arg(0), clip.arg(1), clip.arg(2), clip.arg(3)}),
              std::vector<uint32_t>({0, 0, 320, 240}));
    EXPECT_EQ(bytes(ram::settings_block, 36),
              std::vector<uint8_t>({0, 0, 0x01, 0x75, 50, 2, 1, 0, 0, 106, 1, 0, 0, 0, 0, 0, 0, 1,
                                    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(u16(ram::fe_entry_code.addr), 20);
    EXPECT_EQ(u8(ram::team_records.address_of(0)), 61);
    EXPECT_EQ(u8(ram::team_records.address_of(1)), 69);
    EXPECT_EQ(u32(ram::career_active.addr), 0u);
}

TEST_F(GameState, StandardFileListReturnsTheQueueResult) {
    support::RoutineStub queue(fn::queue_file_list);
    queue.returns(0x80400000);
    run(fn::queue_standard_file_list);
    // The register is 64 bits wide, so an address with its top bit set comes back sign-extended.
    EXPECT_EQ(ctx.r2, recomp::sext64(0x80400000));
    EXPECT_EQ(queue.calls()[0].arg(0), ram::standard_file_list);
}

TEST_F(GameState, HeaderFieldsGoThroughThePointerWord) {
    // No state pointer has been stored in this test, so the setter must end the program with its
    // own name in the message.
    EXPECT_FATAL(run(fn::set_image_descriptor_table, 0x80001234), 1, "set_image_descriptor_table");
}

} // namespace
