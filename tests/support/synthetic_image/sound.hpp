#pragma once
// The sound system's data in the synthetic image: the four bank files (one silent instrument
// each), the driver's tables in the main segment (the effect unit's delay and feedback, the
// semitone ratios, the envelope times, the control and sequence command handlers, the ambient
// table's silent whistles), the audio microcode's data, and the effect records the driver's
// tables point at, which lie in the driver's data of the main segment as well. The sound driver
// and the audio microcode read them.
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "consolelib/synth_banks.hpp"
#include "librecomp/memory.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "us_common/addresses/sound.hpp"

namespace synthetic_image {

// The sound system's data. Its four bank files lie past every section, each one bank whose one
// instrument has one sound on a short silent wavetable of 16-bit samples; the driver's tables sit
// where the game keeps them in its main segment: the effect unit's delay and feedback (no echo),
// the semitone ratios, envelope times, the instrument records, the empty control handler for
// every id, and the audio microcode's data (its usual constants).
constexpr uint32_t bank_rom = 0x700000;
constexpr uint32_t sample_rom = 0x800000;
constexpr uint32_t silent_samples = 32;
constexpr uint32_t audio_microcode_data = 0x8009D110;
constexpr uint32_t usual_image_used = 0x2C0; // the usual data image's tables end here
// The records the driver's tables point at are the game's read-only sound data, which the boot
// copies in with the main segment: the image keeps them in the driver's data past the music's
// entry of id 192 (0x8008D1C8, 8 bytes), where no table of the driver reaches, and before the
// ambient table (0x80097938). Block 1's table (256 entries of 8 bytes), the match's blocks' table,
// the synthetic effect's part table and script, instrument 0's record, the crowd's part table and
// script and the silent ambient sounds' script.
inline constexpr uint32_t effect_block = 0x8008D200, match_effect_block = 0x8008DA00;
inline constexpr uint32_t effect_parts = 0x8008E200, effect_script = 0x8008E210;
constexpr uint32_t instrument_record = 0x8008E220;
inline constexpr uint32_t crowd_parts = 0x8008E230, crowd_script = 0x8008E240;
inline constexpr uint32_t silent_script = 0x8008E260;
static_assert(effect_block >= us::sound::ram::multi_part_entry + 8 && silent_script < us::sound::ram::ambient_table);
inline constexpr uint32_t effect_id = 300;
// The front end's effects of block 1 start on channel 6, the first of the effects' pool, each
// replacing the one before, so that none takes channel 0 from the music's track (an effect's part
// starts on the channel its entry names, channel 0 for a zero nibble).
inline constexpr uint8_t front_end_effect_channel = 6;
// The match's effect blocks (ids from 512: the match's effects and the commentary's phrases): the
// sound driver takes such an entry's word as the script itself, not as a table of part scripts as
// for block 1, so these blocks have their own records, each naming the synthetic effect's script.
// Volume 127, instrument 0, pan 32; note 5 for 40 ticks, gate 0x7F, velocity 127; the end.
inline constexpr uint8_t effect_bytes[] = {0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x20, 0x05, 40, 0x7F, 0xFF, 0xFF};
inline constexpr int effect_pan = 32;
// The crowd's ambience (effect 262 of block 1, on channel 1, the crowd's channel): the synthetic
// effect's note on the same instrument over and over, in a loop that never ends (loop A with a
// count of 0, no volume or pitch step), so the crowd sounds for as long as the match runs. The
// loop's two commands are the image's bytes 0xF8 and 0xF9.
inline constexpr uint32_t crowd_id = 262;
inline constexpr uint8_t crowd_channel = 1, loop_a_start = 0xF8, loop_a_end = 0xF9;
inline constexpr uint8_t crowd_bytes[] = {
    0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x40, // volume 127, instrument 0, pan 64 (centred)
    loop_a_start, 0x05, 40, 0x7F, 0xFF, // the loop: note 5 for 40 ticks, gate 0x7F, velocity 127
    loop_a_end,   0x00, 0x00, 0x00,     // back to the loop's start, for ever
};
inline std::vector<uint8_t> bank_file() {
    namespace b = consolelib::synth_bank;
    constexpr uint32_t bank = 0x08, instrument = 0x18, sound = 0x30, wave = 0x40, size = 0x58;
    std::vector<uint8_t> f(size);
    const auto put = [&](uint32_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) f.at(at + i) = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    };
    put(b::file::bank_count, 1, 2);
    put(b::file::length_units, size / 8, 2);
    put(b::file::banks, bank, 4);
    put(bank + b::bank::instrument_count, 1, 2);
    put(bank + b::bank::instruments, instrument, 4);
    put(instrument + b::instrument::sound_count, 1, 2);
    put(instrument + b::instrument::sounds, sound, 4);
    put(sound + b::sound::wavetable, wave, 4);
    put(wave + b::wavetable::samples, 0, 4);
    put(wave + b::wavetable::length, silent_samples * 2, 4);
    f[wave + b::wavetable::type] = b::wavetable::raw16;
    return f;
}

