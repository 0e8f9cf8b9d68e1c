// The sequence player: every 5 ms of sound it advances the driver-wide fades and ducks, then
// each of the 18 channels, whose scripts run on a tick clock made from the channel's tempo.
// Between ticks the voice parameters are still refreshed every step.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include <algorithm>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

constexpr uint32_t channel_count = 18;
using driver::voiced_channels;
// queue() in sound_requests.cpp sets the flag to 1 for a phrase still waiting; the check in
// step_sequence_player clears only this later value.
constexpr uint8_t speech_playing = 2;
constexpr uint32_t commentary_channel = 14;
constexpr uint16_t fade_floor = 0x1000;
// A fade step with this bit set is negative as a 16-bit number, so subtracting it raises the
// level.
constexpr uint16_t fade_in_bit = 0x8000;
constexpr uint8_t duck_a_floor = 120, duck_b_floor = 176;
constexpr uint8_t dirty_volume = 1, dirty_pitch = 2;
constexpr uint32_t pan_parameter = 2;
// The high byte of the tempo is added to a 256-count clock on each step. This range keeps it
// between 1 and 255, from 256 steps per tick to almost one tick per step.
constexpr int32_t lowest_tempo = 0x100, highest_tempo = 0xFF00;

// Four steps are 20 ms and eight are 40 ms. Everything gated by the same test moves in the same
// call.
bool fourth_step(uint8_t* rdram) { return (ram::sound_step_count(rdram) & 3) == 0; }
bool eighth_step(uint8_t* rdram) { return (ram::sound_step_count(rdram) & 7) == 0; }

constexpr auto current = driver::current_channel;

// A duck's level wraps down through 255 to its floor, or up through 255 back to off.
void step_duck(uint8_t* rdram, const global<uint8_t>& level, const global<int8_t>& step, uint8_t floor) {
    if (step(rdram) == 0 || !fourth_step(rdram)) {
        return;
    }
    // With floor 120 and step -8, a level of 0 goes to 248, then 240, down to 120. With step +8 it
    // climbs from 120 to 248 and then wraps to 0, which is off.
    const uint8_t moved = static_cast<uint8_t>(level(rdram) + step(rdram));
    level(rdram) = moved;
    if (moved <= floor) {
        // Both directions end at or below the floor, so the sign of the step tells them apart; the
        // step may be cleared only after this line.
        level(rdram) = step(rdram) < 0 ? floor : 0;
        step(rdram) = 0;
    }
}

// Lowers a fade by its step; true when it fell below the floor.
bool lower(uint8_t* rdram, const global<uint16_t>& level, uint16_t step) {
    // The subtraction wraps at 16 bits. Level 0x1800 less 0x0900 is 0x0F00, under the floor, so
    // the fade is over.
    level(rdram) = static_cast<uint16_t>(level(rdram) - step);
    return level(rdram) < fade_floor;
}

// What a changed pitch, volume or pan parameter asks for.
void parameter_changed(const routine& r, const seq_channel& ch, uint32_t k) {
    // Pitch and volume are only marked for a later refresh, while pan is updated at once through
    // the current channel index. The channel passed in therefore has to be the current one.
    if (k == 0) {
        ch.dirty() |= dirty_pitch;
    } else if (k == 1) {
        ch.dirty() |= dirty_volume;
    } else {
        r.call(fn::update_channel_pan, uint32_t{ram::cur_seq_channel_index(r.rdram())});
    }
}

