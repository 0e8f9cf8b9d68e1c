#pragma once
// The title demo's data in the synthetic image of release A: what the title sequence's attract
// phases and the demo match they set up read from the cartridge, from the demo's set-up through
// the match-start loader (the "no venue" stadium, its images, the panorama, the players' skeleton
// and kits) into the match's initialisation. Its builders are listed in `release_a_builders`
// (release_a.hpp). Which routine a table entry names is image data; the
// synthetic image names, for each id the demo reaches, the routine whose description fits.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "librecomp/display_list.hpp"

#include "support/body_block_file.hpp"
#include "support/match_scripts.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/animation_table.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/contest.hpp"
#include "synthetic_image/team_play.hpp"
#include "synthetic_image/match_tables.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/sections.hpp"

namespace synthetic_image::demo {

using match_tables::table_row;
template <size_t N>
void put_table(support::RomBuilder& rom, uint32_t table, const table_row (&rows)[N]) {
    match_tables::put_table_rows([&rom](uint32_t vram, uint32_t value) { put_data_u32(rom, vram, value); }, table,
                                 rows);
}

// The attract phases' handler table, in the order the title sequence walks them.
inline void put_attract_phases(support::RomBuilder& rom) {
    namespace efn = us::engine::fn;
    const table_row phases[] = {{0, efn::attract_state_reset},         {1, efn::attract_state_start_demo},
                                {2, efn::attract_state_demo_intro},    {3, efn::attract_state_demo_play},
                                {4, efn::attract_state_demo_fade_out}, {5, efn::attract_state_finish}};
    static_assert(std::size(phases) == us::engine::ram::attract_phases.count);
    put_table(rom, us::engine::ram::attract_phases.addr, phases);
}

// The sixteen demos' team pairs (side 0, side 1), in the low bytes of each entry's two words; each
// demo's set-up byte (the match's venue) is the "no venue" of the match-start loader, whose
// stadium is the fixed set of five pieces.
inline constexpr uint8_t demo_teams[16][2] = {{1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12},
                                              {13, 14}, {15, 16}, {17, 18}, {19, 20}, {21, 22}, {23, 24},
                                              {25, 26}, {27, 28}, {29, 30}, {31, 32}};
inline constexpr uint8_t demo_venue = 255;
inline void put_demo_pairs(support::RomBuilder& rom) {
    for (uint32_t d = 0; d < std::size(demo_teams); d++) {
        rom.put_u32(in_main(us::engine::ram::demo_team_pairs + 8 * d), demo_teams[d][0]);
        rom.put_u32(in_main(us::engine::ram::demo_team_pairs + 8 * d + 4), demo_teams[d][1]);
        rom.put_u32(in_main(us::engine::ram::demo_setup_bytes + 4 * d), demo_venue);
    }
}

// The periods of the three player curves (the main segment's data), which the player levels
// divide by. The synthetic image's choice: the team curves' fixed periods, 73, 53 and 37 days.
inline constexpr uint8_t player_curve_periods[] = {73, 53, 37};
inline void put_level_data(support::RomBuilder& rom) {
    rom.put(in_main(us::engine::ram::player_curve_periods),
            {player_curve_periods[0], player_curve_periods[1], player_curve_periods[2]});
}

// The match world's scene handlers the demo match runs: the match start, then the match frame.
inline constexpr uint8_t scene_match_start = 3, scene_match_frame = 4;
inline void put_match_world_scenes(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    const table_row scenes[] = {{scene_match_start, kfn::run_scene_match_start},
                                {scene_match_frame, kfn::run_scene_match_frame}};
    put_table(rom, us::kernel::ram::match_world_handlers.addr, scenes);
}

// The match's handler tables, as the match world's tests have them.
inline void put_match_tables(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t vram, uint32_t value) { put_data_u32(rom, vram, value); };
    match_tables::put_handler_tables(put);
    for (const match_play::data_block& block : match_contest::match_data_blocks()) {
        rom.put(in_section(block.section, block.vram), block.bytes);
    }
    for (const match_play::data_block& block : match_contest::player_database_blocks()) {
        rom.put(in_section(block.section, block.vram), block.bytes);
    }
    match_tables::put_speed_line(put);
    for (const auto& [addr, value] :
         {std::pair{us::match::ram::least_dead_ball_spread.addr, match_tables::least_dead_ball_spread},
          std::pair{us::match::ram::dead_ball_spread_scale.addr, match_tables::kick_spread_scale},
          std::pair{us::match::ram::dead_ball_spread_base.addr, match_tables::kick_spread_base},
          std::pair{us::match::ram::played_on_spread_scale.addr, match_tables::kick_spread_scale},
          std::pair{us::match::ram::played_on_spread_base.addr, match_tables::kick_spread_base},
          std::pair{us::match::ram::phase_3_power_scale.addr, match_tables::goal_kick_power_scale},
          std::pair{us::match::ram::phase_3_power_base.addr, match_tables::goal_kick_power_base}}) {
        put_data_f64(rom, addr, value);
    }
    match_tables::put_ball_turn_rates(put);
    match_tables::put_shot_aims(put);
    for (uint32_t i = 0; i < 4; i += 2) {
        put_data_u32(rom, us::match::ram::frame_effect_area.addr + 2 * i,
                     uint32_t{static_cast<uint16_t>(match_tables::frame_effect_area[i])} << 16 |
                         static_cast<uint16_t>(match_tables::frame_effect_area[i + 1]));
    }
    // The contact records the turn with the ball and a challenge list for the contest selection:
    // the demo's computer players turn with the ball and challenge as a friendly's do.
    match_tables::put_contact_records(put);
    match_tables::put_contact_record(put, match_tables::lunge_contact_record, match_tables::lunge_contact_bytes);
    for (uint32_t type = match_tables::first_lunge_type; type <= match_tables::last_lunge_type; type++) {
        rom.put(data_rom(us::match::ram::reception_type_table + match_tables::reception_type_bytes * type +
                         match_tables::lunge_timing_offset),
                {std::begin(match_tables::lunge_timing_bytes), std::end(match_tables::lunge_timing_bytes)});
    }
}

