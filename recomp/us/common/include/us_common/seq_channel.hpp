#pragma once
// The sound driver's sequence channel: 18 records of 216 bytes at 0x800C4420 that every sound
// plays on (channels 0-15 own voice n of the synthesis library, 16 and 17 none), and the player
// globals the driver's parts share.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// Ticks are the script's time unit, steps the player's 5 ms steps. Arrays of three are indexed
// by parameter: 0 pitch, 1 volume, 2 pan.
struct seq_channel : record_view<seq_channel> {
    static constexpr uint32_t size = 0xD8;
    using record_view::record_view;

    mem_ref<uint32_t> word() const { return field<uint32_t, 0x00>(); } // the sound request word that started the channel
    mem_ref<uint16_t> sound_id() const { return field<uint16_t, 0x02>(); } // the low half of `word`, read on its own
    mem_ref<uint8_t> priority() const { return field<uint8_t, 0x04>(); } // written by the channel start, cleared when the channel ends
    mem_ref<uint8_t> start_delay() const { return field<uint8_t, 0x05>(); } // steps to wait before the first step
    mem_ref<uint8_t> dirty() const { return field<uint8_t, 0x06>(); } // bit 0 volume must be recomputed, bit 1 pitch must be recomputed, ...
    mem_ref<uint32_t> read_pos() const { return field<uint32_t, 0x08>(); } // address of the next script byte, stored at the end of every event
    mem_ref<uint8_t> bank() const { return field<uint8_t, 0x0C>(); } // sound bank: 0-3 for the banks resident from boot, up to 54 for a ...
    mem_ref<uint8_t> instrument() const { return field<uint8_t, 0x0D>(); } // instrument number within the bank
    mem_ref<uint8_t> voice_on() const { return field<uint8_t, 0x0E>(); } // 1 while the channel's voice has been started and not stopped
    mem_ref<uint8_t> voice_stop_count() const { return field<uint8_t, 0x0F>(); } // steps until the voice is stopped
    mem_ref<uint8_t> fx_send() const { return field<uint8_t, 0x10>(); } // effect-send amount last given to the voice
    mem_ref<uint32_t> wavetable() const { return field<uint32_t, 0x14>(); } // address of the wavetable that the next note starts
    mem_ref<uint16_t> tempo() const { return field<uint16_t, 0x18>(); } // tempo × 256
    mem_ref<uint16_t> tick_acc() const { return field<uint16_t, 0x1A>(); } // tick accumulator
    mem_ref<uint8_t> tempo_target() const { return field<uint8_t, 0x1C>(); } // tempo-slide target
    mem_ref<uint8_t> tempo_slide_ticks() const { return field<uint8_t, 0x1D>(); } // ticks left in the tempo slide
    mem_ref<int16_t> tempo_slide_step() const { return field<int16_t, 0x1E>(); } // added to `tempo` each tick of the slide
    mem_ref<uint8_t> default_duration() const { return field<uint8_t, 0x20>(); } // duration in ticks used by notes that carry none
    mem_ref<uint8_t> delay() const { return field<uint8_t, 0x21>(); } // ticks until the next event is read
    mem_ref<uint8_t> gate() const { return field<uint8_t, 0x22>(); } // sounding part of the current note in 1/128 of its duration
    mem_ref<uint8_t> default_gate() const { return field<uint8_t, 0x23>(); } // gate used by notes that carry none
    mem_ref<uint8_t> gate_ticks() const { return field<uint8_t, 0x24>(); } // ticks left until the note is released
    mem_ref<uint8_t> note() const { return field<uint8_t, 0x25>(); } // note number of the current note
    mem_ref<int32_t> pitch() const { return field<int32_t, 0x28>(); } // note pitch in 1/256 semitone
    mem_ref<int16_t> tuning() const { return field<int16_t, 0x2C>(); } // instrument tuning
    mem_ref<int16_t> transpose() const { return field<int16_t, 0x2E>(); } // transpose × 256
    mem_ref<int16_t> fine_tune() const { return field<int16_t, 0x30>(); } // fine tune
    mem_ref<int16_t> loop_a_pitch() const { return field<int16_t, 0x32>(); } // pitch offset accumulated by loop A
    mem_ref<int16_t> loop_b_pitch() const { return field<int16_t, 0x34>(); } // pitch offset accumulated by loop B
    mem_ref<int16_t> vibrato_offset() const { return field<int16_t, 0x36>(); } // current vibrato pitch offset
    mem_ref<uint16_t> random_pitch() const { return field<uint16_t, 0x38>(); } // current random pitch offset
    mem_ref<uint16_t> volume() const { return field<uint16_t, 0x3A>(); } // channel volume × 256
    mem_ref<int16_t> loop_a_volume() const { return field<int16_t, 0x40>(); } // volume offset accumulated by loop A
    mem_ref<int16_t> loop_b_volume() const { return field<int16_t, 0x42>(); } // volume offset accumulated by loop B
    mem_ref<int16_t> volume_slide_step() const { return field<int16_t, 0x44>(); } // added to `volume` each tick of the slide
    mem_ref<uint8_t> volume_target() const { return field<uint8_t, 0x46>(); } // volume-slide target
    mem_ref<uint8_t> volume_slide_ticks() const { return field<uint8_t, 0x47>(); } // ticks left in the volume slide
    mem_ref<uint8_t> velocity() const { return field<uint8_t, 0x48>(); } // velocity of the current note
    mem_ref<uint8_t> env_phase() const { return field<uint8_t, 0x49>(); } // envelope phase: 0 attack, 1 decay, 2 sustain, 3 release
    mem_ref<uint16_t> env_level() const { return field<uint16_t, 0x4A>(); } // level the envelope moves towards, 0-0x100
    mem_ref<uint16_t> env_steps() const { return field<uint16_t, 0x4C>(); } // steps left in the current phase
    mem_ref<uint16_t> attack_time() const { return field<uint16_t, 0x4E>(); } // steps of the attack
    mem_ref<uint16_t> decay_time() const { return field<uint16_t, 0x50>(); } // steps of the decay
    mem_ref<uint16_t> sustain_time() const { return field<uint16_t, 0x52>(); } // steps of the sustain fade to silence
    mem_ref<uint16_t> decay_depth() const { return field<uint16_t, 0x54>(); } // level lost in the decay
    mem_ref<uint16_t> release_time() const { return field<uint16_t, 0x56>(); } // steps of the release
    mem_ref<uint16_t> pan() const { return field<uint16_t, 0x58>(); } // pan × 256
    mem_ref<uint8_t> pan_target() const { return field<uint8_t, 0x5A>(); } // pan-slide target
    mem_ref<uint8_t> pan_slide_ticks() const { return field<uint8_t, 0x5B>(); } // ticks left in the pan slide
    mem_ref<int16_t> pan_slide_step() const { return field<int16_t, 0x5C>(); } // added to the pan each tick of the slide
    mem_ref<uint8_t> loop_a_count() const { return field<uint8_t, 0x5E>(); } // passes made through loop A
    mem_ref<uint32_t> loop_a_start() const { return field<uint32_t, 0x60>(); } // script address of loop A's start
    mem_ref<uint8_t> loop_b_count() const { return field<uint8_t, 0x64>(); } // passes made through loop B
    mem_ref<uint32_t> loop_b_start() const { return field<uint32_t, 0x68>(); } // script address of loop B's start
    mem_ref<uint32_t> mark() const { return field<uint32_t, 0x6C>(); } // script address saved by the mark command
    mem_ref<uint8_t> repeat_state() const { return field<uint8_t, 0x70>(); } // 0, 1 or 2
    mem_ref<uint32_t> repeat_start() const { return field<uint32_t, 0x74>(); } // script address of the repeated section
    mem_ref<uint32_t> repeat_return() const { return field<uint32_t, 0x78>(); } // script address to continue at after the repeat
    mem_ref<uint8_t> glide_delay() const { return field<uint8_t, 0x7C>(); } // ticks before a linear glide starts
    mem_ref<uint8_t> glide_ticks() const { return field<uint8_t, 0x7D>(); } // ticks left in the glide
    mem_ref<int32_t> glide_target() const { return field<int32_t, 0x80>(); } // pitch the glide ends at
    mem_ref<int32_t> glide_step() const { return field<int32_t, 0x84>(); } // linear glide: pitch change per step
    mem_ref<uint8_t> auto_glide_delay() const { return field<uint8_t, 0x88>(); } // glide delay given to every note
    mem_ref<uint8_t> auto_glide_ticks() const { return field<uint8_t, 0x89>(); } // glide length given to every note
    mem_ref<uint16_t> glide_amount() const { return field<uint16_t, 0x8A>(); } // automatic glide: distance below the note × 256
    mem_ref<uint8_t> glide_mode() const { return field<uint8_t, 0x8C>(); } // 0 linear, 1 exponential
    mem_ref<uint8_t> random_index() const { return field<uint8_t, 0x8D>(); } // position in the random table
    mem_ref<uint16_t> random_mask() const { return field<uint16_t, 0x8E>(); } // mask applied to the random pitch offset
    mem_ref<uint16_t> random_acc() const { return field<uint16_t, 0x90>(); } // random-pitch accumulator
    mem_ref<uint8_t> random_rate() const { return field<uint8_t, 0x92>(); } // added to `random_acc` each step
    mem_ref<uint8_t> vibrato_delay() const { return field<uint8_t, 0x93>(); } // ticks from note start to vibrato start
    mem_ref<uint8_t> vibrato_wait() const { return field<uint8_t, 0x94>(); } // ticks left of that delay
    mem_ref<uint8_t> vibrato_speed() const { return field<uint8_t, 0x95>(); } // added to `vibrato_acc` each step
    mem_ref<uint16_t> vibrato_acc() const { return field<uint16_t, 0x96>(); } // vibrato accumulator
    mem_ref<uint8_t> vibrato_phase() const { return field<uint8_t, 0x98>(); } // 0-63
    mem_ref<uint8_t> vibrato_phase_step() const { return field<uint8_t, 0x99>(); } // 1, 2, 4, 8 or 16
    mem_ref<uint16_t> vibrato_depth() const { return field<uint16_t, 0x9A>(); } // depth
    mem_ref<uint16_t> vibrato_depth_now() const { return field<uint16_t, 0x9C>(); } // depth in force
    mem_ref<uint8_t> vibrato_fade_in() const { return field<uint8_t, 0x9E>(); } // ticks of the depth fade-in
    mem_ref<uint8_t> vibrato_fade_left() const { return field<uint8_t, 0x9F>(); } // ticks left of the fade-in
    mem_ref<uint16_t> vibrato_fade_step() const { return field<uint16_t, 0xA0>(); } // depth added per fade-in tick
    mem_ref<int16_t> mod_target(uint32_t i) const { return element<int16_t, 0xA2, 3>(i); } // modulation targets for pitch, volume, pan
    mem_ref<int16_t> mod_value(uint32_t i) const { return element<int16_t, 0xA8, 3>(i); } // modulation values in force for pitch, volume, pan
    mem_ref<float> last_pitch_ratio() const { return field<float, 0xB0>(); } // pitch ratio last given to the voice
    mem_ref<int16_t> last_volume() const { return field<int16_t, 0xB4>(); } // volume last given to the voice
    mem_ref<uint16_t> last_ramp() const { return field<uint16_t, 0xB6>(); } // steps left of the volume ramp last given
    mem_ref<uint8_t> mod_scale(uint32_t i) const { return element<uint8_t, 0xB8, 3>(i); } // modulation scale per parameter
    mem_ref<uint8_t> mod_base(uint32_t i) const { return element<uint8_t, 0xBB, 3>(i); } // modulation base per parameter
    mem_ref<uint8_t> fade_level() const { return field<uint8_t, 0xBE>(); } // channel fade-out level
    mem_ref<uint8_t> fade_step() const { return field<uint8_t, 0xBF>(); } // subtracted from `fade_level` each tick
    mem_ref<int16_t> ramp_target(uint32_t i) const { return element<int16_t, 0xC0, 3>(i); } // parameter-ramp targets for pitch, volume, pan
    mem_ref<int16_t> ramp_value(uint32_t i) const { return element<int16_t, 0xC6, 3>(i); } // parameter-ramp values in force
    mem_ref<int16_t> ramp_step(uint32_t i) const { return element<int16_t, 0xCC, 3>(i); } // added per tick while a ramp runs
    mem_ref<uint8_t> ramp_ticks(uint32_t i) const { return element<uint8_t, 0xD2, 3>(i); } // ticks left per ramp
    mem_ref<uint8_t> ornament_index() const { return field<uint8_t, 0xD5>(); } // 1-based index into the ornament table
    mem_ref<uint8_t> restart_mark() const { return field<uint8_t, 0xD6>(); } // 0x80 lets the driver start the same id again while this channel ...
};

