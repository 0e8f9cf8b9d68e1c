// Voice output: a voiced channel's state turned into the synthesizer's pitch and volume calls.
// The pitch comes from the note and its offsets through the interpolated ratio table; the volume
// from velocity, channel volume, the envelope, modulation, ramps and the driver-wide fades and
// ducks. The four-phase envelope moves the volume target at phase boundaries and lets the
// synthesizer ramp in between. A call goes out only when its value changed.
#include "us_sound/routines.hpp"

#include <algorithm>

#include "driver.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/numbers.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

using driver::synth;
using driver::voice;
constexpr auto current = driver::current_channel;

// Bits of a channel's dirty byte. The update routines test them and the apply routines clear them.
constexpr uint8_t dirty_volume = 1, dirty_pitch = 2;
// The top pitch is table entry 72 exactly. Interpolation still reads the entry after it, so the
// ratio table must reach entry 73.
constexpr int32_t highest_pitch = 0x4800;
// The product limit shifted down by 8 is the loudest value, so clamping before the shift keeps
// results within a positive halfword.
constexpr int32_t loudest = 0x7FFF, product_limit = 0x7FFFFF;
// Envelope levels are fractions of 256: 0x100 leaves the volume as it is.
constexpr uint16_t full_envelope = 0x100, attack_start = 0x20;
constexpr uint8_t phase_attack = 0, phase_decay = 1, phase_sustain = 2, phase_release = 3;
constexpr uint32_t us_per_step = 5000;
// Ids below this are music, which the second fade and the second duck act on; effects ignore both.
constexpr uint32_t music_ids = 256;

// Products of the console's 32-bit multiply: they wrap.
int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

uint32_t sound_of(const seq_channel& ch) { return ch.word() & 0x7FFF; }

// Runs a channel's work for a sequencer tick. Pitch flags are tested after glide and vibrato, so a
// change they flag goes out in the same tick.
void update_channel_on_tick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_channel_on_tick);
    const seq_channel ch = current(r);
    if (ch.glide_ticks() != 0) {
        r.call(fn::tick_glide);
    }
    if (ch.vibrato_depth() != 0) {
        r.call(fn::tick_vibrato);
    }
    if ((ch.dirty() & dirty_pitch) != 0) {
        r.call(fn::apply_channel_pitch);
    }
    // The cut has already sent the volume, so the rest of the tick is skipped.
    if (ch.gate() != 0 && ch.delay() == 1) {
        r.call(fn::cut_channel_note);
        return;
    }
    // A count of 0 means no gate is running. The return after the release matters: the release has
    // just set a new envelope length, and going on would use up one of its steps at once.
    if (ch.gate_ticks() != 0) {
        ch.gate_ticks() -= 1;
        if (ch.gate_ticks() == 0) {
            r.call(fn::release_channel_note);
            return;
        }
    }
    if (ch.env_steps() != 0) {
        r.call(fn::step_channel_envelope);
    }
    // With no volume flag set, a driver-wide fade may still have moved, so the refresh routine
    // decides whether to recompute.
    r.call((ch.dirty() & dirty_volume) != 0 ? fn::apply_channel_volume : fn::refresh_channel_volume_if_fading);
}

// The lighter update for steps without a tick: it does not count the gate and sends volume only
// when it is flagged, without looking for driver-wide fades.
void update_channel_between_ticks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_channel_between_ticks);
    const seq_channel ch = current(r);
    if (ch.glide_ticks() != 0) {
        r.call(fn::step_glide);
    }
    if (ch.vibrato_depth() != 0) {
        r.call(fn::step_vibrato);
    }
    if ((ch.dirty() & dirty_pitch) != 0) {
        r.call(fn::apply_channel_pitch);
    }
    if (ch.env_steps() != 0) {
        r.call(fn::step_channel_envelope);
    }
    if ((ch.dirty() & dirty_volume) != 0) {
        r.call(fn::apply_channel_volume);
    }
}

