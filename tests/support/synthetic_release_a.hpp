#pragma once
// A synthetic cartridge image of release A that the game's own code boots: laid out as the boot
// copy expects, with the least data the boot, the pak-manager check, the opening splash, the
// opening scene, the front end's intro and the match world's start read (the video mode, the
// kernel scenes' handler table, empty file lists, the variant patches' targets, the frames'
// microcodes and the lists the frames call, the splash's images, the sound system's banks and
// tables, the models, an animation, a palette bank, the front end's data, the 3D intro's script,
// the match world's scene handlers, the match props' model lists). Zeroed lists and tables are
// empty ones. Records that lie in memory the boot clears are written by `put_first_frame_records`
// on the game's first frame. Programs that start the whole game on it take it from here, so a
// fuller image can take its place in one spot.
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "consolelib/synth_banks.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/memory.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

#include "synthetic_demo_data.hpp"
#include "synthetic_game.hpp" // the microcodes' synthetic words the renderer knows

namespace synthetic_release_a {

constexpr uint32_t image_size = 0x1000000;
constexpr uint32_t video_mode_table = us::kernel::ram::video_mode_table;
constexpr uint32_t video_control = 0x0000311E;
constexpr uint32_t mode_origin = 0x280;
constexpr uint32_t model_table = us::scene3d::ram::model_table;
constexpr uint32_t scene_handler_table = us::kernel::ram::scene_handlers.addr;
constexpr uint32_t patch_scratch = 0x8071F000;
constexpr uint32_t file_list_end = 0x40000000;

// Where a main-segment address lies in the cartridge ROM.
constexpr uint32_t in_main(uint32_t vram) { return recomp::boot_code_rom + (vram - recomp::boot_code_vaddr); }

inline void put_boot_data(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    // Entry 2 of the 80-byte video mode table: the low-resolution NTSC mode.
    const uint32_t mode[20] = {0x02000000, video_control, 320,        0x03E52239, 0x0000020D, 0x00000C15, 0x0C150C15,
                               0x006C02EC, 0x00000200,    0,          mode_origin, 0x00000400, 0x002501FF, 0x000E0204,
                               0x00000002, mode_origin,   0x00000400, 0x002501FF, 0x000E0204, 0x00000002};
    for (uint32_t i = 0; i < 20; i++) {
        rom.put_u32(in_main(video_mode_table + 2 * 80) + 4 * i, mode[i]);
    }
    // The model table holds no model: its first entry is the end entry (a negative file).
    rom.put_u32(in_main(model_table + 8), 0xFFFFFFFF);
    // The kernel scenes' handler table, in the order the handlers' own targets give.
    const recomp::fn_addr handlers[] = {
        kfn::run_boot_scene,        kfn::run_pak_manager_scene,    kfn::run_scene_boot_overlay,
        kfn::run_scene_fe_tasks,    kfn::run_scene_title_sequence, kfn::run_scene_advance,
        kfn::run_scene_match_world, kfn::run_scene_reenter,        kfn::run_scene_boot_overlay_b,
        kfn::run_scene_load_overlay_15, kfn::run_scene_overlay_15, kfn::run_scene_reset_elements,
        kfn::run_scene_wait_step,
    };
    for (uint32_t i = 0; i < std::size(handlers); i++) {
        rom.put_u32(in_main(scene_handler_table + 4 * i), handlers[i].vram);
    }
    // The boot scene's file lists: one entry each, of file 0, which loads nothing.
    const us::section_row& front_end_kernel = us::section(17);
    for (const uint32_t list_rom :
         {in_main(0x80079CC0u), in_main(0x80079D30u), front_end_kernel.rom_start + (0x801BE470u - front_end_kernel.vram)}) {
        rom.put_u32(list_rom, file_list_end);
        rom.put_u32(list_rom + 4, patch_scratch);
    }
    // The variant patches of sections 18 and 59: every target word a scratch word.
    for (const auto& [section, targets, count] :
         {std::tuple{18u, 0x801EFDC0u, 173u}, std::tuple{18u, 0x801F0074u, 6u}, std::tuple{59u, 0x803FAA20u, 254u},
          std::tuple{59u, 0x803FAE18u, 33u}, std::tuple{59u, 0x803FAE9Cu, 3u}}) {
        const us::section_row& patches = us::section(section);
        for (uint32_t i = 0; i < count; i++) {
            rom.put_u32(patches.rom_start + (targets - patches.vram) + 4 * i, patch_scratch);
        }
    }
}

// The frames' graphics microcodes (the frame's own and the 3D passes' other one) and the lists in
// the main segment's data that the frames call, each an empty list.
struct Microcode {
    uint32_t text, data;
};
inline constexpr Microcode frame_microcodes[] = {
    {us::kernel::ram::frame_microcode_text, us::kernel::ram::frame_microcode_data},
    {us::kernel::ram::pass_microcode_text, us::kernel::ram::pass_microcode_data}};
inline void put_frame_data(support::RomBuilder& rom) {
    namespace kram = us::kernel::ram;
    for (uint32_t code = 0; code < std::size(frame_microcodes); code++) {
        for (uint32_t i = 0; i < synthetic_game::microcode_bytes / 4; i++) {
            rom.put_u32(in_main(frame_microcodes[code].text) + 4 * i, synthetic_game::microcode_word(code, true, i));
            rom.put_u32(in_main(frame_microcodes[code].data) + 4 * i, synthetic_game::microcode_word(code, false, i));
        }
    }
    const uint32_t empty_lists[] = {
        kram::frame_setup_list_low,  kram::frame_setup_list_high,     kram::background_list_low,
        kram::background_list_high,  us::gfx2d::ram::start_2d_list,   us::scene3d::ram::base_list,
        us::scene3d::ram::later_base_list, us::scene3d::ram::fog_off_list, 0x8007A420,
        0x8007A460,                  0x8007A520,                      0x8007A5A0,
        0x8007A620,                  kram::font_render_list,          us::scene3d::ram::billboard_fog_list,
        us::gfx2d::ram::tinted_element_list, us::gfx2d::ram::pointer_setup_list,
        us::match::ram::effect_setup_list, // the pitch effects' common set-up
        // The figures' ground shadows' set-up lists, near, far and middle shape, each detail mode.
        us::scene3d::ram::near_shadow_list_mode_0, us::scene3d::ram::near_shadow_list_mode_1,
        us::scene3d::ram::far_shadow_list_mode_0, us::scene3d::ram::far_shadow_list_mode_1,
        us::scene3d::ram::middle_shadow_list_mode_0, us::scene3d::ram::middle_shadow_list_mode_1,
    };
    for (const uint32_t list : empty_lists) {
        rom.put_u32(in_main(list), recomp::gfx::end_display_list().w0);
    }
    rom.put_u32(in_main(us::gfx2d::ram::render_mode_lists.addr), us::gfx2d::ram::start_2d_list);
}

// The lists of the match's props that draw a model, each the image's choice of a 40 x 40 square
// at the object's origin in its x-y plane, its four vertices after the list's three commands: the
// receiver markers (home and away side) in the main segment's data, and in section 23's data the
// ball sprite's three root lists (by match mode), its child, its landing marker and its shadow.
// The match radar's static list there draws the pitch as one textured rectangle of the radar's
// texture, in the form of the radar's own markers.
inline void put_match_prop_lists(support::RomBuilder& rom) {
    const us::section_row& props = us::section(23);
    constexpr uint32_t vertices_after = 0x18, square_bytes = vertices_after + 4 * 16;
    const auto put_square = [&](auto&& rom_of, uint32_t list, uint32_t next) {
        if (list + square_bytes > next) {
            throw std::logic_error("a prop's square list overlaps the data after it");
        }
        const uint32_t vertices = list + vertices_after;
        const uint32_t words[] = {0x01004008, vertices & 0x1FFFFFFF, // four vertices into slots 0-3
                                  0x06000204, 0x00000406,            // two triangles
                                  0xDF000000, 0};
        for (uint32_t i = 0; i < std::size(words); i++) {
            rom.put_u32(rom_of(list) + 4 * i, words[i]);
        }
        for (uint32_t v = 0; v < 4; v++) {
            const auto x = static_cast<uint16_t>(v == 0 || v == 3 ? -20 : 20), y = static_cast<uint16_t>(v < 2 ? 0 : 40);
            const uint32_t at = rom_of(vertices) + 16 * v;
            rom.put_u32(at, uint32_t{x} << 16 | y);
            rom.put_u32(at + 4, 0);
            rom.put_u32(at + 8, (v == 1 || v == 2 ? 0x400u : 0) << 16 | (v < 2 ? 0x400u : 0));
            rom.put_u32(at + 12, 0xFFFFFFFF);
        }
    };
    const auto in_props = [&](uint32_t vram) { return props.rom_start + (vram - props.vram); };
    // Each list and the next data after it.
    namespace g2 = us::gfx2d::ram;
    namespace mram = us::match::ram;
    for (const auto& [list, next] : {std::pair{g2::ball_flight_marker_list, g2::ball_flight_marker_list_away},
                                     std::pair{g2::ball_flight_marker_list_away, g2::pointer_setup_list}}) {
        put_square(in_main, list, next);
    }
    for (const auto& [list, next] : {std::pair{mram::ball_sprite_root_list_practice, mram::ball_sprite_root_list},
                                     std::pair{mram::ball_sprite_root_list, mram::ball_sprite_root_list_pale},
                                     std::pair{mram::ball_sprite_root_list_pale, mram::ball_sprite_child_list},
                                     std::pair{mram::ball_sprite_child_list, mram::ball_sprite_shadow_list},
                                     std::pair{mram::ball_sprite_shadow_list, mram::landing_marker_list},
                                     std::pair{mram::landing_marker_list, mram::ball_sprite_shown_picture.addr}}) {
        put_square(in_props, list, next);
    }
    // The radar's static list: its pitch from (80, 150) to (232, 240) in 10.2 fixed
    // point, texels from (0, 0) one a pixel, then the end.
    const uint32_t radar[] = {0xE4000000 | (232u * 4) << 12 | 240u * 4, (80u * 4) << 12 | 150u * 4, 0xE1000000, 0,
                              0xF1000000, 0x04000400, 0xDF000000, 0};
    for (uint32_t i = 0; i < std::size(radar); i++) {
        rom.put_u32(in_props(mram::radar_static_list) + 4 * i, radar[i]);
    }
}

// The opening splash's three images (backdrop, first, second), in section 13's data: each 32 x 32
// texels (zero, palette entry 0) with one rectangle, its last, at its place on the screen; the
// splash's render list is an empty list.
inline void put_splash_data(support::RomBuilder& rom) {
    namespace kram = us::kernel::ram;
    const us::section_row& splash = us::section(13);
    const auto in_splash = [&](uint32_t vram) { return splash.rom_start + (vram - splash.vram); };
    constexpr uint32_t side = 32, y = 100;
    const struct {
        const uint32_t (&tables)[3]; // textures, palette, rectangles
        uint32_t texels;
        uint32_t x;
    } images[] = {{kram::splash_backdrop_tables, 0x801B1000, 0},
                  {kram::splash_image_1_tables, 0x801B1800, 100},
                  {kram::splash_image_2_tables, 0x801B2000, 200}};
    for (const auto& image : images) {
        rom.put_u32(in_splash(image.tables[0]), side << 16 | side);
        rom.put_u32(in_splash(image.tables[0]) + 8, image.texels);
        rom.put_u32(in_splash(image.tables[2]), 0x90u << 24 | side << 16 | side << 8);
        rom.put_u32(in_splash(image.tables[2]) + 4, image.x << 16 | y);
    }
    rom.put_u32(in_splash(kram::splash_render_list), recomp::gfx::end_display_list().w0);
}

// The sound system's data. Its four bank files lie past every section, each one bank whose one
// instrument has one sound on a short silent wavetable of 16-bit samples; the driver's tables sit
// where the game keeps them in its main segment: the effect unit's delay and feedback (no echo),
// the semitone ratios, envelope times, the instrument records (in memory the boot leaves alone)
// the empty control handler for every id, and the audio microcode's data (its usual constants).
constexpr uint32_t bank_rom = 0x700000;
constexpr uint32_t sample_rom = 0x800000;
constexpr uint32_t silent_samples = 32;
constexpr uint32_t instrument_record = 0x80718A00;
constexpr uint32_t audio_microcode_data = 0x8009D110;
constexpr uint32_t usual_image_used = 0x2C0; // the usual data image's tables end here
// The synthetic effect's records: memory past the game's sections that the boot clears.
inline constexpr uint32_t effect_block = 0x80718000, effect_parts = 0x80718800, effect_script = 0x80718900;
inline constexpr uint32_t effect_id = 300;
// The match's effect blocks (ids from 512: the match's effects and the commentary's phrases): the
// sound driver takes such an entry's word as the script itself, not as a table of part scripts as
// for block 1, so these blocks have their own records, each naming the synthetic effect's script.
inline constexpr uint32_t match_effect_block = 0x8071C000;
// Volume 127, instrument 0, pan 32; note 5 for 40 ticks, gate 0x7F, velocity 127; the end.
inline constexpr uint8_t effect_bytes[] = {0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x20, 0x05, 40, 0x7F, 0xFF, 0xFF};
inline constexpr int effect_pan = 32;
// The crowd's ambience (effect 262 of block 1, on channel 1, the crowd's channel): the synthetic
// effect's note on the same instrument over and over, in a loop that never ends (loop A with a
// count of 0, no volume or pitch step), so the crowd sounds for as long as the match runs. The
// loop's two commands are the image's bytes 0xF8 and 0xF9.
inline constexpr uint32_t crowd_id = 262, crowd_parts = 0x80718B00, crowd_script = 0x80718B10;
inline constexpr uint8_t crowd_channel = 1, loop_a_start = 0xF8, loop_a_end = 0xF9;
inline constexpr uint8_t crowd_bytes[] = {
    0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x40, // volume 127, instrument 0, pan 64 (centred)
    loop_a_start, 0x05, 40, 0x7F, 0xFF, // the loop: note 5 for 40 ticks, gate 0x7F, velocity 127
    loop_a_end,   0x00, 0x00, 0x00,     // back to the loop's start, for ever
};
inline std::vector<uint8_t> bank_file() {
    namespace b = consolelib::synth_bank;
    constexpr uint32_t bank = 0x08, instrument = 0x18, sound = 0x30, wave = 0x40, size = 0x58;
    std::vector<uint8_t> f(size);
    const auto put = [&](uint32_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) f.at(at + i) = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    };
    put(b::file::bank_count, 1, 2);
    put(b::file::length_units, size / 8, 2);
    put(b::file::banks, bank, 4);
    put(bank + b::bank::instrument_count, 1, 2);
    put(bank + b::bank::instruments, instrument, 4);
    put(instrument + b::instrument::sound_count, 1, 2);
    put(instrument + b::instrument::sounds, sound, 4);
    put(sound + b::sound::wavetable, wave, 4);
    put(wave + b::wavetable::samples, 0, 4);
    put(wave + b::wavetable::length, silent_samples * 2, 4);
    f[wave + b::wavetable::type] = b::wavetable::raw16;
    return f;
}

