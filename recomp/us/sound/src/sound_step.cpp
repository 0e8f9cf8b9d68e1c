// The sound step: the driver's player, which the synthesizer calls every 5000 us of output. It
// sets up the voices, idles through its first steps, then empties the request lists and queues
// in a fixed order and steps the sequence player.
#include "us_sound/routines.hpp"

#include "driver.hpp"
#include "request_lists.hpp"

#include <algorithm>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

// One queued change to a sound's pitch (parameter 0), volume (1) or third parameter (2). Entries
// are six bytes apart in console memory, and the last byte has no accessor.
// queue_channel_modulation fills an entry; compute_modulation_value and apply_channel_modulation
// read it by index.
struct modulation_entry : record_view<modulation_entry> {
    static constexpr uint32_t size = 0x06;
    using record_view::record_view;

    mem_ref<uint16_t> sound_id() const { return field<uint16_t, 0x00>(); }
    mem_ref<int16_t> value() const { return field<int16_t, 0x02>(); }
    mem_ref<uint8_t> parameter() const { return field<uint8_t, 0x04>(); }
};

constexpr record_pool<modulation_entry, 8> modulations{ram::modulation_entries};

// The step hands this back as the time until its next call, so delays counted in steps elsewhere
// in the driver, such as the speech queue's 5 ms, depend on it.
constexpr uint32_t step_us = 5000;
constexpr uint8_t startup_steps = 8;
constexpr uint8_t busy = 255;
// Compared with the whole word of channel 1, without id_mask, so a word with bit 15 set does not
// match.
constexpr uint32_t crowd_words[] = {566, 262};
constexpr uint32_t crowd_modulation_id = 566;
constexpr uint8_t scene_mode_crowd_swell = 10;
constexpr int16_t crowd_swell = 180;
// Stops and fades search this full range. Ramps and modulation search the voiced channels instead.
constexpr uint32_t channel_count = 18;
using driver::voiced_channels;
// Drops bit 15 of a channel's word before the id comparison. A requested id that itself has bit 15
// set therefore matches no channel.
constexpr uint32_t id_mask = 0x7FFF;

// Address and index are two separate globals and must be set together: the volume code, for
// instance, takes its state from the address and its synthesizer voice from the index. Routines
// such as compute_modulation_value get no channel argument and rely on this having run.
void make_current(const routine& r, uint32_t c) {
    ram::cur_seq_channel(r.rdram()) = ram::seq_channels.address_of(c);
    ram::cur_seq_channel_index(r.rdram()) = static_cast<uint8_t>(c);
}

// Calls `visit(c, channel)` for each of the first `count` channels playing `id`, each made current.
template <typename Visit>
void for_channels_playing(const routine& r, uint32_t id, uint32_t count, Visit visit) {
    // Several channels may play the same id, so the search goes on after a match. Each word is
    // read when its turn comes, so a visit may change the channel it is given. Afterwards the last
    // match stays current, or the earlier channel if nothing matched.
    for (uint32_t c = 0; c < count; c++) {
        const seq_channel ch = r.at(ram::seq_channels, c);
        // A word of 0x8236 is masked to 0x0236, which is id 566.
        if ((ch.word() & id_mask) == id) {
            make_current(r, c);
            visit(c, ch);
        }
    }
}

// The control handler of ids 1..15 (the table's word for the id).
void run_control_handler(const routine& r, uint32_t id) {
    // The table holds one 4-byte code address per id, so id 3 is read at offset 12. There is no
    // range check here; the caller sends ids below 16.
    r.call(fn_addr{r.span<uint32_t>(ram::control_handlers + 4 * id, 1)[0]});
}

