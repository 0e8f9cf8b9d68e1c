// Effect starts: how a request word with an id from 256 becomes channel scripts, which channels
// the parts land on, the priority test against what plays there, and how channels stop.
#include "us_sound/routines.hpp"

#include "driver.hpp"
#include "request_lists.hpp"

#include <algorithm>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

// An entry of the effect and ambient tables (ROM data).
struct sound_table_entry : record_view<sound_table_entry> {
    // An 8-byte entry. The low five bits of the head are the priority, 0 to 31, and for ids below
    // 512 the top three hold the part count less one. The second byte splits into bank and
    // channel: 0x62 means bank 2, channel 6. Streamed entries use that whole byte as the bank
    // number instead.
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint8_t> head() const { return field<uint8_t, 0>(); }
    mem_ref<uint8_t> place() const { return field<uint8_t, 1>(); }
    mem_ref<uint32_t> scripts() const { return field<uint32_t, 4>(); }

    uint32_t priority() const { return head() & 0x1F; }
    uint32_t bank() const { return place() & 0x0F; }
    uint32_t channel() const { return place() >> 4; }
};

// Drops bit 15, which marks a fade-out request, so words compare by id alone.
constexpr uint32_t id_mask = 0x7FFF;
constexpr uint32_t channel_count = 18;
using driver::voiced_channels;
// A head byte with this value marks an effect whose bank must first be loaded into the stream
// buffer. It is compared whole, before the priority bits are looked at.
constexpr uint8_t streamed_entry = 0xFF;
constexpr uint8_t effect_delay = 6;
constexpr uint32_t fade_us = 5000;
// Phrases and ambient sounds are adjoining id ranges, so a test against ambient_first in
// handle_effect_request is enough to separate them.
constexpr uint32_t phrase_first = 768, phrase_last = 2303;
constexpr uint32_t ambient_first = 2304, ambient_last = 2317;

bool is_phrase(uint32_t id) { return id >= phrase_first && id <= phrase_last; }
using driver::synth;
using driver::voice;
using driver::channel;
// An idle channel holds word 0, so id 0 would match it.
bool plays(const routine& r, uint32_t c, uint32_t id) { return (channel(r, c).word() & id_mask) == id; }

sound_table_entry effect_entry(const routine& r, uint32_t id) {
    // The high byte of the id picks the table and the low byte the entry: id 559 is 0x22F, so
    // table 2, entry 47, at byte 376.
    const uint32_t table = r.span<uint32_t>(ram::effect_tables + 4 * (id >> 8), 1)[0];
    return r.view<sound_table_entry>(table + 8 * (id & 0xFF));
}

// Fills the one shared start descriptor that start_channels reads. Nothing else may describe a
// start between this and that call, or the first one is lost.
void describe(const routine& r, uint32_t parts, uint32_t first, uint32_t priority, uint32_t bank, uint32_t delay,
              uint32_t scripts) {
    uint8_t* rdram = r.rdram();
    ram::start_part_count(rdram) = static_cast<uint8_t>(parts);
    ram::start_first_channel(rdram) = static_cast<uint8_t>(first);
    ram::start_priority(rdram) = static_cast<uint8_t>(priority);
    ram::start_bank(rdram) = static_cast<uint8_t>(bank);
    ram::start_delay(rdram) = static_cast<uint8_t>(delay);
    ram::start_scripts(rdram) = scripts;
}
// A single part: its script address goes through the one-element array.
void describe_single(const routine& r, uint32_t first, uint32_t priority, uint32_t bank, uint32_t delay, uint32_t script) {
    // There is a single slot for the script address, so it holds good only until the next
    // single-part start is described.
    r.span<uint32_t>(ram::single_script, 1)[0] = script;
    describe(r, 1, first, priority, bank, delay, ram::single_script);
}

// Only prints the refused word; the caller still has to return.
void refuse(const routine& r) {
    r.call(kernel::fn::print_formatted, ram::refused_format, ram::current_sound_request(r.rdram()).get());
}