// The driver's tables that do not depend on the banks: the effect unit's starting delay and
// feedback (no echo, so the dry mix is what is heard), the semitone ratios, the instrument records'
// place, the empty control handler for every id 1-15 (which handler each names comes with the ROM
// data), the audio microcode's data (its usual constants), the handlers of the sequence commands
// the synthetic effect uses and effect block 1's place.
//
// A silent ambient sound (the ambient table's entries from id 2304, the main segment's data):
// priority 10 on a channel the driver allocates and a script of the end command only, whose
// handler the unvoiced channels' command table names, so that it starts and ends at once. The
// script lies outside every section, in memory the boot clears: written after the boot.
inline constexpr uint32_t first_ambient = 2304;
inline constexpr uint32_t silent_script = 0x80718F00;
inline constexpr uint8_t silent_priority = 10, silent_end_command = 0xFF, first_unvoiced_command = 0xD0;
inline void put_silent_ambient(support::RomBuilder& rom, uint32_t id) {
    const uint32_t entry = in_main(us::sound::ram::ambient_table + 8 * (id - first_ambient));
    rom.put(entry, {silent_priority, 0});
    rom.put_u32(entry + 4, silent_script);
}
inline constexpr uint32_t stoppage_whistle = 2304, restart_whistle = 2305;
inline void put_sound_tables(support::RomBuilder& rom) {
    namespace sram = us::sound::ram;
    rom.put_u32(in_main(sram::effect_table + 12), 4096);
    rom.put_u32(in_main(sram::effect_table + 16), 0);
    for (uint32_t s = 0; s < 74; s++) {
        rom.put_u32(in_main(sram::pitch_ratios + 4 * s), std::bit_cast<uint32_t>(std::pow(2.0f, static_cast<float>(s) / 12.0f)));
    }
    rom.put_u32(in_main(sram::instrument_records), instrument_record);
    for (uint32_t id = 1; id <= 15; id++) {
        rom.put_u32(in_main(sram::control_handlers + 4 * id), us::sound::fn::control_nop.addr.vram);
    }
    const auto data = rsp_test::DataImage::usual();
    rom.put(in_main(audio_microcode_data), std::vector<uint8_t>(data.bytes().begin(), data.bytes().begin() + usual_image_used));
    // The sequence commands the synthetic effect's script uses, and effect block 1's place.
    namespace sfn = us::sound::fn;
    const std::pair<uint8_t, recomp::fn_addr> commands[] = {{0xD8, sfn::seq_cmd_set_volume},
                                                            {0xD1, sfn::seq_cmd_set_instrument},
                                                            {0xDA, sfn::seq_cmd_set_pan},
                                                            {loop_a_start, sfn::seq_cmd_loop_a_start},
                                                            {loop_a_end, sfn::seq_cmd_loop_a_end},
                                                            {0xFF, sfn::end_seq_channel}};
    for (const auto& [byte, handler] : commands) {
        rom.put_u32(in_main(sram::voiced_command_handlers + 4 * (byte - 0xD0)), handler.vram);
    }
    rom.put_u32(in_main(sram::effect_tables + 4), effect_block);
    // The referee's whistles (ambient sounds 2304 and 2305, of the match's stoppages and restarts)
    // are silent ambient sounds (the image holds no whistle).
    put_silent_ambient(rom, stoppage_whistle);
    put_silent_ambient(rom, restart_whistle);
    rom.put_u32(in_main(sram::unvoiced_command_handlers + 4 * (silent_end_command - first_unvoiced_command)),
                sfn::end_seq_channel.addr.vram);
}