// Puts the driver's globals in their starting state, then registers the player record the caller
// supplied. The record stays linked into the synthesizer, so its memory must outlive this call.
void init_sound_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_sound_player);
    const uint32_t player = r.arg<uint32_t>();
    // A countdown at its full value is what makes the first sound_step set up the channels. It has
    // to be in place before the player is registered.
    ram::startup_countdown(rdram) = startup_steps;
    ram::chant_id(rdram) = 2314u;
    ram::loaded_sequence(rdram) = 0;
    ram::mono_flag(rdram) = 0;
    ram::sound_pause(rdram) = 0;
    ram::request_count(rdram) = 0;
    ram::sound_step_count(rdram) = 0;
    ram::duck_a_step(rdram) = 0;
    ram::duck_a_level(rdram) = 0;
    // The head of the audio library's player record: next link, client data and handler. The
    // handler is stored as a console address, because the synthesizer calls it by that address.
    // The words are filled before the record is added, since a linked player may be called.
    const auto words = r.span<uint32_t>(player, 3);
    words[0] = 0;
    words[1] = player;
    words[2] = fn::sound_step.addr.vram;
    r.call(os::fn::synth_add_player, r.span<uint32_t>(os::ram::synth_handle, 1)[0].get(), player);
}

// Returns the microseconds until the next call, on the idle path too; the synthesizer schedules
// the player by that value.
void sound_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_step);
    // The first call sees 8, sets up the channels and leaves 7; the eighth sees 1 and leaves 0.
    // Real work begins with the ninth call, after 8 * 5000 us, or 40 ms of output. The step count
    // does not advance meanwhile.
    if (const uint8_t countdown = ram::startup_countdown(rdram); countdown != 0) {
        if (countdown == startup_steps) {
            r.call(fn::init_sound_channels);
        }
        ram::startup_countdown(rdram) = static_cast<uint8_t>(countdown - 1);
        r.ret(step_us);
        return;
    }
    // When a resume and a start are both pending, the resume runs first and the start follows in
    // the same step.
    if (ram::sequence_to_resume(rdram) != 0) {
        r.call(fn::resume_saved_sequence);
    }
    if (ram::sequence_to_start(rdram) != 0) {
        r.call(fn::start_pending_sequence);
    }
    if (ram::streamed_bank_countdown(rdram) != 0) {
        r.call(fn::start_streamed_bank_effect, 1u);
    }
    if (ram::variant_count(rdram) != 0) {
        r.call(fn::run_variant_requests);
    }
    if (ram::stored_count(rdram) != 0) {
        r.call(fn::clear_stored_sound_requests);
    }
    // The flag is nonzero while a queue is being written, as in queue_channel_modulation and
    // queue_speech. Dispatch then waits for a later step and the requests stay where they are. The
    // other lists in this step are not held back by it.
    if (ram::request_busy(rdram) == 0) {
        r.call(fn::dispatch_sound_requests);
    }
    if (ram::secondary_count(rdram) != 0) {
        r.call(fn::dispatch_secondary_requests);
    }
    // While the state flag is set, the marker is written again on each step: 1 in a nonzero scene
    // mode, otherwise 0. queue_speech turns a 1 into 2 when it gives a phrase the short delay, so
    // the next step can arm it again.
    if (r.call(fn::test_state_flag_13) != 0) {
        ram::phrase_delay_marker(rdram) = kernel::ram::match_scene_mode(rdram) != 0 ? 1 : 0;
    }
    const uint32_t crowd = ram::channel1_word(rdram);
    // The count is 0 on the first working step, so the crowd is looked at then and on each fourth
    // step after it, every 20 ms.
    if (ram::sound_step_count(rdram) % 4 == 0 && (crowd == crowd_words[0] || crowd == crowd_words[1])) {
        if (r.call(fn::test_state_flag_13) != 0) {
            // Outside the swell mode a 0 is queued rather than nothing, so an earlier swell is
            // taken back. With no channel scale, 180 as a volume modulation multiplies by (180 +
            // 256) / 256, about 1.7.
            const int16_t swell = kernel::ram::match_scene_mode(rdram) == scene_mode_crowd_swell ? crowd_swell : 0;
            r.call(fn::queue_channel_modulation, crowd_modulation_id, 1u, static_cast<int32_t>(swell));
        } else {
            r.call(fn::update_crowd_level);
        }
    }
    // Comes after the request lists, so a sequence started above is already in place when the
    // player takes this step.
    r.call(fn::step_sequence_player);
    ram::sound_step_count(rdram) += 1;
    r.ret(step_us);
}

