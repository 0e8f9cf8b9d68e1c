#pragma once
// How many bytes the ROM file loader writes for a file id: a packed file unpacks to its unpacked
// extent; a plain file is copied whole by its ROM length, which may be more than its extent says.
// Loaders that reserve a fixed block test a file against it with this before they load.
#include <algorithm>
#include <cstdint>

#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"

namespace us {

// Bytes the loader writes for file `id`; 0 for id 0 and ids past the table (the loader writes
// nothing for those).
inline uint32_t rom_file_loaded_bytes(const routine& r, uint32_t id) {
    if (id == 0 || id >= kernel::ram::rom_file_count) {
        return 0;
    }
    const mem_span<uint32_t> rom = r.span<uint32_t>(kernel::ram::rom_file_table + 8u * id, 2);
    const mem_span<uint32_t> extent = r.span<uint32_t>(kernel::ram::unpacked_extent_table + 8u * id, 2);
    const uint32_t unpacked = extent[1] - extent[0];
    constexpr uint32_t packed_bit = 0x80000000u;
    const uint32_t first = rom[0];
    if ((first & packed_bit) != 0) {
        return unpacked;
    }
    const uint32_t copied = rom[1] >= first ? rom[1] - first : 0;
    return std::max(unpacked, copied);
}

// Ends the program naming the caller and the file when the file would overrun `room` bytes.
inline void require_rom_file_fits(const routine& r, uint32_t id, uint32_t room, const char* what) {
    const uint32_t bytes = rom_file_loaded_bytes(r, id);
    if (bytes > room) {
        r.fatal("ROM file %u loads %u bytes, more than the %u bytes of %s\n", id, bytes, room, what);
    }
}

} // namespace us
