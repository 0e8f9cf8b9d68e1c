// What moves a sounding note's pitch: the table-driven vibrato with its delay and depth fade-in,
// the linear and exponential glides, and the random pitch offset. Each sets dirty bit 1 so the
// new ratio is sent.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include <cstdlib>

#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

using driver::next_byte;
constexpr auto current = driver::current_channel;

constexpr uint8_t dirty_pitch = 2;
// Value of glide_mode() for the exponential glide; seq_cmd_auto_glide stores 0 for the linear one.
constexpr uint8_t exponential = 1;
constexpr uint8_t fade_in_marker = 100;

void seq_cmd_vibrato(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_vibrato);
    const seq_channel ch = current(r);
    const uint8_t a = next_byte(r), b = next_byte(r), c = next_byte(r);
    // One operand serves two settings. 30 sets a delay of 30 and leaves the fade-in as it was; 112
    // sets no delay and a fade-in of 12.
    if (a < fade_in_marker) {
        ch.vibrato_delay() = a;
    } else {
        ch.vibrato_delay() = 0;
        ch.vibrato_fade_in() = static_cast<uint8_t>(a - fade_in_marker);
    }
    // Every range advances the phase by about 8·b/256 per step: a fine step for slow speeds.
    struct speed_range {
        uint8_t below, step, factor;
    };
    // Rows must stay in rising order, as the first bound above b wins. For b = 0x30 the second row
    // gives step 2 and speed 192, or 2 * 192 / 256 = 1.5 phase units per step. Each factor keeps
    // the product within a byte. 0xFF matches no row and keeps the values set below, close to 16
    // units per step.
    static constexpr speed_range ranges[] = {{0x20, 1, 8}, {0x40, 2, 4}, {0x80, 4, 2}, {0xFF, 8, 1}};
    ch.vibrato_phase_step() = 16;
    ch.vibrato_speed() = 0xFF;
    for (const speed_range& range : ranges) {
        if (b < range.below) {
            ch.vibrato_phase_step() = range.step;
            ch.vibrato_speed() = static_cast<uint8_t>(b * range.factor);
            break;
        }
    }
    // Must be stored before the fade step is derived from it. The fade-in tested next may be one
    // left by an earlier command.
    ch.vibrato_depth() = static_cast<uint16_t>(c << 8);
    if (ch.vibrato_fade_in() != 0) {
        ch.vibrato_fade_step() = static_cast<uint16_t>(ch.vibrato_depth() / ch.vibrato_fade_in());
    }
}

void seq_cmd_vibrato_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_vibrato_fade_in);
    const seq_channel ch = current(r);
    const uint8_t n = next_byte(r);
    // vibrato_fade_left() is not touched, so a fade already running keeps its remaining count; the
    // new length is loaded by start_vibrato.
    ch.vibrato_fade_in() = n;
    if (n != 0) {
        ch.vibrato_fade_step() = static_cast<uint16_t>(ch.vibrato_depth() / n);
    }
}

// Loads the running counters from the settings. With a fade-in the depth starts at 0 and
// tick_vibrato raises it; without one it is full at once.
void start_vibrato(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_vibrato);
    const seq_channel ch = current(r);
    ch.vibrato_wait() = ch.vibrato_delay().get();
    ch.vibrato_fade_left() = ch.vibrato_fade_in().get();
    ch.vibrato_depth_now() = ch.vibrato_fade_in() != 0 ? uint16_t{0} : ch.vibrato_depth().get();
    ch.vibrato_acc() = 0;
    ch.vibrato_phase() = 0;
}

void tick_vibrato(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tick_vibrato);
    const seq_channel ch = current(r);
    // The tick that brings the wait to 0 also returns, so a delay of 3 gives three ticks without
    // movement.
    if (ch.vibrato_wait() != 0) {
        ch.vibrato_wait() -= 1;
        return;
    }
    if (ch.vibrato_fade_left() != 0) {
        ch.vibrato_fade_left() -= 1;
        // The last fade tick copies the full depth, since the truncated steps fall short: 16384
        // over 12 ticks adds 1365 eleven times, reaching 15015, and then jumps to 16384.
        ch.vibrato_depth_now() = ch.vibrato_fade_left() == 0
                                     ? ch.vibrato_depth().get()
                                     : static_cast<uint16_t>(ch.vibrato_depth_now() + ch.vibrato_fade_step());
    }
    r.call(fn::step_vibrato);
}

