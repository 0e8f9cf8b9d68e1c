// Sprite script control commands: flow (jumps, calls, loops), starting and ending scripts,
// waiting on the front end, the register and variables, signals and flag words, and the
// commands that end tasks, switch steps and create child sprites and clones.
#include "us_frontend/routines.hpp"

#include "script_operands.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/game_state.hpp"

namespace us::frontend {
namespace {

using namespace script;

fe_task own(const command& c) { return own_task(c.r, c.m); }
// Each script slot has its own local for the return address, so a call in one slot leaves another
// slot's address alone. There is one address per slot: a second cmd_call before cmd_return
// replaces the first.
mem_ref<uint32_t> call_return(const command& c) { return own(c).local(call_return_local + c.in.slot()); }

// Mode 0 sets, 1 ORs, 2 ANDs, 3 XORs; other modes leave the value.
template <typename T>
T apply_mode(uint8_t mode, T old, T value) {
    // With old 1100 and value 1010 in binary, modes 0 to 3 give 1010, 1110, 1000 and 0110.
    switch (mode) {
    case 0: return value;
    // A narrow T is promoted to int by the operator, so the result is cast back to T.
    case 1: return static_cast<T>(old | value);
    case 2: return static_cast<T>(old & value);
    case 3: return static_cast<T>(old ^ value);
    default: return old;
    }
}

// call_script_routine reads the operands itself, 3 pad bytes and the routine's address, through
// the running slot's pointer. On return the pointer stands 8 bytes past the start of the command.
// Only the low byte of the result counts: 0x100 is taken as 0.
uint32_t routine_result(const command& c) {
    return static_cast<uint32_t>(c.r.call(fn::call_script_routine, c.s.addr(), c.m.addr())) & 0xFF;
}

// Flow.

SCRIPT_COMMAND(cmd_nop) {
    // run_command has already consumed the opcode, so 3 more bytes complete a 4-byte command. A
    // result of 0 lets run_slot fetch the next command; a nonzero low byte ends the slot's run.
    c.in.pad(3);
    return 0;
}
SCRIPT_COMMAND(cmd_nop_4) {
    c.in.byte();
    c.in.half();
    return 0;
}
// Ends this run with the pointer already past the command, so the next run continues with the one
// after it.
SCRIPT_COMMAND(cmd_yield) {
    c.in.pad(3);
    return 1;
}
SCRIPT_COMMAND(cmd_jump) {
    c.in.pad(3);
    c.in.jump(c.in.word());
    return 0;
}
// The return address is the pointer once the target word has been read. For a call at 0x100 the
// target is at 0x104 and 0x108 is saved. Saving has to come before the jump, which overwrites the
// pointer.
SCRIPT_COMMAND(cmd_call) {
    c.in.pad(3);
    const uint32_t target = c.in.word();
    call_return(c) = c.in.pointer().get();
    c.in.jump(target);
    return 0;
}
// A nonzero operand byte keeps the slot running after the return; with 0 the result of not_skipped
// decides whether the slot yields.
SCRIPT_COMMAND(cmd_return) {
    const uint8_t go_on = c.in.byte();
    c.in.pad(2);
    c.in.jump(call_return(c));
    return go_on != 0 ? 0 : not_skipped(c.r, c.m);
}
// The routine's result becomes the command's result, so a nonzero low byte yields.
SCRIPT_COMMAND(cmd_call_routine) { return routine_result(c); }
// The jump target follows the routine's address. When the jump is not taken its 4 bytes still have
// to be skipped, or the target would be run as opcodes.
SCRIPT_COMMAND(cmd_jump_unless_routine) {
    if (routine_result(c) == 0) {
        c.in.jump(c.in.word());
    } else {
        c.in.pad(4);
    }
    return 0;
}
SCRIPT_COMMAND(cmd_wait_routine) {
    if (routine_result(c) != 0) {
        // 8 bytes are the whole command: opcode, 3 pad bytes and the address word. The next run
        // therefore calls the routine again, until it gives 0.
        c.in.move_back(8);
        return 1;
    }
    return 0;
}
SCRIPT_COMMAND(cmd_jump_if_register) {
    c.in.pad(1);
    const uint16_t value = c.in.half();
    // The register is signed and the operand unsigned, and both are widened before the comparison.
    // A register of -1 does not match an operand of 0xFFFF, which is 65535 here.
    if (int32_t{ram::script_register(c.r.rdram())} == int32_t{value}) {
        c.in.jump(c.in.word());
    } else {
        c.in.pad(4);
    }
    return 0;
}
// Both words are read before the test, so the pointer is past the command when the jump is not
// taken.
SCRIPT_COMMAND(cmd_jump_if_flag_a) {
    c.in.pad(3);
    const uint32_t mask = c.in.word();
    const uint32_t target = c.in.word();
    if (c.r.call(fn::test_fe_flag_a, mask) != 0) {
        c.in.jump(target);
    }
    return 0;
}
// lookup_script_word takes its operands from this command (a pad byte, the variable's halfword and
// the table address) and returns the chosen entry, which is the address to jump to.
SCRIPT_COMMAND(cmd_jump_table) {
    c.in.jump(c.r.call(fn::lookup_script_word, c.s.addr(), c.m.addr()));
    return 0;
}
SCRIPT_COMMAND(cmd_jump_by_mode_byte) {
    c.in.pad(3);
    const uint32_t table = c.in.word();
    // The byte is taken as signed, so the index can be negative: 2 reads the word at table + 8 and
    // -1 the word just before the table.
    const int8_t mode = static_cast<int8_t>(ram::menu_level_1(c.r.rdram()).get());
    c.in.jump(c.r.span<uint32_t>(table + static_cast<uint32_t>(4 * int32_t{mode}), 1)[0]);
    return 0;
}
// The motion parameter is the loop counter, starting at the operand. The loop addresses are locals
// of the task and, unlike the return addresses, not kept per slot, so another loop started on the
// same task overwrites them.
SCRIPT_COMMAND(cmd_loop_start) {
    c.in.pad(1);
    c.m.parameter() = c.in.half();
    // Until cmd_loop_next has run, the exit lies 4 bytes past this command. With cmd_loop_test
    // placed directly after it, that is the first command of the body, so the body runs once even
    // if the first test already meets the limit.
    own(c).local(loop_exit_local) = c.in.pointer() + 4;
    return 0;
}
SCRIPT_COMMAND(cmd_loop_test) {
    // Taken before the operands are read; cmd_loop_next jumps back to this address to repeat the
    // test.
    own(c).local(loop_test_local) = c.in.here();
    c.in.pad(1);
    const uint16_t limit = c.in.half();
    // The comparison is unsigned. Start 0, limit 3 and step 1 run the body with 0, 1 and 2, and
    // the test at 3 leaves the loop.
    if (c.m.parameter() >= limit) {
        c.in.jump(own(c).local(loop_exit_local));
    }
    return 0;
}
// Adds the step with 16-bit wraparound and returns to the test, which alone decides whether the
// loop ends.
SCRIPT_COMMAND(cmd_loop_next) {
    c.in.pad(1);
    c.m.parameter() = static_cast<uint16_t>(c.m.parameter() + c.in.half());
    // With the step read, the pointer stands behind the loop, and that becomes the exit. It must
    // be stored before the jump moves the pointer.
    own(c).local(loop_exit_local) = c.in.pointer().get();
    c.in.jump(own(c).local(loop_test_local));
    return 0;
}

// Script control.

void start_command(const command& c, uint32_t script_address) {
    // Only sets up the command slot. If that slot is the one running, its next fetch already comes
    // from the new script, so callers that take an address operand read it first.
    c.r.call<void>(fn::start_sprite_script_delayed, c.s.addr(), script_address, 0);
}
// Unlike start_command this also runs the new motion script at once, up to its first yield or
// wait, before the calling command returns.
void begin_motion(const command& c, uint32_t script_address) {
    c.r.call<void>(fn::begin_sprite_motion_script, c.s.addr(), script_address, 0);
}
uint32_t word_after_pad(const command& c) {
    c.in.pad(3);
    return c.in.word();
}

SCRIPT_COMMAND(cmd_start_command_script) {
    start_command(c, word_after_pad(c));
    return 0;
}
// Runs the new script within this command instead of leaving it for the sprite's next command slot
// run.
SCRIPT_COMMAND(cmd_run_command_script_now) {
    start_command(c, word_after_pad(c));
    // run_command_script leaves command_slot as the running slot. Without the restore, a program
    // or motion script that issued this command would go on fetching from the command slot's
    // pointer.
    const uint32_t slot = ram::script_slot(c.r.rdram());
    c.r.call<void>(fn::run_command_script, c.s.addr(), c.m.addr());
    ram::script_slot(c.r.rdram()) = slot;
    return yield_in_slot(c.r, c.m, command_slot);
}
// Returns to the address set by the last script start or by cmd_show_and_mark. It does not yield,
// so the repeated stretch needs a command that yields or waits, or run_slot reports a runaway
// script.
SCRIPT_COMMAND(cmd_restart_command_script) {
    c.m.command_script() = c.m.command_restart();
    c.m.command_wait() = 0;
    return 0;
}
// Parks the script on itself: it runs again every 255 frames and parks again.
SCRIPT_COMMAND(cmd_end_command_script) {
    c.m.command_wait() = 255;
    // The opcode is one byte and already consumed, so stepping back 1 lands on this command again.
    c.m.command_script() = c.m.command_script() - 1;
    // Stays set while the script is parked; start_sprite_script_delayed clears it.
    c.m.flags() |= motion_flag::command_ended;
    return 1;
}
// The operand is a signed frame count, scaled before it is stored. run_command_script then counts
// it down, one per run.
SCRIPT_COMMAND(cmd_wait) {
    c.in.pad(1);
    const int16_t frames = static_cast<int16_t>(c.in.half());
    c.m.command_wait() = static_cast<uint16_t>(c.r.call(fn::scale_script_duration, int32_t{frames}));
    return yield_in_slot(c.r, c.m, command_slot);
}
SCRIPT_COMMAND(cmd_show_and_mark) {
    const uint32_t pointer = c.m.command_script();
    // Makes this command the restart point. In the command slot the pointer has passed the opcode,
    // hence the -1; from another slot the command pointer has not moved and is taken as it is. It
    // is read before the pad, which could move it.
    c.m.command_restart() = c.in.slot() == command_slot ? pointer - 1 : pointer;
    c.in.pad(3);
    c.m.command_wait() = 0;
    c.s.draw_state() = draw_state_sprite;
    return 0;
}
SCRIPT_COMMAND(cmd_adopt_parent_command) {
    start_command(c, parent_motion(c.r, c.m).command_script());
    c.in.pad(3);
    return 0;
}
// The address is read first because begin_motion replaces the motion pointer, which may be the one
// this command is read through.
SCRIPT_COMMAND(cmd_start_motion_script) {
    begin_motion(c, word_after_pad(c));
    return 0;
}
// As cmd_start_motion_script, but yield_in_slot then decides whether the run that issued the
// command ends, rather than always going on.
SCRIPT_COMMAND(cmd_start_motion_script_yield) {
    begin_motion(c, word_after_pad(c));
    return yield_in_slot(c.r, c.m, motion_slot);
}
// The parent's motion pointer is where it stands now, not where its script began, so this sprite
// joins at that point. The padding is skipped first, while the pointer still belongs to the old
// script.
SCRIPT_COMMAND(cmd_adopt_parent_motion) {
    c.in.pad(3);
    begin_motion(c, parent_motion(c.r, c.m).motion_script());
    return 0;
}
// Parks the motion slot on this one-byte opcode, as cmd_end_command_script does for its slot.
// begin_sprite_motion_script clears the flag.
SCRIPT_COMMAND(cmd_end_motion_script) {
    c.m.motion_wait() = 255;
    c.m.motion_script() = c.m.motion_script() - 1;
    c.m.flags() |= motion_flag::motion_ended;
    return 1;
}
// The script address comes from a table indexed by a script variable; the lookup consumes the
// operands.
SCRIPT_COMMAND(cmd_start_command_script_lookup) {
    start_command(c, c.r.call(fn::lookup_script_word, c.s.addr(), c.m.addr()));
    return 0;
}
SCRIPT_COMMAND(cmd_start_motion_script_lookup) {
    begin_motion(c, c.r.call(fn::lookup_script_word, c.s.addr(), c.m.addr()));
    return 0;
}
// As the plain lookup, but two variables choose the row and the entry within it.
SCRIPT_COMMAND(cmd_start_command_script_2d) {
    start_command(c, c.r.call(fn::lookup_script_word_2d, c.s.addr(), c.m.addr()));
    return 0;
}
// Mode 1 with 4 sets bit 2, and mode 2 with 0xFFFFFFFB clears it. The word is consumed for an
// unknown mode too.
SCRIPT_COMMAND(cmd_motion_flags) {
    const uint8_t mode = c.in.byte();
    c.in.pad(2);
    c.m.flags() = apply_mode(mode, c.m.flags().get(), c.in.word());
    return 0;
}

// Waiting on the front end.

// A wait that keeps the sprite animated: one frame of it, then the running slot is the same.
void animate_keeping_slot(const command& c) {
    const uint32_t slot = ram::script_slot(c.r.rdram());
    c.r.call(fn::update_sprite_frame, c.s.addr());
    ram::script_slot(c.r.rdram()) = slot;
}

// Waits by repetition: while the stage differs, the pointer goes back over the 4-byte command and
// the slot yields, so the next run tests again.
SCRIPT_COMMAND(cmd_wait_stage) {
    c.in.pad(1);
    if (ram::fe_stage(c.r.rdram()) != static_cast<int16_t>(c.in.half())) {
        c.in.move_back(4);
        return 1;
    }
    return 0;
}
// The motion slot's form of cmd_wait_stage: it also calls hold_motion, and the step back is made
// on motion_script itself, whichever slot is running.
SCRIPT_COMMAND(cmd_hold_until_stage) {
    c.in.pad(1);
    if (ram::fe_stage(c.r.rdram()) != static_cast<int16_t>(c.in.half())) {
        c.r.call<void>(fn::hold_motion, c.m.addr(), 0);
        c.m.motion_script() = c.m.motion_script() - 4;
        return 1;
    }
    return 0;
}
// Holds while the routine gives nonzero, like cmd_wait_routine. The 8 bytes are the opcode,
// padding and routine address.
SCRIPT_COMMAND(cmd_hold_until_routine) {
    if (routine_result(c) != 0) {
        c.r.call<void>(fn::hold_motion, c.m.addr(), 0);
        c.m.motion_script() = c.m.motion_script() - 8;
        return 1;
    }
    return 0;
}
// Goes on once the test gives nonzero for the mask. Until then it updates the sprite's frame
// itself, steps back over the 8-byte command and yields.
uint32_t wait_flag(const command& c, fn_addr test) {
    const uint32_t mask = word_after_pad(c);
    if (c.r.call(test, mask) == 0) {
        animate_keeping_slot(c);
        c.in.move_back(8);
        return 1;
    }
    return 0;
}
SCRIPT_COMMAND(cmd_wait_flag_a) { return wait_flag(c, fn::test_fe_flag_a); }
SCRIPT_COMMAND(cmd_wait_flag_b) { return wait_flag(c, fn::test_fe_flag_b); }
// Waits until at least one button of the mask is set in the current side's halfword.
SCRIPT_COMMAND(cmd_wait_button) {
    c.in.pad(1);
    const uint16_t mask = c.in.half();
    const int32_t side = ram::current_side(c.r.rdram());
    // The sides' records are 10 bytes apart: side 0 is read at offset 0x40 and side 1 at 0x4A.
    const uint32_t pressed = game_state_addr + 0x40 + static_cast<uint32_t>(10 * side);
    if ((c.r.span<uint16_t>(pressed, 1)[0] & mask) == 0) {
        animate_keeping_slot(c);
        c.in.move_back(4);
        return 1;
    }
    return 0;
}
// Like cmd_wait_flag_a without the frame update. It steps back command_script itself, so it
// belongs in the command slot.
SCRIPT_COMMAND(cmd_wait_flag_a_quiet) {
    if (c.r.call(fn::test_fe_flag_a, word_after_pad(c)) == 0) {
        c.m.command_script() = c.m.command_script() - 8;
        return 1;
    }
    return 0;
}

// Variables and front-end state.

int16_t half_after_pad(const command& c) {
    // The usual operand of a 4-byte command: one pad byte, then a signed halfword.
    c.in.pad(1);
    return static_cast<int16_t>(c.in.half());
}
mem_ref<int16_t> reg(const command& c) { return ram::script_register(c.r.rdram()); }
// Halfword k of the array at offset 0x24 of a record; k = 3 is at 0x2A.
mem_ref<int16_t> record_half(const routine& r, uint32_t record, uint16_t k) {
    return r.span<int16_t>(record + 0x24 + 2 * uint32_t{k}, 1)[0];
}

SCRIPT_COMMAND(cmd_set_register) {
    reg(c) = half_after_pad(c);
    return 0;
}
// The sum wraps to 16 bits: 32767 + 1 gives -32768.
SCRIPT_COMMAND(cmd_add_register) {
    reg(c) = static_cast<int16_t>(reg(c) + half_after_pad(c));
    return 0;
}
SCRIPT_COMMAND(cmd_register_from_param) {
    c.in.pad(3);
    reg(c) = static_cast<int16_t>(c.m.parameter().get());
    return 0;
}
SCRIPT_COMMAND(cmd_register_from_parent_param) {
    c.in.pad(3);
    reg(c) = static_cast<int16_t>(parent_motion(c.r, c.m).parameter().get());
    return 0;
}
// Reads from the record named by the engine's current_task_word, the same one
// cmd_variable_from_register writes. cmd_register_from_task_local starts from a different word,
// the front end's current_task.
SCRIPT_COMMAND(cmd_register_from_variable) {
    const uint16_t k = static_cast<uint16_t>(half_after_pad(c));
    reg(c) = record_half(c.r, engine::ram::current_task_word(c.r.rdram()), k).get();
    return 0;
}
SCRIPT_COMMAND(cmd_register_from_task_local) {
    const uint16_t k = static_cast<uint16_t>(half_after_pad(c));
    reg(c) = record_half(c.r, ram::current_task(c.r.rdram()), k).get();
    return 0;
}
// A divisor of 0 counts as 1.
int32_t divisor(const command& c) {
    const int16_t d = half_after_pad(c);
    return d == 0 ? 1 : d;
}
// The parameter is divided as an unsigned value, 0 to 65535, by a signed divisor, and the quotient
// is cut to 16 bits. Together with the remainder command it splits an index: parameter 7 with
// divisor 4 gives 1 and 3.
SCRIPT_COMMAND(cmd_register_param_div) {
    const int32_t d = divisor(c);
    reg(c) = static_cast<int16_t>(c.r.div(int32_t{c.m.parameter()}, d));
    return 0;
}
SCRIPT_COMMAND(cmd_register_param_mod) {
    const int32_t d = divisor(c);
    reg(c) = static_cast<int16_t>(c.r.rem(int32_t{c.m.parameter()}, d));
    return 0;
}
SCRIPT_COMMAND(cmd_set_param) {
    c.m.parameter() = static_cast<uint16_t>(half_after_pad(c));
    return 0;
}
SCRIPT_COMMAND(cmd_param_from_register) {
    c.in.pad(3);
    c.m.parameter() = static_cast<uint16_t>(reg(c).get());
    return 0;
}
SCRIPT_COMMAND(cmd_parent_param_from_register) {
    c.in.pad(3);
    parent_motion(c.r, c.m).parameter() = static_cast<uint16_t>(reg(c).get());
    return 0;
}
// Counterpart of cmd_register_from_variable, with the same record and the same index.
SCRIPT_COMMAND(cmd_variable_from_register) {
    const uint16_t k = static_cast<uint16_t>(half_after_pad(c));
    record_half(c.r, engine::ram::current_task_word(c.r.rdram()), k) = reg(c).get();
    return 0;
}
SCRIPT_COMMAND(cmd_set_stage) {
    c.r.call<void>(fn::set_fe_stage, int32_t{half_after_pad(c)});
    return 0;
}
// The mode byte and the halfword fill the 4-byte command without padding. The mode has to be read
// first, as it comes first in the script.
SCRIPT_COMMAND(cmd_status_bits) {
    const uint8_t mode = c.in.byte();
    const mem_ref<uint16_t> status = ram::fe_status(c.r.rdram());
    status = apply_mode(mode, status.get(), c.in.half());
    return 0;
}

// The three signal bytes; an index past them is bad script data.
mem_ref<uint8_t> signal(const command& c, int32_t index) {
    if (index < 0 || index > 2) {
        c.r.fatal("signal byte %d does not exist (0-2)\n", index);
    }
    return c.r.at(ram::fe_signal_bytes, static_cast<uint32_t>(index));
}
SCRIPT_COMMAND(cmd_set_signal) {
    const uint8_t value = c.in.byte();
    uint8_t side = c.in.byte();
    c.in.pad(1);
    // 255 stands for the current side. Other values from 3 up fall back to signal 1 below, so this
    // command never reaches the fatal check in signal.
    if (side == 255) {
        side = static_cast<uint8_t>(ram::current_side(c.r.rdram()).get());
    }
    signal(c, side >= 3 ? 1 : side) = value;
    return 0;
}
SCRIPT_COMMAND(cmd_set_signal_if_param) {
    const uint8_t value = c.in.byte();
    // The halfword is read as part of the test, so it is consumed whether or not the parameter
    // matches.
    if (c.m.parameter() == c.in.half()) {
        signal(c, ram::current_side(c.r.rdram())) = value;
    }
    return 0;
}
// Sets signals 0 and 1 and leaves signal 2 alone.
SCRIPT_COMMAND(cmd_set_signals) {
    const uint8_t value = c.in.byte();
    c.in.pad(2);
    signal(c, 0) = value;
    signal(c, 1) = value;
    return 0;
}
SCRIPT_COMMAND(cmd_set_signal_by_register) {
    const uint8_t value = c.in.byte();
    c.in.pad(2);
    // The register is used as it stands, without the fallback of cmd_set_signal: a value outside
    // 0-2 is fatal.
    signal(c, reg(c)) = value;
    return 0;
}
SCRIPT_COMMAND(cmd_set_flag_a) {
    c.r.call<void>(fn::set_fe_flag_a, word_after_pad(c));
    return 0;
}
SCRIPT_COMMAND(cmd_set_flag_b) {
    c.r.call<void>(fn::set_fe_flag_b, word_after_pad(c));
    return 0;
}
SCRIPT_COMMAND(cmd_mask_flag_b) {
    c.r.call<void>(fn::mask_fe_flag_b, word_after_pad(c));
    return 0;
}

// Tasks and sprites.

SCRIPT_COMMAND(cmd_kill_task) {
    // The sprite's own task is killed here, so the command yields to stop run_slot from fetching
    // more for it.
    c.in.pad(3);
    c.r.call<void>(fn::kill_task, own(c).addr());
    return 1;
}
// Kills only the children; the own task remains and its script goes on in the same run.
SCRIPT_COMMAND(cmd_kill_children) {
    c.in.pad(3);
    c.r.call<void>(fn::kill_task_children, own(c).addr());
    return 0;
}
SCRIPT_COMMAND(cmd_kill_task_tree) {
    c.in.pad(3);
    c.r.call<void>(fn::kill_task_tree, own(c).addr());
    return 1;
}
// The parameter is stored in the task's handed_parameter before the step changes, so the new step
// finds it there.
SCRIPT_COMMAND(cmd_goto_task_step) {
    const uint32_t step = word_after_pad(c);
    const fe_task t = own(c);
    handed_parameter(c.r, t) = c.m.parameter();
    c.r.call<void>(fn::goto_task_step_now, t.addr(), step);
    return 1;
}
// Starts a wait on the task, not on a script slot's counter, and yields. The count is signed.
uint32_t task_wait(const command& c, fn_addr start) {
    const uint8_t kind = c.in.byte();
    const int16_t count = static_cast<int16_t>(c.in.half());
    c.r.call<void>(start, own(c).addr(), int32_t{count}, uint32_t{kind});
    return 1;
}
SCRIPT_COMMAND(cmd_task_wait) { return task_wait(c, fn::start_sprite_task_wait); }
SCRIPT_COMMAND(cmd_task_wait_scaled) { return task_wait(c, fn::start_sprite_task_wait_scaled); }
SCRIPT_COMMAND(cmd_task_wait_lookup) {
    const uint8_t kind = c.in.byte();
    // lookup_script_half begins by skipping a pad byte, and here that byte holds the kind.
    // Stepping back 1 lets the lookup skip it again and find the variable and the table at their
    // places.
    c.in.move_back(1);
    const int16_t count = static_cast<int16_t>(c.r.call(fn::lookup_script_half, c.s.addr(), c.m.addr()));
    c.r.call<void>(fn::start_sprite_task_wait, own(c).addr(), int32_t{count}, uint32_t{kind});
    return 1;
}
SCRIPT_COMMAND(cmd_switch_update_step) {
    const uint8_t mode = c.in.byte();
    // Mode 0 chooses the full update step, 1 the step that runs scripts, and other values the idle
    // step.
    const fn_addr step = mode == 0 ? fn::step_update_forever : mode == 1 ? fn::step_run_scripts_forever : fn::step_idle;
    c.r.call<void>(fn::goto_task_step_now, own(c).addr(), step);
    // The opcode and the mode byte have been read, so -2 puts the program pointer back on this
    // command. A later run of the program slot repeats it instead of moving on.
    c.m.program_script() = c.m.program_script() - 2;
    return 1;
}
SCRIPT_COMMAND(cmd_set_task_counter) {
    c.in.pad(3);
    own(c).wait() = 1;
    return 0;
}

// As a parameter operand this means "use the source's parameter", so a script cannot hand over 255
// itself as a literal.
constexpr uint16_t keep_parameter = 255;
// The one draw option bit that a spawned child does not take over from its creator.
constexpr uint16_t draw_flag_15 = 0x8000;

// The child's parameter is settled before the child is created. When creation gives 0 the operands
// have been consumed and the script simply goes on without a child.
SCRIPT_COMMAND(cmd_spawn_child) {
    c.in.pad(1);
    const uint16_t param = c.in.half();
    const uint32_t program = c.in.word();
    const uint16_t p = param == keep_parameter ? c.m.parameter().get() : param;
    const uint32_t n = c.r.call(fn::create_child_sprite, c.m.addr(), program);
    if (n != 0) {
        const sprite_record child = c.r.view<sprite_record>(n);
        child.draw_options() = static_cast<uint16_t>(c.s.draw_options() & ~draw_flag_15);
        const sprite_motion nm = motion_of(c.r, child);
        nm.parameter() = p;
        // With no wait pending, the child's command script can start on its first run.
        nm.command_wait() = 0;
    }
    return 0;
}
// The program word follows the parameter and is read by clone_sprite itself. clone_sprite also
// copies the source's parameter, so keep_parameter needs no write here.
SCRIPT_COMMAND(cmd_clone) {
    c.in.pad(1);
    const uint16_t param = c.in.half();
    const uint32_t n = c.r.call(fn::clone_sprite, c.s.addr());
    if (n != 0 && param != keep_parameter) {
        motion_of(c.r, c.r.view<sprite_record>(n)).parameter() = param;
    }
    return 0;
}

// The clone-at forms differ by the operands after the program: a script to start, a parameter,
// and a command wait. With no clone made the operands are still read and nothing is written.
struct clone_form {
    bool script;
    bool param;
    // Stored as a raw count, without the scaling cmd_wait applies.
    bool wait;
};
uint32_t clone_at(const command& c, clone_form form) {
    // The clone comes first because its operands do: the call reads the offset and the program
    // word and leaves the pointer at the optional operands.
    const uint32_t n = c.r.call(fn::clone_sprite_at_offset, c.s.addr());
    const uint32_t script_address = form.script ? c.in.word() : 0;
    const uint16_t param = form.param ? c.in.half() : keep_parameter;
    const uint16_t wait = form.wait ? c.in.half() : 0;
    // No form uses both a parameter and a wait, so one halfword plus 2 pad bytes fills a word and
    // the next opcode is found in its place.
    if (form.param || form.wait) {
        c.in.pad(2);
    }
    if (n == 0) {
        return 0;
    }
    if (form.script) {
        c.r.call<void>(fn::start_sprite_script_delayed, n, script_address, 0);
    }
    const sprite_motion nm = motion_of(c.r, c.r.view<sprite_record>(n));
    if (param != keep_parameter) {
        nm.parameter() = param;
    }
    // Written after the script start, which sets command_wait itself and would overwrite an
    // earlier value.
    if (form.wait) {
        nm.command_wait() = wait;
    }
    return 0;
}
SCRIPT_COMMAND(cmd_clone_at) { return clone_at(c, {false, false, false}); }
SCRIPT_COMMAND(cmd_clone_at_with_script) { return clone_at(c, {true, false, false}); }
SCRIPT_COMMAND(cmd_clone_at_with_param) { return clone_at(c, {false, true, false}); }
SCRIPT_COMMAND(cmd_clone_at_with_script_wait) { return clone_at(c, {true, false, true}); }

SCRIPT_COMMAND(cmd_start_trail) {
    const int16_t step = half_after_pad(c);
    c.r.call<void>(fn::start_sprite_trail, c.s.addr(), c.m.addr(), int32_t{step});
    return 0;
}

} // namespace

// The handlers are in an unnamed namespace and leave the file through this table, so a new
// SCRIPT_COMMAND needs a line here too.
routine_table script_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(cmd_nop),
        US_ROUTINE(cmd_nop_4),
        US_ROUTINE(cmd_yield),
        US_ROUTINE(cmd_jump),
        US_ROUTINE(cmd_call),
        US_ROUTINE(cmd_return),
        US_ROUTINE(cmd_call_routine),
        US_ROUTINE(cmd_jump_unless_routine),
        US_ROUTINE(cmd_wait_routine),
        US_ROUTINE(cmd_jump_if_register),
        US_ROUTINE(cmd_jump_if_flag_a),
        US_ROUTINE(cmd_jump_table),
        US_ROUTINE(cmd_jump_by_mode_byte),
        US_ROUTINE(cmd_loop_start),
        US_ROUTINE(cmd_loop_test),
        US_ROUTINE(cmd_loop_next),
        US_ROUTINE(cmd_start_command_script),
        US_ROUTINE(cmd_run_command_script_now),
        US_ROUTINE(cmd_restart_command_script),
        US_ROUTINE(cmd_end_command_script),
        US_ROUTINE(cmd_wait),
        US_ROUTINE(cmd_show_and_mark),
        US_ROUTINE(cmd_adopt_parent_command),
        US_ROUTINE(cmd_start_motion_script),
        US_ROUTINE(cmd_start_motion_script_yield),
        US_ROUTINE(cmd_adopt_parent_motion),
        US_ROUTINE(cmd_end_motion_script),
        US_ROUTINE(cmd_start_command_script_lookup),
        US_ROUTINE(cmd_start_motion_script_lookup),
        US_ROUTINE(cmd_start_command_script_2d),
        US_ROUTINE(cmd_motion_flags),
        US_ROUTINE(cmd_wait_stage),
        US_ROUTINE(cmd_hold_until_stage),
        US_ROUTINE(cmd_hold_until_routine),
        US_ROUTINE(cmd_wait_flag_a),
        US_ROUTINE(cmd_wait_flag_b),
        US_ROUTINE(cmd_wait_button),
        US_ROUTINE(cmd_wait_flag_a_quiet),
        US_ROUTINE(cmd_set_register),
        US_ROUTINE(cmd_add_register),
        US_ROUTINE(cmd_register_from_param),
        US_ROUTINE(cmd_register_from_parent_param),
        US_ROUTINE(cmd_register_from_variable),
        US_ROUTINE(cmd_register_from_task_local),
        US_ROUTINE(cmd_register_param_div),
        US_ROUTINE(cmd_register_param_mod),
        US_ROUTINE(cmd_set_param),
        US_ROUTINE(cmd_param_from_register),
        US_ROUTINE(cmd_parent_param_from_register),
        US_ROUTINE(cmd_variable_from_register),
        US_ROUTINE(cmd_set_stage),
        US_ROUTINE(cmd_status_bits),
        US_ROUTINE(cmd_set_signal),
        US_ROUTINE(cmd_set_signal_if_param),
        US_ROUTINE(cmd_set_signals),
        US_ROUTINE(cmd_set_signal_by_register),
        US_ROUTINE(cmd_set_flag_a),
        US_ROUTINE(cmd_set_flag_b),
        US_ROUTINE(cmd_mask_flag_b),
        US_ROUTINE(cmd_kill_task),
        US_ROUTINE(cmd_kill_children),
        US_ROUTINE(cmd_kill_task_tree),
        US_ROUTINE(cmd_goto_task_step),
        US_ROUTINE(cmd_task_wait),
        US_ROUTINE(cmd_task_wait_scaled),
        US_ROUTINE(cmd_task_wait_lookup),
        US_ROUTINE(cmd_switch_update_step),
        US_ROUTINE(cmd_set_task_counter),
        US_ROUTINE(cmd_spawn_child),
        US_ROUTINE(cmd_clone),
        US_ROUTINE(cmd_clone_at),
        US_ROUTINE(cmd_clone_at_with_script),
        US_ROUTINE(cmd_clone_at_with_param),
        US_ROUTINE(cmd_clone_at_with_script_wait),
        US_ROUTINE(cmd_start_trail),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