// Gives each voiced channel its own synthesizer voice and starts it silent. Later notes then have
// a running voice to work with.
void init_sound_channels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_sound_channels);
    const uint32_t synth = r.span<uint32_t>(os::ram::synth_handle, 1)[0];
    // Instrument 0 of the first bank of bank 0's file, its first sound's wavetable.
    const uint32_t file = r.span<uint32_t>(ram::bank_files, 1)[0];
    // Each word here is followed as an address. Bank 0's file must therefore be loaded, with its
    // offsets already turned into pointers, before the first step runs.
    const uint32_t bank = r.span<uint32_t>(file + 4, 1)[0];
    const uint32_t instrument = r.span<uint32_t>(bank + 0x0C, 1)[0];
    const uint32_t sound = r.span<uint32_t>(instrument + 0x10, 1)[0];
    const uint32_t wavetable = r.span<uint32_t>(sound + 8, 1)[0];
    // The configuration is built on the console stack because the synthesizer takes a console
    // address for it. Five of the eight bytes are filled, and the same record serves all the
    // voices.
    recomp::StackFrame frame(ctx, 8);
    const uint32_t config = frame.addr(0);
    r.span<uint16_t>(config, 2)[0] = 10; // priority
    r.span<uint16_t>(config, 2)[1] = 0;  // effect bus
    r.span<uint8_t>(config + 4, 1)[0] = 0; // unity-pitch flag
    for (uint32_t c = 0; c < voiced_channels; c++) {
        const uint32_t voice = ram::seq_voices + ram::seq_voice_size * c;
        r.call(os::fn::synth_alloc_voice, synth, voice, config);
        make_current(r, c);
        const seq_channel ch = r.at(ram::seq_channels, c);
        ch.bank() = 0;
        ch.instrument() = 0;
        // These remembered values match the start call below: ratio 1.0 and volume 0. The pitch
        // and volume routines skip a call when the value equals the remembered one, so a mismatch
        // here could suppress the first real change.
        ch.wavetable() = wavetable;
        ch.last_pitch_ratio() = 1.0f;
        ch.last_volume() = 0;
        ch.last_ramp() = 0;
        ch.voice_on() = 1;
        // Starts at the wavetable's own pitch, at volume 0, with pan 64 (the centre), a dry effect
        // mix and no ramp.
        r.call(os::fn::synth_start_voice_params, synth, voice, wavetable, 1.0f, 0, 64, 0, 0u);
    }
    r.call(fn::reset_sound_driver);
    // The handle is that of the first effect on the first effect bus.
    ram::synth_fx_handle(rdram) = r.call(os::fn::synth_get_fx_ref, synth, 0u, 0u);
}

// A variation up to `limit`: the raw value halved until it is within the limit. A limit below 0
// (a pitch limit byte of 128-255) is never reached: the halving stops at 0.
int32_t variation(int32_t raw, int32_t limit, bool negative) {
    // With raw 200 and limit 60 the halving gives 100, then 50, so the result is 50 or -50. The
    // mask applies only when a halving takes place: 0x12345 becomes 0x11A2, losing its upper bits,
    // while a raw value already within the limit is kept as it is.
    int32_t v = raw;
    while (v > limit && v != 0) {
        v = (v >> 1) & 0x7FFF;
    }
    return negative ? -v : v;
}

void run_variant_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_variant_requests);
    // Pitch, volume and pan offsets, in that order. The request handlers are given no argument for
    // them, so they must be stored before the call. All three are written for each request, with 0
    // for a zero limit, so none carries over from the request before.
    const auto modifiers = r.span<int16_t>(ram::request_modifiers, 3);
    while (ram::variant_count(rdram) != 0) {
        // Lowering the count first makes it the index of the last entry, so the newest request is
        // taken first.
        ram::variant_count(rdram) -= 1;
        const variant_request v = r.at(variants, ram::variant_count(rdram));
        const uint32_t random = v.random();
        const auto d = r.view<variant_descriptor>(v.descriptor());
        const int32_t pitch_limit = d.pitch_limit().get();
        // One random word supplies all three offsets: pitch from bit 3 up with bit 0 as its sign,
        // volume from bits 6 to 13 with bit 1, pan from bit 9 up with bit 2. The pitch limit
        // counts in units of 256, so a limit of 2 allows offsets from -512 to 512.
        modifiers[0] = static_cast<int16_t>(
            pitch_limit == 0 ? 0 : variation(static_cast<int32_t>(random >> 3), pitch_limit * 256, random & 1));
        modifiers[1] = static_cast<int16_t>(
            d.volume_limit() == 0 ? 0 : variation(static_cast<int32_t>((random >> 6) & 0xFF), d.volume_limit(), random & 2));
        modifiers[2] = static_cast<int16_t>(
            d.pan_limit() == 0 ? 0 : variation(static_cast<int32_t>(random >> 9), d.pan_limit(), random & 4));
        ram::current_sound_request(rdram) = (uint32_t{v.high_half()} << 16) + d.sound_id();
        // Bits 8 to 14 are nonzero for ids from 256 up, which are effects. Lower ids go to the
        // sequence handler, with no branch for control ids here.
        if (ram::current_sound_request(rdram) & 0x7F00) {
            r.call(fn::handle_effect_request, 1u);
        } else {
            r.call(fn::handle_sequence_request);
        }
    }
}