void step_vibrato(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_vibrato);
    const seq_channel ch = current(r);
    // tick_vibrato has its own test, but this routine is also in the table by itself, and a call
    // from elsewhere must respect the delay too.
    if (ch.vibrato_wait() != 0) {
        return;
    }
    // The accumulator counts in 1/256 and the phase moves on each carry. At speed 192 from 0 it
    // runs 192, 384, 320, 256 with the carry removed each time, so three calls in four move the
    // phase.
    const uint16_t acc = static_cast<uint16_t>(ch.vibrato_acc() + ch.vibrato_speed());
    ch.vibrato_acc() = acc;
    if (acc < 256) {
        return;
    }
    ch.dirty() |= dirty_pitch;
    ch.vibrato_acc() = static_cast<uint16_t>(acc & 0xFF);
    // The cycle has 64 positions. The table holds 32 bytes for one half, and positions 32 to 63
    // read the same bytes with the sign turned.
    const uint8_t phase = static_cast<uint8_t>((ch.vibrato_phase() + ch.vibrato_phase_step()) & 63);
    ch.vibrato_phase() = phase;
    const uint32_t w = r.span<uint8_t>(ram::vibrato_wave, 32)[phase & 31];
    // For depth 0x4000 a wave byte of 255 gives (255 * 128) >> 8 = 127. For the wide depth 0x8100
    // the factor is 1 + 2 = 3, so a byte of 200 gives 600 >> 1 = 300.
    const uint32_t d = ch.vibrato_depth_now();
    // Depth bytes from 0x80 on make a wide vibrato on a scale of their own.
    int32_t offset = (d & 0x8000) == 0 ? static_cast<int32_t>((w * (d >> 7)) >> 8)
                                       : static_cast<int32_t>((w * (((d >> 8) & 0x7F) + 2)) >> 1);
    if (phase >= 32) {
        offset = -offset;
    }
    ch.vibrato_offset() = static_cast<int16_t>(offset);
}

void seq_cmd_random_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_random_pitch);
    const seq_channel ch = current(r);
    const uint8_t rate = next_byte(r), high = next_byte(r), low = next_byte(r);
    ch.random_rate() = rate;
    ch.random_mask() = static_cast<uint16_t>(high << 8 | low);
    ch.random_index() = 0;
    ch.random_acc() = 0;
    if (rate == 0) {
        // With rate 0 the accumulator never carries in step_random_pitch, so the last offset would
        // stay on the note if it were not cleared here.
        ch.random_pitch() = 0;
    }
}

void step_random_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_random_pitch);
    const seq_channel ch = current(r);
    const uint16_t acc = static_cast<uint16_t>(ch.random_acc() + ch.random_rate());
    ch.random_acc() = acc;
    // The rate sets how often a new offset is drawn: 64 carries on every fourth call.
    if (acc < 256) {
        return;
    }
    ch.dirty() |= dirty_pitch;
    ch.random_acc() = static_cast<uint16_t>(acc & 0xFF);
    const auto table = r.span<uint8_t>(ram::random_table, ram::random_table_size);
    // Masking with size - 1 wraps the index only while the table size is a power of two.
    const uint32_t i = ch.random_index() & (ram::random_table_size - 1);
    const uint32_t next = (i + 1) & (ram::random_table_size - 1);
    ch.random_index() = static_cast<uint8_t>(next);
    // Two neighbouring bytes form the value, the later one on top. With 0x12 then 0x34 and a mask
    // of 0x00FF, 0x3412 becomes 0x0012, so the mask sets the upper limit of the offset.
    ch.random_pitch() = static_cast<uint16_t>((table[next] << 8 | table[i]) & ch.random_mask());
}

void compute_glide_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_glide_step);
    const seq_channel ch = current(r);
    if (ch.tempo() == 0) {
        // No tempo, no length: the glide would divide by zero, so it arrives at once.
        ch.pitch() = ch.glide_target().get();
        ch.glide_ticks() = 0;
        return;
    }
    // Turns ticks into driver steps at the current tempo. 24 ticks at tempo 0x7800 give q = 51 and
    // n = 52, so a distance of 512 yields a step of 9. The added 1 lets a q of 0 still divide by
    // 1.
    const uint32_t q = (uint32_t{ch.glide_ticks()} << 16) / ch.tempo();
    const int32_t n = static_cast<int32_t>((q + 1) & 0xFFFF);
    const int32_t d = ch.glide_target() - ch.pitch();
    int32_t step = d / n;
    // A distance shorter than n truncates to 0, which would hold the pitch still until the last
    // tick, so the step is at least one unit.
    if (step == 0) {
        step = d < 0 ? -1 : 1;
    }
    ch.glide_step() = step;
}