// One 5 ms step. The ducks move even during a pause; the fades, the tempo boost and the music
// channels hold.
void step_sequence_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sequence_player);
    // Under 0x300 the commentary channel holds no phrase: ids from 768 up are phrases, and an idle
    // channel has a zero word.
    if (ram::speech_flag(rdram) == speech_playing &&
        (r.at(ram::seq_channels, commentary_channel).word() & 0x7F00) < 0x300) {
        ram::speech_flag(rdram) = 0;
    }
    step_duck(rdram, ram::duck_a_level, ram::duck_a_step, duck_a_floor);
    const bool paused = ram::sound_pause(rdram) != 0;
    // lower() changes the level as it tests it, so it has to stay last in the condition: a pause
    // or an off-beat step must not reach it.
    if (ram::fade_a_level(rdram) != 0 && !paused && fourth_step(rdram) &&
        lower(rdram, ram::fade_a_level, ram::fade_a_step(rdram))) {
        r.call(fn::reset_sound_driver);
    }
    const uint16_t fade_b_step = ram::fade_b_step(rdram);
    if (fade_b_step == 0 || !paused) {
        if (fade_b_step != 0 && fourth_step(rdram) && lower(rdram, ram::fade_b_level, fade_b_step)) {
            // A fade-in ends by wrapping: level 0xFF80 less step 0xFF00 gives 0x0080, under the
            // floor, and level 0 then means no fade. A fade-out arrives there by falling and stops
            // the sequences instead.
            if ((fade_b_step & fade_in_bit) != 0) {
                ram::fade_b_level(rdram) = 0;
            } else {
                r.call(fn::stop_sequences);
            }
            ram::fade_b_step(rdram) = 0;
        }
        if (!paused && fourth_step(rdram) && ram::watched_sound(rdram) != 0 &&
            lower(rdram, ram::watched_sound_level, ram::watched_sound_step(rdram))) {
            r.call(fn::stop_faded_sound, 0u);
        }
    }
    if (ram::tempo_boost_countdown(rdram) != 0 && !paused && eighth_step(rdram)) {
        // The boost grows by one every eighth step until the countdown runs out: a countdown of 10
        // adds 10 over 80 steps.
        ram::tempo_boost_countdown(rdram) -= 1;
        ram::tempo_boost(rdram) += 1;
    }
    step_duck(rdram, ram::duck_b_level, ram::duck_b_step, duck_b_floor);

    const uint32_t synth = r.span<uint32_t>(os::ram::synth_handle, 1)[0];
    for (uint32_t n = 0; n < channel_count; n++) {
        const seq_channel ch = r.at(ram::seq_channels, n);
        // The routines called below take no channel argument and find it through these two
        // globals, so both must be set before the first call.
        ram::cur_seq_channel(rdram) = ch.addr();
        ram::cur_seq_channel_index(rdram) = static_cast<uint8_t>(n);
        // Comes before the idle test because a channel whose sound has already ended can still
        // have a voice waiting to be stopped.
        if (ch.voice_stop_count() != 0) {
            ch.voice_stop_count() -= 1;
            if (ch.voice_stop_count() == 0 && ch.voice_on() != 0 && n < voiced_channels) {
                ch.voice_on() = 0;
                r.call(os::fn::synth_stop_voice, synth, ram::seq_voices + ram::seq_voice_size * n);
            }
        }
        if (ch.word() == 0) {
            continue;
        }
        // A delay of 3 skips three steps; the script first runs on the fourth.
        if (ch.start_delay() != 0) {
            ch.start_delay() -= 1;
            continue;
        }
        if ((ch.word() & 0x7F00) == 0) {
            // Music holds while the driver is paused; the boost speeds up music only.
            if (paused) {
                continue;
            }
            // Added on top of the channel's own tempo: with boost 10 and tempo 0x6400 the clock
            // gains 110 on this step instead of 100.
            ch.tick_acc() += ram::tempo_boost(rdram).get();
        }
        r.call(fn::step_seq_channel);
    }
}

