#pragma once
// The title's decorative sprite on the synthetic image of release A: the title's first-arrival
// graphic, once it has released the input locks, goes on as a small star that fades and grows in
// while it slides right and back, leaves a trail, sends out a child and clones that follow it, and
// then ends its whole task tree, which is where the graphic's script always ended. Its program,
// command and motion scripts use the sprite commands a cartridge's front-end scripts use, with
// their opcode numbers in the front-end kernel's command table, and the table of wait steps the
// wait commands name by kind. Everything here is the synthetic image's choice: the scripts lie in
// a stretch of the front-end library's data that its named tables leave unused (after the
// title's graphics and notices, before the name patterns), and each operand is commented with why.
// The graphic writes the input locks only with the released value it gave them, and touches
// neither the title's menu nor its exits, so the front end's walk keeps its way.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/sprite_script_bytes.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

#include "synthetic_image/boot_and_start.hpp"

namespace synthetic_image::title_decoration {

inline constexpr uint32_t library_section = 22; // the front end's shared library

// The commands the title's decoration uses, numbered in the command table from 0x02 to 0x7F and
// on from 0xB0 (1 is the intro's end, 0x80 the menus', 0x90 the title's lock release and
// 0xA0-0xAB the pre-match screens').
inline constexpr uint32_t low_ops = 0x80 - 0x02;
inline constexpr uint8_t op_number(uint32_t i) {
    return static_cast<uint8_t>(i < low_ops ? 0x02 + i : 0xB0 + (i - low_ops));
}
namespace ffn = us::frontend::fn;
inline const us::routine_id* const decor_commands[] = {
    // flow
    &ffn::cmd_jump,
    &ffn::cmd_call,
    &ffn::cmd_return,
    &ffn::cmd_call_routine,
    &ffn::cmd_jump_unless_routine,
    &ffn::cmd_wait_routine,
    &ffn::cmd_jump_if_register,
    &ffn::cmd_jump_if_flag_a,
    &ffn::cmd_jump_table,
    &ffn::cmd_jump_by_mode_byte,
    &ffn::cmd_nop,
    &ffn::cmd_nop_4,
    &ffn::cmd_yield,
    // script control
    &ffn::cmd_start_command_script,
    &ffn::cmd_run_command_script_now,
    &ffn::cmd_restart_command_script,
    &ffn::cmd_end_command_script,
    &ffn::cmd_wait,
    &ffn::cmd_show_and_mark,
    &ffn::cmd_adopt_parent_command,
    &ffn::cmd_start_motion_script,
    &ffn::cmd_start_motion_script_yield,
    &ffn::cmd_adopt_parent_motion,
    &ffn::cmd_end_motion_script,
    &ffn::cmd_start_command_script_lookup,
    &ffn::cmd_start_motion_script_lookup,
    &ffn::cmd_start_command_script_2d,
    &ffn::cmd_motion_flags,
    // waiting on the front end
    &ffn::cmd_wait_stage,
    &ffn::cmd_hold_until_stage,
    &ffn::cmd_hold_until_routine,
    &ffn::cmd_wait_flag_b,
    &ffn::cmd_wait_flag_a_quiet,
    // variables and front-end state
    &ffn::cmd_set_register,
    &ffn::cmd_add_register,
    &ffn::cmd_register_from_param,
    &ffn::cmd_register_from_parent_param,
    &ffn::cmd_register_from_variable,
    &ffn::cmd_register_from_task_local,
    &ffn::cmd_register_param_div,
    &ffn::cmd_register_param_mod,
    &ffn::cmd_set_param,
    &ffn::cmd_param_from_register,
    &ffn::cmd_parent_param_from_register,
    &ffn::cmd_variable_from_register,
    &ffn::cmd_set_stage,
    &ffn::cmd_status_bits,
    &ffn::cmd_set_signal,
    &ffn::cmd_set_signal_if_param,
    &ffn::cmd_set_signal_by_register,
    &ffn::cmd_set_flag_a,
    &ffn::cmd_set_flag_b,
    &ffn::cmd_mask_flag_b,
    // tasks and sprites
    &ffn::cmd_kill_task,
    &ffn::cmd_kill_children,
    &ffn::cmd_kill_task_tree,
    &ffn::cmd_task_wait,
    &ffn::cmd_task_wait_scaled,
    &ffn::cmd_task_wait_lookup,
    &ffn::cmd_switch_update_step,
    &ffn::cmd_set_task_counter,
    &ffn::cmd_spawn_child,
    &ffn::cmd_clone,
    &ffn::cmd_clone_at,
    &ffn::cmd_clone_at_with_script,
    &ffn::cmd_clone_at_with_param,
    &ffn::cmd_clone_at_with_script_wait,
    &ffn::cmd_start_trail,
    // pictures and palettes
    &ffn::cmd_show_image,
    &ffn::cmd_show_image_param,
    &ffn::cmd_show_entry,
    &ffn::cmd_show_entry_param,
    &ffn::cmd_image_wait,
    &ffn::cmd_set_image_entry_wait,
    &ffn::cmd_set_second_image_wait,
    &ffn::cmd_descriptor_word_wait,
    &ffn::cmd_list_word_wait,
    &ffn::cmd_image_lookup,
    &ffn::cmd_word30_lookup,
    &ffn::cmd_palette,
    &ffn::cmd_palette_direct,
    &ffn::cmd_palette_param,
    &ffn::cmd_palette_wait,
    &ffn::cmd_palette_lookup,
    &ffn::cmd_share_parent_palette,
    // colour and scale
    &ffn::cmd_set_alpha,
    &ffn::cmd_set_rgb,
    &ffn::cmd_alpha_step,
    &ffn::cmd_rgb_step,
    &ffn::cmd_reset_colour,
    &ffn::cmd_scale,
    &ffn::cmd_scale_plain,
    &ffn::cmd_scale_x,
    &ffn::cmd_scale_y,
    &ffn::cmd_reset_scale,
    &ffn::cmd_scale_step,
    &ffn::cmd_scale_step_x,
    &ffn::cmd_scale_step_y,
    // drawing, order and inheritance
    &ffn::cmd_set_draw_kind,
    &ffn::cmd_set_layer,
    &ffn::cmd_layer_above_parent,
    &ffn::cmd_layer_below_parent,
    &ffn::cmd_set_sort_key,
    &ffn::cmd_sort_key_from_y,
    &ffn::cmd_sort_key_lookup,
    &ffn::cmd_draw_mode,
    &ffn::cmd_set_draw_bit_20,
    &ffn::cmd_draw_flag_0800,
    &ffn::cmd_set_clip_window,
    &ffn::cmd_set_offset_window,
    &ffn::cmd_inherit_draw_bits,
    &ffn::cmd_inherit_draw_bits_2,
    &ffn::cmd_inherit_from_parent,
    &ffn::cmd_set_layer_sorting,
    &ffn::cmd_setup_from_descriptor,
    &ffn::cmd_setup_from_descriptor_param,
    // positions
    &ffn::cmd_set_position,
    &ffn::cmd_set_start,
    &ffn::cmd_set_motion_position,
    &ffn::cmd_position_from_start,
    &ffn::cmd_copy_parent_position,
    &ffn::cmd_copy_parent_start,
    &ffn::cmd_copy_parent_position_start,
    &ffn::cmd_return_to_start,
    &ffn::cmd_set_start_here,
    &ffn::cmd_move_by,
    &ffn::cmd_move_start_by,
    &ffn::cmd_place_now,
    &ffn::cmd_take_record_position,
    &ffn::cmd_position_from_start_lookup,
    &ffn::cmd_start_lookup,
    &ffn::cmd_position_lookup,
    // moves
    &ffn::cmd_move,
    &ffn::cmd_move_long,
    &ffn::cmd_move_to,
    &ffn::cmd_move_to_parent,
    &ffn::cmd_move_to_start,
    &ffn::cmd_hold,
    &ffn::cmd_hold_lookup,
    &ffn::cmd_move_accelerated,
    &ffn::cmd_set_vx,
    &ffn::cmd_set_vy,
    &ffn::cmd_set_ax,
    &ffn::cmd_set_ay,
    // the task's element chain
    &ffn::cmd_alloc_elements,
    &ffn::cmd_free_elements,
    &ffn::cmd_free_elements_keep,
    &ffn::cmd_element_kind,
    &ffn::cmd_element_byte,
    &ffn::cmd_element_table_stub,
    &ffn::cmd_link_element,
    &ffn::cmd_link_element_31,
};
static_assert(std::size(decor_commands) <= low_ops + 0x50, "the decoration has more commands than numbers");

// The opcode the command table gives a handler.
inline uint8_t op(const us::routine_id& handler) {
    for (uint32_t i = 0; i < std::size(decor_commands); i++) {
        if (decor_commands[i]->addr.vram == handler.addr.vram) {
            return op_number(i);
        }
    }
    throw std::logic_error("the decoration uses a command the table does not number");
}

// The wait kinds (the byte of the wait commands) in the table of wait steps: each core plain,
// with the command script and placement, and with the full update, in the order the kernel lists
// its cores (frame count, status clear, status set, stage equal, stage reached).
inline const us::routine_id* const wait_steps[] = {
    &ffn::step_wait_count,         &ffn::step_wait_count_scripts,         &ffn::step_wait_count_update,
    &ffn::step_wait_status_clear,  &ffn::step_wait_status_clear_scripts,  &ffn::step_wait_status_clear_update,
    &ffn::step_wait_status_set,    &ffn::step_wait_status_set_scripts,    &ffn::step_wait_status_set_update,
    &ffn::step_wait_stage_equal,   &ffn::step_wait_stage_equal_scripts,   &ffn::step_wait_stage_equal_update,
    &ffn::step_wait_stage_reached, &ffn::step_wait_stage_reached_scripts, &ffn::step_wait_stage_reached_update,
};
inline constexpr uint8_t wait_count = 0, wait_count_scripts = 1, wait_count_update = 2;
inline constexpr uint8_t wait_status_clear = 3, wait_status_set = 6, wait_stage_equal = 9, wait_stage_reached = 12;
inline constexpr uint8_t with_scripts = 1, with_update = 2;

// A decoration script: the commands named by their handlers, numbered from the table above.
class Script : public synthetic_image::sprite_script::ScriptBytes<Script> {
public:
    Script(uint32_t at, uint32_t room) : ScriptBytes(at), room_(room) {}
    using ScriptBytes::half;
    using ScriptBytes::pad3;
    using ScriptBytes::word;