// The crowd words 262 and 263: the commentary gives way; false when the crowd already plays.
bool start_crowd(const routine& r, uint32_t id) {
    uint8_t* rdram = r.rdram();
    // This value lies outside the phrase ids, so whichever phrase comes next passes the repeat
    // test. It is set, and speech is faded, even if the crowd turns out to be playing already.
    ram::last_phrase(rdram) = 0xFFFF;
    const uint8_t mode = kernel::ram::match_scene_mode(rdram);
    // In modes 9 and 10 speech that is under way is left to finish.
    if (mode != 9 && mode != 10) {
        r.call(fn::clear_speech_count, 0u);
        r.call(fn::fade_out_speech_channels);
    }
    if (r.call(fn::is_sound_on_channels_1_13, id) != 0) {
        return false;
    }
    r.call(fn::set_chant_from_home_flag);
    return true;
}

// Works through the filters first, then splits by id range: ambient sounds, ids below 512 with one
// or more parts, and single-part effects and phrases, some of them streamed. A nonzero flag asks
// start_channels to keep the request modifiers. The id is a local copy, so a substitution has to
// be written back to the request word.
void handle_effect_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_effect_request);
    const uint32_t flag = r.arg<uint32_t>();
    uint32_t id = ram::current_sound_request(rdram) & id_mask;
    if (id == 262 && !start_crowd(r, id)) {
        return;
    }
    // These effects do not interrupt themselves: while one plays, it starts again only if a
    // channel of it has its restart mark set. Id 274 is held back in the same way by 265.
    if ((id == 265 || id == 271 || id == 272) && r.call(fn::is_sound_free_to_start, id) == 0) {
        return;
    }
    if (id == 274 && r.call(fn::is_sound_free_to_start, 265u) == 0) {
        return;
    }
    if (r.call(fn::test_state_flag_13) != 0) {
        if ((id >= 271 && id <= 308) || (id >= 553 && id <= 556)) {
            return;
        }
        // While the flag is set, 262 becomes 263 and 269 becomes 268. The new id is stored as well
        // because start_channels takes the channel word from there. A 262 turned into 263 then
        // passes through start_crowd again, which now looks for 263.
        if (id == 262 || id == 269) {
            id = id == 262 ? 263 : 268;
            ram::current_sound_request(rdram) = id;
        }
    }
    if (id == 263 && !start_crowd(r, id)) {
        return;
    }
    // A phrase is not repeated directly after itself, except in scene 7, which neither checks nor
    // records it. The id is recorded before the priority test, so a phrase refused later still
    // counts as the last one.
    if (scene3d::ram::scene_number(rdram) != 7 && is_phrase(id)) {
        if (id == ram::last_phrase(rdram)) {
            return;
        }
        ram::last_phrase(rdram) = static_cast<uint16_t>(id);
    }
    if (id >= ambient_first) {
        r.call(fn::handle_ambient_request);
        return;
    }
    if (id >= phrase_first) {
        // Set ahead of the start; start_streamed_bank_effect puts it back to 1 if the phrase has
        // to wait for its bank.
        ram::speech_flag(rdram) = 2;
    }
    if (id < 512) {
        if (id >= 350) {
            return;
        }
        const sound_table_entry e = effect_entry(r, id);
        // The part count is the top three bits plus one: a head of 0x25 gives 2 parts at priority
        // 5.
        const uint32_t priority = e.priority(), parts = (e.head() >> 5) + 1u;
        // Twelve parts do not fit the three-bit count, so these two ids have a fixed layout:
        // channels 0 to 11 at priority 31, with no test against what plays there.
        if (id == 348 || id == 349) {
            describe(r, 12, 0, 31, 0, effect_delay, e.scripts());
            r.call(fn::start_channels, flag);
            return;
        }
        uint32_t c = e.channel();
        if (parts == 2) {
            // Channel 0 in the entry means a free choice. A pair that already plays this id is
            // reused, so the sound restarts in place and does not take a second pair; otherwise
            // the allocator picks one.
            if (c == 0) {
                for (uint32_t pair : {14u, 12u, 10u, 8u, 6u}) {
                    if (c == 0 && plays(r, pair, id)) {
                        c = pair;
                    }
                }
                if (c == 0) {
                    c = r.call(fn::allocate_channel, 2u);
                }
            }
            // Both channels must give way, since one that outranks the start would lose half of
            // the pair. A tie is accepted.
            if (priority < channel(r, c).priority() || priority < channel(r, c + 1).priority()) {
                refuse(r);
                return;
            }
        }
        describe(r, parts, c, priority, e.bank(), effect_delay, e.scripts());
        r.call(fn::start_channels, flag);
        return;
    }
    const sound_table_entry e = effect_entry(r, id);
    if (e.head() == streamed_entry) {
        ram::start_priority(rdram) = 255;
        // The word is kept apart from current_sound_request because the start may come several
        // steps later, after other requests have passed through.
        ram::waiting_stream_word(rdram) = ram::current_sound_request(rdram).get();
        r.call(fn::start_streamed_bank_effect, 0u);
        return;
    }
    const uint32_t priority = e.priority();
    uint32_t c = e.channel();
    // Id 559 really means channel 0. For other ids 0 means no fixed channel: the first one from 6
    // up that already plays the id is reused, and failing that the allocator chooses.
    if (c == 0 && ram::current_sound_request(rdram) != 559) {
        for (uint32_t n = 6; c == 0 && n < voiced_channels; n++) {
            c = plays(r, n, id) ? n : 0;
        }
        if (c == 0) {
            c = r.call(fn::allocate_channel, 1u);
        }
    }
    const uint32_t playing = channel(r, c).priority();
    // With the modifiers a start must outrank what plays; without them a tie is enough.
    const bool accepted = (flag != 0 && id < phrase_first) ? priority > playing : priority >= playing;
    // Against a playing priority of 5, an effect of priority 5 is refused when the flag is set and
    // accepted when it is 0. A phrase of priority 5 is accepted either way.
    if (!accepted) {
        refuse(r);
        return;
    }
    describe_single(r, c, priority, e.bank(), effect_delay, e.scripts());
    r.call(fn::start_channels, flag);
}