// The records the sound tables point at, outside every section, written after the boot (which
// clears that memory): effect 300 of block 1 (priority 10, bank 0) with one part playing the
// script, and instrument 0 (no tuning, attack 0, no decay depth, held, release 0, centred).
inline void put_sound_records(uint8_t* rdram) {
    const uint32_t entry = effect_block + 8 * (effect_id & 0xFF);
    recomp::store_u8(rdram, entry, 10);
    recomp::store_u8(rdram, entry + 1, 0);
    recomp::store_u32(rdram, entry + 4, effect_parts);
    recomp::store_u32(rdram, effect_parts, effect_script);
    for (uint32_t i = 0; i < std::size(effect_bytes); i++) {
        recomp::store_u8(rdram, effect_script + i, effect_bytes[i]);
    }
    recomp::store_u8(rdram, silent_script, silent_end_command);
    const uint8_t instrument[] = {0, 0, 0, 0, 0, 0, 0x40};
    for (uint32_t i = 0; i < std::size(instrument); i++) {
        recomp::store_u8(rdram, instrument_record + i, instrument[i]);
    }
}

// Every effect of block 1 (the front end's sounds) but the crowd's ambience plays the synthetic
// effect's script, and so does every effect of the match's blocks.
inline void put_effect_records(uint8_t* rdram) {
    put_sound_records(rdram);
    const uint32_t entry = effect_block + 8 * (effect_id & 0xFF);
    for (uint32_t id = 0; id < 256; id++) {
        recomp::store_u32(rdram, effect_block + 8 * id, recomp::load_u32(rdram, entry));
        recomp::store_u32(rdram, effect_block + 8 * id + 4, recomp::load_u32(rdram, entry + 4));
        recomp::store_u32(rdram, match_effect_block + 8 * id, recomp::load_u32(rdram, entry));
        recomp::store_u32(rdram, match_effect_block + 8 * id + 4, effect_script);
    }
    const uint32_t crowd = effect_block + 8 * (crowd_id & 0xFF);
    recomp::store_u8(rdram, crowd + 1, static_cast<uint8_t>(crowd_channel << 4));
    recomp::store_u32(rdram, crowd + 4, crowd_parts);
    recomp::store_u32(rdram, crowd_parts, crowd_script);
    for (uint32_t i = 0; i < std::size(crowd_bytes); i++) {
        recomp::store_u8(rdram, crowd_script + i, crowd_bytes[i]);
    }
}

