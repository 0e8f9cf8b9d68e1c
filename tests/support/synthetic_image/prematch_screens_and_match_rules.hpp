#pragma once
// The pre-match menu and the match start screen on the synthetic image of release A: the least
// data their steps read after the team selection has entered the pre-match menu, as far as the
// front end's exit into the match. Values the cartridge holds and nothing else fixes are the
// synthetic image's choice, named so where they are written.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <vector>
#include <utility>

#include "support/rom_builder.hpp"
#include "synthetic_image/sprite_script_bytes.hpp"
#include "synthetic_image/angle_tables.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::prematch {

using synthetic_image::in_section;
using synthetic_image::title::helper_overlay_section;
// The menus' own command number that ends a sprite's task at once (the front-end kernel's command
// table names it for the menus' scripts).
inline constexpr uint8_t op_end_sprite = 0x80;

// The command numbers of the pre-match screens' sprite scripts in the front-end kernel's command
// table (the synthetic image's choice), each followed by its operand bytes as the command reads
// them; and the default scripts a new sprite starts with (the kernel's data), which end at once.
inline constexpr uint8_t op_loop_start = 0xA0, op_loop_test = 0xA1, op_loop_next = 0xA2, op_spawn_child = 0xA3;
inline constexpr uint8_t op_call_routine = 0xA4, op_wait_flag_a = 0xA5, op_yield = 0xA6, op_jump = 0xA7;
inline constexpr uint8_t op_goto_task_step = 0xA8, op_end_command_script = 0xA9, op_end_motion_script = 0xAA;
inline constexpr uint8_t op_switch_update_step = 0xAB;
inline constexpr uint16_t own_parameter = 255;
inline constexpr uint8_t idle_update_step = 2;
// A script of these commands in the making: a child sprite started on a program, a routine
// called with the sprite, the task turned over to a step.
template <class Self>
class TaskScriptBytes : public sprite_script::ScriptBytes<Self> {
public:
    using sprite_script::ScriptBytes<Self>::ScriptBytes;
    Self& spawn_child(uint32_t program) { return this->u8(op_spawn_child).pad(1).u16(0).u32(program); }
    Self& goto_step(const us::routine_id& step) { return this->word(op_goto_task_step, step.addr.vram); }
    Self& call(const us::routine_id& routine) { return this->word(op_call_routine, routine.addr.vram); }
};
class TaskScript : public TaskScriptBytes<TaskScript> {
public:
    using TaskScriptBytes::TaskScriptBytes;
};
inline void put_prematch_script_commands(support::RomBuilder& rom) {
    namespace ffn = us::frontend::fn;
    const std::pair<uint8_t, us::routine_id> commands[] = {{op_loop_start, ffn::cmd_loop_start},
                                                           {op_loop_test, ffn::cmd_loop_test},
                                                           {op_loop_next, ffn::cmd_loop_next},
                                                           {op_spawn_child, ffn::cmd_spawn_child},
                                                           {op_call_routine, ffn::cmd_call_routine},
                                                           {op_wait_flag_a, ffn::cmd_wait_flag_a},
                                                           {op_yield, ffn::cmd_yield},
                                                           {op_jump, ffn::cmd_jump},
                                                           {op_goto_task_step, ffn::cmd_goto_task_step},
                                                           {op_end_command_script, ffn::cmd_end_command_script},
                                                           {op_end_motion_script, ffn::cmd_end_motion_script},
                                                           {op_switch_update_step, ffn::cmd_switch_update_step}};
    for (const auto& [op, handler] : commands) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, us::frontend::ram::sprite_command_table + 4 * op),
                    handler.addr.vram);
    }
    rom.put(in_section(synthetic_image::front_end_kernel, us::frontend::ram::default_command_script),
            {op_end_command_script});
    rom.put(in_section(synthetic_image::front_end_kernel, us::frontend::ram::default_motion_script),
            {op_end_motion_script});
}

// A sprite script in the making, with the pre-match screens' opcode numbers.
class SpriteScript : public synthetic_image::sprite_script::ScriptBytes<SpriteScript> {
public:
    using ScriptBytes::ScriptBytes;
    SpriteScript& spawn_child(uint16_t param, uint32_t program) { return half(op_spawn_child, param).u32(program); }
};

// A menu grid of `items` enabled items in one column (up and down move to the neighbour) or one
// line (left and right do), the ends staying, in a section's data.
inline void put_menu_line(support::RomBuilder& rom, uint32_t section, uint32_t grid, uint32_t items, bool column) {
    for (uint8_t item = 0; item < items; item++) {
        const uint8_t before = item == 0 ? item : static_cast<uint8_t>(item - 1);
        const uint8_t after = item + 1u == items ? item : static_cast<uint8_t>(item + 1);
        rom.put(in_section(section, grid + 5 * item), column ? std::vector<uint8_t>{1, before, after, item, item}
                                                             : std::vector<uint8_t>{1, item, item, before, after});
    }
}

// A screen of the seven-code menu input whose sprite root ends at once: the root, and its
// handlers by input code (A, B, up, down, left, right, none) in the section's data.
inline constexpr size_t menu_input6_codes = 7;
inline void put_seven_code_screen(support::RomBuilder& rom, uint32_t section, uint32_t sprite_root,
                                  uint32_t handler_table, const us::routine_id* const (&handlers)[menu_input6_codes]) {
    rom.put(in_section(section, sprite_root), {op_end_sprite, 0, 0, 0});
    for (uint32_t code = 0; code < menu_input6_codes; code++) {
        rom.put_u32(in_section(section, handler_table + 4 * code), handlers[code]->addr.vram);
    }
}

// The pre-match menu (section 34's data). Both sprite roots make the squad plates: one sprite per
// plate, numbered 0-21 by its parameter, which makes its column B element (the same number) and
// then dresses column A, again on every frame whose flag word A of side 0 carries a setting-a
// change (bits 0x0C); the column B element runs the column's own step. The scripts lie in a part
// of the data that the screen's tables leave unused (the synthetic image's choice, as are the
// rest of the menu's sprites, which it leaves out).
// Its handlers by the fifteen-code menu input: A (code 0) confirms, the four D-pad directions
// (codes 2-5) move the side's cursor up, down, left and right, L (code 6) and R (code 8) cycle the
// side's two plate settings (a and b), every other code does nothing (which code runs which
// handler is the cartridge's data: the synthetic image's choice). The default menu's grid (the
// friendly's) holds four items in a column: item 0 goes on to the match, item 1 to the match
// options (in a break of the match, to the team set-up screen), item 2 to the team tactics screen,
// item 3 to the formation set-up before the match (synthetic_image/formation_setup_screen.hpp).
inline constexpr uint32_t prematch_menu_section = 34;
inline constexpr uint32_t setting_a_code = 6, setting_b_code = 8;
inline constexpr uint32_t plates = 22, setting_a_change = 0x0C;
inline constexpr uint32_t plate_program = 0x802BC880, plate_column_b_program = 0x802BC8B0;
inline constexpr uint8_t play_item = 0, options_item = 1, tactics_item = 2;
inline constexpr uint32_t friendly_menu_items = 4;
inline void put_prematch_plates(support::RomBuilder& rom) {
    namespace s34 = us::screens::s34;
    SpriteScript root(s34::ram::prematch_sprite_root);
    root.half(op_loop_start, 0)
        .half(op_loop_test, plates)
        .spawn_child(own_parameter, plate_program)
        .half(op_loop_next, 1)
        .with_bytes(op_switch_update_step, {idle_update_step});
    SpriteScript plate(plate_program);
    plate.spawn_child(own_parameter, plate_column_b_program);
    const uint32_t dress = plate.here();
    plate.word(op_call_routine, s34::fn::plate_index_to_script_register.addr.vram)
        .word(op_call_routine, s34::fn::plate_column_a.addr.vram)
        .pad3(op_yield)
        .word(op_wait_flag_a, setting_a_change)
        .word(op_jump, dress);
    SpriteScript column_b(plate_column_b_program);
    column_b.word(op_goto_task_step, s34::fn::plate_column_b_step.addr.vram);
    if (plate.here() > plate_column_b_program) {
        throw std::logic_error("the plate's program runs into column B's");
    }
    for (const SpriteScript* script : {&root, &plate, &column_b}) {
        rom.put(in_section(prematch_menu_section, script->start()), script->bytes());
    }
    // The second entry's root makes the same plates.
    SpriteScript root_v1(s34::ram::prematch_sprite_root_v1);
    root_v1.word(op_jump, root.start());
    rom.put(in_section(prematch_menu_section, root_v1.start()), root_v1.bytes());
}
inline void put_prematch_menu(support::RomBuilder& rom) {
    namespace s34 = us::screens::s34;
    put_prematch_plates(rom);
    for (uint32_t code = 0; code < s34::ram::prematch_input_handlers.count; code++) {
        static const us::routine_id* const by_code[] = {
            &s34::fn::prematch_menu_on_a,   &s34::fn::prematch_menu_no_input, &s34::fn::prematch_menu_move_0,
            &s34::fn::prematch_menu_move_1, &s34::fn::prematch_menu_move_2,   &s34::fn::prematch_menu_move_3};
        const us::routine_id& handler = code < std::size(by_code) ? *by_code[code]
                                        : code == setting_a_code  ? s34::fn::cycle_side_setting_a
                                        : code == setting_b_code  ? s34::fn::cycle_side_setting_b
                                                                  : s34::fn::prematch_menu_no_input;
        rom.put_u32(in_section(prematch_menu_section, s34::ram::prematch_input_handlers.addr + 4 * code),
                    handler.addr.vram);
    }
    put_menu_line(rom, prematch_menu_section, s34::ram::prematch_grid_b, friendly_menu_items, true);
}