// The driver's tables that do not depend on the banks: the effect unit's starting delay and
// feedback (no echo, so the dry mix is what is heard), the semitone ratios, the instrument records'
// place, the empty control handler for every id 1-15 (which handler each names comes with the ROM
// data), the audio microcode's data (its usual constants), the handlers of the sequence commands
// the synthetic effect uses and effect block 1's place.
//
// A silent ambient sound (the ambient table's entries from id 2304, the main segment's data):
// priority 10 on a channel the driver allocates and a script of the end command only, whose
// handler the unvoiced channels' command table names, so that it starts and ends at once.
inline constexpr uint32_t first_ambient = 2304;
inline constexpr uint8_t silent_priority = 10, silent_end_command = 0xFF, first_unvoiced_command = 0xD0;
inline void put_silent_ambient(support::RomBuilder& rom, uint32_t id) {
    const uint32_t entry = in_main(us::sound::ram::ambient_table + 8 * (id - first_ambient));
    rom.put(entry, {silent_priority, 0});
    rom.put_u32(entry + 4, silent_script);
}

// The records the sound tables point at: effect 300 of block 1 (priority 10, bank 0, a front-end
// effect's channel) with one part playing the script, the silent ambient sounds' script, and
// instrument 0 (no tuning, attack 0, no decay depth, held, release 0, centred).
inline void put_effect_entry(support::RomBuilder& rom, uint32_t block, uint32_t id, uint8_t priority, uint8_t channel,
                             uint32_t word) {
    const uint32_t entry = in_main(block + 8 * (id & 0xFF));
    rom.put(entry, {priority, static_cast<uint8_t>(channel << 4)});
    rom.put_u32(entry + 4, word);
}
inline void put_sound_records(support::RomBuilder& rom) {
    put_effect_entry(rom, effect_block, effect_id, 10, front_end_effect_channel, effect_parts);
    rom.put_u32(in_main(effect_parts), effect_script);
    rom.put(in_main(effect_script), std::vector<uint8_t>(std::begin(effect_bytes), std::end(effect_bytes)));
    rom.put(in_main(silent_script), {silent_end_command});
    rom.put(in_main(instrument_record), {0, 0, 0, 0, 0, 0, 0x40});
}

