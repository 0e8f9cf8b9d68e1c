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

} // namespace us::sound::driver