// What the plates' elements are dressed with (the front-end library's and the main segment's
// data, the synthetic image's choice): the badges' image entries (descriptor list 18) and image
// groups 23 to 25 are the blank images; each badge kind's image table names one image of its
// own, its descriptor entry's number (badge 28: 28, badge 29: 29, the value badges: 25, the
// attribute badges: 24), whatever the player's value; the badges' palettes come from palette
// bank 34, the image's palette blocks. The script the first form of column B starts ends at once.
inline constexpr uint32_t badge_list = 18, first_badge_group = 23, last_badge_group = 25, badge_palette_bank = 34;
inline constexpr uint16_t badge28_image = 28, badge29_image = 29, value_badge_image = 25, attr1_badge_image = 24;
inline constexpr uint32_t badge28_values = 4, badge29_values = 12, value_badge_values = 41, attr1_badge_values = 13;
inline void put_plate_badges(support::RomBuilder& rom, uint32_t blank_images) {
    namespace sram = us::frontend::shared::ram;
    using synthetic_image::in_main;
    const uint32_t library = synthetic_image::title::library_section;
    rom.put_u32(in_main(us::engine::ram::descriptor_list_table + 4 * badge_list), blank_images);
    for (uint32_t g = first_badge_group; g <= last_badge_group; g++) {
        rom.put_u32(in_main(us::engine::ram::image_group_table + 4 * g), blank_images);
    }
    rom.put_u32(in_main(us::gfx2d::ram::palette_bank_table + 4 * badge_palette_bank),
                synthetic_image::palette_blocks);
    const struct {
        uint32_t table, values;
        uint16_t image;
    } tables[] = {{sram::badge28_images, badge28_values, badge28_image},
                  {sram::badge29_images, badge29_values, badge29_image},
                  {sram::value_badge_images, value_badge_values, value_badge_image}};
    for (const auto& t : tables) {
        for (uint32_t v = 0; v < t.values; v++) {
            rom.put(in_section(library, t.table + 2 * v),
                    {static_cast<uint8_t>(t.image >> 8), static_cast<uint8_t>(t.image)});
        }
    }
    for (uint32_t v = 0; v < attr1_badge_values; v++) {
        rom.put(in_section(library, sram::attr1_badge_images + v), {static_cast<uint8_t>(attr1_badge_image)});
    }
    rom.put(in_section(library, us::screens::s34::ram::plate_column_b0_script), {op_end_command_script});
}

// The match options screen (section 34's data too): its sprite root ends at once; its handlers by
// the seven-code menu input: A confirms (or goes back to the confirm row), B goes back to the
// confirm row, up and down move the row, left and right the row's value, no input does nothing. Its grids (the synthetic image's choice): the confirm row 0 and the three
// option rows 1-3 in one column, up and down moving to the neighbour (the ends stay); the values
// of each row in one line, left and right moving to the neighbour (the ends stay).
inline constexpr uint32_t option_row_count = 4;
inline constexpr uint32_t option_values[] = {2, 3, 3};
inline void put_match_options(support::RomBuilder& rom) {
    namespace s34 = us::screens::s34;
    static const us::routine_id* const handlers[] = {
        &s34::fn::match_options_on_a,        &s34::fn::match_options_on_b,       &s34::fn::match_options_cursor_dir0,
        &s34::fn::match_options_cursor_dir1, &s34::fn::match_options_value_dir2, &s34::fn::match_options_value_dir3,
        &s34::fn::match_options_no_input};
    static_assert(std::size(handlers) == s34::ram::options_input_handlers.count);
    put_seven_code_screen(rom, prematch_menu_section, s34::ram::options_sprite_root,
                          s34::ram::options_input_handlers.addr, handlers);
    put_menu_line(rom, prematch_menu_section, s34::ram::option_row_grid, option_row_count, true);
    const uint32_t value_grids[] = {s34::ram::option_value_grid_1, s34::ram::option_value_grid_2,
                                    s34::ram::option_value_grid_3};
    for (uint32_t row = 0; row < std::size(value_grids); row++) {
        put_menu_line(rom, prematch_menu_section, value_grids[row], option_values[row], false);
    }
}

// The match start screen (section 35's data): its sprite root ends at once; its handlers by the
// seven-code menu input: A confirms, B cancels, the D-pad and no input do nothing.
inline constexpr uint32_t match_start_section = 35;
inline void put_match_start(support::RomBuilder& rom) {
    namespace s35 = us::screens::s35;
    static const us::routine_id* const handlers[] = {&s35::fn::match_start_on_confirm, &s35::fn::match_start_on_cancel,
                                                     &s35::fn::match_start_no_input_1, &s35::fn::match_start_no_input_2,
                                                     &s35::fn::match_start_no_input_3, &s35::fn::match_start_no_input_4,
                                                     &s35::fn::match_start_no_input_5};
    static_assert(std::size(handlers) == s35::ram::match_start_input_handlers.count);
    put_seven_code_screen(rom, match_start_section, s35::ram::match_start_sprite_root,
                          s35::ram::match_start_input_handlers.addr, handlers);
    // The six marker palettes its set-up loads (the main segment's data) all start from the
    // image's palette block, of colours 0.
    for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
        rom.put_u32(synthetic_image::in_main(us::gfx2d::ram::marker_palette_sources + 4 * p),
                    synthetic_image::palette_block);
    }
}

// The front-end kernel's pak notice, which the match start shows when the controller
// configuration's check finds no ready pak on controller 0 (the synthetic console has a memory pak
// there, which the check's motor probe does not take): its graphic a script that ends at once;
// the screen then waits for A.
inline void put_pak_notice(support::RomBuilder& rom) {
    rom.put(in_section(synthetic_image::front_end_kernel, us::expansion::ram::slot_message_graphic),
            {op_end_sprite, 0, 0, 0});
}

