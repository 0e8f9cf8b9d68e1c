// The sprite script interpreter: the three slot runners, the operand fetchers, the routines that
// start scripts, the slot yield rules, the register, the table lookups and the clones that the
// commands build on.
#include "us_frontend/routines.hpp"

#include "script_operands.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::frontend {
namespace {

using namespace script;

// A slot run that goes on this long has a loop without a yielding command: bad script data.
constexpr uint32_t runaway_commands = 1'000'000;

// Fetches the opcode at the running pointer and calls its handler; true when it yields.
bool run_command(const routine& r, const sprite_record& s, const sprite_motion& m) {
    // Reading the opcode moves the slot's pointer, so a handler starts at its operands, and one
    // that repeats itself must step back over the opcode too. The cursor is made anew for each
    // command because handlers can change the pointer.
    const uint8_t op = cursor(r, m).byte();
    // The table holds 4-byte handler addresses indexed by opcode: opcode 5 is found at offset 20.
    const fn_addr handler = r.span<fn_addr>(ram::sprite_command_table + 4 * uint32_t{op}, 1)[0];
    // Only the low byte of the handler's result counts.
    return (r.call(handler, s.addr(), m.addr()) & 0xFF) != 0;
}

void runaway(const routine& r, uint32_t slot, uint32_t pointer) {
    r.fatal("slot %u ran %u commands without yielding (script pointer 0x%08X)\n", slot, runaway_commands, pointer);
}

// Runs a slot's commands until one yields; `waits` is asked before each command whether the
// slot's wait counter ends its run for this frame.
template <typename Waits>
void run_slot(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t slot, Waits waits) {
    const routine r(rdram, ctx, id);
    const auto args = r.args<sprite_record, sprite_motion>();
    const sprite_record s = std::get<0>(args);
    const sprite_motion m = std::get<1>(args);
    // Cursors read at the running slot's pointer, so this must be set before the first command. It
    // is not put back afterwards: code that runs a slot from inside another saves and restores it.
    ram::script_slot(rdram) = slot;
    // Since waits is asked again after each command, a handler that sets this slot's counter ends
    // the run even if it returned 0.
    for (uint32_t n = 0; !waits(r, m) && !run_command(r, s, m); n++) {
        if (n == runaway_commands) {
            runaway(r, slot, m.script(slot));
        }
    }
}

void run_sprite_program(uint8_t* rdram, recomp_context* ctx) {
    // The program slot has no wait counter, so only a yielding command ends its run.
    run_slot(rdram, ctx, fn::run_sprite_program, program_slot, [](const routine&, const sprite_motion&) { return false; });
}

void run_command_script(uint8_t* rdram, recomp_context* ctx) {
    run_slot(rdram, ctx, fn::run_command_script, command_slot, [](const routine& r, const sprite_motion& m) {
        // While a skip is active the pending wait is dropped and the script goes on in this same
        // run.
        if (skip_active(r, m)) {
            m.command_wait() = 0;
        }
        if (m.command_wait() == 0) {
            return false;
        }
        // The run that takes the counter from 1 to 0 still ends here. After a wait of 2, two runs
        // only count and the third fetches a command.
        m.command_wait() = static_cast<uint16_t>(m.command_wait() - 1);
        return true;
    });
    // run_slot sets no result, so it is set here: 1, however the run ended.
    routine(rdram, ctx, fn::run_command_script).ret(1);
}

// A skipped sprite's motion wait ends at once and its script goes on.
void run_motion_script(uint8_t* rdram, recomp_context* ctx) {
    run_slot(rdram, ctx, fn::run_motion_script, motion_slot, [](const routine& r, const sprite_motion& m) {
        // With no wait pending the skip state is not asked for.
        if (m.motion_wait() == 0) {
            return false;
        }
        m.motion_wait() = static_cast<uint16_t>(m.motion_wait() - 1);
        if (!skip_active(r, m)) {
            return true;
        }
        m.motion_wait() = 0;
        return false;
    });
    routine(rdram, ctx, fn::run_motion_script).ret(1);
}

// The fetch routines take the motion record and read at the running slot's pointer.
void fetch_script_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_byte);
    r.ret(uint32_t{cursor(r, r.arg<sprite_motion>()).byte()});
}
void fetch_script_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_half);
    r.ret(uint32_t{cursor(r, r.arg<sprite_motion>()).half()});
}
void fetch_script_triple(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_triple);
    r.ret(cursor(r, r.arg<sprite_motion>()).triple());
}
void fetch_script_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fetch_script_word);
    r.ret(cursor(r, r.arg<sprite_motion>()).word());
}
// Shared body of the four skip routines; id tells which of them is running and n is the number of
// bytes.
void skip(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t n) {
    const routine r(rdram, ctx, id);
    cursor(r, r.arg<sprite_motion>()).pad(n);
}
void skip_script_1(uint8_t* rdram, recomp_context* ctx) { skip(rdram, ctx, fn::skip_script_1, 1); }
void skip_script_2(uint8_t* rdram, recomp_context* ctx) { skip(rdram, ctx, fn::skip_script_2, 2); }
void skip_script_3(uint8_t* rdram, recomp_context* ctx) { skip(rdram, ctx, fn::skip_script_3, 3); }
void skip_script_4(uint8_t* rdram, recomp_context* ctx) { skip(rdram, ctx, fn::skip_script_4, 4); }