    Script& cmd(const us::routine_id& handler) { return u8(op(handler)); }
    Script& pad3(const us::routine_id& h) { return pad3(op(h)); }
    Script& word(const us::routine_id& h, uint32_t w) { return word(op(h), w); }
    Script& half(const us::routine_id& h, uint32_t v) { return half(op(h), static_cast<uint16_t>(v)); }
    // One byte and two pad bytes, and a table lookup by a variable.
    Script& byte(const us::routine_id& h, uint32_t v) { return cmd(h).u8(v).pad(2); }
    Script& lookup(const us::routine_id& h, uint8_t k, uint32_t table) { return cmd(h).pad(1).u8(0).u8(k).u32(table); }
    Script& wait(uint8_t kind, uint32_t count) { return cmd(ffn::cmd_task_wait).u8(kind).u16(count); }
    Script& routine(const us::routine_id& callback) { return word(ffn::cmd_call_routine, callback.addr.vram); }

    void put_in(support::RomBuilder& rom) const {
        if (bytes().size() > room_) {
            throw std::logic_error("a decoration script runs into the next");
        }
        rom.put(synthetic_image::in_section(library_section, start()), bytes());
    }

private:
    uint32_t room_;
};

// Where the scripts and their tables lie: the unused stretch of the library's data from
// 0x803D9000 (the title's notices end at 0x803D7890, the name patterns begin at 0x803DA640).
inline constexpr uint32_t decor_base = 0x803D9000;
inline constexpr uint32_t decor_program = decor_base, decor_program_room = 0x600;
inline constexpr uint32_t decor_reset_routine = decor_base + 0x600, decor_pause_routine = decor_base + 0x620;
inline constexpr uint32_t decor_command_loop = decor_base + 0x640, decor_command_flags = decor_base + 0x680;
inline constexpr uint32_t decor_command_end = decor_base + 0x6A0;
inline constexpr uint32_t decor_slide = decor_base + 0x6C0, decor_settle = decor_base + 0x700;
inline constexpr uint32_t follower_program = decor_base + 0x740, follower_motion = decor_base + 0x7C0;
inline constexpr uint32_t runner_program = decor_base + 0x800, clone_program = decor_base + 0x820;
inline constexpr uint32_t decor_tables = decor_base + 0x880;
// The tables, one entry each at register value 0 (the decoration sets the register to 0 before
// each lookup), the mode table with one entry for each of the title's eight menu items.
inline constexpr uint32_t table_jump = decor_tables, table_position = decor_tables + 0x04;
inline constexpr uint32_t table_zero = decor_tables + 0x08, table_palette = decor_tables + 0x0C;
inline constexpr uint32_t table_image = decor_tables + 0x10, table_key = decor_tables + 0x14;
inline constexpr uint32_t table_wait = decor_tables + 0x18, table_command = decor_tables + 0x1C;
inline constexpr uint32_t table_motion = decor_tables + 0x20, table_rows = decor_tables + 0x24;
inline constexpr uint32_t table_row = decor_tables + 0x28, table_modes = decor_tables + 0x40;
inline constexpr uint32_t table_boxes = decor_tables + 0x60, boxes = 2, box_bytes = 12;
inline constexpr uint32_t title_menu_items = 8;

// What the decoration does, in the terms its tests check.
inline constexpr int32_t home_x = 160, home_y = 96;                        // the middle of the title's upper half
inline constexpr int32_t slide_dx = 24, slide_frames = 4;                  // a short slide right and back
inline constexpr uint32_t half_scale = 0x020000;                           // it appears at half size ...
inline constexpr int16_t grow_step = 64;                                   // ... and grows 1/32 a frame
inline constexpr int8_t fade_step = 17;                                    // from clear to opaque in 15 frames
inline constexpr uint8_t star_red = 255, star_green = 224, star_blue = 96; // a warm yellow
inline constexpr uint8_t star_layer = 4, star_palette_bank = 0, star_palette_code = 1;
inline constexpr uint16_t star_sort_key = 40;
inline constexpr uint32_t grow_frames = 10;          // the first wait, with full updates
inline constexpr uint32_t follow_frames = 2;         // the followers move on a little
inline constexpr int16_t trail_fade = 32;            // a trail of up to seven copies
inline constexpr uint16_t decor_parameter = 0x0305;  // two bytes for the byte callbacks
inline constexpr uint32_t private_flag = 0x40000000; // a flag bit no title routine tests
inline constexpr uint32_t library_flag_b = 0x10;     // the bit set_fe_flag_b_0x10 sets
inline constexpr uint16_t skip_bit = 0x0002;         // fe_status: skip animations
inline constexpr uint16_t title_stage = 0;           // the stage the side set-up leaves
// The picture: entry 0 of descriptor list 18 (the blank badge image the plates use too) and the
// title's descriptor 0, which names entry 0 of image group 0, the blank images.
inline constexpr uint8_t star_list = 18, star_entry = 0;
inline constexpr uint16_t star_image = 0;

namespace sfn = us::frontend::shared::fn;

// Where the program's jump table and mode table lead: the command after each.
inline void put_decor_jumps(support::RomBuilder& rom, uint32_t after_jump_table, uint32_t after_mode_jump) {
    using synthetic_image::in_section;
    rom.put_u32(in_section(library_section, table_jump), after_jump_table);
    for (uint32_t item = 0; item < title_menu_items; item++) {
        rom.put_u32(in_section(library_section, table_modes + 4 * item), after_mode_jump);
    }
}

inline void put_decor_program(support::RomBuilder& rom) {
    Script p(decor_program, decor_program_room);
    // Place and dress the star: at home, shown by its blank picture, palette 1 of bank 0 (the
    // image's palette blocks), a warm colour, clear at first, in layer 4 with a middling key.
    p.cmd(ffn::cmd_set_position).pair(home_x, home_y);
    p.cmd(ffn::cmd_set_start).pair(home_x, home_y);
    p.pad3(ffn::cmd_show_and_mark);
    p.cmd(ffn::cmd_show_entry).u8(star_list).u8(star_entry).pad(1);
    p.cmd(ffn::cmd_show_entry_param).u8(star_list).u8(star_entry).pad(1); // its parameter is 0 here
    p.cmd(ffn::cmd_show_image).u8(0).u16(star_image);                     // no variable added
    p.half(ffn::cmd_show_image_param, star_image);
    p.cmd(ffn::cmd_palette_direct).u8(star_palette_bank).u8(star_palette_code).u8(0);
    p.cmd(ffn::cmd_palette_param).u8(star_palette_bank).u8(star_palette_code).pad(1);
    p.cmd(ffn::cmd_palette).u8(star_palette_bank).u8(star_palette_code).u8(0);
    p.cmd(ffn::cmd_set_rgb).u8(star_red).u8(star_green).u8(star_blue);
    p.byte(ffn::cmd_set_alpha, 0);
    p.byte(ffn::cmd_set_draw_kind, 1);
    p.byte(ffn::cmd_set_layer, star_layer);
    p.half(ffn::cmd_set_sort_key, star_sort_key);
    p.cmd(ffn::cmd_set_layer_sorting).u8(1).u16(star_layer); // its layer drawn in key order ...
    p.pad3(ffn::cmd_sort_key_from_y);
    p.cmd(ffn::cmd_draw_mode).u8(0).u8(0).pad(1); // the plain mode
    p.byte(ffn::cmd_set_draw_bit_20, 0);
    p.byte(ffn::cmd_draw_flag_0800, 0);
    p.cmd(ffn::cmd_set_clip_window).u8(0).u8(0).u8(0);   // window 0, not clipped
    p.cmd(ffn::cmd_set_offset_window).u8(0).u8(0).u8(0); // window 0, not offset
    p.cmd(ffn::cmd_scale_x).u8(half_scale >> 16).u16(half_scale & 0xFFFF);
    p.cmd(ffn::cmd_scale_y).u8(half_scale >> 16).u16(half_scale & 0xFFFF);
    p.cmd(ffn::cmd_scale_plain).u8(half_scale >> 16).u16(half_scale & 0xFFFF);
    p.cmd(ffn::cmd_scale).u8(half_scale >> 16).u16(half_scale & 0xFFFF);
    p.half(ffn::cmd_scale_step_x, static_cast<uint16_t>(grow_step));
    p.half(ffn::cmd_scale_step_y, static_cast<uint16_t>(grow_step));
    p.half(ffn::cmd_scale_step, static_cast<uint16_t>(grow_step));
    p.cmd(ffn::cmd_rgb_step).u8(0).u8(0).u8(0); // the colour holds, only the alpha fades in
    p.byte(ffn::cmd_alpha_step, static_cast<uint8_t>(fade_step));
    p.cmd(ffn::cmd_motion_flags).u8(1).pad(2).u32(0x3000); // OR: scale and colour steps on
    // Its command script cycles its palette and pictures; its motion slides it right and back;
    // a trail follows; it grows and fades in over ten frames of full updates. The whole
    // decoration takes about twenty frames, the time the title's entry takes, at whose end the
    // title clears its sprites.
    p.word(ffn::cmd_start_command_script, decor_command_loop);
    p.word(ffn::cmd_start_motion_script, decor_slide);
    p.half(ffn::cmd_start_trail, static_cast<uint16_t>(trail_fade));
    p.wait(wait_count_update, grow_frames);
    // The library's appearance and parameter callbacks; the two colour callbacks return their
    // blue, which ends the frame, so each costs a frame.
    p.routine(sfn::set_side_colour_red_blue);
    p.routine(sfn::set_colour_by_match_mode);
    p.routine(sfn::set_translucent_176);
    p.routine(sfn::set_alpha_opaque);
    p.routine(sfn::set_colour_green);
    p.routine(sfn::set_colour_blue);
    {
        // A test that goes on: set_alpha_opaque returns 0, so the jump is taken past a yield.
        const uint32_t after = p.here() + 12 + 4;
        p.word(ffn::cmd_jump_unless_routine, sfn::set_alpha_opaque.addr.vram).u32(after);
        p.pad3(ffn::cmd_yield);
    }
    p.word(ffn::cmd_wait_routine, sfn::set_alpha_opaque.addr.vram); // 0: no wait
    // The library's side colour and side palette (side 0 on the title: palette 53 of bank 34, the
    // image's palette blocks), and its four layer setters, after which the star takes its own
    // layer again.
    p.routine(sfn::set_side_colour_b);
    p.routine(sfn::set_side_palette_53_93);
    p.routine(sfn::set_attribute_9);
    p.routine(sfn::set_attribute_4);
    p.routine(sfn::set_attribute_8);
    p.routine(sfn::set_attribute_5);
    p.byte(ffn::cmd_set_layer, star_layer);
    // The register and the parameter: 0x0305 gives 5 and 3 to the byte callbacks.
    p.half(ffn::cmd_set_param, decor_parameter);
    p.routine(sfn::param_low_to_register);
    {
        const uint32_t after = p.here() + 8 + 4;
        p.half(ffn::cmd_jump_if_register, decor_parameter & 0xFF).u32(after);
        p.pad3(ffn::cmd_yield);
    }
    p.routine(sfn::param_high_to_register);
    p.half(ffn::cmd_add_register, 2);
    p.pad3(ffn::cmd_register_from_param);
    p.half(ffn::cmd_register_param_div, 256);
    p.half(ffn::cmd_register_param_mod, 256);
    p.pad3(ffn::cmd_param_from_register);
    p.half(ffn::cmd_register_from_task_local, 0);
    // The title's shared value 0 read and written back unchanged.
    p.half(ffn::cmd_register_from_variable, 0);
    p.half(ffn::cmd_variable_from_register, 0);
    p.half(ffn::cmd_set_param, decor_parameter);
    p.routine(sfn::param_keep_high_byte);
    p.half(ffn::cmd_set_param, decor_parameter);
    p.routine(sfn::param_keep_low_byte);
    // Table lookups, each at register 0.
    p.half(ffn::cmd_set_register, 0);
    p.lookup(ffn::cmd_jump_table, 255, table_jump);
    const uint32_t after_jump_table = p.here();
    p.lookup(ffn::cmd_position_lookup, 255, table_position);
    p.lookup(ffn::cmd_start_lookup, 255, table_position);
    p.lookup(ffn::cmd_position_from_start_lookup, 255, table_zero);
    p.lookup(ffn::cmd_palette_lookup, 255, table_palette);
    p.lookup(ffn::cmd_image_lookup, 255, table_image);
    p.lookup(ffn::cmd_word30_lookup, 255, table_zero);
    p.lookup(ffn::cmd_sort_key_lookup, 255, table_key);
    p.word(ffn::cmd_jump_by_mode_byte, table_modes);
    const uint32_t after_mode_jump = p.here();
    // Positions: all of them keep the star at home.
    p.cmd(ffn::cmd_set_motion_position).pair(home_x, home_y);
    p.cmd(ffn::cmd_position_from_start).pair(0, 0);
    p.cmd(ffn::cmd_move_by).pair(4, -4);
    p.cmd(ffn::cmd_move_start_by).pair(0, 0);
    p.pad3(ffn::cmd_return_to_start);
    p.pad3(ffn::cmd_set_start_here);
    p.pad3(ffn::cmd_place_now);
    p.pad3(ffn::cmd_take_record_position);
    // The stage waits: the stage is the title's own, set again, so each ends at once.
    p.half(ffn::cmd_set_stage, title_stage);
    p.half(ffn::cmd_wait_stage, title_stage);
    for (uint8_t form = 0; form < 3; form++) {
        p.wait(static_cast<uint8_t>(wait_stage_equal + form), title_stage);
        p.wait(static_cast<uint8_t>(wait_stage_reached + form), title_stage);
        p.wait(static_cast<uint8_t>(wait_status_clear + form), skip_bit); // the skip bit is clear
    }
    // Skipped for a moment: the star is made skippable and the skip bit set, so the status-set
    // waits and a status-clear wait of the set bit end at once; then both are taken back in the
    // same frame, before any other sprite runs.
    p.cmd(ffn::cmd_motion_flags).u8(1).pad(2).u32(0x0001);
    p.cmd(ffn::cmd_status_bits).u8(1).u16(skip_bit);
    for (uint8_t form = 0; form < 3; form++) {
        p.wait(static_cast<uint8_t>(wait_status_set + form), skip_bit);
    }
    p.wait(wait_status_clear, skip_bit);
    p.cmd(ffn::cmd_status_bits).u8(3).u16(skip_bit); // XOR: the bit clear again
    p.cmd(ffn::cmd_status_bits).u8(2).u16(0xFFFF);   // AND with all bits: no change
    p.cmd(ffn::cmd_motion_flags).u8(2).pad(2).u32(~uint32_t{0x0001});
    // Flag words and signals: a private flag bit, set, waited for and taken back; the input
    // locks written with the released value the title graphic gave them.
    p.word(ffn::cmd_set_flag_b, private_flag);
    p.word(ffn::cmd_wait_flag_b, private_flag);
    p.word(ffn::cmd_mask_flag_b, ~private_flag);
    p.word(ffn::cmd_set_flag_a, private_flag);
    {
        const uint32_t after = p.here() + 12 + 4;
        p.word(ffn::cmd_jump_if_flag_a, private_flag).u32(after);
        p.pad3(ffn::cmd_yield);
    }
    p.cmd(ffn::cmd_set_signal).u8(0).u8(255).pad(1);
    p.half(ffn::cmd_set_register, 0);
    p.byte(ffn::cmd_set_signal_by_register, 0);
    p.half(ffn::cmd_set_param, 0);
    p.cmd(ffn::cmd_set_signal_if_param).u8(0).u16(0);
    // Followers: a child that follows the star for good, one that runs its scripts for good, and
    // clones that wait a moment and end.
    p.half(ffn::cmd_set_param, decor_parameter);
    p.cmd(ffn::cmd_spawn_child).pad(1).u16(1).u32(follower_program);
    p.cmd(ffn::cmd_spawn_child).pad(1).u16(255).u32(runner_program);
    p.cmd(ffn::cmd_clone).pad(1).u16(7).u32(clone_program);
    p.cmd(ffn::cmd_clone_at).pair(8, 0).u32(clone_program);
    p.cmd(ffn::cmd_clone_at_with_script).pair(-8, 0).u32(clone_program).u32(decor_command_end);
    p.cmd(ffn::cmd_clone_at_with_param).pair(0, 8).u32(clone_program).u16(9).pad(2);
    p.cmd(ffn::cmd_clone_at_with_script_wait).pair(0, -8).u32(clone_program).u32(decor_command_end).u16(3).pad(2);
    p.cmd(ffn::cmd_task_wait_scaled).u8(wait_count_scripts).u16(2); // the new sprites run
    p.half(ffn::cmd_set_register, 0);
    p.cmd(ffn::cmd_task_wait_lookup).u8(wait_count).u8(0).u8(255).u32(table_wait);
    // Other scripts: one run at once, others started from tables.
    p.word(ffn::cmd_run_command_script_now, decor_command_flags);
    p.half(ffn::cmd_set_register, 0);
    p.lookup(ffn::cmd_start_command_script_lookup, 255, table_command);
    p.lookup(ffn::cmd_start_motion_script_lookup, 255, table_motion);
    p.cmd(ffn::cmd_start_command_script_2d).u8(255).u8(255).pad(1).u32(table_rows);
    // The library's script starters: by parameter 0 two command scripts and a child (which ends
    // at once), by parameter 1 the second script three times, and by side the four side tables'
    // scripts; each of those scripts ends at once, and the tables' scripts are started last.
    p.half(ffn::cmd_set_param, 0);
    p.routine(sfn::start_script_if_param_0_a);
    p.routine(sfn::start_script_if_param_0_b);
    p.routine(sfn::spawn_child_if_param_0);
    p.half(ffn::cmd_set_param, 1);
    p.routine(sfn::start_script_if_param_1);
    p.routine(sfn::start_script_if_param_1_b);
    p.routine(sfn::start_script_if_param_1_c);
    p.routine(sfn::start_side_script_a);
    p.routine(sfn::start_side_script_b);
    p.routine(sfn::start_side_script_c);
    p.routine(sfn::start_side_script_d);
    p.half(ffn::cmd_set_param, decor_parameter);
    p.pad3(ffn::cmd_nop);
    p.cmd(ffn::cmd_nop_4).u8(0).u16(0);
    p.pad3(ffn::cmd_set_task_counter);
    // Back to its plain look through a routine of its own, and a pause through another.
    p.word(ffn::cmd_call, decor_reset_routine);
    p.word(ffn::cmd_call, decor_pause_routine);
    // A chain of one element, linked to the star, then freed.
    p.byte(ffn::cmd_alloc_elements, 1);
    p.byte(ffn::cmd_element_kind, 0); // not drawn
    p.byte(ffn::cmd_element_byte, 0);
    p.pad3(ffn::cmd_link_element);
    p.pad3(ffn::cmd_link_element_31);
    p.cmd(ffn::cmd_element_table_stub).u8(1).pad(2).u32(table_zero);
    p.pad3(ffn::cmd_free_elements_keep);
    p.byte(ffn::cmd_alloc_elements, 1);
    p.pad3(ffn::cmd_free_elements);
    // The library's block callbacks: a chain of fifteen elements whose first one's byte +0x20 is
    // cleared, freed again; twenty-nine more sprite records for the task, which its end gives back.
    p.routine(sfn::alloc_element_chain_15);
    p.routine(sfn::clear_element_byte20);
    p.pad3(ffn::cmd_free_elements);
    p.routine(sfn::alloc_task_blocks_29);
    // The library's flag and stage callbacks: flag B's bit 0x10 (no title routine tests it), taken
    // back at once, and the stage cleared, which leaves it the title's own.
    p.routine(sfn::set_fe_flag_b_0x10);
    p.word(ffn::cmd_mask_flag_b, ~library_flag_b);
    p.routine(sfn::clear_halfword_085c);
    // The followers finish their motions, then the end: the followers, then the whole tree.
    p.wait(wait_count_update, follow_frames);
    p.cmd(ffn::cmd_set_layer_sorting).u8(0).u16(star_layer); // ... until its end, as the screen set it
    p.pad3(ffn::cmd_kill_children);
    p.pad3(ffn::cmd_kill_task_tree);
    p.put_in(rom);
    put_decor_jumps(rom, after_jump_table, after_mode_jump);

    Script reset(decor_reset_routine, 0x20);
    reset.pad3(ffn::cmd_reset_scale).pad3(ffn::cmd_reset_colour).byte(ffn::cmd_return, 1); // goes on
    reset.put_in(rom);
    Script pause(decor_pause_routine, 0x20);
    pause.byte(ffn::cmd_return, 0); // yields
    pause.put_in(rom);
}

inline void put_decor_scripts(support::RomBuilder& rom) {
    // The command script: marks its start, then a palette, two picture entries, the word of a
    // list descriptor, a picture and a descriptor word, each held a frame or two, and again.
    Script loop(decor_command_loop, 0x40);
    loop.pad3(ffn::cmd_show_and_mark);
    loop.cmd(ffn::cmd_palette_wait).u8(star_palette_bank).u8(star_palette_code + 1).u8(2);
    loop.cmd(ffn::cmd_set_image_entry_wait).pad(1).u16(1).u16(0).u16(0);
    loop.cmd(ffn::cmd_set_second_image_wait).pad(1).u16(0).u16(0).u16(0);
    loop.cmd(ffn::cmd_list_word_wait).u8(star_list).u8(star_entry).u8(1);
    loop.cmd(ffn::cmd_image_wait).u8(1).u16(star_image);
    loop.cmd(ffn::cmd_descriptor_word_wait).u8(1).u16(star_image);
    loop.half(ffn::cmd_wait, 2);
    loop.pad3(ffn::cmd_yield); // a frame's end even while skipped
    loop.cmd(ffn::cmd_restart_command_script);
    loop.put_in(rom);
    // The command script run at once: a private flag-A bit set and waited for, then the end.
    Script flags(decor_command_flags, 0x20);
    flags.word(ffn::cmd_set_flag_a, private_flag).word(ffn::cmd_wait_flag_a_quiet, private_flag);
    flags.cmd(ffn::cmd_end_command_script);
    flags.put_in(rom);
    Script end(decor_command_end, 0x20);
    end.cmd(ffn::cmd_end_command_script);
    end.put_in(rom);
    // The slide: right over four frames, a two-frame hold, back to the start, the end.
    Script slide(decor_slide, 0x40);
    slide.cmd(ffn::cmd_move).u8(slide_frames).u8(slide_dx).u8(0);
    slide.half(ffn::cmd_hold, 2);
    slide.cmd(ffn::cmd_move_to_start).u8(slide_frames).pad(2);
    slide.cmd(ffn::cmd_end_motion_script);
    slide.put_in(rom);
    // The settle: velocities and accelerations cleared, a hold from the table, the end.
    Script settle(decor_settle, 0x40);
    settle.half(ffn::cmd_set_vx, 0).half(ffn::cmd_set_vy, 0).half(ffn::cmd_set_ax, 0).half(ffn::cmd_set_ay, 0);
    settle.lookup(ffn::cmd_hold_lookup, 255, table_wait);
    settle.cmd(ffn::cmd_end_motion_script);
    settle.put_in(rom);

    // The follower: on its parent, with its parent's look, its parent's scripts, then a motion of
    // its own, a layer above the star and back, and full updates for good.
    Script follower(follower_program, 0x80);
    // First set up as a menu box from a descriptor, by address and by its parameter (1), each
    // a box of normal size at the star's home in its layer; then the star's place and look.
    follower.word(ffn::cmd_setup_from_descriptor, table_boxes);
    follower.word(ffn::cmd_setup_from_descriptor_param, table_boxes);
    follower.pad3(ffn::cmd_copy_parent_position).pad3(ffn::cmd_copy_parent_start);
    follower.pad3(ffn::cmd_copy_parent_position_start);
    follower.byte(ffn::cmd_inherit_from_parent, 0).byte(ffn::cmd_inherit_from_parent, 2);
    follower.byte(ffn::cmd_inherit_from_parent, 3);
    follower.pad3(ffn::cmd_inherit_draw_bits).pad3(ffn::cmd_inherit_draw_bits_2);
    follower.pad3(ffn::cmd_share_parent_palette);
    follower.pad3(ffn::cmd_register_from_parent_param).pad3(ffn::cmd_parent_param_from_register);
    follower.pad3(ffn::cmd_adopt_parent_command).pad3(ffn::cmd_adopt_parent_motion);
    follower.word(ffn::cmd_start_motion_script_yield, follower_motion);
    follower.cmd(ffn::cmd_layer_above_parent).u8(1).pad(3);
    follower.cmd(ffn::cmd_layer_below_parent).u8(1).pad(3);
    follower.cmd(ffn::cmd_switch_update_step).u8(0);
    follower.put_in(rom);
    // The follower's motion: to its parent, on at the title's stage and past a routine that
    // returns 0, a step right and home, to the star's home, a quick accelerated step, the end.
    Script follow(follower_motion, 0x40);
    follow.cmd(ffn::cmd_move_to_parent).u8(2).pad(2);
    follow.half(ffn::cmd_hold_until_stage, title_stage);
    follow.word(ffn::cmd_hold_until_routine, sfn::set_alpha_opaque.addr.vram);
    follow.cmd(ffn::cmd_move_long).u8(0).u16(2).u16(8).u16(0);
    follow.cmd(ffn::cmd_move_to).u8(0).u16(2).u16(home_x).u16(home_y);
    follow.cmd(ffn::cmd_move_accelerated).pair(16, 0).u16(4096).u16(0).u16(0).u16(0); // 4 px a frame
    follow.cmd(ffn::cmd_end_motion_script);
    follow.put_in(rom);
    // The runner: its scripts run and it is placed, for good.
    Script runner(runner_program, 0x20);
    runner.cmd(ffn::cmd_switch_update_step).u8(1);
    runner.put_in(rom);
    // A clone: a two-frame wait, then its end.
    Script clone(clone_program, 0x20);
    clone.wait(wait_count, 2).pad3(ffn::cmd_kill_task);
    clone.put_in(rom);
}

inline void put_decor_tables(support::RomBuilder& rom) {
    using synthetic_image::in_section;
    const auto word = [&rom](uint32_t at, uint32_t v) { rom.put_u32(in_section(library_section, at), v); };
    const auto half = [&rom](uint32_t at, uint32_t v) {
        rom.put(in_section(library_section, at), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    };
    word(table_position, (static_cast<uint32_t>(home_x) << 16) | static_cast<uint32_t>(home_y));
    word(table_zero, 0);
    half(table_palette, (uint32_t{star_palette_bank} << 8) | star_palette_code);
    half(table_image, 0); // group 0, index 0: the blank image
    half(table_key, star_sort_key);
    half(table_wait, 2); // two frames
    word(table_command, decor_command_end);
    word(table_motion, decor_settle);
    word(table_rows, table_row);
    word(table_row, decor_command_end);
    // The box descriptors: x, y, width in sixteenths and height in eighths (16 and 8: the box's
    // own size), colour row 0, the star's layer.
    for (uint32_t b = 0; b < boxes; b++) {
        const uint32_t at = table_boxes + box_bytes * b;
        half(at, home_x);
        half(at + 2, home_y);
        half(at + 4, 16);
        half(at + 6, 8);
        half(at + 8, 0);
        rom.put(in_section(library_section, at + 10), {star_layer, 0});
    }
}

// The opcodes in the front-end kernel's command table, the wait steps in its table.
inline void put_decor_commands(support::RomBuilder& rom) {
    using synthetic_image::in_section;
    for (uint32_t i = 0; i < std::size(decor_commands); i++) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel,
                               us::frontend::ram::sprite_command_table + 4 * uint32_t{op_number(i)}),
                    decor_commands[i]->addr.vram);
    }
    for (uint32_t kind = 0; kind < std::size(wait_steps); kind++) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, us::frontend::ram::sprite_wait_steps + 4 * kind),
                    wait_steps[kind]->addr.vram);
    }
}