// The route tables of the helper overlay's go-to steps (its data), the friendly's way (the
// synthetic image's choice): the pre-match menu's exit 1 (side 0 on item 0) loads scene group P
// and enters the match start; the match start's exit 0 (the side that is not yet the one to
// start) goes back into the pre-match menu's second entry, which forwards side 1's pending code.
using synthetic_image::title::prematch_routes;
inline constexpr uint32_t match_start_routes = 0x802A368C;
inline constexpr uint32_t load_match_start = 0x8029C2A4, reload_prematch_menu = 0x8029C214;
inline constexpr uint32_t to_match_start_exit = 1, back_exit = 0;
// The pre-match menu's exit 2 (side 0 on item 1) enters the match options screen at once (its
// overlay is the menu's own) with the route table 0x802A3694, whose exit 0, the only one the screen
// takes, goes back into the pre-match menu's second entry. Its exit 3 (item 2) enters the team
// tactics screen (scene group P is resident) with the same table, whose exit 1, the only one that
// screen takes, goes back into the menu's second entry too.
inline constexpr uint32_t options_routes = 0x802A3694, enter_match_options = 0x8029C494;
inline constexpr uint32_t enter_team_tactics = 0x8029C424;
inline constexpr uint32_t to_match_options_exit = 2, options_done_exit = 0, to_tactics_exit = 3, tactics_done_exit = 1;
inline void put_prematch_routes(support::RomBuilder& rom) {
    rom.put_u32(in_section(helper_overlay_section, prematch_routes + 4 * to_match_start_exit), load_match_start);
    rom.put_u32(in_section(helper_overlay_section, match_start_routes + 4 * back_exit), reload_prematch_menu);
    rom.put_u32(in_section(helper_overlay_section, prematch_routes + 4 * to_match_options_exit), enter_match_options);
    rom.put_u32(in_section(helper_overlay_section, options_routes + 4 * options_done_exit), reload_prematch_menu);
    rom.put_u32(in_section(helper_overlay_section, prematch_routes + 4 * to_tactics_exit), enter_team_tactics);
    rom.put_u32(in_section(helper_overlay_section, options_routes + 4 * tactics_done_exit), reload_prematch_menu);
}

// The file lists the three screens queue before their set-up, each loading nothing: the front-end
// kernel's lists 0x801BE488 (the pre-match menu and the match start), 0x801BE4D8 and 0x801BE490
// (the pre-match menu), 0x801BE510 (the match options) and 0x801BE520 (the match start), and the
// match start's list of the shared library.
inline constexpr uint32_t kernel_lists[] = {::us::frontend::shared::ram::name_pattern_file, 0x801BE490, 0x801BE4D8, 0x801BE510, 0x801BE520};
inline void put_screen_file_lists(support::RomBuilder& rom) {
    for (const uint32_t list : kernel_lists) {
        synthetic_image::put_empty_file_list(rom, synthetic_image::front_end_kernel, list);
    }
    synthetic_image::put_empty_file_list(rom, synthetic_image::title::library_section,
                                             us::screens::s35::ram::match_start_file_list);
}

// The match world's scenes the front end's exit leads to (the main segment's handler table, in
// the order the scenes' own requests give): the friendly's pre-match scene 15, which loads the
// match and the pre-match overlay, and scene 16, which runs that overlay's scene script; and the
// penalty scene a level end of extra time goes on to: scene 13, which loads the penalty scene's
// sections, and scene 14, its frames; and scene 19, which the match logic requests once it has
// loaded the penalty scene's sections for a penalty kick in play: the image's choice is the
// presentation's direct start, which goes on to scene 14 without the match-start loader.
inline constexpr uint8_t scene_prematch = 15, scene_prematch_script = 16;
inline constexpr uint8_t scene_penalty_start = 13, scene_penalty_frame = 14, scene_penalty_kick_start = 19;
inline void put_match_world_scenes(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    const std::pair<uint8_t, us::routine_id> scenes[] = {
        {scene_prematch, kfn::run_scene_prematch},
        {scene_prematch_script, kfn::run_module_slot_entry},
        {scene_penalty_start, kfn::run_scene_presentation},
        {scene_penalty_frame, kfn::run_scene_presentation_frame},
        {scene_penalty_kick_start, kfn::run_scene_presentation_direct}};
    for (const auto& [scene, handler] : scenes) {
        rom.put_u32(synthetic_image::in_main(us::kernel::ram::match_world_handlers.addr + 4 * scene),
                    handler.addr.vram);
    }
}

// The match-start loader's data (the main segment's data): the stadium's list of fixed images
// holds only its end mark (the synthetic stadium has none).
// The static geometry's box enlargement and radius factors: the image's choice, 1, so that each
// piece's box stays its own and its sphere's radius is the box's half diagonal; the grid's extent
// is then the bounds-recording pieces' boxes widened by a fifth. The cell factors stay 0: every
// piece lies in cell (0, 0).
// The stadium displays' weighted pick tables each end at once (the synthetic stadium's displays
// have no variants to pick), their end entry's second word -1.
inline void put_match_loader_data(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    for (const uint32_t factor : {s3::box_enlargement.addr, s3::radius_factor.addr}) {
        const auto bits = std::bit_cast<uint64_t>(1.0);
        rom.put_u32(synthetic_image::in_main(factor), static_cast<uint32_t>(bits >> 32));
        rom.put_u32(synthetic_image::in_main(factor + 4), static_cast<uint32_t>(bits));
    }
    rom.put(synthetic_image::in_main(s3::stadium_fixed_image_ids), {0xFF, 0xFF});
    for (const uint32_t table :
         {s3::pick_table_plain, s3::pick_table_side_0, s3::pick_table_side_1, s3::pick_table_condition_0,
          s3::pick_table_condition_2, s3::pick_table_condition_other, s3::pick_table_patched}) {
        rom.put_u32(synthetic_image::in_main(table + 4), 0xFFFFFFFF);
    }
}

// The friendly's stadium (venue 0, fair weather): the model files of its pieces 19 (the corner
// objects), 132, 4, 115 (the team objects) and 10, laid out as the demo's stadium files are: the
// part table at each builder's offset, the corner objects' own lists empty, and the first file's
// list naming the images of the scoreboard's texture slots, which the loader's last step reads
// the scene's colours from; with the demo's images. They lie past the demo's files in the ROM.
inline const synthetic_image::demo::stadium_file friendly_stadium_files[] = {
    {505, 0x5260, {0x2850, 0x2978, 0x2AA0, 0x2BC8}},
    {489, 0x900, {}},
    {494, 0x1990, {}},
    {498, 0x208, {}},
    // The team objects' file, longer than the files' spacing, comes last.
    {515, 0x130A8, {}},
};
inline constexpr uint32_t friendly_stadium_rom = 0xB00000;
inline void put_friendly_stadium(support::RomBuilder& rom) {
    synthetic_image::demo::put_stadium_files(rom, friendly_stadium_files, friendly_stadium_rom);
    synthetic_image::demo::put_images(rom);
}

