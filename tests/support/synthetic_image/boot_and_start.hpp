#pragma once
// The boot and the opening scenes: what the boot, the pak-manager check, the opening splash, the
// opening scene, the front end's intro and the match world's start read (the video mode, the
// kernel scenes' handler table, empty file lists, the variant patches' targets, the frames'
// microcodes and the lists the frames call, the splash's images, the models, an animation, a
// palette bank, the front end's data, the 3D intro's script, the match world's scene handlers, the
// match props' model lists, the teams' default squad order and set-up entries, the cloth and head
// files). Zeroed lists and tables are empty ones.
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "librecomp/display_list.hpp"
#include "librecomp/memory.hpp"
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

#include "synthetic_image/layout.hpp"
#include "synthetic_image/sound.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_game.hpp" // the microcodes' synthetic words the renderer knows

namespace synthetic_image {

constexpr uint32_t video_mode_table = us::kernel::ram::video_mode_table;
constexpr uint32_t video_control = 0x0000311E;
constexpr uint32_t mode_origin = 0x280;
constexpr uint32_t model_table = us::scene3d::ram::model_table;
constexpr uint32_t scene_handler_table = us::kernel::ram::scene_handlers.addr;

// The variant patches of sections 18 and 59, which the front end's loaders run in the first two
// data variants: every target word a scratch word.
inline void put_variant_patch_targets_18_59(support::RomBuilder& rom) {
    for (const auto& [section, targets, count] :
         {std::tuple{18u, 0x801EFDC0u, 173u}, std::tuple{18u, 0x801F0074u, 6u}, std::tuple{59u, 0x803FAA20u, 254u},
          std::tuple{59u, 0x803FAE18u, 33u}, std::tuple{59u, 0x803FAE9Cu, 3u}}) {
        const us::section_row& patches = us::section(section);
        for (uint32_t i = 0; i < count; i++) {
            rom.put_u32(patches.rom_start + (targets - patches.vram) + 4 * i, patch_scratch);
        }
    }
}

inline void put_boot_data(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    // Entry 2 of the 80-byte video mode table: the low-resolution NTSC mode.
    const uint32_t mode[20] = {0x02000000, video_control, 320,        0x03E52239, 0x0000020D, 0x00000C15, 0x0C150C15,
                               0x006C02EC, 0x00000200,    0,          mode_origin, 0x00000400, 0x002501FF, 0x000E0204,
                               0x00000002, mode_origin,   0x00000400, 0x002501FF, 0x000E0204, 0x00000002};
    for (uint32_t i = 0; i < 20; i++) {
        rom.put_u32(in_main(video_mode_table + 2 * 80) + 4 * i, mode[i]);
    }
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
         {in_main(0x80079CC0u), in_main(0x80079D30u), front_end_kernel.rom_start + (::us::kernel::ram::front_end_file_list - front_end_kernel.vram)}) {
        rom.put_u32(list_rom, file_list_end);
        rom.put_u32(list_rom + 4, patch_scratch);
    }
    put_variant_patch_targets_18_59(rom);
}

