#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "cart_test.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t slot = 0x80281D40;
constexpr uint32_t section_31 = 31;

// Release A's own section table and overlay list, with the main segment loaded as a boot
// loads it, and the shell's overlay tracker at the entry of the cartridge DMA routine.
class OverlaySections : public us_test::CartTest {
protected:
    OverlaySections() {
        us::attach_release_a();
        previous_release_ = vlm::current_version();
        vlm::set_current_version(&vlm::releases[0]);
        vlm::releases[0].section_registration();
        recomp::init_overlays();
        recomp::load_overlays(recomp::boot_code_rom, static_cast<int32_t>(recomp::boot_code_vaddr),
                              recomp::boot_code_size);
        previous_ = recomp::game_hook(recomp::GameHook::track_overlay_load);
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, vlm::track_overlay_load);
    }
    ~OverlaySections() override {
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, previous_);
        vlm::set_current_version(previous_release_);
        recomp::register_overlays({});
        recomp::init_overlays();
    }
    bool callable(recomp::fn_addr routine) { return recomp::find_function(static_cast<int32_t>(routine.vram)) != nullptr; }

private:
    recomp_func_t* previous_;
    const vlm::VersionRecord* previous_release_ = nullptr;
};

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

    // The slot's other occupant replaces it.
    run(fn::dma_rom_to_ram, other.rom(), slot, other.rom_end - other.rom_start);
    EXPECT_FALSE(callable(fn::inflate_rom_file));
    EXPECT_FALSE(callable(fn::arena_free));
    EXPECT_EQ(recomp::loaded_section_address(section_31), slot);
    EXPECT_FATAL(run(fn::load_rom_file, 42, destination), 1, "Failed to find function at 0x80281D40");

    // Back again, then plain data over part of the slot.
    run(fn::load_overlay_25);
    EXPECT_TRUE(callable(fn::inflate_rom_file));
    run(fn::dma_rom_to_ram, 0x1000, slot + 0x1000, 0x40);
    EXPECT_FALSE(callable(fn::inflate_rom_file));
    // The main segment is untouched by all of it.
    EXPECT_TRUE(callable(fn::dma_rom_to_ram));
}

} // namespace