// The piece a match at venue 0 ends its stadium with when it starts in its variant (the
// competition's match conditions choose it): the listed objects' model file 530, whose 48 bytes
// hold at offset 0 its table of display lists, one entry of an empty list with the pieces' box and
// draw mode, and the end mark (the image's choice: the listed objects draw nothing). It lies past
// the demo's files in the ROM.
inline constexpr uint32_t variant_piece_file = 530, variant_piece_bytes = 48;
inline constexpr uint32_t variant_piece_rom = 0xA28000;
inline void put_variant_stadium_piece(support::RomBuilder& rom) {
    namespace demo = synthetic_image::demo;
    std::vector<uint8_t> file(variant_piece_bytes);
    constexpr uint32_t list = 2 * demo::dl_entry_bytes;
    support::put_word(file, list, recomp::gfx::end_display_list().w0);
    support::put_word(file, 0, list);
    support::put_word(file, 4, demo::piece_draw_mode);
    for (uint32_t k = 0; k < 6; k += 2) {
        support::put_word(file, 8 + 2 * k,
                          uint32_t{static_cast<uint16_t>(demo::piece_box[k])} << 16 | static_cast<uint16_t>(demo::piece_box[k + 1]));
    }
    support::put_word(file, demo::dl_entry_bytes, demo::end_of_table);
    synthetic_image::put_rom_file(rom, variant_piece_file, variant_piece_rom, file);
}

// The engine's angle lookup (the match data's table of 513 angles, the main segment's four
// quadrant doubles), which every bearing in the match is taken by: the table atan(i / 512) and the
// constants pi/2, pi, pi and 2 pi, with which the lookup gives the angle of a vector in [0, 2 pi].
inline void put_angle_lookup(support::RomBuilder& rom) {
    namespace eram = us::engine::ram;
    namespace tables = synthetic_image::angle_tables;
    for (uint32_t i = 0; i < tables::angle_entries; i++) {
        synthetic_image::put_data_u32(rom, eram::angle_table.addr + 4 * i,
                                                std::bit_cast<uint32_t>(tables::angle_entry(i)));
    }
    const uint32_t quadrants[] = {eram::quadrant_k0.addr, eram::quadrant_k1.addr, eram::quadrant_k2.addr,
                                  eram::quadrant_k3.addr};
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t at = quadrants[k];
        const auto bits = std::bit_cast<uint64_t>(tables::quadrant_constants[k]);
        synthetic_image::put_data_u32(rom, at, static_cast<uint32_t>(bits >> 32));
        synthetic_image::put_data_u32(rom, at + 4, static_cast<uint32_t>(bits));
    }
}

// The engine's sine table (ROM file 458), which every rotation the figures' models are turned by
// reads: entry i the sine of i * 360 / 2048 degrees, entry 2048 + i its cosine.
inline constexpr uint32_t sine_table_file = 458, sine_table_rom = 0xB48000;
inline void put_sine_table(support::RomBuilder& rom) {
    std::vector<uint8_t> table(4 * synthetic_image::angle_tables::sine_entries);
    for (uint32_t i = 0; i < synthetic_image::angle_tables::sine_entries; i++) {
        synthetic_image::demo::put_word(table, 4 * i,
                                            std::bit_cast<uint32_t>(synthetic_image::angle_tables::sine_entry(i)));
    }
    synthetic_image::put_rom_file(rom, sine_table_file, sine_table_rom, table);
}

// The match overlays' display lists the friendly's frame draws: the goal nets' static net, the box
// mesh with its vertices after it at their physical address, and the nets' match list and bulged
// net, which go on in the static net; the team images' drawing set-up, a pipeline sync, and their texture load,
// the image in segment 5 named (the image's choice: a cartridge's lists draw the net's mesh and
// set the images' texture modes and tiles).
inline void put_match_overlay_lists(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    namespace demo = synthetic_image::demo;
    namespace gfx = recomp::gfx;
    const auto put_list = [&](uint32_t at, std::initializer_list<gfx::command> commands) {
        for (const gfx::command& c : commands) {
            synthetic_image::put_data_u32(rom, at, c.w0);
            synthetic_image::put_data_u32(rom, at + 4, c.w1);
            at += 8;
        }
    };
    const uint32_t net_vertices = mram::static_net_list + demo::mesh_vertices_after;
    const support::BoxMesh net = support::box_mesh(net_vertices & 0x1FFFFFFF);
    for (uint32_t i = 0; i < net.list.size(); i++) {
        synthetic_image::put_data_u32(rom, mram::static_net_list + 4 * i, net.list[i]);
    }
    for (uint32_t i = 0; i < net.vertices.size(); i++) {
        synthetic_image::put_data_u32(rom, net_vertices + 4 * i, net.vertices[i]);
    }
    static_assert(mram::static_net_list + demo::box_mesh_bytes <= mram::bulging_net_list);
    gfx::command to_static_net = gfx::call_display_list(mram::static_net_list & 0x1FFFFFFF);
    to_static_net.w0 |= 0x00010000; // a branch: the list goes on there
    put_list(mram::match_net_list, {to_static_net});
    // The net drawn from the deformable vertex grids after a ball bulges it: the image's grids are
    // empty (a ball in the net pulls no vertex), so the bulged net is the static net's mesh.
    put_list(mram::bulging_net_list, {to_static_net});
    put_list(mram::team_images_setup_list, {gfx::pipe_sync(), gfx::end_display_list()});
    constexpr uint32_t rgba = 0, texel_16 = 2, image_width = 48;
    put_list(mram::team_image_load_list,
             {gfx::set_texture_image(rgba, texel_16, image_width, 0x05000000), gfx::end_display_list()});
}

// The pre-match scene script's own data: the title sprites draw from palette bank 17, which the
// image points at its one palette bank block table; the toss's camera paths (ROM files 10 and 9,
// which the toss loads by the frame counter's parity) each hold the keys the toss steps through,
// 0 to 74, and their end entry. The image's choice: every key the same view, the eye 30 units
// behind and 10 above the centre spot looking at it (entries are in tenths of game units).
inline constexpr uint32_t title_palette_bank = 17;
inline constexpr uint32_t toss_path_files[] = {9, 10}, toss_path_rom = 0xB40000, toss_path_spacing = 0x1000;
inline constexpr uint32_t toss_path_keys = 75, path_entry_bytes = 24;
inline constexpr float toss_view[6] = {0.0f, 1.0f, -3.0f, 0.0f, 0.0f, 0.0f}, path_end = 1001.0f;
inline void put_prematch_script_data(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_main(us::gfx2d::ram::palette_bank_table + 4 * title_palette_bank),
                synthetic_image::palette_blocks);
    std::vector<uint8_t> path(path_entry_bytes * (toss_path_keys + 1));
    for (uint32_t key = 0; key <= toss_path_keys; key++) {
        for (uint32_t v = 0; v < 6; v++) {
            const float value = key == toss_path_keys && v == 0 ? path_end : toss_view[v];
            synthetic_image::demo::put_word(path, path_entry_bytes * key + 4 * v, std::bit_cast<uint32_t>(value));
        }
    }
    for (uint32_t k = 0; k < std::size(toss_path_files); k++) {
        synthetic_image::put_rom_file(rom, toss_path_files[k], toss_path_rom + toss_path_spacing * k, path);
    }
}

// The formations (front-end kernel data): the image's choice, one line-up for all 17 standard
// formations and for every team's own row, with formation 0 each team's own: the line-up of the
// image's match play data (synthetic_image/team_play.hpp).
inline constexpr uint32_t formation_slots = 11, formation_entry_bytes = 6, standard_formation_count = 17;
inline constexpr uint32_t team_setup_entry_bytes = 6, team_formation_byte = 5, own_formation = 0;
inline void put_formations(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    std::vector<uint8_t> row;
    for (const synthetic_image::match_play::line_up_slot& f : synthetic_image::match_play::line_up) {
        row.insert(row.end(), {static_cast<uint8_t>(f.depth >> 8), static_cast<uint8_t>(f.depth),
                               static_cast<uint8_t>(f.lateral >> 8), static_cast<uint8_t>(f.lateral), f.line, f.role});
    }
    const uint32_t row_bytes = formation_slots * formation_entry_bytes;
    for (uint32_t k = 0; k < standard_formation_count; k++) {
        rom.put(synthetic_image::in_section(synthetic_image::front_end_kernel,
                                                s3::standard_formations + row_bytes * k),
                row);
    }
    for (uint32_t id = 0; id < s3::team_formation_rows; id++) {
        rom.put(synthetic_image::in_section(synthetic_image::front_end_kernel,
                                                s3::team_formations + row_bytes * id),
                row);
        rom.put(
            synthetic_image::in_section(synthetic_image::front_end_kernel,
                                            s3::team_setup_entries + team_setup_entry_bytes * id + team_formation_byte),
            {static_cast<uint8_t>(own_formation)});
    }
}