// Prepares the command slot without running it: the pointer and the restart point both go to the
// script's start. The delay is scaled like a cmd_wait operand and counted down by
// run_command_script.
void start_sprite_script_delayed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_script_delayed);
    const auto args = r.args<sprite_record, uint32_t, int32_t>();
    const sprite_motion m = motion_of(r, std::get<0>(args));
    m.command_script() = std::get<1>(args);
    m.command_restart() = std::get<1>(args);
    m.command_wait() = static_cast<uint16_t>(r.call(fn::scale_script_duration, std::get<2>(args)));
    m.flags() &= ~motion_flag::command_ended;
}

void start_sprite_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_script);
    const auto [s, script_address] = r.args<uint32_t, uint32_t>();
    r.call<void>(fn::start_sprite_script_delayed, s, script_address, 0);
}

// Starts a motion script from rest and runs it at once. Given a nonzero wait, that first run
// counts it down instead of fetching a command, unless a skip is active.
void begin_sprite_motion_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_sprite_motion_script);
    const auto args = r.args<sprite_record, uint32_t, uint16_t>();
    const sprite_record s = std::get<0>(args);
    const sprite_motion m = motion_of(r, s);
    // This can be called by a command of another slot. The nested run makes motion_slot the
    // running one, so the caller's slot is saved here and restored at the end.
    const uint32_t slot = ram::script_slot(rdram);
    m.motion_script() = std::get<1>(args);
    // Cleared before the run, because the script's first commands may set new values.
    m.acceleration_y() = 0;
    m.acceleration_x() = 0;
    m.velocity_y() = 0;
    m.velocity_x() = 0;
    m.motion_wait() = std::get<2>(args);
    m.flags() &= ~motion_flag::motion_ended;
    r.call<void>(fn::run_motion_script, s.addr(), m.addr());
    ram::script_slot(rdram) = slot;
}

void start_sprite_motion_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sprite_motion_script);
    const auto [s, script_address, wait] = r.args<uint32_t, uint32_t, uint32_t>();
    // The wait is cut to 16 bits: 0x10002 is passed on as 2.
    r.call<void>(fn::begin_sprite_motion_script, s, script_address, wait & 0xFFFF);
}

void get_script_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_script_register);
    r.ret(int32_t{ram::script_register(rdram)});
}
void set_script_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_script_register);
    ram::script_register(rdram) = static_cast<int16_t>(r.arg<uint32_t>());
}
// Keeps the low 16 bits as a signed value, the form cmd_wait_stage compares with.
void set_fe_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_fe_stage);
    ram::fe_stage(rdram) = static_cast<int16_t>(r.arg<uint32_t>());
}

void yield_in_command_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::yield_in_command_slot);
    r.ret(yield_in_slot(r, r.arg<sprite_motion>(), command_slot));
}
void yield_in_motion_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::yield_in_motion_slot);
    r.ret(yield_in_slot(r, r.arg<sprite_motion>(), motion_slot));
}

// Expects the pointer to stand on the target word already; cmd_jump, by contrast, skips 3 pad
// bytes first.
void jump_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::jump_script);
    const cursor in(r, r.arg<sprite_motion>());
    in.jump(in.word());
}

void call_script_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_script_routine);
    const auto [s, m] = r.args<uint32_t, sprite_motion>();
    const cursor in(r, m);
    in.pad(3);
    // The operands are consumed before the call, so the pointer is already past them when the
    // target runs.
    const fn_addr target{in.word()};
    // Returns the low byte sign-extended: 0xFF becomes -1 and 0x100 becomes 0.
    r.ret(int32_t{static_cast<int8_t>(r.call(target, s, m.addr()))});
}

