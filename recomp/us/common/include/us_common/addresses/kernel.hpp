#pragma once
// Game addresses of the kernel: its routines (`fn`) and globals (`ram`).
#include <cstdint>

#include "us_common/record.hpp"

namespace us::fn {

constexpr uint32_t dma_rom_to_ram = 0x80003964;
constexpr uint32_t queue_file_list = 0x80009F80;
constexpr uint32_t skip_sequence_bytes_1 = 0x800530F0;
constexpr uint32_t skip_sequence_bytes_2 = 0x8005310C;
constexpr uint32_t skip_sequence_bytes_3 = 0x80053128;

} // namespace us::fn

namespace us::ram {

constexpr global<uint8_t> overlay_dma_busy{0x800A084E};

} // namespace us::ram
