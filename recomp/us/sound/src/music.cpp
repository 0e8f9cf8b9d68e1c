// Music: pieces decompressed into the music buffer and started on channels 0 and up, put aside
// and brought back around the control fades, and stopped; and the reset of the whole driver.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include <algorithm>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

// The id is the low 15 bits of a request or channel word. Higher bits can carry other settings,
// such as the pan used by seq_cmd_set_instrument.
constexpr uint32_t id_mask = 0x7FFF;
constexpr uint32_t channel_count = 18;
using driver::voiced_channels;
// Ids 16 to 43 have a file. Tables for them are indexed from 0, so piece 16 uses entry 0.
constexpr uint32_t first_piece = 16, end_piece = 44;
constexpr uint32_t multi_part_piece = 192;
constexpr uint32_t silent_piece = 29;
constexpr uint8_t music_priority = 30;
constexpr uint8_t wait_steps = 4;
constexpr uint8_t loaded_delay = 19, resident_delay = 20;
// Marks a backup that holds no channel. A valid marker is the channel's own number, 0 to 17, so
// the two cannot be confused.
constexpr uint8_t invalid_backup = 0xFF;
constexpr uint32_t backup_marker = 0xD7;
constexpr uint16_t restore_fade_level = 0x1000;
constexpr uint32_t fade_us = 5000;

// The range is wider than the pieces that have files, so it also takes in the multi-part piece,
// 192.
bool is_music(uint32_t word) {
    const uint32_t id = word & id_mask;
    return id >= 16 && id <= 255;
}
using driver::synth;
using driver::voice;
using driver::channel;
uint32_t backup(uint32_t c) { return ram::channel_backups + seq_channel::size * c; }

// Decompresses piece `id` into the music buffer and makes it the buffer's piece.
void load_piece(const routine& r, uint32_t id) {
    // Also keeps id - first_piece from wrapping below zero in the table lookups.
    if (id < first_piece || id >= end_piece) {
        r.fatal("piece %u has no file\n", id);
    }
    const uint32_t start = r.span<uint32_t>(ram::piece_rom_starts, ram::piece_count)[id - first_piece];
    const uint32_t end = r.span<uint32_t>(ram::piece_rom_ends, ram::piece_count)[id - first_piece];
    // Later requests compare against this to decide whether the piece must be read again.
    ram::loaded_sequence(r.rdram()) = static_cast<uint8_t>(id);
    r.call(engine::fn::stream_compressed_file, start, ram::music_buffer, end - start);
}

// Waits out a countdown in steps; true when it ran out and the ROM is free to read.
bool countdown_done(const global<uint8_t>& countdown, uint8_t* rdram) {
    // The countdown must be nonzero on entry, since 0 would wrap to 255. Starting at 4, it runs
    // out on the fourth call.
    countdown(rdram) -= 1;
    if (countdown(rdram) != 0) {
        return false;
    }
    if (kernel::ram::overlay_dma_busy(rdram) != 0) {
        // Left at 1, so the next step tries again instead of waiting the full countdown.
        countdown(rdram) = 1;
        return false;
    }
    return true;
}

// Drops any pending resume and stops the current music, then starts the requested piece. A piece
// already in the buffer starts at once, and another is left for start_pending_sequence. Ids from
// 44 up other than 192 only stop the music.
void handle_sequence_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_sequence_request);
    ram::sequence_to_resume(rdram) = 0;
    ram::sequence_resume_countdown(rdram) = 0;
    // Has to come before a new start is recorded, because both routines clear the pending piece
    // and its countdown. The full reset is used when fade A has a level, and it clears that level.
    r.call(ram::fade_a_level(rdram) != 0 ? fn::reset_sound_driver : fn::stop_sequences);
    const uint32_t id = ram::current_sound_request(rdram) & id_mask;
    // With the state flag set, this piece starts nothing, and the music stays stopped.
    if (id == silent_piece && r.call(fn::test_state_flag_13) != 0) {
        return;
    }
    if (id < end_piece) {
        if (id == ram::loaded_sequence(rdram)) {
            r.call(fn::start_sequence_tracks, id, uint32_t{resident_delay});
        } else {
            ram::sequence_to_start(rdram) = static_cast<uint16_t>(id);
            ram::sequence_start_countdown(rdram) = wait_steps;
        }
        return;
    }
    if (id == multi_part_piece) {
        // Byte 0 is the number of parts, byte 1 the bank, and the word at offset 4 the address of
        // the script list. The music buffer is not touched, so the piece loaded there stays
        // available.
        const auto entry = r.span<uint8_t>(ram::multi_part_entry, 2);
        ram::start_part_count(rdram) = entry[0].get();
        ram::start_first_channel(rdram) = 0;
        ram::start_priority(rdram) = music_priority;
        ram::start_bank(rdram) = entry[1].get();
        ram::start_delay(rdram) = resident_delay;
        ram::start_scripts(rdram) = r.span<uint32_t>(ram::multi_part_entry + 4, 1)[0].get();
        r.call(fn::start_channels, 0u);
    }
}