// Pad 1, a halfword whose low byte is the variable, the table; entries of `size` bytes.
uint32_t lookup(const routine& r, const cursor& in, uint32_t size) {
    in.pad(1);
    // The halfword is cut to its low byte: 0x0103 names variable 3.
    const uint8_t k = static_cast<uint8_t>(in.half());
    const uint32_t table = in.word();
    // With 4-byte entries, a variable holding 2 reads at table + 8.
    const uint32_t at = table + static_cast<uint32_t>(size * variable(r, k));
    // Halfword entries come back zero-extended; a caller that needs a sign casts the result, as
    // cmd_task_wait_lookup does.
    return size == 2 ? uint32_t{r.span<uint16_t>(at, 1)[0]} : r.span<uint32_t>(at, 1)[0].get();
}
void lookup_script_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_script_half);
    r.ret(lookup(r, cursor(r, std::get<1>(r.args<uint32_t, sprite_motion>())), 2));
}
void lookup_script_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_script_word);
    r.ret(lookup(r, cursor(r, std::get<1>(r.args<uint32_t, sprite_motion>())), 4));
}
// The table holds row addresses and each row holds words. With the two variables at 2 and 3, the
// row address is read at table + 8 and the result at row + 12.
void lookup_script_word_2d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_script_word_2d);
    const cursor in(r, std::get<1>(r.args<uint32_t, sprite_motion>()));
    const uint8_t k1 = in.byte();
    const uint8_t k2 = in.byte();
    in.pad(1);
    const uint32_t table = in.word();
    const uint32_t row = r.span<uint32_t>(table + static_cast<uint32_t>(4 * variable(r, k1)), 1)[0];
    r.ret(r.span<uint32_t>(row + static_cast<uint32_t>(4 * variable(r, k2)), 1)[0].get());
}

void clone_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clone_sprite);
    const sprite_record s = r.arg<sprite_record>();
    const sprite_motion m = motion_of(r, s);
    // Read from the source's running slot before the clone is attempted, so the script moves past
    // the word even if no clone is made.
    const uint32_t program = cursor(r, m).word();
    const uint32_t n = r.call(fn::create_child_sprite, m.addr(), program);
    if (n == 0) {
        r.ret(0);
        return;
    }
    const sprite_record clone = r.view<sprite_record>(n);
    const sprite_motion nm = motion_of(r, clone);
    // The clone starts on the default scripts, not the source's. Its restart point, wait and
    // parameter are the source's, so a restart takes it to the source's mark.
    nm.command_script() = ram::default_command_script;
    nm.motion_script() = ram::default_motion_script;
    nm.command_wait() = m.command_wait();
    nm.command_restart() = m.command_restart();
    nm.parameter() = m.parameter();
    r.call<void>(fn::copy_sprite_record, s.addr(), n);
    r.call<void>(gfx2d::fn::share_sprite_palette, s.addr(), n);
    r.call<void>(fn::copy_parent_mirror_flags, nm.addr());
    r.call<void>(fn::copy_parent_draw_bits, n);
    // Written last, so the clone ends with the source's draw state whatever the calls above leave
    // there.
    clone.draw_state() = s.draw_state();
    r.ret(n);
}

// With no clone made there is nothing to place: the operands are read all the same.
void clone_sprite_at_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clone_sprite_at_offset);
    const sprite_record s = r.arg<sprite_record>();
    // The offset comes before the program word in the script, and clone_sprite reads that word
    // through the same pointer, so the pair has to be read first.
    const cursor::pair at = cursor(r, motion_of(r, s)).packed_pair();
    const uint32_t n = r.call(fn::clone_sprite, s.addr());
    if (n != 0) {
        r.call<void>(fn::set_motion_offset_from_start, motion_of(r, r.view<sprite_record>(n)).addr(), at.x, at.y);
    }
    // Passes on the new record's address, or 0 for no clone, which clone_at tests.
    r.ret(n);
}

} // namespace

// Lists the routines that are called by their fn id. Helpers such as run_slot, skip and lookup are
// reached by direct calls and have no entry.
routine_table script_interpreter_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_sprite_program),
        US_ROUTINE(run_command_script),
        US_ROUTINE(run_motion_script),
        US_ROUTINE(fetch_script_byte),
        US_ROUTINE(fetch_script_half),
        US_ROUTINE(fetch_script_triple),
        US_ROUTINE(fetch_script_word),
        US_ROUTINE(skip_script_1),
        US_ROUTINE(skip_script_2),
        US_ROUTINE(skip_script_3),
        US_ROUTINE(skip_script_4),
        US_ROUTINE(start_sprite_script_delayed),
        US_ROUTINE(start_sprite_script),
        US_ROUTINE(begin_sprite_motion_script),
        US_ROUTINE(start_sprite_motion_script),
        US_ROUTINE(get_script_register),
        US_ROUTINE(set_script_register),
        US_ROUTINE(set_fe_stage),
        US_ROUTINE(yield_in_command_slot),
        US_ROUTINE(yield_in_motion_slot),
        US_ROUTINE(jump_script),
        US_ROUTINE(call_script_routine),
        US_ROUTINE(lookup_script_half),
        US_ROUTINE(lookup_script_word),
        US_ROUTINE(lookup_script_word_2d),
        US_ROUTINE(clone_sprite),
        US_ROUTINE(clone_sprite_at_offset),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