// The match's other data: the word naming the ball record; the commentary's cue ids by period
// (the four periods 0-3: the word after them is the turnover watch's last toucher, 0 at load) and
// by team and its cue sets, each no cue (the image has no speech); every palette bank and marker
// palette drawing from the image's one palette bank block.
inline constexpr uint32_t cue_sets = 0x8026BC50, cue_sets_end = 0x8026C248;
inline void put_match_data(support::RomBuilder& rom, uint32_t palette_blocks, uint32_t palette_block) {
    put_data_u32(rom, us::ram::ball_pointer.addr, us::ram::ball_addr);
    constexpr uint32_t no_cues = uint32_t{4095} << 16 | 4095;
    constexpr uint32_t period_cues = us::match::s49::ram::period_cues.addr, period_cue_words = 2;
    constexpr uint32_t team_cues = us::match::s49::ram::team_cues.addr, team_cue_words = 53;
    for (uint32_t i = 0; i < period_cue_words; i++) {
        put_data_u32(rom, period_cues + 4 * i, no_cues);
    }
    for (uint32_t i = 0; i < team_cue_words; i++) {
        put_data_u32(rom, team_cues + 4 * i, no_cues);
    }
    // The cue sets the triggers take their lines from, each on a word boundary from 0x8026BC50 to
    // the last at 0x8026C240: every word the set's counter (0) and its entry 0 no cue, so that each
    // set's entry 1, the next word's counter, ends it.
    for (uint32_t at = cue_sets; at < cue_sets_end; at += 4) {
        put_data_u32(rom, at, no_cues & 0xFFFF);
    }
    constexpr uint32_t palette_banks = 17;
    for (uint32_t b = 0; b < palette_banks; b++) {
        put_data_u32(rom, us::gfx2d::ram::palette_bank_table + 4 * b, palette_blocks);
    }
    for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
        put_data_u32(rom, us::gfx2d::ram::marker_palette_sources + 4 * p, palette_block);
    }
}

// The panorama choice: every variant's lists for the wet and snowy conditions are the table of
// panorama numbers itself, all panorama 0.
inline void put_panorama_choice(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    constexpr uint32_t conditions = 4, entry_bytes = 8;
    for (const uint32_t table : s3::panorama_variant_tables) {
        for (uint32_t k = 0; k < conditions; k++) {
            put_data_u32(rom, table + entry_bytes * k, s3::panorama_number_bytes);
        }
    }
}

// The stadium's fixed images: none, the list's end mark first.
inline void put_stadium_images(support::RomBuilder& rom) {
    rom.put(in_main(us::scene3d::ram::stadium_fixed_image_ids), {0xFF, 0xFF});
}

