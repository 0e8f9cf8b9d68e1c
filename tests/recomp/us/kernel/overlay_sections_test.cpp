#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "cart_test.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "librecomp/game_hooks.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t slot = 0x80281D40;
constexpr uint32_t section_31_rom = 0x700000;
constexpr uint32_t section_31_size = 0x100;
constexpr uint32_t section_31_routine = slot + 0x20;

void section_31_routine_body(uint8_t*, recomp_context* ctx) { recomp::ret_s32(ctx, 31); }

// The two occupants of the decompressor's slot, as a release's section table lists them.
struct synthetic_sections {
    synthetic_sections() {
        const us::overlay_section d = us::decompressor_section();
        for (const us::routine_entry& r : d.routines) {
            decompressor.push_back({r.func, r.vram - d.vram, 4});
        }
        sections[0] = {d.rom, d.vram, d.size, decompressor.data(), decompressor.size(), nullptr, 0, 0};
        sections[1] = {section_31_rom, slot, section_31_size, &other, 1, nullptr, 0, 1};
    }
    std::vector<recomp::FunctionEntry> decompressor;
    recomp::FunctionEntry other{section_31_routine_body, section_31_routine - slot, 4};
    recomp::CodeSection sections[2];
};

// The release's list of named overlays, as the shell's tracker matches transfers against it.
const vlm::OverlayListEntry named_overlays[] = {
    {0x3AB0E0, slot, 20112, "ovl_3AB0E0"},
    {section_31_rom, slot, section_31_size, "ovl_700000"},
};

class OverlaySections : public us_test::CartTest {
protected:
    OverlaySections() {
        release.overlay_list = named_overlays;
        previous_release_ = vlm::current_version();
        vlm::set_current_version(&release);
        recomp::register_overlays({{table.sections, 2, 2}, {nullptr, 0}});
        recomp::init_overlays();
        // The boot empties the lookup: the main segment and the OS adapters come back.
        us::install_main_segment();
        recomp::add_function(static_cast<int32_t>(fn::osEPiStartDma.addr.vram), osEPiStartDma_recomp);
        recomp::add_function(static_cast<int32_t>(fn::osRecvMesg.addr.vram), osRecvMesg_recomp);
        for (recomp::fn_addr cache : {fn::data_cache_write_back, fn::cache_invalidate_first, fn::cache_invalidate_second}) {
            recomp::add_function(static_cast<int32_t>(cache.vram), noop_80059D90_recomp);
        }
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

    synthetic_sections table;
    vlm::VersionRecord release = vlm::releases[0];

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
    rom.put(section_31_rom, std::vector<uint8_t>(section_31_size, 0x31));
    install_rom();

    EXPECT_FALSE(callable(fn::inflate_rom_file));
    run(fn::load_overlay_25);
    ASSERT_TRUE(callable(fn::inflate_rom_file));
    EXPECT_TRUE(callable(fn::arena_free));
    run(fn::init_zeroed_arena, us::game_state_addr + us::game_state::decoder_arena_header_offset,
        ram::decoder_arena_base, ram::decoder_arena_bytes);
    constexpr uint32_t destination = 0x80300000;
    EXPECT_EQ(run(fn::load_rom_file, 42, destination), destination + plain.size());
    for (uint32_t i = 0; i < plain.size(); i++) {
        ASSERT_EQ(u8(destination + i), static_cast<uint8_t>(plain[i])) << i;
    }

    // The slot's other occupant replaces it.
    run(fn::dma_rom_to_ram, section_31_rom, slot, section_31_size);
    EXPECT_FALSE(callable(fn::inflate_rom_file));
    EXPECT_FALSE(callable(fn::arena_free));
    EXPECT_EQ(run(recomp::fn_addr{section_31_routine}), 31u);
    EXPECT_FATAL(run(fn::load_rom_file, 42, destination), 1, "Failed to find function at 0x80281D40");

    // Back again, then plain data over part of the slot.
    run(fn::load_overlay_25);
    EXPECT_TRUE(callable(fn::inflate_rom_file));
    EXPECT_FALSE(callable(recomp::fn_addr{section_31_routine}));
    run(fn::dma_rom_to_ram, 0x1000, slot + 0x1000, 0x40);
    EXPECT_FALSE(callable(fn::inflate_rom_file));
}

} // namespace