inline void put_sound_data(support::RomBuilder& rom) {
    namespace sram = us::sound::ram;
    const std::vector<uint8_t> file = bank_file();
    const auto file_size = static_cast<uint32_t>(file.size());
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t at = bank_rom + file_size * i;
        rom.put(at, file);
        rom.put_u32(in_main(sram::bank_rom_starts + 4 * i), at);
        rom.put_u32(in_main(sram::bank_rom_ends + 4 * i), at + file_size);
        rom.put_u32(in_main(sram::bank_sample_tables + 4 * i), sample_rom);
    }
    rom.put(sample_rom, std::vector<uint8_t>(silent_samples * 2));
    put_sound_tables(rom);
    for (uint32_t i = 0; i < 128; i += 2) {
        rom.put_u32(in_main(sram::envelope_table + 2 * i), 20u << 16 | 20u);
    }
}

// File `id` of the ROM file table: its bytes at ROM `at`, stored plainly.
inline void put_rom_file(support::RomBuilder& rom, uint32_t id, uint32_t at, const std::vector<uint8_t>& bytes) {
    namespace kram = us::kernel::ram;
    rom.put(at, bytes);
    rom.put_u32(in_main(kram::rom_file_table + 8 * id), at);
    rom.put_u32(in_main(kram::rom_file_table + 8 * id + 4), at + static_cast<uint32_t>(bytes.size()));
    rom.put_u32(in_main(kram::unpacked_extent_table + 8 * id), 0);
    rom.put_u32(in_main(kram::unpacked_extent_table + 8 * id + 4), static_cast<uint32_t>(bytes.size()));
}