// The model files of the "no venue" stadium's pieces: each holds, at the offset where the piece's
// builder looks for its table of display lists, that table; the corner piece's four corner lists
// each draw the box mesh, its vertices after the list. The first piece's table holds first a list
// which names the two images of the scoreboard's texture slots 0 and 6 (the scene's colours are
// read from them) and ends; every table then holds the piece's own model, the box mesh at
// `piece_list`, whose entry's box spans the pitch and its stands, so that the grid's extent (the
// bounds-recording pieces' boxes) holds every view box of the match camera, and whose draw mode
// has it drawn wherever the grid's query reaches its cell (the image's choice: a cartridge's
// pieces hold many lists each, each with its own box).
struct stadium_file {
    uint32_t id, table_offset;
    std::vector<uint32_t> corner_lists;
};
inline const stadium_file stadium_files[] = {
    {489, 0x900, {}},  {494, 0x1990, {}}, {503, 0x3940, {0x2850, 0x2978, 0x2AA0, 0x2BC8}},
    {506, 0x4390, {}}, {497, 0x100, {}},
};
inline constexpr uint32_t stadium_files_rom = 0xA00000, stadium_file_spacing = 0x8000;
inline constexpr uint32_t dl_entry_bytes = 20, end_of_table = 0xFFFFFFFF;
inline constexpr uint32_t slot_list_offset = 0x10, piece_list = 0x40, mesh_vertices_after = 0x20;
inline constexpr uint32_t piece_draw_mode = 0x40000000; // drawn whether or not the query forces its cell
inline constexpr int16_t piece_box[6] = {-1000, 1000, 0, 400, -1000, 1000}; // low and high x, y, z

// The images: the "no venue" scoreboard's slot images (1446 + slot) stand for the shared images
// 1462 + slot, which the slots receive; the glyph image 1590 and the scoreboard's sixteen digit
// images from 1830, each of sixteen 32-byte cells. Each is zeros at the start of the first image
// archive.
inline constexpr uint16_t no_venue_images = 1446, shared_images = 1462, glyph_image = 1590;
inline constexpr uint16_t digit_images = 1830, digit_image_count = 16;
inline constexpr uint8_t scoreboard_slots[] = {0, 6};
inline constexpr uint16_t image_bytes = 0x200, shared_remap = 0x100;
inline constexpr uint32_t first_archive_file = 566, archive_rom = 0xA80000;

using support::put_word;

// The box mesh in a model file: its list at `list`, its vertices `mesh_vertices_after` bytes on,
// the list's vertex load naming them by their offset in the file, which the file's loader
// relocates.
inline void put_box_mesh(std::vector<uint8_t>& f, uint32_t list) {
    support::put_box_mesh(f, list, list + mesh_vertices_after);
}
inline constexpr uint32_t box_mesh_bytes =
    mesh_vertices_after + 4 * std::tuple_size_v<decltype(support::BoxMesh::vertices)>;

// A stadium's files from ROM `first_rom` on, one every `stadium_file_spacing` bytes.
inline void put_stadium_files(support::RomBuilder& rom, std::span<const stadium_file> files, uint32_t first_rom) {
    uint32_t at = first_rom;
    bool first = true;
    for (const stadium_file& s : files) {
        const uint32_t lists = first ? 2 : 1;
        std::vector<uint8_t> file(s.table_offset + dl_entry_bytes * (lists + 1));
        uint32_t entry = s.table_offset;
        if (first) {
            put_word(file, entry, slot_list_offset);
            entry += dl_entry_bytes;
            uint32_t c = slot_list_offset;
            for (const uint8_t slot : scoreboard_slots) {
                put_word(file, c, uint32_t{recomp::gfx::opcodes::set_texture_image} << 24);
                put_word(file, c + 4, 0xC0000000u | (no_venue_images + slot));
                c += 8;
            }
            put_word(file, c, recomp::gfx::end_display_list().w0);
        }
        put_box_mesh(file, piece_list);
        put_word(file, entry, piece_list);
        put_word(file, entry + 4, piece_draw_mode);
        for (uint32_t k = 0; k < 6; k += 2) {
            put_word(file, entry + 8 + 2 * k,
                     uint32_t{static_cast<uint16_t>(piece_box[k])} << 16 | static_cast<uint16_t>(piece_box[k + 1]));
        }
        put_word(file, entry + dl_entry_bytes, end_of_table);
        for (const uint32_t list : s.corner_lists) {
            put_box_mesh(file, list);
        }
        put_rom_file(rom, s.id, at, file);
        at += stadium_file_spacing;
        first = false;
    }
}
inline void put_stadium_files(support::RomBuilder& rom) { put_stadium_files(rom, stadium_files, stadium_files_rom); }