// Runs one channel for one step: modulation, then the tick clock, then the voice refresh. Channels
// without a voice still run their ramps and script but return before anything that touches a
// voice.
void step_seq_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_seq_channel);
    const seq_channel ch = current(r);
    const bool voiced = ram::cur_seq_channel_index(rdram) < voiced_channels;
    if (fourth_step(rdram)) {
        const auto rise = r.span<uint16_t>(ram::modulation_rise, 3);
        for (uint32_t k = 0; k < 3; k++) {
            const int32_t value = ch.mod_value(k), target = ch.mod_target(k);
            if (value == target) {
                continue;
            }
            int32_t moved;
            if (value < target) {
                // The limit stops a value at its target instead of letting it swing past. Going
                // down, pan moves by 1 while pitch and volume use the rise rate.
                moved = std::min(value + static_cast<int16_t>(rise[k].get()), target);
            } else {
                moved = std::max(value - (k == pan_parameter ? 1 : static_cast<int16_t>(rise[k].get())), target);
            }
            ch.mod_value(k) = static_cast<int16_t>(moved);
            parameter_changed(r, ch, k);
        }
    }
    ch.tick_acc() += static_cast<uint16_t>(ch.tempo() >> 8);
    if (ch.tick_acc() >= 256) {
        // The remainder carries over, so uneven tempos stay right on average: at 150 a step the
        // clock reads 150, then 300, which ticks and leaves 44. One call gives one tick at most.
        ch.tick_acc() &= 0xFFu;
        if (ch.fade_level() != 0) {
            const int32_t d = ch.fade_level() - ch.fade_step();
            // Level 20 with step 5 gives 15 and ends the script. The return keeps the rest of the
            // tick from working on a channel that has just ended.
            if (d < 16) {
                r.call(fn::end_seq_channel);
                return;
            }
            ch.fade_level() = static_cast<uint8_t>(d);
            ch.dirty() |= dirty_volume;
        }
        for (uint32_t k = 0; k < 3; k++) {
            if (ch.ramp_ticks(k) == 0) {
                continue;
            }
            ch.ramp_ticks(k) -= 1;
            if (ch.ramp_ticks(k) != 0) {
                ch.ramp_value(k) += ch.ramp_step(k).get();
            } else {
                // The last tick writes the target itself, so rounding in the step leaves no error:
                // a ramp of 4 ticks makes three steps and then lands.
                ch.ramp_value(k) = ch.ramp_target(k).get();
            }
            parameter_changed(r, ch, k);
        }
        ch.delay() -= 1;
        // A delay of 1 reads the next event on this very tick; longer delays only refresh the
        // voice until they run down.
        if (ch.delay() == 0) {
            r.call(fn::read_seq_event);
            r.call(fn::check_glide_after_note);
            if (!voiced) {
                return;
            }
        } else {
            if (!voiced) {
                return;
            }
            r.call(fn::update_channel_on_tick);
        }
        // The slides come after the event, so one that the event has just set up takes its first
        // step in the same tick.
        if (ch.tempo_slide_ticks() != 0) {
            r.call(fn::step_tempo_slide);
        }
        if (ch.volume_slide_ticks() != 0) {
            r.call(fn::step_volume_slide);
        }
        if (ch.pan_slide_ticks() != 0) {
            r.call(fn::step_pan_slide);
        }
    } else {
        if (!voiced) {
            return;
        }
        r.call(fn::update_channel_between_ticks);
    }
    // Outside the tick branch, so a voiced channel's random pitch moves on every step, whatever
    // the tempo.
    if (ch.random_rate() != 0) {
        r.call(fn::step_random_pitch);
    }
}

void step_tempo_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_tempo_slide);
    const seq_channel ch = current(r);
    ch.tempo_slide_ticks() -= 1;
    if (ch.tempo_slide_ticks() == 0) {
        // The target is a plain byte and the tempo keeps it in its high byte: target 120 becomes
        // 0x7800. Setting it directly drops any rounding left by the steps.
        ch.tempo() = static_cast<uint16_t>(ch.tempo_target() * 256);
        return;
    }
    // Summed in 32 bits so that a result below zero or above 65535 is clamped and does not wrap
    // round to the other end.
    const int32_t tempo = ch.tempo() + ch.tempo_slide_step();
    ch.tempo() = static_cast<uint16_t>(std::clamp(tempo, lowest_tempo, highest_tempo));
}

} // namespace

routine_table sequence_player_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_sequence_player),
        US_ROUTINE(step_seq_channel),
        US_ROUTINE(step_tempo_slide),
    };
    return {main_segment, table};
}

} // namespace us::sound