// The players' position bits in the player database (the front-end kernel's data): each member
// of every team has those of the line he plays (`member_position_bits`,
// synthetic_image/team_play.hpp).
inline constexpr uint32_t player_position_bits_offset = 0x33;
inline void put_player_positions(support::RomBuilder& rom) {
    namespace play = synthetic_image::match_play;
    for (uint32_t team = 0; team < us::database_teams; team++) {
        for (uint32_t member = 0; member < us::squad_members; member++) {
            const uint32_t record = us::ram::player_database.address_of(team * us::squad_members + member);
            rom.put(synthetic_image::in_section(synthetic_image::front_end_kernel,
                                                    record + player_position_bits_offset),
                    {play::member_position_bits(member)});
        }
    }
}

// The friendly's control set-up (0, as the front end leaves it: below 4 side 0 plays against the
// computer): side 0's controller list binds control record 0 (controller 0's), human-controlled
// without the computer's assistance; side 1's binds the record its player panel shows in this
// set-up (4), with the computer's assistance kept (bit 0x80); each ends. Their row of the player
// markers' colour bytes gives those two records the first two marker colours and the other three
// no marker (255).
inline constexpr uint32_t friendly_control_setup = 0;

// Which side of a control set-up no controller plays (the main segment's table of two rows, a side
// each, of nine bytes, one per set-up): 0 for a side a player controls, 1 for the computer's. The
// boot's side flags take a side whose byte is 0 for one its player manages, so the computer's team
// manager, its formation and strategy changes, and the computer side's strategy variant, read it.
// Left empty, the table gave every side of every set-up to a player and the computer's manager
// never reviewed a side's tactics.
inline void put_computer_sides(support::RomBuilder& rom, uint32_t setup, std::array<uint8_t, 2> computer) {
    constexpr uint32_t setups = 9;
    for (uint32_t side = 0; side < 2; side++) {
        rom.put(synthetic_image::in_main(us::engine::ram::side_setting_table + setups * side + setup), {computer[side]});
    }
}
inline constexpr uint8_t friendly_records[2] = {0, 0x80 | 4};

// The match start's masks of the two per-side options that hand a side's figures to the computer
// (the settings' bytes 23 and 24, one bit each), a row for each of the nine control set-ups: both
// are kept (1) in every row, so a player who leaves his side to the computer has it played by the
// computer, controller 0's record kept, as the options read, whichever set-up the match starts
// in. A zero row, as the image had it for the friendly's set-up, cleared the options at every
// start and left side 0's figure under an idle controller 0 in a match the computer was to play
// alone.
inline constexpr uint8_t option_masks[2] = {1, 1};
inline void put_control_option_masks(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    for (uint32_t setup = 0; setup < mram::controller_configurations; setup++) {
        rom.put(synthetic_image::in_section(us::match_initialisation_section,
                                            mram::team_control_option_masks.addr + 2 * setup),
                {option_masks[0], option_masks[1]});
    }
}
inline void put_friendly_control_set_up(support::RomBuilder& rom) {
    namespace demo = synthetic_image::demo;
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t list =
            us::scene3d::ram::team_pointer_tables[side] + demo::control_list_bytes * friendly_control_setup;
        rom.put(synthetic_image::in_main(list), {0, friendly_records[side], 0xFF, 0xFF});
    }
    rom.put(synthetic_image::in_main(us::gfx2d::ram::marker_colour_bytes +
                                         demo::marked_records * friendly_control_setup),
            {0, 0xFF, 0xFF, 0xFF, 1});
    put_computer_sides(rom, friendly_control_setup, {0, 1});
}

// The friendly the computer plays on both sides: the control choice screen's third choice stores
// control set-up 8, the set-up the title demo plays in. Its controller lists are the demo's (each
// side's one record bound with the computer's assistance kept), and so is its row of the player
// markers' colour bytes. No controller plays a side in it: its column of the controller table
// (0x8007DA34, a signed byte per controller) is -1 for every controller, so no controller pauses
// the match, confirms for a side or feels a side's rumble. Neither side is a human's: its row of
// the match start's human-side bytes is 1 for both sides (0 gives a side the human side's flags);
// its option masks keep both sides' options as every set-up's do (`put_control_option_masks`).
inline constexpr uint32_t computer_only_control_setup = 8;
inline void put_computer_only_rows(support::RomBuilder& rom, uint32_t setup) {
    namespace mram = us::match::ram;
    synthetic_image::demo::put_computer_control_lists(rom, setup);
    for (uint32_t controller = 0; controller < mram::controller_assignment.count / mram::controller_configurations;
         controller++) {
        rom.put(synthetic_image::in_main(mram::controller_assignment.addr + mram::controller_configurations * controller +
                                         setup),
                {0xFF});
    }
    rom.put(synthetic_image::in_section(us::match_initialisation_section, mram::human_side_rows + 2 * setup), {1, 1});
    put_computer_sides(rom, setup, {1, 1});
}
inline void put_computer_only_control_set_up(support::RomBuilder& rom) {
    static_assert(computer_only_control_setup == synthetic_image::demo::demo_control_setup);
    put_computer_only_rows(rom, computer_only_control_setup);
}

// The score display's step table (the match logic section's data), which a friendly's stoppages
// run (the demo's match mode shows none). The order follows where the steps hand over: a
// stoppage waits, slides its banner in, holds it, slides it out and decides (0-4); a restart that
// follows an event (a foul near the goal that asks for no replay) waits and restarts the banner
// (5), which goes on at step 6: slide in, hold and slide out (6-8); step 9 ends the sequence, back
// to play. Such a foul has no foul scene to come, so its restarted banner does not hand the screen
// to the one after the replay viewer: that screen waits for the referee's decision mark, which
// only the foul scene after a replay gives. The end of a period or of the match shows the result
// (10), then stays busy (11); a foul the referee books or holds for a word goes on to the scene's
// tear-down (12), which switches the match into the automatic replay its flag asks for (the screen
// after the replay clears that flag). The screen after the replay viewer (HUD mode 4) starts its
// banner at step 13 and goes on once the step reaches 16, with the player card built for it to
// slide in: slide in, hold, and the slide-out back to play that builds the card (13-15). Then the
// display set idle (16), where a decision that goes on and the end of a period outside the mode-3
// matches wait; the result's music and hold (17, 18); the score situation's refresh (19).
inline constexpr uint32_t score_display_steps = us::match::ram::score_display_step_table.addr,
                          score_display_step_count = 20;
inline constexpr const us::routine_id* score_display_steps_in_order[] = {
    &us::match::fn::step_wait_then_banner,
    &us::match::fn::step_banner_slide_in,
    &us::match::fn::step_wait,
    &us::match::fn::step_banner_slide_out,
    &us::match::fn::step_decide_after_event,
    &us::match::fn::step_wait_then_restart_banner,
    &us::match::fn::step_banner_slide_in,
    &us::match::fn::step_wait,
    &us::match::fn::step_banner_slide_out,
    &us::match::fn::step_end_sequence,
    &us::match::fn::step_final_result,
    &us::match::fn::step_mark_busy_at_end,
    &us::match::fn::step_tear_down,
    &us::match::fn::step_banner_slide_in,
    &us::match::fn::step_wait,
    &us::match::fn::step_banner_slide_out_to_play,
    &us::match::fn::step_set_idle,
    &us::match::fn::step_result_music,
    &us::match::fn::step_result_hold,
    &us::match::fn::step_refresh_then_step_4,
};
static_assert(std::size(score_display_steps_in_order) == score_display_step_count);
inline void put_score_display_steps(support::RomBuilder& rom) {
    for (uint32_t k = 0; k < score_display_step_count; k++) {
        synthetic_image::put_data_u32(rom, score_display_steps + 4 * k,
                                                score_display_steps_in_order[k]->addr.vram);
    }
}