void handle_ambient_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_ambient_request);
    const uint32_t id = ram::current_sound_request(rdram) & id_mask;
    if (id < ambient_first || id > ambient_last) {
        return;
    }
    const auto e = r.view<sound_table_entry>(ram::ambient_table + 8 * (id - ambient_first));
    const uint32_t priority = e.priority();
    // A channel field of 1 or 2 means channel 16 or 17. With 0 the id keeps the channel it already
    // has, or the allocator picks one. A field of 3 would give 18 and stops at the check below.
    uint32_t c = 15 + e.channel();
    if (e.channel() == 0) {
        c = plays(r, 16, id) ? 16 : plays(r, 17, id) ? 17 : r.call(fn::allocate_channel, 0u);
    }
    if (c >= channel_count) {
        r.fatal("the ambient entry of id %u names channel %u\n", id, c);
    }
    if (priority < channel(r, c).priority()) {
        refuse(r);
        return;
    }
    describe_single(r, c, priority, 0, 0, e.scripts());
    r.call(fn::start_channels, 0u);
}

// Pool 0 chooses between the two ambient channels, 1 among channels 6 to 15, and other values
// among the pairs from 6 to 15. It returns the candidate with the lowest priority even if that one
// is busy, so the caller must still compare priorities. Stopped channels have priority 0 and so
// come first.
void allocate_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::allocate_channel);
    const uint32_t pool = r.arg<uint32_t>();
    const auto priority = [&](uint32_t c) { return static_cast<uint32_t>(channel(r, c).priority()); };
    uint32_t chosen = 0;
    if (pool == 0) {
        chosen = priority(17) <= priority(16) ? 17 : 16;
    } else if (pool == 1) {
        chosen = 6;
        for (uint32_t c = 7; c < voiced_channels; c++) {
            // On a tie the later channel wins, so with all ten idle the choice is 15.
            chosen = priority(c) <= priority(chosen) ? c : chosen;
        }
    } else {
        // Id 346 may not take the pair 8 and 9.
        const bool skip_8 = (ram::current_sound_request(rdram) & id_mask) == 346;
        uint32_t best = 0;
        for (uint32_t pair : {14u, 12u, 10u, 8u, 6u}) {
            if (pair == 8 && skip_8) {
                continue;
            }
            // A pair counts as much as its stronger channel: priorities 0 and 20 count as 20 and
            // lose to 10 and 10. Ties go to the lower pair, since the scan runs downwards.
            const uint32_t p = std::max(priority(pair), priority(pair + 1));
            if (chosen == 0 || p <= best) {
                chosen = pair;
                best = p;
            }
        }
    }
    r.ret(chosen);
}