// Carries out the stored requests, newest first, until the list is empty.
void clear_stored_sound_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_stored_sound_requests);
    while (ram::stored_count(rdram) != 0) {
        // The count must drop before the request is handled: fade_out_sound and
        // ramp_sound_parameter find their entry at the new count through handled().
        ram::stored_count(rdram) -= 1;
        const stored_request s = r.at(stored, ram::stored_count(rdram));
        const uint32_t id = s.sound_id();
        // Type 0 starts a sound or runs a control, type 1 fades out, and types 2 to 4 ramp
        // parameters 0 to 2. Other types are consumed without effect.
        switch (s.type().get()) {
        case 0:
            ram::current_sound_request(rdram) = id;
            if (id >= 256) {
                r.call(fn::handle_effect_request, 0u);
            } else if (id >= 16) {
                r.call(fn::handle_sequence_request);
            } else {
                run_control_handler(r, id);
            }
            break;
        case 1:
            r.call(fn::fade_out_sound, id);
            break;
        case 2:
        case 3:
        case 4:
            // Type 3, for example, becomes parameter 1, which the volume code reads.
            r.call(fn::ramp_sound_parameter, static_cast<uint32_t>(s.type() - 2), id);
            break;
        default:
            break;
        }
    }
}

// The stored request being handled: the one at the list's count.
stored_request handled(const routine& r) { return r.at(stored, ram::stored_count(r.rdram())); }

// The id comes as an argument but the time comes from the stored request, so this works only while
// clear_stored_sound_requests is handling that entry.
void fade_out_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_out_sound);
    const uint32_t id = r.arg<uint32_t>() & 0xFFFF;
    const uint32_t time = handled(r).time();
    if (time == 0) {
        // For an immediate stop of music, channel 0 alone decides whether the sequence is playing,
        // and the sequences are stopped as a whole. Effects are stopped channel by channel.
        if (id < 256) {
            if ((r.at(ram::seq_channels, 0).word() & id_mask) == id) {
                r.call(fn::stop_sequences);
            }
        } else {
            for_channels_playing(r, id, channel_count, [&](uint32_t c, const seq_channel&) { r.call(fn::stop_channel, c); });
        }
        return;
    }
    // Time 50 gives a step of 5. A time above 256 divides to 0, which is raised to 1 below so that
    // the level still moves.
    const uint8_t step = static_cast<uint8_t>(256 / time);
    for_channels_playing(r, id, channel_count, [&](uint32_t, const seq_channel& ch) {
        // A nonzero level is what makes apply_channel_volume scale by it; 255 out of 256 starts
        // the fade almost at full volume.
        ch.fade_level() = 255;
        ch.fade_step() = step != 0 ? step : 1;
    });
}

// Like the fade, this reads its time and target from the request being handled, so it depends on
// the same caller.
void ramp_sound_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ramp_sound_parameter);
    const auto [k, sound] = r.args<uint32_t, uint32_t>();
    const uint32_t id = sound & 0xFFFF;
    const stored_request s = handled(r);
    const int32_t time = s.time(), target = s.target();
    // The parameter index is copied by name because a structured binding cannot be captured
    // directly in C++17.
    for_channels_playing(r, id, voiced_channels, [&, k = k](uint32_t, const seq_channel& ch) {
        const int32_t now = ch.ramp_value(k);
        if (target == now) {
            return;
        }
        if (time == 0) {
            // No time to ramp over: the target holds at once.
            ch.ramp_value(k) = static_cast<int16_t>(target);
            ch.ramp_step(k) = 0;
            ch.ramp_ticks(k) = 0;
        } else {
            // Going from 0 to 100 in 8 ticks gives a step of 12, which adds up to 96. The exact
            // target is kept separately below for that reason.
            ch.ramp_step(k) = static_cast<int16_t>(r.div(target - now, time));
            ch.ramp_ticks(k) = static_cast<uint8_t>(time);
        }
        ch.ramp_target(k) = static_cast<int16_t>(target);
    });
}