// The title graphic's continuation after its lock release (at its second command).
inline std::vector<uint8_t> title_graphic_continuation() {
    Script s(0, 8);
    s.word(ffn::cmd_jump, decor_program);
    return s.bytes();
}

// The scripts the library's script starters name (its data): both parameter scripts and every
// side's script of the four side tables are a command script that ends at once, the parameter
// child's graphic a program that ends its task at once (the image's choice: the screens whose
// sprites they dress are not on the image's way, and the decoration only needs them to end).
inline void put_library_script_stand_ins(support::RomBuilder& rom) {
    namespace sram = us::frontend::shared::ram;
    using synthetic_image::in_section;
    Script ends(sram::param_script_a, 1);
    ends.cmd(ffn::cmd_end_command_script);
    for (const uint32_t at : {sram::param_script_a, sram::param_script_b}) {
        rom.put(in_section(library_section, at), ends.bytes());
    }
    for (const uint32_t table :
         {sram::side_scripts_a, sram::side_scripts_b, sram::side_scripts_c, sram::side_scripts_d}) {
        for (uint32_t side = 0; side < 2; side++) {
            rom.put_u32(in_section(library_section, table + 4 * side), sram::param_script_a);
        }
    }
    Script child(sram::param_child_graphic, 4);
    child.pad3(ffn::cmd_kill_task);
    child.put_in(rom);
}

inline void put_sprite_scripts(support::RomBuilder& rom) {
    put_library_script_stand_ins(rom);
    put_decor_commands(rom);
    put_decor_program(rom);
    put_decor_scripts(rom);
    put_decor_tables(rom);
}

} // namespace synthetic_image::title_decoration
