#pragma once
// The sound bank of a sine that the whole image boots with: bank 0's one instrument plays a sine of
// `sine_period` samples, banks 1-3 are empty; the driver's tables beside it (semitone ratios,
// envelope times, instrument record, script handlers, effect block) sit where the game keeps them
// in its main segment. The sound driver's bank loader and the audio microcode read them; the boot's
// tests measure the tone the title plays.
#include <cstdint>
#include <vector>

#include "sound/sound_test.hpp"
#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/sound.hpp"
#include "us_common/addresses/sound.hpp"

namespace synthetic_image::sine_sound_bank {

inline constexpr double sine_period = 100; // 441 Hz at the unit ratio and 44.1 kHz
inline constexpr int16_t sine_peak = 12000;

// Bank files and samples lie past every section in the cartridge ROM.
inline void put_sine_sound_bank(support::RomBuilder& rom) {
    namespace sound_ram = us::sound::ram;
    const std::vector<std::vector<us_test::TestWave>> banks = {
        {us_test::adpcm_wave(us_test::sine(sine_period, 200000, sine_peak))}};
    uint32_t at = bank_rom;
    for (uint32_t i = 0; i < 4; i++) {
        std::vector<uint32_t> offsets;
        const auto file = us_test::bank_file(i < banks.size() ? banks[i] : std::vector<us_test::TestWave>{}, offsets);
        rom.put(at, file);
        rom.put_u32(in_main(sound_ram::bank_rom_starts + 4 * i), at);
        rom.put_u32(in_main(sound_ram::bank_rom_ends + 4 * i), at + static_cast<uint32_t>(file.size()));
        rom.put_u32(in_main(sound_ram::bank_sample_tables + 4 * i), sample_rom);
        at += static_cast<uint32_t>(file.size());
        for (std::size_t w = 0; i < banks.size() && w < banks[i].size(); w++) {
            rom.put(sample_rom + offsets[w], banks[i][w].data);
        }
    }
    put_sound_tables(rom);
    // Envelope times of 20 steps (100 ms), 40 for the release that record byte 0 names.
    for (uint32_t i = 0; i < 128; i += 2) {
        rom.put_u32(in_main(sound_ram::envelope_table + 2 * i), 20u << 16 | (i + 1 == 125 ? 40u : 20u));
    }
}

} // namespace synthetic_image::sine_sound_bank