void apply_channel_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_channel_pitch);
    const seq_channel ch = current(r);
    ch.dirty() &= static_cast<uint8_t>(~dirty_pitch);
    // Added as unsigned so that an overflow wraps as on the console; signed overflow would be
    // undefined in C++. The sum is then read as signed, so a negative pitch clamps to 0.
    const uint32_t sum = static_cast<uint32_t>(ch.pitch()) + ch.random_pitch() +
                         static_cast<uint32_t>(int32_t{ch.vibrato_offset()}) +
                         static_cast<uint32_t>(int32_t{ch.mod_value(0)}) + static_cast<uint32_t>(int32_t{ch.ramp_value(0)});
    const int32_t p = std::clamp(static_cast<int32_t>(sum), 0, highest_pitch);
    const auto table = r.span<float>(ram::pitch_ratios, ram::pitch_ratio_entries);
    // The high part picks a table entry and the low byte the position towards the next: 0x3C80
    // lies halfway between entries 60 and 61.
    const uint32_t s = static_cast<uint32_t>(p) >> 8;
    const float f = static_cast<float>(p & 0xFF);
    const float low = table[s], high = table[s + 1];
    const float ratio = ((f * (high - low)) * 0.00390625f) + low;
    const float last = ch.last_pitch_ratio();
    // The comparison is exact: unchanged inputs give the same ratio bit for bit, and the call is
    // left out.
    if (!(ratio == last)) {
        ch.last_pitch_ratio() = ratio;
        r.call(os::fn::synth_set_pitch, synth(r), voice(ram::cur_seq_channel_index(rdram)), ratio);
    }
}

// A fade or duck shortens ramps in proportion to its level, in sustain and release only.
int32_t scale_ramp(const routine& r, int32_t t, uint32_t factor, int32_t k) {
    return static_cast<int32_t>(r.call(fn::scale_ramp_time, static_cast<uint32_t>(t), factor, static_cast<uint32_t>(k)));
}

// Computes the volume to reach and the steps to reach it in, then sends both. The factors are
// applied in turn, and each shift drops a fraction, so changing their order can change the result.
void apply_channel_volume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_channel_volume);
    const seq_channel ch = current(r);
    ch.dirty() &= static_cast<uint8_t>(~dirty_volume);
    const int32_t level = ch.velocity() + ch.loop_a_volume() + ch.loop_b_volume();
    int32_t v = mul(level, ch.volume());
    // A level of 0x4000 with channel volume 0x80 gives 0x2000; an envelope of 0x20 on the next
    // line brings that down to 0x400.
    v = v > product_limit ? loudest : v < 0 ? 0 : v >> 8;
    v = mul(v, ch.env_level()) >> 8;
    // The envelope level is already that of the phase's end, so the ramp lasts for the steps the
    // phase has left.
    int32_t t = ch.env_steps();
    if (const int32_t m = ch.mod_value(1); m != 0) {
        const int32_t product = mul(v, m + 256);
        v = product > product_limit ? loudest : product >> 8;
    }
    if (const int32_t ramp = ch.ramp_value(1); ramp != 0) {
        // Ramp values are in 1/64 of a volume unit: -8192 gives -128, which halves the volume, and
        // -16384 gives silence. Values from -63 to 63 round to no change.
        const int32_t q = ramp / 64;
        v = q < -255 ? 0 : std::min(mul(v, q + 256) >> 8, loudest);
    }
    // Level 0 means that no fade is running, not silence.
    if (ch.fade_level() != 0) {
        v = mul(v, ch.fade_level()) >> 8;
        t = scale_ramp(r, t, ch.fade_level(), 2);
    }
    // A driver fade: v takes the level's share, the ramp shortens by the level's high byte.
    const auto fade = [&](uint16_t fade_level, uint16_t step) {
        // These levels are 16-bit fractions, so 0x8000 halves the volume. Even 0xFFFF * 0x7FFF
        // fits in a signed 32-bit product.
        v = static_cast<int16_t>(mul(fade_level, v) >> 16);
        t = scale_ramp(r, t, fade_level >> 8, 4 - (step >> 8));
    };
    if (ram::fade_a_level(rdram) != 0) {
        fade(ram::fade_a_level(rdram), ram::fade_a_step(rdram));
    }
    const uint32_t id = sound_of(ch);
    if (id < music_ids) {
        if (ram::fade_b_level(rdram) != 0) {
            fade(ram::fade_b_level(rdram), ram::fade_b_step(rdram));
        }
        if (const uint8_t d = ram::duck_b_level(rdram); d != 0) {
            v = mul(v, d) >> 8;
            // The ramp is shortened only while the duck's step is negative; with a step of 0 or
            // more the volume alone is scaled.
            if (ram::duck_b_step(rdram) < 0) {
                t = scale_ramp(r, t, d, 2);
            }
        }
    }
    // This duck reaches effects as well as music, apart from the four ids listed.
    if (const uint8_t d = ram::duck_a_level(rdram);
        d != 0 && id != 0x100 && id != 0x101 && id != 0x102 && id != 0x15A) {
        v = mul(v, d) >> 8;
        if (ram::duck_a_step(rdram) < 0) {
            t = scale_ramp(r, t, d, 1);
        }
    }
    // Unlike the fades above, there is no test for 0, so a level of 0 silences the watched sound.
    if (id == ram::watched_sound(rdram)) {
        const uint16_t watched = ram::watched_sound_level(rdram);
        v = static_cast<int16_t>(mul(watched, v) >> 16);
        t = scale_ramp(r, t, watched & 0xFF, 4 - (ram::watched_sound_step(rdram) >> 8));
    }
    const auto volume = static_cast<int16_t>(v);
    const auto ramp = static_cast<uint16_t>(t);
    // Both must match. step_channel_envelope counts the remembered ramp down along with the
    // envelope, so a ramp of 20 sent earlier is compared as 19 one step later and is not sent
    // again.
    if (volume == ch.last_volume() && ramp == ch.last_ramp()) {
        return;
    }
    ch.last_volume() = volume;
    ch.last_ramp() = ramp;
    // The synthesizer takes the ramp in microseconds: 20 steps become 100000.
    r.call(os::fn::synth_set_volume, synth(r), voice(ram::cur_seq_channel_index(rdram)), int32_t{volume},
           uint32_t{ramp} * us_per_step);
}