inline constexpr uint32_t stoppage_whistle = 2304, restart_whistle = 2305;
inline void put_sound_tables(support::RomBuilder& rom) {
    namespace sram = us::sound::ram;
    rom.put_u32(in_main(sram::effect_table + 12), 4096);
    rom.put_u32(in_main(sram::effect_table + 16), 0);
    for (uint32_t s = 0; s < 74; s++) {
        rom.put_u32(in_main(sram::pitch_ratios + 4 * s), std::bit_cast<uint32_t>(std::pow(2.0f, static_cast<float>(s) / 12.0f)));
    }
    rom.put_u32(in_main(sram::instrument_records), instrument_record);
    for (uint32_t id = 1; id <= 15; id++) {
        rom.put_u32(in_main(sram::control_handlers + 4 * id), us::sound::fn::control_nop.addr.vram);
    }
    const auto data = rsp_test::DataImage::usual();
    rom.put(in_main(audio_microcode_data), std::vector<uint8_t>(data.bytes().begin(), data.bytes().begin() + usual_image_used));
    // The sequence commands the synthetic effect's script uses, and effect block 1's place.
    namespace sfn = us::sound::fn;
    const std::pair<uint8_t, recomp::fn_addr> commands[] = {{0xD8, sfn::seq_cmd_set_volume},
                                                            {0xD1, sfn::seq_cmd_set_instrument},
                                                            {0xDA, sfn::seq_cmd_set_pan},
                                                            {loop_a_start, sfn::seq_cmd_loop_a_start},
                                                            {loop_a_end, sfn::seq_cmd_loop_a_end},
                                                            {0xFF, sfn::end_seq_channel}};
    for (const auto& [byte, handler] : commands) {
        rom.put_u32(in_main(sram::voiced_command_handlers + 4 * (byte - 0xD0)), handler.vram);
    }
    rom.put_u32(in_main(sram::effect_tables + 4), effect_block);
    // The referee's whistles (ambient sounds 2304 and 2305, of the match's stoppages and restarts)
    // are silent ambient sounds (the image holds no whistle).
    put_silent_ambient(rom, stoppage_whistle);
    put_silent_ambient(rom, restart_whistle);
    rom.put_u32(in_main(sram::unvoiced_command_handlers + 4 * (silent_end_command - first_unvoiced_command)),
                sfn::end_seq_channel.addr.vram);
    put_sound_records(rom);
}

// Every effect of block 1 (the front end's sounds) but the crowd's ambience and the music's
// stinger plays the synthetic effect's script on a front-end effect's channel, and so does every
// effect of the match's blocks, on the channel the driver chooses. The crowd's ambience loops on
// the crowd's channel. The stinger (effect 345, which the music starts, ramps and fades: the
// stored request 0 of synthetic_image/music.hpp, which the game itself never requests) plays the
// crowd's endless note loop on its fixed channel 9.
inline constexpr uint16_t stinger = 345;
inline constexpr uint8_t stinger_channel = 9, stinger_priority = 10;
inline void put_effect_records(support::RomBuilder& rom) {
    for (uint32_t id = 0; id < 256; id++) {
        if (id == (crowd_id & 0xFF)) {
            put_effect_entry(rom, effect_block, id, 10, crowd_channel, crowd_parts);
        } else if (id == (stinger & 0xFF)) {
            put_effect_entry(rom, effect_block, id, stinger_priority, stinger_channel, crowd_parts);
        } else {
            put_effect_entry(rom, effect_block, id, 10, front_end_effect_channel, effect_parts);
        }
        put_effect_entry(rom, match_effect_block, id, 10, 0, effect_script);
    }
    rom.put_u32(in_main(crowd_parts), crowd_script);
    rom.put(in_main(crowd_script), std::vector<uint8_t>(std::begin(crowd_bytes), std::end(crowd_bytes)));
}

inline void put_sound_data(support::RomBuilder& rom) {
    namespace sram = us::sound::ram;
    const std::vector<uint8_t> file = bank_file();
    const auto file_size = static_cast<uint32_t>(file.size());
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t at = bank_rom + file_size * i;
        rom.put(at, file);
        rom.put_u32(in_main(sram::bank_rom_starts + 4 * i), at);
        rom.put_u32(in_main(sram::bank_rom_ends + 4 * i), at + file_size);
        rom.put_u32(in_main(sram::bank_sample_tables + 4 * i), sample_rom);
    }
    rom.put(sample_rom, std::vector<uint8_t>(silent_samples * 2));
    put_sound_tables(rom);
    for (uint32_t i = 0; i < 128; i += 2) {
        rom.put_u32(in_main(sram::envelope_table + 2 * i), 20u << 16 | 20u);
    }
}

} // namespace synthetic_image