// Takes the layout from the start descriptor and the channel word from current_sound_request, so
// both must be set beforehand. It makes no priority test and overwrites what the channels held.
void start_channels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_channels);
    const uint32_t flag = r.arg<uint32_t>();
    const auto modifiers = r.span<int16_t>(ram::request_modifiers, 3);
    // Without the flag, modifiers left by an earlier request must not reach this sound.
    if (flag == 0) {
        for (uint32_t j = 0; j < 3; j++) {
            modifiers[j] = 0;
        }
    }
    const uint32_t parts = ram::start_part_count(rdram), first = ram::start_first_channel(rdram);
    // The record after channel 17 is the start descriptor itself.
    if (first + parts > channel_count) {
        r.fatal("%u parts from channel %u run past channel 17\n", parts, first);
    }
    const auto scripts = r.span<uint32_t>(ram::start_scripts(rdram), parts);
    const uint32_t word = ram::current_sound_request(rdram);
    // Ids from 256 up have a bit in this mask, so they take the effect send; ids 1 to 255 take the
    // music send.
    const bool effect_word = (word & 0x7F00) != 0;
    for (uint32_t k = 0; k < parts; k++) {
        const uint32_t c = first + k;
        const seq_channel ch = channel(r, c);
        if (c < voiced_channels) {
            const uint8_t send = effect_word ? ram::effect_fx_send_offset(rdram) : ram::music_fx_send_offset(rdram);
            if (send != ch.fx_send()) {
                ch.fx_send() = send;
                r.call(os::fn::synth_set_fx_mix, synth(r), voice(c), uint32_t{send});
            }
            // A voice still sounding is taken down over 5 ms instead of being cut, which could
            // click. Music words skip this.
            if (effect_word && ch.voice_on() != 0) {
                r.call(os::fn::synth_set_volume, synth(r), voice(c), 0, fade_us);
                ch.voice_stop_count() = 2;
            }
            // Phrases get a fixed send of 1, whatever was set just above. It is recorded in the
            // channel, so the next start sees the difference and sets its own send.
            if (is_phrase(word & id_mask)) {
                ch.fx_send() = 1;
                r.call(os::fn::synth_set_fx_mix, synth(r), voice(c), 1u);
            }
        } else {
            // Channels 16 and 17 have no synthesizer voice, so their voice fields are only
            // cleared.
            ch.voice_on() = 0;
            ch.voice_stop_count() = 0;
        }
        ch.start_delay() = ram::start_delay(rdram).get();
        ch.word() = word;
        ch.priority() = ram::start_priority(rdram).get();
        ch.bank() = ram::start_bank(rdram).get();
        ch.tempo() = 0x8000;
        ch.tick_acc() = 0x80;
        ch.gate() = 1;
        ch.delay() = 1;
        // Each part reads its own script, taken in channel order from the array in the descriptor.
        ch.read_pos() = scripts[k].get();
        ch.fine_tune() = 0;
        ch.transpose() = 0;
        ch.loop_a_pitch() = 0;
        ch.loop_b_pitch() = 0;
        ch.loop_a_volume() = 0;
        ch.loop_b_volume() = 0;
        ch.random_pitch() = 0;
        ch.random_rate() = 0;
        ch.glide_amount() = 0;
        ch.glide_ticks() = 0;
        ch.vibrato_depth() = 0;
        ch.vibrato_fade_in() = 0;
        ch.pan() = 0;
        ch.pan_slide_ticks() = 0;
        ch.volume_slide_ticks() = 0;
        ch.tempo_slide_ticks() = 0;
        ch.restart_mark() = 0;
        ch.fade_level() = 0;
        for (uint32_t j = 0; j < 3; j++) {
            ch.mod_scale(j) = 0;
            ch.mod_base(j) = 0;
            ch.ramp_value(j) = 0;
            ch.ramp_ticks(j) = 0;
            // Value and target are equal and the ramp has no ticks, so a modifier is in force from
            // the start without a slide.
            ch.mod_value(j) = modifiers[j].get();
            ch.mod_target(j) = modifiers[j].get();
        }
    }
    // Starting the id that is being faded cancels that fade. Otherwise stop_faded_sound, which
    // matches by id, would later stop the new start too.
    if ((word & id_mask) == ram::watched_sound(rdram)) {
        ram::watched_sound(rdram) = 0;
        ram::watched_sound_level(rdram) = 0;
    }
}