// Reads the phase of the current channel, so a caller must have set the phase before applying the
// volume.
void scale_ramp_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_ramp_time);
    const auto [t, factor, k] = r.args<int32_t, uint32_t, uint32_t>();
    const uint8_t phase = current(r).env_phase();
    // Attack and decay keep their full length.
    if (phase == phase_attack || phase == phase_decay) {
        r.ret(t);
        return;
    }
    const int32_t f = static_cast<int32_t>(factor & 0xFF);
    // A ramp of 100 steps at factor 128 becomes 50. From 0x200 steps up the length no longer
    // counts and the result depends on the factor alone: with k = 2 and factor 128 it is 512.
    if (t < 0x200) {
        r.ret(mul(t, f) >> 8);
        return;
    }
    // k is a signed byte, and values of 0 or below count as 1, so a large driver step still leaves
    // a usable ramp.
    int32_t times = static_cast<int8_t>(k & 0xFF);
    if (times <= 0) {
        times = 1;
    }
    r.ret(times * f * 2);
}

// Callers check that steps remain; entering with 0 would wrap the count.
void step_channel_envelope(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_channel_envelope);
    const seq_channel ch = current(r);
    ch.env_steps() -= 1;
    if (ch.last_ramp() != 0) {
        ch.last_ramp() -= 1;
    }
    if (ch.env_steps() != 0) {
        return;
    }
    // Sustain and release have no successor here: when their steps run out, the level stays where
    // it is.
    if (ch.env_phase() == phase_attack) {
        r.call(fn::enter_decay_phase);
    } else if (ch.env_phase() == phase_decay) {
        r.call(fn::enter_sustain_phase);
    }
}