// Adds one entry for apply_channel_modulation. A change is dropped without notice when eight are
// waiting, when the id's low half is 0 or when the parameter is above 2.
void queue_channel_modulation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_channel_modulation);
    const auto [id, k, value] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t count = ram::modulation_count(rdram);
    // The parameter is checked and stored by its low byte, so readers can index the three
    // parameters without checking again.
    if (count >= modulations.count || static_cast<int16_t>(id) == 0 || (k & 0xFF) > 2) {
        return;
    }
    // Holds off dispatch_sound_requests while the entry is being written.
    ram::request_busy(rdram) = busy;
    const modulation_entry e = r.at(modulations, count);
    e.sound_id() = static_cast<uint16_t>(id);
    e.value() = static_cast<int16_t>(value);
    e.parameter() = static_cast<uint8_t>(k);
    ram::request_busy(rdram) = 0;
    // Raised once the entry is complete, so a reader going by the count does not meet a
    // half-written one.
    ram::modulation_count(rdram) = static_cast<uint8_t>(count + 1);
}

// Works on the current channel, so one entry can give a different result on each channel that
// plays the sound.
void compute_modulation_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_modulation_value);
    const auto [i, k] = r.args<uint32_t, uint32_t>();
    const modulation_entry e = r.at(modulations, i);
    const seq_channel ch = r.view<seq_channel>(ram::cur_seq_channel(rdram));
    const int32_t value = e.value();
    const int32_t scale = ch.mod_scale(k);
    // A scale of 0 means the channel has no scaling of its own, and the queued value is used
    // unchanged, without the base.
    if (scale == 0) {
        r.ret(value);
        return;
    }
    // The base is a signed byte. Pitch works in 256ths, so its base is widened: with base 2, scale
    // 5 and value 30 the result is 2 + 15 = 17 for volume and 512 + 15 = 527 for pitch.
    const int32_t base = k == 0 ? static_cast<int8_t>(ch.mod_base(0).get()) * 256 : static_cast<int8_t>(ch.mod_base(k).get());
    r.ret(base + r.div(value * scale, 10));
}

void apply_channel_modulation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_channel_modulation);
    const uint32_t i = r.arg<uint32_t>();
    const modulation_entry e = r.at(modulations, i);
    const uint32_t k = e.parameter();
    // Each parameter has a lowest and a highest value, two halfwords each, so its pair lies at 4 *
    // k. The clamp needs them in that order.
    const auto range = r.span<int16_t>(ram::parameter_ranges + 4 * k, 2);
    for_channels_playing(r, e.sound_id(), voiced_channels, [&](uint32_t, const seq_channel& ch) {
        int32_t v = r.call<int32_t>(fn::compute_modulation_value, i, k);
        v = std::clamp<int32_t>(v, range[0], range[1]);
        // Only the target is set here. The pitch and volume code reads mod_value, a separate
        // field.
        if (ch.mod_target(k) != v) {
            ch.mod_target(k) = static_cast<int16_t>(v);
        }
    });
}

} // namespace

// The routines above have internal linkage, so this table is how other code reaches them. Its
// entries are static and outlive the call.
routine_table sound_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_sound_player),
        US_ROUTINE(sound_step),
        US_ROUTINE(init_sound_channels),
        US_ROUTINE(queue_channel_modulation),
        US_ROUTINE(compute_modulation_value),
        US_ROUTINE(apply_channel_modulation),
        US_ROUTINE(run_variant_requests),
        US_ROUTINE(clear_stored_sound_requests),
        US_ROUTINE(fade_out_sound),
        US_ROUTINE(ramp_sound_parameter),
    };
    return {main_segment, table};
}

} // namespace us::sound
