#pragma once
// The image's music: the pieces the front end and the match request (ids 16-43), each one file
// of the game's byte code holding one track, and the sound driver's tables that track's commands
// and notes read (the command table's bytes, the drum map, the vibrato wave, the random bytes,
// the chants, the stored requests' sounds, the random trigger's variants). The track plays every
// script command a piece of music uses, and the commands that start, ramp and fade other sounds
// in time with it, then repeats from its mark for as long as the piece plays. Its notes play
// instrument 0 of bank 0, the one instrument the image's banks hold.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/bytecode_encoder.hpp"
#include "librecomp/memory.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/sound.hpp"

#include "synthetic_image/boot_and_start.hpp"

namespace synthetic_image::music {

using synthetic_image::in_main;

// The script command bytes the image's command table gives each handler. The reader fixes 0xE4
// (the glide after a note, which as a plain command skips its three operands), the rests 0xF2 and
// 0xF3 and the end 0xFF; the bytes the synthetic effect's script already uses stay as they were.
namespace op {
inline constexpr uint8_t tempo = 0xD0, instrument = 0xD1, tempo_slide = 0xD2, volume_instrument = 0xD3,
                         volume_instrument_pan = 0xD4, volume_slide = 0xD5, attack_decay = 0xD6, sustain = 0xD7,
                         volume = 0xD8, release = 0xD9, pan = 0xDA, pan_slide = 0xDB, transpose = 0xDC,
                         fine_tune = 0xDD, vibrato = 0xDE, vibrato_fade_in = 0xDF, random_pitch = 0xE0,
                         auto_glide = 0xE1, glide_rate = 0xE2, effect_params = 0xE3, glide = 0xE4,
                         speech_control = 0xE5, music_control = 0xE6, fx_send = 0xE7, bank = 0xE8,
                         modulation_scale = 0xE9, random_trigger = 0xEA, store_request = 0xEB, store_fade = 0xEC,
                         store_ramp_pitch = 0xED, store_ramp_volume = 0xEE, store_ramp_pan = 0xEF,
                         loop_b_start = 0xF0, loop_b_end = 0xF1, rest = 0xF2, hold = 0xF3, set_mark = 0xF4,
                         jump_to_mark = 0xF5, repeat_start = 0xF6, repeat_switch = 0xF7, loop_a_start = 0xF8,
                         loop_a_end = 0xF9, end = 0xFF;
} // namespace op

inline const std::pair<uint8_t, recomp::fn_addr> command_table[] = {
    {op::tempo, us::sound::fn::seq_cmd_set_tempo},
    {op::instrument, us::sound::fn::seq_cmd_set_instrument},
    {op::tempo_slide, us::sound::fn::seq_cmd_tempo_slide},
    {op::volume_instrument, us::sound::fn::seq_cmd_volume_instrument},
    {op::volume_instrument_pan, us::sound::fn::seq_cmd_volume_instrument_pan},
    {op::volume_slide, us::sound::fn::seq_cmd_volume_slide},
    {op::attack_decay, us::sound::fn::seq_cmd_attack_decay},
    {op::sustain, us::sound::fn::seq_cmd_sustain},
    {op::volume, us::sound::fn::seq_cmd_set_volume},
    {op::release, us::sound::fn::seq_cmd_release},
    {op::pan, us::sound::fn::seq_cmd_set_pan},
    {op::pan_slide, us::sound::fn::seq_cmd_pan_slide},
    {op::transpose, us::sound::fn::seq_cmd_transpose},
    {op::fine_tune, us::sound::fn::seq_cmd_fine_tune},
    {op::vibrato, us::sound::fn::seq_cmd_vibrato},
    {op::vibrato_fade_in, us::sound::fn::seq_cmd_vibrato_fade_in},
    {op::random_pitch, us::sound::fn::seq_cmd_random_pitch},
    {op::auto_glide, us::sound::fn::seq_cmd_auto_glide},
    {op::glide_rate, us::sound::fn::seq_cmd_glide_rate},
    {op::effect_params, us::sound::fn::seq_cmd_effect_params},
    {op::glide, us::sound::fn::seq_cmd_skip_glide},
    {op::speech_control, us::sound::fn::handle_speech_control_command},
    {op::music_control, us::sound::fn::handle_music_control_command},
    {op::fx_send, us::sound::fn::seq_cmd_set_fx_send},
    {op::bank, us::sound::fn::seq_cmd_set_bank},
    {op::modulation_scale, us::sound::fn::seq_cmd_modulation_scale},
    {op::random_trigger, us::sound::fn::seq_cmd_random_trigger},
    {op::store_request, us::sound::fn::seq_cmd_store_request},
    {op::store_fade, us::sound::fn::seq_cmd_store_fade},
    {op::store_ramp_pitch, us::sound::fn::seq_cmd_store_ramp_pitch},
    {op::store_ramp_volume, us::sound::fn::seq_cmd_store_ramp_volume},
    {op::store_ramp_pan, us::sound::fn::seq_cmd_store_ramp_pan},
    {op::loop_b_start, us::sound::fn::seq_cmd_loop_b_start},
    {op::loop_b_end, us::sound::fn::seq_cmd_loop_b_end},
    {op::rest, us::sound::fn::seq_cmd_rest},
    {op::hold, us::sound::fn::seq_cmd_hold},
    {op::set_mark, us::sound::fn::seq_cmd_set_mark},
    {op::jump_to_mark, us::sound::fn::seq_cmd_jump_to_mark},
    {op::repeat_start, us::sound::fn::seq_cmd_repeat_start},
    {op::repeat_switch, us::sound::fn::seq_cmd_repeat_switch},
    {op::loop_a_start, us::sound::fn::seq_cmd_loop_a_start},
    {op::loop_a_end, us::sound::fn::seq_cmd_loop_a_end},
    {op::end, us::sound::fn::end_seq_channel},
};

// The sound the music starts, ramps and fades (stored request index 0): effect 345 of block 1,
// which the game itself never requests, a stinger on channel 9 that plays the crowd's endless
// note loop until the music fades it or the fade-out request's watch stops it (its entry is
// written with block 1's, synthetic_image/sound.hpp).
using synthetic_image::stinger;
// The random trigger's kind 0: eight variants, effects 300-307 (the synthetic effect's script),
// each varied by up to 2 semitones, 10 of volume and 20 of pan (limits within 0..127).
inline constexpr uint8_t trigger_kind = 0;
inline constexpr uint16_t first_variant = 300;
inline constexpr uint8_t variant_limits[3] = {2, 10, 20};
// The chant table's six groups name the chants 2308-2313 (the crowd's silent ambient sounds).
inline constexpr uint16_t first_chant = 2308;
// The drum note the track plays and its drum map entry: instrument 0 of bank 0, no tuning,
// attack index 0, no decay depth, held, release 0, pan 80 (a drum a little right of centre).
inline constexpr uint8_t drum_note = 0x48;
inline constexpr uint8_t drum_entry[8] = {0, 0, 0, 0, 0, 0, 0, 80};

// The music pieces' file: one track (channel 0, bank 0) at offset 2. The piece's tempo 0x80 makes
// 100 ticks a second. Its set-up, played once, also starts the stinger and ramps it; the first
// pass asks for its fade-out (the driver's watch stops it 1.6 seconds later, as nothing starts it
// again); a pass from the mark to the jump lasts 90 ticks, 0.9 seconds, and the piece repeats it until the next
// music request or a stop ends it.
inline constexpr uint32_t piece_rom = 0x780000;
inline constexpr uint32_t first_piece = 16, pieces = 28;
inline constexpr uint8_t piece_track_count = 1, piece_bank = 0;
inline constexpr uint8_t tempo = 0x80;
inline constexpr uint8_t track[] = {
    // Set-up: the tempo; volume 100, instrument 0 and pan 64 at once; the envelope's attack index
    // 0x70 (entry 15), decay index 2 with depth 1 (4 of 256), a held sustain, release index 4; an
    // effect send of 20; the echo's delay 51 x 40 = 2040 samples (the unit's usual 2048) and a
    // faint feedback 1 x 128; the volume modulation scaled by 10 from base 0; the piece's bank
    // (bank 0, whose instrument 0 is the only one the image's banks hold) and its instrument 0 at
    // volume 100.
    op::tempo, tempo,
    op::volume_instrument_pan, 100, 0, 64,
    op::attack_decay, 0x70, 0x21,
    op::sustain, 0,
    op::release, 4,
    op::fx_send, 20,
    op::effect_params, 51, 1,
    op::modulation_scale, 1, 10, 0,
    op::bank, piece_bank,
    op::volume_instrument, 100, 0,
    // The stinger starts; its pitch, volume and pan ramp over 8 steps (up 2 semitones, volume
    // parameter 64, pan 16 right); a random variant of kind 0 (always: chance 255); the chant
    // being sung; the piece may be started again while it plays.
    op::store_request, 0,
    op::store_ramp_pitch, 0, 8, 2,
    op::store_ramp_volume, 0, 8, 64,
    op::store_ramp_pan, 0, 8, 16,
    op::random_trigger, trigger_kind, 255,
    op::music_control, 2,
    op::music_control, 3,
    op::set_mark,
    // Phrase 1 (24 ticks): two passes of loop A, transposed up 2 and tuned 8/64 down, each
    // holding two passes of loop B: note 60 for 6 ticks at half gate (the note's release runs),
    // velocity 100. B's second pass plays 4 louder and 1/16 semitone lower, A's 4 softer and
    // 1/16 higher. After each note the fade-out request of channel 9's sound, the stinger by
    // then (the driver ignores the request while it watches that sound).
    op::loop_a_start,
    op::transpose, 2,
    op::fine_tune, 0xF8,
    op::loop_b_start,
    60, 6, 0x40, 100,
    op::music_control, 0,
    op::loop_b_end, 2, 4, 0xFE,
    op::loop_a_end, 2, 0xFC, 2,
    op::transpose, 0,
    op::fine_tune, 0,
    // Phrase 2 (12 ticks): note 64 under a vibrato (after 2 ticks, speed 0x30, depth 0x20, its
    // depth faded in over 4 ticks) while tempo, volume and pan slide over 4 ticks (to 0x60, 80
    // and 32); then the vibrato off and the three back to where they were.
    op::vibrato, 2, 0x30, 0x20,
    op::vibrato_fade_in, 4,
    op::tempo_slide, 4, 0x60,
    op::volume_slide, 4, 80,
    op::pan_slide, 4, 32,
    64, 12, 0x7F, 112,
    op::vibrato, 0, 0, 0,
    op::tempo_slide, 4, tempo,
    op::volume_slide, 4, 100,
    op::pan_slide, 4, 64,
    // Phrase 3 (18 ticks): glides. Note 60 glides to 64 after 1 tick over 4; every note then
    // glides up 2 semitones into its pitch (note 67 over 4 ticks); then, the automatic glide off,
    // note 60 glides from 67 by a quarter of the way each step; then no glide again.
    60, 6, 0x60, 100, op::glide, 1, 4, 64,
    op::auto_glide, 0, 4, 2,
    67, 6, 0x60, 100,
    op::auto_glide, 0, 0, 0,
    op::glide_rate, 0x40,
    60, 6, 0x60, 100,
    op::glide_rate, 0,
    // Phrase 4 (16 ticks): the drum for 4 ticks under a random pitch (rate 0x40, within 63/256 of
    // a semitone); a rest of 4; note 60 tied (gate 0) for 4 and held 4 more at half gate.
    op::random_pitch, 0x40, 0x00, 0x3F,
    drum_note, 4, 0xC0,
    op::random_pitch, 0, 0, 0,
    op::rest, 4,
    60, 4, 0, 100,
    op::hold, 4, 0x40,
    // Phrase 5 (12 ticks): a repeated section, start S, switches X and Y: S-X-Y plays note 60 and
    // note 64, then S-X note 60 once more, and the track goes on after Y.
    op::repeat_start,
    60, 4, 0x60, 100,
    op::repeat_switch,
    64, 4, 0x60, 100,
    op::repeat_switch,
    // Phrase 6 (8 ticks): the control flags' bit 1 set and cleared, and the script ends here in
    // scene mode 10 (the scene the game classifies for the sound as 1); the leading side's
    // chant, the match side's chant, the home side's chant when channel 9 is free; the stinger's
    // fade over 8 steps (when it still plays); the glide command met as a command skips its
    // operands; a rest, and back to the mark.
    op::speech_control, 1, 4,
    op::speech_control, 1, 5,
    op::speech_control, 0, 0,
    op::speech_control, 1, 8,
    op::music_control, 4,
    op::music_control, 5,
    op::music_control, 1,
    op::store_fade, 0, 8,
    op::glide, 0, 0, 0,
    op::rest, 8,
    op::jump_to_mark,
};
inline constexpr uint32_t track_offset = 2;

inline std::vector<uint8_t> piece_plain() {
    std::vector<uint8_t> plain{0, static_cast<uint8_t>(track_offset)};
    plain.insert(plain.end(), std::begin(track), std::end(track));
    return plain;
}

// The vibrato wave: half a sine cycle, 0 up to 255 and back. The random bytes: 128 successive
// values of a full-period sequence (x = 37x + 11 modulo 256, from 0x5A), so no byte repeats.
inline std::vector<uint8_t> vibrato_wave() {
    std::vector<uint8_t> w(32);
    for (uint32_t i = 0; i < w.size(); i++) {
        w[i] = static_cast<uint8_t>(std::lround(255.0 * std::sin(3.14159265358979 * i / 32.0)));
    }
    return w;
}
inline std::vector<uint8_t> random_bytes() {
    std::vector<uint8_t> b(us::sound::ram::random_table_size);
    uint8_t x = 0x5A;
    for (auto& v : b) {
        x = static_cast<uint8_t>(37 * x + 11);
        v = x;
    }
    return b;
}

inline void put_u16(support::RomBuilder& rom, uint32_t at, uint16_t v) {
    rom.put(at, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

// The main segment's data and the pieces' file.
inline void put_music_data(support::RomBuilder& rom) {
    namespace sram = us::sound::ram;
    for (const auto& [byte, handler] : command_table) {
        rom.put_u32(in_main(sram::voiced_command_handlers + 4 * (byte - 0xD0)), handler.vram);
    }
    const std::vector<uint8_t> file = us_test::bytecode_file(piece_rom).single(piece_plain()).bytes();
    rom.put(piece_rom, file);
    for (uint32_t id = first_piece; id < first_piece + pieces; id++) {
        rom.put_u32(in_main(sram::piece_rom_starts + 4 * (id - first_piece)), piece_rom);
        rom.put_u32(in_main(sram::piece_rom_ends + 4 * (id - first_piece)), piece_rom + static_cast<uint32_t>(file.size()));
        rom.put(in_main(sram::piece_tracks + 2 * (id - first_piece)), {piece_track_count, piece_bank});
    }
    rom.put(in_main(sram::drum_map + 8 * drum_note), std::vector<uint8_t>(std::begin(drum_entry), std::end(drum_entry)));
    rom.put(in_main(sram::vibrato_wave), vibrato_wave());
    rom.put(in_main(sram::random_table), random_bytes());
    for (uint16_t g = 0; g < sram::chant_groups; g++) {
        put_u16(rom, in_main(sram::chant_table + 2 * g), static_cast<uint16_t>(first_chant + g));
    }
    put_u16(rom, in_main(sram::stored_sound_ids), stinger);
    for (uint16_t v = 0; v < 8; v++) {
        const uint32_t at = in_main(sram::trigger_variants + 48 * trigger_kind + 6 * v);
        put_u16(rom, at, static_cast<uint16_t>(first_variant + v));
        rom.put(at + 2, {variant_limits[0], variant_limits[1], variant_limits[2]});
    }
}

} // namespace synthetic_image::music