void start_channel_envelope(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_channel_envelope);
    const seq_channel ch = current(r);
    // Zero steps make the first volume call below a jump. They also make the phase left over from
    // the previous note harmless, since a ramp of 0 scales to 0 in any phase.
    ch.env_steps() = 0;
    if (ch.attack_time() == 0) {
        ch.env_level() = full_envelope;
        r.call(fn::apply_channel_volume);
        r.call(fn::enter_decay_phase);
        return;
    }
    // The voice jumps to an eighth of full volume at once, then ramps up over the attack.
    ch.env_level() = attack_start;
    r.call(fn::apply_channel_volume);
    // The phase is set before the second call so that scale_ramp_time sees an attack and leaves
    // its length alone.
    ch.env_phase() = phase_attack;
    ch.env_level() = full_envelope;
    ch.env_steps() = ch.attack_time().get();
    r.call(fn::apply_channel_volume);
}

void enter_decay_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_decay_phase);
    const seq_channel ch = current(r);
    // With no depth there is nothing to fall to, so the phase is skipped.
    if (ch.decay_depth() == 0) {
        r.call(fn::enter_sustain_phase);
        return;
    }
    ch.env_phase() = phase_decay;
    // Entered at full envelope, so a depth of 0x40 leaves 0xC0, three quarters of the volume.
    ch.env_level() -= ch.decay_depth().get();
    ch.env_steps() = ch.decay_time().get();
    r.call(fn::apply_channel_volume);
}

void enter_sustain_phase(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_sustain_phase);
    const seq_channel ch = current(r);
    ch.env_phase() = phase_sustain;
    // A sustain time of 0 holds the present level until the note is released or cut. Any other
    // time lets the note die away to silence over that many steps.
    if (ch.sustain_time() != 0) {
        ch.env_level() = 0;
        ch.env_steps() = ch.sustain_time().get();
        r.call(fn::apply_channel_volume);
    }
}

// Ends a note: the envelope falls to silence over `steps`.
void fall_silent(const routine& r, const seq_channel& ch, uint16_t steps) {
    // The phase goes first because the volume call reads it: in release, fades and ducks may
    // shorten the ramp.
    ch.env_phase() = phase_release;
    ch.env_level() = 0;
    ch.env_steps() = steps;
    r.call(fn::apply_channel_volume);
}

void release_channel_note(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_channel_note);
    const seq_channel ch = current(r);
    fall_silent(r, ch, ch.release_time());
}

void cut_channel_note(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cut_channel_note);
    const seq_channel ch = current(r);
    // The next step's countdown stops the voice once it has faded.
    ch.voice_stop_count() = 1;
    fall_silent(r, ch, 1);
}

// Recomputes the volume of an unflagged channel when something driver-wide may have changed it.
// Calling it often costs little at the synthesizer, as apply_channel_volume drops an unchanged
// result.
void refresh_channel_volume_if_fading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_channel_volume_if_fading);
    const seq_channel ch = current(r);
    const bool music = sound_of(ch) < music_ids;
    // The ducks are tested by their step: a duck held at a steady level does not change the
    // volume. The fades are tested by their level, so the channel is recomputed for as long as one
    // is in force.
    if (ram::duck_a_step(rdram) != 0 || ram::fade_a_level(rdram) != 0 ||
        (music && (ram::fade_b_level(rdram) != 0 || ram::duck_b_step(rdram) != 0)) ||
        sound_of(ch) == ram::watched_sound(rdram)) {
        r.call(fn::apply_channel_volume);
    }
}

} // namespace

routine_table voice_output_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_channel_on_tick),
        US_ROUTINE(refresh_channel_volume_if_fading),
        US_ROUTINE(update_channel_between_ticks),
        US_ROUTINE(apply_channel_pitch),
        US_ROUTINE(apply_channel_volume),
        US_ROUTINE(scale_ramp_time),
        US_ROUTINE(start_channel_envelope),
        US_ROUTINE(enter_decay_phase),
        US_ROUTINE(enter_sustain_phase),
        US_ROUTINE(release_channel_note),
        US_ROUTINE(cut_channel_note),
        US_ROUTINE(step_channel_envelope),
    };
    return {main_segment, table};
}

} // namespace us::sound
