#include "consolelib/memory.hpp"

#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"

namespace consolelib {

void bzero(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t address = recomp::arg_u32(ctx, 0);
    // The count is a size_t on the console: unsigned 32 bits.
    const uint32_t count = recomp::arg_u32(ctx, 1);
    if (count != 0) {
        recomp::fill_rdram(rdram, address, 0, count, "bzero");
    }
}

} // namespace consolelib