namespace ram {
constexpr record_pool<seq_channel, 18> seq_channels{0x800C4420};
// The synthesis library's voice records, one per channel 0-15.
constexpr uint32_t seq_voices = 0x8012A544;
constexpr uint32_t seq_voice_size = 28;
constexpr uint32_t seq_voice_channels = 16;
constexpr global<uint32_t> cur_seq_channel{0x800A090C};
constexpr global<uint8_t> cur_seq_channel_index{0x800A0794};
constexpr global<uint16_t> sound_step_count{0x800A0854};
constexpr global<uint8_t> sound_pause{0x800A09AB};
constexpr global<uint8_t> seq_control_flags{0x800A09B4};
constexpr global<uint8_t> duck_a_level{0x800A06BE};
constexpr global<int8_t> duck_a_step{0x800A074E};
constexpr global<uint8_t> duck_b_level{0x800A0965};
constexpr global<int8_t> duck_b_step{0x800A06CF};
constexpr global<uint16_t> fade_a_level{0x800A08DA};
constexpr global<uint16_t> fade_a_step{0x800A08D8};
constexpr global<uint16_t> fade_b_level{0x800A08F2};
constexpr global<uint16_t> fade_b_step{0x800A08F0};
constexpr global<uint16_t> watched_sound{0x800A09E8};
constexpr global<uint16_t> watched_sound_level{0x800A065E};
constexpr global<uint16_t> watched_sound_step{0x800A065C};
constexpr global<uint16_t> tempo_boost{0x800A0722};
constexpr global<uint8_t> tempo_boost_countdown{0x800A0700};
constexpr global<uint8_t> music_fx_send_offset{0x800A0628};
constexpr global<uint8_t> effect_fx_send_offset{0x800A0629};
constexpr global<uint8_t> mono_flag{0x800A064D};
// The handle of the synthesizer's effect unit.
constexpr global<uint32_t> synth_fx_handle{0x800A097C};
} // namespace ram

} // namespace us