inline void put_image(support::RomBuilder& rom, uint16_t id, uint16_t remap) {
    namespace s3 = us::scene3d::ram;
    rom.put(in_main(s3::image_sizes + 2 * id),
            {static_cast<uint8_t>(image_bytes >> 8), static_cast<uint8_t>(image_bytes)});
    rom.put(in_main(s3::image_remaps + 2 * id), {static_cast<uint8_t>(remap >> 8), static_cast<uint8_t>(remap)});
}

inline void put_images(support::RomBuilder& rom) {
    for (const uint8_t slot : scoreboard_slots) {
        put_image(rom, static_cast<uint16_t>(no_venue_images + slot), static_cast<uint16_t>(shared_remap | slot));
        put_image(rom, static_cast<uint16_t>(shared_images + slot), 0);
    }
    put_image(rom, glyph_image, 0);
    for (uint16_t d = 0; d < digit_image_count; d++) {
        put_image(rom, static_cast<uint16_t>(digit_images + d), 0);
    }
    put_rom_file(rom, first_archive_file, archive_rom, std::vector<uint8_t>(image_bytes));
}

// Zeros in memory the boot clears and the game leaves alone, for tables of the image that hold
// nothing but zeros.
inline constexpr uint32_t zero_block = 0x8071A000;

// The players' skeleton: its nineteen nodes set up in order, each at no offset from its parent (a
// zero triple), node 0 the root and every other node its child, with no further links at any
// detail level. Each level's flag pairs turn culling on for the root (node 0) and leave every
// other node's flags alone: a figure out of the camera's view then takes no frame matrices. A
// figure takes one matrix a node, so a frame's matrix space (324) holds some 16 figures;
// without culling the 25 of a match were walked in depth order until the space ran low, and the
// farther ones were never reached, in view or not: a far thrower's pose was never worked out,
// and the ball in his hands lay at his feet.
inline constexpr uint32_t skeleton_nodes = us::model_instance::node_count;
inline constexpr uint32_t root_culling = 0x20000000; // object flag: culled when out of view
inline void put_skeleton(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    constexpr uint32_t no_node = 0xFFFFFFFF;
    for (uint32_t j = 0; j < skeleton_nodes; j++) {
        rom.put_u32(in_main(s3::node_order + 4 * j), j);
        rom.put_u32(in_main(s3::node_offsets + 4 * j), zero_block);
        for (uint32_t level = 0; level < s3::lod_levels; level++) {
            const uint32_t at = s3::lod_links + 12 * (skeleton_nodes * level + j);
            rom.put_u32(in_main(at), j == 0 ? no_node : 0);
            rom.put_u32(in_main(at + 4), no_node);
            rom.put_u32(in_main(at + 8), no_node);
            const uint32_t pair = s3::lod_flag_pairs + 8 * (skeleton_nodes * level + j);
            rom.put_u32(in_main(pair), j == 0 ? root_culling : 0); // bits to set
            rom.put_u32(in_main(pair + 4), 0);                      // bits to clear
        }
    }
}

