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

#include "addresses.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/game.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "recomp_us/release_a.hpp"
#include "shell/pak_images.hpp"
#include "solstice/callbacks.hpp"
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

namespace synthetic_boot {

namespace fn = us_test::fn;
namespace gbi = support::gbi;
namespace cc = support::gbi::cc;
namespace ram = us_test::ram;

inline constexpr uint32_t video_mode_table = 0x8009B2B0;
inline constexpr uint32_t video_control = 0x0000311E;
inline constexpr uint32_t mode_origin = 0x280;
inline constexpr uint32_t model_table = 0x80087CC0;
inline constexpr uint32_t scene_handler_table = 0x8009D40C;
inline constexpr uint32_t patch_scratch = 0x8071F000;
inline constexpr uint32_t file_list_end = 0x40000000;

// The synthetic sound data: bank 0 holds one instrument on a sine of `sine_period` samples; the
// driver's tables (semitone ratios, envelope times, instrument record, script handlers, effect
// block) sit where the game keeps them in its main segment. Bank files and samples lie past every
// section in the cartridge ROM.
inline constexpr double sine_period = 100; // 441 Hz at the unit ratio and 44.1 kHz
inline constexpr int16_t sine_peak = 12000;
inline constexpr uint32_t bank_rom = 0x700000;
inline constexpr uint32_t sample_rom = 0x800000;
namespace sound_ram = us::sound::ram;
inline constexpr uint32_t audio_microcode_data = 0x8009D110;
inline constexpr uint32_t usual_image_used = 0x2C0; // the usual data image's tables end here
// Records the tables point at: memory past the game's sections that the boot leaves alone.
inline constexpr uint32_t effect_block = 0x80718000, effect_parts = 0x80718800, effect_script = 0x80718900,
                   instrument_record = 0x80718A00;
inline constexpr uint32_t effect_id = 300;
// Volume 127, instrument 0, pan 32; note 5 for 40 ticks, gate 0x7F, velocity 127; the end.
inline constexpr uint8_t effect_bytes[] = {0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x20, 0x05, 40, 0x7F, 0xFF, 0xFF};
inline constexpr int effect_pan = 32;

inline void put_sound_data(support::RomBuilder& rom) {
    const auto in_main = [](uint32_t vram) { return recomp::boot_code_rom + (vram - recomp::boot_code_vaddr); };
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
    // The effect unit's starting delay and feedback: no echo, so the dry mix is what is heard.
    rom.put_u32(in_main(sound_ram::effect_table + 12), 4096);
    rom.put_u32(in_main(sound_ram::effect_table + 16), 0);
    for (uint32_t s = 0; s < 74; s++) {
        rom.put_u32(in_main(sound_ram::pitch_ratios + 4 * s), std::bit_cast<uint32_t>(std::pow(2.0f, static_cast<float>(s) / 12.0f)));
    }
    // Envelope times of 20 steps (100 ms), 40 for the release that record byte 0 names.
    for (uint32_t i = 0; i < 128; i += 2) {
        rom.put_u32(in_main(sound_ram::envelope_table + 2 * i), 20u << 16 | (i + 1 == 125 ? 40u : 20u));
    }
    rom.put_u32(in_main(sound_ram::instrument_records), instrument_record);
    const std::pair<uint8_t, recomp::fn_addr> commands[] = {{0xD8, fn::seq_cmd_set_volume},
                                                            {0xD1, fn::seq_cmd_set_instrument},
                                                            {0xDA, fn::seq_cmd_set_pan},
                                                            {0xFF, fn::end_seq_channel}};
    for (const auto& [byte, handler] : commands) {
        rom.put_u32(in_main(sound_ram::voiced_command_handlers + 4 * (byte - 0xD0)), handler.vram);
    }
    // Which control handler each id 1-15 names comes with the ROM data: here the empty one for all.
    for (uint32_t id = 1; id <= 15; id++) {
        rom.put_u32(in_main(sound_ram::control_handlers + 4 * id), fn::control_nop.addr.vram);
    }
    rom.put_u32(in_main(sound_ram::effect_tables + 4), effect_block);
    const auto image = rsp_test::DataImage::usual();
    rom.put(in_main(audio_microcode_data),
            std::vector<uint8_t>(image.bytes().begin(), image.bytes().begin() + usual_image_used));
}

// The records those tables point at, outside every section, written just before the request
// (the boot clears that memory): effect 300 of block 1 (priority 10, bank 0) with one part playing the script,
// and instrument 0 (no tuning, attack 0, no decay depth, held, release 0, centred).
inline void put_sound_records(uint8_t* rdram) {
    const uint32_t entry = effect_block + 8 * (effect_id & 0xFF);
    recomp::store_u8(rdram, entry, 10);
    recomp::store_u8(rdram, entry + 1, 0);
    recomp::store_u32(rdram, entry + 4, effect_parts);
    recomp::store_u32(rdram, effect_parts, effect_script);
    for (uint32_t i = 0; i < std::size(effect_bytes); i++) {
        recomp::store_u8(rdram, effect_script + i, effect_bytes[i]);
    }
    const uint8_t instrument[] = {0, 0, 0, 0, 0, 0, 0x40};
    for (uint32_t i = 0; i < std::size(instrument); i++) {
        recomp::store_u8(rdram, instrument_record + i, instrument[i]);
    }
}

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
inline const SplashImage splash_images[] = {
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

// The graphics microcodes the frame lists load (the frame's own and the 3D passes' other one):
// synthetic bytes the renderer knows by their fingerprints.
struct Microcode {
    uint32_t text, data;
};
inline constexpr Microcode frame_microcodes[] = {{ram::frame_microcode_text, ram::frame_microcode_data},
                                          {0x8006A5E0, 0x8009CD00}};

// Lists in the main segment's data that the frames call; the cartridge holds their commands, here
// each is an empty list. The 2D drawing's first mode list is one of them.
inline constexpr uint32_t empty_rom_lists[] = {
    ram::frame_setup_list_low, ram::frame_setup_list_high, ram::background_list_low, ram::background_list_high,
    ram::start_2d_list,        ram::base_list,             ram::later_base_list,     ram::fog_off_list,
    0x8007A420,                0x8007A460,                 0x8007A520,               0x8007A5A0,
    0x8007A620,                ram::font_render_list,
};

inline void put_picture_data(support::RomBuilder& rom) {
    const auto in_main = [](uint32_t vram) { return recomp::boot_code_rom + (vram - recomp::boot_code_vaddr); };
    for (uint32_t code = 0; code < std::size(frame_microcodes); code++) {
        for (uint32_t i = 0; i < synthetic_game::microcode_bytes / 4; i++) {
            rom.put_u32(in_main(frame_microcodes[code].text) + 4 * i, synthetic_game::microcode_word(code, true, i));
            rom.put_u32(in_main(frame_microcodes[code].data) + 4 * i, synthetic_game::microcode_word(code, false, i));
        }
    }
    for (const uint32_t list : empty_rom_lists) {
        rom.put_u32(in_main(list), recomp::gfx::end_display_list().w0);
    }
    rom.put_u32(in_main(ram::render_mode_lists.addr), ram::start_2d_list);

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
// lists and tables are empty ones.
inline void put_boot_data(support::RomBuilder& rom) {
    // Entry 2 of the 80-byte video mode table: the low-resolution NTSC mode.
    const uint32_t mode[20] = {0x02000000, video_control, 320, 0x03E52239, 0x0000020D, 0x00000C15,
                               0x0C150C15, 0x006C02EC, 0x00000200, 0,          mode_origin, 0x00000400,
                               0x002501FF, 0x000E0204, 0x00000002, mode_origin, 0x00000400, 0x002501FF,
                               0x000E0204, 0x00000002};
    const uint32_t at = recomp::boot_code_rom + (video_mode_table + 2 * 80 - recomp::boot_code_vaddr);
    for (uint32_t i = 0; i < 20; i++) {
        rom.put_u32(at + 4 * i, mode[i]);
    }
    // The model table holds no model: its first entry is the end entry (a negative file).
    rom.put_u32(recomp::boot_code_rom + (model_table + 8 - recomp::boot_code_vaddr), 0xFFFFFFFF);
    // The kernel scenes' handler table, in the order the handlers' own targets give.
    const recomp::fn_addr handlers[] = {
        fn::run_boot_scene,        fn::run_pak_manager_scene,    fn::run_scene_boot_overlay,
        fn::run_scene_fe_tasks,    fn::run_scene_title_sequence, fn::run_scene_advance,
        fn::run_scene_match_world, fn::run_scene_reenter,        fn::run_scene_boot_overlay_b,
        fn::run_scene_load_overlay_15, fn::run_scene_overlay_15, fn::run_scene_reset_elements,
        fn::run_scene_wait_step,
    };
    for (uint32_t i = 0; i < std::size(handlers); i++) {
        rom.put_u32(recomp::boot_code_rom + (scene_handler_table + 4 * i - recomp::boot_code_vaddr), handlers[i].vram);
    }
    // The boot scene's file lists: one entry each, of file 0, which loads nothing.
    const us::section_row& front_end_kernel = us::section(17);
    for (const uint32_t list_rom : {recomp::boot_code_rom + (0x80079CC0u - recomp::boot_code_vaddr),
                                    recomp::boot_code_rom + (0x80079D30u - recomp::boot_code_vaddr),
                                    front_end_kernel.rom_start + (0x801BE470u - front_end_kernel.vram)}) {
        rom.put_u32(list_rom, file_list_end);
        rom.put_u32(list_rom + 4, patch_scratch);
    }
    // The variant patches of sections 18 and 59: every target word a scratch word of the test's.
    for (const auto& [section, targets, count] :
         {std::tuple{18u, 0x801EFDC0u, 173u}, std::tuple{18u, 0x801F0074u, 6u}, std::tuple{59u, 0x803FAA20u, 254u},
          std::tuple{59u, 0x803FAE18u, 33u}, std::tuple{59u, 0x803FAE9Cu, 3u}}) {
        const us::section_row& patches = us::section(section);
        for (uint32_t i = 0; i < count; i++) {
            rom.put_u32(patches.rom_start + (targets - patches.vram) + 4 * i, patch_scratch);
        }
    }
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

} // namespace synthetic_boot
