// Script flow: two counted loops that can change volume and pitch on each pass, a mark to jump
// back to, a repeat with a return point, rests and holds, and the end of a script. A saved
// position is the address of the byte after the command.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

using driver::current_index;
using driver::next_byte;
using driver::s8;
using driver::voiced_channels;
constexpr auto current = driver::current_channel;

constexpr uint8_t dirty_volume = 1;

uint32_t read_position(uint8_t* rdram) { return ram::seq_read_ptr(rdram); }

// The loop fields of loop A or loop B.
struct loop_fields {
    // These refer to the channel's own fields, so the shared loop code writes straight into the
    // channel record.
    mem_ref<uint8_t> count;
    mem_ref<uint32_t> start;
    mem_ref<int16_t> volume;
    mem_ref<int16_t> pitch;
};
loop_fields loop_a(const seq_channel& ch) { return {ch.loop_a_count(), ch.loop_a_start(), ch.loop_a_volume(), ch.loop_a_pitch()}; }
loop_fields loop_b(const seq_channel& ch) { return {ch.loop_b_count(), ch.loop_b_start(), ch.loop_b_volume(), ch.loop_b_pitch()}; }

// Clears the count and both offsets, so a loop that is entered again starts from its first pass.
void start_loop(const routine& r, const loop_fields& loop) {
    loop.count = 0;
    loop.start = read_position(r.rdram());
    loop.volume = 0;
    loop.pitch = 0;
}

// The operands are a pass count, a volume step and a pitch step. With a count of 3, the first two
// arrivals add the steps and jump back, and the third clears the offsets and goes on, so the body
// plays three times. A count of 0 repeats without end.
void end_loop(const routine& r, const loop_fields& loop) {
    const uint8_t n = next_byte(r);
    loop.count += 1;
    if (n != 0 && loop.count == n) {
        loop.volume = 0;
        loop.pitch = 0;
        // Skips the volume and pitch steps, which were not read on this path.
        ram::seq_read_ptr(r.rdram()) += 2;
        return;
    }
    loop.volume += s8(next_byte(r));
    // Has to be read before the pointer goes back to the loop's start. A step of 32 becomes 256,
    // one whole note step.
    const int32_t d = s8(next_byte(r));
    ram::seq_read_ptr(r.rdram()) = loop.start.get();
    loop.pitch += static_cast<int16_t>(d * 8);
}

void seq_cmd_loop_a_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_loop_a_start);
    start_loop(r, loop_a(current(r)));
}
void seq_cmd_loop_a_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_loop_a_end);
    end_loop(r, loop_a(current(r)));
}
void seq_cmd_loop_b_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_loop_b_start);
    start_loop(r, loop_b(current(r)));
}
void seq_cmd_loop_b_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_loop_b_end);
    end_loop(r, loop_b(current(r)));
}

// A channel has one mark, so setting it again replaces the earlier position.
void seq_cmd_set_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_mark);
    current(r).mark() = read_position(rdram);
}

// Nothing is counted here, so the script repeats from the mark each time it arrives. The stretch
// between needs a note or another command that ends the read, or read_seq_event stops at its
// command limit.
void seq_cmd_jump_to_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_jump_to_mark);
    ram::seq_read_ptr(rdram) = current(r).mark().get();
}

void seq_cmd_repeat_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_repeat_start);
    const seq_channel ch = current(r);
    ch.repeat_state() = 0;
    ch.repeat_start() = read_position(rdram);
}

// One command serves every turn of the repeat, and the state tells which turn it is. For start, A,
// switch, B, switch, C, the first switch passes on, and the second saves its position and goes
// back to A. The first then jumps past the second, so A B A C is played.
void seq_cmd_repeat_switch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_repeat_switch);
    const seq_channel ch = current(r);
    switch (ch.repeat_state()) {
    case 0:
        ch.repeat_state() = 1;
        break;
    case 1:
        ch.repeat_state() = 2;
        ch.repeat_return() = read_position(rdram);
        ram::seq_read_ptr(rdram) = ch.repeat_start().get();
        break;
    case 2:
        // Back to state 1, so a further switch after C returns to A in the same way, with its own
        // return point.
        ch.repeat_state() = 1;
        ram::seq_read_ptr(rdram) = ch.repeat_return().get();
        break;
    default:
        break;
    }
}

// Takes one operand, the length in ticks, and fades the voice out for that time.
void seq_cmd_rest(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_rest);
    const seq_channel ch = current(r);
    const uint8_t ticks = next_byte(r);
    driver::fade_out_voice(r, ch, current_index(r));
    ch.delay() = ticks;
    // The next note attacks.
    ch.gate() = 1;
}

// Takes a length and a gate. The gate also decides how the next note starts: 0 ties it to the
// sounding voice, anything else makes it attack.
void seq_cmd_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_hold);
    const seq_channel ch = current(r);
    const uint8_t n = next_byte(r), g = next_byte(r);
    ch.delay() = n;
    ch.gate() = g;
    // Length and gate are stored first because channels without a voice need them too.
    if (current_index(r) >= voiced_channels) {
        return;
    }
    // The note sounds on without a new attack.
    if (g == 0) {
        ch.gate_ticks() = 0;
    } else {
        // The same 128ths rule as for notes: length 24 with gate 64 gives 12 ticks, and gate 1 is
        // raised from 0 to 1.
        const uint32_t ticks = (uint32_t{g} * n) >> 7;
        ch.gate_ticks() = static_cast<uint8_t>(ticks == 0 ? 1 : ticks);
    }
    // Follows the same steps as a tied note in read_seq_event: the volume is applied here only if
    // the envelope step leaves the bit set.
    ch.dirty() |= dirty_volume;
    if (ch.env_steps() != 0) {
        r.call(fn::step_channel_envelope);
    }
    if ((ch.dirty() & dirty_volume) != 0) {
        r.call(fn::apply_channel_volume);
    }
}

// A zero word has id 0, which is not a music id, so saving and stopping music pass this channel by
// from here on.
void end_seq_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_seq_channel);
    const seq_channel ch = current(r);
    driver::fade_out_voice(r, ch, current_index(r));
    ch.word() = 0;
    ch.priority() = 0;
}

} // namespace

routine_table flow_command_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seq_cmd_loop_a_start),
        US_ROUTINE(seq_cmd_loop_a_end),
        US_ROUTINE(seq_cmd_loop_b_start),
        US_ROUTINE(seq_cmd_loop_b_end),
        US_ROUTINE(seq_cmd_set_mark),
        US_ROUTINE(seq_cmd_jump_to_mark),
        US_ROUTINE(seq_cmd_repeat_start),
        US_ROUTINE(seq_cmd_repeat_switch),
        US_ROUTINE(seq_cmd_rest),
        US_ROUTINE(seq_cmd_hold),
        US_ROUTINE(end_seq_channel),
    };
    return {main_segment, table};
}

} // namespace us::sound
