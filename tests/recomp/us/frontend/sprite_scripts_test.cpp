/*
 * Assembles small sprite scripts into emulated memory and runs the game's recompiled command
 * handlers on them, then checks pointers, records and calls to other routines. A handler is tested
 * either directly, with its script pointer and slot number set by hand, or through the runner of
 * one of three slots: program 0, command 1, motion 2. The fixture builds the opcode table and a
 * parent and child sprite, and the child is the one the commands act on. Tests share guest state
 * such as the script register, the slot number and the wait counts, so each sets what its handlers
 * read first. The last test drives the whole task loop for 120 frames against a formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "script_assembler.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::ScriptAssembler;

// A word that is at once a script (its first byte is the yield opcode), a table whose every
// lookup gives itself, and a routine (a stub returning 0).
constexpr uint32_t W = 0x80330000;
// Must stay equal to the top byte of W, here 0x80 of 0x80330000. Memory is big-endian, so a script
// pointer set to W reads this byte first and yields.
constexpr uint8_t yield_opcode = 0x80;
// Scratch space for the script under test. Tests overwrite it from one case to the next, so a
// script left there holds only until the next emit at the same address.
constexpr uint32_t script_area = 0x80340000;
// Address given as the program of each sprite the tests create. It lies 0x10000 past script_area,
// so scripts written there don't run into it.
constexpr uint32_t program = 0x80350000;

// Every handler with its operands as the command tables give them.
const us_test::ScriptCommand all_commands[] = {
    {fn::cmd_nop, "ppp"}, {fn::cmd_nop_4, "bh"}, {fn::cmd_jump, "pppw"}, {fn::cmd_call, "pppw"},
    {fn::cmd_return, "bpp"}, {fn::cmd_call_routine, "pppw"}, {fn::cmd_jump_unless_routine, "pppww"},
    {fn::cmd_wait_routine, "pppw"}, {fn::cmd_jump_if_register, "phw"}, {fn::cmd_jump_if_flag_a, "pppww"},
    {fn::cmd_jump_table, "pbbw"}, {fn::cmd_jump_by_mode_byte, "pppw"}, {fn::cmd_loop_start, "ph"},
    {fn::cmd_loop_test, "ph"}, {fn::cmd_loop_next, "ph"},
    {fn::cmd_start_command_script, "pppw"}, {fn::cmd_run_command_script_now, "pppw"},
    {fn::cmd_restart_command_script, ""}, {fn::cmd_end_command_script, ""}, {fn::cmd_wait, "ph"},
    {fn::cmd_show_and_mark, "ppp"}, {fn::cmd_adopt_parent_command, "ppp"}, {fn::cmd_start_motion_script, "pppw"},
    {fn::cmd_start_motion_script_yield, "pppw"}, {fn::cmd_adopt_parent_motion, "ppp"},
    {fn::cmd_end_motion_script, ""}, {fn::cmd_start_command_script_lookup, "pbbw"},
    {fn::cmd_start_motion_script_lookup, "pbbw"}, {fn::cmd_start_command_script_2d, "bbpw"},
    {fn::cmd_motion_flags, "bppw"},
    {fn::cmd_wait_stage, "ph"}, {fn::cmd_hold_until_stage, "ph"}, {fn::cmd_hold_until_routine, "pppw"},
    {fn::cmd_wait_flag_a, "pppw"}, {fn::cmd_wait_flag_b, "pppw"}, {fn::cmd_wait_button, "ph"},
    {fn::cmd_wait_flag_a_quiet, "pppw"},
    {fn::cmd_set_register, "ph"}, {fn::cmd_add_register, "ph"}, {fn::cmd_register_from_param, "ppp"},
    {fn::cmd_register_from_parent_param, "ppp"}, {fn::cmd_register_from_variable, "ph"},
    {fn::cmd_register_from_task_local, "ph"}, {fn::cmd_register_param_div, "ph"},
    {fn::cmd_register_param_mod, "ph"}, {fn::cmd_set_param, "ph"}, {fn::cmd_param_from_register, "ppp"},
    {fn::cmd_parent_param_from_register, "ppp"}, {fn::cmd_variable_from_register, "ph"},
    {fn::cmd_set_stage, "ph"}, {fn::cmd_status_bits, "bh"}, {fn::cmd_set_signal, "bbp"},
    {fn::cmd_set_signal_if_param, "bh"}, {fn::cmd_set_signals, "bpp"}, {fn::cmd_set_signal_by_register, "bpp"},
    {fn::cmd_set_flag_a, "pppw"}, {fn::cmd_set_flag_b, "pppw"}, {fn::cmd_mask_flag_b, "pppw"},
    {fn::cmd_kill_task, "ppp"}, {fn::cmd_kill_children, "ppp"}, {fn::cmd_kill_task_tree, "ppp"},
    {fn::cmd_goto_task_step, "pppw"}, {fn::cmd_task_wait, "bh"}, {fn::cmd_task_wait_scaled, "bh"},
    {fn::cmd_task_wait_lookup, "bbbw"}, {fn::cmd_switch_update_step, "b"}, {fn::cmd_set_task_counter, "ppp"},
    {fn::cmd_spawn_child, "phw"}, {fn::cmd_clone, "phw"}, {fn::cmd_clone_at, "tw"},
    {fn::cmd_clone_at_with_script, "tww"}, {fn::cmd_clone_at_with_param, "twhpp"},
    {fn::cmd_clone_at_with_script_wait, "twwhpp"}, {fn::cmd_start_trail, "ph"},
    {fn::cmd_show_image, "bh"}, {fn::cmd_show_image_param, "ph"}, {fn::cmd_show_entry, "bbp"},
    {fn::cmd_show_entry_param, "bbp"}, {fn::cmd_image_wait, "bh"}, {fn::cmd_set_image_entry_wait, "phhh"},
    {fn::cmd_set_second_image_wait, "phhh"}, {fn::cmd_descriptor_word_wait, "bh"},
    {fn::cmd_list_word_wait, "bbb"}, {fn::cmd_image_lookup, "pbbw"}, {fn::cmd_word30_lookup, "pbbw"},
    {fn::cmd_setup_from_descriptor, "pppw"}, {fn::cmd_setup_from_descriptor_param, "pppw"},
    {fn::cmd_palette, "bbb"}, {fn::cmd_palette_direct, "bbb"}, {fn::cmd_palette_param, "bbp"},
    {fn::cmd_palette_wait, "bbb"}, {fn::cmd_palette_lookup, "pbbw"}, {fn::cmd_share_parent_palette, "ppp"},
    {fn::cmd_set_alpha, "bpp"}, {fn::cmd_set_rgb, "bbb"}, {fn::cmd_alpha_step, "bpp"}, {fn::cmd_rgb_step, "bbb"},
    {fn::cmd_reset_colour, "ppp"},
    {fn::cmd_scale, "t"}, {fn::cmd_scale_plain, "t"}, {fn::cmd_scale_x, "t"}, {fn::cmd_scale_y, "t"},
    {fn::cmd_reset_scale, "ppp"}, {fn::cmd_scale_step, "ph"}, {fn::cmd_scale_step_x, "ph"},
    {fn::cmd_scale_step_y, "ph"},
    {fn::cmd_set_draw_kind, "bpp"}, {fn::cmd_set_layer, "bpp"}, {fn::cmd_layer_above_parent, "bppp"},
    {fn::cmd_layer_below_parent, "bppp"}, {fn::cmd_set_sort_key, "ph"}, {fn::cmd_sort_key_from_y, "ppp"},
    {fn::cmd_sort_key_lookup, "pbbw"}, {fn::cmd_draw_mode, "bbp"}, {fn::cmd_set_draw_bit_20, "bpp"},
    {fn::cmd_draw_flag_0800, "bpp"}, {fn::cmd_set_clip_window, "bbb"}, {fn::cmd_set_offset_window, "bbb"},
    {fn::cmd_inherit_draw_bits, "ppp"}, {fn::cmd_inherit_draw_bits_2, "ppp"}, {fn::cmd_inherit_from_parent, "bpp"},
    {fn::cmd_set_layer_sorting, "bh"},
    {fn::cmd_set_position, "t"}, {fn::cmd_set_start, "t"}, {fn::cmd_set_motion_position, "t"},
    {fn::cmd_position_from_start, "t"}, {fn::cmd_copy_parent_position, "ppp"}, {fn::cmd_copy_parent_start, "ppp"},
    {fn::cmd_copy_parent_position_start, "ppp"}, {fn::cmd_return_to_start, "ppp"}, {fn::cmd_set_start_here, "ppp"},
    {fn::cmd_move_by, "t"}, {fn::cmd_move_start_by, "t"}, {fn::cmd_place_now, "ppp"},
    {fn::cmd_take_record_position, "ppp"}, {fn::cmd_position_from_start_lookup, "pbbw"},
    {fn::cmd_start_lookup, "pbbw"}, {fn::cmd_position_lookup, "pbbw"},
    {fn::cmd_move, "bbb"}, {fn::cmd_move_long, "thh"}, {fn::cmd_move_to, "thh"}, {fn::cmd_move_to_parent, "bpp"},
    {fn::cmd_move_to_start, "bpp"}, {fn::cmd_hold, "ph"}, {fn::cmd_hold_lookup, "pbbw"},
    {fn::cmd_move_accelerated, "thhhh"}, {fn::cmd_set_vx, "ph"}, {fn::cmd_set_vy, "ph"}, {fn::cmd_set_ax, "ph"},
    {fn::cmd_set_ay, "ph"},
    {fn::cmd_alloc_elements, "bpp"}, {fn::cmd_free_elements, "ppp"}, {fn::cmd_free_elements_keep, "ppp"},
    {fn::cmd_element_kind, "bpp"}, {fn::cmd_element_byte, "bpp"}, {fn::cmd_element_table, "bppw"},
    {fn::cmd_element_table_stub, "bppw"}, {fn::cmd_link_element, "ppp"}, {fn::cmd_link_element_31, "ppp"},
};

// Fixture that owns the assembler, a parent and child sprite pair, and stubs for routines the
// handlers reach. The stubs are members, so they're already in place when the constructor body
// creates the two sprites, and they last until the test ends.
class SpriteScripts : public us_test::SpriteTest {
protected:
    // Registers the opcodes, then plants W and the current task words, then creates the sprites.
    // The order matters: the creation routines run real code that works on the memory prepared
    // above them.
    SpriteScripts() : as_(rdram, {}) {
        // Opcodes are handed out in table order from 1, stepping over 0x80, which belongs to
        // yield: the handler whose turn would be 0x80 gets 0x81 and the next 0x82. The counter is
        // one byte, so the table can hold at most 254 handlers before it wraps to 0. In the
        // operand strings a p is a byte of padding that takes no value in emit, while b, h and w
        // take one value each of one, two and four bytes.
        for (const us_test::ScriptCommand& c : all_commands) {
            as_.add(c, next_opcode_ == yield_opcode ? ++next_opcode_ : next_opcode_);
            next_opcode_++;
        }
        as_.add({fn::cmd_yield, "ppp"}, yield_opcode);
        // Makes W point at itself. A table lookup at its first entry then yields W again, which is
        // also a valid script address, so the lookup handlers can be checked without a table for
        // each.
        put_u32(W, W);
        put_u32(ram::current_task.addr, root_task);
        put_u32(ram::current_task_word.addr, root_task);
        // A parent sprite task and its child sprite, the sprite the commands run on.
        parent_task_ = run(fn::create_sprite_task, program);
        // The child is created from the parent's motion record, not from its sprite address, so
        // the parent's object has to be read from its task first.
        parent_ = task(parent_task_).object();
        s_ = run(fn::create_child_sprite, motion(parent_).addr(), program);
    }
    // Looks the motion record up afresh from s_ at each call. Assigning through the accessors it
    // returns writes guest memory, so a value set here is what the handlers read.
    us::sprite_motion m() { return motion(s_); }
    // The task that owns the sprite, found through the motion record. Its locals hold script state
    // too: 16 to 18 are the return addresses of slots 0 to 2, and 14 is the element chain.
    us::fe_task own() { return task(m().owner_task()); }
    // Runs the script at `at` in a slot until it yields, as the slot's runner does.
    void run_slot(uint32_t slot, uint32_t at) {
        // The slot must be 0, 1 or 2, since it indexes both the script pointers and the runner
        // table below. The wait counts aren't touched, so a caller that needs the script to start
        // at once clears them beforehand.
        m().script(slot) = at;
        const recomp::fn_addr runners[] = {fn::run_sprite_program, fn::run_command_script, fn::run_motion_script};
        run(runners[slot], s_, m().addr());
    }

    // Starts at 1, so opcode 0 isn't given to a handler.
    uint8_t next_opcode_ = 1;
    ScriptAssembler as_;
    uint32_t parent_task_ = 0;
    uint32_t parent_ = 0;
    uint32_t s_ = 0;
    // Answers 0 to commands that call a routine through their word operand. With 0,
    // cmd_jump_unless_routine takes its jump and cmd_wait_routine goes on, so one answer serves
    // both.
    support::RoutineStub routine_at_w_{recomp::fn_addr{W}};
    // Answers 0 until a test sets it otherwise. Raising it to 1 shortens the wait of
    // cmd_image_wait, as the appearance test shows.
    support::RoutineStub fast_flag_{fn::test_flag80148100_bit08};
    support::RoutineStub share_palette_{fn::share_sprite_palette};
    support::RoutineStub reset_sprite_{fn::reset_sprite};
    support::RoutineStub palette_slot_{fn::release_palette_slot};
};

// Every handler in every slot: the running pointer ends exactly past its operands (or where
// the handler sends it), and the result says go on or yield as its table does.
TEST_F(SpriteScripts, EveryHandlerReadsItsOperandsAndYieldsByItsSlotRule) {
    // These routines are replaced by recorders so that a handler can run without their effects. It
    // matters most for the kill routines: the same sprite and task serve all cases in all three
    // slots and have to outlive them.
    support::CallLog outside;
    for (recomp::fn_addr f : {fn::set_sprite_by_id, fn::set_sprite_by_group_entry, fn::set_sprite_word30_from_list,
                              fn::set_sprite_image, fn::set_sprite_palette, fn::point_sprite_palette,
                              fn::set_element_byte12, fn::or_element_flags_0c, fn::set_element_word1c,
                              fn::init_elements_from_table, fn::return_first_argument, fn::kill_task,
                              fn::kill_task_children, fn::kill_task_tree, fn::goto_task_step_now,
                              fn::start_sprite_task_wait, fn::start_sprite_task_wait_scaled,
                              fn::start_sprite_trail, fn::setup_box_sprite}) {
        outside.add(f, "outside");
    }
    constexpr int32_t past = -1; // the pointer ends past the operands
    constexpr int32_t to_w = -2; // at W
    struct Case {
        recomp::fn_addr handler;
        // One character for each slot, indexed by slot number, where '1' means the handler yields.
        // "010" is a command that yields in the command script and goes on in the program and the
        // motion script.
        const char* results; // program, command, motion slot
        int32_t lands = past;
        int32_t in_slot = -1; // where the pointer lands when run in this slot:
        uint32_t slot_lands = 0; // an address, or an offset from the command below 0x100
    };
    // The landing address shows whether a started script has also run. Starting a command script
    // from slot 1 leaves the pointer at W, not yet run, while cmd_run_command_script_now leaves W
    // + 4, past the four-byte yield at W. The motion starts land on W + 4 as well. From the other
    // slots just the running pointer is checked, which moves on past the operands.
    const Case cases[] = {
        {fn::cmd_nop, "000"}, {fn::cmd_nop_4, "000"}, {fn::cmd_yield, "111"}, {fn::cmd_jump, "000", to_w},
        {fn::cmd_call, "000", to_w}, {fn::cmd_return, "111", to_w}, {fn::cmd_call_routine, "000"},
        {fn::cmd_jump_unless_routine, "000", to_w}, {fn::cmd_wait_routine, "000"},
        {fn::cmd_jump_if_register, "000", to_w}, {fn::cmd_jump_if_flag_a, "000", to_w},
        {fn::cmd_jump_table, "000", to_w}, {fn::cmd_jump_by_mode_byte, "000", to_w}, {fn::cmd_loop_start, "000"},
        {fn::cmd_loop_test, "000", to_w}, {fn::cmd_loop_next, "000", to_w},
        {fn::cmd_start_command_script, "000", past, 1, W}, {fn::cmd_run_command_script_now, "010", past, 1, W + 4},
        {fn::cmd_restart_command_script, "000", past, 1, W}, {fn::cmd_end_command_script, "111", past, 1, 0},
        {fn::cmd_wait, "010"}, {fn::cmd_show_and_mark, "000"}, {fn::cmd_adopt_parent_command, "000", past, 1, W + 3},
        {fn::cmd_start_motion_script, "000", past, 2, W + 4}, {fn::cmd_start_motion_script_yield, "001", past, 2, W + 4},
        {fn::cmd_adopt_parent_motion, "000", past, 2, W + 4}, {fn::cmd_end_motion_script, "111", past, 2, 0},
        {fn::cmd_start_command_script_lookup, "000", past, 1, W},
        {fn::cmd_start_motion_script_lookup, "000", past, 2, W + 4},
        {fn::cmd_start_command_script_2d, "000", past, 1, W}, {fn::cmd_motion_flags, "000"},
        {fn::cmd_wait_stage, "000"}, {fn::cmd_hold_until_stage, "000"}, {fn::cmd_hold_until_routine, "000"},
        {fn::cmd_wait_flag_a, "000"}, {fn::cmd_wait_flag_b, "000"}, {fn::cmd_wait_button, "000"},
        {fn::cmd_wait_flag_a_quiet, "000"},
        {fn::cmd_set_register, "000"}, {fn::cmd_add_register, "000"}, {fn::cmd_register_from_param, "000"},
        {fn::cmd_register_from_parent_param, "000"}, {fn::cmd_register_from_variable, "000"},
        {fn::cmd_register_from_task_local, "000"}, {fn::cmd_register_param_div, "000"},
        {fn::cmd_register_param_mod, "000"}, {fn::cmd_set_param, "000"}, {fn::cmd_param_from_register, "000"},
        {fn::cmd_parent_param_from_register, "000"}, {fn::cmd_variable_from_register, "000"},
        {fn::cmd_set_stage, "000"}, {fn::cmd_status_bits, "000"}, {fn::cmd_set_signal, "000"},
        {fn::cmd_set_signal_if_param, "000"}, {fn::cmd_set_signals, "000"}, {fn::cmd_set_signal_by_register, "000"},
        {fn::cmd_set_flag_a, "000"}, {fn::cmd_set_flag_b, "000"}, {fn::cmd_mask_flag_b, "000"},
        {fn::cmd_kill_task, "111"}, {fn::cmd_kill_children, "000"}, {fn::cmd_kill_task_tree, "111"},
        {fn::cmd_goto_task_step, "111"}, {fn::cmd_task_wait, "111"}, {fn::cmd_task_wait_scaled, "111"},
        {fn::cmd_task_wait_lookup, "111"}, {fn::cmd_switch_update_step, "111", past, 0, 0},
        {fn::cmd_set_task_counter, "000"}, {fn::cmd_spawn_child, "000"}, {fn::cmd_clone, "000"},
        {fn::cmd_clone_at, "000"}, {fn::cmd_clone_at_with_script, "000"}, {fn::cmd_clone_at_with_param, "000"},
        {fn::cmd_clone_at_with_script_wait, "000"}, {fn::cmd_start_trail, "000"},
        {fn::cmd_show_image, "000"}, {fn::cmd_show_image_param, "000"}, {fn::cmd_show_entry, "000"},
        {fn::cmd_show_entry_param, "000"}, {fn::cmd_image_wait, "010"}, {fn::cmd_set_image_entry_wait, "000"},
        {fn::cmd_set_second_image_wait, "000"}, {fn::cmd_descriptor_word_wait, "010"},
        {fn::cmd_list_word_wait, "000"}, {fn::cmd_image_lookup, "000"}, {fn::cmd_word30_lookup, "000"},
        {fn::cmd_setup_from_descriptor, "000"}, {fn::cmd_setup_from_descriptor_param, "000"},
        {fn::cmd_palette, "000"}, {fn::cmd_palette_direct, "000"}, {fn::cmd_palette_param, "000"},
        {fn::cmd_palette_wait, "010"}, {fn::cmd_palette_lookup, "000"}, {fn::cmd_share_parent_palette, "000"},
        {fn::cmd_set_alpha, "000"}, {fn::cmd_set_rgb, "000"}, {fn::cmd_alpha_step, "000"}, {fn::cmd_rgb_step, "000"},
        {fn::cmd_reset_colour, "000"}, {fn::cmd_scale, "000"}, {fn::cmd_scale_plain, "000"}, {fn::cmd_scale_x, "000"},
        {fn::cmd_scale_y, "000"}, {fn::cmd_reset_scale, "000"}, {fn::cmd_scale_step, "000"},
        {fn::cmd_scale_step_x, "000"}, {fn::cmd_scale_step_y, "000"}, {fn::cmd_set_draw_kind, "000"},
        {fn::cmd_set_layer, "000"}, {fn::cmd_layer_above_parent, "000"}, {fn::cmd_layer_below_parent, "000"},
        {fn::cmd_set_sort_key, "000"}, {fn::cmd_sort_key_from_y, "000"}, {fn::cmd_sort_key_lookup, "000"},
        {fn::cmd_draw_mode, "000"}, {fn::cmd_set_draw_bit_20, "000"}, {fn::cmd_draw_flag_0800, "000"},
        {fn::cmd_set_clip_window, "000"}, {fn::cmd_set_offset_window, "000"}, {fn::cmd_inherit_draw_bits, "000"},
        {fn::cmd_inherit_draw_bits_2, "000"}, {fn::cmd_inherit_from_parent, "000"},
        {fn::cmd_set_layer_sorting, "000"},
        {fn::cmd_set_position, "000"}, {fn::cmd_set_start, "000"}, {fn::cmd_set_motion_position, "000"},
        {fn::cmd_position_from_start, "000"}, {fn::cmd_copy_parent_position, "000"},
        {fn::cmd_copy_parent_start, "000"}, {fn::cmd_copy_parent_position_start, "000"},
        {fn::cmd_return_to_start, "000"}, {fn::cmd_set_start_here, "000"}, {fn::cmd_move_by, "000"},
        {fn::cmd_move_start_by, "000"}, {fn::cmd_place_now, "000"}, {fn::cmd_take_record_position, "000"},
        {fn::cmd_position_from_start_lookup, "000"}, {fn::cmd_start_lookup, "000"}, {fn::cmd_position_lookup, "000"},
        {fn::cmd_move, "001"}, {fn::cmd_move_long, "001"}, {fn::cmd_move_to, "001"}, {fn::cmd_move_to_parent, "001"},
        {fn::cmd_move_to_start, "001"}, {fn::cmd_hold, "001"}, {fn::cmd_hold_lookup, "001"},
        {fn::cmd_move_accelerated, "001"}, {fn::cmd_set_vx, "000"}, {fn::cmd_set_vy, "000"}, {fn::cmd_set_ax, "000"},
        {fn::cmd_set_ay, "000"},
        {fn::cmd_alloc_elements, "000"}, {fn::cmd_free_elements, "000"}, {fn::cmd_free_elements_keep, "000"},
        {fn::cmd_element_kind, "000"}, {fn::cmd_element_byte, "000"}, {fn::cmd_element_table, "000"},
        {fn::cmd_element_table_stub, "000"}, {fn::cmd_link_element, "000"}, {fn::cmd_link_element_31, "000"},
    };
    // Collects the handlers that have a case, so that one added to all_commands without a case
    // here fails at the end of the test instead of going untested.
    std::set<uint32_t> covered;
    for (const Case& c : cases) {
        covered.insert(c.handler.vram);
        for (uint32_t slot = 0; slot < 3; slot++) {
            // The world every command finds: nothing to wait for, W wherever an address is kept.
            run(fn::init_sprite_motion, m().addr());
            // Both sprites get W in all three slots, because the adopt commands copy from the
            // parent's pointers. The handler's own slot is overwritten further down with the
            // address of the command.
            for (uint32_t i = 0; i < 3; i++) {
                m().script(i) = W;
                motion(parent_).script(i) = W;
            }
            m().command_restart() = W;
            // The return address of each slot. cmd_return reads the one for its slot, which is why
            // its case expects to land on W.
            for (uint32_t local : {16u, 17u, 18u}) {
                own().local(local) = W;
            }
            // Marks the element chain as absent, so the element handlers can be run here for their
            // operand reading alone. Their effects on a real chain have a test of their own.
            own().local(14) = us::no_block;
            // All bits set satisfies both flag waits and makes cmd_jump_if_flag_a take its jump,
            // whatever mask the operand holds as long as it isn't zero. The mask here is W. A
            // handler may change these words, so they're written again before each run.
            put_u32(ram::fe_flags_a.addr, 0xFFFFFFFF);
            put_u32(ram::fe_flags_b.addr, 0xFFFFFFFF);
            put_u16(us::game_state_addr + 0x40, 0xFFFF);
            put_u16(ram::fe_stage.addr, 0);
            put_u32(us::game_state_addr + 0x8954, W);
            const uint32_t at = script_area;
            // Word operands are filled with W and the rest with 0, except that cmd_wait_button
            // gets 0xFFFF. A zero halfword also matches the stage set to 0 above, so the stage
            // waits find their stage already reached.
            const uint32_t end = as_.emit(at, c.handler, as_.words_as(c.handler, W, c.handler.vram == fn::cmd_wait_button.addr.vram ? 0xFFFF : 0));
            // A handler expects the pointer just past its opcode, where the runner leaves it after
            // reading that byte. Calling a handler directly means setting this, and the slot
            // number below, by hand.
            m().script(slot) = at + 1;
            put_u32(ram::script_slot.addr, slot);
            // The low byte alone carries the go-on or yield answer, so the rest of the register is
            // masked off.
            const uint32_t result = run(c.handler, s_, m().addr()) & 0xFF;
            char where[48];
            std::snprintf(where, sizeof where, "handler 0x%08X in slot %u", c.handler.vram, slot);
            EXPECT_EQ(result != 0, c.results[slot] == '1') << where;
            uint32_t expected = c.lands == to_w ? W : end;
            if (c.in_slot == static_cast<int32_t>(slot)) {
                // Small values are offsets from the command. cmd_end_command_script in slot 1 has
                // offset 0, so it must step back from script_area + 1 to script_area and park on
                // its own opcode. W and W + 4 are far above 0x100 and are taken as addresses.
                expected = c.slot_lands < 0x100 ? at + c.slot_lands : c.slot_lands;
            }
            EXPECT_EQ(m().script(slot).get(), expected) << where;
        }
    }
    for (const us_test::ScriptCommand& c : all_commands) {
        EXPECT_TRUE(covered.count(c.handler.vram)) << std::hex << c.handler.vram;
    }
}

// Loops: start, test, body, next; the first pass always enters the body.
TEST_F(SpriteScripts, LoopsRunTheirBodyForEachValueBelowTheLimit) {
    // A starting value and the parameter seen at each pass through the body. Starting at 5 with a
    // limit of 3 still gives one pass, since the test doesn't turn the first one away.
    struct Case {
        uint16_t start;
        std::vector<uint16_t> bodies;
    };
    for (const Case& c : {Case{0, {0, 1, 2}}, Case{5, {5}}}) {
        // emit returns the address just past the command it wrote, so passing p along lays the
        // commands end to end, and the copies kept on the way mark places to compare the pointer
        // with.
        uint32_t p = as_.emit(script_area, fn::cmd_loop_start, {c.start});
        p = as_.emit(p, fn::cmd_loop_test, {3});
        const uint32_t body = p;
        p = as_.emit(p, fn::cmd_yield);
        p = as_.emit(p, fn::cmd_loop_next, {1});
        const uint32_t after = p;
        as_.emit(p, fn::cmd_yield);
        std::vector<uint16_t> seen;
        m().script(0) = script_area;
        // Each run goes up to the next yield. Starting at 0, three frames stop in the body with
        // the parameter at 0, 1 and 2; in the fourth, cmd_loop_next makes it 3, the test fails and
        // the script stops at the yield after the loop. The limit of 8 frames keeps a loop that
        // doesn't finish from hanging the test.
        for (int frame = 0; frame < 8 && m().script(0).get() != after + 4; frame++) {
            run(fn::run_sprite_program, s_, m().addr());
            // A pointer four bytes past the body's yield means this frame stopped inside the body,
            // so the parameter is recorded for that pass alone.
            if (m().script(0).get() == body + 4) {
                seen.push_back(m().parameter());
            }
        }
        EXPECT_EQ(seen, c.bodies) << c.start;
        EXPECT_EQ(m().script(0).get(), after + 4);
    }
}

// A call and its return in each slot; the return's go-on byte decides whether the command after
// the call runs in the same frame.
TEST_F(SpriteScripts, CallsReturnPerSlotAndTheGoOnByteDecidesTheFrame) {
    // Far enough past the caller's three commands that neither script overwrites the other.
    const uint32_t sub = script_area + 0x100;
    for (uint32_t slot = 0; slot < 3; slot++) {
        for (uint8_t go_on : {0, 1}) {
            as_.emit(sub, fn::cmd_return, {go_on});
            uint32_t p = as_.emit(script_area, fn::cmd_call, {sub});
            const uint32_t after_call = p;
            p = as_.emit(p, fn::cmd_set_register, {7});
            as_.emit(p, fn::cmd_yield);
            // The register shows whether the command after the call ran, so the 7 left by the
            // previous pass has to be wiped. The wait counts are cleared too, since a count still
            // running would keep the command script from being read.
            put_u16(ram::script_register.addr, 0);
            m().command_wait() = 0;
            m().motion_wait() = 0;
            run_slot(slot, script_area);
            // The return address is still in the slot's task local after the return, which shows
            // where the call saved it: 16 for the program, 17 for the command script, 18 for the
            // motion script.
            EXPECT_EQ(own().local(16 + slot).get(), after_call) << slot;
            if (go_on != 0) {
                EXPECT_EQ(int16_t(u16(ram::script_register.addr)), 7) << slot;
                EXPECT_EQ(m().script(slot).get(), p + 4) << slot;
            } else {
                // With a go-on byte of 0 the frame ends at the return. The pointer already stands
                // on the command after the call, which is left for the next frame, so the register
                // is still 0.
                EXPECT_EQ(int16_t(u16(ram::script_register.addr)), 0) << slot;
                EXPECT_EQ(m().script(slot).get(), after_call) << slot;
            }
        }
    }
}

// The same bits 0xFFFF are -1 as the signed register and 65535 as the unsigned operand, so they
// don't match and the script falls through to next. 0x7FFF reads the same both ways and jumps.
TEST_F(SpriteScripts, RegisterJumpsCompareTheSignedRegisterWithTheUnsignedValue) {
    const uint32_t target = script_area + 0x100;
    as_.emit(target, fn::cmd_yield);
    const uint32_t next = as_.emit(script_area, fn::cmd_jump_if_register, {0xFFFF, target});
    as_.emit(next, fn::cmd_yield);
    put_u16(ram::script_register.addr, 0xFFFF);
    run_slot(0, script_area);
    EXPECT_EQ(m().script(0).get(), next + 4);
    // Overwrites the first command with one of the same length, so the yield emitted at next is
    // still in place behind it.
    as_.emit(script_area, fn::cmd_jump_if_register, {0x7FFF, target});
    put_u16(ram::script_register.addr, 0x7FFF);
    run_slot(0, script_area);
    EXPECT_EQ(m().script(0).get(), target + 4);
}

// Command waits count updates in the command script and go on at once elsewhere; an ended
// command script parks on itself and comes round every 255 frames.
TEST_F(SpriteScripts, CommandWaitsAndParkedScripts) {
    uint32_t p = as_.emit(script_area, fn::cmd_wait, {3});
    p = as_.emit(p, fn::cmd_set_register, {7});
    const uint32_t end = p;
    as_.emit(p, fn::cmd_end_command_script);
    put_u16(ram::script_register.addr, 0);
    m().command_wait() = 0;
    std::vector<int16_t> registers;
    m().script(1) = script_area;
    // The wait is set in update 1; updates 2-4 count it down; update 5 is the fourth after it.
    for (int update = 1; update <= 6; update++) {
        run(fn::run_command_script, s_, m().addr());
        registers.push_back(int16_t(u16(ram::script_register.addr)));
    }
    EXPECT_EQ(registers, (std::vector<int16_t>{0, 0, 0, 0, 7, 7}));
    EXPECT_EQ(m().script(1).get(), end);
    EXPECT_NE(m().flags() & 0x8, 0u);
    // Update 5 reached the end command, which parks the script with a count of 255, and update 6
    // took one off. The next 254 updates bring it to 0, and the one after runs the end command
    // again and sets 255 once more, with the pointer still on it.
    EXPECT_EQ(m().command_wait().get(), 254);
    for (int update = 0; update < 254; update++) {
        run(fn::run_command_script, s_, m().addr());
    }
    EXPECT_EQ(m().command_wait().get(), 0);
    run(fn::run_command_script, s_, m().addr());
    EXPECT_EQ(m().command_wait().get(), 255);
    EXPECT_EQ(m().script(1).get(), end);

    // In the program the wait is set and the program goes on.
    p = as_.emit(script_area, fn::cmd_wait, {3});
    p = as_.emit(p, fn::cmd_set_register, {9});
    as_.emit(p, fn::cmd_yield);
    // Cleared so that the 3 read at the end can have come from this cmd_wait alone.
    m().command_wait() = 0;
    run_slot(0, script_area);
    EXPECT_EQ(int16_t(u16(ram::script_register.addr)), 9);
    EXPECT_EQ(m().command_wait().get(), 3);

    // A skipped sprite's command script does not wait at all.
    p = as_.emit(script_area, fn::cmd_wait, {3});
    p = as_.emit(p, fn::cmd_set_register, {11});
    as_.emit(p, fn::cmd_yield);
    // The skip needs the sprite's own flag and the status bit together here. The count of 3 left
    // by the program above is still in place, yet the script gets through to the register in a
    // single update.
    m().flags() |= 0x1;
    put_u16(ram::fe_status.addr, 0x02);
    run_slot(1, script_area);
    EXPECT_EQ(int16_t(u16(ram::script_register.addr)), 11);
}

// The script sets the register to 9, makes a clone and adds 1. The expected 1 means that creating
// the clone put the register back to 0; had it kept its value, the result would be 10.
TEST_F(SpriteScripts, AClonesCreationResetsTheRegister) {
    uint32_t p = as_.emit(script_area, fn::cmd_set_register, {9});
    p = as_.emit(p, fn::cmd_clone, {4, program});
    p = as_.emit(p, fn::cmd_add_register, {1});
    as_.emit(p, fn::cmd_yield);
    // Different from the 4 given to cmd_clone, so that a clone which merely copied its maker's
    // parameter would fail the last check.
    m().parameter() = 2;
    run_slot(0, script_area);
    EXPECT_EQ(int16_t(u16(ram::script_register.addr)), 1);
    // The clone is the newest child of the sprite's task: its parameter is the command's.
    const uint32_t clone_task = own().addr() == 0 ? 0 : u32(own().addr());
    // Stops the test here if no clone was made, because the checks below would otherwise read a
    // task record at address 0.
    ASSERT_NE(clone_task, 0u);
    EXPECT_EQ(task(clone_task).parent().get(), own().addr());
    EXPECT_EQ(motion(task(clone_task).object()).parameter().get(), 4);
}

// Pictures, scale, waits and layers through recorders of the engine and 2D routines.
TEST_F(SpriteScripts, AppearanceCommandsReachTheEngineWithTheirSums) {
    support::RoutineStub by_id{fn::set_sprite_by_id};
    put_u16(ram::script_register.addr, 2);
    // Sets the two-bit field under 0xC0 to 1, whatever it held before. The image id expected below
    // is the operand 40, plus 2 from the register, plus this 1, which makes 43.
    m().flags() = (m().flags() & ~0xC0u) | 0x40;
    as_.emit(script_area, fn::cmd_show_image, {255, 40});
    // The slot number stays at 1 for all the direct handler calls that follow in this test, so
    // they act as commands of the command script.
    put_u32(ram::script_slot.addr, 1);
    m().script(1) = script_area + 1;
    run(fn::cmd_show_image, s_, m().addr());
    ASSERT_EQ(by_id.call_count(), 1u);
    EXPECT_EQ(std::get<1>(by_id.calls()[0].args<uint32_t, uint32_t>()), 43u);
    EXPECT_EQ(sprite(s_).draw_state().get(), 1);

    // Both scale commands set the two axes alike and differ in one render option: cmd_scale raises
    // 0x00400000 and cmd_scale_plain leaves it down. The options are zeroed each time so the bit
    // from the first pass can't carry over. 0.5 has an exact float value, so plain equality is
    // enough.
    for (bool plain : {false, true}) {
        sprite(s_).render_options() = 0;
        const recomp::fn_addr h = plain ? fn::cmd_scale_plain : fn::cmd_scale;
        as_.emit(script_area, h, {0x020000});
        m().script(1) = script_area + 1;
        run(h, s_, m().addr());
        EXPECT_EQ(sprite(s_).scale_x().get(), 0.5f);
        EXPECT_EQ(sprite(s_).scale_y().get(), 0.5f);
        EXPECT_EQ(sprite(s_).render_options() & 0x00400000u, plain ? 0u : 0x00400000u);
    }

    fast_flag_.returns(1);
    as_.emit(script_area, fn::cmd_image_wait, {9, 40});
    m().script(1) = script_area + 1;
    EXPECT_EQ(run(fn::cmd_image_wait, s_, m().addr()) & 0xFF, 1u);
    // The operand asked for 9. With the flag routine answering 1, the count stored is 4.
    EXPECT_EQ(m().command_wait().get(), 4);

    // A signed step from the parent's layer and the layer the sprite should end up with.
    struct Layer {
        int8_t d;
        uint8_t layer;
    };
    // With the parent on layer 10, a step of -3 gives 7 and a step of 0 gives 10. A step of 1
    // would give 11, which is refused, and the sprite keeps the 5 it had. The step travels as one
    // byte, so -3 is emitted as 0xFD.
    for (const Layer& c : {Layer{1, 5}, Layer{-3, 7}, Layer{0, 10}}) {
        sprite(parent_).layer() = 10;
        sprite(s_).layer() = 5;
        as_.emit(script_area, fn::cmd_layer_above_parent, {uint8_t(c.d)});
        m().script(1) = script_area + 1;
        run(fn::cmd_layer_above_parent, s_, m().addr());
        EXPECT_EQ(sprite(s_).layer().get(), c.layer) << int(c.d);
    }
}

// Bad script data ends the program naming the routine, never a hang or a stray write.
TEST_F(SpriteScripts, RunawaySlotsAndIndexesPastTheirTablesEndNamingTheRoutine) {
    support::FatalThrowScope fatal;
    // A jump to itself never yields, so a runner that simply went on until a yield would not come
    // back. Each runner has to give up and name itself, which is why the expected names follow
    // slot order.
    as_.emit(script_area, fn::cmd_jump, {script_area});
    const char* runners[] = {"run_sprite_program", "run_command_script", "run_motion_script"};
    for (uint32_t slot = 0; slot < 3; slot++) {
        // With a wait still pending, the command runner would count it down and return without
        // reading the script, and the runaway jump would go unnoticed.
        m().command_wait() = 0;
        m().motion_wait() = 0;
        EXPECT_FATAL(run_slot(slot, script_area), 1, runners[slot]);
    }
    put_u32(ram::script_slot.addr, 0);
    as_.emit(script_area, fn::cmd_set_signal_by_register, {1});
    put_u16(ram::script_register.addr, 3);
    m().script(0) = script_area + 1;
    EXPECT_FATAL(run(fn::cmd_set_signal_by_register, s_, m().addr()), 1, "cmd_set_signal_by_register");
    // The register is signed, so 0xFFFF is an index of -1. Together with the 3 above this tries
    // both ends of the range. The pointer is put back before each attempt, since the handler moves
    // it as it reads.
    put_u16(ram::script_register.addr, 0xFFFF);
    m().script(0) = script_area + 1;
    EXPECT_FATAL(run(fn::cmd_set_signal_by_register, s_, m().addr()), 1, "cmd_set_signal_by_register");

    as_.emit(script_area, fn::cmd_set_signal_if_param, {1, 0});
    put_u8(ram::current_side.addr, 3);
    m().script(0) = script_area + 1;
    EXPECT_FATAL(run(fn::cmd_set_signal_if_param, s_, m().addr()), 1, "cmd_set_signal_if_param");

    as_.emit(script_area, fn::cmd_set_layer_sorting, {1, 12});
    m().script(0) = script_area + 1;
    EXPECT_FATAL(run(fn::cmd_set_layer_sorting, s_, m().addr()), 1, "cmd_set_layer_sorting");
    // The last list that exists: 12 is refused and 11 accepted. Lists are 1160 bytes apart and the
    // byte at 0x485, or 1157, lies within the list, so the write lands in list 11 itself.
    as_.emit(script_area, fn::cmd_set_layer_sorting, {1, 11});
    m().script(0) = script_area + 1;
    run(fn::cmd_set_layer_sorting, s_, m().addr());
    EXPECT_EQ(u8(ram::front_end_layer_lists + 1160 * 11 + 0x485), 1);
}

// With no clone made the clone commands still read all their operands and write nothing.
TEST_F(SpriteScripts, ClonesThatCannotBeMadeReadTheirOperandsAndWriteNothing) {
    // Answers 0 in place of a new sprite, which is how the clone handlers learn that none could be
    // made. It replaces the routine only now, after the fixture has used the real one to create
    // the sprite under test.
    support::RoutineStub no_sprite{fn::create_child_sprite};
    support::RoutineStub start_script{fn::start_sprite_script_delayed};
    for (recomp::fn_addr h : {fn::cmd_clone, fn::cmd_clone_at, fn::cmd_clone_at_with_script,
                              fn::cmd_clone_at_with_param, fn::cmd_clone_at_with_script_wait}) {
        const uint32_t end = as_.emit(script_area, h, as_.words_as(h, program, 7));
        m().script(0) = script_area + 1;
        put_u32(ram::script_slot.addr, 0);
        EXPECT_EQ(run(h, s_, m().addr()) & 0xFF, 0u);
        // The pointer must pass all the operands even though they aren't used. Stopping short
        // would make the runner take operand bytes for opcodes.
        EXPECT_EQ(m().script(0).get(), end) << std::hex << h.vram;
    }
    EXPECT_EQ(start_script.call_count(), 0u);
}

// A dry pool leaves -1 in the task's chain word and a task without a chain 0: the element
// commands then do nothing, and freeing only clears the word.
TEST_F(SpriteScripts, ElementCommandsActOnlyOnARealChain) {
    // The order of these calls matters: log.stub(n) further down counts in it, so 1 is or_flags, 2
    // is word1c and 3 is table.
    support::CallLog log;
    log.add(fn::set_element_byte12, "byte12");
    log.add(fn::or_element_flags_0c, "or_flags");
    log.add(fn::set_element_word1c, "word1c");
    log.add(fn::init_elements_from_table, "table");
    log.add(fn::return_first_argument, "stub");
    support::RoutineStub free_chain{fn::free_block_chain};
    // cmd_free_elements stands last on purpose. The chain word is set anew for each handler and
    // checked once after the loop, so the check sees what this last handler left behind.
    const recomp::fn_addr users[] = {fn::cmd_element_kind, fn::cmd_element_byte, fn::cmd_element_table,
                                     fn::cmd_element_table_stub, fn::cmd_link_element, fn::cmd_link_element_31,
                                     fn::cmd_free_elements_keep, fn::cmd_free_elements};
    put_u32(ram::script_slot.addr, 0);
    for (uint32_t word : {us::no_block, 0u}) {
        for (recomp::fn_addr h : users) {
            own().local(14) = word;
            as_.emit(script_area, h, as_.words_as(h, W));
            m().script(0) = script_area + 1;
            run(h, s_, m().addr());
        }
        EXPECT_EQ(own().local(14).get(), 0u);
    }
    EXPECT_TRUE(log.log().empty());
    EXPECT_EQ(free_chain.call_count(), 0u);

    const uint32_t first = us::ram::element_pool.address_of(3);
    own().local(14) = first;
    // Writes one command, points the program slot past its opcode and runs the handler. It relies
    // on the slot number having been set to 0 above.
    const auto command = [&](recomp::fn_addr h, std::vector<uint32_t> values) {
        as_.emit(script_area, h, values);
        m().script(0) = script_area + 1;
        run(h, s_, m().addr());
    };
    // The kind goes into the byte at offset 4 of the chain's first element, and an operand of 1 is
    // stored there as 2, while 0 stays 0. No recorded routine is involved, so these two commands
    // leave no entry in the log.
    command(fn::cmd_element_kind, {1});
    EXPECT_EQ(u8(first + 4), 2);
    command(fn::cmd_element_kind, {0});
    EXPECT_EQ(u8(first + 4), 0);
    command(fn::cmd_element_table, {0xFE, W});
    command(fn::cmd_link_element_31, {});
    EXPECT_EQ(log.log(), (std::vector<std::string>{"table", "or_flags", "word1c"}));
    // The byte operand 0xFE reaches the table routine sign-extended, as -2.
    EXPECT_EQ((log.stub(3).calls()[0].args<uint32_t, uint32_t, int32_t>()), std::make_tuple(first, W, -2));
    EXPECT_EQ(std::get<1>(log.stub(1).calls()[0].args<uint32_t, uint32_t>()), 31u);
    EXPECT_EQ(std::get<1>(log.stub(2).calls()[0].args<uint32_t, uint32_t>()), s_);
    // Both free commands pass the chain to free_block_chain, but this one leaves the task's chain
    // word alone and the next one clears it. Since that routine is a stub, nothing is really freed
    // and the second command still finds a chain to work on.
    command(fn::cmd_free_elements_keep, {});
    EXPECT_EQ(own().local(14).get(), first);
    command(fn::cmd_free_elements, {});
    EXPECT_EQ(own().local(14).get(), 0u);
    EXPECT_EQ(free_chain.call_count(), 2u);
}

// A screen: a parent sprite spawns eleven children; each child's program places it, gives it a
// velocity, starts a command script that calls a subroutine between waits, and hands its task
// to the per-frame update. Positions, alpha and layers follow the hand-worked model every frame.
TEST_F(SpriteScripts, AScreenOfTwelveSpritesFollowsItsScriptsFor120Frames) {
    // Both default scripts consist of just an end command, so whatever is started on them parks at
    // once and doesn't disturb the model.
    as_.emit(ram::default_command_script, fn::cmd_end_command_script);
    as_.emit(ram::default_motion_script, fn::cmd_end_motion_script);
    constexpr uint32_t children = 11;
    constexpr uint8_t parent_layer = 4;
    const uint32_t sub = script_area;
    // The subroutine: alpha 128, layer from the parent by the child's own amount, return.
    const auto child_program = [](uint32_t i) { return program + 0x100 * i; };
    const auto child_script = [](uint32_t i) { return script_area + 0x1000 + 0x100 * i; };
    const auto d_of = [](uint32_t i) { return int(i) - 4; };
    for (uint32_t i = 1; i <= children; i++) {
        uint32_t p = as_.emit(child_program(i), fn::cmd_set_motion_position, {ScriptAssembler::pair(10 * i, 20 * i)});
        p = as_.emit(p, fn::cmd_set_layer, {i});
        // Velocities have eight fraction bits, so 0x80 is half a pixel and child i moves i / 2
        // pixels per update. For odd children 0xFF00 below is -1, one pixel up per update.
        p = as_.emit(p, fn::cmd_set_vx, {0x80 * i});
        p = as_.emit(p, fn::cmd_set_vy, {i % 2 == 1 ? 0xFF00u : 0u});
        p = as_.emit(p, fn::cmd_start_command_script, {child_script(i)});
        // Ends the program by handing the task to the update step, so it has to come last, after
        // position, velocity and command script are set.
        as_.emit(p, fn::cmd_switch_update_step, {0});
        // Each child's script: alpha 64, wait i, the subroutine, wait i, alpha 255, end.
        p = as_.emit(child_script(i), fn::cmd_set_alpha, {64});
        p = as_.emit(p, fn::cmd_wait, {i});
        p = as_.emit(p, fn::cmd_call, {sub + 0x10 * i});
        p = as_.emit(p, fn::cmd_wait, {i});
        p = as_.emit(p, fn::cmd_set_alpha, {255});
        as_.emit(p, fn::cmd_end_command_script);
        p = as_.emit(sub + 0x10 * i, fn::cmd_set_alpha, {128});
        p = as_.emit(p, fn::cmd_layer_above_parent, {uint8_t(d_of(i))});
        // The go-on byte of 1 lets the second wait be set in the same update as the subroutine.
        // With 0 the script would stop here for that update, and alpha 255 would come one update
        // later than the model says.
        as_.emit(p, fn::cmd_return, {1});
    }
    uint32_t p = as_.emit(program, fn::cmd_set_motion_position, {ScriptAssembler::pair(160, 120)});
    p = as_.emit(p, fn::cmd_set_layer, {parent_layer});
    // Each spawn command takes 8 bytes, 88 for the eleven, so the parent's program ends well
    // before the first child's at program + 0x100. The number i becomes the child's parameter, by
    // which the frame loop recognises it.
    for (uint32_t i = 1; i <= children; i++) {
        p = as_.emit(p, fn::cmd_spawn_child, {i, child_program(i)});
    }
    as_.emit(p, fn::cmd_switch_update_step, {0});
    // A fresh screen: the fixture's sprites are gone with their records.
    run(fn::init_fe_task_pool, fn::step_idle);
    run(fn::reset_block_pools);
    for (uint32_t i = 5; i < us::ram::sprite_pool.count; i++) {
        put_u32(us::ram::sprite_pool.address_of(i) + 0x38, us::no_record);
    }
    put_u32(ram::current_task.addr, root_task);
    const uint32_t parent_task = run(fn::create_sprite_task, program);
    const uint32_t parent = task(parent_task).object();

    // Both lists are indexed by the child's number, so entry 0 stays unused. A first frame of -1
    // means the child hasn't been seen running yet.
    std::vector<uint32_t> child(children + 1, 0);
    std::vector<int> first_frame(children + 1, -1);
    for (int frame = 0; frame < 120; frame++) {
        // The root is made the current task again before each frame, as it was before the parent
        // was created.
        put_u32(ram::current_task.addr, root_task);
        run(fn::run_fe_tasks);
        EXPECT_EQ(sprite(parent).x().get(), 160);
        EXPECT_EQ(sprite(parent).layer().get(), parent_layer);
        for (uint32_t t : run_list()) {
            const uint32_t o = task(t).object();
            if (t != root_task && t != parent_task && task(t).parent().get() == parent_task) {
                // Children are told apart by their parameter, not by their place in the run list,
                // so the test doesn't depend on the order in which tasks are linked. The range
                // check comes before the number is used as an index.
                const uint32_t i = motion(o).parameter();
                ASSERT_TRUE(i >= 1 && i <= children);
                child[i] = o;
            }
        }
        for (uint32_t i = 1; i <= children; i++) {
            // A child has started once its first update has set alpha 64.
            if (first_frame[i] < 0) {
                if (child[i] == 0 || sprite(child[i]).alpha().get() != 64) {
                    continue;
                }
                first_frame[i] = frame;
            }
            // Update k of the child: its program and first update ran in its first frame.
            const int k = frame - first_frame[i];
            const int w = int(i);
            const us::sprite_record c = sprite(child[i]);
            // The first update has already moved the sprite, hence k + 1. The halves add up and
            // the position drops the fraction: child 3 starts at 30 and stands at 31 for k = 0, at
            // 33 for k = 1 and at 34 for k = 2.
            EXPECT_EQ(c.x().get(), int(10 * i) + (k + 1) * int(i) / 2) << i << " frame " << frame;
            // Odd children climb one pixel per update and go past the top of the screen into
            // negative values: child 1 starts at 20 and is at -1 when k is 20.
            EXPECT_EQ(c.y().get(), int(20 * i) - (i % 2 == 1 ? k + 1 : 0)) << i << " frame " << frame;
            // A wait of i set in update k goes on in update k + i + 1. For child 3 that gives
            // alpha 64 for k = 0 to 3, 128 for 4 to 7 and 255 from 8 on.
            EXPECT_EQ(c.alpha().get(), k <= w ? 64 : k <= 2 * w + 1 ? 128 : 255) << i << " frame " << frame;
            const int raised = parent_layer + d_of(i);
            const int layer = k <= w || raised >= 11 ? int(i) : raised;
            EXPECT_EQ(c.layer().get(), layer) << i << " frame " << frame;
        }
    }
    for (uint32_t i = 1; i <= children; i++) {
        // All children are spawned by one run of the parent's program, so they're expected to
        // start in the same frame.
        EXPECT_EQ(first_frame[i], first_frame[1]) << i;
    }
    // Without this the test could pass with no child ever started: all first frames would be equal
    // at -1, and the loop above would have skipped the position and alpha checks.
    EXPECT_GE(first_frame[1], 0);
    EXPECT_LE(first_frame[1], 1);
}

} // namespace