void start_pending_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_pending_sequence);
    if (!countdown_done(ram::sequence_start_countdown, rdram)) {
        return;
    }
    const uint32_t id = ram::sequence_to_start(rdram);
    // The load must come first, since the track offsets are read out of the music buffer.
    load_piece(r, id);
    r.call(fn::start_sequence_tracks, id, uint32_t{loaded_delay});
    ram::sequence_to_start(rdram) = 0;
}

// The music buffer must already hold this piece. It begins with one 16-bit offset per track,
// counted from the start of the buffer, and these become the script addresses that start_channels
// is given. An offset of 0x20 gives the address 0x20 bytes into the buffer.
void start_sequence_tracks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_sequence_tracks);
    const auto [id, delay] = r.args<uint32_t, uint32_t>();
    if (id < first_piece || id >= end_piece) {
        r.fatal("piece %u has no track table\n", id);
    }
    // Two bytes per piece: the number of tracks and the bank.
    const auto pair = r.span<uint8_t>(ram::piece_tracks + 2 * (id - first_piece), 2);
    const uint32_t tracks = pair[0];
    const auto offsets = r.span<uint16_t>(ram::music_buffer, tracks);
    const auto scripts = r.span<uint32_t>(ram::single_script, tracks);
    for (uint32_t k = 0; k < tracks; k++) {
        scripts[k] = ram::music_buffer + offsets[k];
    }
    // Holds the bare id from here on, because both callers have masked off the higher bits.
    ram::current_sound_request(rdram) = id;
    ram::start_part_count(rdram) = static_cast<uint8_t>(tracks);
    ram::start_first_channel(rdram) = 0;
    ram::start_priority(rdram) = music_priority;
    ram::start_bank(rdram) = pair[1].get();
    ram::start_delay(rdram) = static_cast<uint8_t>(delay);
    ram::start_scripts(rdram) = ram::single_script;
    r.call(fn::start_channels, 0u);
}

// Channel 0 stands for the whole piece, since pieces are started from channel 0 up. If it is not
// playing music, the routine returns and the earlier backups stay as they were.
void save_sequence_channels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_sequence_channels);
    if (!is_music(channel(r, 0).word())) {
        return;
    }
    ram::saved_sequence(rdram) = static_cast<uint8_t>(channel(r, 0).word() & id_mask);
    for (uint32_t c = 0; c < channel_count; c++) {
        // Marked invalid first and given the channel number only after the copy, so channels that
        // are not playing music are skipped on restore.
        r.span<uint8_t>(backup(c) + backup_marker, 1)[0] = invalid_backup;
        if (is_music(channel(r, c).word())) {
            r.call(sdk::fn::copy_bytes, channel(r, c).addr(), backup(c), seq_channel::size);
            r.span<uint8_t>(backup(c) + backup_marker, 1)[0] = static_cast<uint8_t>(c);
        }
    }
}

void resume_saved_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_saved_sequence);
    if (!countdown_done(ram::sequence_resume_countdown, rdram)) {
        return;
    }
    const uint32_t id = ram::sequence_to_resume(rdram);
    // Saved channels hold read positions inside the music buffer, so the buffer must contain the
    // same piece before they run again.
    if (id != ram::loaded_sequence(rdram)) {
        load_piece(r, id);
    }
    r.call(fn::restore_saved_channels, id, uint32_t{loaded_delay});
    ram::sequence_to_resume(rdram) = 0;
    // Uses the second control fade step with its sign reversed, so fade B runs the other way. A
    // level that is not zero is kept, and the fade turns back from where it stands. From zero it
    // starts at 0x1000.
    ram::fade_b_step(rdram) = static_cast<uint16_t>(-r.span<int16_t>(ram::control_fade_steps + 2, 1)[0].get());
    if (ram::fade_b_level(rdram) == 0) {
        ram::fade_b_level(rdram) = restore_fade_level;
    }
}