// The friendly's first free kick (phase 5, in the match scene): the taker's action records (the
// one the restart set-up gives him and the one that sends him on to take the kick) and the flag
// byte of its ball placement, as the synthetic match tables give them, and the logical button A
// gives the taker's kick.
inline constexpr uint32_t kick_ambient_sound = 2316;
// An ambient sound of the crowd: a silent ambient sound of the image's sound tables.
using synthetic_image::put_silent_ambient;
// The crowd's chants (ambient sounds 2308-2314, the chant group's choice of the crowd level): the
// image holds no chant, so each is such a silent ambient sound (the image's choice).
inline constexpr uint32_t first_chant = 2308, last_chant = 2314;
inline void put_chants(support::RomBuilder& rom) {
    for (uint32_t id = first_chant; id <= last_chant; id++) {
        put_silent_ambient(rom, id);
    }
}
// The team sound requested once a match (by the pre-match intro, or by the kick-off's scripted
// wait), by the team's sound index (the motion library's halfwords, 14 of them): the image's
// choice, the crowd's chants in turn, so that each index names a sound the image holds (a silent
// ambient sound, as every chant) and none is 0, the id that requests nothing.
inline void put_team_sounds(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    constexpr uint32_t chants = last_chant - first_chant + 1;
    for (uint32_t i = 0; i < mram::team_sound_table.count; i++) {
        const auto id = static_cast<int16_t>(first_chant + i % chants);
        synthetic_image::put_data_s16s(rom, mram::team_sound_table.addr + 2 * i, {id});
    }
}
// The referee's card thresholds (player-section data, one halfword per strictness level of the
// referee): the foul points at which a foul of a player is cautioned, and those at which a severe
// foul (severity 3) sends him off. Every image has them; without them every foul would be a
// caution. The image's choice: the stricter the referee, the fewer points he lets pass. A player
// gathers his points in one match and a caution clears them. The lunges of the computer's sides
// foul about twice a match, so at the friendly's strictness (1) a player is cautioned once his
// fouls reach 4 points (a second foul of severity 2, or a foul of severity 3 after one of 1), and
// a severe foul sends him off once it brings his points to 5; a second caution sends him off too. With thresholds of one foul every foul from behind was
// cautioned: these keep cautions rarer than fouls and sendings-off rarer than cautions, and both
// come in a soak of a few hundred matches.
using card_points = uint16_t[us::match::ram::strictness_levels];
inline constexpr card_points caution_points = {5, 4, 3, 3};
inline constexpr card_points sending_off_points = {7, 5, 5, 4};
// Puts the thresholds, the image's unless others are given.
inline void put_card_thresholds(support::RomBuilder& rom, const card_points& cautions = caution_points,
                                const card_points& sendings_off = sending_off_points) {
    namespace mram = us::match::ram;
    for (uint32_t level = 0; level < mram::strictness_levels; level++) {
        rom.put(synthetic_image::data_rom(mram::caution_threshold.addr + 2 * level),
                {static_cast<uint8_t>(cautions[level] >> 8), static_cast<uint8_t>(cautions[level])});
        rom.put(synthetic_image::data_rom(mram::sending_off_threshold.addr + 2 * level),
                {static_cast<uint8_t>(sendings_off[level] >> 8), static_cast<uint8_t>(sendings_off[level])});
    }
}
inline void put_free_kick_data(support::RomBuilder& rom) {
    namespace tables = synthetic_image::match_tables;
    for (uint32_t i = 0; i < std::size(tables::free_kick_record_words); i++) {
        synthetic_image::put_data_u32(rom, tables::free_kick_record + 4 * i,
                                                tables::free_kick_record_words[i]);
    }
    for (uint32_t i = 0; i < std::size(tables::free_kick_send_record_words); i++) {
        synthetic_image::put_data_u32(rom, tables::free_kick_send_record + 4 * i,
                                                tables::free_kick_send_record_words[i]);
    }
    // The second taker's record of the free kicks of phases 6 and 7.
    for (uint32_t i = 0; i < std::size(tables::second_taker_record_words); i++) {
        synthetic_image::put_data_u32(rom, tables::second_taker_record + 4 * i,
                                                tables::second_taker_record_words[i]);
    }
    for (uint32_t i = 0; i < tables::layout_buttons; i++) {
        const uint16_t bit = tables::button_layout_logical[i];
        rom.put(synthetic_image::data_rom(tables::button_layout + 2 * i),
                {static_cast<uint8_t>(bit >> 8), static_cast<uint8_t>(bit)});
    }
    // The crowd's ambient sound the kick requests (id 2316, entry 12 of the ambient table).
    put_silent_ambient(rom, kick_ambient_sound);
    rom.put(synthetic_image::data_rom(tables::placement_flags + tables::free_kick_placement_kind),
            {tables::free_kick_placement_flags});
}

// The other restarts of the match scene, as the synthetic match tables give them (the image's
// choice, as for the free kick): the throw-in taker's action record (the walk to the restart spot,
// then the ball placement of kind 0 that makes him the thrower) and that placement's flag byte,
// and the corner's and the goal kick's taker records (the walk, then the set-piece taker's action),
// and the crowd's sound the taker of a goal kick or corner requests before the whistle (2315).
inline constexpr uint32_t set_piece_crowd_sound = 2315;
inline void put_restart_taker_data(support::RomBuilder& rom) {
    put_silent_ambient(rom, set_piece_crowd_sound);
    namespace tables = synthetic_image::match_tables;
    tables::put_restart_taker_records(
        [&rom](uint32_t vram, uint32_t value) { synthetic_image::put_data_u32(rom, vram, value); });
    rom.put(synthetic_image::data_rom(tables::placement_flags + tables::throw_in_placement_kind),
            {tables::throw_in_placement_flags});
}

// The corner's spot lists (set-piece section data): the image's choice. A corner's variant g comes
// from the variant table by the team's id and its set-piece variant byte (0 to 2, which the
// computer's taker cycles while he waits and a player steps with C-down): the image gives
// 3 x id + byte, wrapped into the table's 51 variants, so that every team reaches three of them,
// and each variant g names list g mod 3 in each of the three pointer tables: the set-piece variant
// byte alone chooses the list, the same for every team. The attackers' lists are the same with the
// far-kick flag. An attacker's spot is {depth from the goal line, x, bit 0x80: x mirrored}; a
// defender's adds the index of the attacker he marks in the other team's set-piece order (one
// past the order's length: he marks a zone). List 0 spreads the attackers across the goal area,
// list 1 crowds them to the side whose x the corner's side keeps, list 2 to the other side; the
// defence lists follow their attackers' side.
inline constexpr uint32_t corner_lists = synthetic_image::match_tables::corner_list_variants;
inline constexpr uint32_t corner_attack_spot_count = 5, corner_defence_spot_count = 7;
inline constexpr uint8_t corner_attack_spots[corner_lists][3 * corner_attack_spot_count] = {
    {12, 10, 0x00, 14, 10, 0x80, 20, 0, 0x00, 30, 20, 0x00, 8, 25, 0x80},
    {8, 30, 0x00, 12, 22, 0x00, 16, 36, 0x00, 22, 12, 0x00, 28, 28, 0x80},
    {8, 30, 0x80, 12, 22, 0x80, 16, 36, 0x80, 22, 12, 0x80, 28, 28, 0x00}};
