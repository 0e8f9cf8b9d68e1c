#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "recomp_us/main_segment.hpp"
#include "section_boot.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t slot = 0x80281D40;
constexpr uint32_t section_31 = 31;

using OverlaySections = us_test::SectionBootTest;

TEST_F(OverlaySections, LoadedSectionIsCallableUntilItsSlotIsReused) {
    // A zlib file in the ROM file table, readable only while the decompressor holds the slot.
    std::string plain;
    for (int i = 0; i < 3000; i++) {
        plain += "file " + std::to_string(i * 7 % 101) + " ";
    }
    uLongf packed_size = compressBound(plain.size());
    std::vector<uint8_t> packed(packed_size + 4);
    ASSERT_EQ(compress2(packed.data() + 4, &packed_size, reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 9),
              Z_OK);
    packed.resize(packed_size + 4);
    packed[0] = 0x80;
    put_file(42, 0x20000, packed, true, static_cast<uint32_t>(plain.size()));
    const us::section_row& other = us::section(section_31);
    ASSERT_EQ(other.ram(), slot);
    rom.put(other.rom(), std::vector<uint8_t>(other.rom_end - other.rom_start, 0x31));
    install_rom();

    EXPECT_FALSE(callable(fn::inflate_rom_file));
    run(fn::load_overlay_25);
    ASSERT_TRUE(callable(fn::inflate_rom_file));
    EXPECT_TRUE(callable(fn::arena_free));
    EXPECT_EQ(recomp::loaded_section_address(us::decompressor_section), slot);
    run(fn::init_zeroed_arena, us::game_state_addr + us::game_state::decoder_arena_header_offset,
        ram::decoder_arena_base, ram::decoder_arena_bytes);
    constexpr uint32_t destination = 0x80300000;
    EXPECT_EQ(run(fn::load_rom_file, 42, destination), destination + plain.size());
    for (uint32_t i = 0; i < plain.size(); i++) {
        ASSERT_EQ(u8(destination + i), static_cast<uint8_t>(plain[i])) << i;
    }

    // The slot's other occupant replaces it: the decoder's entry address now holds section 31's
    // first routine, and the decoder's others are gone.
    run(fn::dma_rom_to_ram, other.rom(), slot, other.rom_end - other.rom_start);
    recomp_func_t* occupant = nullptr;
    for (const us::routine_entry& e : us::section_routines(section_31)) {
        if (e.vram == slot) {
            occupant = e.func;
        }
    }
    ASSERT_NE(occupant, nullptr);
    EXPECT_EQ(recomp::get_function(static_cast<int32_t>(slot)), occupant);
    EXPECT_FALSE(callable(fn::arena_free));
    EXPECT_EQ(recomp::loaded_section_address(section_31), slot);

    // Back again, then plain data over part of the slot.
    run(fn::load_overlay_25);
    EXPECT_TRUE(callable(fn::inflate_rom_file));
    run(fn::dma_rom_to_ram, 0x1000, slot + 0x1000, 0x40);
    EXPECT_FALSE(callable(fn::inflate_rom_file));
    // The main segment is untouched by all of it.
    EXPECT_TRUE(callable(fn::dma_rom_to_ram));
}

// The goal camera and the period-end camera share their slot: the goal scene's loader brings the
// one its scene mode asks for, that section's entry answers at the slot's first address, and the
// other section's routines are gone.
TEST_F(OverlaySections, TheSceneCameraLoadedAnswersAtTheSharedEntry) {
    constexpr uint32_t camera_slot = 0x801F5770;
    constexpr uint8_t goal_scene = 10, period_end = 11;
    install_rom();
    const auto entry_of = [](uint32_t section) -> recomp_func_t* {
        for (const us::routine_entry& e : us::section_routines(section)) {
            if (e.vram == camera_slot) {
                return e.func;
            }
        }
        return nullptr;
    };
    ASSERT_NE(entry_of(11), nullptr);
    ASSERT_NE(entry_of(12), nullptr);
    ASSERT_NE(entry_of(11), entry_of(12));
    for (const uint8_t mode : {goal_scene, period_end, goal_scene}) {
        SCOPED_TRACE(int{mode});
        put_u8(ram::match_scene_mode.addr, mode);
        run(fn::load_overlays_9_with_11_or_12);
        const bool goal = mode == goal_scene;
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(camera_slot)), entry_of(goal ? 11 : 12));
        EXPECT_EQ(callable(fn::goal_camera), goal);
        EXPECT_EQ(callable(fn::start_scorer_close_up), goal);
        EXPECT_EQ(callable(fn::period_end_camera), !goal);
        EXPECT_TRUE(callable(fn::place_team_point_near_scorer));
    }
}

} // namespace