// The models the opening scene and the intro load: each the same file, a part table that holds
// only its end record; then the table's end entry.
inline constexpr uint32_t model_file = 1, model_file_rom = 0x900000, model_file_bytes = 16;
inline constexpr uint32_t models = 32;
inline void put_models(support::RomBuilder& rom) {
    put_rom_file(rom, model_file, model_file_rom, std::vector<uint8_t>(model_file_bytes));
    for (uint32_t m = 0; m < models; m++) {
        const uint32_t at = in_main(model_table + us::model_descriptor::size * m);
        rom.put_u32(at + 0x00, 0);
        rom.put_u32(at + 0x04, model_file_bytes);
        rom.put_u32(at + 0x08, model_file);
        rom.put_u32(at + 0x10, 0);
    }
    rom.put_u32(in_main(model_table + us::model_descriptor::size * models + 8), 0xFFFFFFFF);
}

// Animation 0, which the models play: one key at frame 0 and one pose of a single zero record,
// decoded in mode 1.
inline constexpr uint32_t anim_offset = 0x100, pose_bytes = 5;
inline void put_animation(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    rom.put(s3::anim_rom_base + anim_offset, std::vector<uint8_t>(2 + pose_bytes));
    rom.put_u32(in_main(s3::anim_rom_offsets), anim_offset);
    rom.put(in_main(s3::anim_key_index_sizes), {0, 2});
    rom.put(in_main(s3::anim_pose_sizes), {0, pose_bytes});
    rom.put(in_main(s3::anim_last_frames), {0, 0});
    rom.put(in_main(s3::anim_modes), {1});
}