inline constexpr uint8_t corner_defence_spots[corner_lists][4 * corner_defence_spot_count] = {
    {6, 5, 0x00, 0, 6, 5, 0x80, 1, 12, 12, 0x00, 2, 12, 12, 0x80, 3, 20, 0, 0x00, 4, 3, 30, 0x00, 12, 3, 30, 0x80, 12},
    {6, 20, 0x00, 0, 8, 30, 0x00, 1, 12, 24, 0x00, 2, 14, 8, 0x80, 3, 20, 16, 0x00, 4, 3, 30, 0x00, 12, 3, 30, 0x80, 12},
    {6, 20, 0x80, 0, 8, 30, 0x80, 1, 12, 24, 0x80, 2, 14, 8, 0x00, 3, 20, 16, 0x80, 4, 3, 30, 0x80, 12, 3, 30, 0x00, 12}};
static_assert(sizeof(corner_attack_spots[0]) <= synthetic_image::match_tables::corner_attack_list_bytes);
static_assert(sizeof(corner_defence_spots[0]) <= synthetic_image::match_tables::corner_defence_list_bytes);
inline constexpr uint8_t corner_variant_of(uint32_t team_id, uint32_t variant_byte) {
    return static_cast<uint8_t>((3 * team_id + variant_byte) % us::match::ram::corner_variant_count);
}
inline constexpr uint32_t corner_list_of(uint32_t g) { return g % corner_lists; }
inline void put_corner_data(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    namespace tables = synthetic_image::match_tables;
    for (uint32_t v = 0; v < corner_lists; v++) {
        rom.put(synthetic_image::data_rom(tables::corner_attack_list(v)),
                {std::begin(corner_attack_spots[v]), std::end(corner_attack_spots[v])});
        rom.put(synthetic_image::data_rom(tables::corner_defence_list(v)),
                {std::begin(corner_defence_spots[v]), std::end(corner_defence_spots[v])});
    }
    // The variant table's own bytes end where the attackers' pointer table starts (the ids past
    // them read that table's bytes).
    std::vector<uint8_t> variants;
    for (uint32_t i = 0; i < mram::corner_attack_lists.addr - mram::corner_variants.addr; i++) {
        variants.push_back(corner_variant_of(i / 3, i % 3));
    }
    rom.put(synthetic_image::data_rom(mram::corner_variants.addr), variants);
    for (uint32_t g = 0; g < mram::corner_variant_count; g++) {
        const uint32_t list = corner_list_of(g);
        synthetic_image::put_data_u32(rom, mram::corner_attack_lists.addr + 4 * g, tables::corner_attack_list(list));
        synthetic_image::put_data_u32(rom, mram::corner_attack_lists_flagged.addr + 4 * g,
                                      tables::corner_attack_list(list));
        synthetic_image::put_data_u32(rom, mram::corner_defence_lists.addr + 4 * g, tables::corner_defence_list(list));
    }
    const uint32_t attack = tables::corner_attack_list(0);
    const uint32_t defence = tables::corner_defence_list(0);
    // The free kicks' spot lists, one pointer for each spot sector and set-piece variant: the
    // image's choice, every one of them the corner's list, so that whatever the restart spot the
    // attackers and the markers of a free kick have their places.
    for (uint32_t row = 0; row < mram::free_kick_attack_lists.count; row++) {
        synthetic_image::put_data_u32(rom, mram::free_kick_attack_lists.addr + 4 * row, attack);
        synthetic_image::put_data_u32(rom, mram::free_kick_attack_lists_flagged.addr + 4 * row, attack);
    }
    for (uint32_t row = 0; row < mram::free_kick_defence_lists.count; row++)
        synthetic_image::put_data_u32(rom, mram::free_kick_defence_lists.addr + 4 * row, defence);
    // The target points of a free kick played to a point, one group of four packed points for each
    // restart-spot sector: the image's choice, the corner attackers' spots (the same packed form),
    // so that such a free kick is played into the goal area.
    for (uint32_t sector = 0; sector < mram::spot_sectors; sector++) {
        synthetic_image::put_data_u32(rom, mram::free_kick_target_groups.addr + 4 * sector, attack);
    }
}

// The penalty's spots (match logic data), {depth from the goal line, x, bit 0x80: x mirrored}:
// the image's choice, every one outside the penalty area (which reaches 164 from the goal line
// and 200 either side of the centre) and each its own, so that the four players of each side the
// penalty sends away stand apart. Each also lies where the set-up's clearing of the mark leaves
// it: 120 or more from the mark (109 from the goal line) and outside the 10-degree cone behind it,
// so a player sent to a spot keeps the spot's point as his target: the defenders at the area's
// line, the taker's team-mates further out.
inline constexpr uint8_t penalty_attack_spots[] = {230, 40, 0x00, 230, 40, 0x80, 250, 110, 0x00, 250, 110, 0x80};
inline constexpr uint8_t penalty_defence_spots[] = {175, 110, 0x00, 175, 110, 0x80, 190, 150, 0x00, 190, 150, 0x80};
static_assert(sizeof(penalty_attack_spots) == us::match::ram::penalty_attack_spots.bytes);
static_assert(sizeof(penalty_defence_spots) == us::match::ram::penalty_defence_spots.bytes);
inline void put_penalty_spots(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    rom.put(synthetic_image::data_rom(mram::penalty_attack_spots),
            {std::begin(penalty_attack_spots), std::end(penalty_attack_spots)});
    rom.put(synthetic_image::data_rom(mram::penalty_defence_spots),
            {std::begin(penalty_defence_spots), std::end(penalty_defence_spots)});
}


// What a friendly reads once side 0 has won the toss and scored: the computer's choice of ends
// in the pre-match scene, and the stadium the match-start scene reloads after the goal.
//
// The computer chooser's toggles of the ends (the pre-match scene's data, four halfwords by the
// two low bits of the match frame counter): the image's choice, two to five toggles.
inline constexpr uint32_t prematch_scene_section = 3;
inline constexpr uint8_t computer_ends_toggles[4] = {2, 3, 4, 5};
inline void put_computer_ends_toggles(support::RomBuilder& rom) {
    static_assert(std::size(computer_ends_toggles) == us::match::ram::computer_ends_toggles.count);
    for (uint32_t k = 0; k < std::size(computer_ends_toggles); k++) {
        rom.put(in_section(prematch_scene_section, us::match::ram::computer_ends_toggles.addr + 2 * k),
                {0, computer_ends_toggles[k]});
    }
}

// The computer chooser's toggles of its call of the toss (four bytes by the same two bits), which a
// friendly the computer plays on both sides reads, as the computer then makes the call: the image's
// choice, three to six toggles. Unwritten, the count of 0 ran down through 65,535 more toggles
// before the call, and the scene stood on it for longer than a match.
inline constexpr uint8_t computer_call_toggles[4] = {3, 4, 5, 6};
inline void put_computer_call_toggles(support::RomBuilder& rom) {
    static_assert(std::size(computer_call_toggles) == us::match::ram::computer_call_toggles.count);
    rom.put(in_section(prematch_scene_section, us::match::ram::computer_call_toggles.addr),
            {std::begin(computer_call_toggles), std::end(computer_call_toggles)});
}

inline void put_goal_run_data(support::RomBuilder& rom) {
    put_computer_ends_toggles(rom);
    put_computer_call_toggles(rom);
    synthetic_image::demo::put_goal_play_data(rom);
}

