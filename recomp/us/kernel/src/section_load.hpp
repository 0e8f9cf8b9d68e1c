#pragma once
// How the kernel's loaders bring a ROM range into memory: the copy by cartridge DMA under the
// loader busy byte, then the zero-filled area cleared with the console library's bzero.
#include <cstdint>

#include "us_common/routine.hpp"
#include "us_common/sections.hpp"

namespace us::kernel {

// Busy byte on, one DMA of the whole range, bzero, busy byte off.
void load_rom_section(const routine& r, const rom_section& s);

// The copy in 16 pieces through dma_rom_in_pieces (each piece under the busy byte), then bzero.
void load_rom_section_in_pieces(const routine& r, const rom_section& s);

// The copy and bzero alone, without the busy byte.
void copy_rom_section(const routine& r, const rom_section& s);

} // namespace us::kernel