// Clearing word and priority frees the channel for the allocator at once, while its voice is still
// ramping down. It also leaves cur_seq_channel pointing at this channel, which a caller that is
// stepping another one must allow for.
void stop_channel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_channel);
    const uint32_t c = r.arg<uint32_t>();
    const seq_channel ch = channel(r, c);
    ram::cur_seq_channel(rdram) = ch.addr();
    ch.word() = 0;
    ch.priority() = 0;
    if (c < voiced_channels && ch.voice_on() != 0) {
        ch.voice_stop_count() = 1;
        r.call(os::fn::synth_set_volume, synth(r), voice(c), 0, fade_us);
    }
}

// Called with 0 for a new request and with another value for later steps of the wait. The bank may
// already be in the buffer, may load at once, or may have to wait for channel 14 to fall silent or
// for the loader. The word and the countdown carry the start across those calls.
void start_streamed_bank_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_streamed_bank_effect);
    const uint32_t arg = r.arg<uint32_t>();
    const uint32_t word = ram::waiting_stream_word(rdram);
    const uint32_t id = word & id_mask;
    const sound_table_entry e = effect_entry(r, id);
    const uint32_t bank = e.place();
    const bool phrase = is_phrase(id);
    if (bank >= ram::bank_count) {
        r.fatal("the effect %u names bank %u\n", id, bank);
    }
    const auto load = [&] {
        // With the loader busy, a countdown of 1 makes the next waiting call try again. For
        // phrases, speech_flag is 1 while waiting and 2 once started.
        if (kernel::ram::overlay_dma_busy(rdram) != 0) {
            ram::streamed_bank_countdown(rdram) = 1;
            if (phrase) {
                ram::speech_flag(rdram) = 1;
            }
            return false;
        }
        const uint32_t start = r.span<uint32_t>(ram::bank_rom_starts, ram::bank_count)[bank];
        const uint32_t end = r.span<uint32_t>(ram::bank_rom_ends, ram::bank_count)[bank];
        // The size is checked before the copy, because a larger bank would write past the end of
        // the buffer.
        if (end < start || end - start > ram::stream_buffer_end - ram::stream_buffer) {
            r.fatal("bank %u (ROM 0x%08X-0x%08X) does not fit the stream buffer\n", bank, start, end);
        }
        r.call(fn::load_sound_rom_block, start, ram::stream_buffer, end - start);
        r.span<uint32_t>(ram::bank_files, ram::bank_count)[bank] = ram::stream_buffer;
        ram::streamed_bank(rdram) = static_cast<uint8_t>(bank);
        // The bank is set up in place, so this has to follow the copy into the buffer.
        r.call(os::fn::synth_bank_file_new, ram::stream_buffer,
               r.span<uint32_t>(ram::bank_sample_tables, ram::bank_count)[bank].get());
        return true;
    };
    const auto start = [&] {
        if (phrase) {
            ram::speech_flag(rdram) = 2;
        }
        describe_single(r, 14, 31, bank, effect_delay, e.scripts());
        // Other requests may have replaced the word during the wait, and start_channels reads it
        // from here.
        ram::current_sound_request(rdram) = word;
        r.call(fn::start_channels, 0u);
    };
    const bool other_bank = bank != ram::streamed_bank(rdram);
    if (arg == 0) {
        // stop_channel does not clear the bank field, so this goes by the bank channel 14 was last
        // started with, even if it is idle now.
        if (other_bank && channel(r, 14).bank() > 3) {
            // Channel 14 plays from the buffer: stop it and give its voice time to fade.
            ram::streamed_bank_countdown(rdram) = 6;
            r.call(fn::stop_channel, 14u);
            if (phrase) {
                ram::speech_flag(rdram) = 1;
            }
            return;
        }
        // Drops an earlier wait. This must come before load, which may set the countdown to 1
        // again.
        ram::streamed_bank_countdown(rdram) = 0;
        if (!other_bank || load()) {
            start();
        }
        return;
    }
    // Expects a running countdown. After the 6 set above, the load is tried on the sixth waiting
    // call.
    ram::streamed_bank_countdown(rdram) -= 1;
    if (ram::streamed_bank_countdown(rdram) == 0 && load()) {
        start();
    }
}

