// Control commands (request ids 1-15) change the driver's global state: fades, ducks, the tempo
// boost, mono or stereo output. The player advances and applies what they start. A request with
// bit 15 fades one sound out; a few small routines answer questions about the driver.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"
#include "us_common/sound_request.hpp"

namespace us::sound {
namespace {

// The sign of a duck step gives its direction. begin_duck_b acts only at level 0, so level 0 is
// the unducked state: -4 leads away from it and +4 leads back.
constexpr int8_t duck_down = -4, duck_up = 4;
constexpr uint16_t tempo_boost_limit = 256;
constexpr uint8_t tempo_boost_steps = 16;
// A fade level of 0 means that no fade is running, so a new one starts from the top of the 16-bit
// range.
constexpr uint16_t full_level = 0xFFFF;
constexpr uint16_t watch_step = 0x300;
constexpr uint32_t fade_a_command = 10;
using driver::voiced_channels;
constexpr uint32_t channel_count = 18;
constexpr int32_t send_limit = 20;

using driver::channel;

// Writes the upward step without looking at the level, unlike release_duck_b.
void release_duck_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_duck_a);
    ram::duck_a_step(rdram) = duck_up;
}

// Starts only from level 0. A repeated command during a duck changes nothing, and neither does one
// that arrives while a release is still on its way back to 0.
void begin_duck_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_duck_b);
    if (ram::duck_b_level(rdram) == 0) {
        ram::duck_b_step(rdram) = duck_down;
    }
}

// With the level at 0 there is nothing to release, so the step stays as it is.
void release_duck_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_duck_b);
    if (ram::duck_b_level(rdram) != 0) {
        ram::duck_b_step(rdram) = duck_up;
    }
}

// Loads the countdown only and leaves the boost itself alone. Repeating the command below the
// limit sets the countdown back to 16 instead of adding to it; at a boost of 256 or more it has no
// effect.
void begin_tempo_boost(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_tempo_boost);
    if (ram::tempo_boost(rdram) < tempo_boost_limit) {
        ram::tempo_boost_countdown(rdram) = tempo_boost_steps;
    }
}

// Clears the countdown along with the boost, so no steps granted by begin_tempo_boost are left
// over.
void clear_tempo_boost(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_tempo_boost);
    ram::tempo_boost(rdram) = 0;
    ram::tempo_boost_countdown(rdram) = 0;
}

// Every sounding channel with a voice takes its pan again under the new output mode.
void repan_channels(const routine& r) {
    for (uint32_t c = 0; c < voiced_channels; c++) {
        if (channel(r, c).word() != 0) {
            // The current-channel pointer moves together with the index passed to the call. It is
            // not put back afterwards, so it ends on the last channel that was repanned.
            ram::cur_seq_channel(r.rdram()) = channel(r, c).addr();
            r.call(fn::update_channel_pan, c);
        }
    }
}

void set_mono_output(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_mono_output);
    if (ram::mono_flag(rdram) == 0) {
        // The flag changes before the repan, so the pans are worked out under the new mode.
        // Repeating the command finds the flag set and skips the work.
        ram::mono_flag(rdram) = 1;
        repan_channels(r);
    }
}

void set_stereo_output(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stereo_output);
    if (ram::mono_flag(rdram) != 0) {
        ram::mono_flag(rdram) = 0;
        repan_channels(r);
    }
}

// Id 10 drives fade a and the other ids drive fade b. A fade that is already running keeps its
// level and takes only the new step, so the volume does not jump back to full.
void start_fade_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_fade_command);
    const uint32_t id = sound_request::id::get(ram::current_sound_request(rdram));
    if (id == fade_a_command) {
        if (ram::fade_a_level(rdram) == 0) {
            ram::fade_a_level(rdram) = full_level;
        }
        // The table holds 16-bit steps indexed by command id, so id 10 reads at byte offset 20.
        ram::fade_a_step(rdram) = r.span<uint16_t>(ram::fade_step_table + 2 * fade_a_command, 1)[0].get();
        return;
    }
    if (ram::fade_b_level(rdram) == 0) {
        ram::fade_b_level(rdram) = full_level;
    }
    ram::fade_b_step(rdram) = r.span<uint16_t>(ram::fade_step_table + 2 * id, 1)[0].get();
    // Only the fade b path saves the sequence channels; fade a has returned by now.
    r.call(fn::save_sequence_channels);
}

void control_nop(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::control_nop); }