// The model table of an image that holds no model (the boot's alone): its first entry is the end
// entry (a negative file). `put_models` writes the table of an image that holds the models.
inline void put_empty_model_table(support::RomBuilder& rom) { rom.put_u32(in_main(model_table + 8), 0xFFFFFFFF); }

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
// receiver markers (home and away side, on the figure and at a camera ray's hit) in the main
// segment's data, and in section 23's data the ball sprite's three root lists (by match mode), its
// child, its landing marker and its shadow.
// The match radar's static list there draws the pitch as one textured rectangle of the radar's
// texture, in the form of the radar's own markers.
inline void put_match_prop_lists(support::RomBuilder& rom) {
    const us::section_row& props = us::section(23);
    const auto put_square = [&](auto&& rom_of, uint32_t list, uint32_t next) {
        if (list + quad_list_bytes > next) {
            throw std::logic_error("a prop's square list overlaps the data after it");
        }
        put_quad_list(rom, rom_of(list), list, -20, 20, 0, 40);
    };
    const auto in_props = [&](uint32_t vram) { return props.rom_start + (vram - props.vram); };
    // Each list and the next data after it.
    namespace g2 = us::gfx2d::ram;
    namespace mram = us::match::ram;
    for (const auto& [list, next] : {std::pair{g2::ball_flight_marker_list, g2::ball_flight_marker_list_away},
                                     std::pair{g2::ball_flight_marker_list_away, g2::pointer_setup_list},
                                     std::pair{g2::receiver_ray_marker_list_home, g2::receiver_ray_marker_list_away},
                                     std::pair{g2::receiver_ray_marker_list_away, g2::offscreen_marker_lists}}) {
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

// The waving grids' two static set-up lists (main segment data), which each grid's list calls
// before its vertex loads and triangles: the texture and render set-up of a grid object, whose
// two team images the object's draw binds to segments 5 (the first image) and 15 (the second).
// The first list (grid A's first list and grid B's) textures the grid with the first image, the
// second (grid A's second list, the grid scene object's) with the second. The grid's texture
// coordinates run to 96 x 62 texels at the texture scale of 1 (s = 48 x 64 at the last column,
// t = 32 x 64 - 63 at the last row, in 10.5 fixed point), so at the scale 0.5 the lists set one
// image of 48 x 32 texels covers the grid: each list loads that image as 16-bit texels (1536
// of them, 12 words a row) into texture memory and sets tile 0 over it, the colour the texel
// modulated by the vertex's shade (the wave's light and dark), alpha the texel's by the shade's.
// Each ends with the list's end, which returns to the grid's list.
inline constexpr uint32_t grid_image_width = 48, grid_image_height = 32;
inline std::vector<uint32_t> grid_setup_words(uint32_t image_segment) {
    constexpr uint32_t texels = grid_image_width * grid_image_height, row_words = grid_image_width * 2 / 8;
    constexpr uint32_t rgba = 0, sixteen_bits = 2, load_tile = 7, render_tile = 0;
    const recomp::gfx::command image = recomp::gfx::set_texture_image(rgba, sixteen_bits, 1, image_segment << 24);
    return {
        recomp::gfx::pipe_sync().w0, recomp::gfx::pipe_sync().w1,
        combine_texel_by_shade[0], combine_texel_by_shade[1],
        0xD7000002u, 0x80008000u, // texture on, tile 0, scale 0.5 in s and t
        image.w0, image.w1,
        0xF5000000u | rgba << 21 | sixteen_bits << 19, load_tile << 24, // the load tile
        recomp::gfx::load_sync().w0, recomp::gfx::load_sync().w1,
        0xF3000000u, load_tile << 24 | (texels - 1) << 12 | (2048 + row_words - 1) / row_words,
        recomp::gfx::pipe_sync().w0, recomp::gfx::pipe_sync().w1,
        0xF5000000u | rgba << 21 | sixteen_bits << 19 | row_words << 9, render_tile << 24, // wrap, no mask
        0xF2000000u, render_tile << 24 | ((grid_image_width - 1) << 2) << 12 | (grid_image_height - 1) << 2,
        recomp::gfx::end_display_list().w0, recomp::gfx::end_display_list().w1,
    };
}
inline constexpr uint32_t first_image_segment = 5, second_image_segment = 15;
inline void put_grid_setup_lists(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    for (const auto& [list, segment, next] :
         {std::tuple{s3::grid_setup_list, first_image_segment, s3::grid_second_setup_list},
          std::tuple{s3::grid_second_setup_list, second_image_segment, s3::grid_a_phase.addr}}) {
        const std::vector<uint32_t> words = grid_setup_words(segment);
        if (list + 4 * words.size() > next) {
            throw std::logic_error("a grid set-up list overlaps the data after it");
        }
        for (uint32_t i = 0; i < words.size(); i++) {
            rom.put_u32(in_main(list) + 4 * i, words[i]);
        }
    }
}

// The models the opening scene, the intro and the competitions' title cards (33 and 34) load: each
// the same file, a part table that holds only its end record; then the table's end entry.
inline constexpr uint32_t model_file = 1, model_file_rom = 0x900000, model_file_bytes = 16;
inline constexpr uint32_t models = 35;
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
// block addresses and one block that every code of the bank names, all colours 0. Palette banks
// are the game's read-only data, which the boot copies in with the main segment: the image keeps
// the bank's table and its block in the main segment's data below the bank table (0x80079368),
// in a stretch past the main segment's code that no table of the game reaches.
inline constexpr uint32_t palette_blocks = 0x80078000, palette_block = 0x80078100;
inline constexpr uint32_t palette_block_codes = 16, palette_block_bytes = 16 * 32;
static_assert(palette_block + palette_block_bytes <= us::gfx2d::ram::palette_bank_table);
inline void put_palette_records(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < palette_block_codes; i++) {
        rom.put_u32(in_main(palette_blocks + 4 * i), palette_block);
    }
    rom.put(in_main(palette_block), std::vector<uint8_t>(palette_block_bytes));
}
// The banks the figures' palette codes name past the code tables (the fixed team's, and those of
// the appearance codes the tables do not cover), which the match's scorer display draws a
// figure's sprite from: the same blocks as bank 0.
inline constexpr uint32_t figure_code_banks[] = {0x90, 0x94, 0x97};
inline void put_palette_bank(support::RomBuilder& rom) {
    rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table), palette_blocks);
    for (uint32_t bank : figure_code_banks) {
        rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table + 4 * bank), palette_blocks);
    }
    put_palette_records(rom);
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
// walked the length of the pitch to take each free kick and corner. The rows end where the
// controller set-ups' team pointer tables begin (0x8007D980): the teams past the 109 rows that
// fit before them have no default order of their own (a row for each of the 114 teams ran over
// the control lists of every set-up but the friendly's, which were then squad bytes). Likewise the
// set-up entries end where the kernel's colour-code table begins (0x801E51B0): the two teams past
// the 112 entries that fit before it have none (an entry for each of the 114 teams wrote over the
// first six teams' colour codes).
inline constexpr uint32_t setup_entry_rows = (us::frontend::ram::team_colour_codes - us::scene3d::ram::team_setup_entries) / 6;
inline constexpr uint32_t squad_order_rows = (us::scene3d::ram::team_pointer_tables[0] - us::ram::default_squad_order) /
                                             us::squad_members;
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
        if (id < squad_order_rows) {
            rom.put(in_main(us::ram::default_squad_order + us::squad_members * id), order);
        }
        if (id < setup_entry_rows) {
            rom.put(in_section(17, us::scene3d::ram::team_setup_entries + 6 * id), entry);
        }
    }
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

} // namespace synthetic_image
