#include "consolelib/memory.hpp"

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

} // namespace consolelib
