#pragma once
// The console's audio synthesis library as translated routines: a bump heap, doubly linked
// nodes, sound-bank files, the synthesizer with its players, sixteen voices and one effect unit,
// and the frame builder that writes the audio microcode's command lists.
//
// The records below are this build's own (the library's inner layout is not known);
// the driver reaches them only through the routines and the bank-file pointers of synth_banks.hpp.
#include <cstdint>

#include "librecomp/context.hpp"

namespace consolelib {

// The synthesizer configuration the driver builds before `synth_init`.
namespace synth_config {
constexpr uint32_t max_virtual_voices = 0x00;  // u32
constexpr uint32_t max_physical_voices = 0x04; // u32
constexpr uint32_t max_updates = 0x08;         // u32
constexpr uint32_t effect_buses = 0x0C;        // u32, not read
constexpr uint32_t dma_factory = 0x10;         // routine address
constexpr uint32_t heap = 0x14;                // heap record address
constexpr uint32_t output_rate = 0x18;         // u32
constexpr uint32_t effect_type = 0x1C;         // byte
constexpr uint32_t effect_table = 0x20;        // address of the effect's parameter words
constexpr uint32_t size = 0x24;
// The one effect type this library builds: a delay line with a low-pass in its feedback.
constexpr uint8_t custom_effect = 6;
} // namespace synth_config

// The heap record of `synth_heap_init`: 16 bytes.
namespace synth_heap {
constexpr uint32_t base = 0x00;
constexpr uint32_t cursor = 0x04;
constexpr uint32_t length = 0x08;
constexpr uint32_t allocations = 0x0C;
constexpr uint32_t size = 0x10;
constexpr uint32_t alignment = 16;
} // namespace synth_heap

// Effect parameters that `synth_set_fx_param` takes (the value is read through an address).
namespace synth_fx_param {
// Delay of the wet path in output samples; whole 8-sample blocks, from 160 to the line's length
// less 160, so a block never reads what it writes.
constexpr uint32_t delay = 3;
// Feedback of the delayed signal into the line, Q15 (0x7FFF is just under 1).
constexpr uint32_t feedback = 4;
} // namespace synth_fx_param

// Voice records the driver passes are 28 bytes at its own addresses.
constexpr uint32_t synth_voice_record_size = 28;
// Pan 0..127: 0 hard left, 64 centre, 127 hard right, constant power (sine law).
// Effect mix 0..127: the dry share is (127 - mix) / 127 and the wet share mix / 127 of full scale.
int16_t synth_pan_gain(uint32_t pan, bool right);
int16_t synth_dry_amount(uint32_t mix);
int16_t synth_wet_amount(uint32_t mix);

// Heap and lists.
void synth_heap_init(uint8_t* rdram, recomp_context* ctx);
void synth_heap_alloc(uint8_t* rdram, recomp_context* ctx);
void synth_link(uint8_t* rdram, recomp_context* ctx);
void synth_unlink(uint8_t* rdram, recomp_context* ctx);
// Bank files.
void synth_bank_file_new(uint8_t* rdram, recomp_context* ctx);
// The synthesizer: `synth_init` stores the synthesizer's address in the word at `Handle`, the
// library's own global in each release.
template <uint32_t Handle>
void synth_init(uint8_t* rdram, recomp_context* ctx);
void synth_close(uint8_t* rdram, recomp_context* ctx);
// a0 command list, a1 where to store the command count, a2 physical sample buffer, a3 sample
// pairs; returns the end of the list. The synthesizer is the one in the word at `Handle`.
template <uint32_t Handle>
void synth_audio_frame(uint8_t* rdram, recomp_context* ctx);
void synth_add_player(uint8_t* rdram, recomp_context* ctx);
// Voices.
void synth_alloc_voice(uint8_t* rdram, recomp_context* ctx);
void synth_start_voice(uint8_t* rdram, recomp_context* ctx);
void synth_start_voice_params(uint8_t* rdram, recomp_context* ctx);
void synth_stop_voice(uint8_t* rdram, recomp_context* ctx);
void synth_set_pitch(uint8_t* rdram, recomp_context* ctx);
void synth_set_volume(uint8_t* rdram, recomp_context* ctx);
void synth_set_pan(uint8_t* rdram, recomp_context* ctx);
void synth_set_fx_mix(uint8_t* rdram, recomp_context* ctx);
// The effect unit.
void synth_get_fx_ref(uint8_t* rdram, recomp_context* ctx);
void synth_set_fx_param(uint8_t* rdram, recomp_context* ctx);

// The most commands a frame of `pairs` sample pairs can take when its players are called
// `player_calls` times in it: every voice sounding with a loop restart and a new envelope in
// every block, and the effect on.
uint32_t synth_frame_command_bound(uint32_t pairs, uint32_t player_calls);

namespace detail {
void synth_init_at(uint8_t* rdram, recomp_context* ctx, uint32_t handle_word);
void synth_audio_frame_at(uint8_t* rdram, recomp_context* ctx, uint32_t handle_word);
} // namespace detail
template <uint32_t Handle>
void synth_init(uint8_t* rdram, recomp_context* ctx) {
    detail::synth_init_at(rdram, ctx, Handle);
}
template <uint32_t Handle>
void synth_audio_frame(uint8_t* rdram, recomp_context* ctx) {
    detail::synth_audio_frame_at(rdram, ctx, Handle);
}

} // namespace consolelib