// The players' body block (ROM file 457, which the detail levels load and relocate): one model,
// the box mesh, whose list lies at `body_list` with its vertices after it, named by the block's
// relocation list. Every detail level of every variant draws it at every node but the head
// (whose lists are the heads' own), so each figure drawn draws eighteen boxes (the image's
// choice: a cartridge's block holds a list of its own per node and level). The captain's band
// props' two lists and the other instance props' lists (the ground shadow prop and its shadow, the
// number boards, the props the instance flags 0x400, 0x20000 and 0x40000 select) at their offsets
// in the block each draw the box mesh too, relocated with it; the block has the loader's size.
inline constexpr uint32_t body_file_rom = 0xA40000, body_list = 0x100, body_vertices = 0x200, head_node = 2;
// The body-shape table (the main segment's data, 9 rows of build and height classes, a scale
// vector per node): the image's choice is one shape for every build and height, the root at the
// scale an instance's set-up gives it (0.01, the skeleton's units to the pitch's) and every other
// node at 1. Left as zeros, the proportions scaled every figure's root to nothing, and each prop
// its pose places in the figure's frame (the ball a figure holds) lay at his feet.
inline constexpr float root_shape_scale = 0.01f, node_shape_scale = 1.0f;
inline constexpr uint32_t body_shape_rows = 9, body_shape_nodes = 19;
inline void put_body_shapes(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    for (uint32_t row = 0; row < body_shape_rows; row++) {
        for (uint32_t j = 0; j < body_shape_nodes; j++) {
            for (uint32_t c = 0; c < 3; c++) {
                const float v = j == 0 ? root_shape_scale : node_shape_scale;
                rom.put_u32(in_main(s3::body_shapes + 4 * (3 * (body_shape_nodes * row + j) + c)),
                            std::bit_cast<uint32_t>(v));
            }
        }
    }
}
inline void put_body_models(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    put_body_shapes(rom);
    // The body list, the captain's band lists (worn and held) and the other props' lists, each
    // the box mesh with its vertex load relocated.
    std::vector<uint8_t> file = support::body_block_file(body_list, body_vertices);
    file.resize(s3::body_file_bytes);
    const uint32_t relocated[] = {body_list,           s3::worn_band_list,       s3::held_band_list,
                                  s3::prop_0400_list,  s3::shadow_prop_list,     s3::shadow_prop_ground_list,
                                  s3::number_board_list, s3::prop_20000_list};
    static_assert(s3::prop_20000_list + box_mesh_bytes <= s3::body_file_bytes, "the last prop's list ends in the block");
    for (uint32_t k = 0; k < std::size(relocated); k++) {
        if (relocated[k] != body_list) {
            put_box_mesh(file, relocated[k]);
        }
        rom.put_u32(in_main(s3::body_relocations + 4 * k), relocated[k]);
    }
    rom.put_u32(in_main(s3::body_relocations + 4 * std::size(relocated)), 0);
    put_rom_file(rom, s3::body_file, body_file_rom, file);
    for (const uint32_t set : s3::lod_table_sets) {
        for (uint32_t level = 0; level < s3::lod_levels; level++) {
            for (uint32_t j = 0; j < skeleton_nodes; j++) {
                if (j != head_node) {
                    rom.put_u32(in_main(set + 4 * (skeleton_nodes * level + j)), body_list);
                }
            }
        }
    }
}

// The kits' image tables (main, side and palette images by kit owner, the goalkeepers' side
// images): every team's kit image 0; the lists of blocks the players' textures are cut into, of
// the kit pieces' rectangles and of their palette runs: each empty (its end entry first).
inline void put_kit_images(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    constexpr uint32_t kit_tables = 9;
    for (uint32_t t = 0; t < kit_tables; t++) {
        rom.put_u32(in_main(s3::kit_image_tables + 4 * t), zero_block);
    }
    rom.put_u32(in_main(s3::goalkeeper_side_image_table.addr), zero_block);
    for (const uint32_t blocks :
         {s3::first_texture_blocks, s3::second_texture_blocks, s3::second_tail_blocks, s3::second_tail_blocks_pasted}) {
        rom.put(in_main(blocks), {0xFF});
    }
    for (const uint32_t list :
         {s3::kit_piece_lists[0], s3::kit_piece_lists[1], s3::kit_piece_lists[2], s3::kit_side_piece_list,
          s3::kit_palette_piece_lists[0], s3::kit_palette_piece_lists[1], s3::kit_palette_piece_lists[2]}) {
        rom.put(in_main(list), {0xFF, 0xFF});
    }
}

// The stadium displays' weighted pick lists: each empty (its end entry first).
inline void put_pick_lists(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    for (const uint32_t list :
         {s3::pick_table_plain, s3::pick_table_side_0, s3::pick_table_side_1, s3::pick_table_condition_0,
          s3::pick_table_condition_2, s3::pick_table_condition_other, s3::pick_table_patched, s3::patched_list_attack_0,
          s3::patched_list_plain, s3::patched_list_attack_1}) {
        put_data_u32(rom, list + 4, end_of_table);
    }
}