// Returns 1 if the id is not playing, or if at least one of its channels has a restart mark; one
// mark is enough for a sound with several parts. start_channels clears the marks.
void is_sound_free_to_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_sound_free_to_start);
    const uint32_t id = r.arg<uint32_t>() & 0xFFFF;
    bool playing = false, restartable = false;
    for (uint32_t c = 0; c < voiced_channels; c++) {
        if (plays(r, c, id)) {
            playing = true;
            restartable = restartable || channel(r, c).restart_mark() != 0;
        }
    }
    r.ret(playing && !restartable ? 0 : 1);
}

void is_sound_on_channels_1_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_sound_on_channels_1_13);
    const uint32_t id = r.arg<uint32_t>() & 0xFFFF;
    bool found = false;
    // Leaves out channel 0 and the speech channels 14 and 15, so an id that sounds only there is
    // reported as absent.
    for (uint32_t c = 1; c <= 13; c++) {
        found = found || plays(r, c, id);
    }
    r.ret(found ? 1 : 0);
}

void fade_out_speech_channels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_out_speech_channels);
    for (uint32_t c : {14u, 15u}) {
        const uint32_t word = channel(r, c).word();
        if (word != 0) {
            // Bit 15 turns the id into a fade-out request. Queuing it leaves current_sound_request
            // untouched, which handle_effect_request still needs after start_crowd; handling it on
            // the spot would overwrite that word.
            append_secondary_request(r, (word & id_mask) | 0x8000);
        }
    }
}

void test_state_flag_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_state_flag_13);
    r.ret(ram::state_flag_13(rdram) != 0 ? 1 : 0);
}

} // namespace

routine_table effect_start_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(handle_effect_request),
        US_ROUTINE(handle_ambient_request),
        US_ROUTINE(start_streamed_bank_effect),
        US_ROUTINE(allocate_channel),
        US_ROUTINE(start_channels),
        US_ROUTINE(stop_channel),
        US_ROUTINE(is_sound_on_channels_1_13),
        US_ROUTINE(is_sound_free_to_start),
        US_ROUTINE(fade_out_speech_channels),
        US_ROUTINE(test_state_flag_13),
    };
    return {main_segment, table};
}

} // namespace us::sound
