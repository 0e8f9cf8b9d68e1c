/*
 * Runs one script command handler at a time against a channel record in emulated memory. The
 * constructor makes channel 5 current, and command() writes the operand bytes, points the read
 * pointer at them and calls the handler. Tests then check the result through the f8 to s32
 * readers, using the offsets in chf. The readers and setters stay on channel 5 even if a test
 * makes another channel current.
 */
#pragma once
// A channel made current with a script of the test's bytes under the driver's read pointer, for
// the script command handlers.
#include <cstdint>
#include <string>
#include <vector>

#include "game_test.hpp"
#include "sound_test.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {

class ScriptCommandTest : public GameTest {
protected:
    static constexpr uint32_t c = 5; // the channel under test
    static constexpr uint32_t script_at = 0x80300000;
    static constexpr uint32_t read_ptr = us::sound::ram::seq_read_ptr.addr;

    ScriptCommandTest() {
        // The current channel is kept both as a record address and as an index, and the two must
        // agree.
        put_u32(us::ram::cur_seq_channel.addr, channel(c));
        put_u8(us::ram::cur_seq_channel_index.addr, c);
        put_u32(us::os::ram::synth_handle, us::sound::ram::synth_globals); // the synthesizer handle
    }

    // The script's bytes, the read pointer at the first.
    void script(const std::vector<uint8_t>& bytes) {
        put_bytes(script_at, std::string(bytes.begin(), bytes.end()));
        put_u32(read_ptr, script_at);
    }
    // Runs a handler over the given operand bytes.
    void command(recomp::fn_addr handler, const std::vector<uint8_t>& operands) {
        // Only operands are written, without the command byte, and each call starts again at
        // script_at.
        script(operands);
        run(handler);
    }
    // After a command this is the number of operand bytes the handler consumed.
    uint32_t read_offset() const { return u32(read_ptr) - script_at; }

    uint32_t field(uint32_t offset) const { return channel(c) + offset; }
    uint8_t f8(uint32_t offset) const { return u8(field(offset)); }
    uint16_t f16(uint32_t offset) const { return u16(field(offset)); }
    // Slides and offsets can be negative, so these readers reinterpret the stored bits as signed.
    int16_t s16(uint32_t offset) const { return static_cast<int16_t>(u16(field(offset))); }
    int32_t s32(uint32_t offset) const { return static_cast<int32_t>(u32(field(offset))); }
    void set8(uint32_t offset, uint8_t v) { put_u8(field(offset), v); }
    void set16(uint32_t offset, uint16_t v) { put_u16(field(offset), v); }
    void set32(uint32_t offset, uint32_t v) { put_u32(field(offset), v); }
};

// Channel record fields.
namespace chf {
// Offsets carry no width, so the caller must pick the matching accessor. vibrato_phase at 0x98 and
// vibrato_phase_step at 0x99 are single bytes, for example, and a set16 on the first would
// overwrite the second.
constexpr uint32_t word = 0x00, dirty = 0x06, bank = 0x0C, voice_on = 0x0E, voice_stop = 0x0F, fx_send = 0x10;
constexpr uint32_t tempo = 0x18, tempo_target = 0x1C, tempo_slide_ticks = 0x1D, tempo_slide_step = 0x1E;
constexpr uint32_t delay = 0x21, gate = 0x22, gate_ticks = 0x24, pitch = 0x28;
constexpr uint32_t transpose = 0x2E, fine_tune = 0x30, loop_a_pitch = 0x32, loop_b_pitch = 0x34;
constexpr uint32_t vibrato_offset = 0x36, random_pitch = 0x38, volume = 0x3A, loop_a_volume = 0x40, loop_b_volume = 0x42;
constexpr uint32_t volume_slide_step = 0x44, volume_target = 0x46, volume_slide_ticks = 0x47;
constexpr uint32_t env_phase = 0x49, env_level = 0x4A, env_steps = 0x4C;
constexpr uint32_t attack_time = 0x4E, decay_time = 0x50, sustain_time = 0x52, decay_depth = 0x54, release_time = 0x56;
constexpr uint32_t pan = 0x58, pan_target = 0x5A, pan_slide_ticks = 0x5B, pan_slide_step = 0x5C;
constexpr uint32_t mark = 0x6C, repeat_state = 0x70;
// glide_step also carries the previous note's pitch into an exponential glide.
constexpr uint32_t glide_delay = 0x7C, glide_ticks = 0x7D, glide_target = 0x80, glide_step = 0x84;
constexpr uint32_t glide_amount = 0x8A, glide_mode = 0x8C, random_index = 0x8D, random_mask = 0x8E, random_rate = 0x92;
constexpr uint32_t vibrato_delay = 0x93, vibrato_wait = 0x94, vibrato_speed = 0x95, vibrato_acc = 0x96;
// vibrato_depth is the full depth, and vibrato_depth_now is the value the fade-in raises towards
// it.
constexpr uint32_t vibrato_phase = 0x98, vibrato_phase_step = 0x99, vibrato_depth = 0x9A, vibrato_depth_now = 0x9C;
constexpr uint32_t vibrato_fade_in = 0x9E, vibrato_fade_left = 0x9F, vibrato_fade_step = 0xA0;
constexpr uint32_t mod_scale = 0xB8, mod_base = 0xBB, fade_level = 0xBE, restart_mark = 0xD6;
} // namespace chf

} // namespace us_test