// The demo's control set-up (8, as the demo's settings choose it): the computer plays both
// sides. Each side's controller list binds the one control record whose figure that side's
// player panel shows (record 0 for side 0, 4 for side 1 in this set-up), with the computer's
// assistance kept (bit 0x80), and ends; its row of the player markers' colour bytes gives those
// two records the first two marker colours and the other three no marker (255).
inline constexpr uint32_t demo_control_setup = 8, control_list_bytes = 10, marked_records = 5;
inline constexpr uint8_t computer_assisted = 0x80, panel_records[2] = {0, 4};
inline void put_computer_control_lists(support::RomBuilder& rom, uint32_t setup) {
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t list = us::scene3d::ram::team_pointer_tables[side] + control_list_bytes * setup;
        rom.put(in_main(list), {0, static_cast<uint8_t>(computer_assisted | panel_records[side]), 0xFF, 0xFF});
    }
    rom.put(in_main(us::gfx2d::ram::marker_colour_bytes + marked_records * setup), {0, 0xFF, 0xFF, 0xFF, 1});
}
inline void put_demo_control_set_up(support::RomBuilder& rom) { put_computer_control_lists(rom, demo_control_setup); }

// The players' face textures: the six face groups' files, named in the match initialisation's
// data, are one file of blank faces, 768 bytes each, as many as the group with the most (the 23
// of group 4, whose last is face 110).
inline constexpr uint32_t face_file = 456, face_file_rom = 0xA90000, face_bytes = 768, faces_in_file = 23;
inline void put_face_files(support::RomBuilder& rom) {
    for (uint32_t g = 0; g < us::match::ram::face_group_files.count; g++) {
        rom.put(in_section(us::match_initialisation_section, us::match::ram::face_group_files.addr + 2 * g),
                {static_cast<uint8_t>(face_file >> 8), static_cast<uint8_t>(face_file)});
    }
    put_rom_file(rom, face_file, face_file_rom, std::vector<uint8_t>(face_bytes * faces_in_file));
}

// The match's file lists, which the match world's start queues: each loads nothing.
inline void put_match_file_lists(support::RomBuilder& rom) {
    namespace kram = us::kernel::ram;
    for (const uint32_t list :
         {kram::match_file_list_a, kram::match_file_list_b, kram::match_file_list_default, kram::match_file_list_mode2,
          kram::match_file_list_mode2_flagged, kram::match_file_list_mode3}) {
        put_empty_file_list(rom, us::main_segment, list);
    }
}

// The match's sounds: the effects of blocks 0 and 2 to 8 (the match's effects and the
// commentary's phrases) are those of the image's match effect block.
inline constexpr uint32_t sound_blocks = 9, front_end_sound_block = 1;
inline void put_match_sound_blocks(support::RomBuilder& rom, uint32_t effect_block) {
    for (uint32_t b = 0; b < sound_blocks; b++) {
        if (b != front_end_sound_block) {
            rom.put_u32(in_main(us::sound::ram::effect_tables + 4 * b), effect_block);
        }
    }
}

inline void put_animation_table(support::RomBuilder& rom) {
    for (uint32_t id = 0; id < us::match::ram::animation_count; id++) {
        put_data_u32(rom, us::match::ram::animation_table.addr + 4 * id, animation_entry(id));
    }
}

