/*
 * Clears and copies ranges of emulated memory for guest calls; a zero count does nothing, whatever
 * the addresses.
 */
#include "consolelib/memory.hpp"

#include <vector>

#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"

namespace consolelib {

void bzero(uint8_t* rdram, recomp_context* ctx) {
    // The count is a size_t on the console: unsigned 32 bits.
    const auto [address, count] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    if (count != 0) {
        recomp::fill_rdram(rdram, address, 0, count, "bzero");
    }
}

void copy_bytes(uint8_t* rdram, recomp_context* ctx) {
    const auto [source, destination, count] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    if (count == 0) {
        return;
    }
    // The whole source is read before any byte is written, so overlapping ranges copy intact in
    // either direction.
    std::vector<uint8_t> bytes(count);
    recomp::copy_from_rdram(rdram, bytes.data(), source, count, "copy_bytes");
    recomp::copy_to_rdram(rdram, destination, bytes.data(), count, "copy_bytes");
}

} // namespace consolelib
