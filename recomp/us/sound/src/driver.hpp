#pragma once
// What every part of the sound driver reaches alike: the synthesizer, the voice of a channel and
// the channel records, the current one included.
#include <cstdint>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound::driver {

// Channels 0-15 have a voice each; 16 and 17 only run scripts.
constexpr uint32_t voiced_channels = 16;

inline uint32_t synth(const routine& r) { return r.span<uint32_t>(os::ram::synth_handle, 1)[0]; }
inline uint32_t voice(uint32_t c) { return ram::seq_voices + ram::seq_voice_size * c; }
inline seq_channel channel(const routine& r, uint32_t c) { return r.at(ram::seq_channels, c); }
// The channel the player is stepping (`cur_seq_channel`).
inline seq_channel current_channel(const routine& r) {
    return r.view<seq_channel>(ram::cur_seq_channel(r.rdram()));
}
inline uint32_t current_index(const routine& r) { return ram::cur_seq_channel_index(r.rdram()); }

// The next byte of the script being read, advancing the read pointer.
inline uint8_t next_byte(const routine& r) {
    const uint32_t at = ram::seq_read_ptr(r.rdram());
    const uint8_t b = r.span<uint8_t>(at, 1)[0];
    ram::seq_read_ptr(r.rdram()) = at + 1;
    return b;
}

inline int32_t s8(uint8_t b) { return static_cast<int8_t>(b); }

// An envelope table entry (times in player steps).
inline uint16_t envelope_entry(const routine& r, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(ram::envelope_entries)) {
        r.fatal("envelope index %d is outside the table of %u\n", index, ram::envelope_entries);
    }
    return r.span<uint16_t>(ram::envelope_table + 2 * static_cast<uint32_t>(index), 1)[0];
}

constexpr uint32_t voice_fade_us = 5000;

// Ramps a sounding channel's voice to silence; the next step's countdown then stops it.
inline void fade_out_voice(const routine& r, const seq_channel& ch, uint32_t c) {
    if (ch.voice_on() == 0 || c >= voiced_channels) {
        return;
    }
    ch.voice_stop_count() = 1;
    r.call(os::fn::synth_set_volume, synth(r), voice(c), 0, voice_fade_us);
}

} // namespace us::sound::driver
