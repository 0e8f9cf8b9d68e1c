// Script commands that set a channel's playing parameters: tempo, volume, pan, envelope times,
// effect send and reverb, tuning and modulation scaling, and the per-tick volume and pan slides.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"
#include "librecomp/calling_convention.hpp"

namespace us::sound {
namespace {

using driver::current_index;
using driver::envelope_entry;
using driver::next_byte;
using driver::s8;
using driver::synth;
using driver::voice;
using driver::voiced_channels;
constexpr auto current = driver::current_channel;

// Bits of dirty(): bit 0 marks a changed volume, and bit 2 is the drum mark that seq_cmd_pan_slide
// tests before it works out a step.
constexpr uint8_t dirty_volume = 1, dirty_drum = 4;
// The top bit of pan() is a flag and the 15 bits below it are the position, with the whole part in
// bits 8 to 14 and a fraction in the low byte.
constexpr uint16_t fixed_pan = 0x8000, pan_bits = 0x7FFF;
constexpr uint8_t sustain_phase = 2, release_phase = 3;
constexpr uint32_t reverb_param_a = 3, reverb_param_b = 4;
// Smallest request word whose top byte is not zero, so a word below it carries no volume scale.
constexpr uint32_t scaled_word = 0x01000000;

// (target × 256 − from) / ticks, truncated toward zero as the console divides.
int16_t slide_step(uint8_t target, int32_t from, uint8_t ticks) {
    // Both sides are in 1/256 units. From 8192 to target 100 in 10 ticks gives (25600 - 8192) / 10
    // = 1740. The callers deal with ticks == 0 first, since this divides by it.
    return static_cast<int16_t>((int32_t{target} * 256 - from) / ticks);
}

void seq_cmd_set_tempo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_tempo);
    const seq_channel ch = current(r);
    // Ends a tempo slide still under way, which would otherwise go on changing the value set
    // below.
    ch.tempo_slide_ticks() = 0;
    ch.tempo() = static_cast<uint16_t>(next_byte(r) << 8);
}

void seq_cmd_tempo_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_tempo_slide);
    const seq_channel ch = current(r);
    // The declarators are evaluated left to right, so the script holds the tick count before the
    // target. Splitting or reordering them would swap the two operands.
    const uint8_t ticks = next_byte(r), target = next_byte(r);
    ch.tempo_target() = target;
    if (ticks == 0) {
        // A slide of no ticks would divide by zero: it arrives at once.
        ch.tempo_slide_ticks() = 0;
        ch.tempo() = static_cast<uint16_t>(target << 8);
        return;
    }
    ch.tempo_slide_ticks() = ticks;
    ch.tempo_slide_step() = slide_step(target, ch.tempo(), ticks);
}

// Reads one volume byte and stores it in 1/256 units. With a top byte of 0x80 in the request word,
// a volume of 100 becomes 128 * 100 = 12800, half of the plain 25600. The largest product, 255 *
// 255, still fits 16 bits. Clearing the tick count ends a running slide.
void set_volume(const routine& r, const seq_channel& ch) {
    const uint8_t v = next_byte(r);
    const uint32_t word = ch.word();
    // A request with a scale byte gives the channel's volume its own scale.
    ch.volume() = static_cast<uint16_t>(word < scaled_word ? v << 8 : (word >> 24) * v);
    ch.volume_slide_ticks() = 0;
}

void set_pan(const routine& r, const seq_channel& ch) {
    ch.pan_slide_ticks() = 0;
    // The whole word is replaced, so the fixed-pan flag now follows bit 7 of the operand: 0x40
    // clears it, 0xC0 sets it with position 0x40. The slides below carry the old flag over
    // instead.
    ch.pan() = static_cast<uint16_t>(next_byte(r) << 8);
    r.call(fn::update_channel_pan, current_index(r));
}

void set_instrument(const routine& r) { r.call(fn::seq_cmd_set_instrument); }

void seq_cmd_set_volume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_volume);
    set_volume(r, current(r));
}

void seq_cmd_volume_instrument(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_volume_instrument);
    // set_volume and set_pan each take the next script byte, so the order of the calls in these
    // combined commands must match the order of the operands.
    set_volume(r, current(r));
    set_instrument(r);
}

void seq_cmd_volume_instrument_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_volume_instrument_pan);
    set_volume(r, current(r));
    set_instrument(r);
    set_pan(r, current(r));
}

void seq_cmd_set_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_pan);
    set_pan(r, current(r));
}

void seq_cmd_volume_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_volume_slide);
    const seq_channel ch = current(r);
    const uint8_t ticks = next_byte(r), target = next_byte(r);
    // The target is kept as a plain byte, and the request's scale that set_volume applies plays no
    // part in a slide.
    ch.volume_target() = target;
    if (ticks == 0) {
        ch.volume_slide_ticks() = 0;
        ch.volume() = static_cast<uint16_t>(target << 8);
        return;
    }
    ch.volume_slide_ticks() = ticks;
    ch.volume_slide_step() = slide_step(target, ch.volume(), ticks);
}

