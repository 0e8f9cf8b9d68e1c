#pragma once
// The CRC-32 of the game's save and data code (the BZIP2 parameter set: polynomial 0x04C11DB7,
// most significant bit first, all ones in and out), bit by bit as the parameters define it: the
// tests' reference for the game's own table-driven routine.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace support {

inline uint32_t crc32_msb_first(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; i++) {
        crc ^= uint32_t{p[i]} << 24;
        for (int k = 0; k < 8; k++) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return ~crc;
}

// Over a container of bytes (a vector of bytes, a string).
template <class Bytes>
uint32_t crc32_msb_first(const Bytes& bytes) {
    return crc32_msb_first(reinterpret_cast<const uint8_t*>(std::data(bytes)), std::size(bytes));
}

} // namespace support