// The script every new model instance starts with (the main segment's data): the image's choice
// is to hold animation 0 at frame 0 and loop there, "play from" 0 then "loop" back to the script's
// start. Left as zeros, each update would read the next eight bytes as one more "play from" and
// walk the instance's script pointer through memory until it met a word that names no animation
// (a figure that keeps this script for a whole match, such as one the match never drives).
inline constexpr uint32_t script_play_from = 0, script_loop = 9;
inline void put_instance_setup_script(support::RomBuilder& rom) {
    const uint32_t at = in_main(us::scene3d::ram::setup_script);
    rom.put_u32(at + 0x0, script_play_from << 16);
    rom.put_u32(at + 0x4, 0);
    rom.put_u32(at + 0x8, script_loop << 16);
    rom.put_u32(at + 0xC, 0);
}

// Palette bank 0, which the opening scene's sprite and the front end's draw from: its table of
// block addresses and one block that every code of the bank names, all colours 0. Both lie outside
// every section, in memory the boot clears, so they are written on the first frame.
inline constexpr uint32_t palette_blocks = 0x80719000, palette_block = 0x80719100;
inline void put_palette_bank(support::RomBuilder& rom) {
    rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table), palette_blocks);
}
inline void put_palette_records(uint8_t* rdram) {
    for (uint32_t i = 0; i < 16; i++) {
        recomp::store_u32(rdram, palette_blocks + 4 * i, palette_block);
    }
}

