#pragma once
// The synthesizer's own records in emulated memory, shared by the library's routines and its
// frame builder. Every address the library keeps lies in the heap it was given.
#include <cstdint>

#include "librecomp/context.hpp"
#include "librecomp/memory.hpp"

namespace consolelib::synth_detail {

constexpr uint32_t voice_count = 16;
constexpr uint32_t player_slots = 4;
constexpr uint32_t block_samples = 160; // the longest block, as the DMEM buffers are sized
// Blocks, onsets and delays are whole multiples of this: the stateful microcode commands work in 8
// samples, and the envelope mixer's first block with a new envelope covers 16.
constexpr uint32_t granule = 16;
constexpr uint32_t delay_line_samples = 8192;
constexpr uint32_t max_commands = 4096; // the driver's command lists
constexpr uint64_t micro = 1000000;

// The synthesizer record, in the globals record the driver hands to `synth_init`.
namespace synth {
constexpr uint32_t magic = 0x00; // 'SYN1' while open
constexpr uint32_t heap = 0x04;
constexpr uint32_t output_rate = 0x08;
constexpr uint32_t dma_routine = 0x0C;
constexpr uint32_t dma_state = 0x10; // the word the DMA factory stores its state in
constexpr uint32_t voices = 0x14;
constexpr uint32_t effect = 0x18;
constexpr uint32_t player_count = 0x1C;
constexpr uint32_t now = 0x20;  // u64: output samples built so far
constexpr uint32_t players = 0x30; // player_slots x {u32 record, u32 pad, u64 due in sample-microseconds}
constexpr uint32_t player_stride = 0x10;
constexpr uint32_t voice_limit = 0x70;
constexpr uint32_t size = 0x80;
constexpr uint32_t open_magic = 0x53594E31;
} // namespace synth

// One voice's state, voice_count of them from synth::voices.
namespace slot {
constexpr uint32_t record = 0x00;    // the driver's voice record, 0 when free
constexpr uint32_t wavetable = 0x04;
constexpr uint32_t flags = 0x08;
constexpr uint32_t next_unit = 0x0C; // next frame (ADPCM) or sample (16-bit) of the stream to read
constexpr uint32_t leftover = 0x10;  // ADPCM samples decoded and not yet consumed
constexpr uint32_t repeats = 0x14;   // loop repeats left
constexpr uint32_t onset = 0x18;     // output samples until the voice sounds
constexpr uint32_t fraction = 0x1C;  // u16: the resampler's position fraction
constexpr uint32_t pitch = 0x1E;     // u16: input samples per output sample, 1.15
constexpr uint32_t volume_from = 0x20; // s16
constexpr uint32_t volume_to = 0x22;   // s16
constexpr uint32_t ramp_total = 0x24;  // output samples
constexpr uint32_t ramp_done = 0x28;
constexpr uint32_t pan = 0x2C;      // byte
constexpr uint32_t fx_mix = 0x2D;   // byte
constexpr uint32_t priority = 0x2E; // s16
constexpr uint32_t envelope_key = 0x30; // volume, pan and mix the envelope state was started for
constexpr uint32_t adpcm_state = 0x40;   // 32 bytes: the current history
constexpr uint32_t adpcm_other = 0x60;   // 32 bytes: the history after a loop restart
constexpr uint32_t resample_state = 0xA0; // 32 bytes
constexpr uint32_t envelope_state = 0xC0; // 80 bytes
constexpr uint32_t size = 0x110;

constexpr uint32_t playing = 0x01;
constexpr uint32_t fresh = 0x02;    // the next block starts decoder and resampler from silence
constexpr uint32_t unity = 0x04;    // pitch fixed at one input sample per output sample
constexpr uint32_t ended = 0x08;    // the stream ran out: silence follows
constexpr uint32_t swapped = 0x10;  // adpcm_other holds the current history
constexpr uint32_t steady = 0x20;   // the envelope state holds envelope_key's levels
} // namespace slot

// The effect unit: a delay line whose feedback passes a one-pole low-pass.
namespace effect {
constexpr uint32_t line = 0x00;
constexpr uint32_t capacity = 0x04;
constexpr uint32_t write_pos = 0x08;
constexpr uint32_t delay = 0x0C;
constexpr uint32_t feedback = 0x10;
constexpr uint32_t coefficients = 0x20; // 32 bytes, the pole filter's rows
constexpr uint32_t filter_state = 0x40; // 8 bytes
constexpr uint32_t size = 0x50;
constexpr uint32_t min_delay = block_samples;
} // namespace effect

// A record in emulated memory, read and written by field offset.
struct rec {
    uint8_t* rdram;
    uint32_t base;
    uint32_t u32(uint32_t off) const { return recomp::load_u32(rdram, base + off); }
    uint16_t u16(uint32_t off) const { return recomp::load_u16(rdram, base + off); }
    int16_t s16(uint32_t off) const { return recomp::load_s16(rdram, base + off); }
    uint8_t u8(uint32_t off) const { return recomp::load_u8(rdram, base + off); }
    uint64_t u64(uint32_t off) const { return (uint64_t{u32(off)} << 32) | u32(off + 4); }
    void set_u32(uint32_t off, uint32_t v) const { recomp::store_u32(rdram, base + off, v); }
    void set_u16(uint32_t off, uint16_t v) const { recomp::store_u16(rdram, base + off, v); }
    void set_u8(uint32_t off, uint8_t v) const { recomp::store_u8(rdram, base + off, v); }
    void set_u64(uint32_t off, uint64_t v) const {
        set_u32(off, static_cast<uint32_t>(v >> 32));
        set_u32(off + 4, static_cast<uint32_t>(v));
    }
};

[[noreturn]] void fail(const char* routine, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A record the caller named: it must lie in emulated memory.
rec checked(uint8_t* rdram, const char* routine, const char* what, uint32_t addr, uint32_t len);
// The open synthesizer the caller passed.
rec synthesizer(uint8_t* rdram, const char* routine, uint32_t addr);
// The slot of a voice record, or 0 when the voice holds none.
uint32_t voice_slot(uint8_t* rdram, const char* routine, uint32_t voice);
// Output samples in `us` microseconds at the synthesizer's rate, rounded up.
uint32_t samples_in(const rec& s, uint32_t us);
// The volume a slot has reached.
int16_t current_volume(const rec& v);
// The input gain of the effect's low-pass.
int16_t effect_input_gain();
// The stream runs a block may read from one wavetable (the second after a loop restart).
constexpr uint32_t max_runs = 2;

} // namespace consolelib::synth_detail