// The mask of each bit within a byte of the animation states' bit set: byte n is bit n's, 1 << n.
// The set itself is left clear (every animation starts at its table word).
inline void put_animation_state_masks(support::RomBuilder& rom) {
    put_data_u8s(rom, us::match::ram::bit_masks.addr, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
}

// The scene module's break records (section 9's data) name, for every period, the one record the
// figures walk off with at a period's end, which lies beside the animation scripts in the main
// segment's data.
inline constexpr uint32_t scene_module_section = 9, period_break_record = animation_scripts + 0x100;
inline void put_period_break_records(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    for (uint32_t period = 0; period < mram::period_break_records.count; period++) {
        rom.put_u32(in_section(scene_module_section, mram::period_break_records.addr + 4 * period),
                    period_break_record);
    }
    rom.put(in_main(period_break_record), support::period_break_record_bytes());
}

// The goalkeeping section's level divisors, which a kick's release divides by: the image's
// choice, 8 for every player byte.
inline constexpr uint8_t keeper_level_divisor = 8;
inline void put_keeper_divisors(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    rom.put(in_section(us::match_control_section, mram::keeper_level_divisors.addr),
            std::vector<uint8_t>(mram::keeper_level_divisors.count, keeper_level_divisor));
}

// The engine's animations the figures play: every one of them is animation 0 of the image (its
// offset in the animation data, its sizes, last frame and mode), but the thrower's hands. That one
// is animation 0 with a pose of its own just after animation 0's data: one key at frame 0, its one
// record the prop channel's position 200 up (2,000 in the figure's frame once copied, 20 pitch
// units at the root's scale: the height of the thrower's hands), and a prop window that holds for
// every frame, so that a thrower holds the ball up in his hands. The thrower's scripts name it.
inline constexpr uint32_t thrower_hands_offset_past_animation_0 = 0x10;
inline constexpr uint8_t thrower_hands_pose[] = {0, 0, 200, 0, 0}; // A = 0, B = 200, C = 0, no rotation
inline constexpr uint32_t whole_prop_window = 0x0000FFFF;          // frames 0 to 65535
inline void put_engine_animations(support::RomBuilder& rom, uint32_t anim_offset, uint8_t pose_bytes) {
    namespace s3 = us::scene3d::ram;
    for (uint32_t a = 1; a < s3::anim_count; a++) {
        const bool hands = a == thrower_hands_animation;
        rom.put_u32(in_main(s3::anim_rom_offsets + 4 * a),
                    hands ? anim_offset + thrower_hands_offset_past_animation_0 : anim_offset);
        rom.put(in_main(s3::anim_key_index_sizes + 2 * a), {0, 2});
        rom.put(in_main(s3::anim_pose_sizes + 2 * a), {0, pose_bytes});
        rom.put(in_main(s3::anim_last_frames + 2 * a), {0, 0});
        rom.put(in_main(s3::anim_modes + a), {1});
    }
    std::vector<uint8_t> hands = {0, 0}; // the key index: frame 0
    hands.insert(hands.end(), std::begin(thrower_hands_pose), std::end(thrower_hands_pose));
    rom.put(s3::anim_rom_base + anim_offset + thrower_hands_offset_past_animation_0, hands);
    rom.put_u32(in_main(s3::anim_attributes + 4 * thrower_hands_animation), whole_prop_window);
}

// The period lengths in clock seconds (the main segment's data), one halfword per match-length
// setting for the two halves and, four entries on, one per setting for the later periods. The
// image's choice: halves of 60 clock seconds for setting 0 and 60 more for each setting after,
// later periods of half that. The demo's setting 1 gives halves of 120 clock seconds (3,720
// frames), longer than a demo plays.
inline constexpr uint16_t half_lengths[] = {60, 120, 180, 240}, later_period_lengths[] = {30, 60, 90, 120};
inline void put_period_lengths(support::RomBuilder& rom) {
    const auto put_u16 = [&](uint32_t vram, uint16_t v) {
        rom.put(in_main(vram), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    };
    for (uint32_t setting = 0; setting < std::size(half_lengths); setting++) {
        put_u16(us::frontend::ram::period_lengths + 2 * setting, half_lengths[setting]);
        put_u16(us::gfx2d::ram::late_period_lengths + 2 * setting, later_period_lengths[setting]);
    }
}

// The frames the end of a match with a winner waits for a player's START before it leaves (a word
// of the main segment's data; the post-match scene waits as long). The image's choice, 600: the
// end-of-match camera's program for a winner reaches its last view some 590 frames in (50, 30, 120
// and 9 frames to the line-up at the centre, 170 of the pan along it, 90, 40 and 80 to the turn
// towards the winner's goal area), and the wait ends a little after it, as the level end's own 420
// frames end a little after its shorter program's wide view. A wait of 0 would leave the match's
// end before the teams line up.
inline constexpr uint32_t end_scene_wait = 600;
inline void put_end_scene_wait(support::RomBuilder& rom) {
    put_data_u32(rom, us::match::ram::end_scene_wait_frames.addr, end_scene_wait);
}

// The stretch of each period in which the computer may substitute, as two fractions of the
// period's length (signed bytes a/b and c/d, one entry per period, the main segment's data). The
// image's choice: from a quarter to three quarters of every period.
inline constexpr uint32_t substitution_window_periods = 4, substitution_window = 0x01040304;
inline void put_substitution_windows(support::RomBuilder& rom) {
    for (uint32_t p = 0; p < substitution_window_periods; p++) {
        put_data_u32(rom, us::gfx2d::ram::substitution_windows + 4 * p, substitution_window);
    }
}

// The line-and-plane test's smallest plane coefficient (a double of the match camera's data), below
// which a line that runs along neither x nor y meets no plane: the image's choice, 0.00001, the
// limit the test's other cases use. The barrier panels the dead ball bounces off are the boards
// round the pitch, which `put_restart_constants` writes.
inline constexpr uint32_t smallest_plane_coefficient = us::match::s49::ram::smallest_plane_coefficient.addr;
inline constexpr double smallest_coefficient = 0.00001;
inline void put_plane_test_limit(support::RomBuilder& rom) {
    const auto bits = std::bit_cast<uint64_t>(smallest_coefficient);
    put_data_u32(rom, smallest_plane_coefficient, static_cast<uint32_t>(bits >> 32));
    put_data_u32(rom, smallest_plane_coefficient + 4, static_cast<uint32_t>(bits));
}

// What a goal in play reads: the replay's transition emblem, the goal nets' grids and the
// replay viewer's images.

// The transition emblem that covers the changes into and out of the goal's replay (the match
// logic's data, just past the action handler table's words): its five
// motion handlers by variant, and the bounds of the two random sub-choices, the image's choice 1
// and 1 (each motion's first case). The tilt and fall's horizontal factors (its sub-choices 2 and
// 3, which those bounds leave to a ROM of more cases) are 4/3, the screen's width over its
// height, so that a fall to the side leaves the screen in the frames a fall up or down takes.
inline void put_transition_emblem(support::RomBuilder& rom) {
    namespace mfn = us::match::fn;
    namespace mram = us::match::ram;
    const us::routine_id* handlers[] = {&mfn::emblem_motion_tilt_and_fall, &mfn::emblem_motion_swing,
                                        &mfn::emblem_motion_spin_away, &mfn::emblem_motion_spin_and_slide,
                                        &mfn::emblem_motion_tip_and_fly};
    static_assert(std::size(handlers) == mram::emblem_handlers.count);
    for (uint32_t k = 0; k < std::size(handlers); k++) {
        put_data_u32(rom, mram::emblem_handlers.addr + 4 * k, handlers[k]->addr.vram);
    }
    for (uint32_t k = 0; k < mram::emblem_choice_bounds.count; k++) {
        put_data_u32(rom, mram::emblem_choice_bounds.addr + 4 * k, 1);
    }
    put_data_f64(rom, mram::emblem_fall_factor_1.addr, 4.0 / 3.0);
    put_data_f64(rom, mram::emblem_fall_factor_2.addr, 4.0 / 3.0);
}

// The goal nets' vertex grids, the image's (see `match_tables::put_goal_net_grid_words`).
inline void put_goal_net_grids(support::RomBuilder& rom) {
    match_tables::put_goal_net_grid_words([&rom](uint32_t vram, uint32_t value) { put_data_u32(rom, vram, value); });
}

// Images every screen and the match's own panels may name through image group 0: the group names
// memory past every section that the boot clears, so that each of its entries is an empty image
// (the image's choice). The goal's replay viewer frames its picture with sprites whose
// descriptors (the image holds none of its own) name entry 0 of group 0.
inline constexpr uint32_t blank_images = 0x8071E000;
inline void put_blank_image_group(support::RomBuilder& rom) {
    rom.put_u32(in_main(us::engine::ram::image_group_table), blank_images);
}

// The display lists of the data block the overlay objects copy from the ROM before they draw (the
// transition emblem's main object and its fading child, and the other variant's object): each the
// image's choice of a quad in the object's x-y plane, which the objects' scale of 0.01 makes 24
// by 16 at the emblem's distance of 110 (the child half as large), each list inside the block.
inline void put_overlay_block_lists(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    const auto at = [](uint32_t list) {
        if (list < s3::overlay_data || list + quad_list_bytes > s3::overlay_data + s3::overlay_data_bytes) {
            throw std::logic_error("an overlay block's list lies outside the block");
        }
        return s3::overlay_data_rom + (list - s3::overlay_data);
    };
    static_assert(s3::overlay_list_b + quad_list_bytes <= s3::overlay_list_a);
    static_assert(s3::overlay_list_a + quad_list_bytes <= s3::overlay_child_list_a);
    put_quad_list(rom, at(s3::overlay_list_b), s3::overlay_list_b, -1200, 1200, -800, 800);
    put_quad_list(rom, at(s3::overlay_list_a), s3::overlay_list_a, -1200, 1200, -800, 800);
    put_quad_list(rom, at(s3::overlay_child_list_a), s3::overlay_child_list_a, -600, 600, -400, 400);
}

inline void put_goal_play_data(support::RomBuilder& rom) {
    put_transition_emblem(rom);
    put_overlay_block_lists(rom);
    put_goal_net_grids(rom);
    put_blank_image_group(rom);
}

} // namespace synthetic_image::demo