// The friendly's half time and full time. Both hand over to the match world's front-end scene
// (scene 6, the front end's own scene here too), the half-time exit with entry code 12, the
// full-time exit with the code of the friendly's mode (the main segment's table: the image's
// choice, 13). The front-end kernel's entry table sends both to the result screen (section 31):
// code 12 through the library's go-to 0x803B1370, whose successor table continues with the front
// end's exit (kind 0), which asks for the match start again; the full time's code through the
// go-to 0x803B12E8, whose successor table restarts the front end, which takes the save path when
// changes wait for the pak, and then returns to its title. The result screen's display program ends its own task and its handlers
// are by the seven-code menu input, A opening the goal page and leaving from it.
inline constexpr uint8_t scene_front_end_return = 6;
inline constexpr uint16_t half_time_entry_code = 12, full_time_entry_code = 13;
// The end of extra time with the score level hands over with entry code 16. The image's choice:
// the table sends it the half time's way, through the result screen to the front end's exit of
// kind 0, whose match start takes the level last period to the penalty scene.
inline constexpr uint16_t extra_time_level_entry_code = 16;
inline constexpr uint32_t half_time_result_go_to = 0x803B1370, half_time_result_successors = 0x803F10C0;
inline constexpr uint32_t full_time_result_go_to = 0x803B12E8, full_time_result_successors = 0x803F10B8;
inline constexpr uint32_t entry_codes_by_mode = 0x8009D590, friendly_mode = 0;
inline constexpr uint32_t result_screen_section = 31;
// The result screen's handlers by the menu input code (A, B, up, down, left, right, none).
inline const us::routine_id* const result_handlers[] = {
    &us::screens::s31::fn::result_press_a,    &us::screens::s31::fn::result_press_b,
    &us::screens::s31::fn::result_press_up,   &us::screens::s31::fn::result_press_down,
    &us::screens::s31::fn::result_press_left, &us::screens::s31::fn::result_press_right,
    &us::screens::s31::fn::result_no_press};
// The result screen's own file list (the shared library's data), loading nothing.
inline constexpr uint32_t result_file_list = ::us::frontend::shared::ram::result_screen_file_list;
inline void put_result_screen(support::RomBuilder& rom) {
    namespace s31 = us::screens::s31;
    rom.put(in_section(result_screen_section, s31::ram::result_display_script), {op_end_sprite, 0, 0, 0});
    for (uint32_t code = 0; code < std::size(result_handlers); code++) {
        rom.put_u32(in_section(result_screen_section, s31::ram::result_handlers.addr + 4 * code),
                    result_handlers[code]->addr.vram);
    }
    synthetic_image::put_empty_file_list(rom, synthetic_image::title::library_section, result_file_list);
}
// The words that route the half time's entry codes through the result screen to the front end's
// exit, and the full time's through it to the front end's restart (the friendly's code in the
// main segment's table of codes by mode).
inline void put_half_time_route(support::RomBuilder& rom) {
    const uint32_t entry_table = us::frontend::ram::fe_entry_table.addr;
    rom.put_u32(in_section(synthetic_image::front_end_kernel, entry_table + 4 * half_time_entry_code),
                half_time_result_go_to);
    rom.put_u32(in_section(synthetic_image::front_end_kernel, entry_table + 4 * extra_time_level_entry_code),
                half_time_result_go_to);
    rom.put_u32(in_section(synthetic_image::title::library_section, half_time_result_successors + 4),
                us::engine::fn::begin_front_end_exit_kind_0.addr.vram);
}
inline void put_full_time_route(support::RomBuilder& rom) {
    rom.put(synthetic_image::in_main(entry_codes_by_mode + friendly_mode),
            {static_cast<uint8_t>(full_time_entry_code)});
    const uint32_t entry_table = us::frontend::ram::fe_entry_table.addr;
    rom.put_u32(in_section(synthetic_image::front_end_kernel, entry_table + 4 * full_time_entry_code),
                full_time_result_go_to);
    rom.put_u32(in_section(synthetic_image::title::library_section, full_time_result_successors + 4),
                us::frontend::fn::restart_front_end.addr.vram);
}
inline void put_half_time_data(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_main(us::kernel::ram::match_world_handlers.addr + 4 * scene_front_end_return),
                us::kernel::fn::run_front_end_scene.addr.vram);
    put_half_time_route(rom);
    put_result_screen(rom);
}
inline void put_full_time_data(support::RomBuilder& rom) {
    put_full_time_route(rom);
    // The title's graphic of a return to it (the shared library's data), where the restart leaves
    // the front end after the save, ends its task at once.
    rom.put(in_section(synthetic_image::title::library_section, us::frontend::shared::ram::title_graphic_return),
            {synthetic_image::op_kill_task, 0, 0, 0});
}

// A match left from the pause menu hands over with entry code 11 (15 in match mode 3), and so
// does a shoot-out of kind 1 or 2 left from its own pause menu; a shoot-out of kind 0 hands over
// with code 7 at its end, left from the pause menu or not. The image's choice: the entry table
// sends all three the full time's way, through the result screen to the front end's restart and
// its title.
inline constexpr uint16_t quit_entry_code = 11, quit_entry_code_mode_3 = 15, shoot_out_kind_0_entry_code = 7;
inline constexpr uint16_t match_left_entry_codes[] = {quit_entry_code, quit_entry_code_mode_3,
                                                      shoot_out_kind_0_entry_code};
inline void put_match_left_data(support::RomBuilder& rom) {
    const uint32_t entry_table = us::frontend::ram::fe_entry_table.addr;
    for (const uint16_t code : match_left_entry_codes) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, entry_table + 4 * code), full_time_result_go_to);
    }
}

// A match closed for a side's team changes hands over with entry code 1 (a stoppage or the replay
// viewer closing while a side's team state asks for a change: the computer's substitution request
// sets 0x40) or code 14 (a side leaving for its changes, bits 0x5000: a fouled player who stays
// down sets 0x1000). Both exits leave the front end's match-resume flag set, as the half time's
// does, so that the front end's exit takes the match on (team_changes_break.hpp routes them).
inline constexpr uint16_t team_change_entry_code = 1, side_leaves_entry_code = 14;
inline constexpr uint16_t team_change_entry_codes[] = {team_change_entry_code, side_leaves_entry_code};

// Which play phases a player may pause in (one byte per phase, the frame loop's data; 0 forbids).
// The image's choice: open play alone, where the pause menu, its substitutions and tactics are
// reached; a restart being set up or a goal's scene plays on.
inline constexpr uint8_t pausable_phase = 0;
inline void put_pause_permission(support::RomBuilder& rom) {
    rom.put(synthetic_image::data_rom(us::match::ram::pause_permission.addr + pausable_phase), {1});
}

// The score display's kind by play phase (the match logic section's data). Every stoppage sets the
// match state's banner bit, and only a sequence that starts clears it again; with no kind for a
// restart the bit would stay set into open play, where the foul flag of the next foul starts the
// foul's sequence a frame before the foul is classified, and a penalty's camera would then cut
// that longer sequence with the display never idle again. The image's choice (the cartridge's
// own kinds are not known here): the plain kind 1 (no player panel, no team update) for the
// kick-off and the restarts of a ball out of play and of an offside (phases 1 to 4 and 8). Free
// kicks and penalties take the kinds the match frame sets itself; a goal's kind (12) and the ends
// of the periods stay 0, as the goal's score sequence and the period-end sequence need models and
// plates the image does not hold yet.
inline constexpr uint8_t plain_score_display_kind = 1;
inline constexpr uint8_t phases_with_plain_score_display[] = {1, 2, 3, 4, 8};
inline void put_score_display_kinds(support::RomBuilder& rom) {
    for (const uint8_t phase : phases_with_plain_score_display) {
        rom.put(synthetic_image::data_rom(us::match::ram::score_display_kind_table.addr + phase),
                {plain_score_display_kind});
    }
}

} // namespace synthetic_image::prematch