// The ROM offset of an address in a section's image.
inline uint32_t in_section(uint32_t section, uint32_t vram) {
    const us::section_row& s = us::section(section);
    return s.rom_start + (vram - s.vram);
}

// A file list of a section's data that loads nothing: one entry, the end, of file 0.
inline void put_empty_file_list(support::RomBuilder& rom, uint32_t section, uint32_t vram) {
    rom.put_u32(in_section(section, vram), file_list_end);
    rom.put_u32(in_section(section, vram) + 4, patch_scratch);
}

// The sprite scripts' command table (the front-end kernel's data) with the commands the image's
// scripts use, numbered from 1.
inline constexpr uint32_t front_end_kernel = 17, intro_section = 21;
inline const recomp::fn_addr script_commands[] = {us::frontend::fn::cmd_kill_task};
inline constexpr uint8_t op_kill_task = 1;
inline void put_script_commands(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < std::size(script_commands); i++) {
        rom.put_u32(in_section(front_end_kernel, us::frontend::ram::sprite_command_table + 4 * (i + 1)),
                    script_commands[i].vram);
    }
}

// The front end's initialised data: the head of its task run list is the pool's first task; the
// intro's file list and its sprite's script, which ends the sprite's task at once (the intro's
// pictures are the 3D intro's; its title pieces are left out).
inline void put_front_end_data(support::RomBuilder& rom) {
    rom.put_u32(in_main(us::frontend::ram::fe_task_list_head.addr), us::ram::fe_task_pool.addr);
    put_script_commands(rom);
    put_empty_file_list(rom, intro_section, us::frontend::s21::ram::intro_file_list);
    rom.put(in_section(intro_section, us::frontend::ram::intro_sprite_script), {op_kill_task, 0, 0, 0});
}

// The 3D intro's script (the main segment's data): one entry that places model 15 at once, then
// its end, a frame later, which hands over to the title.
struct IntroEntry {
    uint32_t flags;
    int32_t model;
    float time, step, start_frame;
    int32_t near_plane, far_plane;
};
inline constexpr uint32_t intro_entry_bytes = 28;
inline constexpr uint32_t intro_place_model = 0x002, intro_end = 0x001;
inline const IntroEntry intro_entries[] = {{intro_place_model, 15, 0.0f, 1.0f, 0.0f, 10, 1000},
                                           {intro_end, 0, 1.0f, 0, 0, 0, 0}};
inline void put_intro_script(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < std::size(intro_entries); i++) {
        const IntroEntry& e = intro_entries[i];
        const uint32_t at = in_main(us::gfx2d::ram::intro_script + intro_entry_bytes * i);
        const uint32_t words[] = {e.flags,
                                  static_cast<uint32_t>(e.model),
                                  std::bit_cast<uint32_t>(e.time),
                                  std::bit_cast<uint32_t>(e.step),
                                  std::bit_cast<uint32_t>(e.start_frame),
                                  static_cast<uint32_t>(e.near_plane),
                                  static_cast<uint32_t>(e.far_plane)};
        for (uint32_t w = 0; w < std::size(words); w++) {
            rom.put_u32(at + 4 * w, words[w]);
        }
    }
}

// The match world's scene handlers (the main segment's data) as far as the front end needs them:
// the display reset, then the front end's own scene.
inline const recomp::fn_addr match_world_handlers[] = {us::kernel::fn::run_scene_display_reset,
                                                       us::kernel::fn::run_front_end_scene};
inline constexpr uint8_t scene_front_end = 1;
inline void put_match_world_handlers(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < std::size(match_world_handlers); i++) {
        rom.put_u32(in_main(us::kernel::ram::match_world_handlers.addr + 4 * i), match_world_handlers[i].vram);
    }
}

// Each team's default squad order (the main segment's rows) and its set-up entry (the front-end
// kernel's data, section 17): the image's choice is squad member i in slot i, and every team's
// designated players in outfield slots: free kicks and the penalty slot 9, the corners slots 10
// and 7, the captain slot 5. With no rows every designated slot came out 0, so the goalkeeper
// walked the length of the pitch to take each free kick and corner.
inline constexpr uint8_t free_kick_taker_slot = 9, corner_taker_slots[2] = {10, 7}, penalty_taker_slot = 9;
inline constexpr uint8_t captain_slot = 5;
inline void put_team_setup_entries(support::RomBuilder& rom) {
    std::vector<uint8_t> order(us::squad_members);
    for (uint32_t i = 0; i < us::squad_members; i++) {
        order[i] = static_cast<uint8_t>(i);
    }
    const std::vector<uint8_t> entry{free_kick_taker_slot, corner_taker_slots[0], corner_taker_slots[1],
                                     penalty_taker_slot, captain_slot};
    for (uint32_t id = 0; id < us::team_count; id++) {
        rom.put(in_main(us::ram::default_squad_order + us::squad_members * id), order);
        rom.put(in_section(17, us::scene3d::ram::team_setup_entries + 6 * id), entry);
    }
}

