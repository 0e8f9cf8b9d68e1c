#pragma once
// The synthetic image of release A that the whole-game tests boot: the data each step of the boot
// reads from the cartridge (the video mode, the kernel scenes' handler table, the boot scene's file
// lists, the variant patches' targets), the frames' pictures (graphics microcodes, the main
// segment's lists, the opening splash's three images) and the sound system's banks and tables.
#include <array>
#include <bit>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/game.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "recomp_us/release_a.hpp"
#include "shell/pak_images.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/video.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "sound/sound_test.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/gbi_families.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/sections.hpp"

#include "synthetic_game.hpp"
#include "synthetic_image/boot_and_start.hpp"

namespace synthetic_boot {

namespace fn = us_test::fn;
namespace gbi = support::gbi;
namespace cc = support::gbi::cc;
namespace ram = us_test::ram;

using synthetic_image::file_list_end;
using synthetic_image::in_main;
using synthetic_image::frame_microcodes;
using synthetic_image::mode_origin;
using synthetic_image::model_table;
using synthetic_image::patch_scratch;

// The synthetic sound data: bank 0 holds one instrument on a sine of `sine_period` samples; the
// driver's tables (semitone ratios, envelope times, instrument record, script handlers, effect
// block) sit where the game keeps them in its main segment. Bank files and samples lie past every
// section in the cartridge ROM.
inline constexpr double sine_period = 100; // 441 Hz at the unit ratio and 44.1 kHz
inline constexpr int16_t sine_peak = 12000;
using synthetic_image::bank_rom;
using synthetic_image::sample_rom;
namespace sound_ram = us::sound::ram;
using synthetic_image::effect_block;
using synthetic_image::effect_bytes;
using synthetic_image::effect_id;
using synthetic_image::effect_pan;
using synthetic_image::effect_parts;
using synthetic_image::effect_script;
using synthetic_image::instrument_record;

inline void put_sound_data(support::RomBuilder& rom) {
    const std::vector<std::vector<us_test::TestWave>> banks = {
        {us_test::adpcm_wave(us_test::sine(sine_period, 200000, sine_peak))}};
    uint32_t at = bank_rom;
    for (uint32_t i = 0; i < 4; i++) {
        std::vector<uint32_t> offsets;
        const auto file = us_test::bank_file(i < banks.size() ? banks[i] : std::vector<us_test::TestWave>{}, offsets);
        rom.put(at, file);
        rom.put_u32(in_main(sound_ram::bank_rom_starts + 4 * i), at);
        rom.put_u32(in_main(sound_ram::bank_rom_ends + 4 * i), at + static_cast<uint32_t>(file.size()));
        rom.put_u32(in_main(sound_ram::bank_sample_tables + 4 * i), sample_rom);
        at += static_cast<uint32_t>(file.size());
        for (std::size_t w = 0; i < banks.size() && w < banks[i].size(); w++) {
            rom.put(sample_rom + offsets[w], banks[i][w].data);
        }
    }
    synthetic_image::put_sound_tables(rom);
    // Envelope times of 20 steps (100 ms), 40 for the release that record byte 0 names.
    for (uint32_t i = 0; i < 128; i += 2) {
        rom.put_u32(in_main(sound_ram::envelope_table + 2 * i), 20u << 16 | (i + 1 == 125 ? 40u : 20u));
    }
}

using synthetic_image::put_sound_records;

// The synthetic pictures. The splash's three images (backdrop, first, second) are 32 x 32 texels
// of 8-bit palette indices at their places on the 320 x 240 screen, each index filling a block of
// 4 texels by 8 rows: a block a texture word wide, so texels read from the wrong word or row of
// texture memory show another block's colour. The splash's render list draws texel times the
// environment colour, alpha one, without blending, so each block shows its palette colour scaled
// by that colour whatever the fade.
struct SplashImage {
    const uint32_t (&tables)[3]; // textures, palette, rectangles
    uint32_t texels;             // in the overlay's data, as the image's texture record says
    uint32_t x;
};
inline constexpr uint32_t splash_y = 100;
inline constexpr uint32_t splash_side = 32;
inline constexpr uint32_t block_w = 4, block_h = 8;
// One copy in each test file (not an inline variable): the images refer to the address header's
// table constants, which each file has its own of.
const SplashImage splash_images[] = {
    {ram::splash_backdrop_tables, 0x801B1000, 0},
    {ram::splash_image_1_tables, 0x801B1800, 100},
    {ram::splash_image_2_tables, 0x801B2000, 200},
};
inline constexpr uint32_t splash_environment = 0xFFC080FF;
inline uint8_t palette_index(size_t image, uint32_t u, uint32_t t) {
    constexpr uint32_t blocks = (splash_side / block_w) * (splash_side / block_h);
    return static_cast<uint8_t>(1 + blocks * image + (t / block_h) * (splash_side / block_w) + u / block_w);
}
// RGBA 5551 of palette entry n, neighbours far apart in every channel.
inline uint16_t palette_colour(uint32_t n) {
    return static_cast<uint16_t>(((n * 5 + 3) & 31) << 11 | ((n * 11 + 7) & 31) << 6 | ((n * 17 + 13) & 31) << 1 | 1);
}

// Other-mode high word: one cycle, RGBA16 palettes, point sampling, filtered (not converted)
// texels, no dithering.
inline constexpr uint32_t splash_mode_h = 2u << 14 | 6u << 9 | 3u << 6 | 3u << 4;
inline const recomp::gfx::command splash_render_commands[] = {
    recomp::gfx::pipe_sync(),
    recomp::gfx::set_other_mode_h(0, 24, splash_mode_h),
    recomp::gfx::set_other_mode_l(0, 32, gbi::opaque_surface),
    recomp::gfx::raw(0xFB000000, splash_environment),
    gbi::combine(cc::texel0, cc::zero_ab, cc::environment, cc::zero_d, cc::alpha_zero, cc::alpha_zero, cc::alpha_zero,
                 cc::alpha_one),
    recomp::gfx::end_display_list(),
};

// The frames' microcodes and lists, and the splash's images with their texels and palettes.
inline void put_picture_data(support::RomBuilder& rom) {
    synthetic_image::put_frame_data(rom);
    const us::section_row& splash = us::section(13);
    const auto in_splash = [&](uint32_t vram) { return splash.rom_start + (vram - splash.vram); };
    for (size_t image = 0; image < std::size(splash_images); image++) {
        const SplashImage& s = splash_images[image];
        rom.put_u32(in_splash(s.tables[0]), splash_side << 16 | splash_side);
        rom.put_u32(in_splash(s.tables[0]) + 8, s.texels);
        // The image's only rectangle, its last, with a texture; at (x, y) from texel (0, 0).
        rom.put_u32(in_splash(s.tables[2]), 0x90u << 24 | splash_side << 16 | splash_side << 8);
        rom.put_u32(in_splash(s.tables[2]) + 4, s.x << 16 | splash_y);
        std::vector<uint8_t> texels(splash_side * splash_side);
        for (uint32_t t = 0; t < splash_side; t++) {
            for (uint32_t u = 0; u < splash_side; u++) {
                texels[t * splash_side + u] = palette_index(image, u, t);
                const uint32_t c = palette_colour(palette_index(image, u, t));
                rom.put(in_splash(s.tables[1]) + 2 * palette_index(image, u, t),
                        {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            }
        }
        rom.put(in_splash(s.texels), texels);
    }
    for (size_t i = 0; i < std::size(splash_render_commands); i++) {
        rom.put_u32(in_splash(ram::splash_render_list) + 8 * static_cast<uint32_t>(i), splash_render_commands[i].w0);
        rom.put_u32(in_splash(ram::splash_render_list) + 8 * static_cast<uint32_t>(i) + 4, splash_render_commands[i].w1);
    }
}


// The boot's data, laid out as the boot copy expects (it puts ROM 0x1000 at 0x80000400); zeroed
// lists and tables are empty ones, and the model table holds no model.
inline void put_boot_data(support::RomBuilder& rom) {
    synthetic_image::put_boot_data(rom);
    synthetic_image::put_empty_model_table(rom);
    put_picture_data(rom);
    put_sound_data(rom);
}

// The program's graphics callbacks without a window: the handles stand for nothing.
inline int headless_token;
inline void* create_gfx() { return &headless_token; }
inline solstice::WindowHandle create_window(void*) { return &headless_token; }

// The program's configuration on the recording renderer, headless, with the test's frame update
// and error box; the callers add audio and input.
inline recomp::Configuration recording_configuration(void (*update_gfx)(void*),
                                                     void (*show_error)(const std::string&)) {
    recomp::Configuration c;
    c.renderer.create_render_context = support::recording_renderer_factory();
    c.rsp.get_rsp_microcode = recomp::get_rsp_microcode;
    c.gfx = {create_gfx, create_window, update_gfx};
    c.error.show_error_message = show_error;
    return c;
}

// The release as the program sets it up before a start: the audio microcode, the data folder and
// the paks' folder (the boot scene probes the paks: their images belong in the run's folder, not
// in whatever folder the test program was started from), the release's code, and the shell's
// hooks (the overlay tracker that makes each loaded section callable, the controller paks).
// `leave` puts back what `enter` found.
class ReleaseSetting {
public:
    void enter(const std::filesystem::path& data) {
        recomp::set_audio_microcode(recomp::aspMain);
        recomp::set_data_folder(data);
        vlm::set_pak_folder(data);
        us::attach_release_a();
        for (size_t h = 0; h < saved_hooks_.size(); h++) {
            saved_hooks_[h] = recomp::game_hook(static_cast<recomp::GameHook>(h));
        }
        vlm::install_game_hooks();
    }
    void leave() {
        for (size_t h = 0; h < saved_hooks_.size(); h++) {
            recomp::set_game_hook(static_cast<recomp::GameHook>(h), saved_hooks_[h]);
        }
        vlm::set_pak_folder({});
        recomp::set_audio_microcode(nullptr);
        recomp::register_overlays({});
    }

private:
    std::array<recomp_func_t*, static_cast<size_t>(recomp::GameHook::count)> saved_hooks_{};
};

// A test that starts the program on a synthetic image: at a fast retrace rate, flat out (each
// retrace as soon as the game idles), with a fresh script for the recording renderer, the release
// set up over the test's own data folder.
class FastStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLM_VI_RATE", "1000", 1);
        solstice::set_flat_out(true);
        support::renderer_script() = support::RendererScript{};
        release_.enter(data_.path());
    }
    void TearDown() override {
        release_.leave();
        solstice::set_flat_out(false);
        unsetenv("VLM_VI_RATE");
        support::renderer_script() = support::RendererScript{};
    }

    support::TempDir data_;
    ReleaseSetting release_;
};

} // namespace synthetic_boot
