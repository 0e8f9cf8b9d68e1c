#pragma once

#include <cstddef>
#include <cstdint>

namespace recomp::mods {

// The CRC-32 an archive keeps for each stored file, continued from `crc` over `size` bytes (0
// to start), as zlib's crc32 computes it; with carry-less multiplication where the host has it.
uint32_t archive_crc32(uint32_t crc, const uint8_t* data, size_t size);

} // namespace recomp::mods
