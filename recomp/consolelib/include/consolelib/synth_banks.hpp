#pragma once
// Sound-bank control files as this build lays them out. The driver follows four pointers of
// them (file +4 -> bank, bank +0x0C + 4i -> instrument, instrument +0x10 -> sound, sound +8 ->
// wavetable); everything else here is this build's own and unverified against a real cartridge
// ROM. A file holds offsets from its own start until `synth_bank_file_new` turns them into
// addresses in place; records are 8-byte aligned.
#include <cstdint>

namespace consolelib::synth_bank {

// File: u16 bank count, u16 file length in 8-byte units, then the bank offsets.
namespace file {
constexpr uint32_t bank_count = 0x00;  // u16
constexpr uint32_t length_units = 0x02; // u16, file length / 8
constexpr uint32_t banks = 0x04;       // u32 x bank count
} // namespace file

// Bank: u16 instrument count, flags byte, then the instrument offsets from +0x0C.
namespace bank {
constexpr uint32_t instrument_count = 0x00; // u16
constexpr uint32_t flags = 0x02;            // byte: bit 0 once relocated
constexpr uint32_t sample_rate = 0x04;      // u32, informational
constexpr uint32_t instruments = 0x0C;      // u32 x instrument count
} // namespace bank

// Instrument: u16 sound count, flags byte, then the sound offsets from +0x10.
namespace instrument {
constexpr uint32_t sound_count = 0x00; // u16
constexpr uint32_t flags = 0x02;       // byte: bit 0 once relocated
constexpr uint32_t sounds = 0x10;      // u32 x sound count
} // namespace instrument

// Sound: flags byte, the wavetable at +8.
namespace sound {
constexpr uint32_t flags = 0x00;     // byte: bit 0 once relocated
constexpr uint32_t wavetable = 0x08; // u32
constexpr uint32_t size = 0x10;
} // namespace sound

// Wavetable: where its samples are, how they are coded, its loop and its codebook.
namespace wavetable {
constexpr uint32_t samples = 0x00;  // u32: offset in the bank's sample table in ROM, then ROM address
constexpr uint32_t length = 0x04;   // u32: bytes of sample data (ADPCM: 9 per 16 samples)
constexpr uint32_t type = 0x08;     // byte: 0 ADPCM, 1 16-bit big-endian samples
constexpr uint32_t flags = 0x09;    // byte: bit 0 once relocated
constexpr uint32_t loop = 0x0C;     // u32: loop record, 0 for none
constexpr uint32_t codebook = 0x10; // u32: codebook (ADPCM), 0 for 16-bit samples
constexpr uint32_t size = 0x14;
constexpr uint8_t adpcm = 0;
constexpr uint8_t raw16 = 1;
} // namespace wavetable

// Loop: start and end sample (ADPCM: whole 16-sample frames), repeats (0xFFFFFFFF for ever), and
// the decoder's history at the loop start (ADPCM).
namespace loop {
constexpr uint32_t start = 0x00;
constexpr uint32_t end = 0x04;
constexpr uint32_t count = 0x08;
constexpr uint32_t history = 0x10; // 32 bytes: the 16 samples before the loop start
constexpr uint32_t size = 0x30;
constexpr uint32_t forever = 0xFFFFFFFF;
} // namespace loop

// Codebook: u32 order (2), u32 predictor count (1-16), then 32 bytes per predictor: row c1, row c2.
namespace codebook {
constexpr uint32_t order = 0x00;
constexpr uint32_t predictors = 0x04;
constexpr uint32_t coefficients = 0x08;
constexpr uint32_t max_predictors = 16;
} // namespace codebook

constexpr uint8_t relocated = 0x01;

} // namespace consolelib::synth_bank