void step_exponential_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_exponential_glide);
    const seq_channel ch = current(r);
    ch.dirty() |= dirty_pitch;
    const int32_t pitch = ch.pitch(), target = ch.glide_target();
    const uint32_t distance = static_cast<uint32_t>(std::abs(target - pitch));
    // Each step covers glide_amount() / 256 of what is left. With amount 64 and 1000 to go it
    // moves 250, then 187 of the remaining 750. The minimum of 1 makes sure it arrives, and the
    // min and max keep it from passing the target.
    const uint32_t product = distance * ch.glide_amount();
    const int32_t s = static_cast<int32_t>(product < 256 ? 1 : product >> 8);
    const int32_t moved = pitch < target ? std::min(pitch + s, target) : std::max(pitch - s, target);
    ch.pitch() = moved;
    if (moved == target) {
        ch.glide_ticks() = 0;
    }
}

void tick_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tick_glide);
    const seq_channel ch = current(r);
    // The exponential glide uses neither the delay nor the tick count here; it ends itself by
    // clearing glide_ticks() on arrival.
    if (ch.glide_mode() == exponential) {
        r.call(fn::step_exponential_glide);
        return;
    }
    if (ch.glide_delay() != 0) {
        ch.glide_delay() -= 1;
        return;
    }
    ch.dirty() |= dirty_pitch;
    ch.glide_ticks() -= 1;
    if (ch.glide_ticks() == 0) {
        ch.pitch() = ch.glide_target().get();
    } else {
        ch.pitch() += ch.glide_step().get();
    }
}

// Moves the pitch without counting down delay or ticks, so in linear mode the exact landing on the
// target is left to tick_glide.
void step_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_glide);
    const seq_channel ch = current(r);
    if (ch.glide_mode() == exponential) {
        r.call(fn::step_exponential_glide);
        return;
    }
    if (ch.glide_delay() == 0) {
        ch.dirty() |= dirty_pitch;
        ch.pitch() += ch.glide_step().get();
    }
}

void seq_cmd_auto_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_auto_glide);
    const seq_channel ch = current(r);
    ch.glide_mode() = 0;
    ch.auto_glide_delay() = next_byte(r);
    ch.auto_glide_ticks() = next_byte(r);
    // glide_amount() has a meaning for each mode: here a distance in pitch units, in
    // seq_cmd_glide_rate a fraction of 256. Mode and amount must therefore be set together.
    ch.glide_amount() = static_cast<uint16_t>(next_byte(r) << 8);
}

void seq_cmd_glide_rate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_glide_rate);
    const seq_channel ch = current(r);
    ch.glide_mode() = exponential;
    ch.glide_amount() = next_byte(r);
}

void start_auto_glide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_auto_glide);
    const seq_channel ch = current(r);
    // The note's own pitch is saved as the target first, because both branches then overwrite
    // pitch() with the starting point.
    ch.glide_target() = ch.pitch().get();
    if (ch.glide_mode() == exponential) {
        // From the previous note's pitch, which the reader left in the step field.
        ch.glide_ticks() = 1;
        ch.pitch() = ch.glide_step().get();
        return;
    }
    ch.glide_delay() = ch.auto_glide_delay().get();
    ch.glide_ticks() = ch.auto_glide_ticks().get();
    // The start lies below the target by the signed amount: an operand of 0x02 starts 512 lower,
    // 0xFE starts 512 higher. The step is computed last, as it needs the moved pitch, the target
    // and the tick count.
    ch.pitch() -= static_cast<int16_t>(ch.glide_amount().get());
    r.call(fn::compute_glide_step);
}

} // namespace

routine_table pitch_mover_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(seq_cmd_vibrato),
        US_ROUTINE(start_vibrato),
        US_ROUTINE(tick_vibrato),
        US_ROUTINE(step_vibrato),
        US_ROUTINE(seq_cmd_vibrato_fade_in),
        US_ROUTINE(seq_cmd_random_pitch),
        US_ROUTINE(step_random_pitch),
        US_ROUTINE(compute_glide_step),
        US_ROUTINE(tick_glide),
        US_ROUTINE(step_glide),
        US_ROUTINE(seq_cmd_auto_glide),
        US_ROUTINE(start_auto_glide),
        US_ROUTINE(seq_cmd_glide_rate),
        US_ROUTINE(step_exponential_glide),
    };
    return {main_segment, table};
}

} // namespace us::sound