// Expects a slide in progress: the count is lowered before it is tested, so a call with the count
// already at zero would not land on the target.
void step_volume_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_volume_slide);
    const seq_channel ch = current(r);
    ch.dirty() |= dirty_volume;
    ch.volume_slide_ticks() -= 1;
    if (ch.volume_slide_ticks() == 0) {
        // The last tick stores the target itself, which makes up for the truncated step. In the
        // slide from 8192 to 25600, nine steps of 1740 reach 23852 and the tenth tick sets 25600.
        ch.volume() = static_cast<uint16_t>(ch.volume_target() << 8);
        return;
    }
    // The sum is taken in 32 bits so that a result below 0 or above 0xFF00 can be seen and
    // clamped; in 16 bits it would wrap from silent to loud or back.
    const int32_t v = int32_t{ch.volume()} + ch.volume_slide_step();
    ch.volume() = static_cast<uint16_t>(v < 0 ? 0 : v > 0xFF00 ? 0xFF00 : v);
}

void seq_cmd_pan_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_pan_slide);
    const seq_channel ch = current(r);
    const uint8_t ticks = next_byte(r), target = next_byte(r);
    // Count and target are stored ahead of the drum test, so even a slide that keeps its old step
    // ends on the new target.
    ch.pan_slide_ticks() = ticks;
    ch.pan_target() = target;
    // A drum note keeps its own pan unless the request fixed one: the slide runs on with the
    // step it had.
    if ((ch.pan() & fixed_pan) == 0 && (ch.dirty() & dirty_drum) != 0) {
        return;
    }
    if (ticks == 0) {
        ch.pan() = static_cast<uint16_t>((target << 8) | (ch.pan() & fixed_pan));
        r.call(fn::update_channel_pan, current_index(r));
        return;
    }
    // The flag is masked off before subtracting. For pan 0xA000, target 0x40 and 16 ticks the step
    // is (16384 - 8192) / 16 = 512; with the flag left in, it would come out as -1536 and move the
    // wrong way.
    ch.pan_slide_step() = slide_step(target, ch.pan() & pan_bits, ticks);
}

void step_pan_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_pan_slide);
    const seq_channel ch = current(r);
    ch.pan_slide_ticks() -= 1;
    int32_t v = ch.pan_slide_ticks() == 0 ? int32_t{ch.pan_target()} << 8 : (ch.pan() & pan_bits) + ch.pan_slide_step();
    // The position must lie within 15 bits before the flag is put back, since a negative or too
    // large value would spill into the flag bit.
    if (v < 0) {
        v = 0;
    } else if (v > pan_bits) {
        v = 0x7F00;
    }
    ch.pan() = static_cast<uint16_t>(v | (ch.pan() & fixed_pan));
    r.call(fn::update_channel_pan, current_index(r));
}

void seq_cmd_attack_decay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_attack_decay);
    const seq_channel ch = current(r);
    const uint8_t a = next_byte(r), d = next_byte(r);
    // Larger operands pick lower table entries; operands up to 127 keep the index from going
    // negative.
    ch.attack_time() = envelope_entry(r, 127 - a);
    // The second byte packs two values. For 0x3A the high digit 3 gives index 61 - 12 = 49 and the
    // low digit 10 gives a depth of 40. The index stays within 1 to 61.
    ch.decay_time() = envelope_entry(r, 61 - 4 * (d >> 4));
    ch.decay_depth() = static_cast<uint16_t>((d & 0x0F) * 4);
}

void seq_cmd_sustain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_sustain);
    const seq_channel ch = current(r);
    const uint8_t s = next_byte(r);
    // A note already in its sustain phase with no gate has its step count running, so the new time
    // must be put into env_steps() as well as into the setting.
    const bool tied_in_sustain = ch.gate() == 0 && ch.env_phase() == sustain_phase;
    if (s == 0) {
        ch.sustain_time() = 0;
        if (tied_in_sustain) {
            ch.env_steps() = 0x7FFF;
        }
        return;
    }
    // Read before the setting is overwritten, because a change from 0 is what tells a steady note
    // from one that was already fading.
    const uint16_t old = ch.sustain_time();
    // The added 1 keeps a table entry of 0 apart from a stored 0, which stands for a sustain that
    // does not fade.
    ch.sustain_time() = static_cast<uint16_t>(envelope_entry(r, 127 - s) + 1);
    if (tied_in_sustain) {
        ch.env_steps() = ch.sustain_time().get();
        if (old == 0) {
            // The held note now fades.
            ch.env_level() = 0;
        }
    }
}

void seq_cmd_release(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_release);
    const seq_channel ch = current(r);
    // An operand of 10 picks entry 85; operands up to 31 keep the index at 1 or above.
    ch.release_time() = envelope_entry(r, 125 - 4 * next_byte(r));
    if (ch.gate() == 0 && ch.env_phase() == release_phase) {
        ch.env_steps() = ch.release_time().get();
    }
}

// Channel and voice share one index. Channels from voiced_channels up have no voice, so for them
// the synthesizer call is skipped while fx_send() keeps its value.
void set_voice_send(const routine& r, uint32_t send) {
    const uint32_t c = current_index(r);
    if (c < voiced_channels) {
        r.call(os::fn::synth_set_fx_mix, synth(r), voice(c), send);
    }
}