void handle_high_bit_sound_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_high_bit_sound_request);
    const uint32_t id = sound_request::sound::get(ram::current_sound_request(rdram));
    // The reduced word is stored before the test below, so current_sound_request changes even when
    // the fade is ignored.
    ram::current_sound_request(rdram) = id;
    // There is one slot for a fading sound, and 0 means it is free. It is freed by
    // stop_faded_sound, or by start_channels when the same id starts again.
    if (ram::watched_sound(rdram) != 0) {
        return; // the same id is already fading, or another one is
    }
    ram::watched_sound(rdram) = static_cast<uint16_t>(id);
    ram::watched_sound_level(rdram) = full_level;
    ram::watched_sound_step(rdram) = watch_step;
}

// Stops the matches on all 18 channels, since a sound can have several parts and ambient sounds
// use 16 and 17. It expects a fade in progress: idle channels hold word 0, so a watched id of 0
// would match them. Clearing the id at the end lets the next fade request in.
void stop_faded_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_faded_sound);
    const uint32_t id = ram::watched_sound(rdram);
    for (uint32_t c = 0; c < channel_count; c++) {
        if (sound_request::id::get(channel(r, c).word()) == id) {
            r.call(fn::stop_channel, c);
        }
    }
    ram::watched_sound_level(rdram) = 0;
    ram::watched_sound(rdram) = 0;
}

void get_music_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_music_state);
    // Two full 16-bit levels add up to 131070, which is why the sum is taken in 32 bits.
    const int32_t fading = ram::fade_b_level(rdram) + ram::fade_a_level(rdram);
    if (fading != 0) {
        r.ret(fading);
        return;
    }
    const uint32_t word = channel(r, 0).word();
    // With no fade running, -1 means channel 0 holds an id from 1 to 255. Larger words there, such
    // as effect 348, which starts at channel 0, give 0 like an idle channel.
    r.ret(word >= 1 && word <= 255 ? -1 : 0);
}

void get_channel_status_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_channel_status_by_id);
    const uint32_t id = r.arg<uint32_t>();
    for (uint32_t c = 0; c < voiced_channels; c++) {
        const seq_channel ch = channel(r, c);
        if (sound_request::id::get(ch.word()) == id) {
            const int16_t volume = ch.last_volume();
            // Zero is the answer for an id that was not found, so a sounding channel whose volume
            // is 0 reports 1 instead.
            r.ret(volume != 0 ? static_cast<int32_t>(volume) : 1);
            return;
        }
    }
    r.ret(0);
}

void set_reverb_send(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_reverb_send);
    const auto [index, asked] = r.args<uint32_t, int32_t>();
    const uint8_t amount = static_cast<uint8_t>(asked > send_limit ? send_limit : asked);
    // Index 0 sets the music send, 1 the effect send, and another value such as 2 sets both.
    // start_channels reads these values when it next starts a voiced channel. A request for 35 is
    // stored as 20.
    if (index != 1) {
        ram::music_fx_send_offset(rdram) = amount;
    }
    if (index != 0) {
        ram::effect_fx_send_offset(rdram) = amount;
    }
}

void clear_reverb_sends(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_reverb_sends);
    ram::music_fx_send_offset(rdram) = 0;
    ram::effect_fx_send_offset(rdram) = 0;
}

void classify_scene_for_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_scene_for_sound);
    const uint8_t mode = kernel::ram::match_scene_mode(rdram);
    // Mode 10 gives 1, modes 0, 3 and 4 give 2, and the rest give 0.
    r.ret(mode == 10 ? 1 : (mode == 0 || mode == 3 || mode == 4) ? 2 : 0);
}

void sound_stub_zero(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_stub_zero);
    r.ret(0);
}

} // namespace

// The routines above have internal linkage, so other source files reach them through this table.
// Its static storage keeps it valid after the return.
routine_table control_command_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(release_duck_a),
        US_ROUTINE(begin_duck_b),
        US_ROUTINE(release_duck_b),
        US_ROUTINE(begin_tempo_boost),
        US_ROUTINE(clear_tempo_boost),
        US_ROUTINE(set_mono_output),
        US_ROUTINE(set_stereo_output),
        US_ROUTINE(start_fade_command),
        US_ROUTINE(control_nop),
        US_ROUTINE(handle_high_bit_sound_request),
        US_ROUTINE(stop_faded_sound),
        US_ROUTINE(get_music_state),
        US_ROUTINE(get_channel_status_by_id),
        US_ROUTINE(set_reverb_send),
        US_ROUTINE(clear_reverb_sends),
        US_ROUTINE(classify_scene_for_sound),
        US_ROUTINE(sound_stub_zero),
    };
    return {main_segment, table};
}

} // namespace us::sound
