#pragma once
// Where the synthetic image's data lies in the cartridge ROM, and the helpers every builder writes
// it with: the image's size, the main segment's and each section's place in the ROM (a builder
// names a game address, the helper finds the ROM byte its loader copies it from), the ROM file
// table, and words, doubles and halfwords in the game's byte order.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"

namespace synthetic_image {

constexpr uint32_t image_size = 0x1000000;
// The word every variant patch target of the image names, in memory no routine reads.
constexpr uint32_t patch_scratch = 0x8071F000;
// A file list's end entry.
constexpr uint32_t file_list_end = 0x40000000;

// Where a main-segment address lies in the cartridge ROM.
constexpr uint32_t in_main(uint32_t vram) { return recomp::boot_code_rom + (vram - recomp::boot_code_vaddr); }

// The ROM offset of an address in a section's image.
inline uint32_t in_section(uint32_t section, uint32_t vram) {
    const us::section_row& s = us::section(section);
    return s.rom_start + (vram - s.vram);
}

// A file list of a section's data that loads nothing: one entry, the end, of file 0.
inline void put_empty_file_list(support::RomBuilder& rom, uint32_t section, uint32_t vram) {
    rom.put_u32(in_section(section, vram), file_list_end);
    rom.put_u32(in_section(section, vram) + 4, patch_scratch);
}

// File `id` of the ROM file table: its bytes at ROM `at`, stored plainly.
inline void put_rom_file(support::RomBuilder& rom, uint32_t id, uint32_t at, const std::vector<uint8_t>& bytes) {
    namespace kram = us::kernel::ram;
    rom.put(at, bytes);
    rom.put_u32(in_main(kram::rom_file_table + 8 * id), at);
    rom.put_u32(in_main(kram::rom_file_table + 8 * id + 4), at + static_cast<uint32_t>(bytes.size()));
    rom.put_u32(in_main(kram::unpacked_extent_table + 8 * id), 0);
    rom.put_u32(in_main(kram::unpacked_extent_table + 8 * id + 4), static_cast<uint32_t>(bytes.size()));
}

// The sections the match world's start loads, whose initialised data the ROM carries.
inline constexpr uint32_t match_sections[] = {1, 2, 23, 24, 49, 50, 51, 55};

// Where the game's initialised data at `vram` lies in the ROM, where its loader copies it from: a
// match section's image or the main segment's.
inline uint32_t data_rom(uint32_t vram) {
    for (const uint32_t n : match_sections) {
        const us::section_row& s = us::section(n);
        if (vram >= s.vram && vram < s.bss) {
            return in_section(n, vram);
        }
    }
    return in_main(vram);
}
// A word of that data.
inline void put_data_u32(support::RomBuilder& rom, uint32_t vram, uint32_t value) {
    rom.put_u32(data_rom(vram), value);
}
// A float and a signed word of that data.
inline void put_data_f32(support::RomBuilder& rom, uint32_t vram, float value) {
    put_data_u32(rom, vram, std::bit_cast<uint32_t>(value));
}
inline void put_data_s32(support::RomBuilder& rom, uint32_t vram, int32_t value) {
    put_data_u32(rom, vram, static_cast<uint32_t>(value));
}
// A double at ROM offset `at`, its high word first.
// The colour combiner's two words (both cycles alike) for the image's set-up lists: the texel
// modulated by the vertex's shade, colour and alpha, as (texel 0 - 0) x shade + 0; and the shade
// alone, as (0 - 0) x 0 + shade. Each input is the combiner's own number for it: the texel 1, the
// shade 4; the zeros 15 (subtracted from), 15 or 8 (subtracted), 31 (multiplier) and 7 (added).
inline constexpr uint32_t combine_words(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab,
                                        uint32_t ac, uint32_t ad, bool w0) {
    return w0 ? 0xFC000000u | a << 20 | c << 15 | aa << 12 | ac << 9 | a << 5 | c
              : b << 28 | b << 24 | aa << 21 | ac << 18 | d << 15 | ab << 12 | ad << 9 | d << 6 | ab << 3 | ad;
}
inline constexpr uint32_t combine_texel_by_shade[2] = {combine_words(1, 8, 4, 7, 1, 7, 4, 7, true),
                                                       combine_words(1, 8, 4, 7, 1, 7, 4, 7, false)};
inline constexpr uint32_t combine_shade[2] = {combine_words(15, 15, 31, 4, 7, 7, 7, 4, true),
                                              combine_words(15, 15, 31, 4, 7, 7, 7, 4, false)};

// A display list that draws one quad in its object's x-y plane, from (x0, y0) to (x1, y1), its
// four vertices (white, the texture's corners) 0x18 bytes after the list's three commands: the
// list's ROM place `at`, its address `list`. Its size in bytes is `quad_list_bytes`.
inline constexpr uint32_t quad_list_bytes = 0x18 + 4 * 16;
inline void put_quad_list(support::RomBuilder& rom, uint32_t at, uint32_t list, int16_t x0, int16_t x1, int16_t y0,
                          int16_t y1) {
    constexpr uint32_t vertices_after = 0x18;
    const uint32_t words[] = {0x01004008, (list + vertices_after) & 0x1FFFFFFF, // four vertices into slots 0-3
                              0x06000204, 0x00000406,                            // two triangles
                              0xDF000000, 0};
    for (uint32_t i = 0; i < std::size(words); i++) {
        rom.put_u32(at + 4 * i, words[i]);
    }
    for (uint32_t v = 0; v < 4; v++) {
        const auto x = static_cast<uint16_t>(v == 0 || v == 3 ? x0 : x1), y = static_cast<uint16_t>(v < 2 ? y0 : y1);
        const uint32_t vertex = at + vertices_after + 16 * v;
        rom.put_u32(vertex, uint32_t{x} << 16 | y);
        rom.put_u32(vertex + 4, 0);
        rom.put_u32(vertex + 8, (v == 1 || v == 2 ? 0x400u : 0) << 16 | (v < 2 ? 0x400u : 0));
        rom.put_u32(vertex + 12, 0xFFFFFFFF);
    }
}

inline void put_f64_at(support::RomBuilder& rom, uint32_t at, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    rom.put_u32(at, static_cast<uint32_t>(bits >> 32));
    rom.put_u32(at + 4, static_cast<uint32_t>(bits));
}
// Halfwords as the game's data holds them (big-endian).
inline std::vector<uint8_t> be_s16s(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> b;
    for (const int16_t h : v) {
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(h) >> 8));
        b.push_back(static_cast<uint8_t>(h));
    }
    return b;
}
// Bytes and halfwords of that data.
inline void put_data_u8s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<uint8_t> v) {
    rom.put(data_rom(vram), std::vector<uint8_t>(v));
}
inline void put_data_s16s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<int16_t> v) {
    rom.put(data_rom(vram), be_s16s(v));
}
// A double of that data.
inline void put_data_f64(support::RomBuilder& rom, uint32_t vram, double value) {
    put_f64_at(rom, data_rom(vram), value);
}
// `bytes` bytes of a built image from ROM `at`, stored in memory from `vram` as the loader of the
// section (or the boot, for the main segment) leaves them: for a fixture that starts from memory
// rather than from a load, so that its tables still come from the image.
inline void copy_to_memory(const std::vector<uint8_t>& image, uint32_t at, uint8_t* rdram, uint32_t vram,
                           uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i++) {
        recomp::store_u8(rdram, vram + i, image.at(at + i));
    }
}
// A double and halfwords of a named section's data (for addresses that several sections share).
inline void put_section_f64(support::RomBuilder& rom, uint32_t section, uint32_t vram, double value) {
    put_f64_at(rom, in_section(section, vram), value);
}
inline void put_section_s16s(support::RomBuilder& rom, uint32_t section, uint32_t vram,
                             std::initializer_list<int16_t> v) {
    rom.put(in_section(section, vram), be_s16s(v));
}

} // namespace synthetic_image