void seq_cmd_effect_params(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_effect_params);
    const seq_channel ch = current(r);
    const uint8_t a = next_byte(r), b = next_byte(r);
    // The send is taken away while the reverb changes, so no voice feeds it half set.
    if (ch.fx_send() != 0) {
        // Changes the synthesizer's send and leaves fx_send() alone, which is why the old value
        // can be restored at the end.
        set_voice_send(r, 0);
    }
    const auto defaults = r.span<uint32_t>(ram::fx_param_defaults, 2);
    const uint32_t fx = ram::synth_fx_handle(rdram);
    // The synthesizer reads each value through its address: a word on the stack.
    const recomp::StackFrame frame(ctx, 8);
    const auto value = r.span<uint32_t>(frame.addr(0), 1);
    // An operand of 0 selects the default, any other is scaled: 10 gives 400 here, and 5 gives 640
    // for the second value. Both share one stack word, so the second may be written only after the
    // first call.
    value[0] = a != 0 ? a * 40u : defaults[0].get();
    r.call(os::fn::synth_set_fx_param, synth(r), fx, reverb_param_a, frame.addr(0));
    value[0] = b != 0 ? b * 128u : defaults[1].get();
    r.call(os::fn::synth_set_fx_param, synth(r), fx, reverb_param_b, frame.addr(0));
    if (ch.fx_send() != 0) {
        set_voice_send(r, ch.fx_send());
    }
}

void seq_cmd_set_fx_send(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_fx_send);
    const seq_channel ch = current(r);
    // Bits 8 to 14 of the request word choose the offset: 0x0045 takes the music one, 0x0106 the
    // effect one.
    const bool music = (ch.word() & 0x7F00) == 0;
    uint8_t v = static_cast<uint8_t>(next_byte(r) + (music ? ram::music_fx_send_offset(rdram) : ram::effect_fx_send_offset(rdram)));
    if (v >= 128) {
        v = 127;
    }
    if (v == ch.fx_send()) {
        return;
    }
    ch.fx_send() = v;
    // The crowd of channel 1 keeps its send while the scene holds it.
    if ((ram::channel1_word(rdram) & ~1u) == 0x106 && r.call<uint32_t>(fn::test_state_flag_13) != 0) {
        // Words 0x106 and 0x107 both match, as the mask drops bit 0. The new send is already
        // stored, so only the synthesizer call is left out.
        return;
    }
    set_voice_send(r, v);
}

void seq_cmd_set_bank(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_bank);
    current(r).bank() = next_byte(r);
}

void seq_cmd_transpose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_transpose);
    // The cast gives the shifted byte its sign: 0xFE becomes 0xFE00, which is -512, two whole
    // units down.
    current(r).transpose() = static_cast<int16_t>(next_byte(r) << 8);
}

void seq_cmd_fine_tune(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_fine_tune);
    current(r).fine_tune() = static_cast<int16_t>(s8(next_byte(r)) * 4);
}

void seq_cmd_modulation_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_modulation_scale);
    // All three operands are read before the index is tested, so the script stays in step even
    // when the command is ignored.
    const uint8_t k = next_byte(r), s = next_byte(r), b = next_byte(r);
    // Only pitch, volume and pan have a scale; another index would write over the fields after.
    if (k > 2) {
        return;
    }
    const seq_channel ch = current(r);
    ch.mod_scale(k) = s;
    ch.mod_base(k) = b;
}

void seq_cmd_skip_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_skip_glide);
    ram::seq_read_ptr(rdram) += 3;
}

} // namespace

// The handlers have internal linkage, so this table is how they are reached from outside. A new
// handler must be added here too; plain helpers such as set_volume are not listed. The array is
// static so that it outlives the call.
routine_table parameter_command_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seq_cmd_set_tempo),
        US_ROUTINE(seq_cmd_tempo_slide),
        US_ROUTINE(seq_cmd_volume_instrument),
        US_ROUTINE(seq_cmd_volume_instrument_pan),
        US_ROUTINE(seq_cmd_set_volume),
        US_ROUTINE(seq_cmd_volume_slide),
        US_ROUTINE(step_volume_slide),
        US_ROUTINE(seq_cmd_attack_decay),
        US_ROUTINE(seq_cmd_sustain),
        US_ROUTINE(seq_cmd_release),
        US_ROUTINE(seq_cmd_effect_params),
        US_ROUTINE(seq_cmd_set_pan),
        US_ROUTINE(seq_cmd_pan_slide),
        US_ROUTINE(step_pan_slide),
        US_ROUTINE(seq_cmd_transpose),
        US_ROUTINE(seq_cmd_fine_tune),
        US_ROUTINE(seq_cmd_skip_glide),
        US_ROUTINE(seq_cmd_set_fx_send),
        US_ROUTINE(seq_cmd_set_bank),
        US_ROUTINE(seq_cmd_modulation_scale),
    };
    return {main_segment, table};
}

} // namespace us::sound