// Copies each valid backup over its channel, then corrects the fields that cannot go on as saved.
// The copy has to come first, or it would overwrite those corrections.
void restore_saved_channels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_saved_channels);
    const auto [id, delay] = r.args<uint32_t, uint32_t>();
    (void)id;
    for (uint32_t c = 0; c < channel_count; c++) {
        if (r.span<uint8_t>(backup(c) + backup_marker, 1)[0] == invalid_backup) {
            continue;
        }
        const seq_channel ch = channel(r, c);
        // update_channel_pan takes the channel from here, so it must point at the one being
        // restored.
        ram::cur_seq_channel(rdram) = ch.addr();
        ram::cur_seq_channel_index(rdram) = static_cast<uint8_t>(c);
        r.call(sdk::fn::copy_bytes, backup(c), ch.addr(), seq_channel::size);
        ch.dirty() |= 3u;
        if (ch.voice_on() != 0) {
            ch.voice_stop_count() = 1;
        }
        // Nonzero, so the next note attacks with a new voice instead of being tied to the one from
        // before the save.
        ch.gate() = 1;
        ch.start_delay() = static_cast<uint8_t>(delay);
        if (c < voiced_channels) {
            // The backup holds the channel record and not the state of the synth voice, so volume,
            // pitch, effect mix and pan are sent again.
            r.call(os::fn::synth_set_volume, synth(r), voice(c), 0, fade_us);
            r.call(os::fn::synth_set_pitch, synth(r), voice(c), ch.last_pitch_ratio().get());
            r.call(os::fn::synth_set_fx_mix, synth(r), voice(c), uint32_t{ch.fx_send()});
            r.call(fn::update_channel_pan, c);
        }
    }
}

// The argument picks the voice, but the pan is read from the current channel, so callers must have
// made that same channel current.
void update_channel_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_channel_pan);
    const uint32_t c = r.arg<uint32_t>();
    if (c >= voiced_channels) {
        return;
    }
    const seq_channel ch = r.view<seq_channel>(ram::cur_seq_channel(rdram));
    ch.dirty() |= 1u;
    int32_t pan = 64;
    if (ram::mono_flag(rdram) == 0) {
        // Adds the modulation and the ramp, which is in 256ths, to the position in bits 8 to 14. A
        // pan word of 0x4000 with modulation -10 and ramp 512 gives 64 - 10 + 2 = 56. In mono the
        // pan stays at the centre, 64.
        pan = ((ch.pan() >> 8) & 0x7F) + ch.mod_value(2) + ch.ramp_value(2) / 256;
        pan = std::clamp(pan, 0, 127);
    }
    r.call(os::fn::synth_set_pan, synth(r), voice(c), static_cast<uint32_t>(pan));
}

// Cancels a start that is still waiting and clears fade B, both ducks and the tempo boost, then
// stops the channels whose id is music. Other sounds play on. A pending resume is not cleared
// here, and handle_sequence_request does that itself.
void stop_sequences(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_sequences);
    ram::started_2306(rdram) = 0;
    ram::sequence_to_start(rdram) = 0;
    ram::sequence_start_countdown(rdram) = 0;
    ram::fade_b_level(rdram) = 0;
    ram::fade_b_step(rdram) = 0;
    ram::tempo_boost(rdram) = 0;
    ram::tempo_boost_countdown(rdram) = 0;
    ram::duck_b_level(rdram) = 0;
    ram::duck_b_step(rdram) = 0;
    ram::duck_a_level(rdram) = 0;
    ram::duck_a_step(rdram) = 0;
    for (uint32_t c = 0; c < channel_count; c++) {
        if (is_music(channel(r, c).word())) {
            r.call(fn::stop_channel, c);
        }
    }
}

// Empties the driver's counts and levels before stopping all channels. The record of the loaded
// piece is left alone, so a request for that piece can still start without reading it again.
void reset_sound_driver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_sound_driver);
    ram::streamed_bank_countdown(rdram) = 0;
    ram::variant_count(rdram) = 0;
    ram::stored_count(rdram) = 0;
    ram::modulation_count(rdram) = 0;
    ram::speech_count(rdram) = 0;
    ram::speech_read_index(rdram) = 0;
    ram::speech_flag(rdram) = 0;
    ram::fade_a_level(rdram) = 0;
    ram::music_fx_send_offset(rdram) = 0;
    ram::effect_fx_send_offset(rdram) = 0;
    // Every channel looks like music, so the stop below takes all of them.
    for (uint32_t c = channel_count; c-- > 0;) {
        // 16 is the lowest id that is_music accepts. This replaces the whole word, so what each
        // channel was playing is no longer known.
        channel(r, c).word() = 16u;
    }
    r.call(fn::stop_sequences);
    ram::watched_sound_level(rdram) = 0;
    ram::watched_sound(rdram) = 0;
}

} // namespace

routine_table music_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(handle_sequence_request),
        US_ROUTINE(save_sequence_channels),
        US_ROUTINE(resume_saved_sequence),
        US_ROUTINE(restore_saved_channels),
        US_ROUTINE(start_pending_sequence),
        US_ROUTINE(start_sequence_tracks),
        US_ROUTINE(reset_sound_driver),
        US_ROUTINE(stop_sequences),
        US_ROUTINE(update_channel_pan),
    };
    return {main_segment, table};
}

} // namespace us::sound
