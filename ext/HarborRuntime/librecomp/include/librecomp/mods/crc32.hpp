#pragma once

#include <cstddef>
#include <cstdint>

namespace recomp::mods {

// The CRC-32 an archive keeps for each stored file, continued from `crc` over `size` bytes (0
// to start), as zlib's crc32 computes it; with carry-less multiplication where the host has it.
uint32_t archive_crc32(uint32_t crc, const uint8_t* data, size_t size);

// The ways archive_crc32 can compute it: zlib's table, or folding 128-bit blocks one or four to
// an instruction. One the host lacks (or a message too short to fold) falls back to the table.
enum class Crc32Kernel { Table, Fold128, Fold512 };
bool archive_crc32_kernel_available(Crc32Kernel kernel);
uint32_t archive_crc32_with(Crc32Kernel kernel, uint32_t crc, const uint8_t* data, size_t size);

} // namespace recomp::mods
