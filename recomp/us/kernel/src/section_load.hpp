#pragma once
// How the kernel's loaders bring a ROM range into memory: the copy by cartridge DMA under the
// loader busy byte, then the zero-filled area cleared with the console library's bzero.
#include <cstdint>

#include "librecomp/context.hpp"
#include "us_common/sections.hpp"

namespace us {

// Busy byte on, one DMA of the whole range, bzero, busy byte off.
void load_rom_section(uint8_t* rdram, recomp_context* ctx, const rom_section& s);

// The copy in 16 pieces through dma_rom_in_pieces (each piece under the busy byte), then bzero.
void load_rom_section_in_pieces(uint8_t* rdram, recomp_context* ctx, const rom_section& s);

// The copy and bzero alone, without the busy byte.
void copy_rom_section(uint8_t* rdram, recomp_context* ctx, const rom_section& s);

} // namespace us