// What the opening scene, the front end's intro and the match world's start read from the ROM.
inline void put_game_data(support::RomBuilder& rom) {
    put_models(rom);
    put_animation(rom);
    put_instance_setup_script(rom);
    put_palette_bank(rom);
    put_front_end_data(rom);
    put_intro_script(rom);
    put_match_world_handlers(rom);
    put_match_prop_lists(rom);
    put_team_setup_entries(rom);
}

// The records in memory the boot clears, for the game's first frame to write: the palette bank's
// blocks, the sound effects of block 1 and of the match's blocks and the match animations' script.
inline void put_first_frame_records(uint8_t* rdram) {
    put_palette_records(rdram);
    put_effect_records(rdram);
    demo::put_demo_records(rdram);
}

// The cloth objects' file (459), which the match-start loader's mesh stage loads: 7184 bytes.
// Its rest mesh list (+6864) is the box mesh, its vertices after it by their offset in the file,
// which the loader relocates; its keyframed mesh list (+6336) draws the box mesh's triangles from
// the vertex set the cloth object's segment 6 names. The keyframe table names offset 0 for every
// keyframe, where the file holds one vertex set of the 18, the box's eight corners and ten zero
// vertices, so every keyframe and every blend of two is the box (the image's choice).
inline constexpr uint32_t cloth_file = 459, cloth_file_rom = 0xAA0000, cloth_file_bytes = 7184;
inline constexpr uint32_t cloth_keyframed_list = 6336, cloth_rest_list = 6864, cloth_vertex_set = 0x06000000;
inline void put_cloth_file(support::RomBuilder& rom) {
    std::vector<uint8_t> file(cloth_file_bytes);
    const support::BoxMesh keyframed = support::box_mesh(cloth_vertex_set);
    for (uint32_t i = 0; i < keyframed.list.size(); i++) {
        demo::put_word(file, cloth_keyframed_list + 4 * i, keyframed.list[i]);
    }
    for (uint32_t i = 0; i < keyframed.vertices.size(); i++) {
        demo::put_word(file, 4 * i, keyframed.vertices[i]);
    }
    demo::put_box_mesh(file, cloth_rest_list);
    put_rom_file(rom, cloth_file, cloth_file_rom, file);
}

// The heads' graphics files (the first two per head beyond head 0's four, ROM files from 463 on),
// which a figure's model set-up loads for its head: each the box mesh, its vertices by their
// offset in the file, which the loader relocates; its size in the main segment's table of
// graphics file sizes (the image's choice).
inline constexpr uint32_t first_graphics_rom_file = 463, head_graphics_files = 2 * us::scene3d::ram::head_count + 2;
inline constexpr uint32_t head_files_rom = 0xAB0000, head_file_bytes = demo::box_mesh_bytes, head_file_spacing = 0x100;
inline void put_head_files(support::RomBuilder& rom) {
    std::vector<uint8_t> file(head_file_bytes);
    demo::put_box_mesh(file, 0);
    for (uint32_t n = 0; n < head_graphics_files; n++) {
        put_rom_file(rom, first_graphics_rom_file + n, head_files_rom + head_file_spacing * n, file);
        rom.put_u32(in_main(us::gfx2d::ram::display_list_file_sizes + 4 * n), head_file_bytes);
    }
}

inline std::vector<uint8_t> image() {
    support::RomBuilder rom;
    rom.size(image_size);
    put_boot_data(rom);
    put_frame_data(rom);
    put_splash_data(rom);
    put_sound_data(rom);
    put_game_data(rom);
    demo::put_demo_data(rom, palette_blocks, palette_block, match_effect_block);
    demo::put_engine_animations(rom, anim_offset, pose_bytes);
    return rom.build();
}

} // namespace synthetic_release_a
